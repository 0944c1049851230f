// The add-on version lists, the checks of downloaded add-ons (list signature, per-file hashes, the rules per
// kind), the entries copied after a download, and the unpacking of extension archives. The signed cases fetch the
// server's list, its signature and the archive from the HTTPS test server with the real download worker.
#include "app/startpage/AddonArchive.h"
#include "app/startpage/AddonLists.h"
#include "app/startpage/DownloadURL.h"
#include "app/startpage/UpdateCheck.h"

#include "HttpsTestServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <archive.h>
#include <archive_entry.h>

using namespace AddonLists;

namespace AddonListsTest {

QByteArray Read(const QString& F) {
    QFile f(F);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}
// Creates the parent folders too. A failed ASSERT leaves only this helper; the calling test runs
// on.
void Write(const QString& F, const QByteArray& D) {
    QDir().mkpath(QFileInfo(F).path());
    QFile f(F);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(D);
}
QString Hex(const QByteArray& B) { return QString::fromLatin1(B.toHex()); }

// One archive entry: a file with data, or a symbolic link to Link.
struct TZipEntry {
    enum TKind { File, Symlink };
    // Not explicit, so the tests can write entries as plain brace lists: two values make a file,
    // while a link needs the kind and its target as well.
    TZipEntry(QByteArray N, QByteArray D, TKind K = File, QByteArray L = {})
        : Name(std::move(N)), Data(std::move(D)), Kind(K), Link(std::move(L)) {}
    QByteArray Name;
    QByteArray Data;
    TKind Kind;
    QByteArray Link;
};
// Builds the zip in memory with libarchive. The buffer limits an archive to 1 MiB, which is ample
// for the few short entries used here.
QByteArray MakeZip(const QList<TZipEntry>& Entries) {
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    QByteArray out(1 << 20, '\0');
    size_t used = 0;
    archive_write_open_memory(a, out.data(), size_t(out.size()), &used);
    for (const TZipEntry& e : Entries) {
        archive_entry* en = archive_entry_new();
        // The name is handed over as it stands, without tidying "..", a leading slash or odd
        // bytes; the refusal tests depend on that.
        archive_entry_set_pathname(en, e.Name.constData());
        archive_entry_set_perm(en, 0644);
        if (e.Kind == TZipEntry::Symlink) {
            archive_entry_set_filetype(en, AE_IFLNK);
            archive_entry_set_symlink(en, e.Link.constData());
            // A link has no data of its own: its target sits in the header, so the size is 0 and
            // the data step below is left out.
            archive_entry_set_size(en, 0);
        } else {
            archive_entry_set_filetype(en, AE_IFREG);
            // The size belongs to the header and must be set before archive_write_header().
            archive_entry_set_size(en, e.Data.size());
        }
        archive_write_header(a, en);
        if (e.Kind == TZipEntry::File) archive_write_data(a, e.Data.constData(), size_t(e.Data.size()));
        archive_entry_free(en);
    }
    // Closing writes the zip's directory at the end and brings used up to date, so the buffer may
    // be cut only after this.
    archive_write_close(a);
    archive_write_free(a);
    out.truncate(qsizetype(used));
    return out;
}
// The smallest extension the tests need: one folder with an info.ini and a script. Different
// script texts let a test tell an old installation from a new one.
QList<TZipEntry> GoodExtension(const QByteArray& Script = "print(1)\n") {
    return {{"Tidy/info.ini", "[Extension]\r\nName=Tidy\r\n"}, {"Tidy/tidy.js", Script}};
}

TEST(AddonVersionList, MissingFileIsEmptyAndWritesUtf16WithMarkReadBackWithoutCase) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/Syntax/_list.ver";
    QDir().mkpath(dir.path() + "/Syntax");
    {
        // Opening a file that does not exist gives a usable empty list; the block ends before the
        // bytes are read back from disk.
        auto list = OpenVersionList(file);
        TElWideStringList sections;
        list->ReadSections(sections);
        EXPECT_EQ(sections.Count(), 0);
        list->WriteString("Python", "Name", QString::fromUtf8("Python \xc3\xa9"));
        list->WriteString("Python", "Version", "12");
        list->UpdateFile();
    }
    const QByteArray bytes = Read(file);
    ASSERT_GE(bytes.size(), 4);
    // FF FE marks little-endian UTF-16, so the "[" that opens the first section follows as 5B 00,
    // low byte first.
    EXPECT_EQ(bytes.left(2), QByteArray("\xff\xfe", 2));
    EXPECT_EQ(bytes.mid(2, 2), QByteArray("[\0", 2));
    // A second list read from disk proves that the é survived the encoding, and that sections and
    // keys are found in any case.
    auto again = OpenVersionList(file);
    EXPECT_EQ(again->ReadString("PYTHON", "name", ""), QString::fromUtf8("Python \xc3\xa9"));
    EXPECT_EQ(again->ReadString("python", "VERSION", ""), "12");
}

TEST(AddonVersionList, LanguageFolderIsTheExistingOneOfAnySpellingElseLanguage) {
    QTemporaryDir dir;
    // With no folder there yet, the default spelling is returned.
    EXPECT_EQ(LanguageFolder(dir.path()), dir.path() + "/Language");
    QDir().mkpath(dir.path() + "/language");
    QDir().mkpath(dir.path() + "/EXTENSIONS");
    // The result keeps the spelling found on disk, which matters where file names are
    // case-sensitive. Spell does not exist here, so it gets its default name.
    EXPECT_EQ(LanguageFolder(dir.path()), dir.path() + "/language");
    EXPECT_EQ(ExtensionsFolder(dir.path()), dir.path() + "/EXTENSIONS");
    EXPECT_EQ(SpellFolder(dir.path()), dir.path() + "/Spell");
}

