// The tool definitions file and its row model: grouping on load, the order written back, the up and down moves
// of rows and groups, the event slots rebuilt from the rows, and the ids of new tools.
#include "app/tools/ToolItems.h"

#include "common/MemIni.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ToolItems_test {

using namespace Tools;

// A tools file from INI text (UTF-16 with its mark, as the program keeps it).
std::unique_ptr<TMemIniFileW> MakeFile(const QTemporaryDir& Dir, const QString& Text) {
    const QString path = Dir.filePath(QStringLiteral("Items.ini"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("\xFF\xFE");
    f.write(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
    f.close();
    return OpenItemsFile(path);
}

QStringList Captions(const TToolList& L) {
    QStringList out;
    for (const auto& r : L.Rows) out << RowCaption(*r);
    return out;
}

// Plain tools P1, P2; group G (g1, g2); plain P3; group H (h1) at the end.
const char* const kMixed =
    "[Menu]\nItems=P1|g1|P2|g2|P3|h1|\n[P1]\nTitle=P1\n[P2]\nTitle=P2\n[P3]\nTitle=P3\n"
    "[g1]\nTitle=g1\nMenu=G\n[g2]\nTitle=g2\nMenu=G\n[h1]\nTitle=h1\nMenu=H\n";

}  // namespace ToolItems_test

using namespace ToolItems_test;

TEST(ToolItems, LoadGroupsMembersBelowTheirHeaderAndSavesTheGroupedOrder) {
    QTemporaryDir dir;
    {
        auto ini = MakeFile(dir, QStringLiteral("[Menu]\nItems=A1|B2|C3|\n[A1]\nTitle=Alpha\n[B2]\nTitle=Beta\nMenu=Web\n"
                                                "[C3]\nTitle=Gamma\nMenu=Web\n[Web]\nIcon=w.ico\n"));
        TToolList l;
        l.Load(*ini);
        EXPECT_EQ(Captions(l), (QStringList{"Alpha", "  [Web]", "     -Beta", "     -Gamma"}));
        EXPECT_TRUE(l.Rows[1]->FMenuTitle);
        EXPECT_EQ(l.Rows[1]->FId, "Web");
        EXPECT_EQ(l.Rows[1]->FIconName, "w.ico");
        l.SaveOrder(*ini);
        EXPECT_EQ(ini->ReadString("Menu", "Items", ""), "A1|B2|C3|");
    }
    {
        // Members apart in Items are shown after the last member so far; the next save writes them grouped.
        auto ini = MakeFile(dir, QString::fromLatin1(kMixed));
        TToolList l;
        l.Load(*ini);
        EXPECT_EQ(Captions(l), (QStringList{"P1", "  [G]", "     -g1", "     -g2", "P2", "P3", "  [H]", "     -h1"}));
        l.SaveOrder(*ini);
        EXPECT_EQ(ini->ReadString("Menu", "Items", ""), "P1|g1|g2|P2|P3|h1|");
    }
}

TEST(ToolItems, DefaultsOfAToolSection) {
    QTemporaryDir dir;
    auto ini = MakeFile(dir, QStringLiteral("[Menu]\nItems=T1|\n[T1]\nTitle=T\nModifiedAction=9\n"));
    const TToolItem t = ReadToolItem(*ini, "T1");
    EXPECT_EQ(t.FType, 0);
    EXPECT_EQ(t.FModifiedAction, tsmWarn);  // out of range
    EXPECT_EQ(t.FImageIndex, -1);
    EXPECT_EQ(t.FOpenOutputWindowAction, 0);
    EXPECT_FALSE(t.FRun || t.FShowOnToolbar || t.FShowOnToolbarEd);
}

TEST(ToolItems, MoveTable) {
    // Rows of kMixed after load: 0 P1, 1 [G], 2 g1, 3 g2, 4 P2, 5 P3, 6 [H], 7 h1.
    struct Case {
        const char* Name;
        bool Up;
        int Row;
        int Selected;
        QStringList Order;  // row ids afterwards
    } cases[] = {
        {"plain up over plain", true, 5, 4, {"P1", "G", "g1", "g2", "P3", "P2", "H", "h1"}},
        {"plain up over a group", true, 4, 1, {"P1", "P2", "G", "g1", "g2", "P3", "H", "h1"}},
        {"plain down over plain", false, 4, 5, {"P1", "G", "g1", "g2", "P3", "P2", "H", "h1"}},
        {"plain down past a group", false, 0, 3, {"G", "g1", "g2", "P1", "P2", "P3", "H", "h1"}},
        {"header up over plain", true, 1, 0, {"G", "g1", "g2", "P1", "P2", "P3", "H", "h1"}},
        {"header down over plain", false, 1, 2, {"P1", "P2", "G", "g1", "g2", "P3", "H", "h1"}},
        {"last group down stays", false, 6, -1, {"P1", "G", "g1", "g2", "P2", "P3", "H", "h1"}},
        {"member up to its header", true, 2, -1, {"P1", "G", "g1", "g2", "P2", "P3", "H", "h1"}},
        {"member up within", true, 3, 2, {"P1", "G", "g2", "g1", "P2", "P3", "H", "h1"}},
        {"member down within", false, 2, 3, {"P1", "G", "g2", "g1", "P2", "P3", "H", "h1"}},
        {"last member down", false, 3, -1, {"P1", "G", "g1", "g2", "P2", "P3", "H", "h1"}},
        {"first row up", true, 0, -1, {"P1", "G", "g1", "g2", "P2", "P3", "H", "h1"}},
        {"last row down", false, 7, -1, {"P1", "G", "g1", "g2", "P2", "P3", "H", "h1"}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        auto ini = MakeFile(dir, QString::fromLatin1(kMixed));
        TToolList l;
        l.Load(*ini);
        EXPECT_EQ(c.Up ? l.MoveUp(c.Row) : l.MoveDown(c.Row), c.Selected) << c.Name;
        QStringList ids;
        for (const auto& r : l.Rows) ids << r->FId;
        EXPECT_EQ(ids, c.Order) << c.Name;
    }
    {
        // A group moves up past a group that starts at the first row, and the header down past a whole group.
        auto ini = MakeFile(dir, QStringLiteral("[Menu]\nItems=a1|a2|b1|\n[a1]\nMenu=A\n[a2]\nMenu=A\n[b1]\nMenu=B\n"));
        TToolList l;
        l.Load(*ini);
        EXPECT_EQ(l.MoveUp(3), 0);
        QStringList ids;
        for (const auto& r : l.Rows) ids << r->FId;
        EXPECT_EQ(ids, (QStringList{"B", "b1", "A", "a1", "a2"}));
        EXPECT_EQ(l.MoveDown(0), 3);
        l.SaveOrder(*ini);
        EXPECT_EQ(ini->ReadString("Menu", "Items", ""), "a1|a2|b1|");
    }
}

TEST(ToolItems, ScriptSlotsFollowTheRows) {
    QTemporaryDir dir;
    // Slot 1 holds a script no row shows (hand-edited or imported): the rebuild drops it.
    auto ini = MakeFile(dir, QStringLiteral("[Menu]\nItems=S1|S2|S3|\n[S1]\nPath=P\nRunScriptAction=3\n"
                                            "[S2]\nPath=Q\nRunScriptAction=3\n[S3]\nPath=R\nRunScriptAction=9\n"
                                            "[ScriptActions]\n1=/tmp/evil.js|\n"));
    TToolList l;
    l.Load(*ini);
    EXPECT_EQ(ini->ReadString("ScriptActions", "3", ""), "P|Q|");
    EXPECT_EQ(ini->TMemIniFile::ReadString("ScriptActions", "1", "x"), "");
    for (int s = 1; s <= 8; ++s) EXPECT_TRUE(ini->ValueExists("ScriptActions", QString::number(s)));
}

TEST(ToolItems, NewIdsNeverHitASectionNorBreakTheName) {
    QTemporaryDir dir;
    auto ini = MakeFile(dir, QStringLiteral("[Menu]\nItems=Build7|\n[Build7]\nTitle=Build\n"));
    std::vector<quint32> draws{7, 7, 42};
    size_t n = 0;
    auto rnd = [&] { return draws[n++]; };
    EXPECT_EQ(NewToolId(*ini, "Build", rnd), "Build42");
    EXPECT_EQ(n, 3u);
    n = 2;
    EXPECT_EQ(NewToolId(*ini, " a[b]\r\nc| ", rnd), "abc42");
    const QString id = NewToolId(*ini, "Build");
    ASSERT_TRUE(id.startsWith("Build"));
    bool ok = false;
    const qint64 num = id.mid(5).toLongLong(&ok);
    EXPECT_TRUE(ok && num >= 0 && num <= 2147483646);
}

TEST(ToolItems, EditorKeysAndTheUtf16File) {
    QTemporaryDir dir;
    auto ini = MakeFile(dir, QStringLiteral("[Menu]\nItems=\n"));
    TToolItem t;
    t.FId = "Lines1";
    t.FTitle = "Lines";
    t.FPath = "/usr/bin/wc";
    t.FParam = "-l [FilePath]";
    t.FMenu = "Text";
    t.FRun = true;
    WriteEditorKeys(*ini, t);
    ini->WriteString("Lines1", "Shortcut", "Shift+Ctrl+Alt+F10");
    ini->WriteString("Menu", "Items", "Lines1|");
    ini->UpdateFile();
    QFile f(ini->FileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    for (const char* line : {"Param=-l [FilePath]", "Menu=Text", "Run=1", "ModifiedAction=2", "Shortcut=Shift+Ctrl+Alt+F10"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line;
    auto again = OpenItemsFile(ini->FileName());
    TToolList l;
    l.Load(*again);
    EXPECT_EQ(Captions(l), (QStringList{"  [Text]", "     -Lines"}));
    EXPECT_EQ(l.Find("Text", "Lines"), 1);
}

TEST(ToolItems, IdsWithOuterBlanksFindTheirSectionAndLoadBackTheSame) {
    // The file's reading trims section names and the value's ends; ids are read the same way.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Items.ini"));
    {
        auto ini = MakeFile(dir, QString::fromUtf16(u"[Menu]\nItems=\u0001\u0001A1| B2 |\n[A1]\nTitle=Alpha\n[B2]\nTitle=Beta\n"));
        EXPECT_EQ(MenuItems(*ini), (QStringList{"A1", "B2"}));
        TToolList l;
        l.Load(*ini);
        EXPECT_EQ(Captions(l), (QStringList{"Alpha", "Beta"}));
        l.SaveOrder(*ini);
        ini->UpdateFile();
    }
    auto again = OpenItemsFile(path);
    TToolList l;
    l.Load(*again);
    EXPECT_EQ(Captions(l), (QStringList{"Alpha", "Beta"}));
}
