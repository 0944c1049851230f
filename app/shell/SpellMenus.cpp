// The spelling dictionary menu (the toolbar's Spell button and its copy under Edit > Set dictionary), choosing a
// dictionary for every document, restoring the choice at start (the saved one, else the one of the user's
// locale) and keeping it at close, and the switch that turns automatic spelling off and on again.
#include "MainForm.h"
#include "SpellDictionaries.h"

#include "DataFolder.h"
#include "MainFormHelper.h"
#include "Toolbars.h"
#include "Trace.h"

#include "common/MemIni.h"
#include "common/NHunspell.h"
#include "app/commands/MainCommands.h"
#include "app/startpage/Spelldlg.h"
#include "platform/VirtualKeys.h"
#include "app/language/MessageBox.h"

#include <QMessageBox>
#include "QvMemoControl/control/QvMemoFull.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <mutex>

namespace {

// The Tag of a dictionary item and of the "(None)" item.
constexpr int kSpellDictionaryTag = 10, kSpellNoneTag = 11;

// Dynamic property that carries an item's tag. Separators and command items either lack it or hold
// no value, so toInt() gives 0 there, which matches neither tag.
const char kSpellTagProp[] = "SpellTag";

}  // namespace

QStringList SpellDictionaryNames(const QStringList& Folders) {
    QStringList names;
    for (const QString& folder : Folders) {
        // Qt matches the name filter without regard to case, so "DE.AFF" is found as well. A
        // folder that does not exist gives an empty list and adds nothing.
        const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.aff")}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& f : files) {
            const QString file = f.fileName();
            const qsizetype dot = file.lastIndexOf(u'.');
            const QString name = dot < 0 ? file : file.left(dot);
            // A file named just ".aff" gives an empty name and is passed over. With "de_DE.aff" in
            // the first folder and "DE_de.aff" in the second, only "de_DE" is listed.
            if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive)) names << name;
        }
    }
    return names;
}

// Tries three matches, from exact to loose, and stops at the first hit. With Names "en_US, de_DE"
// and Lang "de_AT.UTF-8@euro", the locale becomes "de_AT", which matches nothing; the language
// "de" then finds "de_DE". A Lang of "C" ends at "en_US".
QString LocaleDictionaryName(const QStringList& Names, const QString& Lang) {
    // "de_AT.UTF-8@euro": the encoding and the modifier say nothing about the language.
    QString locale = Lang.section(u'.', 0, 0).section(u'@', 0, 0).trimmed();
    locale.replace(u'-', u'_');
    const QString language = locale.section(u'_', 0, 0);
    // Returns the first fit in the order of Names, so among several dictionaries of one language
    // the one listed first wins.
    auto find = [&Names](const auto& Fits) {
        for (const QString& n : Names)
            if (Fits(n)) return n;
        return QString();
    };
    QString name;
    if (!locale.isEmpty() && locale != u"C" && locale != u"POSIX")
        name = find([&](const QString& n) { return n.compare(locale, Qt::CaseInsensitive) == 0; });
    // The length test keeps out an empty language and "C", neither of which is a language code.
    if (name.isEmpty() && language.size() >= 2)
        name = find([&](const QString& n) {
            // Names are cut at both separators, so "de_DE", "de-CH" and plain "de" all count as
            // "de".
            return n.section(u'_', 0, 0).section(u'-', 0, 0).compare(language, Qt::CaseInsensitive) == 0;
        });
    if (name.isEmpty()) name = find([](const QString& n) { return n.compare(QLatin1String("en_US"), Qt::CaseInsensitive) == 0; });
    return name;
}

