// The file manager's options dialog: the local lists' font, the remote list's and folder tree's fonts, colours,
// size unit and icons, and four list switches, kept as the [FileCommander] keys of the settings.
#pragma once
#include "platform/Colors.h"

#include <QDialog>
#include <QFont>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TCustomIniFile;

// The values the dialog keeps apart from its controls.
struct TFMSettingsStore {
    QString ListFont;
    int ListFontSize = 9;
    bool ListFontBold = false, ListFontItalic = false;
    TColor ListBkColor = clWhite, ListTextColor = clBlack;
    QString FTPListFont;
    int FTPListFontSize = 9;
    bool FTPListFontBold = false, FTPListFontItalic = false;
    TColor FTPListBkColor = clWhite, FTPListTextColor = clBlack;
    QString TreeFont;
    int TreeFontSize = 9;
    bool TreeFontBold = false, TreeFontItalic = false;
    TColor TreeBkColor = clWhite, TreeTextColor = clBlack;
    bool ShowParent = true, ShowHidden = true, ShowOverlay = false;
    int FTPFileSizeUnit = 1;
    bool FTPSysIcons = true, AutoRefresh = true, SystemFont = false, ShowHint = false, AlwaysListFoldersFirst = false;
};

// "Name, size[, bold][, italic]".
QString FMFontDescription(const QString& Name, int Size, bool Bold, bool Italic);

class TFMSettingsDlg : public QDialog {
public:
    using TTextFn = std::function<QString(const QString& Section, const QString& Key, const QString& Default)>;
    // GuiFont: the program's interface font (the defaults of every font key).
    TFMSettingsDlg(TCustomIniFile& Settings, const QFont& GuiFont, TTextFn Text, QWidget* Parent = nullptr);

    TFMSettingsStore FMSettings;

    // Tests answer the platform's font and colour dialogs (false: cancelled).
    std::function<bool(QFont& Font)> OnChooseFont;
    std::function<bool(QColor& Color)> OnChooseColor;

    QTabWidget* PageControl = nullptr;
    QRadioButton *rbSelectFont = nullptr, *rbGUIFont = nullptr, *rbSystemFont = nullptr;
    QPushButton *btnFileListFont = nullptr, *btnFTPListFont = nullptr, *btnFTPTreeFont = nullptr;
    QCheckBox *cbAutoRefresh = nullptr, *cbShowHidden = nullptr, *cbShowHints = nullptr, *cbFoldersFirst = nullptr;
    QComboBox* cboFTPFileSize = nullptr;
    QCheckBox *cbSysIcons = nullptr, *cbGUIFTPListFont = nullptr, *cbGUIFTPFolderFont = nullptr;
    QPushButton *btnFTPListBkColor = nullptr, *btnFTPListTextColor = nullptr, *btnFTPTreeBkColor = nullptr,
                *btnFTPTreeTextColor = nullptr;
    QLabel *lblFTPListFont = nullptr, *lblFTPTreeFont = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr;

    void LoadSettings();
    // OK: the 26 keys in their order.
    void SaveSettings();

private:
    void UpdateFontGroups();
    void UpdateColorButtons();
    void ChooseFont(QString& Name, int& Size, bool& Bold, bool& Italic);
    void ChooseColor(TColor& Color);
    QString RemoteFontText(bool Gui, const QString& Name, int Size, bool Bold, bool Italic) const;
    QString Txt(const char* Section, const char* Key, const char* Default) const;

    TCustomIniFile& FSettings;
    QFont FGuiFont;
    TTextFn FText;
};
