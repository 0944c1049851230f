/*
 * Turns INI text into an immutable two-level hash table and answers section and key lookups from
 * it. Both file readers only decode bytes into a QString and end in FromText, which does all the
 * parsing. A file that cannot be opened passes through it as empty text, so callers receive an
 * empty table and not a null pointer. The hash and the equality functor share one folding
 * function, so names that compare equal also hash equal; the two must change together.
 */
#include "LanguageFile.h"

#include <QFile>

namespace Language {

namespace {
// ASCII takes the short path. Other characters use Qt's one-to-one folding, so a name keeps its
// length.
inline char16_t Fold(char16_t c) noexcept {
    if (c < 128) return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    return char16_t(QChar::toCaseFolded(char32_t(c)));
}

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c.isSpace(); }
}  // namespace

size_t TCaseInsensitiveHash::operator()(QStringView s) const noexcept {
    // FNV-1a over the folded code units.
    size_t h = 1469598103934665603ull;
    for (QChar c : s) {
        h ^= Fold(c.unicode());
        h *= 1099511628211ull;
    }
    return h;
}

bool TCaseInsensitiveEqual::operator()(QStringView a, QStringView b) const noexcept {
    // Folding maps one code unit to one, so names of different length cannot match.
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && Fold(a[i].unicode()) != Fold(b[i].unicode())) return false;
    return true;
}

TLanguageTablePtr TLanguageTable::FromText(const QString& Text, const QString& FileName) {
    auto table = std::make_shared<TLanguageTable>();
    table->FFileName = FileName;
    TNameHash<QString>* section = nullptr;  // null before the first section and inside a repeated one
    QStringView rest(Text);
    if (rest.startsWith(QChar(0xFEFF))) rest = rest.mid(1);
    while (!rest.isEmpty()) {
        qsizetype end = 0;
        while (end < rest.size() && rest[end] != u'\n' && rest[end] != u'\r') ++end;
        const QStringView line = rest.left(end).trimmed();
        // Steps over a single line-end character, so CR LF leaves an extra empty line, which the
        // next check skips.
        rest = rest.mid(end < rest.size() ? end + 1 : end);
        if (line.isEmpty() || line.front() == u';') continue;
        if (line.front() == u'[' && line.back() == u']') {
            const QString name = line.mid(1, line.size() - 2).trimmed().toString();
            auto [it, added] = table->FSections.try_emplace(name);
            // After a repeated header the pointer is null, so its entries are dropped and not
            // merged into the first section.
            section = added ? &it->second : nullptr;
            if (added) table->FSectionNames.append(name);
            continue;
        }
        if (!section) continue;
        // Only the first "=" splits: "a = b=c" gives the key "a" and the value "b=c".
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        QStringView key = line.left(eq), value = line.mid(eq + 1);
        while (!key.isEmpty() && IsBlank(key.back())) key.chop(1);
        while (!value.isEmpty() && IsBlank(value.front())) value = value.mid(1);
        // The first entry of a key wins, even an empty one: an empty value counts as missing.
        section->try_emplace(key.toString(), value.toString());
    }
    return table;
}

TLanguageTablePtr TLanguageTable::FromFile(const QString& FileName) {
    QFile f(FileName);
    if (FileName.isEmpty() || !f.open(QIODevice::ReadOnly)) return FromText(QString(), FileName);
    return FromText(QString::fromUtf8(f.readAll()), FileName);
}

TLanguageTablePtr TLanguageTable::FromUtf16File(const QString& FileName) {
    QFile f(FileName);
    if (FileName.isEmpty() || !f.open(QIODevice::ReadOnly)) return FromText(QString(), FileName);
    QByteArray bytes = f.readAll();
    bool bigEndian = false;
    if (bytes.startsWith("\xFF\xFE")) bytes.remove(0, 2);
    else if (bytes.startsWith("\xFE\xFF")) bytes.remove(0, 2), bigEndian = true;
    // The division drops an odd last byte: 7 bytes give 3 characters.
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The bytes 41 00 give U+0041 in little-endian order, as 00 41 do after a big-endian mark.
        const auto lo = uchar(bytes[2 * i + (bigEndian ? 1 : 0)]), hi = uchar(bytes[2 * i + (bigEndian ? 0 : 1)]);
        text[i] = QChar(char16_t(lo | (hi << 8)));
    }
    return FromText(text, FileName);
}

const QString* TLanguageTable::Find(QStringView Section, QStringView Key) const {
    const auto s = FSections.find(Section);
    if (s == FSections.end()) return nullptr;
    const auto k = s->second.find(Key);
    if (k == s->second.end() || k->second.isEmpty()) return nullptr;
    return &k->second;
}

bool TLanguageTable::HasSection(QStringView Section) const { return FSections.find(Section) != FSections.end(); }

}  // namespace Language
