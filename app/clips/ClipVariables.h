// Clip variables: the "%%" block at the start of a clip, abbreviation or shortcut clip, its definition tokens
// (@i @l @d @t @c @fn @fi @fo @f @clbrd @csel @ln @tab), their resolution and the substitution into the body,
// and the insertion sequence every clip caller runs.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// One variable of the block: its name as the body writes it ("[[var]]" or "%var%") and its definition, which
// the resolution replaces by the value.
struct TClipVariable {
    QString Name;
    QString Value;
};
using TClipVariables = QList<TClipVariable>;

// One row of the prompt grid: the variable's index, its kind ("edit", "list", "color", "font", "file",
// "folder"), the label and the value shown.
struct TClipGridRow {
    int Index = -1;
    QString Kind, Label, Value;
    bool HasButton() const { return Kind != QLatin1String("edit"); }
};

// Where the values come from: the user's prompts, the active editor and the clipboard. The program's window
// answers with its dialogs; tests answer with fixed values.
class IClipVariableSource {
public:
    virtual ~IClipVariableSource() = default;
    virtual QString Text(const QString& Section, const QString& Key, const QString& Default) const { return Default; }
    // The input box; false on Cancel.
    virtual bool InputBox(const QString& Caption, const QString& Prompt, QString& Value) = 0;
    // The input box with a pick list instead of the edit field; Value comes in preselected, false on Cancel.
    virtual bool PickFromList(const QString& Caption, const QString& Prompt, const QStringList& Items, QString& Value) = 0;
    // The prompt grid over the rows; on OK the rows carry the values typed. False on Cancel.
    virtual bool PromptGrid(QList<TClipGridRow>& Rows, const TClipVariables& Variables) = 0;
    virtual QString ClipboardText() { return QString(); }
    virtual bool HasEditor() const { return false; }
    virtual QString SelectedText() const { return QString(); }
    virtual QString CaretLineText() const { return QString(); }
    virtual QString DocumentPath() const { return QString(); }
    // The colour picker (empty when nothing was picked), the font dialog (empty on Cancel).
    virtual QString PickColor(const QString& Start) { return QString(); }
    virtual QString PickFont(const QString& Start) { return QString(); }
    // The open dialog and the folder picker; false on Cancel.
    virtual bool PickFile(QString& Path) { return false; }
    virtual bool PickFolder(QString& Folder) { return false; }
    virtual QDateTime Now() const { return QDateTime::currentDateTime(); }
    // The folder the file and folder pickers start in when the definition names none.
    virtual QString DefaultFolder() const;
};

namespace ClipVars {

// "@d…" and "@t…" at a moment: the pattern between "[" "]" and the offset between "{" "}" (units d h m n s y).
QString DateValue(const QString& Definition, const QDateTime& Now);
QString TimeValue(const QString& Definition, const QDateTime& Now);

// Whether a definition asks the user (counts towards the prompt grid).
bool IsPrompting(const QString& Definition);

// Moves the block of S into Variables and cuts S down to the body; false (S unchanged) without a closing "%%".
bool SplitBlock(QString& S, TClipVariables& Variables);

// Resolves the block of S (GetMacros): one prompt per asking variable, or the grid for two or more. Cancel is
// set when the user cancelled a prompt; Tabs receives the number of "@tab" stops.
bool GetMacros(QString& S, TClipVariables& Variables, bool& Cancel, int& Tabs, IClipVariableSource& Source);

// Replaces each token of S that names a variable ("[[n]]", then "%n%" after the last "[["; "#d", "#f", "#e"
// before a token take the folder, file name or extension of the value).
QString InputVariables(const QString& S, const TClipVariables& Variables);

// The grid's rows, resolving the tokens that ask nothing in Variables on the way; Tab counts the stops.
QList<TClipGridRow> BuildGridRows(TClipVariables& Variables, IClipVariableSource& Source, int& TabCounter);
// The grid's OK: each row's value goes to its variable.
void ApplyGridRows(const QList<TClipGridRow>& Rows, TClipVariables& Variables);

// The list and prompt of an "@l" definition.
void ParseList(const QString& Definition, QStringList& Items, QString& PromptText);

// The insertion sequence up to the editor: the stored marks turned back, the block resolved and substituted.
struct TClipInsertion {
    QString Text;
    bool Cancel = false;
    int Tabs = 0;
    // Where the selection goes ("[[sel]]", else "%sel%"), -1 for nowhere.
    int SelPos = -1;
};
TClipInsertion PrepareClipInsertion(const QString& StoredText, IClipVariableSource& Source);

}  // namespace ClipVars
