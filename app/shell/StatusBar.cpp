// The main window's status bar: its panels (app/documents/StatusPanels), their colours from the window's state,
// the click rule, the two popups, and the texts of panels 3 to 5 with the two editor modes they switch.
#include "MainForm.h"
#include "app/documents/DocumentMemo.h"

#include <algorithm>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

#include <cmath>

// The panels get stretch 1 and so take all the width that the two labels at the right end leave.
// Both labels start hidden and take no room until they have something to show. The two popups are
// made empty here; FillStatusPopup gives them their items at the first opening.
void TMainForm::BuildStatusBar() {
    statusBar()->setSizeGripEnabled(false);
    statusBar()->setContentsMargins(0, 0, 0, 0);
    FStatusBar = new TStatusPanels(statusBar());
    statusBar()->addWidget(FStatusBar, 1);
    FDiagnosticsStatus = new QLabel(statusBar());
    FDiagnosticsStatus->setObjectName(QStringLiteral("DiagnosticsStatus"));
    FDiagnosticsStatus->setContentsMargins(8, 0, 8, 0);
    FDiagnosticsStatus->hide();
    statusBar()->addPermanentWidget(FDiagnosticsStatus);
    // While a macro records: its name, in the recording colour.
    FMacroStatus = new QLabel(statusBar());
    FMacroStatus->setObjectName(QStringLiteral("MacroStatus"));
    FMacroStatus->setContentsMargins(8, 0, 8, 0);
    FMacroStatus->setStyleSheet(QStringLiteral("QLabel { color: #c00000; font-weight: bold; }"));
    FMacroStatus->hide();
    statusBar()->addPermanentWidget(FMacroStatus);
    // The panels report back through these callbacks. A click brings a position, not a panel
    // number, so StatusBarClick has to work the panel out from the widths.
    FStatusBar->PanelColor = [this](int Panel) { return StatusPanelColor(Panel); };
    FStatusBar->OnClick = [this](const QPoint& Pos) { StatusBarClick(Pos); };
    FStatusBar->OnMouseEnter = [this](const QPoint& Pos) { return StatusBarMouseEnter(Pos); };
    FStatusBar->OnResize = [this] { StatusBarResize(); };
    popStatusbarFileFormat = new QMenu(this);
    popStatusbarFileFormat->setObjectName(QStringLiteral("popStatusbarFileFormat"));
    popStatusbarEncoding = new QMenu(this);
    popStatusbarEncoding->setObjectName(QStringLiteral("popStatusbarEncoding"));
}

// Collects the window's state into a plain struct and leaves the choice of colour to the free
// function of the same name. Documents, memo and menu items may each be missing; a missing one
// leaves its flags unset.
QColor TMainForm::StatusPanelColor(int Index) const {
    TStatusPanelState s;
    const QAction* clip0 = MenuItem(QStringLiteral("EditClip0"));
    s.InternalClipboard = clip0 && !clip0->isChecked();
    TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    // The external memo does not count as a memo here, yet its compare and multi-caret modes are
    // still read below.
    s.Memo = memo && memo != FDocuments->FActiveExternalMemo;
    if (memo) {
        s.Compare = memo->TextDiffMode();
        s.MultiCaret = memo->MultiEditMode();
    }
    s.Overwrite = FDocuments && FDocuments->FOverwriteMode;
    const QAction* block = MenuItem(QStringLiteral("EditBlockSelect"));
    s.ColumnChecked = block && block->isChecked();
    // The :: is needed: inside the class the plain name finds this one-argument member and the
    // call would not compile.
    return ::StatusPanelColor(Index, s);
}

