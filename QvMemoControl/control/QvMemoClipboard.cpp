// Copy, cut and paste of the editor control through the system clipboard: plain text, the line-copy marker,
// smart paste, and HTML and RTF pasted as HTML source.
#include "QvMemo.h"

#include "QvMemoClipboardAccess.h"
#include "QvMemoControl/control/unitRTF2HTML.h"
#include "platform/Exception.h"
#include "platform/AnsiCodePage.h"
#include "platform/CodePageConverter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QRegularExpression>

namespace {

const QString kLineMarker = QString(QChar(0)) + QChar(0) + QChar(0) + QChar(1);

// Clipboard HTML may come as UTF-16 with a byte-order mark (some browsers) or as UTF-8 cut at its first zero.
QString DecodeHtmlBytes(QByteArray bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool le = bytes.at(0) == '\xFF';
        QString s;
        s.reserve((bytes.size() - 2) / 2);
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
            const auto a = uchar(bytes.at(i)), b = uchar(bytes.at(i + 1));
            const char16_t u = le ? char16_t(a | (b << 8)) : char16_t(b | (a << 8));
            if (u == 0) break;
            s += QChar(u);
        }
        return s;
    }
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0) bytes.truncate(zero);
    return QString::fromUtf8(bytes);
}

unsigned gOwnClipboardWrites = 0;

}  // namespace

unsigned OwnClipboardWrites() { return gOwnClipboardWrites; }

QClipboard* ReachSystemClipboard(TQvCustomMemo* memo)
{
    QClipboard* c = QGuiApplication::clipboard();
    if (!c) memo->ShowMessage(QStringLiteral("Cannot access the clipboard!"));
    return c;
}

