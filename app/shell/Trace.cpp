// The trace log, the debug list and the start-up trace configuration.
#include "Trace.h"

#include "common/MemIni.h"
#include "platform/IniText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QThread>

#include <cstdio>

int TraceMode = 0;
bool TraceAppend = false;

namespace {
QString gTraceFile;
}

QStringList& DebugList() {
    static QStringList list{QStringLiteral("- Main.initialization -")};
    return list;
}

QString TraceFileName() { return gTraceFile; }
void SetTraceFileName(const QString& FileName) { gTraceFile = FileName; }

void WriteDebugTrace(const QString& Text, bool EmptyLineBefore) {
    if (TraceMode == 1) {
        if (gTraceFile.isEmpty()) return;
        QFile f(gTraceFile);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
        QString line = EmptyLineBefore ? QStringLiteral("\r\n") : QString();
        line += Text + QStringLiteral("\r\n");
        f.write(IniText::Encode(0, line));
    } else if (TraceMode == 2) {
        const QByteArray bytes = ((EmptyLineBefore ? QStringLiteral("\r\n") : QString()) + Text + u'\n').toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        std::fflush(stderr);
    }
}

void TraceStep(const QString& Text, bool EmptyLineBefore) {
    if (TraceMode > 0) WriteDebugTrace(Text, EmptyLineBefore);
    DebugList().append(Text);
}

void ParseTraceOptions(const QStringList& Lines, int& Mode, bool& Append) {
    for (const QString& raw : Lines) {
        const qsizetype eq = raw.indexOf(u'=');
        if (eq < 0) continue;
        const QString name = raw.left(eq);
        const QString value = raw.mid(eq + 1).trimmed();
        if (name.compare(QStringLiteral("DebugOutput"), Qt::CaseInsensitive) == 0) {
            Mode = value == QStringLiteral("1") ? 1 : value == QStringLiteral("2") ? 2 : 0;
        } else if (name.compare(QStringLiteral("LogFileAppend"), Qt::CaseInsensitive) == 0) {
            Append = value == QStringLiteral("1");
        }
    }
}

void ConfigureTrace(TMemIniFileW& Settings, const QString& ProgramFolder, const QString& DataFolder,
                    const QString& VersionText) {
    TraceAppend = false;
    TraceMode = 0;
    const QString options = DataFolder + QStringLiteral("/Data/DebugOptions.txt");
    SetTraceFileName(DataFolder + QStringLiteral("/Data/DebugOutput.txt"));
    if (!Settings.ReadBool(QStringLiteral("Customize"), QStringLiteral("DebugOptionsInAppData"), false)) {
        const QString source = ProgramFolder + QStringLiteral("/DebugOptions.txt");
        if (QFile::exists(source)) {
            QDir().mkpath(DataFolder + QStringLiteral("/Data"));
            QFile::remove(options);
            QFile::copy(source, options);
        }
        Settings.WriteBool(QStringLiteral("Customize"), QStringLiteral("DebugOptionsInAppData"), true);
        QThread::msleep(10);
    }
    QFile f(options);
    if (f.open(QIODevice::ReadOnly)) {
        QString text = IniText::DecodeDetect(f.readAll());
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
        if (!lines.isEmpty()) ParseTraceOptions(lines, TraceMode, TraceAppend);
    }
    if (TraceMode == 1 && !TraceAppend) {
        QFile out(gTraceFile);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.close();
    }
    if (TraceMode == 1) {
        const QString stamp = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
        WriteDebugTrace(stamp + QStringLiteral("  :  ") + VersionText, true);
    }
}

void TraceBoth(const QString& FileText, const QString& ListText) {
    if (TraceMode > 0) WriteDebugTrace(FileText);
    DebugList().append(ListText);
}
