// The colour picker dialog of the whole program: an HSV wheel with a value slider, the web-safe palette, the
// list of HTML colour names, a user palette, three track bars in RGB, HSV or HSL, an alpha bar, a hex edit box,
// the desktop's colour dialog and a screen picker all end in one preview colour; for the editor's colour command
// an output group renders it in one of twelve text forms. Callers set the public members, show it modally and
// read SelColor, Edit1's text or OutputText() after OK.
#pragma once

#include "QvMemoControl/control/QvColorHintInfo.h"
#include "app/themes/ColorFormats.h"
#include "app/themes/ColorPickerControls.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TMemIniFileW;
class TScreenColorPicker;

class TWebColorForm : public QDialog {
public:
    // Settings: the program-wide settings object; nil reads defaults and writes nothing.
    explicit TWebColorForm(QWidget* Owner, TMemIniFileW* Settings);
    ~TWebColorForm() override;

    // ---- what callers set and read
    TColor SelColor = clNone;          // starting colour; after OK the chosen one
    TColorHintInfo ColorHintInfo;      // the literal the editor found: Alpha, HTML_Name, TypeUnderCursor
    TColor BkColor = clBlack;          // background of the alpha preview
    QString InitColorString;           // RRGGBB, used when SelColor is no colour
    QString Hex = QStringLiteral("#"); // prefix of the hex text
    bool ShowOutput = false;           // shows the output group and keeps its settings
    // The output text and where it goes.
    QString OutputText() const;
    bool OutputToEditor() const;

    // Language texts (section, key, English default); the shell points it at its language lookup.
    static inline std::function<QString(const QString&, const QString&, const QString&)> TextLookup;
    // The file of a palette import (Save false) or export; empty when cancelled. Default: the desktop's dialog.
    static inline std::function<QString(QWidget*, bool Save)> AskPaletteFile;
    // A message to the user; default: a message box.
    static inline std::function<void(QWidget*, const QString&)> ShowMessage;
    // The icon height the lists and palettes size their cells by (the toolbar images).
    int IconHeight = 16;

    // ---- controls, by their names
    QLabel* Label2;
    QLineEdit* Edit1;
    QFrame* PreviewMain;
    QFrame* PreviewAlpha;
    QRadioButton *rbRGB, *rbHSV, *rbHSL;
    QLabel *LabelR, *LabelG, *LabelB, *LabelAlpha;
    QSlider *TrackBar1, *TrackBar2, *TrackBar3, *TrackBar4;
    QPushButton *btnSystem, *btnScreen;
    QFrame* Shape4;
    QLabel* Label1;
    QTabWidget* RzPageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3;
    THSVColorPicker* HSVColorPicker1;
    TVColorPicker* VColorPicker1;
    TColorPalette* mbColorPalette1;
    QTreeWidget* ListView1;
    QGroupBox* TntGroupBox1;
    TColorPalette* mbUserPalette;
    QPushButton *btnAdd, *btnImport, *btnExport;
    QGroupBox* GroupBoxoutput;
    QRadioButton *rbOutputEditor, *rbOutputClipboard;
    QComboBox* cboOutput;
    QLineEdit* txtOutput;
    QCheckBox *cboutputEnclosed, *cboutputLowercase;
    QWidget* PanelBottom;
    QPushButton *btnOk, *btnCancel;

    // ---- state the tests look at
    TColor PreviewColor() const { return FPreview; }
    TColor PreviewAlphaColor() const { return FPreviewAlpha; }
    QString AlphaTextValue() const { return FAlpha; }
    bool PickingColor() const { return FPickColor; }
    int SortedColumn = 1;
    bool Descending = false;

    // Operations the controls run (named after their control and event).
    void btnPickClick();
    void FillHTMLColorList();
    void ListView1ColumnClick(int Column);

protected:
    void showEvent(QShowEvent*) override;
    void done(int Result) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QString Text(const char* Section, const char* Key, const char* Default) const;
    void FormShow();
    void FormClose();
    void SetPreview(TColor Color);
    void SetEditText(const QString& Text);
    void ShowPickedColor(TColor Color, const QString& EditText);
    QString SixDigits() const;

    void HSVColorPicker1Change();
    void VColorPicker1Change();
    void mbColorPalette1SelColorChange();
    void mbUserPaletteSelColorChange();
    void ListView1SelectItem();
    void btnStandardColorsClick();
    void ApplyEditText(bool Typed);
    void TrackBarChange(int Bar);
    void TrackBar4Change(bool WithSender);
    void UpdateTrackBars();
    void UpdateOutput();
    void SetMode(int Mode);
    void SwitchFromNameFormat();
    void ShowHover(TColor Color);
    void LoadUserPalette();
    void SaveUserPalette();
    void btnAddClick();
    void btnImportClick();
    void btnExportClick();
    void ScreenPicked(TColor Color);
    void ScreenPickEnded();

    TMemIniFileW* FIni;
    TColor FPreview = clWhite;
    TColor FPreviewAlpha = clWhite;
    bool FEditChange = false;
    bool FPickColor = false;
    bool FShown = false;
    QString FAlpha = QStringLiteral("1");
    QByteArray FPaletteEncoding;  // the encoding of the last imported palette; empty: UTF-8
    TScreenColorPicker* FPicker;
    bool FReturnDown = false;
};
