// The site store on real files: the bytes it writes, the defaults it reads, the server keys and the name rule.
#include "app/sites/engine/Sites.h"
#include "common/QvIniFiles.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every test gets a fresh temporary folder and works on the real site file in it. Put and Text go
// past the store and handle the raw bytes, so a test can prepare a file the store did not write
// and check exactly what it wrote.
class SiteStore : public testing::Test {
protected:
    void SetUp() override { QDir().mkpath(Dir.path() + QStringLiteral("/Data")); }
    QString File() const { return SitesIniPath(Dir.path()); }
    // Writes the file as UTF-16 LE with mark and CR LF, as the store keeps it.
    void Put(const QString& Text) {
        // The text must come with plain LF: a CR LF passed in would turn into CR CR LF.
        QString t = Text;
        t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        // Each UTF-16 unit takes two bytes, hence the size times two; "A" is stored as 41 00 after
        // the two mark bytes.
        QByteArray b("\xFF\xFE", 2);
        b += QByteArray(reinterpret_cast<const char*>(t.utf16()), t.size() * 2);
        PutTestFile(File(), b);
    }
    QString Text() const {
        // Skips the two mark bytes and halves the rest to get the number of UTF-16 units. The line
        // ends stay CR LF, so expected texts have to spell them out.
        const QByteArray b = ReadTestFile(File());
        EXPECT_TRUE(b.startsWith(QByteArray("\xFF\xFE", 2)));
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2);
    }
    QTemporaryDir Dir;
};

TEST_F(SiteStore, ASectionWithOnlyTheLocalPathReadsTheDefaults) {
    // The section holds a single key, so every other value checked below is a default of ReadSite.
    Put(QStringLiteral("[Home]\nLocalPath=/srv/home\n"));
    auto ini = OpenSitesIni(Dir.path());
    const TSiteSettings s = ReadSite(*ini, QStringLiteral("Home"));
    EXPECT_EQ(s.LocalPath, QStringLiteral("/srv/home"));
    EXPECT_TRUE(s.IncludeHidden);
    EXPECT_TRUE(s.Profile.isEmpty());
    EXPECT_TRUE(s.TestProfile.isEmpty());
    EXPECT_FALSE(s.AutoUploadToRemote);
    EXPECT_FALSE(s.AutoUploadToTest);
    EXPECT_TRUE(s.LSPErrors && s.LSPWarnings && s.LSPInformation && s.LSPHints);
    EXPECT_TRUE(s.Servers.empty());
}

TEST_F(SiteStore, ServerKeysReadWithTheirRules) {
    // LSPCount promises three servers, but LSP1 has no name. Reading stops there, and LSP2 is not
    // reached although it has one.
    Put(QStringLiteral("[Web]\nLocalPath=/w\nLSPCount=3\n"
                       "LSP0-ServerName=php\nLSP0-Commandline=0\nLSP0-SocketClient=0\nLSP0-SocketServer=0\n"
                       "LSP0-Extensions=html|htm|\nLSP0-Environment=\"A=x y\";B=2\n"
                       "LSP2-ServerName=never\n"));
    auto ini = OpenSitesIni(Dir.path());
    const TSiteSettings s = ReadSite(*ini, QStringLiteral("Web"));
    // The unnamed second server ends the list.
    ASSERT_EQ(s.Servers.size(), 1u);
    const TLSPServerOptions& o = *s.Servers[0];
    // All three transport keys are 0 in the file, and the reader then falls back to the socket
    // server.
    EXPECT_TRUE(o.LSPSocketServer);  // no transport set
    EXPECT_FALSE(o.LSPCommandline);
    EXPECT_EQ(o.LSPPathList, QStringLiteral("Web"));  // no PathList: the site's name
    EXPECT_EQ(o.LSPPort, 2080);
    EXPECT_TRUE(o.LSPLogCommunication);
    // The bar after the last extension adds no empty item. In the environment the semicolon
    // separates, and the quotes that hold "A=x y" together are removed.
    EXPECT_EQ(o.LSPExtensions, (QStringList{QStringLiteral("html"), QStringLiteral("htm")}));
    EXPECT_EQ(o.LSPEnvironment, (QStringList{QStringLiteral("A=x y"), QStringLiteral("B=2")}));
}

