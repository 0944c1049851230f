// The command frame: finding the editor, the enabling conditions, the macro guard, the stored shortcut form,
// the replacement placeholders and the clipboard state the commands share.
#include "MainCommands.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/documents/TabGroups.h"
#include "common/MemIni.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QClipboard>
#include <QDateTime>
#include <QKeySequence>
#include <QLocale>
#include <QMimeData>

int ICommandsHost::ExecDialog(QDialog& Dialog) { return Dialog.exec(); }

void ICommandsHost::ExitCompareMode(TQvMemo* Memo) {
    if (!Memo) return;
    Memo->SetTextDiffModeField(false);
    Memo->update();
}

QKeySequence ShortCutToKeys(std::uint16_t ShortCut) {
    if (ShortCut == 0) return QKeySequence();
    const QKeyCombination keys = VirtualKeys::ShortCutToQt(Word(ShortCut));
    return keys.key() == Qt::Key_unknown ? QKeySequence() : QKeySequence(keys);
}

std::uint16_t KeysToShortCut(const QKeySequence& Keys) {
    return Keys.isEmpty() ? 0 : VirtualKeys::ShortCutFromQt(Keys[0]);
}

QString LongDateTimeText(const QDateTime& Now) {
    const QLocale locale;
    return locale.toString(Now.date(), QLocale::LongFormat) + u' ' + locale.toString(Now.time(), QLocale::LongFormat);
}

QString ExpandReplacementPlaceholders(const QString& Text, int Count, const QDateTime& Now) {
    QString s = Text;
    const QLocale locale;
    // "$DateTime" comes before "$Date": the longer name is never read as the shorter one and "Time".
    if (s.contains(QLatin1String("$Count")))
        s.replace(QLatin1String("$Count"), QString::number(Count));
    else if (s.contains(QLatin1String("$DateTime")))
        s.replace(QLatin1String("$DateTime"), LongDateTimeText(Now));
    else if (s.contains(QLatin1String("$Date")))
        s.replace(QLatin1String("$Date"), locale.toString(Now.date(), QLocale::ShortFormat));
    else if (s.contains(QLatin1String("$Time")))
        s.replace(QLatin1String("$Time"), locale.toString(Now.time(), QLocale::LongFormat));
    return s;
}

TMainCommands::TMainCommands(ICommandsHost& Host, QObject* Parent) : QObject(Parent), FHost(Host) {
    Now = [] { return QDateTime::currentDateTime(); };
    if (QClipboard* clip = QGuiApplication::clipboard()) {
        // The flag is refreshed when the clipboard changes, never asked in an update: an X11 clipboard owner can
        // take seconds to answer.
        connect(clip, &QClipboard::changed, this, [this](QClipboard::Mode Mode) {
            if (Mode == QClipboard::Clipboard) ClipboardChanged();
        });
        connect(clip, &QClipboard::dataChanged, this, [this] { ClipboardDataChanged(); });
        ClipboardChanged();
    }
    BuildEditCommands();
    BuildClipboardCommands();
    BuildCursorCommands();
    BuildBookmarkCommands();
    BuildFormatCommands();
    BuildToolCommands();
}

TMainCommands::~TMainCommands() = default;

const TCommandDef* TMainCommands::Command(const QString& Name) const {
    for (const TCommandDef& c : FCommands)
        if (c.Name == Name) return &c;
    return nullptr;
}

void TMainCommands::Run(const QString& Name, QAction* Sender) {
    if (const TCommandDef* c = Command(Name); c && c->Execute) c->Execute(Sender);
}

TCommandDef& TMainCommands::Add(const QString& Name, const QString& Category, const QString& Caption,
                                std::uint16_t ShortCut, std::function<void(QAction*)> Execute,
                                std::function<void(QAction*)> Update, int Tag) {
    TCommandDef d;
    d.Name = Name;
    d.Category = Category;
    d.Caption = Caption;
    d.ShortCut = ShortCut;
    d.Tag = Tag;
    d.Execute = std::move(Execute);
    d.Update = std::move(Update);
    FCommands << d;
    return FCommands.last();
}

void TMainCommands::AddMemoCommand(const QString& Name, const QString& Category, const QString& Caption,
                                   std::uint16_t ShortCut, TMemoOp Op, std::function<bool()> Rule,
                                   std::function<TCommandArgs()> Args) {
    const bool available = bool(Op);
    Add(
        Name, Category, Caption, ShortCut,
        [this, Op, Args](QAction*) {
            TQvMemo* memo = Hooked(GetMemoControl());
            if (memo && Op) Op(*memo, Args ? Args() : TCommandArgs());
        },
        [available, Rule](QAction* Sender) {
            if (Sender) Sender->setEnabled(available && (!Rule || Rule()));
        });
}

