// The user tools: the Tools menu entries after ToolsDevider, their toolbar buttons and shortcut actions, rebuilt
// from Data/Tools/Items.ini; and the tools' runs with captured output into the message list or a new document.
// A tool's program gets its arguments as a list: nothing it is given passes through a shell.
#include "MainForm.h"
#include "MainFormHelper.h"
#include "MessagePanel.h"
#include "ToolbarImageLists.h"
#include "app/dialogs/Prompt.h"
#include "app/documents/DocumentCommands.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/tools/ToolHttpPost.h"
#include "app/tools/ToolParams.h"
#include "app/tools/ToolRunner.h"
#include "app/tools/ToolsMenuModel.h"
#include "common/FileWrites.h"
#include "common/MemIni.h"
#include "platform/ToolbarImages.h"

#include <QDockWidget>
#include <QApplication>
#include <QDesktopServices>
#include <QDockWidget>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QProcess>
#include <QProgressDialog>
#include <QRandomGenerator>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QMouseEvent>
#include <QUrl>

// What the menu build, a click and a run share. LoadToolsMenu fills Tools and Built, ToolsClick
// looks a tag up and sets the reload pair, and RunWithOutput uses that pair and owns Run. State()
// creates it on first use, so methods that only look at it test FUserTools for null first.
struct TUserToolsState {
    // Submenus take a number from the same count but get no entry here, so the keys can have gaps.
    std::map<int, Tools::TMenuEntry> Tools;  // by Tag
    // Guarded pointers, because deleting a submenu also deletes the entries inside it; those list
    // items then read as null instead of dangling.
    QList<QPointer<QObject>> Built;          // entries, submenus, buttons and shortcut actions of the last build
    // Its address also tells the run's callbacks whether they still belong to the current run.
    std::unique_ptr<Tools::TConsoleOutputRun> Run;  // the one background run
    // Set by ToolsClick just before RunWithOutput. A background run copies both values at its
    // start; a synchronous run reads them after the program has ended and then clears them.
    bool Reload = false;
    QString ReloadFile;
    int Rule = 0;
};

namespace {

TUserToolsState& State(std::shared_ptr<TUserToolsState>& P) {
    if (!P) P = std::make_shared<TUserToolsState>();
    return *P;
}

// What the placeholders stand for in the active editor (none: no editor); the whole text only when asked for.
Tools::TParamSources EditorSources(TQvDocumentMemo* Memo, bool WithText = true) {
    // DocPath, Word and Line are read at the moment of the call, so a later caret move does not
    // change what a tool receives. Without an editor HasEditor keeps its default and the other
    // fields stay unfilled.
    Tools::TParamSources src;
    if (Memo) {
        src.HasEditor = true;
        src.DocPath = Memo->FilePath();
        src.Word = Memo->Selection();
        // With nothing selected, the word at the caret takes the selection's place.
        if (src.Word.isEmpty()) src.Word = Memo->TokenAtXY(Memo->CurX(), Memo->CurY(), true);
        // CurY counts from 0 and the placeholder from 1: a caret in the top row gives 1.
        src.Line = Memo->CurY() + 1;
        if (WithText) src.Document = Memo->Text();
    }
    return src;
}

}  // namespace

// One delivery into the message list: the last line grows, each line break opens a new one (EndedByCR: the
// run's flag of a CR that ended its delivery before).
void AppendToMessageList(TMessageListBox* List, const QString& Data, bool* EndedByCR) {
    if (!List) return;
    // The code below rewrites the last item, so an empty list first gets a blank one to grow.
    if (List->count() == 0) List->addItem(QString());
    // The helper starts from the text already shown. With "ab" as the last item, a delivery of
    // "c", a line break and "d" gives the lines "abc" and "d": the first replaces the old item and
    // the second is added.
    QStringList lines{List->ItemText(List->count() - 1)};
    Tools::AppendRunData(lines, Data, EndedByCR);
    List->SetItemText(List->count() - 1, lines.first());
    for (int i = 1; i < lines.size(); ++i) List->addItem(lines[i]);
    // Selecting the last row keeps the newest output in view.
    List->setCurrentRow(List->count() - 1);
}

