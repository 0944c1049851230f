// The code-page units: built-in tables, working tables, lookups, encoding lists, detection and conversion.
#include "common/CharsetMap.h"
#include "common/unitCharsetMap.h"
#include "common/QvUnicodeStrings.h"
#include "platform/CodePages.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

using F = TCharsetTable::TFlavour;

// A service with a fixed code-page list and fixed detection results.
class FakeService : public ICodePageService {
public:
    std::vector<TCharsetRec> List;
    std::vector<DetectedCodePage> Found;
    // Holds the bytes of the most recent detection call, so a test can see how much of its input
    // reached the service. It is mutable because the interface's detection method is const.
    mutable QByteArray LastSample;

    std::vector<TCharsetRec> EnumCodePages() const override { return List; }
    // The answer is whatever Found holds, whatever the sample contains. Tests therefore decide the
    // candidates, their order and their figures.
    std::vector<DetectedCodePage> DetectInputCodepage(QByteArrayView sample, int) const override {
        LastSample = sample.toByteArray();
        return Found;
    }
};

// Fills just the name, the code page and the MIME name. The domain suffix is left unset, so a
// suffix seen later in a working table must have come from somewhere else.
TCharsetRec Rec(const char* name, int cp, const char* mime = "") {
    TCharsetRec r;
    r.Name = QString::fromLatin1(name);
    r.CodePage = cp;
    r.MIMECharsetName = QString::fromLatin1(mime);
    return r;
}

// Returned by value, so a test may change its own copy. The tables are handed a pointer to it,
// which is why the tests declare the service before the table. The order of the six rows matters:
// tests address them by position, and 1252, the fixture's ANSI code page, is among them.
FakeService SmallSystem() {
    FakeService s;
    s.List = {Rec("Unicode", 1200, "utf-16"), Rec("Unicode (Big-Endian)", 1201, "unicodeFFFE"),
              Rec("Cyrillic (Windows)", 1251, "windows-1251"), Rec("Western European (Windows)", 1252, "Windows-1252"),
              Rec("Thai (Windows)", 874, "windows-874"), Rec("Unicode (UTF-8)", 65001, "utf-8")};
    return s;
}

// Every test sees the same ANSI code page.
class CharsetMapTest : public ::testing::Test {
protected:
    void SetUp() override { SetCodePageOverride(1252, 850); }
    // Runs after a failed assertion too, so a test that sets its own override halfway through need
    // not undo it for the next one.
    void TearDown() override { SetCodePageOverride(0, 0); }
};

QString Latin1(const char* s) { return QString::fromLatin1(s); }

} // namespace

TEST_F(CharsetMapTest, BuiltInTablesOfBothUnits) {
    const auto full = TCharsetTable::BuiltInTable(F::CharsetMap);
    const auto unit = TCharsetTable::BuiltInTable(F::unitCharsetMap);
    // The sizes are asserted, not just expected, because the checks below index both tables by
    // fixed positions, up to row 36.
    ASSERT_EQ(full.size(), 37u);
    ASSERT_EQ(unit.size(), 36u);
    // The second table is the first without its opening "Auto Detect" row, so the positions are
    // shifted by one: unit[0] has the name of full[1], and unit[35] that of full[36].
    for (size_t i = 0; i < unit.size(); ++i) EXPECT_EQ(unit[i].Name, full[i + 1].Name) << i;
    EXPECT_EQ(full[0].Name, Latin1("Auto Detect"));
    EXPECT_EQ(full[0].CodePage, 50001);
    // The "US ASCII" rows stand for the default code page.
    EXPECT_EQ(full[1].CodePage, 20127);
    EXPECT_EQ(full[2].CodePage, 20127);
    EXPECT_EQ(full[2].MIMECharsetName, Latin1("us-ascii"));
    EXPECT_EQ(full[7].URLSuffix, Latin1(".th"));
    EXPECT_EQ(full[7].CharSet, 222);
    EXPECT_EQ(full[7].CharsetName, Latin1("THAI_CHARSET"));
    EXPECT_EQ(full[23].CodePage, 20878);
    EXPECT_EQ(full[23].MIMECharsetName, Latin1("koi8-r"));
    EXPECT_EQ(full[36].Name, Latin1("Unicode (UTF-8)"));
}

