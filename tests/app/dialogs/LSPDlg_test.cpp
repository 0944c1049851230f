// The language-server dialog and the template dialog over a template file in a temporary data folder: what a
// template carries into the dialog and back, the channel rules, the buttons' states and the caller's copy.
#include "app/dialogs/DialogEnvironment.h"
#include "app/dialogs/LSPDlg.h"
#include "app/dialogs/LSPExtensionDlg.h"
#include "app/dialogs/LSPTemplates.h"

#include "common/MemIni.h"
#include "tests/support/TestPaths.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#ifndef QV_DIALOGS_TEST_PRINTTO
#define QV_DIALOGS_TEST_PRINTTO
// The function stands outside the test namespace because gtest finds a printer by the argument's
// own namespace, which for QString is the global one. Without it a failed comparison would not
// show readable text. The macro around it keeps the definition single when another test file with
// the same printer lands in one translation unit.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
#endif

namespace lsp_dlg_test {

// Texts come in row order with duplicates and empty rows kept, so one comparison checks content,
// count and order together.
QStringList Items(const QListWidget* L) {
    QStringList out;
    for (int i = 0; i < L->count(); ++i) out << L->item(i)->text();
    return out;
}

// Reads the entries of the drop-down list only. A name that is merely typed into the edit field
// does not appear here, which lets tests tell the two apart.
QStringList Items(const QComboBox* C) {
    QStringList out;
    for (int i = 0; i < C->count(); ++i) out << C->itemText(i);
    return out;
}

// The answers and error hooks are static members of TLSPForm and the environment is a shared
// object, so whatever one test sets would reach the next. SetUp sets what the tests here need and
// TearDown clears every hook used in this file.
class LSPDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        // Only the folder is made, not the template file, so a test that writes no templates runs
        // the no-file case.
        QDir().mkpath(Dir.path() + "/Data");
        // The environment takes the parent folder, and the server dialog finds its file under Data
        // below it.
        DialogEnvironment().DataFolder = Dir.path();
        // Messages are collected instead of shown, so no box blocks the test and the texts can be
        // counted afterwards. The hook holds this fixture's pointer and must not outlive it.
        TLSPForm::ShowError = [this](const QString& T) { Errors << T; };
    }
    // Tests hang lambdas on these hooks that refer to their own local variables. Those variables
    // are gone once the test body ends, so the hooks have to be emptied before another form can
    // call them.
    void TearDown() override {
        DialogEnvironment().DataFolder.clear();
        TLSPForm::ShowError = nullptr;
        TLSPForm::MemoAnswer = nullptr;
        TLSPForm::ExtensionAnswer = nullptr;
        TLSPForm::SelectFolder = nullptr;
    }
    QString File() const { return Dir.path() + "/Data/LSPTemplates.ini"; }
    // The bytes go out exactly as given, so a test decides on byte order mark and line ends
    // itself. The file is closed when the function returns, before a dialog reads it.
    void WriteTemplates(const QByteArray& Text) {
        QFile f(File());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text);
    }
    // Every test gets its own fixture object and with it a fresh folder, which is removed with the
    // object.
    QTemporaryDir Dir;
    QStringList Errors;
};

