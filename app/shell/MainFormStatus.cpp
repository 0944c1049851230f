// The window's side of the document editors: their events bound once per editor (focus, right button, URL
// clicks, caret, selection, overwrite, column mode, trace, keyboard code page, settings), the status bar's
// document fields (position, encoding, modified) with the width rule and the character hint, and the status
// marks drawn on the document tabs.
#include "MainForm.h"
#include "app/scripting/ScriptDocument.h"
#include "app/scripting/ScriptEvents.h"
#include "app/documents/DocumentMemo.h"

#include "DataFolder.h"
#include "Trace.h"

#include "common/MemIni.h"
#include "common/unitCharsetMap.h"
#include "platform/Colors.h"
#include "platform/ProfileIni.h"

#include <QDesktopServices>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QUrl>

#include <cmath>

namespace MainFormStatus {

// The right button's release on an editor: the editor's own handler sees only its sender.
class TRightButtonFilter : public QObject {
public:
    TRightButtonFilter(TMainForm* Form, QObject* Parent) : QObject(Parent), FForm(Form) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() != QEvent::MouseButtonRelease) return false;
        auto* m = static_cast<QMouseEvent*>(Event);
        if (m->button() != Qt::RightButton || ProgramClosing) return false;
        TDocuments* docs = FForm->Documents();
        TQvDocumentMemo* memo = docs ? docs->FActiveMemo.data() : nullptr;
        if (!memo) memo = qobject_cast<TQvDocumentMemo*>(Watched);
        if (!memo) return false;
        const char* name = memo->HexView() || memo->BinaryMode() ? "HexPopupMenu" : "PopupMenu";
        if (auto* menu = FForm->findChild<QMenu*>(QLatin1String(name))) {
            const QPoint at = static_cast<QWidget*>(Watched)->mapToGlobal(m->position().toPoint());
            if (FForm->OnPopup) FForm->OnPopup(menu, at);
            else menu->popup(at);
        }
        return false;
    }

private:
    TMainForm* FForm;
};

// Addresses a click in a document may open: the web, file transfer and mail; nothing that starts a program.
bool OpenableUrl(const QUrl& Url) {
    const QString scheme = Url.scheme().toLower();
    return Url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("ftp") || scheme == QLatin1String("mailto"));
}

}  // namespace MainFormStatus

void TMainForm::SetupStatusFields() {
    FDocuments->OnSetMemoEvents.Add([this](TQvDocumentMemo* Memo) {
        SetMemoEvents(Memo);
        SetAbbreviationEvents(Memo);
    });
    FDisplaySelectionInStatus = SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("DisplaySelectionInStatus"), false);
    BuildTabMenus();
    if (TQvAction* save = FindAction(QStringLiteral("SaveAction"))) save->OnUpdate = [this] { SaveActionUpdate(); };
    for (int i = 0; i < 6; ++i) {
        TPageControl* pc = FDocuments->GetPageControlFromIndex(i);
        pc->DocumentTabBar()->OnDrawTab = [this, i](int Index, const QRect& R, QPainter& Canvas) {
            DrawDocumentTabMarks(Index, i, R, Canvas);
        };
        pc->DocumentTabBar()->OnTabGradient = [this, i](int Index, QColor& From, QColor& To) {
            return DrawEditorTabBackground(Index, i, From, To);
        };
    }
}

