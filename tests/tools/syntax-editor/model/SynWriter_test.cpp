// The definition writer of Tessaly: the bytes it writes, the sections it rebuilds and the lines it keeps, the
// version entry, failures and the stored line break the main program reads back.
#include "SynTestSupport.h"

#include <QFileDevice>

namespace {

struct Saved {
    SynDataFolder data;
    TSynDefinition def;
    Saved() { def.SetDataFolder(data.root()); }
    void load(const QByteArray& syx, const QByteArray& ini = QByteArray()) {
        const QString path = writeBytes(data.syntax() + "/t.syx", syx);
        if (!ini.isNull()) writeBytes(data.syntax() + "/t.ini", ini);
        def.LoadDefinition(path, QString());
    }
    QString save(const QString& name = "out.syx", QString folder = QString()) {
        if (folder.isEmpty()) folder = data.syntax();
        const QString path = folder + "/" + name;
        EXPECT_TRUE(def.SaveDefinition(path, false));
        return path;
    }
    // The section's lines (breaks as CR LF, whatever the file's own), up to a blank line, the next section or
    // the end.
    QString section(const QString& path, const QString& name) {
        QString text = readDefinitionText(path).replace("\r\n", "\n").replace("\n", "\r\n");
        if (!text.endsWith("\r\n")) text += "\r\n";
        const qsizetype at = text.indexOf("[" + name + "]\r\n");
        if (at < 0) return QStringLiteral("<absent>");
        qsizetype end = text.indexOf("\r\n\r\n", at);
        const qsizetype next = text.indexOf("\r\n[", at + 1);
        if (end < 0 || (next >= 0 && next < end)) end = next;
        return end < 0 ? text.mid(at) : text.mid(at, end - at + 2);
    }
};

QString iniOf(const QString& syx) { return syx.chopped(4) + ".ini"; }

}  // namespace

TEST(SynWriter, BlocksAreRenumberedAndSwitchesWrittenAsDigits)
{
    Saved t;
    const QByteArray file(";{}\n[Block]\n1_Name=a\n2_Name=b\n4_Name=d\n4_OnLine=1\n");
    t.load(file);
    ASSERT_EQ(t.def.BlockNames.size(), 3u);
    // Nothing changed on the pages: the file as it was.
    EXPECT_EQ(readBytes(t.save()), file);
    // A block changed: the section the reading renumbered is written whole, in the file's own form.
    t.def.BlockNames[2].BlockName = "dd";
    const QString out = t.save();
    EXPECT_FALSE(readBytes(out).contains('\r'));
    EXPECT_EQ(t.section(out, "Block"),
              "[Block]\r\n"
              "1_Name=a\r\n1_OnLine=0\r\n1_AsString=0\r\n1_Start=\r\n1_End=\r\n1_FirstOnLine=0\r\n1_OnlyAfter=\r\n"
              "1_HighlightKeywords=1\r\n1_HighlightNumbers=1\r\n1_HighlightSymbols=1\r\n1_HighlightBlocks=1\r\n"
              "1_HighlightStrings=1\r\n1_HighlightChars=1\r\n"
              "2_Name=b\r\n2_OnLine=0\r\n2_AsString=0\r\n2_Start=\r\n2_End=\r\n2_FirstOnLine=0\r\n2_OnlyAfter=\r\n"
              "2_HighlightKeywords=1\r\n2_HighlightNumbers=1\r\n2_HighlightSymbols=1\r\n2_HighlightBlocks=1\r\n"
              "2_HighlightStrings=1\r\n2_HighlightChars=1\r\n"
              "3_Name=dd\r\n3_OnLine=1\r\n3_AsString=0\r\n3_Start=\r\n3_End=\r\n3_FirstOnLine=0\r\n3_OnlyAfter=\r\n"
              "3_HighlightKeywords=1\r\n3_HighlightNumbers=1\r\n3_HighlightSymbols=1\r\n3_HighlightBlocks=1\r\n"
              "3_HighlightStrings=1\r\n3_HighlightChars=1\r\n");
}

