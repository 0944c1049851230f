// The find bar's histories and favourites in its four boxes, the details menus with the multi-line editor, the
// expression help menu with the saved expressions and the replacement help menu.
#include "SearchForm.h"

#include "app/search/fields/SearchExpressions.h"
#include "app/search/fields/SearchHistory.h"
#include "app/search/fields/SearchTextForms.h"

#include "common/MemIni.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace SearchFormHistory {

// The text an insert item of the expression help menu appends, by its tag.
QString InsertText(int Tag)
{
    // The insert items carry only their tag, and popRegExHelpClick appends what this switch
    // returns, so tag 8 adds "\d" to the find box. A tag without a case, such as 7, gives an empty
    // string, and appending that leaves the box as it was.
    switch (Tag) {
    case 1: return QStringLiteral("^");
    case 2: return QStringLiteral("$");
    case 3: return QStringLiteral(".");
    case 4: return QStringLiteral("(){}");
    case 5: return QStringLiteral("[]");
    case 6: return QStringLiteral("[^]");
    case 8: return QStringLiteral("\\d");
    case 9: return QStringLiteral("\\t");
    case 10: return QStringLiteral("\\r");
    case 11: return QStringLiteral("\\t");
    case 12: return QStringLiteral("\\r\\n");
    case 13: return QStringLiteral("\\x");
    case 14: return QStringLiteral("\\w");
    case 15: return QStringLiteral("\\s");
    case 16: return QStringLiteral("\\D");
    case 17: return QStringLiteral("\\W");
    case 18: return QStringLiteral("\\S");
    case 19: return QStringLiteral("\\x");
    case 20: return QStringLiteral("\\u");
    default: return QString();
    }
}

}  // namespace SearchFormHistory

using namespace SearchFormHistory;

QStringList TSearchForm::Items(const QComboBox* Combo) const { return ComboCaptions(*Combo); }

// The leading :: selects the free function that takes a reference. Without it the name would
// resolve to this member, which takes a pointer.
int TSearchForm::IndexOfComboItem(const QComboBox* Combo, const QString& Text) { return ::IndexOfComboItem(*Combo, Text); }

// ---------------------------------------------------------------------------------------------- reading, writing

void TSearchForm::FillMRU()
{
    // Without settings the boxes stay as they are. The savers below make the same check, so each
    // of them does nothing in that case.
    TMemIniFileW* ini = FHost.Settings();
    if (!ini) return;
    const QString s = QStringLiteral("Search");
    // Read before any list is loaded, because the flag tells the loaders which of the two list
    // formats to expect.
    const bool newBR = ini->ReadBool(s, QStringLiteral("NewBR"), false);
    // 2. - 3.
    LoadComboHistory(*cboFind, *ini, s, QStringLiteral("FindMRU"), newBR);
    // The stored find text is only a fallback: it is used when the load left the box empty
    // although the list has entries.
    if (cboFind->currentText().isEmpty() && cboFind->count() > 0)
        cboFind->setEditText(StoredToDisplay(ini->ReadString(s, QStringLiteral("FindString"), QString())));
    // 4.
    LoadComboHistory(*cboReplace, *ini, s, QStringLiteral("ReplaceMRU"), newBR);
    // The box is emptied first, so that with ReplaceFieldBlank set it stays blank whatever the
    // load left in it. Otherwise the stored replace text is put back.
    cboReplace->setEditText(QString());
    if (!ini->ReadBool(QStringLiteral("Customize"), QStringLiteral("ReplaceFieldBlank"), false))
        cboReplace->setEditText(StoredToDisplay(ini->ReadString(s, QStringLiteral("ReplaceString"), QString())));
    // 5. - 6.
    LoadComboPlainList(*cboFolderInFiles, *ini, s, QStringLiteral("FolderMRU"), newBR, true);
    LoadComboPlainList(*cboTypesInFiles, *ini, s, QStringLiteral("FileTypesMRU"), newBR, true);
    // 7. The lists written before the form-feed format are rewritten once.
    if (!newBR) {
        // The boxes must already be filled here, since the savers write what the boxes hold. NewBR
        // is set last, after all four lists have been written again, so the next start reads them
        // in the new format.
        SaveMRU(false, false);
        SaveFolderMRU();
        SaveFileTypesMRU();
        ini->WriteBool(s, QStringLiteral("NewBR"), true);
    }
}

