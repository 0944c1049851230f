// The editor's context menu as a right click opens it: the items of compare mode, the URL item, the spelling
// suggestions and the add-word item, made again at every opening; the enclose menu's pairs around a selection;
// the mini toolbar's buttons the window gives every document.
#include "MainFormFixture.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/shell/MainFormHelper.h"
#include "QvMemoControl/control/QvMiniToolbar.h"

#include "common/NHunspell.h"
#include "platform/ThemeIcons.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace EditorPopupMenuTest {

struct TPopupFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    QString System, FSystemBefore;
    QByteArray FLang;
    QMenu* Shown = nullptr;
    QList<QUrl> Opened;
    void SetUp() override {
        TMainFormFixture::SetUp();
        ShipEnglish();
        FLang = qgetenv("LANG");
        FSystemBefore = TNHunspell::SystemDictionaryFolder();
        System = Dir.path() + "/system";
        QDir().mkpath(System);
        for (const char* ext : {".aff", ".dic"})
            QFile::copy(QStringLiteral("/usr/share/hunspell/en_US") + ext, System + "/en_US" + ext);
        TNHunspell::SetSystemDictionaryFolder(System);
        qputenv("LANG", "en_US.UTF-8");
        Form = Create({"/NOREOPEN"});
        Form->OnPopup = [this](QMenu* M, const QPoint&) {
            Shown = M;
            // What QMenu::popup does before showing.
            Q_EMIT M->aboutToShow();
        };
        Form->OnOpenUrl = [this](const QUrl& U) { Opened << U; };
        Form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        // The dictionary comes once the window has painted.
        EXPECT_TRUE(QTest::qWaitFor([this] { return Form->DictionaryRestored(); }, 60000));
    }
    void TearDown() override {
        Form.reset();
        TNHunspell::SetSystemDictionaryFolder(FSystemBefore);
        qputenv("LANG", FLang);
        TMainFormFixture::TearDown();
    }
    bool HaveEnglish() const { return QFileInfo::exists(System + "/en_US.dic"); }
    TQvDocumentMemo* NewDoc(const QString& Text) {
        TQvDocumentMemo* m = Form->Documents()->NewTextFile("a.txt", 0, false);
        EXPECT_TRUE(m);
        m->SetText(Text);
        m->setFocus();
        QApplication::processEvents();
        return m;
    }
    // A right click on column Col of line Line; the menu it opened (prepared), or none.
    QMenu* RightClick(TQvDocumentMemo* M, int Col, int Line = 0) {
        Shown = nullptr;
        const QRect r = M->CharCellRect(Col, Line);
        QTest::mouseClick(M, Qt::RightButton, {}, QPoint(r.left() + 1, r.center().y()));
        return Shown;
    }
    static QAction* Item(QMenu* M, const char* Name) {
        for (QAction* a : M->findChildren<QAction*>())
            if (a->objectName() == QLatin1String(Name)) return a;
        return nullptr;
    }
    // The suggestion items at the top of the menu.
    static QStringList Suggestions(QMenu* M) {
        QStringList s;
        for (QAction* a : M->actions())
            if (a->property("Tag").toInt() == 10) s << a->text();
        return s;
    }
    static bool Visible(QMenu* M, const char* Name) {
        QAction* a = Item(M, Name);
        EXPECT_TRUE(a) << Name;
        return a && a->isVisible();
    }
};

const char* const kCompareOnly[] = {"popNextDiffChange", "popPreviousDiffChange", "popCopyDiffChanges",
                                    "popCopyDiffLine", "popCopyDiffChangesToClipboard",
                                    "popCopyAllDiffChangesToClipboard", "popSaveDiffFile", "popSaveUnixDiffFile",
                                    "popDiffRefresh", "popExitTextDiffMode"};
const char* const kOutsideCompare[] = {"CopyAsToClip", "popSearch", "mPopupLines", "mpopSync", "popSort",
                                       "PopFold", "PopUnfold", "ElMenuItem183", "PopRedrawRegions", "PopClose"};