void TMainForm::SetMemoEvents(TQvDocumentMemo* Memo) {
    Memo->OnFocused = [this](QObject* Sender, QWidget* Editor, QString& SpellLanguage) {
        if (ProgramClosing() || !FDocuments) return;
        if (Editor) {
            auto* memo = qobject_cast<TQvDocumentMemo*>(Editor);
            FDocuments->FActiveMemo = memo && !memo->Closing() ? memo : nullptr;
            if (memo) FocusedSearchMode(memo);
            if (FIncrementalShown && FIncrementalMemo != Editor) IncrementalChange(FIncrementalMemo, QString(), false);
        }
        if (!Sender) return;
        if (auto* sheet = qobject_cast<TElTabSheet*>(Sender)) {
            FDocuments->FActiveExternalMemo = nullptr;
            if (TPageControl* pc = qobject_cast<TPageControl*>(sheet->parentWidget() ? sheet->parentWidget()->parentWidget() : nullptr);
                pc && pc->Tag() != FDocuments->ActiveDocumentView())
                FDocuments->SetActiveDocumentView(pc->Tag());
        }
        if (FHelper) SpellLanguage = FHelper->SpellLanguage;
        RaiseScriptEvent("OnDocumentFocused");
    };
    Memo->installEventFilter(new MainFormStatus::TRightButtonFilter(this, Memo));
    Memo->OnURLClick = [this](QObject*, const QString& Url) {
        const QUrl url = QUrl::fromUserInput(Url);
        if (!MainFormStatus::OpenableUrl(url)) return;
        if (OnOpenUrl) OnOpenUrl(url);
        else QDesktopServices::openUrl(url);
    };
    Memo->OnCursorChange = [this](QObject* Sender) { OnCursorChange(Sender); };
    Memo->OnSelectionChange = [this](QObject* Sender, bool Multi) {
        if (ProgramClosing()) return;
        RaiseScriptEvent("OnDocumentSelectionChange");
        if (!ShowsInStatusBar(Sender)) return;
        SetStatusLineColData(qobject_cast<TQvMemo*>(Sender));
        if (Multi) StatusbarChanged();
    };
    Memo->OnOverwriteToggle = [this](QObject*, bool&) { StatusbarChanged(); };
    // The header's cell switch is kept as the hex menu's Bytes per column is.
    Memo->OnHexCellsChange = [](QObject* Sender) {
        auto* memo = qobject_cast<TQvMemo*>(Sender);
        if (!memo || !SettingsIni) return;
        SettingsIni->WriteInteger(QStringLiteral("Hex General"),
                                  memo->BinaryMode() ? QStringLiteral("BinaryBytesPerColumn") : QStringLiteral("TextBytesPerColumn"),
                                  memo->HexBytesPerColumn());
    };
    Memo->OnColumnModeChange = [this](QObject* Sender, bool Value) {
        if (ProgramClosing() || !FDocuments) return;
        // A gesture's block (Alt+drag, Shift+Alt) is that selection's alone: the command's tick, the program's
        // choice for later documents and the status bar keep the chosen mode.
        auto* memo = qobject_cast<TQvCustomMemo*>(Sender);
        if (memo && memo->ColumnModeGesture()) return;
        if (QAction* item = MenuItem(QStringLiteral("EditBlockSelect"))) item->setChecked(Value);
        // The command (its menu entry and toolbar button) and the Column submenu follow the editor's mode.
        if (TQvAction* a = FindAction(QStringLiteral("ColumnModeAction"))) {
            a->setCheckable(true);
            a->setChecked(Value);
        }
        if (QAction* column = MenuItem(QStringLiteral("mEditColumn"))) column->setEnabled(Value);
        FDocuments->FColumnSelect = Value;
        StatusbarChanged();
    };
    Memo->OnDebugWrite = [](QObject*, const QString& Text, bool Heading) { WriteDebugTrace(Text, Heading); };
    if (TraceMode > 0)
        Memo->OnLogOutputEvent = [](QObject*, const QString& S) {
            WriteDebugTrace(QStringLiteral("QvMemo: ") + S);
            DebugList().append(QStringLiteral("QvMemo: - ") + S);
        };
    Memo->OnGetKeyboardCodePage = [this](QObject*, int& Value) { Value = FKeyboardCodePage; };
    Memo->OnMemoReadBooleanSetting = [](QObject*, const QString& Section, const QString& Key, bool& Value, bool Default) {
        // Without a settings object the editor keeps its own value.
        if (SettingsIni) Value = SettingsIni->ReadBool(Section, Key, Default);
    };
    Memo->OnMemoWriteBooleanSetting = [](QObject*, const QString& Section, const QString& Key, bool Value) {
        if (SettingsIni) SettingsIni->WriteBool(Section, Key, Value);
    };
    Memo->OnMemoReadLanguageValue = [this](QObject*, const QString& Section, const QString& Key, QString& Value) {
        // The editor's own text stays when no language file is loaded or none has the key.
        Value = LanguageText(Section, Key, Value);
    };
    Memo->OnGetAutoCompletionHeight = [this](QObject*, int& Value) {
        if (!ProgramClosing() && SettingsIni)
            Value = SettingsIni->ReadInteger(QStringLiteral("TextMemo"), QStringLiteral("AutoFormHeight"), Value);
    };
    Memo->OnIncrementalChange = [this](QObject* Sender, const QString& SearchString, bool Active) {
        IncrementalChange(Sender, SearchString, Active);
    };
    // The scroll events name the scripts' Document as their sender (the editor is no script object).
    Memo->OnHScrollChange = [this](QObject*, int) {
        if (!ProgramClosing()) RaiseScriptEvent("OnDocumentHScroll", FScriptDocument.get());
    };
    // The colour hint's swatch: the editor has selected the literal, which the picker's output replaces.
    Memo->OnShowColorDialog = [this](QObject*) {
        if (ProgramClosing()) return;
        QString result;
        OpenColorDialog(result, true, true);
    };
}

