/*
 * Turns bytes or a file into an upper-case hexadecimal digest. CreateHashDigest picks a
 * THashDigest class for the algorithm, HashBytes and HashFile feed it through Update and close it
 * with Final, and HashToHex writes the result out. The classes over nettle, zlib and librhash pass
 * the bytes on, while the RIPEMD and Whirlpool classes gather 64-byte blocks, compress each full
 * one into FH and do their padding in Final. Each object carries the running state of one message
 * without a lock, so calls on the same object must not overlap.
 */
#include "HashDigests.h"

#include "platform/Exception.h"

#include <QFile>

#include <nettle/gosthash94.h>
#include <nettle/md5.h>
#include <nettle/ripemd160.h>
#include <nettle/sha1.h>
#include <nettle/sha2.h>
#include <rhash.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace {

// ---- the library digests

template <typename Ctx, std::size_t DigestSize, void (*Init)(Ctx*), void (*Upd)(Ctx*, std::size_t, const std::uint8_t*),
          void (*Dig)(Ctx*, std::size_t, std::uint8_t*)>
class TNettleDigest : public THashDigest {
public:
    TNettleDigest() { Init(&FCtx); }
    // nettle takes the length before the data, the other way round from THashDigest, hence the
    // swapped arguments.
    void Update(const unsigned char* Data, std::size_t Size) override { Upd(&FCtx, Size, Data); }
    QByteArray Final() override {
        QByteArray out(static_cast<qsizetype>(DigestSize), Qt::Uninitialized);
        Dig(&FCtx, DigestSize, reinterpret_cast<std::uint8_t*>(out.data()));  // nettle starts the context anew
        return out;
    }

private:
    Ctx FCtx;
};

class TCrc32Digest : public THashDigest {
public:
    void Update(const unsigned char* Data, std::size_t Size) override {
        // zlib takes lengths as unsigned int: big pieces go in slices.
        while (Size > 0) {
            // A slice of 1 << 30 fits uInt, so the cast loses nothing: 2.5 GiB goes as 1, 1 and
            // 0.5 GiB, each continuing from FCrc. Size 0 must not reach zlib, because crc32 with a
            // null pointer returns the starting value and would wipe the running one.
            const uInt n = uInt(std::min<std::size_t>(Size, 1u << 30));
            FCrc = crc32(FCrc, Data, n);
            Data += n;
            Size -= n;
        }
    }
    QByteArray Final() override {
        QByteArray out(4, Qt::Uninitialized);
        // Shifting makes the order independent of the machine: 0xCBF43926 is shifted by 24, 16, 8
        // and 0 and gives the bytes CB F4 39 26.
        for (int i = 0; i < 4; ++i) out[i] = char((FCrc >> (24 - 8 * i)) & 0xFF);
        FCrc = crc32(0L, Z_NULL, 0);
        return out;
    }

private:
    uLong FCrc = crc32(0L, Z_NULL, 0);
};

// Owns one librhash context from construction to destruction. Size has to be the digest length of
// the algorithm Id, since rhash_final writes that many bytes into a buffer of FSize.
class TRHashDigest : public THashDigest {
public:
    TRHashDigest(unsigned Id, int Size) : FId(Id), FSize(Size) {
        static std::once_flag once;
        // librhash has to be initialized before rhash_init. The flag is shared by all objects, so
        // this happens once even when several threads create digests together.
        std::call_once(once, [] { rhash_library_init(); });
        FCtx = rhash_init(Id);
    }
    ~TRHashDigest() override {
        if (FCtx) rhash_free(FCtx);
    }
    void Update(const unsigned char* Data, std::size_t Size) override {
        if (FCtx) rhash_update(FCtx, Data, Size);
    }
    QByteArray Final() override {
        QByteArray out(FSize, '\0');
        if (FCtx) {
            rhash_final(FCtx, reinterpret_cast<unsigned char*>(out.data()));
            rhash_reset(FCtx);
        }
        return out;
    }

private:
    unsigned FId;
    int FSize;
    rhash FCtx = nullptr;
};

// ---- a 64-byte block buffer with the MD-style length count, for the digests of our own