TEST_F(CharsetMapTest, EveryBuiltInCodePageConvertsBothWays) {
    // Plain ASCII characters, so that the same text survives the round trip in all the listed code
    // pages, whatever their upper half holds.
    const QString text = QStringLiteral("Plain text 0123 ~");
    for (const TCharsetRec& r : TCharsetTable::BuiltInTable(F::CharsetMap)) {
        if (r.CodePage == 50001) continue; // automatic detection, not a code page
        EXPECT_TRUE(IsCodePageConvertible(r.CodePage)) << r.CodePage;
        QString back;
        EXPECT_TRUE(CharsetMap::DecodeAnsi(CharsetMap::EncodeAnsi(text, r.CodePage), back, r.CodePage)) << r.CodePage;
        EXPECT_EQ(back, text) << r.CodePage;
        EXPECT_TRUE(unitCharsetMap::DecodeAnsi(unitCharsetMap::EncodeAnsi(text, r.CodePage), back, r.CodePage));
        EXPECT_EQ(back, text) << r.CodePage;
    }
}

TEST_F(CharsetMapTest, LookupsInTheBuiltInTable) {
    // With no service to ask, the rows are the built-in ones, so the results below do not depend
    // on the machine.
    const TCharsetTable map(F::CharsetMap, nullptr);
    const TCharsetTable unit(F::unitCharsetMap, nullptr);
    EXPECT_FALSE(map.ServiceAvailable());
    EXPECT_EQ(map.Rows().size(), 37u);
    EXPECT_EQ(map.CodePageToCharset(65001), Latin1("utf-8"));
    // An unknown code page has no charset, hence the empty string, but it still gets a name to
    // show. That fallback name differs between the flavours: "Auto-Detect" here, "System Default"
    // in the other.
    EXPECT_EQ(map.CodePageToCharset(4711), QString());
    EXPECT_EQ(map.CodePageToName(4711), Latin1("Auto-Detect"));
    EXPECT_EQ(map.CodePageToName(932), Latin1("Japanese (Shift-JIS)"));
    EXPECT_EQ(unit.CodePageToName(4711), Latin1("System Default"));
    EXPECT_EQ(unit.CodePageToName(0), Latin1("Western Europe (Windows)"));

    // Charsets match without regard to case. An unknown name gives 20127, the default code page,
    // while "windows-" followed by something that is no number gives 1252.
    const struct { const char* Charset; int CodePage; } charsets[] = {
        {"US-ASCII", 20127}, {"Windows-1251", 1251}, {"windows-x", 1252}, {"WINDOWS-874", 874},
        {"windows-0", 20127}, {"KOI8-R", 20878}, {"Shift-JIS", 932}, {"no-such-charset", 20127},
    };
    for (const auto& c : charsets) EXPECT_EQ(unit.CharsetToCodePage(Latin1(c.Charset)), c.CodePage) << c.Charset;

    // The automatic entry is matched with its exact case, so "auto-detect" misses and returns the
    // caller's default, 1252. Ordinary names ignore case, as "russian (windows)" shows. There the
    // default is 0, so a miss could not pass for a hit.
    EXPECT_EQ(unit.NameToCodePage(Latin1("Auto-Detect"), 1252), 50001);
    EXPECT_EQ(unit.NameToCodePage(Latin1("auto-detect"), 1252), 1252);
    EXPECT_EQ(unit.NameToCodePage(Latin1("russian (windows)"), 0), 1251);
    EXPECT_EQ(unit.NameToCodePage(Latin1("US ASCII"), 0), 20127);
}

TEST_F(CharsetMapTest, WorkingTableFromTheSystemList) {
    FakeService system = SmallSystem();
    // Appended last, so that Rows().back() below is this row.
    system.List.push_back(Rec("Greek (Windows)", 1253, "windows-1253"));
    const TCharsetTable map(F::CharsetMap, &system);
    const TCharsetTable unit(F::unitCharsetMap, &system);
    ASSERT_TRUE(map.ServiceAvailable());
    // Two seed rows, then the system's rows; the locale's code page (1252) is among them.
    ASSERT_EQ(map.Rows().size(), 2 + system.List.size());
    // A system row at index i of the list ends up at i + 2, behind the two seed rows. Thai is at
    // index 4 of the list and so is row 6 below.
    EXPECT_EQ(map.Rows()[0].Name, Latin1("Auto Detect"));
    EXPECT_EQ(map.Rows()[1].Name, Latin1("Latin (3)"));
    EXPECT_EQ(unit.Rows()[0].Name, Latin1("US-ASCII"));
    EXPECT_EQ(unit.Rows()[0].CodePage, 20127);
    EXPECT_EQ(unit.Rows()[1].Name, Latin1("Latin (9)"));
    // Domain suffixes come from the built-in rows of the same code page.
    EXPECT_EQ(map.Rows()[6].URLSuffix, Latin1(".th"));
    EXPECT_EQ(map.Rows().back().URLSuffix, Latin1(".gr"));
    EXPECT_EQ(map.CodePageToName(1251), Latin1("Cyrillic (Windows)"));
    EXPECT_EQ(unit.CharsetToCodePage(Latin1("windows-1253")), 1253);
    // Not in this list, but an alias of a page the system converts; a name nobody registered is the default.
    EXPECT_EQ(unit.CharsetToCodePage(Latin1("koi8-r")), 20866);
    EXPECT_EQ(unit.CharsetToCodePage(Latin1("x-no-such-charset")), 20127);
}

