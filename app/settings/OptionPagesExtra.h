// The Printing, Text compare and Preview pages: their builders and the steps the dialog and the tests reach.
#pragma once

#include <QPoint>
#include <QString>

class QDialog;
class QMenu;
class TOptionDialog;
struct TToolItem;

namespace OptionPages {

void BuildPrintingPage(TOptionDialog& D);
void BuildComparePage(TOptionDialog& D);
void BuildPreviewPage(TOptionDialog& D);

// The pages' open dialog: the host's when set, else the system one in Folder. Filter is "Caption|patterns|...";
// the chosen file, empty on Cancel.
QString PageOpenFile(TOptionDialog& D, const QString& Filter, const QString& Folder = QString());
// The pages' child dialogs run through the tests' hook when it is set.
int PageExecChild(TOptionDialog& D, QDialog& Dialog);
// The Editor page's "Set" button: the HTML sub-highlighter picker.
void RunSetHighlighters(TOptionDialog& D);
// The File page's "Open as binary files" button.
void RunOpenAsBinary(TOptionDialog& D);
// The highlighter menu's "Info...": the information window of the chosen syntax file; false when it has none.
bool ShowSyntaxInfo(TOptionDialog& D);

// ---- Printing
// The box whose placeholder button was pressed last since the page was shown.
enum TPageOption { poNone, poHLeft, poHCenter, poHRight, poFLeft, poFCenter, poFRight };
TPageOption PrintingPageOption(TOptionDialog& D);
// Records Box as the one asking and answers the placeholder menu with its texts set.
QMenu* PrintingPlaceholderMenu(TOptionDialog& D, TPageOption Box);

// ---- Text compare
// The browse button: the open dialog for any file; a chosen one replaces the program box's text.
void CompareBrowse(TOptionDialog& D);

// ---- Preview
// Before the load of all settings: the browser rows and the mapping rows from [Customize].
void LoadBrowserList(TOptionDialog& D);
void LoadLocalhostMappings(TOptionDialog& D);
// Step 4 of OK and Apply.
void SaveBrowserList(TOptionDialog& D);
void SaveLocalhostMappings(TOptionDialog& D);
int BrowserCount(TOptionDialog& D);
int MappingCount(TOptionDialog& D);
const TToolItem* BrowserRow(TOptionDialog& D, int Row);
const TToolItem* MappingRow(TOptionDialog& D, int Row);
void BrowserAdd(TOptionDialog& D);
void BrowserEdit(TOptionDialog& D);
void BrowserDelete(TOptionDialog& D);
void BrowserSelect(TOptionDialog& D, int Row);
void BrowserAssign(TOptionDialog& D);
void BrowserRemove(TOptionDialog& D);
void MappingAdd(TOptionDialog& D);
void MappingEdit(TOptionDialog& D);
void MappingDelete(TOptionDialog& D);
void MappingMove(TOptionDialog& D, bool Up);

}  // namespace OptionPages