TEST_F(TPopupFixture, CompareModeShowsTheCompareItemsInsteadOfTheEditingOnes) {
    Form->ShowDocumentTabGroups(-1, 1, -1);
    const QString docs = Dir.path() + "/docs";
    PutTestFile(docs + "/r.txt", "one\ntwo\nmispeled\n");
    PutTestFile(docs + "/l.txt", "one\n2\nmispeled\n");
    Form->Documents()->SetActiveDocumentView(1);
    ASSERT_TRUE(Form->Documents()->OpenFile(docs + "/r.txt"));
    Form->Documents()->SetActiveDocumentView(0);
    ASSERT_TRUE(Form->Documents()->OpenFile(docs + "/l.txt"));
    TQvDocumentMemo* l = Form->Documents()->GetMemoControl(docs + "/l.txt");
    TQvDocumentMemo* r = Form->Documents()->GetMemoControl(docs + "/r.txt");
    // Outside compare mode, on a misspelled word: the editing items and the suggestions.
    QMenu* menu = RightClick(l, 2, 2);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->objectName(), "PopupMenu");
    for (const char* n : kCompareOnly) EXPECT_FALSE(Visible(menu, n)) << n;
    for (const char* n : kOutsideCompare) EXPECT_TRUE(Visible(menu, n)) << n;
    if (HaveEnglish()) EXPECT_FALSE(Suggestions(menu).isEmpty());

    Form->CompareDocumentText(l, r);
    ASSERT_TRUE(l->TextDiffMode());
    menu = RightClick(l, 2, 2);
    ASSERT_TRUE(menu);
    for (const char* n : kCompareOnly) EXPECT_TRUE(Visible(menu, n)) << n;
    for (const char* n : kOutsideCompare) EXPECT_FALSE(Visible(menu, n)) << n;
    EXPECT_TRUE(Suggestions(menu).isEmpty()) << "the last opening's suggestions are gone";
    EXPECT_FALSE(Visible(menu, "mPopupAddSpellWord"));
    EXPECT_FALSE(Visible(menu, "popOpenURL"));
    // The project and language-server items stay hidden while their services are missing.
    EXPECT_FALSE(Visible(menu, "popFind"));
    EXPECT_FALSE(Visible(menu, "popLSPClient"));
    // The items run the window's commands: leaving compare mode from the menu.
    ASSERT_TRUE(Item(menu, "popExitTextDiffMode")->isEnabled());
    Item(menu, "popExitTextDiffMode")->trigger();
    EXPECT_FALSE(l->TextDiffMode());
}

TEST_F(TPopupFixture, TheUrlItemShowsAShortenedAddressAndOpensTheWholeOne) {
    const QString path = QString(52, u'p');
    const QString url = "https://www.example.com/" + path;   // 16 + 52 = 68, then "/x" = 70 after stripping
    TQvDocumentMemo* m = NewDoc("see " + url + "/x here");
    QMenu* menu = RightClick(m, 10);
    ASSERT_TRUE(menu);
    QAction* open = Item(menu, "popOpenURL");
    ASSERT_TRUE(open->isVisible());
    const QString stripped = "example.com/" + path + "/x";
    ASSERT_EQ(stripped.size(), 66);
    EXPECT_EQ(open->text(), "Open \"" + stripped.left(60) + " ...\"");
    open->trigger();
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_EQ(Opened[0].toString(), url + "/x");

    // A short one shows whole, each prefix removed once and as typed; no URL, no item.
    m->SetText("at http://www.HTTP.org/www. now");
    menu = RightClick(m, 8);
    EXPECT_EQ(Item(menu, "popOpenURL")->text(), "Open \"HTTP.org/www.\"");
    menu = RightClick(m, 1);
    EXPECT_FALSE(Item(menu, "popOpenURL")->isVisible());
}

TEST_F(TPopupFixture, SuggestionsForTheMisspelledWordAtTheCaretAreMadeAgainAtEveryOpening) {
    if (!HaveEnglish()) GTEST_SKIP() << "hunspell-en-us is not installed";
    ASSERT_EQ(Form->CheckedDictionary(), "en_US");
    TQvDocumentMemo* m = NewDoc("helo wrld fine");
    SettingsIni->WriteInteger("Customize", "SpellSuggestions", 3);
    QMenu* menu = RightClick(m, 6);
    ASSERT_TRUE(menu);
    QStringList s = Suggestions(menu);
    EXPECT_TRUE(s.size() >= 2 && s.size() <= 3) << s.join(',').toStdString();
    EXPECT_TRUE(s.contains("world")) << s.join(',').toStdString();
    EXPECT_EQ(menu->actions().first()->text(), s.first()) << "at the top of the menu";
    EXPECT_TRUE(Visible(menu, "mPopupAddSpellWord"));
    EXPECT_TRUE(Visible(menu, "mDiv01"));

    // At least two, whatever the setting says; another word replaces them.
    SettingsIni->WriteInteger("Customize", "SpellSuggestions", 1);
    menu = RightClick(m, 1);
    s = Suggestions(menu);
    EXPECT_EQ(s.size(), 2) << s.join(',').toStdString();
    EXPECT_FALSE(s.contains("world")) << s.join(',').toStdString();

    // A correct word, a blank, a selection: no suggestions and no add-word item.
    for (int col : {11, 4}) {
        menu = RightClick(m, col);
        EXPECT_TRUE(Suggestions(menu).isEmpty()) << col;
        EXPECT_FALSE(Visible(menu, "mPopupAddSpellWord")) << col;
        EXPECT_FALSE(Visible(menu, "mDiv01")) << col;
    }
    m->SetSelection2(5, 0, 9, 0, true, false);
    menu = RightClick(m, 6);
    ASSERT_TRUE(m->CanCopy()) << "a right click in the selection keeps it";
    EXPECT_TRUE(Suggestions(menu).isEmpty());
    EXPECT_FALSE(Visible(menu, "mPopupAddSpellWord"));
    m->ClearSelection(true);

    // A suggestion replaces the word; the add-word item teaches the checker the word at the caret.
    SettingsIni->WriteInteger("Customize", "SpellSuggestions", 5);
    menu = RightClick(m, 7);
    for (QAction* a : menu->actions())
        if (a->text() == "world") a->trigger();
    EXPECT_EQ(m->LineText(0), "helo world fine");
    menu = RightClick(m, 2);
    // (an editor's background check of another word before the click)
    Form->SpellChecker()->Misspelled("wrld", nullptr);
    Item(menu, "mPopupAddSpellWord")->trigger();
    bool miss = true;
    Form->Helper()->OnSpellCheck(m, "helo", nullptr, miss);
    EXPECT_FALSE(miss) << "the word the menu was opened on is added";
    Form->Helper()->OnSpellCheck(m, "wrld", nullptr, miss);
    EXPECT_TRUE(miss);
    EXPECT_TRUE(QFileInfo::exists(Data + "/Spell/en_US.user")) << "the user list of the system's dictionary";
    menu = RightClick(m, 2);
    EXPECT_TRUE(Suggestions(menu).isEmpty());
}

