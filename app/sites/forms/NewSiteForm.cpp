/*
 * Builds the site dialog and runs its edits against the shared site store. One site's values are
 * in the controls at a time: LoadSite brings them in from the store and StoreSite puts them back,
 * so a change of selection stores the old site before it loads the new one. FSiteName says which
 * section the controls belong to; empty or "*" means a site with no name yet, which StoreSite
 * leaves unwritten. FLoading silences the change handlers while code, not the user, alters the
 * list or the fields. Edits reach the file only through btnOkClick, while reject reloads the store
 * and so drops them. Language servers are edited in FServers, whose order matches the entries of
 * cboLSP.
 */
#include "app/sites/forms/NewSiteForm.h"

#include "app/dialogs/LSPDlg.h"
#include "app/sites/engine/Sites.h"
#include "common/QvIniFiles.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Creates a push button with an object name, by which tests, style sheets or findChild can reach
// it. QLatin1String needs Name to be plain Latin-1 text.
QPushButton* NamedButton(QWidget* Parent, const char* Name, const QString& Text = QString()) {
    auto* b = new QPushButton(Text, Parent);
    b->setObjectName(QLatin1String(Name));
    // Push buttons inside a QDialog are auto-default unless told otherwise, and a focused one
    // would then take the Enter key. Switching that off leaves Enter to btnOk, the one button made
    // default below.
    b->setAutoDefault(false);
    return b;
}

QCheckBox* NamedBox(QWidget* Parent, const char* Name) {
    auto* c = new QCheckBox(Parent);
    c->setObjectName(QLatin1String(Name));
    return c;
}

QLineEdit* NamedEdit(QWidget* Parent, const char* Name, const QString& Example = QString()) {
    auto* e = new QLineEdit(Parent);
    e->setObjectName(QLatin1String(Name));
    e->setPlaceholderText(Example);
    return e;
}

}  // namespace

