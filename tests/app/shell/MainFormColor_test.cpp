// The colour picker command on the real main window: the output goes to the caret or the clipboard as the
// picker says, Cancel inserts nothing, the chosen format is stored on every way out, and without an editor
// nothing is shown.
#include "MainFormFixture.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/documents/DocumentCommands.h"
#include "app/themes/ColorFormats.h"
#include "app/themes/WebColorForm.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace MainFormColorTest {

constexpr int kNoColor = 0x1FFFFFFF;  // what the editor's literal query answers where none is

struct TColorCommandFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    int Shown = 0;
    void SetUp() override
    {
        TMainFormFixture::SetUp();
        ShipHtmlAndCss();
        Form = Create();
        Form->show();
    }
    void TearDown() override
    {
        Form.reset();
        TMainFormFixture::TearDown();
    }
    // Runs the command; Answer acts on the picker once it shows.
    QString Run(const std::function<void(TWebColorForm&)>& Answer)
    {
        auto* poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            if (auto* d = dynamic_cast<TWebColorForm*>(QApplication::activeModalWidget())) {
                poll->stop();
                ++Shown;
                Answer(*d);
            }
        });
        poll->start();
        QString result;
        Form->OpenColorDialog(result, true, true);
        delete poll;
        return result;
    }
    static void TypeHex(TWebColorForm& d, const QString& text)
    {
        d.Edit1->setFocus();
        QTest::keyClick(d.Edit1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d.Edit1, text);
    }
    int StoredIndex() const { return SettingsIni->ReadInteger("OptionsEditMisc", "ColorOutputIndex", -1); }
};

TEST_F(TColorCommandFixture, InsertsAtTheCaretOrCopiesAndKeepsTheFormat)
{
    TQvDocumentMemo* memo = Form->Documents()->NewTextFile("a.css", 0, false);
    ASSERT_TRUE(memo);
    memo->InsertText("color: ;", false);
    memo->SetTextCursor(7, 0, true);

    // A fresh start: white, the stored format (none yet: "#rrggbb" in a style sheet), the output group shown.
    QString result = Run([](TWebColorForm& d) {
        EXPECT_TRUE(d.ShowOutput);
        EXPECT_EQ(d.cboOutput->currentIndex(), int(ColorFormats::ofHTML));
        EXPECT_EQ(d.Edit1->text(), "#FFFFFF");
        TypeHex(d, "#FF0000");
        d.cboOutput->setCurrentIndex(4);
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
    });
    EXPECT_EQ(Shown, 1);
    EXPECT_EQ(result, "rgb(255,0,0)");
    EXPECT_EQ(memo->LineText(0), "color: rgb(255,0,0);");
    EXPECT_EQ(StoredIndex(), 4);

    // The next start takes the stored format; the clipboard target leaves the document alone.
    result = Run([](TWebColorForm& d) {
        EXPECT_EQ(d.cboOutput->currentIndex(), 4);
        TypeHex(d, "#00FF00");
        QTest::mouseClick(d.rbOutputClipboard, Qt::LeftButton);
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
    });
    EXPECT_EQ(result, "rgb(0,255,0)");
    EXPECT_EQ(memo->LineText(0), "color: rgb(255,0,0);");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "rgb(0,255,0)");

    // Cancel inserts nothing but still keeps the format chosen.
    result = Run([](TWebColorForm& d) {
        d.cboOutput->setCurrentIndex(6);
        QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    });
    EXPECT_EQ(result, "");
    EXPECT_EQ(memo->LineText(0), "color: rgb(255,0,0);");
    EXPECT_EQ(StoredIndex(), 6);
}

// A decimal number is never CSS: style sheets start on "#rrggbb" even after it was chosen elsewhere; other
// documents keep the stored choice.
TEST_F(TColorCommandFixture, StyleSheetsStartOnTheHashForm)
{
    TQvDocumentMemo* text = Form->Documents()->NewTextFile("a.txt", 0, false);
    ASSERT_TRUE(text);
    QString result = Run([](TWebColorForm& d) {
        EXPECT_EQ(d.cboOutput->currentIndex(), int(ColorFormats::ofDecimal));
        TypeHex(d, "#996633");
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
    });
    EXPECT_FALSE(result.startsWith(u'#')) << result.toStdString();
    TQvDocumentMemo* sheet = Form->Documents()->NewTextFile("b.css", 0, false);
    ASSERT_TRUE(sheet);
    result = Run([](TWebColorForm& d) {
        EXPECT_EQ(d.cboOutput->currentIndex(), int(ColorFormats::ofHTML));
        TypeHex(d, "#996633");
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
    });
    EXPECT_EQ(result, "#996633");
}

// A colour literal under the caret is where the picker starts, and the choice replaces it.
TEST_F(TColorCommandFixture, StartsOnTheLiteralUnderTheCaretAndReplacesIt)
{
    TQvDocumentMemo* memo = Form->Documents()->NewTextFile("c.css", 0, false);
    ASSERT_TRUE(memo);
    memo->InsertText("a { color: #336699; }", false);
    for (const int caret : {14, 11, 18}) {  // inside, at its start, right after its end
        memo->SetText("a { color: #336699; }");
        memo->SetTextCursor(caret, 0, true);
        const QString result = Run([](TWebColorForm& d) {
            EXPECT_EQ(d.Edit1->text().toUpper(), "#336699");
            TypeHex(d, "#12AB34");
            QTest::mouseClick(d.btnOk, Qt::LeftButton);
        });
        EXPECT_EQ(result.toUpper(), "#12AB34") << caret;
        EXPECT_EQ(memo->LineText(0), "a { color: " + result + "; }") << caret;
    }
}

