// The Preview page: the external browsers a document opens in (each with an optional shortcut), the mappings of
// local folders to local web-server addresses, and the Markdown preview's extensions and code style. The two
// lists are read when the dialog shows and written by OK and Apply; the Markdown keys as they change. The
// embedded Internet Explorer's rendering mode has no counterpart here (the previews run on QtWebEngine).
#include "OptionPageKit.h"
#include "OptionPageTools.h"
#include "OptionPagesExtra.h"
#include "SettingsSmallForms.h"
#include "ShortcutCapture.h"

#include "app/tools/ToolItems.h"
#include "common/MemIni.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace OptionPages {

namespace {

// Holds the Preview page's working copy of both lists together with the widgets that show them.
// Edits change the vectors and light Apply; the settings file follows when the save routines run.
// It is a QObject so that it can be installed as the event filter of the shortcut edit.
struct TPreviewPage : QObject {
    // Row i of a vector is line i of its list widget, so each change to one must be made to the
    // other. A browser row uses FPath for the program, FTitle and FShortcut. A mapping row uses
    // FPath for the local folder, FParam for the web address, FTitle for the name and FNameOnly.
    std::vector<TToolItem> Browsers, Mappings;
    // These widget pointers are null until BuildPreviewPage fills them. They do not own the
    // widgets, which belong to the page through Qt's parent chain.
    QListWidget *lstBrowsers = nullptr, *lstMappings = nullptr;
    QPushButton *btnBrowserAdd = nullptr, *btnBrowserEdit = nullptr, *btnBrowserDelete = nullptr;
    QLineEdit* txtBrowserShortcut = nullptr;
    QPushButton *btnBrowserAssign = nullptr, *btnBrowserRemove = nullptr;
    QLabel *lblBrowserCurrent = nullptr, *lblBrowserAssignedTo = nullptr;
    QPushButton *btnMapAdd = nullptr, *btnMapEdit = nullptr, *btnMapDelete = nullptr;
    QToolButton *btnMapUp = nullptr, *btnMapDown = nullptr;
    // Set by a key press that captured a shortcut and used up by the next real key release, which
    // then looks up the owner once.
    bool GotKey = false;
    // The way back to the dialog for eventFilter; BuildPreviewPage sets it before it installs the
    // filter.
    TOptionDialog* D = nullptr;

    bool eventFilter(QObject* Watched, QEvent* Event) override;
};

// Gives null while the page has not been built, which the load, save, count and row functions test
// for. The cast is unchecked, so nothing but a TPreviewPage may be stored in the pgPreview slot.
TPreviewPage* PreviewState(TOptionDialog& D) {
    return static_cast<TPreviewPage*>(D.PageState[TOptionDialog::pgPreview].get());
}

const QString kCustomizeSection = QStringLiteral("Customize");

// Builds a numbered key: Key("Browser", 2, "Name") gives "Browser2Name", and without a suffix
// "Browser2". The lists are numbered from 1.
QString Key(const char* Stem, int N, const char* Suffix = "") {
    return QString::fromLatin1(Stem) + QString::number(N) + QString::fromLatin1(Suffix);
}

int RunChild(TOptionDialog& D, QDialog& Dialog) { return PageExecChild(D, Dialog); }

void EnableApplyButton(TOptionDialog& D) { D.btnApply->setEnabled(true); }

// The returned function keeps a reference to the dialog, so it must not outlive it. The forms that
// receive it are locals of functions that run while the dialog exists.
TSettingsText TextOf(TOptionDialog& D) {
    return [&D](const QString& S, const QString& K, const QString& Def) { return D.LangText(S, K, Def); };
}

// Rebuilds the widget from the vector, which loses the current row; a caller that needs a
// selection has to set it again.
void FillBrowserRows(TPreviewPage* p) {
    p->lstBrowsers->clear();
    for (const TToolItem& t : p->Browsers) p->lstBrowsers->addItem(t.FTitle);
}

void FillMappingRows(TPreviewPage* p) {
    p->lstMappings->clear();
    for (const TToolItem& t : p->Mappings) p->lstMappings->addItem(t.FTitle);
}

// Routes the form's file picking through the page's own open routine. Only the filter is passed
// on; the second argument is ignored.
void PrepareBrowserForm(TOptionDialog& D, TAddBrowserForm& F) {
    F.OpenFileName = [&D](const QString& Filter, const QString&) {
        return PageOpenFile(D, Filter);
    };
}

}  // namespace

