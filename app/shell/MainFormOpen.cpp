// The open commands of the main window: one argument opened (ProcessParam), File > Open, the recent lists, the
// three code-page menus, opening the file under the caret, inserting a file, binary reopening, the New list, New
// document..., the templates, and files, URLs and text dropped on the tab groups.
#include "MainForm.h"
#include "app/scripting/ScriptEvents.h"
#include "app/documents/DocumentMemo.h"

#include "DataFolder.h"
#include "NewList.h"
#include "Trace.h"

#include "app/dialogs/CreateNewDocumentForm.h"
#include "app/dialogs/OpenSaveDialog.h"
#include "app/documents/StatusFields.h"
#include "app/documents/TabGroups.h"
#include "MainFormHelper.h"
#include "app/sites/ftp/FTPForm.h"
#include "app/language/MessageBox.h"
#include "common/MemIni.h"
#include "common/NewDocumentDefaults.h"
#include "common/QvMRUList.h"
#include "common/QvUnicodeStrings.h"
#include "common/unitCharsetMap.h"
#include "platform/AnsiCodePage.h"
#include "platform/CodePageConverter.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

namespace {

// The entries carry their dot and are in lower case; IsScriptFile builds its key in the same form.
const QStringList kScriptExtensions = {QStringLiteral(".vbfs"), QStringLiteral(".jsfs"), QStringLiteral(".cppfs"),
                                       QStringLiteral(".pasfs")};

// Goes by the last suffix, whatever its case: "tool.v2.JSFS" gives "jsfs" and counts as a script.
// A name without a suffix does not.
bool IsScriptFile(const QString& Path) {
    const QString suffix = QFileInfo(Path).suffix().toLower();
    return !suffix.isEmpty() && kScriptExtensions.contains(u'.' + suffix);
}

// The file name of a remote item ("profile|/path/name"): what follows the last "/" of the part after "|".
QString RemoteItemName(const QString& Item) {
    // "site|/www/a.html" gives "/www/a.html" here and "a.html" below. Without a "|" indexOf
    // returns -1, so the part starts at 0 and the whole text is taken.
    const QString path = Item.mid(Item.indexOf(u'|') + 1);
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// Name is the object name of a menu item. BindOpenMenus looks it up and passes over a name the
// menus do not have.
struct TCodePageItem {
    const char* Name;
    int CodePage;  // 0: the system ANSI code page
};

// File > Reopen with Encoding (reopen), Format > To Character Set with DOS and MAC (convert).
const TCodePageItem kReopenItems[] = {
    {"feANSI", 0},         {"feArabic", 1256},    {"feBaltic", 1257},  {"feCentralEuropean", 1250},
    {"feChineseSimplified", 936}, {"feChineseTrad", 950}, {"feCyrillic", 1251}, {"feGreek", 1253},
    {"feHebrew", 1255},    {"feJapanese", 932},   {"feThai", 874},     {"feTurkish", 1254},
    {"feUnicodeBE", 1201}, {"feUnicode", 1200},   {"feUTF8", 65001},   {"feVietnamese", 1258},
    {"feWestern", 1252}};
const TCodePageItem kConvertItems[] = {
    {"ViewCPArabic", 1256}, {"ViewCPBaltic", 1257}, {"ViewCPCentral", 1250}, {"ViewCPChinese", 936},
    {"ViewCPChineseTrad", 950}, {"ViewCPCyrillic", 1251}, {"ViewCPGreek", 1253}, {"ViewCPHebrew", 1255},
    {"ViewCPJapaneseShift", 932}, {"ViewCPThai", 874}, {"ViewCPTurkish", 1254}, {"ViewCPVietnamese", 1258},
    {"ViewCPWestern", 1252}, {"DosArabic", 720}, {"DosBaltic", 775}, {"DosCanadian", 863}, {"DosCyrillic", 855},
    {"DosGreek", 737}, {"DosHebrew", 862}, {"DosIcelandic", 861}, {"DosLatin1", 850}, {"DosLatin2", 852},
    {"DosModernGreek", 869}, {"DosNordic", 865}, {"DosPorto", 860}, {"DosRussian", 866}, {"DosTurkish", 857},
    {"DosUS", 437}, {"MacArabic", 10004}, {"MacCroatia", 10082}, {"MacCyrillic", 10007}, {"MacGreek1", 10006},
    {"MacHebrew", 10005}, {"MacIcelandic", 10079}, {"MacJapanese", 10001}, {"MacKorean", 10003},
    {"MacLatin2", 10029}, {"MacRoman", 10000}, {"MacRomania", 10010}, {"MacSimpleChinese", 10008},
    {"MacThai", 10021}, {"MacTraditionalChinese", 10002}, {"MacTurkish", 10081}, {"MacUkraine", 10017}};

// Name does two jobs: it finds the menu item, and EncodingMenuClick compares it with the item name
// StatusFields gives for the document's encoding. The spelling has to agree in both places.
struct TEncodingEntry {
    const char* Name;
    int CodePage;  // 0: the system ANSI code page
    bool Bom;
};
const TEncodingEntry kEncodingItems[] = {{"mEncodingAnsi", 0, false},         {"mEncodingUTF8", 65001, true},
                                         {"mEncodingUTF8NoBOM", 65001, false}, {"mEncodingUTF16", 1200, true},
                                         {"mEncodingUTF16NoBOM", 1200, false}, {"mEncodingUTF16Big", 1201, true},
                                         {"mEncodingUTF16BigNoBOM", 1201, false}};

// Turns the 0 of the tables into a real code page, so 0 becomes the system's page and 1253 stays
// 1253.
int Resolved(int CodePage) { return CodePage == 0 ? AnsiCodePage::SystemAnsiCodePage() : CodePage; }

// Drag and drop over the tab groups and the document area: every event goes to the window's handler.
class TDropFilter : public QObject {
public:
    // Each filter serves one widget. Group is the index of its tab group, or -1 for the document
    // area, where the group is worked out from the editor hit. The window owns the filter.
    TDropFilter(TMainForm* Form, int Group) : QObject(Form), FForm(Form), FGroup(Group) {}
    // True means that the event is finished here; false leaves it to the watched widget's own
    // handling.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        switch (Event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so this one cast fits both cases.
            auto* e = static_cast<QDragMoveEvent*>(Event);
            const QMimeData* m = e->mimeData();
            const bool panel = FForm->PanelDragAccepted(m, e->source());
            // Panel drags, text and remote rows can go into a document, so they may bring another
            // tab forward. A drag that carries nothing but URLs leaves the tabs as they are.
            if (panel || (m && (m->hasText() || m->hasFormat(QLatin1String(TFTPForm::kRowsMime)))))
                HoverTab(qobject_cast<QWidget*>(Watched), e->position().toPoint());
            if (panel) {
                // The caret of the editor under the pointer follows it, as for a text drag.
                QPoint at;
                TQvMemo* memo = MemoAt(qobject_cast<QWidget*>(Watched), e->position().toPoint(), at);
                // When the pointer passes from one editor to another, or off the editors, the
                // former one must stop following it before the new one is noted.
                if (FTracked && FTracked != memo) FTracked->EndTrackMouse();
                FTracked = memo;
                if (memo) memo->TrackMouse(at.x(), at.y());
                // The drag is fixed to a copy, so a source that offers moving does not take its
                // item away after the drop.
                e->setDropAction(Qt::CopyAction);
                e->accept();
                return true;
            }
            if (m && (m->hasUrls() || m->hasText() || m->hasFormat(QStringLiteral("text/x-moz-url")) ||
                      m->hasFormat(QLatin1String(TFTPForm::kRowsMime)))) {
                e->acceptProposedAction();
                return true;
            }
            return false;
        }
        case QEvent::DragLeave:
            // Without this a tab could still change after the pointer has left with the drag.
            FTabTimer.stop();
            if (FTracked) FTracked->EndTrackMouse();
            return false;
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(Event);
            FTabTimer.stop();
            if (FTracked) FTracked->EndTrackMouse();
            if (FForm->PanelDragAccepted(e->mimeData(), e->source())) {
                // Stays at (-1, -1) when no editor lies under the pointer, since MemoAt writes the
                // point only on a hit.
                QPoint at(-1, -1);
                TQvMemo* memo = MemoAt(qobject_cast<QWidget*>(Watched), e->position().toPoint(), at);
                if (FForm->DropFromPanel(memo, FGroup, e->mimeData(), e->source(), at)) {
                    e->setDropAction(Qt::CopyAction);
                    e->accept();
                } else {
                    // A refused panel drop is still consumed by the return below: the source
                    // learns of the refusal, and the watched widget does not try the same data
                    // itself.
                    e->ignore();
                }
                return true;
            }
            // Rows of the remote files panel dropped on an editor or a tab group: opened as by a double click.
            if (e->mimeData() && e->mimeData()->hasFormat(QLatin1String(TFTPForm::kRowsMime))) {
                e->acceptProposedAction();
                FForm->Helper()->FTPListViewEndDrag();
                return true;
            }
            // The editor under the point, when there is one.
            QPoint at = e->position().toPoint();
            TQvMemo* memo = MemoAt(qobject_cast<QWidget*>(Watched), e->position().toPoint(), at);
            if (FForm->DropOnTarget(memo, FGroup, e->mimeData(), at, e->modifiers())) {
                e->acceptProposedAction();
                return true;
            }
            return false;
        }
        default:
            return false;
        }
    }

