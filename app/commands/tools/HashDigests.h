// The digests and the checksum of the hash generator behind one small interface: nettle for SHA-1, SHA-256,
// SHA-512, RIPEMD-160, MD5 and GOST R 34.11-94 (test parameters), zlib for CRC-32, librhash for Snefru-256 (eight
// passes; its S-boxes are the published table), and code of our own for RIPEMD-256, RIPEMD-320 and Whirlpool.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <memory>

enum class THashKind { SHA1, SHA256, SHA512, RIPEMD160, RIPEMD256, RIPEMD320, Snefru256, Whirlpool, GOST, MD5, CRC32 };
constexpr int kHashKindCount = 11;

// The caption of the algorithm's button ("SHA-1", ..., "CRC32").
QString HashKindCaption(THashKind Kind);

class THashDigest {
public:
    virtual ~THashDigest() = default;
    virtual void Update(const unsigned char* Data, std::size_t Size) = 0;
    // The digest's bytes in their published order (CRC-32: its value, most significant byte first); the object
    // starts anew afterwards.
    virtual QByteArray Final() = 0;
    void Update(QByteArrayView Bytes) { Update(reinterpret_cast<const unsigned char*>(Bytes.data()), std::size_t(Bytes.size())); }
};

std::unique_ptr<THashDigest> CreateHashDigest(THashKind Kind);

// Upper-case hexadecimal without separators.
QString HashToHex(const QByteArray& Digest);
QString HashBytes(THashKind Kind, QByteArrayView Bytes);
// The file's bytes hashed in pieces from the disk; raises EFOpenError or EReadError naming the file. With Keep
// the bytes are also kept there, so that a file is read once for its first digest and its copy in memory.
QString HashFile(THashKind Kind, const QString& Path, QByteArray* Keep = nullptr);
