// The to-do scan: reading a file, the four comment rules, the scan thread.
#include "TodoScan.h"

#include "common/QvUniUtils.h"
#include "common/unitCharsetMap.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>

namespace {

// 1-based position of Sub in S from the 1-based From on; 0 when absent.
int Pos(const QString& Sub, const QString& S, int From = 1) {
    if (Sub.isEmpty() || From < 1) return 0;
    return int(S.indexOf(Sub, From - 1)) + 1;
}

// The keyword from Start on: "TODO", else "NOTE"; Column 0 when neither.
void FindKeyword(const QString& Line, int Start, int& Column, bool& IsTodo) {
    Column = Pos(QStringLiteral("TODO"), Line, Start);
    IsTodo = Column > 0;
    if (!IsTodo) Column = Pos(QStringLiteral("NOTE"), Line, Start);
}

// One pass over the line: does "TODO" or "NOTE" stand in it?
bool HasKeyword(const QString& Line) {
    const char16_t* d = reinterpret_cast<const char16_t*>(Line.constData());
    const qsizetype n = Line.size();
    for (qsizetype i = 0; i + 3 < n; ++i) {
        if (d[i + 1] != u'O') continue;
        if ((d[i] == u'T' && d[i + 2] == u'D' && d[i + 3] == u'O') || (d[i] == u'N' && d[i + 2] == u'T' && d[i + 3] == u'E'))
            return true;
    }
    return false;
}

// The same over bytes, in one pass: every "O" (rare in source text) is looked at with its neighbours.
bool BytesHaveKeyword(const QByteArray& Bytes) {
    const char* d = Bytes.constData();
    const char* end = d + Bytes.size();
    for (const char* p = d + 1; p + 2 < end; ++p) {
        p = static_cast<const char*>(memchr(p, 'O', size_t(end - 2 - p)));
        if (!p) return false;
        if ((p[-1] == 'T' && p[1] == 'D' && p[2] == 'O') || (p[-1] == 'N' && p[1] == 'T' && p[2] == 'E')) return true;
    }
    return false;
}

bool LeadsLine(const QString& Line, int Column) {
    for (int i = 0; i < Column - 1; ++i)
        if (Line[i].unicode() >= 33) return false;
    return true;
}

// From the keyword to the character before Closer when it follows, else to the line end; Closed says which.
QString Cut(const QString& Line, int Column, const QString& Closer, bool* Closed = nullptr) {
    const int c = Closer.isEmpty() ? 0 : Pos(Closer, Line, Column);
    if (Closed) *Closed = c > 0;
    return c > 0 ? Line.mid(Column - 1, c - Column) : Line.mid(Column - 1);
}

struct TSyntax {
    char Rule = 0;  // 'A' to 'D'; 0: not scanned
    QString Open1, Close1, Open2, Close2;  // block comments (rule C: the opener list, "//" without a closer)
    QString Line1, Line2;                  // line-comment openers
    bool ToLineEnd = false;                // .csv: text always to the line end
    QList<QPair<QString, QString>> Openers;  // rule C
};

TSyntax SyntaxOf(const QString& FileName) {
    const QString name = QFileInfo(FileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString ext = dot < 0 ? QString() : name.mid(dot).toLower();
    TSyntax s;
    auto in = [&ext](std::initializer_list<const char*> L) {
        for (const char* e : L)
            if (ext == QLatin1String(e)) return true;
        return false;
    };
    if (in({".h", ".hpp", ".c", ".cpp", ".cs", ".jav", ".java", ".js", ".ts", ".jsx", ".tsx"})) {
        s.Rule = 'A';
        s.Open1 = QStringLiteral("/*");
        s.Close1 = QStringLiteral("*/");
        s.Line1 = QStringLiteral("//");
    } else if (ext == QLatin1String(".csv")) {
        s.Rule = 'A';
        s.Open1 = s.Close1 = QStringLiteral("###");
        s.Line1 = QStringLiteral("#");
        s.ToLineEnd = true;
    } else if (in({".php", ".tpl"})) {
        s.Rule = 'B';
        s.Open1 = QStringLiteral("/*");
        s.Close1 = QStringLiteral("*/");
        s.Open2 = QStringLiteral("<!--");
        s.Close2 = QStringLiteral("-->");
        s.Line1 = QStringLiteral("//");
        s.Line2 = QStringLiteral("#");
    } else if (ext == QLatin1String(".pas")) {
        s.Rule = 'B';
        s.Open1 = QStringLiteral("(*");
        s.Close1 = QStringLiteral("*)");
        s.Open2 = QStringLiteral("<!--");
        s.Close2 = QStringLiteral("-->");
        s.Line1 = QStringLiteral("//");
        s.Line2 = QStringLiteral("{");
    } else if (in({".htm", ".html", ".shtml", ".xhtml", ".xml"})) {
        s.Rule = 'C';
        s.Openers = {{QStringLiteral("<!--"), QStringLiteral("-->")}, {QStringLiteral("//"), QString()},
                     {QStringLiteral("/*"), QStringLiteral("*/")}};
    } else if (in({".css", ".less", ".sass"})) {
        s.Rule = 'C';
        s.Openers = {{QStringLiteral("/*"), QStringLiteral("*/")}};
    } else if (in({".vb", ".vbs", ".asp", ".aspx"})) {
        s.Rule = 'D';
        s.Line1 = QStringLiteral("'");
    } else if (ext == QLatin1String(".ini")) {
        s.Rule = 'D';
        s.Line1 = QStringLiteral(";");
    }
    return s;
}

}  // namespace

int TodoNumber(const QString& Text) {
    // Four characters (the bare keyword) give 1; "TODO3" is read as 3, its sixth character taken as none.
    if (Text.size() < 5) return 1;
    const QChar c5 = Text[4], c6 = Text.size() > 5 ? Text[5] : QChar();
    if ((c5 == u',' && c6 == u'2') || c5 == u'2') return 2;
    if ((c5 == u',' && c6 == u'3') || c5 == u'3') return 3;
    return 1;
}

QStringList TodoReadLines(const QByteArray& Bytes) {
    if (Bytes.isEmpty()) return {};
    QString text;
    const quint8 b0 = quint8(Bytes[0]), b1 = Bytes.size() > 1 ? quint8(Bytes[1]) : quint8(0);
    if (Bytes.size() >= 2 && ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF))) {
        const bool big = b0 == 0xFE;
        const qsizetype n = (Bytes.size() - 2) / 2;
        text.resize(n);
        for (qsizetype i = 0; i < n; ++i) {
            const auto lo = quint8(Bytes[2 + 2 * i]), hi = quint8(Bytes[3 + 2 * i]);
            text[i] = QChar(big ? char16_t(lo << 8 | hi) : char16_t(hi << 8 | lo));
        }
        while (!text.isEmpty() && (text[0] == QChar(0xFEFF) || text[0] == QChar(0xFFFE))) text.remove(0, 1);
    } else if (Bytes.size() > 2 && Bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(Bytes.mid(3));
    } else {
        bool sevenBit = false;
        if (IsUtf8Buffer(Bytes, sevenBit))
            text = QString::fromUtf8(Bytes);
        else
            unitCharsetMap::DecodeAnsi(Bytes, text, 0);
    }
    // Split at CR LF, LF and CR; a final line break opens no line.
    QStringList lines;
    const QChar* d = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i].unicode();
        if (c != u'\n' && c != u'\r') continue;
        lines << QString(d + start, i - start);
        if (c == u'\r' && i + 1 < n && d[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < n) lines << QString(d + start, n - start);
    return lines;
}

