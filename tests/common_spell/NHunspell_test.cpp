// The spell checker with the en_US dictionary of the system's hunspell-en-us package.
#include "common/NHunspell.h"
#include "platform/Exception.h"
#include "platform/HunspellLibrary.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <vector>

namespace {

struct TSpellFixture : ::testing::Test {
    QTemporaryDir Dir;
    QString Spell;
    void SetUp() override {
        if (!QFileInfo::exists("/usr/share/hunspell/en_US.dic") || !THunspellLibrary::Default().Present())
            GTEST_SKIP() << "hunspell-en-us or libhunspell missing (scripts/install-deps.sh)";
        Spell = Dir.path() + "/Spell";
        QDir().mkpath(Spell);
        for (const char* ext : {".aff", ".dic"})
            ASSERT_TRUE(QFile::copy(QString("/usr/share/hunspell/en_US") + ext, Spell + "/en_US" + ext));
        // No dictionary of the system is taken unless a test asks for it.
        TNHunspell::SetSystemDictionaryFolder(Dir.path() + "/none");
    }
    void TearDown() override { TNHunspell::SetSystemDictionaryFolder("/usr/share/hunspell"); }
    QString En() const { return Spell + "/en_US"; }
};

}  // namespace

TEST_F(TSpellFixture, CorrectAndWrongWordsAndTheUserWordsOfTheFile) {
    PutTestFile(En() + ".user", "Quillonese\r\nzorbification\r\nfrobnicator\r\n");
    TNHunspell h;
    ASSERT_TRUE(h.LoadDictionary(En()));
    EXPECT_TRUE(h.Loaded());
    EXPECT_TRUE(h.Active());
    EXPECT_EQ(h.DisplayName(), En());
    EXPECT_EQ(h.LangID(), 2048);
    EXPECT_TRUE(h.Spell("house"));
    EXPECT_FALSE(h.Spell("hosue"));
    EXPECT_EQ(h.CurrentWord(), "hosue");
    for (const char* w : {"Quillonese", "zorbification", "frobnicator"}) EXPECT_TRUE(h.Spell(w)) << w;
    EXPECT_EQ(h.UserWords(), QStringList({"Quillonese", "zorbification", "frobnicator"}));

    // Suggestions are appended to what the caller's list holds.
    QStringList list{"kept"};
    h.Suggest("hosue", list);
    ASSERT_GT(list.size(), 1);
    EXPECT_EQ(list[0], "kept");
    EXPECT_TRUE(list.contains("house"));
    QStringList stems{"kept"};
    h.Stem("houses", stems);
    EXPECT_EQ(stems.first(), "kept");
    EXPECT_TRUE(stems.contains("house"));
    h.Unload();
    EXPECT_FALSE(h.Loaded());
    EXPECT_FALSE(h.Spell("house"));
}

TEST_F(TSpellFixture, AddWritesTheWholeUserFileAndADictionaryWithoutOneStartsEmpty) {
    PutTestFile(En() + ".user", "Quillonese\r\n");
    for (const char* ext : {".aff", ".dic"}) ASSERT_TRUE(QFile::copy(En() + ext, Spell + "/en_GB" + ext));
    TNHunspell h;
    ASSERT_TRUE(h.LoadDictionary(En()));
    EXPECT_EQ(h.UserWords().size(), 1);
    ASSERT_TRUE(h.LoadDictionary(Spell + "/en_GB"));
    EXPECT_TRUE(h.UserWords().isEmpty());
    EXPECT_FALSE(h.Spell("Quillonese"));
    EXPECT_FALSE(h.Spell("blorptastic"));
    EXPECT_TRUE(h.Add("blorptastic"));
    EXPECT_TRUE(h.Spell("blorptastic"));
    // A new file: UTF-8 with a mark, CR LF.
    EXPECT_EQ(ReadTestFile(Spell + "/en_GB.user"), "\xEF\xBB\xBF" "blorptastic\r\n");
    h.Add("blorptastic");
    EXPECT_EQ(ReadTestFile(Spell + "/en_GB.user"), "\xEF\xBB\xBF" "blorptastic\r\nblorptastic\r\n");
    // AddWithAffix changes only the loaded dictionary.
    EXPECT_TRUE(h.AddWithAffix("florp", "house"));
    EXPECT_TRUE(h.Spell("florps"));
    EXPECT_EQ(h.UserWords().size(), 2);
}

