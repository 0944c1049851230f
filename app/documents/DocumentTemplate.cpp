// Save As Template: the document written to the templates folder in a chosen encoding, the document itself
// left as it was.
#include "DocumentCommands.h"

#include "QvMemoControl/control/QvMemo.h"

#include <QFileInfo>

// Runs the save dialog in its template mode, puts the chosen encoding on the document, asks before
// characters are lost, and writes through MemoSaveToFile. The document's path, modified marks and
// file time are read before the write and put back after it, whether or not it succeeded. Once a
// document is found, every way out refreshes the status bar's encoding if that callback is set.
static TQvMemo* TemplateMemoOrActive(TDocumentCommands& C, TQvMemo* Memo) { return Memo ? Memo : C.ActiveMemo(); }

bool TDocumentCommands::SaveAsTemplate(TQvMemo* Memo) {
    Memo = TemplateMemoOrActive(*this, Memo);
    if (!Memo) return false;
    const std::uint32_t oldCodePage = Memo->Lines()->CodePage();
    const bool wasUnicode = oldCodePage == 1200 || oldCodePage == 1201 || oldCodePage == 65001;
    TSaveDialogState dlg;
    dlg.CodePage = int(oldCodePage);
    dlg.UnicodeBOM = Memo->Lines()->UseBOM();
    QString proposed = QFileInfo(Memo->FilePath()).fileName();
    // Only the first star goes, wherever it stands: "*notes.txt" is proposed as "notes.txt".
    if (const qsizetype star = proposed.indexOf(u'*'); star >= 0) proposed.remove(star, 1);
    dlg.FileName = proposed;
    const QString ext = QFileInfo(proposed).suffix();
    dlg.DefaultExt = ext;
    if (!ExecuteSave || !ExecuteSave(dlg, true) || dlg.FileName.isEmpty()) {
        if (SetStatusBarEncoding) SetStatusBarEncoding(Memo);
        return false;
    }
    // An absolute name is taken as it is; a relative one is joined to the dialog's folder, so
    // "a.txt" in "/home/u/t" becomes "/home/u/t/a.txt".
    const QString target = QFileInfo(dlg.FileName).isAbsolute() || dlg.InitialDir.isEmpty()
                               ? dlg.FileName
                               : dlg.InitialDir + u'/' + dlg.FileName;
    // The chosen encoding stays on the document, as Save As leaves it.
    Memo->Lines()->SetCodePage(std::uint32_t(dlg.CodePage));
    Memo->Lines()->SetUseBOM(dlg.UnicodeBOM);
    Memo->SetUseBOM(dlg.UnicodeBOM);
    const std::uint32_t cp = std::uint32_t(dlg.CodePage);
    // The count is made against the page set just above, so the encoding must be set first. Going
    // from 65001 to 1252 with one character that 1252 cannot hold brings up the question; with no
    // Prompt set, the answer counts as no.
    if (wasUnicode && cp != 1200 && cp != 1201 && cp != 65001 && Memo->Lines()->CountUnencodable() > 0 &&
        (!Prompt || Prompt(QString(),
                           ReadText ? ReadText(QStringLiteral("Messages"), QStringLiteral("038"),
                                               QStringLiteral("The document contains Unicode characters! Some characters "
                                                              "might be lost if saved as ANSI! Do you want to save anyway?"))
                                    : QStringLiteral("The document contains Unicode characters! Some characters might "
                                                     "be lost if saved as ANSI! Do you want to save anyway?"),
                           pbYes | pbNo) != mrYes)) {
        if (SetStatusBarEncoding) SetStatusBarEncoding(Memo);
        return false;
    }
    // Must be read before the write, since these values are what the lines after it restore.
    const bool modified = Memo->Modified(), changedSaved = Memo->ModifiedAndSaved();
    const double time = Memo->Lines()->FileDateTime();
    const QString path = Memo->FilePath();
    // A temporary-copy write: no clean-ups, and the text is not marked saved.
    const bool ok = MemoSaveToFile(Memo, target, false, false, true, true, QString(), false);
    Memo->SetFilePath(path);
    Memo->SetModified(modified);
    Memo->SetModifiedAndSaved(changedSaved);
    Memo->Lines()->SetFileDateTime(time);
    if (!ok && ShowMessage) ShowMessage(ReadText ? ReadText(QStringLiteral("Messages"), QStringLiteral("012"),
                                                            QStringLiteral("Could not save the file!"))
                                                 : QStringLiteral("Could not save the file!"));
    if (SetStatusBarEncoding) SetStatusBarEncoding(Memo);
    return ok;
}
