// Password-protected documents: file format, cipher chaining and the editor-side load and save.
#include "PasswordDocument.h"

#include "DocumentMemo.h"

#include "QvMemoControl/QvMemo.h"
#include "platform/AnsiCodePage.h"
#include "platform/Exception.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSaveFile>

#include <nettle/sha2.h>
#include <nettle/twofish.h>

#include <cstring>

namespace PasswordDocument {

namespace {

constexpr char kMarkText[] = "Qv Quillon Encrypted";

void Wipe(void* p, std::size_t n) {
    volatile auto* b = static_cast<volatile std::uint8_t*>(p);
    while (n--) *b++ = 0;
}

void Wipe(QByteArray& b) {
    if (!b.isEmpty()) Wipe(b.data(), std::size_t(b.size()));
    b.clear();
}

}  // namespace

QByteArray Header(TCryptForm Form) {
    QByteArray h;
    h.reserve(HeaderSize);
    h.append("\x01\x01", 2);
    h.append(kMarkText, 20);
    h.append("\x01\x02", 2);
    h.append(char(Form));
    h.append("\x06\x01\x01", 3);
    return h;
}

TCryptForm FormOf(const QByteArray& FileStart) {
    if (FileStart.size() < HeaderSize) return cfNone;
    for (TCryptForm f : {cfCrypt512, cfCrypt256, cfCrypt10})
        if (FileStart.startsWith(Header(f))) return f;
    return cfNone;
}

QByteArray PasswordBytes(const QString& Password) { return AnsiCodePage::FromUnicode(Password); }

struct TTwofishChain::TState {
    twofish_ctx Ctx{};
    std::uint8_t CV[16]{};
};

TTwofishChain::TTwofishChain(const QByteArray& Password8, bool Strong) : F(std::make_unique<TState>()) {
    std::uint8_t digest[SHA512_DIGEST_SIZE];
    const auto* data = reinterpret_cast<const std::uint8_t*>(Password8.constData());
    if (Strong) {
        sha512_ctx h;
        sha512_init(&h);
        sha512_update(&h, std::size_t(Password8.size()), data);
        sha512_digest(&h, SHA512_DIGEST_SIZE, digest);
        Wipe(&h, sizeof h);
    } else {
        sha256_ctx h;
        sha256_init(&h);
        sha256_update(&h, std::size_t(Password8.size()), data);
        sha256_digest(&h, SHA256_DIGEST_SIZE, digest);
        Wipe(&h, sizeof h);
    }
    twofish_set_key(&F->Ctx, TWOFISH256_KEY_SIZE, digest);
    Wipe(digest, sizeof digest);
    std::memset(F->CV, 0xFF, 16);
    twofish_encrypt(&F->Ctx, 16, F->CV, F->CV);
}

TTwofishChain::~TTwofishChain() { Wipe(F.get(), sizeof(TState)); }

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
        std::memcpy(F->CV, src + i, 16);
    }
    Wipe(block, sizeof block);
    if (const qsizetype rest = Cipher.size() - whole) {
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
    if (form != cfCrypt512 && form != cfCrypt256) return false;
    TTwofishChain chain(Password8, form == cfCrypt512);
    Plain = chain.Decrypt(File.mid(HeaderSize));
    return true;
}

QList<QByteArray> DecryptLineForm(const QList<QByteArray>& FileLines, const QByteArray& Password8) {
    QList<QByteArray> lines;
    TTwofishChain chain(Password8, true);
    for (qsizetype i = 1; i < FileLines.size(); ++i)
        lines.append(chain.Decrypt(QByteArray::fromBase64(FileLines[i].trimmed())));
    return lines;
}

