/*
 * Edits the settings of one LSP server in a dialog and keeps named templates of such settings in
 * an ini file. LoadOptions fills the widgets and StoreOptions reads them back, so the widgets hold
 * the state while the dialog is open. Outside the template mode the first show opens the template
 * file and lists its sections; picking a name copies that section into the fields, the add button
 * writes the fields to a section, and done() drops the open file. The label and the list marks
 * both look the server program up with FindLSPProgram, but the marks also run it and keep its
 * answer for the life of the process.
 */
#include "LSPDlg.h"

#include "DialogEnvironment.h"
#include "LSPExtensionDlg.h"
#include "MemoForm.h"
#include "OpenSaveDialog.h"
#include "Prompt.h"

#include "common/MemIni.h"
#include "common/OptionText.h"
#include "platform/Exception.h"

#include <QCollator>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QFrame>
#include <QHash>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The English wording goes along as the default of the language lookup. It is read as UTF-8, so it
// may hold characters beyond Latin-1, which section and key may not.
QString LspTxt(const char* Section, const char* Key, const char* Default) {
    return DialogEnvironment().Text(QString::fromLatin1(Section), QString::fromLatin1(Key), QString::fromUtf8(Default));
}

// Gives the code page that OpenLSPTemplates hands to the ini class. The result is 0 both for a
// file without a recognised mark and for one that cannot be opened, such as a template file that
// does not exist yet.
int LspCodePageByMark(const QString& FileName) {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    switch (DetectBOM(f)) {
    case 1: return 1200;
    case 2: return 1201;
    case 3: return 65001;
    default: return 0;
    }
}

QToolButton* LspSmallButton(QWidget* Parent, const char* Name, const QString& Text) {
    auto* b = new QToolButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(Text);
    b->setAutoRaise(false);
    return b;
}

// A port the channel can use: 1 to 65535.
bool LspPortOf(const QString& Text, int& Port) {
    // Port is written on success alone, so a caller's value survives bad input. " 2080 " gives
    // 2080, while an empty text, "0", "65536" and "80a" return false.
    bool ok = false;
    const int v = Text.trimmed().toInt(&ok);
    if (!ok || v < 1 || v > 65535) return false;
    Port = v;
    return true;
}

}  // namespace

// ---- templates

TLSPTemplate TLSPTemplate::Read(TMemIniFile& Ini, const QString& Name) {
    TLSPTemplate t;
    t.Name = Name;
    t.Command = Ini.ReadString(Name, QStringLiteral("Command"), QString());
    t.Argument = Ini.ReadString(Name, QStringLiteral("Argument"), QString());
    t.InitDir = Ini.ReadString(Name, QStringLiteral("InitDir"), QString());
    t.Stdio = Ini.ReadBool(Name, QStringLiteral("Stdio"), true);
    t.SocketServer = Ini.ReadBool(Name, QStringLiteral("SocketServer"), false);
    t.SocketClient = Ini.ReadBool(Name, QStringLiteral("SocketClient"), false);
    t.Host = Ini.ReadString(Name, QStringLiteral("Host"), QStringLiteral("127.0.0.1"));
    t.Port = Ini.ReadString(Name, QStringLiteral("Port"), QStringLiteral("5000"));
    t.InitOptions = Ini.ReadString(Name, QStringLiteral("InitOptions"), QString());
    t.Extensions = SplitBarList(Ini.ReadString(Name, QStringLiteral("Extensions"), QString()));
    return t;
}

// Changes the ini object; SaveLSPTemplates then writes the file. The name is the section, so
// saving under an existing name replaces these keys, while other keys of the section, such as
// VersionArgument, are not written here.
void TLSPTemplate::Write(TMemIniFile& Ini) const {
    Ini.WriteString(Name, QStringLiteral("Command"), Command);
    Ini.WriteString(Name, QStringLiteral("Argument"), Argument);
    Ini.WriteString(Name, QStringLiteral("InitDir"), InitDir);
    Ini.WriteBool(Name, QStringLiteral("Stdio"), Stdio);
    Ini.WriteString(Name, QStringLiteral("Host"), Host);
    Ini.WriteString(Name, QStringLiteral("Port"), Port);
    Ini.WriteString(Name, QStringLiteral("InitOptions"), InitOptions);
    Ini.WriteString(Name, QStringLiteral("Extensions"), JoinBarList(Extensions));
    // Stdio alone cannot tell the two TCP sides apart.
    Ini.WriteBool(Name, QStringLiteral("SocketServer"), !Stdio && SocketServer);
    // With Stdio true both TCP keys are stored as false, whatever the flags hold, so a later Read
    // finds one channel.
    Ini.WriteBool(Name, QStringLiteral("SocketClient"), !Stdio && SocketClient);
}

// The caller owns the object; TLSPForm keeps it in FTemplateIni until done().
std::unique_ptr<TMemIniFile> OpenLSPTemplates(const QString& FileName) {
    // Values stay as typed: an argument or option text may begin or end with blanks.
    return std::make_unique<TMemIniFile>(FileName, LspCodePageByMark(FileName), TMemIniFile::rmKeepValues);
}

// The order is that of the collator without regard to case, so "clangd" comes before "Pyright".
// The stable sort leaves names that compare equal in the order of the file.
QStringList LSPTemplateNames(TMemIniFile& Ini) {
    TElWideStringList sections;
    Ini.ReadSections(sections);
    QStringList names;
    sections.AssignTo(names);
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return c.compare(a, b) < 0; });
    return names;
}

