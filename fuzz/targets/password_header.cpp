// The password-document header reader: the file-type check that reads a file's first bytes (app/documents/FileType)
// and the enciphered forms behind the header (app/documents/PasswordCipher: current form and the older line form),
// on any bytes, wrong and cut headers included. The input is handed over in a buffer of exactly its size, so that
// AddressSanitizer sees any read past the file.
// Properties: a header is recognised only when the whole 28-byte mark is there; what is recognised deciphers to
// as many bytes as follow the header; a document enciphered with a password deciphers back to itself.
#include "fuzz/FuzzSupport.h"

#include "app/documents/FileType.h"
#include "app/documents/PasswordDocument.h"

#include <cstring>
#include <memory>

namespace {

constexpr const char* kPwdTarget = "password_header";

int FuzzPasswordHeader(const std::uint8_t* Data, std::size_t Size) {
    QvFuzz::EnsureApp();
    if (Size > 65536) return 0;
    // Exactly the input's bytes on the heap, no terminating zero behind them.
    std::unique_ptr<char[]> exact(new char[Size ? Size : 1]);
    std::memcpy(exact.get(), Data, Size);
    const QByteArray file = QByteArray::fromRawData(exact.get(), qsizetype(Size));
    const QByteArray password = PasswordDocument::PasswordBytes(QStringLiteral("s\u00e9cret"));

    const TCryptForm form = PasswordDocument::FormOf(file);
    if (form != cfNone)
        QV_FUZZ_CHECK(file.size() >= PasswordDocument::HeaderSize &&
                          file.startsWith(PasswordDocument::Header(form)),
                      kPwdTarget, QStringLiteral("a header recognised in ") + QvFuzz::Show(file));
    QByteArray plain;
    const bool current = PasswordDocument::DecryptDocument(file, password, plain);
    QV_FUZZ_CHECK(current == (form == cfCrypt512 || form == cfCrypt256), kPwdTarget, QStringLiteral("form and reader disagree"));
    if (current)
        QV_FUZZ_CHECK(plain.size() == file.size() - PasswordDocument::HeaderSize, kPwdTarget,
                      QStringLiteral("%1 bytes deciphered from %2").arg(plain.size()).arg(file.size()));
    PasswordDocument::LooksLikeText(plain);
    PasswordDocument::LooksLikeText(file);
    // The older line form: the mark line, then one base64 line per document line.
    QList<QByteArray> rows = file.split('\n');
    for (QByteArray& r : rows)
        if (r.endsWith('\r')) r.chop(1);
    PasswordDocument::DecryptLineForm(rows, password);

    // The program's own first look at the file.
    const QString path = QvFuzz::WriteFile(QStringLiteral("doc.txt"), QvFuzz::View(Data, Size));
    QString name = path;
    TOpenAs oa{};
    QByteArray head;
    TFileTypeSettings settings;
    settings.DetectAll = Size & 1;
    settings.OpenAsBinary = DefaultBinaryExtensions();
    const TFileType kind = IsFileType(name, oa, head, settings);
    QV_FUZZ_CHECK(head == file.left(4096), kPwdTarget, QStringLiteral("the header read is not the file's start"));
    if (kind == ftCrypt512 || kind == ftCrypt256 || kind == ftCrypt10)
        QV_FUZZ_CHECK(form != cfNone, kPwdTarget, QStringLiteral("file type and header reader disagree"));
    const QString headText = QString::fromLatin1(head);
    CharsetFromHtmlMeta(headText, 0);
    EncodingFromXmlDeclaration(headText, 0);
    IsTextCoding(head);

    // The round trip of the current form on the input taken as a document.
    const QByteArray sealed = PasswordDocument::EncryptDocument(file, password);
    QByteArray opened;
    QV_FUZZ_CHECK(PasswordDocument::DecryptDocument(sealed, password, opened) && opened == file, kPwdTarget,
                  QStringLiteral("a document does not decipher back"));
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("password_header", FuzzPasswordHeader)
