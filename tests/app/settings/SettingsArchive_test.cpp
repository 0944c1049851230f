// Settings export and import on a data folder in a temporary place: the check-state file, the archive's names,
// the dialog's items after an import, the name proposal, the secrets item, the event-script question; and the
// file associations as desktop entries in a temporary XDG data and config home.
#include "app/settings/FileAssociations.h"
#include "app/settings/ImportExportForm.h"
#include "app/settings/SettingsArchive.h"
#include "app/sites/QvSevenzip.h"
#include "common/MemIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMimeDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace SettingsArchive_test {

using namespace SettingsArchive;

// Runs whole exports and imports through the real form, with its file choice, messages, questions
// and restart replaced by callbacks that record or answer at once, so no test waits for a user.
// TArchiveFixture gives each test its own small data folder; a test ticks items, exports, alters
// or deletes files, then calls PrepareImport and RunImport in that order and compares what is on
// disk. TAssociationsFixture points the XDG variables at a temporary folder and records the
// commands that would be started, so the desktop's own associations stay untouched.
void Put(const QString& Path, const QByteArray& Bytes) {
    QDir().mkpath(QFileInfo(Path).path());
    QFile f(Path);
    // A fatal failure here leaves only this helper; the calling test goes on without the file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}
// A missing file and an empty one both give an empty array, so a comparison with real content also
// fails when the file was never written.
QByteArray Read(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct TArchiveFixture : ::testing::Test {
    QTemporaryDir Dir;
    QString Data, Settings, Zip;
    QStringList Messages, Questions, Shown;
    bool Answer = true;
    int Restarts = 0;
    // The tests tie these files to items by number: 0 packs the settings file, 2 the keyboard
    // file, and 4 and 7 together the clip and the key file.
    void SetUp() override {
        Data = Dir.filePath("data");
        Settings = Data + "/Quillon.ini";
        Zip = Dir.filePath("x.zip");
        Put(Settings, "settings");
        Put(Data + "/Data/Quillon.kbd", "keys");
        Put(Data + "/Data/Clips/a/b.txt", "clip");
        Put(Data + "/Data/Cert/id_rsa", "private");
    }
    // The callbacks keep a pointer to the fixture, so the form must not outlive it. Archive is
    // captured by value and handed back as the user's choice whatever name is proposed.
    std::unique_ptr<TImportExportForm> Form(bool Import, const QString& Archive) {
        auto f = std::make_unique<TImportExportForm>(nullptr, Data, Settings, nullptr);
        f->FImport = Import;
        f->OnChooseArchive = [Archive](bool, const QString&) { return Archive; };
        f->OnMessage = [this](const QString& T) { Messages << T; };
        // Answer is read when the question comes, not when the form is made, so a test may change
        // it up to the moment of RunImport.
        f->OnAsk = [this](const QString& T) {
            Questions << T;
            return Answer;
        };
        f->OnShowArchive = [this](const QString& A) { Shown << A; };
        f->OnRestart = [this] { ++Restarts; };
        return f;
    }
    // Clears every item first, so the outcome does not depend on what the form ticks by default.
    // Ticking goes through the list's items and so raises the same change signal as a click, which
    // is how the secrets warning appears without a user.
    static void CheckOnly(TImportExportForm& F, std::initializer_list<int> Items) {
        for (int i = 0; i < kItems; ++i) F.ListBox1->item(i)->setCheckState(Qt::Unchecked);
        for (int i : Items) F.ListBox1->item(i)->setCheckState(Qt::Checked);
    }
    // If the archive cannot be listed, the test is marked failed and goes on with whatever entries
    // were read.
    QStringList Names(const QString& Archive) {
        QList<TQvSevenzip::TEntry> e;
        QString error;
        EXPECT_TRUE(TQvSevenzip().List(Archive, e, error)) << error.toStdString();
        QStringList out;
        for (const auto& x : e)
            if (x.Kind == TQvSevenzip::TEntryKind::File) out << x.Name;
        // Sorting makes the comparison independent of the order in the archive. It goes by
        // character code, so "Data/..." and "Quillon.ini" come before "_cbStates.txt".
        out.sort();
        return out;
    }
};

TEST_F(TArchiveFixture, KeyboardOnlyExportImportsBackWithOnlyThatItem) {
    auto ex = Form(false, Dir.filePath("x"));
    EXPECT_EQ(ex->ListBox1->item(kSecretsItem)->checkState(), Qt::Unchecked);
    CheckOnly(*ex, {2});
    ASSERT_TRUE(ex->RunExport());
    EXPECT_EQ(ex->LastArchive(), Zip);  // ".zip" appended
    EXPECT_EQ(Shown, QStringList{Zip});
    EXPECT_EQ(Names(Zip), (QStringList{"Data/Quillon.kbd", "_cbStates.txt"}));
    // The staging folder is only a halfway place: a finished export has to leave none behind.
    EXPECT_FALSE(QFileInfo::exists(StagingFolder(Data)));

    // The file must differ from the archived one, or the later check for "keys" would pass even if
    // the import wrote nothing.
    Put(Data + "/Data/Quillon.kbd", "changed");
    auto im = Form(true, Zip);
    ASSERT_TRUE(im->PrepareImport());
    // The dialog offers just what the archive holds: item 2 is ticked and enabled, the others are
    // unticked and cannot be chosen.
    for (int i = 0; i < kItems; ++i) {
        EXPECT_EQ(im->ListBox1->item(i)->checkState() == Qt::Checked, i == 2) << i;
        EXPECT_EQ(bool(im->ListBox1->item(i)->flags() & Qt::ItemIsEnabled), i == 2) << i;
    }
    QList<bool> states;
    QString error;
    ASSERT_TRUE(ReadStates(Data, states, error));
    // PrepareImport has unpacked the archive but not yet touched the data, so the staging folder
    // still exists. There is one line per item, -1 for ticked and 0 for not: two zeros, the -1 of
    // item 2 and nine more zeros make twelve.
    EXPECT_EQ(Read(StagingFolder(Data) + "/_cbStates.txt"),
              QByteArray("0\r\n0\r\n-1\r\n") + QByteArray("0\r\n").repeated(9));
    ASSERT_TRUE(im->RunImport());
    EXPECT_EQ(Read(Data + "/Data/Quillon.kbd"), "keys");
    EXPECT_EQ(Restarts, 1);
    EXPECT_FALSE(QFileInfo::exists(StagingFolder(Data)));
}

TEST_F(TArchiveFixture, SecretsWarnAndMakeAnOwnerOnlyArchiveAndShortStatesAreRefused) {
    auto ex = Form(false, Zip);
    CheckOnly(*ex, {0, 4, 7});
    EXPECT_EQ(Messages.size(), 1);  // ticking the secrets item says what it means
    ASSERT_TRUE(ex->RunExport());
    const QFileDevice::Permissions p = QFileInfo(Zip).permissions();
    // One of these bits is enough to fail. A file made under the common umask 022 has mode 644,
    // and its read bits for group and others would be caught here.
    EXPECT_FALSE(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther));
    EXPECT_EQ(Names(Zip), (QStringList{"Data/Cert/id_rsa", "Data/Clips/a/b.txt", "Quillon.ini", "_cbStates.txt"}));

    // An archive whose states file is short gives a message and no dialog.
    QDir().mkpath(Dir.filePath("short"));
    // Two lines, where a full states file has one for each of the kItems items.
    Put(Dir.filePath("short/_cbStates.txt"), "-1\r\n0\r\n");
    QString error;
    ASSERT_TRUE(TQvSevenzip().Compress(Dir.filePath("short"), Dir.filePath("short.zip"), TQvSevenzip::TArchiveFormat::Zip, error));
    // The warning from ticking the secrets item is still in the list and would spoil the count
    // below.
    Messages.clear();
    auto im = Form(true, Dir.filePath("short.zip"));
    EXPECT_FALSE(im->PrepareImport());
    EXPECT_EQ(Messages.size(), 1);
}

TEST_F(TArchiveFixture, NameProposalAndZipExtension) {
    // Date and time parts are padded to two digits, but milliseconds are not: 7 gives ".7", not
    // ".007".
    EXPECT_EQ(ProposedName(QDateTime(QDate(2025, 3, 3), QTime(14, 5, 9, 7))), "qv_2025-03-03 14.05.09.7.zip");
    EXPECT_EQ(ProposedName(QDateTime(QDate(2025, 12, 31), QTime(1, 2, 3, 456))), "qv_2025-12-31 01.02.03.456.zip");
    EXPECT_EQ(WithZipExtension("/a/x"), "/a/x.zip");
    // A ".zip" in the middle of the name is enough for the name to stay as it is.
    EXPECT_EQ(WithZipExtension("/a/my.zip.backup"), "/a/my.zip.backup");
    EXPECT_EQ(WithZipExtension("/a/x.ZIP"), "/a/x.ZIP.zip");  // the test is case-sensitive
}

TEST_F(TArchiveFixture, ImportedEventScriptsAreAskedAboutAndNoDropsThem) {
    // A tools file whose tool runs a script at start-up, and a hand-made [ScriptActions] line.
    QDir().mkpath(Data + "/Data/Tools");
    TMemIniFileW tools(Data + "/Data/Tools/Items.ini", 1200);
    tools.WriteString("Menu", "Items", "T1|");
    tools.WriteString("T1", "Title", "Start");
    tools.WriteString("T1", "Type", "1");
    tools.WriteString("T1", "Path", "/tmp/start.js");
    tools.WriteInteger("T1", "RunScriptAction", 1);
    tools.WriteString("ScriptActions", "3", "/tmp/other.js");
    // The values must be on disk before the export, which packs the file and not this object.
    tools.UpdateFile();
    auto ex = Form(false, Zip);
    CheckOnly(*ex, {0});
    ASSERT_TRUE(ex->RunExport());
    // With the file gone, whatever is read back below can only have come from the archive.
    QFile::remove(Data + "/Data/Tools/Items.ini");
    // Refusing the scripts does not cancel the import: RunImport still succeeds, and only the
    // start-up links are dropped.
    Answer = false;
    auto im = Form(true, Zip);
    ASSERT_TRUE(im->PrepareImport());
    ASSERT_TRUE(im->RunImport());
    // Both scripts are named in a single question. The check is fatal because the next lines index
    // the list.
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_TRUE(Questions[0].contains("/tmp/start.js"));
    EXPECT_TRUE(Questions[0].contains("/tmp/other.js"));
    TMemIniFileW back(Data + "/Data/Tools/Items.ini", 1200);
    // The default of -1 tells a key that was reset to 0 from one that was removed.
    EXPECT_EQ(back.ReadInteger("T1", "RunScriptAction", -1), 0);
    EXPECT_EQ(back.ReadString("T1", "Path", ""), "/tmp/start.js");  // the tool itself stays
    // Slot 3 was filled above; no slot may still name a script after the refusal.
    for (int slot = 1; slot <= 8; ++slot) EXPECT_EQ(back.ReadString("ScriptActions", QString::number(slot), ""), "") << slot;
    EXPECT_TRUE(EventScripts(Data + "/Data/Tools/Items.ini").isEmpty());
}

TEST_F(TArchiveFixture, TheExpressionLibraryIsImportedInEitherSpelling) {
    QDir().mkpath(Dir.filePath("arch/Data"));
    Put(Dir.filePath("arch/Data/Expressions.xml"), "<lib/>");
    QByteArray states;
    // Writes a line for every item, since a short states file is refused, and ticks only item 9,
    // the one that brings the library.
    for (int i = 0; i < kItems; ++i) states += i == 9 ? "-1\r\n" : "0\r\n";
    Put(Dir.filePath("arch/_cbStates.txt"), states);
    QString error;
    ASSERT_TRUE(TQvSevenzip().Compress(Dir.filePath("arch"), Zip, TQvSevenzip::TArchiveFormat::Zip, error));
    auto im = Form(true, Zip);
    ASSERT_TRUE(im->PrepareImport());
    ASSERT_TRUE(im->RunImport());
    // The archive spells the extension in lower case, yet the file must arrive in upper case. On a
    // case-sensitive file system these are two different names.
    EXPECT_EQ(Read(Data + "/Data/Expressions.XML"), "<lib/>");
}

// ---- associations

struct TAssociationsFixture : ::testing::Test {
    QTemporaryDir Dir;
    QByteArray OldData, OldConfig;
    QList<QStringList> Started;
    void SetUp() override {
        OldData = qgetenv("XDG_DATA_HOME");
        OldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", Dir.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", Dir.filePath("config").toUtf8());
        // The hook is shared by the whole program and captures this fixture, so TearDown has to
        // clear it. Returning true lets the caller go on as if the command had worked.
        FileAssociations::Run = [this](const QString& P, const QStringList& A, bool) {
            Started << (QStringList{P} + A);
            return true;
        };
    }
    void TearDown() override {
        FileAssociations::Run = nullptr;
        // A variable that was unset comes back as an empty one, which the XDG base directory rules
        // treat the same way.
        qputenv("XDG_DATA_HOME", OldData);
        qputenv("XDG_CONFIG_HOME", OldConfig);
    }
};

