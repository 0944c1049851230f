// The separate window's abbreviation prompts on an HTML document, with the shipped definitions and snippets and the
// program's own abbreviation services: wrapping an indented selection drops every line's indentation, and an entry
// of the user's own list wins over the engine's expansion of the same text.
#include "tests/app/shell/MainFormFixture.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/external/ExternalMemoForm.h"
#include "app/shell/EmmetAbbreviationForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace ExternalAbbreviations_test {

struct ExternalAbbreviationsTest : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    void SetUp() override
    {
        TMainFormFixture::SetUp();
        qputenv("XDG_DATA_HOME", (Dir.path() + "/xdg").toUtf8());
        ShipHtmlAndCss();
        Form = Create({"/NOREOPEN"});
        Form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        ShipSnippets();
    }
    void TearDown() override
    {
        ++PromptGeneration();
        Form.reset();
        TMainFormFixture::TearDown();
    }
    // An HTML document holding Text, shown in a separate window whose editor has the focus.
    TExternalMemoForm* Window(const QString& Text, TQvDocumentMemo*& M)
    {
        const QString Path = Dir.path() + "/docs/w.html";
        PutTestFile(Path, "\n");
        if (!Form->Documents()->OpenFile(Path)) return nullptr;
        M = Form->Documents()->GetMemoControl(Path);
        if (!M) return nullptr;
        M->SetText(Text);
        TExternalMemoForm* W = Form->OpenInNewWindow(TDocuments::SheetOf(M), 0, false, QPoint(400, 300));
        if (!W || !QTest::qWaitForWindowExposed(W)) return nullptr;
        QApplication::setActiveWindow(W);
        M->setFocus();
        QApplication::processEvents();
        return W;
    }
    // Types Abbrev into the abbreviation prompt once it is up, and confirms it; Where gets the prompt's position.
    // (A later call ends an earlier one that found no prompt, so that it never answers another case's prompt.)
    static int& PromptGeneration()
    {
        static int generation = 0;
        return generation;
    }
    static void AnswerPrompt(const QString& Abbrev, QPoint* Where = nullptr)
    {
        auto poll = std::make_shared<std::function<void()>>();
        std::weak_ptr<std::function<void()>> weak = poll;
        const int generation = ++PromptGeneration();
        *poll = [Abbrev, Where, weak, generation] {
            if (generation != PromptGeneration()) return;
            if (auto* D = qobject_cast<TEmmetAbbreviationForm*>(QApplication::activeModalWidget())) {
                if (Where) *Where = D->pos();
                D->ComboBox1->setEditText(QString());
                QTest::keyClicks(D->ComboBox1->lineEdit(), Abbrev);
                QTest::keyClick(D->ComboBox1->lineEdit(), Qt::Key_Return);
                return;
            }
            if (auto p = weak.lock()) QTimer::singleShot(10, [p] { (*p)(); });
        };
        QTimer::singleShot(10, [poll] { (*poll)(); });
    }
};

}  // namespace ExternalAbbreviations_test

using ExternalAbbreviations_test::ExternalAbbreviationsTest;

// The selection's lines lose their indentation before they are wrapped, for a repeated element as for a block that
// keeps its lines; the prompt stands at the editor's top left.
TEST_F(ExternalAbbreviationsTest, WrappingAnIndentedSelectionDropsTheIndentation)
{
    TQvDocumentMemo* M = nullptr;
    TExternalMemoForm* W = Window(QString(), M);
    ASSERT_TRUE(W && M);
    const struct {
        const char* Abbrev;
        const char* Text;
    } Cases[] = {
        {"ul>li*", "<ul>\r\n\t<li>one</li>\r\n\t<li>two</li>\r\n</ul>\r\nrest"},
        // (a block wrapped round several lines ends with a line break of its own)
        {"div", "<div>\r\n\tone\r\n\ttwo\r\n</div>\r\n\r\nrest"},
    };
    for (const auto& C : Cases) {
        M->SetText("  one\r\n\t two\r\nrest");
        M->SetSelectionFields(0, 0, 5, 1);
        QPoint Shown;
        AnswerPrompt(QString::fromLatin1(C.Abbrev), &Shown);
        ASSERT_TRUE(W->RunAction("WrapWithAbbreviationAction"));
        EXPECT_EQ(M->Text().toStdString(), C.Text) << C.Abbrev;
        EXPECT_EQ(Shown, M->mapToGlobal(QPoint(1, 0)));
    }

    // Without a selection: the caret line from its first non-blank, its indentation kept before the expansion.
    M->SetText(QString::fromUtf16(u"\u00A0 \titem"));
    M->SetTextCursor(6, 0, true);
    AnswerPrompt("b");
    ASSERT_TRUE(W->RunAction("WrapWithAbbreviationAction"));
    EXPECT_EQ(M->Text(), QString::fromUtf16(u"\u00A0 \t<b>item</b>"));
}

// Expand abbreviation: the user's own "ul" of the HTML group beats the engine's <ul></ul>; a text the list lacks
// goes to the engine.
TEST_F(ExternalAbbreviationsTest, TheUsersOwnAbbreviationBeatsTheEngine)
{
    PutTestFile(GetUserDataFolder() + "/Data/Clips/Abbreviations.XML",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<clips2xml><item text=\"Abbreviations\" imageIndex=\"167\" "
                "id=\"-1\"><item text=\"Html\" imageIndex=\"99\" id=\"-1\"><item text=\"ul\" valueA=\"OWN LIST\" "
                "imageIndex=\"149\" id=\"-1\"/></item></item></clips2xml>\n");
    TQvDocumentMemo* M = nullptr;
    TExternalMemoForm* W = Window("", M);
    ASSERT_TRUE(W && M);
    const struct {
        const char* Abbrev;
        const char* Text;
    } Cases[] = {{"ul", "OWN LIST"}, {"ol", "<ol></ol>"}};
    for (const auto& C : Cases) {
        M->SetText(QString());
        // The window and its editor hold the focus again after the previous case's prompt.
        QApplication::setActiveWindow(W);
        M->setFocus();
        QApplication::processEvents();
        AnswerPrompt(QString::fromLatin1(C.Abbrev));
        ASSERT_TRUE(W->RunAction("ExpandAbbreviationAction"));
        EXPECT_EQ(M->Text().toStdString(), C.Text) << C.Abbrev;
    }
}