void LoadBrowserList(TOptionDialog& D) {
    TPreviewPage* p = PreviewState(D);
    if (!p) return;
    TMemIniFileW& ini = D.Settings();
    p->Browsers.clear();
    // The list ends at the first number whose key does not exist. A key that exists with an empty
    // path is skipped without ending the list: with Browser1 empty and Browser2 set, the result is
    // one row, and the next save writes it as Browser1.
    for (int n = 1; ini.ValueExists(kCustomizeSection, Key("Browser", n)); ++n) {
        const QString path = ini.ReadString(kCustomizeSection, Key("Browser", n), QString());
        if (path.isEmpty()) continue;
        TToolItem t;
        t.FPath = path;
        t.FTitle = ini.ReadString(kCustomizeSection, Key("Browser", n, "Name"), QString());
        // A browser stored without a name is shown by its file name, so "C:/Tools/viewer.exe"
        // appears as "viewer.exe".
        if (t.FTitle.isEmpty()) t.FTitle = QFileInfo(path).fileName();
        t.FShortcut = ini.ReadString(kCustomizeSection, Key("Browser", n, "Shortcut"), QString());
        p->Browsers.push_back(t);
    }
    FillBrowserRows(p);
    // Starts with no browser selected, which empties the shortcut controls and turns off the
    // buttons that need a row.
    BrowserSelect(D, -1);
}

// Renumbers the rows from 1 in list order, so numbers left free by deleted rows are closed up.
void SaveBrowserList(TOptionDialog& D) {
    TPreviewPage* p = PreviewState(D);
    if (!p) return;
    TMemIniFileW& ini = D.Settings();
    int n = 1;
    for (const TToolItem& t : p->Browsers) {
        ini.WriteString(kCustomizeSection, Key("Browser", n), t.FPath);
        ini.WriteString(kCustomizeSection, Key("Browser", n, "Name"), t.FTitle);
        ini.WriteString(kCustomizeSection, Key("Browser", n, "Shortcut"), t.FShortcut);
        ++n;
    }
    // Removes what is left of a longer earlier list. With three stored and two remaining, n is 3
    // here, the three Browser3 keys go and the loop stops at 4. Without this the next load would
    // bring the deleted browser back, since it reads on while numbers exist.
    for (; ini.ValueExists(kCustomizeSection, Key("Browser", n)); ++n)
        for (const char* s : {"", "Name", "Shortcut"}) ini.DeleteKey(kCustomizeSection, Key("Browser", n, s));
}

void LoadLocalhostMappings(TOptionDialog& D) {
    TPreviewPage* p = PreviewState(D);
    if (!p) return;
    TMemIniFileW& ini = D.Settings();
    p->Mappings.clear();
    // For mappings it is the Name key that decides whether a number exists, here and in the
    // clean-up loop of the save; the two must keep testing the same key.
    for (int n = 1; ini.ValueExists(kCustomizeSection, Key("LocalhostPath", n, "Name")); ++n) {
        const QString name = ini.ReadString(kCustomizeSection, Key("LocalhostPath", n, "Name"), QString());
        // Skips a row with an empty name or with the name of the row kept just before it. The
        // names A, A, B, A load as A, B, A, because only the last kept row is compared.
        if (name.isEmpty() || (!p->Mappings.empty() && p->Mappings.back().FTitle == name)) continue;
        TToolItem t;
        t.FTitle = name;
        t.FPath = ini.ReadString(kCustomizeSection, Key("LocalhostPath", n, "From"), QString());
        t.FParam = ini.ReadString(kCustomizeSection, Key("LocalhostPath", n, "To"), QString());
        t.FNameOnly = ini.ReadBool(kCustomizeSection, Key("LocalhostPath", n, "NameOnly"), false);
        p->Mappings.push_back(t);
    }
    FillMappingRows(p);
}

