// The command component's editor settings: the per-editor appliers over the program's settings object, the view
// options applied to every editor of the tab groups, the HTML menus' switch, and setting reads for other code.
#include "MainForm.h"
#include "app/documents/DocumentMemo.h"
#include "MainFormHelper.h"

#include "app/documents/Documents.h"
#include "common/MemIni.h"

#include <QMenu>
#include <QPalette>
#include <QThread>

namespace MainFormSettings {

// What the appliers ask of the main window: its monitor, its language texts and its ruler item.
class TWindowSettingsHost : public EditorSettings::IHost {
public:
    // The appliers build this host on the stack with a cast of the helper's parent, so FForm is
    // null when that parent is no TMainForm. Each override therefore needs its own answer for a
    // missing window.
    explicit TWindowSettingsHost(const TMainForm* Form) : FForm(Form) {}
    int MonitorDpi() const override { return FForm ? FForm->MonitorDPI() : 96; }
    QString LanguageText(const QString& Section, const QString& Key, const QString& Default) const override {
        return FForm ? FForm->LanguageText(Section, Key, Default) : Default;
    }
    // The leading :: reaches the program-wide flag; without it the name would mean this method
    // itself.
    bool RunningUnderWine() const override { return ::RunningUnderWine; }
    void SetViewRulerChecked(bool Checked) override {
        if (!FForm) return;
        // An item that is missing or cannot be checked is left alone. setChecked emits toggled
        // when the state changes but never triggered, so a handler of triggered does not run from
        // here.
        if (QAction* ruler = FForm->MenuItem(QStringLiteral("ViewRuler")); ruler && ruler->isCheckable())
            ruler->setChecked(Checked);
    }

private:
    const TMainForm* FForm;
};

}  // namespace MainFormSettings

void TMainFormHelper::SetMemoMiscOptions(TQvMemo* Memo) {
    if (!Memo || !SettingsIni) return;
    MainFormSettings::TWindowSettingsHost host(qobject_cast<TMainForm*>(parent()));
    // The host lives only for this call, so the applier must not keep the reference it is given.
    EditorSettings::SetMemoMiscOptions(Memo, *SettingsIni, host);
}

void TMainFormHelper::SetFontAndTabOptions(TQvMemo* Memo, bool bAltFont) {
    if (!Memo || !SettingsIni) return;
    MainFormSettings::TWindowSettingsHost host(qobject_cast<TMainForm*>(parent()));
    EditorSettings::SetFontAndTabOptions(Memo, *SettingsIni, host, bAltFont);
}

void TMainFormHelper::SetMarginOptions(TQvMemo* Memo) {
    // Margins and folding ask nothing of the window, so these two appliers take no host.
    if (Memo && SettingsIni) EditorSettings::SetMarginOptions(Memo, *SettingsIni);
}

void TMainFormHelper::SetFoldOptions(TQvMemo* Memo) {
    if (Memo && SettingsIni) EditorSettings::SetFoldOptions(Memo, *SettingsIni);
}

// Applies one option to the editors already open and stores nothing: the settings object is not
// touched here. Editors are found only as direct controls of a tab sheet, in groups 0 to 5.
void TMainFormHelper::ViewOptions(TViewOption ViewOpt, bool bView) {
    auto* form = qobject_cast<TMainForm*>(parent());
    TDocuments* docs = form ? form->Documents() : nullptr;
    if (!docs) return;
    QPalette sheetPalette;
    // Only the window colour is set; the sheet goes on inheriting its other colours.
    sheetPalette.setColor(QPalette::Window, QColor(236, 236, 236));
    for (int g = 0; g < 6; ++g) {
        TPageControl* pc = docs->GetPageControlFromIndex(g);
        if (!pc) continue;
        // Remembered so that the page in front can be put back after the walk, should the work on
        // the sheets change it.
        const int active = pc->currentIndex();
        for (int p = 0; p < pc->PageCount(); ++p) {
            auto* sheet = qobject_cast<TElTabSheet*>(pc->Page(p));
            if (!sheet) continue;
            sheet->setPalette(sheetPalette);
            for (QWidget* control : sheet->Controls()) {
                auto* memo = qobject_cast<TQvMemo*>(control);
                if (!memo) continue;
                // The two flags choose whose line numbers a switch reaches. Plain text is neither:
                // with ascii false and syntax true, voTextLines leaves the numbers as they are and
                // voSourceLines sets them. An editor with both flags true follows voAsciiLines as
                // well as voSourceLines.
                const bool ascii = memo->IsASCII(), syntax = memo->SyntaxStyles() != nullptr;
                switch (ViewOpt) {
                case voTextLines:
                    if (!ascii && !syntax) memo->SetLineNumbers(bView);
                    // Runs for the editors whose numbers were not switched too.
                    memo->LinesChanged(false, false, false);
                    break;
                case voAsciiLines:
                    if (ascii) memo->SetLineNumbers(bView);
                    memo->LinesChanged(false, false, false);
                    break;
                case voSourceLines:
                    if (syntax) memo->SetLineNumbers(bView);
                    memo->LinesChanged(false, false, false);
                    break;
                case voHighlightLine: memo->SetHighlightLine(bView); break;
                case voHighlightBraces: memo->SetHighlightBraces(bView); break;
                case voShowLineBreaks: memo->SetShowCRLF(bView); break;
                case voShowSpaces:
                    // Spaces and tabs are switched together, which is why voShowTabs has no work
                    // of its own below.
                    memo->SetShowSpaces(bView);
                    memo->SetShowTabs(bView);
                    break;
                // An editor without syntax styles gets false here even when bView is true.
                case voHighlightColors: memo->SetHighlightColorValues(syntax && bView); break;
                case voNone:
                case voShowTabs: break;
                }
                memo->Invalidate();
            }
        }
        // An empty group has index -1 and is skipped, and the index is set only when it moved, so
        // no needless page change is signalled.
        if (active >= 0 && active < pc->PageCount() && pc->currentIndex() != active) pc->setCurrentIndex(active);
    }
}

