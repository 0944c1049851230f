// The main window's command component: the operations that commands, panels and scripts reach the main window
// through. It starts with the language lookup and the start-up state.
#pragma once

#include <QHash>

#include "app/documents/DocumentTypes.h"
#include "app/search/MainSearch.h"
#include "app/settings/EditorSettings.h"
#include "platform/Colors.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TMainForm;
class TQvCustomMemoStyles;
class TQvMemo;
class TQvDocumentMemo;

enum TOverwriteType { owYes, owAll, owNo, owNewer, owNever, owNone };
enum TEditListViewType { elvNone };
// The place of the editor toolbar.
enum TEditorToolbarAlign { aleTop, aleLeft, aleRight, aleBottom };

class TMainFormHelper : public QObject {
    Q_OBJECT
public:
    explicit TMainFormHelper(TMainForm* Owner);

    // The text of Section / Key ("001") from the active language file, else the English one, else Default.
    // No language file is loaded yet, so Default is the answer; the result says whether Text is not empty.
    bool ReadWideString(const QString& Section, const QString& Key, const QString& Default, QString& Text) const;
    // Texts by "Section/Key" that stand in for the language files until they exist (tests fill it).
    QHash<QString, QString> FLanguageTexts;
    QString ReadText(const QString& Section, const QString& Key, const QString& Default) const;
    // Whether the active language file has the section.
    bool LanguageHasSection(const QString& Section) const;

    // True when an embedded browser runtime is available; none is built in.
    bool ChromeEnabled() const { return false; }
    void InitFileQ() { FFileQCreated = true; }
    QString GetTempDir() const;

    // Themes (app/themes) over the program-wide settings object and the data folder.
    TColor DefaultTransparent(const QString& sTheme) const;
    TColor GetDefaultThemeColor(const QString& ATheme, const QString& AElement, TColor AColorBk) const;
    void ImportSyntaxColors(const QString& sTheme, const QString& sSyntax, const QString& sImportToTheme, bool bSave,
                            const QString& szFilePath);
    // The colour loaders; a nil editor means the active one, and nothing happens without one.
    void LoadStyleColors(const QString& Section, TQvCustomMemoStyles& Style, TQvMemo* Editor);
    void LoadTextOptions(TQvMemo* Editor);
    void LoadStylerOptions(const QString& Section, const QString& SyntaxName, TQvMemo* Editor);
    // Applies the appearance settings to the open editors: the per-file store's flags, the syntax (and so the
    // colours) of every editor when a theme, syntax or folding flag is set, and the syntax button.
    void SetCustomize(bool bUpdateTheme, bool bUpdateSyntax, bool bUpdateFolding, bool bUpdateImageLists);

    bool FFormVisible = false;
    int FHeight = 0;
    int PMarginLeft = 0;
    QString FDefaultTextExtension = QStringLiteral(".txt");
    TOpenAs FOpenAs = oaNone;
    bool FFirefoxEnabled = false;
    bool FFileQCreated = false;
    int FNewCount = 0;
    TEditListViewType FEditListViewType = elvNone;
    int FUploadResult = 100;
    TOverwriteType FOverwrite = owNone;
    QStringList FClipboardList, FSyncErrorList, FToolList, FRemoteFileList;

    // ---- window chrome (Toolbars.cpp, MainFormLayout.cpp)
    int AlignEditorToolbar() const { return FAlignEditorToolbar; }
    // Stores the value; 0-3 also places the editor toolbar.
    void SetAlignEditorToolbar(int Value);
    int QuickTabsVisible() const;
    // Once per run (FLayoutSaved): the layout as Layouts/_backup.txt, Data/DockLayout.xml as Layouts/_backup.xml.
    void BackupLayoutToFile();
    void SaveLayoutToFile(const QString& FileName);
    // Applying a named layout belongs to the layout files' own work; the backup is made first.
    void SetLayoutFromFile(const QString& FileName);
    void SetActionsLanguage();
    int FAlignEditorToolbar = aleLeft;
    bool FLayoutSaved = false;
    QColor FAccentColor;
    // ---- editor settings (MainFormSettings.cpp): the per-editor appliers over the program's settings, and the
    // services that apply a view option to every editor, switch the HTML menus and read a setting for others.
    void SetMemoMiscOptions(TQvMemo* Memo);
    void SetFontAndTabOptions(TQvMemo* Memo, bool bAltFont);
    void SetMarginOptions(TQvMemo* Memo);
    void SetFoldOptions(TQvMemo* Memo);
    void ViewOptions(TViewOption ViewOpt, bool bView);
    void SetEditorMenuItems(bool bEditor);
    // A null Sec or Key (QString()) stands for a missing argument: false, the empty string. Called from another
    // thread, the read runs on the user-interface thread through a blocking queued call.
    bool ReadIniBool(const QString& Sec, const QString& Key, bool Value);
    QString ReadIniString(const QString& Sec, const QString& Key, const QString& Value);
    // ----

    // ---- the search share, life cycle and small services (MainFormHelperServices.cpp)
    // The search state and find operations; made on first use.
    TMainSearch& Search();
    int FindNextInMemo(bool bUp, bool bMessage, bool bSetOptionsIfNew, bool bHaltAtEOF, bool bInProcedure) {
        return Search().FindNextInMemo(bUp, bMessage, bSetOptionsIfNew, bHaltAtEOF, bInProcedure);
    }
    int ReplaceInMemo() { return Search().ReplaceInMemo(); }
    void GotoLine(const TGotoRequest& Request) { Search().GotoLine(Request); }
    void SaveFindCombo() { Search().SaveFindCombo(); }
    QString MarkTabsAndBreaks(const QString& Text) const { return ::MarkTabsAndBreaks(Text); }
    // Frees the owned objects while the main window closes.
    void FreeObjects();
    // The folder picker; true with Folder replaced when the user chose one.
    bool SelectFolder(QString& Folder, const QString& Title = QString());
    void SaveLastColorThemeInfo(const QString& Author, const QString& Desc);
    // Loads (bLoad) or unloads the dictionary Name of the data folder's Spell folder; load errors propagate.
    void InitDictionary(bool bLoad, const QString& Name);
    QString SpellLanguage;
    bool AutoReloadLoadDocuments = false, AutoAdjustPrintFontSize = true, ReloadRemoteFile = false;
    // Editor events: the code explorer's and the to-do list's (idle while their panels do not exist) and the
    // Boolean setting writer; bound with the search services to every editor.
    void CodeExplorerUpdate(QObject* Sender, bool bFullScan);
    void CodeExplorerUpdateTagsList(QObject* Sender, const QStringList& ls, bool bNew, bool& bReturn);
    void UpdateTodoList(QObject* Sender, const QStringList* ls);
    void WriteBooleanSetting(QObject* Sender, const QString& Section, const QString& Key, bool Value);
    void SetMemoEvents(TQvDocumentMemo* Memo);
    // Stand-ins for tests: the message box and the folder dialog.
    std::function<int(const QString& Caption, const QString& Text, int Buttons, TPromptType Type)> OnPrompt;
    std::function<bool(QString& Folder, const QString& Title, const QString& OkLabel)> OnSelectFolder;
private:
    std::unique_ptr<ISearchHost> FSearchHost;
    std::unique_ptr<TMainSearch> FSearch;
    // ----
};