void TMainForm::FocusedSearchMode(TQvMemo* Memo) {
    // Only a find panel that exists follows the document; a plain document takes back only a hex-mode panel.
    if (!FSearchForm || !Memo) return;
    if (Memo->HexView() && Memo->BinaryMode()) SetHexSearchMode(schmBinary);
    else if (Memo->HexView()) SetHexSearchMode(schmTextHex);
    else if (FSearchForm->InHexMode()) SetHexSearchMode(schmNormal);
}

void TMainForm::IncrementalChange(QObject* Sender, const QString& SearchString, bool Active) {
    if (ProgramClosing() || !FStatusBar) return;
    FIncrementalShown = Active;
    FIncrementalMemo = Active ? Sender : nullptr;
    if (Active) {
        if (!FStatusBar->SimplePanel()) FStatusBar->SetSimplePanel(true);
        FStatusBar->SetSimpleText(LanguageText(QStringLiteral("FindReplace"), QStringLiteral("052"), QString()) + u' ' +
                                  SearchString);
        if (TraceMode > 0) WriteDebugTrace(QStringLiteral("IncrementalChange() - Text=") + FStatusBar->SimpleText());
    } else if (FStatusBar->SimplePanel()) {
        FStatusBar->SetSimpleText(QString());
        FStatusBar->SetSimplePanel(false);
        if (TraceMode > 0) WriteDebugTrace(QStringLiteral("IncrementalChange() - Panels"));
    }
}

void TMainForm::RefreshDocumentFields(TQvDocumentMemo* Memo) {
    if (ProgramClosing() || !Memo) return;
    SetStatusLineColData(Memo);
    SetStatusBarEnCoding(Memo);
    SetModifiedStatus(Memo->Modified(), Memo->ReadOnly());
}

void TMainForm::RefreshStatusBarTexts() {
    if (ProgramClosing() || !FDocuments || !FStatusBar) return;
    TQvDocumentMemo* memo = FDocuments->GetMemoControl();
    if (!memo || memo->Closing() || memo == FDocuments->FActiveExternalMemo) return;
    FStatusBar->SetText(1, FDocuments->FileKindText(memo));
    RefreshDocumentFields(memo);
    StatusbarChanged();
}

bool TMainForm::ShowsInStatusBar(QObject* Sender) const {
    // Settings and themes are applied to every editor, whose carets report back: only the document on view
    // (the active tab of the active group, or a separate window's editor) writes the fields.
    auto* memo = qobject_cast<QWidget*>(Sender);
    if (!memo || !FDocuments) return true;
    TElTabSheet* sheet = TDocuments::SheetOf(memo);
    if (!sheet) return true;
    TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
    return !pc || !pc->ActivePage() || pc->ActivePage() == sheet;
}

void TMainForm::OnCursorChange(QObject* Sender) {
    if (ProgramClosing()) return;
    if (ShowsInStatusBar(Sender)) SetStatusLineColData(qobject_cast<TQvMemo*>(Sender));
    NavigationCursorChange(qobject_cast<TQvMemo*>(Sender));
    CompareCursorChange(qobject_cast<TQvMemo*>(Sender));
    RaiseScriptEvent("OnDocumentCursorChange");
}

void TMainForm::SetStatusLineColData(TQvMemo* Memo) {
    if (ProgramClosing() || !Memo || Memo->Closing() || !FStatusBar) return;
    FStatusBar->SetText(6, StatusPositionText(*Memo, FColumnCache));
}

QString TMainForm::StatusPositionText(const TQvMemo& Memo, StatusFields::TColumnCache& Cache) const {
    return StatusFields::PositionText(Memo, FDisplaySelectionInStatus, Cache,
                                      LanguageText(QStringLiteral("Misc"), QStringLiteral("20920"), QStringLiteral("Ln")),
                                      LanguageText(QStringLiteral("Misc"), QStringLiteral("20921"), QStringLiteral("Col")));
}