namespace {

// A submenu button's mouse (or key) activation: the button's hint names the submenu PopMenuTools shows.
class TToolMouseActivate : public QObject {
public:
    // The button owns the filter, so both go when a rebuild deletes the button. Target is kept by
    // reference and must outlive the button; it is a member of the form.
    TToolMouseActivate(QToolButton* Button, QString& Target) : QObject(Button), FTarget(Target) {}
    bool eventFilter(QObject* Watched, QEvent* E) override {
        // A filter sees the press before the button does, so the name is in place by the time the
        // button opens its menu and PopMenuToolsPopup reads it.
        if (E->type() == QEvent::MouseButtonPress || E->type() == QEvent::KeyPress)
            if (auto* b = qobject_cast<QToolButton*>(Watched)) FTarget = b->toolTip();
        // The event goes on to the button; returning true would swallow the press and no menu
        // would open.
        return false;
    }

private:
    QString& FTarget;
};

// The property on tool entries and buttons that show the generic tool image.
const char* const kGenericImage = "GenericToolImage";

}  // namespace

namespace {

// A companion reads the settings and the lists: the writes still queued for the writer thread land first.
bool StartCompanion(const QString& Program, const QString& Folder) {
    // A missing program is reported at once, without waiting for the queued writes.
    if (!QFileInfo(Program).isExecutable()) return false;
    QvFileWrites::Wait();
    return QProcess::startDetached(Program, {}, Folder);
}

}  // namespace

// Tools > Tessaly and Glyphora (also the character map): the companion programs beside Quillon's own executable,
// started detached without arguments; where one is not there, "Messages" 004/005 says so.
void TMainForm::SetupCompanionPrograms() {
    // LoadToolsMenu calls this at each rebuild. Assigning OnExecute again replaces the old
    // handler, but a signal connection would pile up, which is why the Pictavo entry below carries
    // a mark.
    if (!FActionList) return;
    // Missing is a function and not a text, so the message is looked up at the click, in the
    // language then in use.
    auto wire = [this](const QString& Action, const QString& Program, std::function<QString()> Missing) {
        TQvAction* a = FActionList->Find(Action);
        if (!a) return;
        a->Category = QStringLiteral("Tools");
        a->setEnabled(true);
        // Program and Missing are captured by value, because the handler outlives this call and
        // its local lambdas.
        a->OnExecute = [this, Program, Missing] {
            const QString folder = QCoreApplication::applicationDirPath();
            const QString program = folder + QLatin1Char('/') + Program;
            if (StartCompanion(program, folder)) return;
            if (FHelper) FHelper->Prompt(QString(), Missing(), pbOK, TPromptType::Information);
        };
    };
    auto noGlyphora = [this] {
        return LanguageText(QStringLiteral("Messages"), QStringLiteral("005"),
                            QStringLiteral("Sorry! But I can not find Qv Glyphora."));
    };
    wire(QStringLiteral("OpenTessalyAction"), QStringLiteral("Tessaly"), [this] {
        return LanguageText(QStringLiteral("Messages"), QStringLiteral("004"),
                            QStringLiteral("Sorry! But I can not find the Tessaly."));
    });
    wire(QStringLiteral("OpenGlyphoraAction"), QStringLiteral("Glyphora"), noGlyphora);
    wire(QStringLiteral("OpenWinCharmapAction"), QStringLiteral("Glyphora"), noGlyphora);
    // The image-list editor has no command of its own: its entry starts it.
    if (QAction* item = MenuItem(QStringLiteral("ToolsPictavo")); item && !item->property("OwnHandler").toBool()) {
        // Set before connecting, so the next rebuild skips this block; with a second connection
        // one click would start the program twice.
        item->setProperty("OwnHandler", true);
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this] {
            const QString folder = QCoreApplication::applicationDirPath();
            const QString program = folder + QStringLiteral("/Pictavo");
            if (StartCompanion(program, folder)) return;
            if (FHelper)
                FHelper->Prompt(QString(),
                                LanguageText(QStringLiteral("Messages"), QStringLiteral("44000"),
                                             QStringLiteral("Sorry! But I can not find Pictavo.")),
                                pbOK, TPromptType::Information);
        });
    }
}