// Store is kept as a reference to the caller's unique_ptr, not as a pointer to the object inside,
// so that reject can pass the pointer itself to ReloadSitesIni. The caller's pointer must
// therefore outlive the dialog. The hooks are moved into H; each is tested before it is called, so
// any of them may be left unset.
TNewSiteForm::TNewSiteForm(std::unique_ptr<TQvMemIniFile>& Store, TNewSiteHooks Hooks, QWidget* Parent)
    : QDialog(Parent), FStore(Store), H(std::move(Hooks)) {
    setObjectName(QStringLiteral("NewSiteForm"));
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowCloseButtonHint);
    auto* outer = new QVBoxLayout(this);
    auto* middle = new QHBoxLayout;
    outer->addLayout(middle, 1);

    // The site list and its four commands.
    auto* left = new QVBoxLayout;
    ElTree1 = new QTreeWidget(this);
    ElTree1->setObjectName(QStringLiteral("ElTree1"));
    ElTree1->setHeaderHidden(true);
    ElTree1->setRootIsDecorated(false);
    ElTree1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    ElTree1->setMinimumWidth(170);
    left->addWidget(ElTree1, 1);
    auto* listButtons = new QHBoxLayout;
    btnMoveSiteUp = NamedButton(this, "btnMoveSiteUp");
    btnMoveSiteUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    btnMoveSiteDown = NamedButton(this, "btnMoveSiteDown");
    btnMoveSiteDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    btnDeleteSite = NamedButton(this, "btnDeleteSite");
    btnDeleteSite->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    btnNewSite = NamedButton(this, "btnNewSite");
    btnNewSite->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    for (QPushButton* b : {btnMoveSiteUp, btnMoveSiteDown, btnDeleteSite, btnNewSite}) listButtons->addWidget(b);
    left->addLayout(listButtons);
    middle->addLayout(left);

    auto* right = new QVBoxLayout;
    Header1 = new QLabel(this);
    Header1->setObjectName(QStringLiteral("Header1"));
    // A QLabel does not paint its own background by default. Without this the darker Window colour
    // set just below would not show.
    Header1->setAutoFillBackground(true);
    Header1->setMinimumHeight(28);
    {
        QPalette p = Header1->palette();
        // The shade is taken from the current palette, so the bar follows light and dark themes.
        // darker(108) divides the brightness by 1.08: a grey of 240 becomes about 222.
        p.setColor(QPalette::Window, p.color(QPalette::Window).darker(108));
        Header1->setPalette(p);
        QFont f = Header1->font();
        f.setBold(true);
        Header1->setFont(f);
    }
    right->addWidget(Header1);
    auto* localRow = new QHBoxLayout;
    auto* localLabel = new QLabel(this);
    localLabel->setObjectName(QStringLiteral("scLabel2"));
    txtLocalPath = NamedEdit(this, "txtLocalPath", QStringLiteral("/home/me/www"));
    btnLocalPath = NamedButton(this, "btnLocalPath", QStringLiteral("..."));
    btnLocalPath->setMaximumWidth(32);
    localRow->addWidget(localLabel);
    localRow->addWidget(txtLocalPath, 1);
    localRow->addWidget(btnLocalPath);
    right->addLayout(localRow);
    cbIncludeHidden = NamedBox(this, "cbIncludeHidden");
    right->addWidget(cbIncludeHidden);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    right->addWidget(PageControl, 1);
    middle->addLayout(right, 1);

    // The remote and test tabs are twins.
    auto serverTab = [this](bool Test) {
        // The page starts without a parent; addTab at the end of the lambda hands it to the tab
        // widget, which then owns it with everything on it. Test picks the object names here and
        // the member pointers below, so both must be kept in step when a control is added to these
        // tabs.
        auto* page = new QWidget;
        page->setObjectName(QLatin1String(Test ? "scTabSheet2" : "scTabSheet1"));
        auto* g = new QGridLayout(page);
        auto* profile = new QLabel(page);
        profile->setObjectName(QLatin1String(Test ? "lblTestProfile" : "lblRemoteProfile"));
        QFont f = profile->font();
        f.setBold(true);
        profile->setFont(f);
        g->addWidget(profile, 0, 0, 1, 3);
        auto* pathLabel = new QLabel(page);
        pathLabel->setObjectName(QLatin1String(Test ? "scLabel6" : "scLabel3"));
        auto* path = NamedEdit(page, Test ? "txtTestRemotePath" : "txtRemotePath", QStringLiteral("/var/www/"));
        auto* browse = NamedButton(page, Test ? "btnTestRemotePath" : "btnRemotePath", QStringLiteral("..."));
        browse->setMaximumWidth(32);
        g->addWidget(pathLabel, 1, 0);
        g->addWidget(path, 1, 1);
        g->addWidget(browse, 1, 2);
        auto* webLabel = new QLabel(page);
        webLabel->setObjectName(QLatin1String(Test ? "scLabel7" : "scLabel5"));
        auto* web = NamedEdit(page, Test ? "txtTestWebPath" : "txtWebPath", QStringLiteral("http://www.example.com"));
        g->addWidget(webLabel, 2, 0);
        g->addWidget(web, 2, 1, 1, 2);
        auto* upload = NamedBox(page, Test ? "cpAutoUploadToTest" : "cpAutoUploadToRemote");
        g->addWidget(upload, 3, 0, 1, 3);
        auto* remove = NamedButton(page, Test ? "btnRemoveTest" : "btnRemoveRemote");
        g->addWidget(remove, 4, 2);
        g->setRowStretch(5, 1);
        g->setColumnStretch(1, 1);
        (Test ? lblTestProfile : lblRemoteProfile) = profile;
        (Test ? txtTestRemotePath : txtRemotePath) = path;
        (Test ? btnTestRemotePath : btnRemotePath) = browse;
        (Test ? txtTestWebPath : txtWebPath) = web;
        (Test ? cpAutoUploadToTest : cpAutoUploadToRemote) = upload;
        (Test ? btnRemoveTest : btnRemoveRemote) = remove;
        PageControl->addTab(page, QString());
    };
    // Tabs are appended in call order: remote gets index 0, test 1 and the language server page 2.
    // SetTexts sets the titles by these numbers, so a changed order would mislabel the tabs.
    serverTab(false);
    serverTab(true);

    // The language servers of the site.
    {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("scTabSheet3"));
        auto* v = new QVBoxLayout(page);
        auto* row = new QHBoxLayout;
        auto* lbl = new QLabel(page);
        lbl->setObjectName(QStringLiteral("lblLSP"));
        cboLSP = new QComboBox(page);
        cboLSP->setObjectName(QStringLiteral("cboLSP"));
        btnNewLSP = NamedButton(page, "btnNewLSP");
        btnEditLSP = NamedButton(page, "btnEditLSP");
        row->addWidget(lbl);
        row->addWidget(cboLSP, 1);
        row->addWidget(btnNewLSP);
        row->addWidget(btnEditLSP);
        v->addLayout(row);
        auto* run = new QHBoxLayout;
        btnLSPStart = NamedButton(page, "btnLSPStart");
        btnLSPClose = NamedButton(page, "btnLSPClose");
        LabelServerStatus = new QLabel(page);
        LabelServerStatus->setObjectName(QStringLiteral("LabelServerStatus"));
        run->addWidget(btnLSPStart);
        run->addWidget(btnLSPClose);
        run->addWidget(LabelServerStatus, 1);
        v->addLayout(run);
        GroupBox2 = new QGroupBox(page);
        GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
        auto* lg = new QGridLayout(GroupBox2);
        cbLSPLogFile = NamedBox(GroupBox2, "cbLSPLogFile");
        txtLSPLogFile = NamedEdit(GroupBox2, "txtLSPLogFile");
        btnLSPLogFile = NamedButton(GroupBox2, "btnLSPLogFile", QStringLiteral("..."));
        btnLSPLogFile->setMaximumWidth(32);
        cbLSPComLog = NamedBox(GroupBox2, "cbLSPComLog");
        cbLSPServerLog = NamedBox(GroupBox2, "cbLSPServerLog");
        lg->addWidget(cbLSPLogFile, 0, 0);
        lg->addWidget(txtLSPLogFile, 0, 1);
        lg->addWidget(btnLSPLogFile, 0, 2);
        lg->addWidget(cbLSPComLog, 1, 0, 1, 3);
        lg->addWidget(cbLSPServerLog, 2, 0, 1, 3);
        lg->setColumnStretch(1, 1);
        v->addWidget(GroupBox2);
        GroupBox1 = new QGroupBox(page);
        GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
        auto* hg = new QGridLayout(GroupBox1);
        cbLSPErrors = NamedBox(GroupBox1, "cbLSPErrors");
        cbLSPWarnings = NamedBox(GroupBox1, "cbLSPWarnings");
        cbLSPInformation = NamedBox(GroupBox1, "cbLSPInformation");
        cbLSPHints = NamedBox(GroupBox1, "cbLSPHints");
        hg->addWidget(cbLSPErrors, 0, 0);
        hg->addWidget(cbLSPWarnings, 0, 1);
        hg->addWidget(cbLSPInformation, 1, 0);
        hg->addWidget(cbLSPHints, 1, 1);
        v->addWidget(GroupBox1);
        v->addStretch(1);
        PageControl->addTab(page, QString());
        for (QWidget* w : {static_cast<QWidget*>(cboLSP), static_cast<QWidget*>(btnNewLSP), static_cast<QWidget*>(btnEditLSP)})
            w->setProperty("HelpContext", 20019);
        GroupBox2->setProperty("HelpContext", 20020);
        GroupBox1->setProperty("HelpContext", 20021);
    }

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnOk = NamedButton(this, "btnOk");
    btnOk->setDefault(true);
    btnCancel = NamedButton(this, "btnCancel");
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);
    outer->addLayout(bottom);

    // The start state.
    for (QWidget* w : {static_cast<QWidget*>(btnOk), static_cast<QWidget*>(btnRemoveRemote), static_cast<QWidget*>(btnRemoveTest),
                       static_cast<QWidget*>(btnEditLSP), static_cast<QWidget*>(btnLSPStart), static_cast<QWidget*>(btnLSPClose),
                       static_cast<QWidget*>(cbLSPLogFile), static_cast<QWidget*>(txtLSPLogFile), static_cast<QWidget*>(btnLSPLogFile),
                       static_cast<QWidget*>(cbLSPComLog), static_cast<QWidget*>(cbLSPServerLog)})
        w->setEnabled(false);
    // Default ticks for the time before a site is loaded. setChecked does not emit clicked, so the
    // handlers connected below would not take this for a user's change in any case.
    for (QCheckBox* c : {cbLSPErrors, cbLSPWarnings, cbLSPInformation, cbLSPHints, cbLSPComLog}) c->setChecked(true);
    // Both timers poll once a second after a start or stop request, because the run state is only
    // learnt by asking the LSPRunning hook.
    LSPStartTimer.setInterval(1000);
    LSPCloseTimer.setInterval(1000);

    // itemChanged reports changes made by code as well as by the user: new text, flags or data of
    // an item. Code that alters items therefore sets FLoading first, or ItemChanged would treat
    // the alteration as a rename.
    connect(ElTree1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* I) { ItemChanged(I); });
    connect(ElTree1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* I) { CurrentItemChanged(I); });
    connect(ElTree1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint Hint) {
                // The delegate gives this hint when editing is cancelled, as with Esc. A committed
                // edit closes with another hint and has already gone through ItemChanged.
                if (Hint == QAbstractItemDelegate::RevertModelCache) EditorClosed();
            });
    connect(btnNewSite, &QPushButton::clicked, this, [this] { btnNewSiteClick(); });
    connect(btnDeleteSite, &QPushButton::clicked, this, [this] { btnDeleteSiteClick(); });
    connect(btnMoveSiteUp, &QPushButton::clicked, this, [this] { MoveSite(-1); });
    connect(btnMoveSiteDown, &QPushButton::clicked, this, [this] { MoveSite(1); });
    connect(btnLocalPath, &QPushButton::clicked, this, [this] { btnLocalPathClick(); });
    connect(btnRemotePath, &QPushButton::clicked, this, [this] { BrowseRemote(false); });
    connect(btnTestRemotePath, &QPushButton::clicked, this, [this] { BrowseRemote(true); });
    connect(btnRemoveRemote, &QPushButton::clicked, this, [this] { RemoveServer(false); });
    connect(btnRemoveTest, &QPushButton::clicked, this, [this] { RemoveServer(true); });
    // Every box enables OK: a change that OK does not offer to keep would be written later unasked or lost.
    for (QCheckBox* c : {cpAutoUploadToRemote, cpAutoUploadToTest, cbIncludeHidden, cbLSPErrors, cbLSPWarnings, cbLSPInformation, cbLSPHints})
        connect(c, &QCheckBox::clicked, this, [this] { SetChanged(); });
    // textEdited is emitted for typing only, not for setText, so LoadSite can fill these fields
    // without marking the dialog as changed. Handlers that set a field in code have to call
    // SetChanged themselves.
    for (QLineEdit* e : {txtLocalPath, txtRemotePath, txtWebPath, txtTestRemotePath, txtTestWebPath})
        connect(e, &QLineEdit::textEdited, this, [this] { SetChanged(); });
    // activated fires for a user's choice only. The setCurrentIndex calls in FillServerList and
    // SelectServer do not come back through this connection.
    connect(cboLSP, qOverload<int>(&QComboBox::activated), this, [this](int I) { SelectServer(I); });
    connect(btnNewLSP, &QPushButton::clicked, this, [this] { btnNewLSPClick(); });
    connect(btnEditLSP, &QPushButton::clicked, this, [this] { btnEditLSPClick(); });
    connect(btnLSPStart, &QPushButton::clicked, this, [this] { btnLSPStartClick(); });
    connect(btnLSPClose, &QPushButton::clicked, this, [this] { btnLSPCloseClick(); });
    connect(btnLSPLogFile, &QPushButton::clicked, this, [this] { btnLSPLogFileClick(); });
    // The choice goes straight into the selected server's object in FServers and reaches the store
    // with the next StoreSite. The file button and the server log box are usable only while the
    // log file is on, the same rule that SelectServer applies.
    connect(cbLSPLogFile, &QCheckBox::clicked, this, [this](bool On) {
        if (TLSPServerOptions* o = SelectedServer()) o->LSPEnableLogFile = On;
        btnLSPLogFile->setEnabled(On);
        cbLSPServerLog->setEnabled(On);
    });
    connect(cbLSPComLog, &QCheckBox::clicked, this, [this](bool On) {
        if (TLSPServerOptions* o = SelectedServer()) o->LSPLogCommunication = On;
    });
    connect(cbLSPServerLog, &QCheckBox::clicked, this, [this](bool On) {
        if (TLSPServerOptions* o = SelectedServer()) o->LSPLogserverMessages = On;
    });
    // Polling ends when no server is selected or the hook reports the selected one as running;
    // ShowRunState then swaps the Start and Stop buttons. The name is looked up at each tick, so
    // it is the server selected at that moment that is asked about.
    connect(&LSPStartTimer, &QTimer::timeout, this, [this] {
        const TLSPServerOptions* o = SelectedServer();
        if (!o || (H.LSPRunning && H.LSPRunning(o->LSPServerName))) {
            LSPStartTimer.stop();
            ShowRunState();
        }
    });
    // The mirror of the start poll: it ends once the selected server is no longer reported as
    // running. It also ends when there is no LSPRunning hook, as there is then nothing to wait
    // for.
    connect(&LSPCloseTimer, &QTimer::timeout, this, [this] {
        const TLSPServerOptions* o = SelectedServer();
        if (!o || !H.LSPRunning || !H.LSPRunning(o->LSPServerName)) {
            LSPCloseTimer.stop();
            ShowRunState();
        }
    });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    // Comes after all controls exist, since it looks some labels up by object name and addresses
    // the three tabs by index.
    SetTexts();
    resize(760, 480);
}

