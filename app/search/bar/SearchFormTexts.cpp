// The find bar's texts from the language file and the equal widths of its caption buttons.
#include "SearchForm.h"

#include <QComboBox>
#include <QMenu>
#include <QToolButton>

namespace SearchFormTexts {

enum TProp { Hint, Caption };
// How '&' is treated in a language text: kept, removed once at its first place, or removed
// everywhere. FirstAmp turns "&Find" into "Find".
enum TStrip { None, FirstAmp, AllAmps };

}  // namespace SearchFormTexts

using namespace SearchFormTexts;

// Puts the language file's texts on the bar's controls and menu actions, then fits the button
// widths to them. The actions must exist already, so BuildMenus has to run first. The early return
// also skips the width step and FormResize.
void TSearchForm::SetLanguage()
{
    // 1. Without a "Menu" section the designed captions stay and there are no hints.
    if (!FHost.LanguageHasSection(QStringLiteral("Menu"))) return;
    auto text = [this](const char* Section, const char* Key, TStrip Strip) {
        QString t = T(Section, Key);
        if (Strip == FirstAmp) {
            const qsizetype i = t.indexOf(u'&');
            if (i >= 0) t.remove(i, 1);
        } else if (Strip == AllAmps) {
            t.remove(u'&');
        }
        return t;
    };
    auto hint = [&](QWidget* W, const char* Section, const char* Key, TStrip Strip = None) {
        W->setToolTip(text(Section, Key, Strip));
    };
    auto caption = [&](QToolButton* B, const char* Section, const char* Key) { B->setText(text(Section, Key, None)); };
    // Menu items keep their '&', which Qt shows as the mnemonic. Tooltips have no mnemonics, so a
    // hint can ask for the mark to be stripped.
    auto item = [&](QAction* A, const char* Section, const char* Key) { A->setText(text(Section, Key, None)); };
    // 2.
    hint(btnRegExHelp, "Hints", "304");
    item(mRegexCreator, "Hints", "344");
    hint(btnCount, "Hints", "298");
    hint(btnFindNext, "Hints", "305");
    hint(btnFindUp, "Hints", "306");
    hint(btnReplace, "Hints", "308");
    hint(btnReplaceUp, "Hints", "310");
    hint(btnFindAll, "Hints", "307");
    hint(btnReplaceAll, "Hints", "309");
    caption(btnFindNext, "FindReplace", "183");
    caption(btnReplace, "FindReplace", "181");
    caption(btnFindAll, "FindReplace", "180");
    caption(btnReplaceAll, "FindReplace", "182");
    hint(btnPreview, "Hints", "300");
    hint(btnFindDetails, "FindReplace", "223");
    hint(btnReplaceDetails, "FindReplace", "224");
    hint(cboFind, "FindReplace", "003", FirstAmp);
    hint(cboReplace, "FindReplace", "004", FirstAmp);
    hint(cboScope, "Hints", "289");
    // The selected scope is remembered before the entries are renamed and set again afterwards, so
    // that a change of language does not change the scope.
    const int scope = cboScope->currentIndex();
    // The keys follow the order of the scope box's entries, since each caption is set by index.
    // Reordering the entries means reordering these keys.
    const char* const scopeKeys[] = {"032", "034", "033", "206", "149", "150", "151"};
    for (int i = 0; i < 7; ++i) cboScope->setItemText(i, text("FindReplace", scopeKeys[i], AllAmps));
    cboScope->setCurrentIndex(scope);
    hint(cbWholeWord, "Hints", "290");
    hint(cbCase, "Hints", "291");
    hint(cbPreserveCase, "Hints", "423");
    hint(cbRegEx, "Hints", "294");
    hint(cbSkipTags, "Hints", "295");
    hint(cbSkipStrings, "Hints", "424");
    hint(cbSkipComments, "Hints", "425");
    hint(btnFolderInFiles, "Hints", "296");
    hint(cbIncludeSubFoldersInFiles, "FindReplace", "023");
    hint(cbBackupToSameFolder, "FindReplace", "153");
    hint(cbBackupToFolder, "FindReplace", "154");
    item(mOpen, "FindReplace", "187");
    item(mDoc, "FindReplace", "188");
    item(mDeleteFolder, "Menu", "1006");
    item(mAddFolder, "FindReplace", "204");
    item(mEditFolders, "FindReplace", "205");
    hint(cbFindAllList, "FindReplace", "166");
    hint(cbFindAllHighlight, "FindReplace", "169");
    hint(cbReplaceAllList, "FindReplace", "167");
    hint(cbReplaceAllDialog, "FindReplace", "168");
    // Runs parallel to RegExInsertItems, which BuildMenus fills in its table's order. Both have 11
    // entries; a longer item list would read past the end of this array.
    const char* const insertKeys[] = {"120", "121", "126", "128", "130", "131", "132", "133", "134", "199", "200"};
    for (size_t i = 0; i < RegExInsertItems.size(); ++i) item(RegExInsertItems[i], "FindReplace", insertKeys[i]);
    item(mFindEdit, "FindReplace", "202");
    item(mReplaceEdit, "FindReplace", "202");
    item(mFavoritesAdd, "FindReplace", "219");
    item(mFavoritesRemove, "FindReplace", "220");
    item(mDeleteCurrentItem, "FindReplace", "221");
    item(mReplaceDeleteItem, "FindReplace", "221");
    item(mFindClearAll, "FindReplace", "222");
    item(mReplaceClearAll, "FindReplace", "222");
    // 4. Next and Replace, All and All: each pair equally wide, measured with the panel's font.
    const QFontMetrics fm(ElPanel1->font());
    // Twice the button's preferred height is added to the text width as room around the caption.
    // At a height of 24 and captions of 60 and 80 pixels, both buttons of the pair become 48 + 80
    // = 128 wide. The captions must be set before this point, as their new texts are measured.
    const int h = 2 * btnFindNext->sizeHint().height();
    const int first = h + std::max(fm.horizontalAdvance(btnFindNext->text()), fm.horizontalAdvance(btnReplace->text()));
    const int second = h + std::max(fm.horizontalAdvance(btnFindAll->text()), fm.horizontalAdvance(btnReplaceAll->text()));
    // The fixed widths are set before FormResize runs, so that it works with the new sizes.
    btnFindNext->setFixedWidth(first);
    btnReplace->setFixedWidth(first);
    btnFindAll->setFixedWidth(second);
    btnReplaceAll->setFixedWidth(second);
    // 5.
    FormResize();
}
