// The texts of the main menus, the context menus and the action hints, from the binding tables of
// app/language: each menu runs its routine every time it opens, so a language switch reaches it at its next
// opening; the action hints follow only when a customisation dialog opens.
#include "MainForm.h"
#include "MainFormHelper.h"
#include "Trace.h"

#include "app/tools/ToolItems.h"
#include "common/MemIni.h"

#include <QMenu>
#include <QMenuBar>
#include <QMultiHash>

namespace {
const char* const kBoundEntryProp = "BoundAction";
const char* const kShortcutOfProp = "ShortcutOf";

// The caption part of an entry's text: the text before the shortcut column.
QString TextCaptionPart(const QString& Text) {
    const qsizetype tab = Text.indexOf(u'\t');
    return tab < 0 ? Text : Text.left(tab);
}

QString TextShortcutColumn(const QAction* Action) {
    const QKeySequence keys = Action ? Action->shortcut() : QKeySequence();
    return keys.isEmpty() ? QString() : u'\t' + keys.toString(QKeySequence::NativeText);
}

// Every named menu and action of the window, by object name. A submenu's own action counts as the submenu.
QMultiHash<QString, QObject*> TextElementIndex(TMainForm* Form) {
    QMultiHash<QString, QObject*> index;
    const QList<QObject*> all = Form->findChildren<QObject*>();
    QSet<QAction*> menuActions;
    for (QObject* o : all)
        if (auto* m = qobject_cast<QMenu*>(o)) menuActions.insert(m->menuAction());
    for (QObject* o : all) {
        if (o->objectName().isEmpty()) continue;
        if (qobject_cast<QMenu*>(o)) index.insert(o->objectName(), o);
        else if (auto* a = qobject_cast<QAction*>(o); a && !menuActions.contains(a)) index.insert(o->objectName(), o);
    }
    return index;
}
}  // namespace

void TMainFormHelper::RunTextRoutine(const Language::TTextRoutine& Routine) {
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form) return;
    const QMultiHash<QString, QObject*> index = TextElementIndex(form);
    Language::TTextTarget target;
    target.Elements = [&index](const QString& Name) { return index.values(Name); };
    target.Read = [this](const QString& S, const QString& K, const QString& D) { return ReadText(S, K, D); };
    // An entry that runs a command keeps showing the command's keys after its caption.
    target.SetCaption = [form](QObject* Element, const QString& Text) {
        if (auto* menu = qobject_cast<QMenu*>(Element)) {
            menu->setTitle(Text);
            return;
        }
        auto* item = qobject_cast<QAction*>(Element);
        if (!item) return;
        QString keysOf = item->property(kShortcutOfProp).toString();
        if (keysOf.isEmpty()) keysOf = item->property(kBoundEntryProp).toString();
        item->setText(Text + (keysOf.isEmpty() ? QString() : TextShortcutColumn(form->FindAction(keysOf))));
    };
    target.RepeatCaption = [form]() -> QString {
        TQvAction* last = form->FLastAction;
        if (!last) return QString();
        // The entry that runs the command (the table's entries run their command through it), else the command
        // itself where it sits in a menu.
        for (QAction* a : form->findChildren<QAction*>())
            if (a->property(kBoundEntryProp).toString() == last->objectName()) return TextCaptionPart(a->text());
        return TextCaptionPart(last->text());
    };
    target.TerminalCommand = [] {
        // The same default as the command-prompt command and the settings page.
        return SettingsIni ? SettingsIni->ReadString(QStringLiteral("Tools"), QStringLiteral("Command"), Tools::CommandForEntry(0))
                           : Tools::CommandForEntry(0);
    };
    target.ShowShortcutOf = [form](QObject* Entry, const QString& Action) {
        auto* item = qobject_cast<QAction*>(Entry);
        if (!item || qobject_cast<TQvAction*>(item)) return;
        item->setProperty(kShortcutOfProp, Action);
        item->setText(TextCaptionPart(item->text()) + TextShortcutColumn(form->FindAction(Action)));
    };
    target.MenuUpdate = [form](bool Begin) { form->menuBar()->setUpdatesEnabled(!Begin); };
    if (TraceMode < 1) {
        Language::RunTextRoutine(Routine, target);
        return;
    }
    // Traced: one line per run with every caption given, "Name=Text" joined by " | ".
    QStringList given;
    target.SetCaption = [set = target.SetCaption, &given](QObject* Element, const QString& Text) {
        set(Element, Text);
        given << Element->objectName() + u'=' + Text;
    };
    Language::RunTextRoutine(Routine, target);
    WriteDebugTrace(QString::fromLatin1(Routine.Name) + QStringLiteral("() - ") + given.join(QStringLiteral(" | ")));
}