void TSearchForm::SaveMRU(bool /*bFolder*/, bool /*bTypes*/)
{
    TMemIniFileW* ini = FHost.Settings();
    if (!ini) return;
    const QString s = QStringLiteral("Search");
    // The find box passes its favourites count because its favourites stand in the same list as
    // its history. The replace box has no favourites and passes 0.
    SaveComboHistory(*cboFind, *ini, s, QStringLiteral("FindMRU"), QStringLiteral("FindString"), FFavoritesCount, false, FMRUMax);
    SaveComboHistory(*cboReplace, *ini, s, QStringLiteral("ReplaceMRU"), QStringLiteral("ReplaceString"), 0, true, FMRUMax);
}

void TSearchForm::SaveFolderMRU()
{
    // The folder and file type lists take their limit from the settings at each save, while the
    // find and replace histories use FMRUMax.
    if (TMemIniFileW* ini = FHost.Settings())
        SaveComboPlainList(*cboFolderInFiles, *ini, QStringLiteral("Search"), QStringLiteral("FolderMRU"), HistoryLimit(*ini));
}

void TSearchForm::SaveFileTypesMRU()
{
    if (TMemIniFileW* ini = FHost.Settings())
        SaveComboPlainList(*cboTypesInFiles, *ini, QStringLiteral("Search"), QStringLiteral("FileTypesMRU"), HistoryLimit(*ini));
}

// ---------------------------------------------------------------------------------------------- entries

void TSearchForm::AddToComboMRU(QComboBox* ACombo, bool bReplaceCombo)
{
    ::AddToComboMRU(*ACombo, bReplaceCombo ? 0 : FFavoritesCount, bReplaceCombo);
}

// As in AddToComboMRU, the find box passes FFavoritesCount and the replace box 0, as only the find
// list starts with a block of favourites.
void TSearchForm::MoveToTop(QComboBox* Combo, bool bReplaceCombo)
{
    ::MoveToTop(*Combo, bReplaceCombo ? 0 : FFavoritesCount, bReplaceCombo);
}

// Removes the entry with this text from the list. When the list has no such entry, only the edit
// field is cleared. The stored favourites are not touched here, which is why
// mDeleteCurrentItemClick deals with them first.
void TSearchForm::RemoveComboItem(QComboBox* Combo, const QString& Text)
{
    const int i = IndexOfComboItem(Combo, Text);
    if (i < 0) {
        Combo->setEditText(QString());
        return;
    }
    RemoveComboEntry(*Combo, i);
    // Favourites fill the find list from index 0 to FFavoritesCount - 1, so removing one must
    // lower the count. With a count of 3, removing index 1 leaves 2, while removing index 3, the
    // first history entry, leaves 3.
    if (Combo == cboFind && i < FFavoritesCount) --FFavoritesCount;
}

void TSearchForm::DeleteDroppedItem(QComboBox* Combo, int Highlighted)
{
    // A highlighted index outside the list, such as -1, falls back to the entry that matches the
    // box's text. If that is not found either, nothing changes; unlike RemoveComboItem, the edit
    // field is then not cleared.
    const int i = Highlighted >= 0 && Highlighted < Combo->count() ? Highlighted : IndexOfComboItem(Combo, Combo->currentText());
    if (i < 0) return;
    RemoveComboEntry(*Combo, i);
    if (Combo == cboFind && i < FFavoritesCount) --FFavoritesCount;
}

// ---------------------------------------------------------------------------------------------- favourites

void TSearchForm::LoadFavorites()
{
    TMemIniFileW* ini = FHost.Settings();
    // The count is taken from what was loaded into the find box, or is 0 without settings. The
    // other methods rely on it as the border between favourites and history.
    FFavoritesCount = ini ? LoadFavoritesInto({cboFind}, ReadFavorites(*ini)) : 0;
}

void TSearchForm::mFavoritesAddClick()
{
    TMemIniFileW* ini = FHost.Settings();
    const QString text = FindBoxText();
    if (!ini || text.isEmpty()) return;
    QStringList favorites = ReadFavorites(*ini);
    // New favourites go to the front of the stored list, matching the insertion at index 0 of the
    // find box below.
    favorites.prepend(text);
    WriteFavorites(*ini, favorites);
    const int at = IndexOfComboItem(cboFind, text);
    // An entry that already shows this text is taken out first, so the text is not listed twice.
    // With 2 favourites and the text at index 5, the count stays 2 and becomes 3 after the
    // insertion. With the text at index 1 it drops to 1 and returns to 2.
    if (at >= 0) {
        RemoveComboEntry(*cboFind, at);
        if (at < FFavoritesCount) --FFavoritesCount;
    }
    InsertComboEntry(*cboFind, 0, text, SearchHistory::FavoriteImage);
    ++FFavoritesCount;
}