// The value is a series of name:hash pieces parted by "|", where a hash is 64 hex digits.
TEST(AddonVersionList, FileHashesKeepOnlyWellFormedPieces) {
    QTemporaryDir dir;
    auto list = OpenVersionList(dir.path() + "/_list.ver");
    const QString a(64, u'a'), b = QString(64, u'B');
    // Six pieces go in and two come out. Dropped are a hash of three digits, a piece without a
    // colon, one with 64 letters that are not hex, and one with an empty name.
    list->WriteString("deu", "SHA256",
                      "Deu.ini:" + a + "|x.syx:" + b + "|short:abc|nocolon|bad:" + QString(64, u'g') + "|:" + a + "|");
    const QMap<QString, QByteArray> h = FileHashes(*list, "DEU");
    // Names are folded to lower case, so Deu.ini is looked up as deu.ini.
    EXPECT_EQ(h.keys(), (QList<QString>{"deu.ini", "x.syx"}));
    EXPECT_EQ(Hex(h.value("deu.ini")), a);
    // The map holds the raw bytes, so an upper case hash comes back in lower case.
    EXPECT_EQ(Hex(h.value("x.syx")), b.toLower());
    // An unknown section gives an empty map, the same as a section without usable hashes.
    EXPECT_TRUE(FileHashes(*list, "fra").isEmpty());
}

// Every kind against every state of the list and of the file's hash.
TEST(AddonChecks, RulesPerKindTrustAndHash) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/deu.ini";
    Write(file, "[Misc]\r\n");
    const QByteArray good = UpdateCheck::FileSha256(file);
    // The wrong hash has the full 32 bytes, so only its content can make it fail, not its length.
    const QMap<QString, QByteArray> matching{{"deu.ini", good}}, wrong{{"deu.ini", QByteArray(32, 'x')}}, none;
    using K = TAddonKind;
    using T = TListTrust;
    using C = TFileCheck;
    // Hashes points to one of the three maps above. The rows show that trust is judged before the
    // hash: an unsigned list is refused even when the hash matches. Without a key, extensions are
    // refused outright, while a language passes with no hash at all; a hash that is listed and
    // wrong still stops a dictionary.
    struct Case {
        K Kind;
        T Trust;
        const QMap<QString, QByteArray>* Hashes;
        C Want;
    } cases[] = {
        {K::Extensions, T::Signed, &matching, C::Ok},
        {K::Extensions, T::Signed, &wrong, C::HashMismatch},
        {K::Extensions, T::Signed, &none, C::NoHash},
        {K::Extensions, T::NoKey, &matching, C::NoKey},
        {K::Extensions, T::Unsigned, &matching, C::NotSigned},
        {K::Extensions, T::BadSignature, &matching, C::NotSigned},
        {K::Languages, T::Signed, &matching, C::Ok},
        {K::Languages, T::Signed, &none, C::NoHash},
        {K::Languages, T::NoKey, &none, C::Ok},
        {K::Languages, T::NoKey, &matching, C::Ok},
        {K::Dictionaries, T::NoKey, &wrong, C::HashMismatch},
        {K::Highlighters, T::BadSignature, &matching, C::NotSigned},
        {K::Highlighters, T::Unsigned, &none, C::NotSigned},
        {K::Highlighters, T::NoList, &none, C::NotSigned},
    };
    for (const Case& c : cases) {
        // Names the failing row by its enum numbers, since all rows share one check.
        SCOPED_TRACE(testing::Message() << "kind " << int(c.Kind) << " trust " << int(c.Trust));
        // The list names the file as the server does; the download sits under another path.
        EXPECT_EQ(CheckFile(c.Kind, c.Trust, *c.Hashes, "Deu.ini", file), c.Want);
    }
    // A file that is gone is reported as unreadable, not as a mismatch, although a hash is listed
    // for it.
    EXPECT_EQ(CheckFile(K::Languages, T::NoKey, matching, "deu.ini", dir.path() + "/gone.ini"), C::Unreadable);
    EXPECT_TRUE(CheckTextKey(C::Ok).isEmpty());
    // Each refusal needs a text to show, and only Ok has none.
    for (C c : {C::NoKey, C::NotSigned, C::NoHash, C::HashMismatch, C::Unreadable}) EXPECT_FALSE(CheckTextKey(c).isEmpty());
}

TEST(AddonChecks, EntriesAreCopiedOnlyForAddonsThatArrived) {
    QTemporaryDir dir;
    auto remote = OpenVersionList(dir.path() + "/remote.ver");
    auto local = OpenVersionList(dir.path() + "/local.ver");
    // Both sections get the same set of keys, so the difference afterwards comes only from the
    // list of arrived add-ons.
    for (const char* s : {"deu", "fra"}) {
        remote->WriteString(s, "Name", QString(s) + " new");
        remote->WriteString(s, "Version", "5");
        remote->WriteString(s, "Author", "Server");
        // Not a usable hash; it is there only to show that this key is not copied into the local
        // list.
        remote->WriteString(s, "SHA256", "x:y|");
    }
    remote->WriteString("python", "Extensions", ".py|");
    local->WriteString("fra", "Version", "2");
    local->WriteString("fra", "Author", "Old");
    local->WriteString("deu", "Description", "kept as it was");
    // Only deu arrived. It is passed in upper case to show that the section is matched without
    // case.
    CopyArrivedEntries(*remote, *local, TAddonKind::Languages, {"DEU"});
    EXPECT_EQ(local->ReadString("deu", "Version", ""), "5");
    EXPECT_EQ(local->ReadString("deu", "Name", ""), "deu new");
    EXPECT_FALSE(local->ValueExists("deu", "Description"));  // the server's entry replaces the old one
    EXPECT_FALSE(local->ValueExists("deu", "SHA256"));
    // fra keeps version 2 against the server's 5, which is what makes it a candidate again.
    EXPECT_EQ(local->ReadString("fra", "Version", ""), "2");  // failed: offered again next time
    EXPECT_EQ(local->ReadString("fra", "Author", ""), "Old");
    // Highlighters carry one more key to the local list: the file extensions they apply to.
    CopyArrivedEntries(*remote, *local, TAddonKind::Highlighters, {"python"});
    EXPECT_EQ(local->ReadString("python", "Extensions", ""), ".py|");
}