// Creates the still empty dictionary menu, the toolbar button that opens it and the handlers of
// the two spelling commands. It has to run before FillDictionaryMenu, which does nothing without
// the menu and greys command items that have no handler yet.
void TMainForm::SetupSpellCommands() {
    ElPopupMenuSpell = new QMenu(this);
    ElPopupMenuSpell->setObjectName(QStringLiteral("ElPopupMenuSpell"));
    connect(ElPopupMenuSpell, &QMenu::aboutToShow, this, [this] { ApplyMenuFontToPopup(ElPopupMenuSpell); });
    auto* spellButton = new QAction(LanguageText(QStringLiteral("Misc"), QStringLiteral("024"), QStringLiteral("(None)")), this);
    spellButton->setObjectName(QStringLiteral("tbSpellCheckAction"));
    if (ToolBar) {
        tbSpellCheck = AddToolbarButton(ToolBar, QStringLiteral("tbSpellCheck"), spellButton, QString());
        // A click opens the menu at once; the button's own action has no handler here and only
        // supplies the caption.
        tbSpellCheck->setPopupMode(QToolButton::InstantPopup);
        tbSpellCheck->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tbSpellCheck->setMenu(ElPopupMenuSpell);
    }
    if (TQvAction* toggle = FActionList->Find(QStringLiteral("ToggleAutoSpellcheckAction"))) {
        toggle->Category = QStringLiteral("Edit");
        toggle->OnExecute = [this] { ToggleAutoSpellcheckActionExecute(); };
        toggle->setEnabled(true);
    }
    // The menu table lists the command later; it is made here so that its handlers and key are in place.
    TQvAction* check = FActionList->Find(QStringLiteral("SpellCheckAction"));
    if (!check) check = FActionList->Add(QStringLiteral("SpellCheckAction"), QStringLiteral("Edit"), QStringLiteral("Spell check"), QKeySequence(), {});
    if (check) {
        check->Category = QStringLiteral("Edit");
        check->ShortCut = VirtualKeys::ShortCutFromQt(QKeyCombination(Qt::Key_F7));
        check->SetShortCuts(check->ShortCut, {});
        check->OnExecute = [this] { SpellCheckActionExecute(); };
        // Offered while an editor has the focus and a dictionary is loaded.
        check->OnUpdate = [this, check] {
            const TNHunspell* spell = SpellChecker();
            const bool on = FCommands && FCommands->HasMemoFocus(false) && spell && spell->Loaded();
            // Leaving when nothing has changed keeps the trace to one line per switch instead of
            // one per update.
            if (on == check->isEnabled()) return;
            check->setEnabled(on);
            // (the dictionary comes after the first paint: a key sent before this line finds the command off)
            if (TraceMode > 0) TraceStep(QStringLiteral("SpellCheckAction | Enabled=%1").arg(on ? 1 : 0));
        };
        check->setEnabled(false);
        // The key works only for an action of the window.
        if (!actions().contains(check)) addAction(check);
        FActionList->InvalidateIdleList();
    }
}

// Checks the focused editor with the loaded dictionary. The conditions of OnUpdate are tested
// again because focus or dictionary may have changed since the last update. The handlers are in
// place before InitCheck runs, and the dialog opens only when that returns true.
void TMainForm::SpellCheckActionExecute() {
    TQvMemo* memo = FCommands ? FCommands->GetFocusedMemoControl() : nullptr;
    TNHunspell* spell = SpellChecker();
    if (!memo || !spell || !spell->Loaded()) return;
    TSpellForm form(*memo, [spell](const QString& Word, QStringList* Suggestions) {
        return spell->Misspelled(Word, Suggestions);
    }, [this](const QString& Section, const QString& Key) { return LanguageText(Section, Key, QString()); }, this);
    // A new word changes what counts as misspelled everywhere, so all editors are updated and not
    // just the one being checked.
    form.OnAdd = [this, spell](const QString& Word) {
        spell->Add(Word);
        UpdateAllMemoForSpellChange();
    };
    form.OnMessage = [this](const QString& Text) {
        if (TraceMode > 0) TraceStep(QStringLiteral("ShowMessage() - ") + Text);
        if (OnShowMessage) return OnShowMessage(Text);
        Language::ShowMessageBox(this, Language::TBoxKind::Information, QString(), Text, QMessageBox::Ok);
    };
    form.OnStop = [](const QString& Word, const QStringList& Suggestions) {
        if (TraceMode > 0) TraceStep(QStringLiteral("SpellCheck() - Word: ") + Word + QStringLiteral(", Suggestions: ") + Suggestions.join(u'|'));
    };
    // The position is kept in the fields for the next dialog of this session in any case; it goes
    // to the settings only when "SaveDlgPos" is on.
    form.OnClosed = [this](int Left, int Top) {
        FSpellFormLeft = Left;
        FSpellFormTop = Top;
        TMemIniFileW& ini = Settings();
        if (ini.ReadBool(QStringLiteral("Customize"), QStringLiteral("SaveDlgPos"), false)) {
            ini.WriteInteger(QStringLiteral("Window"), QStringLiteral("SpellPosLeft"), Left);
            ini.WriteInteger(QStringLiteral("Window"), QStringLiteral("SpellPosTop"), Top);
        }
    };
    form.SetPos(FSpellFormLeft, FSpellFormTop, &Settings());
    if (form.InitCheck()) ExecDialog(form);
}

