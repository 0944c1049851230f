// The large files the stall runs work on, made by the test run itself, so that every clone checks them: a 100 MB
// log of a million lines, a 20 MB one-line JSON and a tree of 50,000 small source and text files. Each is made
// once per build tree (in <build>/test-corpus) from a fixed seed, the same bytes on every machine, into a
// temporary name first and then renamed, under a lock file: the X11 tests run side by side, and a second process
// waits for the first one's file rather than writing it again.
// A folder named by $CORPUS (the peers' benchmark corpus, /work/shared/make-corpus.sh) is used where it holds the
// file already.
#pragma once

#include "TestPaths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace test_corpus {

// The tree's size: as many files as the peers' corpus, each small (about 1 KB), so that it costs seconds to make.
constexpr int kTreeFiles = 50000;
constexpr int kTreeFolders = 250;

// A fixed generator (splitmix64): the same sequence on every compiler and library.
struct TRandom {
    std::uint64_t State;
    explicit TRandom(std::uint64_t Seed) : State(Seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (State += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // From Lo to Hi, both included.
    int Between(int Lo, int Hi) { return Lo + int(Next() % std::uint64_t(Hi - Lo + 1)); }
    template <typename T, std::size_t N>
    const T& Pick(const T (&Items)[N]) { return Items[Next() % N]; }
};

inline QByteArray LogText() {
    TRandom r(20240601 + 1);
    static const char* const levels[] = {"INFO ", "INFO ", "INFO ", "DEBUG", "WARN ", "ERROR"};
    static const char* const parts[] = {"http", "db.pool", "auth", "scheduler", "cache", "worker", "rpc", "mailer"};
    static const char* const verbs[] = {"GET", "POST", "PUT", "DELETE"};
    static const char* const paths[] = {"/api/v1/users", "/api/v1/orders", "/static/app.js", "/login", "/api/v2/search", "/health"};
    static const char* const words[] = {"request", "completed", "slow", "query", "retry", "scheduled", "cache", "miss",
                                        "hit", "evicted", "connection", "reset", "session", "token", "expired", "payload"};
    static const int status[] = {200, 200, 200, 201, 304, 404, 500};
    QByteArray out;
    out.reserve(101 * 1000 * 1000);
    std::int64_t t = 1'700'000'000'000;
    char line[256];
    for (int i = 0; i < 1'000'000; ++i) {
        t += r.Between(0, 40);
        int n = std::snprintf(line, sizeof line, "%lld.%03d %s [%s-%02d] %s %s status=%d took=%dms id=%08x",
                              static_cast<long long>(t / 1000), int(t % 1000), r.Pick(levels), r.Pick(parts),
                              r.Between(0, 31), r.Pick(verbs), r.Pick(paths), r.Pick(status), r.Between(1, 5000),
                              unsigned(r.Next() & 0xFFFFFFFFu));
        const int target = r.Between(85, 115) - 1;  // about 100 bytes a line with its LF
        while (n < target) n += std::snprintf(line + n, sizeof line - std::size_t(n), " %s", r.Pick(words));
        out.append(line, std::min(n, target));
        out += '\n';
    }
    return out;
}

// One line of minified JSON, 20 MB, no line end.
inline QByteArray OneLineJson() {
    TRandom r(20240601 + 7);
    static const char* const cities[] = {"Berlin", "Lyon", "Osaka", "Austin", "Porto"};
    QByteArray out = "{\"records\":[";
    out.reserve(20'100'000);
    char rec[512];
    for (int i = 0; out.size() < 20'000'000; ++i) {
        int n = std::snprintf(rec, sizeof rec, "%s{\"id\":%d,\"name\":\"user_%06d\",\"score\":%d.%03d,\"active\":%s,\"tags\":[",
                              i ? "," : "", i, r.Between(0, 999999), r.Between(0, 999), r.Between(0, 999),
                              r.Between(0, 1) ? "true" : "false");
        for (int k = 0, tags = r.Between(0, 5); k < tags; ++k)
            n += std::snprintf(rec + n, sizeof rec - std::size_t(n), "%s\"t%d\"", k ? "," : "", r.Between(0, 99));
        n += std::snprintf(rec + n, sizeof rec - std::size_t(n), "],\"addr\":{\"city\":\"%s\",\"zip\":\"%05d\"},\"note\":",
                           r.Pick(cities), r.Between(0, 99999));
        if (r.Between(0, 9) < 3) n += std::snprintf(rec + n, sizeof rec - std::size_t(n), "null}");
        else n += std::snprintf(rec + n, sizeof rec - std::size_t(n), "\"lorem \\\"quoted\\\" \\\\ text %d\"}", r.Between(0, 9999));
        out.append(rec, n);
    }
    return out + "]}";
}

// The tree: kTreeFolders folders of C sources, headers and notes; about one file in eight names EINVAL, which
// find in files and replace in files look for.
inline bool MakeTree(const QString& Folder) {
    TRandom r(20240601 + 11);
    static const char* const names[] = {"buffer", "count", "index", "length", "offset", "result", "state", "value"};
    static const char* const kinds[] = {".c", ".h", ".txt"};
    char text[4096];
    for (int i = 0; i < kTreeFiles; ++i) {
        const QString dir = Folder + QStringLiteral("/d%1").arg(i % kTreeFolders, 3, 10, QLatin1Char('0'));
        if (i < kTreeFolders && !QDir().mkpath(dir)) return false;
        const char* kind = r.Pick(kinds);
        int n = std::snprintf(text, sizeof text, "/* file %d of the tree */\n", i);
        for (int l = 0, lines = r.Between(10, 40); l < lines && n < int(sizeof text) - 200; ++l) {
            const char* a = r.Pick(names);
            const char* b = r.Pick(names);
            if (r.Between(0, 199) == 0) n += std::snprintf(text + n, sizeof text - std::size_t(n), "    if (%s < 0) return -EINVAL;\n", a);
            else n += std::snprintf(text + n, sizeof text - std::size_t(n), "    %s_%d = %s + %d;\n", a, l, b, r.Between(0, 9999));
        }
        QFile f(dir + QStringLiteral("/f%1%2").arg(i, 5, 10, QLatin1Char('0')).arg(QLatin1String(kind)));
        if (!f.open(QIODevice::WriteOnly) || f.write(text, n) != n) return false;
    }
    return true;
}

inline QString Folder() { return QvTestBuildDir() + QStringLiteral("/test-corpus"); }

// The path of Name ("log100.txt", "oneline.json" or "tree"), made first if needed; empty when it could not be made.
inline QString Path(const QString& Name) {
    const QString peer = qEnvironmentVariable("CORPUS");
    if (!peer.isEmpty() && QFileInfo::exists(peer + u'/' + Name)) return peer + u'/' + Name;
    const QString folder = Folder(), path = folder + u'/' + Name;
    QDir().mkpath(folder);
    QLockFile lock(folder + u'/' + Name + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.lock()) return QString();
    if (QFileInfo::exists(path)) return path;
    bool made = false;
    if (Name == QLatin1String("tree")) {
        const QString part = path + QStringLiteral(".part");
        QDir(part).removeRecursively();
        made = MakeTree(part) && QDir().rename(part, path);
    } else {
        const std::function<QByteArray()> make = Name == QLatin1String("log100.txt") ? LogText : OneLineJson;
        QSaveFile f(path);
        const QByteArray bytes = make();
        made = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
    }
    return made ? path : QString();
}

}  // namespace test_corpus
