// The terminal's options: the console font and the colours and styles of its sixteen text elements, stored in
// CmdCfg.ini [CmdPrompt].
#pragma once

#include "app/terminal/engine/TerminalColors.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QFontComboBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class TMemIniFile;
class TQvMemo;

class TTerminalOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TTerminalOptionsForm(QWidget* Parent = nullptr);
    // Set by the opener before exec().
    TMemIniFile* ConfigFile = nullptr;
    TQvMemo* Memo = nullptr;

    QListWidget* ElementList = nullptr;
    QPushButton *btnBackground = nullptr, *btnText = nullptr, *btnOK = nullptr, *btnCancel = nullptr;
    QCheckBox *cbBold = nullptr, *cbItalic = nullptr, *cbUnderline = nullptr, *cbEnable = nullptr;
    QFontComboBox* cboFont = nullptr;
    QComboBox* cboSize = nullptr;
    QLabel *lblFont = nullptr, *lblSize = nullptr, *lblPreview = nullptr, *Preview = nullptr;
    QLabel *lblBackground = nullptr, *lblText = nullptr;
    std::array<TElementData, TerminalColors::kElementCount> FElements{};
    // The colour chooser (tests put their own in): true with Color on OK; Automatic sets Color to Default.
    std::function<bool(TColor& Color, TColor Default)> OnChooseColor;

    void SelectElement(int n);
    void UpdatePreview();
    void Accept();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void ChooseColor(bool Background);
    int FCurrent = 0;
    bool FUpdating = false;
};
