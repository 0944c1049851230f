// Hashed string list and string hash: lookups, duplicates, case folding and hash invalidation.
#include "common/QvIniFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

void fill(THashedStringList& l, std::initializer_list<const char*> items) {
    for (const char* s : items) l.Add(QString::fromUtf8(s));
}

TEST(StringHash, AddRemoveModify) {
    TStringHash h(4);
    h.Add(QStringLiteral("a"), 1);
    h.Add(QStringLiteral("b"), 2);
    h.Add(QStringLiteral("a"), 3);  // newest of a key is found first
    EXPECT_EQ(h.ValueOf(QStringLiteral("a")), 3);
    EXPECT_EQ(h.ValueOf(QStringLiteral("c")), -1);
    EXPECT_TRUE(h.Modify(QStringLiteral("b"), 7));
    EXPECT_FALSE(h.Modify(QStringLiteral("c"), 7));
    EXPECT_EQ(h.ValueOf(QStringLiteral("b")), 7);
    h.Remove(QStringLiteral("a"));
    EXPECT_EQ(h.ValueOf(QStringLiteral("a")), 1);
    h.Clear();
    EXPECT_EQ(h.ValueOf(QStringLiteral("b")), -1);
}

TEST(HashedStringList, DuplicatesAnswerHighestIndex) {
    THashedStringList l;
    fill(l, {"x", "y", "w", "z", "q", "w"});
    EXPECT_EQ(l.IndexOf(QStringLiteral("w")), 5);
    EXPECT_EQ(l.IndexOf(QStringLiteral("nope")), -1);
}

TEST(HashedStringList, CaseFoldingIsAsciiOnly) {
    THashedStringList l;
    fill(l, {"Begin", "Äbc"});
    EXPECT_EQ(l.IndexOf(QStringLiteral("BEGIN")), 0);
    EXPECT_EQ(l.IndexOf(QStringLiteral("Äbc")), 1);
    EXPECT_EQ(l.IndexOf(QStringLiteral("äbc")), -1);
    const QString line = QStringLiteral("if x then BEGIN end");
    EXPECT_EQ(l.PIndexOf(reinterpret_cast<const char16_t*>(line.utf16()) + 10, 5), 0);  // a word inside a longer, unterminated buffer
    EXPECT_EQ(l.PIndexOf(reinterpret_cast<const char16_t*>(line.utf16()) + 10, 4), -1);

    l.SetCaseSensitive(true);
    EXPECT_EQ(l.IndexOf(QStringLiteral("BEGIN")), -1);
    EXPECT_EQ(l.PIndexOf(QStringView(u"BEGIN")), -1);
    EXPECT_EQ(l.PIndexOf(QStringView(u"Begin")), 0);
    l.SetCaseSensitive(false);
    EXPECT_EQ(l.PIndexOf(QStringView(u"bEGIN")), 0);
}

TEST(HashedStringList, NameLookupUsesTextBeforeFirstEquals) {
    THashedStringList l;
    fill(l, {"plain", "Key=1", "other=a=b", "key=2"});
    EXPECT_EQ(l.IndexOfName(QStringLiteral("KEY")), 3);
    EXPECT_EQ(l.IndexOfName(QStringLiteral("other")), 2);
    EXPECT_EQ(l.IndexOfName(QStringLiteral("plain")), -1);
    EXPECT_EQ(l.IndexOfName(QStringLiteral("a")), -1);
}

TEST(HashedStringList, EveryChangeInvalidatesTheHashes) {
    struct Case {
        const char* what;
        std::function<void(THashedStringList&)> change;
        std::int64_t indexOfC, indexOfNameK;
    };
    const std::vector<Case> cases = {
        {"add", [](THashedStringList& l) { l.Add(QStringLiteral("k=9")); }, 2, 3},
        {"insert", [](THashedStringList& l) { l.Insert(0, QStringLiteral("n")); }, 3, 1},
        {"delete", [](THashedStringList& l) { l.Delete(0); }, 1, -1},
        {"put", [](THashedStringList& l) { l.Put(2, QStringLiteral("d")); }, -1, 0},
        {"exchange", [](THashedStringList& l) { l.Exchange(0, 2); }, 0, 2},
        {"sort", [](THashedStringList& l) { l.Sort(); }, 1, 2},
        {"clear", [](THashedStringList& l) { l.Clear(); }, -1, -1},
        {"in update", [](THashedStringList& l) { l.BeginUpdate(); l.Delete(1); l.EndUpdate(); }, 1, 0},
    };
    for (const Case& c : cases) {
        THashedStringList l;
        fill(l, {"k=1", "b", "c"});
        ASSERT_EQ(l.IndexOf(QStringLiteral("c")), 2);  // builds both hashes before the change
        ASSERT_EQ(l.IndexOfName(QStringLiteral("k")), 0);
        c.change(l);
        EXPECT_EQ(l.IndexOf(QStringLiteral("c")), c.indexOfC) << c.what;
        EXPECT_EQ(l.PIndexOf(QStringView(u"c")), c.indexOfC) << c.what;
        EXPECT_EQ(l.IndexOfName(QStringLiteral("k")), c.indexOfNameK) << c.what;
    }
}