// The shipped templates: each starts its program over stdio, names a language id for every extension line and
// gives options that are a JSON object; picked in the server dialog, a template's program not on PATH is marked
// not installed.
TEST_F(LSPDialogs, TheShippedTemplatesAreCompleteAndMarkedByPath) {
    // Works on a copy, so nothing the dialogs do can touch the file in the source tree.
    QFile::copy(QvTestSourceDir() + "/InstallData/Data/LSPTemplates.ini", File());
    auto ini = OpenLSPTemplates(File());
    const QStringList names = LSPTemplateNames(*ini);
    EXPECT_EQ(names, (QStringList{"bash-language-server", "ccls", "clangd", "gopls", "pylsp", "rust-analyzer",
                                  "typescript-language-server", "vscode-css-language-server", "vscode-html-language-server"}));
    for (const QString& n : names) {
        SCOPED_TRACE(n.toStdString());
        const TLSPTemplate t = TLSPTemplate::Read(*ini, n);
        EXPECT_EQ(t.Command, n);
        EXPECT_TRUE(t.Stdio && !t.SocketClient && !t.SocketServer);
        // With no extensions the loop below would check nothing and still pass, hence the fatal
        // check.
        ASSERT_FALSE(t.Extensions.isEmpty());
        for (const QString& e : t.Extensions) {
            EXPECT_TRUE(e.startsWith(u'.')) << e.toStdString();
            // Everything after the first equals sign counts as the id: ".cpp;.h=cpp" gives "cpp",
            // while a line without the sign gives an empty text and fails.
            EXPECT_FALSE(e.section(u'=', 1).trimmed().isEmpty()) << "a language id: " << e.toStdString();
        }
        // Options may be left out. Text that does not parse yields a null document, which is no
        // object, so broken JSON fails here too.
        if (!t.InitOptions.isEmpty()) EXPECT_TRUE(QJsonDocument::fromJson(t.InitOptions.toUtf8()).isObject()) << t.InitOptions.toStdString();
    }
    EXPECT_EQ(TLSPTemplate::Read(*ini, "typescript-language-server").Argument, "--stdio");
    EXPECT_EQ(TLSPTemplate::Read(*ini, "bash-language-server").Argument, "start");

    TLSPForm f;
    f.show();
    // The loop below uses a row number of the list as an index into names, so both must agree
    // entry by entry. The template names can be looked up as programs because each was checked
    // above to equal its command.
    ASSERT_EQ(Items(f.cboServerName), names);
    // What PATH does not have is not installed (what it has must also answer: the test below).
    for (int i = 0; i < f.cboServerName->count(); ++i)
        if (QStandardPaths::findExecutable(names[i]).isEmpty())
            EXPECT_FALSE(f.cboServerName->itemData(i, kLSPInstalledRole).toBool()) << names[i].toStdString();
    // The label under the dialog says where the command's program is, or that PATH has none.
    f.EditCommand->setText("sh");
    EXPECT_EQ(f.LabelInstalled->text(), "Installed: " + QStandardPaths::findExecutable("sh"));
    f.EditCommand->setText("no-such-language-server");
    EXPECT_EQ(f.LabelInstalled->text(), "Not installed: no-such-language-server was not found on PATH.");
    f.EditCommand->clear();
    EXPECT_TRUE(f.LabelInstalled->isHidden());
}

