// The hover popup on a real editor (offscreen): the Markdown pipeline and its colours, the link bar and the options
// behind it, the size rules, keys typed into the editor through the popup and the link clicks.
#include "lsp/gui/LSPHint.h"

#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "platform/ColorMath.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace lsp_hint_test {

// An editor with its setting and link events recorded.
class HintHost : public TQvMemo {
public:
    // The default of 800 pixels matters to the size tests, which expect the popup text to stop at
    // 600. Handlers capture this, so the host has to outlive each popup that uses it; the tests
    // declare it first and it is destroyed last.
    explicit HintHost(int width = 800)
    {
        // A size in pixels rather than points keeps the font from scaling with the screen's DPI.
        QFont f(QStringLiteral("DejaVu Sans Mono"));
        f.setPixelSize(13);
        SetFont(f);
        resize(width, 300);
        SetHasLoaded(true);
        // A key that was never written yields the caller's default and is not stored, so reading
        // leaves Settings unchanged. Section and name are joined with a slash, as in
        // LSPHover/Link-References.
        OnMemoReadBooleanSetting = [this](QObject*, const QString& s, const QString& k, bool& v, bool d) {
            const QString key = s + QLatin1Char('/') + k;
            v = Settings.contains(key) ? Settings.value(key) : d;
        };
        OnMemoWriteBooleanSetting = [this](QObject*, const QString& s, const QString& k, bool v) {
            Settings[s + QLatin1Char('/') + k] = v;
        };
        OnMemoLSPHoverLinkAction = [this](QObject*, const QString& href) { Actions << href; };
        // Just one caption is translated; for other keys v stays as the caller set it.
        OnMemoReadLanguageValue = [](QObject*, const QString& s, const QString& k, QString& v) {
            if (s == QLatin1String("Misc") && k == QLatin1String("16015")) v = QStringLiteral("Referenzen");
        };
    }
    // Holds nothing but what was written through the handler, so its size counts the options the
    // popup stored.
    QMap<QString, bool> Settings;
    QStringList Actions;
};

// Each kind fills both strings of its record, so the caption in the bar equals the link target and
// Bar can build both from one word.
std::vector<TLinkItemRec> Links(std::initializer_list<const char*> kinds)
{
    std::vector<TLinkItemRec> out;
    for (const char* k : kinds) out.push_back({QString::fromLatin1(k), QString::fromLatin1(k)});
    return out;
}

// Going through QTextDocument decodes entities and drops tags, so tests can compare what a reader
// sees instead of the markup.
QString Plain(const QString& html)
{
    QTextDocument d;
    d.setHtml(html);
    return d.toPlainText();
}

// Builds the expected end of the popup's HTML. Entries in shown are each followed by a separator,
// while last gets two spaces instead. With Definition and then References as last, the text reads
// "Definition | References" plus two spaces; a null last leaves the separator dangling at the end.
QString Bar(std::initializer_list<const char*> shown, const char* last)
{
    QString s;
    for (const char* k : shown) s += QStringLiteral("<a href=\"%1\">%1</a> | ").arg(QLatin1String(k));
    if (last) s += QStringLiteral("<a href=\"%1\">%1</a>  ").arg(QLatin1String(last));
    return s;
}

TEST(LSPHoverHint, DefaultOptionsGiveTheBarWithDefinitionAndReferences)
{
    HintHost memo;
    TLSPHoverHintForm hint(&memo);
    hint.SetTitle(QStringLiteral("int add(int, int)"));
    // Four links are offered but two are expected in the bar: Action and TypeDefinition are off by
    // default.
    hint.SetLinks(Links({"Action", "Definition", "TypeDefinition", "References"}));
    hint.UpdateHint(false, 0);
    EXPECT_TRUE(hint.Html().endsWith(Bar({"Definition"}, "References"))) << hint.Html().toStdString();
    EXPECT_TRUE(Plain(hint.Html()).trimmed().endsWith(QStringLiteral("Definition | References")))
        << Plain(hint.Html()).toStdString();
    // The options were written, table order, defaults in force.
    EXPECT_FALSE(memo.Settings.value(QStringLiteral("LSPHover/Link-Action"), true));
    // The fallback is the opposite of the expected value, so a key that was never written fails
    // the check as well.
    EXPECT_TRUE(memo.Settings.value(QStringLiteral("LSPHover/Link-References"), false));
    // Eight options are stored although four links were offered: the whole option table is
    // written, not just the offered kinds.
    EXPECT_EQ(memo.Settings.size(), 8);
}

