// What the documents ask of the main window.
#include "MainForm.h"
#include "app/documents/DocumentMemo.h"

#include "DataFolder.h"
#include "Trace.h"

#include "app/dialogs/OpenSaveDialog.h"
#include "common/MemIni.h"
#include "common/QvMRUList.h"

#include "app/dialogs/InputBox.h"
#include <QLabel>
#include "app/language/MessageBox.h"

#include <QMessageBox>

#include <algorithm>

// Answers the documents' requests for settings, texts, tracing, messages, status text and page
// closing by passing them on to objects the main window holds. Settings() dereferences SettingsIni
// unchecked, so it needs that object to exist; the calls through FHelper, FMRU, FStatusBar and
// FDocuments do nothing or fall back when theirs is null.
TMemIniFileW& TMainForm::Settings() { return *SettingsIni; }

QString TMainForm::DataFolder() const { return GetUserDataFolder(); }

QString TMainForm::LanguageText(const QString& Section, const QString& Key, const QString& Default) const {
    return FHelper ? FHelper->ReadText(Section, Key, Default) : Default;
}

void TMainForm::Trace(const QString& Text, bool EmptyLineBefore) {
    if (TraceMode > 0) WriteDebugTrace(Text, EmptyLineBefore);
}

bool TMainForm::Tracing() const { return TraceMode > 0; }

void TMainForm::DebugListAdd(const QString& Text) { DebugList().append(Text); }

void TMainForm::AddToRecentList(const QString& Path) {
    if (FMRU) FMRU->AddFile(Path);
}

// The trace is written before the hook is consulted, so a message OnShowMessage takes over is
// still logged. The replacement works on a copy: "A\r\nB" is traced as "A | B" while the box keeps
// its line break.
void TMainForm::ShowMessage(const QString& Text) {
    // The trace keeps what the user was told (one line).
    if (TraceMode > 0) TraceStep(QStringLiteral("ShowMessage() - ") + QString(Text).replace(QStringLiteral("\r\n"), QStringLiteral(" | ")));
    if (OnShowMessage) return OnShowMessage(Text);
    // Over the window the command came from (a separate window's print or search stays in front).
    Language::ShowMessageBox(CommandWindow(), Language::TBoxKind::Information, QStringLiteral("Quillon"), Text, QMessageBox::Ok);
}

void TMainForm::ShowScriptError(const QString& Text) {
    // Told as a message is (the trace and the tests' hook), in an error box.
    if (TraceMode > 0) TraceStep(QStringLiteral("ShowMessage() - ") + QString(Text).replace(QStringLiteral("\r\n"), QStringLiteral(" | ")));
    if (OnShowMessage) return OnShowMessage(Text);
    Language::ShowMessageBox(this, Language::TBoxKind::Error, QStringLiteral("Quillon"), Text, QMessageBox::Ok);
}

// Unlike the two methods above, this does not consult OnShowMessage: the box opens even when that
// hook is set.
void TMainForm::ShowError(const QString& Text) {
    if (TraceMode > 0) TraceStep(QStringLiteral("ShowError() - ") + QString(Text).replace(QStringLiteral("\r\n"), QStringLiteral(" | ")));
    Language::ShowMessageBox(this, Language::TBoxKind::Error, QStringLiteral("Quillon"), Text, QMessageBox::Ok);
}

// Value is written only after the box is accepted; on cancel the caller's text stays as it was.
bool TMainForm::InputPassword(QString& Value) {
    QString v;
    if (!::ShowInputBox(QStringLiteral("Password"), QStringLiteral("Enter password"), v, true, false, this)) return false;
    Value = v;
    return true;
}

void TMainForm::SetStatusText(int Panel, const QString& Text) {
    if (FStatusBar) FStatusBar->SetText(Panel, Text);
}

void TMainForm::ShowEditorPage() {
    if (ElMainPageControl && ElMainPageControl->currentIndex() != 1) ElMainPageControl->setCurrentIndex(1);
    // A minimized window is left as it is, even when hidden.
    if (isHidden() && !isMinimized()) show();
}

void TMainForm::ClosePage(TElTabSheet* Sheet, TQvDocumentMemo* Memo) {
    // Must come before the close below, while the memo's page still exists.
    if (FDocuments && Memo) FDocuments->FileQ().AddFiledata(Memo);
    if (FDocCommands) {
        FDocCommands->ClosePage(nullptr, Sheet, Memo);
    } else {
        // With no FDocCommands the sheet is deleted here, and FDocuments is then told of the page
        // change directly.
        delete Sheet;
        if (FDocuments) FDocuments->PageControlChanged(nullptr, nullptr, false);
    }
    if (FHelper) FHelper->UpdateTerminalActions();
}
