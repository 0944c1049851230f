// The input box, the multi-line text box, the Yes/No/All question and the message prompt, through their
// widgets and real key events.
#include "app/dialogs/DialogEnvironment.h"
#include "app/dialogs/InputBox.h"
#include "app/dialogs/InputForm.h"
#include "app/dialogs/MemoForm.h"
#include "app/dialogs/Prompt.h"

#include "platform/MessageBoxTexts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Readable failures; both files of the suite may share one batch.
#ifndef QV_DIALOGS_TEST_PRINTTO
#define QV_DIALOGS_TEST_PRINTTO
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
#endif

namespace {

// Runs Act on the active modal window once the modal run has started.
void OnModal(std::function<void(QWidget*)> Act) {
    QTimer::singleShot(0, [Act] {
        QWidget* w = QApplication::activeModalWidget();
        if (w) QTest::qWaitForWindowExposed(w);
        Act(w);
    });
}

TEST(InputBox, NumbersOnlyTakesNumbersAndFiltersPastes) {
    const struct {
        const char* Typed;
        const char* Text;
    } typed[] = {{"12:30", "12:30"}, {"1,5", "1,5"}, {"3.25", "3.25"}, {"a-b 7", "7"}, {"-12 x", "12"}};
    for (const auto& t : typed) {
        TInputEdit edit;
        edit.SetNumbersOnly(true);
        QTest::keyClicks(&edit, QString::fromLatin1(t.Typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(t.Text)) << t.Typed;
        QTest::keyClick(&edit, Qt::Key_Backspace);
        EXPECT_EQ(edit.text(), QString::fromLatin1(t.Text).chopped(1)) << "backspace works";
    }
    // Both paste keys go through the filter and replace the selection.
    for (const auto& keys : {std::pair{Qt::Key_V, Qt::ControlModifier}, std::pair{Qt::Key_Insert, Qt::ShiftModifier}}) {
        TInputEdit edit;
        edit.SetNumbersOnly(true);
        edit.setText("99");
        edit.selectAll();
        QApplication::clipboard()->setText("line 42, col 7");
        QTest::keyClick(&edit, keys.first, keys.second);
        EXPECT_EQ(edit.text(), "42,7");
        QApplication::clipboard()->setText("none");
        QTest::keyClick(&edit, keys.first, keys.second);
        EXPECT_EQ(edit.text(), "42,7") << "nothing left to paste";
    }
    TInputEdit plain;
    QTest::keyClicks(&plain, "a-b 7");
    EXPECT_EQ(plain.text(), "a-b 7");
}

TEST(InputBox, OkTakesTheAnswerAndCancelKeepsTheValue) {
    QString value = "old";
    QString title = "unset";
    bool password = false;
    InputBoxShown = [&](TInputQ& Box) {
        title = Box.windowTitle();
        password = Box.Edit->echoMode() == QLineEdit::Password;
        OnModal([](QWidget* W) {
            auto* box = static_cast<TInputQ*>(W);
            EXPECT_EQ(box->btnOk->text(), "OK");
            QTest::keyClicks(box->Edit, "new");
            QTest::keyClick(box->Edit, Qt::Key_Return);
        });
    };
    EXPECT_TRUE(ShowInputBox(QString(), "Count:", value, true, false));
    EXPECT_EQ(value, "new") << "the selected old value was typed over";
    EXPECT_TRUE(title.isEmpty()) << "an empty caption stays empty";
    EXPECT_TRUE(password);

    InputBoxShown = [&](TInputQ& Box) {
        title = Box.windowTitle();
        OnModal([](QWidget* W) {
            auto* box = static_cast<TInputQ*>(W);
            QTest::keyClicks(box->Edit, "changed");
            QTest::keyClick(box->Edit, Qt::Key_Escape);
        });
    };
    EXPECT_FALSE(ShowInputBox("Title", "Count:", value, false, true));
    EXPECT_EQ(value, "new");
    EXPECT_EQ(title, "Title");
    InputBoxShown = nullptr;
}

TEST(InputBox, ChoiceModeShowsTheListInsteadOfTheLine) {
    TInputQ box;
    box.SetChoices({"one", "two", "three"}, 1);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_TRUE(box.Edit->isHidden());
    EXPECT_TRUE(box.ComboBox1->isVisible());
    EXPECT_FALSE(box.ComboBox1->isEditable());
    EXPECT_EQ(box.ComboBox1->currentText(), "two");
    EXPECT_EQ(QApplication::focusWidget(), box.ComboBox1);
}

TEST(MemoForm, EscapeKeepsTheCallersTextAndCtrlASelectsAll) {
    DialogEnvironment().ReadText = [](const QString& S, const QString& K, const QString& D) {
        return S == "FindReplace" && K == "045" ? QStringLiteral("Edit text") : D;
    };
    TMemoForm form;
    form.SetText("a\tb\r\nc");
    EXPECT_EQ(form.Memo->toPlainText(), "a\tb\nc");
    form.Memo->appendPlainText("d");
    EXPECT_EQ(form.Text(), "a\tb\r\nc\r\nd");
    int result = -1;
    bool allSelected = false;
    QString caption;
    OnModal([&](QWidget*) {
        caption = form.windowTitle();
        QTest::keyClick(form.Memo, Qt::Key_A, Qt::ControlModifier);
        allSelected = form.Memo->textCursor().selectedText().size() == form.Memo->toPlainText().size();
        QTest::keyClick(form.Memo, Qt::Key_Escape);
    });
    result = form.exec();
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(allSelected);
    EXPECT_EQ(caption, "Edit text");
    DialogEnvironment() = TDialogEnvironment();
}

TEST(InputForm, EnterAnswersAllAndEscapeCancel) {
    const struct {
        int Key;
        int Answer;
    } cases[] = {{Qt::Key_Return, mrAll}, {Qt::Key_Escape, mrCancel}};
    for (const auto& c : cases) {
        TInputForm form;
        form.InputMemo->setPlainText("hunk");
        OnModal([&](QWidget* W) { QTest::keyClick(W, Qt::Key(c.Key)); });
        EXPECT_EQ(form.exec(), c.Answer);
    }
    TInputForm form;
    OnModal([&](QWidget*) { QTest::mouseClick(form.btnNo, Qt::LeftButton); });
    EXPECT_EQ(form.exec(), mrNo);
}

// ---- the prompt

QStringList ButtonTexts(const QMessageBox& Box) {
    QStringList out;
    for (QAbstractButton* b : Box.buttons()) out << b->text();
    out.sort();
    return out;
}

TEST(Prompt, EveryButtonSetShowsItsButtons) {
    using namespace MessageBoxTexts;
    auto t = [](TText I) { return Text(I); };
    const struct {
        int Buttons;
        QStringList Texts;
    } sets[] = {
        {pbYes | pbNo, {t(mbtYes), t(mbtNo)}},
        {pbOK, {t(mbtOK)}},
        {pbYes | pbNo | pbCancel, {t(mbtYes), t(mbtNo), t(mbtCancel)}},
        {pbOK | pbCancel, {t(mbtOK), t(mbtCancel)}},
        {pbYes | pbNo | pbNoToAll | pbYesToAll, {t(mbtYes), t(mbtNo), t(mbtNoToAll), t(mbtYesToAll)}},
        {pbYes | pbCancel, {t(mbtYes), t(mbtCancel)}},
        {pbYes | pbNo | pbCancel | pbAll, {t(mbtYes), t(mbtNo), t(mbtCancel), t(mbtAll)}},
        {pbYes | pbNo | pbCancel | pbNoToAll | pbYesToAll, {t(mbtYes), t(mbtNo), t(mbtCancel), t(mbtNoToAll), t(mbtYesToAll)}},
        {pbYes | pbNo | pbYesToAll, {t(mbtYes), t(mbtNo), t(mbtYesToAll)}},
        {pbAbort | pbRetry | pbIgnore | pbHelp | pbClose, {t(mbtAbort), t(mbtRetry), t(mbtIgnore), t(mbtHelp), "Close"}},
    };
    for (const auto& s : sets) {
        QMessageBox box;
        PromptBox::Build(box, QString(), "Question?", s.Buttons, TPromptType::Confirmation);
        QStringList want = s.Texts;
        want.sort();
        EXPECT_EQ(ButtonTexts(box), want) << s.Buttons;
    }
    // Each bit answers with its own result.
    const int results[] = {mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrHelp, mrClose};
    for (int bit = 0; bit < 12; ++bit) EXPECT_EQ(PromptBox::ResultOf(TPromptButtons(1 << bit)), results[bit]) << bit;
}

TEST(Prompt, DefaultEscapeAndCaption) {
    const struct {
        int Buttons;
        int Key;
        int Answer;
    } cases[] = {
        {pbYes | pbNo, Qt::Key_Return, mrYes},
        {pbYes | pbNo, Qt::Key_Escape, mrNo},
        {pbYes | pbNo | pbCancel, Qt::Key_Escape, mrCancel},
        {pbYes | pbNo | pbCancel | pbNoToAll | pbYesToAll, Qt::Key_Escape, mrCancel},
        {pbOK | pbCancel, Qt::Key_Return, mrOk},
        {pbYes | pbOK, Qt::Key_Return, mrOk},
        {pbOK, Qt::Key_Escape, mrOk},
    };
    for (const auto& c : cases) {
        QString caption;
        OnModal([&](QWidget* W) {
            caption = W ? W->windowTitle() : QString();
            QTest::keyClick(W, Qt::Key(c.Key));
        });
        EXPECT_EQ(PromptBox::Show(nullptr, QString(), "Save?", c.Buttons, TPromptType::Confirmation), c.Answer)
            << c.Buttons << " key " << c.Key;
        EXPECT_EQ(caption, MessageBoxTexts::Text(MessageBoxTexts::mbtConfirm));
    }
    QString caption;
    OnModal([&](QWidget* W) {
        caption = W->windowTitle();
        auto* no = W->findChild<QPushButton*>(QStringLiteral("PromptButton%1").arg(mrNo));
        ASSERT_TRUE(no);
        QTest::mouseClick(no, Qt::LeftButton);
    });
    EXPECT_EQ(PromptBox::Show(nullptr, "Mine", "Save?", pbYes | pbNo, TPromptType::Warning), mrNo);
    EXPECT_EQ(caption, "Mine");
}

}  // namespace