private:
    // The editor under Pos (in Watched's coordinates) and the point in its own.
    static TQvMemo* MemoAt(QWidget* Watched, const QPoint& Pos, QPoint& At) {
        if (!Watched) return nullptr;
        TQvMemo* memo = nullptr;
        // childAt() gives the deepest widget, which may be a part inside the editor, so the search
        // climbs through the parents until it meets an editor or comes back to Watched.
        for (QWidget* c = Watched->childAt(Pos); c && c != Watched && !memo; c = c->parentWidget())
            memo = qobject_cast<TQvMemo*>(c);
        if (memo) At = memo->mapFrom(Watched, Pos);
        return memo;
    }
    // A text drag that rests on another tab of the group shows that tab, so the text can go into its document.
    void HoverTab(QWidget* Watched, const QPoint& Pos) {
        // For the document area the cast gives null, which leads to tab -1 below, so hovering
        // there just stops the timer.
        auto* pc = qobject_cast<TPageControl*>(Watched);
        QTabBar* bar = pc ? pc->tabBar() : nullptr;
        const int tab = bar && bar->isVisible() ? bar->tabAt(bar->mapFrom(pc, Pos)) : -1;
        if (tab < 0 || tab == pc->currentIndex()) {
            FTabTimer.stop();
            FHoverTab = -1;
            return;
        }
        // Drag moves keep arriving while the pointer rests on a tab. Restarting the timer for each
        // of them would put off the change for as long as the pointer moves at all.
        if (tab == FHoverTab && FTabTimer.isActive()) return;
        FHoverTab = tab;
        // A missing parent marks the first use, so the connection is made once. The handler keeps
        // the group it was made with, which holds because each filter watches one widget.
        if (!FTabTimer.parent()) {
            FTabTimer.setParent(this);
            FTabTimer.setSingleShot(true);
            QObject::connect(&FTabTimer, &QTimer::timeout, this, [this, pc = QPointer<TPageControl>(pc)] {
                // Tabs may have closed during the delay, so both the group and the index are
                // checked again.
                if (pc && FHoverTab >= 0 && FHoverTab < pc->count()) pc->setCurrentIndex(FHoverTab);
                FHoverTab = -1;
            });
        }
        // The wait is the style's own delay for changing tabs during a drag, or 500 ms when there
        // is no style.
        FTabTimer.start(QApplication::style() ? QApplication::style()->styleHint(QStyle::SH_TabBar_ChangeCurrentDelay) : 500);
    }
    TMainForm* FForm;
    int FGroup;
    QTimer FTabTimer;
    int FHoverTab = -1;
    QPointer<TQvMemo> FTracked;  // the editor whose caret follows a panel's drag
};

}  // namespace

// ---- one argument

void TMainForm::ProcessParam(const QString& FileName, int CodePage, bool ReadOnly, bool Reload, bool Hex, bool Binary,
                             bool Monitor) {
    // Opens one argument by one of four ways: as hex or binary, as a monitored log, as a normal
    // local file, or as a remote item through OnOpenRemoteFiles. A "|" in the name marks a remote
    // item.
    ActionTraceListAdd(QStringLiteral("ProcessParam()"), FileName);
    QString path = FileName;
    // A bare name counts from the current folder; a name with a folder part is used as given.
    if (!path.contains(u'|') && !path.contains(u'/') && !path.isEmpty()) path = QDir::currentPath() + u'/' + path;
    DebugList().append(QStringLiteral("ProcessParam() - ") + path);
    if (!path.contains(u'|')) {
        // "/home/u/x/../b.txt" is noted as "/home/u/b.txt", so two spellings of one file give one
        // entry. The list gets the cleaned form; path itself is loaded as it stands.
        const QString clean = QDir::cleanPath(QDir::current().absoluteFilePath(path));
        if (!FOpenedFiles.contains(clean)) FOpenedFiles.append(clean);
    }
    if (!FDocuments) return;
    const QString failed = LanguageText(QStringLiteral("Messages"), QStringLiteral("011"), QStringLiteral("Could not open the file!"));
    // The ways below differ for the loader in CmdLine alone; the rest of the arguments come from
    // the parameters. Captures by reference, so it sees path as completed above.
    auto load = [&](bool CmdLine) {
        return FDocuments->LoadFile(path, CodePage, false, false, true, -1, -1, false, ReadOnly, Reload, QString(), false,
                                    true, QString(), nullptr, CmdLine);
    };
    // Tested before the remote case, so this way takes precedence over the others. Binary wins
    // when both flags are set. A load error is reported here, while in the ways below it passes to
    // the caller.
    if (Hex || Binary) {
        FDocuments->FOpenAs = Binary ? oaBinary : oaHex;
        try {
            load(false);
        } catch (const std::exception& e) {
            ActionTraceListAdd(QStringLiteral("ProcessParam()"), failed);
            ShowMessage(failed + QStringLiteral("\r\n") + path + QStringLiteral("\r\n\r\n") + QString::fromUtf8(e.what()));
        }
        // The next open is automatic again, whatever happened.
        FDocuments->FOpenAs = oaNone;
        return;
    }
    if (!path.contains(u'|')) {
        if (Monitor) {
            const bool delayed = FDocuments->FDelayTabLoad;
            // MonitorLogFile gets the active editor right after the load, so the file has to be
            // read at once and not when its tab is first shown. The former setting is put back
            // afterwards.
            FDocuments->FDelayTabLoad = false;
            load(false);
            MonitorLogFile(true, FDocuments->GetMemoControl(true));
            FDocuments->FDelayTabLoad = delayed;
        } else {
            load(true);
        }
        return;
    }
    // The hook takes entries of the form "name=item": "site|/www/a.html" is sent as
    // "a.html=site|/www/a.html".
    if (OnOpenRemoteFiles) OnOpenRemoteFiles({RemoteItemName(path) + u'=' + path});
}