TEST(SynWriter, OptionCellsAndFoldOptions)
{
    struct Row {
        const char* cell;
        const char* stored;
    } rows[] = {{"YES", "1"}, {"Yes", "1"}, {"yes", "1"}, {"y", "0"}, {"true", "0"}, {"", "0"}, {"1", "0"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cell);
        EXPECT_EQ(SynValues::WriteCellBool(QLatin1String(r.cell)), QLatin1String(r.stored));
    }
    Saved t;
    t.load(";{}\n[Options]\nLineCommentA=//\n[FoldOptions]\nList_ClassSeparator=::\n");
    t.def.SyntaxOptionTree[0].Value.clear();   // an empty text row leaves no key
    t.def.SyntaxOptionTree[21].Value = "YES";  // CaseSensitive
    t.def.SyntaxOptionTree[22].Value = "y";
    t.def.FoldOptionTree[6].Value.clear();     // List_ClassSeparator
    const QString out = t.save();
    // Only what the pages changed: the emptied row's key goes, the switch set to YES comes, "y" stays the
    // default the file did not hold.
    EXPECT_EQ(t.section(out, "Options"), "[Options]\r\nCase=1\r\n");
    EXPECT_EQ(t.section(out, "FoldOptions"), "[FoldOptions]\r\n");
    EXPECT_EQ(readBytes(out), QByteArray(";{}\n[Options]\nCase=1\n[FoldOptions]\n"));
}

TEST(SynWriter, HeaderExtensionsAndVersionEntry)
{
    struct Row {
        const char* syntax;
        const char* file;
        const char* asp;
        const char* header;
    } rows[] = {{"", "", "", ";{}"}, {"PHP", "php.syx", "", ";{$PHP;php.syx}"}, {"PHP", "php.syx", "VB", ";{$PHP;php.syx|VB}"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.header);
        Saved t;
        t.load(";{}\n[StandardExtensions]\ndefault=old\nother=kept\n");
        t.def.MultiHighlightTree[0].Value = r.syntax;
        t.def.MultiHighlightTree[1].Value = r.file;
        t.def.MultiHighlightTree[2].Value = r.asp;
        t.def.lbFileExtensions = {"htm", "html"};
        const QString out = t.save();
        // The file's own form (UTF-8, LF): the header and the changed extensions, the other key as it was.
        EXPECT_EQ(readBytes(out), QByteArray(r.header) + "\n[StandardExtensions]\ndefault=htm|html\nother=kept\n");
        EXPECT_EQ(t.section(iniOf(out), "MultiHighlight"), QStringLiteral("[MultiHighlight]\r\nSyntax=%1\r\nFile=%2\r\nASPLanguage=%3\r\n")
                                                               .arg(r.syntax, r.file, r.asp));
        // The author texts are the placeholders a missing entry reads as: no entry is made for them.
        EXPECT_FALSE(QFileInfo::exists(t.data.syntax() + "/_list.ver"));
        t.def.txtAuthor = "Me";
        t.save();
        EXPECT_EQ(t.section(t.data.syntax() + "/_list.ver", "out"),
                  "[out]\r\nAuthor=Me\r\nVersionString=2010-01-01\r\nVersion=1000\r\nExtensions=htm|html|\r\n");
    }
}

TEST(SynWriter, UserFolderSavesUpdateOnlyTheUserList)
{
    Saved t;
    writeBytes(t.data.syntax() + "/_list.ver", utf16("[out]\r\nAuthor=Main\r\n"));
    t.def.SetDataFolder(t.data.root());
    t.load(";{}\n");
    t.def.txtAuthor = "Me";
    const QByteArray mainBefore = readBytes(t.data.syntax() + "/_list.ver");
    t.save("out.syx", t.data.user());
    EXPECT_EQ(readBytes(t.data.syntax() + "/_list.ver"), mainBefore);
    EXPECT_EQ(t.section(t.data.user() + "/_list.ver", "out"),
              "[out]\r\nAuthor=Me\r\nVersionString=2010-01-01\r\nVersion=1000\r\nExtensions=|\r\n");
    EXPECT_FALSE(t.def.FModified);
    EXPECT_EQ(t.def.StatusPane2, "Saved!");
    EXPECT_EQ(t.def.StatusPane1, "out.syx");
}

