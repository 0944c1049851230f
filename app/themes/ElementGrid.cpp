/*
 * Turns a row's column edges, resolution and element kind into the rectangles of its marks, and
 * supplies the texts and tables that go with them. GetElementHitArea first places the marks column
 * by column, then lists the clickable ones in Hits, clipped to the row. HitTest takes the first
 * match in that list, so its order settles overlaps. GetInfoString makes the style text that the
 * geometry receives as InfoText, so it has to run before the marks are worked out. Nothing is kept
 * between calls except constant tables.
 */
#include "ElementGrid.h"

#include <cmath>

namespace {

// Written as an exclusion: a kind added to the enum gets a colour swatch by default, whereas the
// tests below give a new kind nothing until it is listed.
bool HasColorSwatch(TElementType t) { return t != elmBackground && t != elmGutterFold; }
bool HasBkCheck(TElementType t) {
    return t == elmSyntax || t == elmColorX || t == elmBraceHighlight || t == elmColorStyleCheckbox;
}
// Every kind with a background check box is listed here too. The swatch starts to the right of the
// check box's place even in rows that have no box, so the swatches line up.
bool HasBkSwatch(TElementType t) {
    switch (t) {
    case elmBackground: case elmSyntax: case elmColor: case elmColorX: case elmGutter: case elmColorXX:
    case elmColorEnabled: case elmColorSelection: case elmBraceHighlight: case elmColorStyleCheckbox: return true;
    default: return false;
    }
}
// None of these kinds has a background swatch; the minus, the line sample and the plus take up
// that space instead.
bool IsLineRow(TElementType t) { return t == elmGutterLine || t == elmMarginLine || t == elmCursorLine; }

}  // namespace

