// The services the search share lends to every editor: expression matching from the user-interface thread and
// from two editors' threads at once, the spelling-mark permission, the completion height and the setting
// writer; and the folder picker's texts.
#include "SearchFixture.h"
#include "app/documents/DocumentMemo.h"

#include "tests/support/TestFiles.h"

#include <thread>

using namespace SearchFixture;

// Calls the handlers attached to an editor and its line store directly, as the editor itself
// would, and reads the answers from their reference arguments. Positions count from 1, and -1
// means no match. The matching handlers work in order: subject first, then the first match, then
// next matches until -1. They follow the shared options in S(), and the spelling handler depends
// on both the loaded dictionary and a setting.
TEST_F(TSearchFixture, ExpressionServicesOfTheLineStoreAndTheEditor)
{
    TQvDocumentMemo* m = Doc("x");
    QString found;
    int pos = 0;
    m->MemoLines()->OnRegExFind("B+", "abbbc", 5, 1, found, pos);
    EXPECT_EQ(found, "bbb");
    EXPECT_EQ(pos, 2);
    // The same call now fails because "B+" no longer matches the small b's; case is read from the
    // shared record at each call.
    S().AdvSearchOpt.bCase = true;
    m->MemoLines()->OnRegExFind("B+", "abbbc", 5, 1, found, pos);
    EXPECT_EQ(pos, -1);
    m->MemoLines()->OnRegExFind("(", "abc", 3, 1, found, pos);
    EXPECT_EQ(pos, -1) << "an error is swallowed";

    const QString subject = "a1 b22 c333";
    m->OnRegExSubject(subject.constData(), int(subject.size()));
    m->OnRegExMatch("\\d+", 1, found, pos);
    EXPECT_EQ(found, "1");
    EXPECT_EQ(pos, 2);
    m->OnRegExMatchNext(found, pos);
    EXPECT_EQ(found, "22");
    EXPECT_EQ(pos, 5);
    // This steps over "333", so the call after it is the one that runs out of matches.
    m->OnRegExMatchNext(found, pos);
    m->OnRegExMatchNext(found, pos);
    EXPECT_EQ(pos, -1);
}

TEST_F(TSearchFixture, ThreadServicesOfTwoEditorsAtOnce)
{
    TQvDocumentMemo* editors[2] = {Doc("one"), Doc("two")};
    // Each thread walks its own subject; a shared subject or match would mix the two walks.
    auto walk = [](TQvDocumentMemo* m, QString subject, QString pattern, QStringList expected, bool* ok) {
        // Many rounds give the two threads time to overlap; the first wrong list ends the walk.
        for (int round = 0; round < 300 && *ok; ++round) {
            m->OnRegExSubjectThread(subject.constData(), int(subject.size()));
            QString found;
            int pos = 0;
            QStringList got;
            for (m->OnRegExMatchThread(pattern, 1, found, pos); pos > 0; m->OnRegExMatchNextThread(found, pos))
                got << QStringLiteral("%1@%2").arg(found).arg(pos);
            *ok = got == expected;
        }
    };
    bool ok1 = true, ok2 = true;
    // Each thread writes only its own flag, and the flags are read after both joins.
    std::thread t1(walk, editors[0], QStringLiteral("aa bb aaa"), QStringLiteral("a+"), QStringList{"aa@1", "aaa@7"}, &ok1);
    std::thread t2(walk, editors[1], QStringLiteral("x9y88z777"), QStringLiteral("\\d+"),
                   QStringList{"9@2", "88@4", "777@7"}, &ok2);
    t1.join();
    t2.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

TEST_F(TSearchFixture, SpellMarksHeightAndSettingWriter)
{
    TQvDocumentMemo* m = Doc("x");
    // The window chose the dictionary of the locale at its show; without one nothing is marked.
    Form->Helper()->InitDictionary(false, QString());
    // Starting from true shows that the handler really withdraws the permission.
    bool allow = true;
    m->OnAllowSpellCheck(m, allow);
    EXPECT_FALSE(allow) << "no dictionary loaded";
    EXPECT_THROW(Form->Helper()->InitDictionary(true, "xx_XX"), Exception);
    // Empty files are enough for the dictionary to count as loaded.
    PutTestFile(Data + "/Spell/en_GB.aff", "");
    PutTestFile(Data + "/Spell/en_GB.dic", "");
    Form->Helper()->InitDictionary(true, "en_GB");
    EXPECT_EQ(Form->Helper()->SpellLanguage, "en_GB");
    m->OnAllowSpellCheck(m, allow);
    EXPECT_TRUE(allow);
    // The dictionary stays loaded, so the setting alone forbids the marks.
    SettingsIni->WriteBool("Customize", "SpellUnderline", false);
    m->OnAllowSpellCheck(m, allow);
    EXPECT_FALSE(allow);

    m->OnSaveAutoCompletionHeight(m, 321);
    EXPECT_EQ(SettingsIni->ReadInteger("TextMemo", "AutoFormHeight", 0), 321);
    m->OnMemoWriteBooleanSetting(m, "Sec", "Key", true);
    EXPECT_EQ(SettingsIni->ReadString("Sec", "Key", ""), "1");
}

TEST_F(TSearchFixture, FolderPickerTexts)
{
    QString title, ok;
    Form->Helper()->OnSelectFolder = [&](QString& Folder, const QString& Title, const QString& OkLabel) {
        title = Title;
        ok = OkLabel;
        // False stands for a cancelled choice, which must leave the caller's folder as it was.
        return false;
    };
    QString folder = "/start";
    EXPECT_FALSE(Form->Helper()->SelectFolder(folder));
    EXPECT_EQ(folder, "/start");
    EXPECT_EQ(title, "Select a folder");
    EXPECT_EQ(ok, "Select");
}