// The forms that keep the name hash answer what a rebuilt hash answers: the highest line of a name, names
// compared as the list's case setting says, bare lines no name; the value hash follows the change as well.
TEST(HashedStringList, KeepingTheNameHashAnswersAsARebuild) {
    struct Case {
        const char* what;
        std::function<void(THashedStringList&)> change;
    };
    const std::vector<Case> cases = {
        {"add a new name", [](THashedStringList& l) { l.AddKeepingNames(QStringLiteral("n=1")); }},
        {"add a name held already", [](THashedStringList& l) { l.AddKeepingNames(QStringLiteral("K=2")); }},
        {"add a bare line", [](THashedStringList& l) { l.AddKeepingNames(QStringLiteral("n")); }},
        {"add a value holding =", [](THashedStringList& l) { l.AddKeepingNames(QStringLiteral("a=b=c")); }},
        {"put the same name", [](THashedStringList& l) { l.PutKeepingNames(0, QStringLiteral("K=5")); }},
        {"put another name", [](THashedStringList& l) { l.PutKeepingNames(0, QStringLiteral("z=1")); }},
        {"put over a bare line", [](THashedStringList& l) { l.PutKeepingNames(1, QStringLiteral("b=1")); }},
        {"put a bare line", [](THashedStringList& l) { l.PutKeepingNames(2, QStringLiteral("c")); }},
        {"many adds", [](THashedStringList& l) {
             for (int i = 0; i < 300; ++i) l.AddKeepingNames(QStringLiteral("x%1=%1").arg(i % 200));
         }},
    };
    for (bool caseSensitive : {false, true})
        for (const Case& c : cases) {
            THashedStringList l;
            l.SetCaseSensitive(caseSensitive);
            fill(l, {"k=1", "b", "c=3"});
            ASSERT_EQ(l.IndexOfName(QStringLiteral("k")), 0);  // the hashes exist before the change
            ASSERT_EQ(l.IndexOf(QStringLiteral("b")), 1);
            c.change(l);
            THashedStringList rebuilt;
            rebuilt.SetCaseSensitive(caseSensitive);
            for (std::int64_t i = 0; i < l.Count(); ++i) rebuilt.Add(l.Get(i));
            for (const char* name : {"k", "K", "b", "c", "n", "a", "z", "x0", "x199", "x150", "none"})
                EXPECT_EQ(l.IndexOfName(QString::fromLatin1(name)), rebuilt.IndexOfName(QString::fromLatin1(name)))
                    << c.what << " / " << name << " / case " << caseSensitive;
            for (std::int64_t i = 0; i < l.Count(); ++i) EXPECT_EQ(l.IndexOf(l.Get(i)), rebuilt.IndexOf(l.Get(i))) << c.what;
        }
}

TEST(HashedStringList, ConcurrentLookupsAfterAChangeAgree) {
    THashedStringList l;
    for (int i = 0; i < 2000; ++i) l.Add(QStringLiteral("w%1").arg(i));
    for (int round = 0; round < 5; ++round) {
        l.Add(QStringLiteral("new%1").arg(round));
        std::vector<std::thread> threads;
        std::atomic<int> wrong{0};
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < 200; ++i)
                    if (l.PIndexOf(QStringView(u"w1234")) != 1234) ++wrong;
            });
        for (auto& th : threads) th.join();
        EXPECT_EQ(wrong.load(), 0);
    }
}

}  // namespace

// ---- INI classes ----

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