TElementMarks GetElementHitArea(const TElementGeometryIn& In, TElementType Type) {
    TElementMarks m;
    const QRect& r = In.Row;
    // The box side grows with the resolution and is rounded: 14 at 96 dpi, 17.5 and so 18 at 120
    // dpi. The image size is used as given and is not scaled here.
    const int s = int(std::lround(14 * In.Dpi / 96.0));
    const int g = In.ImageSize;
    m.CheckSize = s;
    const int top = r.top(), height = r.height();
    const int innerTop = top + 1, innerHeight = std::max(0, height - 2);
    // A side larger than the row sticks out above and below it: side 24 in height 20 starts 2
    // pixels above. Only the click areas are clipped afterwards.
    auto centred = [&](int x, int side) { return QRect(x, top + (height - side) / 2, side, side); };
    // x2 is exclusive. Edges that meet or cross give width 0, and such an empty mark is later left
    // out of Hits.
    auto span = [&](int x1, int x2) { return QRect(x1, innerTop, std::max(0, x2 - x1), innerHeight); };
    auto tw = [&](const QString& t) { return In.TextWidth ? In.TextWidth(t) : int(t.size()) * 7; };
    const int textTop = top + (height - In.TextHeight) / 2 - 1;
    const int c1 = In.Col1, c2 = In.Col2, c3 = In.Col3;

    if (In.SyntaxChosen) m.Individual = centred(r.left(), g) & span(r.left(), r.left() + g);
    const int capLeft = r.left() + 4 + (In.SyntaxChosen ? g : 0);
    m.Caption = QRect(capLeft, top, std::max(0, In.Col0Width - 4), height);

    if (HasColorSwatch(Type)) m.ColorSwatch = span(c1 + 2, c2 - 4);
    if (HasBkCheck(Type)) m.BkCheck = centred(c2 + 2, s);
    if (HasBkSwatch(Type)) m.BkSwatch = span(c2 + s + 6, c3 - 4);
    const bool lineRow = IsLineRow(Type);
    // With c2 = 100, c3 = 160, s = 14 and g = 16, the minus covers 102 to 118, the sample 120 to
    // 156, and the plus starts at 158. The plus reaches into the Font column, which is free
    // because these kinds have no boxes.
    if (lineRow || Type == elmGutterFold) {
        m.Minus = centred(c2 + s + 4 - g, g);
        m.Plus = centred(c3 - 2, g);
        m.LineSample = QRect(c2 + s + 6, top, std::max(0, c3 - 4 - (c2 + s + 6)), height);
    }
    // Replaces the sample set above with one that leaves a pixel free at top and bottom. With the
    // same numbers mid is 136, so the pictures start at 115 and 141, and the counter at 182 stands
    // clear of the plus, which ends at 174.
    if (Type == elmGutterFold) {
        const int w2 = c3 - c2;
        const int mid = c2 + s + 4 + (w2 - s - 10) / 2;
        m.FoldCollapsed = centred(mid - (4 * g / 3), g);
        m.FoldExpanded = centred(mid + g / 3, g);
        m.LineSample = span(c2 + s + 6, c3 - 4);
        m.Counter = QPoint(c3 + g + 6, top);
    }

    // The Font column: boxes with their labels, one after another.
    const TElementLabels none;
    const TElementLabels& L = In.Labels ? *In.Labels : none;
    int x = c3 + 2;
    // Moves x on for the next box, so the order of the calls is the order on screen. From x = 162
    // with s = 14 and a label 35 wide, the text starts at 180 and the next box at 223.
    auto labelled = [&](THitArea a, const QString& label) {
        m.Boxes.push_back({a, centred(x, s)});
        const int at = x + s + 4;
        m.Texts.push_back({QPoint(at, textTop), label});
        x = at + tw(label) + 8;
    };
    switch (Type) {
    case elmSyntax:
    case elmColorStyleCheckbox: {
        m.Boxes.push_back({THitArea::Bold, centred(x, s)});
        const int b = x + s + 2;
        m.Texts.push_back({QPoint(b, textTop), QStringLiteral("b")});
        const int ibox = b + tw(QStringLiteral("b")) + 4;
        m.Boxes.push_back({THitArea::Italic, centred(ibox, s)});
        const int i = ibox + s + 2;
        m.Texts.push_back({QPoint(i, textTop), QStringLiteral("i")});
        const int ubox = i + tw(QStringLiteral("i")) + 4;
        m.Boxes.push_back({THitArea::Underline, centred(ubox, s)});
        const int u = ubox + s + 4;
        m.Texts.push_back({QPoint(u, textTop), QStringLiteral("u")});
        const int info = u + tw(QStringLiteral("u")) + 10;
        m.InfoAt = QPoint(info, textTop);
        // This box stands behind the style text and shifts with its width. Painting and hit
        // testing must therefore pass the same InfoText and TextWidth.
        if (Type == elmColorStyleCheckbox) {
            x = info + tw(In.InfoText) + 10;
            labelled(THitArea::HighlightBraces, L.HighlightBraces);
        }
        break;
    }
    case elmGutter: labelled(THitArea::Gradient, L.Gradient); break;
    case elmColorXX:
    case elmColorEnabled: labelled(THitArea::Enable, L.Enable); break;
    case elmColorSelection:
        labelled(THitArea::Transparent, L.Transparent);
        labelled(THitArea::WindowEdge, L.WindowEdge);
        labelled(THitArea::CtrlChars, L.CtrlChars);
        break;
    case elmBraceHighlight:
        labelled(THitArea::BraceBold, L.Bold);
        labelled(THitArea::BraceUnderline, L.Underline);
        labelled(THitArea::BraceFrame, L.Frame);
        labelled(THitArea::BraceNone, L.None);
        break;
    default: break;
    }

    // The order areas are tried in: swatch, check box or minus, background, first box or plus, the rest of
    // the boxes, the individual image last.
    auto hit = [&](THitArea a, const QRect& q) {
        // QRect::right() is the last pixel inside, hence the + 1 for the exclusive edge. Labels,
        // samples and fold pictures are not entered, so a click on them falls through.
        if (!q.isEmpty()) m.Hits.push_back({a, q & span(r.left(), r.right() + 1)});
    };
    hit(THitArea::Color, m.ColorSwatch);
    hit(THitArea::BkCheck, m.BkCheck);
    hit(THitArea::Minus, m.Minus);
    hit(THitArea::BkSwatch, m.BkSwatch);
    if (!m.Boxes.empty()) hit(m.Boxes.front().first, m.Boxes.front().second);
    hit(THitArea::Plus, m.Plus);
    for (std::size_t i = 1; i < m.Boxes.size(); ++i) hit(m.Boxes[i].first, m.Boxes[i].second);
    // Four pixels wider than the drawn image; being last, it gives way to any other mark it
    // overlaps.
    if (In.SyntaxChosen) hit(THitArea::Individual, span(r.left(), r.left() + g + 4));
    return m;
}

