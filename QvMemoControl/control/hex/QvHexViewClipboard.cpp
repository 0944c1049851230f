// The hex view's plain copy, cut and paste. A binary document's bytes travel as they are: under a type of our own
// beside a Latin-1 text twin (one character per byte), so that no byte is lost to a code page or cut at a zero,
// and a copy pasted back into a binary document gives every byte again.
#include "QvHexView.h"

#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/control/QvMemoClipboardAccess.h"

#include <QClipboard>
#include <QMimeData>

namespace {

QByteArray BytesOf(const QString& units)
{
    QByteArray bytes;
    bytes.reserve(units.size());
    for (QChar c : units) bytes += char(c.unicode() & 0xFF);
    return bytes;
}

}  // namespace

QString TQvHexView::CopyToClipboard()
{
    const QString ws = GetSelText(false);
    if (FCore->OnClipboard) {
        QString handed = ws;
        bool user = false;
        FCore->OnClipboard(nullptr, handed, user);
        if (user) return ws;
    }
    if (ws.isEmpty()) return ws;
    QClipboard* clip = ReachSystemClipboard(FCore);
    if (!clip) return ws;
    auto* mime = new QMimeData;
    if (IsText()) {
        mime->setText(ws);
    } else {
        const QByteArray bytes = BytesOf(ws);
        mime->setData(QLatin1String(kBytesMime), bytes);
        mime->setText(QString::fromLatin1(bytes));
    }
    clip->setMimeData(mime);
    return ws;
}

QString TQvHexView::CutToClipboard()
{
    const QString ws = CopyToClipboard();
    if (GetSelectionLength() > 0) DeleteSelection(true);
    return ws;
}

void TQvHexView::PasteFromClipboard()
{
    SyncTextPosition();
    if (FCore->OnClipboard) {
        QString ws;
        bool user = false;
        FCore->OnClipboard(nullptr, ws, user);
        if (user) {
            FCore->SetSelectionText(ws);
            FCore->Store().GetHexCount();
            SetSelection();
            return;
        }
    }
    QClipboard* clip = ReachSystemClipboard(FCore);
    if (!clip) return;
    const QMimeData* mime = clip->mimeData();
    QString text;
    if (mime && !IsText() && mime->hasFormat(QLatin1String(kBytesMime)))
        text = QString::fromLatin1(mime->data(QLatin1String(kBytesMime)));
    else if (mime && mime->hasText())
        text = IsText() ? mime->text() : QString::fromLatin1(mime->text().toLatin1());
    if (!text.isEmpty()) FCore->SetSelectionText(text);
    FCore->Store().GetHexCount();
    SetSelection();
    FCore->ResizeScrollBars(false, 0);
    FLetInvalidate = true;
    Repaint();
    PlaceCaret(true);
}
