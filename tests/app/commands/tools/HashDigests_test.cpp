// The hash generator's digests against the algorithms' own published test vectors: "abc" for all eleven, and the
// million "a" of those whose publications give one (FIPS 180 for SHA, the RIPEMD authors' page, NESSIE for
// Whirlpool); the file path hashes the same bytes in pieces.
#include "app/commands/tools/HashDigests.h"

#include "platform/Exception.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One algorithm with its expected digests in upper-case hex. The comparison is case-sensitive, so
// the letter case of the output is tested too.
struct THashVector {
    THashKind Kind;
    const char* Abc;
    const char* MillionA;  // null: the publication gives none
};

// The first two tests loop over this table, so a new THashKind is covered by them once it has a
// row here.
const THashVector kHashVectors[] = {
    {THashKind::SHA1, "A9993E364706816ABA3E25717850C26C9CD0D89D", "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
    {THashKind::SHA256, "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD",
     "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
    {THashKind::SHA512,
     "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F",
     "E718483D0CE769644E2E42C7BC15B4638E1F98B13B2044285632A803AFA973EBDE0FF244877EA60A4CB0432CE577C31BEB009C5C2C49AA2E4EADB217AD8CC09B"},
    {THashKind::RIPEMD160, "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC", "52783243C1697BDBE16D37F97F68F08325DC1528"},
    {THashKind::RIPEMD256, "AFBD6E228B9D8CBBCEF5CA2D03E6DBA10AC0BC7DCBE4680E1E42D2E975459B65",
     "AC953744E10E31514C150D4D8D7B677342E33399788296E43AE4850CE4F97978"},
    {THashKind::RIPEMD320, "DE4C01B3054F8930A79D09AE738E92301E5A17085BEFFDC1B8D116713E74F82FA942D64CDBC4682D",
     "BDEE37F4371E20646B8B0D862DDA16292AE36F40965E8C8509E63D1DBDDECC503E2B63EB9245BB66"},
    {THashKind::Snefru256, "7D033205647A2AF3DC8339F6CB25643C33EBC622D32979C4B612B02C4903031B", nullptr},
    {THashKind::Whirlpool,
     "4E2448A4C6F486BB16B6562C73B4020BF3043E3A731BCE721AE1B303D97E6D4C7181EEBDB6C57E277D0E34957114CBD6C797FC9D95D8B582D225292076D4EEF5",
     "0C99005BEB57EFF50A7CF005560DDF5D29057FD86B20BFD62DECA0F1CCEA4AF51FC15490EDDC47AF32BB2B66C34FF9AD8C6008AD677F77126953B226E4ED8B01"},
    {THashKind::GOST, "F3134348C44FB1B2A277729E2285EBB5CB5E0F29C975BC753B70497C06A4D51D", nullptr},
    {THashKind::MD5, "900150983CD24FB0D6963F7D28E17F72", nullptr},
    {THashKind::CRC32, "352441C2", nullptr},
};

}  // namespace

TEST(HashDigests, PublishedVectors) {
    const QByteArray million(1000000, 'a');
    for (const THashVector& v : kHashVectors) {
        // Adds the algorithm's name to a failure inside the loop, which would otherwise show just
        // two hex strings.
        SCOPED_TRACE(HashKindCaption(v.Kind).toStdString());
        EXPECT_EQ(HashBytes(v.Kind, "abc"), QLatin1String(v.Abc));
        // A null entry has to be skipped: it would be read as an empty string and never match a
        // digest.
        if (v.MillionA) {
            EXPECT_EQ(HashBytes(v.Kind, million), QLatin1String(v.MillionA));
        }
    }
}

// The digest of a text fed in pieces must equal the one taken in a single call. The object must
// also be usable again after Final.
TEST(HashDigests, PiecesAtEveryBoundaryGiveTheWholeDigest) {
    // Lengths around the 64-byte block and the padding's length field; fed in uneven pieces.
    QByteArray data;
    // Bytes 3, 10, 17 and so on. As 7 is odd, the low byte repeats only after 256 steps, so a
    // piece lost or taken twice changes the data.
    for (int i = 0; i < 300; ++i) data += char(i * 7 + 3);
    for (const THashVector& v : kHashVectors) {
        // With a 64-byte block and an 8-byte length field, 55 bytes just fit (55 + 1 + 8 = 64) and
        // 56 need another block; 119 and 120 repeat this one block later. Whirlpool's length field
        // takes 32 bytes, so its limit is 31 (31 + 1 + 32 = 64).
        for (int len : {0, 1, 31, 32, 33, 55, 56, 63, 64, 65, 119, 120, 127, 128, 129, 300}) {
            const QByteArray part = data.left(len);
            auto d = CreateHashDigest(v.Kind);
            // 13 divides none of the block sizes, so pieces straddle the block ends: 31 bytes go
            // in as 13, 13 and 5. For length 0 Update is not called at all, and Final has to give
            // the digest of empty input.
            for (int i = 0; i < len; i += 13) d->Update(QByteArrayView(part).sliced(i, std::min(13, len - i)));
            EXPECT_EQ(HashToHex(d->Final()), HashBytes(v.Kind, part)) << HashKindCaption(v.Kind).toStdString() << " " << len;
        }
        // The object starts anew after Final.
        auto d = CreateHashDigest(v.Kind);
        d->Update(QByteArrayView("xyz"));
        // The result is dropped on purpose: what counts is that nothing of "xyz" is left for the
        // next digest.
        d->Final();
        d->Update(QByteArrayView("abc"));
        EXPECT_EQ(HashToHex(d->Final()), QLatin1String(v.Abc));
    }
}

TEST(HashDigests, FileIsHashedFromTheDiskAndAFailureNamesIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("big.bin");
    QByteArray data(9 << 20, 'q');  // beyond one read piece
    // One different byte near the start: in a file of equal bytes, pieces hashed in the wrong
    // order would go unnoticed.
    data[123] = 'x';
    {
        // The inner block closes the file, which flushes it to disk before HashFile opens it
        // again.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    for (THashKind k : {THashKind::SHA256, THashKind::CRC32, THashKind::Whirlpool})
        EXPECT_EQ(HashFile(k, path), HashBytes(k, data));
    const QString missing = dir.filePath("none.bin");
    try {
        HashFile(THashKind::MD5, missing);
        // Reached when HashFile returns instead of throwing. An exception of another type leaves
        // the test body and fails it as well.
        ADD_FAILURE();
    } catch (const EFOpenError& e) {
        EXPECT_TRUE(e.Message().contains(missing)) << e.Message().toStdString();
    }
}
