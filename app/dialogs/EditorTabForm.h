// The open-tabs chooser: a modal list of a tab group's documents (name and folder columns); a double click or
// Enter chooses one.
#pragma once

#include <QDialog>
#include <QStringList>

class QTreeWidget;

class TEditorTabForm : public QDialog {
public:
    explicit TEditorTabForm(QWidget* Parent = nullptr);
    void SetColumnCaptions(const QString& Name, const QString& Path);
    // The documents' full paths in order; Current is selected.
    void Fill(const QStringList& Paths, int Current);
    // The chosen list index, -1 for none.
    int SelectedIndex() const;
    QTreeWidget* List() const { return FList; }

private:
    QTreeWidget* FList = nullptr;
};