// ---- File > Open

void TMainForm::FileOpenClick() {
    if (!FDocuments) return;
    // A macro being recorded has to be stopped first; when StopMacroRecording() returns false the
    // command ends with nothing changed.
    if (FMacroRecording && !StopMacroRecording()) return;
    TOpenSaveDialog& dlg = OpenSaveDialog();
    // The folder is taken out before Init() and put back after it, so the dialog returns to where
    // it was last. An empty one gives way to the default save path.
    const QString folder = dlg.InitialDir;
    dlg.Init();
    dlg.InitialDir = folder.isEmpty() ? FDefaultSavePath : folder;
    // With FollowActive set, the active document's folder takes precedence. The absolute-path test
    // leaves out new documents, which have no folder yet.
    TQvDocumentMemo* active = FDocuments->GetMemoControl(true);
    if (active && SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("FollowActive"), true) &&
        QFileInfo(active->FilePath()).isAbsolute())
        dlg.InitialDir = QFileInfo(active->FilePath()).absolutePath();
    dlg.EncodingIndex = 0;
    dlg.SetCodePage(AnsiCodePage::SystemAnsiCodePage());
    bool chosen = false;
    try {
        chosen = dlg.ExecuteOpen(this, false, true, true);
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("Exception : ") + QString::fromUtf8(e.what()));
        return;
    }
    if (!chosen) return;
    // Indexed by the dialog's encoding choice: 2 gives oaUTF8. An index of 0 or one beyond 4 means
    // automatic, and the Binary box overrides the choice altogether.
    static const TOpenAs modes[] = {oaNone, oaAnsi, oaUTF8, oaUnicode, oaUnicodeBE};
    const TOpenAs mode = dlg.Binary ? oaBinary : (dlg.EncodingIndex >= 1 && dlg.EncodingIndex <= 4 ? modes[dlg.EncodingIndex] : oaNone);
    const bool addToMRU = dlg.AddToMRU, readOnly = dlg.ReadOnly;
    const int codePage = dlg.CodePage();
    // Files open in the order of their names.
    QStringList lines;
    for (const QString& f : dlg.Files) lines << QFileInfo(f).fileName() + u'=' + f;
    // The text compared begins with the bare file name and case is ignored, so /b/Alpha.txt opens
    // before /a/beta.txt.
    std::sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
    // Brackets the batch: the group holds back its updates, and page changes are not recorded in
    // the navigation history while the flag is set. Both are ended after the try block, so a
    // failed file ends them too.
    FDocuments->FUpdateAllDocuments = true;
    if (pc) pc->BeginUpdate();
    FDocuments->FReadOnlyChecked = readOnly;
    // The mode lives in the documents object and applies to each file loaded while it is set. It
    // goes back to oaNone at the end, or later opens would inherit it.
    FDocuments->FOpenAs = mode;
    QString current;
    try {
        for (const QString& line : lines) {
            const QString path = line.mid(line.indexOf(u'=') + 1);
            current = path;
            // A script file goes to the script hook instead of a tab; without a hook it opens as
            // an ordinary document.
            if (IsScriptFile(path) && OnOpenScriptFile) {
                OnOpenScriptFile(path, codePage);
                continue;
            }
            FDocuments->LoadFile(path, codePage, false, false, true, -1, -1, true, readOnly, false, QString(), !addToMRU,
                                 true, QString(), nullptr, false);
        }
    } catch (const std::exception& e) {
        // The try block surrounds the loop, so the first failure ends the batch and the files
        // after it are not opened. The variable current names the one that failed.
        ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("011"), QStringLiteral("Could not open the file!")) +
                    QStringLiteral("\r\n") + current + QStringLiteral("\r\n\r\n") + QString::fromUtf8(e.what()));
    }
    if (pc) pc->EndUpdate();
    FDocuments->FUpdateAllDocuments = false;
    // One refresh for the whole batch, made after the flag has been cleared.
    FDocuments->PageControlChanged(nullptr, nullptr, true);
    dlg.Files.clear();
    FDocuments->FOpenAs = oaNone;
}

// Runs each time the File menu is about to show, since both entries need a document and the active
// one may have changed since the last time.
void TMainForm::FileMenuClick() {
    ActionTraceListAdd(QStringLiteral("FileMenuClick()"), QString());
    TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl(true) : nullptr;
    if (QAction* reopen = MenuItem(QStringLiteral("FileReopenEncoding"))) reopen->setEnabled(memo != nullptr);
    if (QAction* save = MenuItem(QStringLiteral("FileSaveAsTemplate"))) save->setEnabled(memo != nullptr);
}

// Scripts see a fixed order: the before event, the save itself, the script action, then the after
// event.
void TMainForm::FileSaveClick() {
    if (!FDocCommands) return;
    RaiseScriptEvent("OnBeforeSaveDocument");
    FDocCommands->FileSaveCurrent();
    RunScriptAction(7);
    RaiseScriptEvent("OnSaveDocument");
}

// ---- recent files

TQvMRUList* TMainForm::ShownRecentList() const {
    // The setting picks which of the two lists the menu shows, FMRU when it is missing. Filling
    // the menu and handling a click both ask here, so they work on the same list.
    const bool opened = SettingsIni && SettingsIni->ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("MRU_Open"), true);
    return opened ? FMRU.get() : FMRUClosed.get();
}

// Rebuilds the menu from the list each time it opens. The layout is a contract with MRUListClick:
// the numbered entries, a separator, and the clear item last.
void TMainForm::mruReopenClick() {
    QMenu* menu = Menu(QStringLiteral("mruReopen"));
    TQvMRUList* list = ShownRecentList();
    if (!menu || !list) return;
    menu->clear();
    TElWideStringList& entries = list->Strings();
    // A limit of 10 with 25 entries shows 10, and with 4 entries shows 4. A limit of 0 or less
    // shows the whole list.
    const int shown = list->MaxDisplay() > 0 ? std::min<int>(int(entries.Count()), list->MaxDisplay()) : int(entries.Count());
    if (TraceMode > 0) {
        QStringList names;
        for (int i = 0; i < shown; ++i) names << entries.Get(i);
        WriteDebugTrace(QStringLiteral("mruReopen - ") + names.join(QStringLiteral(" | ")));
    }
    for (int i = 0; i < shown; ++i) {
        // The number is followed by one space, and the path is later read back from behind that
        // first space; a different caption format needs a change in MRUListClick as well.
        QAction* a = menu->addAction(QStringLiteral("%1 %2").arg(i + 1).arg(entries.Get(i)));
        a->setObjectName(QStringLiteral("mruEntry%1").arg(i));
        connect(a, &QAction::triggered, this, [this, a] { MRUListClick(a); });
    }
    menu->addSeparator();
    QAction* clear = menu->addAction(list->ClearMenuString().isEmpty() ? QStringLiteral("Clear list") : list->ClearMenuString());
    clear->setObjectName(QStringLiteral("mruClear"));
    connect(clear, &QAction::triggered, this, [this, clear] { MRUListClick(clear); });
}

