// Password-protected documents: header bytes, the cipher's chaining and last block, the two key digests,
// the older line form, and a document saved and read back through an editor.
#include "app/documents/PasswordDocument.h"
#include "tests/support/TestFiles.h"

#include "QvMemoControl/control/QvMemo.h"
#include "platform/AnsiCodePage.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <nettle/sha2.h>
#include <nettle/twofish.h>

using namespace PasswordDocument;

namespace {

// Compares the encryption code with an independent calculation made directly on nettle, then takes
// whole files through editors. Digest512 and ReferenceBody rebuild the expected key and body,
// which EncryptDocument must match byte for byte. The format tests work on byte arrays alone,
// while the PasswordEditor tests write files to a temporary folder and load them into TQvMemo
// objects. A TTwofishChain carries its state from one Encrypt call to the next, so the tests take
// a new chain wherever a body starts afresh.
QByteArray Hex(const char* h) { return QByteArray::fromHex(h); }

// Returns the full 64 bytes; the caller keeps the first 32 as the Twofish key.
QByteArray Digest512(const QByteArray& s) {
    std::uint8_t d[SHA512_DIGEST_SIZE];
    sha512_ctx c;
    sha512_init(&c);
    sha512_update(&c, std::size_t(s.size()), reinterpret_cast<const std::uint8_t*>(s.constData()));
    sha512_digest(&c, sizeof d, d);
    return QByteArray(reinterpret_cast<const char*>(d), sizeof d);
}

// The chaining written out block by block from the format's description, on raw Twofish.
QByteArray ReferenceBody(const QByteArray& Plain, const QByteArray& Key32) {
    twofish_ctx ctx;
    twofish_set_key(&ctx, 32, reinterpret_cast<const std::uint8_t*>(Key32.constData()));
    std::uint8_t cv[16];
    std::memset(cv, 0xFF, 16);
    // The chain value starts as the encryption of sixteen 0xFF bytes, not as those bytes
    // themselves.
    twofish_encrypt(&ctx, 16, cv, cv);
    QByteArray out;
    qsizetype i = 0;
    for (; i + 16 <= Plain.size(); i += 16) {
        std::uint8_t b[16];
        // Each plain block is mixed with the chain value and then encrypted into cv, so the cipher
        // block just written is also the input for the next one.
        for (int j = 0; j < 16; ++j) b[j] = std::uint8_t(Plain[i + j]) ^ cv[j];
        twofish_encrypt(&ctx, 16, cv, b);
        out.append(reinterpret_cast<const char*>(cv), 16);
    }
    // A rest shorter than a block is mixed with a newly encrypted chain value instead of being
    // padded, which keeps the length: 17 bytes give one full block and one single byte. A multiple
    // of 16 skips this step.
    if (i < Plain.size()) {
        twofish_encrypt(&ctx, 16, cv, cv);
        for (qsizetype j = 0; i + j < Plain.size(); ++j) out.append(char(std::uint8_t(Plain[i + j]) ^ cv[j]));
    }
    return out;
}

}  // namespace

TEST(PasswordFormat, HeaderBytesAreExactAndFormsAreRecognised) {
    EXPECT_EQ(Header(cfCrypt512), Hex("0101") + "Qv Quillon Encrypted" + Hex("010207060101"));
    // 2 lead bytes, 20 letters and spaces, and 6 closing bytes make 28. The byte at index 24 names
    // the form: 7, 6 or 5.
    EXPECT_EQ(Header(cfCrypt512).size(), 28);
    EXPECT_EQ(Header(cfCrypt256).at(24), '\x06');
    EXPECT_EQ(Header(cfCrypt10).at(24), '\x05');
    EXPECT_EQ(FormOf(Header(cfCrypt256) + "x"), cfCrypt256);
    EXPECT_EQ(FormOf(Header(cfCrypt10)), cfCrypt10);
    // One byte short of a full header is already no encrypted document.
    EXPECT_EQ(FormOf(Header(cfCrypt512).left(27)), cfNone);
    QByteArray other = Header(cfCrypt512);
    other[24] = '\x08';
    EXPECT_EQ(FormOf(other), cfNone);
}

TEST(PasswordFormat, TwofishIsTheStandardCipher) {
    // Known answer of Twofish with a 256-bit zero key.
    twofish_ctx ctx;
    // The array serves as the 32-byte key and, with its first 16 bytes, as the block to encrypt.
    // ReferenceBody relies on the same library calls, so its results mean something only if this
    // answer is right.
    const std::uint8_t zero[32] = {};
    twofish_set_key(&ctx, 32, zero);
    std::uint8_t out[16];
    twofish_encrypt(&ctx, 16, out, zero);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out), 16).toHex(), "57ff739d4dc92c1bd7fc01700cc8216f");
}