// Writes the rows in list order from number 1, so the order set with the arrow buttons is what the
// next load gives back.
void SaveLocalhostMappings(TOptionDialog& D) {
    TPreviewPage* p = PreviewState(D);
    if (!p) return;
    TMemIniFileW& ini = D.Settings();
    int n = 1;
    for (const TToolItem& t : p->Mappings) {
        ini.WriteString(kCustomizeSection, Key("LocalhostPath", n, "From"), t.FPath);
        ini.WriteString(kCustomizeSection, Key("LocalhostPath", n, "Name"), t.FTitle);
        ini.WriteString(kCustomizeSection, Key("LocalhostPath", n, "To"), t.FParam);
        ini.WriteBool(kCustomizeSection, Key("LocalhostPath", n, "NameOnly"), t.FNameOnly);
        ++n;
    }
    // Deletes the four keys of each number past the last row, as far as Name keys continue without
    // a gap.
    for (; ini.ValueExists(kCustomizeSection, Key("LocalhostPath", n, "Name")); ++n)
        for (const char* s : {"From", "Name", "To", "NameOnly"}) ini.DeleteKey(kCustomizeSection, Key("LocalhostPath", n, s));
}

int BrowserCount(TOptionDialog& D) { return PreviewState(D) ? int(PreviewState(D)->Browsers.size()) : 0; }
int MappingCount(TOptionDialog& D) { return PreviewState(D) ? int(PreviewState(D)->Mappings.size()) : 0; }
// Returns null for a row outside the list, including the -1 a list widget reports when nothing is
// current, so the actions use it as their test for a selection. The pointer goes into the vector
// and is valid only until rows are added or removed.
const TToolItem* BrowserRow(TOptionDialog& D, int Row) {
    TPreviewPage* p = PreviewState(D);
    return p && Row >= 0 && Row < int(p->Browsers.size()) ? &p->Browsers[std::size_t(Row)] : nullptr;
}
const TToolItem* MappingRow(TOptionDialog& D, int Row) {
    TPreviewPage* p = PreviewState(D);
    return p && Row >= 0 && Row < int(p->Mappings.size()) ? &p->Mappings[std::size_t(Row)] : nullptr;
}

// Adds a row once the form is accepted with a path; an accepted form without a path changes
// nothing. The new browser has no shortcut until one is assigned on the page.
void BrowserAdd(TOptionDialog& D) {
    TPreviewPage* p = PreviewState(D);
    TAddBrowserForm f(TextOf(D), &D);
    PrepareBrowserForm(D, f);
    if (RunChild(D, f) != QDialog::Accepted || f.txtBrowser->text().isEmpty()) return;
    TToolItem t;
    t.FPath = f.txtBrowser->text();
    t.FTitle = f.txtName->text().isEmpty() ? QFileInfo(t.FPath).fileName() : f.txtName->text();
    p->Browsers.push_back(t);
    // Refilling drops the current row, so after adding, a browser has to be selected again before
    // it can be edited or given a shortcut.
    FillBrowserRows(p);
    EnableApplyButton(D);
}

// Changes path and name in place and leaves the row's shortcut as it was. Cancelling the form or
// emptying the path keeps the old values.
void BrowserEdit(TOptionDialog& D) {
    TPreviewPage* p = PreviewState(D);
    const int row = p->lstBrowsers->currentRow();
    if (!BrowserRow(D, row)) return;
    // This reference goes into the vector and is used again after the form closes, so Browsers
    // must not grow or shrink while the form is open.
    TToolItem& t = p->Browsers[std::size_t(row)];
    TAddBrowserForm f(TextOf(D), &D);
    PrepareBrowserForm(D, f);
    f.txtBrowser->setText(t.FPath);
    f.txtName->setText(t.FTitle);
    if (RunChild(D, f) != QDialog::Accepted || f.txtBrowser->text().isEmpty()) return;
    t.FPath = f.txtBrowser->text();
    // Clearing the name in the form brings back the file name of the path as the title.
    t.FTitle = f.txtName->text().isEmpty() ? QFileInfo(t.FPath).fileName() : f.txtName->text();
    p->lstBrowsers->item(row)->setText(t.FTitle);
    EnableApplyButton(D);
}

