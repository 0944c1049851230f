// The clip library files: escaping, the round trip of a saved library, Keys.txt, the first run and the
// handling of unreadable files.
#include "app/clips/ClipLibrary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A missing file and an empty one both give an empty array, so comparing two absent files would
// pass. Tests that depend on a file being there check its content or its existence as well.
QByteArray Bytes(const QString& F) {
    QFile f(F);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// WriteOnly truncates, so a second Put replaces the whole file. QFile creates no directories, so
// the folder has to exist first. A failed ASSERT leaves this helper but not the test that called
// it.
void Put(const QString& F, const QByteArray& B) {
    QFile f(F);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(B);
}

struct ClipLibraryTest : ::testing::Test {
    QTemporaryDir dir;
    // The fixture makes just the temporary directory. Data/Clips appears when the library is
    // loaded or when a test calls mkpath before its first Put.
    QString Folder() const { return dir.path() + QStringLiteral("/Data/Clips"); }
    QString F(const char* Name) const { return Folder() + u'/' + QLatin1String(Name); }
};

TEST(ClipText, EscapesLineBreaksAndTabsAndBack) {
    const QString raw = QStringLiteral("a\r\nb\tc");
    const QString esc = Clips::EscapeClipText(raw);
    EXPECT_EQ(esc, QStringLiteral("a\u00A0\u00BB\u00A0b\u00A6c"));
    // CR LF becomes three characters and the tab one, so the six characters of raw grow to 3 + 3 +
    // 1 = 7.
    EXPECT_EQ(esc.size(), 7);
    EXPECT_EQ(Clips::UnescapeClipText(esc), raw);
}

TEST(ClipText, StoredKindsConvert) {
    // The small numbers 0 to 3 are mapped to current kinds and 85 folds into 84, while 84, 109 and
    // 167 come back unchanged.
    const std::pair<int, int> cases[] = {{0, 84}, {1, 84}, {2, 109}, {3, 0}, {85, 84}, {109, 109}, {167, 167}};
    for (auto [in, out] : cases) EXPECT_EQ(Clips::KindFromStored(in), out) << in;
}

TEST_F(ClipLibraryTest, FirstRunMakesDefaultRootsAndAnEmptyClipLibraryOnce) {
    {
        TClipLibrary lib(Folder());
        // Load returns the list of problems. Files that do not exist yet are not a problem, so a
        // first run gives an empty list.
        EXPECT_TRUE(lib.Load().isEmpty());
        ASSERT_EQ(lib.Root.Children.size(), 2u);
        EXPECT_EQ(lib.Root.Children[0]->Caption, "Abbreviations");
        EXPECT_EQ(lib.Root.Children[0]->Kind, 167);
        EXPECT_EQ(lib.Root.Children[1]->Caption, "Snippets");
        EXPECT_EQ(lib.Root.Children[1]->Kind, 179);
    }
    ASSERT_TRUE(QFile::exists(F("Clips.XML")));
    // The tree already has two roots here, yet Clips.XML holds no item: those roots belong to
    // their own files. Both spellings of an empty element are accepted.
    EXPECT_TRUE(Bytes(F("Clips.XML")).contains("<clips2xml/>") || Bytes(F("Clips.XML")).contains("<clips2xml></clips2xml>"));
    // An old index.txt appearing now is not imported: Clips.XML exists.
    QDir().mkpath(F("Old"));
    Put(F("index.txt"), "Old\r\n");
    Put(F("Old/index.txt"), "c1\r\n");
    Put(F("Old/c1.ini"), "[Data]\r\nTextA=x\r\n");
    TClipLibrary again(Folder());
    again.Load();
    // An import would have added the folder Old as a third child.
    EXPECT_EQ(again.Root.Children.size(), 2u);
}

TEST_F(ClipLibraryTest, OldFormatIsImportedWithTheSelectionJoin) {
    QDir().mkpath(F("Web/Inner"));
    // Missing has no folder on disk and ../etc points outside the clip folder. Both are dropped,
    // so the tree ends up with the two default roots plus Web.
    Put(F("index.txt"), "Web\r\nMissing\r\n../etc\r\n");
    // An entry is a clip when its .ini exists and a folder when its directory does. The entry
    // nothing has neither and is skipped, which leaves two children.
    Put(F("Web/index.txt"), "hello\r\nInner\r\nnothing\r\n");
    // Byte 7 marks a line break in the old format. The literal is split because \x07c would be
    // read as one hex escape. TextA and TextB are joined with %sel% between them.
    Put(F("Web/hello.ini"), "[Data]\r\nTextA=ab\x07" "c\r\nTextB=xyz\r\nKey=Ctrl+H\r\n");
    Put(F("Web/Inner/index.txt"), "");
    TClipLibrary lib(Folder());
    lib.Load();
    ASSERT_EQ(lib.Root.Children.size(), 3u);
    const TClipNode& web = *lib.Root.Children[2];
    EXPECT_EQ(web.Caption, "Web");
    EXPECT_EQ(web.Kind, 84);
    ASSERT_EQ(web.Children.size(), 2u);
    EXPECT_EQ(web.Children[0]->Data.FValueA, QStringLiteral("ab\u00A0\u00BB\u00A0c%sel%xyz"));
    EXPECT_EQ(web.Children[0]->Data.FShortcut, "Ctrl+H");
    EXPECT_EQ(web.Children[1]->Kind, 84);
    // Load itself writes Clips.XML after an import, and the presence of that file keeps a later
    // Load from importing again.
    EXPECT_TRUE(QFile::exists(F("Clips.XML")));
}

// A folder with a shortcut, a clip with a shortcut, CR LF and TAB and a character outside the ANSI code page.
void BuildLibrary(TClipLibrary& lib) {
    // Loading first puts the default roots at positions 0 and 1, so Web is child 2 and Open is
    // child 3.
    lib.Load();
    TClipNode* folder = lib.Root.AddChild(QStringLiteral("Web"), 84);
    folder->Data.FShortcut = QStringLiteral("Ctrl+Shift+W");
    TClipNode* clip = folder->AddChild(QStringLiteral("Greeting \u0416"), 109);
    clip->Data.FValueA = Clips::EscapeClipText(QStringLiteral("Hi\r\n\t\u0416 \"<&>\"%sel%end"));
    clip->Data.FShortcut = QStringLiteral("Ctrl+Alt+G");
    TClipNode* open = lib.Root.AddChild(QStringLiteral("Open"), 85);
    open->AddChild(QStringLiteral("plain"), 0);
}

TEST_F(ClipLibraryTest, SavedLibraryLoadsAndSavesAgainByteForByte) {
    {
        TClipLibrary lib(Folder());
        BuildLibrary(lib);
        lib.Save();
    }
    const QByteArray clips = Bytes(F("Clips.XML")), abbr = Bytes(F("Abbreviations.XML")), keys = Bytes(F("Keys.txt"));
    // Abbreviations and snippets come first in the walk: the folder is the third node written.
    EXPECT_TRUE(clips.contains("id=\"#3\"")) << clips.constData();
    EXPECT_TRUE(clips.contains("imageIndex=\"84\" id=\"#5\""));  // the open folder is stored closed
    // The clip was added with kind 0 and is written as 109. Empty fields still get their
    // attributes.
    EXPECT_TRUE(clips.contains("text=\"plain\" valueA=\"\" valueB=\"\" shortcut=\"\" imageIndex=\"109\""));
    ASSERT_TRUE(keys.startsWith("\xEF\xBB\xBF"));
    const QString k = QString::fromUtf8(keys.mid(3));
    const QString a = Clips::EscapeClipText(QStringLiteral("Hi\r\n\t\u0416 \"<&>\"%sel%end"));
    EXPECT_EQ(k, QStringLiteral("Ctrl+Shift+W|Web|#3\r\nCtrl+Alt+G|") + a + u'|' + QString::number(a.size()) +
                     QStringLiteral("\r\n"));
    TClipLibrary again(Folder());
    EXPECT_TRUE(again.Load().isEmpty());
    ASSERT_EQ(again.Root.Children.size(), 4u);
    EXPECT_EQ(again.Root.Children[2]->Children[0]->Data.FValueA, a);
    EXPECT_EQ(again.Root.Children[2]->Children[0]->Caption, QStringLiteral("Greeting \u0416"));
    again.Save();
    EXPECT_EQ(Bytes(F("Clips.XML")), clips);
    EXPECT_EQ(Bytes(F("Abbreviations.XML")), abbr);
    EXPECT_EQ(Bytes(F("Keys.txt")), keys);
    // The first save of that session kept the previous files.
    EXPECT_EQ(Bytes(F("Clips.XML.bak")), clips);

    const QList<TClipKeyLine> lines = Clips::ReadKeysFile(F("Keys.txt"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].Folder);
    EXPECT_EQ(lines[0].FolderId, "#3");
    EXPECT_EQ(lines[1].Key, "Ctrl+Alt+G");
    EXPECT_EQ(lines[1].Text.left(lines[1].LengthA), a);
}

TEST_F(ClipLibraryTest, SplitValuesJoinAndBackupIsMadeOncePerSession) {
    QDir().mkpath(Folder());
    // The root element is not clips2xml and the item is still read. Stored kind 3 becomes 0 in
    // memory.
    Put(F("Clips.XML"), "<?xml version=\"1.0\"?><other><item text=\"c\" valueA=\"abc\" valueB=\"xyz\" shortcut=\"\" "
                        "imageIndex=\"3\" id=\"-1\"/></other>");
    TClipLibrary lib(Folder());
    lib.Load();
    ASSERT_EQ(lib.Root.Children.size(), 3u);
    EXPECT_EQ(lib.Root.Children[2]->Data.FValueA, "abc%sel%xyz");
    EXPECT_EQ(lib.Root.Children[2]->Kind, 0);
    const QByteArray first = Bytes(F("Clips.XML"));
    lib.Save();
    EXPECT_EQ(Bytes(F("Clips.XML.bak")), first);
    EXPECT_TRUE(Bytes(F("Clips.XML")).contains("valueA=\"abc%sel%xyz\" valueB=\"\" shortcut=\"\" imageIndex=\"109\""));
    // The file on disk already differs from first after one save, so a second backup in this
    // session would show up in the comparison below.
    lib.Root.Children[2]->Caption = QStringLiteral("d");
    lib.Save();
    EXPECT_EQ(Bytes(F("Clips.XML.bak")), first);
}

TEST_F(ClipLibraryTest, TruncatedClipLibraryIsReportedAndKeptUntilTheUserChangesIt) {
    {
        TClipLibrary lib(Folder());
        BuildLibrary(lib);
        lib.Save();
        lib.Save();  // a .bak of a good file
    }
    const QByteArray good = Bytes(F("Clips.XML"));
    // Half of the file leaves elements unclosed, so the parser has to fail somewhere past the
    // start.
    const QByteArray cut = good.left(good.size() / 2);
    Put(F("Clips.XML"), cut);
    const QByteArray bak = Bytes(F("Clips.XML.bak")), keys = Bytes(F("Keys.txt"));
    TClipLibrary lib(Folder());
    const auto problems = lib.Load();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0].FileName, F("Clips.XML"));
    EXPECT_GT(problems[0].Line, 0);
    EXPECT_FALSE(problems[0].Error.isEmpty());
    EXPECT_TRUE(lib.ClipsBroken());
    EXPECT_EQ(lib.Root.Children.size(), 2u);  // nothing half read
    // Without a user change the damaged file stays as it is. Keys.txt must stay too: rewriting it
    // from the two bare roots would lose the shortcuts.
    lib.Save(false);
    EXPECT_EQ(Bytes(F("Clips.XML")), cut);
    EXPECT_EQ(Bytes(F("Clips.XML.bak")), bak);
    EXPECT_EQ(Bytes(F("Keys.txt")), keys);
    lib.Root.AddChild(QStringLiteral("new"), 109);
    // With a change the new library is written, but the damaged bytes move to .broken first. They
    // must not go to .bak, which would overwrite the earlier backup.
    lib.Save(true);
    EXPECT_EQ(Bytes(F("Clips.XML.broken")), cut);
    EXPECT_EQ(Bytes(F("Clips.XML.bak")), bak);
    EXPECT_TRUE(Bytes(F("Clips.XML")).contains("text=\"new\""));
    EXPECT_FALSE(lib.ClipsBroken());
}