class TBlockDigest : public THashDigest {
public:
    // Compresses FBlock each time it becomes full, so FUsed is below 64 between calls. With FUsed
    // at 60, ten new bytes split into 4 that complete the block and 6 that wait in the next one.
    // This overload hides the QByteArrayView one, which is therefore reached through a THashDigest
    // pointer or reference.
    void Update(const unsigned char* Data, std::size_t Size) override {
        FLength += Size;
        while (Size > 0) {
            const std::size_t n = std::min<std::size_t>(Size, 64 - FUsed);
            std::memcpy(FBlock + FUsed, Data, n);
            FUsed += n;
            Data += n;
            Size -= n;
            if (FUsed == 64) {
                Compress(FBlock);
                FUsed = 0;
            }
        }
    }

protected:
    virtual void Compress(const unsigned char* Block) = 0;
    unsigned char FBlock[64] {};
    std::size_t FUsed = 0;
    std::uint64_t FLength = 0;
};

// n must lie between 1 and 31, since shifting a 32-bit value by 32 is undefined. The shift tables
// hold 5 to 15 and the fixed rotation is 10.
inline std::uint32_t Rol32(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// ---- RIPEMD-256 and RIPEMD-320 (Dobbertin, Bosselaers, Preneel): two parallel lines that swap one register
// after each round instead of joining at the end.

const int kRmdR[80] = {0, 1, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 7,  4,  13, 1,
                       10, 6, 15, 3, 12, 0,  9,  5,  2,  14, 11, 8,  3,  10, 14, 4,  9,  15, 8,  1,
                       2,  7, 0,  6, 13, 11, 5,  12, 1,  9,  11, 10, 0,  8,  12, 4,  13, 3,  7,  15,
                       14, 5, 6,  2, 4,  0,  5,  9,  7,  12, 2,  10, 14, 1,  3,  8,  11, 6,  15, 13};
// The R tables choose the message word of a step and the S tables its rotation, for the left line
// and, with the p, the right line. All are indexed by 16 * round + i: at index 16 the left line
// takes word 7 and rotates by 7, the right line takes word 6 and rotates by 9. RIPEMD-256 stops at
// index 63.
const int kRmdRp[80] = {5,  14, 7,  0, 9, 2,  11, 4,  13, 6,  15, 8,  1,  10, 3,  12, 6,  11, 3,  7,
                        0,  13, 5,  10, 14, 15, 8,  12, 4,  9,  1,  2,  15, 5,  1,  3,  7,  14, 6,  9,
                        11, 8,  12, 2, 10, 0,  4,  13, 8,  6,  4,  1,  3,  11, 15, 0,  5,  12, 2,  13,
                        9,  7,  10, 14, 12, 15, 10, 4,  1,  5,  8,  7,  6,  2,  13, 14, 0,  3,  9,  11};
const int kRmdS[80] = {11, 14, 15, 12, 5,  8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,  7,  6,  8,  13,
                       11, 9,  7,  15, 7,  12, 15, 9,  11, 7,  13, 12, 11, 13, 6,  7,  14, 9,  13, 15,
                       14, 8,  13, 6,  5,  12, 7,  5,  11, 12, 14, 15, 14, 15, 9,  8,  9,  14, 5,  6,
                       8,  6,  5,  12, 9,  15, 5,  11, 6,  8,  13, 12, 5,  12, 13, 14, 11, 8,  5,  6};
const int kRmdSp[80] = {8,  9,  9,  11, 13, 15, 15, 5,  7,  7,  8,  11, 14, 14, 12, 6,  9,  13, 15, 7,
                        12, 8,  9,  11, 7,  7,  12, 7,  6,  15, 13, 11, 9,  7,  15, 11, 8,  6,  6,  14,
                        12, 13, 5,  14, 13, 13, 7,  5,  15, 5,  8,  11, 14, 14, 6,  14, 6,  9,  12, 9,
                        12, 5,  15, 8,  8,  5,  12, 9,  12, 5,  14, 6,  8,  13, 6,  5,  15, 13, 11, 11};

// The bitwise function of a round. The left line goes through them upwards and the right line
// downwards, so the callers pass 3 - round or 4 - round for the latter. The default case serves
// only the five-round 320-bit form.
inline std::uint32_t RmdF(int Round, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    switch (Round) {
    case 0: return x ^ y ^ z;
    case 1: return (x & y) | (~x & z);
    case 2: return (x | ~y) ^ z;
    case 3: return (x & z) | (y & ~z);
    default: return x ^ (y | ~z);
    }
}

class TRipemdWideDigest : public TBlockDigest {
public:
    explicit TRipemdWideDigest(bool Wide320) : FWide(Wide320) { Reset(); }
    QByteArray Final() override {
        // Taken before the padding, because the padding bytes go through Update too and add to
        // FLength. The value is the bit length modulo 2^64.
        const std::uint64_t bits = FLength * 8;
        const unsigned char pad = 0x80;
        // After the 0x80 byte come zeros until 8 bytes are left in a block. A 3-byte message gets
        // 52 zeros and fits one block; a 60-byte one gets 3 zeros, is compressed, and gets 56 more
        // in a second block.
        TBlockDigest::Update(&pad, 1);
        const unsigned char zero = 0;
        while (FUsed != 56) TBlockDigest::Update(&zero, 1);
        unsigned char len[8];
        // Least significant byte first: 3 message bytes are 24 bits, so len begins with 0x18.
        // These 8 bytes bring FUsed to 64, so the Update that follows runs the last Compress
        // before FH is read.
        for (int i = 0; i < 8; ++i) len[i] = (unsigned char)(bits >> (8 * i));
        TBlockDigest::Update(len, 8);
        const int words = FWide ? 10 : 8;
        QByteArray out(words * 4, Qt::Uninitialized);
        for (int i = 0; i < words; ++i)
            for (int b = 0; b < 4; ++b) out[i * 4 + b] = char((FH[i] >> (8 * b)) & 0xFF);
        Reset();
        return out;
    }

protected:
    void Compress(const unsigned char* Block) override {
        std::uint32_t X[16];
        for (int i = 0; i < 16; ++i)
            X[i] = std::uint32_t(Block[4 * i]) | std::uint32_t(Block[4 * i + 1]) << 8 |
                   std::uint32_t(Block[4 * i + 2]) << 16 | std::uint32_t(Block[4 * i + 3]) << 24;
        if (FWide) Compress320(X);
        else Compress256(X);
    }

private:
    void Reset() {
        static const std::uint32_t init[10] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0,
                                               0x76543210, 0xFEDCBA98, 0x89ABCDEF, 0x01234567, 0x3C2D1E0F};
        if (FWide) {
            std::memcpy(FH, init, sizeof init);
        } else {
            // With four registers to a line, the 256-bit form takes words 0 to 3 and 5 to 8 of the
            // table and leaves out the fifth word of each line, at 4 and 9.
            std::memcpy(FH, init, 4 * sizeof(std::uint32_t));
            std::memcpy(FH + 4, init + 5, 4 * sizeof(std::uint32_t));
        }
        FUsed = 0;
        FLength = 0;
    }
    void Compress256(const std::uint32_t* X) {
        static const std::uint32_t K[4] = {0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC};
        static const std::uint32_t Kp[4] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x00000000};
        std::uint32_t a = FH[0], b = FH[1], c = FH[2], d = FH[3];
        std::uint32_t ap = FH[4], bp = FH[5], cp = FH[6], dp = FH[7];
        for (int round = 0; round < 4; ++round) {
            for (int i = 0; i < 16; ++i) {
                const int j = round * 16 + i;
                std::uint32_t t = Rol32(a + RmdF(round, b, c, d) + X[kRmdR[j]] + K[round], kRmdS[j]);
                a = d; d = c; c = b; b = t;
                t = Rol32(ap + RmdF(3 - round, bp, cp, dp) + X[kRmdRp[j]] + Kp[round], kRmdSp[j]);
                ap = dp; dp = cp; cp = bp; bp = t;
            }
            // The exchange is the only place where the two lines meet. Without it the digest would
            // be two independent 128-bit halves.
            switch (round) {
            case 0: std::swap(a, ap); break;
            case 1: std::swap(b, bp); break;
            case 2: std::swap(c, cp); break;
            default: std::swap(d, dp); break;
            }
        }
        FH[0] += a; FH[1] += b; FH[2] += c; FH[3] += d;
        FH[4] += ap; FH[5] += bp; FH[6] += cp; FH[7] += dp;
    }
    void Compress320(const std::uint32_t* X) {
        static const std::uint32_t K[5] = {0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xA953FD4E};
        static const std::uint32_t Kp[5] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x7A6D76E9, 0x00000000};
        std::uint32_t a = FH[0], b = FH[1], c = FH[2], d = FH[3], e = FH[4];
        std::uint32_t ap = FH[5], bp = FH[6], cp = FH[7], dp = FH[8], ep = FH[9];
        for (int round = 0; round < 5; ++round) {
            for (int i = 0; i < 16; ++i) {
                const int j = round * 16 + i;
                // Unlike the four-register form, the fifth register is added after the rotation,
                // and c is itself rotated by 10 on its way into d.
                std::uint32_t t = Rol32(a + RmdF(round, b, c, d) + X[kRmdR[j]] + K[round], kRmdS[j]) + e;
                a = e; e = d; d = Rol32(c, 10); c = b; b = t;
                t = Rol32(ap + RmdF(4 - round, bp, cp, dp) + X[kRmdRp[j]] + Kp[round], kRmdSp[j]) + ep;
                ap = ep; ep = dp; dp = Rol32(cp, 10); cp = bp; bp = t;
            }
            // The registers are exchanged in the order b, d, a, c, e here, not a to d as in
            // Compress256. Any other order gives different digests.
            switch (round) {
            case 0: std::swap(b, bp); break;
            case 1: std::swap(d, dp); break;
            case 2: std::swap(a, ap); break;
            case 3: std::swap(c, cp); break;
            default: std::swap(e, ep); break;
            }
        }
        FH[0] += a; FH[1] += b; FH[2] += c; FH[3] += d; FH[4] += e;
        FH[5] += ap; FH[6] += bp; FH[7] += cp; FH[8] += dp; FH[9] += ep;
    }

    bool FWide;
    std::uint32_t FH[10] {};
};

