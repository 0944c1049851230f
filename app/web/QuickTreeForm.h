// The quick-insert tree windows: frameless top-level windows under their toolbar button that take the focus,
// load their tree file once after the first showing, insert the activated item's snippet through the caller
// and close on losing activation, Escape, Ctrl or an insertion (once).
#pragma once

#include "QuickTree.h"

#include <QIcon>
#include <QWidget>

#include <functional>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

class TQuickTreeForm : public QWidget {
    Q_OBJECT
public:
    // DataFolder: the folder of the tree files; Owner: the main window (the window stays above it).
    TQuickTreeForm(TQuickTreeKind Kind, const QString& DataFolder, QWidget* Owner);

    TQuickTreeKind Kind() const { return FKind; }
    QTreeWidget* TreeView1 = nullptr;
    QLabel* scLabel1 = nullptr;
    bool FClosing = false;
    QString FText;
    int FCurFromBegin = -1;
    int FSelFromEnd = 0;
    QString Fpath;
    // The number of loads that read the file (a hidden tree shows again without one).
    int LoadCount() const { return FLoads; }

    // The insertion of a built snippet (the main window's tag insertion).
    std::function<void(const QString& Text, int SelFromEnd, int CurFromBegin)> OnInsert;
    // The CSS tree's "»" values: the picker's text, empty when cancelled; unset leaves the value as it is.
    std::function<QString(const QString& Picker)> OnPicker;
    // After every close; ByDeactivation when another window took the activation.
    std::function<void(bool ByDeactivation)> OnClosed;
    // A load error, the file and its line named (tests answer in its place; default: a message box).
    static inline std::function<void(const QString& Message)> OnLoadError;

    // Reads the tree file when the tree has no items (a missing file leaves it empty, label showing).
    void LoadTree();
    // Activates the selected item: double-click, Enter, Space.
    void Activate();
    // Closes once: false when a close had already started.
    bool CloseTree(bool ByDeactivation = false);
    // The path of an item from its top-level item.
    static TQuickTreePath PathOf(const QTreeWidgetItem* Item);
    // The icon of an index of this tree (our own drawing).
    static QIcon TreeIcon(TQuickTreeKind Kind, int Index);
    // The snippet rule of this tree.
    TQuickTreeSnippet Rule(const TQuickTreePath& Path) const;

protected:
    bool event(QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void AddItems(QTreeWidgetItem* Parent, const std::vector<TQuickTreeNode>& Items);
    TQuickTreeKind FKind;
    int FLoads = 0;
};

class TCSSTreeForm : public TQuickTreeForm {
    Q_OBJECT
public:
    TCSSTreeForm(const QString& DataFolder, QWidget* Owner) : TQuickTreeForm(qtCSS, DataFolder, Owner) {}
};
class THtmlTreeForm : public TQuickTreeForm {
    Q_OBJECT
public:
    THtmlTreeForm(const QString& DataFolder, QWidget* Owner) : TQuickTreeForm(qtHTML, DataFolder, Owner) {}
};
class TPHPTreeForm : public TQuickTreeForm {
    Q_OBJECT
public:
    TPHPTreeForm(const QString& DataFolder, QWidget* Owner) : TQuickTreeForm(qtPHP, DataFolder, Owner) {}
};
class TScriptTreeForm : public TQuickTreeForm {
    Q_OBJECT
public:
    TScriptTreeForm(const QString& DataFolder, QWidget* Owner) : TQuickTreeForm(qtScript, DataFolder, Owner) {}
};
class TXSLTTreeForm : public TQuickTreeForm {
    Q_OBJECT
public:
    TXSLTTreeForm(const QString& DataFolder, QWidget* Owner) : TQuickTreeForm(qtXSLT, DataFolder, Owner) {}
};

// The window of a kind.
TQuickTreeForm* CreateQuickTreeForm(TQuickTreeKind Kind, const QString& DataFolder, QWidget* Owner);
