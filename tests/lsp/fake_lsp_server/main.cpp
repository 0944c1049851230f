// A scripted language server for the tests: Content-Length JSON-RPC on its standard handles, as a TCP client or
// as a TCP listener on 127.0.0.1.
//
//   fake_lsp_server SCRIPT [--tcp-client HOST PORT | --tcp-listen HOST PORT]
//
// Script lines (the rest of a line after the method is its argument; "#" starts a comment line):
//   reply METHOD JSON         the result for requests of METHOD ("none": never answer); default null,
//                             initialize {"capabilities":{}}
//   error METHOD CODE TEXT    answer METHOD with an error object
//   answer METHOD MEMBERS     answer METHOD with {"jsonrpc":"2.0","id":ID,MEMBERS} (an error with data, say)
//   delay MS                  wait before every answer
//   busy METHOD MS            before answering METHOD keep the processor busy for MS ("forever": never answer)
//   idle METHOD MS            before answering METHOD sleep for MS, using no processor time
//   trickle METHOD MS N       before answering METHOD write a line to standard error every MS, N times, idle between
//   stderr TEXT               write TEXT to standard error at start
//   exit-at-start CODE        after the stderr text, exit with CODE without reading anything
//   flood BYTES               write BYTES of numbered lines ("flood line N") to standard error at start, then
//                             "flood done"
//   flood-until METHOD BYTES  the same from a thread of its own, going on past BYTES until METHOD comes in
//   send JSON                 send this message at start
//   send-after METHOD JSON    send this message right after the answer to METHOD
//   raw-after METHOD TEXT     write TEXT ("\r" and "\n" escapes) right after the answer to METHOD
//   join                      write each answer and what follows it in one write
//   cut N                     write every frame in two writes cut after N bytes, 50 ms apart
//   gather METHOD N           keep answers to METHOD back until N wait, then write them in one write
//   gather-reversed           ... the newest answer first (an old request answered last)
//   reply-nth METHOD N JSON   the result for the Nth request of METHOD (from 1), in place of its reply
//   wrong-length METHOD D     the answer to METHOD claims D more bytes than it has
//   crash METHOD              on METHOD write what is gathered and half an answer, and abort
//   exit-on METHOD CODE       on METHOD (after answering) exit with CODE
//   ignore-exit               the exit notification does not end the server
//   record PATH               append every received frame, header and body, to PATH
//   doc PATH                  keep a copy of the opened document, apply didChange to it (ranges in UTF-16
//                             units, CR LF, LF or CR breaking lines) and write "version\ntext" to PATH each time
#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