void BrowserDelete(TOptionDialog& D) {
    TPreviewPage* p = PreviewState(D);
    const int row = p->lstBrowsers->currentRow();
    if (!BrowserRow(D, row)) return;
    // The vector entry goes first, because taking the item out of the widget can change the
    // current row and so run BrowserSelect, which checks row numbers against the vector.
    p->Browsers.erase(p->Browsers.begin() + row);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete p->lstBrowsers->takeItem(row);
    EnableApplyButton(D);
    // Reads the row again after the removal. With rows A, B, C and A deleted, the widget may
    // report row 1 while it is still removing, which in the shortened vector is C; afterwards B is
    // current as row 0 and its shortcut is shown.
    BrowserSelect(D, p->lstBrowsers->currentRow());
}

// Brings the shortcut controls in line with Row, where -1 means no browser. It is called directly
// and by the list's currentRowChanged signal. All controls are first put in their neutral state,
// so nothing of the previous browser or of a half-entered shortcut stays visible.
void BrowserSelect(TOptionDialog& D, int Row) {
    TPreviewPage* p = PreviewState(D);
    // Setting the row emits currentRowChanged, which enters this function a second time. The test
    // ends that at once, since by then the row already matches.
    if (p->lstBrowsers->currentRow() != Row) p->lstBrowsers->setCurrentRow(Row);
    p->txtBrowserShortcut->clear();
    p->lblBrowserAssignedTo->clear();
    p->lblBrowserCurrent->hide();
    p->lblBrowserAssignedTo->hide();
    p->btnBrowserAssign->setEnabled(false);
    const TToolItem* t = BrowserRow(D, Row);
    p->btnBrowserEdit->setEnabled(t);
    p->btnBrowserDelete->setEnabled(t);
    if (!t) {
        p->txtBrowserShortcut->setEnabled(false);
        p->btnBrowserRemove->setEnabled(false);
        return;
    }
    p->txtBrowserShortcut->setText(t->FShortcut);
    // Edit and Remove exclude each other: a browser that has a shortcut shows it in a disabled
    // edit and must have it removed first, while one without offers an enabled edit and no Remove.
    p->btnBrowserRemove->setEnabled(!t->FShortcut.isEmpty());
    p->txtBrowserShortcut->setEnabled(t->FShortcut.isEmpty());
}

