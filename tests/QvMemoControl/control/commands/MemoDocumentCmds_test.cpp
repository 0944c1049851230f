// The document commands of the full editor: JSON minify and pretty print (string literals and their escapes),
// the word count with its hyphen, apostrophe and selection rules and the word list, HTML links and images for
// files, the font zoom's lower limit, the right-to-left edit window and the parameter hint asked of the host.
#include "tests/QvMemoControl/control/MemoCommandSupport.h"
#include "QvMemoControl/control/windows/MemoRTL.h"
#include "QvMemoControl/control/windows/QvHintWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace MemoDocumentCmds_test {

// Put wraps SetText so that a test can fill the control in one short call; the constructor gives
// it a fixed font and size and sets the loaded flag before a command runs.
class TDocMemo : public TQvMemo {
public:
    TDocMemo()
    {
        SetFont(TestFont());
        resize(500, 300);
        SetHasLoaded(true);
    }
    void Put(const QString& text) { SetText(text); }
};

}  // namespace MemoDocumentCmds_test

using namespace MemoDocumentCmds_test;

TEST(MemoDocumentCmds, JSONPrettyPrintAndMinify)
{
    // One input is checked against both forms. Blanks outside string literals go and those inside
    // stay, so " { \"k\" : \"a b\" } " becomes {"k":"a b"}, while pretty print puts one space
    // after the colon. An opening bracket adds a line break and a deeper indent even when nothing
    // follows, which is why {} becomes three lines with a lone tab in the middle.
    struct TCase {
        const char* in;
        const char* pretty;
        const char* minified;
    } cases[] = {
        {"{}", "{\r\n\t\r\n}", "{}"},
        {"[1,[2,3]]", "[\r\n\t1,\r\n\t[\r\n\t\t2,\r\n\t\t3\r\n\t]\r\n]", "[1,[2,3]]"},
        {" { \"k\" : \"a b\" } ", "{\r\n\t\"k\": \"a b\"\r\n}", "{\"k\":\"a b\"}"},
        // Two backslashes before a quote: the quote closes the string. Three: it is part of it.
        {"[\"x\\\\\" , 1]", "[\r\n\t\"x\\\\\",\r\n\t1\r\n]", "[\"x\\\\\",1]"},
        {"[\"x\\\\\\\" , 1\"]", "[\r\n\t\"x\\\\\\\" , 1\"\r\n]", "[\"x\\\\\\\" , 1\"]"},
        {"", "", ""},
    };
    // Both functions are static and take the text directly, so the string rules are checked here
    // without a control, a selection or an undo list.
    for (const TCase& c : cases) {
        EXPECT_EQ(TQvMemo::JSONPrettyPrint(QString::fromUtf8(c.in)), QString::fromUtf8(c.pretty)) << c.in;
        EXPECT_EQ(TQvMemo::JSONMinify(QString::fromUtf8(c.in)), QString::fromUtf8(c.minified)) << c.in;
    }
    TDocMemo m;
    m.Put(QStringLiteral("[1, 2]"));
    // The argument chooses the whole text. With false and no selection there is nothing to work
    // on, so the blank after the comma survives.
    m.acnJSONMinify(false);
    EXPECT_EQ(m.Text(), QStringLiteral("[1, 2]")) << "nothing selected and not the whole text: nothing";
    m.acnJSONMinify(true);
    EXPECT_EQ(m.Text(), QStringLiteral("[1,2]"));
    m.acnJSONPrettyPrint(true);
    EXPECT_EQ(m.Text(), QStringLiteral("[\r\n\t1,\r\n\t2\r\n]"));
    // The undo takes back the pretty print but not the minify before it, so the text returns to
    // [1,2] and not to the original [1, 2].
    m.Undo();
    EXPECT_EQ(m.Text(), QStringLiteral("[1,2]")) << "one undo step per command";
}