// Rebuilds the submenu each time it is about to open, so its check marks follow the toolbar's
// menu. Each call adds another connection, so one call per submenu is enough.
void TMainForm::BindDictionarySubmenu() {
    QAction* item = MenuItem(QStringLiteral("SetDictionary"));
    QMenu* sub = item ? item->menu() : nullptr;
    if (!sub) return;
    connect(sub, &QMenu::aboutToShow, this, [this] { SetDictionaryClick(); });
}

QString TMainForm::SpellButtonCaption() const {
    if (!tbSpellCheck || !tbSpellCheck->defaultAction()) return QString();
    return tbSpellCheck->defaultAction()->text();
}

// Sets the caption on the default action, from which SpellButtonCaption reads it and
// SaveDictionaryChoice stores it, and then fits the button's width to it.
void TMainForm::SetSpellButtonCaption(const QString& Caption) {
    if (!tbSpellCheck || !tbSpellCheck->defaultAction()) return;
    tbSpellCheck->defaultAction()->setText(Caption);
    SetCaptionButtonText(tbSpellCheck, Caption);
}

// Fixes the button's width to its caption. With a caption 60 pixels wide, an image size of 16 and
// a size hint of 90, the width is max(90, 60 + 48) = 108.
void TMainForm::SetCaptionButtonText(QToolButton* Button, const QString& Caption) {
    if (!Button) return;
    if (Button->text() != Caption) Button->setText(Caption);
    // The caption in the button's present font, the room for the menu arrow, and at least what the style asks.
    const int w = std::max(Button->sizeHint().width(),
                           Button->fontMetrics().horizontalAdvance(Caption) + 3 * FToolbarImageList.ImageSize);
    // A fixed width sets minimum and maximum alike, so both are compared; when they already fit,
    // the toolbar is spared a new layout.
    if (Button->minimumWidth() == w && Button->maximumWidth() == w) return;
    Button->setFixedWidth(w);
    if (QWidget* bar = Button->parentWidget(); bar && bar->layout()) bar->layout()->invalidate();
}

