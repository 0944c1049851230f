// The difference files' reader and the writer's encoding, without the editor (the fuzz target links them alone).
#include "DiffFiles.h"

#include "common/CharsetMap.h"
#include "platform/AnsiCodePage.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <limits>

namespace DiffFiles {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool IsOwnHeader(const QStringList& Lines, int i)
{
    const QString& s = Lines[i];
    if (!(s.startsWith(QLatin1String("[+] (line")) || s.startsWith(QLatin1String("[-] (line")) ||
          s.startsWith(QLatin1String("[~] (line"))))
        return false;
    return i == 0 || Lines[i - 1].isEmpty();
}

// Decimal digits from Pos on; false when there are none or they do not fit an int.
bool ReadNumber(const QString& S, qsizetype Pos, int& Value)
{
    qint64 v = 0;
    qsizetype i = Pos;
    while (i < S.size() && S[i] >= u'0' && S[i] <= u'9') {
        v = v * 10 + (S[i].unicode() - u'0');
        if (v > std::numeric_limits<int>::max()) return false;
        ++i;
    }
    if (i == Pos) return false;
    Value = int(v);
    return true;
}

// A body line of the normal format without its marker and, when there, the blank the POSIX tools write after it.
QString Unmarked(const QString& S)
{
    return S.size() > 1 && S[1] == u' ' ? S.mid(2) : S.mid(1);
}

}  // namespace

