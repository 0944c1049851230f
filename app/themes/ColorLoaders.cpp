// The colour loaders, each a table of rows applied in the order the profile's consumers expect.
#include "ColorLoaders.h"

#include "ThemeStore.h"

#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "common/MemIni.h"
#include "platform/ColorMath.h"

#include <QFileInfo>
#include <optional>

namespace Themes {

namespace {

// A highlight switch of the options: [Section], then [Default], then the [EditorMisc] key Misc when named.
bool ReadHighlightSwitch(TMemIniFileW& Ini, const QString& Section, const QString& Key, bool Default,
                         const QString& Misc) {
    // The sources are nested as defaults, weakest first. If neither the section nor [Default]
    // holds BraceHighlightEnabled, but [EditorMisc] has HighlightBraces=0, the result is false; a
    // value in the section overrides both.
    const bool inner = Misc.isEmpty() ? Default : Ini.ReadBool(QStringLiteral("EditorMisc"), Misc, Default);
    return Ini.ReadBool(Section, Key, Ini.ReadBool(QStringLiteral("Default"), Key, inner));
}

const QString kColor = QStringLiteral("Color"), kColorBk = QStringLiteral("ColorBk"),
              kBoldness = QStringLiteral("Boldness");

TFontStyles StylesOf(bool bold, bool italic, bool underline) {
    // TFontStyles is a bit mask, so the flags combine freely and 0 means a plain font.
    return (bold ? fsBold : 0) | (italic ? fsItalic : 0) | (underline ? fsUnderline : 0);
}

// One load of the element colours of a syntax.
struct TStyleLoad {
    // A reference, like Style below: the struct borrows what the caller owns and lives for a
    // single load.
    TMemIniFileW& Ini;
    // Changes during a load. Some row handlers write colours they have just applied into it, and
    // each later Read passes the updated context on, so defaults can follow them.
    TDefaultContext Ctx;
    // The syntax name and an underscore, or empty when the profile has no keys for this syntax.
    QString Prefix;
    TQvCustomMemoStyles& Style;
    // Null when a definition is loaded on its own, as for embedded languages. Code that uses it
    // must be in an EditorOnly row or behind a test.
    TQvMemo* Ed;