void TSearchForm::mFavoritesRemoveClick()
{
    TMemIniFileW* ini = FHost.Settings();
    if (!ini) return;
    const QString text = FindBoxText();
    QStringList favorites = ReadFavorites(*ini);
    qsizetype k = -1;
    // The search ignores case and stops at the first match, since k is then no longer negative.
    for (qsizetype i = 0; i < favorites.size() && k < 0; ++i)
        if (favorites[i].compare(text, Qt::CaseInsensitive) == 0) k = i;
    // Text that is no favourite ends the method without any change. mDeleteCurrentItemClick
    // depends on this, as it calls here for plain history entries too.
    if (k < 0) return;
    favorites.removeAt(k);
    // Lowered before the entry is put back, because the new count is the index of the first
    // history place. With 3 favourites and the text at index 1, the count becomes 2, the removal
    // leaves favourites at 0 and 1, and the text returns at index 2 with the history image.
    // std::min keeps the index within a short list.
    FFavoritesCount = std::max(0, FFavoritesCount - 1);
    const int at = IndexOfComboItem(cboFind, text);
    if (at >= 0) {
        RemoveComboEntry(*cboFind, at);
        InsertComboEntry(*cboFind, std::min(FFavoritesCount, cboFind->count()), text, SearchHistory::HistoryImage);
    }
    // The write must come before LoadFavorites, which reads the favourites from the settings again
    // and would otherwise bring the removed one back.
    WriteFavorites(*ini, favorites);
    LoadFavorites();
}

void TSearchForm::mDeleteCurrentItemClick()
{
    // A favourite is first turned into a history entry and dropped from the stored favourites;
    // then the entry itself is removed. Removing only the list entry would leave the favourite in
    // the settings, and the next LoadFavorites would show it again.
    mFavoritesRemoveClick();
    RemoveComboItem(cboFind, FindBoxText());
}

void TSearchForm::mReplaceDeleteItemClick()
{
    if (!ReplaceBoxText().isEmpty()) RemoveComboItem(cboReplace, ReplaceBoxText());
}

void TSearchForm::mFindClearAllClick()
{
    // Any answer but Yes leaves the list, the box and the settings untouched.
    if (FHost.Prompt(QString(), T("Messages", "176"), pbYes | pbNo, TPromptType::Confirmation) != mrYes) return;
    cboFind->clear();
    cboFind->setEditText(QString());
    FFavoritesCount = 0;
    if (TMemIniFileW* ini = FHost.Settings()) ini->WriteString(QStringLiteral("Search"), QStringLiteral("FindMRU"), QString());
    // The box was emptied together with its favourites, so they are read back from the settings
    // here, which also sets FFavoritesCount again.
    LoadFavorites();
}

void TSearchForm::mReplaceClearAllClick()
{
    if (FHost.Prompt(QString(), T("Messages", "175"), pbYes | pbNo, TPromptType::Confirmation) != mrYes) return;
    cboReplace->clear();
    cboReplace->setEditText(QString());
    if (TMemIniFileW* ini = FHost.Settings()) ini->WriteString(QStringLiteral("Search"), QStringLiteral("ReplaceMRU"), QString());
}

void TSearchForm::popFindDetailsPopup()
{
    const QString text = FindBoxText();
    const int at = IndexOfComboItem(cboFind, text);
    // The entry's image role decides whether it is a favourite, not its position. The index is
    // tested first, as text that is not in the list has no entry to ask. Add and Remove are thus
    // never enabled together, and empty text disables all three items.
    const bool favorite = at >= 0 && cboFind->itemData(at, SearchHistory::ImageRole).toInt() == SearchHistory::FavoriteImage;
    mFavoritesAdd->setEnabled(!text.isEmpty() && !favorite);
    mFavoritesRemove->setEnabled(!text.isEmpty() && favorite);
    mDeleteCurrentItem->setEnabled(!text.isEmpty());
}

void TSearchForm::popReplaceDetailsPopup() { mReplaceDeleteItem->setEnabled(!ReplaceBoxText().isEmpty()); }

void TSearchForm::btnFindMemoClick()
{
    // The editor shows real tabs and line breaks, also while the box shows escapes.
    QString text = DisplayToText(FindBoxText());
    // The edited text goes back to the box only when the editor reports true. FindChange runs in
    // either case.
    if (FHost.EditMultiLine(text)) {
        cboFind->setEditText(TextToDisplay(text));
        cboFindChange();
        cboFind->setFocus();
    }
    FindChange(true);
}

