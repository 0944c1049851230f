// Password-protected documents: the enciphered file format (header mark, Twofish in chained mode with a
// stream-style last block), the older line form that is only read, and the per-editor password.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class TQvCustomMemo;

enum TCryptForm : std::uint8_t { cfNone = 0, cfCrypt10 = 5, cfCrypt256 = 6, cfCrypt512 = 7 };

namespace PasswordDocument {

constexpr int HeaderSize = 28;

// The 28-byte mark with the given form byte.
QByteArray Header(TCryptForm Form);
// The form byte of a file that starts with the mark, cfNone otherwise.
TCryptForm FormOf(const QByteArray& FileStart);

// The password as the cipher keys it: 8-bit text in the system ANSI code page.
QByteArray PasswordBytes(const QString& Password);

// Twofish-256 with the chaining value kept between calls, so that one state can run through several pieces
// (the line form). The key is the first 256 bits of the password's digest; the start value is a block of
// sixteen FF bytes enciphered once with that key. The key schedule is wiped when the object goes.
class TTwofishChain {
public:
    TTwofishChain(const QByteArray& Password8, bool Strong);
    ~TTwofishChain();
    TTwofishChain(const TTwofishChain&) = delete;
    TTwofishChain& operator=(const TTwofishChain&) = delete;

    // Whole blocks in chained mode; a last partial block is combined with the enciphered chaining value,
    // so the output is exactly as long as the input.
    QByteArray Encrypt(const QByteArray& Plain);
    QByteArray Decrypt(const QByteArray& Cipher);
    // One block without chaining (known-answer checks).
    void EncryptBlock(const std::uint8_t In[16], std::uint8_t Out[16]) const;

private:
    struct TState;
    std::unique_ptr<TState> F;
};

// The file bytes of the current form (form byte 07, SHA-512 key) for the plain document bytes.
QByteArray EncryptDocument(const QByteArray& Plain, const QByteArray& Password8);
// The plain bytes of a current-form file (form 06 or 07); false when the data is no such file.
bool DecryptDocument(const QByteArray& File, const QByteArray& Password8, QByteArray& Plain);
// The document lines of an older line-form file (its text already split into lines, the mark first).
QList<QByteArray> DecryptLineForm(const QList<QByteArray>& FileLines, const QByteArray& Password8);

// True when decrypted bytes look like a document rather than noise (what a wrong password gives): the
// share of control bytes other than tab, line breaks and form feed stays small, unless the text is UTF-16.
bool LooksLikeText(const QByteArray& Plain);

// The password kept for an open document (empty: not protected). Cleared and wiped when the editor goes.
QString DocumentKey(const TQvCustomMemo* Memo);
void SetDocumentKey(TQvCustomMemo* Memo, const QString& Key);
// Whether the document's text may be written over its file: false after a load whose text did not read
// back to the deciphered bytes (a wrong password most likely), so that a save cannot replace the file
// with garbage.
bool KeyVerified(const TQvCustomMemo* Memo);
void SetKeyVerified(TQvCustomMemo* Memo, bool Verified);

// The document bytes as the editor writes them (code page, mark, line breaks).
QByteArray DocumentBytes(TQvCustomMemo* Memo);

// Reads a current-form file into the editor. Throws Exception on read errors; the editor is left unmodified.
// Returns false when the text did not read back exactly (see KeyVerified).
bool LoadCryptFile(const QString& FileName, const QString& Password, TQvCustomMemo* Memo, bool bStrong);
// Reads an older line-form file into the editor (8-bit text in the ANSI code page).
void LoadCrypt10File(const QString& FileName, const QString& Password, TQvCustomMemo* Memo);
// Writes the editor's text enciphered with Password to FileName through a temporary file in the same folder
// (the plain text never reaches the disk). False and the reason in Error when the write failed.
bool SaveCryptFile(TQvCustomMemo* Memo, const QString& FileName, const QString& Password, QString* Error = nullptr);

}  // namespace PasswordDocument