TEST_F(SiteStore, WritesTheKeysInOrderAndKeepsWhatItDoesNotWrite) {
    // IncludeHiddenRemote is a key WriteSite does not write itself, so it shows whether foreign
    // keys survive. The second section shows the same for other sites.
    Put(QStringLiteral("[First]\nLocalPath=/a\nIncludeHiddenRemote=0\n\n[Second]\nLocalPath=/b\n"));
    auto ini = OpenSitesIni(Dir.path());
    TSiteSettings s = ReadSite(*ini, QStringLiteral("First"));
    s.Profile = QStringLiteral("Prod");
    // Three servers are written so that the later cut to one leaves numbered keys behind.
    for (int i = 0; i < 3; ++i) {
        auto o = std::make_unique<TLSPServerOptions>();
        o->LSPServerName = QStringLiteral("s") + QString::number(i);
        o->LSPExtensions = {QStringLiteral("html"), QStringLiteral("htm")};
        o->LSPEnvironment = {QStringLiteral("PATH=/a b")};
        o->LSPCommandline = true;
        o->LSPPort = 2080;
        o->LSPPathList = QStringLiteral("First");
        s.Servers.push_back(std::move(o));
    }
    // The third argument is the name the site has now, so writing it back under that name does not
    // count as a duplicate.
    ASSERT_EQ(WriteSite(*ini, s, QStringLiteral("First")), TSiteNameProblem::None);
    // WriteSite changes the ini object; the file has to be updated before Text() can see the
    // result on disk.
    ini->UpdateFile();
    const QString t = Text();
    // Keys already in the section keep their place and new ones follow, which is why
    // IncludeHiddenRemote stands before IncludeHidden. The environment value is quoted because of
    // its blank, and the extensions end with a bar.
    EXPECT_TRUE(t.startsWith(QStringLiteral(
        "[First]\r\nLocalPath=/a\r\nIncludeHiddenRemote=0\r\nIncludeHidden=1\r\nProfile=Prod\r\nRemoteRootPath=\r\n"
        "WebPath=\r\nAutoUploadToRemote=0\r\nTestProfile=\r\nTestRemoteRootPath=\r\nTestWebPath=\r\n"
        "AutoUploadToTest=0\r\nLSPErrors=1\r\nLSPWarnings=1\r\nLSPInformation=1\r\nLSPHints=1\r\nLSPCount=3\r\n"
        "LSP0-ServerName=s0\r\nLSP0-ServerPath=\r\nLSP0-Arguments=\r\nLSP0-ServerInitDir=\r\n"
        "LSP0-Environment=\"PATH=/a b\"\r\nLSP0-Extensions=html|htm|\r\nLSP0-Commandline=1\r\nLSP0-SocketClient=0\r\n"
        "LSP0-SocketServer=0\r\nLSP0-Host=\r\nLSP0-Port=2080\r\nLSP0-InitOptions=\r\nLSP0-PathList=First\r\n"
        "LSP0-EnableLogFile=0\r\nLSP0-LogCommunication=0\r\nLSP0-LogServerMessages=0\r\nLSP0-LogFile=\r\n"
        "LSP1-ServerName=s1\r\n")))
        << qPrintable(t);
    EXPECT_TRUE(t.endsWith(QStringLiteral("[Second]\r\nLocalPath=/b\r\n\r\n")));

    // Three servers down to one: the old keys stay, readers see one; the unwritten key survives.
    s.Servers.resize(1);
    ASSERT_EQ(WriteSite(*ini, s, QStringLiteral("First")), TSiteNameProblem::None);
    ini->UpdateFile();
    // A second object is opened from disk, so the checks see what was saved and not what the first
    // one holds in memory.
    auto again = OpenSitesIni(Dir.path());
    EXPECT_EQ(ReadSite(*again, QStringLiteral("First")).Servers.size(), 1u);
    // LSP2-ServerName is still in the file, yet ReadSite returned one server: the count limits the
    // list, not the keys present.
    EXPECT_EQ(again->ReadString(QStringLiteral("First"), QStringLiteral("LSP2-ServerName"), QString()), QStringLiteral("s2"));
    EXPECT_EQ(again->ReadString(QStringLiteral("First"), QStringLiteral("IncludeHiddenRemote"), QString()), QStringLiteral("0"));
    const auto env = ReadSite(*again, QStringLiteral("First")).Servers[0]->LSPEnvironment;
    EXPECT_EQ(env, QStringList{QStringLiteral("PATH=/a b")});
}