void TSearchForm::btnReplaceMemoClick()
{
    QString text = DisplayToText(ReplaceBoxText());
    if (FHost.EditMultiLine(text)) {
        cboReplace->setEditText(TextToDisplay(text));
        cboReplaceChange();
        cboReplace->setFocus();
    }
    FindChange(false);
}

// ---------------------------------------------------------------------------------------------- help menus

void TSearchForm::popRegExHelpPopup()
{
    const QList<QAction*> items = popRegExHelp->actions();
    // m07 is the separator that ends the fixed items, so everything after it is a saved expression
    // from an earlier opening. It must stay in the menu: if it were not found, indexOf would give
    // -1 and the loop would start at 0 and remove the fixed items too. The loop walks a copy of
    // the action list, so removals do not shift its indexes.
    for (qsizetype i = items.indexOf(m07) + 1; i < items.size(); ++i) {
        popRegExHelp->removeAction(items[i]);
        // removeAction only detaches the action and does not delete it. Without this call old
        // actions would pile up with each opening.
        items[i]->deleteLater();
    }
    LoadExpressions();
}

void TSearchForm::LoadExpressions()
{
    // A missing or broken file leaves the menu with its fixed items.
    for (const TSavedExpression& e : ReadSavedExpressions(SavedExpressionsFile(FHost.DataFolder()))) {
        QAction* a = popRegExHelp->addAction(e.Caption);
        // The patterns travel with the action as dynamic properties. The presence of FindPattern
        // is also what tells popRegExHelpClick that an item is a saved expression and not an
        // insert item.
        a->setProperty("FindPattern", e.Find);
        a->setProperty("ReplacePattern", e.Replace);
    }
}

void TSearchForm::popRegExHelpClick(QAction* Item)
{
    // The menu's triggered signal also fires for the creator item, which has its own handler and
    // must not change the boxes.
    if (!Item || Item == mRegexCreator) return;
    // A saved expression replaces the contents of both boxes. An insert item only extends the find
    // text at its end, wherever the cursor is: "ab" with tag 2 becomes "ab$".
    if (Item->property("FindPattern").isValid()) {
        cboFind->setEditText(Item->property("FindPattern").toString());
        cboReplace->setEditText(Item->property("ReplacePattern").toString());
    } else {
        cboFind->setEditText(FindBoxText() + InsertText(Item->data().toInt()));
    }
    // These items only make sense as expressions, so the toggle is switched on. setChecked does
    // not emit clicked, hence the direct call of the click handler.
    if (!cbRegEx->isChecked()) {
        cbRegEx->setChecked(true);
        cbRegExClick();
    }
    cboFindChange();
    cboFind->setFocus();
}

void TSearchForm::popRegExReplaceHelpClick(QAction* Item)
{
    // The item's caption is itself the text to append, so these captions must not be translated;
    // SetLanguage leaves this menu alone.
    if (Item) cboReplace->setEditText(ReplaceBoxText() + Item->text());
}