void TMainForm::MRUListClick(QAction* Entry) {
    QMenu* menu = Menu(QStringLiteral("mruReopen"));
    TQvMRUList* list = ShownRecentList();
    if (!menu || !list || !Entry) return;
    const QList<QAction*> items = menu->actions();
    const qsizetype at = items.indexOf(Entry);
    // The clear item is known by its place at the end: with three files the entries are 0 to 2,
    // the separator 3 and the clear item 4. An item added behind it would take over its role.
    if (at == items.size() - 1) {
        list->ClearList();
        mruReopenClick();
        return;
    }
    if (Entry->isSeparator() || at < 0) return;
    const QString caption = Entry->text();
    // "2 /home/x/my file.txt" is cut after the first space and gives "/home/x/my file.txt"; spaces
    // within the path are kept.
    MRUClick(caption.mid(caption.indexOf(u' ') + 1));
}

// Built like the recent files menu, with two differences: no display limit applies, and an entry
// opens through OpenFile.
void TMainForm::mruReopenProjectClick() {
    QMenu* menu = Menu(QStringLiteral("mruReopenProject"));
    if (!menu || !FMRUProject) return;
    menu->clear();
    TElWideStringList& entries = FMRUProject->Strings();
    if (TraceMode > 0) {
        QStringList names;
        for (int i = 0; i < int(entries.Count()); ++i) names << entries.Get(i);
        WriteDebugTrace(QStringLiteral("mruReopenProject - ") + names.join(QStringLiteral(" | ")));
    }
    for (int i = 0; i < int(entries.Count()); ++i) {
        QAction* a = menu->addAction(QStringLiteral("%1 %2").arg(i + 1).arg(entries.Get(i)));
        connect(a, &QAction::triggered, this, [this, a] {
            const QString caption = a->text();
            // Takes the path from behind the first space, as the caption starts with the entry's
            // number.
            if (FDocuments) FDocuments->OpenFile(caption.mid(caption.indexOf(u' ') + 1));
        });
    }
    menu->addSeparator();
    QAction* clear = menu->addAction(FMRUProject->ClearMenuString().isEmpty() ? QStringLiteral("Clear list")
                                                                              : FMRUProject->ClearMenuString());
    connect(clear, &QAction::triggered, this, [this] {
        FMRUProject->ClearList();
        mruReopenProjectClick();
    });
}

// Chooses the way by the form of the entry: a "|" means a remote item, a script suffix goes to the
// script hook if there is one, and anything else is loaded with the code page detected. An empty
// path does nothing.
void TMainForm::MRUClick(const QString& Path) {
    if (!FDocuments || Path.isEmpty()) return;
    if (Path.contains(u'|')) {
        if (OnOpenRemoteFiles) OnOpenRemoteFiles({RemoteItemName(Path) + u'=' + Path});
    } else if (IsScriptFile(Path) && OnOpenScriptFile) {
        OnOpenScriptFile(Path, cpAutoDetect);
    } else {
        FDocuments->LoadFile(Path, cpAutoDetect, false, false, true, -1, -1, false, false, false, QString(), false, true,
                             QString(), nullptr, false);
    }
    FDocuments->PageControlChanged(nullptr, nullptr, true);
}

void TMainForm::ElPopupOpenMenuPopup(QMenu* Popup) {
    if (!Popup) return;
    // The two arrays run in parallel, names[i] with keys[i], so an item is added or moved in both
    // and in the loop's count of 7.
    static const char* const names[] = {"omOpen", "omAsASCII", "omAsAnsi", "omAsUTF8", "omAsUnicode", "omAsUnicodeBE", "omAsBinary"};
    static const char* const keys[] = {"480", "482", "487", "483", "484", "485", "486"};
    // The caption an item already has is passed as the default, so an item without a text in the
    // language file keeps what it shows.
    for (int i = 0; i < 7; ++i)
        for (QAction* a : Popup->actions())
            if (a->objectName() == QLatin1String(names[i]))
                a->setText(LanguageText(QStringLiteral("FTP"), QLatin1String(keys[i]), a->text()));
    ApplyMenuFontToPopup(Popup);
}

// ---- code pages

void TMainForm::ReopenDocumentWithEncoding(int Enc, bool Bom, int AWrap, bool bReopenFile) {
    if (!FDocuments) return;
    // The status bar is refreshed only when the document was in fact reopened.
    if (FDocuments->ReopenDocumentWithEncoding(Enc, Bom, AWrap, bReopenFile)) SetStatusBarEnCoding(nullptr);
}

void TMainForm::ConvertToCodePage(int CodePage) {
    if (!FDocuments) return;
    // Converting changes the document, so a running macro recording is ended first; if that is
    // refused, nothing is converted.
    if (FMacroRecording && !StopMacroRecording()) return;
    FDocuments->ConvertToCodePage(CodePage);
    SetStatusBarEnCoding(nullptr);
}

// Sets the active document's encoding from one of the radio items. It compares the item with the
// document and not with the menu, and choosing the present encoding again changes nothing.
void TMainForm::EncodingMenuClick(const QString& Item, int CodePage, bool Bom) {
    TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl(true) : nullptr;
    if (!memo) return;
    // The item that stands for the document's present encoding is the checked one (the menu's own check has
    // already moved when the item was chosen).
    const StatusFields::TEncodingField now =
        StatusFields::EncodingField(int(memo->Lines()->CodePage()), memo->UseBOM(), QString(), QString());
    const bool checked = now.MenuItem == Item;
    if (Item == QLatin1String("mEncodingAnsi")) {
        if (!checked) FDocuments->SetMemoEncoding(AnsiCodePage::SystemAnsiCodePage(), false);
    } else if (memo->BinaryMode()) {
        // A document in binary mode takes no encoding but the ANSI item, yet the click has already
        // moved the radio mark. The mark is put back, and again after the status bar update, so
        // that it ends on this item in either case.
        if (QAction* ansi = MenuItem(QStringLiteral("mEncodingAnsi"))) ansi->setChecked(true);
        SetStatusBarEnCoding(nullptr);
        if (QAction* ansi = MenuItem(QStringLiteral("mEncodingAnsi"))) ansi->setChecked(true);
        return;
    } else if (!checked) {
        // "mEncodingUTF16Big" arrives here as code page 1201 with a BOM, its NoBOM twin as 1201
        // without one.
        FDocuments->SetMemoEncoding(Resolved(CodePage), Bom);
    }
    SetStatusBarEnCoding(nullptr);
}

// ---- the file under the caret, hex editor, inserting a file, binary reopening

