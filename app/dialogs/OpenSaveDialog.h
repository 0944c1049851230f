// The program-wide open and save dialog: every command that asks for a file name runs the one instance. It
// shows Qt's own file dialog (never the desktop's, so that the encoding list and the open options can sit in
// it), converts between encoding names and code pages, keeps the last choices between runs and prepares the
// template folders below the data folder.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QWidget;

// The file dialog of every run: Qt's non-native dialog, with the text open dialog's three boxes (read-only,
// binary, add to the recent-files list), the text dialogs' encoding list, or the picture dialog's preview.
class TFileDialog : public QFileDialog {
public:
    explicit TFileDialog(QWidget* Parent);

    // Read-only (101), binary (104) and recent list (108) in one group.
    void AddOpenOptions(bool ReadOnly, bool AddToMRU);
    // The encoding list (201) in a group labelled Caption, Selected chosen.
    void AddEncodingList(const QString& Caption, const QStringList& Items, int Selected);
    void AddPreview();

    QGroupBox* grpOptions = nullptr;
    QCheckBox* chkReadOnly = nullptr;
    QCheckBox* chkBinary = nullptr;
    QCheckBox* chkAddToMRU = nullptr;
    QGroupBox* grpEncoding = nullptr;
    QComboBox* cboEncoding = nullptr;
    QLabel* lblPreview = nullptr;

private:
    void ShowPreview(const QString& File);
    int FExtraRow = -1;
};

class TOpenSaveDialog {
public:
    TOpenSaveDialog();

    // ---- accessors with rules
    // Stored with its leading "." ("txt" becomes ".txt"); empty stays empty.
    QString DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const QString& Value);
    // 50001 stands for automatic detection. Setting it names the code page in CharsetName (0: the system ANSI
    // code page).
    int CodePage() const { return FCodePage; }
    void SetCodePage(int Value);
    // The chosen encoding's name. A name with the no-BOM marker ("UTF-8 [...]") is stored bare, without the
    // blank before the marker, and turns UnicodeBOM off; every name sets CodePage (50001 for a name not listed).
    QString CharsetName() const { return FCharsetName; }
    void SetCharsetName(const QString& Value);

    // ---- plain fields
    bool AddToMRU = true;    // add the opened files to the recent-files list
    bool Binary = false;     // open as binary (the text open dialog's box)
    bool ReadOnly = false;
    bool UnicodeBOM = false; // a byte-order mark goes with the chosen Unicode encoding
    int EncodingIndex = -1;  // entry of the last run's encoding list; -1 for none
    QString FileName;        // full path after a run (the first when several were chosen)
    QString Filter;          // "name|mask|name|mask..."; empty: the built-in filter
    int FilterIndex = 0;     // the entry open dialogs start on, from 1; 0 or less: the first
    QString InitialDir;
    QString InitialDirSave;  // start folder of saves when InitialDir is empty
    QString Title;           // the next run's window title (cleared by every run); empty: the dialog's own
    QStringList Files;       // every chosen file, full paths; a cancelled run leaves it as it was
    // The template runs set it while they run.
    bool Template() const { return FTemplate; }
    // The open list (automatic detection first) and the save list (with the no-BOM twins); the save list is
    // made by the first text save.
    const QStringList& Encodings() const { return FEncodings; }
    const QStringList& EncodingsSave();

    // ---- runs (modal over the main window; false when cancelled)
    // Back to the start of a command: no start folder, filter, default extension, file names or list entries.
    // Code page, charset name, the flags and Title stay (the document loader and callers rely on them).
    void Init();
    // Thumbnails: the picture dialog (one file, with a preview); else Text: the text open dialog (encoding list
    // and the three boxes) or the plain open dialog. Several files may always be chosen in the other two.
    bool ExecuteOpen(QWidget* Parent, bool Thumbnails, bool MultiSelect, bool Text);
    // Text adds the encoding list, preselecting the document's encoding (CodePage, UnicodeBOM).
    bool ExecuteSave(QWidget* Parent, bool Text);
    bool ExecuteOpenTemplate(QWidget* Parent);
    bool ExecuteSaveTemplate(QWidget* Parent);

    // A folder choice in the same dialog (no filter, no encoding); true with Folder on OK.
    static bool SelectFolder(QWidget* Parent, const QString& Title, QString& Folder);

    // Makes data folder + "/Templates" with its five fixed folders and one per listed syntax, each with an empty
    // template (one empty line) that is written only when missing. Throws when a syntax's folder or file
    // cannot be made; a failure with the fixed ones is shown and preparation goes on.
    static void PrepareTemplateFolders(const QString& DataFolder, class TMemIniFileW* Settings);

    // The built-in filters.
    static QString BuiltInFilter();
    static QString PictureFilter();
    // "name|mask|..." as Qt's filter list ("name (mask mask)"); a last name without a mask is dropped and
    // "*.*" means every file.
    static QStringList QtFilters(const QString& Filter);

    // Callers' tests answer in place of the modal run, after the run's preparation: true means chosen, with
    // FileName and Files filled by the answer.
    static inline bool (*TestAnswer)(TOpenSaveDialog& Dialog) = nullptr;
    // The dialog's own tests look at the dialog before it runs.
    static inline std::function<void(TFileDialog& Dialog)> DialogShown;
    bool Saving = false;  // which kind the last run was

private:
    bool RunOpen(QWidget* Parent, bool Text);
    bool RunPicture(QWidget* Parent);
    int SaveListPreselection();
    bool Run(TFileDialog& Dialog);

    QString FCharsetName;
    int FCodePage = 50001;
    QString FDefaultExt = QStringLiteral(".txt");
    QStringList FEncodings, FEncodingsSave;
    bool FTemplate = false;
};

// The one dialog object of the program.
TOpenSaveDialog& OpenSaveDialog();