TEST(LSPHoverHint, AHiddenLastLinkLeavesTheSeparatorOnTheOneBefore)
{
    HintHost memo;
    TLSPHoverHintForm hint(&memo);
    hint.SetTitle(QStringLiteral("x"));
    // Declaration is offered last and is off by default. The separator after References therefore
    // stays, and the expected bar reads "Definition | References | ".
    hint.SetLinks(Links({"Definition", "References", "Declaration"}));
    hint.UpdateHint(false, 0);
    EXPECT_TRUE(hint.Html().endsWith(Bar({"Definition", "References"}, nullptr))) << hint.Html().toStdString();
}

TEST(LSPHoverHint, BreakBeforeTheBarOnlyWhenTheBodyNeedsOne)
{
    HintHost memo;
    TLSPHoverHintForm hint(&memo);
    // "<p>x</p>\n" becomes "<p>x</p><br><br>": no extra break.
    hint.SetTitle(QStringLiteral("x"));
    hint.SetLinks(Links({"Definition"}));
    hint.UpdateHint(false, 0);
    EXPECT_TRUE(hint.Html().startsWith(QStringLiteral("<p>x</p><br><br><a "))) << hint.Html().toStdString();
    // A heading ends with one break only: one more.
    hint.SetTitle(QStringLiteral("# H"));
    hint.UpdateHint(false, 0);
    EXPECT_TRUE(hint.Html().startsWith(QStringLiteral("<h1>H</h1><br><br><a "))) << hint.Html().toStdString();
    // No links: nothing appended; documentation of exactly "<br>" is left out.
    hint.SetTitle(QStringLiteral("x"));
    hint.SetDocumentation(QStringLiteral("<br>"));
    hint.SetLinks({});
    hint.UpdateHint(false, 0);
    EXPECT_EQ(hint.Html(), QStringLiteral("<p>x</p><br><br>"));
}

TEST(LSPHoverHint, TheLabelShowsTheHtmlWithoutBreaksAroundBlocks)
{
    // Breaks next to block elements go, because the label already spaces blocks apart. The two
    // spaces that end the link bar have to survive.
    EXPECT_EQ(TLSPHoverHintForm::CompactForQt(QStringLiteral("<h3>f</h3><br><hr /><br><p>x</p><br><br><a href=\"D\">D</a>  ")),
              QStringLiteral("<h3>f</h3><hr /><p>x</p><a href=\"D\">D</a>  "));
    // The break between a and b separates inline text and stays; the two before the code block are
    // removed.
    EXPECT_EQ(TLSPHoverHintForm::CompactForQt(QStringLiteral("a<br>b<br><br><pre><code>x</code></pre>")),
              QStringLiteral("a<br>b<pre><code>x</code></pre>"));
    HintHost memo;
    TLSPHoverHintForm hint(&memo);
    hint.SetTitle(QStringLiteral("x"));
    hint.SetLinks(Links({"Definition"}));
    hint.UpdateHint(false, 0);
    // Html() keeps the uncompacted text that other tests compare, so the label has to be checked
    // against the compacted form.
    EXPECT_EQ(hint.HTMLLabel()->text(), TLSPHoverHintForm::CompactForQt(hint.Html()));
}

