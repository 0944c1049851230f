// Glyphora's window: a font's characters in a grid of 20 square cells, chart by chart or as the 256 bytes of a
// code page; the selected character large, with its code, reference and description; characters collected as
// text and as HTML numeric references and copied to the clipboard. The settings file and the language file are
// the main program's, read once at start; the window's own section is written back at close.
#pragma once

#include "common/MemIni.h"
#include "tools/charmap/model/CharMapData.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QTableView>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TSMFontNamesCombo;

// The data folder's files the program reads: Quillon.ini (only when it exists) and the language file it names.
struct TGlyphoraEnvironment {
    QString DataFolder;
    std::unique_ptr<TMemIniFileW> Settings;
    // Quillon.ini is there but cannot be read (SettingsProblem says why): Settings stays empty, nothing is written.
    bool SettingsUnreadable = false;
    QString SettingsProblem;
    std::unique_ptr<TMemIniFileW> Language;
    static TGlyphoraEnvironment Open(const QString& DataFolder);
};

// [Customize] GUIFontSize as points: a value that is no whole number gives 8.
int GlyphoraGuiFontSize(const QString& Value);

class TCharGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TCharGridModel(QObject* Parent = nullptr) : QAbstractTableModel(Parent) {}
    void SetCells(std::vector<Charmap::TCell> Cells);
    const Charmap::TCell* Cell(int Row, int Column) const;
    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    std::function<QString(int Code)> Description;

private:
    std::vector<Charmap::TCell> FCells;
};

// The grid: one row a wheel step, square cells sized from its width.
class TCharGrid : public QTableView {
    Q_OBJECT
public:
    explicit TCharGrid(QWidget* Parent = nullptr);
    int CellSize() const { return FCellSize; }
    std::function<void()> OnCellSizeChanged;

protected:
    void wheelEvent(QWheelEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    int FCellSize = 0;
};

class TAsciiAbout : public QDialog {
    Q_OBJECT
public:
    explicit TAsciiAbout(QWidget* Parent = nullptr);
    QPushButton* OKButton = nullptr;
    QLabel* Notice = nullptr;
};

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(TGlyphoraEnvironment& Env, QWidget* Parent = nullptr);
    ~TForm1() override;

    // The controls, as the tests reach them.
    TSMFontNamesCombo* FontComboBox = nullptr;
    QComboBox* cboUnicode = nullptr;
    QComboBox* cboCharset = nullptr;
    TCharGrid* StringGrid1 = nullptr;
    QLabel* Panel1 = nullptr;
    QPushButton* btnAddChar = nullptr;
    QLineEdit* txtHtml = nullptr;
    QCheckBox* CheckBoxHtml = nullptr;
    QCheckBox* CheckBoxHexadecimal = nullptr;
    QLineEdit* imageText = nullptr;
    QCheckBox* CheckBoxText = nullptr;
    QPushButton* btnCopy = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* BtnAbout = nullptr;
    QPushButton* btnClose = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLineEdit* txtSearch = nullptr;
    QPushButton* btnSearch = nullptr;

    TCharGridModel& Grid() { return FGrid; }
    // The collected characters.
    const QString& CollectedText() const { return FText; }
    int SelectedCode() const { return FChar; }
    QString InformationLine() const;
    // The message of the last chart that could not be read (also shown to the user).
    const QString& LastError() const { return FLastError; }

    void FillGrid();
    // Selects the cell (as a click or a key does).
    void SelectCell(int Row, int Column);
    void DisplayChar();
    // Selects the next character after the selected one whose name holds Name (or the code point Name is typed
    // as, "U+1F600" or "1F600"), in the chart that holds it; false when none does (the status bar says so) or the
    // font has no picture of it.
    bool FindByName(const QString& Name);
    TAsciiAbout* About() const { return FAbout; }
    // Shows Code in its chart (switching to Unicode and to that chart when needed); false when the font lacks it.
    bool SelectCode(int Code);
    void AddCharacter();
    void Copy();
    void Clear();
    void SetLanguage();
    // Writes [GlyphoraWindow] into the settings file as it is on disk now (nothing without a settings file).
    void SaveSettings();
    // Whether the grid's font shows a code point; tests put their own test in.
    Charmap::TGlyphTest GlyphTest;
    // Stand-in for the error box, so that a damaged chart can be checked offscreen.
    std::function<void(const QString& Message)> ShowError;

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void BuildControls();
    void ApplySettings();
    void ApplyLook();
    void FontChanged(bool ByUser);
    void UnicodeSelect();
    void CharsetSelect();
    void CopyFormatClicked(QCheckBox* Box);
    void HexadecimalClicked();
    void CellSizeChanged();
    QString Text(const QString& Section, const QString& Key, const QString& Default) const;
    QString Description(int Code) const;
    double Dpi() const;

    TGlyphoraEnvironment& FEnv;
    TCharGridModel FGrid;
    std::unique_ptr<TMemIniFile> RangeIni;
    std::unique_ptr<Charmap::TDescriptions> FUIni;
    TAsciiAbout* FAbout = nullptr;
    QGroupBox* FViewBox = nullptr;
    QGroupBox* FCopyBox = nullptr;
    QLabel* FFontLabel = nullptr;
    QLabel* FChartLabel = nullptr;
    QLabel* FCharsetLabel = nullptr;
    QLabel* FHtmlLabel = nullptr;
    QLabel* FTextLabel = nullptr;
    QString FText;
    QString FCString;
    QString FUnicodeSection;
    QString FLastError;
    int FChar = -1;
    bool FUnicode = true;
    bool FClick = false;
    bool FShown = false;
};