TEST_F(CharsetMapTest, LocaleCodePageRowIsAddedWhenTheSystemListLacksIt) {
    // Set before the table is created, so that this locale is in force whenever the table builds
    // its rows.
    SetCodePageOverride(28592, 852);
    FakeService system = SmallSystem();
    const TCharsetTable map(F::CharsetMap, &system);
    EXPECT_EQ(map.LocaleCodePage(), 28592);
    // Two seed rows, six system rows and one for the locale make nine. The added row goes last and
    // bears the built-in name, since the system list has none for 28592.
    ASSERT_EQ(map.Rows().size(), 2 + system.List.size() + 1);
    EXPECT_EQ(map.Rows().back().Name, Latin1("Central European (ISO)"));
    // A locale code page that no built-in row has adds nothing.
    SetCodePageOverride(1258, 1258);
    const TCharsetTable other(F::CharsetMap, &system);
    EXPECT_EQ(other.Rows().size(), 2 + system.List.size());
}

TEST_F(CharsetMapTest, EncodingLists) {
    FakeService system = SmallSystem();
    // Inserted directly behind the first 1251 row. The table then holds the name twice, but the
    // lists below must show it once.
    system.List.insert(system.List.begin() + 3, Rec("Cyrillic (Windows)", 1251, "cp1251")); // repeated name
    const TCharsetTable map(F::CharsetMap, &system);
    const TCharsetTable unit(F::unitCharsetMap, &system);
    const QString ansi = Latin1("Western European (Windows)"), u8 = Latin1("Unicode (UTF-8)"),
                  u16 = Latin1("Unicode"), be = Latin1("Unicode (Big-Endian)");
    // The stale entry shows that filling replaces the list's contents and does not append to them.
    QStringList list{Latin1("old entry")};

    // The order is automatic detection, the ANSI code page, UTF-8, 1200 and 1201, then the
    // remaining rows in table order. A page moved to the front is not repeated further down.
    map.FillEncodingList(list, false, false);
    EXPECT_EQ(list, (QStringList{Latin1("Auto Detect"), ansi, u8, u16, be, Latin1("Latin (3)"),
                                 Latin1("Cyrillic (Windows)"), Latin1("Thai (Windows)")}));
    // With variants on, the three Unicode encodings get a second entry ending in " []", and the
    // others do not. "Auto Detect" loses its place at the top and falls back to its position as
    // the table's first row, behind the preferred encodings.
    map.FillEncodingList(list, true, false);
    EXPECT_EQ(list, (QStringList{ansi, u8, u8 + " []", u16, u16 + " []", be, be + " []", Latin1("Auto Detect"),
                                 Latin1("Latin (3)"), Latin1("Cyrillic (Windows)"), Latin1("Thai (Windows)")}));

    // This flavour has no row for automatic detection. The last argument is what puts
    // "Auto-Detect" at the top, and without it the list starts with the ANSI code page.
    unit.FillEncodingList(list, false, true);
    EXPECT_EQ(list, (QStringList{Latin1("Auto-Detect"), ansi, u8, u16, be, Latin1("US-ASCII"), Latin1("Latin (9)"),
                                 Latin1("Cyrillic (Windows)"), Latin1("Thai (Windows)")}));
    unit.FillEncodingList(list, false, false);
    EXPECT_EQ(list.first(), ansi);
    unit.FillEncodingList(list, true, true); // variants leave "Auto-Detect" out
    EXPECT_EQ(list.mid(0, 3), (QStringList{ansi, u8, u8 + " []"}));
    EXPECT_FALSE(list.contains(Latin1("Auto-Detect")));
}

