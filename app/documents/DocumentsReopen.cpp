// Reading the active document again in another code page (or as bytes), and converting its text for an 8-bit
// code page.
#include "Documents.h"
#include "DocumentMemo.h"

#include "common/MemIni.h"
#include "platform/AnsiCodePage.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace {

QString LowerExt(const QString& Path) {
    const QString suffix = QFileInfo(Path).suffix();
    return suffix.isEmpty() ? QString() : u'.' + suffix.toLower();
}

// The bookmarks ("line=number|") and line marks ("line|") by logical line, as the editor takes them back.
void CollectMarks(TQvDocumentMemo* Memo, QString& Bookmarks, QString& Linemarks) {
    TQvMemoStrings& st = *Memo->Lines();
    int logical = -1;
    for (int i = 0; i < int(st.Count()); ++i) {
        if (i == 0 || !st.IsLineWrapped(i)) ++logical;
        else continue;
        const int b = Memo->GetBookmark(i);
        if (b >= 0) Bookmarks += QStringLiteral("%1=%2|").arg(logical).arg(b);
        if (st.RowFlag(i, abLinemark)) Linemarks += QStringLiteral("%1|").arg(logical);
    }
}

// A file can be read again only when it is there and opens: otherwise the document must stay as it is.
bool Readable(const QString& Path) {
    QFile f(Path);
    return QFileInfo(Path).isFile() && f.open(QIODevice::ReadOnly);
}

}  // namespace

bool TDocuments::ReopenDocumentWithEncoding(int Enc, bool Bom, int AWrap, bool bReopenFile) {
    TQvDocumentMemo* memo = GetMemoControl(true, false);
    if (!memo || FHost.ProgramClosing()) return false;
    const QString path = memo->FilePath();
    if (bReopenFile && !Readable(path)) {
        FHost.ShowMessage(Text("Messages", "011", "Could not open the file!") + QStringLiteral("\r\n\r\n\"") + path +
                          QStringLiteral("\"\r\n"));
        return false;
    }
    QString bookmarks, linemarks;
    CollectMarks(memo, bookmarks, linemarks);
    // The text as it would be saved, read back in place of the file.
    QBuffer saved;
    if (!bReopenFile) {
        saved.open(QIODevice::WriteOnly);
        // A document read as bytes gives its bytes back (one per character); as text the bytes 80-9F of the
        // system code page would come back as "?".
        if (memo->BinaryMode()) memo->Lines()->SaveTextToStream(saved);
        else memo->Lines()->SaveToStream(saved);
        saved.close();
        saved.open(QIODevice::ReadOnly);
    }
    TQvMemoStrings& store = *memo->Lines();
    memo->SetLetRefresh(false);
    memo->SuspendThread(true);
    if (Enc != 0) {
        memo->SetHexView(false);
        memo->SetBinaryModeField(false);
        memo->SetIsOpenedAsBinaryFile(false);
        if (OnHexSearchMode) OnHexSearchMode(false);
        store.SetCodePage(std::uint32_t(Enc));
        memo->SetUseBOM(Bom);
        if (AWrap == 0 || AWrap == 1) memo->SetWordWrapField(AWrap == 1);
    } else {
        memo->SetBinaryModeField(true);
        memo->SetHexViewField(true);
        if (OnHexSearchMode) OnHexSearchMode(true);
        store.SetCodePage(std::uint32_t(AnsiCodePage::SystemAnsiCodePage()));
        memo->SetUseBOM(false);
    }
    // An 8-bit document of DOS characters is read as text of the chosen code page.
    memo->SetIsASCII(false);
    QString statusText;
    FSyntax->SetSyntaxStyle(Enc != 0 ? LowerExt(path) : QStringLiteral(".txt"), memo, statusText, true);
    memo->SetLetRefresh(true);
    try {
        store.LoadFromFile(path, false, bReopenFile ? nullptr : &saved);
    } catch (const std::exception& e) {
        memo->SuspendThread(false);
        FHost.ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    // The text now is the file's: no modified mark, the undo list kept.
    if (bReopenFile) memo->SetModified(false);
    FHost.SetMemoMiscOptions(memo);
    memo->SetBookmarkLines(bookmarks);
    memo->SetLinemarkLines(linemarks);
    memo->UpdateFoldData(true);
    memo->SuspendThread(false);
    memo->Invalidate();
    if (FHost.Tracing())
        FHost.Trace(QStringLiteral("ReopenDocumentWithEncoding() - CP=%1 | Lines=%2 | Text=%3")
                        .arg(store.CodePage())
                        .arg(store.Count())
                        .arg(TextDigest(memo)));
    PageControlChanged(nullptr, nullptr, true);
    return true;
}

bool TDocuments::ConvertToCodePage(int CodePage) {
    TQvDocumentMemo* memo = GetMemoControl(true, false);
    if (!memo) return false;
    bool ok = true;
    try {
        memo->UpdateForCodePage(CodePage);
    } catch (const std::exception&) {
        ok = false;
        FHost.ShowMessage(Text("Messages", "163", "The text could not be converted to the code page."));
    }
    PageControlChanged(nullptr, nullptr, true);
    return ok;
}

bool TDocuments::ReadFileAsBinary(TQvDocumentMemo* Memo) {
    if (!Memo) return false;
    const QString path = Memo->FilePath();
    if (!Readable(path)) {
        FHost.ShowMessage(Text("Messages", "011", "Could not open the file!") + QStringLiteral("\r\n\r\n\"") + path +
                          QStringLiteral("\"\r\n"));
        return false;
    }
    TQvMemoStrings& store = *Memo->Lines();
    // What the text view returns to.
    Memo->FTextModeEncoding = store.CodePage();
    Memo->FTextModeEncodingBOM = Memo->UseBOM();
    Memo->FTextModeWordWrap = Memo->WordWrap();
    Memo->SetLetRefresh(false);
    Memo->SuspendThread(true);
    store.SetSaveUnicode(false);
    store.SetSaveBigUnicode(false);
    store.SetSaveUTF(false);
    store.SetSaveCodePage(false);
    store.SetCodePage(std::uint32_t(AnsiCodePage::SystemAnsiCodePage()));
    TMemIniFileW& ini = FHost.Settings();
    Memo->SetHexBytesPerRow(ini.ReadInteger(QStringLiteral("Hex General"), QStringLiteral("BinaryBytesPerRow"), 16));
    Memo->SetHexBytesPerColumn(ini.ReadInteger(QStringLiteral("Hex General"), QStringLiteral("BinaryBytesPerColumn"), 1));
    Memo->SetHexTextAsAscii(ini.ReadBool(QStringLiteral("Hex General"), QStringLiteral("BinaryAscii"), false));
    Memo->SetCodePageXML(-1);
    Memo->SetBinaryModeField(true);
    Memo->SetHexViewField(true);
    QString statusText;
    FSyntax->SetSyntaxStyle(QStringLiteral(".txt"), Memo, statusText, true);
    Memo->SetIsASCII(false);
    Memo->SetLetRefresh(true);
    try {
        store.LoadFromFile(path, true);
    } catch (const std::exception& e) {
        Memo->SuspendThread(false);
        FHost.ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    Memo->SetModified(false);
    Memo->SuspendThread(false);
    Memo->Invalidate();
    FHost.SetStatusText(1, Text("Templates", "0005", "Binary"));
    return true;
}

void TDocuments::ReadEditorConfig(TQvDocumentMemo* Memo) {
    if (!Memo) return;
    if (!FEditorConfig) FEditorConfig = std::make_unique<TEditorConfig>();
    FEditorConfig->ReadPropertiesFor(Memo);
}