// Rewrites panels 3 to 5 from the active memo. With no page, no memo, or the external memo active,
// it returns early and the texts stay as they were.
void TMainForm::StatusbarChanged() {
    if (!FDocuments || !FStatusBar) return;
    TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
    if (!pc || pc->PageCount() == 0) return;
    TQvDocumentMemo* memo = FDocuments->GetMemoControl();
    if (!memo || memo == FDocuments->FActiveExternalMemo) return;
    // Panel 4 shows one mode, the first that holds: Compare hides Overwrite, and Insert is what
    // remains.
    if (memo->TextDiffMode()) FStatusBar->SetText(4, LanguageText(QStringLiteral("Misc"), QStringLiteral("425"), QStringLiteral("Compare")));
    else if (memo->Overwrite()) FStatusBar->SetText(4, LanguageText(QStringLiteral("Misc"), QStringLiteral("127"), QStringLiteral("Overwrite")));
    else FStatusBar->SetText(4, LanguageText(QStringLiteral("Misc"), QStringLiteral("126"), QStringLiteral("Insert")));
    // Multi-caret mode wins over column mode, so a memo in both shows the row text with its caret
    // count. The count is never shown below 1, even when the cursor list is empty.
    QString row = LanguageText(QStringLiteral("Misc"), QStringLiteral("128"), QStringLiteral("Row"));
    // The list holds every caret, the one the first Ctrl+click stood at among them: two carets read "Row (2)".
    if (memo->MultiEditMode()) row += QStringLiteral(" (%1)").arg(std::max<qsizetype>(memo->MultiCursorList().size(), 1));
    else if (memo->ColumnModeChosen()) row = LanguageText(QStringLiteral("Misc"), QStringLiteral("129"), QStringLiteral("Column"));
    FStatusBar->SetText(5, row);
    QString clip;
    // If several of EditClip1 to EditClip5 are checked, the last one gives the text. A checked
    // EditClip0 empties the panel whatever this loop found.
    for (int i = 1; i < 6; ++i) {
        const QAction* a = MenuItem(QStringLiteral("EditClip%1").arg(i));
        if (a && a->isChecked()) clip = a->text();
    }
    const QAction* clip0 = MenuItem(QStringLiteral("EditClip0"));
    // SetText repaints only a panel whose text changed: this runs at every idle moment, and a repaint requested
    // here would wake the event loop into the next idle pass, round and round.
    FStatusBar->SetText(3, clip0 && clip0->isChecked() ? QString() : clip);
    // The idle pass recounts only after a change of memo. New diagnostics for the same memo reach
    // the label through a direct call of UpdateDiagnosticsStatus.
    if (memo != FDiagnosticsStatusMemo) UpdateDiagnosticsStatus(memo);
    StatusBarResize();
}

// A null Memo means whichever memo is active. A memo other than the active one is ignored, since
// the label speaks for the active one alone.
void TMainForm::UpdateDiagnosticsStatus(TQvMemo* Memo) {
    if (!FDiagnosticsStatus || !FDocuments || ProgramClosing()) return;
    TQvDocumentMemo* active = FDocuments->GetMemoControl();
    if (Memo && Memo != active) return;
    // Stored before the count and even when null, so that StatusbarChanged does not ask again for
    // the same memo at the next idle moment.
    FDiagnosticsStatusMemo = active;
    int errors = 0, warnings = 0;
    if (active)
        for (const auto& d : active->LSPDiagnostics()) {
            // The list may hold null entries. Severity 1 is an error and 2 a warning in the
            // language server protocol; the lesser severities are left out of the label.
            if (!d) continue;
            if (d->Severity == 1) ++errors;
            else if (d->Severity == 2) ++warnings;
        }
    // One error and three warnings give "1 error, 3 warnings" in the fallback texts. The singular
    // texts have no %1, so they are used without arg. Two zero counts leave the text empty, which
    // hides the label.
    QStringList parts;
    if (errors > 0)
        parts << (errors == 1 ? LanguageText(QStringLiteral("Misc"), QStringLiteral("24004"), QStringLiteral("1 error"))
                              : LanguageText(QStringLiteral("Misc"), QStringLiteral("24005"), QStringLiteral("%1 errors")).arg(errors));
    if (warnings > 0)
        parts << (warnings == 1 ? LanguageText(QStringLiteral("Misc"), QStringLiteral("24006"), QStringLiteral("1 warning"))
                                : LanguageText(QStringLiteral("Misc"), QStringLiteral("24007"), QStringLiteral("%1 warnings")).arg(warnings));
    const QString text = parts.join(QStringLiteral(", "));
    // Both text and visibility must already match. isHidden reads the label's own flag, so a label
    // that is merely inside a hidden window does not count as hidden.
    if (text == FDiagnosticsStatus->text() && FDiagnosticsStatus->isHidden() == text.isEmpty()) return;
    FDiagnosticsStatus->setText(text);
    FDiagnosticsStatus->setVisible(!text.isEmpty());
    if (TraceMode > 0) WriteDebugTrace(QStringLiteral("DiagnosticsStatus | Text=") + text);
    // A label shown, hidden or reworded changes the width left for the panels.
    StatusBarResize();
}

// Only the horizontal position decides which panel was hit. Panels without a case of their own go
// to the default branch, where the last 20 pixels still act: in a bar 400 wide, x from 380 on.
void TMainForm::StatusBarClick(const QPoint& Pos) {
    if (!FStatusBar) return;
    switch (StatusPanelAt(FStatusBar->Widths(), FStatusBar->width(), Pos.x())) {
    case 0:
        if (OnTogglePanels) OnTogglePanels(Qt::AlignLeft);
        break;
    case 1: ShowStatusbarFileFormatPopup(Pos); break;
    case 4: InsertModeActionExecute(); break;
    case 5: EditBlockSelectClick(); break;
    case 7: ShowStatusbarEncodingPopup(Pos); break;
    default:
        // The right end of the bar: the right panel group.
        if (Pos.x() >= FStatusBar->width() - 20 && OnTogglePanels) OnTogglePanels(Qt::AlignRight);
        break;
    }
}