    // No default is passed in: ReadElement gets the context as it stands at this moment, so the
    // order of reads matters.
    int Read(const QString& e, const QString& s) const { return ReadElement(Ini, Ctx, Prefix, e, s); }
    bool Switch(const QString& e, const QString& s) const { return Read(e, s) != 0; }
    TFontStyles Styles(const QString& e) const {
        return StylesOf(Switch(e, QStringLiteral("Bold")), Switch(e, QStringLiteral("Italic")),
                        Switch(e, QStringLiteral("Underline")));
    }
    // Fills the four attributes of one token class; the target is written field by field, without
    // a test for missing keys.
    void Token(const QString& e, TCharStyle& t) const {
        t.BkColor = TColor(Read(e, kColorBk));
        t.TextColor = TColor(Read(e, kColor));
        t.Boldness = Read(e, kBoldness);
        t.Style = Styles(e);
    }
    // A keyword group, tag group or block: colour with the wrap-around re-read, then the rest of its row.
    template <class T>
    void Group(T& g, const QString& stem, int n, TColor d, std::optional<int> wrapTo) const {
        // The number is part of the element name: stem "Keyword" and n 12 read the "Keyword12"
        // values.
        const QString e = stem + QString::number(n);
        TColor c = TColor(ReadElementInt(Ini, Ctx.Section, Prefix, e, kColor, int(d)));
        // A high number whose colour equals its default borrows the colour of the lower element
        // wrapTo. An explicit value equal to the default cannot be told from a missing key, so it
        // borrows too. The default stays d for the second read, so if that element has no colour
        // either, the result is still d.
        if (wrapTo && c == d) c = TColor(ReadElementInt(Ini, Ctx.Section, Prefix, stem + QString::number(*wrapTo), kColor, int(d)));
        g.Color = c;
        // Background, boldness and styles come from the element's own number; only the text colour
        // wraps.
        g.ColorBk = TColor(Read(e, kColorBk));
        g.Boldness = Read(e, kBoldness);
        g.Style = Styles(e);
    }
};

using StyleApply = void (*)(TStyleLoad&, int);
// One value to read and what to do with it. ApplyRows joins the two halves, so a handler receives
// the value already read and needs no key names unless it reads more.
struct TStyleRow {
    const char16_t* Element;
    const char16_t* Suffix;
    // Has to be true where the handler uses Ed, which may be null. The hint window rows set it
    // although they write to Style, so hint colours are left alone when a definition is loaded
    // without an editor.
    bool EditorOnly;
    // A plain function pointer, so handlers cannot capture anything; what they need must come
    // through TStyleLoad.
    StyleApply Apply;
};

// The scalar rows of the element colour loader, in their order; the token classes, groups and the rows with
// conditions of their own are applied between them below.
const TStyleRow kHeadRows[] = {
    {u"Selection", u"Color", false, [](TStyleLoad& l, int v) { l.Style.SelColor = TColor(v); }},
    {u"Selection", u"ColorBk", false, [](TStyleLoad& l, int v) { l.Style.SelBkColor = TColor(v); }},
    {u"Selection", u"Color", true, [](TStyleLoad& l, int v) { l.Ed->SetSelColor(TColor(v)); }},
    {u"Selection", u"ColorBk", true, [](TStyleLoad& l, int v) { l.Ed->SetSelBkColor(TColor(v)); }},
    {u"Search", u"ColorBk", true, [](TStyleLoad& l, int v) { l.Ed->SetSearchHighlightColor(TColor(v)); }},
    {u"Search", u"Color", true, [](TStyleLoad& l, int v) { l.Ed->SetSearchHighlightTextColor(TColor(v)); }},
    {u"Selection", u"ColorTransparent", true, [](TStyleLoad& l, int v) { l.Ed->SetTransparentSelection(v != 0); }},
    {u"Selection", u"WindowEdge", true, [](TStyleLoad& l, int v) { l.Ed->SetExtendedSelection(v != 0); }},
    {u"Selection", u"CtrlChars", true,
     [](TStyleLoad& l, int v) { l.Ed->SetShowControlCharactersInSelection(v != 0); }},
    {u"Selection", u"ColorBkT", true,
     [](TStyleLoad& l, int v) {
         // Depends on earlier rows: ColorTransparent must have been applied to the editor already,
         // and the ordinary ColorBk rows must have run, because in transparent mode this value
         // replaces theirs in both the definition and the editor.
         if (!l.Ed->TransparentSelection()) return;
         l.Style.SelBkColor = TColor(v);
         l.Ed->SetSelBkColor(TColor(v));
     }},
    {u"LineHighlight", u"Color", false, [](TStyleLoad& l, int v) { l.Style.LineHighlightBorderColor = TColor(v); }},
    {u"LineHighlight", u"ColorBk", false, [](TStyleLoad& l, int v) { l.Style.LineHighlightColor = TColor(v); }},
    {u"AlternateLines", u"ColorBk", true, [](TStyleLoad& l, int v) { l.Ed->SetAlternatingBkColor(TColor(v)); }},
    {u"BraceHighlight", u"ColorBk", false, [](TStyleLoad& l, int v) { l.Style.BraceHighlightColor = TColor(v); }},
    {u"BraceHighlight", u"Color", false, [](TStyleLoad& l, int v) { l.Style.BraceHighlightTextColor = TColor(v); }},
    {u"BraceHighlight", u"BoldText", true, [](TStyleLoad& l, int v) { l.Ed->SetBraceHighlightBold(v != 0); }},
    {u"BraceHighlight", u"Underlined", true, [](TStyleLoad& l, int v) { l.Ed->SetBraceHighlightUnderline(v != 0); }},
    {u"BraceHighlight", u"Framed", true, [](TStyleLoad& l, int v) { l.Ed->SetBraceHighlightRectangle(v != 0); }},
    {u"BraceHighlightError", u"ColorBk", false, [](TStyleLoad& l, int v) { l.Style.BraceHighlightColorE = TColor(v); }},
    {u"BraceHighlightError", u"Color", false,
     [](TStyleLoad& l, int v) { l.Style.BraceHighlightTextColorE = TColor(v); }},
    {u"FoldHighlighting", u"Color", false, [](TStyleLoad& l, int v) { l.Style.FoldHighlightColor = TColor(v); }},
    {u"FoldHighlighting", u"ColorBk", false, [](TStyleLoad& l, int v) { l.Style.FoldHighlightColor2 = TColor(v); }},
    {u"FoldMark", u"ColorBk", false, [](TStyleLoad& l, int v) { l.Style.FoldMarkStyle.BkColor = TColor(v); }},
    {u"FoldMark", u"Color", false,
     [](TStyleLoad& l, int v) {
         l.Style.FoldMarkStyle.TextColor = TColor(v);
         // The colour row also fetches the bold, italic and underline switches, which are three
         // separate keys and do not fit a row of one value.
         l.Style.FoldMarkStyle.Style = l.Styles(QStringLiteral("FoldMark"));
     }},
    {u"HighlightHTMLTag", u"Color", false, [](TStyleLoad& l, int v) { l.Style.HTMLTagHighlightColor1 = TColor(v); }},
    {u"HighlightHTMLTag", u"ColorBk", false,
     [](TStyleLoad& l, int v) {
         l.Style.HTMLTagHighlightColor2 = TColor(v);
         // The third colour has no key. In the stored order, with red in the low byte, this
         // literal is red.
         l.Style.HTMLTagHighlightColor3 = 0x0000FF;
     }},
    {u"HighlightXMLTag", u"Color", false, [](TStyleLoad& l, int v) { l.Style.XMLTagHighlightColor1 = TColor(v); }},
    {u"HighlightXMLTag", u"ColorBk", false,
     [](TStyleLoad& l, int v) {
         l.Style.XMLTagHighlightColor2 = TColor(v);
         // Fixed in the same way as the HTML one; LoadStylerOptions gives the editor the same
         // literal for XML documents.
         l.Style.XMLTagHighlightColor3 = 0x0000FF;
     }},
    {u"ControlChar", u"Color", false, [](TStyleLoad& l, int v) { l.Style.ControlCharColor = TColor(v); }},
    {u"ControlChar", u"ColorBk", false, [](TStyleLoad& l, int v) { l.Style.ControlCharColorBk = TColor(v); }},
    {u"SyncEdit", u"ColorBk", false, [](TStyleLoad& l, int v) { l.Style.SyncEditBkColor = TColor(v); }},
    {u"SyncEdit", u"Color", false, [](TStyleLoad& l, int v) { l.Style.SyncEditColor = TColor(v); }},
};

// The token classes of the definition, in their order.
struct TTokenRow {
    const char16_t* Element;
    // A pointer to member, so one loop can fill differently named fields of whichever definition
    // is being loaded.
    TCharStyle TQvCustomMemoStyles::*Target;
    // When the list named here is blank the whole row is skipped and the style keeps its former
    // values; null means the row applies unconditionally.
    QString TQvCustomMemoStyles::*WordList;  // only when this list is not empty
};
// Three symbol word classes depend on their lists; the others are loaded for each definition. The
// Symbol row is also recognised by its target in the loader, so that target must stay unique.
const TTokenRow kTokenRows[] = {
    {u"Char", &TQvCustomMemoStyles::CharStyle, nullptr},
    {u"String", &TQvCustomMemoStyles::StringStyle, nullptr},
    {u"Symbol", &TQvCustomMemoStyles::SymbolsStyle, nullptr},
    {u"SymbolWordsA", &TQvCustomMemoStyles::SymbolWordsAStyle, &TQvCustomMemoStyles::SymbolWordsA},
    {u"SymbolWordsB", &TQvCustomMemoStyles::SymbolWordsBStyle, &TQvCustomMemoStyles::SymbolWordsB},
    {u"SymbolWordsC", &TQvCustomMemoStyles::SymbolWordsCStyle, &TQvCustomMemoStyles::SymbolWordsC},
    {u"Comment", &TQvCustomMemoStyles::CommentStyle, nullptr},
    {u"LineComment", &TQvCustomMemoStyles::LineCommentStyle, nullptr},
    {u"Number", &TQvCustomMemoStyles::NumberStyle, nullptr},
    {u"HexNumber", &TQvCustomMemoStyles::HexNumberStyle, nullptr},
};

// The editor block after the groups.
const TStyleRow kEditorRows[] = {
    {u"Gutter", u"ColorBk", true, [](TStyleLoad& l, int v) { l.Ed->SetGutterColor(TColor(v)); }},
    {u"Gutter", u"ColorGradient", true, [](TStyleLoad& l, int v) { l.Ed->SetGutterColorTo(v ? l.Ctx.Background : clNone); }},
    {u"Gutter", u"Color", true,
     [](TStyleLoad& l, int v) {
         // Goes to the editor and into the context, so that reads after this row see the new
         // gutter text colour. Moving the row below the hex view rows would leave those reads with
         // the colour the editor had before.
         l.Ed->SetGutterTextColor(TColor(v));
         l.Ctx.GutterTextColor = TColor(v);
     }},
    {u"GutterLine", u"NodeType", true, [](TStyleLoad& l, int v) { l.Ed->SetNodeIndex(v); }},
    {u"GutterLine", u"Color", true, [](TStyleLoad& l, int v) { l.Ed->SetMarginLineColor(TColor(v)); }},
    {u"GutterLine", u"Type", true,
     [](TStyleLoad& l, int v) { if (v >= 0 && v <= 3) l.Ed->SetMarginLine(TMarginLineType(v)); }},
    {u"LineChanged", u"Color", true, [](TStyleLoad& l, int v) { l.Ed->SetLineChangedColor(TColor(v)); }},
    {u"LineChanged", u"ColorBk", true, [](TStyleLoad& l, int v) { l.Ed->SetLineChangedSavedColor(TColor(v)); }},
    {u"Bookmark", u"ColorBk", true, [](TStyleLoad& l, int v) { l.Ed->SetBookmarkColor(TColor(v)); }},
    {u"RightMarginLine", u"Color", true, [](TStyleLoad& l, int v) { l.Ed->SetRightMarginColor(TColor(v)); }},
    {u"RightMarginLine", u"Type", true,
     [](TStyleLoad& l, int v) { if (v >= 0 && v <= 3) l.Ed->SetRightMarginLine(TMarginLineType(v)); }},
    {u"CursorLine", u"Color", true, [](TStyleLoad& l, int v) { l.Ed->SetCursorLineColor(TColor(v)); }},
    {u"CursorLine", u"Type", true,
     [](TStyleLoad& l, int v) { if (v == 1 || v == 2) l.Ed->SetCursorLineType(v == 1 ? mDotted : mSolid); }},
    {u"DocMapBackground", u"ColorBk", true, [](TStyleLoad& l, int v) { l.Ed->SetDocumentMapBkColor(TColor(v)); }},
    {u"DocMapPageArea", u"Color", true, [](TStyleLoad& l, int v) { l.Ed->SetDocumentMapPageColor(TColor(v)); }},
    {u"DocMapPageArea", u"ColorBk", true, [](TStyleLoad& l, int v) { l.Ed->SetDocumentMapPageColorBk(TColor(v)); }},
    {u"DiagnosticErrors", u"ColorBk", true, [](TStyleLoad& l, int v) { l.Ed->SetErrorLineColor(TColor(v)); }},
    {u"DiagnosticWarnings", u"ColorBk", true, [](TStyleLoad& l, int v) { l.Ed->SetWarningLineColor(TColor(v)); }},
    {u"DiagnosticInformation", u"ColorBk", true,
     [](TStyleLoad& l, int v) { l.Ed->SetInformationLineColor(TColor(v)); }},
    {u"DiagnosticHints", u"ColorBk", true, [](TStyleLoad& l, int v) { l.Ed->SetHintLineColor(TColor(v)); }},
    {u"HexViewGutter", u"Color", true, [](TStyleLoad& l, int v) { l.Ed->SetHexGutterTextColor(TColor(v)); }},
    {u"HexViewGutter", u"ColorBk", true,
     [](TStyleLoad& l, int v) {
         l.Ed->SetHexGutterColor(TColor(v));
         // Remembered for the rows that follow, such as the current line of the hex gutter; this
         // row therefore has to stay in front of them.
         l.Ctx.HexGutterBackground = TColor(v);
     }},
    {u"HexViewHexadecimals", u"Color", true, [](TStyleLoad& l, int v) { l.Ed->SetHexTextColor(TColor(v)); }},
    {u"HexViewANSI", u"Color", true, [](TStyleLoad& l, int v) { l.Ed->SetHexAnsiColor(TColor(v)); }},
    {u"HexGutterCurrentLine", u"ColorBk", true,
     [](TStyleLoad& l, int v) { l.Ed->SetHexGutterCurrentLineColor(TColor(v)); }},
    {u"HintWindow1", u"Color", true, [](TStyleLoad& l, int v) { l.Style.Hint1Color = TColor(v); }},
    {u"HintWindow1", u"ColorBk", true, [](TStyleLoad& l, int v) { l.Style.Hint1ColorBk = TColor(v); }},
    {u"HintWindow2", u"Color", true, [](TStyleLoad& l, int v) { l.Style.Hint2Color = TColor(v); }},
    {u"HintWindow2", u"ColorBk", true, [](TStyleLoad& l, int v) { l.Style.Hint2ColorBk = TColor(v); }},
    {u"HintWindow3", u"Color", true, [](TStyleLoad& l, int v) { l.Style.Hint3Color = TColor(v); }},
    {u"HintWindow3", u"ColorBk", true, [](TStyleLoad& l, int v) { l.Style.Hint3ColorBk = TColor(v); }},
};

// Each value is read immediately before it is applied, not gathered in advance, because a handler
// may change the context that the next read uses. Without an editor, EditorOnly rows are neither
// read nor applied.
void ApplyRows(TStyleLoad& l, std::span<const TStyleRow> rows) {
    for (const TStyleRow& r : rows)
        if (!r.EditorOnly || l.Ed) r.Apply(l, l.Read(QString::fromUtf16(r.Element), QString::fromUtf16(r.Suffix)));
}

void LoadStyleColorsHalted(TMemIniFileW& Ini, const QString& DataFolder, const QString& Section,
                           TQvCustomMemoStyles& Style, TQvMemo* Editor) {
    // The analysis thread's scanner reads SyntaxName: write it only when it changes.
    if (Style.SyntaxName != Section) Style.SyntaxName = Section;
    // Called before the section and its keys are consulted, so whatever it adds to Ini counts for
    // this load.
    FillMissingThemeSection(Ini, DataFolder);
    // The prefix for "Python" is "Python_". "PlainText" uses "Text_", the same prefix
    // LoadTextOptions takes for ordinary text files.
    TStyleLoad l{Ini, {}, Section == u"PlainText" ? QStringLiteral("Text_") : Section + u'_', Style, Editor};
    l.Ctx.Section = ProfileSectionName(Ini);
    // Most profiles hold no keys of this syntax: then every read goes to the generic key at once.
    if (!Ini.HasKeyWithPrefix(l.Ctx.Section, l.Prefix)) l.Prefix.clear();
    // The context needs its section and its Ini before the first Read, which is the background
    // just below.
    l.Ctx.Ini = &Ini;
    // Taken once for the loops at the end; keys is also the number after which the tag groups
    // start counting.
    const int tags = int(Style.Tags.size()), blocks = int(Style.Blocks.size()), keys = int(Style.KeyWords.size());

    // B first: every background default below follows it.
    l.Ctx.Background = TColor(l.Read(QStringLiteral("Default"), kColorBk));
    Style.BkColor = l.Ctx.Background;
    // Set ahead of the rows because the URL style further down takes the editor's background when
    // it has none of its own.
    if (Editor) Editor->SetBkColor(l.Ctx.Background);
    ApplyRows(l, kHeadRows);
    // The control-character colour follows the syntax unless its section or [Default] says otherwise.
    Style.ControlCharFollowSyntax =
        ReadHighlightSwitch(Ini, Style.SyntaxName, QStringLiteral("ControlCharFollowSyntax"), true, QString());
    // Script tags.
    const QString tag = Style.SyntaxName.toLower() == u"asp" ? QStringLiteral("ASPTag") : QStringLiteral("PHPTag");
    // Syntaxes other than ASP share the PHPTag keys, whether or not they have script tags. The
    // name is lowered for the test, so "ASP" and "asp" are the same.
    Style.TagColor = TColor(l.Read(tag, kColor));
    Style.TagColorBk = TColor(l.Read(tag, kColorBk));
    Style.TagBoldness = l.Read(tag, kBoldness);
    Style.TagStyle = l.Styles(tag);
    for (const TTokenRow& r : kTokenRows) {
        // The word list is looked up in the definition being loaded, so it must be filled in
        // before the colours are loaded.
        if (r.WordList && (Style.*r.WordList).trimmed().isEmpty()) continue;
        const QString e = QString::fromUtf16(r.Element);
        l.Token(e, Style.*r.Target);
        // ColorBraces is an extra switch of the Symbol element and a property of the editor, not
        // of the token style. The row is found by comparing the member pointer, not the name.
        if (Editor && r.Target == &TQvCustomMemoStyles::SymbolsStyle)
            Editor->SetMultiColorBraces(l.Switch(e, QStringLiteral("ColorBraces")));
    }
    // Plain text outside every token class.
    const QString text = QStringLiteral("Text");
    Style.TextColor = TColor(l.Read(text, kColor));
    Style.TextColorBK = TColor(l.Read(text, QStringLiteral("ColorBK")));
    Style.TextBoldness = l.Read(text, kBoldness);
    Style.TextStyle = l.Styles(text);
    if (Editor) {
        // Takes the colour just read into the definition, so these lines must stay after the Text
        // reads.
        Editor->SetBkTextColor(Style.TextColor);
        // The editor may have no URL style; then its keys are not read.
        if (TCharStyle* url = Editor->URLStyle()) {
            const QString e = QStringLiteral("URL");
            url->TextColor = TColor(l.Read(e, kColor));
            const TColor bk = TColor(l.Read(e, kColorBk));
            // clNone stands for no background of its own, and is replaced by the editor's
            // background set at the start of this load.
            url->BkColor = bk == clNone ? Editor->BkColor() : bk;
            url->Boldness = l.Read(e, kBoldness);
            url->Style = l.Styles(e);
        }
    }
    l.Token(QStringLiteral("HTMLAttribute"), Style.AttributeName);
    l.Token(QStringLiteral("HTMLAttributeValue"), Style.AttributeValue);
    // Keyword groups, then tag groups continuing their numbering, then blocks; high numbers whose colour is the
    // default take the colour of a lower group.
    const QString kw = QStringLiteral("Keyword"), blk = QStringLiteral("Block");
    // Numbers are 1-based in the keys and 0-based in the list. Up to 10 a group stands alone;
    // after that it may borrow: 11 takes group 2, 19 takes group 10 and 20 takes group 1.
    for (int i = 1; i <= keys; ++i)
        l.Group(*Style.KeyWords[i - 1], kw, i, NumberedElementColor(i), i > 10 ? std::optional<int>(i % 10 + 1) : std::nullopt);
    for (int j = 1; j <= tags; ++j) {
        // Tags read Keyword elements numbered after the real keyword groups, but their default
        // colour restarts at 1. With 10 keyword groups, tag 1 reads Keyword11 and defaults to the
        // colour of number 1.
        const int n = keys + j;
        // Wrapping begins with the sixth tag and goes round keys + 5 numbers: with 10 keyword
        // groups, tag 6 is Keyword16 and may borrow from 16 % 15 + 1 = 2. Changing the number of
        // keyword groups thus moves both the keys and the wrapping of the tags.
        l.Group(*Style.Tags[j - 1], kw, n, NumberedElementColor(j),
                n > keys + 5 ? std::optional<int>(n % (keys + 5) + 1) : std::nullopt);
    }
    // Blocks have five numbers of their own: block 6 may borrow from 2, block 9 from 5 and block
    // 10 from 1.
    for (int j = 1; j <= blocks; ++j)
        l.Group(*Style.Blocks[j - 1], blk, j, NumberedElementColor(j), j > 5 ? std::optional<int>(j % 5 + 1) : std::nullopt);
    // A definition loaded on its own is complete at this point; what follows concerns the editor's
    // gutter, lines, document map and hex view, and the hint colours.
    if (!Editor) return;
    // Gives the context a gutter text colour to start from, for the reads that come before the
    // Gutter Color row replaces it.
    l.Ctx.GutterTextColor = Editor->GutterTextColor();
    ApplyRows(l, kEditorRows);
}

}  // namespace

// The public entry: it decides about the thread and leaves the loading to LoadStyleColorsHalted.
// The definition and the editor are changed in place, and nothing is returned or repainted.
void LoadStyleColors(TMemIniFileW& Ini, const QString& DataFolder, const QString& Section, TQvCustomMemoStyles& Style,
                     TQvMemo* Editor) {
    if (!Editor) {
        // With no editor there is nothing to halt through. If an analysis thread reads this
        // definition, the caller has to hold the halt itself, as LoadStylerOptions does for
        // embedded languages.
        LoadStyleColorsHalted(Ini, DataFolder, Section, Style, nullptr);
        return;
    }
    // A scope object: it must be a named local so that it lasts until the load below has returned.
    TQvCustomMemo::ThreadHalt halt(*Editor);
    LoadStyleColorsHalted(Ini, DataFolder, Section, Style, Editor);
}

// ---- Editors without a definition ----

QString PseudoSyntaxName(const TQvMemo& Editor) {
    // Takes the part after the last dot in lower case, so "README.NFO" counts as nfo.
    const QString ext = QFileInfo(Editor.FilePath()).suffix().toLower();
    // Any one of the three conditions is enough for "Terminal"; the name then serves as key prefix
    // and as the section for the switches.
    return Editor.IsASCII() || ext == u"nfo" || ext == u"diz" ? QStringLiteral("Terminal") : QStringLiteral("Text");
}

namespace {

struct TTextLoad {
    // Borrowed for one load, like Ed below, which is a reference because LoadTextOptions has
    // already returned when there is no editor.
    TMemIniFileW& Ini;
    // Section is the profile's section for colours. Pseudo is the bare name, used as a section for
    // switches, and Prefix is the same name with an underscore, used inside Section.
    QString Section, Prefix, Pseudo;
    TQvMemo& Ed;

