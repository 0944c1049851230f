// The separate document window's find and replace bar: two tool rows at the window's bottom edge. It keeps no
// search logic of its own: its boxes and toggles become the program's search state, and the program's find,
// replace and count run on the window's editor (the active one while the window is in use).
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QToolButton;
class TMainSearch;
class TQvMemo;
class TCustomIniFile;

// The editor's mode for the box conversions: text, binary (two hex digits a character) or hex view (four).
enum TPanelMode { pmText, pmBinary, pmHexView };
// Box text to search text: the marks become a tab and CR LF; in binary mode or hex view a text of hex digits and
// blanks becomes the characters of its digit groups (blanks removed, padded to even).
QString PanelSearchText(const QString& Box, TPanelMode Mode);
// The find text as a new search takes it: in binary mode or hex view the digit groups, else the raw box text.
QString PanelFindText(const QString& Box, TPanelMode Mode);
// The boxes' texts when "regular expressions" turns on (marks to escapes) or off (back).
QString PanelRegExText(const QString& Box, bool RegEx);

class TExternalSearchPanel : public QWidget {
public:
    explicit TExternalSearchPanel(QWidget* Parent);

    // What the bar works on; set by the window.
    std::function<TMainSearch*()> Search;
    std::function<TQvMemo*()> Memo;
    std::function<TCustomIniFile*()> Settings;
    std::function<QString(const QString& Section, const QString& Key)> Text;
    // Tells a result in the window's own status bar (a find that found nothing).
    std::function<void(const QString&)> Report;

    void SetLanguage();
    // Opens the bar (with the replace row for Replace), the find box filled from the selection or the word.
    void ShowSearchPanel(bool Replace);
    bool FindNextFromPanel(bool Up);
    void CountFromPanel();
    bool ReplaceFromPanel(bool Up);
    void ReplaceAllFromPanel();

    QComboBox* cboFind = nullptr;
    QComboBox* cboReplace = nullptr;
    QToolButton *cbCase = nullptr, *cbPreserveCase = nullptr, *cbWholeWord = nullptr, *cbRegEx = nullptr,
                *cbSkipStrings = nullptr, *cbSkipComments = nullptr, *cbSkipTags = nullptr;
    QToolButton *btnFindNext = nullptr, *btnFindUp = nullptr, *btnCount = nullptr, *btnCloseSearchPanel = nullptr;
    QToolButton *btnReplace = nullptr, *btnReplaceUp = nullptr, *btnReplaceAll = nullptr;
    QWidget* ToolBarFind = nullptr;
    QWidget* ToolBarReplace = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void SetPanelRunOptions(struct TAdvSearchOptions& a, bool Replace);
    TPanelMode Mode() const;
    void SetPanelFindText();
    void SetFindReplaceText();
    // The toggles' options (bits on and off) into the search state and its record, before every search.
    void ApplyToggles();
    void cboFindChange();
    void cboReplaceChange();
    void cbRegExClick();
    void ToggleClick();
};
