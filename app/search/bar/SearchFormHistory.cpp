// The find bar's histories and favourites in its four boxes, the details menus with the multi-line editor, the
// expression help menu with the saved expressions and the replacement help menu.
#include "SearchForm.h"

#include "PendingShared.h"

#include "common/MemIni.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QXmlStreamReader>

namespace SearchFormHistory {

const QChar kFormFeed(0x0C);

// A list value: each entry followed by the form feed.
QString JoinEntries(const QStringList& Entries)
{
    QString v;
    for (const QString& e : Entries) v += e + kFormFeed;
    return v;
}

QStringList Favorites(TMemIniFileW* Ini)
{
    if (!Ini) return {};
    return Ini->ReadString(QStringLiteral("Find"), QStringLiteral("Favorites"), QString()).split(kFormFeed, Qt::SkipEmptyParts);
}

void WriteFavorites(TMemIniFileW* Ini, const QStringList& Items)
{
    if (Ini) Ini->WriteString(QStringLiteral("Find"), QStringLiteral("Favorites"), JoinEntries(Items));
}

int FindCaseless(const QComboBox* Box, const QString& Text)
{
    for (int i = 0; i < Box->count(); ++i)
        if (Box->itemText(i).compare(Text, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The text an insert item of the expression help menu appends, by its tag.
QString InsertText(int Tag)
{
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

QStringList TSearchForm::Items(const QComboBox* Combo) const
{
    QStringList out;
    for (int i = 0; i < Combo->count(); ++i) out << Combo->itemText(i);
    return out;
}

int TSearchForm::IndexOfComboItem(const QComboBox* Combo, const QString& Text)
{
    if (Text.isEmpty()) return -1;
    for (int i = 0; i < Combo->count(); ++i)
        if (Combo->itemText(i) == Text) return i;
    return -1;
}

void TSearchForm::InsertEntry(QComboBox* Box, int Index, const QString& Text, int Image)
{
    // Changing the list must not change the box's text.
    const QString text = Box->currentText();
    Box->insertItem(Index, FHost.ToolbarImage(Image), Text, Image);
    Box->setEditText(text);
}

// ---------------------------------------------------------------------------------------------- reading, writing

void TSearchForm::FillMRU()
{
    TMemIniFileW* ini = FHost.Settings();
    if (!ini) return;
    const QString s = QStringLiteral("Search");
    const bool newBR = ini->ReadBool(s, QStringLiteral("NewBR"), false);
    const QChar sep = newBR ? kFormFeed : QChar(u'|');
    auto fill = [&](QComboBox* Box, const QString& Key, bool Converted) {
        QString value = ini->ReadString(s, Key, QString());
        if (Converted) value = PendingShared::StoredToDisplay(value);
        for (QString piece : value.split(sep, Qt::SkipEmptyParts)) {
            piece.replace(QChar(7), u'|');
            const bool present = Converted ? IndexOfComboItem(Box, piece) >= 0 : FindCaseless(Box, piece) >= 0;
            if (present) continue;
            if (Converted)
                InsertEntry(Box, Box->count(), piece, imgHistory);
            else
                Box->addItem(piece);
        }
    };
    // 2. - 3.
    fill(cboFind, QStringLiteral("FindMRU"), true);
    if (cboFind->currentText().isEmpty() && cboFind->count() > 0)
        cboFind->setEditText(PendingShared::StoredToDisplay(ini->ReadString(s, QStringLiteral("FindString"), QString())));
    // 4.
    fill(cboReplace, QStringLiteral("ReplaceMRU"), true);
    cboReplace->setEditText(QString());
    if (!ini->ReadBool(QStringLiteral("Customize"), QStringLiteral("ReplaceFieldBlank"), false))
        cboReplace->setEditText(PendingShared::StoredToDisplay(ini->ReadString(s, QStringLiteral("ReplaceString"), QString())));
    // 5. - 6.
    const QString types = cboTypesInFiles->currentText();
    fill(cboFolderInFiles, QStringLiteral("FolderMRU"), false);
    fill(cboTypesInFiles, QStringLiteral("FileTypesMRU"), false);
    cboTypesInFiles->setEditText(types);
    // 7. The lists written before the form-feed format are rewritten once.
    if (!newBR) {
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
    auto write = [&](QComboBox* Box, int At, const char* ListKey, const char* TextKey) {
        const QString text = Box->currentText();
        if (!text.isEmpty() && IndexOfComboItem(Box, text) < 0) InsertEntry(Box, At, text, imgHistory);
        QStringList entries = Items(Box).mid(0, std::max(0, FMRUMax));
        ini->WriteString(s, QLatin1String(ListKey), PendingShared::DisplayToStored(JoinEntries(entries)));
        ini->WriteString(s, QLatin1String(TextKey), PendingShared::DisplayToStored(text));
    };
    write(cboFind, FFavoritesCount, "FindMRU", "FindString");
    write(cboReplace, 0, "ReplaceMRU", "ReplaceString");
}

void TSearchForm::SaveFolderMRU()
{
    TMemIniFileW* ini = FHost.Settings();
    if (!ini) return;
    for (auto [box, key] : {std::pair{cboFolderInFiles, "FolderMRU"}}) {
        const QString text = box->currentText();
        if (!text.isEmpty() && FindCaseless(box, text) < 0) {
            box->insertItem(0, text);
            box->setEditText(text);
        }
        ini->WriteString(QStringLiteral("Search"), QLatin1String(key), JoinEntries(Items(box).mid(0, HistoryMax())));
    }
}

void TSearchForm::SaveFileTypesMRU()
{
    TMemIniFileW* ini = FHost.Settings();
    if (!ini) return;
    const QString text = cboTypesInFiles->currentText();
    if (!text.isEmpty() && FindCaseless(cboTypesInFiles, text) < 0) {
        cboTypesInFiles->insertItem(0, text);
        cboTypesInFiles->setEditText(text);
    }
    ini->WriteString(QStringLiteral("Search"), QStringLiteral("FileTypesMRU"),
                     JoinEntries(Items(cboTypesInFiles).mid(0, HistoryMax())));
}

// ---------------------------------------------------------------------------------------------- entries

void TSearchForm::AddToComboMRU(QComboBox* ACombo, bool bReplaceCombo)
{
    const QString text = ACombo->currentText();
    if (!text.isEmpty() && IndexOfComboItem(ACombo, text) < 0)
        InsertEntry(ACombo, bReplaceCombo ? 0 : FFavoritesCount, text, imgHistory);
}

void TSearchForm::MoveToTop(QComboBox* Combo, bool bReplaceCombo)
{
    const int top = bReplaceCombo ? 0 : FFavoritesCount;
    const QString text = Combo->currentText();
    const int i = IndexOfComboItem(Combo, text);
    if (i < top) return;
    Combo->removeItem(i);
    InsertEntry(Combo, top, text, imgHistory);
    Combo->setEditText(text);
}

void TSearchForm::RemoveComboItem(QComboBox* Combo, const QString& Text)
{
    const int i = IndexOfComboItem(Combo, Text);
    if (i < 0) {
        Combo->setEditText(QString());
        return;
    }
    const QString text = Combo->currentText();
    Combo->removeItem(i);
    if (Combo == cboFind && i < FFavoritesCount) --FFavoritesCount;
    Combo->setEditText(text);
}

void TSearchForm::DeleteDroppedItem(QComboBox* Combo)
{
    const QModelIndex current = Combo->view()->currentIndex();
    const QString text = Combo->currentText();
    int i = current.isValid() ? current.row() : IndexOfComboItem(Combo, text);
    if (i < 0) return;
    Combo->removeItem(i);
    if (Combo == cboFind && i < FFavoritesCount) --FFavoritesCount;
    Combo->setEditText(text);
}

// ---------------------------------------------------------------------------------------------- favourites

void TSearchForm::LoadFavorites()
{
    FFavoritesCount = 0;
    const QString text = cboFind->currentText();
    const QStringList favorites = Favorites(FHost.Settings());
    for (int i = 0; i < favorites.size(); ++i) {
        const int at = IndexOfComboItem(cboFind, favorites[i]);
        if (at >= 0) cboFind->removeItem(at);
        InsertEntry(cboFind, i, favorites[i], imgFavorite);
        ++FFavoritesCount;
    }
    cboFind->setEditText(text);
}

void TSearchForm::mFavoritesAddClick()
{
    const QString text = FindBoxText();
    if (text.isEmpty()) return;
    QStringList favorites = Favorites(FHost.Settings());
    favorites.prepend(text);
    WriteFavorites(FHost.Settings(), favorites);
    const int at = IndexOfComboItem(cboFind, text);
    if (at >= 0) {
        cboFind->removeItem(at);
        if (at < FFavoritesCount) --FFavoritesCount;
    }
    InsertEntry(cboFind, 0, text, imgFavorite);
    cboFind->setEditText(text);
    ++FFavoritesCount;
}

void TSearchForm::mFavoritesRemoveClick()
{
    const QString text = FindBoxText();
    QStringList favorites = Favorites(FHost.Settings());
    qsizetype k = -1;
    for (qsizetype i = 0; i < favorites.size() && k < 0; ++i)
        if (favorites[i].compare(text, Qt::CaseInsensitive) == 0) k = i;
    if (k < 0) return;
    favorites.removeAt(k);
    FFavoritesCount = std::max(0, FFavoritesCount - 1);
    const int at = IndexOfComboItem(cboFind, text);
    if (at >= 0) {
        cboFind->removeItem(at);
        InsertEntry(cboFind, std::min(FFavoritesCount, cboFind->count()), text, imgHistory);
    }
    cboFind->setEditText(text);
    WriteFavorites(FHost.Settings(), favorites);
    LoadFavorites();
}

void TSearchForm::mDeleteCurrentItemClick()
{
    mFavoritesRemoveClick();
    RemoveComboItem(cboFind, FindBoxText());
}

void TSearchForm::mReplaceDeleteItemClick()
{
    if (!ReplaceBoxText().isEmpty()) RemoveComboItem(cboReplace, ReplaceBoxText());
}

void TSearchForm::mFindClearAllClick()
{
    if (FHost.Prompt(QString(), T("Messages", "176"), pbYes | pbNo, TPromptType::Confirmation) != mrYes) return;
    cboFind->clear();
    cboFind->setEditText(QString());
    FFavoritesCount = 0;
    if (TMemIniFileW* ini = FHost.Settings()) ini->WriteString(QStringLiteral("Search"), QStringLiteral("FindMRU"), QString());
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
    const bool favorite = at >= 0 && cboFind->itemData(at).toInt() == imgFavorite;
    mFavoritesAdd->setEnabled(!text.isEmpty() && !favorite);
    mFavoritesRemove->setEnabled(!text.isEmpty() && favorite);
    mDeleteCurrentItem->setEnabled(!text.isEmpty());
}

void TSearchForm::popReplaceDetailsPopup() { mReplaceDeleteItem->setEnabled(!ReplaceBoxText().isEmpty()); }

void TSearchForm::btnFindMemoClick()
{
    QString text = PendingShared::MarksToText(FindBoxText());
    if (FHost.EditMultiLine(text)) {
        cboFind->setEditText(PendingShared::TextToMarks(text));
        cboFindChange();
        cboFind->setFocus();
    }
    FindChange(true);
}

void TSearchForm::btnReplaceMemoClick()
{
    QString text = PendingShared::MarksToText(ReplaceBoxText());
    if (FHost.EditMultiLine(text)) {
        cboReplace->setEditText(PendingShared::TextToMarks(text));
        cboReplaceChange();
        cboReplace->setFocus();
    }
    FindChange(false);
}

// ---------------------------------------------------------------------------------------------- help menus

void TSearchForm::popRegExHelpPopup()
{
    const QList<QAction*> items = popRegExHelp->actions();
    for (qsizetype i = items.indexOf(m07) + 1; i < items.size(); ++i) {
        popRegExHelp->removeAction(items[i]);
        items[i]->deleteLater();
    }
    LoadExpressions();
}

void TSearchForm::LoadExpressions()
{
    // A missing or broken file leaves the menu with its fixed items.
    QFile f(FHost.DataFolder() + QStringLiteral("/Data/Expressions.XML"));
    if (!f.open(QIODevice::ReadOnly)) return;
    QXmlStreamReader xml(&f);
    struct TItem {
        QString Caption, Find, Replace;
    };
    QList<TItem> items;
    int depth = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (depth > 0) {
                const auto a = xml.attributes();
                items.append({a.value(QStringLiteral("text")).toString(), a.value(QStringLiteral("find")).toString(),
                              a.value(QStringLiteral("replace")).toString()});
            }
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    if (xml.hasError()) return;
    for (const TItem& it : items) {
        QAction* a = popRegExHelp->addAction(it.Caption);
        a->setProperty("FindPattern", it.Find);
        a->setProperty("ReplacePattern", it.Replace);
    }
}

void TSearchForm::popRegExHelpClick(QAction* Item)
{
    if (!Item || Item == mRegexCreator) return;
    if (Item->property("FindPattern").isValid()) {
        cboFind->setEditText(Item->property("FindPattern").toString());
        cboReplace->setEditText(Item->property("ReplacePattern").toString());
    } else {
        cboFind->setEditText(FindBoxText() + InsertText(Item->data().toInt()));
    }
    if (!cbRegEx->isChecked()) {
        cbRegEx->setChecked(true);
        cbRegExClick();
    }
    cboFindChange();
    cboFind->setFocus();
}

void TSearchForm::popRegExReplaceHelpClick(QAction* Item)
{
    if (Item) cboReplace->setEditText(ReplaceBoxText() + Item->text());
}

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
    const struct {
        const char* Name;
        int Tag;
    } inserts[] = {{"m01", 1}, {"m02", 2}, {"m08", 8}, {"m12", 12}, {"m14", 14}, {"m15", 15},
                   {"m16", 16}, {"m17", 17}, {"m18", 18}, {"m19", 19}, {"m20", 20}};
    for (const auto& i : inserts) {
        QAction* a = popRegExHelp->addAction(InsertText(i.Tag));
        a->setObjectName(QLatin1String(i.Name));
        a->setData(i.Tag);
        RegExInsertItems.push_back(a);
    }
    m07 = popRegExHelp->addSeparator();
    m07->setObjectName(QStringLiteral("m07"));
    connect(popRegExHelp, &QMenu::aboutToShow, this, &TSearchForm::popRegExHelpPopup);
    connect(popRegExHelp, &QMenu::triggered, this, &TSearchForm::popRegExHelpClick);

    popRegExReplaceHelp = menu("popRegExReplaceHelp");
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
    btnFolderInFiles->setMenu(popFolder);

    // Where the menus open.
    connect(btnFindDetails, &QToolButton::clicked, this, [this] {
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