TEST(AddonChecks, CandidatesNewerOrMissingAndTheirFiles) {
    QTemporaryDir dir;
    const QString lang = dir.path() + "/Language", syn = dir.path() + "/Syntax", ext = dir.path() + "/Extensions";
    Write(lang + "/deu.ini", "x");
    Write(lang + "/eng.ini", "x");
    Write(syn + "/c.syx", "x");
    Write(ext + "/Tidy/info.ini", "x");
    auto remote = OpenVersionList(dir.path() + "/r.ver");
    auto local = OpenVersionList(dir.path() + "/l.ver");
    // One row is one section in both lists; a null version leaves the key out altogether. html and
    // HTML name the same section, because the lists ignore case.
    struct Row {
        const char* Section;
        const char* RemoteVersion;  // nullptr: no key
        const char* LocalVersion;
    } rows[] = {{"deu", "3", "2"}, {"eng", "1", "4"}, {"fra", nullptr, nullptr}, {"html", "1", "1"},
                {"HTML", "1", "1"}, {"htm", "1", "1"}, {"c", "1", "1"}, {"Tidy", "2", "2"}, {"../evil", "9", nullptr}};
    for (const Row& r : rows) {
        remote->WriteString(r.Section, "Name", QString(r.Section) + " name");
        if (r.RemoteVersion) remote->WriteString(r.Section, "Version", r.RemoteVersion);
        if (r.LocalVersion) local->WriteString(r.Section, "Version", r.LocalVersion);
    }
    // Reduces the candidates to their section names so that order and presence can be compared.
    auto sections = [](const QList<TCandidate>& C) {
        QStringList out;
        for (const TCandidate& c : C) out << c.Section;
        return out;
    };
    // deu newer, eng installed with a higher local version, fra missing; the rest are not languages on disk.
    const QList<TCandidate> langs = Candidates(TAddonKind::Languages, *remote, *local, lang, dir.path() + "/temp");
    // deu goes from 2 to 3. fra has no version on either side and is offered because its file is
    // missing. Only the first two are compared, since further sections without a language file may
    // follow.
    EXPECT_EQ(sections(langs).mid(0, 2), (QStringList{"deu", "fra"}));
    EXPECT_FALSE(sections(langs).contains("eng"));
    // This section has no local version and no file, so it would count as missing; its name leads
    // out of the folder and it is left out.
    EXPECT_FALSE(sections(langs).contains("../evil"));
    // Each candidate holds three matching lists: the path on the server, the final place and the
    // temporary place, which repeats the server path under the temporary folder.
    EXPECT_EQ(langs[0].RemoteFiles, QStringList{"/language/deu.ini"});
    EXPECT_EQ(langs[0].LocalFiles, QStringList{lang + "/deu.ini"});
    EXPECT_EQ(langs[0].TempFiles, QStringList{dir.path() + "/temp/language/deu.ini"});
    EXPECT_EQ(langs[0].MessageLine, "deu - deu name");
    // html in any case fetches its Multi.ini, htm does not; c is installed and current.
    for (const TCandidate& c : Candidates(TAddonKind::Highlighters, *remote, *local, syn, dir.path() + "/temp")) {
        SCOPED_TRACE(c.Section.toStdString());
        EXPECT_NE(c.Section, "c");
        // The extra file comes last in the list. For the other highlighters the last file is the
        // .syx itself, so the test works both ways.
        EXPECT_EQ(c.RemoteFiles.last().endsWith("Multi.ini"), c.Section.toLower() == "html");
        EXPECT_EQ(c.RemoteFiles.first(), "/syntax/" + c.Section + ".syx");
    }
    // An extension is fetched to the temporary folder and unpacked into its own; the installed and current Tidy is not offered.
    const QList<TCandidate> exts = Candidates(TAddonKind::Extensions, *remote, *local, ext, dir.path() + "/temp");
    EXPECT_FALSE(sections(exts).contains("Tidy"));
    // For an extension the local target is a folder, not a file: the zip is unpacked rather than
    // moved there.
    EXPECT_EQ(exts[0].LocalFiles, QStringList{ext + "/deu"});
    EXPECT_EQ(exts[0].TempFiles, QStringList{dir.path() + "/temp/extensions/deu.zip"});
    // Dictionaries: only installed ones that the server has newer.
    local->WriteString("de_DE", "Version", "1");
    remote->WriteString("de_DE", "Version", "2");
    // The last argument pairs dictionary names with their display texts. The Spell folder was
    // never created, so an entry in the local list is what counts as installed.
    const QList<TCandidate> dicts = Candidates(TAddonKind::Dictionaries, *remote, *local, dir.path() + "/Spell",
                                               dir.path() + "/temp",
                                               {{"de_DE", "German"}, {"en_US", "English"}, {"deu", "Deutsch"}});
    // de_DE goes from 1 to 2 and deu from 2 to 3. en_US has a display name but no entry in either
    // list, so it is not offered.
    EXPECT_EQ(sections(dicts), (QStringList{"de_DE", "deu"}));
    // A dictionary is a pair of files, and both are fetched.
    EXPECT_EQ(dicts[0].RemoteFiles, (QStringList{"/Spell/de_DE.aff", "/Spell/de_DE.dic"}));
    EXPECT_EQ(dicts[0].MessageLine, "de_DE  German");
}