TEST_F(CharsetMapTest, EncodingListsOfTheSystemUnits) {
    QStringList list;
    // These static calls use the real system's code pages, whose names differ between machines.
    // The expected names are therefore looked up by number and not spelled out.
    CharsetMap::FillEncodingList(list, false);
    ASSERT_GE(list.size(), 5);
    EXPECT_EQ(list.mid(0, 5), (QStringList{CharsetMap::CodePageToName(50001), CharsetMap::CodePageToName(1252),
                                           CharsetMap::CodePageToName(65001), CharsetMap::CodePageToName(1200),
                                           CharsetMap::CodePageToName(1201)}));
    EXPECT_EQ(list.first(), Latin1("Auto Detect"));
    EXPECT_EQ(list.count(list[2]), 1);
    unitCharsetMap::FillEncodingList(list, false, true);
    EXPECT_EQ(list.first(), Latin1("Auto-Detect"));
    // The default of 0 differs from all four expected pages, so a name that is listed but cannot
    // be read back shows up as a failure.
    EXPECT_EQ(unitCharsetMap::NameToCodePage(list[1], 0), 1252);
    EXPECT_EQ(unitCharsetMap::NameToCodePage(list[2], 0), 65001);
    EXPECT_EQ(unitCharsetMap::NameToCodePage(list[3], 0), 1200);
    EXPECT_EQ(unitCharsetMap::NameToCodePage(list[4], 0), 1201);
}

// The lists name each encoding once, by the names a Linux user knows; the names stored before still read.
TEST_F(CharsetMapTest, EncodingListsNameEachEncodingOnceAndEarlierNamesStillRead) {
    QStringList list;
    unitCharsetMap::FillEncodingList(list, false, true);
    for (const char* name : {"UTF-16 LE", "UTF-16 BE", "US-ASCII"}) EXPECT_EQ(list.count(Latin1(name)), 1) << name;
    for (const char* name : {"Unicode", "Unicode (Big-Endian)", "US ASCII"}) EXPECT_FALSE(list.contains(Latin1(name))) << name;
    std::vector<int> pages;
    for (const QString& n : list) {
        // Turning the names back into numbers catches two different names for the same page, which
        // comparing strings would miss. "Auto-Detect" becomes 50001 and so counts as a page of its
        // own.
        const int cp = unitCharsetMap::NameToCodePage(n, -1);
        EXPECT_EQ(std::count(pages.begin(), pages.end(), cp), 0) << qPrintable(n) << " names a page listed before";
        pages.push_back(cp);
    }
    EXPECT_EQ(unitCharsetMap::CodePageToName(1200), Latin1("UTF-16 LE"));
    EXPECT_EQ(unitCharsetMap::CodePageToName(1201), Latin1("UTF-16 BE"));
    const struct { const char* Name; int CodePage; } earlier[] = {
        {"US ASCII", 20127}, {"US-ASCII", 20127}, {"us ascii", 20127}, {"Unicode", 1200}, {"Unicode (Big-Endian)", 1201},
        {"UTF-16 LE", 1200}, {"UTF-16 BE", 1201}, {"Unicode (UTF-8)", 65001},
    };
    for (const auto& e : earlier) EXPECT_EQ(unitCharsetMap::NameToCodePage(Latin1(e.Name), -1), e.CodePage) << e.Name;
}

