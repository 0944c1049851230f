// The enciphered file format without the editor: the header mark, the Twofish chain and the text check. Kept
// apart from the document loading so that readers of file bytes can be exercised on their own.
#include "PasswordDocument.h"

#include "platform/AnsiCodePage.h"

#include <nettle/sha2.h>
#include <nettle/twofish.h>

#include <algorithm>
#include <cstring>

namespace PasswordDocument {

namespace {

// Turns plain bytes into the enciphered file form and back, without touching files or editors. A
// fixed header names the form, and the body runs through a Twofish chain whose key is a hash of
// the password bytes. The chain object carries its chaining value from call to call, so data must
// be deciphered in the order and the portions in which it was enciphered. Nothing in the format
// confirms a password; the text check at the end only judges whether the result resembles text.
constexpr char kMarkText[] = "Qv Quillon Encrypted";

// The volatile pointer keeps the compiler from dropping these writes as useless just before the
// memory is released.
void CipherWipe(void* p, std::size_t n) {
    volatile auto* b = static_cast<volatile std::uint8_t*>(p);
    while (n--) *b++ = 0;
}

}  // namespace

QByteArray Header(TCryptForm Form) {
    QByteArray h;
    h.reserve(HeaderSize);
    h.append("\x01\x01", 2);
    // The count leaves out the terminating zero of the mark. All parts add up to 2 + 20 + 2 + 1 +
    // 3 = 28 bytes, and only the form byte differs between the forms.
    h.append(kMarkText, 20);
    h.append("\x01\x02", 2);
    h.append(char(Form));
    h.append("\x06\x01\x01", 3);
    return h;
}

TCryptForm FormOf(const QByteArray& FileStart) {
    // The whole header has to match, not just the mark; a shorter file or an unknown form byte
    // gives cfNone.
    if (FileStart.size() < HeaderSize) return cfNone;
    for (TCryptForm f : {cfCrypt512, cfCrypt256, cfCrypt10})
        if (FileStart.startsWith(Header(f))) return f;
    return cfNone;
}

QByteArray PasswordBytes(const QString& Password) { return AnsiCodePage::FromUnicode(Password); }

struct TTwofishChain::TState {
    twofish_ctx Ctx{};
    // The chaining value: the previous cipher block, or after a partial block the key stream that
    // covered it.
    std::uint8_t CV[16]{};
};

TTwofishChain::TTwofishChain(const QByteArray& Password8, bool Strong) : F(std::make_unique<TState>()) {
    // Sized for the longer digest, as both hashes write here. The key takes 32 bytes: all of a
    // SHA-256 digest but only the first half of a SHA-512 one.
    std::uint8_t digest[SHA512_DIGEST_SIZE];
    const auto* data = reinterpret_cast<const std::uint8_t*>(Password8.constData());
    if (Strong) {
        sha512_ctx h;
        sha512_init(&h);
        sha512_update(&h, std::size_t(Password8.size()), data);
        sha512_digest(&h, SHA512_DIGEST_SIZE, digest);
        CipherWipe(&h, sizeof h);
    } else {
        sha256_ctx h;
        sha256_init(&h);
        sha256_update(&h, std::size_t(Password8.size()), data);
        sha256_digest(&h, SHA256_DIGEST_SIZE, digest);
        CipherWipe(&h, sizeof h);
    }
    twofish_set_key(&F->Ctx, TWOFISH256_KEY_SIZE, digest);
    CipherWipe(digest, sizeof digest);
    // The chain starts from the encryption of sixteen 0xFF bytes. This depends on the key alone,
    // so the file need not store a start value.
    std::memset(F->CV, 0xFF, 16);
    twofish_encrypt(&F->Ctx, 16, F->CV, F->CV);
}

// The key schedule and chaining value are overwritten here, before the unique_ptr member releases
// the memory.
TTwofishChain::~TTwofishChain() { CipherWipe(F.get(), sizeof(TState)); }

// Enciphers one block on its own; the chaining value is neither used nor changed.
void TTwofishChain::EncryptBlock(const std::uint8_t In[16], std::uint8_t Out[16]) const {
    twofish_encrypt(&F->Ctx, 16, Out, In);
}

QByteArray TTwofishChain::Encrypt(const QByteArray& Plain) {
    QByteArray out(Plain.size(), Qt::Uninitialized);
    const auto* src = reinterpret_cast<const std::uint8_t*>(Plain.constData());
    auto* dst = reinterpret_cast<std::uint8_t*>(out.data());
    const qsizetype whole = Plain.size() / 16 * 16;
    for (qsizetype i = 0; i < whole; i += 16) {
        for (int j = 0; j < 16; ++j) dst[i + j] = src[i + j] ^ F->CV[j];
        twofish_encrypt(&F->Ctx, 16, dst + i, dst + i);
        std::memcpy(F->CV, dst + i, 16);
    }
    // The tail is XORed with the encrypted chaining value instead of being padded, so the output
    // is as long as the input: 37 bytes make two blocks and a rest of 5.
    if (const qsizetype rest = Plain.size() - whole) {
        twofish_encrypt(&F->Ctx, 16, F->CV, F->CV);
        for (qsizetype j = 0; j < rest; ++j) dst[whole + j] = src[whole + j] ^ F->CV[j];
    }
    return out;
}

QByteArray TTwofishChain::Decrypt(const QByteArray& Cipher) {
    QByteArray out(Cipher.size(), Qt::Uninitialized);
    const auto* src = reinterpret_cast<const std::uint8_t*>(Cipher.constData());
    auto* dst = reinterpret_cast<std::uint8_t*>(out.data());
    const qsizetype whole = Cipher.size() / 16 * 16;
    std::uint8_t block[16];
    for (qsizetype i = 0; i < whole; i += 16) {
        twofish_decrypt(&F->Ctx, 16, block, src + i);
        for (int j = 0; j < 16; ++j) dst[i + j] = block[j] ^ F->CV[j];
        // The chain continues with the cipher block, not the plain one; src is still intact
        // because the output has its own buffer.
        std::memcpy(F->CV, src + i, 16);
    }
    CipherWipe(block, sizeof block);
    if (const qsizetype rest = Cipher.size() - whole) {
        // Encrypting is right here too: the tail needs the same key stream that Encrypt made, and
        // XOR undoes itself.
        twofish_encrypt(&F->Ctx, 16, F->CV, F->CV);
        for (qsizetype j = 0; j < rest; ++j) dst[whole + j] = src[whole + j] ^ F->CV[j];
    }
    return out;
}

QByteArray EncryptDocument(const QByteArray& Plain, const QByteArray& Password8) {
    TTwofishChain chain(Password8, true);
    return Header(cfCrypt512) + chain.Encrypt(Plain);
}

bool DecryptDocument(const QByteArray& File, const QByteArray& Password8, QByteArray& Plain) {
    const TCryptForm form = FormOf(File);
    // The line form is refused because its body is Base64 text for DecryptLineForm. On false Plain
    // is untouched; true means only that the header was known, not that the password fits.
    if (form != cfCrypt512 && form != cfCrypt256) return false;
    TTwofishChain chain(Password8, form == cfCrypt512);
    Plain = chain.Decrypt(File.mid(HeaderSize));
    return true;
}

QList<QByteArray> DecryptLineForm(const QList<QByteArray>& FileLines, const QByteArray& Password8) {
    QList<QByteArray> lines;
    TTwofishChain chain(Password8, true);
    // Row 0 is the header line. One chain runs through all the other rows, so leaving one out or
    // reordering them would spoil those after it; an empty row leaves the chain as it was.
    for (qsizetype i = 1; i < FileLines.size(); ++i)
        lines.append(chain.Decrypt(QByteArray::fromBase64(FileLines[i].trimmed())));
    return lines;
}

bool LooksLikeText(const QByteArray& Plain) {
    if (Plain.isEmpty()) return true;
    if (Plain.startsWith("\xFF\xFE") || Plain.startsWith("\xFE\xFF") || Plain.startsWith("\xEF\xBB\xBF"))
        return true;
    // Only the first 64 KB are judged. The empty case has returned already, so n is at least 1.
    const qsizetype n = std::min<qsizetype>(Plain.size(), 65536);
    // Zeros are counted by even and odd position for the UTF-16 test. In 1000 bytes, 480 zeros all
    // at odd places pass as UTF-16; otherwise up to 20 control and zero bytes are accepted, as 20
    // * 50 = 1000. Below 50 bytes a single one fails that last test.
    qsizetype control = 0, zeros = 0, zeroEven = 0, zeroOdd = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = std::uint8_t(Plain[i]);
        if (c == 0) {
            ++zeros;
            (i % 2 ? zeroOdd : zeroEven) += 1;
        } else if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1A) {
            ++control;
        }
    }
    // UTF-16 without a mark: the zero bytes of Latin text sit on one side of each unit.
    if (zeros * 4 >= n && (zeroEven == 0 || zeroOdd == 0 || std::max(zeroEven, zeroOdd) > 8 * std::min(zeroEven, zeroOdd)))
        return true;
    // Noise holds about one such byte in eight; real text almost none.
    return (control + zeros) * 50 <= n;
}

}  // namespace PasswordDocument
