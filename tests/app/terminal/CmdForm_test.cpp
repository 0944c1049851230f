// The console tab offscreen: the send and output rules on a form without a shell, and a shown form on a real
// bash for the folder and paste rules.
#include "tests/support/PrivateHome.h"
#include "app/terminal/CmdForm.h"
#include "app/terminal/TerminalEnvironment.h"
#include "app/terminal/ShellListboxForm.h"
#include "app/terminal/TerminalOptionsForm.h"
#include "app/terminal/engine/CmdExecuteThread.h"
#include "app/terminal/engine/TerminalText.h"
#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"

#include <QApplication>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeView>
#include <QMenu>
#include <QPushButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace CmdFormTest {

QString ConsoleText(TCmdForm& F) {
    QStringList l;
    for (int i = 0; i < F.memo->LineCount(); ++i) l << F.memo->LineText(i);
    return l.join('\n');
}

// Text typed into the console as its user types it, and Return when Enter.
void Type(TCmdForm& F, const QString& Text, bool Enter = true) {
    QTest::keyClicks(F.memo, Text);
    if (Enter) QTest::keyClick(F.memo, Qt::Key_Return);
}

TEST(CmdForm, ExitIsAskedAndARefusedExitIsDropped) {
    TCmdForm f;
    bool allow = false;
    int asked = 0;
    f.OnExitTerminalQuary = [&](TTerminalWidget*, bool& Can) {
        ++asked;
        Can = allow;
    };
    f.SendText("exit\r\n");
    EXPECT_EQ(f.DoWriteToCommand(), QString());
    EXPECT_EQ(asked, 1);
    // Dropped: neither asked again nor sent with the next line.
    EXPECT_EQ(f.DoWriteToCommand(), QString());
    EXPECT_EQ(asked, 1);
    f.SendText("exit now\r\n");
    EXPECT_EQ(f.DoWriteToCommand(), "exit now\r\n");
    f.SendText("EXIT\r\n");
    allow = true;
    EXPECT_EQ(f.DoWriteToCommand(), QString());
    EXPECT_EQ(asked, 2);
}