QString ClipboardLineBreaks(const QString& text)
{
    if (!text.contains(u'\r'))
        return text;
    return QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

void PutClipboardText(QClipboard* clip, const QString& text, bool bLineMarker, bool bColumnMarker)
{
    auto* mime = new QMimeData;
    mime->setText(ClipboardLineBreaks(text));
    if (bLineMarker) mime->setData(QLatin1String(TQvCustomMemo::kLineCopyMime), QByteArrayLiteral("1"));
    if (bColumnMarker) mime->setData(QLatin1String(TQvCustomMemo::kColumnBlockMime), QByteArrayLiteral("1"));
    // Counted before the write: the clipboard tells of the change from within setMimeData on some platforms.
    ++gOwnClipboardWrites;
    clip->setMimeData(mime);
}

void SelectCaretLineForCut(TQvCustomMemo& m)
{
    // The whole logical line with its line break: from its first wrap row to the row after its last.
    const int first = m.GetWrapStartLine(m.CurY());
    int last = first;
    while (last + 1 < m.LineCount() && m.GetWrapped(last + 1)) ++last;
    if (last + 1 < m.LineCount())
        m.SetSelectionFields(0, first, 0, last + 1);
    else if (first > 0)
        m.SetSelectionFields(m.LineLength(first - 1), first - 1, m.LineLength(last), last);
    else
        m.SetSelectionFields(0, first, m.LineLength(last), last);
}

// ---- copy and cut ----

QString TQvCustomMemo::ClipWordAtCaret() const
{
    const QString s = LineText(FCurY);
    int a = std::min(FCurX, int(s.size())), b = a;
    auto inWord = [&](QChar c) { return !IsSpaceChar(c) && !IsCachedDelimiter(c); };
    while (a > 0 && inWord(s.at(a - 1))) --a;
    while (b < s.size() && inWord(s.at(b))) ++b;
    return s.mid(a, b - a);
}

QString TQvCustomMemo::CopyToClipboard()
{
    if (FHexView) {
        // A binary document copies the view's bytes; a text document copies its text after the hex selection.
        if (!FHexIntf) return QString();
        if (FBinaryMode) {
            const QString bytes = FHexIntf->CopyToClipboard();
            KbRecord(cmdCopyToClipboard, 0);
            return bytes;
        }
        FHexIntf->SyncTextPosition();
    }
    QString text = Selection();
    if (text.isEmpty() && !FCopyLineToClipboard) text = ClipWordAtCaret();
    bool user = false;
    if (OnClipboard) OnClipboard(nullptr, text, user);
    if (user) return text;
    const bool lineCopy = FCopyLineToClipboard && text.isEmpty();
    if (lineCopy) text = GetUnwrappedLine(GetWrapStartLine(FCurY)) + QStringLiteral("\r\n");
    // The markers of a clip being walked are no text: the copy holds their defaults.
    if (ClipTabs() > 0) text = TextWithoutClipMarkers(text, ClipTabs());
    if (text.isEmpty()) return QString();
    QClipboard* clip = ReachSystemClipboard(this);
    if (!clip) return QString();
    PutClipboardText(clip, text, lineCopy && !FBinaryMode, FColumnMode && !lineCopy);
    if (lineCopy && !FBinaryMode) text += kLineMarker;
    KbRecord(cmdCopyToClipboard, 0);
    return text;
}

QString TQvCustomMemo::CutToClipboard()
{
    if (FReadOnly || !CanEdit()) return QString();
    if (FHexView) {
        if (!FHexIntf) return QString();
        if (FBinaryMode) return FHexIntf->CutToClipboard();
        FHexIntf->SyncTextPosition();
        if (!CanCopy()) return QString();
        const QString text = CopyToClipboard();
        DeleteSelection(true, true, false, false);
        FHexIntf->AfterTextChange();
        return text;
    }
    const bool hadSelection = CanCopy();
    const QString text = CopyToClipboard();
    if (FMultiEditMode && !FMultiCursorList.isEmpty()) {
        MultiEditDelete();
    } else if (hadSelection) {
        FColumnMode ? DeleteColSelection(true, true, false, false) : DeleteSelection(true, true, false, false);
    } else if (FCopyLineToClipboard && !text.isEmpty()) {
        SelectCaretLineForCut(*this);
        DeleteSelection(true, true, false, false);
    }
    return text;
}

// ---- paste ----

void TQvCustomMemo::GetTextFromClipboard(QString& Text, bool& bLineMarker)
{
    Text.clear();
    bLineMarker = false;
    QClipboard* clip = ReachSystemClipboard(this);
    if (!clip) return;
    const QMimeData* mime = clip->mimeData();
    if (!mime || !mime->hasText()) return;
    Text = mime->text();
    if (!FBinaryMode) {
        const qsizetype zero = Text.indexOf(QChar(0));
        if (zero >= 0) Text.truncate(zero);
    }
    bLineMarker = mime->hasFormat(QLatin1String(kLineCopyMime));
}

void TQvCustomMemo::PasteFromClipboard(bool bAddLineFeed)
{
    if (FReadOnly || !CanEdit()) return;
    if (FHexView) {
        if (FHexIntf) FHexIntf->PasteFromClipboard();
        KbRecord(cmdPasteFromClipboard, 0);
        return;
    }
    QString text;
    bool user = false, marker = false;
    if (OnClipboard) OnClipboard(nullptr, text, user);
    if (!user) GetTextFromClipboard(text, marker);
    if (bAddLineFeed) text += QStringLiteral("\r\n");
    if (FMultiEditMode && !FMultiCursorList.isEmpty()) {
        FSmartPaste ? MultiEditSmartPasteText(text, false, false, -1, false) : MultiEditPaste(text);
        KbRecord(cmdPasteFromClipboard, 0);
        return;
    }
    if (!user && !FColumnMode && !FBinaryMode && !FWordWrap) {
        // A block copied in column mode goes in as a block at the caret.
        const QClipboard* clip = ReachSystemClipboard(this);
        const QMimeData* mime = clip ? clip->mimeData() : nullptr;
        if (mime && mime->hasFormat(QLatin1String(kColumnBlockMime))) {
            ColumnPaste(text);
            KbRecord(cmdPasteFromClipboard, 0);
            return;
        }
    }
    const bool refresh = FLetRefresh;
    FLetRefresh = true;
    SmartPasteText(text, marker, false, -1, false);
    FLetRefresh = refresh;
    KbRecord(cmdPasteFromClipboard, 0);
}

void TQvCustomMemo::PasteFromClipboardHTML()
{
    if (FReadOnly || !CanEdit() || FTextDiffMode) return;
    QClipboard* clip = ReachSystemClipboard(this);
    if (!clip) return;
    const QMimeData* mime = clip->mimeData();
    if (!mime || !mime->hasFormat(QStringLiteral("text/html"))) return;
    QString text = DecodeHtmlBytes(mime->data(QStringLiteral("text/html")));
    if (text.isEmpty()) return;
    const qsizetype p = text.indexOf(QLatin1String("<!--StartFragment-->"));
    const qsizetype e = text.indexOf(QLatin1String("<!--EndFragment-->"));
    if (p >= 0 && e >= 0) {
        // Two characters after the start marker and before the end marker go: the CR LF that frames the fragment.
        const qsizetype from = p + 22;
        text = e - 2 > from ? text.mid(from, e - 2 - from) : QString();
    }
    const bool refresh = FLetRefresh;
    FLetRefresh = true;
    SmartPasteText(text, false, false, -1, false);
    FLetRefresh = refresh;
    KbRecord(cmdPasteFromClipboard, 0);
}

void TQvCustomMemo::PasteFromClipboardRTF2HTML()
{
    if (FReadOnly || !CanEdit() || FTextDiffMode) return;
    QClipboard* clip = ReachSystemClipboard(this);
    if (!clip) return;
    QByteArray bytes;
    if (const QMimeData* mime = clip->mimeData()) {
        for (const QString& type : {QStringLiteral("text/rtf"), QStringLiteral("text/richtext"),
                                    QStringLiteral("application/rtf")})
            if (mime->hasFormat(type)) {
                bytes = mime->data(type);
                break;
            }
    }
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0) bytes.truncate(zero);
    const QString rtf = ::MultiByteToWide(AnsiCodePage::SystemAnsiCodePage(), bytes);
    // Pasted rich text is outside input: a malformed document is reported and nothing is pasted.
    QString html;
    try {
        html = RtfToHtml(rtf, 1);
    } catch (const Exception& e) {
        ShowMessage(e.Message());
        return;
    }
    const bool refresh = FLetRefresh;
    FLetRefresh = true;
    SmartPasteText(html, false, false, -1, false);
    FLetRefresh = refresh;
    KbRecord(cmdPasteFromClipboard, 0);
}