// Rebuilds everything from the items file: the last build is deleted, old-format tools are
// converted, then each entry gets a tag and its menu item, shortcut and buttons, and the file is
// written last. It can be called again at any time after the settings of the tools change, since
// what it creates goes into Built.
void TMainForm::LoadToolsMenu() {
    SetupCompanionPrograms();
    TUserToolsState& st = State(FUserTools);
    QMenu* tools = Menu(QStringLiteral("ToolsMenu"));
    if (!tools || !FHelper) return;
    // A submenu stands in the list before its own entries. Deleting it takes them along, their
    // pointers turn null, and deleting null does nothing.
    for (const QPointer<QObject>& o : st.Built) delete o.data();
    st.Built.clear();
    // The tags are dealt out anew below, so an old number must not lead to a tool of the previous
    // build.
    st.Tools.clear();

    const QString data = DataFolder();
    if (data.isEmpty()) return;  // no data folder (yet): nothing to read, nothing to create
    QDir().mkpath(Tools::IconsFolder(data));
    // The file is opened once and kept in the helper; later rebuilds read the same object, with
    // the changes made to it in memory.
    if (!FHelper->FToolsIni) FHelper->FToolsIni = Tools::OpenItemsFile(Tools::ItemsFilePath(data));
    TMemIniFile& ini = *FHelper->FToolsIni;
    // Runs before the entries are read, so converted tools appear in this same build; UpdateFile
    // at the end stores them.
    Tools::ConvertLegacyTools(ini, data + QStringLiteral("/Data/Tools/Items.txt"));

    int i = 0;
    const QList<QAction*> acts = tools->actions();
    for (int k = 0; k < acts.size(); ++k)
        if (acts[k]->objectName() == QLatin1String("ToolsDevider")) i = k;
    // 12 stands in when the separator is missing or is the very first entry.
    if (i < 1) i = 12;
    // Tags start one past the separator's position and count submenus, their entries and top-level
    // tools in one row. With the separator at 8, a submenu holding two tools takes 9, its tools 10
    // and 11, and the next tool 12.
    int n = i + 1;
    // Keyed by title, as the entries name their parent by title; of two submenus with the same
    // title the later one receives the entries that follow it.
    QHash<QString, QMenu*> submenus;
    QString lastButtonMenu;
    bool lastWasButton = false;
    // One menu serves all the drop-down buttons and survives rebuilds, so it is made and connected
    // a single time. It is filled when it opens.
    if (!PopMenuTools) {
        PopMenuTools = new QMenu(this);
        PopMenuTools->setObjectName(QStringLiteral("PopMenuTools"));
        connect(PopMenuTools, &QMenu::aboutToShow, this, &TMainForm::PopMenuToolsPopup);
    }
    // Image 76 of the toolbar image list for a tool without an icon; an icon file is drawn at the list's size.
    const TToolbarImages* images = FToolbarImageList.Images;
    // 16 pixels when there is no image list or it has no height yet.
    const int side = images && images->Height() > 0 ? images->Height() : 16;
    QIcon generic = images ? images->Icon(ToolbarImages::UserTool) : QIcon();
    if (generic.isNull()) generic = QIcon::fromTheme(QStringLiteral("applications-system"));
    // The main toolbar: the tools' buttons stand after a separator at its end, made with the first of them.
    QToolBar* mainBar = ToolBar;
    // Turns true with the first tool or submenu button, so the separator appears at most once per
    // build and not at all when no tool asks for the main toolbar.
    bool devider = false;
    auto toolsDevider = [&] {
        if (devider || !mainBar) return;
        devider = true;
        QAction* d = mainBar->addSeparator();
        d->setObjectName(QStringLiteral("tbToolsDevider"));
        // Recorded like the buttons; otherwise each rebuild would leave one more separator on the
        // bar.
        st.Built << d;
    };
    for (Tools::TMenuEntry& e : Tools::ReadToolsMenu(ini)) {
        const QString iconFile = e.IconName.isEmpty() ? QString() : Tools::IconsFolder(data) + e.IconName;
        QImage image;
        if (!iconFile.isEmpty() && QFileInfo::exists(iconFile)) image.load(iconFile);  // unloadable: generic
        const bool own = !image.isNull();
        // Both sides are forced to the same length: at a side of 16, a 32 by 16 icon comes out as
        // 16 by 16.
        const QIcon icon = own ? QIcon(QPixmap::fromImage(image.scaled(side, side, Qt::IgnoreAspectRatio,
                                                                      Qt::SmoothTransformation)))
                               : generic;
        auto mark = [own](QAction* A) {
            // The mark lets ApplyToolImages exchange the generic picture later and leave the
            // tools' own icons alone.
            if (!own) A->setProperty(kGenericImage, true);
            return A;
        };
        if (e.Submenu) {
            QMenu* sub = tools->addMenu(icon, e.Item.FTitle);
            sub->menuAction()->setData(n);
            mark(sub->menuAction());
            submenus.insert(e.Item.FTitle, sub);
            st.Built << sub;
            // A drop-down button opening PopMenuTools; pressing it names the submenu by its hint.
            auto addDropDown = [&](QToolBar* Bar, const QString& Prefix) {
                // The name starts from the tag and moves on while it is taken: with TB_9 already
                // on the bar the button becomes TB_10. The data set below still holds the tag
                // itself.
                int k = n;
                while (Bar->findChild<QObject*>(Prefix + QString::number(k))) ++k;
                QAction* b = mark(Bar->addAction(icon, QString()));
                b->setObjectName(Prefix + QString::number(k));
                b->setToolTip(e.Item.FTitle);
                b->setData(n);
                b->setMenu(PopMenuTools);
                // The button exists once the action is on the bar. Instant popup opens the menu on
                // the press itself, and the filter has to sit on the button, since the action
                // receives no mouse events.
                if (auto* tb = qobject_cast<QToolButton*>(Bar->widgetForAction(b))) {
                    tb->setPopupMode(QToolButton::InstantPopup);
                    tb->installEventFilter(new TToolMouseActivate(tb, FToolMenuString));
                }
                st.Built << b;
            };
            if (e.Item.FShowOnToolbar && mainBar) {
                toolsDevider();
                addDropDown(mainBar, QStringLiteral("TB_"));
            }
            if (e.Item.FShowOnToolbarEd && ElToolbar1) addDropDown(ElToolbar1, QStringLiteral("TBE_"));
            // The submenu uses up its number although st.Tools gets no entry for it.
            ++n;
            continue;
        }
        const int tag = n++;
        // An entry whose submenu is unknown, or comes later in the file, lands in the Tools menu
        // itself instead of being lost.
        QMenu* parent = e.Parent.isEmpty() ? tools : submenus.value(e.Parent, tools);
        QAction* a = mark(parent->addAction(icon, e.Item.FTitle));
        a->setData(tag);
        a->setProperty("ToolId", e.Item.FId);
        // The handler keeps the tag and not the entry, so it holds no reference to the loop's
        // data; ToolsClick looks the tool up when it runs.
        connect(a, &QAction::triggered, this, [this, tag] { ToolsClick(tag); });
        st.Built << a;
        if (!e.Item.FShortcut.isEmpty()) {
            // The tool's own shortcut action, so the key works while the menu is closed.
            auto* sa = new QAction(e.Item.FTitle, this);
            // The number drawn from 0 to 9999 makes the name differ from build to build, so it is
            // no key to find a tool again; the Tag property set below is.
            sa->setObjectName(QStringLiteral("Act_UserTool%1%2%3")
                                  .arg(QRandomGenerator::global()->bounded(10000))
                                  .arg(tag)
                                  .arg(Tools::ElfHash(e.Item.FId)));
            sa->setProperty("Category", QStringLiteral("UserTools"));
            sa->setProperty("Tag", tag);
            sa->setStatusTip(QStringLiteral("#"));
            // The portable form keeps the English key names, so a stored "Ctrl+F5" reads the same
            // in any system language.
            sa->setShortcut(QKeySequence::fromString(e.Item.FShortcut, QKeySequence::PortableText));
            addAction(sa);
            connect(sa, &QAction::triggered, this, [this, tag] { ToolsClick(tag); });
            // The menu entry carries the key for display. Two actions answering the same key in
            // one window would be ambiguous to Qt, and neither would be triggered.
            a->setShortcut(sa->shortcut());
            a->setShortcutContext(Qt::WidgetShortcut);  // the window's action takes the key
            st.Built << sa;
        }
        const QString hint = Tools::ToolHint(e.Item);
        if (e.Item.FShowOnToolbar && mainBar) {
            toolsDevider();
            // Buttons of different submenus are set apart. With parents "", "" and "Web" for three
            // tools in a row, one separator comes before the third; the first button has none, as
            // the bar's own separator precedes it.
            if (lastWasButton && e.Parent != lastButtonMenu) st.Built << mainBar->addSeparator();
            QAction* b = mark(mainBar->addAction(icon, QString()));
            b->setObjectName(QStringLiteral("TB_%1").arg(tag));
            b->setToolTip(hint);
            connect(b, &QAction::triggered, this, [this, tag] { ToolsClick(tag); });
            st.Built << b;
            lastWasButton = true;
            lastButtonMenu = e.Parent;
        }
        // Buttons on the editor toolbar are named by their slot, not by the tag, and 0 means the
        // tool has no place there.
        if (e.EditorSlot > 0 && ElToolbar1) {
            QAction* b = mark(ElToolbar1->addAction(icon, QString()));
            b->setObjectName(QStringLiteral("TBE_%1").arg(e.EditorSlot));
            b->setToolTip(hint);
            connect(b, &QAction::triggered, this, [this, tag] { ToolsClick(tag); });
            st.Built << b;
        }
        // Must be the same tag the handlers above captured; a tool not stored here would have
        // entries and buttons that do nothing.
        st.Tools.emplace(tag, e);
    }
    // A failed write is shown to the user, but the menu built above stays usable.
    try {
        ini.UpdateFile();
    } catch (const std::exception& E) {
        PromptBox::Show(this, QString(), QStringLiteral("std::exception, ") + QString::fromLocal8Bit(E.what()),
                     pbOK, TPromptType::Error);
    }
}