TEST(CmdForm, PythonStartsTheInterpreterAsInstalled) {
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    auto fake = [&](const char* Name) {
        QFile f(bin.filePath(Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    const QByteArray path = qgetenv("PATH");
    fake("python3");
    qputenv("PATH", bin.path().toLocal8Bit());
    {
        TCmdForm f;
        f.SendText("python\r\n");
        EXPECT_EQ(f.DoWriteToCommand(), "python3 -i\n");
        EXPECT_TRUE(f.FPythonInteractiveMode);
        EXPECT_EQ(f.FLineBreak, "\n");
    }
    fake("python");
    {
        TCmdForm f;
        f.SendText("python -i\r\n");
        EXPECT_EQ(f.DoWriteToCommand(), "python -i\n");
    }
    qputenv("PATH", path);
}

TEST(CmdForm, OutputRulesPromptEchoAndClear) {
    TCmdForm f;
    f.DoReadFromCommand("/tmp> ");
    EXPECT_EQ(f.FShellPrompt, "/tmp> ");
    EXPECT_EQ(f.FCurrentPath, "/tmp");
    EXPECT_EQ(f.cboShellCombo->currentText(), "/tmp");
    EXPECT_EQ(f.memo->TerminalPromptLength(), 6);
    // The typed line, its echo and the next prompt: the line shows once, even when the echo comes in pieces.
    Type(f, "echo hi");
    EXPECT_EQ(f.DoWriteToCommand(), "echo hi\r\n");
    f.DoReadFromCommand("echo hi\r\n");
    f.DoReadFromCommand("hi\r\n/tmp> ");
    EXPECT_EQ(ConsoleText(f), "/tmp> echo hi\nhi\n/tmp> ");
    // HTML text whose last line ends in ">" is taken as the prompt.
    f.DoReadFromCommand("\r\n<b>");
    EXPECT_EQ(f.FShellPrompt, "<b>");
    EXPECT_EQ(f.FCurrentPath, "/tmp");
    // A form feed clears; NULs go.
    f.DoReadFromCommand(QString("old\fne") + QChar(0) + "w> ");
    EXPECT_EQ(ConsoleText(f), "new> ");
}

// The next command typed before the shell's output for the last one is in: it stays the input line, after the
// output, and goes out whole on Enter (typed before the echo, between the echo and the prompt, and sent before the
// prompt came).
TEST(CmdForm, ACommandTypedAheadOfTheOutputGoesOutWhole) {
    struct TStep {
        const char* Output;  // what the shell writes, else
        const char* Keys;    // what is typed ("\n": Enter)
    };
    const struct {
        const char* Name;
        std::vector<TStep> Steps;
        const char* Console;
    } cases[] = {
        {"before the echo", {{nullptr, "sle"}, {"echo hi\r\n", nullptr}, {nullptr, "ep 100"}, {"/tmp> ", nullptr}, {nullptr, "\n"}},
         "/tmp> echo hi\n/tmp> sleep 100"},
        {"before the prompt", {{"echo hi\r\n", nullptr}, {nullptr, "sle"}, {"/tmp> ", nullptr}, {nullptr, "ep 100\n"}},
         "/tmp> echo hi\n/tmp> sleep 100"},
        {"sent before the prompt", {{"echo hi\r\n", nullptr}, {nullptr, "sleep 100\n"}, {"sleep 100\r\n", nullptr}, {"/tmp> ", nullptr}},
         "/tmp> echo hi\nsleep 100\n/tmp> "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TCmdForm f;
        f.DoReadFromCommand("/tmp> ");
        Type(f, "echo hi");
        EXPECT_EQ(f.DoWriteToCommand(), "echo hi\r\n");
        QString sent;
        for (const TStep& s : c.Steps) {
            if (s.Output) f.DoReadFromCommand(s.Output);
            const QString keys = s.Keys ? QString(s.Keys) : QString();
            if (!keys.isEmpty()) Type(f, QString(keys).remove('\n'), keys.endsWith('\n'));
            sent += f.DoWriteToCommand();
        }
        EXPECT_EQ(sent.toStdString(), "sleep 100\r\n");
        EXPECT_EQ(ConsoleText(f).toStdString(), c.Console);
    }
}

TEST(CmdForm, HistoryKeepsTwentyWithoutEqualNeighboursAndReachesTheOthers) {
    QTemporaryDir data;
    TCmdForm f;
    f.FDataFolder = data.path();
    QStringList others;
    f.OnAddTerminalHistory = [&](TTerminalWidget*, const QString& S) { others << S; };
    for (int i = 0; i < 30; ++i) {
        f.AddToHistoryList(QString::number(i), false);
        f.AddToHistoryList(QString::number(i), false);
    }
    f.AddToHistoryList("x", true);
    EXPECT_EQ(others.size(), 60);  // the repeat is announced too, the external one not
    for (int i = 1; i < f.FHistoryList.size(); ++i) EXPECT_NE(f.FHistoryList[i], f.FHistoryList[i - 1]);
    f.SaveSettings();
    const QStringList saved = TerminalText::ReadLines(data.filePath("CmdHistory.txt"));
    EXPECT_EQ(saved.size(), 20);
    EXPECT_EQ(saved.last(), QString());
    EXPECT_EQ(saved.at(saved.size() - 2), "x");
}

TEST(CmdForm, FavouritesMenuAndDocumentPlaceholders) {
    QTemporaryDir data;
    ASSERT_TRUE(TerminalText::WriteLines(data.filePath("CmdFavorites.txt"), {"a|b|c", "skip"}, false));
    TCmdForm f;
    f.FDataFolder = data.path();
    f.BuildFavoritesMenu();
    const QList<QAction*> items = f.FavoritesMenu->actions();
    ASSERT_GE(items.size(), 6);
    EXPECT_EQ(items[0]->text(), "a");
    EXPECT_EQ(items[0]->data().toString(), "b|c");
    EXPECT_TRUE(items[1]->isSeparator());  // the five fixed items follow
    EXPECT_EQ(items.size(), 6);

    QFile paste(data.filePath("CmdPaste.ini"));
    ASSERT_TRUE(paste.open(QIODevice::WriteOnly));
    paste.write("[Items]\r\nlist=ls <docDir><Enter>\r\nmake=make\r\n");
    paste.close();
    TTerminalEnvironment& env = TerminalEnvironment();
    QString doc;
    env.ActiveDocumentPath = [&] { return doc; };
    f.BuildPasteList();
    EXPECT_EQ(f.cboPaste->count(), 1);  // "<docDir>" hidden without a document
    doc = "/tmp/$(touch X)/a.txt";
    f.BuildPasteList();
    ASSERT_EQ(f.cboPaste->count(), 2);
    EXPECT_EQ(f.FPasteItemsShown[0], "ls '/tmp/$(touch X)'");
    EXPECT_TRUE(f.FPasteRun[0]);
    // A change less than 7 s after the last read is not read.
    ASSERT_TRUE(paste.open(QIODevice::WriteOnly));
    paste.write("[Items]\r\nother=x\r\n");
    paste.close();
    auto touch = [&](int Seconds) {
        QFile t(data.filePath("CmdPaste.ini"));
        ASSERT_TRUE(t.open(QIODevice::ReadWrite));
        ASSERT_TRUE(t.setFileTime(f.FFileDate.addSecs(Seconds), QFileDevice::FileModificationTime));
    };
    touch(3);
    f.BuildPasteList();
    EXPECT_EQ(f.cboPaste->count(), 2);
    touch(30);
    f.BuildPasteList();
    EXPECT_EQ(f.cboPaste->count(), 1);
    env.ActiveDocumentPath = nullptr;
}

TEST(CmdForm, ElementTwoWithoutAStoredColourIsDarkOrangeInConsoleAndDialog) {
    QTemporaryDir data;
    TCmdForm f;
    f.FDataFolder = data.path();
    f.FConfigFile = std::make_unique<TMemIniFile>(data.filePath("CmdCfg.ini"), 65001);
    f.ApplyColors();
    TQvCustomMemoStyles* st = f.memo->SyntaxStyles();
    ASSERT_TRUE(st);
    ASSERT_EQ(st->KeyWords.size(), 12u);
    EXPECT_EQ(st->KeyWords[8]->Name, "#SingleString");
    EXPECT_EQ(st->KeyWords[8]->Color, TColor(36095));
    TTerminalOptionsForm dlg;
    dlg.ConfigFile = f.FConfigFile.get();
    dlg.Memo = f.memo;
    dlg.show();
    dlg.ElementList->setCurrentRow(2);
    EXPECT_EQ(dlg.FElements[2].TextColor, TColor(36095));
    EXPECT_EQ(dlg.Preview->palette().color(QPalette::WindowText), QColor(0xFF, 0x8C, 0x00));
    EXPECT_FALSE(dlg.cboFont->isEnabled());
    // OK writes every element; the console takes the change.
    dlg.OnChooseColor = [](TColor& C, TColor) {
        C = 0x0000FF;
        return true;
    };
    dlg.btnText->click();
    dlg.btnOK->click();
    f.ApplyColors();
    EXPECT_EQ(st->KeyWords[8]->Color, TColor(0x0000FF));
    TMemIniFile reread(data.filePath("CmdCfg.ini"), 65001);
    EXPECT_EQ(reread.ReadInteger("CmdPrompt", "2FontColor", 0), 0x0000FF);
    EXPECT_FALSE(reread.ValueExists("CmdPrompt", "0Color"));
}

// A shown form runs the user's shell: folders by quoted cd, cls through the shell, a paste item that runs.
class TShownForm : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Data.isValid());
        qputenv("SHELL", "/bin/bash");
        Form = std::make_unique<TCmdForm>();
        Form->FDataFolder = Data.path() + "/Data";
        QDir().mkpath(Form->FDataFolder);
        Form->FCurrentPath = Data.path();
        Form->resize(800, 400);
        Form->show();
        ASSERT_TRUE(WaitForPrompt(Data.path())) << ConsoleText(*Form).toStdString();
    }
    bool WaitForPrompt(const QString& Folder, int Ms = 8000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < Ms) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            if (Form->FShellPrompt == Folder + "> " && Form->LastLine() == Folder + "> ") return true;
            QThread::msleep(5);
        }
        return false;
    }
    void Run(const QString& Line) { Type(*Form, Line); }
    TPrivateHome Home;  // (made before the form, gone after it)
    QTemporaryDir Data;
    std::unique_ptr<TCmdForm> Form;
};