TEST(SynWriter, KeysThePagesDoNotShowAreKept)
{
    Saved t;
    t.load(";{}\n[Options]\nSymbolWordsA=and or\nCase=1\nOnlyLineCommentIfFirstChar=1\nMystery\n"
           "[FoldOptions]\nFoldAllTags=1\nCase=1\nSections=a|b\n"
           "[Block]\n1_Name=a\n1_Colour=red\n3_Name=c\n3_Extra=x\n7_Name=far\n"
           "[Fold]\n1_Id=x\n1_Section=s\n1_NoParentOfId=1\n"
           "[Region]\nStart=#region\n[Keywords]\nK=a|b|\n");
    ASSERT_EQ(t.def.BlockNames.size(), 2u);
    // Unchanged, the save writes the file as it was: nothing added, nothing moved.
    EXPECT_EQ(readBytes(t.save()), readBytes(t.data.syntax() + "/t.syx"));
    // Every page changed: each section the reading rewrote is written whole, keeping the keys it does not show.
    t.def.SyntaxOptionTree[21].Value = "No";
    t.def.FoldOptionTree[0].Value = "No";  // AllowedWordSymbols
    t.def.BlockNames[0].BlockName = "a2";
    t.def.FoldNames[0].Fold_Begin = "b";
    const QString out = t.save();
    const QString options = t.section(out, "Options");
    EXPECT_TRUE(options.contains("\r\nOnlyLineCommentIfFirstCharA=1\r\n"));
    EXPECT_FALSE(options.contains("OnlyLineCommentIfFirstChar="));  // the row replaced the legacy key
    EXPECT_TRUE(options.endsWith("\r\nSymbolWordsA=and or\r\nMystery\r\n")) << options.toStdString();
    // Sections whose lines the reading took as they were change in place: the one value, or a key added at the end.
    EXPECT_EQ(t.section(out, "FoldOptions"), "[FoldOptions]\r\nFoldAllTags=1\r\nCase=1\r\nSections=a|b\r\nAllowedWordSymbols=No\r\n");
    const QString block = t.section(out, "Block");
    EXPECT_TRUE(block.contains("1_HighlightChars=1\r\n1_Colour=red\r\n2_Name=c\r\n")) << block.toStdString();
    EXPECT_TRUE(block.endsWith("2_HighlightChars=1\r\n2_Extra=x\r\n7_Name=far\r\n")) << block.toStdString();
    EXPECT_EQ(t.section(out, "Fold"), "[Fold]\r\n1_Id=x\r\n1_Section=s\r\n1_NoParentOfId=1\r\n1_Begin=b\r\n");
    // The sections stay in the file's order, the untouched ones as they were.
    const QString text = readDefinitionText(out);
    EXPECT_LT(text.indexOf("[Options]"), text.indexOf("[FoldOptions]"));
    EXPECT_LT(text.indexOf("[FoldOptions]"), text.indexOf("[Block]"));
    EXPECT_LT(text.indexOf("[Block]"), text.indexOf("[Fold]\n"));
    EXPECT_LT(text.indexOf("[Fold]\n"), text.indexOf("[Region]"));
    EXPECT_TRUE(text.contains("[Region]\nStart=#region\n[Keywords]\nK=a|b|\n"));
}

