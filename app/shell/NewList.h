// The list of new-document kinds of the New button and File > New: the built-in kinds, one submenu per known
// syntax with its extensions and its template files, and the one-time Markdown defaults.
#pragma once

#include <QString>

#include <functional>

class QMenu;
class TMemIniFileW;

struct TNewListHooks {
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> ReadText;
    std::function<void()> NewDocumentDialog;
    // An extension entry (Hint empty) or a template entry (Hint: the template's path); Tag 100 is binary.
    std::function<void(const QString& Caption, const QString& Hint, int Tag)> Select;
    std::function<void()> SelectLanguage;
    // The syntax-definition entry; unset: no entry.
    std::function<void()> SelectSyntax;
    // The add-on manager; unset: its entry is disabled.
    std::function<void()> AddonManager;
};

// Rebuilds Menu. Settings: the program settings (Syntaxlist, FileExt, the syntaxes' Ext keys, Customize);
// SyntaxIni: the known-syntax list with the display names (may be nil); DataFolder holds Templates/.
void PopulateNewList(QMenu* Menu, TMemIniFileW& Settings, TMemIniFileW* SyntaxIni, const QString& DataFolder,
                     const TNewListHooks& Hooks);
// The Markdown syntax, its sections and ".md", added once (Customize/AddNewExtensions at 3 or below; then 4).
void AddMarkdownDefaults(TMemIniFileW& Settings);
