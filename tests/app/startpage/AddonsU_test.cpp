// The add-on manager window on a data folder the test builds: the pages and the enabling rules, activating a
// highlighter (the settings written, an extension another highlighter owned moving over, an empty list) and
// deactivating it, the "+", "-" and Enter rules of the extension editor, the language switch and the removal of
// the active user-defined language, enabling, importing and removing an extension.
#include "app/startpage/AddonDownloadU.h"
#include "app/startpage/AddonsU.h"
#include "app/remote/TransferDialogs.h"

#include "HttpsTestServer.h"
#include "app/startpage/UpdateCheck.h"
#include "common/MemIni.h"

#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QElapsedTimer>
#include <QProcess>
#include <QProgressDialog>
#include <QTimer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace AddonFormTest {

// Creates the missing parent folders first, because opening a QFile for writing does not create
// them. WriteOnly truncates, so a second call for the same path replaces the content. A failed
// ASSERT_TRUE returns from this helper alone: the failure is recorded, but the calling test goes
// on.
void Put(const QString& Path, const QByteArray& Data) {
    QDir().mkpath(QFileInfo(Path).path());
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Data);
}

// Text as UTF-16 with a leading FF FE mark. The code units are copied in memory order, so they
// agree with that mark on a little-endian machine. QString::size() counts 16-bit units, hence the
// factor 2: "[tool]" has 6 units and gives 2 + 12 = 14 bytes.
QByteArray Utf16(const QString& Text) {
    QByteArray b("\xFF\xFE");
    b.append(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
    return b;
}

// A temporary data folder, its settings and the window working on them. Members are destroyed in
// reverse order, and the tests rely on it: Form goes first, while the settings it points to, the
// Log its callbacks write to and the folder still exist. The callbacks hold this, so a Manager has
// to stay where it was built.
struct Manager {
    QTemporaryDir Dir;
    std::unique_ptr<TMemIniFileW> Ini;
    QStringList Log;
    QString Archive;
    std::unique_ptr<TAddonForm> Form;
    // The settings text has to be on disk before the ini object is made from it, and it is written
    // as UTF-8 to match code page 65001. The folders are filled here too, before Open builds a
    // window that lists them.
    explicit Manager(const QString& Settings) {
        Put(Dir.filePath("s.ini"), Settings.toUtf8());
        Ini = std::make_unique<TMemIniFileW>(Dir.filePath("s.ini"), 65001);
        // cpp exists twice, here and under "User defined", so its name gives two entries: the
        // user-defined one and this one, which it hides. plain exists once and counts as shipped.
        Put(Dir.filePath("Syntax/cpp.syx"), "[StandardExtensions]\ndefault=cpp|h\n");
        Put(Dir.filePath("Syntax/plain.syx"), "[Options]\n");
        Put(Dir.filePath("Syntax/User defined/cpp.syx"), "[StandardExtensions]\ndefault=cpp|h\n");
        Put(Dir.filePath("Language/deu.ini"), "[Menu]\n");
        Put(Dir.filePath("Language/eng.ini"), "[Menu]\n");
        // fra starts out only as a user-defined language. Removing it therefore leaves no fra
        // user-defined entry, and a downloaded fra.ini in the parent folder becomes a hidden entry
        // beside it.
        Put(Dir.filePath("Language/User defined/fra.ini"), "[Menu]\n");
    }
    // Builds the window with callbacks that answer at once or write a word to Log, so no question
    // waits for a user and a test can compare what was called and in which order. Page uses the
    // same numbers as Entries: 1 highlighters, 2 languages, 3 extensions. A second call replaces
    // the previous window.
    TAddonForm& Open(int Page) {
        TAddonHost h;
        h.Settings = Ini.get();
        h.DataFolder = Dir.path();
        // Answers from the end of the path without reading the file, so both copies of cpp.syx
        // give ".cpp|.h" and plain.syx gives an empty string.
        h.StandardExtensions = [](const QString& File) {
            return File.endsWith("cpp.syx") ? QStringLiteral(".cpp|.h") : QString();
        };
        h.SyntaxListChanged = [this] { Log << "menus"; };
        h.ReloadLanguage = [this](bool Force) { Log << (Force ? "reload forced" : "reload"); };
        h.Warning = [this](const QString& T) { Log << "warning " + T; };
        h.Confirm = [](const QString&) { return true; };
        // Archive is read when the import asks for it, so a test has to set it before the click,
        // not necessarily before Open.
        h.ChooseArchive = [this](const QString&) { return Archive; };
        h.Today = [] { return QStringLiteral("19.12.26"); };
        h.Information = [this](const QString&) { Log << "information"; };
        // Texts of the Messages section come back as their section and key, so a warning can be
        // checked by number, as in "warning Messages 177", whatever its wording. Other sections
        // get the default text.
        h.Text = [](const QString& S, const QString& K, const QString& D) {
            return S == u"Messages" ? S + u' ' + K : D;
        };
        Form = std::make_unique<TAddonForm>(std::move(h));
        Form->SetDefaultPage(Page);
        Form->show();
        return *Form;
    }
    QString S(const char* Section, const char* Key) { return Ini->ReadString(QLatin1String(Section), QLatin1String(Key), QStringLiteral("<none>")); }
    QString V(const char* Section, const char* Key) { return Ini->ReadString(QLatin1String(Section), QLatin1String(Key), QString()); }
    QStringList Rows(QListWidget* L) {
        QStringList r;
        for (int i = 0; i < L->count(); ++i) r << L->item(i)->text();
        return r;
    }
};

// Index of an entry within Entries(Page). The tests use it as a row of the list box, so both have
// to keep the same order. The origin is part of the search because a base name can occur twice, as
// cpp does. Without a match the result is -1, and setCurrentRow(-1) selects nothing.
int RowOf(const TAddonForm& F, int Page, const QString& Base, AddonLists::TOrigin Origin) {
    for (int i = 0; i < F.Entries(Page).size(); ++i)
        if (F.Entries(Page)[i].BaseName == Base && F.Entries(Page)[i].Origin == Origin) return i;
    return -1;
}

TEST(AddonForm, ActivationMovesExtensionsAndDeactivationClears) {
    // plain owns .h in both places that record it, the [FileExt] map and its own Ext list, so the
    // activation of cpp has to change both.
    Manager m("[Syntaxlist]\nList=\n[FileExt]\n.h=plain\n[plain]\nExt=.h|.p\n");
    TAddonForm& f = m.Open(1);
    EXPECT_EQ(f.ElPageControl1->currentIndex(), 1);
    EXPECT_TRUE(f.GlyphBtnHighlighters->isChecked());
    // The hidden copy of cpp: greyed, its editor disabled.
    f.ListBox3->setCurrentRow(RowOf(f, 1, "cpp", AddonLists::TOrigin::Hidden));
    EXPECT_FALSE(f.txtExtensions->isEnabled());
    f.ListBox3->setCurrentRow(RowOf(f, 1, "cpp", AddonLists::TOrigin::UserDefined));
    EXPECT_TRUE(f.txtExtensions->isEnabled());
    // Works on the selected row, which is the user-defined cpp from the lines above.
    f.ActivateSyntax();
    EXPECT_EQ(m.S("Syntaxlist", "List"), "cpp|");
    EXPECT_EQ(m.S("Syntaxlist", "Count"), "1");
    EXPECT_EQ(m.S("cpp", "Ext"), ".cpp|.h");
    EXPECT_EQ(m.S("cpp", "File"), "cpp.syx");
    EXPECT_EQ(m.S("cpp", "Theme"), "Theme_Default");
    EXPECT_EQ(m.S("cpp Gutter", "ThemeColorStyle"), "1");
    EXPECT_EQ(m.S("FileExt", ".h"), "cpp");
    EXPECT_EQ(m.S("plain", "Ext"), ".p|");  // .h moved over
    EXPECT_EQ(m.Log, QStringList{"menus"});
    // Opened only after the activation, so it reads what was written to disk. 1200 is the code
    // page of little-endian UTF-16. The extensions end with a bar here, while the Ext value in the
    // settings does not.
    TMemIniFileW list(m.Dir.filePath("Syntax/_list.ver"), 1200);
    EXPECT_EQ(list.ReadString("cpp", "Extensions", ""), ".cpp|.h|");

    f.DeactivateSyntax();
    // Deactivating removes the mapping of .h altogether. It does not go back to plain, which lost
    // it during the activation.
    EXPECT_EQ(m.S("FileExt", ".h"), "<none>");
    EXPECT_EQ(m.S("cpp", "File"), "<none>");
    EXPECT_EQ(m.V("Syntaxlist", "List"), "");
    EXPECT_EQ(m.S("Syntaxlist", "Count"), "0");
    EXPECT_EQ(f.ExtensionsListBox->count(), 0);
}

TEST(AddonForm, ExtensionEditorRules) {
    Manager m("[Syntaxlist]\nList=plain|\n[plain]\nExt=.p\n");
    TAddonForm& f = m.Open(1);
    f.ListBox3->setCurrentRow(RowOf(f, 1, "plain", AddonLists::TOrigin::Shipped));
    EXPECT_EQ(m.Rows(f.ExtensionsListBox), QStringList{".p"});
    // The rows run in order on one list and build on each other. "x" is dropped silently. "qq"
    // gains a dot and becomes ".qq", so the same text in the next row is a duplicate and is
    // dropped silently as well. ".c" is taken as typed, and the last two are refused with a
    // message.
    struct Case {
        const char* Typed;
        bool Enter;
        const char* Added;    // empty: nothing added
        const char* Warning;  // the message shown, if any
    } cases[] = {{"x", false, "", ""},        {"qq", false, ".qq", ""},  {"qq", true, "", ""},
                 {".c", true, ".c", ""},      {".TXT", false, "", "warning Messages 177"},
                 {"nfo", false, "", "warning Messages 178"}};
    for (const Case& c : cases) {
        // New extensions go to the end, so the old count is also the row of the new item. With one
        // item, ".p", before is 1 and ".qq" is expected in row 1.
        const int before = f.ExtensionsListBox->count();
        // Cleared for each row, because the whole log is compared with that row's warning.
        m.Log.clear();
        f.txtExtensions->setText(QLatin1String(c.Typed));
        if (c.Enter) QTest::keyClick(f.txtExtensions, Qt::Key_Return);
        else f.btnAddExtension->click();
        if (*c.Added) {
            // An ASSERT, since item(before) is null when nothing was added and the next line would
            // dereference it.
            ASSERT_EQ(f.ExtensionsListBox->count(), before + 1) << c.Typed;
            EXPECT_EQ(f.ExtensionsListBox->item(before)->text(), QLatin1String(c.Added));
        } else {
            EXPECT_EQ(f.ExtensionsListBox->count(), before) << c.Typed;
        }
        EXPECT_EQ(m.Log.join(""), QLatin1String(c.Warning)) << c.Typed;
    }
    EXPECT_EQ(m.S("plain", "Ext"), ".p|.qq|.c");  // an active highlighter stores every change
    EXPECT_EQ(m.S("FileExt", ".qq"), "plain");
    // Row 1 of .p, .qq, .c is ".qq". Deleting it has to update both the Ext list and the extension
    // map, as adding it did.
    f.ExtensionsListBox->setCurrentRow(1);
    f.btnDeleteExtension->click();
    EXPECT_EQ(m.S("plain", "Ext"), ".p|.c");
    EXPECT_EQ(m.S("FileExt", ".qq"), "<none>");
}

TEST(AddonForm, LanguageSwitchAndRemovingTheActiveUserDefinedOne) {
    Manager m("[Customize]\nLanguage=fra.ini\n");
    TAddonForm& f = m.Open(2);
    const int deu = RowOf(f, 2, "deu", AddonLists::TOrigin::Shipped);
    f.ListBox4->setCurrentRow(deu);
    // deu may be removed here because fra is still the active language. Once deu is switched to,
    // the same button has to be disabled without a new selection.
    EXPECT_TRUE(f.btnLanguageRemove->isEnabled());
    f.SwitchLanguage();
    EXPECT_EQ(m.S("Customize", "Language"), "deu.ini");
    EXPECT_EQ(m.Log, QStringList{"reload"});
    EXPECT_FALSE(f.btnLanguageRemove->isEnabled()) << "the active shipped language stays";
    f.ListBox4->setCurrentRow(RowOf(f, 2, "fra", AddonLists::TOrigin::UserDefined));
    f.SwitchLanguage();
    // Drops the entry from switching back to fra, so what the log holds afterwards comes from the
    // removal alone.
    m.Log.clear();
    ASSERT_TRUE(f.btnLanguageRemove->isEnabled());
    f.btnLanguageRemove->click();
    EXPECT_FALSE(QFile::exists(m.Dir.filePath("Language/User defined/fra.ini")));
    // An ordinary switch reloads with Force false, while removing the language in use reloads with
    // Force true.
    EXPECT_EQ(m.Log, QStringList{"reload forced"});
    EXPECT_EQ(RowOf(f, 2, "fra", AddonLists::TOrigin::UserDefined), -1);
}

TEST(AddonForm, ExtensionsEnableImportAndRemove) {
    if (QStandardPaths::findExecutable("zip").isEmpty()) GTEST_SKIP() << "no zip program";
    Manager m("[Extensionlist]\nList=\n");
    QTemporaryDir src;
    Put(src.filePath("tool/tool.js"), "// script");
    // info.ini is written as UTF-16 with its mark. Its Name becomes the displayed text, and its
    // File becomes the second half of the entry stored in Extensionlist.
    Put(src.filePath("tool/info.ini"), Utf16("[tool]\r\nName=The Tool\r\nFile=tool.js\r\nAuthor=Me\r\n"));
    m.Archive = src.filePath("tool.zip");
    QProcess zip;
    // Running zip inside the source folder keeps the stored names relative, so the archive holds a
    // top folder "tool" with both files in it.
    zip.setWorkingDirectory(src.path());
    zip.start("zip", {"-r", "-q", "tool.zip", "tool"});
    ASSERT_TRUE(zip.waitForFinished(10000));
    TAddonForm& f = m.Open(3);
    f.btnImportExtension->click();
    ASSERT_EQ(f.Entries(3).size(), 1);
    EXPECT_EQ(f.Entries(3)[0].Display, "The Tool");
    // Importing only unpacks and lists the extension. Enabling it is a separate step, so the
    // stored list is still empty here.
    EXPECT_FALSE(f.Entries(3)[0].Checked);
    EXPECT_EQ(m.V("Extensionlist", "List"), "");
    f.ListBoxExtensions->setCurrentRow(0);
    f.ToggleExtension();
    // The stored entry is folder, backslash and script, closed by a bar: "tool" and "tool.js" give
    // "tool\tool.js|".
    EXPECT_EQ(m.S("Extensionlist", "List"), "tool\\tool.js|");
    EXPECT_TRUE(f.Entries(3)[0].Checked);
    // The extension is still enabled at this point, so the removal has to clear its entry in the
    // settings as well as delete its folder.
    f.btnRemoveExtension->click();
    EXPECT_EQ(m.V("Extensionlist", "List"), "");
    EXPECT_FALSE(QFileInfo::exists(m.Dir.filePath("Extensions/tool")));
    EXPECT_TRUE(f.Entries(3).isEmpty());
}

// The online check through the window against the HTTPS test server: the list signed with the configured key.
struct AddonFormOnline : ::testing::Test {
    QvHttpsServer& S = QvHttpsServer::Get();
    QString Key;
    // A skip in SetUp keeps the test body from running, so the tests can rely on a working server
    // and a non-empty Key. Settings() uses that Key and is therefore meaningful only after this
    // has run.
    void SetUp() override {
        if (!S.SkipReason().isEmpty()) GTEST_SKIP() << S.SkipReason().toStdString();
        Key = S.MakeSigningKey();
        if (Key.isEmpty()) GTEST_SKIP() << "openssl cannot make Ed25519 keys";
    }
    QString Settings() const {
        // The three values go in through one arg() call, which replaces the markers in a single
        // pass, so a percent sign inside a value is not taken for another marker.
        return QStringLiteral("[Customize]\nAddonServer=%1/addons\nCAFile=%2\nUpdatePublicKey=%3\nLanguage=eng.ini\n")
            .arg(S.BaseUrl(), S.CaFile(), Key);
    }
    // Publishes folder/_list.ver with Sections (name -> keys), each file's hash, and the signature.
    void Publish(const QString& Folder, const QMap<QString, QMap<QString, QString>>& Sections, const QMap<QString, QByteArray>& Files,
                 const QMap<QString, QByteArray>& Served) {
        // The list is built in a folder of its own and then copied to the server. Files supplies
        // the content the hashes are made from, Served the content the server hands out; passing
        // different bytes for the same name produces a download that fails its hash.
        QTemporaryDir tmp;
        TMemIniFileW list(tmp.filePath("_list.ver"), 1200);
        for (auto it = Sections.begin(); it != Sections.end(); ++it) {
            for (auto k = it.value().begin(); k != it.value().end(); ++k) list.WriteString(it.key(), k.key(), k.value());
            QString hashes;
            // A file belongs to the section whose name stands before its first dot. de_DE collects
            // de_DE.aff and de_DE.dic, giving "de_DE.aff:<hash>|de_DE.dic:<hash>|". Including the
            // dot in the comparison keeps a section from taking files of a longer name that merely
            // starts the same.
            for (auto f = Files.begin(); f != Files.end(); ++f)
                if (f.key().startsWith(it.key() + u'.')) {
                    Put(tmp.filePath(f.key()), f.value());
                    hashes += f.key() + u':' + QString::fromLatin1(UpdateCheck::FileSha256(tmp.filePath(f.key())).toHex()) + u'|';
                }
            list.WriteString(it.key(), "SHA256", hashes);
        }
        // The list has to be written out before its bytes are read back for the server.
        list.UpdateFile();
        QFile l(tmp.filePath("_list.ver"));
        l.open(QIODevice::ReadOnly);
        // The signature is made from the file as the server stores it, so it fits exactly these
        // bytes. Changing the list later calls for a new signature, while replacing a served
        // add-on file does not touch it.
        const QString served = S.WriteFile("addons/" + Folder + "/_list.ver", l.readAll());
        S.WriteFile("addons/" + Folder + "/_list.ver.sig", S.SignFileDigest(served).toLatin1());
        for (auto f = Served.begin(); f != Served.end(); ++f) S.WriteFile("addons/" + Folder + "/" + f.key(), f.value());
    }
};

TEST_F(AddonFormOnline, LanguagesCheckInstallsANewerAndANewLanguage) {
    Manager m(Settings());
    {
        // Version 2 is recorded locally and 3 is published, so deu counts as newer. fra has no
        // local section and counts as new. The block writes and closes the list before the window
        // is opened.
        TMemIniFileW local(m.Dir.filePath("Language/_list.ver"), 1200);
        local.WriteString("deu", "Version", "2");
        local.UpdateFile();
    }
    const QByteArray deu = "[Menu]\r\nm00=&Datei\r\n", fra = "[Menu]\r\nm00=&Fichier\r\n";
    Publish("language", {{"deu", {{"Name", "Deutsch"}, {"Version", "3"}, {"Author", "Team"}}}, {"fra", {{"Name", "Fran\u00e7ais"}, {"Version", "1"}}}},
            {{"deu.ini", deu}, {"fra.ini", fra}}, {{"deu.ini", deu}, {"fra.ini", fra}});
    TAddonForm& g = m.Open(2);
    g.CheckForUpdatesOnline();  // the question is answered Yes
    QFile d(m.Dir.filePath("Language/deu.ini")), r(m.Dir.filePath("Language/fra.ini"));
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    EXPECT_EQ(d.readAll(), deu);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    EXPECT_EQ(r.readAll(), fra);
    // Read afresh from disk to show that the check recorded what it installed. The accented name
    // also shows that the text survives the way through both UTF-16 lists.
    TMemIniFileW local(m.Dir.filePath("Language/_list.ver"), 1200);
    EXPECT_EQ(local.ReadString("deu", "Version", ""), "3");
    EXPECT_EQ(local.ReadString("fra", "Name", ""), "Fran\u00e7ais");
    // Downloads land in the parent folder: the user-defined fra keeps hiding the downloaded one.
    EXPECT_NE(RowOf(g, 2, "fra", AddonLists::TOrigin::Hidden), -1);
    EXPECT_TRUE(m.Log.filter("warning").isEmpty()) << m.Log.join("\n").toStdString();
    // Nothing newer now: the window says so.
    m.Log.clear();
    g.CheckForUpdatesOnline();
    // The published list is unchanged and the local one now holds the same versions, 3 and 1, so
    // nothing is left to offer and the single message is the whole log.
    EXPECT_EQ(m.Log, QStringList{"information"});
}

// A newer copy of the language in use applies at once; another language's does not reload anything.
TEST_F(AddonFormOnline, AnUpdatedActiveLanguageIsReadAgainAtOnce) {
    // deu has to be the language in use before the window opens, since only then does its update
    // call for a reload.
    Manager m(QString(Settings()).replace("Language=eng.ini", "Language=deu.ini"));
    {
        TMemIniFileW local(m.Dir.filePath("Language/_list.ver"), 1200);
        local.WriteString("deu", "Version", "2");
        local.UpdateFile();
    }
    const QByteArray deu = "[Menu]\r\nm00=&Datei neu\r\n";
    Publish("language", {{"deu", {{"Name", "Deutsch"}, {"Version", "3"}}}}, {{"deu.ini", deu}}, {{"deu.ini", deu}});
    TAddonForm& g = m.Open(2);
    g.CheckForUpdatesOnline();
    // The filter matches both kinds of reload entry, so this comparison also proves that there was
    // exactly one.
    EXPECT_EQ(m.Log.filter("reload").join("|"), "reload forced") << m.Log.join("\n").toStdString();
    // Another language than the one in use: nothing is read again.
    m.Log.clear();
    const QByteArray fra = "[Menu]\r\nm00=&Fichier\r\n";
    // deu stays at version 3, which the first check installed, so ita is the only thing to fetch.
    // It must arrive without a reload, because deu is still in use.
    Publish("language", {{"deu", {{"Name", "Deutsch"}, {"Version", "3"}}}, {"ita", {{"Name", "Italiano"}, {"Version", "1"}}}},
            {{"deu.ini", deu}, {"ita.ini", fra}}, {{"deu.ini", deu}, {"ita.ini", fra}});
    g.CheckForUpdatesOnline();
    EXPECT_TRUE(QFileInfo::exists(m.Dir.filePath("Language/ita.ini")));
    EXPECT_TRUE(m.Log.filter("reload").isEmpty()) << m.Log.join("\n").toStdString();
}

TEST_F(AddonFormOnline, TamperedExtensionArchiveInstallsNothingAndSaysWhy) {
    if (QStandardPaths::findExecutable("zip").isEmpty()) GTEST_SKIP() << "no zip program";
    Manager m(Settings());
    QTemporaryDir src;
    // Packs one version of the script and returns the archive's bytes. The old archive is deleted
    // first because zip adds to an existing file instead of starting a new one. Both versions use
    // the same names, so they differ in the script's content.
    auto zipOf = [&src](const QByteArray& Script) {
        Put(src.filePath("Tidy/tidy.js"), Script);
        Put(src.filePath("Tidy/info.ini"), Utf16("[Tidy]\r\nName=Tidy\r\nFile=tidy.js\r\n"));
        QFile::remove(src.filePath("Tidy.zip"));
        QProcess zip;
        zip.setWorkingDirectory(src.path());
        zip.start("zip", {"-r", "-q", "Tidy.zip", "Tidy"});
        zip.waitForFinished(10000);
        QFile z(src.filePath("Tidy.zip"));
        z.open(QIODevice::ReadOnly);
        return z.readAll();
    };
    const QByteArray good = zipOf("// tidy\n"), bad = zipOf("steal()\n");
    // The signed list carries the hash of the good archive while the server hands out the bad one.
    // The list itself is accepted, and the mismatch shows only when the archive has been
    // downloaded.
    Publish("extensions", {{"Tidy", {{"Name", "Tidy"}, {"File", "tidy.js"}, {"Version", "1"}}}}, {{"Tidy.zip", good}}, {{"Tidy.zip", bad}});
    TAddonForm& f = m.Open(3);
    f.CheckForUpdatesOnline();
    EXPECT_FALSE(QFileInfo::exists(m.Dir.filePath("Extensions/Tidy")));
    // An ASSERT, because first() in the next lines needs an entry to exist.
    ASSERT_EQ(m.Log.filter("warning").size(), 1) << m.Log.join("\n").toStdString();
    EXPECT_TRUE(m.Log.filter("warning").first().startsWith("warning Tidy: "));
    EXPECT_FALSE(m.Log.filter("warning").first().contains("Cannot create")) << "no folder yet for the list of a first download";
    TMemIniFileW local(m.Dir.filePath("Extensions/_list.ver"), 1200);
    EXPECT_FALSE(local.SectionExists("Tidy")) << "a failed add-on is offered again";
    // The matching archive installs.
    S.WriteFile("addons/extensions/Tidy.zip", good);
    // Only the archive was replaced. The signed list already holds its hash, and since the failed
    // attempt left no local Tidy section, the next check offers it again.
    m.Log.clear();
    f.CheckForUpdatesOnline();
    EXPECT_TRUE(QFileInfo::exists(m.Dir.filePath("Extensions/Tidy/tidy.js")));
    EXPECT_NE(RowOf(f, 3, "Tidy", AddonLists::TOrigin::Shipped), -1);
}

TEST_F(AddonFormOnline, DictionaryChooserInstallsTheCheckedOnes) {
    Manager m(Settings());
    Publish("Spell", {{"de_DE", {{"Name", "Deutsch"}, {"Version", "4"}}}, {"en_GB", {{"Name", "English (UK)"}, {"Version", "2"}}}},
            {{"de_DE.aff", "SET UTF-8\n"}, {"de_DE.dic", "1\nHaus\n"}, {"en_GB.aff", "SET UTF-8\n"}, {"en_GB.dic", "1\nhouse\n"}},
            {{"de_DE.aff", "SET UTF-8\n"}, {"de_DE.dic", "1\nHaus\n"}, {"en_GB.aff", "SET UTF-8\n"}, {"en_GB.dic", "1\nhouse\n"}});
    QStringList offered;
    // Run the chooser through the host: check the second line and Download.
    {
        // Built by hand because this test needs ExecDialog, which Open does not set. The callback
        // runs later, inside ChooseDictionaries, so offered is declared outside this block.
        TAddonHost h;
        h.Settings = m.Ini.get();
        h.DataFolder = m.Dir.path();
        h.Warning = [&m](const QString& T) { m.Log << "warning " + T; };
        // Stands in for the user. Any other dialog is rejected, which would leave offered empty
        // and fail the test. The int() casts give all returns one type, as the lambda's deduced
        // return type requires.
        h.ExecDialog = [&offered](QDialog& D) {
            auto* c = dynamic_cast<TAddonDownloadForm*>(&D);
            if (!c) return int(QDialog::Rejected);
            for (int i = 0; i < c->CheckListBox1->count(); ++i) offered << c->CheckListBox1->item(i)->text();
            // Item 1 is en_GB, the second line. de_DE is left as the dialog presents it, and the
            // checks below expect that it was not installed.
            c->CheckListBox1->item(1)->setCheckState(Qt::Checked);
            return int(QDialog::Accepted);
        };
        m.Form = std::make_unique<TAddonForm>(std::move(h));
        m.Form->show();
    }
    m.Form->ChooseDictionaries();
    EXPECT_EQ(offered, (QStringList{"de_DE - Deutsch", "en_GB - English (UK)"}));
    EXPECT_TRUE(QFileInfo::exists(m.Dir.filePath("Spell/en_GB.dic")));
    EXPECT_TRUE(QFileInfo::exists(m.Dir.filePath("Spell/en_GB.aff")));
    EXPECT_FALSE(QFileInfo::exists(m.Dir.filePath("Spell/de_DE.dic")));
    // The .aff and .dic files together make one dictionary entry on page 0.
    EXPECT_EQ(m.Form->Entries(0).size(), 1);
    TMemIniFileW local(m.Dir.filePath("Spell/_list.ver"), 1200);
    EXPECT_EQ(local.ReadString("en_GB", "Version", ""), "2");
    EXPECT_TRUE(m.Log.isEmpty()) << m.Log.join("\n").toStdString();
}

// Abort while the server stalls, then the manager goes at once: the worker ends on its own and calls nothing back.
TEST_F(AddonFormOnline, AbortMidDownloadThenCloseTheManager) {
    // The changed address makes the server stall in the middle of a transfer. Files are still
    // published under the plain addons folder.
    Manager m(Settings().replace("/addons", "/stall/addons"));
    // The list published here is overwritten just below by 256 KB of filler, which its signature
    // no longer fits. That plays no part, because the transfer is aborted before the list is
    // complete.
    Publish("language", {{"deu", {{"Name", "Deutsch"}, {"Version", "9"}}}}, {}, {});
    // The list is big enough that half of it is a real piece of a transfer.
    S.WriteFile("addons/language/_list.ver", QByteArray(256 * 1024, 'x'));
    TAddonForm& f = m.Open(2);
    // The program's transfer dialog shows the bytes of the stalled file; its Abort is pressed once they move.
    bool cancelled = false;
    int shownAt = -1;
    // CheckForUpdatesOnline does not return until the download ends, so the Abort has to come from
    // a timer firing while it waits. With the form as context object, the connection ends when the
    // form is destroyed.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &f, [&] {
        TTransferDialog* d = f.TransDlg();
        // The pointer is tested before it is used, since there is no dialog before or after a
        // download. A value of 0 means no bytes have been shown yet, so the press waits for real
        // progress.
        if (cancelled || !d || !d->isVisible() || d->ProgressBar1->value() <= 0) return;
        shownAt = d->ProgressBar1->value();
        // Set before the click, so a timer tick during the click's handling cannot press the
        // button again.
        cancelled = true;
        d->TntBitBtn1->click();
    });
    poll.start(20);
    QElapsedTimer clock;
    clock.start();
    f.CheckForUpdatesOnline();
    poll.stop();
    EXPECT_TRUE(cancelled) << "no progress reached the transfer dialog";
    EXPECT_GT(shownAt, 0);
    EXPECT_EQ(f.TransDlg(), nullptr) << "the dialog lives only while its download runs";
    EXPECT_LT(clock.elapsed(), 20000) << "Abort stops the stalled transfer at once";
    // Destroys the window right after the Abort, while m keeps the log and settings. The loop
    // below handles events for 1.5 seconds, so a late call from the worker would have time to show
    // up.
    m.Form.reset();
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(QFileInfo::exists(m.Dir.filePath("temp/_list.ini")));
    // An abort by the user is not reported: neither a warning nor the "information" message may
    // appear, and no callback may have written here after the window was gone.
    EXPECT_TRUE(m.Log.isEmpty()) << m.Log.join("\n").toStdString();
}

}  // namespace AddonFormTest
