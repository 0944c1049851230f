// The editing commands in the main window: each command of app/commands becomes the action of its name with its
// category, tag, default shortcut and handlers; the window answers what the commands ask of it.
#include "MainForm.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/documents/TabGroups.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include "app/dialogs/InputBox.h"
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

void TMainForm::SetupCommands() {
    FCommands = std::make_unique<TMainCommands>(static_cast<ICommandsHost&>(*this));
    for (const TCommandDef& d : FCommands->Commands()) {
        TQvAction* a = FActionList->Find(d.Name);
        if (!a) {
            a = FActionList->Add(d.Name, d.Category, d.Caption.isEmpty() ? d.Name : d.Caption, QKeySequence(), {});
        }
        a->Category = d.Category;
        a->Tag = d.Tag;
        a->ShortCut = d.ShortCut;
        a->setShortcut(ShortCutToKeys(d.ShortCut));
        a->setCheckable(d.Checkable);
        // A command without an Execute is listed, disabled, until its operation exists.
        if (d.Execute) a->OnExecute = [this, a, run = d.Execute] { run(a); };
        if (d.Update) a->OnUpdate = [a, update = d.Update] { update(a); };
        a->setEnabled(false);
        if (!actions().contains(a)) addAction(a);
    }
    // The slot items of Edit > Clipboards choose through their commands.
    for (int i = 0; i <= 5; ++i)
        if (QAction* item = MenuItem(QStringLiteral("EditClip%1").arg(i)))
            connect(item, &QAction::triggered, this, [this, i] { FCommands->ChooseClipboardSlot(i); });
    if (QAction* item = MenuItem(QStringLiteral("EditClip0"))) item->setChecked(true);
    // The right click in a hex view finds its menu by name; the Word Wrap button carries the wrap choices.
    FCommands->CreateHexPopupMenu(this);
    QMenu* wrapMenu = FCommands->CreateWordWrapMenu(this);
    if (auto* wrap = ToolBar ? ToolBar->findChild<QToolButton*>(QStringLiteral("tbWordwrap")) : nullptr) {
        wrap->setMenu(wrapMenu);
        wrap->setPopupMode(QToolButton::MenuButtonPopup);
    }
    BindClipboardHistory();
    BindClipPanel();
    BindDocumentListPanel();
    SetupStartPage();
    FActionList->InvalidateIdleList();
}

bool TMainForm::AskTwoButtons(const QString& Caption, const QString& Text, const QString& OkText, const QString& CancelText) {
    QMessageBox box(QMessageBox::Question, Caption, Text, QMessageBox::NoButton, this);
    QPushButton* ok = box.addButton(OkText, QMessageBox::AcceptRole);
    box.addButton(CancelText, QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    ExecDialog(box);
    return box.clickedButton() == ok;
}

QAction* TMainForm::CommandAction(const QString& Name) const { return FindAction(Name); }

void TMainForm::PageControlChanged() {
    if (!FDocuments) return;
    FDocuments->PageControlChanged(nullptr, nullptr, true);
    SetStatusBarEnCoding(nullptr);
    if (FHelper) FHelper->UpdateTerminalActions();
}

QWidget* TMainForm::ActiveControl() const {
    QWidget* focus = focusWidget();
    // The menu bar takes the focus while it is driven by the keyboard: the control before it is the active one.
    if (qobject_cast<QMenuBar*>(focus) && FFocusBeforeMenu) return FFocusBeforeMenu;
    // The separate document window's editor is the active control while it holds the application's focus.
    if (FDocuments && FDocuments->FActiveExternalMemo) {
        QWidget* app = QApplication::focusWidget();
        if (app && app == static_cast<QWidget*>(FDocuments->FActiveExternalMemo.data()) && app->window() != this) return app;
    }
    return focus;
}

QWidget* TMainForm::MenuSearchBox() const { return txtMenuSearch; }

void TMainForm::RefreshStatusBar() {
    StatusbarChanged();
    if (FCommands) SetStatusText(3, FCommands->SlotCaption());
}

bool TMainForm::StopMacroRecording() {
    if (OnStopMacroRecording) return OnStopMacroRecording();
    return false;
}

bool TMainForm::ShowInputBox(const QString& Caption, const QString& Prompt, QString& Value, bool NumbersOnly) {
    if (OnInputBox) return OnInputBox(Prompt, Value);
    return ::ShowInputBox(Caption, Prompt, Value, false, NumbersOnly, this);
}

void TMainForm::RepaintTabGroups() {
    if (!FDocuments) return;
    for (int i = 0; i < 6; ++i)
        if (TPageControl* pc = FDocuments->GetPageControlFromIndex(i)) pc->tabBar()->update();
}

void TMainForm::RunTextClipShortcut(unsigned short ShortCut) { TextClipShortcut(ShortCutToKeys(ShortCut)); }