// Must run once, before SetLanguage, which uses the actions made here. A second run would append
// the insert items to RegExInsertItems again.
void TSearchForm::BuildMenus()
{
    auto menu = [this](const char* Name) {
        auto* m = new QMenu(this);
        m->setObjectName(QLatin1String(Name));
        return m;
    };
    popFindDetails = menu("popFindDetails");
    mFindEdit = popFindDetails->addAction(QStringLiteral("Edit..."), this, &TSearchForm::btnFindMemoClick);
    popFindDetails->addSeparator();
    mFavoritesAdd = popFindDetails->addAction(FHost.ToolbarImage(imgFavorite), QStringLiteral("Add"), this,
                                              &TSearchForm::mFavoritesAddClick);
    mFavoritesRemove = popFindDetails->addAction(QStringLiteral("Remove"), this, &TSearchForm::mFavoritesRemoveClick);
    popFindDetails->addSeparator();
    mDeleteCurrentItem = popFindDetails->addAction(QStringLiteral("Delete item"), this, &TSearchForm::mDeleteCurrentItemClick);
    mFindClearAll = popFindDetails->addAction(QStringLiteral("Clear All"), this, &TSearchForm::mFindClearAllClick);
    connect(popFindDetails, &QMenu::aboutToShow, this, &TSearchForm::popFindDetailsPopup);

    popReplaceDetails = menu("popReplaceDetails");
    mReplaceEdit = popReplaceDetails->addAction(QStringLiteral("Edit..."), this, &TSearchForm::btnReplaceMemoClick);
    popReplaceDetails->addSeparator();
    mReplaceDeleteItem = popReplaceDetails->addAction(QStringLiteral("Delete item"), this, &TSearchForm::mReplaceDeleteItemClick);
    mReplaceClearAll = popReplaceDetails->addAction(QStringLiteral("Clear All"), this, &TSearchForm::mReplaceClearAllClick);
    connect(popReplaceDetails, &QMenu::aboutToShow, this, &TSearchForm::popReplaceDetailsPopup);

    popRegExHelp = menu("popRegExHelp");
    mRegexCreator = popRegExHelp->addAction(QStringLiteral("Open regex creator..."), this, [this] { FHost.RegExCreator(); });
    popRegExHelp->addSeparator();
    // The order of this table is tied to insertKeys in SetLanguage, which pairs captions by
    // position: the third row, m08, gets the third key, "126". A row added, removed or moved here
    // needs the same change there. Each tag also needs a case in InsertText.
    const struct {
        const char* Name;
        int Tag;
    } inserts[] = {{"m01", 1}, {"m02", 2}, {"m08", 8}, {"m12", 12}, {"m14", 14}, {"m15", 15},
                   {"m16", 16}, {"m17", 17}, {"m18", 18}, {"m19", 19}, {"m20", 20}};
    for (const auto& i : inserts) {
        QAction* a = popRegExHelp->addAction(InsertText(i.Tag));
        a->setObjectName(QLatin1String(i.Name));
        // The tag is kept as data because SetLanguage may replace the caption, which at first is
        // the inserted text itself.
        a->setData(i.Tag);
        RegExInsertItems.push_back(a);
    }
    m07 = popRegExHelp->addSeparator();
    m07->setObjectName(QStringLiteral("m07"));
    connect(popRegExHelp, &QMenu::aboutToShow, this, &TSearchForm::popRegExHelpPopup);
    connect(popRegExHelp, &QMenu::triggered, this, &TSearchForm::popRegExHelpClick);

    popRegExReplaceHelp = menu("popRegExReplaceHelp");
    // A "-" stands for a separator; the other strings become items whose text is inserted as it
    // is.
    for (const char* c : {"$0", "$1", "$2", "$3", "-", "$Count", "$DateTime", "$Date", "$Time"}) {
        if (c[0] == '-')
            popRegExReplaceHelp->addSeparator();
        else
            popRegExReplaceHelp->addAction(QLatin1String(c));
    }
    connect(popRegExReplaceHelp, &QMenu::triggered, this, &TSearchForm::popRegExReplaceHelpClick);

    popFolder = menu("popFolder");
    mOpen = popFolder->addAction(QStringLiteral("Open..."), this, &TSearchForm::mOpenClick);
    mDoc = popFolder->addAction(QStringLiteral("Doc path"), this, &TSearchForm::mDocClick);
    popFolder->addSeparator();
    mDeleteFolder = popFolder->addAction(QStringLiteral("Delete"), this, &TSearchForm::mDeleteFolderClick);
    popFolder->addSeparator();
    mAddFolder = popFolder->addAction(QStringLiteral("Add..."), this, &TSearchForm::mAddFolderClick);
    mEditFolders = popFolder->addAction(QStringLiteral("Edit..."), this, &TSearchForm::mEditFoldersClick);
    // This menu is attached to its button, which opens it by itself. The other four are opened by
    // the click handlers below.
    btnFolderInFiles->setMenu(popFolder);

    // Where the menus open.
    connect(btnFindDetails, &QToolButton::clicked, this, [this] {
        // In hex mode the find details menu does not open.
        if (FHexMode) return;
        popFindDetails->popup(btnFindDetails->mapToGlobal(QPoint(0, btnFindDetails->height())));
    });
    connect(btnReplaceDetails, &QToolButton::clicked, this, [this] {
        popReplaceDetails->popup(btnReplaceDetails->mapToGlobal(QPoint(0, btnReplaceDetails->height())));
    });
    connect(btnRegExHelp, &QToolButton::clicked, this, [this] { popRegExHelp->popup(btnRegExHelp->mapToGlobal(QPoint(23, 0))); });
    connect(btnRegExHelpReplace, &QToolButton::clicked, this, [this] {
        popRegExReplaceHelp->popup(btnRegExHelpReplace->mapToGlobal(QPoint(0, btnRegExHelpReplace->height())));
    });
}