TEST_F(TPopupFixture, TheEncloseMenuPutsTheSelectionBetweenThePair) {
    TQvDocumentMemo* m = NewDoc("a word here");
    QToolButton* button = Form->findChild<QToolButton*>("tbEnclose");
    ASSERT_TRUE(button);
    ASSERT_TRUE(Form->findChild<QToolButton*>("tbGeneralEnclose"));
    button->defaultAction()->trigger();
    ASSERT_EQ(Shown, Form->ElPopupEnclose);
    EXPECT_EQ(Item(Shown, "TextToSingle")->text(), "Enclose in single quotes");
    EXPECT_EQ(Item(Shown, "TextToDoubleCREach")->text(), "Enclose each line in double quotes, joined with \\r\\n");
    EXPECT_EQ(Item(Shown, "mQuotationMarks")->text(), "More");
    QMenu* more = Item(Shown, "mQuotationMarks")->menu();
    ASSERT_TRUE(more);
    ASSERT_EQ(more->actions().size(), 15);
    EXPECT_EQ(more->font().family(), "Trebuchet MS");
    EXPECT_EQ(more->font().pointSize(), 16);

    // «…» with narrow no-break spaces: each keeps its space on the inner side; the caret before the closing part.
    m->SetSelection2(2, 0, 6, 0, true, false);
    more->actions().last()->trigger();
    EXPECT_EQ(m->LineText(0), QString::fromUtf16(u"a \u00AB\u202Fword\u202F\u00BB here"));
    EXPECT_EQ(m->CurX(), 8);
    // A bracket pair without a selection: inserted empty, the caret between.
    m->SetTextCursor(0, 0, true);
    for (QAction* a : Shown->actions())
        if (a->text() == QString::fromUtf16(u"[\u2026]")) a->trigger();
    EXPECT_TRUE(m->LineText(0).startsWith("[]a ")) << m->LineText(0).toStdString();
    EXPECT_EQ(m->CurX(), 1);
}

TEST_F(TPopupFixture, TheMiniToolbarButtonsRunTheWindowsCommands) {
    TQvDocumentMemo* m = NewDoc("make this louder");
    m->SetShowMiniToolbar(true);
    const QRect a = m->CharCellRect(5, 0), b = m->CharCellRect(9, 0);
    QTest::mousePress(m, Qt::LeftButton, {}, QPoint(a.left() + 1, a.center().y()));
    QTest::mouseMove(m, QPoint(b.left() + 1, b.center().y()));
    QTest::mouseRelease(m, Qt::LeftButton, {}, QPoint(b.left() + 1, b.center().y()));
    ASSERT_TRUE(m->MiniToolbar());
    ASSERT_TRUE(m->MiniToolbar()->isVisible());
    EXPECT_EQ(m->MiniToolbar()->Button("mbUppercase")->toolTip(), "Uppercase");
    EXPECT_EQ(m->MiniToolbar()->Button("mbComment")->toolTip(), "Comment or uncomment");
    // Every button has the icon theme's picture of its command (once "Cu", "Up" and so on, for want of one, and
    // Copy a pencil, Delete a warning mark).
    const std::pair<const char*, const char*> pictures[] = {
        {"mbCut", "edit-cut"},       {"mbCopy", "edit-copy"},          {"mbPaste", "edit-paste"},
        {"mbDelete", "edit-delete"}, {"mbUp", "go-up"},                {"mbDown", "go-down"},
        {"mbUppercase", "format-text-uppercase"}, {"mbLowercase", "format-text-lowercase"},
        {"mbCapitalize", "format-text-capitalize"}, {"mbIndent", "format-indent-more"},
        {"mbOutdent", "format-indent-less"},      {"mbComment", "edit-comment"}};
    for (const auto& [name, picture] : pictures) {
        QToolButton* button = m->MiniToolbar()->Button(QLatin1String(name));
        EXPECT_EQ(ThemeIcons::Source(button->icon()).toStdString(), std::string("theme:") + picture)
            << name << " \"" << button->text().toStdString() << '"';
    }
    QTest::mouseClick(m->MiniToolbar()->Button("mbUppercase"), Qt::LeftButton);
    EXPECT_EQ(m->LineText(0), "make THIS louder");
}

}  // namespace EditorPopupMenuTest