TEST(PasswordFormat, BodyFollowsTheChainingAndLastBlockRuleForEveryLength) {
    const QByteArray password = "s3cret";
    const QByteArray key = Digest512(password).left(32);
    // The lengths lie on and beside the block limits, where the full-block loop and the rule for
    // the rest take over from each other; 0 gives a bare header.
    for (int n : {0, 1, 15, 16, 17, 31, 32, 33, 100}) {
        QByteArray plain;
        for (int i = 0; i < n; ++i) plain.append(char('a' + i % 26));
        const QByteArray file = EncryptDocument(plain, password);
        ASSERT_EQ(file.size(), 28 + n) << n;
        EXPECT_TRUE(file.startsWith(Header(cfCrypt512))) << n;
        EXPECT_EQ(file.mid(28), ReferenceBody(plain, key)) << n;
        QByteArray back;
        ASSERT_TRUE(DecryptDocument(file, password, back)) << n;
        EXPECT_EQ(back, plain) << n;
    }
}

TEST(PasswordFormat, Sha256FormWrongPasswordAndNonFiles) {
    const QByteArray plain = "line one\r\nline two, a little longer than one block\r\n";
    QByteArray body;
    {
        // The flag picks the key digest; false matches what DecryptDocument uses for the
        // cfCrypt256 header.
        TTwofishChain chain("pw", false);
        body = chain.Encrypt(plain);
    }
    QByteArray back;
    ASSERT_TRUE(DecryptDocument(Header(cfCrypt256) + body, "pw", back));
    EXPECT_EQ(back, plain);
    // The same body under the SHA-512 form byte does not decipher.
    ASSERT_TRUE(DecryptDocument(Header(cfCrypt512) + body, "pw", back));
    EXPECT_NE(back, plain);

    const QByteArray file = EncryptDocument(plain, "right");
    // A wrong password is no error at this level: the call succeeds for a known header and returns
    // garbage. LooksLikeText is what tells the two apart.
    ASSERT_TRUE(DecryptDocument(file, "wrong", back));
    EXPECT_NE(back, plain);
    EXPECT_FALSE(LooksLikeText(back));
    EXPECT_TRUE(LooksLikeText(plain));
    EXPECT_FALSE(DecryptDocument("plain text file", "pw", back));
    // The line form is refused here even with a valid header; DecryptLineForm reads it.
    EXPECT_FALSE(DecryptDocument(Header(cfCrypt10) + body, "pw", back));
}

TEST(PasswordFormat, LineFormRunsOneStateThroughAllLines) {
    const QList<QByteArray> lines{"first", "second line is longer than sixteen", "third"};
    QList<QByteArray> file{Header(cfCrypt10)};
    {
        TTwofishChain chain("pw", true);
        // Each line is encrypted and Base64-coded separately, but on the same chain, so the result
        // for a line depends on those before it.
        for (const QByteArray& l : lines) file.append(chain.Encrypt(l).toBase64());
    }
    EXPECT_EQ(DecryptLineForm(file, "pw"), lines);
    // A state reset per line would give the first line back only.
    TTwofishChain fresh("pw", true);
    // Index 0 of the list is the header, so file[2] belongs to lines[1].
    EXPECT_NE(fresh.Decrypt(QByteArray::fromBase64(file[2])), lines[1]);
}

TEST(PasswordFormat, PasswordIsKeyedAsAnsiText) {
    AnsiCodePage::SetSystemAnsiCodePage(1252);
    // In code page 1252 the accented letter is the single byte E9; its two UTF-8 bytes would
    // produce another key.
    EXPECT_EQ(PasswordBytes(QStringLiteral("caf\u00e9")), QByteArray("caf\xe9"));
    // Characters the code page lacks become the same "?" and so open the same file.
    EXPECT_EQ(PasswordBytes(QStringLiteral("\u0416")), PasswordBytes(QStringLiteral("\u0436")));
    // The code page is not tied to an object of this test, so it is set back to 0 for the tests
    // that follow.
    AnsiCodePage::SetSystemAnsiCodePage(0);
}

class PasswordEditor : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
    QString Path(const char* Name) const { return Dir.filePath(QString::fromLatin1(Name)); }

    // Opens a plain file the way the documents do: automatic encoding.
    void LoadPlain(TQvMemo& Memo, const QString& File) {
        // Has to come before the load, which works out the encoding while it reads.
        Memo.Lines()->SetCodePage(50001);
        Memo.Lines()->LoadFromFile(File, true, nullptr);
        Memo.SetUseBOM(Memo.Lines()->UseBOM());
    }

    QTemporaryDir Dir;
};