// ---- Whirlpool (Barreto, Rijmen; final version): a 512-bit block cipher in Miyaguchi-Preneel mode. The S-box
// is built from its three 4-bit mini-boxes and the tables from the circulant matrix (1, 1, 4, 1, 8, 5, 2, 9) over
// GF(2^8) modulo x^8 + x^4 + x^3 + x^2 + 1, as the description defines them.

struct TWhirlpoolTables {
    std::uint8_t S[256];
    std::uint64_t C[8][256];  // the row-mixing of one S-box output byte at column position k
    std::uint64_t RC[11];
    TWhirlpoolTables() {
        static const std::uint8_t E[16] = {0x1, 0xB, 0x9, 0xC, 0xD, 0x6, 0xF, 0x3, 0xE, 0x8, 0x7, 0x4, 0xA, 0x2, 0x5, 0x0};
        static const std::uint8_t R[16] = {0x7, 0xC, 0xB, 0xD, 0xE, 0x4, 0x9, 0xF, 0x6, 0x3, 0x8, 0xA, 0x2, 0x5, 0x1, 0x0};
        std::uint8_t Ei[16];
        // E is a permutation of 0 to 15, so every slot of its inverse Ei gets filled.
        for (int i = 0; i < 16; ++i) Ei[E[i]] = std::uint8_t(i);
        for (int u = 0; u < 256; ++u) {
            // For u = 0: a = E[0] = 1, b = Ei[0] = 15 and r = R[14] = 1, so S[0] = E[0] << 4 |
            // Ei[14] = 0x18.
            const std::uint8_t a = E[u >> 4], b = Ei[u & 15];
            const std::uint8_t r = R[a ^ b];
            S[u] = std::uint8_t(E[a ^ r] << 4 | Ei[b ^ r]);
        }
        // Multiplies in the field by shift and add. A bit pushed out of the byte is folded back as
        // 0x1D, the polynomial without its x^8 term: mul(0x80, 2) shifts to 0 and gives 0x1D.
        auto mul = [](std::uint8_t x, std::uint8_t y) {
            std::uint8_t p = 0;
            while (y) {
                if (y & 1) p ^= x;
                const bool hi = x & 0x80;
                x = std::uint8_t(x << 1);
                if (hi) x ^= 0x1D;
                y >>= 1;
            }
            return p;
        };
        static const std::uint8_t c[8] = {1, 1, 4, 1, 8, 5, 2, 9};
        // Output byte j of a row is the sum over k of a[k] * c[(j - k) mod 8]; byte 0 is the most significant.
        for (int k = 0; k < 8; ++k)
            for (int x = 0; x < 256; ++x) {
                std::uint64_t v = 0;
                // S[0] = 0x18 times 1, 1, 4, 1, 8, 5, 2, 9 makes C[0][0] = 0x18186018C07830D8.
                // Each further k holds the same bytes rotated right by one place, so C[1][0] =
                // 0xD818186018C07830.
                for (int j = 0; j < 8; ++j) v |= std::uint64_t(mul(S[x], c[(j - k + 8) & 7])) << (56 - 8 * j);
                C[k][x] = v;
            }
        RC[0] = 0;
        for (int r = 1; r <= 10; ++r) {
            std::uint64_t v = 0;
            for (int j = 0; j < 8; ++j) v |= std::uint64_t(S[8 * (r - 1) + j]) << (56 - 8 * j);
            RC[r] = v;
        }
    }
};

