#include "ScriptUtils.h"

#include "app/search/PerlRegEx.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <stdexcept>

void TQvUtils::Register(TScriptGlobalUnit& Unit) {
    TScriptClassInfo* c = Unit.AddClass(QStringLiteral("TQvUtils"), QStringLiteral("TComponent"));
    static const char* const kDecls[] = {
        "function %1Pos(const sSub, sSource: string): Integer",
        "function %1PosAt(const sSub, sSource: string; const index: Integer): Boolean",
        "function %1PosFrom(const sSub, sSource: string; const nFrom: Integer): Integer",
        "function %1RegExPos(const sSub, sSource: string; var sx: string): Integer",
        "function %1RegExPosAt(const sSub, sSource: string; const index: Integer; var sx: string): %2",
        "function %1RegExPosFrom(const sSub, sSource: string; const nFrom: Integer; var sx: string): Integer",
        "function %1RegExReplaceAll(const sSource, sFind, sReplace: string): string",
        "function %1RightPos(const sSub, sSource: string): Integer",
        "function %1RightPosFrom(const sSub, sSource: string; const nFrom: Integer): Integer",
        "function %1StringReplaceAll(const sSource, sFind, sReplace: string): string"};
    for (const char* prefix : {"", "W"}) {
        for (const char* d : kDecls)
            c->AddMethod(QString::fromLatin1(d)
                             .replace(QLatin1String("%1"), QLatin1String(prefix))
                             .replace(QLatin1String("%2"), QLatin1String(*prefix ? "Integer" : "Boolean")));
        if (!*prefix) c->AddMethod(QStringLiteral("function RunScript(const ACommand, AScript, AInputText: string): string"));
    }
}

int TQvUtils::Pos(const QString& Sub, const QString& Source) { return PosFrom(Sub, Source, 1); }

bool TQvUtils::PosAt(const QString& Sub, const QString& Source, qint64 Index) {
    if (Sub.isEmpty() || Index < 1 || Index - 1 + Sub.size() > Source.size()) return false;
    return QStringView(Source).mid(Index - 1, Sub.size()) == Sub;
}

int TQvUtils::PosFrom(const QString& Sub, const QString& Source, qint64 From) {
    if (Sub.isEmpty() || From < 0) return 0;
    if (From == 0) From = 1;
    if (From - 1 + Sub.size() > Source.size()) return 0;
    return int(Source.indexOf(Sub, From - 1, Qt::CaseSensitive) + 1);
}

int TQvUtils::RightPos(const QString& Sub, const QString& Source) {
    if (Sub.isEmpty() || Sub.size() > Source.size()) return 0;
    return int(Source.lastIndexOf(Sub, -1, Qt::CaseSensitive) + 1);
}

int TQvUtils::RightPosFrom(const QString& Sub, const QString& Source, qint64 From) {
    if (Sub.isEmpty() || From < 1 || Sub.size() > Source.size()) return 0;
    const qint64 last = Source.size() - Sub.size() + 1;  // the last position it could begin at
    const qint64 start = std::min(From, last);
    return int(Source.lastIndexOf(Sub, start - 1, Qt::CaseSensitive) + 1);
}

QString TQvUtils::StringReplaceAll(const QString& Source, const QString& Find, const QString& Replace) {
    if (Find.isEmpty()) return Source;
    QString out = Source;
    return out.replace(Find, Replace, Qt::CaseSensitive);
}

int TQvUtils::RegExPosFrom(const QString& Pattern, const QString& Source, qint64 From, QString& Matched) {
    Matched.clear();
    if (!FRegEx) return 0;
    try {
        FRegEx->CaseLess = true;
        FRegEx->SetRegEx(Pattern);
        FRegEx->SetReplacement(QString());
        FRegEx->SetSubject(Source);
        const qsizetype start = std::max<qint64>(From, 1) - 1;
        if (start > Source.size() || !FRegEx->Match(start)) return 0;
        Matched = FRegEx->MatchedText();
        return int(FRegEx->MatchedOffset() + 1);
    } catch (...) {
        // A bad pattern never reaches the script.
        Matched.clear();
        return 0;
    }
}

QString TQvUtils::RegExReplaceAll(const QString& Source, const QString& Find, const QString& Replace) {
    if (!FRegEx) return Source;
    try {
        FRegEx->CaseLess = true;
        FRegEx->SetRegEx(Find);
        FRegEx->SetReplacement(Replace);
        FRegEx->SetSubject(Source);
        if (!FRegEx->Match(0)) return Source;
        FRegEx->SetSubject(Source);
        return FRegEx->ReplaceAll();
    } catch (...) {
        return Source;
    }
}

QString TQvUtils::RunScript(const QString& Command, const QString& Script, const QString& Input) {
    QStringList args = QProcess::splitCommand(Command);
    if (args.isEmpty()) throw std::runtime_error("Could not run script! (no program)");
    const QString program = args.takeFirst();
    args << Script;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString folder = QFileInfo(Script).absolutePath();
    if (QFileInfo(folder).isDir()) p.setWorkingDirectory(folder);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        throw std::runtime_error(QStringLiteral("Could not run script! (%1)").arg(program).toStdString());
    if (!Input.isEmpty()) p.write(Input.toUtf8());
    p.closeWriteChannel();
    QByteArray out;
    // No time limit: the window keeps painting, and a halted script ends the program.
    while (!p.waitForFinished(50)) {
        out += p.readAll();
        if (p.state() == QProcess::NotRunning) break;
        if (KeepWaiting && !KeepWaiting()) {
            p.kill();
            p.waitForFinished(2000);
            break;
        }
    }
    out += p.readAll();
    return QString::fromUtf8(out);
}

QVariant TQvUtils::ScriptCall(const QString& Name, QVariantList& A) {
    QString n = Name;
    if (n.startsWith(u'W') && n != u"W") n.remove(0, 1);
    auto s = [&](int i) { return A.value(i).toString(); };
    auto i64 = [&](int i) { return A.value(i).toLongLong(); };
    if (n == u"POS") return Pos(s(0), s(1));
    if (n == u"POSAT") return PosAt(s(0), s(1), i64(2));
    if (n == u"POSFROM") return PosFrom(s(0), s(1), i64(2));
    if (n == u"RIGHTPOS") return RightPos(s(0), s(1));
    if (n == u"RIGHTPOSFROM") return RightPosFrom(s(0), s(1), i64(2));
    if (n == u"STRINGREPLACEALL") return StringReplaceAll(s(0), s(1), s(2));
    if (n == u"REGEXREPLACEALL") return RegExReplaceAll(s(0), s(1), s(2));
    if (n == u"REGEXPOS" || n == u"REGEXPOSFROM" || n == u"REGEXPOSAT") {
        const bool at = n == u"REGEXPOSAT";
        const int varIndex = n == u"REGEXPOS" ? 2 : 3;
        const qint64 from = n == u"REGEXPOS" ? 1 : i64(2);
        while (A.size() <= varIndex) A << QString();
        QString matched;
        const int pos = at && from < 1 ? 0 : RegExPosFrom(s(0), s(1), from, matched);
        A[varIndex] = matched;
        if (!at) return pos;
        const bool hit = pos > 0 && pos == from;
        return Name.startsWith(u'W') ? QVariant(qint64(hit ? 1 : 0)) : QVariant(hit);
    }
    if (Name == u"RUNSCRIPT") return RunScript(s(0), s(1), s(2));
    return 0;
}
