// The keyboard map file and the shortcut texts: the first run's write and read-back, the older forms the reader
// still takes, the keypad names both ways, and the actions the file never covers.
#include "app/settings/KeyboardMap.h"

#include <QAction>
#include <QFile>
#include <QHash>
#include <QKeySequence>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace KeyboardMap_test {

constexpr Word kCtrl = scCtrl, kShift = scShift, kAlt = scAlt;

// A list of named actions with their tags, as the main window's list holds them.
struct TActions {
    std::vector<std::unique_ptr<QAction>> Owned;
    QList<QAction*> List;
    QHash<const QAction*, int> Tags;
    QAction* Add(const QString& Name, Word ShortCut, int Tag = 0) {
        auto a = std::make_unique<QAction>(Name);
        a->setObjectName(Name);
        SetActionShortCut(a.get(), ShortCut);
        Tags.insert(a.get(), Tag);
        List << a.get();
        Owned.push_back(std::move(a));
        return List.last();
    }
    TActionTagOf TagOf() const {
        return [this](const QAction* a) { return Tags.value(a); };
    }
};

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
    SaveKeyboardMap(path, acts.List, acts.TagOf());
    EXPECT_EQ(ReadBytes(path),
              QByteArray("[DEFAULT]\r\nSaveAction=Ctrl+S\r\nFindNextAction=F3\r\nCommentAction=Shift+Ctrl+/\r\n"
                         "FoldAllAction=Ctrl+Alt+Num_7\r\nNoKeyAction=\r\nZoomResetAction=\r\n\r\n"));

    // The fixed actions keep what they hold even when the file names them.
    acts.List[6]->setShortcut(QKeySequence());
    LoadKeyboardMap(path, acts.List, acts.TagOf());
    const Word expected[] = {Word(kCtrl | 'S'), Word(VK::F1 + 2), Word(kShift | kCtrl | VK::OEM_2),
                             Word(kCtrl | kAlt | (VK::NUMPAD0 + 7)), 0, Word(kCtrl | VK::MULTIPLY), 0,
                             Word(kCtrl | '0'), Word(kCtrl | '1')};
    for (int i = 0; i < acts.List.size(); ++i)
        EXPECT_EQ(ActionShortCut(acts.List[i]), expected[i]) << acts.List[i]->objectName().toStdString();
    // The keypad default reaches Qt as the keypad key, not the main keyboard's "*".
    EXPECT_EQ(acts.List[5]->shortcut()[0], QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Asterisk));
}

TEST(KeyboardMapFile, KeypadPrimaryAndSecondaryRoundTripAndNothingStaleSurvives) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/Quillon.kbd";
    WriteBytes(path, "[DEFAULT]\r\nGoneAction=Ctrl+Q\r\n");
    TActions acts;
    QAction* a = acts.Add("ZoomInAction", kCtrl | VK::NUMPAD0);
    SetActionSecondaryShortCuts(a, {"Alt+Num 1"});
    SaveKeyboardMap(path, acts.List, acts.TagOf());
    EXPECT_EQ(ReadBytes(path), QByteArray("[DEFAULT]\r\nZoomInAction=Ctrl+Num_0 Alt+Num_1\r\n\r\n"));
    a->setShortcuts({});
    LoadKeyboardMap(path, acts.List, acts.TagOf());
    EXPECT_EQ(ActionShortCut(a), kCtrl | VK::NUMPAD0);
    EXPECT_EQ(ActionSecondaryShortCuts(a), QStringList{"Alt+Num 1"});
}

TEST(KeyboardMapFile, ReaderTakesOlderFormsAndIgnoresWhatItMustNot) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/Quillon.kbd";
    WriteBytes(path,
               "[DEFAULT]\r\nA1=Ctrl+Num 0\r\nA2=Ctrl+Num 0 Ctrl+B\r\nA3=Shift+Alt+Up\r\nA4=Shift+Alt+Down\r\n"
               "a5=Ctrl+B\r\nA6=NoSuchKey\r\nA7=\r\nFixed=Ctrl+E\r\nUnknownAction=Ctrl+U\r\n");
    TActions acts;
    for (const char* n : {"A1", "A2", "A3", "A4", "A5", "A6", "A7"}) acts.Add(n, kCtrl | 'K');
    QAction* fixed = acts.Add("Fixed", kCtrl | 'F', -1);
    LoadKeyboardMap(path, acts.List, acts.TagOf());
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
        EXPECT_EQ(ActionShortCut(acts.List[i]), cases[i].Primary);
        EXPECT_EQ(ActionSecondaryShortCuts(acts.List[i]), cases[i].Secondary);
    }
    EXPECT_EQ(ActionShortCut(fixed), kCtrl | 'F');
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
    for (Word mods : {Word(0), kShift, kCtrl, kAlt, Word(kShift | kCtrl | kAlt)}) {
        for (int k = 8; k <= 255; ++k) {
            const Word s = Word(mods | k);
            const QString text = ShortCutToKeyText(s);
            if (text.isEmpty()) continue;
            ++named;
            EXPECT_EQ(KeyTextToShortCut(text), s) << text.toStdString();
        }
    }
    EXPECT_GT(named, 5 * 80);
}