TEST_F(ClipLibraryTest, UnreadableSideLibraryFallsBackToItsBackupAndIsKept) {
    {
        TClipLibrary lib(Folder());
        lib.Load();
        lib.Root.Children[0]->AddChild(QStringLiteral("HTML"), 99)->AddChild(QStringLiteral("b"), 149)->Data.FValueA =
            QStringLiteral("<b>|</b>");
        lib.Save();
    }
    {
        TClipLibrary lib(Folder());
        lib.Load();
        lib.Save();  // this session's backup is the good file
    }
    const QByteArray good = Bytes(F("Abbreviations.XML"));
    // The rest of the test needs a good backup, so it stops here if there is none.
    ASSERT_EQ(Bytes(F("Abbreviations.XML.bak")), good);
    Put(F("Abbreviations.XML"), "<clips2xml><item text=\"Abbrev");
    TClipLibrary lib(Folder());
    const auto problems = lib.Load();
    // The problem is reported even though the backup could be read.
    EXPECT_EQ(problems.size(), 1);
    EXPECT_EQ(Bytes(F("Abbreviations.XML.broken")), QByteArray("<clips2xml><item text=\"Abbrev"));
    // Load alone restores the good file, with no Save in between. Clips.XML is handled
    // differently: it is left damaged until a save with a change.
    EXPECT_EQ(Bytes(F("Abbreviations.XML")), good);
    ASSERT_FALSE(lib.Root.Children.empty());
    EXPECT_EQ(lib.Root.Children[0]->Children[0]->Children[0]->Data.FValueA, "<b>|</b>");
}