TNewSiteForm::~TNewSiteForm() {
    LSPStartTimer.stop();
    LSPCloseTimer.stop();
}

// Asks the Text hook for a translation and hands it the English default; without a hook the
// default itself is returned. For example, "Tabs", "027", "Sites" gives "Sites" when H.Text is
// unset.
QString TNewSiteForm::Txt(const char* Section, const char* Key, const char* Default) const {
    const QString d = QString::fromUtf8(Default);
    return H.Text ? H.Text(QLatin1String(Section), QLatin1String(Key), d) : d;
}

// Gives every control its caption and sets both profile labels to "None". Labels without a member
// pointer are found by object name and used without a null check, so their names must stay equal
// to those given in the constructor.
void TNewSiteForm::SetTexts() {
    setWindowTitle(Txt("Tabs", "027", "Sites"));
    findChild<QLabel*>(QStringLiteral("scLabel2"))->setText(Txt("Hints", "427", "Local path"));
    cbIncludeHidden->setText(Txt("FTP", "673", "Include hidden files and folders"));
    PageControl->setTabText(0, Txt("Hints", "433", "Remote server"));
    PageControl->setTabText(1, Txt("Hints", "434", "Test server"));
    PageControl->setTabText(2, QStringLiteral("Language server (LSP)"));
    findChild<QLabel*>(QStringLiteral("scLabel3"))->setText(Txt("Hints", "428", "Remote path"));
    findChild<QLabel*>(QStringLiteral("scLabel6"))->setText(Txt("Hints", "428", "Remote path"));
    findChild<QLabel*>(QStringLiteral("scLabel5"))->setText(Txt("Hints", "432", "Web path"));
    findChild<QLabel*>(QStringLiteral("scLabel7"))->setText(Txt("Hints", "432", "Web path"));
    cpAutoUploadToRemote->setText(Txt("Hints", "431", "Upload files automatically when saving"));
    cpAutoUploadToTest->setText(Txt("Hints", "431", "Upload files automatically when saving"));
    btnRemoveRemote->setText(Txt("Buttons", "125", "Remove"));
    btnRemoveTest->setText(Txt("Buttons", "125", "Remove"));
    findChild<QLabel*>(QStringLiteral("lblLSP"))->setText(Txt("Misc", "479", "Language server"));
    btnNewLSP->setText(Txt("Buttons", "161", "New..."));
    btnEditLSP->setText(Txt("Buttons", "162", "Edit..."));
    btnLSPStart->setText(Txt("Buttons", "164", "Start"));
    btnLSPClose->setText(Txt("Hints", "203", "Stop"));
    LabelServerStatus->setText(Txt("Misc", "495", "Server is not running"));
    GroupBox2->setTitle(Txt("Misc", "492", "Log file"));
    cbLSPLogFile->setText(Txt("Misc", "493", "Enable"));
    cbLSPComLog->setText(Txt("Misc", "501", "Include client/server communication"));
    cbLSPServerLog->setText(Txt("Misc", "502", "Include server log"));
    GroupBox1->setTitle(Txt("Misc", "496", "Highlight in editor"));
    cbLSPErrors->setText(Txt("Misc", "497", "Errors"));
    cbLSPWarnings->setText(Txt("Misc", "498", "Warnings"));
    cbLSPInformation->setText(Txt("Misc", "499", "Information"));
    cbLSPHints->setText(Txt("Misc", "500", "Hints"));
    btnOk->setText(Txt("Buttons", "100", "OK"));
    btnCancel->setText(Txt("Buttons", "101", "Cancel"));
    const QString none = Txt("Misc", "024", "None");
    lblRemoteProfile->setText(none);
    lblTestProfile->setText(none);
}

