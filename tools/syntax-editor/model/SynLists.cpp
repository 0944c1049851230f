/*
 * Cuts the stored strings of word lists, completion lists and user menus into items and joins
 * items back into such strings. Each Split function has a writer that must use the same
 * separators. No writer escapes anything, so a text has to pass the Bad...Char checks before it is
 * stored. Pictures are a number in memory and one character in the stored text, linked by kChars.
 * Nothing is kept between calls; the sorts alone work in place, on the caller's list.
 */
#include "tools/syntax-editor/model/SynLists.h"

#include <algorithm>

namespace SynLists {

namespace {
// Image number -> character; 0 stands for every character not listed.
const char16_t kChars[ImageCount] = {u'l', u'v', u'p', u'e', u'm', u'f', u'o', u't', u'n', u'c', u'0', u'1', u'2', u'3', u'4',
                                     u'5', u'6', u'7', u'8', u'9', u'x', u'@', u'a', u'b', u'g', u'h', u'i', u'u', u'w'};
// Runs parallel to kChars, so a new picture needs an entry at the same place in both.
const char* const kCaptions[ImageCount] = {"Load",   "Variable", "Property", "Event",  "Method",  "Function",
                                           "Procedure", "Tag",   "Method 2", "Class",  "misc 0",  "misc 1",
                                           "misc 2", "misc 3",   "misc 4",   "misc 5", "misc 6",  "misc 7",
                                           "misc 8", "misc 9",   "TagX",     "var",    "Event",   "Evenet",
                                           "Property", "Property", "Property", "Tag",   "Tag"};

bool isBlankOrControl(QChar c) { return c.unicode() <= 32; }

QString trimControls(const QString& s) {
    qsizetype a = 0, b = s.size();
    while (a < b && isBlankOrControl(s[a])) ++a;
    while (b > a && isBlankOrControl(s[b - 1])) --b;
    return s.mid(a, b - a);
}
}  // namespace

QString PageSection(int Page) {
    switch (Page) {
    case 1: return QStringLiteral("Keywords");
    case 2: return QStringLiteral("Tags");
    case 3: return QStringLiteral("UserMenu");
    case 4: return QStringLiteral("AutoComplete");
    case 5: return QStringLiteral("TagComplete");
    default: return QString();
    }
}

bool IsWordPage(int Page) { return Page == 1 || Page == 2; }
bool IsCompletionPage(int Page) { return Page == 4 || Page == 5; }

int CharToImageIndex(QChar Ch) {
    for (int i = 1; i < ImageCount; ++i)
        if (kChars[i] == Ch.unicode()) return i;
    return 0;
}

QChar ImageIndexToChar(int Index) { return Index >= 1 && Index < ImageCount ? QChar(kChars[Index]) : QChar(u'l'); }

QString ImageCaption(int Index) {
    return Index >= 0 && Index < ImageCount ? QString::fromLatin1(kCaptions[Index]) : QString();
}

TItem CreateItem(const QString& Name, QChar Ch, const QString& Value) {
    return TItem{Name, true, CharToImageIndex(Ch), Value};
}

bool IsExpressionGroup(const QString& Group) { return !Group.isEmpty() && Group[0] == u'#'; }

QStringList SplitWords(const QString& Group, const QString& Value) {
    QStringList out;
    // An expression may contain "|" itself, so its value is never cut: group "#x" with "a|b" gives
    // one item, group "x" gives two.
    if (IsExpressionGroup(Group)) {
        if (!Value.isEmpty()) out << Value;
        return out;
    }
    qsizetype start = 0;
    for (;;) {
        const qsizetype bar = Value.indexOf(u'|', start);
        if (bar < 0) break;
        out << Value.mid(start, bar - start);
        start = bar + 1;
    }
    // Without this test a closing "|" would add an empty item: "a||b|" gives a, an empty item and
    // b.
    if (start < Value.size()) out << Value.mid(start);
    return out;
}

namespace {
// Whether a word value ends without its last "|" ("a|b" rather than "a|b|").
bool OpenEnded(const QString& Value) { return !Value.isEmpty() && !Value.endsWith(u'|'); }
}  // namespace

QString JoinWords(const QString& Group, const QStringList& Items, const QString& Stored) {
    // SplitWords gives such a group at most one item, so only the first is written, without a "|".
    // An empty list falls through and yields an empty string.
    if (!Items.isEmpty() && IsExpressionGroup(Group)) return Items.first();
    QString out;
    qsizetype n = 0;
    for (const QString& s : Items) n += s.size() + 1;
    out.reserve(n);
    for (const QString& s : Items) {
        out += s;
        out += u'|';
    }
    // With Stored "a|b", the items x and y become "x|y". An empty last item keeps its bar, since
    // "x||" reads back as x and an empty item but "x|" as x alone.
    if (OpenEnded(Stored) && !Items.isEmpty() && !Items.last().isEmpty()) out.chop(1);
    return out;
}

QString AppendWords(const QString& Value, const QStringList& Items) {
    if (Items.isEmpty()) return Value;
    QString out = Value;
    if (OpenEnded(out)) out += u'|';
    for (const QString& s : Items) {
        out += s;
        out += u'|';
    }
    // Tests Value and not out, which always ends in "|" by now: "a|b" plus c goes through "a|b|c|"
    // to "a|b|c".
    if (OpenEnded(Value) && !Items.last().isEmpty()) out.chop(1);
    return out;
}

QList<TItem> SplitCompletion(const QString& Value) {
    QList<TItem> out;
    const qsizetype n = Value.size();
    qsizetype pos = 0;
    while (pos < n) {
        if (Value[pos] == u'#' && pos == n - 1) break;  // a "#" as the last character ends the value
        qsizetype end = Value.indexOf(u'#', pos);
        const bool atHash = end >= 0;
        if (!atHash) end = n;
        const QString entry = Value.mid(pos, end - pos);
        // The first "#" ends the entry and the character after it is skipped with it, so no name
        // or value can contain "#".
        pos = atHash ? end + 2 : n;
        TItem item;
        item.HasPicture = true;
        const qsizetype bar = entry.indexOf(u'|');
        if (entry.startsWith(u'@')) {
            item.Name = bar < 0 ? entry : entry.left(bar);
            item.Nr = CharToImageIndex(u'@');
        } else {
            item.Name = bar < 0 ? QString() : entry.left(bar);
            const qsizetype from = bar < 0 ? 0 : bar + 1;
            // The search begins after the "|", so a "+" may stand in the name; the first one after
            // it ends the value. "a+b|c+v" gives name a+b, value c and image 1.
            const qsizetype plus = entry.indexOf(u'+', from);
            item.Value = entry.mid(from, plus < 0 ? -1 : plus - from);
            const QString pic = plus < 0 ? QString() : trimControls(entry.mid(plus + 1));
            // The last character after the "+" counts, blanks and controls at the ends aside; with
            // none left, '1' stands in and gives image 11.
            item.Nr = CharToImageIndex(pic.isEmpty() ? QChar(u'1') : pic.back());
        }
        out << item;
    }
    return out;
}

QString CompletionEntry(const TItem& Item, QChar PreviousChar) {
    if (Item.Name.startsWith(u'@')) return Item.Name + QStringLiteral("##");
    // An item without a picture is stored with its name as the value too and with the caller's
    // character as picture. The default "-" is not in kChars, so it reads back as image 0.
    if (!Item.HasPicture) return Item.Name + u'|' + Item.Name + u'+' + PreviousChar + QStringLiteral("##");
    return Item.Name + u'|' + Item.Value + u'+' + ImageIndexToChar(Item.Nr) + QStringLiteral("##");
}

QString JoinCompletion(const QList<TItem>& Items) {
    QString out;
    QChar previous = u'-';
    for (const TItem& item : Items) {
        out += CompletionEntry(item, previous);
        // Items without a picture leave this as it is and so repeat the last picture seen: after
        // an item with image 1, bar becomes "bar|bar+v##".
        if (item.HasPicture) previous = ImageIndexToChar(item.Nr);
    }
    return out;
}

QString AppendCompletion(const QString& Value, const TItem& Item) {
    QString out = Value;
    // Without a full separator the new entry would run into the old end or lose its first
    // character when read back. A value ending in a single "#" needs just one more.
    if (!out.isEmpty() && !out.endsWith(QStringLiteral("##"))) out += out.endsWith(u'#') ? QStringLiteral("#") : QStringLiteral("##");
    return out + CompletionEntry(Item);
}

TItem SplitUserMenuLine(const QString& Line) {
    const qsizetype eq = Line.indexOf(u'=');
    const QString text = eq < 0 ? Line : Line.mid(eq + 1);
    TItem item;
    item.HasPicture = true;
    const qsizetype bar = text.indexOf(u'|');
    item.Name = bar < 0 ? text : text.left(bar);
    const QString rest = bar < 0 ? QString() : text.mid(bar + 1);
    // The last "+" marks the picture here, unlike in completion values, so the code may contain
    // plus signs: "1=Add|a+b+v" gives value a+b and image 1.
    const qsizetype plus = rest.lastIndexOf(u'+');
    item.Value = plus < 0 ? rest : rest.left(plus);
    const QString pic = plus < 0 ? QString() : trimControls(rest.mid(plus + 1));
    item.Nr = CharToImageIndex(pic.isEmpty() ? QChar(u'1') : pic.front());
    return item;
}

QString UserMenuLine(const TItem& Item) {
    // The "+" and a character are written even without a picture ('l' then), so that
    // SplitUserMenuLine does not take a plus sign in the code for the picture mark.
    return Item.Name + u'|' + Item.Value + u'+' + ImageIndexToChar(Item.HasPicture ? Item.Nr : 0);
}

void SortListByImage(QList<TItem>& Items) {
    std::stable_sort(Items.begin(), Items.end(), [](const TItem& a, const TItem& b) {
        const int na = a.HasPicture ? a.Nr : 0, nb = b.HasPicture ? b.Nr : 0;
        if (na != nb) return na < nb;
        return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
    });
}

void SortByName(QStringList& Items) {
    std::stable_sort(Items.begin(), Items.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

void SortByName(QList<TItem>& Items) {
    std::stable_sort(Items.begin(), Items.end(),
                     [](const TItem& a, const TItem& b) { return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0; });
}

QString AsciiUpper(const QString& S) {
    QString out = S;
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return out;
}

QString AsciiLower(const QString& S) {
    QString out = S;
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    return out;
}

QString AsciiCapitalize(const QString& S) {
    QString out = AsciiLower(S);
    if (!out.isEmpty() && out[0] >= u'a' && out[0] <= u'z') out[0] = QChar(out[0].unicode() - 32);
    return out;
}

QStringList ClipboardLines(const QString& Text) {
    QStringList out;
    const qsizetype n = Text.size();
    qsizetype start = 0, i = 0;
    while (i < n) {
        const QChar c = Text[i];
        if (c == u'\r' || c == u'\n') {
            out << Text.mid(start, i - start);
            // Steps over the LF of a CR LF pair, which would otherwise give an extra empty line
            // and shift the triples ItemsFromClipboard counts off.
            if (c == u'\r' && i + 1 < n && Text[i + 1] == u'\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < n) out << Text.mid(start);
    return out;
}

QString WordsToClipboard(const QStringList& Words) {
    QString out;
    for (const QString& w : Words) out += w + QStringLiteral("\r\n");
    return out;
}

QString ItemsToClipboard(const QList<TItem>& Items) {
    QString out;
    for (const TItem& item : Items)
        out += item.Name + QStringLiteral("\r\n") + QString::number(item.HasPicture ? item.Nr : -1) +
               QStringLiteral("\r\n") + item.Value + QStringLiteral("\r\n");
    return out;
}

TPasteResult ItemsFromClipboard(const QString& Text) {
    TPasteResult r;
    const QStringList lines = ClipboardLines(Text);
    for (qsizetype i = 0; i + 3 <= lines.size(); i += 3) {
        bool ok = false;
        const QString numberText = lines[i + 1];
        int n = trimControls(numberText).toInt(&ok, 10);
        // A number with blanks around it is refused although its digits parse: "5 " ends the
        // reading.
        if (!ok || trimControls(numberText).size() != numberText.size()) {
            r.ErrorLine = numberText;
            break;
        }
        if (n < 0 || n >= ImageCount) n = 0;
        r.Items << TItem{lines[i], true, n, lines[i + 2]};
    }
    return r;
}

QString TurnDeclaration(const QString& Text) {
    QString s = Text;
    if (s.endsWith(u';')) s.chop(1);
    qsizetype paren = s.indexOf(u'(');
    // Gives back Text and not s, so an unturned text keeps its ";". The test also guards the index
    // paren - 1 below.
    if (paren <= 0) return Text;
    if (s[paren - 1] == u' ') {
        s.remove(paren - 1, 1);
        --paren;
        // Removing the blank can move the bracket to 0, as in " (x)". The search below would then
        // start at -1, which Qt counts from the end.
        if (paren <= 0) return Text;
    }
    const qsizetype blank = s.lastIndexOf(u' ', paren - 1);
    if (blank < 0) return Text;
    return s.mid(blank + 1) + QStringLiteral(": ") + s.left(blank);
}

QChar BadGroupNameChar(const QString& Name) {
    if (!Name.isEmpty() && (Name[0] == u';' || Name[0] == u'[')) return Name[0];
    if (Name.contains(u'=')) return u'=';
    return QChar();
}

QChar BadWordChar(const QString& Group, const QString& Word) {
    if (!IsExpressionGroup(Group) && Word.contains(u'|')) return u'|';
    return QChar();
}

QChar BadItemNameChar(const QString& Name, bool Completion) {
    if (Name.contains(u'|')) return u'|';
    if (Completion && Name.contains(u'#')) return u'#';
    return QChar();
}

QChar BadDescriptionChar(const QString& Description) {
    if (Description.contains(u'#')) return u'#';
    // SplitCompletion ends the value at the first "+", so "a+b" would come back as a.
    if (Description.contains(u'+')) return u'+';
    return QChar();
}

QChar BadUserMenuNameChar(const QString& Name) {
    if (Name.startsWith(u';')) return u';';
    return BadItemNameChar(Name, false);
}

}  // namespace SynLists