// Rebuilds the menu: "(None)", the dictionaries, then the commands. "(None)" must stay the first
// item, because FinishSpellChoice, RestoreDictionary and ToggleAutoSpellcheckActionExecute take
// item 0 for it.
void TMainForm::FillDictionaryMenu() {
    if (!ElPopupMenuSpell) return;
    ElPopupMenuSpell->clear();
    delete FSpellGroup;
    // An action group is exclusive by default: checking one item unchecks the others, so the code
    // elsewhere only ever checks the new one.
    FSpellGroup = new QActionGroup(this);
    auto addChoice = [this](const QString& Caption, int Tag) {
        QAction* a = ElPopupMenuSpell->addAction(Caption);
        a->setCheckable(true);
        a->setProperty(kSpellTagProp, Tag);
        FSpellGroup->addAction(a);
        // The signal comes from a click or trigger(), not from setChecked(). Code that only wants
        // to move the mark can therefore call setChecked() without loading anything.
        connect(a, &QAction::triggered, this, [this, Caption, Tag] { SpellMenuClick(Caption, Tag); });
    };
    addChoice(LanguageText(QStringLiteral("Misc"), QStringLiteral("024"), QStringLiteral("(None)")), kSpellNoneTag);
    // The data folder's dictionaries first; the system's are read from where they are installed.
    for (const QString& name :
         SpellDictionaryNames({GetUserDataFolder() + QStringLiteral("/Spell"), TNHunspell::SystemDictionaryFolder()}))
        addChoice(name, kSpellDictionaryTag);
    ElPopupMenuSpell->addSeparator();
    auto addCommand = [this](const QString& Caption, const char* ActionName) {
        QAction* a = ElPopupMenuSpell->addAction(Caption);
        TQvAction* command = FActionList->Find(QString::fromLatin1(ActionName));
        // Enabled here means that the command has a handler. Whether it can run at the moment is
        // decided on the click, since trigger() does nothing on a disabled command.
        a->setEnabled(command && command->OnExecute);
        if (command) connect(a, &QAction::triggered, command, [command] { command->trigger(); });
    };
    addCommand(LanguageText(QStringLiteral("Misc"), QStringLiteral("421"), QStringLiteral("Spell check...")), "SpellCheckAction");
    ElPopupMenuSpell->addSeparator();
    addCommand(LanguageText(QStringLiteral("Convert"), QStringLiteral("007"), QStringLiteral("More")), "OpenAddonsAction");
    // The submenu's item is disabled while the submenu is empty and then cannot be opened to fill
    // itself, so the copy is made here too.
    SetDictionaryClick();
}

// Finds a choice by its exact caption, "(None)" included; commands and separators are not
// checkable and are passed over. Null means that the dictionary is no longer offered.
QAction* TMainForm::DictionaryItem(const QString& Caption) const {
    if (!ElPopupMenuSpell) return nullptr;
    for (QAction* a : ElPopupMenuSpell->actions())
        if (a->isCheckable() && a->text() == Caption) return a;
    return nullptr;
}

// Gives the "(None)" caption when that item is checked; the result is empty only when no item is
// checked or there is no menu.
QString TMainForm::CheckedDictionary() const {
    if (!ElPopupMenuSpell) return QString();
    for (QAction* a : ElPopupMenuSpell->actions())
        if (a->isCheckable() && a->isChecked()) return a->text();
    return QString();
}

namespace {

// Held around each load or unload of a choice: a start's load in the background and the user's choice never
// interleave, so the later choice's dictionary is the one that stays.
std::mutex& SpellChoiceLock() {
    static std::mutex lock;
    return lock;
}

QString MissingLibraryText(const std::function<QString(const QString&, const QString&, const QString&)>& Text) {
    return Text(QStringLiteral("Messages"), QStringLiteral("983"), QStringLiteral("The Hunspell library (libhunspell-1.7.so.0) is not installed."));
}

}  // namespace

// Carries out a choice from the menu on the window thread, waiting if a background load holds the
// lock. Errors are collected as text and handed to FinishSpellChoice after the lock is released,
// because a message may let further events in, and a second choice would need the same
// non-recursive lock.
bool TMainForm::SpellMenuClick(const QString& Caption, int Tag) {
    ActionTraceListAdd(QStringLiteral("SpellMenuClick()"), Caption);
    // Counted before the lock is taken. A background load still waiting for the lock then sees a
    // new number and skips; one already running finishes first, is replaced by the load below, and
    // has its answer dropped.
    ++*FSpellChoices;
    if (QAction* item = DictionaryItem(Caption)) item->setChecked(true);
    const bool load = Tag == kSpellDictionaryTag;
    QString failure;
    try {
        const std::lock_guard<std::mutex> guard(SpellChoiceLock());
        if (FHelper) FHelper->InitDictionary(load, Caption);
        // Without the Hunspell library nothing raises an error, yet nothing is loaded either.
        if (load && (!SpellChecker() || !SpellChecker()->Loaded()))
            failure = MissingLibraryText([this](const QString& S, const QString& K, const QString& D) { return LanguageText(S, K, D); });
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    return FinishSpellChoice(Caption, failure);
}

// Common end of a menu choice and of the saved dictionary's load at start. An empty failure means
// success; otherwise the reason is shown and everything falls back to "(None)". The editors are
// updated either way, since the former dictionary no longer applies.
bool TMainForm::FinishSpellChoice(const QString& Caption, const QString& failure) {
    if (!failure.isEmpty()) {
        ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("982"),
                                 QStringLiteral("The spell checker could not be selected.")) +
                    QStringLiteral("\r\n") + failure);
        // The engine holds no dictionary now: the menu and the button say so.
        try {
            if (FHelper) FHelper->InitDictionary(false, QString());
        } catch (const std::exception&) {
        }
        const QList<QAction*> items = ElPopupMenuSpell ? ElPopupMenuSpell->actions() : QList<QAction*>();
        if (!items.isEmpty()) {
            // Only the mark is moved. Triggering the item would run SpellMenuClick again and count
            // as a new choice.
            items.first()->setChecked(true);
            SetSpellButtonCaption(items.first()->text());
        }
        UpdateAllMemoForSpellChange();
        return false;
    }
    SetSpellButtonCaption(Caption);
    UpdateAllMemoForSpellChange();
    return true;
}