// ---- smart paste ----

void TQvCustomMemo::ClipInsert(const QString& text, bool bInsertAtBOL)
{
    // An empty paste leaves a selection alone rather than deleting it.
    if (text.isEmpty()) return;
    InsertSelection(text, false, false, bInsertAtBOL);
}

void TQvCustomMemo::SmartPasteText(const QString& str, bool bInsertAtBOL, bool bForce, int nCurPos,
                                   bool bReplaceSelVariable)
{
    if (FReadOnly || !CanEdit()) return;
    if (FSyncEdit) {
        SyncInsertString(str);
        return;
    }
    if (FOverwrite && FOverwritePasteMode) {
        if (!str.isEmpty()) OverwriteWithString(str);
        return;
    }
    if (FColumnMode && !FBinaryMode) {
        ColumnPaste(str);
        return;
    }
    if (FBinaryMode || !(bForce || FSmartPaste)) {
        ClipInsert(str, bInsertAtBOL);
        return;
    }
    int anchorX = FCurX, anchorY = FCurY;
    if (CanCopy()) {
        if (FSelStartY < FSelEndY || (FSelStartY == FSelEndY && FSelStartX <= FSelEndX)) {
            anchorX = FSelStartX;
            anchorY = FSelStartY;
        } else {
            anchorX = FSelEndX;
            anchorY = FSelEndY;
        }
    }
    // Text from other programs breaks lines with LF alone; every break counts.
    QStringList lines = str.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (QString& l : lines) {
        int t = 0;
        while (t < l.size() && l.at(t) == QLatin1Char('\t')) ++t;
        if (t > 0) l = StringToVisual(l.left(t)) + l.mid(t);
    }
    const QString pad(anchorX, QLatin1Char(' '));
    QString text = lines.first();
    for (qsizetype i = 1; i < lines.size(); ++i) text += QStringLiteral("\r\n") + pad + lines.at(i);
    if (bReplaceSelVariable) {
        const QString sel = Selection();
        if (text.contains(QLatin1String("[[sel]]")))
            text.replace(QLatin1String("[[sel]]"), sel);
        else
            text.replace(QLatin1String("%sel%"), sel);
    }
    ClipInsert(text, bInsertAtBOL);
    if (nCurPos >= 0) {
        int rest = nCurPos;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (rest <= lines.at(i).size() || i == lines.size() - 1) {
                SetTextCursor(anchorX + rest, anchorY + int(i), true);
                break;
            }
            rest -= int(lines.at(i).size()) + 2;
        }
    }
}

// ---- RTF ----

// The converter of the editor module; flags 1 leaves the body element out. The colour-table complaint is shown
// once per conversion.
QString TQvCustomMemo::RtfToHtml(const QString& rtf, int flags)
{
    return ::RtfToHtml(rtf, flags & 1, [this](const QString& text) { ShowMessage(text); });
}