void TMainForm::SetStatusBarEnCoding(TQvMemo* Memo) {
    if (ProgramClosing() || !FDocuments || !FStatusBar) return;
    TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
    // A document being opened may not be counted in its group yet: a given editor is enough.
    if (!Memo && (!pc || pc->PageCount() == 0)) return;
    int cp = SettingsIni->ReadInteger(QStringLiteral("EditorMisc"), QStringLiteral("DefaultOpenEncoding"), 1252);
    bool bom = true;
    if (!Memo) Memo = FDocuments->GetMemoControl(true);
    if (Memo && Memo->Lines()) {
        cp = int(Memo->Lines()->CodePage());
        bom = Memo->UseBOM();
    }
    const StatusFields::TEncodingField f = StatusFields::EncodingField(
        cp, bom, unitCharsetMap::CodePageToName(cp), LanguageText(QStringLiteral("Misc"), QStringLiteral("123"), QString()));
    FStatusBar->SetText(7, f.Text);
    if (TraceMode > 0) WriteDebugTrace(QStringLiteral("SetStatusBarEnCoding() - Text=%1 | Item=%2").arg(f.Text, f.MenuItem));
    if (QAction* item = MenuItem(f.MenuItem)) {
        // The items are a radio group: one checked.
        if (QMenu* menu = Menu(QStringLiteral("ConvertEncoding")))
            for (QAction* a : menu->actions()) a->setChecked(a == item);
        item->setChecked(true);
    }
    StatusBarResize();
}

void TMainForm::SetSyncErrorReport(const QStringList& List) { FHelper->FSyncErrorList = List; }

void TMainForm::SetModifiedStatus(bool bModified, bool bReadOnly) {
    if (!FStatusBar) return;
    QString text;
    if (bReadOnly) text = LanguageText(QStringLiteral("Messages"), QStringLiteral("016"), QStringLiteral("Read only"));
    else if (bModified) text = LanguageText(QStringLiteral("Messages"), QStringLiteral("015"), QStringLiteral("Modified"));
    FStatusBar->SetText(2, text);
    StatusBarResize();
}

void TMainForm::RepaintDocumentTabs() {
    if (!FDocuments) return;
    for (int i = 0; i < 6; ++i) FDocuments->GetPageControlFromIndex(i)->tabBar()->update();
}

void TMainForm::SaveActionUpdate() {
    try {
        TQvAction* save = FindAction(QStringLiteral("SaveAction"));
        if (!save || !FDocuments) return;
        if (ProgramClosing()) {
            save->setEnabled(false);
            return;
        }
        TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
        if ((!pc || pc->PageCount() == 0) && !FDocuments->FActiveExternalMemo) {
            save->setEnabled(false);
            if (!FStatusBar->Text(2).isEmpty()) SetModifiedStatus(false, false);
            return;
        }
        // Save stays enabled on any document (on a read-only or unmodified one it turns into Save As); the
        // field and the tab marks follow the document's state.
        save->setEnabled(true);
        TQvDocumentMemo* memo = FDocuments->GetMemoControl();
        if (!memo || memo == FDocuments->FActiveExternalMemo) return;
        const QString readOnly = LanguageText(QStringLiteral("Messages"), QStringLiteral("016"), QStringLiteral("Read only"));
        const QString modified = LanguageText(QStringLiteral("Messages"), QStringLiteral("015"), QStringLiteral("Modified"));
        const QString want = memo->ReadOnly() ? readOnly : (memo->Modified() ? modified : QString());
        // Repaint only on a change: this runs at every idle moment.
        if (FStatusBar->Text(2) != want) {
            SetModifiedStatus(memo->Modified(), memo->ReadOnly());
            RepaintDocumentTabs();
        }
        {
            // The encoding field follows changes that come without a command of their own (undo and redo of a
            // conversion).
            static const void* lastMemo = nullptr;
            static int lastCp = -1;
            static bool lastBom = false;
            const int cp = memo->Lines() ? int(memo->Lines()->CodePage()) : -1;
            if (memo != lastMemo || cp != lastCp || memo->UseBOM() != lastBom) {
                if (lastMemo == memo) SetStatusBarEnCoding(memo);
                lastMemo = memo;
                lastCp = cp;
                lastBom = memo->UseBOM();
            }
        }
        const bool mark = memo->ModifiedAndSaved();
        if (memo->property("qvMarkSaved").toBool() != mark) {
            memo->setProperty("qvMarkSaved", mark);
            RepaintDocumentTabs();
        }
    } catch (...) {
    }
}

