// The value pickers behind "»" entries of completion lists and the style-sheet tree, and the web toolbar's
// font button with its font and colour menus.
#include "MainForm.h"
#include "MainFormHelper.h"
#include "MainFormHtml.h"

#include "QvMemoControl/control/QvMemo.h"
#include "app/commands/MainCommands.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/web/CssDialogs.h"
#include "Toolbars.h"

#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

// One dialog for one use: no owner, the language of the program, shown modally, freed on every way out.
template <typename TDialog>
bool RunPickerDialog(TDialog& D, const Language::TLanguageTable* Lang, const QString& Folder)
{
    // Lang is a raw pointer, so the caller has to hold the language table until exec() returns.
    // Both fields are set before the dialog runs. Folder may be empty, which is what an unnamed
    // sender leaves here.
    D.FIniLang = Lang;
    D.CurrentDir = Folder;
    return D.exec() == QDialog::Accepted;
}

} // namespace

// Answers a completion entry by running the picker that ValuePickerFor() finds for it and handing
// the value back in sResult. The result is cleared first, so a cancelled dialog returns an empty
// string. The image and colour pickers also get bOutput; when it is set, sResult stays empty and
// the caller has nothing of its own to insert.
void TMainFormHelper::MemoAutoMacroExecute(QObject* Sender, const QString& sMacro, QString& sResult, bool bOutput)
{
    sResult.clear();
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form) return;
    auto* memo = qobject_cast<TQvMemo*>(Sender);
    const QString folder = memo ? HtmlDocumentFolder(memo->FilePath()) : QString();
    // The shared pointer stays in this local for the whole call, because the dialogs below get
    // only lang.get() while they run their own event loop.
    const Language::TLanguageTablePtr lang = FLanguage.Active();
    const TValuePickerChoice c = ValuePickerFor(sMacro);
    switch (c.Picker) {
    case vpImage: {
        const QString tag = form->RunHtmlDlg(QStringLiteral("ExecuteHtmlImage"), showHtmlImageDlg, 0, -1, bOutput);
        if (!bOutput) sResult = tag;
        return;
    }
    case vpColor: {
        QString value;
        form->OpenColorDialog(value, true, bOutput);
        if (!bOutput) sResult = value;
        return;
    }
    case vpUrl: {
        auto d = std::make_unique<TUrlForm>();
        if (RunPickerDialog(*d, lang.get(), folder)) sResult = d->txtUrl->text();
        return;
    }
    case vpFont: {
        auto d = std::make_unique<TFontForm>();
        if (RunPickerDialog(*d, lang.get(), folder)) sResult = d->cboFace->currentText();
        return;
    }
    case vpBackground: {
        auto d = std::make_unique<TCSSBackgroundForm>();
        // Options like this one must be set before RunPickerDialog(), which returns only after the
        // dialog has closed. The result text is read after that and before the unique_ptr frees
        // the dialog.
        d->IncludeProperty = c.IncludeProperty;
        if (RunPickerDialog(*d, lang.get(), folder)) sResult = d->ResultText;
        return;
    }
    case vpBorder: {
        auto d = std::make_unique<TCSSBorderForm>();
        d->IncludeProperty = c.IncludeProperty;
        d->Style = c.Style;
        if (RunPickerDialog(*d, lang.get(), folder)) sResult = d->ResultText;
        return;
    }
    case vpCssFont: {
        auto d = std::make_unique<TCSSFontForm>();
        d->IncludeProperty = c.IncludeProperty;
        if (RunPickerDialog(*d, lang.get(), folder)) sResult = d->ResultText;
        return;
    }
    case vpListStyle: {
        auto d = std::make_unique<TCSSListStyleForm>();
        d->IncludeProperty = c.IncludeProperty;
        if (RunPickerDialog(*d, lang.get(), folder)) sResult = d->ResultText;
        return;
    }
    case vpFile: {
        const QString file = ChooseAddressFile(form, QStringLiteral("All|*.*"));
        if (!file.isEmpty()) sResult = CssFileAddress(file, folder);
        return;
    }
    // The one case that breaks instead of returning, so an entry without a picker falls through to
    // the message below.
    case vpNone: break;
    }
    if (OnPickerMessage) OnPickerMessage(QStringLiteral("Could not display dialog!"));
    else QMessageBox::information(form, QString(), QStringLiteral("Could not display dialog!"));
}

// ---- the font button and its menus