// Turns the edit into a shortcut field. A press is handed to ShortcutCapture, and the release that
// follows looks up who owns the shortcut and decides whether Assign may be used. Every key press
// that gets here is answered with true, so the edit's normal typing does not run.
bool TPreviewPage::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched != txtBrowserShortcut) return QObject::eventFilter(Watched, Event);
    if (ShortcutCapture::Swallow(Event)) return true;
    const bool selected = BrowserRow(*D, lstBrowsers->currentRow());
    if (Event->type() == QEvent::KeyPress) {
        const auto r = ShortcutCapture::KeyDown(txtBrowserShortcut, static_cast<QKeyEvent*>(Event));
        if (r == ShortcutCapture::krTabNext || r == ShortcutCapture::krTabPrevious || r == ShortcutCapture::krEscape) {
            // Escape has to close the dialog from here, because the event is consumed and would
            // not reach the dialog itself.
            if (r == ShortcutCapture::krEscape) D->reject();
            else txtBrowserShortcut->nextInFocusChain()->setFocus();
            return true;
        }
        // The owner shown belongs to the previous shortcut, so it is emptied as soon as another
        // key goes down.
        lblBrowserAssignedTo->clear();
        // Without a selected browser there is no row to hold a shortcut, so whatever the key put
        // into the edit is taken out again.
        if (!selected) {
            txtBrowserShortcut->clear();
            return true;
        }
        if (r == ShortcutCapture::krCaptured) GotKey = true;
        if (r == ShortcutCapture::krCleared) btnBrowserAssign->setEnabled(false);
        return true;
    }
    if (Event->type() == QEvent::KeyRelease) {
        // Holding a key down produces auto-repeat releases; these are passed over, as are releases
        // that no captured press came before. The lookup then runs once, when a key is really let
        // go.
        if (static_cast<QKeyEvent*>(Event)->isAutoRepeat() || !GotKey) return true;
        GotKey = false;
        lblBrowserCurrent->show();
        lblBrowserAssignedTo->show();
        // Nothing is left to assign, so no owner is looked up.
        if (txtBrowserShortcut->text().isEmpty()) {
            btnBrowserAssign->setEnabled(false);
            return true;
        }
        QString owner;
        const bool taken = FindOptionsShortcutOwner(*D, txtBrowserShortcut->text(), owner);
        lblBrowserAssignedTo->setText(taken ? owner : QStringLiteral("[Unassigned]"));
        // Assign is offered only for a shortcut without an owner. BrowserAssign does not look
        // again, so this is where duplicates are kept out.
        btnBrowserAssign->setEnabled(!taken);
        return true;
    }
    // Painting, focus, mouse and other events go on to the edit unchanged.
    return false;
}

// Copies the shortcut from the edit into the selected row and locks the edit, the same state
// BrowserSelect sets for a browser that has one. The settings file is not touched until
// SaveBrowserList runs.
void BrowserAssign(TOptionDialog& D) {
    TPreviewPage* p = PreviewState(D);
    const int row = p->lstBrowsers->currentRow();
    if (!BrowserRow(D, row) || p->txtBrowserShortcut->text().isEmpty()) return;
    p->Browsers[std::size_t(row)].FShortcut = p->txtBrowserShortcut->text();
    p->txtBrowserShortcut->setEnabled(false);
    p->btnBrowserAssign->setEnabled(false);
    p->btnBrowserRemove->setEnabled(true);
    EnableApplyButton(D);
    p->lblBrowserCurrent->hide();
    p->lblBrowserAssignedTo->hide();
}

// Opens the edit for a new shortcut. Apply is lit only if the row really had one, so removing
// nothing does not count as a change.
void BrowserRemove(TOptionDialog& D) {
    TPreviewPage* p = PreviewState(D);
    const int row = p->lstBrowsers->currentRow();
    if (!BrowserRow(D, row)) return;
    p->txtBrowserShortcut->setEnabled(true);
    p->txtBrowserShortcut->clear();
    p->btnBrowserRemove->setEnabled(false);
    TToolItem& t = p->Browsers[std::size_t(row)];
    if (!t.FShortcut.isEmpty()) {
        t.FShortcut.clear();
        EnableApplyButton(D);
    }
}

namespace {
// Runs the mapping form for both adding and editing; Filled says whether Row's values are shown
// first. Row is written only when the form is accepted with a name, and false tells the caller to
// leave the list alone. Folder and address may be empty.
bool RunMapForm(TOptionDialog& D, TToolItem& Row, bool Filled) {
    // Read each time the form opens, so a changed LocalhostMapTo is used from the next opening on.
    const QString mapTo = D.Settings().ReadString(kCustomizeSection, QStringLiteral("LocalhostMapTo"),
                                                  QStringLiteral("http://localhost/"));
    TMapForm f(TextOf(D), mapTo, &D);
    f.SelectFolder = D.SelectFolder;
    if (Filled) {
        f.txtName->setText(Row.FTitle);
        f.txtFrom->setText(Row.FPath);
        f.txtTo->setText(Row.FParam);
        f.cbFilenameOnly->setChecked(Row.FNameOnly);
    }
    if (RunChild(D, f) != QDialog::Accepted || f.txtName->text().isEmpty()) return false;
    Row.FTitle = f.txtName->text();
    Row.FPath = f.txtFrom->text();
    Row.FParam = f.txtTo->text();
    Row.FNameOnly = f.cbFilenameOnly->isChecked();
    return true;
}
}  // namespace