TEST(LSPHoverHint, EntitiesAndServerBreaksStayForCommonMark)
{
    HintHost memo;
    TLSPHoverHintForm hint(&memo);
    hint.SetTitle(QStringLiteral("List&lt;T&gt; items"));
    // The doubled backslash puts a literal backslash and n inside the code, while the single ones
    // are real line breaks around the fence. The check below fails if the literal pair is turned
    // into a break.
    hint.SetDocumentation(QStringLiteral("```cpp\nprintf(\"a\\n\");\n```"));
    hint.UpdateHint(false, 0);
    const QString plain = Plain(hint.Html());
    // Plain decodes entities once. Escaping them twice would leave the entity visible, and a bare
    // T in angle brackets would be dropped as an unknown tag.
    EXPECT_TRUE(plain.contains(QStringLiteral("List<T> items"))) << plain.toStdString();
    EXPECT_TRUE(plain.contains(QStringLiteral("printf(\"a\\n\");"))) << plain.toStdString();
    // Real HTML from the server stays dropped.
    hint.SetTitle(QStringLiteral("a <img src=x onerror=y> b"));
    hint.SetDocumentation(QString());
    hint.UpdateHint(false, 0);
    EXPECT_FALSE(hint.Html().contains(QStringLiteral("<img"))) << hint.Html().toStdString();
}

TEST(LSPHoverHint, CodeEmphasisAndErrorParagraphsAreColouredAsSpans)
{
    HintHost memo;
    // The error colour is read from the editor for the severity 1 paragraphs below, so it is set
    // before anything is rendered.
    memo.SetErrorLineColor(Colors::Rgb(0xDC, 0x50, 0x78));
    TLSPHoverHintForm hint(&memo);
    hint.SetBackgroundColor(clWhite);
    const QString code = hint.MarkdownToHintHtml(QStringLiteral("use `add` *now*"), false, 0);
    const TColor c = BlendColorsPercent(clWhite, Colors::Rgb(0xB4, 0xA0, 0x8C), 40);
    // Holds just the hash sign and the two digits of red, the low byte of a TColor, so the check
    // compares the start of the background colour and not its green and blue.
    const QString cc = QStringLiteral("#%1").arg(QString::number(ColorToRGB(c) & 0xFF, 16).toUpper(), 2, QLatin1Char('0'));
    EXPECT_TRUE(code.contains(QStringLiteral("<code><span style=\"background-color:") + cc)) << code.toStdString();
    EXPECT_TRUE(code.contains(QStringLiteral("color:#202020; font-family:Consolas\">add</span></code>")))
        << code.toStdString();
    EXPECT_TRUE(code.contains(QStringLiteral("<em><span style=\"color:#728fce\">now</span></em>")));
    EXPECT_FALSE(code.contains(QStringLiteral("<font")));
    // Severity 1: paragraphs on 60 % background, 40 % error colour (weight 153); dark text on that light tint.
    const QString err = hint.MarkdownToHintHtml(QStringLiteral("expected ';'"), true, 1);
    const TColor p = BlendColors(clWhite, Colors::Rgb(0xDC, 0x50, 0x78), 153);
    // Backgrounds are written with capital hex digits and the fixed text colours with small ones,
    // hence the toUpper on this string alone.
    const QString pc = QStringLiteral("#%1%2%3")
                           .arg(Colors::RedOf(p), 2, 16, QLatin1Char('0'))
                           .arg(Colors::GreenOf(p), 2, 16, QLatin1Char('0'))
                           .arg(Colors::BlueOf(p), 2, 16, QLatin1Char('0'))
                           .toUpper();
    EXPECT_TRUE(err.startsWith(QStringLiteral("<p><span style=\"background-color:") + pc +
                               QStringLiteral("; color:#202020\">expected ")))
        << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("</span></p><br>")));
    // On a dark popup the tint is dark too: light text.
    hint.SetBackgroundColor(clBlack);
    // With 60 % black the red part 220 of the error colour falls to about 88, whereas on white it
    // was about 241. The text colour has to follow the blended tint, not the error colour itself.
    EXPECT_TRUE(hint.MarkdownToHintHtml(QStringLiteral("expected ';'"), true, 1).contains(QStringLiteral("; color:#e0e0e0\">expected ")));
    // The popup's mix weight at 90 is 229 (double rounding).
    EXPECT_EQ(BlendColorsPercent(clWhite, clBlack, 90), BlendColors(clWhite, clBlack, 229));
}