namespace {

QStringList listItems(const TElWideStrings& l) {
    QStringList out;
    for (std::int64_t i = 0; i < l.Count(); ++i) out << l.Get(i);
    return out;
}

std::unique_ptr<TElWideStringList> makeLines(std::initializer_list<const char*> text) {
    auto l = std::make_unique<TElWideStringList>();
    for (const char* s : text) l->Add(QString::fromUtf8(s));
    return l;
}
#define lines(...) (*makeLines(__VA_ARGS__))

TEST(QvMemIniFile, ParsesLinesAsTheSiteFilesNeed) {
    TQvMemIniFile ini{QString()};
    ini.SetStrings(lines({"before=ignored", "[ Site ]", " Host = example.org ", "; comment", "", "Plain line",
                          "Quoted=\"a;b\"", " [x]", "[Site]", "Host=second"}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("site"), QStringLiteral("HOST"), QString()), QStringLiteral("second"));
    TElWideStringList out;
    ini.ReadSections(out);
    EXPECT_EQ(listItems(out), QStringList({"Site", "Site"}));
    out.Clear();
    ini.GetStrings(out);
    EXPECT_EQ(listItems(out), QStringList({"[Site]", "Host= example.org ", "Plain line", "Quoted=\"a;b\"", " [x]", "",
                                       "[Site]", "Host=second", ""}));
    ini.EraseSection(QStringLiteral("Site"));  // the last of the two
    EXPECT_EQ(ini.ReadString(QStringLiteral("Site"), QStringLiteral("Host"), QString()),
              QStringLiteral(" example.org "));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Site"), QStringLiteral("Quoted"), QString()), QStringLiteral("\"a;b\""));
    ini.ReadSection(QStringLiteral("Site"), out);
    EXPECT_EQ(listItems(out), QStringList({"Host", "", "Quoted", ""}));
    ini.ReadSectionNames(QStringLiteral("Site"), out, true);
    EXPECT_EQ(out.Count(), 8);
}

TEST(QvMemIniFile, SectionEditing) {
    TQvMemIniFile ini{QString()};
    ini.SetSection(QStringLiteral("  Notes "), lines({"abc", ";x", ""}), true);
    TElWideStringList out;
    ini.ReadSectionValues(QStringLiteral("Notes"), out);
    EXPECT_EQ(listItems(out), QStringList({"1=abc", "1="}));

    ini.SetStrings(lines({"[A]", "b=2", "a=1", "B=3", "bare", "[Z]", "z=1"}));
    ini.MoveSectionUp(QStringLiteral("A"), 0);
    ini.MoveSectionDown(QStringLiteral("A"), 3);
    ini.MoveSectionUp(QStringLiteral("Missing"), 1);
    ini.ReadSectionValues(QStringLiteral("A"), out);
    EXPECT_EQ(listItems(out), QStringList({"b=2", "a=1", "B=3", "bare"}));
    ini.MoveSectionDown(QStringLiteral("A"), 0);
    ini.MoveSectionUp(QStringLiteral("A"), 3);
    ini.ReadSectionValues(QStringLiteral("A"), out);
    EXPECT_EQ(listItems(out), QStringList({"a=1", "b=2", "bare", "B=3"}));

    ini.SortSection(QStringLiteral("A"));  // moves to the end, keeps repeated keys and bare lines
    ini.RenameSection(QStringLiteral("Z"), QStringLiteral("Y"));
    out.Clear();
    ini.GetStrings(out);
    EXPECT_EQ(listItems(out), QStringList({"[Y]", "z=1", "", "[A]", "a=1", "b=2", "B=3", "bare", ""}));

    ini.WriteString(QStringLiteral("a"), QStringLiteral("NEW"), QStringLiteral("v"));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("changed"));  // the last of b and B
    ini.DeleteKey(QStringLiteral("A"), QStringLiteral("a"));
    ini.ReadSectionValues(QStringLiteral("A"), out);
    EXPECT_EQ(listItems(out), QStringList({"b=2", "b=changed", "bare", "NEW=v"}));

    ini.SetCaseSensitive(true);
    EXPECT_EQ(ini.ReadString(QStringLiteral("a"), QStringLiteral("NEW"), QStringLiteral("none")),
              QStringLiteral("none"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("b"), QString()), QStringLiteral("changed"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("none")), QStringLiteral("none"));
}

TEST(QvMemIniFile, LoadsAnyMarkAndSavesUtf16) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("site.ini"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xEF\xBB\xBF[S]\nK=\xC3\xA9\n");
    }
    TQvMemIniFile ini(file);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), QString()), QStringLiteral("\xe9"));
    ini.UpdateFile();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0\xE9\0\r\0\n\0\r\0\n\0", 26));
}