namespace {

struct TScript {
    QMap<QString, QByteArray> replies;
    QMap<QString, QMap<int, QByteArray>> nthReplies;
    bool gatherReversed = false;
    QMap<QString, QPair<int, QByteArray>> errors;
    QMap<QString, QByteArray> answers;
    QMap<QString, QList<QByteArray>> sendAfter;
    QMap<QString, QList<QByteArray>> rawAfter;
    QMap<QString, int> wrongLength;
    QMap<QString, int> exitOn;
    QMap<QString, int> busy;  // -1: forever
    QMap<QString, int> idle;
    QMap<QString, QPair<int, int>> trickle;
    QList<QByteArray> sendAtStart;
    QByteArray stderrText;
    int exitAtStart = -1;
    qint64 floodBytes = 0;
    QString floodUntil;
    QByteArray recordPath;
    QByteArray docPath;
    QString crash;
    int delayMs = 0;
    int cut = -1;
    int gather = 0;
    QString gatherMethod;
    bool join = false;
    bool ignoreExit = false;
};

int gOut = 1;
int gIn = 0;
TScript gScript;
QByteArray gGathered;
QList<QByteArray> gGatheredAnswers;
int gGatheredCount = 0;
QMap<QString, int> gRequestCount;

void Sleep(int ms)
{
    timespec ts{ms / 1000, long(ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

void WriteAll(const QByteArray& b)
{
    qsizetype done = 0;
    while (done < b.size()) {
        const ssize_t n = ::write(gOut, b.constData() + done, size_t(b.size() - done));
        if (n <= 0)
            std::_Exit(3);
        done += n;
    }
}

QByteArray Frame(const QByteArray& body, int delta = 0)
{
    return "Content-Length: " + QByteArray::number(body.size() + delta) + "\r\n\r\n" + body;
}

void Emit(const QList<QByteArray>& frames, const QString& method = QString())
{
    if (gScript.gather > 0 && method == gScript.gatherMethod) {
        QByteArray unit;
        for (const QByteArray& f : frames)
            unit += f;
        gGatheredAnswers.append(unit);
        gGathered += unit;
        if (++gGatheredCount < gScript.gather)
            return;
        if (gScript.gatherReversed) {
            gGathered.clear();
            for (qsizetype i = gGatheredAnswers.size() - 1; i >= 0; --i)
                gGathered += gGatheredAnswers[i];
        }
        WriteAll(gGathered);
        gGathered.clear();
        gGatheredAnswers.clear();
        gGatheredCount = 0;
        return;
    }
    if (gScript.join) {
        QByteArray all;
        for (const QByteArray& f : frames)
            all += f;
        if (gScript.cut >= 0 && gScript.cut < all.size()) {
            WriteAll(all.left(gScript.cut));
            Sleep(50);
            WriteAll(all.mid(gScript.cut));
        } else {
            WriteAll(all);
        }
        return;
    }
    for (const QByteArray& f : frames) {
        if (gScript.cut >= 0 && gScript.cut < f.size()) {
            WriteAll(f.left(gScript.cut));
            Sleep(50);
            WriteAll(f.mid(gScript.cut));
        } else {
            WriteAll(f);
        }
    }
}

QByteArray Unescape(QByteArray t)
{
    t.replace("\\r", "\r");
    t.replace("\\n", "\n");
    return t;
}

void LoadScript(const char* path)
{
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::ReadOnly))
        return;
    for (QByteArray line : f.readAll().split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        auto word = [&line]() {
            const qsizetype sp = line.indexOf(' ');
            QByteArray w = sp < 0 ? line : line.left(sp);
            line = sp < 0 ? QByteArray() : line.mid(sp + 1).trimmed();
            return w;
        };
        const QByteArray cmd = word();
        if (cmd == "reply") {
            const QString m = QString::fromUtf8(word());
            gScript.replies[m] = line;
        } else if (cmd == "error") {
            const QString m = QString::fromUtf8(word());
            const int code = word().toInt();
            gScript.errors[m] = {code, line};
        } else if (cmd == "answer") {
            const QString m = QString::fromUtf8(word());
            gScript.answers[m] = line;
        } else if (cmd == "gather") {
            gScript.gatherMethod = QString::fromUtf8(word());
            gScript.gather = line.toInt();
        } else if (cmd == "gather-reversed") {
            gScript.gatherReversed = true;
        } else if (cmd == "reply-nth") {
            const QString m = QString::fromUtf8(word());
            const int n = word().toInt();
            gScript.nthReplies[m][n] = line;
        } else if (cmd == "delay") {
            gScript.delayMs = line.toInt();
        } else if (cmd == "busy") {
            const QString m = QString::fromUtf8(word());
            gScript.busy[m] = line == "forever" ? -1 : line.toInt();
        } else if (cmd == "idle") {
            const QString m = QString::fromUtf8(word());
            gScript.idle[m] = line.toInt();
        } else if (cmd == "trickle") {
            const QString m = QString::fromUtf8(word());
            const int ms = word().toInt();
            gScript.trickle[m] = {ms, line.toInt()};
        } else if (cmd == "exit-at-start") {
            gScript.exitAtStart = line.toInt();
        } else if (cmd == "flood") {
            gScript.floodBytes = line.toLongLong();
        } else if (cmd == "flood-until") {
            gScript.floodUntil = QString::fromUtf8(word());
            gScript.floodBytes = line.toLongLong();
        } else if (cmd == "stderr") {
            gScript.stderrText = Unescape(line);
        } else if (cmd == "send") {
            gScript.sendAtStart.append(line);
        } else if (cmd == "send-after") {
            const QString m = QString::fromUtf8(word());
            gScript.sendAfter[m].append(line);
        } else if (cmd == "raw-after") {
            const QString m = QString::fromUtf8(word());
            gScript.rawAfter[m].append(Unescape(line));
        } else if (cmd == "join") {
            gScript.join = true;
        } else if (cmd == "cut") {
            gScript.cut = line.toInt();
        } else if (cmd == "wrong-length") {
            const QString m = QString::fromUtf8(word());
            gScript.wrongLength[m] = line.toInt();
        } else if (cmd == "crash") {
            gScript.crash = QString::fromUtf8(line);
        } else if (cmd == "exit-on") {
            const QString m = QString::fromUtf8(word());
            gScript.exitOn[m] = line.toInt();
        } else if (cmd == "ignore-exit") {
            gScript.ignoreExit = true;
        } else if (cmd == "record") {
            gScript.recordPath = line;
        } else if (cmd == "doc") {
            gScript.docPath = line;
        }
    }
}

void Record(const QByteArray& frame)
{
    if (gScript.recordPath.isEmpty())
        return;
    QFile f(QString::fromLocal8Bit(gScript.recordPath));
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(frame);
}

QString gDocText;
qint64 gDocVersion = -1;

qsizetype DocOffset(const QJsonObject& Pos)
{
    const qint64 line = Pos.value(QLatin1String("line")).toInteger();
    const qint64 ch = Pos.value(QLatin1String("character")).toInteger();
    qsizetype off = 0;
    for (qint64 l = 0; l < line && off < gDocText.size(); ++l) {
        while (off < gDocText.size() && gDocText[off] != u'\r' && gDocText[off] != u'\n') ++off;
        if (off >= gDocText.size()) break;
        off += gDocText[off] == u'\r' && off + 1 < gDocText.size() && gDocText[off + 1] == u'\n' ? 2 : 1;
    }
    qsizetype end = off;
    while (end < gDocText.size() && gDocText[end] != u'\r' && gDocText[end] != u'\n') ++end;
    return std::min<qsizetype>(off + ch, end);
}

void TrackDocument(const QString& Method, const QJsonObject& Params)
{
    if (gScript.docPath.isEmpty())
        return;
    if (Method == QLatin1String("textDocument/didOpen")) {
        const QJsonObject d = Params.value(QLatin1String("textDocument")).toObject();
        gDocText = d.value(QLatin1String("text")).toString();
        gDocVersion = d.value(QLatin1String("version")).toInteger();
    } else if (Method == QLatin1String("textDocument/didChange")) {
        gDocVersion = Params.value(QLatin1String("textDocument")).toObject().value(QLatin1String("version")).toInteger();
        for (const QJsonValue& c : Params.value(QLatin1String("contentChanges")).toArray()) {
            const QJsonObject o = c.toObject();
            if (!o.contains(QLatin1String("range"))) {
                gDocText = o.value(QLatin1String("text")).toString();
                continue;
            }
            const QJsonObject r = o.value(QLatin1String("range")).toObject();
            const qsizetype a = DocOffset(r.value(QLatin1String("start")).toObject());
            const qsizetype b = DocOffset(r.value(QLatin1String("end")).toObject());
            gDocText.replace(a, std::max<qsizetype>(0, b - a), o.value(QLatin1String("text")).toString());
        }
    } else {
        return;
    }
    QFile f(QString::fromLocal8Bit(gScript.docPath));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(QByteArray::number(gDocVersion) + "\n" + gDocText.toUtf8());
}

std::atomic<bool> gFloodStop{false};

// Numbered lines to standard error: at least Bytes of them, and on until Stop is set when it is given.
void Flood(qint64 Bytes, const std::atomic<bool>* Stop)
{
    qint64 written = 0;
    QByteArray chunk;
    for (qint64 n = 1; written < Bytes || (Stop && !Stop->load()); ++n) {
        chunk += "flood line " + QByteArray::number(n) + "\n";
        if (chunk.size() >= 4096) {
            if (::write(2, chunk.constData(), size_t(chunk.size())) <= 0) return;
            written += chunk.size();
            chunk.clear();
        }
    }
    chunk += "flood done\n";
    (void)!::write(2, chunk.constData(), size_t(chunk.size()));
}

void Handle(const QByteArray& body)
{
    const QJsonObject obj = QJsonDocument::fromJson(body).object();
    const QString method = obj.value(QLatin1String("method")).toString();
    if (!gScript.floodUntil.isEmpty() && method == gScript.floodUntil) gFloodStop.store(true);
    TrackDocument(method, obj.value(QLatin1String("params")).toObject());
    const bool request = obj.contains(QLatin1String("id"));
    if (!gScript.crash.isEmpty() && method == gScript.crash) {
        const QByteArray f = Frame("{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":null}");
        WriteAll(gGathered + f.left(f.size() / 2));
        std::abort();
    }
    if (request && gScript.busy.contains(method)) {
        const int ms = gScript.busy[method];
        timespec start{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        volatile quint64 spin = 0;
        for (;;) {
            for (int i = 0; i < 100000; ++i) spin = spin + 1;
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            if (ms >= 0 && (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000 >= ms) break;
        }
    }
    if (request && gScript.idle.contains(method))
        Sleep(gScript.idle[method]);
    if (request && gScript.trickle.contains(method)) {
        const auto [ms, n] = gScript.trickle[method];
        for (int i = 0; i < n; ++i) {
            Sleep(ms);
            const QByteArray l = "working " + QByteArray::number(i + 1) + "\n";
            (void)!::write(2, l.constData(), size_t(l.size()));
        }
    }
    QList<QByteArray> frames;
    if (request) {
        const QByteArray id = QJsonDocument(QJsonObject{{QStringLiteral("id"), obj.value(QLatin1String("id"))}})
                                  .toJson(QJsonDocument::Compact)
                                  .mid(6)
                                  .chopped(1);
        QByteArray answer;
        if (gScript.answers.contains(method)) {
            answer = "{\"jsonrpc\":\"2.0\",\"id\":" + id + "," + gScript.answers[method] + "}";
        } else if (gScript.errors.contains(method)) {
            const auto& e = gScript.errors[method];
            answer = "{\"jsonrpc\":\"2.0\",\"id\":" + id + ",\"error\":{\"code\":" + QByteArray::number(e.first) +
                     ",\"message\":\"" + e.second + "\"}}";
        } else {
            QByteArray result = gScript.replies.value(
                method, method == QLatin1String("initialize") ? QByteArray("{\"capabilities\":{}}") : "null");
            const int nth = ++gRequestCount[method];
            if (gScript.nthReplies.value(method).contains(nth))
                result = gScript.nthReplies[method][nth];
            if (result != "none")
                answer = "{\"jsonrpc\":\"2.0\",\"id\":" + id + ",\"result\":" + result + "}";
        }
        if (!answer.isEmpty()) {
            if (gScript.delayMs > 0)
                Sleep(gScript.delayMs);
            frames.append(Frame(answer, gScript.wrongLength.value(method, 0)));
        }
    }
    for (const QByteArray& m : gScript.sendAfter.value(method))
        frames.append(Frame(m));
    for (const QByteArray& r : gScript.rawAfter.value(method))
        frames.append(r);
    if (!frames.isEmpty())
        Emit(frames, method);
    if (gScript.exitOn.contains(method))
        std::_Exit(gScript.exitOn[method]);
    if (method == QLatin1String("exit") && !gScript.ignoreExit)
        std::_Exit(0);
}

int Connect(const char* host, int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, host, &a.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        std::_Exit(4);
    return fd;
}

int Listen(const char* host, int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, host, &a.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 1) != 0)
        std::_Exit(5);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    std::printf("%d\n", ntohs(a.sin_port));
    std::fflush(stdout);
    const int c = ::accept(fd, nullptr, nullptr);
    ::close(fd);
    if (c < 0)
        std::_Exit(6);
    return c;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1)
        LoadScript(argv[1]);
    if (argc > 4 && std::strcmp(argv[2], "--tcp-client") == 0)
        gIn = gOut = Connect(argv[3], std::atoi(argv[4]));
    else if (argc > 4 && std::strcmp(argv[2], "--tcp-listen") == 0)
        gIn = gOut = Listen(argv[3], std::atoi(argv[4]));
    if (!gScript.stderrText.isEmpty()) {
        (void)!::write(2, gScript.stderrText.constData(), size_t(gScript.stderrText.size()));
    }
    if (gScript.exitAtStart >= 0)
        std::_Exit(gScript.exitAtStart);
    std::thread flood;
    if (gScript.floodBytes > 0 && gScript.floodUntil.isEmpty())
        Flood(gScript.floodBytes, nullptr);
    else if (gScript.floodBytes > 0)
        flood = std::thread([] { Flood(gScript.floodBytes, &gFloodStop); });
    if (flood.joinable())
        flood.detach();
    QList<QByteArray> start;
    for (const QByteArray& m : gScript.sendAtStart)
        start.append(Frame(m));
    if (!start.isEmpty())
        Emit(start);

    QByteArray buf;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(gIn, chunk, sizeof chunk);
        if (n <= 0)
            return 2;  // the editor went away without exit
        buf.append(chunk, n);
        for (;;) {
            const qsizetype end = buf.indexOf("\r\n\r\n");
            if (end < 0)
                break;
            const QByteArray header = buf.left(end);
            const qsizetype at = header.indexOf("Content-Length:");
            if (at < 0)
                return 7;
            const qsizetype eol = header.indexOf("\r\n", at);
            const qsizetype length = header.mid(at + 15, eol < 0 ? -1 : eol - at - 15).trimmed().toLongLong();
            if (buf.size() < end + 4 + length)
                break;
            const QByteArray frame = buf.left(end + 4 + length);
            const QByteArray body = buf.mid(end + 4, length);
            buf.remove(0, end + 4 + length);
            Record(frame);
            Handle(body);
        }
    }
}
