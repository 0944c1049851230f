#include "ProjSettingsDlg.h"

#include "app/dialogs/ContextHelpHint.h"
#include "app/dialogs/DialogEnvironment.h"
#include "app/dialogs/LSPDlg.h"
#include "app/dialogs/OpenSaveDialog.h"

#include "common/unitCharsetMap.h"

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

QString PsTxt(const char* Section, const char* Key, const char* Default) {
    return DialogEnvironment().Text(QString::fromLatin1(Section), QString::fromLatin1(Key), QString::fromUtf8(Default));
}

void Help(QWidget* W, int Number) { W->setProperty("HelpContext", Number); }

QColor FromBgr(quint32 C) { return QColor(int(C & 0xFF), int((C >> 8) & 0xFF), int((C >> 16) & 0xFF)); }
quint32 ToBgr(const QColor& C) { return quint32(C.red()) | (quint32(C.green()) << 8) | (quint32(C.blue()) << 16); }

constexpr int kPathRole = Qt::UserRole + 1;  // the entry's full path (the row shows its file name)

QListWidgetItem* PathItem(const QString& Path) {
    auto* item = new QListWidgetItem(QFileInfo(Path).fileName());
    item->setData(kPathRole, Path);
    item->setToolTip(Path);
    return item;
}

}  // namespace