// The folder is created first, for a save before it exists. An Exception from UpdateFile becomes a
// message and the result false, so callers need no handler for it.
bool SaveLSPTemplates(TMemIniFile& Ini) {
    const QString dir = QFileInfo(Ini.FileName()).absolutePath();
    QDir().mkpath(dir);
    try {
        Ini.UpdateFile();
        return true;
    } catch (const Exception& e) {
        // The file name is put in before the exception's text is appended, so a "%s" inside that
        // text stays untouched.
        LSPDialogError(LspTxt("Misc", "24000", "The templates could not be saved to %s.").replace(QStringLiteral("%s"), Ini.FileName()) +
                       QStringLiteral("\n") + e.Message());
    }
    return false;
}

// Reads the form JoinBarList writes, with a bar behind each entry: "a|b|" splits into "a", "b" and
// an empty piece, which is dropped. An empty text splits into one empty piece and so gives an
// empty list. Just one piece is removed, so empty entries elsewhere survive: "a||b" gives three.
QStringList SplitBarList(const QString& Text) {
    QStringList out = Text.split(u'|');
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
}

// The closing bar keeps a list with one empty entry ("|") apart from an empty list (""). An entry
// must not contain a bar itself, because SplitBarList would return it as two.
QString JoinBarList(const QStringList& Items) {
    QString s;
    for (const QString& i : Items) s += i + u'|';
    return s;
}

