// Document commands of the full editor: JSON minify and pretty print, the word count, the font zoom and the
// alternative font, the right-to-left edit window, HTML links and images for files, and the parameter hint.
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/control/windows/MemoRTL.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <vector>

namespace QvMemoCmdDocument {

// The no-break space counts as a blank too, so JSONMinify drops it outside string literals.
bool IsJSONBlank(QChar c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ' || c == QChar(0xA0); }

// Copies the string literal that starts at s[i] (a double quote) to out and returns the index of its last
// character. A quote closes it only after an even number of backslashes.
qsizetype CopyLiteral(const QString& s, qsizetype i, QString& out)
{
    // The opening quote is copied before the loop so that it cannot be taken for the closing one.
    out += s[i];
    int backslashes = 0;
    for (++i; i < s.size(); ++i) {
        const QChar c = s[i];
        out += c;
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        // In \" one backslash precedes the quote, which is then part of the text; in \\" there are
        // two, which form an escaped backslash, and the quote closes the literal.
        if (c == u'"' && backslashes % 2 == 0) return i;
        backslashes = 0;
    }
    // For an unterminated literal the rest of the text has been copied; returning the last index
    // makes the caller's loop end there.
    return s.size() - 1;
}

// The word delimiters of the word count: bit 1 for the first set, bit 2 for the wider one.
struct TWordDelimiters {
    // One entry for each UTF-16 code unit, so a lookup needs no range check. The table is built
    // anew for each count because the user's delimiters go into it.
    std::vector<std::uint8_t> Flags = std::vector<std::uint8_t>(0x10000, 0);
    explicit TWordDelimiters(const QString& user)
    {
        static const QString d1 = QStringLiteral("()[]{},.;:=<>+/\\?!|\u00A8_\u00A4&\u00B4`^*#$%'\"");
        // Bits 3 put a character in both sets, bits 2 in the wider one alone. The first set is
        // therefore a subset of the wider one.
        auto mark = [this](QChar c, std::uint8_t bits) { Flags[c.unicode()] |= bits; };
        for (QChar c : d1) mark(c, 3);
        for (QChar c : user) mark(c, 3);
        for (ushort c : {ushort(9), ushort(32), ushort(0xA0), ushort(0x180E), ushort(0x202F), ushort(0x205F),
                         ushort(0x3000), ushort(0xFEFF)})
            mark(QChar(c), 2);
        for (ushort c = 0x2000; c <= 0x200B; ++c) mark(QChar(c), 2);
    }
    bool D1(QChar c) const { return Flags[c.unicode()] & 1; }
    bool D2(QChar c) const { return Flags[c.unicode()] & 2; }
};

// Normalizes a word and adds it to the frequency list. Surrounding punctuation goes first, then
// everything from an inner "=" on, so (width=100) is counted as width.
void AddWord(TWordFreqList& ls, QString w)
{
    static const QString strip = QStringLiteral("\t \"!#$%&'()*+,-./:;<=>?[\\]^_{|}~\x7F");
    qsizetype a = 0, b = w.size();
    while (a < b && strip.contains(w[a])) ++a;
    while (b > a && strip.contains(w[b - 1])) --b;
    // A word made up of strip characters alone is left as it is here; the tests below decide
    // whether it is dropped.
    if (b > a) w = w.mid(a, b - a);
    if (const qsizetype e = w.indexOf(u'='); e >= 0) w.truncate(e);
    if (!ls.CaseSensitive) w = w.toLower();
    // A single character up to code 64 is dropped unless it is a digit, so "7" is counted and "@"
    // is not.
    if (w.isEmpty() || (w.size() == 1 && w[0].unicode() <= 64 && !w[0].isDigit())) return;
    ++ls.Words[w].nr;
}

}  // namespace QvMemoCmdDocument

using namespace QvMemoCmdDocument;

// Drops blanks outside string literals and copies the literals unchanged. The syntax is not
// checked, so text that is not JSON loses its blanks as well.
QString TQvMemo::JSONMinify(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // CopyLiteral returns the index of the closing quote, and the loop's own increment then
        // steps past it.
        if (c == u'"') i = CopyLiteral(s, i, out);
        else if (!IsJSONBlank(c)) out += c;
    }
    return out;
}