void TMainForm::OpenFileAtCursorActionExecute() {
    // Tries the path found at the caret as it is, then the same file name in the project's
    // folders, then an environment variable in the path. Each step runs only while no existing
    // file has been found.
    TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    if (!memo) return;
    QString path = memo->acnGetFullFilePathFromCursor();
    if (path.isEmpty()) return;
    if (!QFileInfo(path).isFile() && OnProjectFiles) {
        // The project's folders, in sorted order, may hold a file of that name.
        QStringList folders;
        for (const QString& f : OnProjectFiles()) {
            const QString dir = QFileInfo(f).absolutePath();
            if (!folders.contains(dir)) folders << dir;
        }
        // Sorting makes the choice repeatable: when several folders hold the name, the first in
        // order wins, whatever order the project lists its files in.
        folders.sort();
        const QString name = QFileInfo(path).fileName();
        for (const QString& dir : folders)
            if (QFileInfo(dir + u'/' + name).isFile()) {
                path = dir + u'/' + name;
                break;
            }
    }
    if (!QFileInfo(path).isFile()) {
        const qsizetype first = path.indexOf(u'%');
        const qsizetype second = first >= 0 ? path.indexOf(u'%', first + 1) : -1;
        // Needs at least one character between the two signs, so "%%" and a single "%" are passed
        // over; without any "%" both positions are -1 and the test fails as well.
        if (second > first + 1) {
            const QString name = path.mid(first + 1, second - first - 1);
            const QString value = QString::fromLocal8Bit(qgetenv(name.toLocal8Bit().constData()));
            // What stands before the first "%" is dropped: "/work/%HOME%/a.txt" gives the value of
            // HOME followed by "/a.txt", so a folder put in front of the variable does not matter.
            const QString expanded = QDir::cleanPath(value + path.mid(second + 1));
            // An unset variable has an empty value and leaves the path unchanged.
            if (!value.isEmpty() && QFileInfo(expanded).isFile()) path = expanded;
        }
    }
    // When the three tries find no file, the command ends without a message.
    if (!QFileInfo(path).isFile()) return;
    FDocuments->LoadFile(path, cpAutoDetect, false, false, true, -1, -1, false, false, false, QString(), false, true,
                         QString(), nullptr, false);
    FDocuments->PageControlChanged(nullptr, nullptr, true);
}

// Returns the chosen path, or an empty string when the user cancels. A set OnChooseOpenFile
// replaces the dialog completely.
QString TMainForm::ChooseOpenFile(const QString& Filter) {
    if (OnChooseOpenFile) return OnChooseOpenFile(Filter);
    QString folder;
    TQvDocumentMemo* active = FDocuments ? FDocuments->GetMemoControl(true) : nullptr;
    if (active && SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("FollowActive"), true) &&
        QFileInfo(active->FilePath()).isAbsolute())
        folder = QFileInfo(active->FilePath()).absolutePath();
    // A browse run: the caller's filter, the instance's own put back afterwards.
    TOpenSaveDialog& dlg = OpenSaveDialog();
    const QString filter = dlg.Filter;
    dlg.Filter = Filter;
    dlg.InitialDir = folder;
    // The dialog object is shared between commands, so a name left from an earlier run is removed
    // before this one.
    dlg.FileName.clear();
    const bool chosen = dlg.ExecuteOpen(this, false, false, false);
    dlg.Filter = filter;
    return chosen ? dlg.FileName : QString();
}

void TMainForm::OpenFileInHexEditorActionExecute() {
    if (!FDocuments) return;
    if (FMacroRecording && !StopMacroRecording()) return;
    OpenSaveDialog().ReadOnly = false;
    const QString file = ChooseOpenFile(QStringLiteral("All Files|*.*"));
    if (file.isEmpty()) return;
    // Makes the next load binary. The reset at the end lies behind the catch block, so it is also
    // reached after a failed load.
    FDocuments->FOpenAs = oaBinary;
    try {
        FDocuments->LoadFile(file, cpAutoDetect, false, false, true, -1, -1, true, false, false, QString(), false, true,
                             QString(), nullptr, false);
    } catch (const std::exception& e) {
        ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("011"), QStringLiteral("Could not open the file!")) +
                    QStringLiteral("\r\n") + file + QStringLiteral("\r\n\r\n") + QString::fromUtf8(e.what()));
    }
    FDocuments->PageControlChanged(nullptr, nullptr, true);
    FDocuments->FOpenAs = oaNone;
}

void TMainForm::InsertFileActionExecute() {
    TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    if (!memo) return;
    const QString file = ChooseOpenFile(QStringLiteral("All Files|*.*"));
    if (file.isEmpty()) return;
    // The path may come from the hook or be typed by hand, so it is checked before the editor is
    // asked to insert it.
    if (!QFileInfo(file).isFile()) {
        ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("011"), QStringLiteral("Could not open the file!")) +
                    QStringLiteral("\r\n\r\n") + file);
        return;
    }
    memo->AcnInsertFile(file);
}

// Returns true only when the file was read again. False covers an editor that is no document, a
// refusal by the user and a failed read, and the status bar is left alone then.
bool TMainForm::ReOpenFileAsBinary(TQvMemo* Memo) {
    auto* memo = qobject_cast<TQvDocumentMemo*>(Memo);
    if (!memo || !FDocuments) return false;
    // Reading the file again drops the changes made in the editor, so the user is asked; an
    // unmodified document goes on without a question.
    if (memo->Modified()) {
        const QString title = LanguageText(QStringLiteral("Messages"), QStringLiteral("139"), QStringLiteral("Reopen as binary"));
        const QString text = LanguageText(QStringLiteral("Messages"), QStringLiteral("140"),
                                          QStringLiteral("The file has been modified in text mode and should probably not be saved!"));
        bool reload = false;
        if (OnConfirmReloadBinary) {
            reload = OnConfirmReloadBinary(title, text);
        } else {
            QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, this);
            QPushButton* yes = box.addButton(LanguageText(QStringLiteral("Buttons"), QStringLiteral("218"), QStringLiteral("Reload")),
                                             QMessageBox::AcceptRole);
            box.addButton(LanguageText(QStringLiteral("Buttons"), QStringLiteral("101"), QStringLiteral("Cancel")),
                          QMessageBox::RejectRole);
            box.exec();
            // Only the Reload button counts as agreement; closing the box in another way gives
            // false.
            reload = box.clickedButton() == yes;
        }
        if (!reload) return false;
    }
    const bool ok = FDocuments->ReadFileAsBinary(memo);
    if (ok) SetStatusBarEnCoding(memo);
    return ok;
}

// ---- new documents and templates

void TMainForm::CreateNewDocumentActionExecute() {
    if (!FDocCommands) return;
    if (FMacroRecording && !StopMacroRecording()) return;
    TCreateNewDocumentForm form([this](const QString& S, const QString& K, const QString& D) { return LanguageText(S, K, D); },
                                this);
    // The dialog uses the window's encoding chooser as it is at this moment.
    form.OnChooseEncoding = OnChooseEncoding;
    // The dialog opens with the format a plain File > New gives.
    form.SetDefaults(NewDocumentDefaults::CodePage(SettingsIni.get()), NewDocumentDefaults::UseBOM(SettingsIni.get()),
                     NewDocumentDefaults::LineBreak(SettingsIni.get()));
    if (ExecDialog(form) != QDialog::Accepted) return;
    const TCreateNewDocumentForm::TResult r = form.Result();
    // A DOS code page is the document's code page from the first keystroke: typed text is Unicode and the save
    // writes it in that page ("\u00e9" as 82 in 850), not byte for byte as in the one-to-one view of an opened
    // DOS file.
    FDocCommands->NewTextFile(r.FileName, r.CodePage, r.Bom, false, r.Binary, QString(), false, nullptr, r.FileType, false);
    FDocuments->PageControlChanged(nullptr, nullptr, true);
}