// Rebuilds the submenu as a copy of the toolbar's menu. The copies do no work themselves: each
// triggers its source item, so a choice takes the same path from either menu.
void TMainForm::SetDictionaryClick() {
    QAction* item = MenuItem(QStringLiteral("SetDictionary"));
    QMenu* sub = item ? item->menu() : nullptr;
    if (!sub || !ElPopupMenuSpell) return;
    sub->clear();
    auto* group = new QActionGroup(sub);
    for (QAction* source : ElPopupMenuSpell->actions()) {
        if (source->isSeparator()) {
            sub->addSeparator();
            continue;
        }
        QAction* copy = sub->addAction(source->text());
        copy->setEnabled(source->isEnabled());
        if (source->isCheckable()) {
            copy->setCheckable(true);
            copy->setChecked(source->isChecked());
            group->addAction(copy);
        }
        copy->setProperty(kSpellTagProp, source->property(kSpellTagProp));
        // With the source as receiver, the connection ends when FillDictionaryMenu clears the old
        // items.
        connect(copy, &QAction::triggered, source, &QAction::trigger);
    }
    item->setEnabled(!sub->isEmpty());
    if (TraceMode > 0) TraceStep(QStringLiteral("SetDictionaryClick() - Checked: ") + CheckedDictionary());
}

// Switches between "(None)" and the last dictionary by menu position. With item 3 checked, 3 is
// remembered and "(None)" is triggered; the next call finds item 0 checked, triggers item 3 and
// resets the memory to 0. No checked item at all counts as "(None)".
void TMainForm::ToggleAutoSpellcheckActionExecute() {
    if (!ElPopupMenuSpell) return;
    const QList<QAction*> items = ElPopupMenuSpell->actions();
    int checked = 0;
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->isCheckable() && items[i]->isChecked()) {
            checked = i;
            break;
        }
    if (checked == 0) {
        // Zero means that nothing is remembered. The upper bound guards against a menu that was
        // refilled with fewer items in the meantime.
        if (FAutoSpellcheckIndex > 0 && FAutoSpellcheckIndex < items.size()) {
            items[FAutoSpellcheckIndex]->trigger();
            FAutoSpellcheckIndex = 0;
        }
        return;
    }
    FAutoSpellcheckIndex = checked;
    items.first()->trigger();
}

namespace {

// Runs its work once, in the turn after the watched window's first repaint (the document is on screen then).
class TAfterFirstPaint : public QObject {
public:
    // The window is the parent, so the object goes with it if the work never runs.
    TAfterFirstPaint(QWidget* Window, std::function<void()> Work) : QObject(Window), FWork(std::move(Work)) {
        Window->installEventFilter(this);
    }
    // May be called by several queued timers and by the time limit; the first call takes the work
    // and later ones find it empty. The work is moved to a local variable, so it does not depend
    // on this object, which is already marked for deletion.
    void Run() {
        if (!FWork) return;
        auto work = std::move(FWork);
        FWork = nullptr;
        deleteLater();
        work();
    }

protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        // The window repaints while it handles this event, after the filter has returned. The zero
        // timer puts the work behind that repaint.
        if (Event->type() == QEvent::UpdateRequest && FWork)
            QTimer::singleShot(0, this, [this] { Run(); });
        // False lets the window handle its event as usual.
        return false;
    }

private:
    std::function<void()> FWork;
};

}  // namespace

