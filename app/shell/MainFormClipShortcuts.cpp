// Clip shortcuts: the key of a Keys.txt line inserts its clip into the active editor, or opens the popup of its
// clip folder at the caret. Keys.txt and Clips.XML are read at the moment of the key, so a shortcut always
// inserts the text as last saved.
#include "AutoClipFolderForm.h"
#include "DataFolder.h"
#include "MainForm.h"

#include "app/clips/ClipLibrary.h"
#include "app/clips/forms/ClipInsert.h"
#include "app/commands/MainCommands.h"
#include "app/settings/KeyboardMap.h"
#include "common/QvIniFiles.h"
#include "QvMemoControl/control/QvMemoFull.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QXmlStreamReader>

namespace {
QString ClipShortcutFolder() { return GetUserDataFolder() + QStringLiteral("/Data/Clips"); }

// Keys.txt in its encoding: UTF-8 with a byte-order mark, else the system code page.
QStringList ReadClipKeyLines(const QString& FileName, bool& Ok)
{
    QFile f(FileName);
    Ok = f.open(QIODevice::ReadOnly);
    if (!Ok) return {};
    QByteArray data = f.readAll();
    QString text;
    if (data.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(data.mid(3));
    else
        text = QString::fromLocal8Bit(data);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}
}  // namespace

bool TMainForm::ClipFromShortcut(const QKeySequence& Keys)
{
    const QString file = ClipShortcutFolder() + QStringLiteral("/Keys.txt");
    if (Keys.isEmpty() || !QFileInfo::exists(file)) return false;
    bool ok = false;
    QStringList lines = ReadClipKeyLines(file, ok);
    if (!ok) return false;
    int index = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const qsizetype bar = lines[i].indexOf(u'|');
        if (bar < 0) continue;
        const std::uint16_t code = KeyTextToShortCut(lines[i].left(bar));
        if (code != 0 && ShortCutToKeys(code) == Keys) {
            index = i;
            break;
        }
    }
    if (index < 0) return false;
    const QString rest = lines[index].mid(lines[index].indexOf(u'|') + 1);
    if (rest.isEmpty()) {
        // A key left without its clip: the line goes on its first press.
        lines.removeAt(index);
        Clips::WriteKeysFile(file, lines);
        return false;
    }
    const qsizetype last = rest.lastIndexOf(u'|');
    if (last < 0) return false;
    const QString tail = rest.mid(last + 1);
    if (tail.startsWith(u'#')) {
        ShowClipFolderPopup(rest.left(last), tail);
        return false;
    }
    // The parts before and after the old selection place join to the stored text; the number only split them.
    const QString stored = rest.left(last);
    TQvMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    if (!memo || memo->ReadOnly()) return false;
    TMemoClipVariableSource source(memo, [this](const QString& S, const QString& K, const QString& D) {
        return LanguageText(S, K, D);
    }, this);
    return InsertClipText(memo, QString(), stored, source);
}

void TMainForm::ShowClipFolderPopup(const QString& Caption, const QString& Id)
{
    TQvMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    const QString file = ClipShortcutFolder() + QStringLiteral("/Clips.XML");
    if (!memo || !QFileInfo::exists(file)) return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray data = f.readAll();
    // The folder: the first clip folder, depth first, with this caption and id; its clips in document order.
    std::vector<TAutoClipFolderForm::TAutoItem> items;
    QXmlStreamReader x(data);
    int depth = 0, folderDepth = -1;
    bool found = false, done = false;
    while (!x.atEnd() && !done) {
        x.readNext();
        if (x.isStartElement()) {
            ++depth;
            if (x.name() != u"item") continue;
            const QXmlStreamAttributes a = x.attributes();
            const int kind = a.value(QStringLiteral("imageIndex")).toInt();
            if (!found) {
                if (kind == Clips::ckFolder && a.value(QStringLiteral("text")) == Caption &&
                    a.value(QStringLiteral("id")) == Id) {
                    found = true;
                    folderDepth = depth;
                }
            } else if (depth == folderDepth + 1 && kind > 0) {
                items.push_back({a.value(QStringLiteral("text")).toString(), a.value(QStringLiteral("valueA")).toString(),
                                 a.value(QStringLiteral("valueB")).toString()});
            }
        } else if (x.isEndElement()) {
            if (found && depth == folderDepth) done = true;
            --depth;
        }
    }
    if (x.hasError() && !done) {
        // A library that does not parse: told with its place, and no popup.
        const QString fmt = LanguageText(QStringLiteral("Misc"), QStringLiteral("8601"),
                                         QStringLiteral("The clip library %1 could not be read (line %2): %3"));
        QMessageBox::warning(this, QStringLiteral("Quillon"),
                             fmt.arg(QDir::toNativeSeparators(file)).arg(x.lineNumber()).arg(x.errorString()));
        return;
    }
    const QPointer<TQvMemo> editor = memo;
    auto* popup = new TAutoClipFolderForm(this, SettingsIni.get(), [this, editor](const QString& Stored) {
        if (!editor) return;
        TMemoClipVariableSource source(editor, [this](const QString& S, const QString& K, const QString& D) {
            return LanguageText(S, K, D);
        }, this);
        InsertClipText(editor, QString(), Stored, source);
        editor->setFocus();
    });
    FAutoClipFolderForm = popup;
    popup->FList = std::move(items);
    // Below the caret's line, at its column; kept inside the editor's right edge and above its bottom.
    const QRect caret = memo->CaretRect();
    const int cellH = caret.isEmpty() ? memo->fontMetrics().height() : caret.height() + 2;
    const int cellW = std::max(1, memo->fontMetrics().horizontalAdvance(u'W'));
    QPoint local = caret.isEmpty() ? QPoint(memo->GutterWidth(), memo->RulerHeight() + cellH)
                                   : QPoint(caret.left(), caret.top() - 1 + cellH);
    const QPoint origin = memo->mapToGlobal(QPoint(0, 0));
    QPoint p = memo->mapToGlobal(local);
    if (p.x() + popup->width() > origin.x() + memo->width() - 5) p.setX(origin.x() + memo->width() - 5 - popup->width());
    if (p.y() + popup->height() > origin.y() + memo->height() + 65) p.setY(p.y() - (popup->height() + 2 * cellW - 5));
    p.setX(std::max(p.x(), origin.x()));
    popup->move(p);
    popup->show();
}
