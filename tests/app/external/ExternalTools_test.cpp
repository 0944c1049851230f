// The separate window's insertion and navigation commands on its own editor, with a real document on the main
// window: the date and time by [EditorMisc] LongDateTime (the date alone at midnight), the command prompt started in
// the document's folder (a stand-in terminal writes its working folder) with the program's folder unchanged, next
// occurrence wrapping round with the question, and the sort window that outlives the separate window.
#include "tests/app/search/SearchFixture.h"

#include "app/commands/tools/InsertForms.h"
#include "app/dialogs/InputBox.h"
#include "app/commands/tools/LineForms.h"
#include "app/search/dialogs/HighlightExpressionOptions.h"
#include "app/commands/tools/SortForm.h"
#include "app/documents/Documents.h"
#include "app/external/ExternalMemoForm.h"
#include "app/shell/MainForm.h"
#include "common/MemIni.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace ExternalTools_test {

struct ExternalToolsTest : SearchFixture::TSearchFixture {
    TExternalMemoForm* Window(TQvDocumentMemo* M)
    {
        TExternalMemoForm* W = Form->OpenInNewWindow(TDocuments::SheetOf(M), 0, false, QPoint(400, 300));
        EXPECT_TRUE(W && QTest::qWaitForWindowExposed(W));
        QApplication::setActiveWindow(W);
        M->setFocus();
        QApplication::processEvents();
        return W;
    }
};

// The sort dialogs below Owner (the class has no meta-object of its own, so it is told by its C++ type).
QList<TSortForm*> SortForms(QObject* Owner)
{
    QList<TSortForm*> Out;
    for (QDialog* D : Owner->findChildren<QDialog*>())
        if (auto* S = dynamic_cast<TSortForm*>(D))
            Out << S;
    return Out;
}

// Answers the next modal dialog once it is up (Answer gets it; false leaves it for the caller).
void AnswerModal(std::function<void(QWidget*)> Answer)
{
    // The pending timer holds the poll; the poll itself only a weak reference (no cycle once it has answered).
    auto poll = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> weak = poll;
    *poll = [Answer, weak] {
        if (QWidget* D = QApplication::activeModalWidget()) {
            Answer(D);
            return;
        }
        if (auto p = weak.lock()) QTimer::singleShot(20, [p] { (*p)(); });
    };
    QTimer::singleShot(20, [poll] { (*poll)(); });
}

}  // namespace ExternalTools_test

using ExternalTools_test::ExternalToolsTest;
using ExternalTools_test::SortForms;
using ExternalTools_test::AnswerModal;

TEST_F(ExternalToolsTest, DateAndTimeByTheLongDateTimeSetting)
{
    const QLocale L;
    const struct {
        bool Long;
        QTime Time;
        QString Expected;
    } Cases[] = {
        {false, QTime(0, 0), L.toString(QDate(2026, 3, 4), QLocale::ShortFormat)},
        {false, QTime(10, 30, 5),
         L.toString(QDate(2026, 3, 4), QLocale::ShortFormat) + ' ' + L.toString(QTime(10, 30, 5), QLocale::LongFormat)},
        {true, QTime(0, 0),
         L.toString(QDate(2026, 3, 4), QLocale::LongFormat) + ' ' + L.toString(QTime(0, 0), QLocale::LongFormat)},
    };
    for (const auto& C : Cases) {
        SettingsIni->WriteBool("EditorMisc", "LongDateTime", C.Long);
        TQvDocumentMemo* M = Doc("");
        TExternalMemoForm* W = Window(M);
        ASSERT_TRUE(W);
        W->Now = [&C] { return QDateTime(QDate(2026, 3, 4), C.Time); };
        ASSERT_TRUE(W->RunAction("InsertDateTimeAction"));
        EXPECT_EQ(M->Text(), C.Expected) << C.Long;
        W->close();
        QApplication::processEvents();
    }
}