// Puts the restore off until the window has been painted. The two flags keep a second call from
// starting another one. When the program closes first, FDictionaryRestored stays false and
// SaveDictionaryChoice leaves the setting alone.
void TMainForm::RestoreDictionaryWhenShown() {
    if (FDictionaryRestored || FDictionaryPending) return;
    FDictionaryPending = true;
    auto* waiter = new TAfterFirstPaint(this, [this] {
        if (FDictionaryRestored || ClosingFlag || ::ProgramClosing) return;
        RestoreDictionary(true);
    });
    // A window that is not painted (minimised, hidden at once) gets its dictionary all the same.
    QTimer::singleShot(1500, waiter, [waiter] { waiter->Run(); });
}

// Fills the menu and picks the dictionary: the saved one if it is still offered, else the
// locale's, else "(None)". With InBackground the word list is read on a pool thread and the result
// comes back through StartDictionaryLoaded; without it, everything is done before the return.
void TMainForm::RestoreDictionary(bool InBackground) {
    FDictionaryPending = false;
    FillDictionaryMenu();
    SetSpellButtonCaption(LanguageText(QStringLiteral("Misc"), QStringLiteral("024"), QStringLiteral("(None)")));
    QAction* none = ElPopupMenuSpell && !ElPopupMenuSpell->actions().isEmpty() ? ElPopupMenuSpell->actions().first() : nullptr;
    // The saved choice, as if picked from the menu (a failure is reported); else the locale's, quietly.
    QString name;
    bool saved = false;
    if (SettingsIni && SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("SaveDictionary"), true)) {
        const QString choice = SettingsIni->ReadString(QStringLiteral("Customize"), QStringLiteral("Dictionary"), QString());
        if (QAction* item = choice.isEmpty() ? nullptr : DictionaryItem(choice)) {
            // "(None)" needs no word list, so it is triggered at once even in the background case.
            // A saved dictionary goes on to the load below instead.
            if (item->property(kSpellTagProp).toInt() != kSpellDictionaryTag || !InBackground) {
                FDictionaryRestored = true;
                item->trigger();
                if (!CheckedDictionary().isEmpty()) return;
            } else {
                name = choice;
                // Remembered because a failure of the saved choice is shown to the user, while one
                // of the locale's dictionary is only traced.
                saved = true;
            }
        }
    }
    // Reached without a saved choice, or when the saved one is no longer in the menu.
    if (name.isEmpty()) {
        QStringList names;
        if (ElPopupMenuSpell)
            for (QAction* a : ElPopupMenuSpell->actions())
                if (a->property(kSpellTagProp).toInt() == kSpellDictionaryTag) names << a->text();
        name = LocaleDictionaryName(names, qEnvironmentVariable("LANG"));
    }
    if (name.isEmpty()) {
        FDictionaryRestored = true;
        if (none) none->setChecked(true);
        return;
    }
    // The number of choices before the load; any later difference means that the user has chosen
    // something else.
    const int choices = FSpellChoices->load();
    // The shared pointer keeps the engine alive until the load ends, even if the window has gone
    // by then.
    const std::shared_ptr<TNHunspell> spell = SharedSpellChecker();
    const QString path = GetUserDataFolder() + QStringLiteral("/Spell/") + name;
    // The load itself; Failure says why it did not (empty when a later choice took its place).
    auto load = [spell, path, counter = FSpellChoices, choices](bool& Loaded, bool& Skipped, QString& Failure) {
        const std::lock_guard<std::mutex> guard(SpellChoiceLock());
        // Compared only once the lock is held, so a choice made while waiting for it is noticed.
        Skipped = counter->load() != choices;
        // Without an engine, Loaded stays false and Failure empty, which StartDictionaryLoaded
        // reports as the missing library if the choice was a saved one.
        if (Skipped || !spell) return;
        try {
            Loaded = spell->LoadDictionary(path);
        } catch (const std::exception& e) {
            // Turned into text here, because an exception that left a pool thread would end the
            // program.
            Failure = QString::fromUtf8(e.what());
        }
    };
    if (!InBackground) {
        FDictionaryRestored = true;
        bool loaded = false, skipped = false;
        QString failure;
        load(loaded, skipped, failure);
        if (!skipped) StartDictionaryLoaded(name, saved, loaded, failure);
        return;
    }
    // Pending blocks a second restore. Restored stays false during the load, since the button
    // still shows "(None)" and closing now would save that over the user's choice.
    FDictionaryPending = true;
    FDictionaryRestored = false;
    // The pool thread only passes this pointer on; it is tested on the window thread, in the
    // posted call.
    QPointer<TMainForm> self(this);
    QThreadPool::globalInstance()->start([load, self, name, saved, counter = FSpellChoices, choices] {
        bool loaded = false, skipped = false;
        QString failure;
        load(loaded, skipped, failure);
        // Posted to the application object because the window may be gone by the time the load
        // ends.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, name, saved, loaded, skipped, failure, counter, choices] {
            if (!self) return;
            self->FDictionaryPending = false;
            self->FDictionaryRestored = true;
            // A choice the user made after the load began, before this answer arrived, stands too.
            const bool replaced = counter->load() != choices;
            // Skipped covers a choice made before the load got the lock, replaced one made up to
            // this moment. If the load began at count 0 and a click raised it to 1, the result is
            // dropped.
            if (!skipped && !replaced && !ClosingFlag && !::ProgramClosing) self->StartDictionaryLoaded(name, saved, loaded, failure);
        }, Qt::QueuedConnection);
    });
}