void TodoScanLines(const QString& FileName, const QStringList& Lines, QList<TTodoItem>& Items) {
    const TSyntax s = SyntaxOf(FileName);
    if (!s.Rule) return;
    auto take = [&](int Line, int Column, bool IsTodo, const QString& Text) {
        TTodoItem t;
        t.Filename = FileName;
        t.Line = Line;
        t.Column = Column;
        t.Text = Text;
        t.IsTodo = IsTodo;
        t.TodoNr = TodoNumber(Text);
        Items << t;
    };
    bool inBlock = false;
    int kind = 0;
    for (int i = 0; i < Lines.size(); ++i) {
        const QString& line = Lines[i];
        if (line.isEmpty()) continue;
        // A line without a keyword gives nothing: rules C and D skip it, rules A and B only follow their blocks.
        if (!HasKeyword(line)) {
            if (s.Rule == 'C' || s.Rule == 'D') continue;
            int a = Pos(s.Open1, line);
            if (s.Rule == 'B') {
                if (a > 0) kind = 1;
                else a = Pos(s.Open2, line);
            }
            if (a > 0) {
                inBlock = true;
                if (s.Rule == 'B' && kind == 0) kind = 2;
            }
            const QString& closer = s.Rule == 'B' && kind != 1 ? s.Close2 : s.Close1;
            if (inBlock && Pos(closer, line) > 0) inBlock = false;
            continue;
        }
        int col = 0;
        bool isTodo = false;
        if (s.Rule == 'C') {
            for (const auto& [open, close] : s.Openers) {
                const int p = Pos(open, line);
                if (p == 0) continue;
                FindKeyword(line, p, col, isTodo);
                if (col > 0) take(i, col, isTodo, Cut(line, col, close));
                break;
            }
            continue;
        }
        if (s.Rule == 'D') {
            const int p = Pos(s.Line1, line);
            if (p == 0) continue;
            FindKeyword(line, p, col, isTodo);
            if (col > 0) take(i, col, isTodo, line.mid(col - 1));
            continue;
        }
        // Rules A and B.
        int a = Pos(s.Open1, line);
        if (s.Rule == 'B') {
            if (a > 0) kind = 1;
            else a = Pos(s.Open2, line);
        }
        int start = a;
        if (start == 0) start = Pos(s.Line1, line);
        if (start == 0 && s.Rule == 'B') start = Pos(s.Line2, line);
        if (a > 0) {
            inBlock = true;
            if (s.Rule == 'B' && kind == 0) kind = 2;
        }
        if (inBlock && start == 0) start = 1;
        const QString& closer = s.Rule == 'B' && kind != 1 ? s.Close2 : s.Close1;
        bool taken = false;
        QString text;
        if (start > 0) {
            FindKeyword(line, start, col, isTodo);
            if (col > 0 && (!inBlock || a > 0 || LeadsLine(line, col))) {
                taken = true;
                if (inBlock && !s.ToLineEnd) {
                    bool closed = false;
                    text = Cut(line, col, closer, &closed);
                    if (closed) inBlock = false;
                } else {
                    text = line.mid(col - 1);
                }
                take(i, col, isTodo, text);
            }
        }
        // A block still open ends when its closer is in the line (in the item's text when one was taken).
        if (inBlock && Pos(closer, taken ? text : line) > 0) inBlock = false;
    }
}

