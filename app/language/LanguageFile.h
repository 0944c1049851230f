// Language files: one INI text per language whose sections and keys name every text of the interface. A file is
// parsed once into an immutable table; lookups are two case-insensitive hash probes and never touch the disk.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <unordered_map>

namespace Language {

// Hashing and equality of names without regard to case, over views, so that a lookup builds no folded copy.
struct TCaseInsensitiveHash {
    using is_transparent = void;
    size_t operator()(QStringView s) const noexcept;
    size_t operator()(const QString& s) const noexcept { return (*this)(QStringView(s)); }
};
struct TCaseInsensitiveEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept;
};

template <typename V>
using TNameHash = std::unordered_map<QString, V, TCaseInsensitiveHash, TCaseInsensitiveEqual>;

class TLanguageTable {
public:
    // Parses a language file's text: lines trimmed, ";" comments and lines before the first section ignored,
    // the first section of a name and the first entry of a key win, the key is the text before the first "=",
    // blanks around the "=" dropped; an empty value counts as missing.
    static std::shared_ptr<const TLanguageTable> FromText(const QString& Text, const QString& FileName = QString());
    // Reads a file as UTF-8 (a byte-order mark is skipped); a missing or unreadable file gives an empty table.
    static std::shared_ptr<const TLanguageTable> FromFile(const QString& FileName);
    // Reads a UTF-16 file (little-endian unless its mark says otherwise), as the language list is stored.
    static std::shared_ptr<const TLanguageTable> FromUtf16File(const QString& FileName);

    // The non-empty value of Section / Key, else nullptr. The pointer lives as long as the table.
    const QString* Find(QStringView Section, QStringView Key) const;
    bool HasSection(QStringView Section) const;
    // The file the table came from (empty for text).
    const QString& FileName() const { return FFileName; }
    size_t SectionCount() const { return FSections.size(); }
    // The section names in file order (first headers only).
    const QStringList& SectionNames() const { return FSectionNames; }

private:
    QString FFileName;
    QStringList FSectionNames;
    TNameHash<TNameHash<QString>> FSections;
};

using TLanguageTablePtr = std::shared_ptr<const TLanguageTable>;

}  // namespace Language
