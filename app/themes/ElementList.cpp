/*
 * Builds the rows of the colour grid for one theme section, either for a single syntax or for all
 * of them. ReadElementRows opens the file found by ElementSyntaxFile and appends the rows in
 * display order, reading their values through TRowLoad, which chooses the default for a missing
 * key. The default context is filled along the way: the background by the first row, the gutter
 * text and hex gutter background near the end. Later defaults build on earlier rows, so the
 * reading order matters as well as the display order.
 */
#include "ElementList.h"

#include "ThemeStore.h"

#include "common/MemIni.h"
#include "common/QvUnicodeStrings.h"
#include "platform/ColorMath.h"

#include <QFileInfo>

#include <memory>

namespace Themes {

namespace {

// Returns only the key names, in the order ReadSection delivers them. That order matters: a key's
// position becomes the number of its keyword or tag group.
QStringList KeysOf(TMemIniFile& File, const QString& Section) {
    TElWideStringList list;
    File.ReadSection(Section, list);
    QStringList out;
    for (std::int64_t i = 0; i < list.GetCount(); ++i) out << list.Get(i);
    return out;
}

// The reading side of one ReadElementRows call. Prefix is empty or the syntax name with "_"; Ctx
// is changed between reads, so the same question can have a different default later on.
struct TRowLoad {
    TMemIniFileW& Ini;
    QString Section, Prefix;
    TDefaultContext Ctx;

