/*
 * Builds and runs the project settings dialog, which edits its own project object, FProject, and
 * hands questions about running servers to callbacks in FHost. The constructor makes the widgets,
 * connects them, fills in the texts and then loads the values. One command page serves nine
 * commands: FPressed and the tab select one, FActivePage records whose values the fields hold, and
 * StorePage must write them back before either changes. Language servers are edited directly in
 * FProject's list, whose order the combo box mirrors. OK stores the remaining fields and accepts.
 */
#include "ProjSettingsDlg.h"

#include "app/dialogs/ContextHelpHint.h"
#include "app/dialogs/DialogEnvironment.h"
#include "app/dialogs/LSPDlg.h"
#include "app/dialogs/OpenSaveDialog.h"

#include "common/unitCharsetMap.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace {

// Section and key are read as Latin-1, the default text as UTF-8, so a default may hold other
// characters.
QString PsTxt(const char* Section, const char* Key, const char* Default) {
    return DialogEnvironment().Text(QString::fromLatin1(Section), QString::fromLatin1(Key), QString::fromUtf8(Default));
}

// The number travels with the widget as a dynamic property. FormHelp looks up the text for numbers
// from 1 up; a lower one, such as -1, shows nothing.
void Help(QWidget* W, int Number) { W->setProperty("HelpContext", Number); }

// The stored colour has red in the lowest byte: 0x336699 gives red 0x99, green 0x66 and blue 0x33.
// The top byte is ignored here and left zero by ToBgr, so a colour with a zero top byte survives
// the round trip.
QColor FromBgr(quint32 C) { return QColor(int(C & 0xFF), int((C >> 8) & 0xFF), int((C >> 16) & 0xFF)); }
quint32 ToBgr(const QColor& C) { return quint32(C.red()) | (quint32(C.green()) << 8) | (quint32(C.blue()) << 16); }

// A widget with its object name (its caption comes with the language texts by that name).
template <class W>
W* Named(QWidget* Parent, const char* Name) {
    auto* w = new W(Parent);
    w->setObjectName(QString::fromLatin1(Name));
    return w;
}

// A group box of a page (its title comes with the language texts by its name) and its layout.
template <class Layout>
std::pair<QGroupBox*, Layout*> Group(QWidget* Page, const char* Name) {
    auto* box = Named<QGroupBox>(Page, Name);
    return {box, new Layout(box)};
}

// The text of a button or label, the title of a group box.
void SetCaption(QWidget* W, const QString& Text) {
    // The casts give null for a null widget, so a name that findChild does not know is passed over
    // without a crash.
    if (auto* b = qobject_cast<QAbstractButton*>(W)) b->setText(Text);
    else if (auto* l = qobject_cast<QLabel*>(W)) l->setText(Text);
    else if (auto* g = qobject_cast<QGroupBox*>(W)) g->setTitle(Text);
}

constexpr int kPathRole = Qt::UserRole + 1;  // the entry's full path (the row shows its file name)

// The row shows the bare file name, so two files of the same name in different folders look alike
// but for the tool tip. Code that stores a row must read kPathRole, never the text. The item has
// no owner until it is added to a list.
QListWidgetItem* PathItem(const QString& Path) {
    auto* item = new QListWidgetItem(QFileInfo(Path).fileName());
    item->setData(kPathRole, Path);
    item->setToolTip(Path);
    return item;
}

}  // namespace

