// File > Export: the active document written as RTF, as HTML with its syntax colours or as plain HTML, in the
// encoding chosen in the save dialog. The document itself keeps its code page, byte-order mark and modified
// state: the choice is the exported file's alone.
#include "DocumentCommands.h"
#include "DocumentMemo.h"

#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/store/QvMemoStrings.h"
#include "common/QvMRUList.h"
#include "platform/AnsiCodePage.h"

#include <QFileInfo>

namespace {
bool IsUnicodeCodePage(int cp) { return cp == 1200 || cp == 1201 || cp == 65001; }
}  // namespace

bool TDocumentCommands::ExportDocument(int Mode) {
    TQvMemo* memo = ActiveMemo();
    const bool html = Mode != 0;
    TSaveDialogState dlg;
    bool wasUnicode = false;
    if (memo) {
        if (html) {
            dlg.CodePage = int(memo->Lines()->CodePage());
            dlg.UnicodeBOM = memo->UseBOM();
            wasUnicode = IsUnicodeCodePage(dlg.CodePage);
        } else {
            dlg.CodePage = AnsiCodePage::SystemAnsiCodePage();
        }
        const QFileInfo fi(memo->FilePath());
        const QString ext = html ? QStringLiteral(".html") : QStringLiteral(".rtf");
        dlg.FileName = memo->FilePath().isEmpty() ? QString()
                                                  : fi.path() + u'/' + fi.completeBaseName() + ext;
    }
    dlg.DefaultExt = html ? QStringLiteral("html") : QStringLiteral("rtf");
    if (const int star = int(dlg.FileName.indexOf(u'*')); star >= 0) dlg.FileName.remove(star, 1);
    dlg.Title = html ? Text("Misc", "114", QString()) : Text("Misc", "125", QString());
    dlg.Text = true;
    if (!ExecuteSave || !ExecuteSave(dlg, false) || !memo || dlg.FileName.isEmpty()) return false;
    TQvMemoStrings& store = *memo->Lines();
    // Asked only when the chosen page cannot hold some of the characters (counted in that page).
    bool lossy = false;
    if (wasUnicode && !IsUnicodeCodePage(dlg.CodePage) && dlg.CodePage > 0) {
        const std::uint32_t own = store.CodePage();
        store.SetCodePage(std::uint32_t(dlg.CodePage));
        lossy = store.CountUnencodable() > 0;
        store.SetCodePage(own);
    }
    if (lossy &&
        Ask(QString(), Text("Messages", "038", QStringLiteral("The document contains Unicode characters! Some characters might be lost if saved as ANSI! Do you want to save anyway?")),
            pbYes | pbNo) != mrYes)
        return false;
    // The chosen encoding goes to the file only: the store's code page and the mark are put back afterwards,
    // and the writer's own error box gives way to the export's message.
    const std::uint32_t codePage = store.CodePage();
    const bool bom = memo->UseBOM(), modified = memo->Modified();
    auto* doc = dynamic_cast<TQvDocumentMemo*>(memo);
    std::function<void(const QString&)> saveError;
    if (doc) {
        saveError = doc->OnShowSaveError;
        doc->OnShowSaveError = [](const QString&) {};
    }
    store.SetCodePage(std::uint32_t(dlg.CodePage > 0 ? dlg.CodePage : int(codePage)));
    memo->SetUseBOM(dlg.UnicodeBOM);
    bool ok = false;
    try {
        ok = Mode == 0 ? memo->SaveToRTF(dlg.FileName) : Mode == 1 ? memo->SaveToHTML(dlg.FileName) : memo->SaveToHtmlBW(dlg.FileName);
    } catch (const std::exception&) {
        ok = false;
    }
    store.SetCodePage(codePage);
    memo->SetUseBOM(bom);
    if (doc) doc->OnShowSaveError = saveError;
    if (memo->Modified() != modified) memo->SetModified(modified);
    if (!ok) {
        Message(Text("Messages", "012", QStringLiteral("Could not save the file!")));
        return false;
    }
    if (MRU) MRU->AddFile(dlg.FileName);
    return true;
}
