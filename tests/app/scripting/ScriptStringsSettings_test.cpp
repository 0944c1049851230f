// The scripts' string lists and settings store through the script layer (Pascal and JScript) and on their files:
// the members as the convention dispatches them, index errors, WStrings surviving Free, Find and Sort, encodings
// kept and chosen on saving, the section "Temp", and a read-only run leaving the file alone.
#include "app/scripting/ScriptSettings.h"
#include "app/scripting/ScriptStrings.h"
#include "app/scripting/engine/ScriptComponent.h"
#include "common/MemIni.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

// Stands in the global namespace because QString does, which is where gtest's argument-dependent
// lookup searches. It is inline so that several test files can carry the same definition in one
// program.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace ScriptStringsTest {

// A file that cannot be opened and an empty one both give an empty array.
QByteArray ReadBytes(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Dir is declared first and so destroyed last: the settings store writes its changes when it is
// destroyed and needs the folder to exist then. Unit only gets plain pointers to Global and to the
// store, which the fixture owns.
struct TListsFixture : testing::Test {
    QTemporaryDir Dir;
    TScriptGlobalUnit Unit;
    TWStringlist Global;
    std::unique_ptr<TQvSettings> Settings;
    QStringList Shown;
    void SetUp() override {
        TWStringlist::Register(Unit);
        TQvSettings::Register(Unit);
        Unit.AddObject("WStrings", &Global);
        Settings = std::make_unique<TQvSettings>(Dir.path() + "/ScriptSettings.ini");
        // The unit does not follow the smart pointer. A test that replaces the store has to add
        // the new object under the same name again.
        Unit.AddObject("ScriptSettings", Settings.get());
    }
    // The component lives only for this call, so what the script created ends with it. Global, the
    // settings and Shown carry over to the next run within the same test. The result is the bare
    // message, without a position, and empty on success.
    QString Run(const QString& Dialect, const QString& Source) {
        TScriptComponent s(&Unit);
        s.SetSyntaxType(Dialect);
        s.SetLines(Source);
        s.Services.ShowMessage = [this](const QString& M) { Shown << M; };
        if (!s.Compile() || !s.Execute()) return s.ErrorMsg();
        return QString();
    }
};

TEST_F(TListsFixture, AScriptsListAnswersByTheConventionAndWStringsSurvivesFree) {
    // IndexOfName finds "b" for 'B', so names are compared without regard to case. GetValue(0)
    // takes the part after "=" in "a=1", and "plain" has no "=", so its name is empty and shows as
    // "[]".
    const QString pas = "var l: TWStringlist;\nbegin\n  l := TWStringlist.Create;\n  l.Add('a=1');\n  l.Add('b=2');\n"
                        "  l.Add('plain');\n  ShowMessage(l.GetText);\n  ShowMessage(IntToStr(l.IndexOfName('B')));\n"
                        "  ShowMessage(l.GetValue(0));\n  ShowMessage('[' + l.GetName(2) + ']');\n  l.Free;\n"
                        "  WStrings.Add('kept');\n  WStrings.Free;\n  ShowMessage(IntToStr(WStrings.GetCount));\nend.";
    const QString js = "var l = TWStringlist.Create();\nl.Add('a=1');\nl.Add('b=2');\nl.Add('plain');\n"
                       "ShowMessage(l.GetText());\nShowMessage(IntToStr(l.IndexOfName('B')));\nShowMessage(l.GetValue(0));\n"
                       "ShowMessage('[' + l.GetName(2) + ']');\nl.Free();\nWStrings.Add('kept');\nWStrings.Free();\n"
                       "ShowMessage(IntToStr(WStrings.GetCount()));\n";
    // WStrings.Free leaves the global list as it is, so the line added by the first dialect is
    // still there for the second: the counts are 1, then 2.
    int expectedCount = 1;
    for (const auto& [dialect, text] : {std::pair{"PascalScript", pas}, std::pair{"JScript", js}}) {
        Shown.clear();
        ASSERT_EQ(Run(dialect, text), QString()) << dialect;
        // GetText puts a line end after every line, the last one included.
        EXPECT_EQ(Shown, (QStringList{"a=1\r\nb=2\r\nplain\r\n", "1", "1", "[]", QString::number(expectedCount)})) << dialect;
        ++expectedCount;
    }
    EXPECT_EQ(Global.Lines, (QStringList{"kept", "kept"}));
}

TEST_F(TListsFixture, IndexesOutOfBoundsAreScriptErrorsWithTheIndex) {
    // The cases run in order on the same global list. Reading needs an index below the count, so
    // index 1 fails with one line. Insert also accepts the count itself: 1 is fine with one line,
    // while 3 fails with two.
    struct { QString Source, Error; } cases[] = {
        {"begin\n  WStrings.Clear;\n  WStrings.Add('x');\n  WStrings.GetString(1);\nend.", "List index out of bounds (1)"},
        {"begin\n  WStrings.Delete(-1);\nend.", "List index out of bounds (-1)"},
        {"begin\n  WStrings.Clear;\n  WStrings.Insert(0, 'first');\n  WStrings.Insert(1, 'end');\n  WStrings.Insert(3, 'x');\nend.",
         "List index out of bounds (3)"},
    };
    for (const auto& c : cases) EXPECT_EQ(Run("PascalScript", c.Source), c.Error) << c.Source.toStdString();
    // What the script did before its error stays done; only the failing Insert had no effect.
    EXPECT_EQ(Global.Lines, (QStringList{"first", "end"}));
}

TEST_F(TListsFixture, FindNeedsTheSortOrderAndObjectsCrossAsReferences) {
    // Called directly, without a script: the names are passed in upper case, as the script layer
    // passes them, and the arguments in a named list because ScriptCall takes it by reference.
    TWStringlist l;
    for (const char* s : {"pear", "Apple", "fig", "banana"}) {
        QVariantList a{QString::fromLatin1(s)};
        l.ScriptCall("ADD", a);
    }
    QVariantList find{QStringLiteral("pear")};
    // A search that halves the range meets Apple, fig or banana first, all of which sort before
    // "pear", so it only moves right, away from index 0 where "pear" stands.
    EXPECT_EQ(l.ScriptCall("FIND", find).toInt(), -1);  // unsorted: the search misses it
    QVariantList none;
    l.ScriptCall("SORT", none);
    EXPECT_EQ(l.Lines, (QStringList{"Apple", "banana", "fig", "pear"}));
    EXPECT_EQ(l.ScriptCall("FIND", find).toInt(), 3);
    QVariantList apple{QStringLiteral("APPLE")};
    // Matches "Apple" although the case differs.
    EXPECT_EQ(l.ScriptCall("FIND", apple).toInt(), 0);
    QVariantList withObject{QStringLiteral("o"), ScriptHostToVariant(&Global)};
    // The new line goes to the end, index 4 after four lines, although "o" would sort before
    // "pear". The list is therefore no longer in order for FIND.
    EXPECT_EQ(l.ScriptCall("ADDOBJECT", withObject).toInt(), 4);
    QVariantList which{ScriptHostToVariant(&Global)};
    EXPECT_EQ(l.ScriptCall("INDEXOFOBJECT", which).toInt(), 4);
    QVariantList at{4};
    // The very same object comes back, compared by address and not by content.
    EXPECT_EQ(ScriptHostFromVariant(l.ScriptCall("GETOBJECT", at)), &Global);
}

TEST_F(TListsFixture, SavingKeepsTheLoadedEncodingAndChoosesUtf8WhenAnsiCannotHoldTheText) {
    const QString in = Dir.path() + "/in.txt", out = Dir.path() + "/out.txt";
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The literal is split after the mark because a hex escape takes every hex digit that follows,
    // and the "e" of "eins" is one.
    f.write("\xEF\xBB\xBF" "eins\r\nzwei\r\n");
    // Closing flushes the text to disk before the list loads it.
    f.close();
    TWStringlist loaded;
    loaded.LoadFromFile(in);
    EXPECT_EQ(loaded.Lines, (QStringList{"eins", "zwei"}));
    loaded.SaveToFile(out);
    // The text alone would fit ANSI; the mark is written because the list remembers the encoding
    // it was loaded with.
    EXPECT_EQ(ReadBytes(out), QByteArray("\xEF\xBB\xBF" "eins\r\nzwei\r\n"));
    // Filled by Add only: ANSI when it fits, UTF-8 with its mark when it does not.
    struct { QString Text; QByteArray Start; } cases[] = {{"plain", "plain"}, {QString::fromUtf8("\u00e9 \u0436"), "\xEF\xBB\xBF"}};
    for (const auto& c : cases) {
        TWStringlist l;
        QVariantList a{c.Text};
        l.ScriptCall("ADD", a);
        l.SaveToFile(out);
        // For "plain" the comparison also shows that no mark stands before the text.
        EXPECT_TRUE(ReadBytes(out).startsWith(c.Start)) << c.Text.toStdString();
        // A fresh list knows nothing of how the file was saved, so it has to find the encoding
        // from the bytes.
        TWStringlist back;
        back.LoadFromFile(out);
        EXPECT_EQ(back.Lines, QStringList{c.Text});
    }
    // A file that cannot be opened is an error; the list keeps its lines.
    EXPECT_THROW(loaded.LoadFromFile(Dir.path() + "/missing.txt"), std::exception);
    EXPECT_EQ(loaded.Lines.size(), 2);
}

TEST_F(TListsFixture, SettingsKeepTempInMemoryReadByTheirRulesAndAReadOnlyRunLeavesTheFile) {
    const QString file = Dir.path() + "/ScriptSettings.ini";
    // A boolean is read as a number: 'true' is none and gives the default False, while '5' is not
    // zero and gives True. '$1F' is hexadecimal, 1 * 16 + 15 = 31, and a missing key gives the
    // default 7. Temp is read after UpdateFile on purpose, to show that writing the file does not
    // drop the section from memory.
    ASSERT_EQ(Run("PascalScript", "begin\n  ScriptSettings.WriteString('Temp', 'x', '1');\n"
                                  "  ScriptSettings.WriteString('Main', 'b1', 'true');\n  ScriptSettings.WriteString('Main', 'b2', '5');\n"
                                  "  ScriptSettings.WriteInteger('Main', 'h', 0);\n  ScriptSettings.WriteString('Main', 'hex', '$1F');\n"
                                  "  ScriptSettings.UpdateFile;\n"
                                  "  ShowMessage(ScriptSettings.ReadString('Temp', 'x', 'none'));\n"
                                  "  if ScriptSettings.ReadBool('Main', 'b1', False) then ShowMessage('b1 true') else ShowMessage('b1 default');\n"
                                  "  if ScriptSettings.ReadBool('Main', 'b2', False) then ShowMessage('b2 true');\n"
                                  "  ShowMessage(IntToStr(ScriptSettings.ReadInteger('Main', 'hex', 0)));\n"
                                  "  ShowMessage(IntToStr(ScriptSettings.ReadInteger('Main', 'none', 7)));\nend."),
              QString());
    EXPECT_EQ(Shown, (QStringList{"1", "b1 default", "b2 true", "31", "7"}));
    // Read while the store is still alive, so these bytes come from UpdateFile and not from the
    // write at destruction.
    const QByteArray written = ReadBytes(file);
    EXPECT_FALSE(written.contains("[Temp]")) << written.constData();
    EXPECT_TRUE(written.contains("b2=5"));
    // The end of the program writes the changed store, still without Temp; a new start has no Temp.
    Settings.reset();
    EXPECT_FALSE(ReadBytes(file).contains("Temp"));
    // A new store on the same file plays the next start of the program and knows only what was
    // written.
    Settings = std::make_unique<TQvSettings>(file);
    // Until this call the unit still holds the pointer to the store destroyed above.
    Unit.AddObject("ScriptSettings", Settings.get());
    Shown.clear();
    // A run that only reads: the file keeps its bytes and its time.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    const QDateTime before = QFileInfo(file).lastModified();
    const QByteArray bytes = ReadBytes(file);
    // Lets the clock move on, so that a rewrite with the same bytes would still show as a later
    // modification time.
    QThread::msleep(20);
    ASSERT_EQ(Run("JScript", "ShowMessage(ScriptSettings.ReadString('Temp', 'x', 'none'));\n"
                             "ShowMessage(String(ScriptSettings.SectionExists('Main')));\n"), QString());
    EXPECT_EQ(Shown, (QStringList{"none", "true"}));
    // Destroying the store is the moment at which changes would be written; with reads only, it
    // must leave the file untouched.
    Settings.reset();
    EXPECT_EQ(ReadBytes(file), bytes);
    EXPECT_EQ(QFileInfo(file).lastModified(), before);
    // DeleteKey of a missing key still counts as a change.
    TQvSettings s(file);
    QVariantList del{QStringLiteral("Main"), QStringLiteral("nothing")};
    s.ScriptCall("DELETEKEY", del);
    EXPECT_TRUE(s.Modified());
}

TEST_F(TListsFixture, UpdateFileIntoAMissingFolderIsAScriptError) {
    TQvSettings s(Dir.path() + "/no/such/ScriptSettings.ini");
    // Takes the place of the fixture's store under the same name, so the script works on the one
    // whose folder does not exist.
    Unit.AddObject("ScriptSettings", &s);
    const QString r = Run("PascalScript", "begin\n  ScriptSettings.WriteString('A', 'k', 'v');\n  ScriptSettings.UpdateFile;\nend.");
    EXPECT_TRUE(r.startsWith("Cannot create file")) << r.toStdString();
    QVariantList read{QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("d")};
    // The failed write loses nothing: the value is still in memory and is returned instead of the
    // default "d".
    EXPECT_EQ(s.ScriptCall("READSTRING", read).toString(), "v");
    // The local store dies with this test, so the name is pointed back to the fixture's store,
    // which lives longer.
    Unit.AddObject("ScriptSettings", Settings.get());
}

}  // namespace ScriptStringsTest