void MappingAdd(TOptionDialog& D) {
    TPreviewPage* p = PreviewState(D);
    TToolItem t;
    if (!RunMapForm(D, t, false)) return;
    // Vector and widget both grow at the end, which keeps their row numbers equal without a refill
    // and leaves the current row alone.
    p->Mappings.push_back(t);
    p->lstMappings->addItem(t.FTitle);
    EnableApplyButton(D);
}

void MappingEdit(TOptionDialog& D) {
    TPreviewPage* p = PreviewState(D);
    const int row = p->lstMappings->currentRow();
    if (!MappingRow(D, row)) return;
    // The form works on a copy, which replaces the row only after it has been accepted.
    TToolItem t = p->Mappings[std::size_t(row)];
    if (!RunMapForm(D, t, true)) return;
    p->Mappings[std::size_t(row)] = t;
    p->lstMappings->item(row)->setText(t.FTitle);
    EnableApplyButton(D);
}

void MappingDelete(TOptionDialog& D) {
    TPreviewPage* p = PreviewState(D);
    const int row = p->lstMappings->currentRow();
    if (!MappingRow(D, row)) return;
    p->Mappings.erase(p->Mappings.begin() + row);
    delete p->lstMappings->takeItem(row);
    EnableApplyButton(D);
}

// Swaps the current mapping with its neighbour. Both rows are checked, so the first row cannot go
// up nor the last one down. With nothing selected and Up false, to is 0 and may exist, but row is
// -1 and the function returns.
void MappingMove(TOptionDialog& D, bool Up) {
    TPreviewPage* p = PreviewState(D);
    const int row = p->lstMappings->currentRow();
    const int to = Up ? row - 1 : row + 1;
    if (!MappingRow(D, row) || !MappingRow(D, to)) return;
    std::swap(p->Mappings[std::size_t(row)], p->Mappings[std::size_t(to)]);
    FillMappingRows(p);
    // The refill lost the current row; setting it to the new place lets repeated clicks carry the
    // same mapping further.
    p->lstMappings->setCurrentRow(to);
    EnableApplyButton(D);
}

