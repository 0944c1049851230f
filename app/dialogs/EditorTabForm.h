// The open-tabs popup: a modal pick list of a tab group's documents (name and full path). Enter, Space, a
// mouse press on a row or a click outside choose; Esc chooses nothing.
// As a chooser (MakeChooser) it is a titled dialog instead: a prompt above the list, OK and Cancel below; a click
// selects, a double-click or Enter chooses, and neither a click outside nor the double-click's last release
// reaches the window below.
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
    void MakeChooser(const QString& Title, const QString& Prompt, const QString& Ok, const QString& Cancel);
    bool IsChooser() const { return FChooser; }

protected:
    void showEvent(QShowEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QTreeWidget* FList = nullptr;
    bool FClosing = false;
    bool FWasActive = false;
    bool FChooser = false;
    // A double-click on a row chooses it on the release that ends it, so that release stays here.
    bool FChooseOnRelease = false;
};
