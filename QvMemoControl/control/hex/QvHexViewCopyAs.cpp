// The hex view's copy-as commands: the selected units as the text column, as a source-code array in five
// languages, as an HTML page of the dump and as RTF with a plain-text twin.
#include "QvHexView.h"

#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/control/QvMemoClipboardAccess.h"
#include "common/QvUniUtils.h"
#include "platform/Colors.h"

#include <QClipboard>
#include <QDateTime>
#include <QLocale>
#include <QMimeData>

#include <algorithm>

namespace {

const QString kHexCrLf = QStringLiteral("\r\n");

// Pads with zeros up to Digits but never cuts: 0x1F at four digits gives "001F", while a value too
// large for the width keeps all its digits.
QString HexCopyDigits(unsigned Value, int Digits) {
    return QString::number(Value, 16).toUpper().rightJustified(Digits, u'0');
}

// The blanks a unit takes where a dump row shows no byte: five for a text unit, three for a byte, two for the last
// byte of a column group (Cell counts the row's cells for that grouping).
int HexCopyFillWidth(bool Text, int HexChars, int& Cell) {
    // Only the grouped layout reads and moves Cell. With HexChars 4 the widths run 2, 3, 2, 3
    // while Cell goes 0, 2, 5, 7, 10: the cell that opens a group has no blank after it, the next
    // one has.
    if (Text) return 5;
    if (HexChars == 2) return 3;
    const int w = Cell % (HexChars + 1) != 0 ? 3 : 2;
    Cell += w;
    return w;
}

// The digits go out in red, green, blue order, two for each, so that a zero channel still fills
// its place in the six-digit CSS colour.
QString HexCopyColor(TColor Color) {
    const TColor c = ColorToRGB(Color);
    return u'#' + HexCopyDigits(unsigned(Colors::RedOf(c)), 2) + HexCopyDigits(unsigned(Colors::GreenOf(c)), 2) +
           HexCopyDigits(unsigned(Colors::BlueOf(c)), 2);
}

// Enough for characters that stand between tags, as in the rows of the page; quotes are left
// alone, so the result does not suit an attribute value.
QString HexCopyHtmlEscaped(QChar C) {
    if (C == u'&') return QStringLiteral("&amp;");
    if (C == u'<') return QStringLiteral("&lt;");
    if (C == u'>') return QStringLiteral("&gt;");
    return QString(C);
}

// Characters that may stand in RTF as themselves. Backslash and braces are outside the set,
// because RTF would read them as commands or groups.
bool HexCopyRtfPlain(QChar C) {
    const char16_t u = C.unicode();
    return u == u' ' || u == u'.' || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// One source-array language.
struct THexArrayFormat {
    int PerLine;
    const char* BinaryDeclaration;   // "%1" stands for n, "%2" for n - 1
    const char* TextDeclaration;
    const char* BinaryPrefix;
    const char* TextPrefix;
    // Ends a full line only; two elements on the same line are parted by a fixed ", ".
    const char* Separator;
    const char* Indent;
    // Starts by ending the last array line, since no separator follows the last element.
    const char* Footer;
};

const THexArrayFormat kHexBasic = {12, "Dim rawData As Byte() = { _", "Dim rawData As UShort() = { _", "&H", "&H", ",_", "\t",
                                   "_\r\n}\r\n"};
const THexArrayFormat kHexCSharp = {12, "byte[] rawData = {", "ushort[] rawData = {", "0x", "0x", ",", "\t", "\r\n};\r\n"};
const THexArrayFormat kHexC = {12, "unsigned char rawData[%1] = {", "unsigned wchar rawData[%1] = {", "0x", "0x", ",", "\t",
                               "\r\n};\r\n"};
// Java's byte and short are signed, so a literal such as 0xFF needs the cast to be accepted.
const THexArrayFormat kHexJava = {6, "byte rawData[] = {", "short rawData[] = {", "(byte)0x", "(short)0x", ",", "\t",
                                  "\r\n};\r\n"};
// Pascal names the last index, not the count, which is why the declaration takes "%2": 16 elements
// give 0..15.
const THexArrayFormat kHexPascal = {15, "RawData: array[0..%2] of Byte = (", "RawData: array[0..%2] of Word = (", "$", "$", ",",
                                    "  ", "\r\n);\r\n"};

}  // namespace

// Turns the two selection ends, which may lie in either order, into unit offsets from 0, with End
// one past the last unit. At 16 units a row, a start at row 2, column 3 and an end at row 1,
// column 5 give Start 21 and End 35.
void TQvHexView::OrderedSelection(std::int64_t& Start, std::int64_t& End) const
{
    // The cast comes before the product, so that row times row width is worked out in 64 bits.
    const std::int64_t a = std::int64_t(FSelStartY) * FBytesPerRow + FSelStartX;
    const std::int64_t b = std::int64_t(FSelEndY) * FBytesPerRow + FSelEndX;
    Start = std::max<std::int64_t>(0, std::min(a, b));
    End = std::min(std::max(a, b), DataEnd());
    // When both ends lie past the data, cutting End to DataEnd() puts it below Start; the range
    // then becomes empty instead of negative.
    if (End < Start) End = Start;
}

// The selection as the store's raw units, one character per unit, or an empty string when nothing
// is selected.
QString TQvHexView::SelectedUnits() const
{
    std::int64_t s = 0, e = 0;
    OrderedSelection(s, e);
    // The store takes the count as an int, so the 64-bit length is capped before it is narrowed.
    const int count = int(std::min<std::int64_t>(e - s, 0x3FFFFFFF));
    if (count <= 0) return QString();
    QString buffer;
    QPoint hint(-1, -1);
    int length = 0;
    // Selection offsets start at 0 and the store's unit numbers at 1, hence s + 1.
    const int got = FCore->Store().GetHexBuffer(buffer, s + 1, count, length, hint, FHexChars, FTextAsAscii);
    // The dump's row text comes first; the raw units follow it after one blank.
    return buffer.mid(length + 1, got);
}

// With bHexTextData, or for a binary document, character k is unit k of the selection. Otherwise
// the result can be longer: the units 41, 0C, 42 come back as four characters, "A", CR, LF, "B".
// Code that pairs characters with offsets needs the raw form.
QString TQvHexView::GetSelText(bool bHexTextData) const
{
    const QString units = SelectedUnits();
    if (bHexTextData || !IsText()) return units;
    // A break unit stands for the document's own line break.
    QString text;
    text.reserve(units.size());
    for (QChar c : units) {
        if (c.unicode() == 12) text += kHexCrLf;
        else text += c;
    }
    return text;
}

// The selection with its control characters made showable, by the ANSI or the code page routine.
// Unformatted, it is the text column that the HTML and RTF dumps walk beside the raw units;
// formatted, it is cut into lines of the row width, counted from the start of the selection and
// not from the dump's columns.
QString TQvHexView::GetaAnsiAsciiText(bool bAnsi, const QString& sAdd, bool bFormatted) const
{
    QString shown = SelectedUnits();
    if (bAnsi)
        ShowControlCharsAnsi(shown, IsText());
    else
        ShowControlCharsCodePage(shown, IsText(), 0);
    if (!bFormatted) return shown;
    QString out;
    // At least 1, because a step of 0 would keep the loop below from ending.
    const int step = std::max(1, FBytesPerRow);
    for (int i = 0; i < shown.size(); i += step) {
        const QString piece = shown.mid(i, step);
        out += piece;
        // Only a full piece gets sAdd and a line break: at a step of 16, 40 units make two ended
        // lines and a last one of 8 without a break, while 32 units end with a break.
        if (piece.size() == step) {
            out += sAdd;
            out += kHexCrLf;
        }
    }
    return out;
}

// Puts Text on the clipboard, together with Rtf when there is any. False means that the clipboard
// could not be reached and nothing was put there.
bool TQvHexView::PutCopyAsText(const QString& Text, const QString& Rtf)
{
    QClipboard* clip = ReachSystemClipboard(FCore);
    if (!clip) return false;
    if (Rtf.isEmpty()) {
        PutClipboardText(clip, Text, false, false);
        return true;
    }
    auto* data = new QMimeData;
    data->setText(Text);
    // The same bytes go under both names, since programs differ in which RTF type they look for.
    data->setData(QStringLiteral("text/rtf"), Rtf.toLatin1());
    data->setData(QStringLiteral("application/rtf"), Rtf.toLatin1());
    // The clipboard takes ownership of the data object here, so it must not be deleted afterwards.
    clip->setMimeData(data);
    return true;
}

void TQvHexView::CopyAsAnsiToClipboard()
{
    if (IsText()) SyncTextPosition();
    PutCopyAsText(GetaAnsiAsciiText(!FTextAsAscii, QString(), true), QString());
}

QString TQvHexView::CopyAsArrayText(int Format)
{
    // The order is the meaning of Format: the commands below pass 0 to 4 by position. Numbers
    // outside are clamped, so -1 gives Basic and 9 gives Pascal.
    const THexArrayFormat* formats[] = {&kHexBasic, &kHexCSharp, &kHexC, &kHexJava, &kHexPascal};
    const THexArrayFormat& f = *formats[std::clamp(Format, 0, 4)];
    if (IsText()) SyncTextPosition();
    // The text form, not the raw units: a break unit becomes two elements, 000D and 000A, and n
    // counts both.
    const QString d = GetSelText(false);
    const bool text = IsText();
    const qsizetype n = d.size();
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    QString out = QStringLiteral("// ") + FCore->FilePath() + kHexCrLf + QStringLiteral("// ") +
                  locale.toString(now.date(), QLocale::ShortFormat) + u' ' + locale.toString(now.time(), QLocale::LongFormat) +
                  kHexCrLf;
    QString declaration = QString::fromLatin1(text ? f.TextDeclaration : f.BinaryDeclaration);
    // For 20 elements "%1" becomes 20 and "%2" becomes 19; a declaration with neither mark passes
    // through unchanged.
    declaration.replace(QStringLiteral("%1"), QString::number(n)).replace(QStringLiteral("%2"), QString::number(n - 1));
    const QString indent = QString::fromLatin1(f.Indent);
    const QString prefix = QString::fromLatin1(text ? f.TextPrefix : f.BinaryPrefix);
    out += declaration + kHexCrLf + indent;
    // k counts from 1, so a multiple of PerLine is the last element of a line. With 12 per line
    // and 13 elements, the twelfth is followed by separator, line break and indent, and the
    // thirteenth directly by the footer.
    for (qsizetype k = 1; k <= n; ++k) {
        out += prefix + HexCopyDigits(d.at(k - 1).unicode(), text ? 4 : 2);
        if (k < n) out += k % f.PerLine == 0 ? QString::fromLatin1(f.Separator) + kHexCrLf + indent : QStringLiteral(", ");
    }
    out += QString::fromLatin1(f.Footer);
    return out;
}

void TQvHexView::CopyAsBasicToClipboard() { PutCopyAsText(CopyAsArrayText(0), QString()); }
void TQvHexView::CopyAsCSharpToClipboard() { PutCopyAsText(CopyAsArrayText(1), QString()); }
void TQvHexView::CopyAsCToClipboard() { PutCopyAsText(CopyAsArrayText(2), QString()); }
void TQvHexView::CopyAsJavaToClipboard() { PutCopyAsText(CopyAsArrayText(3), QString()); }
void TQvHexView::CopyAsPascalToClipboard() { PutCopyAsText(CopyAsArrayText(4), QString()); }

// Builds the whole page as a string. The showable text t and the raw units r are walked in step;
// each unit adds a cell to h, the hex column, and to x, the text column, and both are written out
// when a row ends.
QString TQvHexView::CopyAsHtmlText()
{
    if (IsText()) SyncTextPosition();
    const bool text = IsText();
    const QString t = GetaAnsiAsciiText(!FTextAsAscii, QString(), false);
    const QString r = GetSelText(text);
    std::int64_t s = 0, e = 0;
    OrderedSelection(s, e);
    const int bpr = std::max(1, FBytesPerRow);
    // The dump keeps the view's columns. A selection from offset 21 at 16 units a row has c0 = 5
    // and a = 16: the first row is headed 00000010 and starts with five blank cells.
    const int c0 = int(s % bpr);
    std::int64_t a = (s / bpr) * bpr;
    // The path is text of the page: a "<" or "&" in a file name must not become markup.
    const QString path = FCore->FilePath().toHtmlEscaped();
    QString out;
    const QString lines[] = {QStringLiteral("<!DOCTYPE HTML>"),
                             QStringLiteral("<html>"),
                             QStringLiteral("<head>"),
                             QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"),
                             QStringLiteral("<meta name=\"Generator\" content=\"Qv Quillon\">"),
                             QStringLiteral("<title>") + path + QStringLiteral("</title>"),
                             QStringLiteral("<style type=\"text/css\">"),
                             QStringLiteral("  .background { background-color:") + HexCopyColor(FCore->FBkColor) + u'}',
                             QStringLiteral("  .address { color:") + HexCopyColor(FCore->FHexGutterTextColor) + u'}',
                             QStringLiteral("  .hex { color:") + HexCopyColor(FCore->FHexTextColor) + u'}',
                             QStringLiteral("  .ansi { color:") + HexCopyColor(FCore->FHexAnsiColor) + u'}',
                             QStringLiteral("</style>"),
                             QStringLiteral("</head>"),
                             QStringLiteral("<body>"),
                             QStringLiteral("<div class=\"background\">"),
                             QStringLiteral("<h4 class=\"address\">") + path + QStringLiteral("</h4>"),
                             QStringLiteral("<pre>")};
    for (const QString& l : lines) out += l + kHexCrLf;
    // The label is padded to ten characters, the width of eight address digits with colon and
    // blank, so that the ruler stands over the hex column.
    out += QStringLiteral("<span class=\"address\">") + (text ? QStringLiteral("16bit     ") : QStringLiteral("8bit      ")) +
           FRulerString + (FTextAsAscii ? QStringLiteral("  ASCII") : QStringLiteral("  ANSI")) + QStringLiteral("</span>") +
           kHexCrLf;
    // Reads a by reference: a must already hold the new row's offset when this is called.
    auto rowStart = [&] { out += QStringLiteral("<span class=\"address\">") + HexCopyDigits(unsigned(a), 8) + QStringLiteral(": </span>"); };
    QString h, x;
    // Hex characters written so far, for the grouping. It is not reset at a row's end, so a row
    // has to hold whole groups: with FHexChars 4, 16 bytes add 40, a multiple of 5, and the next
    // row opens a group again.
    int g = 0;
    // One blank cell in both columns at once, which keeps them aligned.
    auto fill = [&] {
        for (int k = HexCopyFillWidth(text, FHexChars, g); k > 0; --k) h += QStringLiteral("&nbsp;");
        x += QStringLiteral("&nbsp;");
    };
    // Writes the row but leaves h and x filled; the loop clears them before the next row.
    auto rowEnd = [&] {
        out += QStringLiteral("<span class=\"hex\">") + h + QStringLiteral("; </span>") + QStringLiteral("<span class=\"ansi\">") + x +
               QStringLiteral("</span>") + kHexCrLf;
    };
    rowStart();
    for (int i = 0; i < c0; ++i) fill();
    // Both strings are indexed with the same k, so the shorter one sets the end.
    const qsizetype n = std::min(t.size(), r.size());
    for (qsizetype k = 1; k <= n; ++k) {
        const std::int64_t i = a + c0 + k;
        // Starts a new row before a unit that falls in column 0. From offset 21 at 16 a row, k =
        // 12 gives i = 33, and 32 is a multiple of 16: eleven units went into the first row.
        // Raising a by a full row does not disturb the remainder. The first unit is left out
        // because its row is already open.
        if (k > 1 && (i - 1) % bpr == 0) {
            rowEnd();
            a += bpr;
            rowStart();
            h.clear();
            x.clear();
        }
        const unsigned v = r.at(k - 1).unicode();
        if (text) {
            // Shown as four characters and a blank, the same width as four digits and a blank.
            h += v == 13 ? QStringLiteral("&lt;CR&gt; ")
                 : v == 10 ? QStringLiteral("&lt;LF&gt; ")
                 : v == 12 ? QStringLiteral("&lt;BR&gt; ")
                           : HexCopyDigits(v, 4) + u' ';
        } else if (FHexChars == 2) {
            h += HexCopyDigits(v, 2) + u' ';
        } else if (g % (FHexChars + 1) != 0) {
            // Moves g by the same 3 and 2 as HexCopyFillWidth does, so blank and real cells can
            // share a row: with FHexChars 4, bytes 41 and 42 come out as "4142 ".
            h += HexCopyDigits(v, 2) + u' ';
            g += 3;
        } else {
            h += HexCopyDigits(v, 2);
            g += 2;
        }
        x += HexCopyHtmlEscaped(t.at(k - 1));
    }
    // The last row is filled up to the row width (nothing when it is full).
    const int used = int((c0 + n) % bpr);
    if (used != 0)
        for (int i = used; i < bpr; ++i) fill();
    // The loop closes a row only when another follows, so the last one is closed here; an empty
    // selection also gets its one row.
    rowEnd();
    for (const char* l : {"</pre>", "</div>", "</body>", "</html>"}) out += QLatin1String(l) + kHexCrLf;
    return out;
}

void TQvHexView::CopyAsHtmlToClipboard() { PutCopyAsText(CopyAsHtmlText(), QString()); }

// Builds the same dump twice in one pass, as RTF and as plain text; both arguments are
// overwritten. The hex cells h serve both, while the text column is kept as y with RTF escapes and
// as z without.
void TQvHexView::CopyAsRTFText(QString& Rtf, QString& Plain)
{
    if (IsText()) SyncTextPosition();
    const bool text = IsText();
    const QString t = GetaAnsiAsciiText(!FTextAsAscii, QString(), false);
    const QString r = GetSelText(text);
    std::int64_t s = 0, e = 0;
    OrderedSelection(s, e);
    const int bpr = std::max(1, FBytesPerRow);
    const int c0 = int(s % bpr);
    std::int64_t a = (s / bpr) * bpr;
    const QString columns = FRulerString + (FTextAsAscii ? QStringLiteral("  ASCII") : QStringLiteral("  ANSI"));
    QString& f = Rtf;
    QString& p = Plain;
    // The colour table has no empty first entry, so its colours count from 0: \cb0 is the white
    // ground, \cf1 colours the addresses, \cf2 the hex column and \cf3 the text column. They are
    // fixed here and do not follow the view's colours.
    f = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\\nouicompat\\deflang1053{\\fonttbl{\\f0\\fnil\\fcharset0 ") +
        FCore->FHexFontName + QStringLiteral(";}}") + kHexCrLf +
        QStringLiteral("{\\colortbl\\red255\\green255\\blue255;\\red0\\green0\\blue120;\\red0\\green0\\blue0;\\red180\\green0\\blue180;}") +
        kHexCrLf + QStringLiteral("\\deflang1033\\pard\\plain\\f0\\fs20\\sa100 \\cb0") + kHexCrLf + QStringLiteral("\\cf1 ") +
        (text ? QStringLiteral("16bit     ") : QStringLiteral("8bit      ")) + columns + QStringLiteral("\\par\\pard") + kHexCrLf;
    p = (text ? QStringLiteral("16bit      ") : QStringLiteral("8bit      ")) + columns + kHexCrLf;
    p += HexCopyDigits(unsigned(a), 8) + QStringLiteral("  ");
    f += QStringLiteral("\\cf1 ") + HexCopyDigits(unsigned(a), 8) + QStringLiteral("  ") + QStringLiteral("\\cf2 ");
    QString h, y, z;
    int g = 0;
    auto fillHex = [&] { h += QString(HexCopyFillWidth(text, FHexChars, g), u' '); };
    for (int i = 0; i < c0; ++i) {
        fillHex();
        y += u' ';
    }
    // So far y holds only blanks, which need no escape, so the plain column can start as a copy.
    z = y;
    const qsizetype n = std::min(t.size(), r.size());
    for (qsizetype k = 1; k <= n; ++k) {
        const std::int64_t i = a + c0 + k;
        if (k > 1 && (i - 1) % bpr == 0) {
            f += h + QStringLiteral("  \\cf3 ") + y + QStringLiteral("\\par") + kHexCrLf;
            p += h + QStringLiteral("  ") + z + kHexCrLf;
            a += bpr;
            // The first blank after \cf2 only ends the control word. One blank before it and one
            // more after it thus show as two, as in the first row.
            f += QStringLiteral("\\cf1 ") + HexCopyDigits(unsigned(a), 8) + QStringLiteral(" \\cf2  ");
            p += HexCopyDigits(unsigned(a), 8) + QStringLiteral("  ");
            h.clear();
            y.clear();
            z.clear();
        }
        const unsigned v = r.at(k - 1).unicode();
        const QChar ch = t.at(k - 1);
        if (text) {
            h += v == 13 ? QStringLiteral("<CR>; ") : v == 10 ? QStringLiteral("<LF>; ") : v == 12 ? QStringLiteral("<BR>; ")
                                                                                          : HexCopyDigits(v, 4) + u' ';
        } else if (FHexChars == 2) {
            h += HexCopyDigits(v, 2) + u' ';
        } else if (g % (FHexChars + 1) != 0) {
            h += HexCopyDigits(v, 2) + u' ';
            g += 3;
        } else {
            h += HexCopyDigits(v, 2);
            g += 2;
        }
        z += ch;
        y += HexCopyRtfPlain(ch) ? QString(ch) : QStringLiteral("\\'") + HexCopyDigits(v, 2);
    }
    const int used = int((c0 + n) % bpr);
    if (used != 0)
        for (int i = used; i < bpr; ++i) {
            fillHex();
            y += u' ';
            z += u' ';
        }
    f += h + QStringLiteral("  \\cf3 ") + y + QStringLiteral("\\par") + kHexCrLf;
    p += h + QStringLiteral("  ") + z + kHexCrLf;
    // Closes the group opened by the "{" before \rtf1.
    f += u'}';
}

void TQvHexView::CopyAsRTFToClipboard()
{
    QString rtf, plain;
    CopyAsRTFText(rtf, plain);
    // The order is the reverse of the call above: plain text first, then RTF. Both are QStrings,
    // so the compiler would not notice a swap.
    PutCopyAsText(plain, rtf);
}