TEST_F(CharsetMapTest, DetectionFillsTheCandidateList) {
    FakeService system = SmallSystem();
    // The first number is the code page, the second is printed after "|" and the third after "#":
    // {1251, 80, 70} ends in "|80#70", and the 0 in the second entry is printed as -1.
    system.Found = {{1251, 80, 70}, {20127, 20, 0}, {4711, 5, -3}};
    const TCharsetTable map(F::CharsetMap, &system);
    QStringList plain;
    map.FillEncodingList(plain, false, false);

    QStringList list;
    // The last argument is the default code page. It stands in for a US-ASCII finding, so the
    // 20127 candidate appears as Thai, 874.
    EXPECT_EQ(map.DetectCodePages(QByteArray("text"), list, 874), 1251);
    // Candidates first (US-ASCII under the default code page's name, confidences of 0 or less as -1), then
    // the encoding list without the candidates' plain names; neither a page the table does not know nor
    // automatic detection is offered as an encoding to read the file in.
    QStringList expected{Latin1("Cyrillic (Windows)|80#70"), Latin1("Thai (Windows)|20#-1")};
    // The plain list has eight names. Less the two candidates and "Auto Detect" that leaves five,
    // so seven entries are expected in all, with the five in their usual order.
    for (const QString& name : plain)
        if (name != Latin1("Cyrillic (Windows)") && name != Latin1("Thai (Windows)") && name != Latin1("Auto Detect"))
            expected.append(name);
    EXPECT_EQ(list, expected);
    // The unknown page now comes first and with the higher figures, yet it is passed over: both
    // the result and the first entry come from 1251.
    system.Found = {{4711, 90, 90}, {1251, 10, 10}};
    EXPECT_EQ(map.DetectCodePages(QByteArray("text"), list, 874), 1251);
    EXPECT_EQ(list.first(), Latin1("Cyrillic (Windows)|10#10"));

    // US-ASCII first: the default code page is the result; 0 stands for the ANSI code page.
    system.Found = {{20127, 100, 100}};
    EXPECT_EQ(map.DetectCodePages(QByteArray("text"), list, 874), 874);
    EXPECT_EQ(list.first(), Latin1("Thai (Windows)|100#100"));
    EXPECT_EQ(map.DetectCodePages(QByteArray("text"), list, 0), 1252);
    EXPECT_EQ(list.first(), Latin1("Western European (Windows)|100#100"));

    // The sample the loader spreads over a file is looked at whole, up to 64 KB.
    map.DetectCodePages(QByteArray(20000, 'x'), list, 0);
    EXPECT_EQ(system.LastSample.size(), 20000);
    // The service is given the first 64 * 1024 = 65536 bytes' worth and no more, while the 20000
    // bytes above arrived uncut.
    map.DetectCodePages(QByteArray(100000, 'x'), list, 0);
    EXPECT_EQ(system.LastSample.size(), 65536);
}

TEST_F(CharsetMapTest, DetectionWithoutResultsLeavesTheListAlone) {
    FakeService system = SmallSystem();
    const TCharsetTable map(F::CharsetMap, &system);
    const TCharsetTable noService(F::CharsetMap, nullptr);
    QStringList list{Latin1("mine")};
    // Found is empty here, so the service is asked but names nothing. The caller's default comes
    // back, and a default of 0 still turns into the ANSI code page when there is no service at
    // all. The list must not be cleared before there is a candidate to put in it.
    EXPECT_EQ(map.DetectCodePages(QByteArray("text"), list, 1251), 1251);
    EXPECT_EQ(noService.DetectCodePages(QByteArray("text"), list, 0), 1252);
    EXPECT_EQ(list, QStringList{Latin1("mine")});
}