THitArea HitTest(const TElementMarks& Marks, const QPoint& Point) {
    for (const auto& [area, rect] : Marks.Hits)
        if (rect.contains(Point)) return area;
    return THitArea::None;
}

namespace Themes {

const TFontWeight* FontWeights() {
    // The array bound ties the table to FontWeightCount: an extra entry fails to compile, but a
    // missing one would leave a zeroed entry with null strings.
    static const TFontWeight kWeights[FontWeightCount] = {
        {100, "537", "Thin"},   {200, "538", "ExtraLight"}, {300, "539", "Light"},     {350, "540", "SemiLight"},
        {400, "541", "Normal"}, {500, "542", "Medium"},     {600, "543", "SemiBold"},  {700, "544", "Bold"},
        {800, "545", "ExtraBold"}, {900, "546", "Black"},   {950, "547", "ExtraBlack"},
    };
    return kWeights;
}

QString FontWeightName(int Weight, const std::function<QString(const char*, const char*, const QString&)>& Text) {
    // Normal is in the table for the picker, but gets no name here, so it adds nothing to the
    // style text.
    if (Weight == 400) return {};
    for (int i = 0; i < FontWeightCount; ++i) {
        const TFontWeight& w = FontWeights()[i];
        if (w.Weight == Weight) return Text ? Text("Misc", w.Key, QString::fromLatin1(w.Name)) : QString::fromLatin1(w.Name);
    }
    return {};
}

QString GetInfoString(const TListItemEx& Item,
                      const std::function<QString(const char*, const char*, const QString&)>& Text) {
    auto text = [&](const char* s, const char* k, const char* d) {
        return Text ? Text(s, k, QString::fromLatin1(d)) : QString::fromLatin1(d);
    };
    QString out;
    // The weight may be set and still add nothing, which is why the comma depends on the text so
    // far. Bold 700 with italic gives "(Bold,Italic)", weight 400 with italic "(Italic)", and no
    // style at all an empty text without brackets.
    if (Item.FontBold) out = FontWeightName(Item.FontBoldness, Text);
    auto add = [&](const QString& t) {
        if (!out.isEmpty()) out += u',';
        out += t;
    };
    if (Item.FontItalic) add(text("Options SynFiles", "005", "Italic"));
    if (Item.FontUnderline) add(text("Options SynFiles", "006", "Underline"));
    return out.isEmpty() ? out : u'(' + out + u')';
}

QString FoldCounterText(int Style, int Max) {
    return QStringLiteral("( ") + QString::number(Style) + QStringLiteral(" / ") + QString::number(Max) + QStringLiteral(" )");
}

// Positions below 1 also give black. Positions 3 and 10 share one colour, so a colour does not
// identify its group.
TColor GroupColor(int Position) {
    static constexpr TColor kColors[] = {0xFF0000, 0x3366FF, 0xFF6600, 0x993300, 0x008000,
                                         0x800080, 0xFF00FF, 0x808080, 0x333399, 0xFF6600};
    return Position >= 1 && Position <= 10 ? kColors[Position - 1] : 0;
}

}  // namespace Themes