// Creates the page's state, then its three sections, and connects the controls to the functions
// above. The lists stay empty here; LoadBrowserList and LoadLocalhostMappings fill them.
void BuildPreviewPage(TOptionDialog& D) {
    auto state = std::make_shared<TPreviewPage>();
    // The dialog's slot shares ownership of the state and keeps it alive after this function
    // returns. The raw p used by the shortcut lookup and by the event filter depends on that.
    D.PageState[TOptionDialog::pgPreview] = state;
    TPreviewPage* p = state.get();
    p->D = &D;
    TOptionDialog* d = &D;
    TMemIniFileW* ini = &D.Settings();
    // The browser rows come first in the shortcut owner lookup.
    D.BrowserShortcuts = [p] {
        // Built anew from the rows in memory on each call, so a shortcut that was assigned but not
        // yet saved already counts as taken. Browsers without a shortcut are included with an
        // empty text.
        std::vector<std::pair<QString, QString>> out;
        for (const TToolItem& t : p->Browsers) out.emplace_back(t.FTitle, t.FShortcut);
        return out;
    };

    // Seven help numbers serve the first two sections, shared through Same. The browser list gets
    // 11001, Add, Edit and Delete 11002, the shortcut label and its edit 11003, Assign and Remove
    // 11004. A control inserted without Same moves the numbers of those after it.
    TPageKit k(D, TOptionDialog::pgPreview, 11001, 11007);
    k.Section("panelBrowsers");
    {
        QHBoxLayout* row = k.Row();
        p->lstBrowsers = new QListWidget(k.Body());
        p->lstBrowsers->setObjectName(QStringLiteral("lstBrowsers"));
        p->lstBrowsers->setMinimumHeight(110);
        k.Help(p->lstBrowsers);
        row->addWidget(p->lstBrowsers, 1);
        auto* buttons = new QVBoxLayout;
        row->addLayout(buttons);
        p->btnBrowserAdd = k.Button("btnBrowserAdd", "Hints", "033", QStringLiteral("Add"), buttons);
        k.Same();
        p->btnBrowserEdit = k.Button("btnBrowserEdit", "Hints", "035", QStringLiteral("Edit"), buttons);
        k.Same();
        p->btnBrowserDelete = k.Button("btnBrowserDelete", "Hints", "028", QStringLiteral("Delete"), buttons);
        buttons->addStretch(1);
        QHBoxLayout* keys = k.Row();
        p->lblBrowserCurrent = k.Label("lblBrowserShortcut", "Keyboard", "008", QStringLiteral("Press new shortcut key"), keys);
        p->txtBrowserShortcut = k.Edit("txtBrowserShortcut", keys);
        p->txtBrowserShortcut->installEventFilter(p);
        // With input methods off, keys arrive as plain key events the filter can capture instead
        // of being composed into text first.
        p->txtBrowserShortcut->setAttribute(Qt::WA_InputMethodEnabled, false);
        p->btnBrowserAssign = k.Button("btnBrowserAssign", "Buttons", "124", QStringLiteral("Assign"), keys);
        k.Same();
        p->btnBrowserRemove = k.Button("btnBrowserRemove", "Buttons", "125", QStringLiteral("Remove"), keys);
        QHBoxLayout* owner = k.Row();
        // Made by hand and not through the kit, so it takes no help number and the numbers of the
        // later controls stay as they are.
        auto* assigned = new QLabel(k.Body());
        assigned->setObjectName(QStringLiteral("lblBrowserAssigned"));
        assigned->setText(QStringLiteral("Assigned to:"));
        D.SetLanguageText(assigned, QStringLiteral("Keyboard"), QStringLiteral("009"), QStringLiteral("Assigned to:"));
        owner->addWidget(assigned);
        p->lblBrowserAssignedTo = new QLabel(k.Body());
        p->lblBrowserAssignedTo->setObjectName(QStringLiteral("lblBrowserAssignedTo"));
        owner->addWidget(p->lblBrowserAssignedTo, 1);
        // Also runs when code changes the row, not just on a click. The dialog is the context
        // object, so the connection ends with it.
        QObject::connect(p->lstBrowsers, &QListWidget::currentRowChanged, &D, [d](int Row) { BrowserSelect(*d, Row); });
        QObject::connect(p->lstBrowsers, &QListWidget::itemDoubleClicked, &D, [d] { BrowserEdit(*d); });
        QObject::connect(p->btnBrowserAdd, &QPushButton::clicked, &D, [d] { BrowserAdd(*d); });
        QObject::connect(p->btnBrowserEdit, &QPushButton::clicked, &D, [d] { BrowserEdit(*d); });
        QObject::connect(p->btnBrowserDelete, &QPushButton::clicked, &D, [d] { BrowserDelete(*d); });
        QObject::connect(p->btnBrowserAssign, &QPushButton::clicked, &D, [d] { BrowserAssign(*d); });
        QObject::connect(p->btnBrowserRemove, &QPushButton::clicked, &D, [d] { BrowserRemove(*d); });
    }

    k.Section("panelMappings");
    {
        k.Label("lblMappings", kLC, "098", QStringLiteral("Map local folders to addresses of a local web server"), nullptr, false);
        QHBoxLayout* row = k.Row();
        p->lstMappings = new QListWidget(k.Body());
        p->lstMappings->setObjectName(QStringLiteral("lstMappings"));
        p->lstMappings->setMinimumHeight(110);
        k.Help(p->lstMappings);
        row->addWidget(p->lstMappings, 1);
        auto* buttons = new QVBoxLayout;
        row->addLayout(buttons);
        p->btnMapAdd = k.Button("btnMapAdd", "Hints", "033", QStringLiteral("Add"), buttons);
        k.Same();
        p->btnMapEdit = k.Button("btnMapEdit", "Hints", "035", QStringLiteral("Edit"), buttons);
        k.Same();
        p->btnMapDelete = k.Button("btnMapDelete", "Hints", "028", QStringLiteral("Delete"), buttons);
        p->btnMapUp = new QToolButton(k.Body());
        p->btnMapUp->setArrowType(Qt::UpArrow);
        p->btnMapUp->setObjectName(QStringLiteral("btnMapUp"));
        p->btnMapDown = new QToolButton(k.Body());
        p->btnMapDown->setArrowType(Qt::DownArrow);
        p->btnMapDown->setObjectName(QStringLiteral("btnMapDown"));
        for (QToolButton* b : {p->btnMapUp, p->btnMapDown}) {
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            // Same comes after Help, so the up arrow takes a new number and the down arrow repeats
            // it.
            k.Help(b);
            k.Same();
            buttons->addWidget(b);
        }
        buttons->addStretch(1);
        QObject::connect(p->lstMappings, &QListWidget::itemDoubleClicked, &D, [d] { MappingEdit(*d); });
        QObject::connect(p->btnMapAdd, &QPushButton::clicked, &D, [d] { MappingAdd(*d); });
        QObject::connect(p->btnMapEdit, &QPushButton::clicked, &D, [d] { MappingEdit(*d); });
        QObject::connect(p->btnMapDelete, &QPushButton::clicked, &D, [d] { MappingDelete(*d); });
        QObject::connect(p->btnMapUp, &QToolButton::clicked, &D, [d] { MappingMove(*d, true); });
        QObject::connect(p->btnMapDown, &QToolButton::clicked, &D, [d] { MappingMove(*d, false); });
    }

    // A second kit, because the Markdown help number lies outside the first range. Its range holds
    // a single number, so each control of this section gets 12100.
    TPageKit m(D, TOptionDialog::pgPreview, 12100, 12100);
    m.Section("panelMarkdown");
    {
        QHBoxLayout* row = m.Row();
        m.Label("lblMarkdownExt", "Html", "697", QStringLiteral("Markdown file extensions"), row);
        QLineEdit* ext = m.Edit("txtMarkdownExt", row);
        D.Bind({lsInterface, m.Page, ext, nullptr, QString::fromLatin1(kCU), QStringLiteral("MarkdownExt"), otString,
                QStringLiteral(".markdown;.mdown;.md;.mkdn;"), lfText, {}, {}});
        QHBoxLayout* row2 = m.Row();
        m.Label("lblMarkdownCodeStyle", kLC, "225", QStringLiteral("Code highlight style"), row2);
        QComboBox* style = m.Combo("cbMarkdownCodeStyle",
                                   {"androidstudio", "github", "googlecode", "kimbie-dark", "kimbie-light", "vs", "xcode"},
                                   false, row2);
        row2->addStretch(1);
        // The entry equal to the stored style, none when there is none; a choice writes it at once.
        QObject::connect(style, &QComboBox::activated, &D, [ini, style] {
            ini->WriteString(QStringLiteral("Markdown"), QStringLiteral("style"), style->currentText());
        });
        // A row without a control, since the key stores the style's text while the combo is set by
        // index. The last function does the load: MatchFixedString ignores case, so a stored
        // "GitHub" selects "github", and for an unknown style findText gives -1, which leaves the
        // combo with no entry chosen.
        D.Bind({lsInterface, m.Page, nullptr, nullptr, QStringLiteral("Markdown"), QStringLiteral("style"), otString,
                QString(), lfItemText, {}, [ini, style] {
                    style->setCurrentIndex(int(style->findText(
                        ini->ReadString(QStringLiteral("Markdown"), QStringLiteral("style"), QString()), Qt::MatchFixedString)));
                }});
    }
}

}  // namespace OptionPages