bool TMainFormHelper::RunMenuTextRoutine(const QString& MenuName) {
    const Language::TTextRoutine* routine = Language::TextRoutineOfMenu(MenuName);
    if (!routine) return false;
    RunTextRoutine(*routine);
    return true;
}

void TMainFormHelper::SetActionsLanguage() {
    RunTextRoutine(Language::ActionsRoutine());
    RunTextRoutine(Language::ActionsExtraRoutine());
}

#define QV_TEXT_ROUTINE(N)                                                      \
    void TMainFormHelper::N() {                                                 \
        if (const auto* r = Language::FindTextRoutine(QStringLiteral(#N))) RunTextRoutine(*r); \
    }
QV_TEXT_ROUTINE(SetMenuLanguageFile)
QV_TEXT_ROUTINE(SetMenuLanguageReopenEnc)
QV_TEXT_ROUTINE(SetMenuLanguageEdit)
QV_TEXT_ROUTINE(SetMenuLanguageSearch)
QV_TEXT_ROUTINE(SetMenuLanguageView)
QV_TEXT_ROUTINE(SetMenuLanguageFormat)
QV_TEXT_ROUTINE(SetMenuLanguageCodePage)
QV_TEXT_ROUTINE(SetMenuLanguageProject)
QV_TEXT_ROUTINE(SetMenuLanguageHtml)
QV_TEXT_ROUTINE(SetMenuLanguageEnvironment)
QV_TEXT_ROUTINE(SetMenuLanguageTools)
QV_TEXT_ROUTINE(SetMenuLanguageMacros)
QV_TEXT_ROUTINE(SetMenuLanguageScripts)
QV_TEXT_ROUTINE(SetMenuLanguageWindow)
QV_TEXT_ROUTINE(SetMenuLanguageHelp)
QV_TEXT_ROUTINE(SetLanguageEditorMenu)
QV_TEXT_ROUTINE(SetLanguageTabMenu)
QV_TEXT_ROUTINE(SetLanguageHexMenu)
QV_TEXT_ROUTINE(SetLanguageSearchContextMenu)
QV_TEXT_ROUTINE(SetLanguageSetBookmarkContextMenu)
QV_TEXT_ROUTINE(SetLanguageGotoBookmarkContextMenu)
QV_TEXT_ROUTINE(SetLanguageHtmlQuick)
QV_TEXT_ROUTINE(SetLanguageHtmlText)
QV_TEXT_ROUTINE(SetLanguageHtmlParagraph)
QV_TEXT_ROUTINE(SetLanguageHtmlList)
QV_TEXT_ROUTINE(SetLanguageHtmlTable)
QV_TEXT_ROUTINE(SetLanguageHtmlAdvanced)
#undef QV_TEXT_ROUTINE

void TMainForm::HookTextMenus() {
    // The top-level menus run theirs in TopMenuClick, the tab menu in its own popup handler (before the texts
    // that follow the document).
    QList<const Language::TTextRoutine*> routines = Language::MainMenuRoutines();
    for (const Language::TTextRoutine* r : Language::ContextMenuRoutines())
        if (QLatin1String(r->Menu) != QLatin1String("EditorTabPopup")) routines << r;
    const QList<QAction*> top = menuBar()->actions();
    for (const Language::TTextRoutine* r : routines)
        for (QMenu* m : findChildren<QMenu*>(QString::fromLatin1(r->Menu))) {
            if (top.contains(m->menuAction()) || m->property("TextRoutineHooked").toBool()) continue;
            m->setProperty("TextRoutineHooked", true);
            connect(m, &QMenu::aboutToShow, this, [this, r] {
                if (FHelper) FHelper->RunTextRoutine(*r);
            });
        }
}
