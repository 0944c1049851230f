// Read access to a syntax definition's companion INI file through the profile functions.
#include "QvMemoControl/SyntaxIni.h"

#include "platform/ProfileIni.h"

#include <vector>

namespace {

// The pointer is into s itself and holds only while s lives unchanged. It is not null even for a
// null QString, so an empty key cannot turn into the null key that asks for a list of names.
const char16_t* text(const QString& s) { return reinterpret_cast<const char16_t*>(s.utf16()); }

// Zero-terminated entries up to the double zero.
QStringList entries(const std::vector<char16_t>& buffer, uint32_t length)
{
    QStringList out;
    uint32_t start = 0;
    for (uint32_t i = 0; i < length; ++i) {
        if (buffer[i] != 0)
            continue;
        out.append(QString::fromUtf16(buffer.data() + start, i - start));
        start = i + 1;
    }
    // An entry without a closing zero still counts: for "a", 0, "b" with length 3 the loop takes
    // "a" and this takes "b".
    if (start < length)
        out.append(QString::fromUtf16(buffer.data() + start, length - start));
    return out;
}

}  // namespace

QString TSyntaxIni::ReadString(const QString& section, const QString& key, const QString& def) const
{
    std::vector<char16_t> buffer(2048);
    for (;;) {
        const uint32_t n = GetPrivateProfileStringW(text(section), text(key), text(def), buffer.data(),
                                                    static_cast<uint32_t>(buffer.size()), FFileName);
        // A cut-off value returns size - 1, here 2047 of 2048, the same as one that just fits;
        // both are read again with more room.
        if (n + 1 < buffer.size())
            return QString::fromUtf16(buffer.data(), n);
        buffer.resize(buffer.size() + 16384);
    }
}

void TSyntaxIni::ReadSection(const QString& section, QStringList& keys) const
{
    keys.clear();
    std::vector<char16_t> buffer(8192);
    for (;;) {
        // A null key asks for all key names of the section, each closed by a zero.
        const uint32_t n = GetPrivateProfileStringW(text(section), nullptr, u"", buffer.data(),
                                                    static_cast<uint32_t>(buffer.size()), FFileName);
        // Lists end in two zeros, so a cut-off one returns size - 2: 8190 means trying again with
        // 32768.
        if (n + 2 < buffer.size()) {
            keys = entries(buffer, n);
            return;
        }
        buffer.resize(buffer.size() * 4);
    }
}

void TSyntaxIni::ReadSectionValues(const QString& section, QStringList& lines) const
{
    lines.clear();
    std::vector<char16_t> buffer(4096);
    for (;;) {
        const uint32_t n = GetPrivateProfileSectionW(text(section), buffer.data(),
                                                     static_cast<uint32_t>(buffer.size()), FFileName);
        // Same test as in ReadSection; a result of 0 passes it and leaves lines empty.
        if (n + 2 < buffer.size()) {
            lines = entries(buffer, n);
            return;
        }
        buffer.resize(buffer.size() * 4);
    }
}