void TMainForm::PopMenuToolsPopup() {
    if (!PopMenuTools) return;
    // Clearing also deletes the copies made for the last opening, along with their connections.
    PopMenuTools->clear();
    const QString t = FToolMenuString;
    // The name serves one opening. If the menu is then shown without a press on a button, it stays
    // empty instead of repeating the previous submenu.
    FToolMenuString.clear();
    QMenu* tools = Menu(QStringLiteral("ToolsMenu"));
    if (t.isEmpty() || !tools) return;
    for (QAction* a : tools->actions()) {
        // The title given to addMenu is the submenu's text, and the button's hint is that same
        // title, so plain comparison finds it. The first match ends the search.
        if (!a->menu() || a->text() != t) continue;
        for (QAction* c : a->menu()->actions()) {
            if (c->isSeparator()) continue;
            QAction* item = PopMenuTools->addAction(c->icon(), c->text());
            item->setData(c->data());
            // The copy triggers the original entry, so the click takes the usual way into
            // ToolsClick and no tag has to be looked up here.
            connect(item, &QAction::triggered, c, &QAction::trigger);
        }
        return;
    }
}

void TMainForm::ApplyToolImages() {
    const TToolbarImages* images = FToolbarImageList.Images;
    if (!FUserTools || !images) return;
    const QIcon generic = images->Icon(ToolbarImages::UserTool);
    // Without the picture the entries keep the icon they got at the build.
    if (generic.isNull()) return;
    for (const QPointer<QObject>& o : FUserTools->Built) {
        // Built mixes actions and submenus, and a submenu shows its icon through its menu action.
        // Separators and shortcut actions are in the list too, but carry no mark and are passed
        // over.
        QAction* a = qobject_cast<QAction*>(o.data());
        if (!a)
            if (auto* m = qobject_cast<QMenu*>(o.data())) a = m->menuAction();
        if (a && a->property(kGenericImage).toBool()) a->setIcon(generic);
    }
}

