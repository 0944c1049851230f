// Every shipped definition goes through Tessaly unchanged in meaning: loaded, saved into a fresh Syntax folder, the
// main program's reader gives the same from the saved pair as from the shipped one, and a second save writes the
// same bytes.
#include "SynTestSupport.h"

#include <QRegularExpression>

TEST(SynShipped, EveryDefinitionRoundTripsForTheMainProgram)
{
    const QString shipped = shippedSyntaxFolder();
    const QStringList files = QDir(shipped).entryList({QStringLiteral("*.syx")}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 11);
    SynDataFolder data;
    // The files a definition pulls in beside it (the page's sub-languages, the custom data).
    for (const QString& other : QDir(shipped).entryList({QStringLiteral("*.json"), QStringLiteral("HtmlMulti.ini")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(shipped + "/" + other, data.syntax() + "/" + other));

    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        TSynDefinition def;
        def.SetDataFolder(data.root());
        const auto loaded = def.LoadDefinition(shipped + "/" + file, QString());
        EXPECT_FALSE(loaded.Converted);
        EXPECT_FALSE(def.FModified);
        EXPECT_EQ(def.HeaderLine(), QString::fromLatin1(readBytes(shipped + "/" + file).split('\n').first()));
        const QString out = data.syntax() + "/" + file;
        ASSERT_TRUE(def.SaveDefinition(out, false));

        // Each comment of the file stands where it stood: with the same line after it.
        const auto comments = [](const QString& text) {
            QStringList out;
            const QStringList l = text.split(QRegularExpression(QStringLiteral("\r\n|\n")));
            for (qsizetype i = 1; i < l.size(); ++i)
                if (l[i].startsWith(u';')) out << l[i] + QStringLiteral(" / ") + (i + 1 < l.size() ? l[i + 1] : QString());
            return out;
        };
        const QStringList shippedComments = comments(QString::fromUtf8(readBytes(shipped + "/" + file)));
        EXPECT_FALSE(shippedComments.isEmpty());
        EXPECT_EQ(comments(readDefinitionText(out)), shippedComments);
        // Nothing changed on the pages: the saved pair is the shipped one, byte for byte.
        EXPECT_EQ(readBytes(out), readBytes(shipped + "/" + file));
        EXPECT_EQ(readBytes(out.chopped(4) + ".ini"), readBytes(shipped + "/" + file.chopped(4) + ".ini"));

        const QStringList before = mainReaderDump(shipped + "/" + file);
        const QStringList after = mainReaderDump(out);
        for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i) {
            const QString b = i < before.size() ? before[i] : QStringLiteral("<end>");
            const QString a = i < after.size() ? after[i] : QStringLiteral("<end>");
            if (a != b) {
                ADD_FAILURE() << "shipped: " << b.toStdString() << "\nsaved:   " << a.toStdString();
                break;
            }
        }
        if (def.SyntaxOptionTree.size() == 43 && file == QLatin1String("cpp.syx")) {
            ASSERT_EQ(def.FoldNames.size(), 9u);  // the folds show in the model
            EXPECT_EQ(def.FoldNames[7].ItemText(), "{ { ... }");
            EXPECT_EQ(def.BlockNames.size(), 2u);
        }
        EXPECT_FALSE(def.FoldNames.empty() && readBytes(shipped + "/" + file).contains("[Fold]"));

        const QByteArray syx1 = readBytes(out), ini1 = readBytes(out.chopped(4) + ".ini");
        TSynDefinition again;
        again.SetDataFolder(data.root());
        again.LoadDefinition(out, QString());
        ASSERT_TRUE(again.SaveDefinition(out, false));
        EXPECT_EQ(readBytes(out), syx1);
        EXPECT_EQ(readBytes(out.chopped(4) + ".ini"), ini1);
        EXPECT_EQ(mainReaderDump(out), before);
    }
}

// A shipped definition changed by one keyword: the saved file differs from the shipped one by that keyword's bytes
// alone (its encoding, line breaks, order and keys as they were), and the companion, whose pages did not change,
// is not written at all; nor is a version entry made for texts nobody set.
TEST(SynShipped, OneKeywordChangesOnlyItsBytesAndTheCompanionIsNotWritten)
{
    const QString shipped = shippedSyntaxFolder();
    SynDataFolder data;
    const QString syx = data.syntax() + "/cpp.syx", ini = data.syntax() + "/cpp.ini";
    ASSERT_TRUE(QFile::copy(shipped + "/cpp.syx", syx));
    ASSERT_TRUE(QFile::copy(shipped + "/cpp.ini", ini));
    const QDateTime old(QDate(2001, 1, 1), QTime(0, 0));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const QByteArray syxBefore = readBytes(syx), iniBefore = readBytes(ini);
    TSynDefinition def;
    def.SetDataFolder(data.root());
    def.LoadDefinition(syx, QString());
    const QString words = def.FSynSyx->ReadString("Keywords", "Keywords", QString());
    ASSERT_TRUE(words.endsWith("|restrict"));
    def.FSynSyx->WriteString("Keywords", "Keywords", words + "|walrus");
    def.SetModified();
    ASSERT_TRUE(def.SaveDefinition(syx, false));
    QByteArray expected = syxBefore;
    const qsizetype at = expected.indexOf("|restrict\n");
    ASSERT_GT(at, 0);
    expected.insert(at + 9, "|walrus");
    EXPECT_EQ(readBytes(syx), expected);
    EXPECT_EQ(readBytes(syx).size(), syxBefore.size() + 7);
    EXPECT_EQ(readBytes(ini), iniBefore);
    EXPECT_EQ(QFileInfo(ini).lastModified(), old) << "the companion was written";
    EXPECT_FALSE(QFileInfo::exists(data.syntax() + "/_list.ver"));
    EXPECT_FALSE(def.FModified);
    // The main program reads the new keyword.
    EXPECT_TRUE(mainReaderDump(syx).join('\n').contains("walrus"));
}
