// The sessions file (app/startpage/Sessions, Data/Sessions.ini) on any bytes: its mark chooses the encoding,
// each section is a session that the opener reads and the save dialog replaces.
// Properties: no crash; a session's lists split into entries that are neither empty nor hold their separator;
// a session saved again under its name in other letters, as the save dialog writes it, is in the file once and
// reads back with the values it was saved with, and every other session reads as before.
#include "fuzz/FuzzSupport.h"

#include "app/startpage/Sessions.h"
#include "common/MemIni.h"
#include "platform/WideChars.h"

namespace {

constexpr const char* kSessionTarget = "session_file";

bool SameSession(const Sessions::TSessionData& A, const Sessions::TSessionData& B) {
    return A.TabGroups == B.TabGroups && A.IncludeFiles == B.IncludeFiles && A.IncludeProject == B.IncludeProject &&
           A.RemoteFileSupport == B.RemoteFileSupport && A.Lists == B.Lists && A.ProjectFile == B.ProjectFile;
}

int FuzzSessionFile(const std::uint8_t* Data, std::size_t Size) {
    QvFuzz::EnsureApp();
    if (Size < 1 || Size > 65536) return 0;
    const QString file = QvFuzz::WriteFile(QStringLiteral("Data/Sessions.ini"), QvFuzz::View(Data + 1, Size - 1));
    QStringList names;
    QList<Sessions::TSessionData> before;
    {
        const std::unique_ptr<TMemIniFileW> ini = Sessions::OpenSessionsFile(file);
        names = Sessions::SessionNames(*ini);
        for (const QString& n : names) {
            const Sessions::TSessionData d = Sessions::ReadSession(*ini, n);
            if (!d.IncludeFiles)
                for (const QString& l : d.Lists)
                    QV_FUZZ_CHECK(l.isEmpty(), kSessionTarget, QStringLiteral("a list without IncludeFiles"));
            if (!d.IncludeProject)
                QV_FUZZ_CHECK(d.ProjectFile.isEmpty(), kSessionTarget, QStringLiteral("a project without IncludeProject"));
            for (const QString& l : d.Lists)
                for (const bool tabs : {true, false})
                    for (const QString& item : Sessions::SplitList(l, tabs))
                        QV_FUZZ_CHECK(!item.isEmpty() && !item.contains(tabs ? u'\t' : u'|'), kSessionTarget,
                                      QStringLiteral("a list entry empty or holding its separator: %1").arg(item.left(80)));
            before << d;
        }
    }
    if (names.isEmpty()) return 0;
    // The session the first byte picks, saved again under its name in upper case (the dialog's combo box takes
    // any spelling) when the file is Unicode; a file in the ANSI code page (no mark) keeps its encoding, which need
    // not hold the upper case of a name, so there the name keeps its own letters. A name the file cannot hold as
    // a section is left alone.
    const QByteArrayView file0 = QvFuzz::View(Data + 1, Size - 1);
    const bool unicode = file0.startsWith("\xFF\xFE") || file0.startsWith("\xFE\xFF") || file0.startsWith("\xEF\xBB\xBF");
    const int pick = Data[0] % int(names.size());
    const QString name = unicode ? names[pick].toUpper() : names[pick];
    if (name.isEmpty() || name.contains(u']') || name != name.trimmed() || name.contains(u'\r') || name.contains(u'\n'))
        return 0;
    Sessions::TSessionData saved = before[pick];
    // What the dialog is given comes from the open documents: lists and a project without line breaks.
    for (QString& l : saved.Lists) l.remove(u'\r').remove(u'\n');
    saved.ProjectFile.remove(u'\r').remove(u'\n');
    saved.RemoteFileSupport = true;
    {
        const std::unique_ptr<TMemIniFileW> ini = Sessions::OpenSessionsFile(file);
        Sessions::SaveSession(*ini, name, QStringLiteral("again"), saved);
    }
    const std::unique_ptr<TMemIniFileW> again = Sessions::OpenSessionsFile(file);
    const QStringList after = Sessions::SessionNames(*again);
    QV_FUZZ_CHECK(after.count(name) == 1, kSessionTarget, QStringLiteral("the saved session is not in the file once: %1").arg(name.left(80)));
    const Sessions::TSessionData back = Sessions::ReadSession(*again, name);
    QV_FUZZ_CHECK(SameSession(back, saved), kSessionTarget, QStringLiteral("the saved session reads back otherwise: %1").arg(name.left(80)));
    // Names are one section for the file's lookups when their upper cases are equal.
    QStringList keys;
    for (const QString& n : names) keys << WideChars::UpperCopy(n);
    const QString key = WideChars::UpperCopy(name);
    for (int i = 0; i < names.size(); ++i) {
        if (keys[i] == key) continue;
        QV_FUZZ_CHECK(after.contains(names[i]), kSessionTarget, QStringLiteral("another session was lost: %1").arg(names[i].left(80)));
        // A session listed twice reads its first section; the first of its name is the one compared.
        if (keys.indexOf(keys[i]) != i) continue;
        QV_FUZZ_CHECK(SameSession(Sessions::ReadSession(*again, names[i]), before[i]), kSessionTarget,
                      QStringLiteral("another session changed: %1").arg(names[i].left(80)));
    }
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("session_file", FuzzSessionFile)
