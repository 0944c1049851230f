// Reading the tools file for the menu: Items without a final "|", the write-back migrations of icons and toolbar
// keys, fifteen editor slots, submenus, and the one-time conversion of the old text list.
#include "app/tools/ToolsMenuModel.h"

#include "common/MemIni.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ToolsMenuModel_test {

using namespace Tools;

// The bytes FF FE announce little-endian UTF-16, and the text's units follow as they lie in
// memory, two bytes for each. The file is closed before it is opened again, so that everything is
// on disk.
std::unique_ptr<TMemIniFileW> MakeFile(const QTemporaryDir& Dir, const QString& Text) {
    const QString path = Dir.filePath(QStringLiteral("Items.ini"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("\xFF\xFE");
    f.write(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
    f.close();
    return OpenItemsFile(path);
}

TEST(ToolsMenuModel, ItemsIds) {
    EXPECT_EQ(ItemsIds(QStringLiteral("a|b|")), (QStringList{"a", "b"}));
    // An id counts only when a "|" closes it, so the unfinished "b" is dropped.
    EXPECT_EQ(ItemsIds(QStringLiteral("a|b")), QStringList{"a"});
    EXPECT_TRUE(ItemsIds(QString()).isEmpty());
}

TEST(ToolsMenuModel, MigrationsAreWrittenBack) {
    QTemporaryDir d;
    auto ini = MakeFile(d, QStringLiteral("[Menu]\r\nItems=a|b|\r\n[a]\r\nTitle=A\r\nImageIndex=5\r\n"
                                          "ShowOnToolbar=0\r\nShowOnToolbar3=1\r\nShowOnToolbar5=1\r\n[b]\r\nTitle=B\r\n"));
    const auto e = ReadToolsMenu(*ini);
    ASSERT_EQ(e.size(), 2u);
    // The old number 5 turns into the icon name "5.ico". The file gets both the new Icon key and
    // an ImageIndex of -1, as the next checks show.
    EXPECT_EQ(e[0].IconName, QStringLiteral("5.ico"));
    // ShowOnToolbar is 0 in the file, but ShowOnToolbar3=1 wins and is carried over to the plain
    // key.
    EXPECT_TRUE(e[0].Item.FShowOnToolbar);
    EXPECT_EQ(ini->ReadInteger("a", "ImageIndex", 0), -1);
    EXPECT_EQ(ini->ReadString("a", "Icon", ""), QStringLiteral("5.ico"));
    EXPECT_TRUE(ini->ReadBool("a", "ShowOnToolbar", false));
    // Of the two numbered keys only ShowOnToolbar3 is removed by the migration; ShowOnToolbar5 has
    // to keep its value.
    EXPECT_FALSE(ini->ValueExists("a", "ShowOnToolbar3"));
    EXPECT_TRUE(ini->ReadBool("a", "ShowOnToolbar5", false));
    // Defaults of a bare section: a program that asks about modified documents.
    EXPECT_EQ(e[1].Item.FType, int(ttProgram));
    EXPECT_EQ(e[1].Item.FModifiedAction, tsmWarn);
    EXPECT_FALSE(e[1].Item.FShowOnToolbar);
}

TEST(ToolsMenuModel, SixteenEditorToolsGiveFifteenSlots) {
    QTemporaryDir d;
    QString text = QStringLiteral("[Menu]\r\nItems=");
    for (int i = 0; i < 16; ++i) text += QStringLiteral("t%1|").arg(i);
    text += QStringLiteral("\r\n");
    // One arg call fills every %1 in the text, so the section name and the title get the same
    // number.
    for (int i = 0; i < 16; ++i) text += QStringLiteral("[t%1]\r\nTitle=T%1\r\nShowOnToolbarEd=1\r\n").arg(i);
    auto ini = MakeFile(d, text);
    const auto e = ReadToolsMenu(*ini);
    ASSERT_EQ(e.size(), 16u);
    // Slots are numbered from 1 in the order of Items, and 0 means none. The sixteenth tool is
    // still listed, only without a slot.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(e[i].EditorSlot, i + 1);
    EXPECT_EQ(e[15].EditorSlot, 0);
}

TEST(ToolsMenuModel, SubmenusGroupTools) {
    QTemporaryDir d;
    auto ini = MakeFile(d, QStringLiteral("[Menu]\r\nItems=a|b|c|\r\n[a]\r\nTitle=A\r\nMenu=X\r\n[b]\r\nTitle=B\r\n"
                                          "[c]\r\nTitle=C\r\nMenu=X\r\n[X]\r\nShowOnToolbar2=1\r\n"));
    const auto e = ReadToolsMenu(*ini);
    // Three tools and one entry for the submenu X, which stands before its first member. Here "c"
    // keeps its place after "b" and is tied to X only through Parent.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_TRUE(e[0].Submenu);
    // The submenu's own section is migrated as well: its ShowOnToolbar2=1 arrives as the plain
    // flag.
    EXPECT_TRUE(e[0].Item.FShowOnToolbar);
    EXPECT_EQ(e[1].Parent, QStringLiteral("X"));
    EXPECT_TRUE(e[2].Parent.isEmpty());
    EXPECT_EQ(e[3].Parent, QStringLiteral("X"));
}

TEST(ToolsMenuModel, LegacyListIsConvertedOnce) {
    QTemporaryDir d;
    auto ini = MakeFile(d, QString());
    const QString legacy = d.filePath(QStringLiteral("Items.txt"));
    QFile f(legacy);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A "#" line opens each record, and what stands before the first one is ignored. Title, path,
    // folder, parameters and three digits follow. The second record breaks off after its path, so
    // its other fields must come from defaults.
    f.write("stray\r\n#\r\nLines\r\n/usr/bin/wc\r\n/tmp\r\n-l\r\n1\r\n0\r\n0\r\n#\r\nSecond\r\n/bin/true\r\n");
    f.close();
    // The fixed draw of 42 makes the new id predictable.
    EXPECT_TRUE(ConvertLegacyTools(*ini, legacy, [] { return 42u; }));
    EXPECT_FALSE(QFile::exists(legacy));
    // The first call removed the text file, so a second one finds nothing to convert and says so.
    EXPECT_FALSE(ConvertLegacyTools(*ini, legacy));
    const auto e = ReadToolsMenu(*ini);
    ASSERT_EQ(e.size(), 2u);
    // The id is the title, then the draw, then the hash of the title, joined without separators.
    EXPECT_EQ(e[0].Item.FId, QStringLiteral("Lines42") + QString::number(ElfHash(QStringLiteral("Lines"))));
    EXPECT_EQ(e[0].Item.FPath, QStringLiteral("/usr/bin/wc"));
    EXPECT_EQ(e[0].Item.FParam, QStringLiteral("-l"));
    EXPECT_TRUE(e[0].Item.FRun);
    EXPECT_FALSE(e[0].Item.FReload);
    EXPECT_EQ(e[0].Item.FModifiedAction, tsmSave);
    EXPECT_EQ(e[1].Item.FModifiedAction, tsmWarn);
    // Written to disk.
    auto again = OpenItemsFile(d.filePath(QStringLiteral("Items.ini")));
    EXPECT_EQ(ItemsIds(again->ReadString("Menu", "Items", "")).size(), 2);
}

}  // namespace ToolsMenuModel_test
