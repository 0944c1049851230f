// The profile-INI reader (platform/ProfileIni) and the INI classes on it (TQvIniFile, TIniFileW) on any bytes,
// in each encoding the reader detects (UTF-16 LE and BE and UTF-8 by their marks, else the ANSI code page).
// Properties: every list and value comes back within the buffer it was given; a key written into a new section
// reads back from the file; deleting that section again gives the file's own bytes back (plus the one line break
// that had to end its last line).
#include "fuzz/FuzzSupport.h"

#include "common/MemIni.h"
#include "common/QvIniFiles.h"
#include "common/QvUnicodeStrings.h"
#include "platform/Exception.h"
#include "platform/ProfileIni.h"

#include <QBuffer>
#include <QStringList>

#include <cstring>
#include <memory>

namespace {

constexpr const char* kProfileTarget = "ini_profile";

const char16_t* ProfileApi(const QString& s) { return reinterpret_cast<const char16_t*>(s.utf16()); }

// A buffer of Size units whose bytes are all Fill. (Set by memset: a vector's element loop, in this -O0 tree with a
// coverage callback at each compare, was two thirds of the target's time.)
class TProfileBuffer {
public:
    TProfileBuffer(std::size_t Size, unsigned char Fill) : FUnits(new char16_t[Size]) {
        std::memset(FUnits.get(), Fill, Size * sizeof(char16_t));
    }
    char16_t* data() { return FUnits.get(); }
    const char16_t* data() const { return FUnits.get(); }
    char16_t& operator[](std::size_t i) { return FUnits[i]; }
    char16_t operator[](std::size_t i) const { return FUnits[i]; }

private:
    std::unique_ptr<char16_t[]> FUnits;
};

// The zero-separated names of a list buffer.
QStringList ProfileNames(const TProfileBuffer& buf, uint32_t n) {
    QStringList out;
    uint32_t from = 0;
    for (uint32_t i = 0; i < n; ++i)
        if (buf[i] == 0) {
            out << ProfileUnits(buf.data() + from, i - from);
            from = i + 1;
        }
    if (from < n) out << ProfileUnits(buf.data() + from, n - from);
    return out;
}

// Calls Get with buffers of several sizes; each answer must stay inside its buffer and be terminated.
template <typename Get>
QStringList ProfileListAllSizes(const char* what, Get&& get) {
    QStringList full;
    for (uint32_t size : {65536u, 1u, 2u, 3u, 8u}) {
        TProfileBuffer buf(size + 4, 0xA5);  // every unit u'\xA5A5'
        const uint32_t n = get(buf.data(), size);
        QV_FUZZ_CHECK(n < size || (size == 0 && n == 0), kProfileTarget,
                      QStringLiteral("%1: %2 characters in a buffer of %3").arg(QLatin1String(what)).arg(n).arg(size));
        for (uint32_t k = size; k < size + 4; ++k)
            QV_FUZZ_CHECK(buf[k] == u'\xA5A5', kProfileTarget, QStringLiteral("%1 wrote past its buffer").arg(QLatin1String(what)));
        QV_FUZZ_CHECK(buf[n] == 0, kProfileTarget, QStringLiteral("%1: no terminating zero").arg(QLatin1String(what)));
        if (size == 65536u) full = ProfileNames(buf, n);
    }
    return full;
}

QString ProfileRead(const QString& file, const QString& section, const QString& key) {
    TProfileBuffer buf(65536, 0);
    const uint32_t n = GetPrivateProfileStringW(ProfileApi(section), ProfileApi(key), u"\x01", buf.data(), 65536, file);
    return ProfileUnits(buf.data(), n);
}

void ProfileFlush(const QString& file) { WritePrivateProfileStringW(nullptr, nullptr, nullptr, file); }

QByteArray ProfileBreak(QByteArrayView bytes) {
    if (bytes.startsWith("\xFF\xFE")) return QByteArray("\r\0\n\0", 4);
    if (bytes.startsWith("\xFE\xFF")) return QByteArray("\0\r\0\n", 4);
    return QByteArray("\r\n");
}

int FuzzIniProfile(const std::uint8_t* Data, std::size_t Size) {
    QvFuzz::EnsureApp();
    if (Size > 32768) return 0;
    const QByteArrayView input = QvFuzz::View(Data, Size);
    const QString file = QvFuzz::WriteFile(QStringLiteral("profile.ini"), input);
    ProfileFlush(file);

    const QStringList sections = ProfileListAllSizes("section names", [&](char16_t* b, uint32_t n) {
        return GetPrivateProfileStringW(nullptr, nullptr, u"", b, n, file);
    });
    int budget = 64;  // keys looked at in all
    for (const QString& section : sections.mid(0, 32)) {
        const QStringList keys = ProfileListAllSizes("key names", [&](char16_t* b, uint32_t n) {
            return GetPrivateProfileStringW(ProfileApi(section), nullptr, u"", b, n, file);
        });
        ProfileListAllSizes("section", [&](char16_t* b, uint32_t n) {
            return GetPrivateProfileSectionW(ProfileApi(section), b, n, file);
        });
        for (const QString& key : keys) {
            if (--budget < 0) break;
            ProfileListAllSizes("value", [&](char16_t* b, uint32_t n) {
                return GetPrivateProfileStringW(ProfileApi(section), ProfileApi(key), u"", b, n, file);
            });
        }
        if (budget < 0) break;
    }

    // The classes on the profile functions: typed reads of the first section's keys.
    try {
        TIniFileW ini(file);
        TElWideStringList list;
        ini.ReadSections(list);
        if (!sections.isEmpty()) {
            const QString s = sections.first();
            ini.ReadSection(s, list);
            ini.ReadSectionValues(s, list);
            for (std::int64_t i = 0; i < list.Count() && i < 16; ++i) {
                const QString k = list.Get(i).section(u'=', 0, 0);
                ini.ReadString(s, k, QString());
                ini.ReadLargeString(s, k, QString());
                ini.ReadInteger(s, k, 7);
                ini.ReadBool(s, k, false);
                ini.ReadFloat(s, k, 1.5);
                ini.ReadDate(s, k, 0);
                ini.ReadDateTime(s, k, 0);
                ini.ReadTime(s, k, 0);
                QByteArray stream;
                QBuffer b(&stream);
                b.open(QIODevice::ReadWrite);
                ini.ReadBinaryStream(s, k, b);
            }
        }
    } catch (const Exception&) {
        // A bad typed value is reported as the program reports it.
    }

    // A new section written and deleted again.
    const QString probe = QStringLiteral("QvFuzzProbe");
    bool taken = false;
    for (const QString& s : sections) taken = taken || s.compare(probe, Qt::CaseInsensitive) == 0;
    if (taken) return 0;
    ProfileFlush(file);
    QV_FUZZ_CHECK(WritePrivateProfileStringW(ProfileApi(probe), u"k", u"v 1", file), kProfileTarget,
                  QStringLiteral("write refused"));
    ProfileFlush(file);
    QV_FUZZ_CHECK(ProfileRead(file, probe, QStringLiteral("k")) == QStringLiteral("v 1"), kProfileTarget,
                  QStringLiteral("written value does not read back: ") + QvFuzz::Show(QvFuzz::ReadFile(file)));
    // The sections that were there are still there.
    const QStringList after = ProfileListAllSizes("section names", [&](char16_t* b, uint32_t n) {
        return GetPrivateProfileStringW(nullptr, nullptr, u"", b, n, file);
    });
    QV_FUZZ_CHECK(after == sections + QStringList{probe}, kProfileTarget,
                  QStringLiteral("sections changed by the write: ") + after.join(u'|'));
    QV_FUZZ_CHECK(WritePrivateProfileStringW(ProfileApi(probe), nullptr, nullptr, file), kProfileTarget,
                  QStringLiteral("delete refused"));
    const QByteArray back = QvFuzz::ReadFile(file);
    // An odd last byte of UTF-16 is no text; a break after it would cut every later unit in two.
    const bool wide = input.startsWith("\xFF\xFE") || input.startsWith("\xFE\xFF");
    const QByteArray closed = (wide && input.size() % 2 ? input.chopped(1).toByteArray() : input.toByteArray()) +
                              ProfileBreak(input);
    QV_FUZZ_CHECK(back == input || back == closed, kProfileTarget,
                  QStringLiteral("bytes not kept: ") + QvFuzz::Show(back));
    // A key of the file rewritten in place reads back.
    if (!sections.isEmpty()) {
        const QString s = sections.first();
        TProfileBuffer buf(65536, 0);
        const QStringList keys =
            ProfileNames(buf, GetPrivateProfileStringW(ProfileApi(s), nullptr, u"", buf.data(), 65536, file));
        if (!keys.isEmpty()) {
            ProfileFlush(file);
            QV_FUZZ_CHECK(WritePrivateProfileStringW(ProfileApi(s), ProfileApi(keys.first()), u"x", file),
                          kProfileTarget, QStringLiteral("rewrite refused"));
            ProfileFlush(file);
            QV_FUZZ_CHECK(ProfileRead(file, s, keys.first()) == QStringLiteral("x"), kProfileTarget,
                          QStringLiteral("rewritten key does not read back: ") + QvFuzz::Show(QvFuzz::ReadFile(file)));
        }
    }
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("ini_profile", FuzzIniProfile)