QStringList ReadLines(const QByteArray& Bytes)
{
    QString text;
    // One mark says the encoding and goes; a U+FEFF after it is text (the decoders would drop a second one too).
    const auto marked = [&Bytes](QStringConverter::Encoding E, int Mark) {
        QStringDecoder d(E, QStringConverter::Flag::ConvertInitialBom);
        return QString(d(Bytes.mid(Mark)));
    };
    if (Bytes.startsWith("\xEF\xBB\xBF")) {
        text = marked(QStringConverter::Utf8, 3);
    } else if (Bytes.startsWith("\xFF\xFE")) {
        text = marked(QStringConverter::Utf16LE, 2);
    } else if (Bytes.startsWith("\xFE\xFF")) {
        text = marked(QStringConverter::Utf16BE, 2);
    } else {
        QStringDecoder d(QStringConverter::Utf8);
        text = d(Bytes);
        if (d.hasError()) text = AnsiCodePage::ToUnicode(Bytes);
    }
    if (text.isEmpty()) return {};
    // The lines of a CR LF document's normal diff end in CR CR LF: the first CR is the document's.
    static const QRegularExpression breaks(QStringLiteral("\r\r\n|\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    if (lines.size() > 0 && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QList<TBlock> ParseOwnFormat(const QStringList& Lines)
{
    QList<TBlock> blocks;
    const int n = int(Lines.size());
    for (int i = 0; i < n; ++i) {
        if (!IsOwnHeader(Lines, i)) continue;
        int j = i + 1;
        while (j < n && !IsOwnHeader(Lines, j)) ++j;
        const int end = j < n ? j - 2 : n - 1;
        const QString& h = Lines[i];
        const qsizetype close = h.indexOf(u')');
        bool ok = false;
        const int number = close >= 10 ? h.mid(10, close - 10).toInt(&ok) : 0;
        if (ok && number > 0) {
            TBlock b;
            b.Kind = h[1] == u'+' ? TBlockKind::Add : h[1] == u'-' ? TBlockKind::Delete : TBlockKind::Change;
            b.Row = number - 1;
            for (int k = i + 1; k <= end; ++k) b.Body << Lines[k];
            b.OldRows = int(b.Body.size());
            blocks << b;
        }
        i = std::max(i, end);
    }
    return blocks;
}

// A remark line ("\\ No newline at end of file") inside a block belongs to it and is passed over; one standing
// alone is a command line without a number.
QList<TBlock> ParseUnixFormat(const QStringList& Lines)
{
    QList<TBlock> blocks;
    const int n = int(Lines.size());
    auto begins = [&Lines](int i, QChar c) { return !Lines[i].isEmpty() && Lines[i][0] == c; };
    int i = 0;
    while (i < n) {
        const QString& s = Lines[i];
        if (s.isEmpty() || s[0] == u'-' || s[0] == u'<' || s[0] == u'>') {
            ++i;
            continue;
        }
        QChar letter = s.contains(u'a') ? u'a' : s.contains(u'd') ? u'd' : s.contains(u'c') ? u'c' : QChar();
        if (letter.isNull()) {
            ++i;
            continue;
        }
        int number = 0;
        const bool numbered = ReadNumber(s, s.indexOf(letter) + 1, number);
        TBlock b;
        int j = i + 1;
        // A remark stands for the side of the line before it.
        auto remark = [&](int at) {
            if (at <= i + 1) return;
            if (begins(at - 1, u'<')) b.OldOpenEnd = true;
            else if (begins(at - 1, u'>')) b.NewOpenEnd = true;
        };
        if (letter == u'a') {
            b.Kind = TBlockKind::Add;
            b.Row = number - 1;
            for (; j < n && (begins(j, u'>') || begins(j, u'\\')); ++j)
                if (!begins(j, u'\\')) b.Body << Unmarked(Lines[j]);
                else remark(j);
        } else if (letter == u'd') {
            b.Kind = TBlockKind::Delete;
            b.Row = number;
            for (; j < n && (begins(j, u'<') || begins(j, u'\\')); ++j)
                if (!begins(j, u'\\')) b.Body << Unmarked(Lines[j]);
                else remark(j);
            b.OldRows = int(b.Body.size());
        } else {
            b.Kind = TBlockKind::Change;
            b.Row = number - 1;
            for (; j < n && (begins(j, u'<') || begins(j, u'-') || begins(j, u'>') || begins(j, u'\\')); ++j) {
                if (begins(j, u'>')) b.Body << Unmarked(Lines[j]);
                else if (begins(j, u'<')) ++b.OldRows;
                else if (begins(j, u'\\')) remark(j);
            }
        }
        if (numbered && b.Row >= 0) blocks << b;
        i = j;
    }
    return blocks;
}

QString DeletionExcerpt(const QString& BodyText)
{
    QString t = BodyText;
    if (t.size() <= 120) {
        for (int k = 0; k < 2 && !t.isEmpty() && (t.endsWith(u'\r') || t.endsWith(u'\n')); ++k) t.chop(1);
    } else {
        static const QString breakChars = QStringLiteral("\t\n\r ),.>]}") + QChar(0x00A0);
        qsizetype cut = 60;
        for (qsizetype i = 119; i >= 60; --i)
            if (breakChars.contains(t[i])) {
                cut = i + 1;
                break;
            }
        t = t.left(cut) + QStringLiteral("...");
    }
    const QString dots(15, QChar(0x00B7));
    return kCrLf + dots + kCrLf + t + kCrLf + dots;
}

QByteArray EncodeLines(const QString& Text, int CodePage, bool Bom, bool KeepBreaks)
{
    // A CR before the break is text: the normal diff of a CR LF document keeps it in its lines, for patch.
    QString all;
    if (KeepBreaks) {
        all = Text;
    } else {
        QStringList lines = Text.split(QRegularExpression(QStringLiteral("\r\n|\n")));
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        for (const QString& l : lines) all += l + kCrLf;
    }
    auto encoded = [&all, Bom](QStringConverter::Encoding E, const char* Mark) {
        QStringEncoder e(E);
        return (Bom ? QByteArray(Mark) : QByteArray()) + QByteArray(e(all));
    };
    switch (CodePage) {
    case 65001: return encoded(QStringConverter::Utf8, "\xEF\xBB\xBF");
    case 1200: return encoded(QStringConverter::Utf16LE, "\xFF\xFE");
    case 1201: return encoded(QStringConverter::Utf16BE, "\xFE\xFF");
    default: return WideToCodePage(all, CodePage == 0 ? AnsiCodePage::SystemAnsiCodePage() : CodePage);
    }
}

}  // namespace DiffFiles