TEST_F(ExternalToolsTest, CommandPromptStartsInTheDocumentsFolder)
{
    const QString Folder = Dir.path() + "/docs";
    QDir().mkpath(Folder);
    const QString Mark = Dir.path() + "/cwd.txt";
    const QString Script = Dir.path() + "/terminal.sh";
    {
        QFile F(Script);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(("#!/bin/sh\npwd > '" + Mark + "'\n").toUtf8());
    }
    QFile::setPermissions(Script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SettingsIni->WriteString("Tools", "Command", Script);
    TQvDocumentMemo* M = Doc("text");
    M->SetFilePath(Folder + "/a.txt");
    TExternalMemoForm* W = Window(M);
    ASSERT_TRUE(W);
    const QString Before = QDir::currentPath();
    ASSERT_TRUE(W->RunAction("OpenCmdPromptAction"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(Mark).size() > 0; }, 10000));
    QFile F(Mark);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    EXPECT_EQ(QDir(QString::fromUtf8(F.readAll()).trimmed()).canonicalPath(), QDir(Folder).canonicalPath());
    EXPECT_EQ(QDir::currentPath(), Before);
}

TEST_F(ExternalToolsTest, NextOccurrenceWrapsRoundWithTheQuestion)
{
    TQvDocumentMemo* M = Doc("foo bar foo baz");
    TExternalMemoForm* W = Window(M);
    ASSERT_TRUE(W);
    // The search runs on from the caret: at the start of a word that word itself is the next occurrence, and the
    // one after it comes with the next step.
    M->SetTextCursor(8, 0, true);
    ASSERT_TRUE(W->RunAction("NextOccurenceAction"));
    EXPECT_EQ(Sel(M), "8,0-11,0");
    ASSERT_TRUE(W->RunAction("PreviousOccurenceAction"));
    EXPECT_EQ(Sel(M), "0,0-3,0");
    EXPECT_TRUE(Prompts.isEmpty());
    // At the last "foo", ContinueMessage on: asked, Yes selects the first.
    M->SetTextCursor(9, 0, true);
    Answer = mrYes;
    ASSERT_TRUE(W->RunAction("NextOccurenceAction"));
    EXPECT_EQ(Prompts.size(), 1);
    EXPECT_EQ(Sel(M), "0,0-3,0");
    // Continue off: it stays where it is.
    SettingsIni->WriteBool("Search", "Continue", false);
    M->SetTextCursor(9, 0, true);
    ASSERT_TRUE(W->RunAction("NextOccurenceAction"));
    EXPECT_EQ(Prompts.size(), 1);
    EXPECT_EQ(M->CurX(), 9);
}

TEST_F(ExternalToolsTest, TheSortWindowIsTheMainWindowsAndOutlivesTheWindow)
{
    TQvDocumentMemo* M = Doc("b\r\na\r\nc");
    TExternalMemoForm* W = Window(M);
    ASSERT_TRUE(W);
    ASSERT_TRUE(W->RunAction("SortAction"));
    QApplication::processEvents();
    QList<TSortForm*> Sorts = SortForms(Form.get());
    ASSERT_EQ(Sorts.size(), 1) << "owned by the main window, not by the separate one";
    QPointer<TSortForm> Sort = Sorts.first();
    EXPECT_TRUE(Sort->isVisible());
    W->close();
    QApplication::processEvents();
    ASSERT_FALSE(Sort.isNull());
    // The main window's Sort raises the same dialog.
    Form->ActionList()->Execute(Form->FindAction("ShowSortAction"));
    EXPECT_EQ(SortForms(Form.get()), QList<TSortForm*>{Sort.data()});
    EXPECT_TRUE(Sort->isVisible());
}