// ---- the frame

TQvMemo* TMainCommands::GetMemoControl(bool bMaster, bool bSlave) const {
    TDocuments* docs = FHost.Documents();
    if (!docs) return nullptr;
    if (docs->FActiveExternalMemo) return docs->FActiveExternalMemo;
    return docs->GetMemoControl(bMaster, bSlave);
}

TQvMemo* TMainCommands::GetFocusedMemoControl() const {
    QWidget* active = FHost.ActiveControl();
    if (auto* memo = qobject_cast<TQvMemo*>(active)) return memo->TerminalMode() ? nullptr : memo;
    // The menu-search box stands in for the editor it was opened from: commands act on the active document.
    if (active && active == FHost.MenuSearchBox()) return GetMemoControl();
    return nullptr;
}

bool TMainCommands::FocusOnMemoOrSearch(TQvMemo* Memo) const {
    if (!Memo) return false;
    const QWidget* focus = QApplication::focusWidget();
    // While the menu bar holds the focus during keyboard navigation, the control that had it counts.
    if (!focus || qobject_cast<const QMenuBar*>(focus)) focus = FHost.ActiveControl();
    return focus == Memo || (focus && focus == FHost.MenuSearchBox());
}

bool TMainCommands::HasTextMemoFocus(bool bCheckSyncEdit, bool bCheckCanCopy, bool bCheckRTF) const {
    if (FHost.ProgramClosing()) return false;
    TQvMemo* memo = GetFocusedMemoControl();
    if (!FocusOnMemoOrSearch(memo)) return false;
    if (bCheckSyncEdit && memo->SyncEdit()) return false;
    if (bCheckCanCopy && !memo->CanCopy()) return false;
    if (bCheckRTF) {
        const QClipboard* clip = QGuiApplication::clipboard();
        const QMimeData* mime = clip ? clip->mimeData() : nullptr;
        if (!mime || !mime->hasFormat(QStringLiteral("text/rtf"))) return false;
    }
    return true;
}

bool TMainCommands::IsMemoInBinaryMode(bool bTestHexView, QWidget* Memo) const {
    auto* memo = qobject_cast<TQvMemo*>(Memo ? Memo : GetMemoControl());
    if (!memo) return false;
    return memo->BinaryMode() || (bTestHexView && memo->HexView());
}

bool TMainCommands::IsMemoInMultiEditMode(QWidget* Memo) const {
    auto* memo = qobject_cast<TQvMemo*>(Memo ? Memo : GetMemoControl());
    return memo && memo->MultiEditMode();
}

bool TMainCommands::IsMemoInCompareMode(QWidget* Memo) const {
    auto* memo = qobject_cast<TQvMemo*>(Memo ? Memo : GetMemoControl());
    return memo && memo->TextDiffMode();
}

bool TMainCommands::ExternalMemoFocused() const {
    TQvMemo* memo = GetMemoControl();
    const QWidget* parent = memo ? memo->parentWidget() : nullptr;
    return parent && parent->isWindow() && parent != memo->window()->parentWidget() &&
           qobject_cast<const TElTabSheet*>(parent) == nullptr;
}

bool TMainCommands::StopMacroRecording() {
    if (!FHost.MacroRecording()) return true;
    return FHost.StopMacroRecording();
}

bool TMainCommands::EditorPage() const {
    // Until the main page control exists the editor page is the one page, always shown.
    const TDocuments* docs = FHost.Documents();
    return docs != nullptr;
}

bool TMainCommands::Doc() const {
    TDocuments* docs = FHost.Documents();
    if (!docs) return false;
    if (docs->FActiveExternalMemo) return true;
    if (!EditorPage()) return false;
    for (int i = 0; i < 6; ++i)
        if (docs->GetPageCount(docs->GetPageControlFromIndex(i)) > 0) return true;
    return false;
}

bool TMainCommands::DocActive() const {
    TDocuments* docs = FHost.Documents();
    if (!docs) return false;
    if (docs->FActiveExternalMemo) return true;
    return EditorPage() && docs->GetPageCount(docs->GetPageControlFromIndex(docs->ActiveDocumentView())) > 0;
}

TCommandArgs TMainCommands::WordArgs() const {
    TCommandArgs a;
    TMemIniFileW& ini = FHost.Settings();
    a.SkipSymbols = ini.ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("WordCursorIgnoreSymbols"), false);
    a.OnlyBeginningOfWord = ini.ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("WordCursorBeginOnly"), false);
    return a;
}

void TMainCommands::PerlRegExReplace(QString& ReplacementString) const {
    ReplacementString = ExpandReplacementPlaceholders(ReplacementString, FReplacementCount, Now());
}
