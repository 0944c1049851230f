// The sessions file (app/startpage/Sessions, Data/Sessions.ini) on any bytes: its mark chooses the encoding,
// each section is a session that the opener reads and the save dialog replaces.
// Properties: no crash; a session's lists split into entries that are neither empty nor hold their separator;
// a session saved again under its name in other letters, as the save dialog writes it (every section of that name
// in any case erased, the session written at the file's end, the file written back), reads back with the values it
// was saved with, the other sessions read as before, and a second open finds the same names.
#include "fuzz/FuzzSupport.h"

#include "app/startpage/Sessions.h"
#include "common/MemIni.h"

namespace {

constexpr const char* kSessionTarget = "session_file";

const char* const kListKeys[6] = {"LeftFiles", "RightFiles", "TG2Files", "TG3Files", "TG4Files", "TG5Files"};

bool SameSession(const Sessions::TSessionData& A, const Sessions::TSessionData& B) {
    return A.TabGroups == B.TabGroups && A.IncludeFiles == B.IncludeFiles && A.IncludeProject == B.IncludeProject &&
           A.RemoteFileSupport == B.RemoteFileSupport && A.Lists == B.Lists && A.ProjectFile == B.ProjectFile;
}

// What TSaveSession::SaveToFile writes for a session (the dialog itself needs a widget application).
void SaveAsTheDialogDoes(TMemIniFileW& Ini, const QString& Name, const Sessions::TSessionData& D) {
    for (const QString& existing : Sessions::SessionNames(Ini))
        if (existing.compare(Name, Qt::CaseInsensitive) == 0) Ini.EraseSection(existing);
    Ini.WriteString(Name, QStringLiteral("Desc"), QStringLiteral("again"));
    Ini.WriteBool(Name, QStringLiteral("IncludeProject"), D.IncludeProject);
    Ini.WriteBool(Name, QStringLiteral("IncludeFiles"), D.IncludeFiles);
    Ini.WriteString(Name, QStringLiteral("RemoteFileSupport"), QStringLiteral("1"));
    if (D.IncludeFiles)
        for (int g = 0; g < 6; ++g) Ini.WriteString(Name, QString::fromLatin1(kListKeys[g]), D.Lists[std::size_t(g)]);
    if (D.IncludeProject) Ini.WriteString(Name, QStringLiteral("ProjectFile"), D.ProjectFile);
    Ini.WriteInteger(Name, QStringLiteral("TabGroups1"), D.TabGroups[0]);
    Ini.WriteInteger(Name, QStringLiteral("TabGroups2"), D.TabGroups[1]);
    Ini.WriteInteger(Name, QStringLiteral("TabGroups3"), D.TabGroups[2]);
    Ini.UpdateFile();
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
    // any spelling); a name the file cannot hold as a section is left alone.
    const int pick = Data[0] % int(names.size());
    const QString name = names[pick].toUpper();
    if (name.isEmpty() || name.contains(u']') || name != name.trimmed() || name.contains(u'\r') || name.contains(u'\n'))
        return 0;
    Sessions::TSessionData saved = before[pick];
    // What the dialog is given comes from the open documents: lists and a project without line breaks.
    for (QString& l : saved.Lists) l.remove(u'\r').remove(u'\n');
    saved.ProjectFile.remove(u'\r').remove(u'\n');
    saved.RemoteFileSupport = true;
    {
        const std::unique_ptr<TMemIniFileW> ini = Sessions::OpenSessionsFile(file);
        SaveAsTheDialogDoes(*ini, name, saved);
    }
    const std::unique_ptr<TMemIniFileW> again = Sessions::OpenSessionsFile(file);
    const QStringList after = Sessions::SessionNames(*again);
    QV_FUZZ_CHECK(after.count(name) == 1, kSessionTarget, QStringLiteral("the saved session is not in the file once: %1").arg(name.left(80)));
    const Sessions::TSessionData back = Sessions::ReadSession(*again, name);
    QV_FUZZ_CHECK(SameSession(back, saved), kSessionTarget, QStringLiteral("the saved session reads back otherwise: %1").arg(name.left(80)));
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) continue;
        QV_FUZZ_CHECK(after.contains(names[i]), kSessionTarget, QStringLiteral("another session was lost: %1").arg(names[i].left(80)));
        // A session listed twice reads its first section; the first of its name is the one compared.
        if (names.indexOf(names[i]) != i) continue;
        QV_FUZZ_CHECK(SameSession(Sessions::ReadSession(*again, names[i]), before[i]), kSessionTarget,
                      QStringLiteral("another session changed: %1").arg(names[i].left(80)));
    }
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("session_file", FuzzSessionFile)
