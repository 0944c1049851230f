// The keyboard map file and the shortcut texts: the first run's write and read-back, the older forms the reader
// still takes, the keypad names both ways, and the actions the file never covers.
#include "KeyboardActionsFake.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace KeyboardMap_test {

constexpr Word kCtrl = scCtrl, kShift = scShift, kAlt = scAlt;

using TActions = TFakeKeyboardActions;

QByteArray ReadBytes(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString& Path, const QByteArray& Bytes) {
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

}  // namespace KeyboardMap_test

using namespace KeyboardMap_test;

TEST(KeyboardMapFile, FirstRunWritesTheShortcutsAndReadsThemBackUnchanged) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/Data/Quillon.kbd";  // the folder is made
    TActions acts;
    acts.Add("SaveAction", kCtrl | 'S');
    acts.Add("FindNextAction", VK::F1 + 2);
    acts.Add("CommentAction", kShift | kCtrl | VK::OEM_2);
    acts.Add("FoldAllAction", kCtrl | kAlt | (VK::NUMPAD0 + 7));
    acts.Add("NoKeyAction", 0);
    acts.Add("ZoomResetAction", 0);
    acts.Add("ClosePageAction", kCtrl | 'W', -1);
    acts.Add("ClipboardAction0", kCtrl | '0', -3);
    acts.Add("BrowserAction1", kCtrl | '1', -10);
    SaveKeyboardMap(path, acts);
    EXPECT_EQ(ReadBytes(path),
              QByteArray("[DEFAULT]\r\nSaveAction=Ctrl+S\r\nFindNextAction=F3\r\nCommentAction=Shift+Ctrl+/\r\n"
                         "FoldAllAction=Ctrl+Alt+Num_7\r\nNoKeyAction=\r\nZoomResetAction=\r\n\r\n"));

    // The fixed actions keep what they hold even when the file names them.
    acts.Items[6].Primary = 0;
    LoadKeyboardMap(path, acts);
    const Word expected[] = {Word(kCtrl | 'S'), Word(VK::F1 + 2), Word(kShift | kCtrl | VK::OEM_2),
                             Word(kCtrl | kAlt | (VK::NUMPAD0 + 7)), 0, Word(kCtrl | VK::MULTIPLY), 0,
                             Word(kCtrl | '0'), Word(kCtrl | '1')};
    for (int i = 0; i < int(acts.Items.size()); ++i)
        EXPECT_EQ(acts.Items[std::size_t(i)].Primary, expected[i]) << acts.At(i)->objectName().toStdString();
}

TEST(KeyboardMapFile, KeypadPrimaryAndSecondaryRoundTripAndNothingStaleSurvives) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/Quillon.kbd";
    WriteBytes(path, "[DEFAULT]\r\nGoneAction=Ctrl+Q\r\n");
    TActions acts;
    acts.Add("ZoomInAction", kCtrl | VK::NUMPAD0, 0, {}, {"Alt+Num 1"});
    acts.Add("OnlySecondAction", 0, 0, {}, {"Ctrl+B"});
    SaveKeyboardMap(path, acts);
    EXPECT_EQ(ReadBytes(path),
              QByteArray("[DEFAULT]\r\nZoomInAction=Ctrl+Num_0 Alt+Num_1\r\nOnlySecondAction=Ctrl+B\r\n\r\n"));
    for (auto& i : acts.Items) i = {std::move(i.Action), 0, {}, 0, {"stale"}};
    LoadKeyboardMap(path, acts);
    EXPECT_EQ(acts.Items[0].Primary, kCtrl | VK::NUMPAD0);
    EXPECT_EQ(acts.Items[0].Secondary, QStringList{"Alt+Num 1"});
    // A secondary shortcut alone comes back as the primary one.
    EXPECT_EQ(acts.Items[1].Primary, kCtrl | 'B');
    EXPECT_EQ(acts.Items[1].Secondary, QStringList());
}