void TMainForm::OpenTemplateActionExecute() {
    if (!FDocuments) return;
    if (FMacroRecording && !StopMacroRecording()) return;
    TOpenSaveDialog& dlg = OpenSaveDialog();
    dlg.Init();
    bool chosen = false;
    try {
        chosen = dlg.ExecuteOpenTemplate(this);
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    if (!chosen) return;
    static const TOpenAs modes[] = {oaNone, oaAnsi, oaUTF8, oaUnicode, oaUnicodeBE};
    // Works as in FileOpenClick: 1 to 4 pick a mode from the table and other values mean
    // automatic. This command has no binary choice.
    FDocuments->FOpenAs = dlg.EncodingIndex >= 1 && dlg.EncodingIndex <= 4 ? modes[dlg.EncodingIndex] : oaNone;
    try {
        for (const QString& f : dlg.Files)
            FDocuments->LoadFile(f, dlg.CodePage(), true, false, true, -1, -1, false, false, false, QString(), false, true,
                                 QString(), nullptr, false);
    } catch (const std::exception&) {
        // The first template that fails ends the loop. The refresh, the clearing of the list and
        // the reset of the mode follow in either case.
        ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("011"), QStringLiteral("Could not open the file!")));
    }
    FDocuments->PageControlChanged(nullptr, nullptr, true);
    dlg.Files.clear();
    FDocuments->FOpenAs = oaNone;
}

void TMainForm::SaveAsTemplateActionExecute() {
    if (FDocCommands) FDocCommands->SaveAsTemplate();
}

void TMainForm::NewMenuSelectSyntax() {
    if (!FDocuments || !FHelper) return;
    // The counter moves first, so a count of 2 gives "New3.syx", and a number is used up even when
    // the template turns out to be missing.
    ++FHelper->FNewCount;
    const QString name = QStringLiteral("New") + QString::number(FHelper->FNewCount) + QStringLiteral(".syx");
    const QString data = GetUserDataFolder();
    const QString templ = data + QStringLiteral("/Templates/Syntax/empty.syx");
    FDocuments->DialogInitialDir = data + QStringLiteral("/Syntax");
    const QString failed = LanguageText(QStringLiteral("Messages"), QStringLiteral("011"), QStringLiteral("Could not open the file!"));
    // Checked before the document is created, so a missing template leaves no empty tab behind.
    if (!QFileInfo(templ).isFile()) return ShowMessage(failed);
    TQvDocumentMemo* memo = FDocuments->NewTextFile(name, -1, true);
    if (!memo) return;
    // The path only gives the document its place in the Syntax folder; this method itself writes
    // no file there.
    memo->SetFilePath(data + QStringLiteral("/Syntax/") + name);
    try {
        memo->Lines()->LoadFromFile(templ);
    } catch (const std::exception&) {
        return ShowMessage(failed);
    }
    // The BOM setting follows the template just read, so it can be taken over only after the load.
    memo->SetUseBOM(memo->Lines()->UseBOM());
    // Text that came from the template is no change by the user, so closing the untouched document
    // need not ask to save it.
    memo->SetModified(false);
}

// Runs once when the menus are bound and again each time the New list opens, so changed settings
// and templates show up without a restart.
void TMainForm::PopulateNewList() {
    auto* menu = findChild<QMenu*>(QStringLiteral("ElPopupMenuNew"));
    if (!menu || !SettingsIni) return;
    // The global PopulateNewList builds the items and reaches the window through these hooks
    // alone. It is called with "::" because the member of the same name would hide it.
    TNewListHooks hooks;
    hooks.ReadText = [this](const QString& S, const QString& K, const QString& D) { return LanguageText(S, K, D); };
    hooks.NewDocumentDialog = [this] { CreateNewDocumentActionExecute(); };
    hooks.Select = [this](const QString& Caption, const QString& Hint, int Tag) {
        if (FDocCommands) FDocCommands->NewMenuSelect(Caption, Hint, Tag);
    };
    hooks.SelectLanguage = [this] { FHelper->NewMenuSelectLanguage(); };
    hooks.SelectSyntax = [this] { NewMenuSelectSyntax(); };
    ::PopulateNewList(menu, *SettingsIni, SyntaxIni.get(), GetUserDataFolder(), hooks);
    ApplyMenuFontToPopup(menu);
}

void TMainForm::ApplyEditorConfigAfterSaveAs(TQvMemo* Memo) {
    auto* memo = qobject_cast<TQvDocumentMemo*>(Memo);
    if (!memo || !FDocuments) return;
    if (!SettingsIni->ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("CheckForEditorConfig"), true)) {
        ConvertLineBreaks(0);
        return;
    }
    // Read again because the new name may lie in another folder or match other sections. The
    // charset and line-end values used below come from this call, so it must come first.
    FDocuments->ReadEditorConfig(memo);
    if (!memo->EdCfg_Charset().isEmpty()) FDocuments->ApplyCharsetSetting(memo);
    const QString eol = memo->EdCfg_EndOfLine().toLower();
    // The value is compared in lower case: "CRLF" gives 0, "lf" gives 1 and any other text, such
    // as "cr", gives 2. Without a value the line breaks stay as they are.
    if (!eol.isEmpty()) ConvertLineBreaks(eol == QLatin1String("crlf") ? 0 : eol == QLatin1String("lf") ? 1 : 2);
}

// ---- drops

bool TMainForm::DropFiles(const QStringList& Files, int Group) {
    if (!FDocuments) return false;
    // A group from 0 to 5 becomes the active one and receives the files; -1 leaves the active
    // group as it is.
    if (Group >= 0 && Group < 6) FDocuments->SetActiveDocumentView(Group);
    TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
    // The same bracket as in FileOpenClick. It is closed after the catch block, so the group shows
    // its updates again even when a file throws.
    FDocuments->FUpdateAllDocuments = true;
    if (pc) pc->BeginUpdate();
    bool any = false;
    try {
        for (const QString& f : Files) {
            // Folders among the dropped names are skipped.
            if (QFileInfo(f).isDir()) continue;
            ProcessParam(f, cpAutoDetect, false, false, false, false, false);
            // Set once a name has gone through ProcessParam, so a drop of nothing but folders
            // returns false.
            any = true;
        }
    } catch (...) {
    }
    if (pc) pc->EndUpdate();
    FDocuments->FUpdateAllDocuments = false;
    FDocuments->PageControlChanged(nullptr, nullptr, true);
    return any;
}

