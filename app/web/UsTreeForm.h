// The user-script tree: the script engine's global scope (host classes with their members, the global routines,
// the standard types and the global objects) in four categories; activating an entry inserts its field name
// through the caller and closes the window, like the file-backed quick-insert trees.
#pragma once

#include "QuickTree.h"

#include <QWidget>

#include <functional>

class QTreeWidget;
class TScriptGlobalUnit;

// The four categories of the tree, each a top-level node whose children are entries (a class's members below
// the class). Category nodes carry no field name.
struct TUserScriptEntry {
    QString Text;
    bool Category = false;
    std::vector<TUserScriptEntry> Children;
};
// Captions: the four category names (classes, functions, types, variables); missing ones read in English.
std::vector<TUserScriptEntry> UserScriptTreeEntries(const TScriptGlobalUnit* Unit, const QStringList& Captions = {});
// The entry text of a declaration of the engine ("function Copy(S: string; Index: Integer): string").
QString UserScriptDeclarationText(const QString& Kind, const QString& Name, const QStringList& Params,
                                  const QString& ResultType);

class TUSTreeForm : public QWidget {
    Q_OBJECT
public:
    // Unit: the engine's registrations, read once here; DataFolder as the other trees keep it.
    TUSTreeForm(const TScriptGlobalUnit* Unit, const QString& DataFolder, QWidget* Owner, const QStringList& Captions = {});

    QTreeWidget* fsTree1 = nullptr;
    bool FClosing = false;
    QString FText;
    int FCurFromBegin = -1;
    int FSelFromEnd = 0;
    QString Fpath;

    std::function<void(const QString& Text, int SelFromEnd, int CurFromBegin)> OnInsert;
    std::function<void(bool ByDeactivation)> OnClosed;

    // The field name of the selected entry: empty for a category or when nothing is selected.
    QString GetFieldName() const;
    // Double-click, Enter or Space: inserts the entry's snippet (if any); the window closes after every one.
    void Activate();
    bool CloseTree(bool ByDeactivation = false);

protected:
    bool event(QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};
