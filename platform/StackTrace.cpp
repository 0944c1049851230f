// Stack lines for the exception report from captured return addresses.
#include "StackTrace.h"

#include "Exception.h"

#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>

#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdlib>
#include <memory>

namespace {

QString DemangledSymbol(const char* Name) {
    if (!Name) return QString();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> d(abi::__cxa_demangle(Name, nullptr, nullptr, &status), &std::free);
    return status == 0 && d ? QString::fromUtf8(d.get()) : QString::fromUtf8(Name);
}

struct TFrameInfo {
    quint64 Address = 0;
    QString ModulePath;
    quint64 ModuleBase = 0;
    QString Symbol;
    quint64 SymbolAddress = 0;
    QString Function, SourceFile;
    int Line = 0, FirstLine = 0;
};

QString ProgramFile() {
    static const QString path = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return path;
}

// Looks names and lines up with addr2line, one run per module; "??" answers stay empty.
void ResolveWithDebugInfo(QList<TFrameInfo>& Frames) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("addr2line"));
    if (tool.isEmpty()) return;
    QHash<QString, QList<int>> byModule;
    for (int i = 0; i < Frames.size(); ++i)
        if (!Frames[i].ModulePath.isEmpty()) byModule[Frames[i].ModulePath].append(i);
    for (auto it = byModule.cbegin(); it != byModule.cend(); ++it) {
        QStringList args{QStringLiteral("-f"), QStringLiteral("-C"), QStringLiteral("-e"), it.key()};
        // A return address points behind its call: look up the byte before it. Function starts give the first line.
        QList<std::pair<int, bool>> asked;
        for (int i : it.value()) {
            const TFrameInfo& f = Frames[i];
            args << QStringLiteral("0x") + QString::number(f.Address - 1 - f.ModuleBase, 16);
            asked.append({i, false});
            if (f.SymbolAddress) {
                args << QStringLiteral("0x") + QString::number(f.SymbolAddress - f.ModuleBase, 16);
                asked.append({i, true});
            }
        }
        QProcess p;
        p.start(tool, args);
        // Alone it answers in a fraction of a second; on a starved machine (the report comes when something has
        // gone wrong) a large program's compressed debug sections took over 5 s. The limit only guards a hung tool.
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            p.kill();
            continue;
        }
        const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
        for (int k = 0; k < asked.size() && 2 * k + 1 < out.size(); ++k) {
            TFrameInfo& f = Frames[asked[k].first];
            const QString function = out[2 * k].trimmed();
            const QString where = out[2 * k + 1].trimmed();
            const int colon = where.lastIndexOf(u':');
            QString file = colon > 0 ? where.left(colon) : QString();
            bool ok = false;
            const int line = colon > 0 ? where.mid(colon + 1).section(u' ', 0, 0).toInt(&ok) : 0;
            if (asked[k].second) {
                if (ok && line > 0) f.FirstLine = line;
                continue;
            }
            if (function != u"??") f.Function = function;
            if (ok && line > 0 && file != u"??") {
                f.Line = line;
                f.SourceFile = QFileInfo(file).fileName();
            }
        }
    }
}

}  // namespace

QString DottedRoutineName(const QString& Unit, const QString& Demangled) {
    // Cut the parameter list: the first "(" outside template brackets that is not "(anonymous namespace)".
    QString name;
    int depth = 0;
    for (int i = 0; i < Demangled.size(); ++i) {
        const QChar c = Demangled[i];
        if (c == u'<') ++depth;
        else if (c == u'>') --depth;
        else if (c == u'(' && depth == 0) {
            if (Demangled.mid(i).startsWith(QLatin1String("(anonymous namespace)"))) {
                name += QStringLiteral("{anonymous}");
                i += int(qstrlen("(anonymous namespace)")) - 1;
                continue;
            }
            break;
        }
        name += c;
    }
    // The report's table splits names at their first blank and last ".".
    name.remove(u' ');
    name.replace(QStringLiteral("::"), QStringLiteral("."));
    if (name.isEmpty()) name = QStringLiteral("??");
    return Unit.isEmpty() ? name : Unit + u'.' + name;
}

QString StackLine(quint64 Address, const QString& Module, const QString& Name, int Line, const QString& SourceFile,
                  int LinesFromStart, quint64 Offset) {
    QString s = u'[' + QStringLiteral("%1").arg(Address, 16, 16, QLatin1Char('0')).toUpper() + QStringLiteral("]{") +
                Module.leftJustified(12) + QStringLiteral("} ") + Name;
    if (Line > 0)
        s += QStringLiteral(" (Line %1, \"%2\" + %3)").arg(Line).arg(SourceFile).arg(LinesFromStart < 0 ? 0 : LinesFromStart);
    s += QStringLiteral(" + $") + QString::number(Offset, 16).toUpper();
    return s;
}

QStringList FormatStackFrames(void* const* Frames, int Count) {
    QList<TFrameInfo> frames;
    for (int i = 0; i < Count; ++i) {
        TFrameInfo f;
        f.Address = quint64(reinterpret_cast<quintptr>(Frames[i]));
        Dl_info info{};
        if (dladdr(Frames[i], &info) != 0) {
            if (info.dli_fname) f.ModulePath = QString::fromLocal8Bit(info.dli_fname);
            // The program itself is named as it was started ("./Quillon"), and a user tool or a script may have
            // changed the current folder since: addr2line then found no file and the report had no names.
            if (!f.ModulePath.isEmpty() && !QFileInfo(f.ModulePath).isAbsolute()) f.ModulePath = ProgramFile();
            f.ModuleBase = quint64(reinterpret_cast<quintptr>(info.dli_fbase));
            if (info.dli_sname) f.Symbol = DemangledSymbol(info.dli_sname);
            f.SymbolAddress = quint64(reinterpret_cast<quintptr>(info.dli_saddr));
        }
        frames.append(f);
    }
    ResolveWithDebugInfo(frames);
    QStringList lines;
    for (const TFrameInfo& f : frames) {
        const QString function = f.Function.isEmpty() ? f.Symbol : f.Function;
        const QString unit = QFileInfo(f.SourceFile).completeBaseName();
        const quint64 offset = f.SymbolAddress ? f.Address - f.SymbolAddress : f.Address - f.ModuleBase;
        lines << StackLine(f.Address, QFileInfo(f.ModulePath).fileName(), DottedRoutineName(unit, function), f.Line,
                           f.SourceFile, f.FirstLine > 0 ? f.Line - f.FirstLine : 0, offset);
    }
    return lines;
}

void LastExceptionStackToStrings(const std::exception* E, QStringList& List) {
    if (const auto* ours = dynamic_cast<const Exception*>(E)) List << ours->StackLines();
}