// A program on PATH is installed only when it answers its version question: a toolchain launcher without the
// component (rustup's "Unknown binary") is found but fails.
TEST_F(LSPDialogs, OnlyAProgramThatAnswersItsVersionIsMarkedInstalled) {
    const QString bin = Dir.path() + "/bin";
    QDir().mkpath(bin);
    // Writes a small shell script and makes it executable, since the search on PATH accepts only
    // executable files. The file is closed before anything runs it, because a program still open
    // for writing cannot be started on Linux.
    auto program = [&](const QString& Name, const QByteArray& Body) {
        QFile f(bin + "/" + Name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + Body);
        f.close();
        QFile::setPermissions(f.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    // Answers the default question only: called with --version it prints a line and exits with 0,
    // called with anything else it exits with 2.
    program("qv-answering-ls", "[ \"$1\" = --version ] && echo 'qv-answering-ls 1.0' && exit 0\nexit 2\n");
    program("qv-shim-ls", "echo \"error: Unknown binary 'qv-shim-ls'\" >&2\nexit 1\n");
    // Succeeds for the word version and fails with 2 for --version, so it can be marked installed
    // only if the template's VersionArgument is used. It prints nothing, so the exit code alone
    // has to be enough.
    program("qv-subcommand-ls", "[ \"$1\" = version ] && exit 0\nexit 2\n");
    const QByteArray path = qgetenv("PATH");
    // The script folder goes in front and the old value stays behind it, so the names above are
    // found first and the usual programs remain reachable.
    qputenv("PATH", QFile::encodeName(bin) + ":" + path);
    WriteTemplates("[answering]\nCommand=qv-answering-ls\nStdio=1\nExtensions=.a=a|\n"
                   "[shim]\nCommand=qv-shim-ls\nStdio=1\nExtensions=.b=b|\n"
                   "[subcommand]\nCommand=qv-subcommand-ls\nVersionArgument=version\nStdio=1\nExtensions=.c=c|\n");
    TLSPForm f;
    f.show();
    // PATH is put back before the first assertion that could leave the test early. It also means
    // the programs must have been looked up by the time show returns; answers that come later do
    // not depend on the changed PATH.
    qputenv("PATH", path);
    ASSERT_EQ(Items(f.cboServerName), (QStringList{"answering", "shim", "subcommand"}));
    // The answers come while the dialog is up: it never waits for a program.
    auto installed = [&](int i) { return f.cboServerName->itemData(i, kLSPInstalledRole).toBool(); };
    EXPECT_FALSE(installed(0)) << "not marked before the program has answered";
    // The wait covers only the two programs that should be marked, with a limit of 60 seconds for
    // slow machines. A refusal sets no mark that could be waited for, so the failing row cannot be
    // part of the condition. qWait keeps events running, through which the answers arrive.
    QElapsedTimer t;
    t.start();
    while (!(installed(0) && installed(2)) && t.elapsed() < 60000) QTest::qWait(20);
    // Gives the failing program's result some more time to arrive, so that a wrong mark would show
    // and the tooltip is there to compare.
    QTest::qWait(200);
    EXPECT_TRUE(installed(0));
    EXPECT_FALSE(f.cboServerName->itemData(1, kLSPInstalledRole).toBool());
    // The tooltip names the full path that was found, then the question as it was asked. This
    // template has no VersionArgument, so the question is the default --version.
    EXPECT_EQ(f.cboServerName->itemData(1, Qt::ToolTipRole).toString(),
              "Not installed: " + bin + "/qv-shim-ls does not answer \"qv-shim-ls --version\".");
    EXPECT_TRUE(f.cboServerName->itemData(2, kLSPInstalledRole).toBool());
}

TEST_F(LSPDialogs, WithoutTemplateFileTheListIsEmptyAndOkWaitsForAName) {
    TLSPForm f;
    f.show();
    EXPECT_EQ(f.cboServerName->count(), 0);
    EXPECT_FALSE(f.btnOk->isEnabled());
    EXPECT_FALSE(f.btnAddTemplate->isEnabled());
    EXPECT_TRUE(f.rbCommandline->isChecked());
    EXPECT_FALSE(f.txtPort->isEnabled()) << "host and port follow the channel";
    QTest::keyClicks(f.cboServerName->lineEdit(), "x");
    EXPECT_TRUE(f.btnOk->isEnabled());
    // setChecked emits toggled but not clicked, so the host and port fields must follow the state
    // of the button and not the mouse.
    f.rbSocketAsClient->setChecked(true);
    EXPECT_TRUE(f.txtHost->isEnabled());
    EXPECT_TRUE(f.txtPort->isEnabled());
}

TEST_F(LSPDialogs, PickingATemplateReplacesItsFieldsAndKeepsEnvironmentAndPaths) {
    // The sections stand in the wrong order on purpose to check the sorting. The second one fills
    // each field a template can replace here, with values that differ from those loaded below.
    WriteTemplates("[zeta]\r\nCommand=z\r\n[Clangd]\r\nCommand=clangd\r\nArgument=--log=error\r\nInitDir=/srv\r\n"
                   "Stdio=0\r\nSocketClient=1\r\nHost=10.0.0.1\r\nPort=7000\r\nInitOptions={\"a\":1}\r\n"
                   "Extensions=.cpp;.h=cpp|.c=c|\r\n");
    TLSPForm f;
    TLSPServerOptions o;
    o.LSPServerName = "old";
    o.LSPServerPath = "old-cmd";
    // A template has no key for environment or folders, so these two values must survive the pick,
    // while the old extension, command, channel and port must go.
    o.LSPEnvironment = {"A=1", "B=x y"};
    o.LSPExtensions = {".x=x"};
    o.LSPPathList = "/p1|/p2|";
    o.LSPCommandline = true;
    o.LSPPort = 2080;
    f.LoadOptions(o);
    f.show();
    EXPECT_EQ(Items(f.cboServerName), (QStringList{"Clangd", "zeta"})) << "sorted without regard to case";
    // The loaded name matches no template, so it stays as edit text without being added to the
    // list.
    EXPECT_EQ(f.cboServerName->currentText(), "old");
    f.cboServerNameSelect("Clangd");
    // Starts from an empty set of options, so every value compared below was really written by the
    // dialog.
    TLSPServerOptions back;
    f.StoreOptions(back);
    EXPECT_EQ(back.LSPServerName, "Clangd");
    EXPECT_EQ(back.LSPServerPath, "clangd");
    EXPECT_EQ(back.LSPArguments, "--log=error");
    EXPECT_EQ(back.LSPServerInitDir, "/srv");
    // Entries are split at the bar: ".cpp;.h=cpp|.c=c|" gives two, and the closing bar adds no
    // third. The semicolon belongs to the entry and stays.
    EXPECT_EQ(back.LSPExtensions, (QStringList{".cpp;.h=cpp", ".c=c"}));
    EXPECT_TRUE(back.LSPSocketClient && !back.LSPSocketServer && !back.LSPCommandline);
    EXPECT_EQ(back.LSPHost, "10.0.0.1");
    EXPECT_EQ(back.LSPPort, 7000);
    EXPECT_EQ(back.LSPInitOptions, "{\"a\":1}");
    EXPECT_EQ(back.LSPEnvironment, o.LSPEnvironment);
    EXPECT_EQ(back.LSPPathList, "/p1|/p2|");
    EXPECT_TRUE(f.btnAddTemplate->isEnabled());
}

TEST_F(LSPDialogs, ChannelKeysAndExtensionListsLoadAsStored) {
    // Shows the precedence of the keys. Without any key the command line is taken, as it is when
    // Stdio is no number. Stdio=0 alone means socket server. A socket key wins over Stdio=1, and
    // client wins over server when both are set.
    struct Case {
        const char* Keys;
        const char* Checked;
    } channels[] = {
        {"", "rbCommandline"},
        {"Stdio=0\r\n", "rbSocketAsServer"},
        {"Stdio=1\r\nSocketServer=1\r\n", "rbSocketAsServer"},
        {"SocketServer=1\r\nSocketClient=1\r\n", "rbSocketAsClient"},
        {"Stdio=x\r\n", "rbCommandline"},
    };
    for (const Case& c : channels) {
        WriteTemplates(QByteArray("[t]\r\n") + c.Keys);
        TLSPForm f;
        f.show();
        f.cboServerNameSelect("t");
        // The button is looked up by its object name, so the strings in the table must match the
        // names given to the widgets.
        EXPECT_TRUE(f.findChild<QRadioButton*>(c.Checked)->isChecked()) << c.Keys;
        EXPECT_EQ(f.txtPort->text(), "5000") << "the template default, not the dialog's own";
    }
    // A closing bar ends the last entry, an empty part in the middle is kept as an empty entry,
    // and an empty value gives no entry at all rather than one empty one.
    struct Ext {
        const char* Value;
        QStringList Entries;
    } exts[] = {{"a|b|", {"a", "b"}}, {"a||b", {"a", "", "b"}}, {"", {}}};
    for (const Ext& e : exts) {
        WriteTemplates(QByteArray("[t]\r\nCommand=c\r\nExtensions=") + e.Value + "\r\n");
        TLSPForm f;
        f.show();
        f.cboServerNameSelect("t");
        EXPECT_EQ(Items(f.ListBoxExtensions), e.Entries) << e.Value;
        // Name and command are filled in all three cases, so the button's state depends on the
        // extensions alone.
        EXPECT_EQ(f.btnAddTemplate->isEnabled(), !e.Entries.isEmpty()) << e.Value;
    }
}

TEST_F(LSPDialogs, SavingATemplateOverwritesAnyCaseAndKeepsTheTcpSide) {
    // The file starts with a UTF-8 mark, spells the section in its own way and holds a key the
    // dialog does not know. All three must survive the save.
    WriteTemplates("\xEF\xBB\xBF[ClangD]\r\nCommand=old\r\nExtra=kept\r\n");
    {
        TLSPForm f;
        f.show();
        f.cboServerName->setEditText("clangd");
        EXPECT_FALSE(f.btnAddTemplate->isEnabled()) << "no command, no extension yet";
        f.EditCommand->setText("clangd");
        EXPECT_FALSE(f.btnAddTemplate->isEnabled());
        // Stands in for the extension dialog: returning true means OK, and the two texts are
        // joined to ".cpp;.h=cpp" in the list.
        TLSPForm::ExtensionAnswer = [](QString& E, QString& Id) { E = ".cpp;.h", Id = "cpp"; return true; };
        f.btnAddExtClick();
        EXPECT_TRUE(f.btnAddTemplate->isEnabled());
        f.rbSocketAsClient->setChecked(true);
        f.txtPort->setText("4100");
        f.btnAddTemplateClick();
        EXPECT_EQ(Items(f.cboServerName), (QStringList{"ClangD"})) << "one entry for both spellings";
        f.ListBoxExtensions->setCurrentRow(0);
        // Happens after the save, so it changes only the open dialog. The second form below still
        // reads the extension from the file.
        f.btnDelExtClick();
        EXPECT_FALSE(f.btnAddTemplate->isEnabled()) << "the last extension removed";
    }
    QFile raw(File());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.readAll().startsWith("\xEF\xBB\xBF")) << "the file keeps its encoding";
    TLSPForm f;
    f.show();
    // A third spelling finds the same section, so the lookup ignores case as the save does.
    f.cboServerNameSelect("CLANGD");
    EXPECT_TRUE(f.rbSocketAsClient->isChecked()) << "TCP as client comes back as client";
    EXPECT_EQ(Items(f.ListBoxExtensions), (QStringList{".cpp;.h=cpp"}));
    EXPECT_EQ(f.txtPort->text(), "4100");
    auto ini = OpenLSPTemplates(File());
    EXPECT_EQ(ini->ReadString("clangd", "Extra", ""), "kept") << "overwritten key by key";
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(LSPDialogs, ATemplateFileThatCannotBeWrittenIsReportedAndTheListKeepsTheName) {
    QDir(Dir.path()).rmdir("Data");
    // A plain file under the folder's name makes the write fail whatever rights the user running
    // the tests has, which a read-only folder would not ensure.
    QFile blocker(Dir.path() + "/Data");  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TLSPForm f;
    f.show();
    f.cboServerName->setEditText("srv");
    f.EditCommand->setText("srv");
    f.ListBoxExtensions->addItem(".s=s");
    // The extension was put into the list widget directly, past the button that normally adds it,
    // so the button's state has to be refreshed by hand.
    f.UpdateTemplateButton();
    f.btnAddTemplateClick();
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains("LSPTemplates.ini")) << Errors[0].toStdString();
    EXPECT_EQ(Items(f.cboServerName), (QStringList{"srv"}));
}

TEST_F(LSPDialogs, OkRefusesABadPortForTcpAndLeavesTheCallerAlone) {
    // The values are no number, one below the range, one above the highest port 65535, and a
    // number too large for 32 bits, which must be refused and not wrapped into a valid port.
    for (const char* port : {"", "0", "65536", "99999999999"}) {
        TLSPForm f;
        TLSPServerOptions o;
        o.LSPServerName = "s";
        o.LSPSocketServer = true;
        o.LSPPort = 3000;
        f.LoadOptions(o);
        f.show();
        f.txtPort->setText(port);
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
        // Zero is also the result of a dialog that was rejected, so the result alone would not
        // prove that OK was refused. The dialog must still be open.
        EXPECT_TRUE(f.isVisible()) << port;
        EXPECT_EQ(f.result(), 0) << port;
    }
    // One message for each of the four ports, none twice.
    EXPECT_EQ(Errors.size(), 4);
    // Standard input needs no port: OK closes, and the stored port stays.
    TLSPForm f;
    TLSPServerOptions o;
    o.LSPServerName = "s";
    o.LSPCommandline = true;
    o.LSPPort = 3000;
    f.LoadOptions(o);
    f.show();
    f.txtPort->clear();
    QTest::mouseClick(f.btnOk, Qt::LeftButton);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    f.StoreOptions(o);
    EXPECT_EQ(o.LSPPort, 3000);
    TLSPForm d;
    d.show();
    QTest::mouseClick(d.btnDelete, Qt::LeftButton);
    // Delete closes the dialog with a code of its own, so the caller can tell it from OK and
    // Cancel.
    EXPECT_EQ(d.result(), TLSPForm::mrDelete);
}

TEST_F(LSPDialogs, MemoEditsOfOptionsEnvironmentAndPaths) {
    TLSPForm f;
    f.show();
    QString shown;
    // Plays the user in the memo window: keeps the text it was handed, puts an edited one in its
    // place and answers OK.
    TLSPForm::MemoAnswer = [&](QString& T) {
        shown = T;
        T = "{\r\n\t\"a b\": [1,\r\n 2]\r\n}\r\n";
        return true;
    };
    f.EditInitOptions->setText("{\"x\":1}");
    f.btnInitOptionsClick();
    // The single line is laid out for editing with a tab and CRLF line ends. On the way back
    // blanks and breaks between the parts go, but the blank inside the name "a b" stays because it
    // is part of a string.
    EXPECT_EQ(shown, "{\r\n\t\"x\": 1\r\n}");
    EXPECT_EQ(f.EditInitOptions->text(), "{\"a b\":[1,2]}");
    TLSPForm::MemoAnswer = [&](QString& T) {
        shown = T;
        T = "A=1\r\nB=x y\r\n";
        return true;
    };
    f.EditEnvironmentVars->setText("A=1;B=2");
    f.EditEnvironmentVarsRightButtonClick();
    // Variables are parted by semicolons in the field and by lines in the memo. A variable
    // containing a blank comes back as a whole in quotes, B=x y as "B=x y".
    EXPECT_EQ(shown, "A=1\r\nB=2");
    EXPECT_EQ(f.EditEnvironmentVars->text(), "A=1;\"B=x y\"");
    // A memo with nothing but white space empties the field instead of being treated as faulty
    // JSON.
    TLSPForm::MemoAnswer = [](QString& T) { T = " \r\n "; return true; };
    f.btnInitOptionsClick();
    EXPECT_EQ(f.EditInitOptions->text(), "");
    TLSPForm::MemoAnswer = [](QString& T) { T = "changed"; return false; };
    f.EditInitOptions->setText("{}");
    f.btnInitOptionsClick();
    EXPECT_EQ(f.EditInitOptions->text(), "{}") << "Cancel changes nothing";

    QString next = "/Work/A";
    // The lambda refers to next, so changing the variable changes the folder the following click
    // receives.
    TLSPForm::SelectFolder = [&](QString& F) { F = next; return true; };
    f.btnAddLSPPathClick();
    next = "/work/a";
    f.btnAddLSPPathClick();
    // The second folder differs only in case and counts as already present, so the first spelling
    // stays.
    EXPECT_EQ(Items(f.lbLSPPaths), (QStringList{"/Work/A"}));
    EXPECT_FALSE(f.btnDeleteLSPPath->isEnabled());
    // Calls the handler directly, past the disabled button, so the handler has to check the
    // selection itself.
    f.btnDeleteLSPPathClick();
    EXPECT_EQ(f.lbLSPPaths->count(), 1) << "nothing selected, nothing removed";
    f.lbLSPPaths->setCurrentRow(0);
    EXPECT_TRUE(f.btnDeleteLSPPath->isEnabled());
    f.btnDeleteLSPPathClick();
    EXPECT_EQ(f.lbLSPPaths->count(), 0);
}

TEST_F(LSPDialogs, TemplateDialogAddsEditsAndDeletes) {
    WriteTemplates("[b]\r\nCommand=<x>\r\nArgument=--opt=<y>&\r\nStdio=0\r\nHost=h\r\nPort=1\r\nOther=1\r\n");
    TLSPTemplateForm t;
    // This dialog is given the Data folder itself, unlike the environment above, which holds its
    // parent.
    t.FDataFolder = Dir.path() + "/Data";
    t.show();
    EXPECT_EQ(Items(t.cboTemplates), (QStringList{"b"}));
    EXPECT_TRUE(t.ElHTMLLabel1->text().contains("--opt=&lt;y&gt;&amp;")) << "values are escaped";
    EXPECT_TRUE(t.ElHTMLLabel1->text().contains("TCP Socket (as server)"));

    // Add through the server dialog in template mode.
    QTimer::singleShot(0, [] {
        // Runs inside the modal loop that btnAddClick starts, so the timer has to be set before
        // that call. The click on OK at the end is what lets btnAddClick return.
        auto* f = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        auto* form = static_cast<TLSPForm*>(f);
        EXPECT_FALSE(form->btnAddTemplate->isEnabled());
        EXPECT_FALSE(form->btnDelete->isEnabled());
        // The file holds "b", yet in template mode the server dialog offers no templates to pick
        // from.
        EXPECT_EQ(form->cboServerName->count(), 0);
        form->cboServerName->setEditText("A");
        form->EditCommand->setText("acmd");
        QTest::mouseClick(form->btnOk, Qt::LeftButton);
    });
    t.btnAddClick();
    EXPECT_EQ(t.cboTemplates->currentText(), "A");
    EXPECT_TRUE(t.ElHTMLLabel1->text().contains("acmd"));

    // Rename "b": the old section goes with every key, the new one holds the dialog's keys.
    t.cboTemplates->setCurrentIndex(t.cboTemplates->findText("b"));
    QTimer::singleShot(0, [] {
        auto* form = static_cast<TLSPForm*>(QApplication::activeModalWidget());
        EXPECT_TRUE(form->rbSocketAsServer->isChecked());
        EXPECT_TRUE(form->txtPort->isEnabled());
        form->cboServerName->setEditText("c");
        QTest::mouseClick(form->btnOk, Qt::LeftButton);
    });
    t.btnEditClick();
    // The new name takes the row of the old one and the added template stays behind it; the list
    // is not sorted again.
    EXPECT_EQ(Items(t.cboTemplates), (QStringList{"c", "A"})) << "renamed in place";
    {
        auto ini = OpenLSPTemplates(File());
        EXPECT_FALSE(ini->ValueExists("b", "Other"));
        EXPECT_EQ(ini->ReadString("c", "Command", ""), "<x>");
    }
    // After the first deletion another template is chosen by itself, so the second call removes
    // that one without a selection in between.
    t.btnDeleteClick();
    t.btnDeleteClick();
    EXPECT_EQ(t.cboTemplates->count(), 0);
    EXPECT_FALSE(t.btnEdit->isEnabled());
    const QString info = t.ElHTMLLabel1->text();
    EXPECT_TRUE(info.contains("<b>Command</b>") && info.contains("Commandline (stdio)")) << info.toStdString();
    t.btnDeleteClick();  // nothing chosen: nothing happens
    auto ini = OpenLSPTemplates(File());
    EXPECT_TRUE(LSPTemplateNames(*ini).isEmpty());
}

TEST(LSPExtensionDialog, OffersTheLanguageIdsAndTakesWhatIsTyped) {
    TLSPExtensionForm f;
    // Count, first and last entry pin the list: 58 ids in rows 0 to 57.
    EXPECT_EQ(f.cboLangId->count(), 58);
    EXPECT_EQ(f.cboLangId->itemText(0), "abap");
    EXPECT_EQ(f.cboLangId->itemText(57), "yaml");
    f.cboLangId->setEditText("my-lang");
    EXPECT_EQ(f.Extensions() + "=" + f.LanguageId(), "=my-lang");
    // Typed as a user types it, then Enter and a click on OK: what was typed is the id, never an id of the list
    // that begins with it ("clojure" stands before "c") or differs in case.
    f.show();
    for (const char* typed : {"c", "C", "py", "cpp"}) {
        f.cboLangId->setEditText(QString());
        f.cboLangId->setFocus();
        // Real key strokes are needed because completion acts on typing and not on text set by
        // code. Enter and the loss of focus that follow are further moments at which a combo box
        // may replace the text.
        QTest::keyClicks(f.cboLangId->lineEdit(), QString::fromLatin1(typed));
        QTest::keyClick(f.cboLangId->lineEdit(), Qt::Key_Return);
        f.btnOk->setFocus();
        EXPECT_EQ(f.LanguageId(), QString::fromLatin1(typed));
    }
}

}  // namespace lsp_dlg_test
