// The two favourites dialogs: the list editor, which changes a caller's list of favourites in place (move, modify,
// sort, delete; two-line rows), and the entry dialog, which edits one name and one path.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

// The entry dialog: the caller fills txtName and txtFolder, shows one of the two pickers and sets FAddFavorite
// (the caption), runs it and reads both fields on OK.
class TFavoriteEditForm : public QDialog {
public:
    explicit TFavoriteEditForm(QWidget* Parent = nullptr);

    QFrame* Shape1 = nullptr;
    QWidget* scGPPanel2 = nullptr;
    QLabel* TntLabel1 = nullptr;
    QLabel* TntLabel2 = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtFolder = nullptr;
    QToolButton* btnFile = nullptr;
    QToolButton* btnFolder = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    bool FAddFavorite = false;

    void btnFileClick();
    void btnFolderClick();

    // Tests look at the dialog when it shows (it is modal then).
    static inline std::function<void(TFavoriteEditForm& Form)> Shown;
    // Tests answer the pickers: true with the chosen path.
    static inline std::function<bool(bool Folder, QString& Path)> PickAnswer;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void ApplyLanguage();
};

// The list editor over the caller's list (kept by reference, never copied or freed). Favourites: "name|path";
// script items: "name=value"; expressions (FFindExpressions set before the run): one expression a line.
class TEditFavoritesForm : public QDialog {
public:
    TEditFavoritesForm(QWidget* Parent, QStringList& List, bool bScriptItems = false);

    QFrame* Shape1 = nullptr;
    QWidget* scGPPanel2 = nullptr;
    QListWidget* lbItems = nullptr;
    QToolButton* btnUp = nullptr;
    QToolButton* btnDown = nullptr;
    QToolButton* btnModify = nullptr;
    QToolButton* btnSort = nullptr;
    QToolButton* btnDelete = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    bool FFindExpressions = false;

    void lbItemsClick();
    void btnUpClick();
    void btnDownClick();
    void btnModifyClick();
    void btnSortClick();
    void btnDeleteClick();

    // Line I's two parts as the rows show them (expression mode: the line twice; no separator: both empty).
    QString NamePart(int I) const;
    QString SecondPart(int I) const;
    QChar Separator() const { return FScriptItems ? u'=' : u'|'; }
    bool ScriptItems() const { return FScriptItems; }
    // The row height after the dialog showed: twice the text height of "Tg" + 18.
    int RowHeight() const;
    // The second line's point size: 8 × the display scale (dots per inch / 96, rounded, halves to even).
    static int SecondLinePointSize(int DotsPerInch);
    // The point size of the last second line drawn (tests).
    int LastSecondLineSize = 0;

    // The pictures of the side buttons and the entry dialog's pickers, by the main window's toolbar image index;
    // unset: none.
    static inline std::function<QIcon(int Index)> ToolbarImage;
    // Tests look at the list editor when it shows.
    static inline std::function<void(TEditFavoritesForm& Form)> Shown;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    friend class TFavoritesRowDelegate;
    void FillItems();
    void ApplyLanguage();
    QString LineName(const QString& Line) const;
    QString LineValue(const QString& Line) const;

    QStringList& FList;
    bool FScriptItems = false;
};