// Minifies first, so existing layout does not add to the new one and printing a printed text again
// gives the same result. {"a":[1,2]} becomes six lines: the outer brackets at depth 0, "a": [ and
// its closing bracket at depth 1, and the two numbers at depth 2.
QString TQvMemo::JSONPrettyPrint(const QString& s)
{
    const QString m = JSONMinify(s).trimmed();
    QString out;
    out.reserve(m.size() * 2);
    int depth = 0;
    auto newLine = [&] {
        out += QLatin1String("\r\n");
        out += QString(depth, u'\t');
    };
    for (qsizetype i = 0; i < m.size(); ++i) {
        const QChar c = m[i];
        if (c == u'"') {
            i = CopyLiteral(m, i, out);
        } else if (c == u'{' || c == u'[') {
            out += c;
            // The depth changes before the break, since newLine indents the line that follows.
            ++depth;
            newLine();
        } else if (c == u',') {
            out += c;
            newLine();
        } else if (c == u':') {
            out += QLatin1String(": ");
        } else if (c == u'}' || c == u']') {
            // Lowered before the break so that the closing bracket lines up with the line that
            // opened it. The floor of 0 keeps surplus closing brackets from giving a negative
            // indent.
            depth = std::max(0, depth - 1);
            newLine();
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

// Replaces the selection with its minified text. Without a selection it takes the whole document
// or does nothing, as bAllOnNoSelection says.
void TQvMemo::acnJSONMinify(bool bAllOnNoSelection)
{
    if (!CanCopy()) {
        if (!bAllOnNoSelection) return;
        SelectAll(true);
    }
    SetSelectionText(JSONMinify(Selection()));
}

void TQvMemo::acnJSONPrettyPrint(bool bAllOnNoSelection)
{
    if (!CanCopy()) {
        if (!bAllOnNoSelection) return;
        SelectAll(true);
    }
    SetSelectionText(JSONPrettyPrint(Selection()));
}

// Walks the logical lines once and fills the document totals and the selection's share (the ns
// fields) together. Words go to ls only when bAddWords is set and ls is given, and they come from
// the whole document, not just the selection.
void TQvMemo::acnWordCount(TWordCountData& W, TWordFreqList* ls, bool bAddWords)
{
    W = TWordCountData();
    // A column selection is not counted; its ns fields stay at their initial values.
    const bool sel = !ColumnMode() && CanCopy();
    int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
    if (sel) {
        // The selection may have been made backwards. The local copies are put in order and the
        // fields keep their direction.
        if (sy > ey || (sy == ey && sx > ex)) {
            std::swap(sx, ex);
            std::swap(sy, ey);
        }
        // The selection is held in wrapped rows, while the loop below counts logical lines, so
        // both ends are converted first.
        GetUnwrappedPos(sx, sy);
        GetUnwrappedPos(ex, ey);
        W.nsLines = ey - sy + 1 - (ex == 0 ? 1 : 0);
    }
    const TWordDelimiters D(UserDelimiters());
    const bool addWords = bAddWords && ls;
    TQvMemoStrings& st = Store();
    const int rows = LineCount();
    int y = 0;
    for (int row = 0; row < rows; ++y) {
        int parts = 1;
        const QString t = st.GetUnwrappedLine(row, parts);
        // Steps over all the wrapped rows of this logical line, and by at least one so that the
        // loop always advances.
        row += std::max(1, parts);
        const int len = int(t.size());
        // The selected columns of this line: [a, b).
        int a = 0, b = 0;
        if (sel && y >= sy && y <= ey) {
            a = y == sy ? sx : 0;
            // An empty line inside the selection gets b = 1, which makes a < b true and counts it
            // as a selected blank line. On the last selected line b is the real end column.
            b = y == ey ? ex : std::max(len, 1);
        }
        if (len == 0) {
            ++W.nBlank;
            if (a < b) ++W.nsBlank;
            continue;
        }
        W.nLongest = std::max(W.nLongest, len);
        // b can lie beyond the text and a beyond b, hence both limits.
        W.nsLongest = std::max(W.nsLongest, std::max(0, std::min(b, len) - a));
        bool open = false, cutCounted = false;
        int start = 0;
        // Closes the word that runs from start up to p, p excluded. inSel tells whether the
        // character that ended it lies in the selection.
        auto endWord = [&](int p, bool inSel) {
            ++W.nWords;
            if (inSel && !cutCounted) ++W.nsWords;
            if (addWords) AddWord(*ls, t.mid(start, p - start));
            open = false;
            cutCounted = false;
            start = p + 1;
        };
        for (int p = 0; p < len; ++p) {
            const QChar c = t[p];
            const bool in = p >= a && p < b;
            // A word cut by the selection's end counts as selected.
            if (open && sel && y == ey && p == ex && p > a && start < ex) {
                // With "hello" selected up to column 3, the word is counted at p = 3. The same
                // happens when the selection ends exactly behind a word, since the delimiter that
                // closes it is already outside.
                ++W.nsWords;
                cutCounted = true;
            }
            ++W.nCharacters;
            if (in) ++W.nsCharacters;
            if (c == u'\t' || c == u' ' || c == QChar(0xA0)) {
                if (c == u'\t') {
                    ++W.nTabs;
                    if (in) ++W.nsTabs;
                } else {
                    ++W.nSpaces;
                    if (in) ++W.nsSpaces;
                }
                if (open) endWord(p, in);
                continue;
            }
            if (c == u'-') {
                // Inside a word it ends the word only at the line's end, before a delimiter or before another "-".
                if (open && (p == len - 1 || D.D2(t[p + 1]) || t[p + 1] == u'-')) endWord(p, in);
                // A hyphen never opens a word, and "well-known" stays one word. In "a--b" the
                // first hyphen ends the word and the second is skipped.
                continue;
            }
            if (D.D1(c)) {
                // An apostrophe between word characters does not split the word, so "don't" is
                // one. The look-ahead uses the wider set, so other kinds of blanks after it count
                // as well.
                const bool apostrophe = (c == u'\'' || c == QChar(0x2019)) && open && p + 1 < len && !D.D2(t[p + 1]);
                if (!apostrophe) {
                    if (open) endWord(p, in);
                    continue;
                }
            } else if (!open) {
                open = true;
                start = p;
            }
            // No delimiter follows the last character of a line, so the open word is closed here
            // with len as its end.
            if (open && p == len - 1) endWord(len, in);
        }
    }
    W.nLines = y;
}

// Enlarges one of the two fonts by a step. The point size is taken from the height field after its
// setter has run, and the change is announced only for the font in use.
void TQvMemo::acnIncreaseFontSize(bool bAltFont)
{
    if (bAltFont) {
        const int old = FOldAltFontHeight;
        SetAltFontHeight(FAltFontHeight + 1);
        FAltFont.setPointSize(FAltFontHeight);
        if (FUseAltFont) AltFontChanged();
        // Puts the remembered height back, so that zooming leaves the FOld value as it was before
        // the step.
        FOldAltFontHeight = old;
    } else {
        const int old = FOldFontHeight;
        SetFontHeight(FFontHeight + 1);
        FFont.setPointSize(FFontHeight);
        if (!FUseAltFont) FontChanged();
        FOldFontHeight = old;
    }
}

void TQvMemo::acnDecreaseFontSize(bool bAltFont)
{
    QFont& f = bAltFont ? FAltFont : FFont;
    // Fonts below 5 points are not made smaller. A font sized in pixels reports -1 and is left
    // alone too.
    if (f.pointSize() < 5) return;
    if (bAltFont) {
        const int old = FOldAltFontHeight;
        SetAltFontHeight(FAltFontHeight - 1);
        FAltFont.setPointSize(std::max(1, FAltFontHeight));
        if (FUseAltFont) AltFontChanged();
        FOldAltFontHeight = old;
    } else {
        const int old = FOldFontHeight;
        SetFontHeight(FFontHeight - 1);
        FFont.setPointSize(std::max(1, FFontHeight));
        if (!FUseAltFont) FontChanged();
        FOldFontHeight = old;
    }
}

// Applies whichever font FUseAltFont selects at the moment; the flag is read here and not changed.
void TQvMemo::acnToggleFont()
{
    if (FUseAltFont) AltFontChanged();
    else FontChanged();
    Invalidate();
}

// Edits the selection, or the caret's row when there is none, in a modal window and writes it back
// only when that is accepted.
void TQvMemo::acnShowRTL()
{
    TRTLForm form(this);
    if (OnMemoReadLanguageValue) {
        auto text = [this](const char* section, const char* key, const QString& def) {
            QString v = def;
            // The handler gets the present caption in v, so a key it leaves untouched keeps that
            // caption.
            OnMemoReadLanguageValue(this, QLatin1String(section), QLatin1String(key), v);
            return v;
        };
        form.setWindowTitle(text("Menu", "1085", form.windowTitle()));
        form.btnOk->setText(text("Buttons", "100", form.btnOk->text()));
        form.btnCancel->setText(text("Buttons", "101", form.btnCancel->text()));
    }
    const TColor bk = ResolvedColor(BkColor()), fc = ResolvedColor(FontColor());
    // TColor holds red in the lowest byte, then green and blue.
    auto toQ = [](TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); };
    QPalette pal = form.Memo1->palette();
    pal.setColor(QPalette::Base, toQ(bk));
    pal.setColor(QPalette::Text, toQ(fc));
    form.Memo1->setPalette(pal);
    QFont f = form.Memo1->font();
    f.setFamily(FFont.family());
    if (FFont.pointSize() > 0) f.setPointSize(FFont.pointSize());
    form.Memo1->setFont(f);
    form.resize(std::max(200, width() - 100), std::max(120, height() - 100));
    // Stays -1 when there was a selection; otherwise it carries the caret column over into the
    // window.
    int column = -1;
    if (!CanCopy()) {
        const int y = CurY();
        column = CurX();
        SetSelectionSilent(0, y, LineLength(y), y);
    }
    QString text = Selection();
    // The Qt edit works with LF breaks. They are turned back into CR LF before the text returns to
    // the document.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    form.Memo1->setPlainText(text);
    if (column >= 0) {
        QTextCursor c = form.Memo1->textCursor();
        // The caret may stand beyond the end of the text, where the edit has no position.
        c.setPosition(std::min(column, int(text.size())));
        form.Memo1->setTextCursor(c);
    }
    if (form.exec() != QDialog::Accepted) return;
    QString result = form.Memo1->toPlainText();
    result.replace(u'\n', QLatin1String("\r\n"));
    SetSelectionText(result);
}

QString TQvMemo::HtmlLinkForFile(const QString& sFile) const
{
    if (sFile.isEmpty()) return QString();
    const QFileInfo fi(sFile);
    // A document without a path has no folder to be relative to, so the file name is used as
    // given.
    QString r = FilePath().isEmpty() ? sFile : QDir(QFileInfo(FilePath()).absolutePath()).relativeFilePath(fi.absoluteFilePath());
    if (const qsizetype dd = r.indexOf(QLatin1String("..")); dd > 0) r = r.mid(dd);
    r.replace(u'\\', u'/');
    const QString ext = fi.suffix().toLower();
    QString w, h;
    if (ext == QLatin1String("svg")) {
        w = h = QStringLiteral("144");
    } else if (QStringList{QStringLiteral("gif"), QStringLiteral("png"), QStringLiteral("bmp"), QStringLiteral("ico"),
                           QStringLiteral("jpg"), QStringLiteral("jpeg")}.contains(ext)) {
        // A picture that cannot be read gets a link instead of an error.
        const QSize size = QImageReader(sFile).size();
        if (size.isValid()) {
            w = QString::number(size.width());
            h = QString::number(size.height());
        }
    }
    // An empty width means that no size is known, and the file gets a plain link. From
    // /site/index.html, the 20 by 10 picture /site/img/a.png gives src="img/a.png" width="20"
    // height="10".
    if (!w.isEmpty())
        return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"\" />").arg(r, w, h);
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(r, fi.fileName());
}

void TQvMemo::InsertFileAsHtmlLink(const QString& sFile)
{
    SetSelectionText(HtmlLinkForFile(sFile));
    SetFocus();
}

void TQvMemo::InsertFilesAsHtmlLink(const QStringList& sList)
{
    // The tags are collected and inserted in one replacement, one per line; empty file names add
    // no blank line.
    QStringList parts;
    for (const QString& f : sList)
        if (const QString e = HtmlLinkForFile(f); !e.isEmpty()) parts << e;
    SetSelectionText(parts.join(QLatin1String("\r\n")));
    SetFocus();
}

// Looks back from the caret for the hint character, takes the method and its qualifier from the
// text before it, and lets the event supply the parameters to show.
void TQvMemo::acnShowParameterHint()
{
    if (HexView()) return;
    const TQvCustomMemoStyles* def = SyntaxStyles();
    const QChar c = def ? def->HintParameter.HintCharStart : QChar(u'(');
    const int y = CurY();
    if (y < 0 || y >= LineCount()) return;
    const QString line = LineText(y);
    if (line.isEmpty()) return;
    // The search starts at the caret column itself, limited to the last character, so a bracket
    // directly behind the caret is found too.
    const int pos = int(line.lastIndexOf(c, std::min(CurX(), int(line.size()) - 1)));
    if (pos < 0) return;
    const QString t = line.left(pos);
    static const QString qualifiers = QStringLiteral(".>,()+-!&/=#%{}[]:;");
    auto stops = [&](QChar ch) { return ch == u' ' || ch == u'\t' || ch == c || ch == u'"' || qualifiers.contains(ch); };
    int j = int(t.size());
    while (j > 0 && !stops(t[j - 1])) --j;
    const QString name = t.mid(j);
    QString object, method;
    if (j > 0 && qualifiers.contains(t[j - 1])) {
        method = name.trimmed();
        QString before = t.left(j);
        int k = int(before.size());
        while (k > 0 && before[k - 1] != u' ' && before[k - 1] != u'\t' && before[k - 1] != c) --k;
        // The qualifier stays on the object: for "foo.Bar(" the method is "Bar" and the object
        // "foo.".
        object = before.mid(k).trimmed();
    } else {
        // In "foo (" the blank leaves name empty, so the trimmed text before the bracket, "foo",
        // is used.
        method = name.trimmed().isEmpty() ? t.trimmed() : name.trimmed();
    }
    if (!CaseSensitive()) {
        object = object.toLower();
        method = method.toLower();
    }
    if (!OnShowParameterHint) return;
    const int start = FindMethodStartLine(y);
    if (start < 0) return;
    QString params;
    OnShowParameterHint(this, object, method, params, FindMethodClass(start), y, start);
    FHintString = params.trimmed();
    // When the handler supplies no parameters the stored hint is empty and no hint is requested.
    if (!FHintString.isEmpty()) UpdateParameterHint(true, false);
}