TEST_F(TSpellFixture, UserWordFilesKeepTheirWordsAndEncoding) {
    // A Cyrillic word outlives add, unload and reload.
    {
        TNHunspell h;
        ASSERT_TRUE(h.LoadDictionary(En()));
        h.Add(QString::fromUtf8("\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82"));
        h.Unload();
        ASSERT_TRUE(h.LoadDictionary(En()));
        EXPECT_EQ(h.UserWords(), QStringList({QString::fromUtf8("\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82")}));
        EXPECT_TRUE(h.Spell(QString::fromUtf8("\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82")));
    }
    const struct {
        QByteArray File;
        QString Added;
        QByteArray Written;
    } cases[] = {
        // Valid UTF-8 without a mark stays so.
        {"caf\xC3\xA9\r\n", "na\u00efve", "caf\xC3\xA9\r\nna\xC3\xAFve\r\n"},
        // Not UTF-8: the ANSI code page, written back in it while every word fits.
        {"caf\xE9\r\n", "na\u00efve", "caf\xE9\r\nna\xEFve\r\n"},
        // A word the code page cannot hold: UTF-8 with a mark, nothing lost.
        {"caf\xE9\r\n", QString::fromUtf8("\xce\xbb\xcf\x8c\xce\xb3\xce\xbf\xcf\x82"), "\xEF\xBB\xBF" "caf\xC3\xA9\r\n\xce\xbb\xcf\x8c\xce\xb3\xce\xbf\xcf\x82\r\n"},
        // UTF-16 with its mark stays UTF-16.
        {QByteArray("\xFF\xFE" "a\0b\0\r\0\n\0", 10), "c", QByteArray("\xFF\xFE" "a\0b\0\r\0\n\0c\0\r\0\n\0", 16)},
    };
    for (const auto& c : cases) {
        PutTestFile(En() + ".user", c.File);
        TNHunspell h;
        ASSERT_TRUE(h.LoadDictionary(En()));
        h.Add(c.Added);
        EXPECT_EQ(ReadTestFile(En() + ".user"), c.Written) << c.Written.toStdString();
    }
}

TEST_F(TSpellFixture, MissingFilesAndTheSystemsDictionaries) {
    TNHunspell h;
    QFile::remove(En() + ".aff");
    EXPECT_THROW(h.LoadDictionary(En()), EFOpenError);
    EXPECT_FALSE(h.Loaded());
    EXPECT_THROW(h.LoadDictionary(Spell + "/xx_XX"), EFOpenError);
    // The system's dictionary stands in for one the Spell folder lacks; the user words stay in Spell/.
    TNHunspell::SetSystemDictionaryFolder("/usr/share/hunspell");
    ASSERT_TRUE(h.LoadDictionary(En()));
    EXPECT_EQ(h.AffixFile(), "/usr/share/hunspell/en_US.aff");
    EXPECT_TRUE(h.Spell("house"));
    h.Add("Quillonese");
    EXPECT_TRUE(QFileInfo::exists(En() + ".user"));
}

TEST_F(TSpellFixture, WithoutTheLibraryEveryCallIsSafe) {
    THunspellLibrary missing("libhunspell-does-not-exist.so.0");
    EXPECT_FALSE(missing.Present());
    TNHunspell h(&missing);
    EXPECT_FALSE(h.LoadDictionary(En()));
    EXPECT_FALSE(h.Loaded());
    EXPECT_FALSE(h.Active());
    EXPECT_FALSE(h.Spell("house"));
    QStringList list{"kept"};
    h.Suggest("hosue", list);
    h.Analyze("house", list);
    h.Stem("houses", list);
    EXPECT_EQ(list, QStringList({"kept"}));
    EXPECT_FALSE(h.Add("word"));
    EXPECT_FALSE(h.AddWithAffix("word", "house"));
    EXPECT_FALSE(QFileInfo::exists(En() + ".user"));
    h.Unload();
    // A library that lacks entries counts as none: libc has no Hunspell calls.
    THunspellLibrary incomplete("libc.so.6");
    EXPECT_FALSE(incomplete.Present());
}

TEST_F(TSpellFixture, ThreadsSpellWhileTheDictionaryIsLoadedAndUnloaded) {
    TNHunspell h;
    ASSERT_TRUE(h.LoadDictionary(En()));
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0}, accepted{0}, checks{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            while (!stop) {
                // Loaded, "house" is right; unloaded, every word is refused; the misspelling never passes.
                if (h.Spell("house")) ++accepted;
                if (h.Spell("hosue")) ++wrong;
                ++checks;
            }
        });
    for (int i = 0; i < 20; ++i) {
        h.Unload();
        ASSERT_TRUE(h.LoadDictionary(En()));
    }
    while (checks < 200) std::this_thread::yield();
    stop = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(accepted, 0);
    EXPECT_TRUE(h.Spell("house"));
}

// Each window has an engine of its own, loaded and unloaded on different threads (the start's load in the
// background, the user's choice on the window thread, the last share let go on an analysis thread). The library
// keeps one case table for all its UTF-8 dictionaries, counted by their loads and unloads: engines loading and
// unloading side by side must not free it under another one, nor twice.
TEST_F(TSpellFixture, EnginesOfTheirOwnLoadAndUnloadOnManyThreadsAtOnce) {
    const QString small = Spell + "/xx_XX";
    PutTestFile(small + ".aff", "SET UTF-8\n");
    PutTestFile(small + ".dic", "2\nHaus\nÄpfel\n");
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 300; ++i) {
                TNHunspell h;
                if (!h.LoadDictionary(small) || !h.Spell("Äpfel") || !h.Spell("ÄPFEL") || h.Spell("Hsua")) ++wrong;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong, 0);
}