TProjectSettings::TProjectSettings(const TQvProject& Project, TProjectSettingsHost Host, QWidget* Parent)
    : QDialog(Parent ? Parent : DialogEnvironment().MainWindow.data()), FHost(std::move(Host)) {
    setObjectName(QStringLiteral("ProjectSettings"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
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
    auto* left = new QFrame(this);
    left->setObjectName(QStringLiteral("PanelMenu"));
    left->setFixedWidth(170);
    auto* leftCol = new QVBoxLayout(left);
    leftCol->setContentsMargins(6, 10, 6, 10);
    leftCol->setSpacing(2);
    FMenuGroup = new QButtonGroup(this);
    FMenuGroup->setExclusive(true);
    auto menuButton = [&](const char* Name) {
        auto* b = new QToolButton(left);
        b->setObjectName(QString::fromLatin1(Name));
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setMinimumHeight(32);
        FMenuGroup->addButton(b);
        leftCol->addWidget(b);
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

    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    body->addWidget(PageControl, 1);
    auto page = [&](const char* Name) {
        auto* p = new QWidget(PageControl);
        p->setObjectName(QString::fromLatin1(Name));
        PageControl->addWidget(p);
        return p;
    };
    auto browse = [](QWidget* Parent, const char* Name) {
        auto* b = new QToolButton(Parent);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(QStringLiteral("..."));
        return b;
    };
    auto edit = [](QWidget* Parent, const char* Name) {
        auto* e = new QLineEdit(Parent);
        e->setObjectName(QString::fromLatin1(Name));
        return e;
    };
    auto label = [](QWidget* Parent, const char* Name) {
        auto* l = new QLabel(Parent);
        l->setObjectName(QString::fromLatin1(Name));
        return l;
    };
    auto pageGrid = [](QWidget* Page) {
        auto* g = new QGridLayout(Page);
        g->setContentsMargins(16, 16, 16, 16);
        return g;
    };
    auto check = [](QWidget* Parent, const char* Name) {
        auto* c = new QCheckBox(Parent);
        c->setObjectName(QString::fromLatin1(Name));
        return c;
    };
    auto labelled = [](QGridLayout* G, int Row, QLabel* L, QLayout* Field) {
        G->addWidget(L, Row, 0);
        G->addLayout(Field, Row + 1, 0);
    };
    auto rowOf = [](QWidget* A, QWidget* B = nullptr) {
        auto* r = new QHBoxLayout;
        r->setSpacing(2);
        r->addWidget(A, 1);
        if (B) r->addWidget(B);
        return r;
    };

    // ---- options
    tsOptions = page("tsOptions");
    {
        auto* g = pageGrid(tsOptions);
        auto* lRoot = label(tsOptions, "lblRoot");
        txtRoot = edit(tsOptions, "txtRoot");
        btnRoot = browse(tsOptions, "btnRoot");
        auto* lPath = label(tsOptions, "lblPath");
        txtPath = edit(tsOptions, "txtPath");
        btnPath = browse(tsOptions, "btnPath");
        labelled(g, 0, lRoot, rowOf(txtRoot, btnRoot));
        labelled(g, 2, lPath, rowOf(txtPath, btnPath));
        auto* misc = new QGroupBox(tsOptions);
        misc->setObjectName(QStringLiteral("GroupBoxMisc"));
        auto* mg = new QVBoxLayout(misc);
        cbAddNew = check(misc, "cbAddNew");
        cbAddOpen = check(misc, "cbAddOpen");
        cbRemoveClose = check(misc, "cbRemoveClose");
        cbSaveAllBeforeBuild = check(misc, "cbSaveAllBeforeBuild");
        cbMarkProjectFiles = check(misc, "cbMarkProjectFiles");
        ColorPickerMarkProjectFiles = new QPushButton(misc);
        ColorPickerMarkProjectFiles->setObjectName(QStringLiteral("ColorPickerMarkProjectFiles"));
        ColorPickerMarkProjectFiles->setAutoDefault(false);
        auto* colorMenu = new QMenu(ColorPickerMarkProjectFiles);
        colorMenu->addAction(PsTxt("Misc", "24010", "Automatic"), this, [this] { SetMarkColor(kDefaultMarkProjectFilesColor); });
        colorMenu->addAction(PsTxt("Misc", "24011", "More colors..."), this, [this] {
            const QColor c = QColorDialog::getColor(FromBgr(FMarkColor), this);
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
        g->addWidget(misc, 4, 0);
        auto* warn = new QGroupBox(tsOptions);
        warn->setObjectName(QStringLiteral("GroupBoxWarning"));
        auto* wg = new QGridLayout(warn);
        ElCheckBox1 = check(warn, "ElCheckBox1");
        auto* lEnc = label(warn, "lblEncoding");
        cboEncodingsFrom = new QComboBox(warn);
        cboEncodingsFrom->setObjectName(QStringLiteral("cboEncodingsFrom"));
        cbBOM = check(warn, "cbBOM");
        auto* lNl = label(warn, "lblNewline");
        cboNewline = new QComboBox(warn);
        cboNewline->setObjectName(QStringLiteral("cboNewline"));
        wg->addWidget(ElCheckBox1, 0, 0, 1, 2);
        wg->addWidget(lEnc, 1, 0);
        wg->addWidget(cboEncodingsFrom, 1, 1);
        wg->addWidget(cbBOM, 2, 1);
        wg->addWidget(lNl, 3, 0);
        wg->addWidget(cboNewline, 3, 1);
        g->addWidget(warn, 5, 0);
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
        Help(cbSaveAllBeforeBuild, -1);
    }

    // ---- language servers
    tsLSP = page("tsLSP");
    {
        auto* g = pageGrid(tsLSP);
        auto* high = new QGroupBox(tsLSP);
        high->setObjectName(QStringLiteral("GroupBoxHighlight"));
        auto* hg = new QHBoxLayout(high);
        cbLSPErrors = check(high, "cbLSPErrors");
        cbLSPWarnings = check(high, "cbLSPWarnings");
        cbLSPInformation = check(high, "cbLSPInformation");
        cbLSPHints = check(high, "cbLSPHints");
        for (QCheckBox* c : {cbLSPErrors, cbLSPWarnings, cbLSPInformation, cbLSPHints}) {
            hg->addWidget(c);
            Help(c, 20021);
        }
        g->addWidget(high, 0, 0, 1, 3);
        auto* lServer = label(tsLSP, "lblLSP");
        cboLSP = new QComboBox(tsLSP);
        cboLSP->setObjectName(QStringLiteral("cboLSP"));
        btnNewLSP = new QPushButton(tsLSP);
        btnNewLSP->setObjectName(QStringLiteral("btnNewLSP"));
        btnEditLSP = new QPushButton(tsLSP);
        btnEditLSP->setObjectName(QStringLiteral("btnEditLSP"));
        g->addWidget(lServer, 1, 0, 1, 3);
        g->addWidget(cboLSP, 2, 0);
        g->addWidget(btnNewLSP, 2, 1);
        g->addWidget(btnEditLSP, 2, 2);
        for (QWidget* w : std::initializer_list<QWidget*>{cboLSP, btnNewLSP, btnEditLSP}) Help(w, 20019);
        auto* log = new QGroupBox(tsLSP);
        log->setObjectName(QStringLiteral("GroupBoxLog"));
        auto* lg = new QGridLayout(log);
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
        btnLSPStart = new QPushButton(tsLSP);
        btnLSPStart->setObjectName(QStringLiteral("btnLSPStart"));
        btnLSPClose = new QPushButton(tsLSP);
        btnLSPClose->setObjectName(QStringLiteral("btnLSPClose"));
        LabelServerStatus = new QLabel(tsLSP);
        LabelServerStatus->setObjectName(QStringLiteral("LabelServerStatus"));
        auto* sr = new QHBoxLayout;
        sr->addWidget(btnLSPStart);
        sr->addWidget(btnLSPClose);
        sr->addWidget(LabelServerStatus, 1);
        g->addLayout(sr, 4, 0, 1, 3);
        g->setRowStretch(5, 1);
        g->setColumnStretch(0, 1);
        for (QPushButton* b : {btnNewLSP, btnEditLSP, btnLSPStart, btnLSPClose}) b->setAutoDefault(false);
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
        lblCommandTitle = new QLabel(tsCommand);
        lblCommandTitle->setObjectName(QStringLiteral("lblCommandTitle"));
        QFont f = lblCommandTitle->font();
        f.setBold(true);
        lblCommandTitle->setFont(f);
        CmdTabControl = new QTabBar(tsCommand);
        CmdTabControl->setObjectName(QStringLiteral("CmdTabControl"));
        for (int i = 0; i < 3; ++i) CmdTabControl->addTab(QString());
        auto* lCmd = label(tsCommand, "lblCompiler");
        txtCompiler = edit(tsCommand, "txtCompiler");
        btnCompilerCmd = browse(tsCommand, "btnCompilerCmd");
        auto* lArgs = label(tsCommand, "lblBuildArgs");
        txtBuildArgs = edit(tsCommand, "txtBuildArgs");
        auto* lInc = label(tsCommand, "lblInclude");
        auto* lAvail = label(tsCommand, "lblAvailable");
        TntListBox1 = new QListWidget(tsCommand);
        TntListBox1->setObjectName(QStringLiteral("TntListBox1"));
        TntListBox2 = new QListWidget(tsCommand);
        TntListBox2->setObjectName(QStringLiteral("TntListBox2"));
        btnLeftAll = new QToolButton(tsCommand);
        btnLeftAll->setObjectName(QStringLiteral("btnLeftAll"));
        btnLeftAll->setText(QStringLiteral("<<"));
        btnLeft = new QToolButton(tsCommand);
        btnLeft->setObjectName(QStringLiteral("btnLeft"));
        btnLeft->setText(QStringLiteral("<"));
        btnDel = new QToolButton(tsCommand);
        btnDel->setObjectName(QStringLiteral("btnDel"));
        btnDel->setText(QStringLiteral("X"));
        g->addWidget(lblCommandTitle, 0, 0, 1, 3);
        g->addWidget(CmdTabControl, 1, 0, 1, 3);
        g->addWidget(lCmd, 2, 0, 1, 3);
        g->addLayout(rowOf(txtCompiler, btnCompilerCmd), 3, 0, 1, 3);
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
        auto* lV = label(tsRun, "lblViewer");
        txtViewer = edit(tsRun, "txtViewer");
        btnViewerCmd = browse(tsRun, "btnViewerCmd");
        auto* lA = label(tsRun, "lblViewArgs");
        txtViewArgs = edit(tsRun, "txtViewArgs");
        cbViewDOS = check(tsRun, "cbViewDOS");
        labelled(g, 0, lV, rowOf(txtViewer, btnViewerCmd));
        g->addWidget(lA, 2, 0);
        g->addWidget(txtViewArgs, 3, 0);
        g->addWidget(cbViewDOS, 4, 0);
        g->setRowStretch(5, 1);
    }

    // ---- bottom bar
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("scGPPanel2"));
    auto* br = new QHBoxLayout(bar);
    br->setContentsMargins(8, 8, 8, 8);
    btnHelp = new QPushButton(QStringLiteral("?"), bar);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setAutoDefault(false);
    btnHelp->setFixedWidth(32);
    btnOk = new QPushButton(bar);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(bar);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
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
    connect(cboLSP, &QComboBox::activated, this, [this] { cboLSPSelect(); });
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
    connect(btnLSPLogFile, &QToolButton::clicked, this, [this] {
        QString file = txtLSPLogFile->text();
        bool chosen;
        if (FHost.OpenFile) {
            chosen = FHost.OpenFile(file);
        } else {
            TOpenSaveDialog& d = OpenSaveDialog();
            d.InitialDir.clear();
            d.FileName = file;
            d.SetDefaultExt(QString());
            d.Filter = QStringLiteral("All Files (*.*)|*.*");
            d.EncodingIndex = 0;
            chosen = d.ExecuteOpen(this, false, true, false);
            file = d.FileName;
        }
        if (!chosen) return;
        txtLSPLogFile->setText(file);
        if (TLSPServerOptions* s = SelectedServer()) {
            s->LSPEnableLogFile = cbLSPLogFile->isChecked();
            s->LSPLogFile = file;
            s->LSPLogserverMessages = cbLSPServerLog->isChecked();
            s->LSPLogCommunication = cbLSPComLog->isChecked();
        }
    });
    LSPStartTimer.setInterval(1000);
    LSPCloseTimer.setInterval(1000);
    connect(&LSPStartTimer, &QTimer::timeout, this, [this] {
        TLSPServerOptions* s = SelectedServer();
        if (!s || !FHost.ServerRunning || !FHost.ServerRunning(s->LSPServerName)) return;
        LSPStartTimer.stop();
        UpdateServerState();
    });
    connect(&LSPCloseTimer, &QTimer::timeout, this, [this] {
        TLSPServerOptions* s = SelectedServer();
        if (!s || (FHost.ServerRunning && FHost.ServerRunning(s->LSPServerName))) return;
        LSPCloseTimer.stop();
        UpdateServerState();
    });

    ApplyLanguage();
    LoadControls();
    setFixedSize(834, 616);
}

TProjectSettings::~TProjectSettings() = default;

void TProjectSettings::ApplyLanguage() {
    setWindowTitle(DialogEnvironment().Caption(PsTxt("Project", "010", "Project Settings")));
    MenuBtnOptions->setText(PsTxt("Project", "061", "Options"));
    MenuBtnLSP->setText(PsTxt("Project", "162", "Language server"));
    MenuBtnOutputParse->setText(PsTxt("Project", "053", "Output parsing"));
    MenuBtnCompile->setText(PsTxt("Project", "040", "Compile"));
    MenuBtnBuild->setText(PsTxt("Project", "041", "Build"));
    MenuBtnRun->setText(PsTxt("Project", "055", "Run"));
    MenuBtnUser->setText(PsTxt("Project", "057", "User"));
    btnOk->setText(PsTxt("Buttons", "100", "OK"));
    btnCancel->setText(PsTxt("Buttons", "101", "Cancel"));
    findChild<QLabel*>(QStringLiteral("lblCompiler"))->setText(PsTxt("Project", "025", "Command"));
    findChild<QLabel*>(QStringLiteral("lblViewer"))->setText(PsTxt("Project", "025", "Command"));
    findChild<QLabel*>(QStringLiteral("lblBuildArgs"))->setText(PsTxt("Project", "026", "Arguments"));
    findChild<QLabel*>(QStringLiteral("lblViewArgs"))->setText(PsTxt("Project", "026", "Arguments"));
    findChild<QLabel*>(QStringLiteral("lblInclude"))->setText(PsTxt("Project", "028", "Include file(s)"));
    findChild<QLabel*>(QStringLiteral("lblAvailable"))->setText(PsTxt("Project", "029", "Available"));
    cbViewDOS->setText(PsTxt("Project", "030", "Do not close the command prompt"));
    findChild<QLabel*>(QStringLiteral("lblRoot"))->setText(PsTxt("Project", "062", "Root"));
    findChild<QLabel*>(QStringLiteral("lblPath"))->setText(PsTxt("Project", "066", "Default project tree path"));
    cbAddNew->setText(PsTxt("Project", "063", "Add new"));
    cbAddOpen->setText(PsTxt("Project", "064", "Add open"));
    cbRemoveClose->setText(PsTxt("Project", "065", "Remove"));
    cbSaveAllBeforeBuild->setText(PsTxt("Project", "148", "Save on build"));
    cbMarkProjectFiles->setText(PsTxt("Project", "165", "Mark project files"));
    findChild<QGroupBox*>(QStringLiteral("GroupBoxMisc"))->setTitle(PsTxt("Options Customize", "112", "Misc settings"));
    findChild<QGroupBox*>(QStringLiteral("GroupBoxWarning"))->setTitle(PsTxt("Project", "141", "Warning"));
    ElCheckBox1->setText(PsTxt("Project", "142", "Enable"));
    findChild<QLabel*>(QStringLiteral("lblEncoding"))->setText(PsTxt("Convert", "251", "Encoding"));
    cbBOM->setText(PsTxt("Convert", "254", "BOM"));
    findChild<QLabel*>(QStringLiteral("lblNewline"))->setText(PsTxt("Convert", "259", "Newline format:"));
    findChild<QGroupBox*>(QStringLiteral("GroupBoxHighlight"))->setTitle(PsTxt("Misc", "496", "Highlight in editor"));
    cbLSPErrors->setText(PsTxt("Misc", "497", "Errors"));
    cbLSPWarnings->setText(PsTxt("Misc", "498", "Warnings"));
    cbLSPInformation->setText(PsTxt("Misc", "499", "Information"));
    cbLSPHints->setText(PsTxt("Misc", "500", "Hints"));
    findChild<QLabel*>(QStringLiteral("lblLSP"))->setText(PsTxt("Misc", "479", "Language server"));
    btnNewLSP->setText(PsTxt("Buttons", "161", "New..."));
    btnEditLSP->setText(PsTxt("Buttons", "162", "Edit..."));
    findChild<QGroupBox*>(QStringLiteral("GroupBoxLog"))->setTitle(PsTxt("Misc", "492", "Log file"));
    cbLSPLogFile->setText(PsTxt("Misc", "493", "Enable"));
    cbLSPComLog->setText(PsTxt("Misc", "501", "Include client/server communication"));
    cbLSPServerLog->setText(PsTxt("Misc", "502", "Include server log"));
    btnLSPStart->setText(PsTxt("Buttons", "164", "Start"));
    btnLSPClose->setText(PsTxt("Hints", "203", "Stop"));
    findChild<QLabel*>(QStringLiteral("lblParse1"))
        ->setText(PsTxt("Misc", "096",
                        "Enter a string to identify line and column in the message view when you double click on an "
                        "item. E.g. \"%L: %C\""));
    findChild<QLabel*>(QStringLiteral("lblParse2"))->setText(PsTxt("Misc", "097", "Variables: %L - Line, %C - Column"));
    cboNewline->addItems({PsTxt("Convert", "258", "No change"), PsTxt("Options EditMisc", "089", "Windows (CRLF)"),
                          PsTxt("Options EditMisc", "090", "Unix (LF)"), PsTxt("Options EditMisc", "091", "Mac (CR)")});
    QStringList encodings;
    unitCharsetMap::FillEncodingList(encodings, false, true);
    if (!encodings.isEmpty()) encodings.removeFirst();  // "Auto-Detect"
    cboEncodingsFrom->addItems(encodings);
}

void TProjectSettings::SetMarkColor(quint32 Color) {
    FMarkColor = Color;
    QPixmap swatch(16, 16);
    swatch.fill(FromBgr(Color));
    ColorPickerMarkProjectFiles->setIcon(QIcon(swatch));
}

void TProjectSettings::LoadOptionsBoxes() {
    txtRoot->setText(FProject.FDefaultRootDir);
    txtPath->setText(FProject.FDefaultPath);
    cbAddNew->setChecked(FProject.FAddNewToProject);
    cbAddOpen->setChecked(FProject.FAddOpenToProject);
    cbRemoveClose->setChecked(FProject.FRemoveClosedFromProject);
}

void TProjectSettings::LoadControls() {
    txtViewer->setText(FProject.FViewer);
    txtViewArgs->setText(FProject.FViewerArgs);
    cbViewDOS->setChecked(FProject.FViewerAsDos);
    LoadOptionsBoxes();
    for (const auto& s : FProject.FLSPServerList) cboLSP->addItem(s->LSPServerName);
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
        if (index < 0 || unitCharsetMap::NameToCodePage(cboEncodingsFrom->itemText(index), -1) != FProject.FCodePage) {
            cboEncodingsFrom->addItem(QString::number(FProject.FCodePage));
            index = cboEncodingsFrom->count() - 1;
        }
    }
    cboEncodingsFrom->setCurrentIndex(index);
    FInitialCodePageIndex = index;
    FInitialCodePage = FProject.FCodePage;
    cbBOM->setChecked(FProject.FBOM);
    cboNewline->setCurrentIndex(qBound(0, FProject.FNewlineIndex, 3));
    cbSaveAllBeforeBuild->setChecked(FProject.FSaveAllFilesBeforeBuild);
    for (const QString& f : FProject.FFileList)
        if (!QFileInfo(f).fileName().isEmpty()) TntListBox2->addItem(PathItem(f));
    cbMarkProjectFiles->setChecked(FProject.FMarkProjectFiles);
    SetMarkColor(FProject.FMarkProjectFilesColor);
    LoadCommand(TActiveType::aCompileD);
    FActivePage = TActiveType::aCompileD;
    SetTabCaptions(false);
    MenuBtnOptions->setChecked(true);
    FPressed = MenuBtnOptions;
    PageControl->setCurrentWidget(tsOptions);
    LabelServerStatus->setFont(font());
}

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
    if (!c.Program) return;
    txtCompiler->setText(*c.Program);
    txtBuildArgs->setText(*c.Args);
    TntListBox1->clear();
    for (const QString& f : *c.Files) TntListBox1->addItem(PathItem(f));
}

void TProjectSettings::SetTabCaptions(bool User) {
    for (int i = 0; i < 3; ++i) {
        static const char* const keys[2][3] = {{"050", "051", "052"}, {"058", "059", "060"}};
        static const char* const defaults[2][3] = {{"Debug", "Release", "User"}, {"Command 1", "Command 2", "Command 3"}};
        CmdTabControl->setTabText(i, PsTxt("Project", keys[User][i], defaults[User][i]));
    }
}

void TProjectSettings::StorePage() {
    const TCommandRef c = CommandOf(FActivePage);
    if (c.Program) {
        *c.Program = txtCompiler->text();
        *c.Args = txtBuildArgs->text();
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
    if (index == FInitialCodePageIndex) p.FCodePage = FInitialCodePage;
    else p.FCodePage = unitCharsetMap::NameToCodePage(cboEncodingsFrom->currentText(), 50001);
    p.FBOM = cbBOM->isChecked();
    p.FNewlineIndex = qMax(0, cboNewline->currentIndex());
    p.FSaveAllFilesBeforeBuild = cbSaveAllBeforeBuild->isChecked();
    p.FMarkProjectFiles = cbMarkProjectFiles->isChecked();
    p.FMarkProjectFilesColor = FMarkColor;
}

void TProjectSettings::ShowPage(QToolButton* Button) {
    StorePage();
    if (!Button->isChecked()) Button->setChecked(true);
    FPressed = Button;
    if (Button == MenuBtnCompile || Button == MenuBtnBuild || Button == MenuBtnUser) {
        FActivePage = CommandAt(Button, 0);
        CmdTabControl->setCurrentIndex(0);
        LoadCommand(FActivePage);
        SetTabCaptions(Button == MenuBtnUser);
        lblCommandTitle->setText(Button->text());
        PageControl->setCurrentWidget(tsCommand);
    } else if (Button == MenuBtnOutputParse || Button == MenuBtnRun) {
        FActivePage = TActiveType::aNone;
        PageControl->setCurrentWidget(Button == MenuBtnRun ? tsRun : tsOutputParse);
    } else if (Button == MenuBtnLSP) {
        FActivePage = TActiveType::aNone;
        PageControl->setCurrentWidget(tsLSP);
        if (cboLSP->count() > 0) {
            cboLSP->setCurrentIndex(0);
            cboLSPSelect();
        }
    } else if (Button == MenuBtnOptions) {
        FActivePage = TActiveType::aOpt;
        PageControl->setCurrentWidget(tsOptions);
        LoadOptionsBoxes();
    }
}

void TProjectSettings::CmdTabChange(int Tab) {
    const TActiveType t = CommandAt(FPressed, Tab);
    if (t == TActiveType::aNone) return;
    StorePage();
    CmdTabControl->setCurrentIndex(Tab);
    LoadCommand(t);
    FActivePage = t;
}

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
    if (!item || !item->isSelected()) return;
    const QString p = item->data(kPathRole).toString();
    if (p.isEmpty()) return;
    TntListBox1->addItem(PathItem(p));
    StoreIncludedFiles();
}

void TProjectSettings::btnLeftAllClick() {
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
    delete item;
    StoreIncludedFiles();
}

void TProjectSettings::ChooseProgram(QLineEdit* Edit) {
    QString file;
    bool chosen;
    if (FHost.OpenFile) {
        chosen = FHost.OpenFile(file);
    } else {
        TOpenSaveDialog& d = OpenSaveDialog();
        d.InitialDir.clear();
        d.FileName.clear();
        d.SetDefaultExt(QString());
        d.Filter = QStringLiteral("All Files (*.*)|*.*");
        d.EncodingIndex = 0;
        chosen = d.ExecuteOpen(this, false, true, false);
        file = d.FileName;
    }
    if (chosen) Edit->setText(file);
}

bool TProjectSettings::ChooseFolder(QString& Folder) {
    if (FHost.SelectFolder) return FHost.SelectFolder(Folder);
    return TOpenSaveDialog::SelectFolder(this, PsTxt("Misc", "411", "Select a folder"), Folder);
}

// ---- servers

TLSPServerOptions* TProjectSettings::SelectedServer() {
    const int i = cboLSP->currentIndex();
    if (i < 0 || i >= int(FProject.FLSPServerList.size())) return nullptr;
    return FProject.FLSPServerList[size_t(i)].get();
}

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
    const bool running = FHost.ServerRunning && FHost.ServerRunning(s->LSPServerName);
    btnLSPStart->setEnabled(!running);
    btnLSPClose->setEnabled(running);
    LabelServerStatus->setText(running ? PsTxt("Misc", "494", "Server is running") : PsTxt("Misc", "495", "Server is not running"));
}

void TProjectSettings::btnNewLSPClick() {
    TLSPForm f(this);
    f.btnDelete->hide();
    if (f.exec() != QDialog::Accepted) return;
    auto s = std::make_unique<TLSPServerOptions>();
    f.StoreOptions(*s);
    FRestartServers = true;
    cboLSP->addItem(s->LSPServerName);
    FProject.FLSPServerList.push_back(std::move(s));
    cboLSP->setCurrentIndex(cboLSP->count() - 1);
    cboLSPSelect();
}

void TProjectSettings::btnEditLSPClick() {
    TLSPServerOptions* s = SelectedServer();
    if (!s) return;
    const int row = cboLSP->currentIndex();
    const QString old = s->LSPServerName;
    const bool running = FHost.ServerRunning && FHost.ServerRunning(old);
    TLSPForm f(this);
    f.btnDelete->show();
    f.LoadOptions(*s);
    const int r = f.exec();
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
        if (running && FHost.RenameServer) FHost.RenameServer(old, s->LSPServerName);
    }
    UpdateServerState();
}