TEST(MemoDocumentCmds, WordCountRules)
{
    // A single hyphen or apostrophe between letters joins them into one word, but a hyphen
    // standing alone is no word and a double one separates, so "a - b" and "a--b" both give 2.
    // Full stops and commas separate even without blanks: "x.y,z" gives 3.
    struct TCase {
        const char* text;
        int words;
    } cases[] = {
        {"well-known", 1}, {"a - b", 2}, {"don't", 1}, {"end-", 1}, {"a--b", 2}, {"x.y,z", 3},
        {"word\r\n next", 2}, {"", 0}, {"(\"quoted\")", 1},
    };
    for (const TCase& c : cases) {
        // A new control per text means that no selection is left over, so the selected-word count
        // must stay 0.
        TDocMemo m;
        m.Put(QString::fromUtf8(c.text));
        TWordCountData d;
        m.acnWordCount(d, nullptr, false);
        EXPECT_EQ(d.nWords, c.words) << c.text;
        EXPECT_EQ(d.nsWords, 0) << c.text;
    }
    TDocMemo m;
    m.Put(QStringLiteral("The the\tcat\r\n\r\nhello world"));
    // "llo wo": both words are cut by the selection and both count.
    m.SetSelectionSilent(2, 2, 8, 2);
    TWordFreqList ls;
    TWordCountData d;
    m.acnWordCount(d, &ls, true);
    EXPECT_EQ(d.nWords, 5);
    EXPECT_EQ(d.nsWords, 2);
    EXPECT_EQ(d.nLines, 3);
    EXPECT_EQ(d.nBlank, 1);
    EXPECT_EQ(d.nTabs, 1);
    EXPECT_EQ(d.nSpaces, 2);
    EXPECT_EQ(d.nsSpaces, 1);
    EXPECT_EQ(d.nsCharacters, 6);
    EXPECT_EQ(d.nsLines, 1);
    EXPECT_EQ(d.nLongest, 11);
    EXPECT_EQ(ls.Words.value(QStringLiteral("the")).nr, 2) << "one entry for The and the";
    EXPECT_EQ(ls.Words.size(), 4);
}

