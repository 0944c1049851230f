// Syntax choice for documents: by extension through the settings' extension table, by a remembered or chosen
// name, from the syntax menu; the menu itself and the settings' list of installed syntaxes.
#pragma once

#include <QObject>
#include <QString>

#include "QvMemoControl/store/QvMemoStyleTypes.h"

#include <functional>

class QAction;
class QMenu;
class TMemIniFileW;
class TQvDocumentMemo;

class TSyntaxChoice : public QObject {
    Q_OBJECT
public:
    TSyntaxChoice(TMemIniFileW& Settings, QString DataFolder, QObject* Parent = nullptr);

    // Language text lookup (section, key, default); the default when unset.
    std::function<QString(const QString&, const QString&, const QString&)> ReadText;
    // Messages for the user (the syntax file that cannot be read).
    std::function<void(const QString&)> ShowMessage;
    // The display names of the known-syntax list ("/Syntax/_list.ver", key Name); optional.
    TMemIniFileW* SyntaxIni = nullptr;
    // The open-as mode of the document being opened is ASCII.
    bool OpeningAsASCII = false;
    // The font, tab and gutter settings of an editor whose syntax was changed by hand; nothing when unset.
    std::function<void(TQvDocumentMemo* Memo)> SetFontAndMarginOptions;

    // Chooses and loads Memo's syntax; Text gets the status text. Active: Memo is the active editor (the
    // syntax button and menu follow).
    void SetSyntaxStyle(const QString& Ext, TQvDocumentMemo* Memo, QString& Text, bool Active,
                        const QString& Highlighter = QString());
    // The syntax name for an extension ("" for ".syx" mapped to "SynFile"; BlankHighlighter for none).
    QString SyntaxNameForExtension(const QString& Ext) const;
    QString LoadStyleFromFile(TQvDocumentMemo* Memo, QString Ext, QString& SyntaxName);
    QString LoadStyleFromType(TQvDocumentMemo* Memo, const QString& SyntaxName);
    void ReadMultiSyntaxHeader(QString& Path, QString& SyntaxName, QString& AspLanguage) const;
    // Switches Memo to the syntax of Item (or of the syntax button's caption when none).
    void ChangeMemoSyntax(QAction* Item, TQvDocumentMemo* Memo);
    QString SyntaxFromCaption(const QString& Caption) const;
    QAction* FindInSyntaxMenu(const QString& Name) const;
    void FillSyntaxMenu();
    void FixSyntaxlist();
    bool IsLargeFile(const QString& Path, bool DefaultLimit) const;
    // The offer for an extension no installed syntax claims: once per tab (ActivateData becomes 1), a candidate
    // from the known-syntax list (KnownSyntaxIni), asked through Confirm when PromptToActivateHighlighter is on.
    void ActivateHighlighterForUnknownExt(int& ActivateData, TQvDocumentMemo* Memo, TMemIniFileW* KnownSyntaxIni,
                                          const std::function<bool(const QString&)>& Confirm);
    // The highlighter state at the start of a line of Memo (empty for a negative line or no editor).
    static TStyle GetLineStyle(TQvDocumentMemo* Memo, int Line);
    QString DisplayName(const QString& SyntaxName) const;
    // The definition file a syntax name loads from ([<name>] File, the user's folder first); empty for none.
    QString DefinitionFileOf(const QString& SyntaxName) const;
    QString PlainTextCaption() const;

    QMenu* ElSyntaxMenu() const { return FMenu; }
    // The syntax button (tbSyntax): its caption and enabled state.
    QString SyntaxButtonCaption;
    bool SyntaxButtonEnabled = false;
    // Clicked menu item: the active editor to change (nil: nothing happens).
    std::function<TQvDocumentMemo*()> ActiveMasterMemo;
    std::function<void()> OnAddonsRequested;

private:
    void SyntaxMenuSelect(QAction* Item);
    void Check(QAction* Item);
    QString DefinitionPath(const QString& File) const;

    TMemIniFileW& FSettings;
    QString FDataFolder;
    QMenu* FMenu = nullptr;
};