// The tables are built at the first call and shared by all Whirlpool objects. A function-local
// static is initialized once even when threads arrive together.
const TWhirlpoolTables& WhirlpoolTables() {
    static const TWhirlpoolTables t;
    return t;
}

class TWhirlpoolDigest : public THashDigest {
public:
    TWhirlpoolDigest() : FT(WhirlpoolTables()) { Reset(); }
    void Update(const unsigned char* Data, std::size_t Size) override {
        FLength += Size;
        while (Size > 0) {
            const std::size_t n = std::min<std::size_t>(Size, 64 - FUsed);
            std::memcpy(FBlock + FUsed, Data, n);
            FUsed += n;
            Data += n;
            Size -= n;
            if (FUsed == 64) {
                Compress();
                FUsed = 0;
            }
        }
    }
    QByteArray Final() override {
        // A one bit, zeros up to 32 bytes before a block's end, then the length in bits over 256 bits (big-endian).
        const std::uint64_t bits = FLength * 8, high = FLength >> 61;
        FBlock[FUsed++] = 0x80;
        // The length field takes bytes 32 to 63. After 31 buffered bytes FUsed is now 32 and this
        // block is enough; after 32 it is 33, so the block is closed with zeros and the length
        // goes into another.
        if (FUsed > 32) {
            std::memset(FBlock + FUsed, 0, 64 - FUsed);
            Compress();
            FUsed = 0;
        }
        std::memset(FBlock + FUsed, 0, 64 - FUsed);
        for (int i = 0; i < 8; ++i) {
            FBlock[63 - i] = (unsigned char)(bits >> (8 * i));
            FBlock[55 - i] = (unsigned char)(high >> (8 * i));
        }
        Compress();
        QByteArray out(64, Qt::Uninitialized);
        for (int i = 0; i < 8; ++i)
            for (int b = 0; b < 8; ++b) out[i * 8 + b] = char((FH[i] >> (56 - 8 * b)) & 0xFF);
        Reset();
        return out;
    }

private:
    void Reset() {
        std::memset(FH, 0, sizeof FH);
        FUsed = 0;
        FLength = 0;
    }
    // One round: substitution, the cyclic column shift and the row mixing folded into the tables, then the key.
    void Round(const std::uint64_t* In, std::uint64_t* Out, const std::uint64_t* Key) const {
        // Out must not be the same array as In, because every output word reads one byte from each
        // of the eight input rows. Compress therefore goes through tmp.
        for (int i = 0; i < 8; ++i) {
            std::uint64_t v = Key[i];
            // Column k of the shifted row i comes from row (i - k) mod 8.
            for (int k = 0; k < 8; ++k) v ^= FT.C[k][(In[(i - k + 8) & 7] >> (56 - 8 * k)) & 0xFF];
            Out[i] = v;
        }
    }
    void Compress() {
        std::uint64_t m[8], K[8], state[8], tmp[8], rk[8] {};
        for (int i = 0; i < 8; ++i) {
            std::uint64_t v = 0;
            for (int b = 0; b < 8; ++b) v = v << 8 | FBlock[8 * i + b];
            m[i] = v;
            K[i] = FH[i];
            state[i] = m[i] ^ K[i];
        }
        for (int r = 1; r <= 10; ++r) {
            rk[0] = FT.RC[r];
            // K advances first and then serves as the key for the state, so each round uses its
            // own key. Swapping the two calls would change every digest.
            Round(K, tmp, rk);
            std::memcpy(K, tmp, sizeof K);
            Round(state, tmp, K);
            std::memcpy(state, tmp, sizeof state);
        }
        // The cipher's output is combined with the message block and the old chaining value, which
        // is still in FH because the rounds worked on the copy in K.
        for (int i = 0; i < 8; ++i) FH[i] ^= state[i] ^ m[i];
    }

