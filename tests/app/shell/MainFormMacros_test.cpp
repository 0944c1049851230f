// The macro commands on the real main window: quick record, stop and play into the macro files, one undo per
// play, the stop question, the macro entries and their shortcut actions, the repetition of play N times, and
// the tag insertion that the markup commands share.
#include "MainFormFixture.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/dialogs/InputBox.h"
#include "app/macros/MacroDialogs.h"
#include "app/macros/MacroFiles.h"
#include "app/search/window/SearchModalForm.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

#include <QLabel>
#include <QMenu>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace MainFormMacrosTest {

struct TMacroFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    TQvDocumentMemo* Memo = nullptr;
    int Asked = 0;
    int Answer = mrYes;
    void SetUp() override
    {
        TMainFormFixture::SetUp();
        Form = Create();
        Form->show();
        Form->Helper()->OnPrompt = [this](const QString&, const QString&, int, TPromptType) {
            ++Asked;
            return Answer;
        };
        Memo = Form->Documents()->NewTextFile("a.txt", 0, false);
        ASSERT_TRUE(Memo);
        Memo->setFocus();
    }
    void TearDown() override
    {
        Form->FMacroRecording = false;
        Form.reset();
        TMainFormFixture::TearDown();
    }
    QString MacroDir() const { return Data + "/Data/Macros/"; }
    QByteArray FileOf(const QString& Name) const
    {
        QFile f(MacroDir() + Name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList MacroEntries() const
    {
        QStringList names;
        bool after = false;
        for (QAction* a : Form->Menu("MacrosMenu")->actions()) {
            if (after) names << a->text().section(u'\t', 0, 0);
            after = after || a->objectName() == u"MacroDevider";
        }
        return names;
    }
    int MacroActions() const
    {
        int n = 0;
        for (TQvAction* a : Form->ActionList()->Actions()) n += a->Category == u"UserMacro";
        return n;
    }
};

TEST_F(TMacroFixture, QuickRecordStopPlayAndUndo)
{
    Form->tbMacroSpeedRecClick();
    ASSERT_TRUE(Memo->RecordMacro());
    QTest::keyClicks(Memo, "ab");
    QTest::keyClick(Memo, Qt::Key_Return);
    Form->tbMacroStopClick();
    EXPECT_FALSE(Memo->RecordMacro());
    EXPECT_EQ(FileOf("_QuickMacro.mcr"), QByteArray("0 0 a\r\n0 0 b\r\n4 0 \r\n"));
    EXPECT_EQ(FileOf("_macrolist.txt"), QByteArray("_QuickMacro|0\r\n"));
    EXPECT_EQ(MacroEntries(), QStringList({"_QuickMacro"}));
    Form->tbMacroPlayClick();
    Form->tbMacroPlayClick();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Memo->LineText(i), "ab") << i;
    EXPECT_EQ(Memo->LineCount(), 4);
    Memo->Undo();
    EXPECT_EQ(Memo->LineCount(), 3) << "one undo takes back one play";
    EXPECT_EQ(Memo->LineText(1), "ab");
}