    // Here the row supplies the default, unlike in TStyleLoad, where it comes from the context.
    int Read(const QString& e, const QString& s, int d) const { return ReadElementInt(Ini, Section, Prefix, e, s, d); }
    // Reads the bare key with no prefix, so "Text" and "Terminal" documents share the value. Two
    // nested calls give a chain: the inner one is the default of the outer.
    int Generic(const QString& key, int d) const { return Ini.ReadInteger(Section, key, d); }
    // Goes to the options section named after the pseudo syntax, not to the colour section. misc
    // names the [EditorMisc] key to try last, and is left out where there is none.
    bool Switch(const QString& key, bool d, const QString& misc = QString()) const {
        return ReadHighlightSwitch(Ini, Pseudo, key, d, misc);
    }
};

using TextApply = void (*)(TTextLoad&);
// The rows of the plain-text and terminal colours in their order; each row reads its own keys and default.
#define QV_ROW(BODY) [](TTextLoad & l) { BODY; }
// The order matters because rows read back what earlier ones set. The background comes first, as
// the gradient, URL, hex gutter and document map defaults use it; transparency comes before
// ColorBkT; the gutter text colour and hex gutter colour come before the hex defaults built on
// them.
const TextApply kTextRows[] = {
    QV_ROW(l.Ed.SetBkColor(TColor(l.Read("Default", "ColorBk", int(clWindow))))),
    QV_ROW(l.Ed.SetSelColor(TColor(l.Read("Selection", "Color", int(clHighlightText))))),
    QV_ROW(l.Ed.SetSelBkColor(TColor(l.Read("Selection", "ColorBk", int(clHighlight))))),
    QV_ROW(l.Ed.SetExtendedSelection(l.Read("Selection", "WindowEdge", 1) != 0)),
    QV_ROW(l.Ed.SetTransparentSelection(l.Read("Selection", "ColorTransparent", 1) != 0)),
    QV_ROW(l.Ed.SetShowControlCharactersInSelection(l.Read("Selection", "CtrlChars", 1) != 0)),
    QV_ROW(if (l.Ed.TransparentSelection())
               l.Ed.SetSelBkColor(TColor(l.Read("Selection", "ColorBkT", int(DefaultTransparent(l.Section)))))),
    QV_ROW(l.Ed.SetSearchHighlightEnabled(l.Read("Search", "ColorEnabled", 1) != 0)),
    QV_ROW(l.Ed.SetSearchHighlightColor(TColor(l.Read("Search", "ColorBk", int(Colors::Rgb(160, 180, 240)))))),
    QV_ROW(l.Ed.SetSearchHighlightTextColor(TColor(l.Read("Search", "Color", int(clHighlightText))))),
    QV_ROW(l.Ed.SetLineHighlightBorderColor(TColor(l.Read("LineHighlight", "Color", int(Colors::Rgb(83, 85, 200)))))),
    QV_ROW(l.Ed.SetLineHighlightColor(TColor(l.Read("LineHighlight", "ColorBk", 0xF0FBFF)))),
    QV_ROW(l.Ed.SetHighlightLine(l.Switch("LineHighlightEnabled", true))),
    QV_ROW(l.Ed.SetHighlightLineBorder(l.Switch("LineHighlightBorder", true))),
    QV_ROW(l.Ed.SetBraceHighlightColor(TColor(l.Read("BraceHighlight", "ColorBk", int(Colors::Rgb(52, 103, 204)))))),
    QV_ROW(l.Ed.SetBraceHighlightTextColor(TColor(l.Read("BraceHighlight", "Color", 0xFFFFFF)))),
    QV_ROW(l.Ed.SetBraceHighlightBold(l.Read("BraceHighlight", "BoldText", 0) != 0)),
    QV_ROW(l.Ed.SetBraceHighlightUnderline(l.Read("BraceHighlight", "Underlined", 0) != 0)),
    QV_ROW(l.Ed.SetBraceHighlightRectangle(l.Read("BraceHighlight", "Framed", 0) != 0)),
    QV_ROW(l.Ed.SetHighlightBraces(l.Switch("BraceHighlightEnabled", true, "HighlightBraces"))),
    QV_ROW(l.Ed.SetHighlightBracesWhenInside(l.Switch("AlwaysBraceHighlightEnabled", true, "AlwaysHighlightBraces"))),
    QV_ROW(l.Ed.SetMultiColorBraces(l.Read("Symbol", "ColorBraces", 1) != 0)),
    QV_ROW(l.Ed.SetHighlightWordInsideMethod(l.Switch("WordHighlightEnabled", true))),
    QV_ROW(l.Ed.SetBraceHighlightColorE(TColor(l.Read("BraceHighlightError", "ColorBk", 0x0000FF)))),
    QV_ROW(l.Ed.SetBraceHighlightTextColorE(TColor(l.Read("BraceHighlightError", "Color", 0)))),
    QV_ROW(l.Ed.SetCtrlColor(TColor(l.Read("ControlChar", "Color", 0x808080)))),
    QV_ROW(l.Ed.SetCtrlColorBk(TColor(l.Read("ControlChar", "ColorBk", int(clNone))))),
    QV_ROW(l.Ed.SetCtrlColorFollowSyntax(l.Switch("ControlCharFollowSyntax", true))),
    QV_ROW(l.Ed.SetSyncEditBkColor(TColor(l.Read("SyncEdit", "ColorBk", 0xFFFCE0)))),
    QV_ROW(l.Ed.SetSyncEditColor(TColor(l.Read("SyncEdit", "Color", 0x800000)))),
    QV_ROW(l.Ed.SetFontColor(TColor(l.Read("Text", "Color", 0)))),
    QV_ROW(const TColor bk = TColor(l.Read("Text", "ColorBk", int(clNone)));
           l.Ed.SetBkTextColor(bk == clNone ? l.Ed.BkColor() : bk)),
    // The font styles; the alternative font takes the text colour (there is one colour for both) and the styles.
    QV_ROW(l.Ed.SetFontStyles(StylesOf(l.Read("Text", "Bold", 0) != 0, l.Read("Text", "Italic", 0) != 0,
                                       l.Read("Text", "Underline", 0) != 0))),
    QV_ROW(if (TCharStyle* u = l.Ed.URLStyle()) {
        // Each URL attribute set here has its own default, so a profile without URL keys still
        // gives a coloured, underlined link.
        u->TextColor = TColor(l.Read("URL", "Color", 0xFF0000));
        const TColor bk = TColor(l.Read("URL", "ColorBk", int(clNone)));
        // As in the syntax loader, clNone is replaced by the editor's background, which the first
        // row has already set.
        u->BkColor = bk == clNone ? l.Ed.BkColor() : bk;
        // Underline is the one style that defaults to on.
        u->Style = StylesOf(l.Read("URL", "Bold", 0) != 0, l.Read("URL", "Italic", 0) != 0,
                            l.Read("URL", "Underline", 1) != 0);
    }),
    QV_ROW(l.Ed.SetGutterColor(TColor(l.Read("Gutter", "ColorBk", int(clWindow))))),
    QV_ROW(l.Ed.SetGutterColorTo(l.Read("Gutter", "ColorGradient", 0) != 0 ? l.Ed.BkColor() : clNone)),
    QV_ROW(l.Ed.SetGutterTextColor(TColor(l.Read("Gutter", "Color", 0)))),
    // The hex view reads no pseudo-syntax key: the generic key, then a syntax element's generic key.
    QV_ROW(l.Ed.SetHexGutterTextColor(
        TColor(l.Generic("HexViewGutterColor", l.Generic("Keyword1Color", int(l.Ed.GutterTextColor())))))),
    QV_ROW(l.Ed.SetHexGutterColor(TColor(l.Generic("HexViewGutterColorBk", int(l.Ed.BkColor()))))),
    QV_ROW(l.Ed.SetHexTextColor(
        TColor(l.Generic("HexViewHexadecimalsColor", l.Generic("TextColor", int(l.Ed.GutterTextColor())))))),
    QV_ROW(l.Ed.SetHexAnsiColor(
        TColor(l.Generic("HexViewANSIColor", l.Generic("StringColor", int(l.Ed.GutterTextColor())))))),
    QV_ROW(l.Ed.SetHexGutterCurrentLineColor(TColor(
        l.Generic("HexGutterCurrentLineColorBk", int(BlendColorsPercent(l.Ed.HexGutterColor(), clGray, 50)))))),
    QV_ROW(l.Ed.SetDocumentMapBkColor(
        TColor(l.Read("DocMapBackground", "ColorBk", int(BlendColorsPercent(l.Ed.BkColor(), clMedGray, 90)))))),
    QV_ROW(l.Ed.SetDocumentMapPageColor(TColor(l.Read("DocMapPageArea", "Color", 0)))),
    QV_ROW(l.Ed.SetDocumentMapPageColorBk(TColor(l.Read("DocMapPageArea", "ColorBk", 0x808080)))),
    QV_ROW(l.Ed.SetNodeIndex(l.Read("GutterLine", "NodeType", 0))),
    QV_ROW(l.Ed.SetMarginLineColor(TColor(l.Read("GutterLine", "Color", 0xC0C0C0)))),
    QV_ROW(const int v = l.Read("GutterLine", "Type", 1); if (v >= 0 && v <= 3) l.Ed.SetMarginLine(TMarginLineType(v))),
    QV_ROW(l.Ed.SetLineChangedColor(TColor(l.Read("LineChanged", "Color", 0x00FFFF)))),
    QV_ROW(l.Ed.SetLineChangedSavedColor(TColor(l.Read("LineChanged", "ColorBk", 0x00FF00)))),
    QV_ROW(l.Ed.SetBookmarkColor(TColor(l.Read("Bookmark", "ColorBk", int(Colors::Rgb(200, 220, 255)))))),
    QV_ROW(l.Ed.SetRightMarginColor(TColor(l.Read("RightMarginLine", "Color", 0xC0C0C0)))),
    QV_ROW(const int v = l.Read("RightMarginLine", "Type", 1);
           if (v >= 0 && v <= 3) l.Ed.SetRightMarginLine(TMarginLineType(v))),
};
#undef QV_ROW

}  // namespace

// Colours an editor that has no syntax definition, writing to the editor alone. LoadStylerOptions
// also falls back to it.
void LoadTextOptions(TMemIniFileW& Ini, const QString& DataFolder, TQvMemo* Editor) {
    // Comes before the editor test, so a call without an editor still completes the theme section.
    FillMissingThemeSection(Ini, DataFolder);
    if (!Editor) return;
    // Held to the end of the function, so the rows run and the repaint is requested while the
    // analysis thread is stopped.
    TQvCustomMemo::ThreadHalt halt(*Editor);
    // Worked out on each call, since the path and the ASCII state it depends on belong to the
    // editor and can differ between loads.
    const QString pseudo = PseudoSyntaxName(*Editor);
    // For an .nfo file this gives the prefix "Terminal_" and the switch section "Terminal"; for a
    // .txt file that is not ASCII art, "Text_" and "Text".
    TTextLoad l{Ini, ProfileSectionName(Ini), pseudo + u'_', pseudo, *Editor};
    for (TextApply row : kTextRows) row(l);
    // The margin and font appliers of the options come with the settings; they are called here once they exist.
    if (Editor->LetRefresh()) Editor->Invalidate();
}

// ---- Editors with a definition ----

namespace {

struct TStylerLoad {
    TMemIniFileW& Ini;
    // An empty Section means that no theme is active. SwitchSection names the syntax's own options
    // section and is used whether or not there is a theme.
    QString Section, Prefix, SwitchSection;
    TQvMemo& Ed;