TEST(CustomIniFile, TypedValues) {
    TQvMemIniFile ini{QString()};
    ini.SetStrings(lines({"[T]", "hex=0x1F", "HEX=0X1f", "x=0x", "dec=-12", "bad=12a", "big=0xFFFFFFFF",
                          "dollar=$FF0000", "word=blue"}));
    const QString T = QStringLiteral("T");
    struct Case {
        const char* key;
        int value;
    };
    for (const Case& c : {Case{"hex", 31}, Case{"x", 7}, Case{"dec", -12}, Case{"bad", 7}, Case{"big", -1},
                          Case{"dollar", 0xFF0000}, Case{"word", 7}, Case{"missing", 7}})
        EXPECT_EQ(ini.ReadInteger(T, QString::fromUtf8(c.key), 7), c.value) << c.key;
    EXPECT_TRUE(ini.ReadBool(T, QStringLiteral("hex"), false));

    ini.WriteFloat(T, QStringLiteral("f"), 0.1);
    EXPECT_EQ(ini.ReadFloat(T, QStringLiteral("f"), 5), 0.1);
    EXPECT_EQ(ini.ReadFloat(T, QStringLiteral("bad"), 5), 5);
    const TDateTime when = 46000.5;  // 2025-12-09 12:00
    ini.WriteDateTime(T, QStringLiteral("dt"), when);
    EXPECT_EQ(ini.ReadString(T, QStringLiteral("dt"), QString()), QStringLiteral("2025-12-09 12:00:00"));
    EXPECT_DOUBLE_EQ(ini.ReadDateTime(T, QStringLiteral("dt"), 0), when);
    ini.WriteDate(T, QStringLiteral("d"), when);
    EXPECT_DOUBLE_EQ(ini.ReadDate(T, QStringLiteral("d"), 0), 46000);
    ini.WriteTime(T, QStringLiteral("t"), when);
    EXPECT_DOUBLE_EQ(ini.ReadTime(T, QStringLiteral("t"), 0), 0.5);
    EXPECT_EQ(ini.ReadDate(T, QStringLiteral("bad"), 3), 3);

    QByteArray bytes("\x00\x01\xAB\xFF", 4);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    in.seek(1);
    ini.WriteBinaryStream(T, QStringLiteral("bin"), in);
    EXPECT_EQ(ini.ReadString(T, QStringLiteral("bin"), QString()), QStringLiteral("01ABFF"));
    QByteArray target("xxxxx");
    QBuffer out(&target);
    out.open(QIODevice::ReadWrite);
    out.seek(1);
    EXPECT_EQ(ini.ReadBinaryStream(T, QStringLiteral("bin"), out), 4);
    EXPECT_EQ(out.pos(), 1);
    EXPECT_EQ(target, QByteArray("x\x01\xAB\xFFx"));
    EXPECT_EQ(ini.ReadBinaryStream(T, QStringLiteral("missing"), out), 0);
}

TEST(CustomIniFile, PrefixedSectionsAndExistence) {
    TQvMemIniFile ini{QString()};
    ini.SetStrings(lines({"[ABC1]", "k=1", "[abcd]", "[xabc]", "k=1", "[ab]"}));
    TElWideStringList out;
    ini.ReadSections(QStringLiteral("abc"), out);
    EXPECT_EQ(listItems(out), QStringList({"ABC1", "abcd"}));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("ABC1")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("abcd")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("xabc"), QStringLiteral("K")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("xabc"), QStringLiteral("j")));
}

TEST(QvIniFile, ReportsWriteFailures) {
    QTemporaryDir dir;
    TQvIniFile bad(dir.filePath(QStringLiteral("missing/x.ini")));
    try {
        bad.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("V"));
        ADD_FAILURE() << "no exception";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unable to write to ") + dir.filePath(QStringLiteral("missing/x.ini")));
    }
    TQvIniFile ini(dir.filePath(QStringLiteral("x.ini")));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("V"));
    ini.WriteInteger(QStringLiteral("S"), QStringLiteral("N"), 0x10);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("s"), QStringLiteral("n"), 0), 16);
    TElWideStringList out;
    ini.ReadSection(QStringLiteral("S"), out);
    EXPECT_EQ(listItems(out), QStringList({"K", "N"}));
    ini.DeleteKey(QStringLiteral("S"), QStringLiteral("K"));
    ini.ReadSectionValues(QStringLiteral("S"), out);
    EXPECT_EQ(listItems(out), QStringList({"N=16"}));
    ini.EraseSection(QStringLiteral("S"));
    ini.ReadSections(out);
    EXPECT_EQ(out.Count(), 0);
}

}  // namespace