QStringList TMainForm::PreviewToolArguments(const QStringList& Arguments, const QString& Folder) const {
    // Not the document's text: the preview runs at each key typed, and a huge document would hold every key up.
    Tools::TParamSources src = EditorSources(FDocuments ? FDocuments->GetMemoControl(true) : nullptr, false);
    // A preview never asks and never pours the whole document into one line: those two stay as written (kept
    // out of the expansion under marks no placeholder holds).
    const QString prompt = QStringLiteral("[Prompt]"), document = QStringLiteral("[CurrentDocument]");
    // The literals are cut after the escape because a hex escape runs on over every hex digit:
    // written in one piece, the D would become part of the number.
    const QString promptMark = QStringLiteral("\x01" "P" "\x01"), documentMark = QStringLiteral("\x01" "D" "\x01");
    QStringList quoted;
    // ExtractParamArgs takes one line, so each argument is quoted and the list joined; an argument
    // with a space thus comes back as one piece.
    for (QString a : Arguments) quoted << Tools::QuoteArgument(a.replace(prompt, promptMark).replace(document, documentMark));
    // Working copies for the expansion; the preview needs just the arguments and drops both.
    QString dir = Folder, docPath;
    QStringList out = Tools::ExtractParamArgs(quoted.join(u' '), dir, docPath, src);
    for (QString& a : out) a.replace(promptMark, prompt).replace(documentMark, document);
    return out;
}

