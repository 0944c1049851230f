// The per-file state store: its XML file, ordering and trimming, the legacy import and the merge with another run.
#include "app/documents/DocumentMemo.h"
#include "app/documents/FileInfoXml.h"
#include "app/documents/FileQ.h"
#include "tests/support/TestFiles.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/syntax/QvSyntax.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>

namespace {

// Sends document state through TFileQue and its FileInfo.xml inside a temporary directory. The
// usual path is: File writes a text, Memo loads it into a document, AddFiledata records that
// document's state, and SaveFile writes the list. A new TFileQue on the same directory then reads
// the list, and GetFileData gives the state to a fresh document. Several checks follow a call of
// UpdateFoldData, because that is where the restored caret and selection take effect. StoreAll
// comes before recording or restoring wherever a test depends on the optional parts.
class FileQTest : public ::testing::Test {
protected:
    // The store keeps its file in Data below the directory it is given, and some tests place a
    // file there before they create the store.
    void SetUp() override { QDir().mkpath(Dir.path() + "/Data"); }
    // The name may include a folder, as in "Data/FileQ.ini". The check is EXPECT because ASSERT
    // returns without a value and cannot be used in a function that returns a string.
    QString File(const QString& name, const QByteArray& text = "line 0\nline 1\nline 2\nline 3\n") {
        const QString p = Dir.path() + u'/' + name;
        EXPECT_TRUE(WriteTestFile(p, text)) << p.toStdString();
        return p;
    }
    // Loading only fills the lines, so the path is set separately; it is the key under which the
    // store files the entry.
    std::unique_ptr<TQvDocumentMemo> Memo(const QString& path) {
        auto m = std::make_unique<TQvDocumentMemo>();
        m->Lines()->LoadFromFile(path, true);
        m->SetFilePath(path);
        m->SetCanSaveFileInfo(true);
        return m;
    }
    static void StoreAll(TFileQue& q) {
        q.StoreCursor = q.StoreBookmarks = q.StoreFoldState = q.StoreHighlighter = q.StoreWordwrap =
            q.StoreHighlightedExpressions = q.StoreEncoding = true;
    }
    // Returns the raw bytes, so that tests can check escaping and attribute order, which a parsed
    // list would no longer show.
    QByteArray Xml() {
        QFile f(Dir.path() + "/Data/FileInfo.xml");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // googletest builds a new fixture for each test, so each one starts with an empty directory
    // that is removed at its end.
    QTemporaryDir Dir;
};

}  // namespace

TEST_F(FileQTest, MostRecentFirstTrimmedToMaxAndWrittenInThatOrder) {
    TFileQue q(Dir.path());
    StoreAll(q);
    // The limit is a number of entries, not a highest index: f0 to f11 are added, f0 and f1 fall
    // out, and f11 down to f2 stay at indexes 0 to 9.
    q.SetMaxIndex(10);
    std::vector<QString> paths;
    for (int i = 0; i < 12; ++i) {
        paths.push_back(File(QStringLiteral("f%1.txt").arg(i)));
        // The document is destroyed at the end of each pass while its entry is read later, so an
        // entry has to hold its own copy of the state.
        auto m = Memo(paths.back());
        q.AddFiledata(m.get());
    }
    ASSERT_EQ(q.Count(), 10);
    EXPECT_EQ(q.Item(0)->LocalFile, paths[11]);
    EXPECT_EQ(q.Item(9)->LocalFile, paths[2]);
    // The same path again: moved to the top, updated in place; lookups ignore letter case.
    auto again = Memo(paths[5]);
    again->SetTextCursor(2, 3, true);
    q.AddFiledata(again.get());
    EXPECT_EQ(q.Count(), 10);
    EXPECT_EQ(q.Item(0)->LocalFile, paths[5]);
    EXPECT_EQ(q.Item(0)->CurY, 3);
    EXPECT_EQ(q.Find(Dir.path() + "/F5.TXT"), q.Item(0));
    // A document with no file on disk is not recorded.
    TQvDocumentMemo unsaved;
    unsaved.SetFilePath(Dir.path() + "/New1.txt");
    unsaved.SetCanSaveFileInfo(true);
    q.AddFiledata(&unsaved);
    EXPECT_EQ(q.Count(), 10);
    q.SaveFile();
    const QByteArray xml = Xml();
    EXPECT_LT(xml.indexOf(QFile::encodeName(q.Item(0)->LocalFile)), xml.indexOf(QFile::encodeName(paths[11])));
    // The blank after "<File" keeps the enclosing "<Files>" element out of the count.
    EXPECT_EQ(xml.count("<File "), 10);
    // indexOf finds the first occurrence, so the three positions compare the attribute order at
    // the top of the list.
    const qsizetype a = xml.indexOf("LocalFile="), b = xml.indexOf("RemoteFile="), c = xml.indexOf("HighlightedExpressions=");
    EXPECT_TRUE(a < b && b < c);
}

TEST_F(FileQTest, RecordsAndRestoresCaretSelectionFoldsAndBookmarks) {
    // Each line holds its own zero-based number, so the line indexes used below can be read
    // straight from the text.
    const QString p = File("a.txt", "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n");
    {
        // The block ends this store before the second one is created, so the state can pass
        // between them only through the file.
        TFileQue q(Dir.path());
        StoreAll(q);
        auto m = Memo(p);
        m->SetAllowNodes(true);
        m->SetTextCursor(1, 4, true);
        m->SetSelection(0, 2, 1, 4);
        m->Lines()->GetLineAttribute(3)->Bookmark = 2;
        m->Lines()->GetLineAttribute(3)->BookmarkOffset = 1;
        m->Lines()->GetLineAttribute(6)->SetLinemark(true);
        TAttribute* head = m->Lines()->GetLineAttribute(1);
        head->SetNodeHead(true);
        head->SetNodeClosed(true);
        m->Lines()->GetLineAttribute(7)->SetSelNodeHead(true);
        m->Lines()->GetLineAttribute(7)->SetSelNodeClosed(true);
        m->Lines()->GetLineAttribute(9)->SetSelNodeEnd(true);
        m->FSyntaxType = "PlainText";
        m->SetHighlightExpressionList(QStringList{"a<b", "c"});
        q.AddFiledata(m.get());
        const TFileInfo* e = q.Item(0);
        EXPECT_EQ(e->BookmarkLines, "3=2:1|");
        EXPECT_EQ(e->LinemarkLines, "6|");
        EXPECT_EQ(e->FoldLines, "1|");
        // A fold made from a selection records its head line first and its end line last, here 7
        // and 9, whereas the syntax fold above needs only its head line.
        EXPECT_EQ(e->SelFoldLines, "7:1:9|");
        // In memory the expressions are joined with "#|#" and otherwise unchanged; the escaping
        // happens only on writing.
        EXPECT_EQ(e->HighlightedExpressions, "a<b#|#c");
        q.SaveFile();
        // Two layers of escaping: "<" first becomes the reference &#60;, then XML escapes that
        // reference's ampersand. A reader has to undo both, in the opposite order.
        EXPECT_TRUE(Xml().contains("a&amp;#60;b#|#c"));
    }
    TFileQue q(Dir.path());   // read back from the file
    StoreAll(q);
    // The options of an expression are kept under its own text, apart from the entry in
    // FileInfo.xml. Only "c" gets some here, before GetFileData, so "a<b" shows the defaults.
    q.IniExp()->WriteString("c", "MatchRegEx", "1");
    q.IniExp()->WriteString("c", "BackgroundColor", "65280");
    auto m = Memo(p);
    q.GetFileData(m.get());
    m->SetAllowNodes(true);
    m->UpdateFoldData(false);   // no definition: the document layer applies the state at once
    EXPECT_EQ(m->CurX(), 1);
    EXPECT_EQ(m->CurY(), 4);
    EXPECT_EQ(m->SelStartY(), 2);
    EXPECT_EQ(m->SelEndY(), 4);
    EXPECT_EQ(m->Lines()->GetLineAttribute(3)->Bookmark, 2);
    EXPECT_EQ(m->Lines()->GetLineAttribute(3)->BookmarkOffset, 1);
    EXPECT_TRUE(m->Lines()->GetLineAttribute(6)->Linemark());
    // The entry did carry "1|" for this line, so the fold is dropped on restoring, not on
    // recording.
    EXPECT_FALSE(m->Lines()->GetLineAttribute(1)->NodeClosed()) << "without a definition there are no folds";
    EXPECT_TRUE(m->Lines()->GetLineAttribute(7)->SelNodeClosed());
    EXPECT_TRUE(m->Lines()->GetHiddenLine(8));
    EXPECT_FALSE(m->Lines()->GetHiddenLine(7));
    EXPECT_EQ(m->HighlightExpressionList(), (QStringList{"a<b", "c"}));   // written by every save, read back too
    // Each text comes back with its options from the option store, or the defaults.
    ASSERT_TRUE(m->HighlightExpressionOption(0) && m->HighlightExpressionOption(1));
    EXPECT_FALSE(m->HighlightExpressionOption(0)->MatchRegEx);
    EXPECT_EQ(m->HighlightExpressionOption(0)->BackgroundColor, TColor(128));
    EXPECT_EQ(m->HighlightExpressionOption(0)->TextColor, TColor(16777215));
    EXPECT_TRUE(m->HighlightExpressionOption(1)->MatchRegEx);
    EXPECT_EQ(m->HighlightExpressionOption(1)->BackgroundColor, TColor(65280));
}

// The separate window's own ruler and line-break marks, which the document keeps for its next window, outlive a
// restart with the document's state; a document no window changed writes no such attribute.
TEST_F(FileQTest, TheSeparateWindowsViewTogglesComeBackAfterARestart) {
    const QString a = File("a.txt"), b = File("b.txt");
    {
        TFileQue q(Dir.path());
        StoreAll(q);
        auto m = Memo(a);
        // The value false differs from an unset property: it must be written and come back as
        // false, while the untouched document gets no attribute at all.
        m->setProperty("qvWindowRuler", false);
        m->setProperty("qvWindowLineBreaks", true);
        q.AddFiledata(m.get());
        auto plain = Memo(b);
        q.AddFiledata(plain.get());
        q.SaveFile();
    }
    // Two entries are in the file, so a count of one shows that the second document wrote nothing.
    EXPECT_EQ(Xml().count("WindowRuler=\"false\""), 1);
    EXPECT_EQ(Xml().count("WindowLineBreaks=\"true\""), 1);
    TFileQue q(Dir.path());
    StoreAll(q);
    auto m = Memo(a);
    q.GetFileData(m.get());
    // Comparing with QVariant(false) also fails for an unset property, which toBool() would turn
    // into false as well.
    EXPECT_EQ(m->property("qvWindowRuler"), QVariant(false));
    EXPECT_EQ(m->property("qvWindowLineBreaks"), QVariant(true));
    auto plain = Memo(b);
    q.GetFileData(plain.get());
    // The property must stay unset instead of receiving a default, so that "never changed" can
    // still be told apart from "switched off".
    EXPECT_FALSE(plain->property("qvWindowRuler").isValid());
}

TEST_F(FileQTest, ChangedFileKeepsBookmarksNotFoldsAndOutOfRangeCaretStopsTheRestore) {
    const QString p = File("b.txt", "0\n1\n2\n3\n4\n5\n");
    TFileQue q(Dir.path());
    StoreAll(q);
    auto m = Memo(p);
    m->SetAllowNodes(true);
    m->SetTextCursor(0, 5, true);
    m->Lines()->GetLineAttribute(2)->Bookmark = 1;
    m->Lines()->GetLineAttribute(1)->SetNodeHead(true);
    m->Lines()->GetLineAttribute(1)->SetNodeClosed(true);
    m->FSyntaxType = "PlainText";
    q.AddFiledata(m.get());
    // Another program shortens the file and touches it.
    File("b.txt", "0\n1\n2\n");
    QFile f(p);
    // setFileTime works only on an open file.
    f.open(QIODevice::ReadWrite);
    // The two writes may be only moments apart; two minutes more make the modification time
    // clearly differ from the recorded one.
    f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(120), QFileDevice::FileModificationTime);
    f.close();
    auto again = Memo(p);
    q.GetFileData(again.get());
    // Folds depend on the exact text, so a changed date discards them before they reach the
    // document.
    EXPECT_TRUE(again->FoldLines().isEmpty());
    EXPECT_EQ(again->BookmarkLines(), "2=1:-1|");
    again->UpdateFoldData(false);   // caret line 5 lies beyond the 4 lines: caret and selection are dropped
    EXPECT_EQ(again->CurY(), 0);
    EXPECT_EQ(again->OpenCurY(), 0);
    EXPECT_TRUE(again->OpenHighlighter().isEmpty());
}

