// The Ctrl+Tab document switcher: a borderless list of the active tab group's documents, shown while Ctrl is
// held; Tab and Shift+Tab move through it and the owner activates the chosen document when Ctrl is released.
#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;

// The picture of a document by its file name: the desktop theme's icon of its type, else a plain page.
QIcon FileTypeIcon(const QString& FileName, int Size = 16);

// One row: what the switcher shows and where the tab stands.
struct TDocListItem {
    QString Caption;
    QString Hint;      // the full path
    QIcon Icon;        // the tab's file-type picture (none: the plain page)
    int PageIndex = 0; // the tab's position in its group
    int Tag = 0;       // the tab's activation number: the highest is the most recently activated
};

class TTabDocListForm : public QWidget {
    Q_OBJECT
public:
    explicit TTabDocListForm(QWidget* Owner);

    // Set before showing: step forward (true) or back from the current document.
    bool FNextTabForward = true;

    // Fills the rows in tab order, orders them (alphabetically, else by activation, else as they are), picks the
    // start row and steps once.
    void Fill(const QList<TDocListItem>& Tabs, int ActivePosition, bool AscSort, bool MruSort);
    // Centred on the owner, shown with the keys.
    void ShowCentred();

    int RowCount() const;
    int SelectedRow() const;
    void SelectRow(int Row);
    // The selected row's item, nothing without rows.
    const TDocListItem* SelectedItem() const;
    const QList<TDocListItem>& Items() const { return FItems; }
    QString CaptionLabel() const;
    QString PathLabel() const;
    QListWidget* ListBox() const { return ListBox1; }
    int RowHeight() const { return FRowHeight; }

    // A double-click: the owner activates that tab at once (PageIndex).
    std::function<void(int PageIndex)> OnActivateTab;
    // Ctrl came up (a key release without it): the owner activates the selected row. Every key reaches the
    // switcher in the order typed, so the release comes after each Tab pressed before it.
    std::function<void()> OnCtrlReleased;
    // The toolbar image height that the row height takes into account.
    int FToolbarImageSize = 16;

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    void UpdateLabels();
    QLabel* TntLabel1 = nullptr;
    QLabel* TntLabel2 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QList<TDocListItem> FItems;  // in row order
    int FRowHeight = 20;
};