TEST_F(PasswordEditor, SavedAndReopenedKeepsTextEncodingMarkAndBreaks) {
    struct TCase {
        const char* Name;
        QByteArray Bytes;
    };
    // German, Cyrillic and Japanese letters together fit no single ANSI code page, so a detour
    // through one would lose text.
    const QString text = QStringLiteral("Gr\u00fc\u00dfe \u0416\r\nzweite Zeile\r\n\u65e5\u672c");
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const TCase cases[] = {
        {"utf16.txt", utf16},
        {"utf8lf.txt", QByteArray("caf\xc3\xa9\nline\nend\n")},
        {"ansi.txt", QByteArray("plain\r\nascii\r\n")},
    };
    for (const TCase& c : cases) {
        const QString plainFile = Path(c.Name);
        const QString cryptFile = plainFile + QStringLiteral(".qvc");
        ASSERT_TRUE(WriteTestFile(plainFile, c.Bytes));
        TQvMemo a;
        LoadPlain(a, plainFile);
        // The unencrypted round trip must be exact first; otherwise a difference further down
        // could not be blamed on the encryption.
        ASSERT_EQ(DocumentBytes(&a), c.Bytes) << c.Name;
        ASSERT_TRUE(SaveCryptFile(&a, cryptFile, QStringLiteral("pass word")));
        const QByteArray onDisk = ReadTestFile(cryptFile);
        EXPECT_TRUE(onDisk.startsWith(Header(cfCrypt512))) << c.Name;
        EXPECT_EQ(onDisk.size(), 28 + c.Bytes.size()) << c.Name;
        // Starting at offset 2 skips the UTF-16 byte order mark, and the next eight plain bytes
        // must not appear in the file.
        EXPECT_FALSE(onDisk.contains(c.Bytes.mid(2, 8))) << c.Name;

        TQvMemo b;
        // The second editor also starts with automatic encoding, so its code page, mark and line
        // breaks can come only from the decrypted bytes.
        b.Lines()->SetCodePage(50001);
        EXPECT_TRUE(LoadCryptFile(cryptFile, QStringLiteral("pass word"), &b, true)) << c.Name;
        EXPECT_EQ(b.Lines()->CodePage(), a.Lines()->CodePage()) << c.Name;
        EXPECT_EQ(b.Lines()->UseBOM(), a.Lines()->UseBOM()) << c.Name;
        EXPECT_EQ(b.Lines()->SysTextType(), a.Lines()->SysTextType()) << c.Name;
        EXPECT_EQ(DocumentBytes(&b), c.Bytes) << c.Name;
        EXPECT_FALSE(b.Modified());
    }
}

TEST_F(PasswordEditor, WrongPasswordIsFlaggedAndHeaderOnlyGivesEmptyDocument) {
    const QString file = Path("doc.qvc");
    ASSERT_TRUE(WriteTestFile(file, EncryptDocument("Some ordinary text\r\nwith two lines and enough bytes to judge\r\n",
                                                "right")));
    TQvMemo m;
    m.Lines()->SetCodePage(50001);
    EXPECT_FALSE(LoadCryptFile(file, QStringLiteral("wrong"), &m, true));
    TQvMemo ok;
    ok.Lines()->SetCodePage(50001);
    EXPECT_TRUE(LoadCryptFile(file, QStringLiteral("right"), &ok, true));

    const QString empty = Path("empty.qvc");
    // A header without a body is a valid empty document, and with no text to judge any password
    // counts as right.
    ASSERT_TRUE(WriteTestFile(empty, Header(cfCrypt512)));
    TQvMemo e;
    e.Lines()->SetCodePage(50001);
    EXPECT_TRUE(LoadCryptFile(empty, QStringLiteral("x"), &e, true));
    EXPECT_EQ(e.Text(), QString());
}

TEST_F(PasswordEditor, LineFormFileOpensAsItsLines) {
    AnsiCodePage::SetSystemAnsiCodePage(1252);
    QByteArray file = Header(cfCrypt10) + "\r\n";
    {
        TTwofishChain chain("pw", true);
        // The middle line holds the raw byte E9, which becomes the expected letter only under the
        // code page set at the start of the test.
        for (const QByteArray& l : {QByteArray("one"), QByteArray("caf\xe9 two"), QByteArray("three")})
            file += chain.Encrypt(l).toBase64() + "\r\n";
    }
    const QString path = Path("old.qvc");
    ASSERT_TRUE(WriteTestFile(path, file));
    TQvMemo m;
    LoadCrypt10File(path, QStringLiteral("pw"), &m);
    // The break after the last line does not add a fourth, empty one.
    EXPECT_EQ(m.Lines()->Count(), 3);
    EXPECT_EQ(m.Lines()->Get(1), QStringLiteral("caf\u00e9 two"));
    AnsiCodePage::SetSystemAnsiCodePage(0);
}

TEST_F(PasswordEditor, KeyFollowsTheEditorUntilCleared) {
    auto* m = new TQvMemo;
    // An editor without an entry reports an empty key and counts as verified.
    EXPECT_EQ(DocumentKey(m), QString());
    EXPECT_TRUE(KeyVerified(m));
    SetDocumentKey(m, QStringLiteral("k"));
    SetKeyVerified(m, false);
    EXPECT_EQ(DocumentKey(m), QStringLiteral("k"));
    EXPECT_FALSE(KeyVerified(m));
    // Storing an empty key clears the entry as a whole: the verified flag, false until now, is
    // back at its default of true.
    SetDocumentKey(m, QString());
    EXPECT_EQ(DocumentKey(m), QString());
    EXPECT_TRUE(KeyVerified(m));
    delete m;
}