TEST_F(ExternalToolsTest, EvaluationPastesOrReplacesInTheWindowsEditor)
{
    // Another document is the active tab: the window's document is the one evaluated.
    TQvDocumentMemo* M = Doc("1+1=");
    TExternalMemoForm* W = Window(M);
    ASSERT_TRUE(W);
    M->SelectAll(false);
    ASSERT_TRUE(W->RunAction("EvaluateAndPasteAction"));
    EXPECT_EQ(M->Text(), "1+1=2");
    M->SetText("2,5*2");
    M->SelectAll(false);
    ASSERT_TRUE(W->RunAction("EvaluateAndReplaceAction"));
    EXPECT_EQ(M->Text(), "5");
    // A name asks for its value.
    QStringList Asked;
    Form->OnInputValue = [&Asked](const QString& P) {
        Asked << P;
        return QStringLiteral("2");
    };
    M->SetText("Pi*r*r");
    M->SelectAll(false);
    ASSERT_TRUE(W->RunAction("EvaluateAndReplaceAction"));
    EXPECT_EQ(Asked, QStringList({"r = ?"})) << "asked once, the answer used for both";
    EXPECT_EQ(M->Text(), QLocale().toString(12.5663706143592, 'g', 15));
    Form->OnInputValue = nullptr;
    // The program's own input box: no title, the prompt "name = ?", its answer used.
    QString Title = "unset", Prompt;
    InputBoxShown = [&](TInputQ& Box) {
        Title = Box.windowTitle();
        Prompt = Box.Prompt->text();
        Box.Edit->setText("3");
        QTimer::singleShot(0, &Box, [&Box] { Box.accept(); });
    };
    M->SetText("2*x");
    M->SelectAll(false);
    ASSERT_TRUE(W->RunAction("EvaluateAndReplaceAction"));
    InputBoxShown = nullptr;
    EXPECT_EQ(Title, QString());
    EXPECT_EQ(Prompt, "x = ?");
    EXPECT_EQ(M->Text(), "6");
    // (the offscreen platform hands the focus back to no window after a modal box)
    QApplication::setActiveWindow(W);
    M->setFocus();
    // A text the evaluator cannot read is told and changes nothing.
    M->SetText("1+");
    M->SelectAll(false);
    const int Told = Messages.size() + Prompts.size();
    W->RunAction("EvaluateAndReplaceAction");
    EXPECT_EQ(M->Text(), "1+");
    EXPECT_GT(Messages.size() + Prompts.size(), Told);
}

TEST_F(ExternalToolsTest, TheDialogCommandsOpenTheirDialogForTheWindowsEditor)
{
    TQvDocumentMemo* M = Doc("a,b\r\nc,d\r\ne,f");
    TExternalMemoForm* W = Window(M);
    ASSERT_TRUE(W);
    for (const char* Name : {"InsertAscNumbersAction", "AlignedColumnsAction", "WrapLinesAtMarginAction"}) {
        // Numbers go into a column selection.
        M->SetColumnMode(QLatin1String(Name) == QLatin1String("InsertAscNumbersAction"));
        M->SelectAll(false);
        QString Shown;
        // The modal dialog, once it is up, is recorded and cancelled.
        std::function<void()> Dismiss = [&] {
            if (QWidget* D = QApplication::activeModalWidget()) {
                Shown = QString::fromLatin1(D->metaObject()->className()) + u'/' + D->windowTitle();
                if (auto* Dlg = qobject_cast<QDialog*>(D))
                    Dlg->reject();
                return;
            }
            QTimer::singleShot(20, Dismiss);
        };
        QTimer::singleShot(20, Dismiss);
        const QString Before = M->Text();
        ASSERT_TRUE(W->RunAction(QString::fromLatin1(Name))) << Name;
        EXPECT_FALSE(Shown.isEmpty()) << Name << ": no dialog";
        EXPECT_EQ(M->Text(), Before) << Name << ": cancelled, nothing changes";
    }
}

