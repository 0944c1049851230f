// Password-protected documents: the editor-side load and save (the format itself: PasswordCipher.cpp).
#include "PasswordDocument.h"

#include "DocumentMemo.h"

#include "QvMemoControl/control/QvMemo.h"
#include "platform/AnsiCodePage.h"
#include "platform/Exception.h"
#include "platform/FileStamp.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSaveFile>

#include <cstring>

namespace PasswordDocument {

namespace {

// Loads enciphered files into an editor, saves them from it and remembers the password of each
// editor. On loading, the file's bytes are deciphered in memory and handed to the editor's line
// store through a buffer; saving takes the store's bytes, enciphers them and replaces the file. A
// document editor keeps its password in its own field, any other editor in a table shared by the
// functions here, and that table also holds the verified flag for both kinds. Working copies of
// keys and plain bytes are overwritten as soon as they have served.
void Wipe(void* p, std::size_t n) {
    volatile auto* b = static_cast<volatile std::uint8_t*>(p);
    while (n--) *b++ = 0;
}

void Wipe(QByteArray& b) {
    // data() gives the array a buffer of its own if it is shared, so only an unshared array is
    // really overwritten; other holders would keep the bytes.
    if (!b.isEmpty()) Wipe(b.data(), std::size_t(b.size()));
    b.clear();
}

}  // namespace

namespace {

// The table is keyed by the editor's bare address, while the QPointer turns null when that editor
// is destroyed. For document editors Key stays empty and only Verified is used.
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

// May be called for an editor without an entry. That happens when the password was cleared first
// and the editor is destroyed later.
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
        // The slot uses the pointer only as a table key, since the editor is already being torn
        // down when destroyed is emitted.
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
        // Takes a buffer of its own. While the string is shared, data() in WipeString would first
        // make a copy and then overwrite only that copy.
        d->FKey.detach();
        // The password itself sits in FKey; the table entry is kept just for the verified flag, so
        // it comes and goes with the password.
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
    // An editor without an entry counts as verified.
    return it == Keys().constEnd() || it->Verified;
}

void SetKeyVerified(TQvCustomMemo* Memo, bool Verified) {
    // Without an entry the call does nothing, so the password has to be set first. Changing the
    // password later leaves the flag of an existing entry as it was.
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

// Stamp: the identity of the file that was read, for the outside-change check and the saves.
QByteArray ReadWholeFile(const QString& FileName, TFileStamp& Stamp) {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
    // The stamp is taken from the open handle, so it belongs to the very file being read even if
    // the name is given to another file meanwhile.
    Stamp = FileStampOfHandle(f.handle());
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
    // Runs also when opening the file throws, so the editor is not left with refreshing turned
    // off. The cursor is set while refreshing is still off.
    ~TLoadFrame() {
        Memo->SetTextCursor(0, 0, true);
        Memo->SetLetRefresh(true);
        Memo->setVisible(true);
        Memo->update();
    }
    TQvCustomMemo* Memo;
};

}  // namespace

// The text stays in the editor whatever the result; false says that it would not save back to the
// same bytes or does not look like text. The header is skipped unchecked, so the caller must
// already know the form and pass bStrong to match.
bool LoadCryptFile(const QString& FileName, const QString& Password, TQvCustomMemo* Memo, bool bStrong) {
    TLoadFrame frame(Memo);
    TFileStamp stamp;
    QByteArray file = ReadWholeFile(FileName, stamp);
    QByteArray key = PasswordBytes(Password);
    QByteArray plain;
    {
        // The inner block ends the chain's life here, which wipes its key schedule before the text
        // is loaded.
        TTwofishChain chain(key, bStrong);
        plain = chain.Decrypt(file.mid(HeaderSize));
    }
    Wipe(key);
    Wipe(file);
    TQvMemoStrings* store = Memo->Lines();
    const std::uint32_t cp = store->CodePage();
    // All three flags are set afresh from the code page, so at most one is on; a page such as 1252
    // turns them all off.
    store->SetSaveUTF(cp == 65001);
    store->SetSaveUnicode(cp == 1200);
    store->SetSaveBigUnicode(cp == 1201);
    QBuffer buffer(&plain);
    buffer.open(QIODevice::ReadOnly);
    store->LoadFromFile(FileName, true, &buffer);
    buffer.close();
    store->SetFileStamp(FileName, stamp);
    Memo->SetModified(false);
    // Reading the text back shows whether a save would give the same bytes; noise from a wrong password
    // usually does not survive the decoding.
    QByteArray again = DocumentBytes(Memo);
    // Both tests are needed: an 8-bit code page may give noise back byte for byte, and then only
    // the text check can tell.
    const bool exact = again == plain && LooksLikeText(plain);
    Wipe(again);
    Wipe(plain);
    return exact;
}

void LoadCrypt10File(const QString& FileName, const QString& Password, TQvCustomMemo* Memo) {
    TLoadFrame frame(Memo);
    TFileStamp stamp;
    QByteArray file = ReadWholeFile(FileName, stamp);
    // "H\r\nA\r\nB\r\n" splits into four rows; the CRs and the empty last row are removed below,
    // which leaves the header and two lines. Row 0 is kept in any case.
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
    Memo->Lines()->SetFileStamp(FileName, stamp);
    Memo->SetModified(false);
}

// Writes the cfCrypt512 form whatever form the document was loaded from. The editor's modified
// flag and file stamp are not touched, so updating them after a successful save is up to the
// caller.
bool SaveCryptFile(TQvCustomMemo* Memo, const QString& FileName, const QString& Password, QString* Error) {
    QByteArray plain = DocumentBytes(Memo);
    QByteArray key = PasswordBytes(Password);
    const QByteArray bytes = EncryptDocument(plain, key);
    Wipe(plain);
    Wipe(key);
    QSaveFile f(FileName);
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed or
    // short write leaves the previous file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (Error) *Error = f.errorString();
        f.cancelWriting();
        return false;
    }
    return true;
}

}  // namespace PasswordDocument
