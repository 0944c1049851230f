// "Format Options": the Tidy option files of HTML, XHTML and XML in three grids (names fixed, values edited, pick
// lists by the option's exact name), and the setting whether Tidy's result opens as a new document.
#pragma once

#include "app/web/HtmlDlgFrame.h"
#include "app/web/TidyRun.h"

#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class TCustomIniFile;

class THtmlTidyOptions : public THtmlDlgFrame {
    Q_OBJECT
public:
    // Settings: [Customize] of the settings file; DataFolder: the option files lie in its Data/.
    THtmlTidyOptions(TCustomIniFile* Settings, const QString& DataFolder);
    ~THtmlTidyOptions() override;

    // The language texts (with the English file behind them); unset: the frame's table, then the default.
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> TextSource;
    // The help button's topic ("tidy.html"); the frame's help opener runs it.
    std::function<void()> OnHelp;

    QComboBox* cboOutput = nullptr;
    QTableWidget* ValueListEditorHTML = nullptr;
    QTableWidget* ValueListEditorDiagnostics = nullptr;
    QTableWidget* ValueListEditorPretty = nullptr;
    QCheckBox* cbNewDoc = nullptr;
    QLabel* lblOutput = nullptr;
    QLabel* TntLabel1 = nullptr;  // diagnostic options
    QLabel* TntLabel2 = nullptr;  // pretty print options
    QLabel* TntLabel3 = nullptr;  // HTML/XML options
    QPushButton* btnHelp = nullptr;

    int FLangIndex = 0;

    void FormShow() override;
    void SetLanguage();
    void LoadSettings();
    void ShowLanguageOptions();
    void StoreLanguageOptions();
    void ApplyOptionLines(const QStringList& Lines);
    // On OK: the language shown is stored, the three settings written, every list with lines written to its file.
    // False when a file could not be written (its old content stays).
    bool SaveSettings();
    void cboOutputSelect();

    // The grids as rows, and back.
    TidyRun::TOptionGrids Grids() const;
    void SetGrids(const TidyRun::TOptionGrids& Grids);
    QTableWidget* Grid(int Index) const;
    QString OptionFile(int Lang) const;

private:
    // By language (HTML, XHTML, XML): the option file's lines, whether the result opens as a new document, and
    // whether the file began with a UTF-8 mark.
    QStringList FLists[3];
    bool FNewDoc[3] = {true, true, true};
    bool FBom[3] = {false, false, false};
    QStringList& List(int Lang) { return FLists[Lang == 1 || Lang == 2 ? Lang : 0]; }
    bool& NewDoc(int Lang) { return FNewDoc[Lang == 1 || Lang == 2 ? Lang : 0]; }
    QString Tr(const char* Section, const char* Key, const char* Default) const;

    TCustomIniFile* FSettings;
    QString FDataFolder;
};