// Inserts a link in the form that suits the document: an anchor element in markup, otherwise the
// title on one line and the URL on the next, or the URL alone when there is no title.
bool TMainForm::DropUrl(TQvMemo* Memo, const QString& Url, const QString& Title, const QPoint& At) {
    if (!Memo || Url.isEmpty() || Memo->ReadOnly()) return false;
    const QString ext = QFileInfo(Memo->FilePath()).suffix().toLower();
    static const QStringList markup = {QStringLiteral("htm"), QStringLiteral("html"), QStringLiteral("shtml"),
                                       QStringLiteral("xhtml"), QStringLiteral("xml")};
    const QString syntax = Memo->FSyntaxType.toLower();
    // Either sign is enough: the file's suffix, or a syntax whose name contains "html" or "xml". A
    // new document without a path can therefore still count as markup.
    const bool html = markup.contains(ext) || syntax.contains(QLatin1String("html")) || syntax.contains(QLatin1String("xml"));
    QString text;
    if (html) text = QStringLiteral("<a href=\"") + Url + QStringLiteral("\">") + Title + QStringLiteral("</a>");
    else if (!Title.isEmpty()) text = Title + QStringLiteral("\r\n") + Url;
    else text = Url;
    return DropText(Memo, text, At);
}

bool TMainForm::DropText(TQvMemo* Memo, const QString& Text, const QPoint& At) {
    if (!Memo || Text.isEmpty() || Memo->ReadOnly()) return false;
    Memo->setFocus();
    // A point with a negative part stands for no position, and the text then goes in at the
    // present caret. Otherwise the caret is moved first, because InsertText works from there.
    if (At.x() >= 0 && At.y() >= 0) {
        const TFullPos p = Memo->CaretPosAtPixel(At.x(), At.y());
        Memo->SetTextCursor(p.x, p.Y, true);
    }
    Memo->InsertText(Text, false);
    return true;
}

bool TMainForm::DropOnTarget(TQvMemo* Memo, int Group, const QMimeData* Data, const QPoint& At,
                             Qt::KeyboardModifiers Modifiers) {
    if (!Data || ProgramClosing()) return false;
    Q_UNUSED(Modifiers);
    QStringList files;
    // Only local files are collected; web addresses remain for the link handling below.
    for (const QUrl& u : Data->urls())
        if (u.isLocalFile()) files << u.toLocalFile();
    if (!files.isEmpty()) {
        // A drop on the document area arrives without a group. The editor under the pointer
        // decides: its page control is looked up among the six, so the files open beside that
        // document.
        if (Memo && Group < 0)
            if (TPageControl* pc = FDocuments->GetPageControlOfMemo(Memo))
                for (int g = 0; g < 6; ++g)
                    if (FDocuments->GetPageControlFromIndex(g) == pc) Group = g;
        return DropFiles(files, Group);
    }
    // From here on something is inserted into text, which needs an editor; files can do without
    // one.
    if (!Memo) return false;
    // A link with its title ("url LF title", UTF-16) as browsers drag it; else a plain URL.
    if (Data->hasFormat(QStringLiteral("text/x-moz-url"))) {
        const QByteArray raw = Data->data(QStringLiteral("text/x-moz-url"));
        // UTF-16 takes two bytes a character unit, so an odd length cannot be UTF-16 and is read
        // as UTF-8.
        QString s = raw.size() % 2 == 0 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData()), raw.size() / 2)
                                        : QString::fromUtf8(raw);
        // A terminating zero in the drag data would otherwise end up in the document.
        s.remove(QChar(0));
        const QStringList parts = s.split(u'\n');
        // value(1) gives an empty title when there is no second line, and trimmed() takes off a
        // carriage return before the line feed.
        return DropUrl(Memo, parts.value(0).trimmed(), parts.value(1).trimmed(), At);
    }
    if (!Data->urls().isEmpty()) return DropUrl(Memo, Data->urls().first().toString(), QString(), At);
    // Qt's dropped text carries no terminator: it goes in as it comes.
    if (Data->hasText()) return DropText(Memo, Data->text(), At);
    return false;
}

// ---- binding

void TMainForm::SetupOpenCommands() {
    const QString file = QStringLiteral("File");
    // Finds the action or adds it, then sets its category and handlers. An action that exists
    // keeps its caption and shortcut, because Caption is used only when a new one is made.
    auto add = [this](const char* Name, const QString& Category, const QString& Caption, std::function<void()> Run,
                      std::function<void()> Update = {}) {
        TQvAction* a = FActionList->Find(QString::fromLatin1(Name));
        if (!a) a = FActionList->Add(QString::fromLatin1(Name), Category, Caption, QKeySequence(), {}, {});
        a->Category = Category;
        a->OnExecute = std::move(Run);
        a->OnUpdate = std::move(Update);
        a->setEnabled(true);
        return a;
    };
    // The lambdas below copy this one, as they run long after this method has returned.
    auto editorWithText = [this] {
        TMainCommands* c = Commands();
        return c && c->HasTextMemoFocus(false, false, false);
    };
    add("CreateNewDocumentAction", file, QStringLiteral("New document..."), [this] { CreateNewDocumentActionExecute(); });
    add("OpenTemplateAction", file, QStringLiteral("Open template..."), [this] { OpenTemplateActionExecute(); });
    TQvAction* tpl = add("SaveAsTemplateAction", file, QStringLiteral("Save as template..."), [this] { SaveAsTemplateActionExecute(); });
    // Set after add() because the handler needs the action that add() returns.
    tpl->OnUpdate = [this, tpl] { tpl->setEnabled(FDocuments && FDocuments->GetMemoControl(true)); };
    add("OpenFileInHexEditorAction", file, QStringLiteral("Open file in hex editor"), [this] { OpenFileInHexEditorActionExecute(); });
    TQvAction* atCursor = add("OpenFileAtCursorAction", QStringLiteral("Edit"), QStringLiteral("Open file at cursor"),
                              [this] { OpenFileAtCursorActionExecute(); });
    atCursor->OnUpdate = [atCursor, editorWithText] { atCursor->setEnabled(editorWithText()); };
    TQvAction* insert = add("InsertFileAction", QStringLiteral("Edit"), QStringLiteral("Insert file"), [this] { InsertFileActionExecute(); });
    // Inserting changes the text, so the command asks for more than an editor with the focus: it
    // is off while the documents are being compared.
    insert->OnUpdate = [this, insert, editorWithText] {
        insert->setEnabled(editorWithText() && !(Commands() && Commands()->IsMemoInCompareMode(nullptr)));
    };
    // The action itself is made elsewhere; replacing its handler sends each save through it past
    // the script events in FileSaveClick.
    if (TQvAction* save = FActionList->Find(QStringLiteral("SaveAction"))) save->OnExecute = [this] { FileSaveClick(); };
    if (FDocCommands) {
        // The editor configuration is applied first, then the document's lists are reset, so the
        // reset sees the document with its new settings.
        FDocCommands->AfterSaveAs = [this](TQvMemo* Memo) {
            ApplyEditorConfigAfterSaveAs(Memo);
            FDocuments->OnDocumentListsReset(qobject_cast<TQvDocumentMemo*>(Memo));
        };
        FDocCommands->SetStatusBarEncoding = [this](TQvMemo* Memo) { SetStatusBarEnCoding(Memo); };
    }
}

