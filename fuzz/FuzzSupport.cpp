// What the fuzz targets share.
#include "FuzzSupport.h"

#include "tests/support/TestPaths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace QvFuzz {

namespace {
// Gives the fuzz targets a common way to report failures, place files and cut up input. Targets
// register themselves in one table before main, then write input through WriteFile, which resolves
// names under the folder WorkDir picks on first use. A broken property ends in Fail, where the
// flag below chooses between throwing and aborting. Trouble with the scratch folder or its files
// aborts whatever the flag says.
bool gFailThrows = false;
}

void SetFailThrows(bool Throws) { gFailThrows = Throws; }

void Fail(const char* Target, const QString& What) {
    const std::string text = std::string(Target) + ": " + What.toStdString();
    if (gFailThrows) throw PropertyFailure(text);
    std::fprintf(stderr, "==qvfuzz== property failed: %s\n", text.c_str());
    std::fflush(stderr);
    std::abort();
}

std::map<std::string, TargetFn>& Targets() {
    // Built on first call, since Registration objects in other source files fill it during static
    // initialisation, whose order across files is not fixed.
    static std::map<std::string, TargetFn> targets;
    return targets;
}

void EnsureApp() {
    if (QCoreApplication::instance()) return;
    // Qt keeps references to argc and argv for as long as the application lives, so they must be
    // static.
    static int argc = 1;
    static char name[] = "qvfuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
}

QString WorkDir() {
    // A smoke run names the folder (scripts/fuzz.sh), the same on every run: the readers compare their paths too.
    static const QString named = [] {
        const QString d = qEnvironmentVariable("QV_FUZZ_WORKDIR");
        if (!d.isEmpty()) {
            // Emptied once per process, inside the static initialiser, so files written later
            // survive further calls.
            QDir(d).removeRecursively();
            if (!QDir().mkpath(d)) {
                std::fprintf(stderr, "qvfuzz: no scratch folder %s\n", qPrintable(d));
                std::abort();
            }
        }
        return d;
    }();
    if (!named.isEmpty()) return named;
    static std::unique_ptr<QTemporaryDir> dir = [] {
        auto d = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qvfuzz-XXXXXX"));
        if (!d->isValid()) {
            std::fprintf(stderr, "qvfuzz: no scratch folder\n");
            std::abort();
        }
        return d;
    }();
    return dir->path();
}

QString WriteFile(const QString& Name, QByteArrayView Bytes) {
    const QString path = WorkDir() + u'/' + Name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write counts as a failure too, so no target runs on a truncated input.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Bytes.data(), Bytes.size()) != Bytes.size()) {
        std::fprintf(stderr, "qvfuzz: cannot write %s\n", qPrintable(path));
        std::abort();
    }
    // One modification time for every input file: readers compare file times (the clip synchronisation takes the
    // newer file), and the time of the run went into the values libFuzzer mutates with.
    static const QDateTime kInputTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    f.setFileTime(kInputTime, QFileDevice::FileModificationTime);
    return path;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray ReadFile(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString SourceDir() { return QvTestSourceDir(); }

QList<QByteArray> SplitParts(QByteArrayView Input, int MaxParts) {
    static const QByteArray sep("\n--8<--\n");
    QList<QByteArray> parts;
    qsizetype from = 0;
    // Stops one short of MaxParts to leave room for the rest: with 2, a second separator stays
    // inside the last part.
    while (int(parts.size()) + 1 < MaxParts) {
        const qsizetype at = Input.indexOf(sep, from);
        if (at < 0) break;
        parts.append(Input.sliced(from, at - from).toByteArray());
        from = at + sep.size();
    }
    // Runs even without a separator; missing parts are then padded with empty ones, so callers can
    // index up to MaxParts - 1.
    parts.append(Input.sliced(from).toByteArray());
    while (int(parts.size()) < MaxParts) parts.append(QByteArray());
    return parts;
}

QString Show(QByteArrayView Bytes) {
    QString s;
    for (qsizetype i = 0; i < Bytes.size() && i < 200; ++i) {
        const auto c = uchar(Bytes[i]);
        // The backslash is escaped as \x5c, so a literal one cannot be mistaken for an escape.
        if (c >= 0x20 && c < 0x7F && c != '\\') s += QChar(c);
        else s += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
    }
    if (Bytes.size() > 200) s += QStringLiteral("...(%1 bytes)").arg(Bytes.size());
    return s;
}

}  // namespace QvFuzz
