#include "app/terminal/engine/TerminalText.h"

#include <algorithm>

namespace TerminalText {

QString ShellQuote(const QString& Text) {
    QString s = Text;
    s.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + s + u'\'';
}

QString ChangeFolderCommand(const QString& Folder) {
    // "--": a folder whose name starts with "-" is no option of cd.
    return QStringLiteral("cd -- ") + ShellQuote(Folder) + QStringLiteral("\r\n");
}

bool AddToHistory(QStringList& List, int& Index, const QString& S) {
    bool taken = false;
    if (!S.isEmpty()) {
        Index = std::clamp(Index, 0, std::max(0, int(List.size()) - 1));
        const bool repeat = List.size() > 1 && List.at(List.size() - 2) == S;
        if (!repeat) {
            if (List.isEmpty()) List.append(S);
            else List.last() = S;
            List.append(QString());
            taken = true;
        }
    }
    Index = std::max(0, int(List.size()) - 1);
    return taken;
}

void TrimHistory(QStringList& List, int Max) {
    for (int i = int(List.size()) - 2; i >= 0; --i)
        if (List.at(i).isEmpty()) List.removeAt(i);
    while (List.size() > Max) List.removeFirst();
}

bool IsPromptLine(const QString& Line) {
    QStringView l = QStringView(Line);
    while (!l.isEmpty() && (l.back() == u' ' || l.back() == u'\t')) l.chop(1);
    return l.endsWith(u'>') || l.endsWith(u"(Pdb)");
}

QString FolderFromPrompt(const QString& Line, bool PowerShell) {
    QString l = Line;
    while (!l.isEmpty() && (l.back() == u' ' || l.back() == u'\t')) l.chop(1);
    if (!l.endsWith(u'>')) return QString();
    l.chop(1);
    if (PowerShell) {
        if (!l.startsWith(QStringLiteral("PS "))) return QString();
        l = l.mid(3);
    }
    return l;
}

bool TakeClearScreen(QString& Text) {
    const qsizetype ff = Text.indexOf(u'\f');
    if (ff >= 0) {
        Text = Text.mid(ff + 1);
        return true;
    }
    for (const QString& word : {QStringLiteral("cls\r\n"), QStringLiteral("clear\r\n")}) {
        const qsizetype at = Text.indexOf(u' ' + word);
        if (at >= 0) {
            Text = Text.mid(at + 1 + word.size());
            return true;
        }
        if (Text.startsWith(word)) {
            Text = Text.mid(word.size());
            return true;
        }
    }
    return false;
}

bool IsExitCommand(const QString& Text, const QString& LineBreak) {
    return Text.size() == 4 + LineBreak.size() && Text.endsWith(LineBreak) &&
           Text.left(4).compare(QStringLiteral("exit"), Qt::CaseInsensitive) == 0;
}

QList<TFavorite> ParseFavorites(const QStringList& Lines) {
    QList<TFavorite> list;
    for (const QString& line : Lines) {
        const qsizetype bar = line.indexOf(u'|');
        if (bar < 0) continue;
        list.append({line.left(bar), line.mid(bar + 1)});
    }
    return list;
}

QList<TPasteItem> FillPasteItems(const QList<QPair<QString, QString>>& Items, const TPasteValues& Values) {
    const QList<QPair<QString, QString>> holders{{QStringLiteral("<projDir>"), Values.ProjDir},
                                                 {QStringLiteral("<docPath>"), Values.DocPath},
                                                 {QStringLiteral("<docDir>"), Values.DocDir},
                                                 {QStringLiteral("<docName>"), Values.DocName},
                                                 {QStringLiteral("<docExt>"), Values.DocExt}};
    QList<TPasteItem> out;
    int header = -1;
    bool groupShown = false;
    auto closeGroup = [&] {
        if (header >= 0 && !groupShown) out[header].Hidden = true;
    };
    for (const auto& [name, raw] : Items) {
        TPasteItem item;
        item.Name = name;
        if (raw.isEmpty()) {
            closeGroup();
            item.Header = true;
            header = int(out.size());
            groupShown = false;
            out.append(item);
            continue;
        }
        QString v = raw;
        for (const auto& [holder, value] : holders) {
            if (!v.contains(holder)) continue;
            if (value.isEmpty()) item.Hidden = true;
            // Each value is one shell word, whatever its characters.
            v.replace(holder, ShellQuote(value));
        }
        v.replace(QStringLiteral("<linefeed>"), QStringLiteral("\r\n"));
        if (v.contains(QStringLiteral("<Enter>"))) {
            item.Run = true;
            v.remove(QStringLiteral("<Enter>"));
        }
        item.Value = v;
        if (!item.Hidden) groupShown = true;
        out.append(item);
    }
    closeGroup();
    return out;
}

}  // namespace TerminalText

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace TerminalText {

QStringList ReadLines(const QString& Path, bool* Mark) {
    if (Mark) *Mark = false;
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    QString text;
    if (auto enc = QStringConverter::encodingForData(bytes)) {
        if (Mark) *Mark = true;
        QStringDecoder d(*enc);
        text = d.decode(bytes);
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    } else {
        text = QStringDecoder(QStringDecoder::System).decode(bytes);
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty() && text.endsWith(u'\n')) lines.removeLast();
    return lines;
}

bool WriteLines(const QString& Path, const QStringList& Lines, bool Mark) {
    QSaveFile f(Path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray out;
    if (Mark) out = QByteArray("\xEF\xBB\xBF");
    for (const QString& l : Lines) out += l.toUtf8() + "\r\n";
    f.write(out);
    return f.commit();
}

}  // namespace TerminalText
