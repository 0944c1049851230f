// Re-colouring the open editors after a theme, profile or syntax-option change.
#include "Documents.h"
#include "DocumentMemo.h"

#include "app/themes/ColorLoaders.h"

#include <QAction>
#include <QFileInfo>

namespace {
QString LowerExtension(const QString& Path) {
    const QString suffix = QFileInfo(Path).suffix();
    return suffix.isEmpty() ? QString() : u'.' + suffix.toLower();
}
}  // namespace

void TDocuments::ReassignSyntaxOfAllEditors(bool bUpdateSyntax, bool bUpdateFolding,
                                            const std::function<void(TQvDocumentMemo*)>& AfterSyntax,
                                            const QList<TQvDocumentMemo*>& Separate) {
    TMemIniFileW& ini = FHost.Settings();
    const QString data = FHost.DataFolder();
    TQvDocumentMemo* active = ActiveDocumentView() == 0 ? GetMemoControl() : nullptr;
    auto reassign = [&](TQvDocumentMemo* memo) {
        if (!IsValidMemo(memo)) return;
        if (memo->ManualHighlighter()) {
            // The user's syntax stays; only its colours come again.
            if (memo->SyntaxStyles()) Themes::LoadStylerOptions(ini, data, memo->FSyntaxType, memo->FSyntaxType, memo);
            else Themes::LoadTextOptions(ini, data, memo);
        } else {
            QString text;
            // A document shown in ASCII mode stays a terminal document.
            const bool ascii = FSyntax->OpeningAsASCII;
            FSyntax->OpeningAsASCII = memo->IsASCII();
            FSyntax->SetSyntaxStyle(LowerExtension(memo->FilePath()), memo, text, memo == active);
            FSyntax->OpeningAsASCII = ascii;
        }
        if (AfterSyntax) AfterSyntax(memo);
        memo->SetDoThreadInvalidate(true);
        if (bUpdateSyntax) memo->SetUpdateSyntax(true);
        if (bUpdateFolding) memo->SetUpdateFolding(true);
        memo->Invalidate();
    };
    for (int group = 0; group < 6; ++group) {
        TPageControl* pc = GetPageControlFromIndex(group);
        if (!pc) continue;
        for (int page = 0; page < pc->PageCount(); ++page) {
            TQvDocumentMemo* memo = GetMemoControl(page, group);
            if (!memo) continue;
            reassign(memo);
            reassign(qobject_cast<TQvDocumentMemo*>(memo->SplitMemo()));
        }
    }
    for (TQvDocumentMemo* memo : Separate) reassign(memo);
}

void TDocuments::UpdateSyntaxButton() {
    if (!FSyntax->SyntaxButtonEnabled) return;
    TQvDocumentMemo* memo = GetMemoControl();
    if (!memo) return;
    if (QAction* item = FSyntax->FindInSyntaxMenu(memo->FSyntaxType)) {
        FSyntax->SyntaxButtonCaption = item->text();
        item->setChecked(true);
    }
}