// The wrap dialog at column 40 splits only the selected lines; a wrap that splits nothing leaves the document
// unmodified; Unwrap, once its question is answered, joins the paragraphs and keeps the blank line between them.
TEST_F(ExternalToolsTest, WrapAtAColumnAndUnwrapInTheWindowsEditor)
{
    const QString Long = "alpha beta gamma delta epsilon zeta eta theta iota kappa";  // 56 characters
    TQvDocumentMemo* M = Doc(QStringList(5, Long).join("\r\n"));
    TExternalMemoForm* W = Window(M);
    ASSERT_TRUE(W);
    M->SetModified(false);
    const auto wrapAt = [&](const QString& Column) {
        AnswerModal([Column](QWidget* D) {
            auto* F = dynamic_cast<TWrapLinesForm*>(D);
            if (!F) return qobject_cast<QDialog*>(D)->reject();
            F->rbWrapAtColumn->setChecked(true);
            F->txtColumn->setText(Column);
            F->accept();
        });
        return W->RunAction("WrapLinesAtMarginAction");
    };
    // Lines 2 and 3 selected (the selection ends inside line 3).
    M->SetSelectionFields(0, 1, 5, 2);
    ASSERT_TRUE(wrapAt("40"));
    QStringList Lines = M->Text().split("\r\n");
    ASSERT_EQ(Lines.size(), 7) << M->Text().toStdString();
    EXPECT_EQ(Lines[0], Long);
    EXPECT_EQ(Lines[5], Long);
    EXPECT_EQ(Lines[6], Long);
    for (int i = 1; i <= 4; ++i) EXPECT_LE(Lines[i].size(), 40) << i;
    EXPECT_EQ((Lines[1] + ' ' + Lines[2]).simplified(), Long) << "split at a blank, nothing lost";
    EXPECT_TRUE(M->Modified());

    // Nothing longer than 80: no split, not modified.
    M->SetText("short\r\nlines");
    M->SetModified(false);
    M->SetSelectionFields(0, 0, 0, 0);
    ASSERT_TRUE(wrapAt("80"));
    EXPECT_EQ(M->Text(), "short\r\nlines");
    EXPECT_FALSE(M->Modified());

    // Unwrap: two paragraphs of two lines.
    M->SetText("one\r\ntwo\r\n\r\nthree\r\nfour");
    M->SetSelectionFields(0, 0, 0, 0);
    QString Asked;
    AnswerModal([&Asked](QWidget* D) {
        auto* Box = qobject_cast<QMessageBox*>(D);
        if (!Box) return qobject_cast<QDialog*>(D)->reject();
        Asked = Box->text();
        for (QAbstractButton* B : Box->buttons())
            if (Box->buttonRole(B) == QMessageBox::AcceptRole) B->click();
    });
    ASSERT_TRUE(W->RunAction("UnwrapLinesAction"));
    EXPECT_EQ(Asked, "This action will unwrap lines and keep paragraphs.");
    EXPECT_EQ(M->Text(), "one two\r\n\r\nthree four");
}

// Insert numbers fills a column block: outside column mode the window offers it not (it would do nothing).
TEST_F(ExternalToolsTest, InsertNumbersNeedsColumnMode)
{
    TQvDocumentMemo* M = Doc("a\r\nb");
    TExternalMemoForm* W = Window(M);
    ASSERT_TRUE(W);
    QAction* A = W->Action("InsertAscNumbersAction");
    ASSERT_TRUE(A);
    for (bool Column : {false, true, false}) {
        M->SetColumnMode(Column);
        W->UpdateActions();
        EXPECT_EQ(A->isEnabled(), Column);
    }
}

// Search > Highlight expressions in the window: the dialog shows the window editor's expressions; one unticked
// there leaves this editor only, the other document keeps its own.
TEST_F(ExternalToolsTest, HighlightExpressionsDialogActsOnTheWindowsEditorOnly)
{
    TQvDocumentMemo* Other = Doc("foo bar");
    TQvDocumentMemo* M = Doc("foo bar");
    for (TQvDocumentMemo* E : {Other, M}) E->AddHighlightExpression("foo", false, false, false, clYellow, clBlack);
    TExternalMemoForm* W = Window(M);
    ASSERT_TRUE(W);
    W->UpdateActions();
    ASSERT_TRUE(W->Action("HighlightExpressionAction") && W->Action("HighlightExpressionAction")->isEnabled());
    QStringList Listed;
    AnswerModal([&Listed](QWidget* D) {
        auto* F = dynamic_cast<THighlightExpressionOptions*>(D);
        if (!F) return qobject_cast<QDialog*>(D)->reject();
        for (int i = 0; i < F->ListBox->count(); ++i) {
            QListWidgetItem* I = F->ListBox->item(i);
            Listed << I->text() + (I->checkState() == Qt::Checked ? "+" : "-");
            if (I->text() == "foo") I->setCheckState(Qt::Unchecked);
        }
        F->btnOK->click();
    });
    ASSERT_TRUE(W->RunAction("HighlightExpressionAction"));
    EXPECT_TRUE(Listed.contains("foo+")) << Listed.join(',').toStdString();
    EXPECT_TRUE(M->HighlightExpressions().isEmpty());
    EXPECT_EQ(Other->HighlightExpressions(), QStringList({"foo"}));
}