    const TWhirlpoolTables& FT;
    std::uint64_t FH[8];
    unsigned char FBlock[64] {};
    std::size_t FUsed = 0;
    std::uint64_t FLength = 0;
};

void NettleSha1Digest(sha1_ctx* c, std::size_t n, std::uint8_t* d) { sha1_digest(c, n, d); }

}  // namespace

// The names stand in the order of THashKind: GOST has the value 8 and finds names[8]. A value
// outside the list gives a null string.
QString HashKindCaption(THashKind Kind) {
    static const char* const names[kHashKindCount] = {"SHA-1",      "SHA-256",   "SHA-512", "RIPEMD-160",
                                                      "RIPEMD-256", "RIPEMD-320", "Snefru-256", "Whirlpool",
                                                      "GOST",       "MD5",        "CRC32"};
    const int i = int(Kind);
    return i >= 0 && i < kHashKindCount ? QString::fromLatin1(names[i]) : QString();
}

// Each call gives a new object ready for Update. A value that is no enumerator ends at nullptr,
// and HashBytes and HashFile use the pointer without a test, so a new algorithm needs a case here
// as well as its enumerator, its caption and a higher kHashKindCount.
std::unique_ptr<THashDigest> CreateHashDigest(THashKind Kind) {
    switch (Kind) {
    case THashKind::SHA1:
        return std::make_unique<TNettleDigest<sha1_ctx, SHA1_DIGEST_SIZE, sha1_init, sha1_update, NettleSha1Digest>>();
    case THashKind::SHA256:
        return std::make_unique<TNettleDigest<sha256_ctx, SHA256_DIGEST_SIZE, sha256_init, sha256_update, sha256_digest>>();
    case THashKind::SHA512:
        return std::make_unique<TNettleDigest<sha512_ctx, SHA512_DIGEST_SIZE, sha512_init, sha512_update, sha512_digest>>();
    case THashKind::RIPEMD160:
        return std::make_unique<
            TNettleDigest<ripemd160_ctx, RIPEMD160_DIGEST_SIZE, ripemd160_init, ripemd160_update, ripemd160_digest>>();
    case THashKind::RIPEMD256: return std::make_unique<TRipemdWideDigest>(false);
    case THashKind::RIPEMD320: return std::make_unique<TRipemdWideDigest>(true);
    case THashKind::Snefru256: return std::make_unique<TRHashDigest>(RHASH_SNEFRU256, 32);
    case THashKind::Whirlpool: return std::make_unique<TWhirlpoolDigest>();
    case THashKind::GOST:
        return std::make_unique<TNettleDigest<gosthash94_ctx, GOSTHASH94_DIGEST_SIZE, gosthash94_init,
                                              gosthash94_update, gosthash94_digest>>();
    case THashKind::MD5:
        return std::make_unique<TNettleDigest<md5_ctx, MD5_DIGEST_SIZE, md5_init, md5_update, md5_digest>>();
    case THashKind::CRC32: return std::make_unique<TCrc32Digest>();
    }
    return nullptr;
}