namespace {

// Fills Popup once with copies of the sources' items (each copy triggering its original), then checks the
// copy at the place of the first checked item of the first source.
void FillStatusPopup(QMenu* Popup, const QList<QMenu*>& Sources) {
    // If every source was missing, the popup is still empty and the next opening tries the fill
    // again.
    if (Popup->isEmpty()) {
        for (QMenu* source : Sources) {
            if (!source) continue;
            // A separator divides one source's items from the next; testing for an empty popup
            // keeps one from standing at the very top.
            if (!Popup->isEmpty()) Popup->addSeparator();
            for (QAction* original : source->actions()) {
                if (original->isSeparator()) continue;
                QAction* copy = Popup->addAction(original->text());
                copy->setObjectName(original->objectName());
                copy->setCheckable(original->isCheckable());
                copy->setEnabled(original->isEnabled());
                // The original is also the connection's context object, so the connection ends
                // with it and the lambda cannot trigger a deleted action.
                QObject::connect(copy, &QAction::triggered, original, [original] { original->trigger(); });
            }
        }
    }
    if (Sources.isEmpty() || !Sources.first()) return;
    const QList<QAction*> items = Sources.first()->actions();
    for (int i = 0; i < items.size(); ++i) {
        if (!items.at(i)->isChecked()) continue;
        if (i < Popup->actions().size()) Popup->actions().at(i)->setChecked(true);
        break;
    }
}

}  // namespace

void TMainForm::ShowStatusbarFileFormatPopup(const QPoint& Pos) {
    if (QMenu* format = Menu(QStringLiteral("FormatMenu"))) TopMenuClick(format);  // the checks follow the document
    FillStatusPopup(popStatusbarFileFormat, {Menu(QStringLiteral("mFormatFileFormat"))});
    const QPoint at = FStatusBar->mapToGlobal(Pos);
    // OnPopup, when set, takes the place of showing the menu. popup() returns at once, so nothing
    // here waits for a choice.
    if (OnPopup) OnPopup(popStatusbarFileFormat, at);
    else popStatusbarFileFormat->popup(at);
}

void TMainForm::ShowStatusbarEncodingPopup(const QPoint& Pos) {
    if (QMenu* format = Menu(QStringLiteral("FormatMenu"))) TopMenuClick(format);
    // The order of the sources matters: the checked item is looked for in ConvertEncoding, and the
    // code pages follow below a separator.
    FillStatusPopup(popStatusbarEncoding, {Menu(QStringLiteral("ConvertEncoding")), Menu(QStringLiteral("ViewCodePage"))});
    const QPoint at = FStatusBar->mapToGlobal(Pos);
    if (OnPopup) OnPopup(popStatusbarEncoding, at);
    else popStatusbarEncoding->popup(at);
}

// In compare mode this command leaves that mode and does not touch the overwrite flag; otherwise
// it flips the flag.
void TMainForm::InsertModeActionExecute() {
    if (!FDocuments) return;
    TQvDocumentMemo* memo = FDocuments->GetMemoControl();
    if (memo && memo->TextDiffMode()) {
        ExitCompareMode(memo);
    } else {
        // The flag belongs to the documents object and flips even with no memo open. The panel
        // colour reads this flag, while the text of panel 4 asks the memo.
        FDocuments->FOverwriteMode = !FDocuments->FOverwriteMode;
        if (memo) memo->SetOverwrite(FDocuments->FOverwriteMode);
    }
    StatusbarChanged();
}

void TMainForm::EditBlockSelectClick() {
    QAction* item = MenuItem(QStringLiteral("EditBlockSelect"));
    if (!item || !FDocuments) return;
    // A menu or toolbar trigger has flipped the check already; a status-bar click has not.
    if (item->isChecked() == FDocuments->FColumnSelect) item->setChecked(!item->isChecked());
    // Both routes meet here with the same result. With FColumnSelect false, a bar click finds the
    // item unchecked and equal, so it was just checked above; a menu trigger arrives already
    // checked, differs, and was left alone. Either way the value becomes true.
    FDocuments->FColumnSelect = item->isChecked();
    if (TQvDocumentMemo* memo = FDocuments->GetMemoControl()) memo->SetColumnMode(FDocuments->FColumnSelect);
    StatusbarChanged();
}
