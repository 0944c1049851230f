// The abbreviation services behind the editors: expanding the abbreviation left of the caret (the editor's Tab,
// Enter and Space through OnExpandAbbreviationAtCursor) and the preview that the completion list, the hint timer
// and the Show abbreviation hint command ask for (OnExpandAbbreviation). The user's own list is tried first, the
// engine second; both sit behind IAbbreviationEngine, which the program does not provide yet.
#include "AbbreviationEngine.h"
#include "DataFolder.h"
#include "EmmetAbbreviationForm.h"
#include "MainForm.h"
#include "ProgramAbbreviations.h"
#include "Trace.h"

#include "app/clips/forms/ClipInsert.h"
#include "common/QvIniFiles.h"

#include <QComboBox>
#include <QToolButton>

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "app/documents/DocumentMemo.h"

namespace {
// The syntax name of the definition at the caret, "Text File" without one.
QString AbbreviationSyntaxAtCaret(TQvMemo* Memo)
{
    const TQvCustomMemoStyles* d = Memo->StyleAtCursor();
    return d && !d->SyntaxName.isEmpty() ? d->SyntaxName : QStringLiteral("Text File");
}
}  // namespace

void TMainForm::SetAbbreviationEngine(std::shared_ptr<IAbbreviationEngine> Engine)
{
    FAbbreviationEngine = std::move(Engine);
    for (TQvDocumentMemo* memo : findChildren<TQvDocumentMemo*>()) SetAbbreviationEvents(memo);
}

void TMainForm::SetAbbreviationEvents(TQvDocumentMemo* Memo)
{
    if (!Memo) return;
    // Unbound without services: an assigned event would make the editor's Tab and the completion's abbreviation
    // entries wait for an expansion that never comes (an empty answer would even replace the selection).
    if (!FAbbreviationEngine) {
        Memo->OnExpandAbbreviationAtCursor = nullptr;
        Memo->OnExpandAbbreviation = nullptr;
        Memo->OnGetAutoCompletionList = nullptr;
        return;
    }
    QPointer<TQvDocumentMemo> editor = Memo;
    Memo->OnExpandAbbreviationAtCursor = [this, editor](QObject*, bool& bExpanded) {
        bExpanded = editor && ExpandAbbreviationAtCursor(editor);
    };
    Memo->OnExpandAbbreviation = [this, editor](QObject*, const QString& Abbrev, QString& Value, QString& Title,
                                                bool bEmmetSnippet, bool& bMultiCursorTabs) {
        bMultiCursorTabs = false;
        const bool withSelection = Value == u"1";
        Value = editor ? AbbreviationPreviewFor(editor, Abbrev, withSelection, Title, bEmmetSnippet, bMultiCursorTabs)
                       : QString();
    };
    Memo->OnGetAutoCompletionList = [this, editor](QObject*, const QString& Token, TQvCompletionList& List,
                                                   bool bUserMenu) {
        if (editor) GetAutoCompletionList(editor, Token, List, bUserMenu);
    };
}

void TMainForm::InstallAbbreviationServices()
{
    // The trigger keys: the item's new state goes to [EditorMisc] and into every open editor.
    const std::pair<const char*, const char*> triggers[] = {{"mAbbreviationUseSpace", "ExpandAbbreviationWithSpace"},
                                                            {"mAbbreviationUseTab", "ExpandAbbreviationWithTab"}};
    for (const auto& [item, key] : triggers) {
        QAction* a = MenuItem(QString::fromLatin1(item));
        if (!a || a->property("QvTriggerBound").toBool()) continue;
        a->setProperty("QvTriggerBound", true);
        a->setProperty("OwnHandler", true);
        a->setCheckable(true);
        a->setEnabled(true);
        const QString k = QString::fromLatin1(key);
        connect(a, &QAction::triggered, this, [this, a, k] {
            SettingsIni->WriteBool(QStringLiteral("EditorMisc"), k, a->isChecked());
            UpdateAllMemoForMenuOptionChange();
        });
    }
    const QPointer<TMainForm> self(this);
    SetAbbreviationEngine(std::make_shared<TProgramAbbreviations>(
        GetUserDataFolder(), [self] { return self && self->tbSyntax ? self->tbSyntax->text() : QString(); },
        [self](TQvMemo* Memo) -> std::unique_ptr<IClipVariableSource> {
            if (!self) return nullptr;
            TQvMemo* memo = Memo ? Memo : (self->FDocuments ? self->FDocuments->GetMemoControl() : nullptr);
            return std::make_unique<TMemoClipVariableSource>(
                memo, [self](const QString& S, const QString& K, const QString& D) {
                    return self ? self->LanguageText(S, K, D) : D;
                }, self);
        }));
}