void TMainFormHelper::SetEditorMenuItems(bool bEditor) {
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form) return;
    TDocuments* docs = form->Documents();
    TPageControl* pc = docs ? docs->GetPageControlFromIndex(docs->ActiveDocumentView()) : nullptr;
    // All three must hold: with bEditor true but no page in the active group, the HTML menus are
    // still disabled.
    const bool enable = bEditor && pc && pc->PageCount() > 0;
    for (const char* name : {"HtmlMenuText", "HtmlMenuParagraph", "HtmlMenuList", "HtmlMenuTable", "HtmlMenuFrames"}) {
        const QString n = QString::fromLatin1(name);
        // A name is tried as a submenu first and as a single item second; one that is neither is
        // passed over.
        if (QMenu* menu = form->Menu(n)) menu->setEnabled(enable);
        else if (QAction* item = form->MenuItem(n)) item->setEnabled(enable);
    }
}

// May be called from any thread; the read itself runs on the thread this helper belongs to. A null
// name or missing settings give false, whatever Value says.
bool TMainFormHelper::ReadIniBool(const QString& Sec, const QString& Key, bool Value) {
    if (Sec.isNull() || Key.isNull() || !SettingsIni) return false;
    if (QThread::currentThread() != thread()) {
        // The user-interface thread never waits for the worker that asks (it runs its event loop while a
        // search runs), so the blocking hand-over cannot deadlock.
        bool result = Value;
        // The lambda may use the caller's locals by reference because the caller is blocked until
        // it has run. The thread check above is needed: a blocking call queued to one's own thread
        // would wait for itself.
        QMetaObject::invokeMethod(
            this, [&] { result = SettingsIni->ReadBool(Sec, Key, Value); }, Qt::BlockingQueuedConnection);
        return result;
    }
    return SettingsIni->ReadBool(Sec, Key, Value);
}

QString TMainFormHelper::ReadIniString(const QString& Sec, const QString& Key, const QString& Value) {
    if (QThread::currentThread() != thread()) {
        // A worker's answer starts as the default and becomes the read value only when both names are given.
        QString result = Value;
        if (!Sec.isNull() && !Key.isNull() && SettingsIni)
            QMetaObject::invokeMethod(
                this, [&] { result = SettingsIni->ReadString(Sec, Key, Value); }, Qt::BlockingQueuedConnection);
        return result;
    }
    // On the helper's own thread a null name or missing settings give a null string, not Value.
    if (Sec.isNull() || Key.isNull() || !SettingsIni) return QString();
    return SettingsIni->ReadString(Sec, Key, Value);
}

// ---- the documents' calls (none before the command component exists)

void TMainForm::SetMemoMiscOptions(TQvDocumentMemo* Memo) {
    // The annotation bar below depends on the settings alone, so an editor can get it even while
    // there is no helper.
    if (FHelper) FHelper->SetMemoMiscOptions(Memo);
    // View > Document annotation bar reaches every editor: those opened later and after a restart too.
    if (Memo && SettingsIni && SettingsIni->ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("ShowDocumentAnnotationBar"), false))
        CreateAnnotationPanel(Memo, SettingsIni->ReadInteger(QStringLiteral("EditorMisc"), QStringLiteral("AnnotationBarWidth"), 20));
}
void TMainForm::SetFontAndTabOptions(TQvDocumentMemo* Memo, bool bAltFont) {
    if (FHelper) FHelper->SetFontAndTabOptions(Memo, bAltFont);
}
void TMainForm::SetMarginOptions(TQvDocumentMemo* Memo) {
    if (FHelper) FHelper->SetMarginOptions(Memo);
}
void TMainForm::SetFoldOptions(TQvDocumentMemo* Memo) {
    if (FHelper) FHelper->SetFoldOptions(Memo);
}
void TMainForm::SetEditorMenuItems(bool bEditor) {
    if (FHelper) FHelper->SetEditorMenuItems(bEditor);
}