TEST_F(SiteStore, RefusedNamesWriteNothing) {
    Put(QStringLiteral("[Home]\nLocalPath=/h\n\n"));
    const QByteArray before = ReadTestFile(File());
    struct TCase {
        const char* Name;
        TSiteNameProblem Problem;
    };
    // A ']' is refused anywhere, a '[' only as the first character: "a]b", "x[1]" and "[x" fail,
    // while "a[b" passes below. Duplicates are found without regard to case, so "home" collides
    // with "Home".
    const TCase cases[] = {
        {"", TSiteNameProblem::Empty},          {"  ", TSiteNameProblem::Empty},
        {"*", TSiteNameProblem::Placeholder},   {"a]b", TSiteNameProblem::Bracket},
        {"[x", TSiteNameProblem::Bracket},      {"a\rb", TSiteNameProblem::LineBreak},
        {"a\nb", TSiteNameProblem::LineBreak},  {"home", TSiteNameProblem::Duplicate},
        {"HOME", TSiteNameProblem::Duplicate},  {"x[1]", TSiteNameProblem::Bracket},
    };
    auto ini = OpenSitesIni(Dir.path());
    for (const TCase& c : cases) {
        TSiteSettings s;
        s.Name = QString::fromUtf8(c.Name);
        s.LocalPath = QStringLiteral("/other");
        // Without a third argument the site counts as a new one, so an existing name is a
        // duplicate even in another case.
        EXPECT_EQ(WriteSite(*ini, s), c.Problem) << c.Name;
        // Each refusal needs a text key, so that the user can be told the reason.
        EXPECT_FALSE(SiteNameProblemKey(c.Problem).isEmpty());
    }
    // Saving after all the refusals proves that none of them left a change in the ini object: the
    // file stays the same byte for byte.
    ini->UpdateFile();
    EXPECT_EQ(ReadTestFile(File()), before);
    // A site may keep its own name in another case; "a[b" is a fine name.
    EXPECT_EQ(CheckSiteName(*ini, QStringLiteral("home"), QStringLiteral("Home")), TSiteNameProblem::None);
    EXPECT_EQ(CheckSiteName(*ini, QStringLiteral("a[b"), QString()), TSiteNameProblem::None);
}

TEST_F(SiteStore, DiscardingReloadsTheFile) {
    Put(QStringLiteral("[Home]\nLocalPath=/h\n"));
    auto ini = OpenSitesIni(Dir.path());
    // The section is erased only in memory. As UpdateFile is not called, the file still has it and
    // the reload brings it back.
    ini->EraseSection(QStringLiteral("Home"));
    EXPECT_TRUE(SiteNames(*ini).isEmpty());
    ReloadSitesIni(ini);
    EXPECT_EQ(SiteNames(*ini), QStringList{QStringLiteral("Home")});
}

// Joining puts a bar after each extension, the last one included, and splitting drops the empty
// piece this leaves. An empty list and an empty string map to each other.
TEST(SiteExtensions, JoinAndSplit) {
    EXPECT_EQ(JoinSiteExtensions({QStringLiteral("html"), QStringLiteral("htm")}), QStringLiteral("html|htm|"));
    EXPECT_EQ(SplitSiteExtensions(QStringLiteral("html|htm|")), (QStringList{QStringLiteral("html"), QStringLiteral("htm")}));
    EXPECT_EQ(JoinSiteExtensions({}), QString());
    EXPECT_TRUE(SplitSiteExtensions(QString()).isEmpty());
}

}  // namespace