void TMainForm::GetAutoCompletionList(TQvMemo* Memo, const QString& Token, TQvCompletionList& List, bool bUserMenu)
{
    if (FMacroRecording || (Token.isEmpty() && !bUserMenu) || !Memo) return;
    auto* services = dynamic_cast<TProgramAbbreviations*>(FAbbreviationEngine.get());
    if (Token == u"#emmet#" && services) {
        TQvCompletionList names;
        names.SetSorted(true);
        names.SetIgnoreDuplicates(true);
        auto bitmap = [](int Nr, bool Emmet) {
            auto b = std::make_shared<TQvBitmap>();
            b->nr = Nr;
            b->IsEmmet = Emmet;
            return b;
        };
        // The blank sorts the favourites before every name.
        for (const QString& f : TEmmetAbbreviationForm::SplitList(
                 SettingsIni->ReadString(QStringLiteral("Customize"), QStringLiteral("AbbrevFavorites"), QString())))
            names.Add(u' ' + f, bitmap(29, false));
        for (const QString& n : services->GetEmmetNames(Memo, false)) names.Add(n, bitmap(2, true));
        QStringList snippets = services->GetEmmetNames(Memo, true);
        for (const QString& n : snippets) names.Add(n, bitmap(12, true));
        for (const QString& n : services->GetAbbreviationList(tbSyntax ? tbSyntax->text() : QString()))
            names.Add(n, bitmap(1, false));
        // Nothing to add (no profile, no own entries): the editor's list keeps its order.
        if (names.IsEmpty()) return;
        List.SetIgnoreDuplicates(true);
        for (const auto& item : names.Items()) List.Add(item.caption, item.object);
        // The definition's order rule; other tokens keep the order the editor's own lists give them.
        const TQvCustomMemoStyles* d = Memo->SyntaxStyles();
        const int sort = d ? d->AutoCompleteSort : 0;
        if (sort == 0 || sort == 2) List.SetSorted(false);
        else if (sort == 1) List.SetSorted(true);
    }
}

void TMainForm::ExpandAbbreviationInput(TQvMemo* Memo)
{
    if (!Memo || !FAbbreviationEngine || ProgramClosing()) return;
    if (!FAbbrevInputForm) {
        const QPointer<TQvMemo> editor = Memo;
        FAbbrevInputForm = new TEmmetAbbreviationForm(
            this, SettingsIni.get(),
            [this](const QString& Abbrev) {
                QString title;
                bool multi = false;
                return AbbreviationPreview(Abbrev, true, title, false, multi);
            },
            [this] { return height(); });
    }
    FAbbrevInputForm->move(Memo->mapToGlobal(QPoint(1, 0)));
    // Told once the prompt has closed and its expansion is in: keys typed during the prompt's closing are still
    // handled inside its loop, before the insertion below (the end-to-end tests send the next keys after this).
    struct TDoneTrace {
        ~TDoneTrace() { if (TraceMode > 0) WriteDebugTrace(QStringLiteral("ExpandAbbreviationInput() - Done")); }
    } doneTrace;
    if (FAbbrevInputForm->exec() != QDialog::Accepted) return;
    const QString abbrev = FAbbrevInputForm->ComboBox1->currentText();
    if (abbrev.isEmpty()) return;
    int tabs = 0;
    const QString own = FAbbreviationEngine->OwnAbbreviation(AbbreviationSyntaxAtCaret(Memo), abbrev, tabs);
    if (!own.isEmpty()) {
        Memo->ExpandClip(abbrev, own, tabs);
        Memo->setFocus();
        return;
    }
    QString profile;
    bool multi = false;
    const QString text = FAbbreviationEngine->Expand(Memo, abbrev, QString(), profile, multi);
    if (!text.isEmpty()) Memo->InsertExpandedAbbreviation(text, multi);
    Memo->setFocus();
}


bool TMainForm::ExpandAbbreviationAtCursor(TQvMemo* Memo)
{
    if (!Memo || !FAbbreviationEngine || ProgramClosing()) return false;
    // Selected, so that the insertion replaces it.
    const QString abbrev = Memo->ExtractAbbreviationAtCursor(true);
    if (abbrev.isEmpty()) return false;
    int tabs = 0;
    const QString own = FAbbreviationEngine->OwnAbbreviation(AbbreviationSyntaxAtCaret(Memo), abbrev, tabs);
    if (!own.isEmpty()) {
        Memo->ExpandClip(abbrev, own, tabs);
        Memo->setFocus();
        return true;
    }
    QString profile;
    bool multi = false;
    const QString text = FAbbreviationEngine->Expand(Memo, abbrev, QString(), profile, multi);
    return !text.isEmpty() && Memo->InsertExpandedAbbreviation(text, multi);
}

QString TMainForm::AbbreviationPreview(const QString& Abbrev, bool IncludeSelection, QString& Title,
                                       bool EmmetSnippet, bool& MultiCursorTabs)
{
    TQvMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    return memo ? AbbreviationPreviewFor(memo, Abbrev, IncludeSelection, Title, EmmetSnippet, MultiCursorTabs)
                : QString();
}

QString TMainForm::AbbreviationPreviewFor(TQvMemo* Memo, const QString& Abbrev, bool IncludeSelection,
                                          QString& Title, bool EmmetSnippet, bool& MultiCursorTabs)
{
    if (!Memo || !FAbbreviationEngine || Abbrev.isEmpty()) return QString();
    const bool countWanted = Title == u"#";
    QString text, titleText, profile;
    int tabs = 0;
    text = FAbbreviationEngine->OwnAbbreviation(AbbreviationSyntaxAtCaret(Memo), Abbrev, tabs);
    if (!text.isEmpty()) {
        profile = AbbreviationSyntaxAtCaret(Memo);
        if (countWanted) Title = QString::number(tabs);
        else titleText = LanguageText(QStringLiteral("Misc"), QStringLiteral("465"), QStringLiteral("Abbreviation"));
    } else {
        text = FAbbreviationEngine->Expand(Memo, Abbrev, IncludeSelection ? Memo->Selection() : QString(), profile,
                                           MultiCursorTabs);
        if (countWanted) Title.clear();
        else if (EmmetSnippet) titleText = LanguageText(QStringLiteral("Misc"), QStringLiteral("467"), QStringLiteral("Snippet"));
        else titleText = LanguageText(QStringLiteral("Misc"), QStringLiteral("466"), QStringLiteral("Expansion"));
    }
    if (text.isEmpty()) return QString();
    if (!titleText.isEmpty()) Title = titleText + QStringLiteral(" (") + profile + u')';
    return text.replace(u'\t', QString(std::max(1, Memo->TabSize()), u' '));
}