void TMainForm::StatusBarResize() {
    if (FIsThemeChanging || !FStatusBar) return;
    const int pad = int(std::lround(MonitorDPI() / 96.0 * 50));
    std::array<int, 8> w = FStatusBar->Widths();
    int sum = 0;
    for (int i = 1; i < 8; ++i) {
        w[std::size_t(i)] = FStatusBar->TextWidth(FStatusBar->Text(i)) + pad;
        sum += w[std::size_t(i)];
    }
    // The diagnostics counts stand at the bar's right, beside the panels.
    int W = width() - (FDiagnosticsStatus && !FDiagnosticsStatus->isHidden() ? FDiagnosticsStatus->sizeHint().width() : 0);
    if (FMacroStatus && !FMacroStatus->isHidden()) W -= FMacroStatus->sizeHint().width();
    if (sum < W) w[1] = W - (sum - w[1]) - pad;
    if (w != FStatusBar->Widths() && TraceMode > 0) {
        QStringList widths;
        for (int x : w) widths << QString::number(x);
        WriteDebugTrace(QStringLiteral("StatusBarResize() - Widths: ") + widths.join(u','));
    }
    FStatusBar->SetWidths(w);
}

QString TMainForm::StatusBarMouseEnter(const QPoint& Pos) {
    if (!FDocuments || !FStatusBar || ProgramClosing()) return QString();
    TQvDocumentMemo* memo = FDocuments->GetMemoControl();
    if (!memo) return QString();
    int left = 0;
    for (int i = 0; i < 6; ++i) left += FStatusBar->PanelWidth(i);
    if (Pos.x() < left || Pos.x() >= left + FStatusBar->PanelWidth(6)) return QString();
    return StatusFields::CharacterHint(
        *memo,
        [this](const char* S, const char* K, const char* D) {
            return LanguageText(QString::fromLatin1(S), QString::fromLatin1(K), QString::fromUtf8(D));
        },
        [this](const QString& Hex) { return GetUnicodeCharDescription(Hex); }, FReplaceResultString);
}

QString TMainForm::GetUnicodeCharDescription(const QString& Hex) const {
    // Read each time: the file is large and a name is asked for rarely.
    char16_t buffer[512];
    GetPrivateProfileStringW(u"Descriptions", reinterpret_cast<const char16_t*>(Hex.utf16()), u"", buffer, 512,
                             GetUserDataFolder() + QStringLiteral("/Data/UnicodeData.ini"));
    return QString::fromUtf16(buffer);
}

void TMainForm::DrawTabStatusMark(int TabIndex, int TabGroup, const QRect& Rect, QPainter& Canvas, const QColor& Color) {
    TPageControl* pc = FDocuments->GetPageControlFromIndex(TabGroup);
    const bool active = pc->currentIndex() == TabIndex;
    const bool bottom = pc->tabPosition() == QTabWidget::South;
    const QRect r = StatusFields::TabStatusMarkRect(Rect, Rect.height(), pc->tabsClosable(), active, bottom);
    Canvas.fillRect(r, Color);
    Canvas.setPen(StatusFields::TabStatusMarkFrame(Color));
    Canvas.drawRect(r.adjusted(0, 0, -1, -1));
}

void TMainForm::DrawDocumentTabMarks(int PageIndex, int TabGroup, const QRect& Rect, QPainter& Canvas) {
    if (!FDocuments || FDocuments->FIsCreatingNewDocument) return;
    TQvDocumentMemo* memo = FDocuments->GetMemoControl(PageIndex, TabGroup);
    if (!memo) return;
    // Tab colours and the project strip come with the themes and the projects.
    const QColor c = StatusFields::TabStatusMarkColor(
        memo->LogFileMonitored(), memo->ReadOnly(), memo->Modified(), memo->ModifiedAndSaved(),
        SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("ShowChangedIndicator"), true),
        SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("ShowChangedSavedIndicator"), true));
    if (c.isValid()) DrawTabStatusMark(PageIndex, TabGroup, Rect, Canvas, c);
}