TEST(SynWriter, CommentAndSampleAreNumberedAndSavingTwiceIsStable)
{
    Saved t;
    t.load(";{}\n", "[Sample]\n1=x\n");
    t.def.SampleMemo = {"; starts with a semicolon", "", "last"};
    t.def.InfoMemo = {"one", "two"};
    t.def.HintsList = {"2=f(x)"};
    const QString out = t.save();
    const QString ini = iniOf(out);
    EXPECT_EQ(t.section(ini, "Sample"), "[Sample]\r\n1=; starts with a semicolon\r\n2=\r\n3=last\r\n");
    EXPECT_EQ(t.section(ini, "Comment"), "[Comment]\r\n1=one\r\n2=two\r\n");
    EXPECT_EQ(t.section(ini, "Hints"), "[Hints]\r\n2=f(x)\r\n");
    const QByteArray syx1 = readBytes(out), ini1 = readBytes(ini);
    t.save();
    EXPECT_EQ(readBytes(out), syx1);
    EXPECT_EQ(readBytes(ini), ini1);
    // And after loading the saved pair again.
    t.def.LoadDefinition(out, QString());
    EXPECT_EQ(t.def.SampleMemo, (QStringList{"; starts with a semicolon", "", "last"}));
    t.save();
    EXPECT_EQ(readBytes(out), syx1);
    EXPECT_EQ(readBytes(ini), ini1);
}

TEST(SynWriter, FailuresAndNoDefinition)
{
    Saved t;
    EXPECT_FALSE(t.def.SaveDefinition(t.data.syntax() + "/none.syx", false));
    EXPECT_FALSE(QFileInfo::exists(t.data.syntax() + "/none.syx"));
    EXPECT_FALSE(QFileInfo::exists(t.data.syntax() + "/none.ini"));

    const QString locked = t.data.root() + "/locked";
    writeBytes(locked + "/d.syx", ";{}\n[Options]\nCase=1\n");
    writeBytes(locked + "/d.ini", "[Comment]\n1=a\n2=b\n");
    t.def.LoadDefinition(locked + "/d.syx", QString());
    t.def.SetModified();
    // A folder below a plain file cannot be written by anyone; a read-only folder only without the rights that
    // ignore folder permissions.
    const QString notAFolder = writeBytes(t.data.root() + "/plain", "x");
    EXPECT_THROW(t.def.SaveDefinition(notAFolder + "/d.syx", false), EFCreateError);
    EXPECT_TRUE(t.def.FModified);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFileInfo(locked).isWritable()) GTEST_SKIP() << "running with rights that ignore folder permissions";
    EXPECT_THROW(t.def.SaveDefinition(locked + "/d.syx", false), EFCreateError);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readBytes(locked + "/d.syx"), ";{}\n[Options]\nCase=1\n");
    EXPECT_EQ(readBytes(locked + "/d.ini"), "[Comment]\n1=a\n2=b\n");
    EXPECT_TRUE(t.def.FModified);
    EXPECT_EQ(t.def.StatusPane2, "Modified");
}

TEST(SynWriter, MenuCodeWithLineBreakIsStoredAsFormFeedAndInsertedAsCrLf)
{
    Saved t;
    t.load(";{}\n", utf16(QString("[UserMenu]\r\n1=Pair|begin\u2028end+f\r\n")));  // U+2028 of earlier builds
    EXPECT_EQ(t.def.FSynIni->ReadString("UserMenu", "1", ""), QString("Pair|begin\u2028end+f"));
    t.def.FSynIni->WriteString("UserMenu", "1", "Pair|begin\fend+f");
    const QString out = t.save();
    EXPECT_TRUE(readUtf16(iniOf(out)).contains("[UserMenu]\r\n1=Pair|begin\fend+f\r\n"));
    TSynDefinition again;
    again.LoadDefinition(out, QString());
    EXPECT_EQ(again.FSynIni->ReadString("UserMenu", "1", ""), "Pair|begin\fend+f");
    const QStringList dump = mainReaderDump(out);
    EXPECT_TRUE(dump.contains(QStringLiteral("UserMenu=Pair|begin\r\nend||5"))) << dump.join('\n').toStdString();
}