TEST_F(TAssociationsFixture, TypedExtensionsAreCheckedAsTheTableSays) {
    // An empty result alone does not mean refusal: "x" gives nothing and is not refused, while
    // "a/b" gives nothing and is. One leading dot is dropped and the case is kept, so ".TXT" gives
    // "TXT", but "..x" is refused.
    const struct {
        const char* Typed;
        const char* Ext;
        bool Refused;
    } cases[] = {{".TXT", "TXT", false}, {"x", "", false}, {".x", "x", false}, {"c++", "c++", false},
                 {"a/b", "", true},     {"a b", "", true}, {"$(x)", "", true}, {"..x", "", true}, {".a;b", "", true}};
    for (const auto& c : cases) {
        bool refused = false;
        EXPECT_EQ(FileAssociations::ExtensionFrom(QString::fromLatin1(c.Typed), refused), QString::fromLatin1(c.Ext)) << c.Typed;
        EXPECT_EQ(refused, c.Refused) << c.Typed;
    }
}

TEST_F(TAssociationsFixture, RegisterWritesOurEntryAndTypeAndUnregisterRemovesOnlyOurs) {
    QString error;
    ASSERT_TRUE(FileAssociations::Register("qvtestzz", "qvtestzz file", "-1", "/opt/my \"app\"/Quillon", "/d", error));
    const QByteArray entry = Read(FileAssociations::DesktopFile("qvtestzz"));
    EXPECT_TRUE(entry.contains("Name=qvtestzz file\n"));
    // The program path is quoted as a whole because of its blank, and the quotes inside it get a
    // backslash.
    EXPECT_TRUE(entry.contains("Exec=\"/opt/my \\\"app\\\"/Quillon\" %F\n")) << entry.constData();
    // Index -1 is shown with icon 8, while the entry keeps the -1 itself in its own key, as
    // checked below.
    EXPECT_TRUE(entry.contains("Icon=/d/Data/icons/8.png\n"));
    EXPECT_TRUE(entry.contains("MimeType=application/x-qvquillon-qvtestzz;\n"));
    EXPECT_TRUE(entry.contains("NoDisplay=true\n"));
    EXPECT_TRUE(entry.contains("X-QvQuillon-ImageIndex=-1\n"));
    EXPECT_TRUE(Read(FileAssociations::MimePackage("qvtestzz")).contains("<glob pattern=\"*.qvtestzz\"/>"));
    ASSERT_EQ(Started.size(), 2);
    // The order matters: the new type has to be in the database before a default program is set
    // for it.
    EXPECT_EQ(Started[0].first(), "update-mime-database");
    EXPECT_EQ(Started[1], (QStringList{"xdg-mime", "default", "QvQuillon.qvtestzz.desktop", "application/x-qvquillon-qvtestzz"}));
    // A known type keeps its database type and gets no package; icon 3 is written as the icon.
    ASSERT_TRUE(FileAssociations::Register("TXT", "TXT file", "3", "/p", "/d", error));
    EXPECT_TRUE(Read(FileAssociations::DesktopFile("TXT")).contains("MimeType=text/plain;"));
    EXPECT_TRUE(Read(FileAssociations::DesktopFile("TXT")).contains("Icon=/d/Data/icons/3.png\n"));
    EXPECT_FALSE(QFile::exists(FileAssociations::MimePackage("TXT")));
    // A foreign entry in the same folder is not listed.
    Put(Dir.filePath("data/applications/QvQuillon.foreign.desktop"), "[Desktop Entry]\nName=x\n");
    // This one has the index key but not the name prefix, and the one before has the prefix but
    // not the key. An entry needs both to be listed.
    Put(Dir.filePath("data/applications/other.desktop"), "[Desktop Entry]\nName=y\nX-QvQuillon-ImageIndex=1\n");
    const QList<FileAssociations::TRow> rows = FileAssociations::List();
    ASSERT_EQ(rows.size(), 2);
    // List puts the dot in front. An order that ignored case would place qvtestzz before TXT.
    EXPECT_EQ(rows[0].Ext, ".TXT");
    EXPECT_EQ(rows[0].Icon, "3");
    EXPECT_EQ(rows[1].Ext, ".qvtestzz");
    EXPECT_EQ(rows[1].Description, "qvtestzz file");

    // Covers three cases: a line naming only our entry disappears, a line for another program
    // stays, and a list with both loses just our part.
    Put(FileAssociations::MimeAppsList(),
        "[Default Applications]\napplication/x-qvquillon-qvtestzz=QvQuillon.qvtestzz.desktop;\ntext/html=firefox.desktop;\n"
        "[Added Associations]\ntext/plain=gedit.desktop;QvQuillon.qvtestzz.desktop;\n");
    ASSERT_TRUE(FileAssociations::Unregister("qvtestzz", error));
    EXPECT_FALSE(QFile::exists(FileAssociations::DesktopFile("qvtestzz")));
    EXPECT_FALSE(QFile::exists(FileAssociations::MimePackage("qvtestzz")));
    EXPECT_EQ(Read(FileAssociations::MimeAppsList()),
              "[Default Applications]\ntext/html=firefox.desktop;\n[Added Associations]\ntext/plain=gedit.desktop;\n");
    EXPECT_TRUE(QFile::exists(FileAssociations::DesktopFile("TXT")));
}

}  // namespace SettingsArchive_test
