// Tessaly's list pages: Keywords and Tags (groups of words in the .syx document), the user menu and the two
// completion pages (the companion document), each with its group and item toolbars and commands; the item
// drawing; the item dialog TUserMenuForm. The stored forms are SynLists' (model library).
#pragma once

#include "tools/syntax-editor/model/SynLists.h"

#include <QDialog>
#include <QHash>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TSynForm;
class TQvMemIniFile;

namespace SynListRoles {
// Item data of the list items: whether a picture is present, its image number and its value.
enum { HasPicture = Qt::UserRole + 1, Nr, Value };
}

// Draws an item: the selected or normal fill, 3 px indent, the picture centred vertically, 5 px gap, the name at the
// top; rows of RowHeight pixels.
class TSynItemDelegate : public QStyledItemDelegate {
public:
    explicit TSynItemDelegate(QObject* Parent, std::function<int()> ImageSize, std::function<int()> RowHeight);
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

private:
    std::function<int()> FImageSize, FRowHeight;
};

// The item dialog of the user-menu and completion pages.
class TUserMenuForm : public QDialog {
    Q_OBJECT
public:
    explicit TUserMenuForm(QWidget* Parent);
    int IconNr = 0;
    void SetVariable(bool Variable);
    // The section and document whose "@" lines variable mode lists (set by the caller before each show).
    std::function<QString()> ActiveMenu;
    TQvMemIniFile* Ini = nullptr;
    // A message naming what the stored form cannot hold, or empty when the texts can be stored.
    std::function<QString()> Validate;
    std::function<void(const QString&)> Refuse;
    // Texts on every show (set by the form when a language file is loaded).
    std::function<void()> OnShowTexts;
    // The code with CR LF / LF turned into U+000C, and back.
    QString StoredCode() const;
    void SetStoredCode(const QString& Code);

    QLabel *TntLabel2 = nullptr, *TntLabel3 = nullptr;
    QComboBox *cboItem = nullptr, *ComboBoxEx1 = nullptr;
    QToolButton* BitBtn1 = nullptr;
    QMenu* ElPopupMenu1 = nullptr;
    QCheckBox* cbVariable = nullptr;
    QPlainTextEdit* DataMemo = nullptr;
    QPushButton *TntBitBtn1 = nullptr, *TntBitBtn2 = nullptr;
    void SetPictures(int Size);

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void cbVariableClick();
    void TryAccept();
};

// One list page (1 Keywords, 2 Tags, 3 User menu, 4 Class completion, 5 Tag completion).
class TSynListPage : public QWidget {
    Q_OBJECT
public:
    TSynListPage(TSynForm& Form, int Page);
    const int Page;
    QString Section() const { return SynLists::PageSection(Page); }
    QListWidget* GroupList = nullptr;  // none on the user-menu page
    QListWidget* ItemList = nullptr;
    QLabel *GroupHeading = nullptr, *ItemHeading = nullptr, *Label = nullptr;
    QMenu* popImages = nullptr;
    // The page's buttons by their short names: GroupAdd ... GroupDown, Add, Edit, Sort, SortA, Delete, Up,
    // Down, Uppercase, Lowercase, Capitalize, Cut, Copy, Paste, Images.
    QHash<QString, QAction*> Buttons;

    void RefreshGroupList();
    void RefreshItemList(const QString& Group);
    void WriteItemList();
    // The page became current (refills the groups, or the user-menu list).
    void Entered();
    QString SelectedGroup() const;
    void SelectGroup(const QString& Name);
    QList<SynLists::TItem> Items() const;
    QStringList Words() const;

    // The commands.
    void GroupClick();
    void GroupAdd();
    void GroupEdit();
    void GroupDelete();
    void GroupMove(int Delta);
    void GroupSort();
    void Add();
    void Edit();
    void Delete(bool Ask);
    void Move(int Delta);
    void Sort();
    void SortA();
    void ChangeCase(int Kind);  // 0 upper, 1 lower, 2 capitalize
    void Copy();
    void Cut();
    void Paste();
    void ReplaceImages(int Nr);

private:
    TQvMemIniFile* Document() const;
    bool Completion() const { return SynLists::IsCompletionPage(Page); }
    bool HasGroups() const { return Page != 3; }
    QListWidgetItem* NewItem(const SynLists::TItem& Item);
    void SetItem(QListWidgetItem* Target, const SynLists::TItem& Item);
    SynLists::TItem ItemAt(int Row) const;
    QString Value(const QString& Group) const;
    void SetValue(const QString& Group, const QString& Value);
    bool Refused(QChar Bad);
    QString ItemDialogProblem() const;
    void SetModified();
    bool RunItemDialog(const QString& Caption);

    TSynForm& FForm;
};