TEST(MemoDocumentCmds, HtmlLinksAndImagesForFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.path();
    QDir().mkpath(base + QStringLiteral("/img"));
    // The pixels are left unset because just the size matters: 7 by 5 must come back as the width
    // and height attributes.
    QImage(7, 5, QImage::Format_RGB32).save(base + QStringLiteral("/img/pic.png"));
    // These four files share the same unreadable content, so the differing results come from their
    // names. The svg still becomes an image element, with 144 by 144 as its size, while the png
    // and wmf fall back to links.
    for (const char* f : {"/logo.svg", "/notes.txt", "/broken.png", "/old.wmf"}) {
        // The file object ends with its loop turn, which closes it and flushes the bytes before
        // the control reads them.
        QFile file(base + QLatin1String(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    TDocMemo m;
    // The doc folder is never created. The path just gives the links their starting point, one
    // level below the base, hence the "../" in each expected element.
    m.SetFilePath(base + QStringLiteral("/doc/page.html"));
    struct TCase {
        const char* file;
        const char* element;
    } cases[] = {
        {"/logo.svg", "<img src=\"../logo.svg\" width=\"144\" height=\"144\" alt=\"\" />"},
        {"/img/pic.png", "<img src=\"../img/pic.png\" width=\"7\" height=\"5\" alt=\"\" />"},
        {"/notes.txt", "<a href=\"../notes.txt\">notes.txt</a>"},
        {"/broken.png", "<a href=\"../broken.png\">broken.png</a>"},   // unreadable: a link, no error
        {"/old.wmf", "<a href=\"../old.wmf\">old.wmf</a>"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(m.HtmlLinkForFile(base + QLatin1String(c.file)), QString::fromUtf8(c.element)) << c.file;
    // An empty file name gives an empty string, not a link with an empty address.
    EXPECT_EQ(m.HtmlLinkForFile(QString()), QString());
    m.Put(QString());
    // The elements follow the order of the list, with a line break between them and none after the
    // last.
    m.InsertFilesAsHtmlLink({base + QStringLiteral("/notes.txt"), base + QStringLiteral("/logo.svg")});
    EXPECT_EQ(m.Text(), QStringLiteral("<a href=\"../notes.txt\">notes.txt</a>\r\n"
                                       "<img src=\"../logo.svg\" width=\"144\" height=\"144\" alt=\"\" />"));
}

TEST(MemoDocumentCmds, FontZoomStopsBelowFivePoints)
{
    TDocMemo m;
    QFont f = m.Font();
    f.setPointSize(6);
    m.SetFont(f);
    const int old = m.OldFontHeight();
    std::vector<int> sizes;
    // The limit is tested before the step is taken: 6 goes to 5, 5 still goes to 4, and at 4 the
    // command changes nothing however often it is repeated.
    for (int k = 0; k < 4; ++k) {
        m.acnDecreaseFontSize(false);
        sizes.push_back(m.Font().pointSize());
    }
    EXPECT_EQ(sizes, (std::vector<int>{5, 4, 4, 4}));
    EXPECT_EQ(m.OldFontHeight(), old) << "the pre-zoom height stays";
    m.acnIncreaseFontSize(false);
    EXPECT_EQ(m.Font().pointSize(), 5);
    EXPECT_EQ(m.FontHeight(), 5);
    // The argument picks the font to zoom. With true the alternative font grows by one point, and
    // the font in use must not switch as a side effect.
    const int alt = m.AltFont().pointSize();
    m.acnIncreaseFontSize(true);
    EXPECT_EQ(m.AltFont().pointSize(), alt + 1);
    EXPECT_FALSE(m.UseAltFont()) << "the main font stays in use";
}

TEST(MemoDocumentCmds, RightToLeftEditWritesTheCaretLineBack)
{
    TDocMemo m;
    // Answering with section and key instead of a translation lets the test see which language
    // entry the form asked for behind each caption.
    m.OnMemoReadLanguageValue = [](QObject*, const QString& section, const QString& key, QString& value) {
        value = section + QLatin1Char('/') + key;
    };
    m.Put(QStringLiteral("first\r\nabc def\r\nlast"));
    m.SetTextCursor(3, 1, true);
    QString caption, ok, shown;
    int caret = -1;
    // The form is modal and acnShowRTL does not return until it closes, so the code that fills and
    // accepts it has to be queued beforehand. It then runs inside the form's own event loop, and
    // the results are checked after the command has returned.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TRTLForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        caption = form->windowTitle();
        ok = form->btnOk->text();
        shown = form->Memo1->toPlainText();
        caret = form->Memo1->textCursor().position();
        // The line is replaced before the click on OK, since accepting the form is what writes its
        // text back. The lines above and below must stay as they were.
        form->Memo1->setPlainText(QStringLiteral("fed cba"));
        form->btnOk->click();
    });
    m.acnShowRTL();
    EXPECT_EQ(caption, QStringLiteral("Menu/1085"));
    EXPECT_EQ(ok, QStringLiteral("Buttons/100"));
    EXPECT_EQ(shown, QStringLiteral("abc def"));
    EXPECT_EQ(caret, 3);
    EXPECT_EQ(m.Text(), QStringLiteral("first\r\nfed cba\r\nlast"));
    m.Undo();
    EXPECT_EQ(m.Text(), QStringLiteral("first\r\nabc def\r\nlast")) << "one undo";
}

TEST(MemoDocumentCmds, ParameterHintShowsWhatTheHostAnswers)
{
    TDocMemo m;
    LoadShippedSyntax(m, "cpp");
    m.SetEnableParamHint(true);
    m.show();
    m.Put(QStringLiteral("x = list.Add(1"));
    // The text is 14 characters long, so the caret stands at its end, inside the still open
    // parenthesis of the call.
    m.SetTextCursor(14, 0, true);
    QString object, method;
    int calls = 0;
    // The handler receives the object with its dot and the method name apart, and answers through
    // sParams. From "  Add(int index, const T& value) " the hint keeps what is between the
    // parentheses, without the name or the outer blanks.
    m.OnShowParameterHint = [&](QObject*, QString& sObject, QString& sMethod, QString& sParams, const QString&, int,
                                int) {
        ++calls;
        object = sObject;
        method = sMethod;
        // In the hint text's form: one "name(parameters)" per overload.
        sParams = QStringLiteral("  Add(int index, const T& value) ");
    };
    m.acnShowParameterHint();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(object, QStringLiteral("list."));
    EXPECT_EQ(method, QStringLiteral("add")) << "lower-cased: the control is not case-sensitive";
    ASSERT_NE(m.HintForm(), nullptr);
    EXPECT_TRUE(m.HintForm()->isVisible());
    EXPECT_EQ(m.HintForm()->list.value(0), QStringLiteral("int index, const T& value"));
    // No "(" left of the caret: nothing is asked.
    m.Put(QStringLiteral("plain"));
    // The counter is not reset, so a value still at 1 shows that the second command never reached
    // the handler.
    m.SetTextCursor(3, 0, true);
    m.acnShowParameterHint();
    EXPECT_EQ(calls, 1);
}