TEST(AddonFills, OriginsChecksAndWhatIsNotListed) {
    QTemporaryDir dir;
    const QString syn = dir.path() + "/Syntax", lang = dir.path() + "/Language", spell = dir.path() + "/Spell",
                  ext = dir.path() + "/Extensions";
    // Default.syx and FastScriptJS.syx must not be listed although they are highlighter files, and
    // c.ini has the wrong ending.
    for (const char* f : {"/c.syx", "/User defined/c.syx", "/Pascal.syx", "/Default.syx", "/FastScriptJS.syx", "/c.ini"})
        Write(syn + f, "x");
    for (const char* f : {"/deu.ini", "/eng.ini", "/User defined/deu.ini"}) Write(lang + f, "x");
    for (const char* f : {"/de_DE.dic", "/de_DE.aff", "/fr_FR.aff"}) Write(spell + f, "x");
    for (const char* f : {"/Tidy/tidy.js", "/NoSection/x.js", "/Py/x.py"}) Write(ext + f, "x");
    // Packs an entry into a short text: base name, then S, U or H for shipped, user-defined or
    // hidden, "+" if checked, and "=" with the display name if there is one. So "Pascal:S+=Pascal"
    // is a shipped, checked Pascal. The letter is picked by the enum's number and depends on its
    // order.
    auto summary = [](const QList<TAddonEntry>& E) {
        QStringList out;
        for (const TAddonEntry& e : E)
            out << e.BaseName + ":" + "SUH"[int(e.Origin)] + (e.Checked ? "+" : "") + (e.Display.isEmpty() ? "" : "=" + e.Display);
        return out;
    };
    // Has no file behind it and stands for a list without entries.
    auto empty = OpenVersionList(dir.path() + "/none.ver");
    auto synList = OpenVersionList(syn + "/_list.ver");
    synList->WriteString("Pascal", "Name", "Pascal");
    // c is active: the user-defined entry carries the mark, the hidden one never does.
    EXPECT_EQ(summary(FillHighlighters(syn, *empty, *synList, ActiveSet("|c||pascal|"))),
              (QStringList{"c:U+", "c:H", "Pascal:S+=Pascal"}));
    auto langList = OpenVersionList(lang + "/_list.ver");
    langList->WriteString("eng", "Name", "English");
    // deu exists in both folders, so it appears twice: the user-defined file and the shipped one
    // it hides.
    EXPECT_EQ(summary(FillLanguages(lang, *empty, *langList, "eng.ini")), (QStringList{"deu:U", "deu:H", "eng:S+=English"}));
    // The active name is compared with its case here. "Deu.ini" is not "deu.ini", so no deu entry
    // is marked, and eng loses its mark.
    EXPECT_EQ(summary(FillLanguages(lang, *empty, *langList, "Deu.ini")), (QStringList{"deu:U", "deu:H", "eng:S=English"}));
    // fr_FR has an .aff but no .dic, so it is not a complete dictionary and is left out.
    EXPECT_EQ(summary(FillDictionaries(spell, *empty)), QStringList{"de_DE:S"});
    auto extList = OpenVersionList(ext + "/_list.ver");
    // The list and the active set both spell the script differently from the disk; it is found all
    // the same.
    extList->WriteString("Tidy", "File", "tidy.JS");
    extList->WriteString("Gone", "File", "gone.js");  // a section without its folder
    extList->WriteString("Py", "File", "x.py");       // not a script dialect
    EXPECT_EQ(summary(FillExtensions(ext, *extList, ActiveSet("tidy\\TIDY.js|"))), QStringList{"Tidy:S+=Tidy"});
}

TEST(AddonFills, RemovingLanguages) {
    QTemporaryDir dir;
    const QString lang = dir.path() + "/Language";
    for (const char* f : {"/deu.ini", "/User defined/deu.ini", "/fra.ini"}) Write(lang + f, "x");
    using R = TLanguageRemoval;
    // The active language can be removed if it is user-defined, since a shipped file may take its
    // place.
    EXPECT_TRUE(LanguageRemovable({"deu", "", TOrigin::UserDefined}, "deu.ini"));
    EXPECT_FALSE(LanguageRemovable({"deu", "", TOrigin::Hidden}, "fra.ini"));
    EXPECT_FALSE(LanguageRemovable({"fra", "", TOrigin::Shipped}, "fra.ini"));
    // The same shipped entry as above becomes removable, because "Fra.ini" differs in case from
    // its file name and so does not count as active.
    EXPECT_TRUE(LanguageRemovable({"fra", "", TOrigin::Shipped}, "Fra.ini"));
    // The active user-defined deu goes first and asks for the forced reload; the shipped deu stays for it.
    EXPECT_EQ(RemoveLanguage(lang, "deu", "deu.ini"), R::RemovedReload);
    EXPECT_FALSE(QFileInfo::exists(lang + "/User defined/deu.ini"));
    EXPECT_TRUE(QFileInfo::exists(lang + "/deu.ini"));
    EXPECT_EQ(RemoveLanguage(lang, "deu", "deu.ini"), R::Nothing);  // the active shipped file is kept
    // fra is not the active language, so no reload is asked for.
    EXPECT_EQ(RemoveLanguage(lang, "fra", "deu.ini"), R::Removed);
    // This path would lead back to the existing deu.ini, and eng is the active language, so only
    // the check of the name keeps the file.
    EXPECT_EQ(RemoveLanguage(lang, "../Language/deu", "eng.ini"), R::Nothing);
    EXPECT_TRUE(QFileInfo::exists(lang + "/deu.ini"));
}