TEST(KeyboardMapFile, ReaderTakesOlderFormsAndIgnoresWhatItMustNot) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/Quillon.kbd";
    WriteBytes(path,
               "[DEFAULT]\r\nA1=Ctrl+Num 0\r\nA2=Ctrl+Num 0 Ctrl+B\r\nA3=Shift+Alt+Up\r\nA4=Shift+Alt+Down\r\n"
               "a5=Ctrl+B\r\nA6=NoSuchKey\r\nA7=\r\nFixed=Ctrl+E\r\nUnknownAction=Ctrl+U\r\n");
    TActions acts;
    for (const char* n : {"A1", "A2", "A3", "A4", "A5", "A6", "A7"}) acts.Add(n, kCtrl | 'K', 0, {}, {"F9"});
    acts.Add("Fixed", kCtrl | 'F', -1);
    LoadKeyboardMap(path, acts);
    struct TCase {
        const char* Name;
        Word Primary;
        QStringList Secondary;
    };
    const TCase cases[] = {
        {"A1", Word(kCtrl | VK::NUMPAD0), {}},
        {"A2", Word(kCtrl | VK::NUMPAD0), {"Ctrl+B"}},
        {"A3", Word(kShift | kAlt | (VK::F1 + 2)), {}},
        {"A4", Word(kAlt | (VK::F1 + 2)), {}},
        {"A5", Word(kCtrl | 'B'), {}},  // found by name whatever its case
        {"A6", 0, {}},                  // a text naming no key loses the primary shortcut
        {"A7", 0, {}},
    };
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(cases[i].Name);
        EXPECT_EQ(acts.Items[std::size_t(i)].Primary, cases[i].Primary);
        EXPECT_EQ(acts.Items[std::size_t(i)].Secondary, cases[i].Secondary);
    }
    EXPECT_EQ(acts.Items[7].Primary, kCtrl | 'F');
}

TEST(KeyboardMapTexts, ShortCutToKeyTextNamesTheKeypad) {
    const std::pair<Word, const char*> cases[] = {
        {VK::NUMPAD0 + 5, "Num 5"},
        {Word(kShift | kCtrl | VK::SUBTRACT), "Shift+Ctrl+Num -"},
        {Word(kAlt | VK::DECIMAL), "Alt+Num ,"},
        {VK::DIVIDE, "Num /"},
        {VK::SEPARATOR, "Separator"},  // the standard text
        {Word(kCtrl | 'S'), "Ctrl+S"},
        {Word(kShift | kCtrl | kAlt | VK::DELETE_), "Shift+Ctrl+Alt+Del"},
        {VK::F24, "F24"},
        {Word(kCtrl | VK::OEM_MINUS), "Ctrl+-"},
        {0, ""},
        {kCtrl, ""},  // modifiers without a key
    };
    for (const auto& [s, text] : cases) EXPECT_EQ(ShortCutToKeyText(s), QString(text)) << s;
}

TEST(KeyboardMapTexts, KeyTextToShortCutRows) {
    const std::pair<const char*, Word> cases[] = {
        {"Shift+Ctrl+/", Word(kShift | kCtrl | VK::OEM_2)},
        {"num 7", Word(VK::NUMPAD0 + 7)},
        {"Ctrl+NUM *", Word(kCtrl | VK::MULTIPLY)},
        {"Ctrl+Num +", Word(kCtrl | VK::ADD)},
        {"Shift+Num -", Word(kShift | VK::SUBTRACT)},
        {"Num ,", VK::DECIMAL},
        {"Num /", VK::DIVIDE},
        {"Ctrl+-", Word(kCtrl | VK::OEM_MINUS)},
        {"-", VK::OEM_MINUS},
        {"^S", Word(kCtrl | 'S')},
        {"alt+shift+f4", Word(kShift | kAlt | (VK::F1 + 3))},
        {"Ctrl+PgDn", Word(kCtrl | VK::NEXT)},
        {"Ctrl+0", Word(kCtrl | '0')},  // a main-keyboard digit, not the keypad one
        {"Ctrl+", 0},
        {"Ctrl+Banana", 0},
        {"", 0},
    };
    for (const auto& [text, s] : cases) EXPECT_EQ(KeyTextToShortCut(text), s) << text;
}

TEST(KeyboardMapTexts, EveryNamedShortcutParsesBackToItself) {
    int named = 0;
    for (Word m = 0; m < 8; ++m) {
        const Word mods = Word(((m & 1) ? kShift : 0) | ((m & 2) ? kCtrl : 0) | ((m & 4) ? kAlt : 0));
        for (int k = 8; k <= 255; ++k) {
            const Word s = Word(mods | k);
            const QString text = ShortCutToKeyText(s);
            if (text.isEmpty()) continue;
            ++named;
            EXPECT_EQ(KeyTextToShortCut(text), s) << text.toStdString();
        }
    }
    EXPECT_GT(named, 8 * 80);
}