TEST_F(ClipLibraryTest, EmptyRootWithoutBackupGetsTheDefaultRoot) {
    QDir().mkpath(Folder());
    // This is well formed but has no root item. It counts as empty, not as damaged, so no problem
    // is reported and no .broken copy appears.
    Put(F("Snippets.XML"), "<clips2xml/>");
    TClipLibrary lib(Folder());
    EXPECT_TRUE(lib.Load().isEmpty());
    ASSERT_EQ(lib.Root.Children.size(), 2u);
    EXPECT_EQ(lib.Root.Children[1]->Caption, "Snippets");
    EXPECT_FALSE(QFile::exists(F("Snippets.XML.broken")));
}

TEST(ClipXml, RefusesDocumentTypesAndEntities) {
    // In order: an entity declared in the document, an external document type that no text refers
    // to, an undeclared entity, empty input, and a control character that XML 1.0 forbids.
    const QByteArray cases[] = {
        "<!DOCTYPE x [<!ENTITY e \"boom\">]><clips2xml><item text=\"&e;\"/></clips2xml>",
        "<!DOCTYPE x SYSTEM \"file:///etc/passwd\"><clips2xml><item/></clips2xml>",
        "<clips2xml><item text=\"&nope;\"/></clips2xml>",
        "",
        "<clips2xml><item text=\"a\x01\"/></clips2xml>",
    };
    for (const QByteArray& c : cases) {
        TClipNode root;
        const Clips::TReadResult r = Clips::ReadLibraryXml(c, root);
        EXPECT_FALSE(r.Ok) << c.constData();
        // A refused document must leave the target node untouched, even when the error comes after
        // an item has begun.
        EXPECT_TRUE(root.Children.empty());
    }
}

}  // namespace