TEST(LSPHoverHint, ADiagnosticRenderClearsTheTitle)
{
    HintHost memo;
    TLSPHoverHintForm hint(&memo);
    hint.SetTitle(QStringLiteral("expected ';'"));
    hint.UpdateHint(true, 1);
    EXPECT_TRUE(hint.Title().isEmpty());
    // The diagnostic render used up the title, so an ordinary render afterwards has nothing to
    // show. Otherwise the error text would come back as a hover title.
    hint.UpdateHint(false, 0);
    EXPECT_TRUE(hint.Html().isEmpty());
}

TEST(LSPHoverHint, AnEightHundredPixelEditorLimitsTheTextToSixHundred)
{
    HintHost memo(800);
    TLSPHoverHintForm hint(&memo);
    QString words;
    // The 120 words make 850 characters, far too wide for one line of 600 pixels, so the text has
    // to wrap.
    for (int i = 0; i < 120; ++i) words += QStringLiteral("word%1 ").arg(i);
    hint.SetDocumentation(words);
    hint.UpdateHint(false, 0);
    EXPECT_EQ(hint.HTMLLabel()->width(), 600);
    // The form is 64 pixels wider and 32 pixels higher than its label: 600 + 64 = 664.
    EXPECT_EQ(hint.width(), 664);
    EXPECT_TRUE(hint.HTMLLabel()->wordWrap());
    EXPECT_EQ(hint.height(), hint.HTMLLabel()->height() + 32);
    EXPECT_GT(hint.HTMLLabel()->height(), 3 * hint.fontMetrics().height());
    // A short text keeps its own width.
    hint.SetDocumentation(QStringLiteral("short"));
    // The same popup is used again, so the wrapping and fixed width of the long text must be
    // undone.
    hint.UpdateHint(false, 0);
    EXPECT_LT(hint.HTMLLabel()->width(), 600);
    EXPECT_FALSE(hint.HTMLLabel()->wordWrap());
    EXPECT_EQ(hint.width(), hint.HTMLLabel()->width() + 64);
    // The options button sits in the bottom-right corner.
    EXPECT_EQ(hint.OptionsButton()->geometry(), QRect(hint.width() - 28, hint.height() - 28, 22, 22));
}

TEST(LSPHoverHint, UncheckingReferencesWritesTheSettingAndRendersAgain)
{
    HintHost memo;
    TLSPHoverHintForm hint(&memo);
    hint.SetTitle(QStringLiteral("x"));
    hint.SetLinks(Links({"Definition", "References"}));
    hint.UpdateHint(false, 0);
    // The trigger below toggles the option, so the test makes sense only if it starts switched on;
    // ASSERT stops here otherwise.
    ASSERT_TRUE(memo.Settings.value(QStringLiteral("LSPHover/Link-References")));
    // Opening the menu translates its captions.
    Q_EMIT hint.OptionsMenu()->aboutToShow();
    EXPECT_EQ(hint.LinkItem(TLSPHoverHintForm::lkReferences)->text(), QStringLiteral("Referenzen"));
    hint.LinkItem(TLSPHoverHintForm::lkReferences)->trigger();
    EXPECT_FALSE(memo.Settings.value(QStringLiteral("LSPHover/Link-References"), true));
    // The test does not call UpdateHint after the trigger: toggling the option has to render again
    // by itself.
    EXPECT_FALSE(hint.Html().contains(QStringLiteral("href=\"References\"")));
    // A new popup of the same editor reads the stored choice.
    TLSPHoverHintForm again(&memo);
    again.SetTitle(QStringLiteral("x"));
    again.SetLinks(Links({"Definition", "References"}));
    again.UpdateHint(false, 0);
    EXPECT_FALSE(again.LinkItem(TLSPHoverHintForm::lkReferences)->isChecked());
    // References was last in the list and is now hidden, so Definition keeps its trailing
    // separator.
    EXPECT_TRUE(again.Html().endsWith(Bar({"Definition"}, nullptr)));
}