const QStringList& CssFontMenuItems()
{
    static const QStringList items = {QStringLiteral("serif"),
                                      QStringLiteral("sans-serif"),
                                      QStringLiteral("cursive"),
                                      QStringLiteral("fantasy"),
                                      QStringLiteral("monospace"),
                                      QStringLiteral("\"Courier New\",Courier,monospace"),
                                      QStringLiteral("\"MS Serif\",\"New York\",serif"),
                                      QStringLiteral("\"Times New Roman\",Times,serif"),
                                      QStringLiteral("\"MS Sans Serif\",Geneva,sans-serif"),
                                      QStringLiteral("Verdana,Geneva,Arial,Helvetica,sans-serif"),
                                      QStringLiteral("Arial,Helvetica,sans-serif")};
    return items;
}

const QStringList& CssColorMenuItems()
{
    // The sixteen basic HTML colour names. The list is built on the first call and lives until the
    // program ends, so the returned reference stays valid.
    static const QStringList items = {QStringLiteral("Aqua"),   QStringLiteral("Black"),  QStringLiteral("Blue"),
                                      QStringLiteral("Fuchsia"), QStringLiteral("Gray"),   QStringLiteral("Green"),
                                      QStringLiteral("Lime"),   QStringLiteral("Maroon"), QStringLiteral("Navy"),
                                      QStringLiteral("Olive"),  QStringLiteral("Purple"), QStringLiteral("Red"),
                                      QStringLiteral("Silver"), QStringLiteral("Teal"),   QStringLiteral("White"),
                                      QStringLiteral("Yellow")};
    return items;
}

// Shared by the font and colour menus. The editor is looked up at the click, not when the menu is
// built, so the text goes to the document current at that moment.
void TMainForm::CSSInsertCaption(const QString& Caption)
{
    TQvMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    if (memo) memo->InsertText(Caption, false);
}

void TMainForm::etCSSFontClick()
{
    TQvMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    bool ok = false;
    QFont f;
    if (OnCssFontDialog) ok = OnCssFontDialog(f);
    else f = QFontDialog::getFont(&ok, memo ? memo->font() : font(), this);
    // The editor is fetched again because the modal dialog ran an event loop, during which the
    // document can have been closed or changed. The earlier pointer served only to offer a
    // starting font.
    memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    if (!ok || !memo || memo->SyncEdit()) return;
    // Only the family name is inserted: choosing a bold 12 point font writes the name alone,
    // without size, weight or quotes.
    memo->InsertText(f.family(), false);
}

bool TMainForm::CSSFontActionEnabled() const
{
    if (ProgramClosing() || !FDocuments || !FCommands) return false;
    auto* memo = qobject_cast<TQvMemo*>(FDocuments->GetMemoControl());
    if (!memo || memo->SyncEdit() || !FCommands->HasTextMemoFocus(true, false, false)) return false;
    return HtmlEditorPageWithDocument();
}

void TMainForm::SetupCssPickers()
{
    ElCSSFontMenu = new QMenu(this);
    ElCSSFontMenu->setObjectName(QStringLiteral("ElCSSFontMenu"));
    // Each handler keeps its own copy of the string, as the loop's reference is gone by the time
    // the entry is clicked.
    for (const QString& s : CssFontMenuItems())
        connect(ElCSSFontMenu->addAction(s), &QAction::triggered, this, [this, s] { CSSInsertCaption(s); });
    connect(ElCSSFontMenu, &QMenu::aboutToShow, this, [this] {
        if (FHelper) FHelper->SetPopMenuOptions(ElCSSFontMenu);
    });
    ElCSSColorMenu = new QMenu(this);
    ElCSSColorMenu->setObjectName(QStringLiteral("ElCSSColorMenu"));
    for (const QString& s : CssColorMenuItems())
        connect(ElCSSColorMenu->addAction(s), &QAction::triggered, this, [this, s] { CSSInsertCaption(s); });
    TQvAction* a = FindAction(QStringLiteral("CSSFontAction"));
    // The two menus exist from here on even without the action; only the toolbar button depends on
    // it.
    if (!a) return;
    a->Category = QStringLiteral("Html");
    a->OnExecute = [this] { etCSSFontClick(); };
    a->OnUpdate = [this, a] { a->setEnabled(CSSFontActionEnabled()); };
    a->setEnabled(true);
    if (ToolBarGeneral) {
        etCSSFont = AddToolbarButton(ToolBarGeneral, QStringLiteral("etCSSFont"), a, QStringLiteral("preferences-desktop-font"));
        etCSSFont->setProperty("ActionName", QStringLiteral("CSSFontAction"));
        etCSSFont->setMenu(ElCSSFontMenu);
        // With this mode a click on the button runs the action, which opens the font dialog, while
        // the small arrow beside it opens the menu of font lists.
        etCSSFont->setPopupMode(QToolButton::MenuButtonPopup);
    }
}