// A document with a definition remembers its syntax name, except with the definition made in code for old-format
// definition files: that one comes from the extension again (the name it shows is the plain-text one).
TEST_F(FileQTest, HighlighterOfTheOldFormatDefinitionIsNotRemembered) {
    TFileQue q(Dir.path());
    StoreAll(q);
    auto m = Memo(File("old.syx", "[options]\n[end]\n"));
    // Puts the definition made in code into the document's active syntax, which is the case the
    // store has to recognise.
    TQvSyntax().SetSynFileSyntax(&m->ActiveSyntax(), QString());
    m->FSyntaxType = "PlainText";
    q.AddFiledata(m.get());
    EXPECT_TRUE(q.Item(0)->Highlighter.isEmpty());
    // The same document under another syntax name: the second AddFiledata updates the entry, and
    // now the name is kept.
    m->SyntaxStyles()->SyntaxName = "C++";
    m->FSyntaxType = "C++";
    q.AddFiledata(m.get());
    EXPECT_EQ(q.Item(0)->Highlighter, "C++");
}

TEST_F(FileQTest, MissingAttributesTakeDefaultsAndDecimalDatesReadInAnyLocale) {
    // The file must be there before the store is created, because the constructor reads it.
    // Between them the two elements cover absent, unreadable and explicit values.
    File("Data/FileInfo.xml",
         "<?xml version=\"1.0\"?>\n<Files>\n <File LocalFile=\"/x/a.txt\" DateTime=\"45000.5\" CurY=\"zz\"/>\n"
         " <File RightMargin=\"-9\" BOM=\"false\" ReadOnly=\"true\"/>\n</Files>\n");
    TFileQue q(Dir.path());
    ASSERT_EQ(q.Count(), 2);
    EXPECT_DOUBLE_EQ(q.Item(0)->DateTime, 45000.5);
    // "zz" is no number and reads as 0; the rest of the entry is still used.
    EXPECT_EQ(q.Item(0)->CurY, 0);
    EXPECT_TRUE(q.Item(0)->BOM);
    // An absent margin gives -10, while the -9 of the second entry is kept as written, so negative
    // values are not clamped.
    EXPECT_EQ(q.Item(0)->RightMargin, -10);
    EXPECT_EQ(q.Item(1)->LocalFile, "New.txt");
    EXPECT_FALSE(q.Item(1)->BOM);
    EXPECT_TRUE(q.Item(1)->ReadOnly);
    EXPECT_EQ(q.Item(1)->RightMargin, -9);
    // StoreAll is not called here, so the answer does not come from the entry.
    EXPECT_TRUE(q.GetWordWrap("/x/a.txt"));   // word wraps not stored: true
}