TEST(LSPHoverHint, ALetterTypedIntoThePopupReachesTheEditorAndClosesIt)
{
    HintHost memo;
    memo.show();
    TLSPHoverHintForm hint(&memo);
    hint.SetTitle(QStringLiteral("x"));
    hint.UpdateHint(false, 0);
    hint.show();
    ASSERT_TRUE(hint.isVisible());
    // Press and release are sent separately because the popup must survive the press and close on
    // the release.
    QTest::keyPress(&hint, Qt::Key_Q, Qt::NoModifier);
    EXPECT_TRUE(hint.isVisible());
    QTest::keyRelease(&hint, Qt::Key_Q, Qt::NoModifier);
    EXPECT_FALSE(hint.isVisible());
    EXPECT_EQ(memo.LineText(0), QStringLiteral("q"));
    // Keys that reach the label go the same way.
    hint.show();
    QTest::keyClick(hint.HTMLLabel(), Qt::Key_W, Qt::NoModifier);
    // The second letter lands after the first, so the editor's text and caret position carry over
    // between the two popups.
    EXPECT_EQ(memo.LineText(0), QStringLiteral("qw"));
    EXPECT_FALSE(hint.isVisible());
}

TEST(LSPHoverHint, OnlyWebAddressesOpenAndNamedLinksReachTheEditor)
{
    HintHost memo;
    TLSPHoverHintForm hint(&memo);
    QList<QUrl> opened;
    // The opener is shared by all popups. The replacement records addresses instead of opening
    // them and refers to a local list, so the saved one is put back before the test can leave
    // early.
    auto saved = TLSPHoverHintForm::UrlOpener();
    TLSPHoverHintForm::UrlOpener() = [&](const QUrl& u) { opened << u; };
    hint.LinkClick(QStringLiteral("https://x.test/a"));
    hint.LinkClick(QStringLiteral("/bin/sh"));
    hint.LinkClick(QStringLiteral("file:///etc/passwd"));
    hint.LinkClick(QStringLiteral("run.sh"));
    hint.LinkClick(QStringLiteral("Definition"));
    TLSPHoverHintForm::UrlOpener() = saved;
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0), QUrl(QStringLiteral("https://x.test/a")));
    // An exact match: the local paths and run.sh were neither opened nor passed on to the editor
    // as actions.
    EXPECT_EQ(memo.Actions, QStringList{QStringLiteral("Definition")});
    // A click on a rendered link goes the same way.
    hint.SetTitle(QStringLiteral("x"));
    hint.SetLinks(Links({"References"}));
    hint.UpdateHint(false, 0);
    Q_EMIT hint.HTMLLabel()->linkActivated(QStringLiteral("References"));
    EXPECT_EQ(memo.Actions.size(), 2);
}

TEST(LSPHoverHint, WithoutAnEditorOwnerTheEventsAreSkipped)
{
    // A plain widget has none of the editor's events, so settings cannot be read or written and
    // the options keep their built-in state.
    QWidget owner;
    TLSPHoverHintForm hint(&owner);
    QString words;
    for (int i = 0; i < 150; ++i) words += QStringLiteral("word%1 ").arg(i);
    hint.SetDocumentation(words);
    hint.SetLinks(Links({"Action", "Definition"}));
    hint.UpdateHint(false, 0);
    EXPECT_EQ(hint.HTMLLabel()->width(), 600);
    // The designed marks stay: Action is shown.
    EXPECT_TRUE(hint.Html().contains(QStringLiteral("href=\"Action\"")));
    hint.LinkClick(QStringLiteral("Definition"));   // nothing to call
}

}  // namespace lsp_hint_test
