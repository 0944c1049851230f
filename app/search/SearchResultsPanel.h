// The results panel: the dock panel "BottomPanelSearch" holding the results tree, its popup menu and the commands
// on the tree (open a hit, delete, copy, refresh, clear, font, options, open the files of a search).
#pragma once

#include <QDockWidget>
#include <QFont>

#include <functional>

class QAction;
class QMenu;
class TAdvancedSearch;
class TExtSearchView;
class TMainSearch;
class IAdvancedSearchHost;
struct TElTreeItemEx;

class TSearchResultsPanel : public QDockWidget {
public:
    TSearchResultsPanel(TAdvancedSearch& Driver, TMainSearch& Search, IAdvancedSearchHost& Host, QWidget* Parent = nullptr);
    ~TSearchResultsPanel() override;

    TExtSearchView* ExtSearchView;
    QMenu* PopSearchMenu;
    QAction *SearchOpenFromFile, *SearchSaveToFile, *SearchExportToFile, *SearchExportToClipboard,
        *SearchExportToNewDoc, *SearchExportToTextFile, *SearchExportToClipboardAsText, *SearchExportToNewTextDoc;
    QAction *SearchDelete, *SearchRefresh, *SearchClear, *SearchFont, *SearchOptionReopen, *SearchOptionKeepOld,
        *SearchOptionOpenAllNodes, *SearchOpenFiles, *SearchOpenAll, *SearchCloseAll;

    // TMainForm.OpenSearchResult: a file node stands for its first hit, a search node for nothing.
    void OpenSearchResult(TElTreeItemEx* Node);
    void CopySearchResultToClipboard();
    void SearchDeleteClick();
    void SearchRefreshClick();
    void SearchClearClick();
    void SearchFontClick();
    void SearchOptionReopenClick();
    void SearchOptionKeepOldClick();
    void SearchOptionOpenAllNodesClick();
    void SearchOpenFilesClick();
    void SearchOpenAllClick();
    void SearchCloseAllClick();
    void PopSearchMenuPopup();
    // The results file: Open and Save through the program's open/save dialog.
    void SearchOpenFromFileClick();
    void SearchSaveToFileClick();
    // Loads File into the tree; on failure the error box names the file and the reason and the tree stays.
    bool LoadSearchResults(const QString& File);
    bool SaveSearchResults(const QString& File);
    // The exports: the HTML page or the text, to a file, the clipboard or a new document.
    void SearchExportToFileClick() { Export(true, etFile); }
    void SearchExportToClipboardClick() { Export(true, etClipboard); }
    void SearchExportToNewDocClick() { Export(true, etNewDocument); }
    void SearchExportToTextFileClick() { Export(false, etFile); }
    void SearchExportToClipboardAsTextClick() { Export(false, etClipboard); }
    void SearchExportToNewTextDocClick() { Export(false, etNewDocument); }
    // The page and the text of the tree as the active editor shows binary hits.
    QString Tree2HTML() const;
    QString Tree2Text() const;
    // The tree's font from [Windows] SearchTreeFont, SearchTreeFontSize, SearchTreeFontStyle, SearchTreeFontColor.
    void ReadTreeFont();
    // The row height: the larger of the window's text height and 17 pixels at 96 dpi.
    void UpdateLineHeight();

    // Stand-ins for tests: the font dialog (true on OK with Font changed), the clipboard, the popup's show.
    std::function<bool(QFont& Font)> OnChooseFont;
    std::function<void(const QString& Text)> OnPutClipboardText;
    std::function<void(QMenu* Menu, const QPoint& GlobalPos)> OnPopup;
    // The panel's close box (the main window flips its view item).
    std::function<void()> OnClose;
    // The title and the empty tree's text, from the language file (at each show, and at a language switch).
    void SetTexts();

protected:
    void closeEvent(QCloseEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    enum TExportTarget { etFile, etClipboard, etNewDocument };
    void Export(bool Html, TExportTarget Target);
    void PutClipboard(const QString& Text);
    void WriteOption(const char* Key, bool Value);
    void ExpandNode(TElTreeItemEx* Node, bool Recursive);

    TAdvancedSearch& FDriver;
    TMainSearch& FSearch;
    IAdvancedSearchHost& FHost;
};