// A command with a slash is taken as a path, a relative one from the current directory, and must
// be an executable file. A bare name is searched on PATH. The result is empty when nothing fits.
// The whole text counts as the program, so "clangd --log" is not split into name and argument.
QString FindLSPProgram(const QString& Command) {
    const QString c = Command.trimmed();
    if (c.isEmpty()) return QString();
    if (c.contains(u'/')) {
        const QFileInfo f(c);
        return f.isFile() && f.isExecutable() ? f.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(c);
}

namespace {

// The version answers known so far, per program file, its time and the argument: a launcher that PATH finds but
// that serves nothing (a toolchain shim without the component) fails the question.
QHash<QString, bool>& VersionAnswers() {
    // A local static is created at the first call and outlives the dialogs, which is why a second
    // opening can show the answers at once.
    static QHash<QString, bool> known;
    return known;
}

// The modification time is part of the key, so a program that has been updated is asked again
// instead of keeping its old answer. The argument is part of it because the same program may
// accept one version question and refuse another.
QString VersionKey(const QString& Program, const QString& Argument) {
    const QFileInfo info(Program);
    return info.canonicalFilePath() + u'\n' + QString::number(info.lastModified().toMSecsSinceEpoch()) + u'\n' + Argument;
}

// Found: the program PATH gives, empty when none; Answers: whether it answered its version question.
void ShowInstalled(QComboBox* Box, int Index, const QString& Command, const QString& Found, const QString& Argument,
                   bool Answers) {
    // A program that was found but has not answered, or answered with a failure, counts as not
    // installed. Both branches below set the colour, the picture and the tooltip, because an entry
    // can change from one state to the other when its answer arrives.
    const bool installed = !Found.isEmpty() && Answers;
    Box->setItemData(Index, installed, kLSPInstalledRole);
    if (!installed) {
        // The grey colour is only a look; the entry can still be chosen.
        Box->setItemData(Index, Box->palette().color(QPalette::Disabled, QPalette::Text), Qt::ForegroundRole);
        // A blank picture of the same size keeps the rows of the list even.
        QPixmap blank(Box->iconSize());
        blank.fill(Qt::transparent);
        Box->setItemData(Index, QIcon(blank), Qt::DecorationRole);
        // The form of arg() with two texts fills both places in one pass, so a "%2" within the
        // program's path is not replaced by the question.
        Box->setItemData(Index, Found.isEmpty() ? LspTxt("Misc", "24003", "Not installed: %1 was not found on PATH.").arg(Command)
                                                : LspTxt("Misc", "41020", "Not installed: %1 does not answer \"%2\".")
                                                      .arg(Found, Command + u' ' + Argument),
                         Qt::ToolTipRole);
    } else {
        // An invalid QVariant removes the grey set while the answer was pending, and the entry
        // returns to the normal text colour.
        Box->setItemData(Index, QVariant(), Qt::ForegroundRole);
        Box->setItemData(Index, Box->style()->standardIcon(QStyle::SP_DialogApplyButton), Qt::DecorationRole);
        Box->setItemData(Index, LspTxt("Misc", "24002", "Installed: %1").arg(Found), Qt::ToolTipRole);
    }
}

}  // namespace

// Takes one of three ways: a program that is not found is marked at once, a known answer is shown
// at once, and otherwise the entry gets a provisional mark while the program runs. A blank
// VersionArgument stands for "--version".
void MarkInstalled(QComboBox* Box, int Index, const QString& Command, const QString& VersionArgument) {
    const QString found = FindLSPProgram(Command);
    const QString argument = VersionArgument.trimmed().isEmpty() ? QStringLiteral("--version") : VersionArgument.trimmed();
    if (found.isEmpty()) return ShowInstalled(Box, Index, Command, found, argument, false);
    const QString key = VersionKey(found, argument);
    if (const auto it = VersionAnswers().constFind(key); it != VersionAnswers().constEnd())
        return ShowInstalled(Box, Index, Command, found, argument, *it);
    // Not known yet: not installed until the program answers. The question runs beside the window (a Python
    // server takes half a second to answer it, and the dialog must not wait), and its answer marks the entry of
    // that name, wherever the list has it by then.
    ShowInstalled(Box, Index, Command, found, argument, false);
    // Not the box's child: a dialog closed before the answer must not kill the program in its answer's middle (the
    // answer is kept for the next opening).
    auto* p = new QProcess;
    p->setProcessChannelMode(QProcess::MergedChannels);
    // With the null device as input, a program that ignores the question and reads from stdin
    // meets the end of the input instead of waiting for text.
    p->setStandardInputFile(QProcess::nullDevice());
    // The pointer turns null when the combo box is destroyed before the answer comes. The entry's
    // name is kept instead of its index, because the list may have changed by then.
    const QPointer<QComboBox> box(Box);
    const QString name = Box->itemText(Index);
    // The first report wins. The flag is a property of the process because each connection below
    // holds its own copy of this lambda, and a captured flag would not be shared between them.
    auto answered = [box, p, name, Command, found, argument, key](bool Ok) {
        if (p->property("QvAnswered").toBool()) return;
        p->setProperty("QvAnswered", true);
        // The answer is stored before the box is looked at, so it is kept even if the dialog is
        // gone.
        VersionAnswers().insert(key, Ok);
        if (box) {
            // The search ignores case, and an entry that is no longer in the list is skipped.
            const int i = box->findText(name, Qt::MatchFixedString);
            if (i >= 0) ShowInstalled(box, i, Command, found, argument, Ok);
        }
        // The call comes from one of the process's own signals, so the object must not be deleted
        // before that signal has returned.
        p->deleteLater();
    };
    // Only a normal exit with code 0 counts as an answer. A crash, a kill or an "unknown option"
    // exit with another code is stored as false.
    QObject::connect(p, &QProcess::finished, p, [answered](int Code, QProcess::ExitStatus Status) {
        answered(Status == QProcess::NormalExit && Code == 0);
    });
    // A program that could not be started never sends finished, so this error has to report by
    // itself. After a crash finished still follows and gives the answer.
    QObject::connect(p, &QProcess::errorOccurred, p, [answered](QProcess::ProcessError Error) {
        if (Error == QProcess::FailedToStart) answered(false);
    });
    // A program that does not answer within a few seconds serves nothing either.
    QTimer::singleShot(8000, p, [p] {
        // With p as its context the timer call is dropped once the process object is deleted. A
        // kill leads to finished with a crash exit, so the program is remembered as not answering.
        if (p->state() != QProcess::NotRunning) p->kill();
    });
    // Started last, because a failed start may be reported from within start() and the connections
    // must exist by then. splitCommand turns "version --short" into two arguments.
    p->start(found, QProcess::splitCommand(argument));
}

// A ShowError that is set receives the text in place of the message box, so no modal window opens.
void LSPDialogError(const QString& Text) {
    if (TLSPForm::ShowError) TLSPForm::ShowError(Text);
    else PromptBox::Show(nullptr, QString(), Text, pbOK, TPromptType::Error);
}

// ---- the server dialog

TLSPForm::TLSPForm(QWidget* Parent) : QDialog(Parent ? Parent : DialogEnvironment().MainWindow.data()) {
    // The widgets are all created before the signals are connected, because the handlers read
    // several of them: UpdateTemplateButton, for one, needs the name, the command and the
    // extension list. The calls at the end then set the first state that no signal has reported.
    setObjectName(QStringLiteral("LSPForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QVBoxLayout* outer = nullptr;
    Shape1 = AddContentArea(this, outer);
    auto* grid = new QGridLayout(Shape1);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    auto label = [&](const char* Name) {
        auto* l = new QLabel(Shape1);
        l->setObjectName(QString::fromLatin1(Name));
        return l;
    };
    // Prompt is an example shown while the field is empty. It is not a value: an untouched
    // EditArguments yields an empty text, not "--stdio".
    auto edit = [&](const char* Name, const char* Prompt) {
        auto* e = new QLineEdit(Shape1);
        e->setObjectName(QString::fromLatin1(Name));
        e->setPlaceholderText(QString::fromUtf8(Prompt));
        return e;
    };
    auto withButton = [&](QLineEdit* Edit, QToolButton* Button) {
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(Edit, 1);
        row->addWidget(Button);
        return row;
    };

    LabelServerName = label("LabelServerName");
    cboServerName = new QComboBox(Shape1);
    cboServerName->setObjectName(QStringLiteral("cboServerName"));
    cboServerName->setEditable(true);
    // Enter in the name field would otherwise add the typed name to the list; entries come from
    // the template file and from btnAddTemplateClick.
    cboServerName->setInsertPolicy(QComboBox::NoInsert);
    btnAddTemplate = LspSmallButton(Shape1, "btnAddTemplate", QStringLiteral("+"));
    btnAddTemplate->setEnabled(false);
    {
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(cboServerName, 1);
        row->addWidget(btnAddTemplate);
        grid->addWidget(LabelServerName, 0, 0);
        grid->addLayout(row, 1, 0);
    }
    LabelCommand = label("LabelCommand");
    LabelInstalled = label("LabelInstalled");
    LabelInstalled->setWordWrap(true);
    // Its room stays while it is hidden, so that the fields do not move while the command is typed.
    QSizePolicy installedPolicy = LabelInstalled->sizePolicy();
    installedPolicy.setRetainSizeWhenHidden(true);
    LabelInstalled->setSizePolicy(installedPolicy);
    EditCommand = edit("EditCommand", "/usr/bin/clangd");
    btnCommand = LspSmallButton(Shape1, "btnCommand", QStringLiteral("..."));
    grid->addWidget(LabelCommand, 2, 0);
    grid->addLayout(withButton(EditCommand, btnCommand), 3, 0);
    LabelArguments = label("LabelArguments");
    EditArguments = edit("EditArguments", "--stdio");
    grid->addWidget(LabelArguments, 4, 0);
    grid->addWidget(EditArguments, 5, 0);
    LabelInitDir = label("LabelInitDir");
    EditInitDir = edit("EditInitDir", "/home/me/src/project");
    btnInitDir = LspSmallButton(Shape1, "btnInitDir", QStringLiteral("..."));
    grid->addWidget(LabelInitDir, 6, 0);
    grid->addLayout(withButton(EditInitDir, btnInitDir), 7, 0);
    LabelEnvironmentVars = label("LabelEnvironmentVars");
    EditEnvironmentVars = edit("EditEnvironmentVars", "PYTHONPATH=/home/me/lib;RUST_LOG=info");
    btnEnvironmentVars = LspSmallButton(Shape1, "btnEnvironmentVars", QStringLiteral("..."));
    grid->addWidget(LabelEnvironmentVars, 8, 0);
    grid->addLayout(withButton(EditEnvironmentVars, btnEnvironmentVars), 9, 0);
    LabelInitOptions = label("LabelInitOptions");
    EditInitOptions = edit("EditInitOptions", "{}");
    btnInitOptions = LspSmallButton(Shape1, "btnInitOptions", QStringLiteral("..."));
    grid->addWidget(LabelInitOptions, 10, 0);
    grid->addLayout(withButton(EditInitOptions, btnInitOptions), 11, 0);

    GroupBox1 = new QGroupBox(Shape1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    {
        auto* g = new QGridLayout(GroupBox1);
        rbCommandline = new QRadioButton(GroupBox1);
        rbCommandline->setObjectName(QStringLiteral("rbCommandline"));
        rbSocketAsClient = new QRadioButton(GroupBox1);
        rbSocketAsClient->setObjectName(QStringLiteral("rbSocketAsClient"));
        rbSocketAsServer = new QRadioButton(GroupBox1);
        rbSocketAsServer->setObjectName(QStringLiteral("rbSocketAsServer"));
        lblHost = new QLabel(GroupBox1);
        lblHost->setObjectName(QStringLiteral("lblHost"));
        txtHost = new QLineEdit(QStringLiteral("127.0.0.1"), GroupBox1);
        txtHost->setObjectName(QStringLiteral("txtHost"));
        lblPort = new QLabel(GroupBox1);
        lblPort->setObjectName(QStringLiteral("lblPort"));
        txtPort = new QLineEdit(QStringLiteral("2080"), GroupBox1);
        txtPort->setObjectName(QStringLiteral("txtPort"));
        // Digits can be typed, and the field may be empty while it is edited. The pattern lets
        // "99999" through; the range is checked when OK is pressed.
        txtPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), txtPort));
        txtPort->setMaximumWidth(80);
        g->addWidget(rbCommandline, 0, 0, 1, 4);
        g->addWidget(rbSocketAsClient, 1, 0, 1, 4);
        g->addWidget(rbSocketAsServer, 2, 0, 1, 4);
        g->addWidget(lblHost, 3, 0);
        g->addWidget(txtHost, 3, 1);
        g->addWidget(lblPort, 3, 2);
        g->addWidget(txtPort, 3, 3);
        // The three buttons share a parent, so Qt keeps one of them checked at a time. The toggled
        // signals are not connected yet at this point.
        rbCommandline->setChecked(true);
    }
    grid->addWidget(GroupBox1, 12, 0);
    grid->addWidget(LabelInstalled, 13, 0, 1, 2);

    GroupBoxId = new QGroupBox(Shape1);
    GroupBoxId->setObjectName(QStringLiteral("GroupBoxId"));
    {
        auto* row = new QHBoxLayout(GroupBoxId);
        ListBoxExtensions = new QListWidget(GroupBoxId);
        ListBoxExtensions->setObjectName(QStringLiteral("ListBoxExtensions"));
        auto* col = new QVBoxLayout;
        btnAddExt = LspSmallButton(GroupBoxId, "btnAddExt", QStringLiteral("+"));
        btnDelExt = LspSmallButton(GroupBoxId, "btnDelExt", QStringLiteral("-"));
        col->addWidget(btnAddExt);
        col->addWidget(btnDelExt);
        col->addStretch(1);
        row->addWidget(ListBoxExtensions, 1);
        row->addLayout(col);
    }
    // The right column runs beside the 13 rows of the left one: the extensions take rows 0 to 6
    // and the paths rows 7 to 12. LabelInstalled lies below both in row 13, so a change in the
    // number of rows on the left has to be carried over to these spans.
    grid->addWidget(GroupBoxId, 0, 1, 7, 1);
    GroupBoxPaths = new QGroupBox(Shape1);
    GroupBoxPaths->setObjectName(QStringLiteral("GroupBoxPaths"));
    {
        auto* row = new QHBoxLayout(GroupBoxPaths);
        lbLSPPaths = new QListWidget(GroupBoxPaths);
        lbLSPPaths->setObjectName(QStringLiteral("lbLSPPaths"));
        auto* col = new QVBoxLayout;
        btnAddLSPPath = LspSmallButton(GroupBoxPaths, "btnAddLSPPath", QStringLiteral("+"));
        btnDeleteLSPPath = LspSmallButton(GroupBoxPaths, "btnDeleteLSPPath", QStringLiteral("-"));
        btnDeleteLSPPath->setEnabled(false);
        col->addWidget(btnAddLSPPath);
        col->addWidget(btnDeleteLSPPath);
        col->addStretch(1);
        row->addWidget(lbLSPPaths, 1);
        row->addLayout(col);
    }
    grid->addWidget(GroupBoxPaths, 7, 1, 6, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    scGPPanel2 = new QWidget(this);
    scGPPanel2->setObjectName(QStringLiteral("scGPPanel2"));
    {
        auto* row = new QHBoxLayout(scGPPanel2);
        row->setContentsMargins(8, 8, 8, 8);
        btnDelete = new QPushButton(scGPPanel2);
        btnDelete->setObjectName(QStringLiteral("btnDelete"));
        // Without autoDefault on Delete and Cancel, Enter stays with OK even when one of them has
        // the focus.
        btnDelete->setAutoDefault(false);
        btnOk = new QPushButton(scGPPanel2);
        btnOk->setObjectName(QStringLiteral("btnOk"));
        btnOk->setDefault(true);
        btnOk->setEnabled(false);
        btnCancel = new QPushButton(scGPPanel2);
        btnCancel->setObjectName(QStringLiteral("btnCancel"));
        btnCancel->setAutoDefault(false);
        row->addWidget(btnDelete);
        row->addStretch(1);
        row->addWidget(btnOk);
        row->addWidget(btnCancel);
    }
    outer->addWidget(scGPPanel2);

    // A name is all that OK needs to become available; the port is looked at when it is clicked.
    connect(cboServerName, &QComboBox::editTextChanged, this, [this](const QString& Text) {
        btnOk->setEnabled(!Text.isEmpty());
        UpdateTemplateButton();
    });
    // textActivated reports a choice by the user, not setEditText or another change from code.
    // Filling the name in LoadOptions or LoadTemplate therefore does not load a template over the
    // fields.
    connect(cboServerName, &QComboBox::textActivated, this, [this](const QString& Name) { cboServerNameSelect(Name); });
    connect(EditCommand, &QLineEdit::textChanged, this, [this] {
        UpdateTemplateButton();
        UpdateInstalledLabel();
    });
    connect(EditArguments, &QLineEdit::textChanged, this, [this] { UpdateTemplateButton(); });
    connect(btnCommand, &QToolButton::clicked, this, [this] { btnCommandClick(); });
    connect(btnInitDir, &QToolButton::clicked, this, [this] { btnInitDirClick(); });
    connect(btnEnvironmentVars, &QToolButton::clicked, this, [this] { EditEnvironmentVarsRightButtonClick(); });
    connect(btnInitOptions, &QToolButton::clicked, this, [this] { btnInitOptionsClick(); });
    connect(btnAddExt, &QToolButton::clicked, this, [this] { btnAddExtClick(); });
    connect(btnDelExt, &QToolButton::clicked, this, [this] { btnDelExtClick(); });
    connect(btnAddLSPPath, &QToolButton::clicked, this, [this] { btnAddLSPPathClick(); });
    connect(btnDeleteLSPPath, &QToolButton::clicked, this, [this] { btnDeleteLSPPathClick(); });
    connect(lbLSPPaths, &QListWidget::itemSelectionChanged, this,
            [this] { btnDeleteLSPPath->setEnabled(!lbLSPPaths->selectedItems().isEmpty()); });
    connect(btnAddTemplate, &QToolButton::clicked, this, [this] { btnAddTemplateClick(); });
    // Switching the channel toggles two buttons, so the handler runs twice; it reads the current
    // state, and the last run sees the final one.
    for (QRadioButton* r : {rbCommandline, rbSocketAsClient, rbSocketAsServer})
        connect(r, &QRadioButton::toggled, this, [this] { ChannelChanged(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Nothing is removed here. The dialog closes with mrDelete as its result and leaves the
    // deletion to whoever opened it.
    connect(btnDelete, &QPushButton::clicked, this, [this] { done(mrDelete); });
    // rbCommandline was checked before the connections were made, so host and port have to be
    // disabled by a direct call.
    ChannelChanged();
    ApplyLanguage();
    UpdateInstalledLabel();
    resize(760, 520);
}

TLSPForm::~TLSPForm() = default;

void TLSPForm::ApplyLanguage() {
    const TDialogEnvironment& env = DialogEnvironment();
    setWindowTitle(env.Caption(LspTxt("Misc", "478", "LSP")));
    LabelServerName->setText(LspTxt("Misc", "479", "LSP server name"));
    LabelCommand->setText(LspTxt("Misc", "480", "Command"));
    LabelArguments->setText(LspTxt("Misc", "481", "Arguments"));
    LabelInitDir->setText(LspTxt("Project", "027", "Initial dir"));
    LabelEnvironmentVars->setText(LspTxt("Misc", "535", "Environment variables"));
    LabelInitOptions->setText(LspTxt("Misc", "485", "Initialize options"));
    // The title shows the form btnAddExtClick gives an entry: extension, "=" and language id.
    GroupBoxId->setTitle(LspTxt("Misc", "484", "File extension and language id (.cs=csharp)"));
    GroupBox1->setTitle(LspTxt("Misc", "486", "Communication channel"));
    rbCommandline->setText(LspTxt("Misc", "487", "Commandline (stdio)"));
    rbSocketAsClient->setText(LspTxt("Misc", "563", "TCP Socket (as client)"));
    rbSocketAsServer->setText(LspTxt("Misc", "488", "TCP Socket (as server)"));
    lblHost->setText(LspTxt("Misc", "489", "Host"));
    lblPort->setText(LspTxt("Misc", "490", "Port"));
    GroupBoxPaths->setTitle(LspTxt("Project", "164", "Paths"));
    btnAddTemplate->setToolTip(LspTxt("Misc", "530", "Add as template"));
    const QString add = LspTxt("Buttons", "163", "Add"), del = LspTxt("Buttons", "146", "Delete");
    btnAddExt->setToolTip(add);
    btnAddLSPPath->setToolTip(add);
    btnDelExt->setToolTip(del);
    btnDeleteLSPPath->setToolTip(del);
    btnDelete->setText(del);
    btnOk->setText(LspTxt("Buttons", "100", "OK"));
    btnCancel->setText(LspTxt("Buttons", "101", "Cancel"));
}

QString TLSPForm::TemplateFileName() {
    return DialogEnvironment().DataFolder + QStringLiteral("/Data/LSPTemplates.ini");
}

// The list is filled on the first show, not in the constructor, so the template mode and the
// options can be set in between. As done() drops the file and the flag stays set, the templates
// can be picked during the first run of a dialog object.
void TLSPForm::showEvent(QShowEvent* Event) {
    if (!FShownOnce) {
        FShownOnce = true;
        PaintDialogAreas(Shape1, scGPPanel2);
        if (!FTemplateMode) {
            FTemplateIni = OpenLSPTemplates(TemplateFileName());
            // Adding the first item to an empty combo box selects it and overwrites the edit text.
            // The text loaded before is therefore kept and put back, with the signals blocked so
            // that the handlers do not see the values in between.
            const QString text = cboServerName->currentText();
            cboServerName->blockSignals(true);
            for (const QString& name : LSPTemplateNames(*FTemplateIni)) {
                cboServerName->addItem(name);
                // VersionArgument is optional; a section without it gives an empty text and is
                // asked with "--version".
                MarkInstalled(cboServerName, cboServerName->count() - 1,
                              FTemplateIni->ReadString(name, QStringLiteral("Command"), QString()),
                              FTemplateIni->ReadString(name, QStringLiteral("VersionArgument"), QString()));
            }
            cboServerName->setCurrentIndex(-1);
            cboServerName->setEditText(text);
            cboServerName->blockSignals(false);
        } else {
            // UpdateTemplateButton returns at once in the template mode, so the add button stays
            // disabled from here on.
            btnAddTemplate->setEnabled(false);
            btnDelete->setEnabled(false);
        }
        // The blocked signals did not update the two buttons, so this is done by hand.
        btnOk->setEnabled(!cboServerName->currentText().isEmpty());
        UpdateTemplateButton();
        CentreOnMainWindow(this);
    }
    QDialog::showEvent(Event);
}

// Runs at each change of the command text, so it looks the program up without starting it, unlike
// MarkInstalled.
void TLSPForm::UpdateInstalledLabel() {
    const QString command = EditCommand->text().trimmed();
    LabelInstalled->setVisible(!command.isEmpty());
    if (command.isEmpty()) return;
    const QString found = FindLSPProgram(command);
    LabelInstalled->setText(found.isEmpty()
                                ? LspTxt("Misc", "24003", "Not installed: %1 was not found on PATH.").arg(command)
                                : LspTxt("Misc", "24002", "Installed: %1").arg(found));
}

// accept(), reject() and the Delete button all end here, so the template file is released however
// the dialog closes. Afterwards cboServerNameSelect and btnAddTemplateClick find no file and
// return. Saved templates are not affected, as btnAddTemplateClick writes the file itself.
void TLSPForm::done(int Result) {
    FTemplateIni.reset();
    QDialog::done(Result);
}

void TLSPForm::ChannelChanged() {
    const bool tcp = !rbCommandline->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblHost, txtHost, lblPort, txtPort}) w->setEnabled(tcp);
}

// A template needs a name, a command and at least one extension. The extension list has no signal
// connected for its content, so code that changes it must call this method.
void TLSPForm::UpdateTemplateButton() {
    if (FTemplateMode) return;
    btnAddTemplate->setEnabled(!cboServerName->currentText().isEmpty() && !EditCommand->text().isEmpty() &&
                               ListBoxExtensions->count() > 0);
}

// The counterpart of StoreOptions. The lists are cleared before they are filled, so a second call
// replaces the entries instead of adding to them.
void TLSPForm::LoadOptions(const TLSPServerOptions& O) {
    cboServerName->setEditText(O.LSPServerName);
    EditCommand->setText(O.LSPServerPath);
    EditArguments->setText(O.LSPArguments);
    EditInitDir->setText(O.LSPServerInitDir);
    EditEnvironmentVars->setText(O.LSPEnvironment.isEmpty() ? QString() : JoinDelimitedText(O.LSPEnvironment));
    EditInitOptions->setText(O.LSPInitOptions);
    ListBoxExtensions->clear();
    ListBoxExtensions->addItems(O.LSPExtensions);
    // Client is tested first, so it wins if both socket flags are set. If none of the three flags
    // is set, the server button is chosen.
    if (O.LSPSocketClient) rbSocketAsClient->setChecked(true);
    else if (O.LSPSocketServer || !O.LSPCommandline) rbSocketAsServer->setChecked(true);
    else rbCommandline->setChecked(true);
    txtHost->setText(O.LSPHost);
    txtPort->setText(QString::number(O.LSPPort));
    lbLSPPaths->clear();
    lbLSPPaths->addItems(SplitBarList(O.LSPPathList));
    // setEditText with an unchanged text sends no signal, so the button is set directly.
    btnOk->setEnabled(!O.LSPServerName.isEmpty());
    UpdateTemplateButton();
}

// Copies the widgets into O without checking them; btnOkClick does the checks before it accepts.
// The extensions already in O are removed first, or they would appear twice.
void TLSPForm::StoreOptions(TLSPServerOptions& O) const {
    O.LSPServerName = cboServerName->currentText();
    O.LSPServerPath = EditCommand->text();
    O.LSPArguments = EditArguments->text();
    O.LSPServerInitDir = EditInitDir->text();
    O.LSPEnvironment = EditEnvironmentVars->text().isEmpty() ? QStringList() : SplitDelimitedText(EditEnvironmentVars->text());
    O.LSPInitOptions = EditInitOptions->text();
    O.LSPExtensions.clear();
    for (int i = 0; i < ListBoxExtensions->count(); ++i) O.LSPExtensions << ListBoxExtensions->item(i)->text();
    O.LSPCommandline = rbCommandline->isChecked();
    O.LSPSocketClient = rbSocketAsClient->isChecked();
    O.LSPSocketServer = rbSocketAsServer->isChecked();
    O.EnsureTransport();
    O.LSPHost = txtHost->text();
    // A port that cannot be read leaves O.LSPPort as it was. This can happen with the stdio
    // channel, where btnOkClick accepts the dialog without looking at the port.
    int port = 0;
    if (LspPortOf(txtPort->text(), port)) O.LSPPort = port;
    QStringList paths;
    for (int i = 0; i < lbLSPPaths->count(); ++i) paths << lbLSPPaths->item(i)->text();
    O.LSPPathList = JoinBarList(paths);
}

// A template holds neither environment variables nor paths, so those two fields keep what they had
// before.
void TLSPForm::LoadTemplate(const TLSPTemplate& T) {
    cboServerName->setEditText(T.Name);
    EditCommand->setText(T.Command);
    EditArguments->setText(T.Argument);
    EditInitDir->setText(T.InitDir);
    ListBoxExtensions->clear();
    ListBoxExtensions->addItems(T.Extensions);
    // The last key that reads true decides; none leaves the editor as server.
    bool stdio = T.Stdio, client = false;
    // Stdio true together with SocketClient true ends as client, and so do both socket flags
    // together, because the client test comes last.
    if (T.SocketServer) stdio = false;
    if (T.SocketClient) stdio = false, client = true;
    if (stdio) rbCommandline->setChecked(true);
    else if (client) rbSocketAsClient->setChecked(true);
    else rbSocketAsServer->setChecked(true);
    txtHost->setText(T.Host);
    // setText is not held back by the validator, so the file can bring in any text; for a socket
    // channel btnOkClick refuses it if it is no port.
    txtPort->setText(T.Port);
    EditInitOptions->setText(T.InitOptions);
    UpdateTemplateButton();
}

// Reads back what LoadTemplate fills in. One of the three flags is true, because the radio buttons
// exclude each other.
TLSPTemplate TLSPForm::CurrentTemplate() const {
    TLSPTemplate t;
    t.Name = cboServerName->currentText();
    t.Command = EditCommand->text();
    t.Argument = EditArguments->text();
    t.InitDir = EditInitDir->text();
    t.Stdio = rbCommandline->isChecked();
    t.SocketServer = rbSocketAsServer->isChecked();
    t.SocketClient = rbSocketAsClient->isChecked();
    t.Host = txtHost->text();
    t.Port = txtPort->text();
    t.InitOptions = EditInitOptions->text();
    for (int i = 0; i < ListBoxExtensions->count(); ++i) t.Extensions << ListBoxExtensions->item(i)->text();
    return t;
}

// There is no open file before the first show, in the template mode and after done(); the choice
// then leaves the fields alone.
void TLSPForm::cboServerNameSelect(const QString& Name) {
    if (!FTemplateIni || Name.isEmpty()) return;
    LoadTemplate(TLSPTemplate::Read(*FTemplateIni, Name));
}

// OpenSaveDialog() returns a reference, not a new object, so the fields used here are set before
// the call instead of relying on what an earlier use left in them.
void TLSPForm::btnCommandClick() {
    TOpenSaveDialog& d = OpenSaveDialog();
    d.InitialDir.clear();
    d.FileName = EditCommand->text();
    d.SetDefaultExt(QString());
    d.Filter = QStringLiteral("All Files (*.*)|*.*");
    d.EncodingIndex = 0;
    if (d.ExecuteOpen(this, false, true, false)) EditCommand->setText(d.FileName);
}

// Without an initial folder the search starts where the command lies: "/usr/bin/clangd" gives
// "/usr/bin". A bare name such as "clangd" gives the current directory. The variable carries the
// start folder in and the chosen one out, and the field changes only after a choice.
void TLSPForm::btnInitDirClick() {
    QString folder = EditInitDir->text();
    if (folder.isEmpty() && !EditCommand->text().isEmpty()) folder = QFileInfo(EditCommand->text()).absolutePath();
    const bool chosen = SelectFolder ? SelectFolder(folder)
                                     : TOpenSaveDialog::SelectFolder(this, LspTxt("Misc", "411", "Select a folder"), folder);
    if (chosen) EditInitDir->setText(folder);
}

// Text goes in as the start value and is replaced only if the memo is accepted. If MemoAnswer is
// set, it answers in place of the window.
bool TLSPForm::EditMemo(QString& Text) {
    if (MemoAnswer) return MemoAnswer(Text);
    TMemoForm memo(this);
    QFont font(QStringLiteral("Consolas"));
    // Where Consolas is not installed, the hint makes Qt look for another fixed-width font.
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(10);
    memo.Memo->setFont(font);
    memo.SetText(Text);
    if (memo.exec() != QDialog::Accepted) return false;
    Text = memo.Text();
    return true;
}

// Shows the one-line field as one variable per line and joins the lines again afterwards. An empty
// field and an empty memo are handled apart, so that they stay an empty text.
void TLSPForm::EditEnvironmentVarsRightButtonClick() {
    const QString field = EditEnvironmentVars->text();
    QString text = field.isEmpty() ? QString() : SplitDelimitedText(field).join(QStringLiteral("\r\n"));
    if (!EditMemo(text)) return;
    // The pair "\r\n" comes first in the pattern; otherwise it would count as two breaks and put
    // an empty line between two variables.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // The memo's last line break adds no variable.
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    EditEnvironmentVars->setText(lines.isEmpty() ? QString() : JoinDelimitedText(lines));
}

// The memo gets the text as FormatJsonText lays it out, and CompactJsonText prepares the edited
// text for the one-line field. Cancelling leaves the field as typed.
void TLSPForm::btnInitOptionsClick() {
    QString text = FormatJsonText(EditInitOptions->text());
    if (!EditMemo(text)) return;
    EditInitOptions->setText(CompactJsonText(text));
}

void TLSPForm::btnAddExtClick() {
    QString ext, id;
    bool ok;
    if (ExtensionAnswer) {
        ok = ExtensionAnswer(ext, id);
    } else {
        TLSPExtensionForm f(this);
        ok = f.exec() == QDialog::Accepted;
        // Read even after a cancel, but the test of ok below then discards both values.
        ext = f.Extensions();
        id = f.LanguageId();
    }
    if (!ok) return;
    // ".cs" and "csharp" become ".cs=csharp", the form in which LoadOptions and LoadTemplate
    // expect the entries.
    ListBoxExtensions->addItem(ext + u'=' + id);
    UpdateTemplateButton();
}

// A list can have a current row without a selected one, so both are tested and an unselected entry
// is not removed. takeItem hands the item over to the caller, who has to delete it.
void TLSPForm::btnDelExtClick() {
    const int row = ListBoxExtensions->currentRow();
    if (row < 0 || ListBoxExtensions->selectedItems().isEmpty()) return;
    delete ListBoxExtensions->takeItem(row);
    UpdateTemplateButton();
}

// An empty answer adds nothing, and neither does a folder already listed; the comparison ignores
// case.
void TLSPForm::btnAddLSPPathClick() {
    QString folder;
    const bool chosen = SelectFolder ? SelectFolder(folder)
                                     : TOpenSaveDialog::SelectFolder(this, LspTxt("Misc", "411", "Select a folder"), folder);
    if (!chosen || folder.isEmpty()) return;
    for (int i = 0; i < lbLSPPaths->count(); ++i)
        if (lbLSPPaths->item(i)->text().compare(folder, Qt::CaseInsensitive) == 0) return;
    lbLSPPaths->addItem(folder);
}

void TLSPForm::btnDeleteLSPPathClick() {
    const int row = lbLSPPaths->currentRow();
    if (row < 0 || lbLSPPaths->selectedItems().isEmpty()) return;
    delete lbLSPPaths->takeItem(row);
    // Removing the row may leave a neighbour selected or nothing at all, so the button is set from
    // the selection that remains.
    btnDeleteLSPPath->setEnabled(!lbLSPPaths->selectedItems().isEmpty());
}

// Saves the fields under the current name and replaces a template of that name without asking. The
// dialog stays open.
void TLSPForm::btnAddTemplateClick() {
    if (!FTemplateIni) return;
    const TLSPTemplate t = CurrentTemplate();
    if (t.Name.isEmpty()) return;
    t.Write(*FTemplateIni);
    SaveLSPTemplates(*FTemplateIni);
    // The search ignores case, so saving "Clangd" next to "clangd" adds no second entry. A new
    // name goes to the end of the list; the sorted order comes with the next opening.
    if (cboServerName->findText(t.Name, Qt::MatchFixedString) < 0) {
        // As in showEvent, the edit text is kept and restored with the signals blocked, because
        // adding an item to an empty list changes it.
        const QString text = cboServerName->currentText();
        cboServerName->blockSignals(true);
        cboServerName->addItem(t.Name);
        MarkInstalled(cboServerName, cboServerName->count() - 1, t.Command);
        cboServerName->setEditText(text);
        cboServerName->blockSignals(false);
    }
    cboServerName->setFocus();
}

// The port matters only for the two socket channels. A wrong one keeps the dialog open with the
// focus on the field, so after accept() StoreOptions finds a port it can use. The number read here
// serves the check alone.
void TLSPForm::btnOkClick() {
    if (cboServerName->currentText().isEmpty()) return;
    int port = 0;
    if (!rbCommandline->isChecked() && !LspPortOf(txtPort->text(), port)) {
        LSPDialogError(LspTxt("Misc", "24001", "The port must be a number from 1 to 65535."));
        txtPort->setFocus();
        return;
    }
    accept();
}
