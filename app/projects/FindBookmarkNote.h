// The quick list of marked lines or note lines: a borderless modal list over the editor from which one row is
// picked by a click, Enter, or its digit or letter key. The caller adds the rows and reads the chosen one.
#pragma once

#include <QDialog>
#include <QIcon>

#include <functional>

class QTreeWidget;

class TFindBookmarkNoteForm : public QDialog {
    Q_OBJECT
public:
    using TImageProvider = std::function<QIcon(int Index)>;
    explicit TFindBookmarkNoteForm(TImageProvider Images = {}, QWidget* Parent = nullptr);
    // The titles of the text and line columns.
    void SetColumnTitles(const QString& Text, const QString& Line);
    void AddRow(const QString& Caption, const QString& Text, const QString& Line, int Image);
    int RowCount() const;
    // The selected row, -1 for none.
    int SelectedRow() const;
    void SelectRow(int Row);
    QTreeWidget* ListView = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    // The form sees every key first; true when it took the key.
    bool FormKeyPress(QKeyEvent* Key);
    TImageProvider FImages;
};