TEST_F(FileQTest, LegacyIniIsImportedOnceAndDeleted) {
    // Only names followed by a bar in List are taken: One and Two become entries, while Tail after
    // the last bar does not, although it has a section.
    File("Data/FileQ.ini",
         "[Order]\nList=One|Two|Tail\n[One]\nFile=/x/one.txt\nCurY=7\nENC=1251\n[Two]\nFile=/x/two.txt\nBOM=0\n"
         "[Tail]\nFile=/x/tail.txt\n");
    TFileQue q(Dir.path());
    ASSERT_EQ(q.Count(), 2);
    EXPECT_EQ(q.Item(0)->CurY, 7);
    EXPECT_EQ(q.Item(0)->Enc, 1251);
    // [One] has no BOM key and gets true; only the explicit 0 in [Two] turns it off.
    EXPECT_TRUE(q.Item(0)->BOM);
    EXPECT_FALSE(q.Item(1)->BOM);
    // The import happens in the constructor, so the old file is already gone before anything is
    // saved.
    EXPECT_FALSE(QFile::exists(Dir.path() + "/Data/FileQ.ini"));
    q.SaveFile();
    EXPECT_TRUE(QFile::exists(Dir.path() + "/Data/FileInfo.xml"));
}

TEST_F(FileQTest, SavingAfterAnotherRunWroteKeepsOurEntriesOnTop) {
    const QString mine = File("mine.txt"), theirs = File("theirs.txt"), shared = File("shared.txt");
    TFileQue first(Dir.path());
    StoreAll(first);
    // Saves first, so that this run knows a state of the file that the other run then replaces.
    first.SaveFile();
    {
        TFileQue other(Dir.path());
        StoreAll(other);
        auto a = Memo(theirs);
        auto b = Memo(shared);
        b->SetTextCursor(0, 1, true);
        other.AddFiledata(a.get());
        other.AddFiledata(b.get());
        other.SaveFile();
        // The stored file date has a 2-second resolution: date the other run's write clearly later.
        QFile f(Dir.path() + "/Data/FileInfo.xml");
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime);
    }
    auto m = Memo(mine);
    auto s = Memo(shared);
    s->SetTextCursor(0, 3, true);
    first.AddFiledata(s.get());
    first.AddFiledata(m.get());
    first.SaveFile();
    ASSERT_EQ(first.Count(), 3);
    EXPECT_EQ(first.Item(0)->LocalFile, mine);
    EXPECT_EQ(first.Item(1)->LocalFile, shared);
    EXPECT_EQ(first.Item(1)->CurY, 3);   // ours, not the other run's
    EXPECT_EQ(first.Item(2)->LocalFile, theirs);
}