void TodoScanFile(const QString& FileName, QList<TTodoItem>& Items) {
    if (FileName.isEmpty()) return;
    try {
        QFile f(FileName);
        if (!f.exists() || !f.open(QIODevice::ReadOnly)) return;
        const QByteArray bytes = f.readAll();
        // Outside UTF-16 both keywords are the same ASCII bytes in every encoding read here: a file without them
        // holds no item and needs no decoding.
        const bool utf16 = bytes.size() >= 2 && ((quint8(bytes[0]) == 0xFF && quint8(bytes[1]) == 0xFE) ||
                                                 (quint8(bytes[0]) == 0xFE && quint8(bytes[1]) == 0xFF));
        if (!utf16 && !BytesHaveKeyword(bytes)) return;
        TodoScanLines(FileName, TodoReadLines(bytes), Items);
    } catch (...) {
        // A file that cannot be read contributes nothing.
    }
}

TTodoScanThread::TTodoScanThread(const QStringList& Files, int Scan, QObject* Receiver, TResult OnResult)
    : FProjectFiles(Files), FScan(Scan), FReceiver(Receiver), FOnResult(std::move(OnResult)) {
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TTodoScanThread::run() {
    QList<TTodoItem> items;
    for (const QString& file : FProjectFiles) {
        if (FStop) return;
        TodoScanFile(file, items);
    }
    if (FStop || !FOnResult) return;
    // Delivered on the interface thread, and only while the receiver is there.
    const QPointer<QObject> receiver = FReceiver;
    if (!receiver) return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [receiver, cb = FOnResult, scan = FScan, items = std::move(items)] {
            if (receiver) cb(scan, items);
        },
        Qt::QueuedConnection);
}
