// What the settings pages share: a builder that puts captioned controls into a page's sections (object name,
// language text with its English default, help number) and the binding rows whose reading or writing is not the
// frame's standard one (inverted boxes, numbers with a fallback, floating-point spins, colours, radio groups).
// Also the entry points of the pages built on it and the steps of showing and OK that belong to them.
#pragma once

#include "OptionDialog.h"
#include "fontcombo/SMCombo.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabBar;
class QToolButton;
class QVBoxLayout;

namespace OptionPages {

// Settings sections and language sections the pages use most.
inline const char* const kEM = "EditorMisc";
inline const char* const kCU = "Customize";
inline const char* const kSE = "Search";
inline const char* const kLE = "Options EditMisc";
inline const char* const kLC = "Options Customize";
inline const char* const kLA = "Options Auto";
inline const char* const kFR = "FindReplace";

// The controls of one page. Every control gets the next help number of the page's range; a label passes its
// number on to the control it names. Numbers past the range's end repeat the last one.
class TPageKit {
public:
    TPageKit(TOptionDialog& Dialog, int Page, int FirstHelp, int LastHelp);

    TOptionDialog& D;
    const int Page;

    // The section the next controls go into (one of the frame's sections, by object name).
    TSectionPanel* Section(const char* Name);
    QWidget* Body() const;
    QVBoxLayout* Layout() const;
    // A row of controls in the current section.
    QHBoxLayout* Row();

    QCheckBox* Check(const char* Name, const char* LangSection, const char* Key, const QString& Caption,
                     QWidget* Parent = nullptr, QBoxLayout* Into = nullptr);
    QRadioButton* Radio(const char* Name, const char* LangSection, const char* Key, const QString& Caption,
                        QGroupBox* Group);
    QLabel* Label(const char* Name, const char* LangSection, const char* Key, const QString& Caption,
                  QBoxLayout* Into = nullptr, bool NamesNext = true);
    QGroupBox* Group(const char* Name, const char* LangSection, const char* Key, const QString& Caption,
                     QBoxLayout* Into = nullptr);
    QPushButton* Button(const char* Name, const char* LangSection, const char* Key, const QString& Caption,
                        QBoxLayout* Into = nullptr);
    QComboBox* Combo(const char* Name, const QStringList& Items, bool Editable, QBoxLayout* Into = nullptr);
    QSpinBox* Spin(const char* Name, int Min, int Max, int Step, QBoxLayout* Into = nullptr);
    QLineEdit* Edit(const char* Name, QBoxLayout* Into = nullptr);
    QToolButton* Colour(const char* Name, QBoxLayout* Into = nullptr);
    // Puts a control made elsewhere under the help numbering.
    void Help(QWidget* W);
    // The next control shares the last help number (parts of one setting). Radio buttons of one box always do.
    void Same() { FShare = true; }

    // ---- binding rows
    // A check box on a Boolean key; Enable runs after every change and after the load.
    QCheckBox* BindCheck(QCheckBox* Box, int Step, const char* Section, const char* Key, bool Default,
                         std::function<void()> OnChange = {});
    // A check box whose checked state stores the opposite Boolean.
    void BindInverted(QCheckBox* Box, int Step, const char* Section, const char* Key, bool Default,
                      std::function<void()> OnChange = {});
    // An edit holding an integer: text that is no number stores Default.
    void BindNumberEdit(QLineEdit* Edit, int Step, const char* Section, const char* Key, int Default);
    // A spin box whose key holds a number in floating-point form (an integral value is written as plain digits).
    void BindFloatSpin(QSpinBox* Spin, int Step, const char* Section, const char* Key, double Default);
    // A colour button: stores the picked colour as an integer (red in the low byte).
    void BindColour(QToolButton* Button, int Step, const char* Section, const char* Key, TColor Default);
    // Radio buttons standing for values of Boolean keys: choosing button i stores Keys[j] = Values[i][j]; on load
    // the last button whose first "1" key is set wins, else Fallback. After each choice and after the load
    // Enable runs.
    struct TRadioChoice {
        QRadioButton* Button;
        std::vector<bool> Values;
    };
    void BindRadioKeys(std::vector<TRadioChoice> Choices, int Step, const char* Section, QStringList Keys,
                       int Fallback, std::function<void()> Enable = {});
    // Radio buttons standing for integer values of one key; a stored value none stands for leaves them as they are.
    void BindRadioInt(std::vector<std::pair<QRadioButton*, int>> Choices, int Step, const char* Section,
                      const char* Key, int Default);
    // A drop-down whose entry is one of three line-break types on three keys (Win, Unix, Mac); the load reads the
    // first only to see whether any of them is stored, and shows the entry Unset when none is.
    void BindLineBreak(QComboBox* Combo, int Step, const char* Section, const char* WinKey, const char* UnixKey,
                       const char* MacKey, int Unset = 0);

    // Runs F after the load of every row bound so far in Step (a row without a control).
    void AfterLoad(int Step, std::function<void()> F);