void TProjectSettings::btnLSPStartClick() {
    TLSPServerOptions* s = SelectedServer();
    if (!s) return;
    if (FHost.StartServer) FHost.StartServer(*s);
    LSPStartTimer.start();
}

void TProjectSettings::btnLSPCloseClick() {
    TLSPServerOptions* s = SelectedServer();
    if (!s) return;
    if (FHost.CloseServer) FHost.CloseServer(s->LSPServerName);
    LSPCloseTimer.start();
}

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
    if (FHelpHint && FHelpHint->HandleHelpEvent(
                         Event, [](int Number) { return Number > 0; },
                         [this](int Number, const QPoint& At) { return FormHelp(Number, At); }))
        return true;
    return QDialog::event(Event);
}

bool TProjectSettings::FormHelp(int HelpContext, const QPoint& GlobalPos) {
    if (HelpContext < 1) return true;  // answered, shows nothing
    FHelpHint->Show(DialogEnvironment().Text(QStringLiteral("ContextHints"), QString::number(HelpContext)), GlobalPos);
    return true;
}

QLabel* TProjectSettings::HintWnd() const { return FHelpHint->HintWnd(); }

void TProjectSettings::done(int Result) {
    FHelpHint->Hide();
    LSPStartTimer.stop();
    LSPCloseTimer.stop();
    QDialog::done(Result);
}