bool LooksLikeText(const QByteArray& Plain) {
    if (Plain.isEmpty()) return true;
    if (Plain.startsWith("\xFF\xFE") || Plain.startsWith("\xFE\xFF") || Plain.startsWith("\xEF\xBB\xBF"))
        return true;
    const qsizetype n = std::min<qsizetype>(Plain.size(), 65536);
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

namespace {

struct TKeyEntry {
    QPointer<TQvCustomMemo> Memo;
    QString Key;
    bool Verified = true;
};

QHash<const TQvCustomMemo*, TKeyEntry>& Keys() {
    static QHash<const TQvCustomMemo*, TKeyEntry> keys;
    return keys;
}

void WipeString(QString& s) {
    if (!s.isEmpty()) Wipe(s.data(), std::size_t(s.size()) * sizeof(QChar));
    s.clear();
}

void DropKey(const TQvCustomMemo* Memo) {
    auto it = Keys().find(Memo);
    if (it == Keys().end()) return;
    WipeString(it->Key);
    Keys().erase(it);
}

TKeyEntry& EntryFor(TQvCustomMemo* Memo) {
    auto it = Keys().find(Memo);
    if (it == Keys().end()) {
        it = Keys().insert(Memo, TKeyEntry{Memo, QString(), true});
        QObject::connect(Memo, &QObject::destroyed, [Memo] { DropKey(Memo); });
    }
    return *it;
}

}  // namespace

QString DocumentKey(const TQvCustomMemo* Memo) {
    // Document editors carry the password themselves; other editors keep it here.
    if (const auto* d = dynamic_cast<const TQvDocumentMemo*>(Memo)) return d->FKey;
    const auto it = Keys().constFind(Memo);
    return it == Keys().constEnd() || !it->Memo ? QString() : it->Key;
}

void SetDocumentKey(TQvCustomMemo* Memo, const QString& Key) {
    if (!Memo) return;
    if (auto* d = dynamic_cast<TQvDocumentMemo*>(Memo)) {
        WipeString(d->FKey);
        d->FKey = Key;
        d->FKey.detach();
        if (Key.isEmpty()) DropKey(Memo);
        else EntryFor(Memo);
        return;
    }
    if (Key.isEmpty()) {
        DropKey(Memo);
        return;
    }
    TKeyEntry& e = EntryFor(Memo);
    WipeString(e.Key);
    e.Key = Key;
    e.Key.detach();
}

bool KeyVerified(const TQvCustomMemo* Memo) {
    const auto it = Keys().constFind(Memo);
    return it == Keys().constEnd() || it->Verified;
}

void SetKeyVerified(TQvCustomMemo* Memo, bool Verified) {
    if (Memo && Keys().contains(Memo)) Keys()[Memo].Verified = Verified;
}

QByteArray DocumentBytes(TQvCustomMemo* Memo) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Memo->Lines()->SaveToFile(QString(), &buffer);
    buffer.close();
    return bytes;
}

namespace {

QByteArray ReadWholeFile(const QString& FileName) {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
    return f.readAll();
}

// The steps every reader ends with, also after a failure.
struct TLoadFrame {
    explicit TLoadFrame(TQvCustomMemo* M) : Memo(M) {
        Memo->ClearSelection(true);
        if (Memo->UndoList()) Memo->UndoList()->Clear();
        Memo->SetTextCursor(0, 0, true);
        Memo->SetLetRefresh(false);
    }
    ~TLoadFrame() {
        Memo->SetTextCursor(0, 0, true);
        Memo->SetLetRefresh(true);
        Memo->setVisible(true);
        Memo->update();
    }
    TQvCustomMemo* Memo;
};

}  // namespace

bool LoadCryptFile(const QString& FileName, const QString& Password, TQvCustomMemo* Memo, bool bStrong) {
    TLoadFrame frame(Memo);
    QByteArray file = ReadWholeFile(FileName);
    QByteArray key = PasswordBytes(Password);
    QByteArray plain;
    {
        TTwofishChain chain(key, bStrong);
        plain = chain.Decrypt(file.mid(HeaderSize));
    }
    Wipe(key);
    Wipe(file);
    TQvMemoStrings* store = Memo->Lines();
    const std::uint32_t cp = store->CodePage();
    store->SetSaveUTF(cp == 65001);
    store->SetSaveUnicode(cp == 1200);
    store->SetSaveBigUnicode(cp == 1201);
    QBuffer buffer(&plain);
    buffer.open(QIODevice::ReadOnly);
    store->LoadFromFile(FileName, true, &buffer);
    buffer.close();
    Memo->SetModified(false);
    // Reading the text back shows whether a save would give the same bytes; noise from a wrong password
    // usually does not survive the decoding.
    QByteArray again = DocumentBytes(Memo);
    const bool exact = again == plain && LooksLikeText(plain);
    Wipe(again);
    Wipe(plain);
    return exact;
}

void LoadCrypt10File(const QString& FileName, const QString& Password, TQvCustomMemo* Memo) {
    TLoadFrame frame(Memo);
    QByteArray file = ReadWholeFile(FileName);
    QList<QByteArray> rows = file.split('\n');
    Wipe(file);
    for (QByteArray& r : rows)
        if (r.endsWith('\r')) r.chop(1);
    while (rows.size() > 1 && rows.last().isEmpty()) rows.removeLast();
    QByteArray key = PasswordBytes(Password);
    QList<QByteArray> lines = DecryptLineForm(rows, key);
    Wipe(key);
    QStringList text;
    for (QByteArray& l : lines) {
        text.append(AnsiCodePage::ToUnicode(l));
        Wipe(l);
    }
    // The store keeps one empty line for an empty document, so the text replaces its content as a whole.
    Memo->SetText(text.join(QStringLiteral("\r\n")));
    for (QString& s : text) WipeString(s);
    Memo->SetModified(false);
}

bool SaveCryptFile(TQvCustomMemo* Memo, const QString& FileName, const QString& Password, QString* Error) {
    QByteArray plain = DocumentBytes(Memo);
    QByteArray key = PasswordBytes(Password);
    const QByteArray bytes = EncryptDocument(plain, key);
    Wipe(plain);
    Wipe(key);
    QSaveFile f(FileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (Error) *Error = f.errorString();
        f.cancelWriting();
        return false;
    }
    return true;
}

}  // namespace PasswordDocument