// Remembers which site to show. Before the first show the list is still empty, so only the name is
// kept and showEvent makes the choice. "*" stands for a site yet to be created and matches no list
// entry.
void TNewSiteForm::SetSiteName(const QString& Name) {
    FSiteName = Name;
    if (Name == QLatin1String("*") || ElTree1->topLevelItemCount() == 0) return;
    for (int i = 0; i < ElTree1->topLevelItemCount(); ++i)
        if (ElTree1->topLevelItem(i)->text(0) == Name) {
            ElTree1->setCurrentItem(ElTree1->topLevelItem(i));
            ElTree1->setFocus();
            return;
        }
}

void TNewSiteForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    // A dialog gets a show event each time it is shown again. Filling the list a second time would
    // throw away the selection and any item still being named.
    if (FShownOnce) return;
    FShownOnce = true;
    FillList();
    const qreal dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    // Scales a row height of 30 pixels at 96 dpi to the screen: 144 dpi gives 45, and 120 dpi
    // gives 37.5, which lround takes to 38. With no screen the 96 dpi value is used.
    const int line = int(std::lround(30.0 * dpi / 96.0));
    ElTree1->setStyleSheet(QStringLiteral("QTreeView::item { height: %1px; }").arg(line));
    PageControl->setCurrentIndex(0);
    // New-site mode goes straight to naming the one new item. New and Delete are then switched
    // off, so the session stays with that single site; MoveSite refuses to act in this mode by its
    // own check.
    if (NewSiteMode) {
        btnNewSiteClick();
        btnNewSite->setEnabled(false);
        btnDeleteSite->setEnabled(false);
        return;
    }
    QTreeWidgetItem* pick = nullptr;
    for (int i = 0; i < ElTree1->topLevelItemCount() && !pick; ++i)
        if (ElTree1->topLevelItem(i)->text(0) == FSiteName) pick = ElTree1->topLevelItem(i);
    // A remembered name that is not in the list falls back to the first site. With an empty list
    // pick stays null and nothing is loaded.
    if (!pick && ElTree1->topLevelItemCount() > 0) pick = ElTree1->topLevelItem(0);
    // Must be emptied before the item is selected. CurrentItemChanged ignores an item whose name
    // equals FSiteName, so the chosen site would not load; and with a different name still set,
    // StoreSite would write the blank controls over that site's section.
    FSiteName.clear();
    if (pick) {
        ElTree1->setCurrentItem(pick);  // loads it
        ElTree1->setFocus();
    }
}

