// What the find bar asks of the main window: the search share it fills and calls, the documents, settings and
// texts, the message box, the project, the bar's own panel and the look of the toolbars.
#pragma once

#include "app/search/MainSearch.h"

#include <QIcon>
#include <QString>

class TDocuments;
class TMemIniFileW;
class QWidget;

class ISearchBarHost
{
public:
    virtual ~ISearchBarHost() = default;
    virtual TMainSearch& Search() = 0;
    virtual TDocuments* Documents() const = 0;
    // Nil while the settings file is not open.
    virtual TMemIniFileW* Settings() const = 0;
    // The language text of Section/Key without a default: empty when the language files lack it.
    virtual QString LanguageText(const QString& Section, const QString& Key) const = 0;
    // Whether the active language file has the section.
    virtual bool LanguageHasSection(const QString& Section) const = 0;
    // The themed message box; answers the modal result (mrYes, mrNo, mrCancel, mrOk).
    virtual int Prompt(const QString& Caption, const QString& Text, int Buttons, TPromptType Type) = 0;
    virtual void ShowMessage(const QString& Text) = 0;
    virtual void Beep() = 0;
    virtual bool ProjectExists() const { return false; }
    // The folder picker: true with Folder replaced by the chosen folder.
    virtual bool SelectFolder(QString& Folder) = 0;
    // The folder list editor; Folders is taken back whatever closed it.
    virtual void EditFolders(QString& Folders) = 0;
    // The user-data folder ("/Data/Expressions.XML" lies below it).
    virtual QString DataFolder() const = 0;
    // The bar's layouts: the opener lays out and shows the bar's panel; the closer hides it, disables the bar
    // and focuses the editor; hiding only hides the panel and focuses the editor.
    virtual void OpenSearchForm(bool bFindInFolder, bool bFindOnly, bool bResize, bool bFindInProject, bool bFocusFind) = 0;
    virtual void CloseSearchForm() = 0;
    virtual void HideSearchPanel() = 0;
    // The bar lies in its dock panel (not floating).
    virtual bool Docked() const { return true; }
    virtual bool IsThemeChanging() const { return false; }
    // The regular-expression workbench: opens it, or closes it when open.
    virtual void RegExCreator() {}
    // The toolbar look: button size and the image of an index of the toolbar image list.
    virtual int ToolbarSize() const { return 24; }
    virtual QIcon ToolbarImage(int Index) const = 0;
    // The modal multi-line editor: true with Text replaced on OK.
    virtual bool EditMultiLine(QString& Text) = 0;
};