// The literal's own form is kept: an rgb() choice made in a style sheet does not turn a page's "#rrggbb"
// attribute into rgb(), nor a style sheet's rgb() into hex. A colour in a page's attribute (a name, "#rgb",
// "#rrggbb") is found whole with the caret anywhere in it and replaced whole; a name whose new colour has no name
// becomes "#rrggbb".
TEST_F(TColorCommandFixture, TheLiteralKeepsItsOwnForm)
{
    SettingsIni->WriteInteger("OptionsEditMisc", "ColorOutputIndex", int(ColorFormats::ofRGB));
    const struct { const char* File; const char* Line; int Caret; int Format; const char* Start; const char* Typed; const char* After; } cases[] = {
        {"p.html", "<body bgcolor=\"#ff8800\">", 17, int(ColorFormats::ofHTML), "#FF8800", "#0000BB", "<body bgcolor=\"#0000BB\">"},
        {"p.html", "<font color=\"#ff0000\">x</font>", 16, int(ColorFormats::ofHTML), "#FF0000", "#00AA00", "<font color=\"#00AA00\">x</font>"},
        {"p.html", "<td bgcolor='#f80'>", 14, int(ColorFormats::ofHTML), "#FF8800", "#0000BB", "<td bgcolor='#0000BB'>"},
        {"p.html", "<font color=\"red\">x</font>", 14, int(ColorFormats::ofHTMLName), "#FF0000", "#00AA00", "<font color=\"#00AA00\">x</font>"},
        {"p.html", "<font color=\"navy\">x</font>", 15, int(ColorFormats::ofHTMLName), "#000080", "#FF0000", "<font color=\"red\">x</font>"},
        {"p.html", "<font color=red>x</font>", 13, int(ColorFormats::ofHTMLName), "#FF0000", "#0000FF", "<font color=blue>x</font>"},
        {"q.css", "a { color: #ff8800; }", 13, int(ColorFormats::ofHTML), "#FF8800", "#0000BB", "a { color: #0000BB; }"},
        {"r.css", "a { color: rgb(255,136,0); }", 16, int(ColorFormats::ofRGB), "#FF8800", "#0000BB", "a { color: rgb(0,0,187); }"},
    };
    // The caret in the literal, or the literal selected as the colour hint's swatch selects it.
    for (const bool selected : {false, true})
        for (const auto& c : cases) {
            // Opened from disk: the page gets its highlighter, whose tags the literal query reads.
            const QString path = Dir.path() + "/docs/" + c.File;
            PutTestFile(path, c.Line);
            ASSERT_TRUE(Form->Documents()->OpenFile(path));
            TQvDocumentMemo* memo = Form->Documents()->GetMemoControl(path);
            ASSERT_TRUE(memo && memo->SyntaxStyles()) << c.Line;
            memo->SetText(c.Line);
            memo->SetTextCursor(c.Caret, 0, true);
            TColorHintInfo literal;
            ASSERT_NE(memo->GetColorAtXY(c.Caret, 0, literal), kNoColor) << c.Line;
            if (selected) memo->SetSelection2(literal.PosX - 1, 0, literal.PosX - 1 + literal.PosLen, 0, true, false);
            const QString result = Run([&](TWebColorForm& d) {
                EXPECT_EQ(d.cboOutput->currentIndex(), c.Format) << c.Line << " " << selected;
                EXPECT_EQ(d.Edit1->text().toUpper(), c.Start) << c.Line << " " << selected << ": starts on the literal";
                TypeHex(d, c.Typed);
                QTest::mouseClick(d.btnOk, Qt::LeftButton);
            });
            EXPECT_EQ(memo->LineText(0).toUpper(), QString(c.After).toUpper()) << c.Line << " " << selected << ": " << result.toStdString();
            memo->SetModified(false);
            ASSERT_TRUE(Form->DocumentCommands()->ClosePage(nullptr, nullptr, memo));
        }
}

TEST_F(TColorCommandFixture, WithoutAnEditorNothingIsShown)
{
    ASSERT_EQ(Form->Documents()->GetMemoControl(), nullptr);
    const QString result = Run([](TWebColorForm& d) { d.reject(); });
    EXPECT_EQ(Shown, 0);
    EXPECT_EQ(result, "");
}

// Every document editor resolves colour names through the window's keyword table, and a value to its keyword.
TEST_F(TColorCommandFixture, DocumentEditorsResolveColourNames)
{
    TQvDocumentMemo* memo = Form->Documents()->NewTextFile("b.css", 0, false);
    ASSERT_TRUE(memo);
    ASSERT_TRUE(bool(memo->OnGetHTMLColor));
    const struct { const char* name; const char* value; } cases[] = {
        {"Red", "#ff0000"}, {"aliceblue", "#f0f8ff"}, {"#F0F8FF", "aliceblue"}, {"nocolour", ""}, {"#123457", ""}};
    for (const auto& c : cases) {
        QString value = "stale";
        memo->OnGetHTMLColor(nullptr, c.name, value);
        EXPECT_EQ(value, c.value) << c.name;
    }
}

}  // namespace MainFormColorTest