    int LastHelp() const { return FLast; }

private:
    void Number(QWidget* W);
    TSectionPanel* FSection = nullptr;
    int FNext, FEnd, FLast = 0;
    bool FShare = false;
    QGroupBox* FRadioGroup = nullptr;
    QLabel* FBuddyOf = nullptr;
};

// A font names combo that keeps a stored family the system lacks: it shows the name and FamilyShown answers it
// until the user picks a family (stored font names are kept).
class TFamilyCombo : public TSMFontNamesCombo {
public:
    explicit TFamilyCombo(QWidget* Owner = nullptr);
    // Selects Name (its change runs); a name not in the list stays as the shown family.
    void ShowFamily(const QString& Name);
    QString FamilyShown() const { return FontName().isEmpty() ? FStored : FontName(); }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QString FStored;
};

// Shows Colour on a colour button.
void PaintColourButton(QToolButton* Button, TColor Colour);
// The delimiter label's text for the character at Pos of Text: the character, its codes and its name from the
// data folder's character names; "-" at the end of the text.
QString DelimiterCharText(const QString& Text, int Pos, const QString& DataFolder);
// The highlighter captions of the settings' syntax list: display names sorted without duplicates ("Text file"
// left out), then the script dialects.
QStringList HighlighterCaptions(TMemIniFileW& Settings, const std::function<QString(const QString&)>& DisplayName);

void BuildEditorPage(TOptionDialog& D);
void BuildFilePage(TOptionDialog& D);
void BuildDisplayPage(TOptionDialog& D);
void BuildSearchPage(TOptionDialog& D);
void BuildProgramPage(TOptionDialog& D);
void BuildHighlightPage(TOptionDialog& D);
void BuildFontsPage(TOptionDialog& D);
void BuildStylePage(TOptionDialog& D);

// ---- the highlight and font pages: one target for both (the dialog's Styles)
enum TTargetTab { ttDefault, ttText, ttAscii, ttSyntax };
// The page's entry from the bar: the shared highlighter selector moves into the page, tab 0 is chosen and loaded.
void EnterHighlightPage(TOptionDialog& D);
void EnterFontsPage(TOptionDialog& D);
// The tab change of each page (also what a click on a tab runs).
void TabControlHighlightChange(TOptionDialog& D);
void TabControlFontAndTabsChange(TOptionDialog& D);
// Makes the highlighter chosen in cboHighlighter the target of the page that is showing.
void SelectHighlighter(TOptionDialog& D);
// The page loaded as defaults editor (marks hidden and off); nothing on other pages.
void ShowGlobalSettings(TOptionDialog& D, int Page);
// The page's current tab (0 when the page has none).
int TargetTab(const TOptionDialog& D, int Page);
// Step 10 of showing: the tab strips' size for the monitor's scale.
void SizeTargetTabs(TOptionDialog& D, double Scale);
// Closing: the target, the syntax file and its path, and the three font-size texts.
void ClearTargetState(TOptionDialog& D);
// Every showing, before anything else is loaded: the highlighter list of both pages and the File page's blank
// highlighter list, from one routine.
void FillHighlighterList(TOptionDialog& D);
// The highlighter menu's two items (Edit starts the syntax editor on the current syntax file).
void HighlighterMenuEdit(TOptionDialog& D);

// What the two page builders share (the highlight page owns them).
QTabBar* AddTargetTabs(TOptionDialog& D, int Page, const char* Name, const char* LabelName, QLabel*& Label);
void RefreshTargetTexts(TOptionDialog& D, QTabBar* Tabs, QLabel* Label);
void ClearTarget(TOptionDialog& D);
void MoveHighlighterSelector(TOptionDialog& D, TSectionPanel* Into, int HelpNumber);
void SelectCurrentHighlighter(TOptionDialog& D);
void FontsIndividualLoad(TOptionDialog& D, bool bText, bool bAscii, bool bHighlighter);
// A tab change of either page: the target named by the tab, loaded by the page's own individual or global load
// while the page's stack is hidden, then the strip's texts.
void SwitchTargetTab(TOptionDialog& D, int Page, QTabBar* Tabs, QLabel* Label,
                     const std::function<void(bool bText, bool bAscii)>& IndividualLoad,
                     const std::function<void()>& GlobalLoad);
// The entry of either page: the shared selector moves into Into, tab 0 is chosen without its signal and loaded.
void EnterTargetPage(TOptionDialog& D, QTabBar* Tabs, TSectionPanel* Into, int HelpNumber,
                     const std::function<void()>& TabChange);

// ---- the style page
void EnterStylePage(TOptionDialog& D);
// Every showing, before the load routine: the toolbar image sets of the data folder and the chosen set's preview.
void FillImageSetList(TOptionDialog& D);
// The set an image file belongs to: the name without its trailing <width>x<height>.bin; empty for other files.
QString ImageSetName(const QString& FileName);

// Step of every showing: the program-icon preview with its notice hidden.
void ShowProgramIconPreview(TOptionDialog& D);
// Last step of OK and Apply: a changed program icon goes to the main window.
void ApplyProgramIcon(TOptionDialog& D);

}  // namespace OptionPages