TEST(AddonChecks, TypedExtensionsByPlusAndEnter) {
    using I = TExtensionInput;
    // The same text can fare differently by key: "py" gets its dot added with plus but is ignored
    // on Enter, and a lone "c" is ignored with plus while ".c" is taken both ways. The reserved
    // txt, nfo and diz match in any case and with or without the dot, but only as a whole: .TXT2
    // is added with its case kept.
    struct Case {
        const char* Text;
        bool ByEnter;
        I Want;
        const char* Added;
    } cases[] = {
        {".TXT", false, I::ReservedTxt, ""}, {"txt", false, I::ReservedTxt, ""}, {".Nfo", true, I::ReservedInfo, ""},
        {"diz", false, I::ReservedInfo, ""}, {"x", false, I::Ignored, ""},      {".", true, I::Ignored, ""},
        {".c", false, I::Add, ".c"},         {".c", true, I::Add, ".c"},        {"c", false, I::Ignored, ""},
        {"py", false, I::Add, ".py"},        {"py", true, I::Ignored, ""},      {".TXT2", true, I::Add, ".TXT2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Text << (c.ByEnter ? " Enter" : " +"));
        // Starts with a leftover value to show that the call clears it when nothing is to be
        // added.
        QString added = "stale";
        EXPECT_EQ(ExtensionToAdd(c.Text, c.ByEnter, added), c.Want);
        EXPECT_EQ(added, c.Added);
    }
    EXPECT_EQ(ExtValue({".c", ".h"}), ".c|.h");
    // This form ends each extension with "|", while ExtValue only puts it between them. An empty
    // list gives an empty text, not a lone "|".
    EXPECT_EQ(ExtensionsValue({".c", ".h"}), ".c|.h|");
    EXPECT_EQ(ExtensionsValue({}), "");
}

// Each test gets its own folder. Archives are written beside Extensions, not in it, so they do not
// show up in Listing().
struct AddonArchiveTest : ::testing::Test {
    QTemporaryDir Dir;
    QString Ext() const { return Dir.path() + "/Extensions"; }
    QString Zip(const QString& Name, const QByteArray& Data) const {
        const QString f = Dir.path() + "/" + Name;
        Write(f, Data);
        return f;
    }
    // Lists everything below Extensions by relative path, hidden and system entries included, so
    // that leftovers of an unpacking would be noticed. Sorted, because the iterator promises no
    // order.
    QStringList Listing() const {
        QStringList out;
        QDirIterator it(Ext(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) out << it.next().mid(Ext().size() + 1);
        out.sort();
        return out;
    }
};

TEST_F(AddonArchiveTest, GoodArchiveLandsInItsFolder) {
    QString error;
    ASSERT_TRUE(AddonArchive::InstallExtension(Zip("a.zip", MakeZip(GoodExtension())), Ext(), "Tidy", error))
        << error.toStdString();
    // The exact listing also shows that no working files stay behind.
    EXPECT_EQ(Listing(), (QStringList{"Tidy", "Tidy/info.ini", "Tidy/tidy.js"}));
    EXPECT_EQ(Read(Ext() + "/Tidy/tidy.js"), "print(1)\n");
}

TEST_F(AddonArchiveTest, UnsafeArchivesAreRefusedWithNothingWritten) {
    // An installed extension of the same name must stay as it was.
    QString error;
    ASSERT_TRUE(AddonArchive::InstallExtension(Zip("old.zip", MakeZip(GoodExtension("old\n"))), Ext(), "Tidy", error));
    const QStringList before = Listing();
    const QByteArray good = MakeZip(GoodExtension("new\n"));
    // Most rows start with a proper Tidy/info.ini, so the bad entry turns up only after a good
    // one, and the refusal must still leave nothing behind. The last row is half of a valid
    // archive.
    struct Case {
        const char* Label;
        QByteArray Data;
    } cases[] = {
        {"dotdot", MakeZip({{"Tidy/info.ini", "x"}, {"Tidy/../../evil", "x"}})},
        {"absolute", MakeZip({{"Tidy/info.ini", "x"}, {"/etc/evil", "x"}})},
        {"symlink", MakeZip({{"Tidy/info.ini", "x"}, {"Tidy/link", "", TZipEntry::Symlink, "/etc/passwd"}})},
        {"not utf-8", MakeZip({{"Tidy/info.ini", "x"}, {"Tidy/caf\xe9\xff.js", "x"}})},
        {"another extension", MakeZip({{"Tidy/info.ini", "x"}, {"Other/other.js", "x"}})},
        {"loose file", MakeZip({{"Tidy/info.ini", "x"}, {"tidy.js", "x"}})},
        {"empty archive", MakeZip({})},
        {"zero bytes", QByteArray()},
        {"cut", good.left(good.size() / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // Emptied each time, so that the message checked below comes from this call and not from
        // the row before.
        error.clear();
        EXPECT_FALSE(AddonArchive::InstallExtension(Zip("bad.zip", c.Data), Ext(), "Tidy", error));
        EXPECT_FALSE(error.isEmpty());
        // The listing proves that no file was added or lost, and the script's text proves that the
        // old version was not overwritten.
        EXPECT_EQ(Listing(), before);
        EXPECT_EQ(Read(Ext() + "/Tidy/tidy.js"), "old\n");
        // Tidy/../../evil, taken from the Extensions folder, would land exactly here.
        EXPECT_FALSE(QFileInfo::exists(Dir.path() + "/evil"));
    }
    // The archive is the good one, so only the name can be the reason for a refusal: empty, a dot
    // name, either kind of slash, or a leading dot.
    for (const char* name : {"", ".", "..", "a/b", "..\\x", ".hidden"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(AddonArchive::InstallExtension(Zip("g.zip", good), Ext(), name, error));
        EXPECT_EQ(Listing(), before);
    }
}

TEST_F(AddonArchiveTest, StoppedDuringTheThirdOfFiveFilesKeepsTheInstalledExtension) {
    QString error;
    ASSERT_TRUE(AddonArchive::InstallExtension(Zip("old.zip", MakeZip(GoodExtension("old\n"))), Ext(), "Tidy", error));
    const QStringList before = Listing();
    QList<TZipEntry> five;
    // Makes Tidy/f0.js to Tidy/f4.js.
    for (int i = 0; i < 5; ++i) five.append(TZipEntry(QByteArray("Tidy/f") + QByteArray::number(i) + ".js", "x"));
    int seen = 0;
    // The callback is asked as the files are unpacked and returns false to stop. ++seen < 3 holds
    // for the first two calls and fails on the third.
    EXPECT_FALSE(AddonArchive::InstallExtension(Zip("five.zip", MakeZip(five)), Ext(), "Tidy", error,
                                                [&](const QString&) { return ++seen < 3; }));
    // Exactly three calls: nothing is asked for after the stop.
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(Listing(), before);
    // And the replacement goes through whole when not stopped.
    ASSERT_TRUE(AddonArchive::InstallExtension(Zip("five.zip", MakeZip(five)), Ext(), "Tidy", error));
    // Five files and the Tidy folder itself make six.
    EXPECT_EQ(Listing().size(), 6);
    // The new archive has no tidy.js, so its absence shows that the old folder was replaced and
    // not merged with the new one.
    EXPECT_FALSE(QFileInfo::exists(Ext() + "/Tidy/tidy.js"));
}

TEST_F(AddonArchiveTest, ImportEnableAndRemove) {
    auto list = OpenVersionList(Ext() + "/_list.ver");
    QString error;
    // info.ini names only the script: the rest takes the defaults.
    QTemporaryDir tmp;
    // Written through the version list, so the info.ini inside the archive has the UTF-16 form the
    // program itself writes.
    auto info = OpenVersionList(tmp.path() + "/info.ini");
    info->WriteString("Tidy", "File", "tidy.js");
    info->UpdateFile();
    const QString zip = Zip("Tidy.zip", MakeZip({{"Tidy/info.ini", Read(tmp.path() + "/info.ini")}, {"Tidy/tidy.js", "x"}}));
    // The extension takes its name from the archive's file name, and that must match the folder
    // inside.
    EXPECT_EQ(ImportExtension(zip, Ext(), *list, "19.12.2026", error), "Tidy") << error.toStdString();
    EXPECT_EQ(list->ReadString("tidy", "Name", ""), "Tidy");
    EXPECT_EQ(list->ReadString("tidy", "File", ""), "tidy.js");
    EXPECT_EQ(list->ReadString("tidy", "Author", ""), "(Unknown)");
    // The text passed in serves as the version to display. There is no Version number, as the next
    // check shows.
    EXPECT_EQ(list->ReadString("tidy", "VersionString", ""), "19.12.2026");
    EXPECT_FALSE(list->ValueExists("tidy", "Version"));
    // An archive holding another folder than its name says is refused.
    EXPECT_TRUE(ImportExtension(Zip("Other.zip", MakeZip(GoodExtension())), Ext(), *list, "", error).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Ext() + "/Other"));

    // Active extensions are kept as folder\script, each ended by "|".
    QStringList active = ParseActiveExtensions("Lint\\lint.py|");
    // Without a script name there is nothing to enable, so the call returns false and the list
    // stays as it was.
    EXPECT_FALSE(ToggleExtension(active, "Tidy", ""));
    EXPECT_TRUE(ToggleExtension(active, "Tidy", "tidy.js"));
    EXPECT_EQ(ActiveExtensionsValue(active), "Lint\\lint.py|Tidy\\tidy.js|");
    // Toggling an active extension takes it out; the others keep their place.
    EXPECT_TRUE(ToggleExtension(active, "Lint", "lint.py"));
    EXPECT_EQ(ActiveExtensionsValue(active), "Tidy\\tidy.js|");

    // Removal only for a plain folder name; the extension is disabled and its entry goes.
    Write(Dir.path() + "/keep.txt", "keep");
    // ".." and "Tidy/.." would resolve to the folder above and to Extensions itself, so a
    // recursive removal there would take far more than one extension.
    for (const char* bad : {"..", "", "../", "Tidy/.."}) EXPECT_FALSE(RemoveExtension(Ext(), bad, *list, active));
    EXPECT_TRUE(QFileInfo::exists(Dir.path() + "/keep.txt"));
    // One call clears all three places: the folder, the entry in the active list and the section
    // in the version list.
    EXPECT_TRUE(RemoveExtension(Ext(), "Tidy", *list, active));
    EXPECT_FALSE(QFileInfo::exists(Ext() + "/Tidy"));
    EXPECT_TRUE(active.isEmpty());
    TElWideStringList sections;
    list->ReadSections(sections);
    EXPECT_EQ(sections.Count(), 0);
}

// The server's list, its signature and the archive fetched over HTTPS with the real worker, then checked.
struct AddonServerTest : ::testing::Test {
    // One server shared by the tests. What a test publishes stays on it, so each test publishes
    // what it needs first.
    QvHttpsServer& S = QvHttpsServer::Get();
    QTemporaryDir Dir;
    QString Key;
    // Skipping here also skips the test body, so the tests may rely on a running server and a key
    // that is not empty.
    void SetUp() override {
        if (!S.SkipReason().isEmpty()) GTEST_SKIP() << S.SkipReason().toStdString();
        Key = S.MakeSigningKey();
        if (Key.isEmpty()) GTEST_SKIP() << "openssl cannot make Ed25519 keys";
    }
    // Publishes extensions/_list.ver naming the archive's hash, signed (or not), and the archive itself.
    void Publish(const QByteArray& Archive, const QByteArray& HashedArchive, bool Sign) {
        // The hash in the list is taken from HashedArchive while Archive is what the server sends.
        // Passing two different archives gives a download that does not match its signed hash.
        QTemporaryDir tmp;
        auto list = OpenVersionList(tmp.path() + "/_list.ver");
        list->WriteString("Tidy", "Name", "Tidy");
        list->WriteString("Tidy", "File", "tidy.js");
        list->WriteString("Tidy", "Version", "3");
        Write(tmp.path() + "/h.zip", HashedArchive);
        list->WriteString("Tidy", "SHA256", "Tidy.zip:" + Hex(UpdateCheck::FileSha256(tmp.path() + "/h.zip")) + "|");
        list->UpdateFile();
        const QString served = S.WriteFile("addons/extensions/_list.ver", Read(tmp.path() + "/_list.ver"));
        // A signature from an earlier call would otherwise still be served when Sign is false.
        QFile::remove(S.Root() + "/addons/extensions/_list.ver.sig");
        // The signature is made from the file as served, so it covers the very bytes the client
        // downloads.
        if (Sign) S.WriteFile("addons/extensions/_list.ver.sig", S.SignFileDigest(served).toLatin1() + "\n");
        S.WriteFile("addons/extensions/Tidy.zip", Archive);
    }
    // Fetches server paths to local files, removing the local copies first.
    void Get(const QStringList& Remote, const QStringList& Local) {
        // Remote and Local are parallel lists: entry i of one belongs to entry i of the other, and
        // they must be equally long.
        auto* t = new TDownloadURLThread(nullptr);
        // Makes the worker accept the test server's certificate.
        t->CAFile = S.CaFile();
        for (int i = 0; i < Remote.size(); ++i) {
            QFile::remove(Local[i]);
            QDir().mkpath(QFileInfo(Local[i]).path());
            // Each job is one text of the form address=local path.
            t->DownloadFiles << S.BaseUrl() + "/addons" + Remote[i] + "=" + Local[i];
        }
        bool ended = false;
        QEventLoop loop;
        // The callback refers to ended and loop on this stack; ended tells a finished worker from
        // the 20 second limit, since both leave the loop.
        t->OnTerminate = [&](TDownloadURLThread*) {
            ended = true;
            loop.quit();
        };
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        t->start();
        loop.exec();
        ASSERT_TRUE(ended);
        // Carries out deferred deletions now, because the test does not return to a running event
        // loop that would do it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Fetches the three files into Dir. The worker keeps an old file when a request fails, so the copies of an
    // earlier check go first: a stale signature must not vouch for a new list.
    void Fetch() {
        auto* t = new TDownloadURLThread(nullptr);
        t->CAFile = S.CaFile();
        for (const char* f : {"_list.ver", "_list.ver.sig", "Tidy.zip"}) QFile::remove(Dir.path() + "/" + f);
        // The list, its signature and the archive go to one worker, so a missing signature must
        // not keep the others from arriving.
        for (const char* f : {"_list.ver", "_list.ver.sig", "Tidy.zip"})
            t->DownloadFiles << S.BaseUrl() + "/addons/extensions/" + f + "=" + Dir.path() + "/" + f;
        bool ended = false;
        QEventLoop loop;
        t->OnTerminate = [&](TDownloadURLThread*) {
            ended = true;
            loop.quit();
        };
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        t->start();
        loop.exec();
        ASSERT_TRUE(ended);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // What the manager does with a fetched extension: check, then unpack.
    TFileCheck Install(const QString& PublicKey) {
        // Trust is settled on the raw file before its hashes are read, since a hash is worth no
        // more than the list that names it.
        const TListTrust trust = VerifyList(Dir.path() + "/_list.ver", Dir.path() + "/_list.ver.sig", PublicKey);
        auto list = OpenVersionList(Dir.path() + "/_list.ver");
        const TFileCheck check =
            CheckFile(TAddonKind::Extensions, trust, FileHashes(*list, "Tidy"), "Tidy.zip", Dir.path() + "/Tidy.zip");
        QString error;
        // Any result other than Ok leaves the archive unopened, so Installed() stays false.
        if (check == TFileCheck::Ok) {
            EXPECT_TRUE(AddonArchive::InstallExtension(Dir.path() + "/Tidy.zip", Dir.path() + "/Extensions", "Tidy", error))
                << error.toStdString();
        }
        // The result of the check is returned and not that of the unpacking, which reports its own
        // failure above.
        return check;
    }
    bool Installed() const { return QFileInfo::exists(Dir.path() + "/Extensions/Tidy/tidy.js"); }
};

TEST_F(AddonServerTest, SignedListAndMatchingArchiveInstall) {
    const QByteArray zip = MakeZip(GoodExtension());
    Publish(zip, zip, true);
    Fetch();
    // Checked by itself first, so that a failure points to the signature rather than to the
    // archive.
    EXPECT_EQ(VerifyList(Dir.path() + "/_list.ver", Dir.path() + "/_list.ver.sig", Key), TListTrust::Signed);
    EXPECT_EQ(Install(Key), TFileCheck::Ok);
    EXPECT_TRUE(Installed());
}

TEST_F(AddonServerTest, TamperedArchiveMissingSignatureOtherKeyOrNoKeyInstallNothing) {
    const QByteArray zip = MakeZip(GoodExtension()), tampered = MakeZip(GoodExtension("steal()\n"));
    // Both archives are well formed and differ only in the script, so nothing but the hash can
    // tell them apart.
    Publish(tampered, zip, true);
    Fetch();
    EXPECT_EQ(Install(Key), TFileCheck::HashMismatch);
    // The same files without a public key: the missing key is reported before the mismatch.
    EXPECT_EQ(Install(QString()), TFileCheck::NoKey);
    Publish(zip, zip, false);
    Fetch();
    // A failed request must leave no file; an error page saved under this name would be taken for
    // a signature.
    EXPECT_FALSE(QFileInfo::exists(Dir.path() + "/_list.ver.sig"));
    EXPECT_EQ(Install(Key), TFileCheck::NotSigned);
    Publish(zip, zip, true);
    Fetch();
    // Made after the list was published, so the signature fetched above cannot belong to this key.
    const QString other = S.MakeSigningKey();
    EXPECT_EQ(Install(other), TFileCheck::NotSigned);
    // A list changed after signing.
    Publish(zip, zip, true);
    Fetch();
    {
        QFile f(Dir.path() + "/_list.ver");
        ASSERT_TRUE(f.open(QIODevice::Append));
        // One more UTF-16 character, so the file stays readable as text and only the signature can
        // show the change. The length is given because the data contains a zero byte.
        f.write(QByteArray("x\0", 2));
    }
    EXPECT_EQ(VerifyList(Dir.path() + "/_list.ver", Dir.path() + "/_list.ver.sig", other), TListTrust::BadSignature);
    // Covers every attempt above, as they all share one folder.
    EXPECT_FALSE(Installed());
}

// A languages check end to end: a newer deu and a new fra are offered, fetched, checked and recorded; a tampered
// file or one the server lacks leaves the installed file and the local entry as they were.
TEST_F(AddonServerTest, LanguagesCheckInstallsOnlyWhatArrivedAndPassed) {
    const QString data = Dir.path() + "/data", lang = data + "/Language", temp = data + "/temp";
    Write(lang + "/deu.ini", "old deu");
    auto local = OpenVersionList(lang + "/_list.ver");
    local->WriteString("deu", "Version", "2");
    // Saved to disk because each check opens its own copy of this list from the file.
    local->UpdateFile();
    // The hash of fra comes from the argument, but the server sends fixed bytes for it. Any other
    // argument therefore gives a mismatch. ServeDeu decides whether deu is there to be fetched,
    // while the list names it either way.
    auto publish = [&](const QByteArray& Deu, const QByteArray& Fra, bool ServeDeu) {
        QTemporaryDir tmp;
        auto list = OpenVersionList(tmp.path() + "/_list.ver");
        Write(tmp.path() + "/deu.ini", Deu);
        Write(tmp.path() + "/fra.ini", Fra);
        list->WriteString("deu", "Name", "Deutsch");
        list->WriteString("deu", "Version", "3");
        list->WriteString("deu", "Author", "Team");
        list->WriteString("deu", "SHA256", "deu.ini:" + Hex(UpdateCheck::FileSha256(tmp.path() + "/deu.ini")) + "|");
        list->WriteString("fra", "Name", "Fran\u00e7ais");
        list->WriteString("fra", "Version", "1");
        list->WriteString("fra", "SHA256", "fra.ini:" + Hex(UpdateCheck::FileSha256(tmp.path() + "/fra.ini")) + "|");
        list->UpdateFile();
        const QString served = S.WriteFile("addons/language/_list.ver", Read(tmp.path() + "/_list.ver"));
        S.WriteFile("addons/language/_list.ver.sig", S.SignFileDigest(served).toLatin1());
        // Removes the copy of an earlier round, so that a file not served is really missing.
        QFile::remove(S.Root() + "/addons/language/deu.ini");
        if (ServeDeu) S.WriteFile("addons/language/deu.ini", Deu);
        S.WriteFile("addons/language/fra.ini", "[Misc]\r\n");  // what the server actually sends for fra
    };
    // One full round: fetch the list and its signature, verify, work out the candidates, fetch
    // their files, install what passes, then save the local list.
    auto check = [&]() {
        Get({"/language/_list.ver", "/language/_list.ver.sig"}, {temp + "/_list.ini", temp + "/_list.ini.sig"});
        const TListTrust trust = VerifyList(temp + "/_list.ini", temp + "/_list.ini.sig", Key);
        auto remote = OpenVersionList(temp + "/_list.ini");
        auto local = OpenVersionList(lang + "/_list.ver");
        const QList<TCandidate> c = Candidates(TAddonKind::Languages, *remote, *local, lang, temp);
        QStringList from, to;
        // Flattens the files of all candidates into two lists that keep the same order, as Get()
        // pairs them by index.
        for (const TCandidate& x : c) {
            from << x.RemoteFiles;
            to << x.TempFiles;
        }
        Get(from, to);
        const QList<TInstallOutcome> r = InstallDownloaded(TAddonKind::Languages, trust, *remote, *local, c);
        local->UpdateFile();
        // The temporary files must be gone after a refusal as well as after an installation.
        for (const QString& f : to) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
        return r;
    };
    // fra's file differs from its listed hash, and deu is not on the server: nothing lands, nothing is recorded.
    publish("new deu", "[Misc]\r\nother", false);
    // deu is offered because 3 is newer than 2, and fra because it is not installed; the results
    // come in that order.
    QList<TInstallOutcome> r = check();
    ASSERT_EQ(r.size(), 2);
    EXPECT_FALSE(r[0].Installed);
    EXPECT_FALSE(r[1].Installed);
    EXPECT_EQ(r[1].ReasonKey, CheckTextKey(TFileCheck::HashMismatch));
    EXPECT_EQ(Read(lang + "/deu.ini"), "old deu");
    EXPECT_FALSE(QFileInfo::exists(lang + "/fra.ini"));
    // Read from disk again. With 2 still recorded, deu is offered once more in the next round.
    EXPECT_EQ(OpenVersionList(lang + "/_list.ver")->ReadString("deu", "Version", ""), "2");
    // Both right: both land with their entries.
    publish("new deu", "[Misc]\r\n", true);
    // The same versions as before are offered again, because the failed round recorded nothing.
    r = check();
    ASSERT_EQ(r.size(), 2);
    EXPECT_TRUE(r[0].Installed && r[1].Installed) << r[0].ReasonKey.toStdString() << r[1].ReasonKey.toStdString();
    EXPECT_EQ(Read(lang + "/deu.ini"), "new deu");
    EXPECT_EQ(Read(lang + "/fra.ini"), "[Misc]\r\n");
    auto after = OpenVersionList(lang + "/_list.ver");
    EXPECT_EQ(after->ReadString("deu", "Version", ""), "3");
    EXPECT_EQ(after->ReadString("deu", "Author", ""), "Team");
    EXPECT_EQ(after->ReadString("fra", "Version", ""), "1");
    // Nothing newer now.
    publish("new deu", "[Misc]\r\n", true);
    // The local list now holds 3 and 1, equal to the server's, and both files exist, so there is
    // no candidate left.
    EXPECT_TRUE(check().isEmpty());
}

}  // namespace AddonListsTest
