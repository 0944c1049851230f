// The find/replace window in the shipped German language file: its title, pages, labels and buttons are German.
#include "SearchWindowFixture.h"

#include "app/language/LanguageFile.h"
#include "app/shell/MainFormHelper.h"
#include "tests/support/TestPaths.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>

namespace SearchWindowLanguage_test {
using SearchWindowFixture::TSearchWindowFixture;
struct SearchWindowLanguageTest : TSearchWindowFixture {
    // The shipped file Name as the active language, the shipped English one behind it.
    void Speak(const char* Name)
    {
        const QString folder = QvTestSourceDir() + "/InstallData/Language/";
        Form->Helper()->FLanguage.Publish(Language::TLanguageTable::FromFile(folder + Name),
                                          Language::TLanguageTable::FromFile(folder + "eng.ini"));
    }
};
}  // namespace SearchWindowLanguage_test

using SearchWindowLanguage_test::SearchWindowLanguageTest;

TEST_F(SearchWindowLanguageTest, GermanTitlePagesLabelsAndButtons)
{
    Speak("deu.ini");
    // Showing the window translates it.
    TSearchModalForm* D = ShowModeless();
    // The title is the window's own, not the menu search box's prompt: it names the page shown (Ctrl+F opens
    // the Find page, which was titled "Ersetzen").
    EXPECT_EQ(D->windowTitle().toStdString(), "Suchen");
    for (const auto& [page, title] : {std::pair{1, "Ersetzen"}, std::pair{2, "In Dateien suchen"}, std::pair{3, "Gehe zu"}, std::pair{0, "Suchen"}}) {
        D->scToolPager1->setCurrentIndex(page);
        EXPECT_EQ(D->windowTitle().toStdString(), title) << page;
    }
    QStringList tabs;
    for (int i = 0; i < D->scToolPager1->count(); ++i) tabs << D->scToolPager1->tabText(i);
    EXPECT_EQ(tabs.join(" | ").toStdString(), "Suchen | Ersetzen | In Dateien suchen | Gehe zu");
    const struct {
        QString Shown, German;
    } texts[] = {
        {D->ElLabel12->text(), "Suchen nach"},
        {D->ElLabel2->text(), "Ersetzen durch"},
        {D->scGroupBox1->title(), "Optionen"},
        {D->scGroupBox9->title(), "Bereich"},
        {D->cbCaseF->text(), "Groß-/Kleinschreibung"},
        {D->cbWholeWordF->text(), "Nur ganzes Wort"},
        {D->cbRegExF->text(), "Reguläre Ausdrücke"},
        {D->rbFindCursor->text(), "Ab Cursor"},
        {D->rbFindOpen->text(), "Geöffnete Dateien"},
        {D->btnFindNext->text(), "Weitersuchen"},
        {D->btnFindAll->text(), "Alle suchen"},
        {D->btnCount->text(), "Zählen"},
        {D->btnCancel->text(), "Abbrechen"},
        {D->btnReplace->text(), "Ersetzen"},
        {D->btnReplaceAll->text(), "Alle ersetzen"},
    };
    // Accelerator marks aside.
    for (const auto& t : texts) EXPECT_EQ(QString(t.Shown).remove(u'&').toStdString(), t.German.toStdString());
}