QString HashToHex(const QByteArray& Digest) { return QString::fromLatin1(Digest.toHex().toUpper()); }

// Empty input is valid and gives the digest of an empty message, for CRC32 "00000000".
QString HashBytes(THashKind Kind, QByteArrayView Bytes) {
    auto d = CreateHashDigest(Kind);
    d->Update(Bytes);
    return HashToHex(d->Final());
}

QString HashFile(THashKind Kind, const QString& Path, QByteArray* Keep) {
    QFile f(Path);
    // Opening comes before Keep is cleared, so a failed open leaves the caller's bytes as they
    // were.
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(Path, f.errorString()));
    auto d = CreateHashDigest(Kind);
    constexpr qint64 piece = 4 << 20;
    QByteArray buffer;
    if (Keep) {
        Keep->clear();
        Keep->reserve(f.size());
    } else {
        buffer.resize(piece);
    }
    for (;;) {
        // Each piece is hashed while it is still in the cache, straight in the kept copy when there is one.
        char* at;
        if (Keep) {
            const qsizetype old = Keep->size();
            Keep->resize(old + piece);
            at = Keep->data() + old;
        } else {
            at = buffer.data();
        }
        const qint64 n = f.read(at, piece);
        // Cuts off what read did not fill. A 5 MiB file makes Keep grow to 4, then 8 cut to 5,
        // then 9 cut back to 5 MiB when read returns 0. Shrinking does not move the data, so the
        // pointer stays good for Update. After a read error Keep holds the pieces read before it.
        if (Keep) Keep->resize(Keep->size() - piece + std::max<qint64>(n, 0));
        if (n < 0) throw EReadError(QStringLiteral("Cannot read file \"%1\". %2").arg(Path, f.errorString()));
        if (n == 0) break;
        d->Update(reinterpret_cast<const unsigned char*>(at), std::size_t(n));
    }
    return HashToHex(d->Final());
}