TEST_F(TShownForm, FoldersWithShellCharactersAreEnteredAndRunNothing) {
    const QString evil = Data.path() + "/$(touch X)";
    const QString quote = Data.path() + "/it's";
    ASSERT_TRUE(QDir().mkpath(evil));
    ASSERT_TRUE(QDir().mkpath(quote));
    Form->ChangeFolder(evil);
    ASSERT_TRUE(WaitForPrompt(evil)) << ConsoleText(*Form).toStdString();
    EXPECT_EQ(Form->FCurrentPath, evil);
    Form->ChangeFolder(quote);
    ASSERT_TRUE(WaitForPrompt(quote)) << ConsoleText(*Form).toStdString();
    EXPECT_FALSE(QFileInfo::exists(Data.path() + "/X"));
    EXPECT_FALSE(QFileInfo::exists(evil + "/X"));
    EXPECT_FALSE(QFileInfo::exists(quote + "/X"));

    // A paste item listing the document's folder runs that and nothing else.
    QFile(evil + "/doc.txt").open(QIODevice::WriteOnly);
    QFile paste(Form->FDataFolder + "/CmdPaste.ini");
    ASSERT_TRUE(paste.open(QIODevice::WriteOnly));
    paste.write("[Items]\r\nlist=ls <docDir><Enter>\r\n");
    paste.close();
    TerminalEnvironment().ActiveDocumentPath = [&] { return evil + "/doc.txt"; };
    Form->FFileDate = QDateTime();
    Form->BuildPasteList();
    ASSERT_EQ(Form->cboPaste->count(), 1);
    Q_EMIT Form->cboPaste->activated(0);
    TerminalEnvironment().ActiveDocumentPath = nullptr;
    QElapsedTimer t;
    t.start();
    while (!ConsoleText(*Form).contains("\ndoc.txt\n") && t.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    ASSERT_TRUE(WaitForPrompt(quote));
    EXPECT_TRUE(ConsoleText(*Form).contains("\ndoc.txt\n")) << ConsoleText(*Form).toStdString();
    EXPECT_FALSE(QFileInfo::exists(quote + "/X"));
    EXPECT_FALSE(QFileInfo::exists(Data.path() + "/X"));
}

TEST_F(TShownForm, ClsClearsThroughTheShellAndExitEndsTheTab) {
    Run("echo one");
    QElapsedTimer t;
    t.start();
    while (!ConsoleText(*Form).contains("\none\n") && t.elapsed() < 5000) QApplication::processEvents();
    Run("cls");
    t.restart();
    while (ConsoleText(*Form) != Data.path() + "> " && t.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    EXPECT_EQ(ConsoleText(*Form), Data.path() + "> ");
    bool exited = false;
    Form->OnExitTerminal = [&](TTerminalWidget*) { exited = true; };
    Run("exit");
    t.restart();
    while (!exited && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(exited);
    EXPECT_EQ(Form->CmdThread(), nullptr);
}

// The shell is told the console's rows and columns, and told again when the form is resized.
TEST_F(TShownForm, TheShellKnowsTheConsoleSizeAfterAResize) {
    for (const QSize formSize : {QSize(800, 400), QSize(520, 260)}) {
        Form->resize(formSize);
        QElapsedTimer t;
        t.start();
        while (Form->CmdThread() && (Form->CmdThread()->WindowRows() != Form->ConsoleSize().height() ||
                                     Form->CmdThread()->WindowColumns() != Form->ConsoleSize().width()) && t.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(Form->CmdThread());
        const QString size = QString("%1 %2").arg(Form->ConsoleSize().height()).arg(Form->ConsoleSize().width());
        EXPECT_NE(size, "40 120");
        Run("stty size");
        t.restart();
        while (!ConsoleText(*Form).contains("\n" + size + "\n") && t.elapsed() < 8000) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
        EXPECT_TRUE(ConsoleText(*Form).contains("\n" + size + "\n")) << size.toStdString() << " | " << ConsoleText(*Form).toStdString();
    }
}

}  // namespace CmdFormTest

// A path typed into the folder box and Enter: the shell is sent to that folder (Enter in the box's own field and
// in the folder list that opened under it alike). The keys go where the window system sends them, to the focused
// widget: the box, which is its field's focus proxy and hands them on to the field past its filters.
TEST(CmdForm, EnterInTheFolderBoxChangesToTheTypedFolder) {
    TCmdForm f;
    f.show();
    f.DoReadFromCommand("/tmp> ");
    f.cboShellCombo->lineEdit()->setFocus();
    f.cboShellCombo->lineEdit()->clear();
    QTest::keyClicks(f.cboShellCombo, "/usr");
    EXPECT_EQ(f.cboShellCombo->currentText(), "/usr");
    QTest::keyClick(f.cboShellCombo, Qt::Key_Return);
    EXPECT_EQ(f.DoWriteToCommand(), TerminalText::ChangeFolderCommand("/usr").replace("\r\n", f.FLineBreak));
    // The field's own Enter (as a test or a program sends it) too.
    f.cboShellCombo->lineEdit()->clear();
    QTest::keyClicks(f.cboShellCombo->lineEdit(), "/var");
    QTest::keyClick(f.cboShellCombo->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(f.DoWriteToCommand(), TerminalText::ChangeFolderCommand("/var").replace("\r\n", f.FLineBreak));
    // With the folder list open (its arrow) the typing replaces the box's selected text, Enter sends it.
    f.cboShellCombo->showPopup();
    ASSERT_TRUE(f.FShellListBox->isVisible());
    QTest::keyClicks(f.FShellListBox->TreeView, "/etc");
    EXPECT_FALSE(f.FShellListBox->isVisible());
    EXPECT_EQ(f.cboShellCombo->currentText(), "/etc");
    QTest::keyClick(f.cboShellCombo->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(f.DoWriteToCommand(), TerminalText::ChangeFolderCommand("/etc").replace("\r\n", f.FLineBreak));
    // Enter in the open list takes the folder selected there.
    f.cboShellCombo->showPopup();
    QTest::keyClick(f.FShellListBox->TreeView, Qt::Key_Return);
    EXPECT_FALSE(f.FShellListBox->isVisible());
}