// Insert numbers in the window with both fields left empty: a column numbered from 1 by 1.
TEST_F(ExternalToolsTest, InsertNumbersWithEmptyFieldsCountsFromOneByOne)
{
    TQvDocumentMemo* M = Doc("a\r\nb\r\nc");
    TExternalMemoForm* W = Window(M);
    ASSERT_TRUE(W);
    M->SetColumnMode(true);
    M->SetSelectionFields(0, 0, 0, 2);
    AnswerModal([](QWidget* D) {
        auto* F = dynamic_cast<TInsertNumbersForm*>(D);
        if (!F) return qobject_cast<QDialog*>(D)->reject();
        F->txtStart->setText(QString());
        F->txtInc->setText(QString());
        // Its OK button: the default one.
        for (QPushButton* B : F->findChildren<QPushButton*>())
            if (B->isDefault()) {
                B->click();
                break;
            }
    });
    W->UpdateActions();
    ASSERT_TRUE(W->RunAction("InsertAscNumbersAction"));
    EXPECT_EQ(M->Text(), "1a\r\n2b\r\n3c");
}

// Wrap at the window edge: (editor width - gutter - 20) / cell width columns, 92 for an 800 px editor with a 40 px
// gutter and 8 px cells; the split is the one SplitLines makes at that width (and neither one column more nor less).
TEST_F(ExternalToolsTest, WrapAtTheWindowEdgeSplitsAtTheEditorsVisibleColumns)
{
    TQvDocumentMemo* M = Doc(QString());
    TExternalMemoForm* W = Window(M);
    ASSERT_TRUE(W);
    // A monospaced font with 8 px cells.
    bool Found = false;
    for (int Px = 10; Px <= 18 && !Found; ++Px) {
        QFont F(QStringLiteral("DejaVu Sans Mono"));
        F.setStyleHint(QFont::Monospace);
        F.setPixelSize(Px);
        M->SetFont(F);
        Found = M->TextMetrics().CellWidth() == 8 && M->TextMetrics().FixedPitch();
    }
    if (!Found) GTEST_SKIP() << "no monospaced font with 8 px cells";
    W->resize(W->width() + 800 - M->width(), W->height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return M->width() == 800; }, 5000)) << M->width();
    // What SplitLines makes of Text at Columns, on an editor of its own.
    TQvDocumentMemo* R = Doc(QString());
    const auto splitAt = [R](const QString& Text, int Columns) {
        R->SetText(Text);
        R->SplitLines(true, Columns, false);
        return R->Text();
    };
    // Blanks round column 92: each of 91, 92 and 93 columns splits the line in its own place.
    const QString Long = QString(89, u'x') + QString(6, u' ') + QString(60, u'y');
    const QString At92 = splitAt(Long, 92);
    ASSERT_NE(At92, splitAt(Long, 91));
    ASSERT_NE(At92, splitAt(Long, 93));
    M->SetText(Long);
    AnswerModal([&M](QWidget* D) {
        auto* F = dynamic_cast<TWrapLinesForm*>(D);
        if (!F) return qobject_cast<QDialog*>(D)->reject();
        F->rbWrapAtWindowEdge->setChecked(true);
        F->txtColumn->clear();
        M->SetGutterWidth(40);
        F->accept();
    });
    ASSERT_TRUE(W->RunAction("WrapLinesAtMarginAction"));
    EXPECT_EQ(M->Text(), At92);
}
