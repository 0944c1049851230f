// The document symbols panel: the outline of one file at a time as its language server reports it, a workspace
// symbol search, a kind filter, and clicks that open the file at a symbol. The panel sends nothing itself: the
// host passes its requests on and hands the answers back.
#pragma once

#include "lsp/XLSPNavResults.h"

#include <QIcon>
#include <QTreeWidgetItem>
#include <QWidget>

#include <functional>
#include <map>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QToolBar;
class QTreeWidget;

struct TDocumentSymbolsHost {
    // Asks the file's server for its outline; the request id, or -1 when nothing went out.
    std::function<int(const QString& Path)> SendDocumentSymbols;
    std::function<void(const QString& Query, const QString& Path)> SendWorkspaceSymbols;
    // Opens Path in a tab and places Range there (none: the caret stays): caret at an empty range's start,
    // else the range selected.
    std::function<void(const QString& Path, const TLSPRange* Range)> OpenAt;
    // Gives the focus back to the active editor.
    std::function<void()> FocusEditor;
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> LanguageText;
    std::function<QIcon(int Index)> KindImage;     // the completion image list
    std::function<QIcon(int Index)> ToolbarImage;
    // Section [DocumentSymbols] of the settings.
    std::function<int(const QString& Key, int Default)> ReadInteger;
    std::function<void(const QString& Key, int Value)> WriteInteger;
    // Runs the kind filter dialog on Filter; false when cancelled. Unset: the real dialog.
    std::function<bool(int& Filter)> RunFilterDialog;
    // What stands for the text of Path now (an open editor's version of the text; -1 when no editor holds it):
    // an outline asked at another stamp is asked again when its file is chosen.
    std::function<int(const QString& Path)> TextStamp;
};

// One outline or search result entry.
class TElTreeItemSymbol : public QTreeWidgetItem {
public:
    QString name, details;
    TLSPSymbolKind kind = symUnknown;
    TLSPRange range, selectionRange;
};

// An entry of the file box.
struct TDocumentInfo {
    QString name, path;
};

class TDocumentSymbolsForm : public QWidget {
public:
    explicit TDocumentSymbolsForm(TDocumentSymbolsHost Host, QWidget* Parent = nullptr);
    ~TDocumentSymbolsForm() override;

    // Filter bit k-1 stands for kind k (1 to 26); other kinds never pass.
    static bool KindVisible(int Kind, std::uint32_t Filter);
    static int KindImage(int Kind);
    static QString KindCaption(int Kind);
    // Outlines nested deeper than this are cut off there (with a log line).
    static constexpr int kMaxSymbolDepth = 550;

    // Replaces the file entries by one per path (sorted by file name); the pages of files no longer listed go.
    void AddFiles(const QStringList& Paths);
    // Selects the entry of Path (compared exactly) as if the user chose it; an unlisted path changes nothing.
    void ActivePage(const QString& Path);
    // The outline answer of request Id: it fills the page of the file it was asked for, and is dropped when that
    // page is gone. Id -1 (not known) fills the page on show.
    void AddSymbols(int Id, const TLSPDocumentSymbolsResult& Value);
    void AddWorkspaceSymbols(const std::vector<TLSPSymbolInformation>& Values);
    // Asks again for the outline of Path when the panel has a page for it that is empty (asked while no
    // editor held the file, and the server had nothing or failed).
    void RefreshEmptyPage(const QString& Path);
    // Asks again for the outline of Path when the panel has a page for it asked at another text stamp.
    void RefreshStalePage(const QString& Path);
    void Clear();
    void SetLanguage();
    void SetCustomize();

    void ComboBox1Select();
    void tbRefreshClick();
    void tbSymbolFilterClick();
    void txtSearchChange();
    void ElTreeSearchClick();
    void TreeClick(QTreeWidget* Tree, bool Double);
    int FindPage(const QString& Path) const;
    bool Lists(const QString& Path) const;
    QTreeWidget* CurrentTree() const { return FCurrentTree; }
    QTreeWidget* PageTree(const QString& Path) const;
    std::uint32_t SymbolSetting() const { return FSymbolSetting; }

    QToolBar* Toolbar1 = nullptr;
    QAction *tbRefresh = nullptr, *tbSymbolFilter = nullptr, *tbSettings = nullptr;
    QAction *mSingleClick = nullptr, *mFollowActive = nullptr;
    QMenu* PopOptionsMenu = nullptr;
    QLineEdit* txtSearch = nullptr;
    QStackedWidget* ElMainPageControl = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QStackedWidget* ElPageControl1 = nullptr;
    QTreeWidget* ElTreeSearch = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    void AddPage(const QString& Path);
    // Sends the outline request of Path; earlier requests for it are forgotten.
    void AskSymbols(const QString& Path);
    void StyleTree(QTreeWidget* Tree);
    void UpdateTracking(QTreeWidget* Tree);
    void SaveSymbolFilter();
    void FillTree(QTreeWidget* Tree, const TLSPDocumentSymbolsResult& Value);
    QString Text(const char* Section, const char* Key, const char* Default) const;

    TDocumentSymbolsHost H;
    QTreeWidget* FCurrentTree = nullptr;
    std::uint32_t FSymbolSetting = 0xFFFFFFFFu;
    // The file each outline request was sent for.
    std::map<int, QString> FAsked;
    // The text stamp each file's outline was last asked at.
    std::map<QString, int> FAskedStamp;
    int StampOf(const QString& Path) const { return H.TextStamp ? H.TextStamp(Path) : -1; }
    bool FShown = false;
};
