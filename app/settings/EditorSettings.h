// The per-editor appliers: they carry the settings file into one editor control whenever it is created,
// loaded, saved under a new name or given another syntax. The behaviour settings are one ordered table of rows;
// the font, tab, gutter and fold settings depend on the editor's syntax and fall back through per-syntax
// sections, their defaults and built-in values.
//
// The appliers never write the settings file. A number that is not a whole number counts as its row's default,
// so one hand-edited key never leaves an editor half configured. Every applier writes inside the editor's
// settings bracket: the editor re-measures its fonts, lays itself out and runs LinesChanged once at the end.
#pragma once

#include <QString>

#include <array>

class TMemIniFileW;
class TQvMemo;

// One view option applied to every open editor at once (the View menu's switches).
enum TViewOption {
    voNone, voTextLines, voAsciiLines, voSourceLines, voHighlightLine, voHighlightBraces, voShowTabs,
    voShowLineBreaks, voShowSpaces, voHighlightColors
};

namespace EditorSettings {

// What the appliers ask of the program around the editor.
class IHost {
public:
    virtual ~IHost() = default;
    // Dots per inch of the monitor that shows the main window.
    virtual int MonitorDpi() const { return 96; }
    // The language text of Section/Key, else Default.
    virtual QString LanguageText(const QString& Section, const QString& Key, const QString& Default) const {
        return Default;
    }
    // The program-wide flag of the Wine compatibility layer; never set on a native build.
    virtual bool RunningUnderWine() const { return false; }
    // The View menu's ruler item follows the ruler of the editor just configured.
    virtual void SetViewRulerChecked(bool Checked) {}
};

enum class TRowType {
    None,        // a row that reads no key
    Bool,        // "1"/"0"
    Int,         // the settings file's integer reading: text that is no number gives the default
    Float,
    String,
    StrictInt,   // read as text and converted; text that is no whole number gives the row's default
    UndoSize,    // the stored text as it is: empty leaves the limit, "∞…" is unlimited, else as StrictInt
    CodePage,    // an integer whose default is the system's ANSI code page
};

struct TRowValue {
    bool B = false;
    int I = 0;
    double F = 0;
    QString S;
};

struct TApplyContext {
    TQvMemo& Memo;
    TMemIniFileW& Ini;
    IHost& Host;
    bool UseAltFont;   // the editor's alternative-font switch as it was on entry
};

// One row of the behaviour settings, applied in table order.
struct TMiscRow {
    int Number;
    const char* Section;
    const char* Key;       // for rows 2 to 4 the key of an editor in binary mode
    const char* TextKey;   // for rows 2 to 4 the key of a text editor; nullptr elsewhere
    TRowType Type;
    const char* Default;   // UTF-8
    void (*Apply)(TApplyContext& C, const TRowValue& V);
};

const std::array<TMiscRow, 119>& MiscRows();
// The value a row reads for an editor (binary mode chooses the key of rows 2 to 4).
TRowValue ReadRow(const TMiscRow& Row, TMemIniFileW& Ini, bool BinaryMode);

// The sections the font-and-tab and gutter settings of an editor come from.
struct TSyntaxSections {
    QString Name;      // N: the syntax name, "Text" or "Terminal"
    QString FontTabs;  // S
    QString Base;      // "Syntax General" for a syntax section, else S
    QString Gutter;    // G
    bool Terminal = false;
};
TSyntaxSections SyntaxSections(const TQvMemo& Memo, TMemIniFileW& Ini);

// All behaviour settings, with the font, tab and gutter appliers in their middle. Nothing without an editor.
void SetMemoMiscOptions(TQvMemo* Memo, TMemIniFileW& Ini, IHost& Host);
// Fonts, tabs, delimiters and spacing from the editor's syntax sections; with bAltFont the main font is applied
// first and the alternative font second (so the alternative is in effect), otherwise the other way round.
void SetFontAndTabOptions(TQvMemo* Memo, TMemIniFileW& Ini, IHost& Host, bool bAltFont);
// Line numbers, wrap marks, change marks, the gutter and the right margin.
void SetMarginOptions(TQvMemo* Memo, TMemIniFileW& Ini);
// How a file just loaded is folded on its first analysis (one-shot flags the analysis consumes).
void SetFoldOptions(TQvMemo* Memo, TMemIniFileW& Ini);

// value × dpi ÷ 96, halves to even.
int ScaleToDpi(int Value, int Dpi);

}  // namespace EditorSettings
