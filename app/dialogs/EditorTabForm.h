// The open-tabs popup: a modal pick list of a tab group's documents (name and full path). Enter, Space, a
// mouse press on a row or a click outside choose; Esc chooses nothing.
#pragma once

#include <QDialog>
#include <QStringList>

class QTreeWidget;

class TEditorTabForm : public QDialog {
public:
    explicit TEditorTabForm(QWidget* Parent = nullptr);
    // The column titles, set on show.
    QString FColumnName, FColumnPath;
    void SetColumnCaptions(const QString& Name, const QString& Path);
    // One row per full path in order; the row at Current is selected and focused when it is within the list.
    void FillList(const QStringList& Paths, int Current);
    void Fill(const QStringList& Paths, int Current) { FillList(Paths, Current); }
    // The chosen list index, -1 for none.
    int SelectedIndex() const;
    QTreeWidget* List() const { return FList; }
    // Closes with the row selected now as the choice (Cancelled: with none); only the first call counts.
    void CloseWith(bool Cancelled);
    bool Closing() const { return FClosing; }

protected:
    void showEvent(QShowEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QTreeWidget* FList = nullptr;
    bool FClosing = false;
    bool FWasActive = false;
};