    int Read(const QString& key, int d) const {
        // Without an active theme the profile is not consulted and the row's built-in default
        // applies.
        if (Section.isEmpty()) return d;
        // Two levels: "Python_BkColor" first, then the plain "BkColor" shared by the syntaxes,
        // then the row's default. The keys are written out whole here, not put together from
        // element and suffix.
        return Ini.ReadInteger(Section, Prefix + key, Ini.ReadInteger(Section, key, d));
    }
    // Unlike Read, this still looks at the options when no theme is active, so highlighting can be
    // switched on or off without one.
    bool Switch(const QString& key, bool d, const QString& misc = QString()) const {
        return ReadHighlightSwitch(Ini, SwitchSection, key, d, misc);
    }
};

using StylerApply = void (*)(TStylerLoad&);
// Wraps one statement in a lambda without captures, which converts to the function pointer type of
// the table. The parameter is TStylerLoad here, hence a definition separate from the one for the
// text rows.
#define QV_ROW(BODY) [](TStylerLoad & l) { BODY; }
// The background row stays first: the defaults for the alternate lines and the control-character
// background read it back from the editor. Colours that LoadStyleColors also sets are replaced
// when it runs after this table.
const StylerApply kStylerRows[] = {
    QV_ROW(l.Ed.SetBkColor(TColor(l.Read("BkColor", 0xFFFFFF)))),
    QV_ROW(l.Ed.SetSelColor(TColor(l.Read("SelectionColor", int(clHighlightText))))),
    QV_ROW(l.Ed.SetSelBkColor(TColor(l.Read("SelectionColorBk", int(clHighlight))))),
    QV_ROW(l.Ed.SetSearchHighlightColor(TColor(l.Read("SearchColorBk", int(Colors::Rgb(160, 180, 240)))))),
    QV_ROW(l.Ed.SetSearchHighlightTextColor(TColor(l.Read("SearchColor", int(clHighlightText))))),
    QV_ROW(l.Ed.SetSearchHighlightEnabled(l.Read("SearchColorEnabled", 1) != 0)),
    QV_ROW(l.Ed.SetLineHighlightBorderColor(TColor(l.Read("LineHighlightColor", int(Colors::Rgb(83, 85, 200)))))),
    QV_ROW(l.Ed.SetLineHighlightColor(TColor(l.Read("LineHighlightColorBk", 0xF0FBFF)))),
    QV_ROW(l.Ed.SetHighlightLine(l.Switch("LineHighlightEnabled", true, "HighlightLine"))),
    QV_ROW(l.Ed.SetHighlightLineBorder(l.Switch("LineHighlightBorder", true, "HighlightLineBorder"))),
    QV_ROW(l.Ed.SetHighlightBraces(l.Switch("BraceHighlightEnabled", true, "HighlightBraces"))),
    QV_ROW(l.Ed.SetHighlightBracesWhenInside(l.Switch("AlwaysBraceHighlightEnabled", true, "AlwaysHighlightBraces"))),
    QV_ROW(l.Ed.SetHighlightAlternateLines(l.Switch("HighlightAltLinesEnabled", false))),
    QV_ROW(l.Ed.SetAlternatingBkColor(
        TColor(l.Read("AlternateLinesColorBk", int(BlendColorsPercent(l.Ed.BkColor(), clGray, 10)))))),
    QV_ROW(l.Ed.SetHighlightWordInsideMethod(l.Switch("WordHighlightEnabled", true))),
    QV_ROW(l.Ed.SetHighlightFoldBlock(l.Switch("FoldHighlightEnabled", true, "HighlightFolds"))),
    QV_ROW(l.Ed.SetHighlightHtml(l.Switch("HighlightHtmlEnabled", true, "HighlightHtml"))),
    QV_ROW(l.Ed.SetHighlightXML(l.Switch("HighlightXMLEnabled", true, "HighlightXML"))),
    QV_ROW(l.Ed.SetHighlightColorValues(l.Switch("HighlightColorsEnabled", true))),
    QV_ROW(l.Ed.SetCtrlColor(TColor(l.Read("ControlCharColor", 0x808080)))),
    QV_ROW(l.Ed.SetCtrlColorBk(TColor(l.Read("ControlCharColorBk", int(l.Ed.BkColor()))))),
    QV_ROW(l.Ed.SetSyncEditBkColor(TColor(l.Read("SyncEditBkColor", 0xFFFCE0)))),
    QV_ROW(l.Ed.SetSyncEditColor(TColor(l.Read("SyncEditColor", 0x800000)))),
};
#undef QV_ROW

// The embedded-language slots: extension and fallback name for "ASPX" documents and for every other syntax.
struct TEmbeddedSlot {
    // Selects which embedded definition of the editor the row fills; an editor may lack some of
    // them.
    TScriptType Kind;
    // Must be null together with AspxName, since the loader tests this one and then uses both.
    const char* AspxExt;  // nullptr: not coloured for "ASPX"
    const char* AspxName;
    // Null for the ASP slot alone, which the loader handles before it would read this field.
    const char* Ext;  // nullptr: chosen by the editor's ASP language
    const char* Name;
};
// ASP, PHP and Hyperscript have no "ASPX" entry, but the ASP slot is still coloured there, with
// the page language chosen by the loader.
const TEmbeddedSlot kSlots[] = {
    {scASP, nullptr, nullptr, nullptr, "ASP"},
    {scPHP, nullptr, nullptr, ".php", "PHP"},
    {scJS, ".cs", "CSharp", ".js", "JScript"},
    {scHyperscript, nullptr, nullptr, ".hyperscript", "Hyperscript"},
    {scVB, ".vb", "VBNet", ".vbs", "VBScript"},
    {scCSS, ".css", "css", ".css", "css"},
    {scCF, ".cf", "CFScript", ".cf", "CFScript"},
    {scSVG, ".svg", "SVG", ".svg", "SVG"},
};

}  // namespace

// Loads the options and colours of an editor with a syntax definition: first the editor-wide rows,
// then the element colours of the main definition, then, for a syntax with tags, each embedded
// language. Section gives the key prefix and the switch section, while SyntaxName gives the
// definition's name and the section for its tag setting.
void LoadStylerOptions(TMemIniFileW& Ini, const QString& DataFolder, const QString& Section, const QString& SyntaxName,
                       TQvMemo* Editor) {
    if (!Editor) return;
    TQvCustomMemoStyles* styles = Editor->SyntaxStyles();
    // Without a definition or a section name the editor is treated as plain text. This happens
    // before the halt below, as LoadTextOptions takes its own.
    if (!styles || Section.isEmpty()) {
        LoadTextOptions(Ini, DataFolder, Editor);
        return;
    }
    // Definitions the analysis thread also reads change here, the embedded ones included.
    TQvCustomMemo::ThreadHalt halt(*Editor);
    // "PlainText" is stored under "Text", both for colour keys and for the switches.
    const QString s = Section == u"PlainText" ? QStringLiteral("Text") : Section;
    // The name is assigned only when it differs, so an unchanged string is left untouched for
    // other readers.
    if (styles->SyntaxName != SyntaxName) styles->SyntaxName = SyntaxName;
    const QString theme = Ini.ReadString(VisualThemes, QStringLiteral("ActiveTheme"), QString());
    // An empty theme name becomes an empty Section, which makes TStylerLoad::Read answer with
    // defaults.
    TStylerLoad l{Ini, theme.isEmpty() ? QString() : ProfileSectionName(Ini), s + u'_', s, *Editor};
    for (StylerApply row : kStylerRows) row(l);

    // Runs after the rows so that its element colours have the last word, for the background and
    // selection among others. It takes a second halt on the same editor while the one above is
    // still held.
    LoadStyleColors(Ini, DataFolder, SyntaxName, *styles, Editor);
    // Tags in the syntax's own section decides whether embedded languages are loaded at all, so it
    // has to be set before IsHtml is asked below.
    Editor->SetIsHtml(Ini.ReadBool(SyntaxName, QStringLiteral("Tags"), false));
    // Copies colours from the definition, so it has to follow LoadStyleColors, which fills them
    // in.
    if (Editor->XML()) {
        Editor->SetInTagHighlightColor(styles->XMLTagHighlightColor1);
        Editor->SetInTagHighlightColor2(styles->XMLTagHighlightColor2);
        Editor->SetInTagHighlightColor3(0x0000FF);
    }
    // Cleared first, so an editor that held an "ASPX" document before does not keep its language;
    // the branch below sets it again when needed.
    Editor->SetASPXLanguage(-1);
    if (Editor->IsHtml()) {
        Editor->SetHtmlStyle(styles);
        const bool aspx = SyntaxName == u"ASPX";
        int aspLang = 1;
        if (aspx) {
            // 2 selects Visual Basic for the ASP slot below; any other number, the default 1
            // included, selects C#.
            aspLang = Ini.ReadInteger(QStringLiteral("EditorMisc"), QStringLiteral("ASPLang"), 1);
            Editor->SetASPXLanguage(aspLang);
        }
        for (const TEmbeddedSlot& slot : kSlots) {
            TQvCustomMemoStyles* def = Editor->HtmlStyleOf(slot.Kind);
            // A language this editor has no definition for is passed over, and the remaining slots
            // are still loaded.
            if (!def) continue;
            QString ext, name;
            if (slot.Kind == scASP) {
                if (aspx) {
                    // In "ASPX" documents the ASP slot follows the page language: with 2 it looks
                    // up ".vb" and falls back to "VBNet".
                    ext = aspLang == 2 ? QStringLiteral(".vb") : QStringLiteral(".cs");
                    name = aspLang == 2 ? QStringLiteral("VBNet") : QStringLiteral("CSharp");
                } else {
                    // Outside "ASPX" only the extension depends on the editor's ASP language. A
                    // JSP document looks up ".jsp", but the fallback name remains "ASP".
                    ext = Editor->ASPLanguage() == u"JSP.syx" ? QStringLiteral(".jsp") : QStringLiteral(".asp");
                    name = QLatin1String(slot.Name);
                }
            } else if (aspx) {
                // Slots with no "ASPX" entry keep the colours they had.
                if (!slot.AspxExt) continue;
                ext = QLatin1String(slot.AspxExt);
                name = QLatin1String(slot.AspxName);
            } else {
                ext = QLatin1String(slot.Ext);
                name = QLatin1String(slot.Name);
            }
            // The user's assignment of the extension wins over the built-in name: if ".js" is
            // assigned to another syntax, embedded scripts take that syntax's colours; if it is
            // unassigned, they use "JScript".
            const QString assigned = Ini.ReadString(QStringLiteral("FileExt"), ext, QString());
            // No editor is passed, so only the embedded definition changes; passing it would let
            // each language overwrite the background, gutter and selection of the main syntax. The
            // halt taken at the top covers these writes.
            LoadStyleColors(Ini, DataFolder, assigned.isEmpty() ? name : assigned, *def, nullptr);
        }
    }
    // A single repaint after the last slot, and none while the editor has refreshing turned off.
    if (Editor->LetRefresh()) Editor->Invalidate();
}

}  // namespace Themes
