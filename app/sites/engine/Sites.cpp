/*
 * Reads, checks, reorders and writes sites, each kept as one section of an INI store held in
 * memory. ReadSite and WriteSite turn a section into a TSiteSettings and back using the same key
 * names, and Key builds the numbered names for the language servers. WriteSite first passes the
 * site's name through CheckSiteName, which compares it with the sections that SiteNames lists.
 * MoveSite works on the raw lines of the store instead of its keys. The functions share no state
 * beyond the store passed to them, and none of them asks it to save.
 */
#include "Sites.h"

#include "common/QvIniFiles.h"
#include "common/QvUnicodeStrings.h"

#include <vector>

namespace {

// Begins with a slash, so DataFolder is passed without one at its end: "/srv/app" gives
// "/srv/app/Data/Sites.ini".
const QString kSitesFile = QStringLiteral("/Data/Sites.ini");

// Index counts from 0, so the first server's name is stored under "LSP0-ServerName". Reading and
// writing both build their keys here, which keeps the two in step.
QString Key(int Index, const char* Name) {
    return QStringLiteral("LSP") + QString::number(Index) + u'-' + QLatin1String(Name);
}

}  // namespace

QString SitesIniPath(const QString& DataFolder) { return DataFolder + kSitesFile; }

std::unique_ptr<TQvMemIniFile> OpenSitesIni(const QString& DataFolder) {
    return std::make_unique<TQvMemIniFile>(SitesIniPath(DataFolder));
}

// The pointer is taken by reference so that the caller's own pointer ends up on the new object. A
// reference or raw pointer to the old object, taken before the call, dangles afterwards.
void ReloadSitesIni(std::unique_ptr<TQvMemIniFile>& Ini) {
    // The file name has to be copied out before reset() destroys the object it comes from. An
    // empty pointer gives an empty name.
    const QString file = Ini ? Ini->FileName() : QString();
    Ini.reset();
    Ini = std::make_unique<TQvMemIniFile>(file);
}

QStringList SiteNames(TCustomIniFile& Ini) {
    TElWideStringList list;
    Ini.ReadSections(list);
    QStringList out;
    for (std::int64_t i = 0; i < list.Count(); ++i) out << list.Strings(i);
    return out;
}

// The tests run in order and the first that fits is the answer. Line breaks and "]" are looked for
// in the name as passed, so "Shop" followed by a line feed is refused although trimming would
// remove it.
TSiteNameProblem CheckSiteName(TCustomIniFile& Ini, const QString& Name, const QString& Own) {
    if (Name.trimmed().isEmpty()) return TSiteNameProblem::Empty;
    if (Name == QLatin1String("*")) return TSiteNameProblem::Placeholder;
    if (Name.contains(u'\r') || Name.contains(u'\n')) return TSiteNameProblem::LineBreak;
    if (Name.contains(u']') || Name.trimmed().startsWith(u'[')) return TSiteNameProblem::Bracket;
    const QString name = Name.trimmed();
    // Has to come before the search below, which would meet the site's own section and report a
    // duplicate. With Own "Shop", the name "shop" passes here; with Own empty, every section
    // counts as another site's.
    if (!Own.isEmpty() && name.compare(Own.trimmed(), Qt::CaseInsensitive) == 0) return TSiteNameProblem::None;
    for (const QString& s : SiteNames(Ini))
        if (s.compare(name, Qt::CaseInsensitive) == 0) return TSiteNameProblem::Duplicate;
    return TSiteNameProblem::None;
}

// The switch has no default label, so a compiler that checks enum switches can point out a new
// value without a case. A new problem needs an entry both here and in SiteNameProblemDefault; None
// gives an empty string in both.
QString SiteNameProblemKey(TSiteNameProblem Problem) {
    switch (Problem) {
    case TSiteNameProblem::Empty: return QStringLiteral("15000");
    case TSiteNameProblem::Placeholder: return QStringLiteral("15001");
    case TSiteNameProblem::Bracket: return QStringLiteral("15002");
    case TSiteNameProblem::LineBreak: return QStringLiteral("15003");
    case TSiteNameProblem::Duplicate: return QStringLiteral("15004");
    case TSiteNameProblem::None: break;
    }
    return QString();
}

QString SiteNameProblemDefault(TSiteNameProblem Problem) {
    switch (Problem) {
    case TSiteNameProblem::Empty: return QStringLiteral("A site needs a name.");
    case TSiteNameProblem::Placeholder: return QStringLiteral("\"*\" cannot be the name of a site.");
    case TSiteNameProblem::Bracket:
        return QStringLiteral("A site name cannot contain \"]\" or begin with \"[\".");
    case TSiteNameProblem::LineBreak: return QStringLiteral("A site name cannot contain a line break.");
    case TSiteNameProblem::Duplicate: return QStringLiteral("Another site already has this name.");
    case TSiteNameProblem::None: break;
    }
    return QString();
}

