// The text loader with its detection (QvMemoTextLoader, QvMemoTextCodec, common/CharsetMap) through the line
// store's real load and an unedited save, on any bytes in every code page of the charset table, the Unicode forms
// and the automatic choice (with each detection switch and a declared page).
// Property: a load that reports no byte sequence it could not read back saves back to the very same bytes.
// Besides: the table's decoders and encoders stay inside the buffers they are given.
#include "fuzz/FuzzSupport.h"
#include "tests/QvMemoControl/store/TextLoadStoreHost.h"

#include "QvMemoControl/store/QvMemoStrings.h"
#include "QvMemoControl/textio/QvMemoTextCodec.h"
#include "common/CharsetMap.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

constexpr const char* kTextTarget = "text_load";

const std::vector<int>& TextCodePages() {
    static const std::vector<int> pages = [] {
        std::vector<int> v;
        QSet<int> seen;
        auto add = [&](int cp) {
            if (!seen.contains(cp)) {
                seen.insert(cp);
                v.push_back(cp);
            }
        };
        for (int cp : {50001, 65001, 1200, 1201, 12000, 12001}) add(cp);
        // The pages of the encoding fixtures, whatever the system's list holds (inputs keep their page everywhere).
        for (int cp : {37, 437, 500, 708, 720, 737, 775, 850, 852, 855, 857, 858, 860, 861, 862, 863, 864, 865, 866,
                       869, 874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 10000,
                       10007, 10029, 20127, 20866, 21866, 28591, 28592, 28593, 28594, 28595, 28596, 28597, 28598,
                       28599, 28603, 28605, 38598, 50220, 50225, 50227, 51932, 51936, 51949, 52936, 54936, 65000})
            add(cp);
        for (const TCharsetRec& r : CharsetMap::Table().Rows()) add(r.CodePage);
        return v;
    }();
    return pages;
}

void TextCheckTableCodecs(QByteArrayView bytes, int cp) {
    if (cp == 50001 || cp == 1200 || cp == 1201 || cp == 12000 || cp == 12001) return;
    const QByteArrayView head = bytes.first(std::min<qsizetype>(bytes.size(), 512));
    QString s;
    CharsetMap::DecodeAnsi(head, s, cp);
    CharsetMap::EncodeAnsi(s, cp);
    for (qsizetype cap : {qsizetype(0), qsizetype(1), qsizetype(3), head.size()}) {
        std::vector<QChar> dest(std::size_t(cap) + 1);
        const qsizetype n = CharsetMap::DecodeBuffer(cp, head.data(), head.size(), dest.data(), cap);
        QV_FUZZ_CHECK(n >= 0 && n <= cap, kTextTarget, QStringLiteral("DecodeBuffer cp %1 wrote %2 of %3").arg(cp).arg(n).arg(cap));
        std::vector<char> out(std::size_t(cap) + 1);
        const qsizetype m = CharsetMap::EncodeBuffer(cp, s.constData(), std::min<qsizetype>(s.size(), 64), out.data(), cap);
        QV_FUZZ_CHECK(m >= 0 && m <= cap, kTextTarget, QStringLiteral("EncodeBuffer cp %1 wrote %2 of %3").arg(cp).arg(m).arg(cap));
    }
    QStringList list;
    CharsetMap::DetectCodePages(head, list, 0);
}

int FuzzTextLoad(const std::uint8_t* Data, std::size_t Size) {
    QvFuzz::EnsureApp();
    if (Size < 3 || Size > 65536) return 0;
    // Two bytes name the code page (little-endian; a number the list lacks picks by position), one the switches.
    const std::vector<int>& pages = TextCodePages();
    const int named = Data[0] | (Data[1] << 8);
    const int cp = std::find(pages.begin(), pages.end(), named) != pages.end() ? named : pages[std::size_t(named) % pages.size()];
    const std::uint8_t flags = Data[2];
    const QByteArrayView bytes = QvFuzz::View(Data + 3, Size - 3);
    const QString path = QvFuzz::WriteFile(QStringLiteral("text.bin"), bytes);
    const QString out = QvFuzz::WorkDir() + QStringLiteral("/text-out.bin");

    TextStoreHost host;
    host.FUseBOM = false;
    host.FFilePath = path;
    host.FDetectAll = flags & 1;
    host.FDetectUTF8 = flags & 2;
    static constexpr int kDefaults[] = {1252, 0, 932, 65001};
    host.FDefaultEncoding = kDefaults[(flags >> 2) & 3];
    host.FCodePageXML = (flags >> 4) == 0 ? -1 : pages[(flags >> 4) % pages.size()];
    if (host.FCodePageXML == 50001) host.FCodePageXML = -1;
    TQvMemoStrings store{&host};
    store.SetCodePage(std::uint32_t(cp));
    store.LoadFromFile(path, true);
    if (store.DecodeFailures() == 0) {
        QFile::remove(out);
        QV_FUZZ_CHECK(store.SaveToFile(out, nullptr), kTextTarget, QStringLiteral("save failed"));
        const QByteArray back = QvFuzz::ReadFile(out);
        QV_FUZZ_CHECK(back == bytes, kTextTarget,
                      QStringLiteral("asked %1, read as %2 (mark %3) with no failure, saved other bytes: %4")
                          .arg(cp)
                          .arg(store.CodePage())
                          .arg(int(host.FUseBOM))
                          .arg(QvFuzz::Show(back)));
    }
    TextCheckTableCodecs(bytes, cp);
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("text_load", FuzzTextLoad)