// Connects the menu items to the open commands. The template and New document items look their
// actions up by name, so SetupOpenCommands has to run before; an action or menu that is not found
// is passed over.
void TMainForm::BindOpenMenus() {
    // File menu: the states before it opens, New document... after New, the template commands.
    if (QMenu* fileMenu = Menu(QStringLiteral("FileMenu"))) {
        connect(fileMenu, &QMenu::aboutToShow, this, [this] { FileMenuClick(); });
        if (TQvAction* create = FActionList->Find(QStringLiteral("CreateNewDocumentAction"))) {
            QAction* open = MenuItem(QStringLiteral("FileOpen"));
            auto* item = new QAction(LanguageText(QStringLiteral("Misc"), QStringLiteral("384"), QStringLiteral("New document...")), fileMenu);
            item->setObjectName(QStringLiteral("FileNewDocument"));
            item->setProperty("OwnHandler", true);
            // The item only passes the click on to the action. With the action as the receiver,
            // the connection ends when the action is destroyed.
            connect(item, &QAction::triggered, create, [create] { create->trigger(); });
            // Goes in front of the Open item; if that one is missing, Qt appends the new item at
            // the end.
            fileMenu->insertAction(open, item);
        }
    }
    // Gives a submenu one item that triggers an action, and enables the submenu's own entry. The
    // item is named after the submenu: "FileOpenTemplate" gets "FileOpenTemplateItem".
    auto bindSub = [this](const char* SubMenu, const char* ActionName, const QString& Caption) {
        QMenu* sub = Menu(QString::fromLatin1(SubMenu));
        TQvAction* action = FActionList->Find(QString::fromLatin1(ActionName));
        if (!sub || !action) return;
        QAction* item = sub->addAction(Caption);
        item->setObjectName(QString::fromLatin1(SubMenu) + QStringLiteral("Item"));
        item->setProperty("OwnHandler", true);
        connect(item, &QAction::triggered, action, [action] { action->trigger(); });
        sub->menuAction()->setEnabled(true);
    };
    bindSub("FileOpenTemplate", "OpenTemplateAction", QStringLiteral("Open template..."));
    bindSub("FileSaveAsTemplate", "SaveAsTemplateAction", QStringLiteral("Save as template..."));
    if (QMenu* reopen = Menu(QStringLiteral("mruReopen"))) {
        // The list changes while the program runs, so it is filled at the moment of opening.
        connect(reopen, &QMenu::aboutToShow, this, [this] { mruReopenClick(); });
        reopen->menuAction()->setEnabled(true);
    }
    if (QMenu* projects = Menu(QStringLiteral("mruReopenProject"))) {
        connect(projects, &QMenu::aboutToShow, this, [this] { mruReopenProjectClick(); });
        projects->menuAction()->setEnabled(true);
    }
    // File > Reopen with Encoding.
    for (const TCodePageItem& e : kReopenItems) {
        QAction* a = MenuItem(QString::fromLatin1(e.Name));
        if (!a) continue;
        const int cp = Resolved(e.CodePage);
        a->setProperty("OwnHandler", true);
        // The three Unicode encodings are offered without asking; the other pages depend on
        // whether the converter can handle them.
        a->setEnabled(cp == 1200 || cp == 1201 || cp == 65001 || IsCodePageConvertible(cp));
        connect(a, &QAction::triggered, this, [this, cp] { ReopenDocumentWithEncoding(cp, false, -1, true); });
    }
    if (QAction* hex = MenuItem(QStringLiteral("feHexadecimal"))) {
        hex->setProperty("OwnHandler", true);
        hex->setEnabled(true);
        // Passes 0 as it is and not through Resolved. The feANSI item arrives with the system's
        // real page number, so the two items stay distinct.
        connect(hex, &QAction::triggered, this, [this] { ReopenDocumentWithEncoding(0, false, -1, true); });
    }
    BindConvertCommands();  // sets the encoding chooser first
    if (QAction* more = MenuItem(QStringLiteral("feMore"))) {
        // The encoding chooser comes with its own dialog.
        more->setProperty("OwnHandler", true);
        // Judged once, here: a chooser assigned after this point would work but leave the item
        // disabled.
        more->setEnabled(bool(OnChooseEncoding));
        connect(more, &QAction::triggered, this, [this] {
            int cp = 0;
            bool bom = false;
            QString name;
            // The three variables are filled by the chooser; a false result means no choice, and
            // the document stays as it is.
            if (OnChooseEncoding && OnChooseEncoding(cp, bom, name)) ReopenDocumentWithEncoding(cp, bom, -1, true);
        });
    }
    if (QMenu* sub = Menu(QStringLiteral("FileReopenEncoding"))) sub->menuAction()->setEnabled(true);
    // Format > Encoding: every item one radio group.
    QActionGroup* group = nullptr;
    // Looks for a radio group that one of the items already belongs to. The items outside a group
    // join it below, so that checking one clears the others; if there is none, no group is made.
    for (const TEncodingEntry& e : kEncodingItems)
        if (QAction* a = MenuItem(QString::fromLatin1(e.Name)); a && a->actionGroup()) group = a->actionGroup();
    for (const TEncodingEntry& e : kEncodingItems) {
        QAction* a = MenuItem(QString::fromLatin1(e.Name));
        if (!a) continue;
        a->setCheckable(true);
        a->setEnabled(true);
        a->setProperty("OwnHandler", true);
        if (group && !a->actionGroup()) group->addAction(a);
        const QString name = QString::fromLatin1(e.Name);
        connect(a, &QAction::triggered, this, [this, name, e] { EncodingMenuClick(name, e.CodePage, e.Bom); });
    }
    // Format > To Character Set with DOS and MAC: code pages the converter does not hold could never act, so they
    // are not shown.
    for (const TCodePageItem& e : kConvertItems) {
        QAction* a = MenuItem(QString::fromLatin1(e.Name));
        if (!a) continue;
        const bool held = IsCodePageConvertible(e.CodePage);
        a->setVisible(held);
        a->setEnabled(held);
        a->setProperty("OwnHandler", true);
        const int cp = e.CodePage;
        connect(a, &QAction::triggered, this, [this, cp] { ConvertToCodePage(cp); });
    }
    // Runs after the loop above, because it depends on which items that loop left visible. A
    // submenu with nothing usable in it is hidden as a whole.
    for (const char* n : {"ConvertDos", "ConvertMac"})
        if (QMenu* sub = Menu(QString::fromLatin1(n))) {
            bool any = false;
            for (QAction* a : sub->actions()) any = any || (a->isVisible() && a->isEnabled());
            sub->menuAction()->setVisible(any);
        }
    // The New button's list is built when it opens.
    if (auto* menu = findChild<QMenu*>(QStringLiteral("ElPopupMenuNew")))
        connect(menu, &QMenu::aboutToShow, this, [this] { PopulateNewList(); }, Qt::DirectConnection);
    // A first filling now, so the list has its items before it is opened for the first time.
    PopulateNewList();
    // Drops: the six tab groups and the document area.
    if (FDocuments) {
        for (int g = 0; g < 6; ++g) {
            TPageControl* pc = FDocuments->GetPageControlFromIndex(g);
            pc->setAcceptDrops(true);
            // The index tells the filter which group it serves, and DropOnTarget opens dropped
            // files in that group.
            pc->installEventFilter(new TDropFilter(this, g));
        }
        if (QWidget* panels = FDocuments->Panels()) {
            panels->setAcceptDrops(true);
            // -1 stands for no group of its own: a drop here goes to the group of the editor under
            // the pointer, or to the active group when there is none.
            panels->installEventFilter(new TDropFilter(this, -1));
        }
    }
}