// Looks the tool up by its tag and runs it by type. Scripts, help files, addresses and posts
// finish inside the switch; the rest are programs, which go through saving, argument expansion and
// then either a captured or a detached start.
void TMainForm::ToolsClick(int Tag) {
    TUserToolsState& st = State(FUserTools);
    // Cleared before the lookup, so a reload asked for by an earlier tool cannot carry over to
    // this one.
    st.Reload = false;
    st.ReloadFile.clear();
    auto it = st.Tools.find(Tag);
    if (it == st.Tools.end() || !FHelper) return;
    const TToolItem& t = it->second.Item;
    QString path = t.FPath, dir = t.FDir;
    // Set before the run, together with FMessagePath below, so the tool's own pattern and document
    // are in place when its output arrives in the message list.
    FHelper->FMessageParseString = t.FParseString;
    TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl(true) : nullptr;
    Tools::TParamSources src = EditorSources(memo);
    if (memo) FHelper->FMessagePath = src.DocPath;
    // Passed as a function, which leaves it to the expansion when to ask. Cancel gives an empty
    // text, the same as confirming an empty box; it does not stop the tool.
    src.Prompt = [this] {
        QString v;
        if (!ShowInputBox(QString(), FHelper->ReadText(QStringLiteral("Misc"), QStringLiteral("318"), QString()), v,
                          false))
            return QString();
        return v;
    };
    // ExtractParamArgs fills this in; left empty, it means there is no document to read again
    // after the run.
    QString docPath;
    switch (t.FType) {
    case ttScript:
        ScriptRun(path);
        return;
    case ttHtmlHelp:
        // No help viewer here takes a search word: the file opens as the desktop opens it.
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        return;
    case ttUrl: {
        // Expanded as one string and not as an argument list, because it is joined directly to the
        // address.
        const QString p = Tools::ExpandPlaceholders(t.FParam, src);
        QDesktopServices::openUrl(QUrl::fromUserInput(path + p));
        return;
    }
    case ttPost: {
        if (!memo || !memo->IsFullEditor()) return;
        QString sent;
        // One text is sent, and the selection goes first: a parameter naming both the selection
        // and the word sends the selection. With neither named, the whole document goes.
        if (t.FParam.contains(QLatin1String("[CurrentSelection]")))
            sent = memo->Selection();
        else if (t.FParam.contains(QLatin1String("[CurrentWord]")))
            sent = memo->TokenAtXY(memo->CurX(), memo->CurY(), true);
        else
            sent = memo->Text();
        // The post blocks until the answer is there, so the wait cursor brackets exactly this
        // call; each override needs its restore.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const Tools::THttpPostResult r = Tools::HttpPost(path, Tools::HttpPostBody(t.FParam, sent, memo->FilePath()));
        QApplication::restoreOverrideCursor();
        if (!r.Ok) PromptBox::Show(this, QString(), r.Error, pbOK, TPromptType::Error);
        // The answer's document takes over the extension: "page.html" gives "New.html", and a name
        // without one gives "New".
        const QString ext = QFileInfo(memo->FilePath()).suffix();
        if (FDocuments) {
            if (TQvDocumentMemo* doc = FDocuments->NewTextFile(
                    QStringLiteral("New") + (ext.isEmpty() ? QString() : QLatin1Char('.') + ext), -1, false))
                doc->SetText(r.Answer);
        }
        return;
    }
    default: break;
    }
    // Comes before the program starts, so the tool finds the saved files on disk.
    if (FDocCommands) {
        switch (t.FModifiedAction) {
        case tsmSave: FDocCommands->SaveAllFiles(); break;
        case tsmSaveCurrent: FDocCommands->FileSaveCurrent(); break;
        case tsmWarn: FDocCommands->CheckAllFileStatus(-1, true, true, false, nullptr); break;
        case tsmIgnore: break;
        }
    }
    const QStringList args = Tools::ExtractParamArgs(t.FParam, dir, docPath, src);
    if (t.FRun) {
        // All three must hold: the tool wants it, the expansion named a document, and that
        // document is a file on disk. An unsaved text has nothing to read again.
        if (t.FReload && !docPath.isEmpty() && QFileInfo::exists(docPath)) {
            st.Reload = true;
            st.ReloadFile = docPath;
        }
        RunWithOutput(path, dir, args, t.FRunBackground, t.FRunOutputNew, t.FOpenOutputWindowAction, t.FOutputUTF8);
    } else if (!path.isEmpty()) {
        // Started on its own: no output is collected, and the program can outlive the editor.
        QProcess::startDetached(path, args, Tools::ResolveWorkDir(path, dir, args));
    }
}