TEST_F(CharsetMapTest, DetectionOfRealSamples) {
    // Written as UTF-16 escapes, so the text does not depend on the encoding in which the compiler
    // reads the source.
    const QString russian = QString::fromUtf16(
        u"\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440! \u042D\u0442\u043E \u043F\u0440\u043E\u0432\u0435"
        u"\u0440\u043A\u0430 \u043A\u043E\u0434\u0438\u0440\u043E\u0432\u043A\u0438 \u0442\u0435\u043A\u0441\u0442"
        u"\u0430, \u0447\u0442\u043E\u0431\u044B \u0434\u0435\u0442\u0435\u043A\u0442\u043E\u0440 \u043F\u043E\u043D"
        u"\u044F\u043B \u0435\u0433\u043E.");
    QString japanese;
    for (int i = 0; i < 10; ++i)
        japanese += QString::fromUtf16(u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8\u3067\u3059\u3002");
    // Name is compared as a prefix. Where it stops at "#", the last figure may vary with the
    // detector. The truncated case cuts two bytes from a text ending in a three-byte character, so
    // it ends in a lone lead byte and must still count as UTF-8. The Danish literal is split
    // because a \x escape swallows all hex digits that follow: "\xa6b" would be one escape.
    const struct { const char* Label; QByteArray Bytes; int Best; const char* Name; } cases[] = {
        {"ascii", QByteArray("Just ASCII.\r\n"), 1251, "Cyrillic (Windows)|100#100"},
        {"utf-8", russian.toUtf8(), 65001, "Unicode (UTF-8)|100#"},
        {"windows-1251", CharsetMap::EncodeAnsi(russian, 1251), 1251, "Cyrillic (Windows)|100#"},
        {"shift-jis", CharsetMap::EncodeAnsi(japanese, 932), 932, "Japanese (Shift-JIS)|100#"},
        {"truncated utf-8", japanese.toUtf8().chopped(2), 65001, "Unicode (UTF-8)|100#"},
        // uchardet reads it as Central European, ICU as Western European: the locale's page (1252 here) wins.
        {"latin-1 french", QByteArray("\xe9t\xe9 \xe0 la plage"), 1252, "Western European (Windows)|100#"},
        {"latin-1 danish", CharsetMap::EncodeAnsi(QString::fromUtf8("\xc3\x85rets \xc3\xa6" "bler og s\xc3\xb8" "de p\xc3\xa6rer"), 1252), 1252,
         "Western European (Windows)|100#"},
    };
    QStringList plain;
    CharsetMap::FillEncodingList(plain, false);
    for (const auto& c : cases) {
        QStringList list;
        EXPECT_EQ(CharsetMap::DetectCodePages(c.Bytes, list, 1251), c.Best) << c.Label;
        ASSERT_FALSE(list.isEmpty()) << c.Label;
        EXPECT_TRUE(list.first().startsWith(Latin1(c.Name))) << c.Label << " " << list.first().toStdString();
        // The bar tells candidates from plain entries, as in "Cyrillic (Windows)|100#100".
        const qsizetype candidates = std::count_if(list.begin(), list.end(), [](const QString& s) { return s.contains(u'|'); });
        // A candidate takes the place of its plain name, so the total must be exactly one shorter
        // than the plain list, whatever number of candidates the detector returns.
        EXPECT_EQ(list.size() - candidates, plain.size() - candidates - 1) << c.Label; // less "Auto Detect"
        EXPECT_FALSE(list.contains(Latin1("Auto Detect"))) << c.Label;
    }
    // Input that is no text gives the default code page and leaves the list as it was.
    QByteArray binary;
    // 7919 is odd, so the remainders run through all 256 byte values, zero included, before they
    // repeat. The bytes look random but are the same on each run.
    for (int i = 0; i < 2000; ++i) binary.append(char((i * 7919) % 256));
    for (const QByteArray& bad : {QByteArray(), binary, QByteArray(64, '\0')}) {
        QStringList list{Latin1("unchanged")};
        EXPECT_EQ(CharsetMap::DetectCodePages(bad, list, 1250), 1250);
        EXPECT_EQ(list, QStringList{Latin1("unchanged")});
    }
}

TEST_F(CharsetMapTest, EncodeAnsiMarkersAndFallbacks) {
    const QString e = QString(QChar(0xE9));
    EXPECT_EQ(CharsetMap::EncodeAnsi(e, 1252), QByteArray("\xE9"));
    EXPECT_EQ(CharsetMap::EncodeAnsi(e, 65001), QByteArray("\xC3\xA9"));
    EXPECT_EQ(CharsetMap::EncodeAnsi(e, -1), QByteArray("?")); // the default code page, US-ASCII
    EXPECT_EQ(unitCharsetMap::EncodeAnsi(e, -1), QByteArray("?"));
    EXPECT_EQ(CharsetMap::EncodeAnsi(e, 0), QByteArray("\xE9")); // 0: the ANSI code page
    EXPECT_EQ(unitCharsetMap::EncodeUtf8(e), QByteArray("\xC3\xA9"));
    // CharsetMap writes ISO Latin-1 as Windows-1252; unitCharsetMap does not.
    EXPECT_EQ(CharsetMap::EncodeAnsi(u"\u20AC", 28591), QByteArray("\x80"));
    EXPECT_EQ(unitCharsetMap::EncodeAnsi(u"\u20AC", 28591), QByteArray("?"));
    // Characters the code page cannot hold become "?"; a code page that converts nothing falls back to ANSI.
    EXPECT_EQ(CharsetMap::EncodeAnsi(u"a\u4E2D", 1251), QByteArray("a?"));
    // Changes the ANSI code page to one that holds U+042F, as byte 0xDF. Under the fixture's 1252
    // the fallback would give "?" and could not be told from a failed conversion.
    SetCodePageOverride(1251, 866);
    EXPECT_EQ(CharsetMap::EncodeAnsi(u"\u042F", 4711), QByteArray("\xDF"));
    EXPECT_EQ(unitCharsetMap::EncodeAnsi(u"\u042F", 50001), QByteArray("\xDF"));
    EXPECT_EQ(CharsetMap::EncodeAnsi(QString(), 1251), QByteArray());
}

TEST_F(CharsetMapTest, DecodeAnsiMarkersAndFallbacks) {
    QString s = Latin1("kept");
    // Empty input is reported as false and leaves the output as it was. That differs from the
    // failures at the end of this test, which return false but do write text.
    EXPECT_FALSE(CharsetMap::DecodeAnsi(QByteArray(), s, 1252));
    EXPECT_FALSE(unitCharsetMap::DecodeAnsi(QByteArray(), s, 1252));
    EXPECT_EQ(s, Latin1("kept"));
    EXPECT_TRUE(CharsetMap::DecodeAnsi(QByteArray("\xC3\xA9"), s, 65001));
    EXPECT_EQ(s, QString(QChar(0xE9)));
    // CharsetMap takes 0 for the default code page (US-ASCII), unitCharsetMap -1; unitCharsetMap's 0 is ANSI.
    EXPECT_TRUE(CharsetMap::DecodeAnsi(QByteArray("\xE9"), s, 0));
    EXPECT_EQ(s, QString(QChar(QChar::ReplacementCharacter)));
    EXPECT_TRUE(unitCharsetMap::DecodeAnsi(QByteArray("\xE9"), s, -1));
    EXPECT_EQ(s, QString(QChar(QChar::ReplacementCharacter)));
    EXPECT_TRUE(unitCharsetMap::DecodeAnsi(QByteArray("\xE9"), s, 0));
    EXPECT_EQ(s, QString(QChar(0xE9)));
    EXPECT_TRUE(CharsetMap::DecodeAnsi(QByteArray("\x80"), s, 28591));
    EXPECT_EQ(s, QString(QChar(0x20AC)));
    EXPECT_TRUE(unitCharsetMap::DecodeAnsi(QByteArray("\x80"), s, 28591));
    EXPECT_EQ(s, QString(QChar(0x80)));
    // Nothing converts: false, and the bytes read in the ANSI code page.
    SetCodePageOverride(1251, 866);
    // The letter U+042F proves that the fallback used the overridden page, as 0xDF is a different
    // letter in 1252. A caller that gets false must not assume its string is unchanged.
    EXPECT_FALSE(CharsetMap::DecodeAnsi(QByteArray("\xDF"), s, -1));
    EXPECT_EQ(s, QString(QChar(0x042F)));
    EXPECT_FALSE(unitCharsetMap::DecodeAnsi(QByteArray("\xDF"), s, 4711));
    EXPECT_EQ(s, QString(QChar(0x042F)));
}

TEST_F(CharsetMapTest, BufferConversions) {
    QString s = Latin1("kept");
    // A null buffer is refused even with a length of 3, and the output stays as it was.
    EXPECT_FALSE(CharsetMap::DecodeBufferToString(nullptr, 3, s, 1252));
    EXPECT_EQ(s, Latin1("kept"));
    EXPECT_TRUE(CharsetMap::DecodeBufferToString("a\xE9", 2, s, 28591));
    EXPECT_EQ(s, QString::fromUtf16(u"a\u00E9"));
    EXPECT_FALSE(CharsetMap::DecodeBufferToString("ab\0cd", 5, s, 4711)); // fallback stops at the zero byte
    EXPECT_EQ(s, Latin1("ab"));

    QChar wide[16];
    EXPECT_EQ(CharsetMap::DecodeBuffer(1252, "abc", 0, wide), 0);
    // The result counts UTF-16 units, not bytes: 0x82 0xA0 is one Japanese character and "z"
    // another, so three bytes give 2. The caller needs this count to know how much of its array
    // was filled.
    EXPECT_EQ(CharsetMap::DecodeBuffer(932, "\x82\xA0z", 3, wide), 2);
    EXPECT_EQ(QString(wide, 2), QString::fromUtf16(u"\u3042z"));
    EXPECT_EQ(CharsetMap::DecodeBuffer(28591, "\x80", 1, wide), 1);
    EXPECT_EQ(wide[0], QChar(0x20AC));

    char bytes[16] = {};
    const QString text = QString::fromUtf16(u"\u3042z");
    // Here the count passed in is in characters and the result in bytes, so 2 becomes 3. The array
    // must be large enough for the encoded form.
    EXPECT_EQ(CharsetMap::EncodeBuffer(932, text.constData(), 2, bytes), 3);
    EXPECT_EQ(QByteArray(bytes, 3), QByteArray("\x82\xA0z"));
    // Nothing converts: the characters in the ANSI code page, exactly Count bytes.
    EXPECT_EQ(CharsetMap::EncodeBuffer(4711, text.constData(), 2, bytes), 2);
    EXPECT_EQ(QByteArray(bytes, 2), QByteArray("?z"));
    // The caller's room is respected.
    EXPECT_EQ(CharsetMap::EncodeBuffer(65001, text.constData(), 2, bytes, 2), 2);
}

TEST_F(CharsetMapTest, EditorConverters) {
    QString out = Latin1("kept");
    EXPECT_FALSE(CodePageToWide(QByteArray(), out, 1252));
    EXPECT_EQ(out, Latin1("kept"));
    EXPECT_TRUE(CodePageToWide(QByteArray("\xD0\xAF"), out, 65001));
    EXPECT_EQ(out, QString(QChar(0x042F)));
    EXPECT_TRUE(WideToCodePage(QString(), 1251).isEmpty());
    EXPECT_EQ(WideToCodePage(u"\u042F", 1251), QByteArray("\xDF"));
    // 1251 + 65536 is 66787, whose low 16 bits are 1251 again, so the result must match the line
    // above.
    EXPECT_EQ(WideToCodePage(u"\u042F", 1251 + 65536), QByteArray("\xDF")); // the code page as 16 bits
    // Longer than a 16-bit count can express, so lengths must not be cut on the way. In 1251 this
    // letter takes one byte, which makes both directions 300000 units long.
    const QString big = QString(300000, QChar(0x042F));
    EXPECT_EQ(WideToCodePage(big, 1251), QByteArray(300000, '\xDF'));
    EXPECT_TRUE(CodePageToWide(QByteArray(300000, '\xDF'), out, 1251));
    EXPECT_EQ(out, big);
}

TEST_F(CharsetMapTest, WideStringListsGetTheSameLists) {
    QStringList expected;
    TElWideStringList list;
    list.Add(Latin1("old"));
    unitCharsetMap::FillEncodingList(expected, true, false);
    unitCharsetMap::FillEncodingList(list, true, false);
    EXPECT_EQ(StringsOf(list), expected);
    CharsetMap::FillEncodingList(expected, false);
    // The list still holds the entries of the previous call, so this also checks that they are
    // replaced.
    CharsetMap::FillEncodingList(list, false);
    EXPECT_EQ(StringsOf(list), expected);

    QStringList plainCandidates;
    TElWideStringList candidates;
    const QByteArray utf8 = QString::fromUtf16(u"Gr\u00FC\u00DFe aus K\u00F6ln").toUtf8();
    // Both lists are filled by the calls inside this comparison, and the next check relies on
    // that.
    EXPECT_EQ(CharsetMap::DetectCodePages(utf8, candidates, 0), CharsetMap::DetectCodePages(utf8, plainCandidates, 0));
    EXPECT_EQ(StringsOf(candidates), plainCandidates);
    TElWideStringList untouched;
    untouched.Add(Latin1("mine"));
    EXPECT_EQ(CharsetMap::DetectCodePages(QByteArray(), untouched, 1250), 1250);
    EXPECT_EQ(StringsOf(untouched), QStringList{Latin1("mine")});
}

TEST_F(CharsetMapTest, TableIsBuiltOnceWhenThreadsStartTogether) {
    FakeService system = SmallSystem();
    // Nothing reads the rows before the threads start, so their first calls meet on a table that
    // has not been used yet.
    const TCharsetTable map(F::CharsetMap, &system);
    std::vector<std::thread> threads;
    // Given its full size at once: the threads hold references to the elements, which would dangle
    // if the vector grew while they ran.
    std::vector<QStringList> lists(6);
    for (auto& list : lists) threads.emplace_back([&map, &list] { map.FillEncodingList(list, false, false); });
    // All threads must be done before their lists are read, and before the table and the service
    // go out of scope.
    for (auto& t : threads) t.join();
    // Eight rows are expected, two seed rows and six from the system. Rows added a second time by
    // a competing thread would raise the count.
    EXPECT_EQ(map.Rows().size(), 2 + system.List.size());
    for (const auto& list : lists) EXPECT_EQ(list, lists.front());
}
