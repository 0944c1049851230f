// The add-on manager: a modal dialog with one page per kind (dictionaries, highlighters, languages, extensions),
// chosen by the side buttons, each page's list filled from its folders and version lists (AddonLists.h), and the
// local operations: activating and deactivating highlighters and editing their file extensions, switching and
// removing languages, removing dictionaries, importing, enabling and removing extensions. What belongs to the main
// window (the syntax reader, the menus, the interface language, questions) goes through its host.
#pragma once

#include "AddonLists.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TMemIniFileW;

struct TAddonHost {
    TMemIniFileW* Settings = nullptr;
    QString DataFolder;
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> Text;
    // The standard extensions of a syntax file ("|" between them); throws when the file cannot be read.
    std::function<QString(const QString& SyntaxFile)> StandardExtensions;
    // After an activation: the highlighter menu and the New list rebuilt.
    std::function<void()> SyntaxListChanged;
    // The interface language reloaded (Force: also when the setting did not change).
    std::function<void(bool Force)> ReloadLanguage;
    std::function<void()> SaveSettings;
    std::function<void(const QString& Text)> Warning;
    std::function<bool(const QString& Text)> Confirm;
    // The archive to import; empty when cancelled.
    std::function<QString(const QString& Folder)> ChooseArchive;
    std::function<QString()> Today;
    std::function<void(const QString& Text)> Information;
    // Runs one download (lines "URL=local file") with a progress dialog whose Abort stops it at once; false when
    // the user aborted. Unset: the window's own progress dialog.
    std::function<bool(const QStringList& Lines)> RunDownload;
    // The program's transfer progress (start, stop, bytes of the current file); it reaches TransDlg while the
    // manager is open. Unset: the bar is set here.
    std::function<void(qint64 Start, qint64 Stop, qint64 Position)> SetTransferPos;
    // The desktop's browser for a web page; modal dialogs run through ExecDialog when set (tests).
    std::function<void(const QString& Url)> OpenUrl;
    std::function<int(QDialog& Dialog)> ExecDialog;
};

class TAddonForm : public QDialog {
public:
    TAddonForm(TAddonHost Host, QWidget* Parent = nullptr);
    ~TAddonForm() override;

    void SetDefaultPage(int Page);
    void ShowPage(int Page);
    int Page() const;
    void FillDictionaryList();
    void FillSyntaxList();
    void FillLanguageList();
    void FillExtensionList();
    void SetLanguage();

    // The local operations on the selected entry of their page.
    void ActivateSyntax();
    void DeactivateSyntax();
    void ToggleSyntax();
    void AddExtension(bool ByEnter);
    void DeleteExtension();
    void SwitchLanguage();
    void RemoveLanguage();
    void RemoveDictionary();
    void ImportExtension();
    void ToggleExtension();
    void RemoveExtension();
    // The online check of the shown page's kind: the server's list fetched and verified, the newer and missing
    // add-ons offered, downloaded, checked and installed; only what arrived and passed is recorded.
    void CheckForUpdatesOnline();
    // [Customize] AddonServer (https), without a trailing "/".
    QString ServerAddress() const;
    bool RunDownload(const QStringList& Lines);
    // The progress dialog of the running download (owned by the manager); nullptr between downloads.
    class TTransferDialog* TransDlg() const;
    // The dictionary chooser: every dictionary of the server's list; the checked ones downloaded and installed.
    void ChooseDictionaries();

    QStringList SyntaxActive() const { return FSyntaxActiveList; }
    QStringList ExtensionActive() const { return FExtensionActiveList; }
    const QList<AddonLists::TAddonEntry>& Entries(int Page) const { return FEntries[Page]; }
    // The check-box rectangle of a list row (the hit area of the mouse rules).
    QRect CheckRect(const QRect& Row) const;

    QToolButton *GlyphBtnDictionaries = nullptr, *GlyphBtnHighlighters = nullptr, *GlyphBtnLanguages = nullptr,
                *GlyphBtnExtensions = nullptr;
    QPushButton* btnCheckForUpdatesOnline = nullptr;
    QStackedWidget* ElPageControl1 = nullptr;
    QListWidget *ListBox2 = nullptr, *ListBox3 = nullptr, *ListBox4 = nullptr, *ListBoxExtensions = nullptr;
    QPushButton *btnRemoveSpell = nullptr, *btnDownloadSpell1 = nullptr, *btnDownloadSpell2 = nullptr;
    QLabel* TntLabel5 = nullptr;
    QLineEdit* txtExtensions = nullptr;
    QPushButton *btnAddExtension = nullptr, *btnDeleteExtension = nullptr;
    QListWidget* ExtensionsListBox = nullptr;
    QPushButton* btnLanguageRemove = nullptr;
    QPushButton *btnImportExtension = nullptr, *btnRemoveExtension = nullptr;
    QPushButton* BitBtn1 = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    friend class TAddonItemDelegate;
    // Fetches and verifies the server's list of Kind into temp/_list.ini; nullptr when it did not arrive.
    std::unique_ptr<TMemIniFileW> FetchRemoteList(AddonLists::TAddonKind Kind, AddonLists::TListTrust& Trust);
    void RefillAfterDownload(int Page, int Row);
    // After a download: a completed one installs what arrived and passed and records it in Local (of LocalFolder),
    // an aborted one leaves nothing of the run behind; then Kind's page is refilled (Row current again) and what
    // failed is reported.
    void FinishDownload(bool Completed, AddonLists::TAddonKind Kind, AddonLists::TListTrust Trust, TMemIniFileW& Remote,
                        TMemIniFileW& Local, const QString& LocalFolder, const QList<AddonLists::TCandidate>& Candidates, int Row);
    void SelectionRules(int Page);
    const AddonLists::TAddonEntry* Selected(int Page) const;
    TMemIniFile* ListOf(int Page, AddonLists::TOrigin Origin) const;
    void SaveSyntaxExtensions();
    // The extensions list beside the highlighters, and its rows written as Syntax's in both lists.
    QStringList ExtensionRows() const;
    void WriteExtensionRows(const QString& Syntax, const QStringList& Rows);
    void SaveActiveExtensions();
    QString LanguageName() const;
    QString T(const QString& Section, const QString& Key, const QString& Default) const;
    void Fill(QListWidget* List, const QList<AddonLists::TAddonEntry>& Entries);

    TAddonHost FHost;
    int FDefaultPage = 0;
    QString FSpellFolder, FSyntaxFolder, FLanguageFolder, FExtensionsFolder;
    std::unique_ptr<TMemIniFileW> FSpellIni, FSyntaxIni, FUserSyntaxIni, FLangIni, FUserLangIni, FExtensionIni;
    QStringList FSyntaxActiveList, FExtensionActiveList;
    QList<AddonLists::TAddonEntry> FEntries[4];
    QStringList FLastErrors;  // the failed entries of the last download
    QButtonGroup* FPageButtons = nullptr;
    QPointer<class TTransferDialog> FTransDlg;
};