// True for a background run alone; the synchronous one lives in a local variable of RunWithOutput
// and does not show here.
bool TMainForm::ToolRunning() const { return FUserTools && FUserTools->Run && FUserTools->Run->Running(); }

void TMainForm::RunThreadTerminate() {
    if (FUserTools && FUserTools->Run) {
        // The process is stopped first, while the object that handles it still exists.
        FUserTools->Run->Stop();
        FUserTools->Run.reset();
    }
}

void TMainForm::RunWithOutput(const QString& Program, const QString& Dir, const QStringList& Args, bool bBackground,
                              bool bOutputToNew, int Rule, bool bUtf8) {
    // Two ways from here: a background run is handed to st.Run and reports through callbacks after
    // this method has returned, while a synchronous run waits in a local event loop and reports at
    // the end.
    if (Program.isEmpty() || !FHelper) return;
    TUserToolsState& st = State(FUserTools);
    auto text = [this](const char* Section, const char* Key) {
        return FHelper->ReadText(QLatin1String(Section), QLatin1String(Key), QString());
    };
    auto raisePanel = [this] {
        QDockWidget* d = DockPanel(QStringLiteral("BottomPanelMessage"));
        if (d && d->isVisible())
            d->raise();
        else
            ViewMessagePanelClick();
    };
    auto warnChange = [] {
        return SettingsIni ? SettingsIni->ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("WarnChange"), true)
                           : true;
    };
    auto reload = [this](const QString& File) {
        TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
        if (memo && memo->IsFullEditor() && QFileInfo::exists(File)) memo->ReloadFile(false);
    };
    auto exitLine = [this, text](quint32 Code) {
        if (!MessageListBox) return;
        MessageListBox->addItem(text("Messages", "116") + QLatin1Char(' ') + QString::number(Code));
        MessageListBox->setCurrentRow(MessageListBox->count() - 1);
    };
    auto failLine = [this, text, Program](const QString& Error) {
        if (MessageListBox)
            MessageListBox->addItem(text("Messages", "8803").arg(Program, Error));
    };

    // Only one background run exists at a time. Agreeing stops the old one, yet the new tool is
    // not started on either answer; the user starts it again.
    if (bBackground && ToolRunning()) {
        if (FHelper->Prompt(text("Messages", "021"), text("Messages", "095"), pbOK | pbCancel,
                            TPromptType::Confirmation) == mrOk) {
            RunThreadTerminate();
            // ToolsClick has set these for the tool that is now not going to run.
            st.Reload = false;
            st.ReloadFile.clear();
        }
        return;
    }
    // A synchronous run comes here without the question above, so this also drops a background run
    // still in progress.
    st.Run.reset();
    // Off while the tool may be changing files; both ways of running put it back to the user's
    // WarnChange setting at their end.
    FHelper->CheckFileStamp = false;
    if (MessageListBox) MessageListBox->clear();
    const QString dir = Tools::ResolveWorkDir(Program, Dir, Args);
    // This changes the current folder of the whole program, not just the tool's, and it is not set
    // back afterwards.
    if (!dir.isEmpty() && QFileInfo(dir).isDir()) QDir::setCurrent(dir);

    if (bBackground) {
        st.Run = std::make_unique<Tools::TConsoleOutputRun>(Program, Args, dir, bUtf8);
        Tools::TConsoleOutputRun* run = st.Run.get();
        st.Rule = Rule;
        // Copies, because the next ToolsClick clears the shared pair while this run is still
        // going.
        const bool doReload = st.Reload;
        const QString reloadFile = st.ReloadFile;
        // Lives as long as the connection, to join deliveries: "a" with a CR in one and LF with
        // "b" in the next are one line break, not two.
        auto endedByCr = std::make_shared<bool>(false);
        connect(run, &Tools::TConsoleOutputRun::Data, this, [this, run, endedByCr](const QString& s) {
            if (FUserTools && FUserTools->Run.get() == run) AppendToMessageList(MessageListBox, s, endedByCr.get());
        });
        connect(run, &Tools::TConsoleOutputRun::Finished, this,
                [=, this](quint32 Code, bool Started, const QString& Error) {
                    // A run that has been replaced or dropped must not write its end into the list
                    // of its successor.
                    if (!FUserTools || FUserTools->Run.get() != run) return;
                    // Showing the message panel can take the focus, so it is noted here and given
                    // back at the end.
                    QWidget* focus = QApplication::focusWidget();
                    if (!Started) failLine(Error);
                    if (doReload) reload(reloadFile);
                    // Counted after the failure line and before the exit line: a program that
                    // could not start counts as having output, while the exit line alone does not.
                    const bool has = MessageListBox && MessageListBox->count() > 0;
                    // 127 is the code shells give for a command that was not found.
                    const quint32 code = Started ? Code : 127u;
                    if (Tools::OutputRuleHolds(Rule, has, code)) raisePanel();
                    exitLine(code);
                    if (focus) focus->setFocus();
                    // The run is still sending this very signal, so it must not be destroyed here.
                    // Releasing it makes ToolRunning false at once, and the event loop deletes it
                    // later.
                    FUserTools->Run.release()->deleteLater();
                    FHelper->CheckFileStamp = warnChange();
                });
        // Started after both connections are made, so no early output or failure is missed.
        run->Start();
        return;
    }

    // The synchronous run: the window keeps painting and offers Stop meanwhile.
    Tools::TConsoleOutputRun run(Program, Args, dir, bUtf8);
    QString captured, error;
    quint32 code = 0;
    bool started = true, stopped = false;
    // Serves as the context of the connections as well. It is declared after the run and so
    // destroyed before it, which ends the connections while the variables they write to still
    // exist.
    QEventLoop loop;
    connect(&run, &Tools::TConsoleOutputRun::Data, &loop, [&](const QString& s) { captured += s; });
    connect(&run, &Tools::TConsoleOutputRun::Finished, &loop, [&](quint32 c, bool ok, const QString& e) {
        code = c;
        started = ok;
        error = e;
        loop.quit();
    });
    // A translation may lack the %1; filling in the program would then only raise a Qt warning.
    const QString running = text("Messages", "8802");
    // A range of 0 to 0 shows a busy bar, since the length of the run is unknown.
    QProgressDialog progress(running.contains(QLatin1String("%1")) ? running.arg(Program) : running,
                             text("Messages", "8801"), 0, 0, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.reset();  // no timer of its own: it shows below once the run takes a moment
    // A run of under 400 ms shows no window at all. The dialog is the timer's context, so a shot
    // still pending dies with it.
    QTimer::singleShot(400, &progress, [&progress] { progress.show(); });
    progress.setObjectName(QStringLiteral("ToolRunProgress"));
    connect(&progress, &QProgressDialog::canceled, &loop, [&] {
        // The loop ends right away instead of waiting for the run's own end signal, and the flag
        // swaps the exit line for the "stopped" text.
        stopped = true;
        run.Stop();
        loop.quit();
    });
    run.Start();
    loop.exec();
    progress.reset();
    // The final line break the run delivers is not a line of output.
    if (captured.endsWith(QLatin1String("\r\n"))) captured.chop(2);
    if (!started) code = 127;
    // Taken after the cut above: a tool that prints nothing but one line break counts as having no
    // output.
    const bool has = !captured.isEmpty();
    if (bOutputToNew) {
        // The rule decides here about the document itself and not just about showing a panel:
        // where it does not hold, the output is dropped.
        if (Tools::OutputRuleHolds(Rule, has, code) && FDocuments) {
            if (TQvDocumentMemo* memo = FDocuments->NewTextFile(QString(), -1, false)) memo->SetText(captured);
        }
    } else if (MessageListBox) {
        if (Tools::OutputRuleHolds(Rule, has, code)) raisePanel();
        QStringList lines;
        if (has) Tools::AppendRunData(lines, captured);
        // One item per line: a final line break opens none.
        if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
        MessageListBox->addItems(lines);
        if (MessageListBox->count()) MessageListBox->setCurrentRow(MessageListBox->count() - 1);
    }
    if (!started) failLine(error);
    if (stopped && MessageListBox) MessageListBox->addItem(text("Messages", "8804"));
    // Read again after the tool has ended, when its changes are on disk.
    if (st.Reload) reload(st.ReloadFile);
    st.Reload = false;
    st.ReloadFile.clear();
    FHelper->CheckFileStamp = warnChange();
    if (!stopped) exitLine(code);
}