// The mark ends each entry instead of separating two: "php" and "html" become "php|html|", and an
// empty list becomes an empty string. An entry that itself holds "|" comes back from
// SplitSiteExtensions as two.
QString JoinSiteExtensions(const QStringList& Lines) {
    QString out;
    for (const QString& l : Lines) out += l + u'|';
    return out;
}

QStringList SplitSiteExtensions(const QString& Value) {
    // The list's text setter: every "|" a line break, a last empty line dropped.
    QStringList lines = Value.split(u'|');
    // Qt's split gives one empty piece for an empty text and one after a closing "|", so
    // "php|html|" yields "php", "html" and "", and the last is removed. Just one piece goes, so an
    // empty entry at the end of a list survives: "php||" gives "php" and "".
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

std::vector<std::unique_ptr<TLSPServerOptions>> ReadSiteServers(TCustomIniFile& Ini, const QString& Name) {
    std::vector<std::unique_ptr<TLSPServerOptions>> out;
    // A section without LSPCount gives 0 and so no servers; a negative count skips the loop as
    // well.
    const int count = Ini.ReadInteger(Name, QStringLiteral("LSPCount"), 0);
    for (int i = 0; i < count; ++i) {
        const QString server = Ini.ReadString(Name, Key(i, "ServerName"), QString());
        // With LSPCount 3 and no LSP1-ServerName, just server 0 is returned, even if
        // LSP2-ServerName is present.
        if (server.isEmpty()) break;
        auto o = std::make_unique<TLSPServerOptions>();
        o->LSPServerName = server;
        o->LSPServerPath = Ini.ReadString(Name, Key(i, "ServerPath"), QString());
        o->LSPArguments = Ini.ReadString(Name, Key(i, "Arguments"), QString());
        o->LSPServerInitDir = Ini.ReadString(Name, Key(i, "ServerInitDir"), QString());
        o->LSPEnvironment = SplitDelimitedText(Ini.ReadString(Name, Key(i, "Environment"), QString()));
        o->LSPExtensions = SplitSiteExtensions(Ini.ReadString(Name, Key(i, "Extensions"), QString()));
        o->LSPCommandline = Ini.ReadBool(Name, Key(i, "Commandline"), true);
        o->LSPSocketClient = Ini.ReadBool(Name, Key(i, "SocketClient"), false);
        o->LSPSocketServer = Ini.ReadBool(Name, Key(i, "SocketServer"), false);
        o->LSPHost = Ini.ReadString(Name, Key(i, "Host"), QString());
        o->LSPPort = Ini.ReadInteger(Name, Key(i, "Port"), 2080);
        o->LSPInitOptions = Ini.ReadString(Name, Key(i, "InitOptions"), QString());
        // A missing path list falls back to the site's name, while the other texts fall back to an
        // empty string.
        o->LSPPathList = Ini.ReadString(Name, Key(i, "PathList"), Name);
        o->LSPEnableLogFile = Ini.ReadBool(Name, Key(i, "EnableLogFile"), false);
        o->LSPLogCommunication = Ini.ReadBool(Name, Key(i, "LogCommunication"), true);
        o->LSPLogserverMessages = Ini.ReadBool(Name, Key(i, "LogServerMessages"), false);
        o->LSPLogFile = Ini.ReadString(Name, Key(i, "LogFile"), QString());
        // Called last, when each field has its stored or default value. After the move into the
        // list, o is empty and must not be used.
        o->EnsureTransport();
        out.push_back(std::move(o));
    }
    return out;
}

// The defaults for missing keys equal the initial values in TSiteSettings, so an absent section
// reads like a fresh site with that name. Change both together.
TSiteSettings ReadSite(TCustomIniFile& Ini, const QString& Name) {
    TSiteSettings s;
    s.Name = Name;
    auto str = [&](const char* K) { return Ini.ReadString(Name, QLatin1String(K), QString()); };
    auto flag = [&](const char* K, bool D) { return Ini.ReadBool(Name, QLatin1String(K), D); };
    s.LocalPath = str("LocalPath");
    s.IncludeHidden = flag("IncludeHidden", true);
    s.Profile = str("Profile");
    s.RemoteRootPath = str("RemoteRootPath");
    s.WebPath = str("WebPath");
    s.AutoUploadToRemote = flag("AutoUploadToRemote", false);
    s.TestProfile = str("TestProfile");
    s.TestRemoteRootPath = str("TestRemoteRootPath");
    s.TestWebPath = str("TestWebPath");
    s.AutoUploadToTest = flag("AutoUploadToTest", false);
    s.LSPErrors = flag("LSPErrors", true);
    s.LSPWarnings = flag("LSPWarnings", true);
    s.LSPInformation = flag("LSPInformation", true);
    s.LSPHints = flag("LSPHints", true);
    s.Servers = ReadSiteServers(Ini, Name);
    return s;
}

// The section written is the one named by Site.Name. Own serves the name check alone: under a new
// name, a section called Own is neither renamed nor removed here.
TSiteNameProblem WriteSite(TCustomIniFile& Ini, const TSiteSettings& Site, const QString& Own) {
    const TSiteNameProblem p = CheckSiteName(Ini, Site.Name, Own);
    if (p != TSiteNameProblem::None) return p;
    const QString& n = Site.Name;
    auto ws = [&](const QString& K, const QString& V) { Ini.WriteString(n, K, V); };
    auto wb = [&](const char* K, bool V) { Ini.WriteBool(n, QLatin1String(K), V); };
    ws(QStringLiteral("LocalPath"), Site.LocalPath);
    wb("IncludeHidden", Site.IncludeHidden);
    ws(QStringLiteral("Profile"), Site.Profile);
    ws(QStringLiteral("RemoteRootPath"), Site.RemoteRootPath);
    ws(QStringLiteral("WebPath"), Site.WebPath);
    wb("AutoUploadToRemote", Site.AutoUploadToRemote);
    ws(QStringLiteral("TestProfile"), Site.TestProfile);
    ws(QStringLiteral("TestRemoteRootPath"), Site.TestRemoteRootPath);
    ws(QStringLiteral("TestWebPath"), Site.TestWebPath);
    wb("AutoUploadToTest", Site.AutoUploadToTest);
    wb("LSPErrors", Site.LSPErrors);
    wb("LSPWarnings", Site.LSPWarnings);
    wb("LSPInformation", Site.LSPInformation);
    wb("LSPHints", Site.LSPHints);
    // The count also hides leftovers. When a site goes from three servers to one, the LSP1 and
    // LSP2 keys stay in the section, but ReadSiteServers stops at the count. If the list grows
    // again, the loop below overwrites every key that is read.
    Ini.WriteInteger(n, QStringLiteral("LSPCount"), int(Site.Servers.size()));
    for (int i = 0; i < int(Site.Servers.size()); ++i) {
        // Each pointer in Servers must be set, since it is dereferenced here without a test.
        const TLSPServerOptions& o = *Site.Servers[size_t(i)];
        ws(Key(i, "ServerName"), o.LSPServerName);
        ws(Key(i, "ServerPath"), o.LSPServerPath);
        ws(Key(i, "Arguments"), o.LSPArguments);
        ws(Key(i, "ServerInitDir"), o.LSPServerInitDir);
        ws(Key(i, "Environment"), o.LSPEnvironment.isEmpty() ? QString() : JoinDelimitedText(o.LSPEnvironment));
        ws(Key(i, "Extensions"), JoinSiteExtensions(o.LSPExtensions));
        Ini.WriteBool(n, Key(i, "Commandline"), o.LSPCommandline);
        Ini.WriteBool(n, Key(i, "SocketClient"), o.LSPSocketClient);
        Ini.WriteBool(n, Key(i, "SocketServer"), o.LSPSocketServer);
        ws(Key(i, "Host"), o.LSPHost);
        Ini.WriteInteger(n, Key(i, "Port"), o.LSPPort);
        ws(Key(i, "InitOptions"), o.LSPInitOptions);
        ws(Key(i, "PathList"), o.LSPPathList);
        Ini.WriteBool(n, Key(i, "EnableLogFile"), o.LSPEnableLogFile);
        Ini.WriteBool(n, Key(i, "LogCommunication"), o.LSPLogCommunication);
        Ini.WriteBool(n, Key(i, "LogServerMessages"), o.LSPLogserverMessages);
        ws(Key(i, "LogFile"), o.LSPLogFile);
    }
    return TSiteNameProblem::None;
}

bool MoveSite(TQvMemIniFile& Ini, const QString& Name, int Delta) {
    // The store's lines as blocks, one per section (header first), so that a section moves with all its keys.
    TElWideStringList lines;
    Ini.GetStrings(lines);
    std::vector<QStringList> blocks;
    int at = -1;
    for (std::int64_t i = 0; i < lines.Count(); ++i) {
        const QString s = lines.Get(i);
        // Testing the length first keeps front() and back() off an empty line, where Qt does not
        // allow them.
        if (s.size() >= 2 && s.front() == u'[' && s.back() == u']') {
            blocks.push_back({s});
            // The brackets are cut off before the comparison: "[Shop]" has 6 characters, and
            // mid(1, 4) gives "Shop". The test of at keeps the first match.
            if (at < 0 && s.mid(1, s.size() - 2).compare(Name, Qt::CaseInsensitive) == 0) at = int(blocks.size()) - 1;
        } else if (!blocks.empty()) {
            blocks.back() << s;
        }
    }
    const int to = at + Delta;
    // An unknown name leaves at at -1. With three sections the indexes 0 to 2 are allowed, so
    // Delta -1 on the first gives -1 and Delta 1 on the last gives 3, and both return before the
    // store is changed.
    if (at < 0 || to < 0 || to >= int(blocks.size())) return false;
    // The two blocks trade places: moving A with Delta 1 turns A, B, C into B, A, C.
    std::swap(blocks[at], blocks[to]);
    TElWideStringList out;
    for (const QStringList& b : blocks)
        for (const QString& s : b) out.Add(s);
    Ini.SetStrings(out);
    return true;
}