// A name XML cannot carry (Linux file names may hold control characters) costs its own entry, not the entries
// after it; expressions carry any character.
TEST_F(FileQTest, EntriesXmlCannotCarryAreLeftOutAndExpressionsKeepEveryCharacter) {
    // Uses the writer and reader directly, without a store or files on disk.
    FileInfoXml::TEntries list;
    // Holds a control character, a noncharacter and half of a surrogate pair, then the literal
    // text "&#1;<", which must come back as typed and not as the character it seems to name.
    const QString expressions =
        QStringLiteral("x") + QChar(1) + QChar(0xFFFF) + QChar(0xD800) + QStringLiteral("&#1;<");
    // The second name has a control character and the third an unpaired surrogate, neither of
    // which XML 1.0 allows. The good fourth name shows that reading goes on past them.
    const QString names[] = {QStringLiteral("/a.txt"), QStringLiteral("/b") + QChar(1) + QStringLiteral(".txt"),
                             QStringLiteral("/c") + QChar(0xDC00) + QStringLiteral(".txt"), QStringLiteral("/d.txt")};
    for (const QString& name : names) {
        auto e = std::make_unique<TFileInfo>();
        e->LocalFile = name;
        e->HighlightedExpressions = expressions;
        list.push_back(std::move(e));
    }
    QByteArray xml = FileInfoXml::Write(list);
    QBuffer b(&xml);
    b.open(QIODevice::ReadOnly);
    FileInfoXml::TEntries back;
    FileInfoXml::Read(b, back);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0]->LocalFile, QStringLiteral("/a.txt"));
    EXPECT_EQ(back[1]->LocalFile, QStringLiteral("/d.txt"));
    EXPECT_EQ(back[1]->HighlightedExpressions, expressions);
}