// Applies the result of the load at start, on the window thread. A saved dictionary ends in
// FinishSpellChoice like a menu choice; the locale's sets mark and caption itself and stays silent
// on failure.
void TMainForm::StartDictionaryLoaded(const QString& Name, bool Saved, bool Loaded, const QString& Failure) {
    // A choice the user made while the word list was read stands.
    QAction* none = ElPopupMenuSpell && !ElPopupMenuSpell->actions().isEmpty() ? ElPopupMenuSpell->actions().first() : nullptr;
    if (Saved) {
        if (QAction* item = DictionaryItem(Name)) item->setChecked(true);
        // Set here because the load went straight to the engine and not through FHelper.
        if (FHelper && Loaded) FHelper->SpellLanguage = Name;
        QString failure = Failure;
        if (failure.isEmpty() && !Loaded)
            failure = MissingLibraryText([this](const QString& S, const QString& K, const QString& D) { return LanguageText(S, K, D); });
        FinishSpellChoice(Name, failure);
        return;
    }
    if (!Failure.isEmpty()) TraceStep(QStringLiteral("RestoreDictionary() - ") + Failure);
    // The locale's dictionary was not asked for: without a word when it cannot be loaded.
    if (!Loaded) {
        if (FHelper) FHelper->InitDictionary(false, QString());
        // The button needs no change, as RestoreDictionary has already given it the "(None)"
        // caption.
        if (none) none->setChecked(true);
        return;
    }
    if (FHelper) FHelper->SpellLanguage = Name;
    if (QAction* item = DictionaryItem(Name)) item->setChecked(true);
    SetSpellButtonCaption(Name);
    UpdateAllMemoForSpellChange();
}

// Stores the button's caption, "(None)" included; the next start looks it up with DictionaryItem.
// Without a toolbar button the caption is empty and the setting is left as it is.
void TMainForm::SaveDictionaryChoice() {
    // Closed before the dictionary was restored: the saved choice stands as it was.
    if (!FDictionaryRestored) return;
    if (!SettingsIni || !SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("SaveDictionary"), true)) return;
    const QString caption = SpellButtonCaption();
    if (!caption.isEmpty()) SettingsIni->WriteString(QStringLiteral("Customize"), QStringLiteral("Dictionary"), caption);
}
