// The message list's double click: the document the messages refer to comes forward and its caret goes to the
// position the line names, by the producer's pattern or the HTML checker's position group.
#include "MainForm.h"
#include "app/documents/DocumentMemo.h"

#include "MessageListParse.h"
#include "Trace.h"

#include <QDir>
#include <QFileInfo>

void TMainForm::MessageListBoxDblClick() {
    if (!FDocuments || !MessageListBox || !FHelper) return;
    const QString& path = FHelper->FMessagePath;
    const QString& pattern = FHelper->FMessageParseString;
    // A project command's output (a message folder is set) reads a code at the pattern's start too, as compilers
    // write "file:line:column": an invisible literal in front of both.
    const bool leadingCode = !FHelper->FMessageFolder.isEmpty() && pattern.startsWith(u'%');
    const QString lead = leadingCode ? QStringLiteral("\x01") : QString();
    // 0. A file named by the line that is not open comes from the message folder (or its own full path) first.
    if (MessageListBox->currentRow() >= 0 && !pattern.isEmpty() && pattern != u"_HTML") {
        TMessagePosition probe;
        ParseMessageLine(lead + MessageListBox->CurrentText(), lead + pattern, probe);
        QString file = probe.FileName.trimmed();
        if (!file.isEmpty() && (QFileInfo(file).isAbsolute() || !FHelper->FMessageFolder.isEmpty())) {
            if (QFileInfo(file).isRelative()) file = QDir(FHelper->FMessageFolder).absoluteFilePath(file);
            int page = -1, found = -1;
            FDocuments->FindDocMemo(file, page, found);
            if (page < 0 && QFileInfo(file).isFile()) FDocuments->OpenFile(file);
        }
    }
    // A pattern without a file code refers to the producer's document: opened again when it was closed.
    if (MessageListBox->currentRow() >= 0 && !pattern.isEmpty() && pattern != u"_HTML" && !pattern.contains(QLatin1String("%F")) &&
        QFileInfo(path).isAbsolute() && QFileInfo(path).isFile()) {
        int page = -1, found = -1;
        FDocuments->FindDocMemo(path, page, found);
        if (page < 0) FDocuments->OpenFile(path);
    }
    // 1. The target document.
    TPageControl* pc = nullptr;
    TElTabSheet* tab = nullptr;
    int group = FDocuments->ActiveDocumentView();
    TQvDocumentMemo* active = FDocuments->GetMemoControl();
    if (active && active->IsFullEditor() && !path.isEmpty() && active->FilePath() == path) {
        pc = FDocuments->GetPageControlFromIndex(group);
        tab = pc->ActivePage();
    } else {
        int page = -1, found = -1;
        FDocuments->FindDocMemo(path, page, found);
        if (!path.isEmpty() && page >= 0 && found >= 0) {
            group = found;
            pc = FDocuments->GetPageControlFromIndex(found);
            tab = pc->Page(page);
        } else {
            pc = FDocuments->GetPageControlFromIndex(group);
            tab = pc->ActivePage();
        }
    }
    if (!pc || !tab) return;
    // 2. The line.
    const QString line = MessageListBox->CurrentText();
    if (line.isEmpty()) return;
    auto activate = [&](TElTabSheet* Sheet) {
        ShowEditorPage();
        if (FDocuments->ActiveDocumentView() != group) FDocuments->SetActiveDocumentView(group);
        pc->SetActivePage(Sheet);
        return FDocuments->GetMemoControl();
    };
    // The selection call with its find flag scrolls the target into view the way a find does; an empty
    // selection at the caret is the caret move alone.
    auto putCaret = [&](TQvDocumentMemo* Memo, const std::function<void()>& Move) {
        Move();
        Memo->setFocus();
    };
    // 3. The HTML checker's lines.
    if (pattern == u"_HTML") {
        TQvDocumentMemo* memo = activate(tab);
        TPositionRange r;
        if (!ParseValidatorLine(line, r)) return;
        if (memo && memo->IsFullEditor())
            putCaret(memo, [&] {
                if (r.FirstLine != r.LastLine || r.FirstColumn != r.LastColumn)
                    memo->SetSelection2(r.FirstColumn - 1, r.FirstLine - 1, r.LastColumn, r.LastLine - 1, true, true);
                else
                    memo->SetSelection2(r.LastColumn, r.LastLine - 1, r.LastColumn, r.LastLine - 1, true, true);
            });
        return;
    }
    // 4. Pattern lines.
    TQvDocumentMemo* memo = activate(tab);
    if (pattern.isEmpty()) return;
    TMessagePosition pos;
    const bool full = memo && memo->IsFullEditor();
    pos.Line = full ? memo->CurY() + 1 : 0;
    pos.Column = full ? 1 : 0;
    ParseMessageLine(lead + line, lead + pattern, pos);
    if (!pos.FileName.isEmpty()) {
        const QString name = MessageFileName(pos.FileName);
        for (int i = 0; i < pc->PageCount(); ++i)
            if (pc->tabText(i) == QString(name).replace(u'&', QStringLiteral("&&"))) {
                memo = activate(pc->Page(i));
                break;
            }
    }
    if (memo && memo->IsFullEditor() && pos.Line >= 0 && pos.Column >= 0)
        putCaret(memo, [&] {
            // The line first: the column is kept within the caret's line, which in a new document is the first.
            if (pos.Line - 1 != memo->CurY()) memo->SetCurY(pos.Line - 1);
            memo->SetSelection2(pos.Column - 1, pos.Line - 1, pos.Column - 1, pos.Line - 1, true, true);
        });
    if (memo && TraceMode > 0)
        WriteDebugTrace(QStringLiteral("MessageListBoxDblClick() - %1 | Caret=%2,%3").arg(memo->FilePath()).arg(memo->CurX()).arg(memo->CurY()));
}