// The steps depend on each other: the widgets must exist before they are connected and captioned,
// and ApplyLanguage fills the combo boxes from which LoadControls then selects. Without a parent
// the dialog belongs to the main window.
TProjectSettings::TProjectSettings(const TQvProject& Project, TProjectSettingsHost Host, QWidget* Parent)
    : QDialog(Parent ? Parent : DialogEnvironment().MainWindow.data()), FHost(std::move(Host)) {
    setObjectName(QStringLiteral("ProjectSettings"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
    // From here on the controls load from and store to FProject, not the Project argument.
    FProject.Assign(Project);
    for (auto& s : FProject.FLSPServerList) {
        // The environment goes through its text form, as the files keep it.
        s->LSPEnvironment = SplitDelimitedText(JoinDelimitedText(s->LSPEnvironment));
    }

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    outer->addLayout(body, 1);

    // The page buttons.
    auto* left = Named<QFrame>(this, "PanelMenu");
    left->setFixedWidth(170);
    auto* leftCol = new QVBoxLayout(left);
    leftCol->setContentsMargins(6, 10, 6, 10);
    leftCol->setSpacing(2);
    FMenuGroup = new QButtonGroup(this);
    FMenuGroup->setExclusive(true);
    auto menuButton = [&](const char* Name) {
        auto* b = Named<QToolButton>(left, Name);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setMinimumHeight(32);
        FMenuGroup->addButton(b);
        leftCol->addWidget(b);
        // The clicked signal comes from the user's click and not from setChecked, so ShowPage can
        // check a button without being called again.
        connect(b, &QToolButton::clicked, this, [this, b] { ShowPage(b); });
        return b;
    };
    MenuBtnOptions = menuButton("MenuBtnOptions");
    MenuBtnLSP = menuButton("MenuBtnLSP");
    MenuBtnOutputParse = menuButton("MenuBtnOutputParse");
    MenuBtnCompile = menuButton("MenuBtnCompile");
    MenuBtnBuild = menuButton("MenuBtnBuild");
    MenuBtnRun = menuButton("MenuBtnRun");
    MenuBtnUser = menuButton("MenuBtnUser");
    leftCol->addStretch(1);
    body->addWidget(left);

    PageControl = Named<QStackedWidget>(this, "PageControl");
    body->addWidget(PageControl, 1);
    auto page = [&](const char* Name) {
        auto* p = Named<QWidget>(PageControl, Name);
        PageControl->addWidget(p);
        return p;
    };
    auto browse = [](QWidget* Parent, const char* Name) {
        auto* b = Named<QToolButton>(Parent, Name);
        b->setText(QStringLiteral("..."));
        return b;
    };
    auto edit = Named<QLineEdit>;
    auto label = Named<QLabel>;
    auto pageGrid = [](QWidget* Page) {
        auto* g = new QGridLayout(Page);
        g->setContentsMargins(16, 16, 16, 16);
        return g;
    };
    auto check = Named<QCheckBox>;
    // Check boxes with their names, in this order.
    auto checks = [&](QWidget* Parent, std::initializer_list<std::pair<QCheckBox**, const char*>> Boxes) {
        // Each pair holds the address of a member pointer and an object name; the new box is
        // written through that address.
        for (const auto& [box, name] : Boxes) *box = check(Parent, name);
    };
    auto labelled = [](QGridLayout* G, int Row, QLabel* L, QLayout* Field, int Columns = 1) {
        G->addWidget(L, Row, 0, 1, Columns);
        G->addLayout(Field, Row + 1, 0, 1, Columns);
    };
    auto rowOf = [](QWidget* A, QWidget* B = nullptr) {
        auto* r = new QHBoxLayout;
        r->setSpacing(2);
        r->addWidget(A, 1);
        if (B) r->addWidget(B);
        return r;
    };
    // A label over a path or program field with its "..." button, in rows Row and Row + 1 of G.
    auto pathField = [&](QWidget* Page, QGridLayout* G, int Row, const char* Label, const char* Edit, const char* Button,
                         int Columns = 1) {
        auto* l = label(Page, Label);
        QLineEdit* e = edit(Page, Edit);
        QToolButton* b = browse(Page, Button);
        // A field takes two grid rows, the label in Row and the edit with its button in Row + 1,
        // so the next free row is Row + 2.
        labelled(G, Row, l, rowOf(e, b), Columns);
        return std::pair{e, b};
    };

    // ---- options
    tsOptions = page("tsOptions");
    {
        auto* g = pageGrid(tsOptions);
        std::tie(txtRoot, btnRoot) = pathField(tsOptions, g, 0, "lblRoot", "txtRoot", "btnRoot");
        std::tie(txtPath, btnPath) = pathField(tsOptions, g, 2, "lblPath", "txtPath", "btnPath");
        const auto [misc, mg] = Group<QVBoxLayout>(tsOptions, "GroupBoxMisc");
        checks(misc, {{&cbAddNew, "cbAddNew"}, {&cbAddOpen, "cbAddOpen"}, {&cbRemoveClose, "cbRemoveClose"},
                      {&cbSaveAllBeforeBuild, "cbSaveAllBeforeBuild"}, {&cbMarkProjectFiles, "cbMarkProjectFiles"}});
        ColorPickerMarkProjectFiles = Named<QPushButton>(misc, "ColorPickerMarkProjectFiles");
        // In a dialog an auto-default button takes the Enter key while it has the focus; switching
        // that off leaves Enter to OK.
        ColorPickerMarkProjectFiles->setAutoDefault(false);
        auto* colorMenu = new QMenu(ColorPickerMarkProjectFiles);
        colorMenu->addAction(PsTxt("Misc", "24010", "Automatic"), this, [this] { SetMarkColor(kDefaultMarkProjectFilesColor); });
        colorMenu->addAction(PsTxt("Misc", "24011", "More colors..."), this, [this] {
            const QColor c = QColorDialog::getColor(FromBgr(FMarkColor), this);
            // Cancelling the colour dialog returns an invalid colour, and the present one is then
            // kept.
            if (c.isValid()) SetMarkColor(ToBgr(c));
        });
        ColorPickerMarkProjectFiles->setMenu(colorMenu);
        for (QWidget* w : std::initializer_list<QWidget*>{cbAddNew, cbAddOpen, cbRemoveClose, cbSaveAllBeforeBuild})
            mg->addWidget(w);
        auto* mark = new QHBoxLayout;
        mark->addWidget(cbMarkProjectFiles);
        mark->addWidget(ColorPickerMarkProjectFiles);
        mark->addStretch(1);
        mg->addLayout(mark);
        // The two path fields above fill rows 0 to 3.
        g->addWidget(misc, 4, 0);
        const auto [warn, wg] = Group<QGridLayout>(tsOptions, "GroupBoxWarning");
        ElCheckBox1 = check(warn, "ElCheckBox1");
        auto* lEnc = label(warn, "lblEncoding");
        cboEncodingsFrom = Named<QComboBox>(warn, "cboEncodingsFrom");
        cbBOM = check(warn, "cbBOM");
        auto* lNl = label(warn, "lblNewline");
        cboNewline = Named<QComboBox>(warn, "cboNewline");
        wg->addWidget(ElCheckBox1, 0, 0, 1, 2);
        wg->addWidget(lEnc, 1, 0);
        wg->addWidget(cboEncodingsFrom, 1, 1);
        wg->addWidget(cbBOM, 2, 1);
        wg->addWidget(lNl, 3, 0);
        wg->addWidget(cboNewline, 3, 1);
        g->addWidget(warn, 5, 0);
        // The empty row takes the spare height, so the groups stay together at the top.
        g->setRowStretch(6, 1);
        for (QWidget* w : std::initializer_list<QWidget*>{cbAddNew, cbMarkProjectFiles}) Help(w, 20001);
        Help(cbAddOpen, 20002);
        Help(cbRemoveClose, 20003);
        Help(txtRoot, 20004);
        Help(btnRoot, 20004);
        Help(txtPath, 20005);
        Help(btnPath, 20005);
        for (QWidget* w : std::initializer_list<QWidget*>{ElCheckBox1, cboEncodingsFrom, cbBOM, cboNewline}) Help(w, 20018);
        Help(ColorPickerMarkProjectFiles, 20001);  // 3013 is the fold icons' hint here
        // A number below 1 means that this box has no hint.
        Help(cbSaveAllBeforeBuild, -1);
    }

    // ---- language servers
    tsLSP = page("tsLSP");
    {
        auto* g = pageGrid(tsLSP);
        const auto [high, hg] = Group<QHBoxLayout>(tsLSP, "GroupBoxHighlight");
        checks(high, {{&cbLSPErrors, "cbLSPErrors"}, {&cbLSPWarnings, "cbLSPWarnings"}, {&cbLSPInformation, "cbLSPInformation"},
                      {&cbLSPHints, "cbLSPHints"}});
        for (QCheckBox* c : {cbLSPErrors, cbLSPWarnings, cbLSPInformation, cbLSPHints}) {
            hg->addWidget(c);
            Help(c, 20021);
        }
        g->addWidget(high, 0, 0, 1, 3);
        auto* lServer = label(tsLSP, "lblLSP");
        cboLSP = Named<QComboBox>(tsLSP, "cboLSP");
        btnNewLSP = Named<QPushButton>(tsLSP, "btnNewLSP");
        btnEditLSP = Named<QPushButton>(tsLSP, "btnEditLSP");
        g->addWidget(lServer, 1, 0, 1, 3);
        g->addWidget(cboLSP, 2, 0);
        g->addWidget(btnNewLSP, 2, 1);
        g->addWidget(btnEditLSP, 2, 2);
        for (QWidget* w : std::initializer_list<QWidget*>{cboLSP, btnNewLSP, btnEditLSP}) Help(w, 20019);
        const auto [log, lg] = Group<QGridLayout>(tsLSP, "GroupBoxLog");
        cbLSPLogFile = check(log, "cbLSPLogFile");
        txtLSPLogFile = edit(log, "txtLSPLogFile");
        btnLSPLogFile = browse(log, "btnLSPLogFile");
        cbLSPComLog = check(log, "cbLSPComLog");
        cbLSPServerLog = check(log, "cbLSPServerLog");
        lg->addWidget(cbLSPLogFile, 0, 0, 1, 2);
        lg->addWidget(txtLSPLogFile, 1, 0);
        lg->addWidget(btnLSPLogFile, 1, 1);
        lg->addWidget(cbLSPComLog, 2, 0, 1, 2);
        lg->addWidget(cbLSPServerLog, 3, 0, 1, 2);
        for (QWidget* w : std::initializer_list<QWidget*>{cbLSPLogFile, txtLSPLogFile, btnLSPLogFile, cbLSPComLog, cbLSPServerLog})
            Help(w, 20020);
        g->addWidget(log, 3, 0, 1, 3);
        btnLSPStart = Named<QPushButton>(tsLSP, "btnLSPStart");
        btnLSPClose = Named<QPushButton>(tsLSP, "btnLSPClose");
        LabelServerStatus = Named<QLabel>(tsLSP, "LabelServerStatus");
        auto* sr = new QHBoxLayout;
        sr->addWidget(btnLSPStart);
        sr->addWidget(btnLSPClose);
        sr->addWidget(LabelServerStatus, 1);
        g->addLayout(sr, 4, 0, 1, 3);
        g->setRowStretch(5, 1);
        g->setColumnStretch(0, 1);
        for (QPushButton* b : {btnNewLSP, btnEditLSP, btnLSPStart, btnLSPClose}) b->setAutoDefault(false);
        // These work on a selected server, and at first there is none. cboLSPSelect turns on the
        // edit button and the log controls, while UpdateServerState decides on Start and Stop.
        for (QWidget* w : std::initializer_list<QWidget*>{btnEditLSP, btnLSPStart, btnLSPClose, cbLSPLogFile, txtLSPLogFile,
                                                         btnLSPLogFile, cbLSPComLog, cbLSPServerLog})
            w->setEnabled(false);
    }

    // ---- output parsing
    tsOutputParse = page("tsOutputParse");
    {
        auto* v = new QVBoxLayout(tsOutputParse);
        v->setContentsMargins(16, 16, 16, 16);
        auto* l1 = label(tsOutputParse, "lblParse1");
        l1->setWordWrap(true);
        txtOutputParse = edit(tsOutputParse, "txtOutputParse");
        Help(txtOutputParse, 20010);
        auto* l2 = label(tsOutputParse, "lblParse2");
        v->addWidget(l1);
        v->addWidget(txtOutputParse);
        v->addWidget(l2);
        v->addStretch(1);
    }

    // ---- command page
    tsCommand = page("tsCommand");
    {
        auto* g = pageGrid(tsCommand);
        lblCommandTitle = Named<QLabel>(tsCommand, "lblCommandTitle");
        QFont f = lblCommandTitle->font();
        f.setBold(true);
        lblCommandTitle->setFont(f);
        CmdTabControl = Named<QTabBar>(tsCommand, "CmdTabControl");
        // CommandAt accepts the tabs 0 to 2, and SetTabCaptions names exactly three. The captions
        // are empty here because they depend on the page button.
        for (int i = 0; i < 3; ++i) CmdTabControl->addTab(QString());
        // Title and tabs occupy rows 0 and 1, this field rows 2 and 3, so the arguments begin in
        // row 4.
        std::tie(txtCompiler, btnCompilerCmd) = pathField(tsCommand, g, 2, "lblCompiler", "txtCompiler", "btnCompilerCmd", 3);
        auto* lArgs = label(tsCommand, "lblBuildArgs");
        txtBuildArgs = edit(tsCommand, "txtBuildArgs");
        auto* lInc = label(tsCommand, "lblInclude");
        auto* lAvail = label(tsCommand, "lblAvailable");
        // The left list holds the files included in the command now shown, the right one the
        // project's files. Adding copies a path from right to left and leaves the right list
        // alone.
        TntListBox1 = Named<QListWidget>(tsCommand, "TntListBox1");
        TntListBox2 = Named<QListWidget>(tsCommand, "TntListBox2");
        btnLeftAll = Named<QToolButton>(tsCommand, "btnLeftAll");
        btnLeftAll->setText(QStringLiteral("<<"));
        btnLeft = Named<QToolButton>(tsCommand, "btnLeft");
        btnLeft->setText(QStringLiteral("<"));
        btnDel = Named<QToolButton>(tsCommand, "btnDel");
        btnDel->setText(QStringLiteral("X"));
        g->addWidget(lblCommandTitle, 0, 0, 1, 3);
        g->addWidget(CmdTabControl, 1, 0, 1, 3);
        g->addWidget(lArgs, 4, 0, 1, 3);
        g->addWidget(txtBuildArgs, 5, 0, 1, 3);
        g->addWidget(lInc, 6, 0);
        g->addWidget(lAvail, 6, 2);
        g->addWidget(TntListBox1, 7, 0);
        auto* mid = new QVBoxLayout;
        mid->addWidget(btnLeftAll);
        mid->addWidget(btnLeft);
        mid->addWidget(btnDel);
        mid->addStretch(1);
        g->addLayout(mid, 7, 1);
        g->addWidget(TntListBox2, 7, 2);
        // The row of the two lists takes the spare height, and the equal column stretches give
        // both lists the same share of the width.
        g->setRowStretch(7, 1);
        g->setColumnStretch(0, 1);
        g->setColumnStretch(2, 1);
        Help(txtCompiler, 20011);
        Help(btnCompilerCmd, 20011);
        Help(txtBuildArgs, 20012);
        Help(TntListBox1, 20013);
        Help(TntListBox2, 20014);
        Help(btnLeftAll, 20015);
        Help(btnLeft, 20016);
        Help(btnDel, 20017);
    }

    // ---- run
    tsRun = page("tsRun");
    {
        auto* g = pageGrid(tsRun);
        std::tie(txtViewer, btnViewerCmd) = pathField(tsRun, g, 0, "lblViewer", "txtViewer", "btnViewerCmd");
        auto* lA = label(tsRun, "lblViewArgs");
        txtViewArgs = edit(tsRun, "txtViewArgs");
        cbViewDOS = check(tsRun, "cbViewDOS");
        g->addWidget(lA, 2, 0);
        g->addWidget(txtViewArgs, 3, 0);
        g->addWidget(cbViewDOS, 4, 0);
        g->setRowStretch(5, 1);
    }

    // ---- bottom bar
    auto* bar = Named<QWidget>(this, "scGPPanel2");
    auto* br = new QHBoxLayout(bar);
    br->setContentsMargins(8, 8, 8, 8);
    btnHelp = new QPushButton(QStringLiteral("?"), bar);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setAutoDefault(false);
    btnHelp->setFixedWidth(32);
    btnOk = Named<QPushButton>(bar, "btnOk");
    // Enter presses OK, unless a focused widget uses the key itself.
    btnOk->setDefault(true);
    btnCancel = Named<QPushButton>(bar, "btnCancel");
    btnCancel->setAutoDefault(false);
    br->addWidget(btnHelp);
    br->addStretch(1);
    br->addWidget(btnOk);
    br->addWidget(btnCancel);
    outer->addWidget(bar);
    Help(this, 20021);
    PaintDialogAreas(nullptr, bar);

    FHelpHint = new TContextHelpHint(this);
    connect(btnHelp, &QPushButton::clicked, this, [] { QWhatsThis::enterWhatsThisMode(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The signal reports clicks only, so setCurrentIndex elsewhere in the dialog does not lead to
    // CmdTabChange. A click beside the tabs reports -1.
    connect(CmdTabControl, &QTabBar::tabBarClicked, this, [this](int Tab) {
        if (Tab >= 0) CmdTabChange(Tab);
    });
    connect(btnLeft, &QToolButton::clicked, this, [this] { btnLeftClick(); });
    connect(btnLeftAll, &QToolButton::clicked, this, [this] { btnLeftAllClick(); });
    connect(btnDel, &QToolButton::clicked, this, [this] { btnDelClick(); });
    connect(btnCompilerCmd, &QToolButton::clicked, this, [this] { ChooseProgram(txtCompiler); });
    connect(btnViewerCmd, &QToolButton::clicked, this, [this] { ChooseProgram(txtViewer); });
    connect(btnRoot, &QToolButton::clicked, this, [this] {
        QString f = FProject.Folder();
        // The chosen folder goes into the project and the edit field together. The choice starts
        // at the project's own folder, and a cancelled one changes neither.
        if (ChooseFolder(f)) txtRoot->setText(FProject.FDefaultRootDir = f);
    });
    connect(btnPath, &QToolButton::clicked, this, [this] {
        QString f = FProject.Folder();
        if (ChooseFolder(f)) txtPath->setText(FProject.FDefaultPath = f);
    });
    connect(btnNewLSP, &QPushButton::clicked, this, [this] { btnNewLSPClick(); });
    connect(btnEditLSP, &QPushButton::clicked, this, [this] { btnEditLSPClick(); });
    connect(btnLSPStart, &QPushButton::clicked, this, [this] { btnLSPStartClick(); });
    connect(btnLSPClose, &QPushButton::clicked, this, [this] { btnLSPCloseClick(); });
    // The activated signal follows a choice by the user, not setCurrentIndex, so code that selects
    // a server must call cboLSPSelect itself.
    connect(cboLSP, &QComboBox::activated, this, [this] { cboLSPSelect(); });
    // Bound to clicked rather than toggled: when LoadLogControls sets the boxes for another
    // server, nothing is written back. The server's log box and the browse button make sense only
    // with a log file, so they follow this box.
    connect(cbLSPLogFile, &QCheckBox::clicked, this, [this] {
        if (TLSPServerOptions* s = SelectedServer()) s->LSPEnableLogFile = cbLSPLogFile->isChecked();
        btnLSPLogFile->setEnabled(cbLSPLogFile->isChecked());
        cbLSPServerLog->setEnabled(cbLSPLogFile->isChecked());
    });
    connect(cbLSPComLog, &QCheckBox::clicked, this, [this] {
        if (TLSPServerOptions* s = SelectedServer()) s->LSPLogCommunication = cbLSPComLog->isChecked();
    });
    connect(cbLSPServerLog, &QCheckBox::clicked, this, [this] {
        if (TLSPServerOptions* s = SelectedServer()) s->LSPLogserverMessages = cbLSPServerLog->isChecked();
    });
    // A path typed into the box is the server's log file as much as one chosen with the button.
    connect(txtLSPLogFile, &QLineEdit::textEdited, this, [this](const QString& Text) {
        if (TLSPServerOptions* s = SelectedServer()) s->LSPLogFile = Text;
    });
    connect(btnLSPLogFile, &QToolButton::clicked, this, [this] {
        QString file = txtLSPLogFile->text();
        if (!ChooseFile(file)) return;
        txtLSPLogFile->setText(file);
        // Setting the edit's text in code does not emit textEdited, so the path must be stored
        // here as well.
        if (TLSPServerOptions* s = SelectedServer()) {
            s->LSPEnableLogFile = cbLSPLogFile->isChecked();
            s->LSPLogFile = file;
            s->LSPLogserverMessages = cbLSPServerLog->isChecked();
            s->LSPLogCommunication = cbLSPComLog->isChecked();
        }
    });
    LSPStartTimer.setInterval(1000);
    LSPCloseTimer.setInterval(1000);
    // Starting takes time, so the host is asked once a second until it reports the server as
    // running; only then do the buttons change over. Without a ServerRunning callback there is no
    // such answer, and the timer goes on.
    connect(&LSPStartTimer, &QTimer::timeout, this, [this] {
        TLSPServerOptions* s = SelectedServer();
        if (!s || !FHost.ServerRunning || !FHost.ServerRunning(s->LSPServerName)) return;
        LSPStartTimer.stop();
        UpdateServerState();
    });
    connect(&LSPCloseTimer, &QTimer::timeout, this, [this] {
        TLSPServerOptions* s = SelectedServer();
        // Here a missing callback counts as not running, so the wait ends at the first tick.
        if (!s || (FHost.ServerRunning && FHost.ServerRunning(s->LSPServerName))) return;
        LSPCloseTimer.stop();
        UpdateServerState();
    });

    // The texts come first, because they put the entries into the encoding and newline boxes; an
    // index set before that would have nothing to select.
    ApplyLanguage();
    LoadControls();
    setFixedSize(834, 616);
}

TProjectSettings::~TProjectSettings() = default;

// addItems appends, so a second call on the same dialog would repeat the entries of both combo
// boxes.
void TProjectSettings::ApplyLanguage() {
    setWindowTitle(DialogEnvironment().Caption(PsTxt("Project", "41010", "Project Settings")));
    // The captions of the buttons, labels and group boxes.
    auto named = [this](const char* Name) { return findChild<QWidget*>(QLatin1String(Name)); };
    // Labels and group boxes without a member pointer are found by object name, so renaming one at
    // its creation also needs a change here. The names must match exactly, or the widget stays
    // without a caption.
    const struct {
        QWidget* W;
        const char *Section, *Key, *Default;
    } captions[] = {
        {MenuBtnOptions, "Project", "061", "Options"},
        {MenuBtnLSP, "Project", "162", "Language server"},
        {MenuBtnOutputParse, "Project", "053", "Output parsing"},
        {MenuBtnCompile, "Project", "040", "Compile"},
        {MenuBtnBuild, "Project", "041", "Build"},
        {MenuBtnRun, "Project", "055", "Run"},
        {MenuBtnUser, "Project", "057", "User"},
        {btnOk, "Buttons", "100", "OK"},
        {btnCancel, "Buttons", "101", "Cancel"},
        {named("lblCompiler"), "Project", "025", "Command"},
        {named("lblViewer"), "Project", "025", "Command"},
        {named("lblBuildArgs"), "Project", "026", "Arguments"},
        {named("lblViewArgs"), "Project", "026", "Arguments"},
        {named("lblInclude"), "Project", "028", "Include file(s)"},
        {named("lblAvailable"), "Project", "029", "Available"},
        {cbViewDOS, "Project", "030", "Do not close the command prompt"},
        {named("lblRoot"), "Project", "062", "Root"},
        {named("lblPath"), "Project", "066", "Default project tree path"},
        {cbAddNew, "Project", "063", "Add new"},
        {cbAddOpen, "Project", "064", "Add open"},
        {cbRemoveClose, "Project", "065", "Remove"},
        {cbSaveAllBeforeBuild, "Project", "148", "Save on build"},
        {cbMarkProjectFiles, "Project", "165", "Mark project files"},
        {named("GroupBoxMisc"), "Options Customize", "112", "Misc settings"},
        {named("GroupBoxWarning"), "Project", "141", "Warning"},
        {ElCheckBox1, "Project", "142", "Enable"},
        {named("lblEncoding"), "Convert", "251", "Encoding"},
        {cbBOM, "Convert", "254", "BOM"},
        {named("lblNewline"), "Convert", "259", "Newline format:"},
        {named("GroupBoxHighlight"), "Misc", "496", "Highlight in editor"},
        {cbLSPErrors, "Misc", "497", "Errors"},
        {cbLSPWarnings, "Misc", "498", "Warnings"},
        {cbLSPInformation, "Misc", "499", "Information"},
        {cbLSPHints, "Misc", "500", "Hints"},
        {named("lblLSP"), "Misc", "479", "Language server"},
        {btnNewLSP, "Buttons", "161", "New..."},
        {btnEditLSP, "Buttons", "162", "Edit..."},
        {named("GroupBoxLog"), "Misc", "492", "Log file"},
        {cbLSPLogFile, "Misc", "493", "Enable"},
        {cbLSPComLog, "Misc", "501", "Include client/server communication"},
        {cbLSPServerLog, "Misc", "502", "Include server log"},
        {btnLSPStart, "Buttons", "164", "Start"},
        {btnLSPClose, "Hints", "203", "Stop"},
        {named("lblParse1"), "Misc", "096",
         "Enter a string to identify line and column in the message view when you double click on an item. E.g. \"%L: %C\""},
        {named("lblParse2"), "Misc", "097", "Variables: %L - Line, %C - Column"},
    };
    for (const auto& c : captions) SetCaption(c.W, PsTxt(c.Section, c.Key, c.Default));
    // The order is the stored format: FNewlineIndex 0 is no change, 1 CRLF, 2 LF and 3 CR.
    cboNewline->addItems({PsTxt("Convert", "258", "No change"), PsTxt("Options EditMisc", "089", "Windows (CRLF)"),
                          PsTxt("Options EditMisc", "090", "Unix (LF)"), PsTxt("Options EditMisc", "091", "Mac (CR)")});
    QStringList encodings;
    unitCharsetMap::FillEncodingList(encodings, false, true);
    if (!encodings.isEmpty()) encodings.removeFirst();  // "Auto-Detect"
    cboEncodingsFrom->addItems(encodings);
}

// Only the dialog's colour and the swatch on the button change here; the project gets the colour
// with the next StorePage.
void TProjectSettings::SetMarkColor(quint32 Color) {
    FMarkColor = Color;
    QPixmap swatch(16, 16);
    swatch.fill(FromBgr(Color));
    ColorPickerMarkProjectFiles->setIcon(QIcon(swatch));
}

// Also run on each return to the options page. ShowPage has stored these boxes just before, so
// reloading them loses nothing.
void TProjectSettings::LoadOptionsBoxes() {
    txtRoot->setText(FProject.FDefaultRootDir);
    txtPath->setText(FProject.FDefaultPath);
    cbAddNew->setChecked(FProject.FAddNewToProject);
    cbAddOpen->setChecked(FProject.FAddOpenToProject);
    cbRemoveClose->setChecked(FProject.FRemoveClosedFromProject);
}

// Shows the options page first, but fills the hidden command page too, so that its fields and
// FActivePage agree from the start.
void TProjectSettings::LoadControls() {
    txtViewer->setText(FProject.FViewer);
    txtViewArgs->setText(FProject.FViewerArgs);
    cbViewDOS->setChecked(FProject.FViewerAsDos);
    LoadOptionsBoxes();
    // Names go in by the order of the server list, because SelectedServer uses the combo index as
    // the list index.
    for (const auto& s : FProject.FLSPServerList) cboLSP->addItem(s->LSPServerName);
    // A combo box selects the first item added to it. Clearing that leaves no server selected
    // until the language server page opens.
    cboLSP->setCurrentIndex(-1);
    cbLSPErrors->setChecked(FProject.FLSPShowErrors);
    cbLSPWarnings->setChecked(FProject.FLSPShowWarnings);
    cbLSPInformation->setChecked(FProject.FLSPShowInformation);
    cbLSPHints->setChecked(FProject.FLSPShowHints);
    txtOutputParse->setText(FProject.FOutputParseString);
    ElCheckBox1->setChecked(FProject.FWarnIfEncodingDiffer);
    // A code page the list does not describe is shown by its number and kept.
    int index = 0;
    if (FProject.FCodePage > 0) {
        index = cboEncodingsFrom->findText(unitCharsetMap::CodePageToName(FProject.FCodePage));
        // A name that is found must also lead back to the same code page, or choosing it would
        // stand for another one. Otherwise the number is appended: in a list of 30 entries, an
        // undescribed 12345 becomes entry 30. A stored 0 selects entry 0.
        if (index < 0 || unitCharsetMap::NameToCodePage(cboEncodingsFrom->itemText(index), -1) != FProject.FCodePage) {
            cboEncodingsFrom->addItem(QString::number(FProject.FCodePage));
            index = cboEncodingsFrom->count() - 1;
        }
    }
    cboEncodingsFrom->setCurrentIndex(index);
    // Index and code page are remembered as a pair, so StorePage can tell an untouched choice from
    // a new one.
    FInitialCodePageIndex = index;
    FInitialCodePage = FProject.FCodePage;
    cbBOM->setChecked(FProject.FBOM);
    // A stored value out of range is brought to the nearest entry: 7 becomes 3, and -1 becomes 0.
    cboNewline->setCurrentIndex(qBound(0, FProject.FNewlineIndex, 3));
    cbSaveAllBeforeBuild->setChecked(FProject.FSaveAllFilesBeforeBuild);
    // A path that ends in a divider has no file name and would make a blank row, so it is left
    // out.
    for (const QString& f : FProject.FFileList)
        if (!QFileInfo(f).fileName().isEmpty()) TntListBox2->addItem(PathItem(f));
    cbMarkProjectFiles->setChecked(FProject.FMarkProjectFiles);
    SetMarkColor(FProject.FMarkProjectFilesColor);
    LoadCommand(TActiveType::aCompileD);
    // Must name the command just loaded. StorePage writes the fields to whatever command stands
    // here, so a mismatch would overwrite another command.
    FActivePage = TActiveType::aCompileD;
    SetTabCaptions(false);
    // Checking the button in code emits no click and so does not run ShowPage; the pressed button
    // and the page are therefore set by hand.
    MenuBtnOptions->setChecked(true);
    FPressed = MenuBtnOptions;
    PageControl->setCurrentWidget(tsOptions);
    LabelServerStatus->setFont(font());
}

// Gives pointers to the program, arguments and file list of one command inside FProject, so the
// same code can load and store all nine. aNone, aOpt and other values without a command give three
// nulls, which callers must test.
TProjectSettings::TCommandRef TProjectSettings::CommandOf(TActiveType T) {
    TQvProject& p = FProject;
    switch (T) {
    case TActiveType::aCompileD: return {&p.FCompilerDebug, &p.FCompilerDebugArgs, &p.FCompileDebugFiles};
    case TActiveType::aCompile: return {&p.FCompiler, &p.FCompilerArgs, &p.FCompileFiles};
    case TActiveType::aCompileU: return {&p.FUser1, &p.FUser1Args, &p.FUser1Files};
    case TActiveType::aBuildD: return {&p.FBuildDebug, &p.FBuildDebugArgs, &p.FBuildDebugFiles};
    case TActiveType::aBuild: return {&p.FBuild, &p.FBuildArgs, &p.FBuildFiles};
    case TActiveType::aBuildU: return {&p.FUser2, &p.FUser2Args, &p.FUser2Files};
    case TActiveType::aCom1: return {&p.FCommand1, &p.FCommand1Args, &p.FCommand1Files};
    case TActiveType::aCom2: return {&p.FCommand2, &p.FCommand2Args, &p.FCommand2Files};
    case TActiveType::aCom3: return {&p.FCommand3, &p.FCommand3Args, &p.FCommand3Files};
    default: return {nullptr, nullptr, nullptr};
    }
}

// Turns a page button and tab into a command: Build with tab 1 is aBuild, User with tab 0 is
// aCom1. The tab is checked before it is used as an array index; a tab out of range or another
// button gives aNone.
TActiveType TProjectSettings::CommandAt(QToolButton* Button, int Tab) const {
    static const TActiveType compile[] = {TActiveType::aCompileD, TActiveType::aCompile, TActiveType::aCompileU};
    static const TActiveType build[] = {TActiveType::aBuildD, TActiveType::aBuild, TActiveType::aBuildU};
    static const TActiveType user[] = {TActiveType::aCom1, TActiveType::aCom2, TActiveType::aCom3};
    if (Tab < 0 || Tab > 2) return TActiveType::aNone;
    if (Button == MenuBtnCompile) return compile[Tab];
    if (Button == MenuBtnBuild) return build[Tab];
    if (Button == MenuBtnUser) return user[Tab];
    return TActiveType::aNone;
}

void TProjectSettings::LoadCommand(TActiveType T) {
    const TCommandRef c = CommandOf(T);
    // For a value without a command the fields keep their old contents. The caller sets
    // FActivePage, as this method does not.
    if (!c.Program) return;
    txtCompiler->setText(*c.Program);
    txtBuildArgs->setText(*c.Args);
    TntListBox1->clear();
    for (const QString& f : *c.Files) TntListBox1->addItem(PathItem(f));
}

// User serves as the row index: false takes the first row, Debug, Release and User, true the
// second, the three numbered commands.
void TProjectSettings::SetTabCaptions(bool User) {
    for (int i = 0; i < 3; ++i) {
        static const char* const keys[2][3] = {{"050", "051", "052"}, {"058", "059", "060"}};
        static const char* const defaults[2][3] = {{"Debug", "Release", "User"}, {"Command 1", "Command 2", "Command 3"}};
        CmdTabControl->setTabText(i, PsTxt("Project", keys[User][i], defaults[User][i]));
    }
}

// Copies the controls back to FProject, those of hidden pages included. The command fields go to
// the command named by FActivePage, so call it before that value or the fields change. The output
// parse string and the viewer fields are not stored here but in btnOkClick.
void TProjectSettings::StorePage() {
    const TCommandRef c = CommandOf(FActivePage);
    if (c.Program) {
        *c.Program = txtCompiler->text();
        *c.Args = txtBuildArgs->text();
        // The file list is rebuilt from the rows, so their order on screen is the stored order.
        // The full path comes from the item's data, since the row text has lost the folder.
        c.Files->clear();
        for (int i = 0; i < TntListBox1->count(); ++i) {
            const QString p = TntListBox1->item(i)->data(kPathRole).toString();
            if (!p.isEmpty()) *c.Files << p;
        }
    }
    TQvProject& p = FProject;
    p.FLSPShowErrors = cbLSPErrors->isChecked();
    p.FLSPShowWarnings = cbLSPWarnings->isChecked();
    p.FLSPShowInformation = cbLSPInformation->isChecked();
    p.FLSPShowHints = cbLSPHints->isChecked();
    p.FAddNewToProject = cbAddNew->isChecked();
    p.FAddOpenToProject = cbAddOpen->isChecked();
    p.FRemoveClosedFromProject = cbRemoveClose->isChecked();
    p.FDefaultRootDir = txtRoot->text();
    p.FDefaultPath = txtPath->text();
    p.FWarnIfEncodingDiffer = ElCheckBox1->isChecked();
    // An untouched list keeps the stored code page (0, or one without a description, included).
    const int index = cboEncodingsFrom->currentIndex();
    // Compares the index, not the text. An appended number entry is the initial index, so it never
    // reaches the name lookup below. Changing the choice and then going back also restores the
    // stored page.
    if (index == FInitialCodePageIndex) p.FCodePage = FInitialCodePage;
    else p.FCodePage = unitCharsetMap::NameToCodePage(cboEncodingsFrom->currentText(), 50001);
    p.FBOM = cbBOM->isChecked();
    // With nothing selected the index is -1, which becomes 0, no change.
    p.FNewlineIndex = qMax(0, cboNewline->currentIndex());
    p.FSaveAllFilesBeforeBuild = cbSaveAllBeforeBuild->isChecked();
    p.FMarkProjectFiles = cbMarkProjectFiles->isChecked();
    p.FMarkProjectFilesColor = FMarkColor;
}

// Switches pages in a fixed order: store the old page, note the pressed button, then load and show
// the new one.
void TProjectSettings::ShowPage(QToolButton* Button) {
    // Comes first, while FActivePage still names the command whose text is in the fields.
    StorePage();
    if (!Button->isChecked()) Button->setChecked(true);
    // The tabs have no meaning of their own; CommandAt needs this button to tell a compile tab
    // from a build tab.
    FPressed = Button;
    if (Button == MenuBtnCompile || Button == MenuBtnBuild || Button == MenuBtnUser) {
        // A command page opens at its first tab, whatever tab was in use on the last visit.
        FActivePage = CommandAt(Button, 0);
        CmdTabControl->setCurrentIndex(0);
        LoadCommand(FActivePage);
        SetTabCaptions(Button == MenuBtnUser);
        lblCommandTitle->setText(Button->text());
        PageControl->setCurrentWidget(tsCommand);
    } else if (Button == MenuBtnOutputParse || Button == MenuBtnRun) {
        // The hidden command fields still hold the last command's text. aNone makes StorePage pass
        // over them, so they are not written to any command.
        FActivePage = TActiveType::aNone;
        PageControl->setCurrentWidget(Button == MenuBtnRun ? tsRun : tsOutputParse);
    } else if (Button == MenuBtnLSP) {
        FActivePage = TActiveType::aNone;
        PageControl->setCurrentWidget(tsLSP);
        if (cboLSP->count() > 0) {
            // Opening the page selects the first server every time. The index set in code does not
            // report a choice, hence the direct call after it.
            cboLSP->setCurrentIndex(0);
            cboLSPSelect();
        }
    } else if (Button == MenuBtnOptions) {
        // aOpt has no command in CommandOf, so the command fields are left alone here as well.
        FActivePage = TActiveType::aOpt;
        PageControl->setCurrentWidget(tsOptions);
        LoadOptionsBoxes();
    }
}

// From Compile, tab 0, a click on tab 1 gives aCompile. StorePage still sees aCompileD and saves
// the fields to the debug command; then the release command is loaded and FActivePage moves on to
// it. Changing that order would save one command's text under another.
void TProjectSettings::CmdTabChange(int Tab) {
    const TActiveType t = CommandAt(FPressed, Tab);
    if (t == TActiveType::aNone) return;
    StorePage();
    CmdTabControl->setCurrentIndex(Tab);
    LoadCommand(t);
    FActivePage = t;
}

// Writes the included files at once after a change to the left list, without waiting for StorePage
// as the program and arguments do. The command is found from the pressed button and the current
// tab; on other pages there is none and nothing happens.
void TProjectSettings::StoreIncludedFiles() {
    const TCommandRef c = CommandOf(CommandAt(FPressed, CmdTabControl->currentIndex()));
    if (!c.Files) return;
    c.Files->clear();
    for (int i = 0; i < TntListBox1->count(); ++i) {
        const QString p = TntListBox1->item(i)->data(kPathRole).toString();
        if (!p.isEmpty()) *c.Files << p;
    }
}

void TProjectSettings::btnLeftClick() {
    QListWidgetItem* item = TntListBox2->currentItem();
    // A list can keep a current item that is not selected. Only a row the user sees highlighted is
    // taken.
    if (!item || !item->isSelected()) return;
    const QString p = item->data(kPathRole).toString();
    if (p.isEmpty()) return;
    TntListBox1->addItem(PathItem(p));
    StoreIncludedFiles();
}

void TProjectSettings::btnLeftAllClick() {
    // With no project files the left list is left as it is; otherwise its old contents are
    // replaced, not added to.
    if (TntListBox2->count() == 0) return;
    TntListBox1->clear();
    for (int i = 0; i < TntListBox2->count(); ++i) {
        const QString p = TntListBox2->item(i)->data(kPathRole).toString();
        if (!p.isEmpty()) TntListBox1->addItem(PathItem(p));
    }
    StoreIncludedFiles();
}

void TProjectSettings::btnDelClick() {
    QListWidgetItem* item = TntListBox1->currentItem();
    if (!item || !item->isSelected()) return;
    // Deleting the item also takes its row out of the list, so the paths stored next no longer
    // include it.
    delete item;
    StoreIncludedFiles();
}

// File goes in as the starting name and comes out as the result. A host callback takes the place
// of the dialog when one is set.
bool TProjectSettings::ChooseFile(QString& File) {
    if (FHost.OpenFile) return FHost.OpenFile(File);
    TOpenSaveDialog& d = OpenSaveDialog();
    // The dialog object is reached by reference and not made here, so its fields are set anew
    // before each use; values from an earlier use would show up otherwise.
    d.InitialDir.clear();
    d.FileName = File;
    d.SetDefaultExt(QString());
    d.Filter = QStringLiteral("All Files (*.*)|*.*");
    d.EncodingIndex = 0;
    const bool chosen = d.ExecuteOpen(this, false, true, false);
    // File is overwritten even when the user cancels, so callers must check the result before
    // using it.
    File = d.FileName;
    return chosen;
}

void TProjectSettings::ChooseProgram(QLineEdit* Edit) {
    QString file;
    if (ChooseFile(file)) Edit->setText(file);
}

// Folder is both the start and the answer. As with files, a host callback goes before the standard
// dialog.
bool TProjectSettings::ChooseFolder(QString& Folder) {
    if (FHost.SelectFolder) return FHost.SelectFolder(Folder);
    return TOpenSaveDialog::SelectFolder(this, PsTxt("Misc", "411", "Select a folder"), Folder);
}

// ---- servers

TLSPServerOptions* TProjectSettings::SelectedServer() {
    // The pointer is borrowed from FProject's list and must not be used after the server is
    // erased. With no selection, or an index past the list, it is null.
    const int i = cboLSP->currentIndex();
    if (i < 0 || i >= int(FProject.FLSPServerList.size())) return nullptr;
    return FProject.FLSPServerList[size_t(i)].get();
}

// Setting boxes and text in code emits neither clicked nor textEdited, so loading one server does
// not write into it. The browse button and the server log box follow the log file switch; the
// communication box does not.
void TProjectSettings::LoadLogControls() {
    TLSPServerOptions* s = SelectedServer();
    if (!s) return;
    cbLSPLogFile->setChecked(s->LSPEnableLogFile);
    txtLSPLogFile->setText(s->LSPLogFile);
    cbLSPComLog->setChecked(s->LSPLogCommunication);
    cbLSPServerLog->setChecked(s->LSPLogserverMessages);
    btnLSPLogFile->setEnabled(s->LSPEnableLogFile);
    cbLSPServerLog->setEnabled(s->LSPEnableLogFile);
}

// Without a selected server it leaves the controls alone. LoadLogControls comes last because it
// turns the browse button and the server log box on or off for this server.
void TProjectSettings::cboLSPSelect() {
    if (!SelectedServer()) return;
    UpdateServerState();
    for (QWidget* w : std::initializer_list<QWidget*>{btnEditLSP, cbLSPLogFile, cbLSPComLog, txtLSPLogFile}) w->setEnabled(true);
    LoadLogControls();
}

void TProjectSettings::UpdateServerState() {
    TLSPServerOptions* s = SelectedServer();
    if (!s) {
        btnLSPStart->setEnabled(false);
        btnLSPClose->setEnabled(false);
        LabelServerStatus->clear();
        return;
    }
    // The host is asked by name. Without a callback the server counts as stopped, so Start is
    // offered and Stop is not.
    const bool running = FHost.ServerRunning && FHost.ServerRunning(s->LSPServerName);
    btnLSPStart->setEnabled(!running);
    btnLSPClose->setEnabled(running);
    LabelServerStatus->setText(running ? PsTxt("Misc", "494", "Server is running") : PsTxt("Misc", "495", "Server is not running"));
}

void TProjectSettings::btnNewLSPClick() {
    TLSPForm f(this);
    // A server that does not exist yet cannot be deleted.
    f.btnDelete->hide();
    if (f.exec() != QDialog::Accepted) return;
    auto s = std::make_unique<TLSPServerOptions>();
    f.StoreOptions(*s);
    FRestartServers = true;
    // The name is read before the options are moved into the list, for s is empty after the move.
    // Both lists grow at the end, so their indexes stay in step.
    cboLSP->addItem(s->LSPServerName);
    FProject.FLSPServerList.push_back(std::move(s));
    cboLSP->setCurrentIndex(cboLSP->count() - 1);
    cboLSPSelect();
}

void TProjectSettings::btnEditLSPClick() {
    TLSPServerOptions* s = SelectedServer();
    if (!s) return;
    // Row, name and running state are taken before the form opens, because StoreOptions later
    // writes the new name over the old one, and the host knows the running server by the old.
    const int row = cboLSP->currentIndex();
    const QString old = s->LSPServerName;
    const bool running = FHost.ServerRunning && FHost.ServerRunning(old);
    TLSPForm f(this);
    f.btnDelete->show();
    f.LoadOptions(*s);
    const int r = f.exec();
    // The form has a third result beside accept and cancel. Erasing the entry ends the life of the
    // options s points to, so this branch returns without touching s again. The combo row goes
    // too, to keep the indexes equal.
    if (r == TLSPForm::mrDelete) {
        btnEditLSP->setEnabled(false);
        FProject.FLSPServerList.erase(FProject.FLSPServerList.begin() + row);
        cboLSP->removeItem(row);
        cboLSP->setCurrentIndex(-1);
        FRestartServers = true;
        UpdateServerState();
        return;
    }
    if (r != QDialog::Accepted) return;
    FRestartServers = true;
    f.StoreOptions(*s);
    if (s->LSPServerName != cboLSP->itemText(row)) {
        cboLSP->setItemText(row, s->LSPServerName);
        cboLSP->setCurrentIndex(row);
        // Only a server that was running when the form opened is known to the host under its old
        // name, so only then is the new name passed on.
        if (running && FHost.RenameServer) FHost.RenameServer(old, s->LSPServerName);
    }
    UpdateServerState();
}

void TProjectSettings::btnLSPStartClick() {
    TLSPServerOptions* s = SelectedServer();
    if (!s) return;
    if (FHost.StartServer) FHost.StartServer(*s);
    // The buttons are not changed here: the timer's handler updates them when the host reports the
    // server as running.
    LSPStartTimer.start();
}

void TProjectSettings::btnLSPCloseClick() {
    TLSPServerOptions* s = SelectedServer();
    if (!s) return;
    if (FHost.CloseServer) FHost.CloseServer(s->LSPServerName);
    // Stopping is likewise only requested here, and the buttons change when the host no longer
    // reports the server as running.
    LSPCloseTimer.start();
}

// Takes the fields that StorePage does not handle, then calls it for the rest. Both must come
// before accept, which ends the dialog.
void TProjectSettings::btnOkClick() {
    FProject.FOutputParseString = txtOutputParse->text();
    FProject.FViewerAsDos = cbViewDOS->isChecked();
    FProject.FViewer = txtViewer->text();
    FProject.FViewerArgs = txtViewArgs->text();
    StorePage();
    accept();
}

// ---- context help

bool TProjectSettings::event(QEvent* Event) {
    // Events can arrive while the constructor is still building widgets, before FHelpHint is made,
    // hence the null test. An event that the hint does not handle goes on to the dialog.
    if (FHelpHint && FHelpHint->HandleHelpEvent(
                         Event, [](int Number) { return Number > 0; },
                         [this](int Number, const QPoint& At) { return FormHelp(Number, At); }))
        return true;
    return QDialog::event(Event);
}

bool TProjectSettings::FormHelp(int HelpContext, const QPoint& GlobalPos) {
    if (HelpContext < 1) return true;  // answered, shows nothing
    // The number itself is the key in the ContextHints section, so 20011 looks up the entry
    // "20011".
    FHelpHint->Show(DialogEnvironment().Text(QStringLiteral("ContextHints"), QString::number(HelpContext)), GlobalPos);
    return true;
}

QLabel* TProjectSettings::HintWnd() const { return FHelpHint->HintWnd(); }

// OK, Cancel and closing the window all pass through here. The hint is hidden and the timers
// stopped at this one place, so the polling does not outlast the dialog's run.
void TProjectSettings::done(int Result) {
    FHelpHint->Hide();
    LSPStartTimer.stop();
    LSPCloseTimer.stop();
    QDialog::done(Result);
}