    // The default behind a missing key: the editors' own, except where their default is "the background"
    // (which they paint as no colour of its own: the grid keeps no colour) or OwnDefault asks for the grid's.
    int DefaultOf(const QString& Name, const QString& Prop, int GridDefault, bool OwnDefault) const {
        if (OwnDefault) return GridDefault;
        const TElementDefault* row = FindElementDefault(Name, Prop);
        // GridDefault is the last resort: it counts when the table has no entry for this element
        // and property, or when the entry stands for the background. Otherwise the editors'
        // built-in default wins over the number given in the row code.
        if (!row || (row->Rule == TDefaultRule::Background && row->NoColorGivesBackground)) return GridDefault;
        return BuiltInDefault(*row, Name, Ctx);
    }
    // The default is worked out first, with the context as it stands at this moment, and then
    // handed to the read. GenericOnly passes an empty prefix, so the read is not told about the
    // chosen syntax.
    int Int(const QString& Name, const QString& Prop, int GridDefault, bool OwnDefault = false,
            bool GenericOnly = false) const {
        const int d = DefaultOf(Name, Prop, GridDefault, OwnDefault);
        return ReadElementInt(Ini, Section, GenericOnly ? QString() : Prefix, Name, Prop, d);
    }
    TColor Col(const QString& Name, const QString& Prop, TColor GridDefault, bool OwnDefault = false,
               bool GenericOnly = false) const {
        return TColor(Int(Name, Prop, int(GridDefault), OwnDefault, GenericOnly));
    }
    bool Bool(const QString& Name, const QString& Prop, bool GridDefault) const {
        // Switches are read as integers: any value other than 0 is true.
        return Int(Name, Prop, GridDefault ? 1 : 0) != 0;
    }
    // Without a chosen syntax this is false for every element. With "Html" it asks for keys such
    // as "Html_CommentColorBk", and the generic "CommentColorBk" does not count.
    bool Has(const QString& Name, const QString& Prop) const {
        return !Prefix.isEmpty() && Ini.ValueExists(Section, Prefix + Name + Prop);
    }
};

const QString kColor = QStringLiteral("Color"), kColorBk = QStringLiteral("ColorBk");

}  // namespace

// Finds the syntax definition, with a user-defined file taking precedence over a shipped one of
// the same name. An empty result is a normal outcome: the caller then shows generic groups, but
// still reads with the syntax's prefix.
QString ElementSyntaxFile(TMemIniFileW& Ini, const QString& DataFolder, const QString& ASyntax) {
    if (ASyntax.isEmpty()) return {};
    QString file = Ini.ReadString(ASyntax, QStringLiteral("File"), QString());
    // Without a "File" entry the name follows from the syntax: "Html" gives "Html.syx", and only
    // "Text" differs, giving "PlainText.syx".
    if (file.isEmpty()) file = (ASyntax == u"Text" ? QStringLiteral("PlainText") : ASyntax) + QStringLiteral(".syx");
    const QString user = DataFolder + QStringLiteral("/Syntax/User defined/") + file;
    if (QFileInfo::exists(user)) return user;
    const QString shipped = DataFolder + QStringLiteral("/Syntax/") + file;
    return QFileInfo::exists(shipped) ? shipped : QString();
}

std::vector<TListItemEx> ReadElementRows(TMemIniFileW& Ini, const QString& DataFolder, const QString& ASyntax,
                                         const QString& ASection, const TLanguageText& Text) {
    // Without a translator the caption is the default given, which is empty for most rows.
    auto text = [&](const char* Key, const char* Default = "") {
        return Text ? Text("Options Elements", Key, QString::fromLatin1(Default)) : QString::fromLatin1(Default);
    };
    TRowLoad l{Ini, ASection, ASyntax.isEmpty() ? QString() : ASyntax + u'_', {}};
    // Both are set before the first read, because the built-in defaults are worked out from this
    // context.
    l.Ctx.Section = ASection;
    l.Ctx.Ini = &Ini;

    std::unique_ptr<TMemIniFile> syx;
    if (const QString path = ElementSyntaxFile(Ini, DataFolder, ASyntax); !path.isEmpty())
        syx = std::make_unique<TMemIniFile>(path, 65001);

    std::vector<TListItemEx> rows;
    // Saves reallocations, but is no guarantee against them. The lambdas below return references
    // into this vector, so a reference must be finished with before the next row is added.
    rows.reserve(128);
    // Fills in the name first, since every read that follows builds its key from r.Name.
    auto row = [&](const char* Key, const char* Name, TElementType Type, const char* Default = "") -> TListItemEx& {
        TListItemEx r;
        r.Name = QString::fromLatin1(Name);
        r.Caption = text(Key, Default);
        r.ElementType = Type;
        rows.push_back(r);
        return rows.back();
    };
    auto individual = [&](TListItemEx& r, const QString& Prop) { r.Individual = l.Has(r.Name, Prop); };
    // For elements whose background is optional: the box is on exactly when a background colour
    // came out of the read, whether stored or by default.
    auto bkIfSet = [](TListItemEx& r) { r.EnableColorBk = r.ColorBk != clNone; };
    // The style set: colour, background, bold, weight, italic, underline.
    auto style = [&](TListItemEx& r, TColor Color, bool Underline = false, bool OwnColor = false, TColor Bk = clNone,
                     bool OwnBk = false) {
        // The Own flags skip the editors' default table for that one colour; the font properties
        // always go through it. The weight is read even when bold is off, so the row keeps it for
        // when bold is switched on.
        r.Color = l.Col(r.Name, kColor, Color, OwnColor);
        r.ColorBk = l.Col(r.Name, kColorBk, Bk, OwnBk);
        r.FontBold = l.Bool(r.Name, QStringLiteral("Bold"), false);
        r.FontBoldness = l.Int(r.Name, QStringLiteral("Boldness"), 700);
        r.FontItalic = l.Bool(r.Name, QStringLiteral("Italic"), false);
        r.FontUnderline = l.Bool(r.Name, QStringLiteral("Underline"), Underline);
        individual(r, kColorBk);
        bkIfSet(r);
    };
    // The colour given is only the grid's default, so changing it has no effect on an element for
    // which the default table supplies its own.
    auto styleRow = [&](const char* Key, const char* Name, TColor Color, TElementType Type = elmSyntax) -> TListItemEx& {
        TListItemEx& r = row(Key, Name, Type);
        style(r, Color);
        return r;
    };

    {
        // Has to stay the first row: its background goes into the context, from which the defaults
        // of the rows below may be derived.
        TListItemEx& r = row("002", "Default", elmBackground);
        r.ColorBk = l.Col(r.Name, kColorBk, clWindow);
        l.Ctx.Background = r.ColorBk;
        individual(r, kColorBk);
        r.EnableColorBk = true;
    }
    TColor a;
    {
        TListItemEx& r = row("075", "AlternateLines", elmBackground);
        // Darkens the background just read, so a theme that sets only its background gets a
        // matching stripe colour. The result is kept in a, which the fold highlighting, document
        // map and hex gutter use for their own defaults.
        r.ColorBk = l.Col(r.Name, kColorBk, DarkenColor(l.Ctx.Background, 10));
        a = r.ColorBk;
        individual(r, kColorBk);
        r.EnableColorBk = true;
    }
    {
        TListItemEx& r = row("003", "Selection", elmColorSelection);
        r.ColorTransparent = l.Bool(r.Name, QStringLiteral("ColorTransparent"), true);
        r.WindowEdge = l.Bool(r.Name, QStringLiteral("WindowEdge"), true);
        r.CtrlChars = l.Bool(r.Name, QStringLiteral("CtrlChars"), true);
        r.Color = l.Col(r.Name, kColor, clHighlightText);
        r.ColorBk = l.Col(r.Name, kColorBk, clHighlight);
        // The only default in this row that is looked up by section, so it can differ from theme
        // to theme.
        r.ColorBkT = l.Col(r.Name, QStringLiteral("ColorBkT"), DefaultTransparent(ASection));
        individual(r, kColorBk);
        r.EnableColorBk = true;
    }
    {
        TListItemEx& r = row("050", "Search", elmColorXX);
        r.ColorGradient = l.Bool(r.Name, QStringLiteral("ColorEnabled"), true);
        r.Color = l.Col(r.Name, kColor, clHighlightText);
        r.ColorBk = l.Col(r.Name, kColorBk, 0xF0B4A0);
        individual(r, kColorBk);
        bkIfSet(r);
    }
    styleRow("024", "Char", 0x0000FF);
    styleRow("007", "String", 0x800080);
    {
        TListItemEx& r = styleRow("008", "Symbol", 0, elmColorStyleCheckbox);
        r.ColorBraces = l.Bool(r.Name, QStringLiteral("ColorBraces"), true);
    }
    styleRow("011", "Comment", 0x008000);
    styleRow("025", "LineComment", 0x008000);
    styleRow("012", "Number", 0xFF00FF);
    styleRow("028", "HexNumber", 0x800000);
    {
        // The editors' plain-text background is white unless the profile says otherwise.
        TListItemEx& r = row("001", "Text", elmSyntax);
        style(r, 0, false, false, clNone, false);
    }
    {
        TListItemEx& r = row("005", "URL", elmSyntax);
        // The only element in the style set that is underlined by default.
        style(r, 0xFF0000, true);
    }

    // Keyword groups, tag groups continuing their numbering, blocks.
    const QStringList keywords = syx ? KeysOf(*syx, QStringLiteral("Keywords")) : QStringList();
    // With a syntax file the number of groups is its number of keywords, possibly 0; without one,
    // ten generic groups are shown. The tags below count on from this value.
    const int g = syx ? int(keywords.size()) : 10;
    // Builds its row directly because names and captions are made at run time, while row() takes
    // literals and looks the caption up.
    auto group = [&](const QString& Name, const QString& Caption, int Position) {
        TListItemEx r;
        r.Name = Name;
        r.Caption = Caption;
        rows.push_back(r);
        // The group colours stay the grid's: the editors repeat groups above 10, which the grid does not show.
        style(rows.back(), GroupColor(Position), false, true);
    };
    for (int i = 1; i <= g; ++i)
        group(QStringLiteral("Keyword") + QString::number(i),
              syx ? keywords.at(i - 1) : text("009", "Keyword") + QString::number(i), i);
    if (syx) {
        const QStringList tags = KeysOf(*syx, QStringLiteral("Tags"));
        // The key number continues after the keywords, but the colour position starts again at 1.
        // With 3 keywords and 2 tags, the tags become Keyword4 and Keyword5 in the first and
        // second group colour.
        for (int t = 1; t <= int(tags.size()); ++t)
            group(QStringLiteral("Keyword") + QString::number(g + t), tags.at(t - 1), t);
    }
    if (syx) {
        // Blocks are numbered from 1 in the file, and the first missing number ends the list: with
        // "1_Name" and "3_Name" only Block1 appears.
        for (int i = 1;; ++i) {
            const QString key = QString::number(i) + QStringLiteral("_Name");
            if (!syx->ValueExists(QStringLiteral("Block"), key)) break;
            group(QStringLiteral("Block") + QString::number(i), syx->ReadString(QStringLiteral("Block"), key, QString()), i);
        }
    } else {
        for (int i = 1; i <= 5; ++i) group(QStringLiteral("Block") + QString::number(i), text("006", "Block") + QString::number(i), i);
    }

    // With no syntax chosen, the rows of every language below are shown; otherwise only those of
    // the chosen one. The names are compared exactly, case included.
    const bool all = ASyntax.isEmpty();
    if (ASyntax == u"Html" || all) {
        styleRow("013", "HTMLAttribute", 0x0000FF);
        styleRow("014", "HTMLAttributeValue", 0xFF0000);
    }
    if (ASyntax == u"ASP" || all) styleRow("018", "ASPTag", 0xFF0000);
    if (ASyntax == u"PHP" || all) styleRow("019", "PHPTag", 0xFF0000);
    // These rows depend on the file rather than on the language name, so they do not appear when
    // no syntax is chosen, because no file is open then.
    if (syx) {
        const QString options = QStringLiteral("Options");
        if (syx->ValueExists(options, QStringLiteral("SymbolWordsA"))) styleRow("021", "SymbolWordsA", 0);
        if (syx->ValueExists(options, QStringLiteral("SymbolWordsB"))) styleRow("022", "SymbolWordsB", 0);
        if (syx->ValueExists(options, QStringLiteral("SymbolWordsC"))) styleRow("023", "SymbolWordsC", 0);
    }
    // Ind names the property whose syntax-specific key marks the row as individual. EnableBk
    // forces the background on; false leaves it to whether a colour was found.
    auto colorRow = [&](const char* Key, const char* Name, TElementType Type, TColor Color, TColor Bk,
                        bool EnableBk, const QString& Ind = kColorBk) -> TListItemEx& {
        TListItemEx& r = row(Key, Name, Type);
        r.Color = l.Col(r.Name, kColor, Color);
        r.ColorBk = l.Col(r.Name, kColorBk, Bk);
        individual(r, Ind);
        if (EnableBk) r.EnableColorBk = true;
        else bkIfSet(r);
        return r;
    };
    if (ASyntax == u"Html" || all) colorRow("041", "HighlightHTMLTag", elmColor, 0xFFB9DC, 0xCCFFCC, false);
    if (ASyntax == u"XML" || all) colorRow("042", "HighlightXMLTag", elmColor, 0xFFCC99, 0xCCFFCC, false);
    colorRow("015", "LineHighlight", elmColor, clNone, 0xF0FBFF, true);
    {
        // The font fields come from other keys here ("BoldText", "Underlined", "Framed"), so
        // style() cannot fill them. Frame is kept in FontItalic.
        TListItemEx& r = colorRow("016", "BraceHighlight", elmBraceHighlight, 0, 0xC0DCC0, false);
        r.ColorGradient = false;
        r.FontBold = l.Bool(r.Name, QStringLiteral("BoldText"), false);
        r.FontBoldness = l.Int(r.Name, QStringLiteral("Boldness"), 700);
        r.FontUnderline = l.Bool(r.Name, QStringLiteral("Underlined"), true);
        r.FontItalic = l.Bool(r.Name, QStringLiteral("Framed"), false);
    }
    colorRow("027", "BraceHighlightError", elmColor, 0, 0x0000FF, true, kColor);
    // The row has one name, but its two defaults are looked up under "FoldHighlighting1" for the
    // text colour and "FoldHighlighting2" for the background, both with the alternate line colour
    // passed along.
    colorRow("017", "FoldHighlighting", elmColor, GetDefaultThemeColor(ASection, QStringLiteral("FoldHighlighting1"), a),
             GetDefaultThemeColor(ASection, QStringLiteral("FoldHighlighting2"), a), true, kColor);
    {
        // Decided by the section name, so a copy of that theme under another name gets the second
        // set of grid defaults.
        const bool windows = ASection == u"Theme_Windows";
        TListItemEx& r = row("051", "FoldMark", elmSyntax);
        style(r, windows ? 0x009933 : 0x333333, false, false, windows ? clNone : 0x66CC66, false);
    }
    colorRow("020", "SyncEdit", elmColor, 0, 0xFFFCE0, true);
    colorRow("036", "ControlChar", elmColorX, 0x808080, clNone, false);
    {
        TListItemEx& r = colorRow("029", "Gutter", elmGutter, 0, 0xFFFFFF, true);
        r.ColorGradient = l.Bool(r.Name, QStringLiteral("ColorGradient"), false);
    }
    {
        TListItemEx& r = row("030", "GutterLine", elmGutterLine);
        r.Color = l.Col(r.Name, kColor, 0xC0C0C0);
        r.LineStyle = l.Int(r.Name, QStringLiteral("Type"), 1);
        r.NodeStyle = l.Int(r.Name, QStringLiteral("NodeType"), 0);
        individual(r, kColor);
    }
    {
        // Shares its name, and so its keys, with the row above: both show the same stored colour
        // and node style. The line style is fixed at 1 here instead of being read from "Type".
        TListItemEx& r = row("052", "GutterLine", elmGutterFold);
        r.Color = l.Col(r.Name, kColor, 0xC0C0C0);
        r.LineStyle = 1;
        r.NodeStyle = l.Int(r.Name, QStringLiteral("NodeType"), 0);
        individual(r, kColor);
    }
    {
        TListItemEx& r = row("032", "Bookmark", elmBackground);
        r.ColorBk = l.Col(r.Name, kColorBk, 0xFFDCC8);
        individual(r, kColorBk);
        r.EnableColorBk = true;
    }
    colorRow("033", "LineChanged", elmColor, 0x00FFFF, 0x00FF00, true);
    // "Type" falls back to 1, a dotted line, so these guides are visible unless the profile stores
    // 0.
    auto lineRow = [&](const char* Key, const char* Name, TElementType Type, const char* Default = "") {
        TListItemEx& r = row(Key, Name, Type, Default);
        r.Color = l.Col(r.Name, kColor, 0xC0C0C0);
        r.LineStyle = l.Int(r.Name, QStringLiteral("Type"), 1);
        individual(r, kColor);
    };
    lineRow("057", "CursorLine", elmCursorLine, "Cursor guide");
    lineRow("031", "RightMarginLine", elmMarginLine);
    {
        TListItemEx& r = row("043", "DocMapBackground", elmBackground);
        // Mixed from the alternate line colour, so the document map follows the theme's background
        // when it has no colour of its own.
        r.ColorBk = l.Col(r.Name, kColorBk, BlendColorsPercent(a, clMedGray, 90));
        individual(r, kColorBk);
        r.EnableColorBk = true;
    }
    colorRow("044", "DocMapPageArea", elmColor, 0, 0x808080, true);
    auto diagnostics = [&](const char* Key, const char* Name, TColor Bk) {
        TListItemEx& r = row(Key, Name, elmBackground);
        r.ColorBk = l.Col(r.Name, kColorBk, Bk);
        individual(r, kColorBk);
        r.EnableColorBk = true;
    };
    diagnostics("053", "DiagnosticErrors", 0x7850DC);
    diagnostics("054", "DiagnosticWarnings", 0x50B4FA);
    diagnostics("055", "DiagnosticInformation", 0xFA7850);
    diagnostics("056", "DiagnosticHints", 0x78FA50);
    // The gutter colour the editors fall back to for the hex view.
    l.Ctx.GutterTextColor = l.Col(QStringLiteral("Gutter"), kColor, 0);
    TColor h;
    {
        TListItemEx& r = row("046", "HexViewGutter", elmColor);
        // The grid default is the section's generic first keyword colour, read without the syntax
        // prefix, or 0 if there is none.
        r.Color = l.Col(r.Name, kColor, TColor(Ini.ReadInteger(ASection, QStringLiteral("Keyword1Color"), 0)));
        r.ColorBk = l.Col(r.Name, kColorBk, a);
        h = r.ColorBk;
        // Goes into the context before the current-line row is read, because that row's defaults
        // may depend on it.
        l.Ctx.HexGutterBackground = h;
        r.EnableColorBk = true;
    }
    {
        TListItemEx& r = row("049", "HexGutterCurrentLine", elmBackground);
        // Both colours of this row are read without the syntax prefix, and the row is never marked
        // as individual. The text colour is loaded although this kind shows no swatch for it.
        r.Color = l.Col(r.Name, kColor, h, false, true);
        r.ColorBk = l.Col(r.Name, kColorBk, BlendColorsPercent(h, clGray, 50), false, true);
        r.EnableColorBk = true;
    }
    {
        TListItemEx& r = row("047", "HexViewHexadecimals", elmFrontColor);
        // Falls back on the section's generic text colour, just as the next row does on the string
        // colour, so the hex view matches the theme without keys of its own.
        r.Color = l.Col(r.Name, kColor, TColor(Ini.ReadInteger(ASection, QStringLiteral("TextColor"), 0)));
        r.EnableColorBk = true;
    }
    {
        TListItemEx& r = row("048", "HexViewANSI", elmFrontColor);
        r.Color = l.Col(r.Name, kColor, TColor(Ini.ReadInteger(ASection, QStringLiteral("StringColor"), 0)));
        individual(r, kColor);
        r.EnableColorBk = true;
    }
    auto hintWindow = [&](const char* Key, const char* Name) {
        TListItemEx& r = colorRow(Key, Name, elmColorEnabled, clNone, clNone, true);
        // There is no stored switch for these rows: one colour other than clNone is enough to turn
        // the row on, and with both at clNone it is off.
        r.Enabled = r.Color != clNone || r.ColorBk != clNone;
    };
    hintWindow("058", "HintWindow1");
    hintWindow("059", "HintWindow2");
    hintWindow("060", "HintWindow3");
    return rows;
}

}  // namespace Themes