// Ctrl+Shift+R toggles the quick recording; while it records, the status bar names the macro and Ctrl+M (the play
// key, waiting then) types nothing.
TEST_F(TMacroFixture, QuickRecordKeyTogglesAndThePlayKeyTypesNothingWhileRecording)
{
    QApplication::setActiveWindow(Form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Memo->setFocus();
    auto* status = Form->findChild<QLabel*>("MacroStatus");
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->isHidden());
    QTest::keyClick(Memo, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(Memo->RecordMacro());
    EXPECT_FALSE(status->isHidden());
    EXPECT_TRUE(status->text().contains("_QuickMacro")) << status->text().toStdString();
    QTest::keyClicks(Memo, "xy");
    QTest::keyClick(Memo, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(Memo->LineCount(), 1);
    EXPECT_EQ(Memo->LineText(0), "xy");
    QTest::keyClick(Memo, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(Memo->RecordMacro());
    EXPECT_FALSE(Form->FMacroRecording);
    EXPECT_TRUE(status->isHidden());
    EXPECT_EQ(FileOf("_QuickMacro.mcr"), QByteArray("0 0 x\r\n0 0 y\r\n"));
    // Not recording, Ctrl+M plays it.
    QTest::keyClick(Memo, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(Memo->LineText(0), "xyxy");
}

TEST_F(TMacroFixture, StopQuestionOfUnrecordableCommands)
{
    Form->tbMacroSpeedRecClick();
    const int docs = Form->Documents()->GetPageControlFromIndex(Form->Documents()->ActiveDocumentView())->PageCount();
    Answer = mrNo;
    Form->FindAction("NewFileAction")->trigger();
    EXPECT_EQ(Asked, 1);
    EXPECT_TRUE(Form->FMacroRecording) << "No keeps recording";
    EXPECT_EQ(Form->Documents()->GetPageControlFromIndex(Form->Documents()->ActiveDocumentView())->PageCount(), docs);
    Answer = mrYes;
    Form->FindAction("NewFileAction")->trigger();
    EXPECT_FALSE(Form->FMacroRecording);
    EXPECT_EQ(Form->Documents()->GetPageControlFromIndex(Form->Documents()->ActiveDocumentView())->PageCount(), docs + 1);
    EXPECT_TRUE(QFile::exists(MacroDir() + "_QuickMacro.mcr")) << "Yes stops and saves";
}

TEST_F(TMacroFixture, MenuRebuildsKeepOneActionPerShortcutMacro)
{
    QDir().mkpath(MacroDir());
    PutTestFile(MacroDir() + "_macrolist.txt", "Wrap|16461\r\nplain\r\nzero|0\r\n");
    PutTestFile(MacroDir() + "Wrap.mcr", "1 0 W\r\n");
    Form->LoadMacros();
    Form->LoadMacros();
    EXPECT_EQ(MacroEntries(), QStringList({"Wrap", "plain", "zero"}));
    EXPECT_EQ(MacroActions(), 1);
    TQvAction* a = nullptr;
    for (TQvAction* x : Form->ActionList()->Actions())
        if (x->Category == u"UserMacro") a = x;
    ASSERT_TRUE(a);
    EXPECT_EQ(a->toolTip(), QString(QChar(0x00A4)));
    EXPECT_EQ(a->PrimaryShortCut(), 16461);
    EXPECT_TRUE(a->objectName().startsWith("Act_Macro"));
    a->trigger();
    EXPECT_EQ(Memo->MemoText(), "W");
    // The shortcut gone: the action goes too.
    PutTestFile(MacroDir() + "_macrolist.txt", "Wrap|0\r\n");
    Form->LoadMacros();
    EXPECT_EQ(MacroActions(), 0);
}

TEST_F(TMacroFixture, BadMacroFileSaysWhichLineAndPlaysNothing)
{
    QString told;
    Form->OnShowMessage = [&told](const QString& T) { told = T; };
    QDir().mkpath(MacroDir());
    PutTestFile(MacroDir() + "bad.mcr", "1 0 x\r\n300 0 \r\n");
    Form->MacroPlay("bad", 0, nullptr);
    EXPECT_EQ(Memo->MemoText(), "");
    EXPECT_TRUE(told.contains("bad.mcr") && told.contains('2')) << told.toStdString();
    told.clear();
    Form->MacroPlay("../escape", 0, nullptr);
    EXPECT_FALSE(told.isEmpty());
}

TEST_F(TMacroFixture, PlayRepeated)
{
    QDir().mkpath(MacroDir());
    PutTestFile(MacroDir() + "x.mcr", "1 0 x\r\n");
    PutTestFile(MacroDir() + "down.mcr", "1 0 -\r\n96 0 \r\n7 0 \r\n");
    PutTestFile(MacroDir() + "still.mcr", "103 1 \r\n");
    struct Case {
        const char* macro;
        QString doc;
        bool eof;
        int n, max;
        QString text;
    };
    const Case cases[] = {
        {"x", "", false, 0, 0, ""},
        {"x", "", false, 3, 0, "xxx"},
        {"x", "one", true, 0, 0, "xone"},                 // one line: played once
        {"down", "a\r\nb\r\nc", true, 0, 0, "-a\r\n-b\r\n-c"},
        {"down", "a\r\nb\r\nc", true, 0, 2, "-a\r\n-b\r\nc"},
        {"still", "a\r\nb", true, 0, 0, "a\r\nb"},        // changes nothing: ends at once
    };
    for (const Case& c : cases) {
        Memo->SetText(c.doc);
        Memo->SetTextCursor(0, 0, true);
        Form->FMacroName = c.macro;
        Form->MacroRecorderOf(Memo)->Clear();
        Form->PlayMacroRepeated(c.eof, c.n, c.max);
        EXPECT_EQ(Memo->MemoText().replace("\n", "\r\n").replace("\r\r\n", "\r\n"), c.text) << c.macro;
        EXPECT_FALSE(Form->FMacroRepeating);
    }
}

// Play N times with no current macro (after a start, before one was chosen) asks which macro of the list to play,
// or says that there is none, instead of quietly playing nothing.
TEST_F(TMacroFixture, PlayNTimesWithoutACurrentMacroAsksForOneOrSaysThereIsNone)
{
    QStringList told;
    Form->OnShowMessage = [&told](const QString& T) { told << T; };
    int repeatAsked = 0;
    Form->OnPlayNTimesDialog = [&](TPlayMacroNTimesForm& D) {
        ++repeatAsked;
        D.txtNumber->setText("3");
        D.setResult(QDialog::Accepted);
    };
    ASSERT_TRUE(Form->FMacroName.isEmpty());
    // No macro at all: said, and no repetition is asked for.
    Form->PlayMacroNtimesActionExecute();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("no macro")) << told[0].toStdString();
    EXPECT_EQ(repeatAsked, 0);
    // Two macros: the chosen one plays the given number of times and stays the current one; a cancelled choice
    // plays nothing.
    QDir().mkpath(MacroDir());
    PutTestFile(MacroDir() + "one.mcr", "1 0 1\r\n");
    PutTestFile(MacroDir() + "two.mcr", "1 0 2\r\n");
    PutTestFile(MacroDir() + "_macrolist.txt", "one|0\r\ntwo|0\r\n");
    QStringList offered;
    bool accept = false;
    InputBoxShown = [&](TInputQ& Box) {
        offered.clear();
        for (int i = 0; i < Box.ComboBox1->count(); ++i) offered << Box.ComboBox1->itemText(i);
        Box.ComboBox1->setCurrentIndex(1);
        QTimer::singleShot(0, &Box, [&Box, &accept] { accept ? Box.accept() : Box.reject(); });
    };
    Form->PlayMacroNtimesActionExecute();
    EXPECT_EQ(offered, (QStringList{"one", "two"}));
    EXPECT_EQ(repeatAsked, 0);
    EXPECT_EQ(Memo->MemoText(), "");
    accept = true;
    Form->PlayMacroNtimesActionExecute();
    InputBoxShown = nullptr;
    EXPECT_EQ(repeatAsked, 1);
    EXPECT_EQ(Memo->MemoText(), "222");
    EXPECT_EQ(Form->FMacroName, "two");
    // Now there is a current macro: no question.
    offered.clear();
    Form->PlayMacroNtimesActionExecute();
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_EQ(Memo->MemoText(), "222222");
    EXPECT_EQ(told.size(), 1);
}

// Keys that come while a macro repeats wait for the repetition's end (they were dropped, a Ctrl+S typed right after
// the dialog's OK among them); Escape still ends the repetition early.
TEST_F(TMacroFixture, KeysTypedWhileAMacroRepeatsComeAfterItAndEscapeStopsIt)
{
    QDir().mkpath(MacroDir());
    PutTestFile(MacroDir() + "x.mcr", "1 0 x\r\n");
    const QString path = Dir.path() + "/repeat.txt";
    PutTestFile(path, "");
    Form->Documents()->OpenFile(path);
    TQvDocumentMemo* memo = Form->Documents()->GetMemoControl(true);
    ASSERT_TRUE(memo && memo->FilePath() == path);
    memo->setFocus();
    QApplication::setActiveWindow(Form.get());
    QCoreApplication::processEvents();
    Form->FMacroName = "x";
    Form->MacroRecorderOf(memo)->Clear();
    // Typed before the repetition takes its first events: "z", then Ctrl+S.
    auto post = [&](int Key, Qt::KeyboardModifiers Mods, const QString& Text) {
        for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(memo, new QKeyEvent(t, Key, Mods, Text));
    };
    post(Qt::Key_Z, Qt::NoModifier, "z");
    post(Qt::Key_S, Qt::ControlModifier, QString(QChar(19)));
    Form->PlayMacroRepeated(false, 50, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(memo->MemoText(), QString(50, u'x') + "z");
    EXPECT_EQ(ReadTestFile(path), QByteArray(50, 'x') + "z") << "Ctrl+S saved the file after the repetition";
    EXPECT_FALSE(memo->Modified());
    // Escape ends it after the run it came in.
    memo->SetText(QString());
    post(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    Form->PlayMacroRepeated(false, 50, 0);
    EXPECT_EQ(memo->MemoText(), "x");
}

// What `perl -pe Script` makes of File.
static QByteArray Perl(const QString& Script, const QString& File)
{
    QProcess perl;
    perl.start("perl", {"-pe", Script, File});
    if (!perl.waitForFinished(60000) || perl.exitCode() != 0) return "perl failed: " + perl.readAllStandardError();
    return perl.readAllStandardOutput();
}

// A recorded Find next searches for the text and with the options it recorded, whatever the find window searched
// since and after a restart, and the user's search text is left as it was: 1,000 plays make what perl makes.
TEST_F(TMacroFixture, RecordedFindNextReplaysItsOwnTextAfterAnotherSearchAndARestart)
{
    QByteArray doc;
    for (int i = 1; i <= 10000; ++i) doc += QStringLiteral("row %1 alpha beta gamma\n").arg(i, 5, 10, QChar(u'0')).toLatin1();
    const QString path = Dir.path() + "/rows.txt";
    PutTestFile(path, doc);
    PutTestFile(Dir.path() + "/original.txt", doc);
    auto open = [&] {
        Form->Documents()->OpenFile(path);
        TQvDocumentMemo* m = Form->Documents()->GetMemoControl(true);
        EXPECT_TRUE(m && m->FilePath() == path);
        return m;
    };
    // The find window as the user meets it: a search text, Match case, From cursor, Find Next.
    auto find = [&](const QString& Text) {
        TSearchModalForm* d = Form->EnsureSearchDlg();
        d->SetModalForm(false);
        d->ShowSearch(0);
        d->cboFindF->setFocus();
        d->cboFindF->lineEdit()->selectAll();
        QTest::keyClick(d->cboFindF, Qt::Key_Delete);
        QTest::keyClicks(d->cboFindF, Text);
        d->cbCaseF->setChecked(true);
        d->rbFindCursor->setChecked(true);
        d->btnFindNext->click();
        if (d->isVisible()) d->btnCancel->click();
    };
    TQvDocumentMemo* memo = open();
    ASSERT_TRUE(memo);
    memo->SetTextCursor(0, 0, true);
    Form->tbMacroSpeedRecClick();
    find("alpha");
    memo->setFocus();
    QTest::keyClicks(memo, "ALPHA");
    QTest::keyClick(memo, Qt::Key_End);
    QTest::keyClicks(memo, ";");
    Form->tbMacroStopClick();
    ASSERT_TRUE(FileOf("_QuickMacro.mcr").contains(" alpha\r\n")) << FileOf("_QuickMacro.mcr").constData();
    ASSERT_EQ(memo->LineText(0), "row 00001 ALPHA beta gamma;");
    // Another search, then the file saved and the program ended.
    find("beta");
    EXPECT_EQ(memo->Selection(), "beta");
    Form->FindAction("SaveAction")->trigger();
    Form->close();
    Form.reset();
    ClosingFlag = false;
    Form = Create();
    Form->show();
    Form->Helper()->OnPrompt = [this](const QString&, const QString&, int, TPromptType) { return ++Asked, Answer; };
    memo = open();
    ASSERT_TRUE(memo);
    memo->setFocus();
    find("beta");
    const QString userText = Form->Helper()->Search().FindText();
    const TQvFindOptions userOptions = Form->Helper()->Search().FindOptions();
    memo->SetTextCursor(memo->LineLength(0), 0, true);
    Form->OnPlayNTimesDialog = [](TPlayMacroNTimesForm& D) {
        D.txtNumber->setText("1000");
        D.setResult(QDialog::Accepted);
    };
    InputBoxShown = [](TInputQ& Box) {
        Box.ComboBox1->setCurrentIndex(Box.ComboBox1->findText("_QuickMacro"));
        QTimer::singleShot(0, &Box, [&Box] { Box.accept(); });
    };
    Form->PlayMacroNtimesActionExecute();
    InputBoxShown = nullptr;
    EXPECT_EQ(Form->Helper()->Search().FindText(), userText) << "the user's search box is left as it was";
    EXPECT_EQ(Form->Helper()->Search().FindOptions(), userOptions);
    Form->FindAction("SaveAction")->trigger();
    const QByteArray want = Perl("s/alpha/ALPHA/, s/$/;/ if $. <= 1001", Dir.path() + "/original.txt");
    ASSERT_TRUE(want.startsWith("row 00001 ALPHA beta gamma;\n")) << want.left(200).constData();
    EXPECT_TRUE(ReadTestFile(path) == want) << ReadTestFile(path).left(300).constData();
    EXPECT_EQ(Asked, 0) << "no question came";
}

// A question a repeated play raises is asked once: Yes holds for the rest of the repetition, and one Escape on the
// real box ends all of it (the end-of-document question came back on every one of 1,000 plays).
TEST_F(TMacroFixture, ARepeatedPlayAsksItsQuestionOnceAndEscapeEndsTheRepetition)
{
    QDir().mkpath(MacroDir());
    // Find "x" (Match case): from the second play on, every play reaches the end of the document.
    PutTestFile(MacroDir() + "wrap.mcr", "128 1 x\r\n");
    // The same, then "!" over the match.
    PutTestFile(MacroDir() + "mark.mcr", "128 1 x\r\n1 0 !\r\n");
    auto play = [&](const char* Macro) {
        Memo->SetText("a x b");
        Memo->SetTextCursor(0, 0, true);
        Form->FMacroName = Macro;
        Form->MacroRecorderOf(Memo)->Clear();
        Form->PlayMacroRepeated(false, 1000, 0);
        EXPECT_FALSE(Form->FMacroRepeating);
    };
    Answer = mrYes;
    play("wrap");
    EXPECT_EQ(Asked, 1) << "Yes holds for the rest of the repetition";
    EXPECT_EQ(Memo->Selection(), "x");

    // The real box: one Escape.
    Form->Helper()->OnPrompt = nullptr;
    int boxes = 0;
    QPointer<QWidget> seen;
    QTimer escape;
    QObject::connect(&escape, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == seen || !box->isVisible()) return;
        seen = box;
        ++boxes;
        EXPECT_TRUE(box->text().contains("end of the document")) << box->text().toStdString();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    escape.start(10);
    play("mark");
    escape.stop();
    EXPECT_EQ(boxes, 1) << "one Escape ended the whole repetition";
    EXPECT_EQ(Memo->MemoText(), "a ! b") << "the first run's mark, and nothing after the Escape";
    // The next repetition asks again.
    Form->Helper()->OnPrompt = [this](const QString&, const QString&, int, TPromptType) { return ++Asked, mrNo; };
    Asked = 0;
    play("wrap");
    EXPECT_EQ(Asked, 1) << "No ends it as well";
}

// Replace in the find window records while a macro records (it stopped the recording with a question), and the
// macro replays the find and the replacement.
TEST_F(TMacroFixture, ReplaceInTheFindWindowIsRecorded)
{
    Memo->SetText("cat dog cat dog cat");
    Memo->SetTextCursor(0, 0, true);
    Form->tbMacroSpeedRecClick();
    TSearchModalForm* d = Form->EnsureSearchDlg();
    d->SetModalForm(false);
    d->ShowSearch(1);
    d->cboFindR->setEditText("cat");
    d->cboReplaceR->setEditText("cow");
    d->rbReplaceCursor->setChecked(true);
    d->btnReplace->click();
    d->btnReplace->click();
    d->hide();
    ASSERT_TRUE(Form->FMacroRecording) << "the recording goes on";
    Form->tbMacroStopClick();
    EXPECT_EQ(Asked, 0);
    EXPECT_EQ(Memo->LineText(0), "cow dog cat dog cat");
    EXPECT_TRUE(FileOf("_QuickMacro.mcr").contains("129 0 cow\r\n")) << FileOf("_QuickMacro.mcr").constData();
    Memo->SetText("cat cat cat");
    Memo->SetTextCursor(0, 0, true);
    Form->tbMacroPlayClick();
    EXPECT_EQ(Memo->LineText(0), "cow cat cat") << "find, replace, find";
    EXPECT_EQ(Memo->SelStartX(), 4);
    EXPECT_EQ(Memo->SelEndX(), 7);
}

TEST_F(TMacroFixture, InsertTagWrapsAndRecords)
{
    struct Case {
        QString doc;
        int x1, x2, dn, dx;
        QString text;
        int caret;
    };
    const Case cases[] = {
        {"x", 0, 1, 4, -1, "[b]x[/b]", 4},
        {"", 0, 0, 4, -1, "[b][/b]", 3},
        {"x", 0, 1, -4, -1, "[b]x[/b]", 4},
        {"x", 0, 1, 0, -1, "[b][/b]x", 8},
        {"x", 1, 0, 4, -1, "[b]x[/b]", 4},  // reversed selection
    };
    TMacroRecorder* rec = Form->MacroRecorderOf(Memo);
    ASSERT_TRUE(rec);
    for (const Case& c : cases) {
        Memo->SetText(c.doc);
        if (c.x1 != c.x2)
            Memo->SetSelection2(c.x1, 0, c.x2, 0, false, false);
        else
            Memo->SetTextCursor(c.x1, 0, true);
        rec->Clear();
        Memo->SetRecordMacro(true);
        Form->Helper()->InsertTag("[b][/b]", c.dn, c.dx);
        Memo->SetRecordMacro(false);
        EXPECT_EQ(Memo->MemoText(), c.text);
        EXPECT_EQ(Memo->CurX(), c.caret) << c.text.toStdString();
        ASSERT_EQ(rec->ItemCount(), 1);
        EXPECT_EQ(rec->Items()[0], MacroStoredLine(cmdInsertTag, c.caret, c.text));
    }
    // Each line over three lines: three steps; nothing while a macro is recorded.
    Memo->SetText("a\r\nb\r\nc");
    Memo->SetSelection2(0, 2, 1, 0, false, false);
    rec->Clear();
    Memo->SetRecordMacro(true);
    Form->Helper()->InsertTagOnEachLine("<li></li>", 5, -1);
    Memo->SetRecordMacro(false);
    EXPECT_EQ(Memo->LineText(0), "<li>a</li>");
    EXPECT_EQ(Memo->LineText(2), "<li>c</li>");
    EXPECT_EQ(rec->ItemCount(), 3);
    Form->FMacroRecording = true;
    Form->Helper()->InsertTagOnEachLine("<li></li>", 5, -1);
    Form->FMacroRecording = false;
    EXPECT_EQ(Memo->LineText(0), "<li>a</li>") << "nothing while recording";
    // The focused document editor; nil without one.
    Memo->setFocus();
    QApplication::processEvents();
    if (QApplication::focusWidget() == Memo) EXPECT_EQ(Form->Helper()->GetFocusedMemoControl(), Memo);
    Memo->SetTerminalMode(true);
    EXPECT_EQ(Form->Helper()->GetFocusedMemoControl(), nullptr);
    Memo->SetTerminalMode(false);
}

}  // namespace MainFormMacrosTest