void TNewSiteForm::FillList() {
    // clear, and setFlags on an item already in the tree, both emit signals. The flag keeps them
    // from being handled as a selection or a rename.
    FLoading = true;
    ElTree1->clear();
    for (const QString& name : SiteNames(*FStore)) {
        auto* item = new QTreeWidgetItem(ElTree1, {name});
        // In new-site mode the other sites are shown but cannot be chosen.
        if (NewSiteMode) item->setFlags(Qt::NoItemFlags);
        else item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    FLoading = false;
}

void TNewSiteForm::SetHeader(const QString& Name) { Header1->setText(QStringLiteral("  ") + Name); }

// Common end of the user's edits: marks the dialog as modified and enables OK. It does nothing
// during loading, when the fields change without the user.
void TNewSiteForm::SetChanged() {
    if (FLoading) return;
    FModified = true;
    UpdateButtons();
}

// A Remove button needs a profile to remove, and OK needs a change to keep. FModified is not reset
// when another site is loaded, so OK stays enabled after an edit to any site in the session.
void TNewSiteForm::UpdateButtons() {
    btnRemoveRemote->setEnabled(!FProfileName.isEmpty());
    btnRemoveTest->setEnabled(!FTestProfileName.isEmpty());
    btnOk->setEnabled(FModified);
}

void TNewSiteForm::CurrentItemChanged(QTreeWidgetItem* Item) {
    // Skips selection changes caused by code, the null item of an emptied list, and the disabled
    // items that new-site mode shows for the other sites.
    if (FLoading || !Item || !(Item->flags() & Qt::ItemIsEnabled)) return;
    if (Item->text(0) == FSiteName) return;
    SetHeader(Item->text(0));
    // StoreSite writes the controls under FSiteName, which still names the site being left.
    // LoadSite replaces both, so the reverse order would lose the edits to the old site.
    StoreSite();
    LoadSite(Item);
}

// Reads one site from the store into the controls, FServers and the name fields. It does not store
// what was shown before; a caller that wants that kept calls StoreSite first.
void TNewSiteForm::LoadSite(QTreeWidgetItem* Item) {
    FLoading = true;
    const QString name = Item->text(0);
    const TSiteSettings s = ReadSite(*FStore, name);
    FSiteName = name;
    txtLocalPath->setText(s.LocalPath);
    cbIncludeHidden->setChecked(s.IncludeHidden);
    txtRemotePath->setText(s.RemoteRootPath);
    txtWebPath->setText(s.WebPath);
    cpAutoUploadToRemote->setChecked(s.AutoUploadToRemote);
    txtTestRemotePath->setText(s.TestRemoteRootPath);
    txtTestWebPath->setText(s.TestWebPath);
    cpAutoUploadToTest->setChecked(s.AutoUploadToTest);
    cbLSPErrors->setChecked(s.LSPErrors);
    cbLSPWarnings->setChecked(s.LSPWarnings);
    cbLSPInformation->setChecked(s.LSPInformation);
    cbLSPHints->setChecked(s.LSPHints);
    FProfileName = s.Profile;
    FTestProfileName = s.TestProfile;
    const QString none = Txt("Misc", "024", "None");
    lblRemoteProfile->setText(FProfileName.isEmpty() ? none : FProfileName);
    lblTestProfile->setText(FTestProfileName.isEmpty() ? none : FTestProfileName);
    FServers = ReadSiteServers(*FStore, name);
    // Selects the first server when there is one. -1 means no selection and disables the controls
    // that act on a server.
    FillServerList(FServers.empty() ? -1 : 0);
    SetHeader(name);
    FLoading = false;
    UpdateButtons();
}

// Collects the controls into a TSiteSettings and writes it to the store object in memory; the file
// is untouched until btnOkClick calls UpdateFile. It is called whenever the controls are about to
// belong to another site, and before saving or reordering.
void TNewSiteForm::StoreSite() {
    // With no name there is no section to write to. This is the case before the first load, after
    // ClearFields, and for a new site until ItemChanged accepts its name.
    if (FSiteName.isEmpty() || FSiteName == QLatin1String("*")) return;
    TSiteSettings s;
    s.Name = FSiteName;
    s.LocalPath = txtLocalPath->text();
    s.IncludeHidden = cbIncludeHidden->isChecked();
    s.Profile = FProfileName;
    s.RemoteRootPath = txtRemotePath->text();
    s.WebPath = txtWebPath->text();
    s.AutoUploadToRemote = cpAutoUploadToRemote->isChecked();
    s.TestProfile = FTestProfileName;
    s.TestRemoteRootPath = txtTestRemotePath->text();
    s.TestWebPath = txtTestWebPath->text();
    s.AutoUploadToTest = cpAutoUploadToTest->isChecked();
    s.LSPErrors = cbLSPErrors->isChecked();
    s.LSPWarnings = cbLSPWarnings->isChecked();
    s.LSPInformation = cbLSPInformation->isChecked();
    s.LSPHints = cbLSPHints->isChecked();
    // Each server is copied because both sides own theirs through unique_ptr. Moving them would
    // leave FServers with null entries while the dialog is still showing the site.
    for (const auto& o : FServers) s.Servers.push_back(std::make_unique<TLSPServerOptions>(*o));
    WriteSite(*FStore, s, FSiteName);
}

// Detaches the controls from any site. Emptying FSiteName matters as much as emptying the fields:
// a later StoreSite would otherwise write the blanks over the site shown before.
void TNewSiteForm::ClearFields() {
    FLoading = true;
    for (QLineEdit* e : {txtLocalPath, txtRemotePath, txtWebPath, txtTestRemotePath, txtTestWebPath}) e->clear();
    FSiteName.clear();
    FProfileName.clear();
    FTestProfileName.clear();
    const QString none = Txt("Misc", "024", "None");
    lblRemoteProfile->setText(none);
    lblTestProfile->setText(none);
    FLoading = false;
    UpdateButtons();
}

void TNewSiteForm::btnNewSiteClick() {
    // Read before ClearFields empties FSiteName, so that the "*" of new-site mode can be put back
    // afterwards.
    const bool placeholder = FSiteName == QLatin1String("*");
    StoreSite();
    ClearFields();
    if (placeholder) FSiteName = QStringLiteral("*");
    FModified = true;
    // Set only after ClearFields, which leaves the flag false at its end: it is a plain bool, not
    // a counter. While it is set, selecting the new item does not make CurrentItemChanged load a
    // site that the store does not have.
    FLoading = true;
    auto* item = new QTreeWidgetItem(ElTree1, {Txt("Misc", "101", "New site")});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    item->setData(0, Qt::UserRole, true);  // not named yet
    ElTree1->setCurrentItem(item);
    // Cleared before the editor opens, because the name typed there has to get through to
    // ItemChanged.
    FLoading = false;
    ElTree1->setFocus();
    ElTree1->editItem(item);
    SetHeader(item->text(0));
    UpdateButtons();
}

// Handles the end of a name edit, for a new site as for a rename. A refused name leaves the store
// and FSiteName as they were. An accepted one renames the section if the site had a name, and then
// becomes FSiteName.
void TNewSiteForm::ItemChanged(QTreeWidgetItem* Item) {
    if (FLoading || !Item) return;
    const QString t = Item->text(0);
    // A fresh site has no section yet, so there is nothing to rename and no own name to pass to
    // CheckSiteName.
    const bool fresh = FSiteName.isEmpty() || FSiteName == QLatin1String("*");
    // The store's own rule, when the edit ends: a refused name is told and the editor opens again on it.
    const TSiteNameProblem problem = CheckSiteName(*FStore, t, fresh ? QString() : FSiteName);
    if (problem != TSiteNameProblem::None) {
        if (H.Message)
            H.Message(H.Text ? H.Text(QStringLiteral("Messages"), SiteNameProblemKey(problem), SiteNameProblemDefault(problem))
                             : SiteNameProblemDefault(problem));
        FPendingName = t;
        // This runs while the old editor is still finishing its commit, so reopening waits for the
        // event loop. With the dialog as context, the call is dropped if the dialog is destroyed
        // first.
        QTimer::singleShot(0, this, [this, Item] {
            // The item may have been deleted in the meantime. The lookup only compares pointers,
            // so it tells whether Item is still in the list without touching it.
            if (ElTree1->indexOfTopLevelItem(Item) < 0) return;
            ElTree1->setCurrentItem(Item);
            ElTree1->editItem(Item);
        });
        return;
    }
    FPendingName.clear();
    // Changing the mark emits itemChanged in its turn, so this method can run nested here. The
    // inner run then completes the rename, and the outer one finds FSiteName equal to t and does
    // not rename again.
    Item->setData(0, Qt::UserRole, QVariant());
    if (!fresh && FSiteName != t) FStore->RenameSection(FSiteName, t);
    // In new-site mode the section is written as soon as the name is accepted. FSiteName has to be
    // set first, or StoreSite would return without writing.
    if (NewSiteMode && fresh) {
        CurrentSiteName = t;
        FSiteName = t;
        SetHeader(t);
        StoreSite();
    }
    // Keeps CurrentSiteName in step when the site it names is the one renamed. Say both are "shop"
    // and the new name is "store": the comparison works only while FSiteName is still "shop", so
    // it comes before the assignment below.
    if (!CurrentSiteName.isEmpty() && CurrentSiteName == FSiteName) CurrentSiteName = t;
    FSiteName = t;
    SetHeader(t);
    FModified = true;
    UpdateButtons();
}

void TNewSiteForm::EditorClosed() {
    // Esc after a refused name: the item shows its name again (a new one not yet named keeps the typed text, and
    // OK asks for a name).
    QTreeWidgetItem* item = ElTree1->currentItem();
    // A pending name means that the last one typed was refused. Without it a cancelled edit
    // changed nothing, and there is nothing to restore.
    if (!item || FPendingName.isEmpty()) return;
    FPendingName.clear();
    const bool fresh = FSiteName.isEmpty() || FSiteName == QLatin1String("*");
    if (fresh) return;
    FLoading = true;
    // Example: "shop" was renamed to "blog" and refused, so the item reads "blog" while FSiteName
    // is still "shop". Esc puts "shop" back, with FLoading set so that this is not checked as
    // another rename.
    item->setText(0, FSiteName);
    FLoading = false;
}

void TNewSiteForm::btnDeleteSiteClick() {
    QTreeWidgetItem* item = ElTree1->currentItem();
    if (!item || NewSiteMode) return;
    const QString name = item->text(0);
    // Deleting the current item makes the tree choose another and emit currentItemChanged. Handled
    // normally, that would call StoreSite with the deleted site's name and write its section
    // again.
    FLoading = true;
    delete item;
    FLoading = false;
    FStore->EraseSection(name);
    FModified = true;
    // Empties FSiteName, so nothing can be stored under the erased name. The server list is
    // emptied separately, as ClearFields does not touch it.
    ClearFields();
    FServers.clear();
    FillServerList(-1);
    // The next site (if any) is shown.
    if (QTreeWidgetItem* next = ElTree1->currentItem()) LoadSite(next);
    UpdateButtons();
}

// Moves the selected site one place up (-1) or down (1), in the list and in the store alike. At
// the ends nothing happens: with three sites, index 2 and Delta 1 give 3, which is outside the
// list.
void TNewSiteForm::MoveSite(int Delta) {
    QTreeWidgetItem* item = ElTree1->currentItem();
    if (!item || NewSiteMode) return;
    const int at = ElTree1->indexOfTopLevelItem(item), to = at + Delta;
    if (to < 0 || to >= ElTree1->topLevelItemCount()) return;
    // Writes the shown site first, so that one named just now in the list has its section before
    // the store is reordered.
    StoreSite();
    FModified = true;
    FLoading = true;
    // Taking the item out passes its ownership to this method until insertTopLevelItem gives it
    // back. The selection changes on the way, so FLoading stays set until the item is current
    // again.
    ElTree1->takeTopLevelItem(at);
    ElTree1->insertTopLevelItem(to, item);
    ElTree1->setCurrentItem(item);
    FLoading = false;
    ::MoveSite(*FStore, item->text(0), Delta);
    UpdateButtons();
}

void TNewSiteForm::btnLocalPathClick() {
    QString folder = txtLocalPath->text();
    if (!H.SelectFolder || !H.SelectFolder(folder)) return;
    txtLocalPath->setText(folder);
    SetChanged();
}

// Takes profile and folder from the remote browser into the remote or the test tab. If the browser
// is cancelled or its hook is unset, the method returns before any field is changed.
void TNewSiteForm::BrowseRemote(bool Test) {
    QString profile, folder, address;
    if (!H.BrowseRemote || !H.BrowseRemote(profile, folder, address)) return;
    (Test ? FTestProfileName : FProfileName) = profile;
    (Test ? lblTestProfile : lblRemoteProfile)->setText(profile);
    (Test ? txtTestRemotePath : txtRemotePath)->setText(folder);
    QLineEdit* web = Test ? txtTestWebPath : txtWebPath;
    if (web->text().isEmpty()) web->setText(QStringLiteral("http://") + address);
    SetChanged();
}

// Clears the profile, remote path and web path of one tab and stores the site at once. As with the
// other edits, Cancel still takes this back, since only the store in memory has changed.
void TNewSiteForm::RemoveServer(bool Test) {
    (Test ? FTestProfileName : FProfileName).clear();
    (Test ? txtTestRemotePath : txtRemotePath)->clear();
    (Test ? txtTestWebPath : txtWebPath)->clear();
    (Test ? lblTestProfile : lblRemoteProfile)->setText(Txt("Misc", "024", "None"));
    FModified = true;
    StoreSite();
    UpdateButtons();
}

TLSPServerOptions* TNewSiteForm::SelectedServer() const {
    const int i = cboLSP->currentIndex();
    // The index in cboLSP is also the index in FServers, so each change to the vector must be
    // followed by a matching change to the box. No selection is -1 and gives null. The pointer is
    // valid only until that entry is erased or the vector is replaced.
    return i >= 0 && i < int(FServers.size()) ? FServers[size_t(i)].get() : nullptr;
}

// Rebuilds the box from FServers and selects one entry; Select must be -1 or a valid index. With
// -1 the controls that need a server are disabled, while btnNewLSP stays usable.
void TNewSiteForm::FillServerList(int Select) {
    cboLSP->clear();
    for (const auto& o : FServers) cboLSP->addItem(o->LSPServerName);
    cboLSP->setCurrentIndex(Select);
    if (Select >= 0) SelectServer(Select);
    else {
        btnEditLSP->setEnabled(false);
        btnLSPStart->setEnabled(false);
        btnLSPClose->setEnabled(false);
        for (QWidget* w : {static_cast<QWidget*>(cbLSPLogFile), static_cast<QWidget*>(txtLSPLogFile),
                           static_cast<QWidget*>(btnLSPLogFile), static_cast<QWidget*>(cbLSPComLog),
                           static_cast<QWidget*>(cbLSPServerLog)})
            w->setEnabled(false);
    }
}

void TNewSiteForm::SelectServer(int Index) {
    cboLSP->setCurrentIndex(Index);
    const TLSPServerOptions* o = SelectedServer();
    if (!o) return;
    ShowRunState();
    btnEditLSP->setEnabled(true);
    cbLSPLogFile->setEnabled(true);
    cbLSPComLog->setEnabled(true);
    txtLSPLogFile->setEnabled(true);
    cbLSPLogFile->setChecked(o->LSPEnableLogFile);
    txtLSPLogFile->setText(o->LSPLogFile);
    btnLSPLogFile->setEnabled(o->LSPEnableLogFile);
    cbLSPServerLog->setEnabled(o->LSPEnableLogFile);
}

// Asks the hook about the selected server, so that at most one of Start and Stop is enabled. With
// no server both are off; with no hook the server counts as not running.
void TNewSiteForm::ShowRunState() {
    const TLSPServerOptions* o = SelectedServer();
    const bool running = o && H.LSPRunning && H.LSPRunning(o->LSPServerName);
    btnLSPStart->setEnabled(o && !running);
    btnLSPClose->setEnabled(o && running);
    LabelServerStatus->setText(running ? Txt("Misc", "494", "Server is running") : Txt("Misc", "495", "Server is not running"));
}

void TNewSiteForm::btnNewLSPClick() {
    TLSPForm dlg(this);
    dlg.btnDelete->hide();
    const int r = H.RunLSPForm ? H.RunLSPForm(dlg) : dlg.exec();
    if (r != QDialog::Accepted) return;
    // Only notes that the servers need a restart. btnOkClick carries it out, so adding a server
    // and then cancelling the dialog restarts nothing.
    FRestartServers = true;
    auto o = std::make_unique<TLSPServerOptions>();
    dlg.StoreOptions(*o);
    FServers.push_back(std::move(o));
    // Selects the server just added: with two servers before, the vector now has three and the
    // index is 2.
    FillServerList(int(FServers.size()) - 1);
    SetChanged();
}

void TNewSiteForm::btnEditLSPClick() {
    TLSPServerOptions* o = SelectedServer();
    if (!o) return;
    // Name and run state are taken before the dialog opens. StoreOptions overwrites the name in
    // *o, and the rename hook further down needs the old one.
    const QString old = o->LSPServerName;
    const bool running = H.LSPRunning && H.LSPRunning(old);
    TLSPForm dlg(this);
    dlg.btnDelete->show();
    // The dialog is filled from a copy, because EnsureTransport is called on it. Cancelling
    // therefore leaves the server's own options exactly as they were.
    TLSPServerOptions shown = *o;
    shown.EnsureTransport();
    dlg.LoadOptions(shown);
    const int r = H.RunLSPForm ? H.RunLSPForm(dlg) : dlg.exec();
    if (r == TLSPForm::mrDelete) {
        btnEditLSP->setEnabled(false);
        // Destroys the server that o points to, so o must not be used from here on; the branch
        // refreshes the box and returns.
        FServers.erase(FServers.begin() + cboLSP->currentIndex());
        FRestartServers = true;
        FillServerList(FServers.empty() ? -1 : 0);
        SetChanged();
        return;
    }
    if (r != QDialog::Accepted) return;
    FRestartServers = true;
    dlg.StoreOptions(*o);
    const int at = cboLSP->currentIndex();
    cboLSP->setItemText(at, o->LSPServerName);
    // Only a server that was running under the old name is renamed through the hook. For any
    // other, the changed options are enough.
    if (running && o->LSPServerName != old && H.RenameLSPServer) H.RenameLSPServer(old, o->LSPServerName);
    SelectServer(at);
    SetChanged();
}

// Requests the start and returns at once. The buttons and the status text change only when
// LSPStartTimer sees the server running.
void TNewSiteForm::btnLSPStartClick() {
    const TLSPServerOptions* o = SelectedServer();
    if (!o || !H.StartLSPServer) return;
    H.StartLSPServer(*o);
    LSPStartTimer.start();
}

void TNewSiteForm::btnLSPCloseClick() {
    const TLSPServerOptions* o = SelectedServer();
    if (!o || !H.CloseLSPServer) return;
    H.CloseLSPServer(o->LSPServerName);
    LSPCloseTimer.start();
}

void TNewSiteForm::btnLSPLogFileClick() {
    QString name = txtLSPLogFile->text();
    if (!H.ChooseLogFile || !H.ChooseLogFile(name)) return;
    txtLSPLogFile->setText(name);
    // The chosen name is kept together with the present state of the three log boxes, so the
    // server's log options agree with what the dialog shows.
    if (TLSPServerOptions* o = SelectedServer()) {
        o->LSPEnableLogFile = cbLSPLogFile->isChecked();
        o->LSPLogFile = name;
        o->LSPLogserverMessages = cbLSPServerLog->isChecked();
        o->LSPLogCommunication = cbLSPComLog->isChecked();
    }
}

void TNewSiteForm::btnOkClick() {
    // A new site needs its name first.
    if (NewSiteMode && (FSiteName.isEmpty() || FSiteName == QLatin1String("*"))) {
        // Puts the user back into the name editor instead of saving. StoreSite would skip a site
        // without a name, and OK would close the dialog with nothing created.
        if (QTreeWidgetItem* item = ElTree1->currentItem()) ElTree1->editItem(item);
        return;
    }
    // The fields of the site on show have not been stored since they were last edited, so this has
    // to come before the file is written.
    StoreSite();
    try {
        FStore->UpdateFile();
    } catch (const std::exception& e) {
        if (H.Message) H.Message(QString::fromLocal8Bit(e.what()));
        // If writing fails, the message is shown and the dialog stays open with all edits still in
        // the store, so OK can be pressed again. The language server hooks below run only after a
        // successful write.
        return;
    }
    if (H.UpdateSiteLSPOptions) H.UpdateSiteLSPOptions();
    if (FRestartServers) {
        if (H.LSPRestartAllServers) H.LSPRestartAllServers();
        FRestartServers = false;
    }
    // Marks the session as finished, so that a later reject does not reload the store.
    FEnded = true;
    LSPStartTimer.stop();
    LSPCloseTimer.stop();
    accept();
}

void TNewSiteForm::btnCancelClick() { reject(); }

void TNewSiteForm::reject() {
    // Cancel, Esc and the window's frame all discard: the store is read again from its file.
    LSPStartTimer.stop();
    LSPCloseTimer.stop();
    // The reload is done at most once, and not after a successful OK. ReloadSitesIni receives the
    // caller's own pointer, so the caller too sees the reloaded store.
    if (!FEnded) {
        FEnded = true;
        ReloadSitesIni(FStore);
    }
    QDialog::reject();
}
