// The site store Data/Sites.ini: one section per site in list order (UTF-16 LE with mark, CR LF, through the
// in-memory INI class), the fifteen site keys and the numbered language-server keys "LSP<i>-<key>". The panel owns
// the one store object; the site dialog changes it in place and then writes it or reloads it.
#pragma once

#include "app/projects/engine/LSPServerOptions.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TCustomIniFile;
class TQvMemIniFile;

// One site as the dialog and the panel read it.
struct TSiteSettings {
    QString Name;  // the section name
    QString LocalPath;
    bool IncludeHidden = true;
    QString Profile, RemoteRootPath, WebPath;
    bool AutoUploadToRemote = false;
    QString TestProfile, TestRemoteRootPath, TestWebPath;
    bool AutoUploadToTest = false;
    bool LSPErrors = true, LSPWarnings = true, LSPInformation = true, LSPHints = true;
    // The language servers (owned here, as the list holding them owns them).
    std::vector<std::unique_ptr<TLSPServerOptions>> Servers;
};

// <data folder>/Data/Sites.ini.
QString SitesIniPath(const QString& DataFolder);
// A fresh store object on the file (a missing file gives an empty store).
std::unique_ptr<TQvMemIniFile> OpenSitesIni(const QString& DataFolder);
// Discards the changes made since the last write: the object is replaced by a fresh copy of its file.
void ReloadSitesIni(std::unique_ptr<TQvMemIniFile>& Ini);

// The site names in list order.
QStringList SiteNames(TCustomIniFile& Ini);

// Why a name cannot be a site's: the store's sections are its identity, so a name must survive the file's own
// syntax ("[" + name + "]" on one line, read back trimmed) and may not fall on another site's section.
enum class TSiteNameProblem { None, Empty, Placeholder, Bracket, LineBreak, Duplicate };
// Own: the site's present section name (empty for a new site), which the name may keep (in any case).
TSiteNameProblem CheckSiteName(TCustomIniFile& Ini, const QString& Name, const QString& Own = QString());
// The language key ([Messages], number as text) and English text of a refusal.
QString SiteNameProblemKey(TSiteNameProblem Problem);
QString SiteNameProblemDefault(TSiteNameProblem Problem);

// Reads one site (the site keys with their defaults, then the servers up to the first without a name).
TSiteSettings ReadSite(TCustomIniFile& Ini, const QString& Name);
// The language servers of a site, read as ReadSite does.
std::vector<std::unique_ptr<TLSPServerOptions>> ReadSiteServers(TCustomIniFile& Ini, const QString& Name);
// Writes the site's keys into its section (existing keys replaced in place, new ones appended, other keys kept).
// Refused names write nothing and answer the problem; Own as for CheckSiteName. The file is not touched.
TSiteNameProblem WriteSite(TCustomIniFile& Ini, const TSiteSettings& Site, const QString& Own = QString());

// Moves the site's section Delta places (-1 up, +1 down) with all its keys; false when it cannot move.
bool MoveSite(TQvMemIniFile& Ini, const QString& Name, int Delta);

// The Extensions value: each line followed by "|"; and back.
QString JoinSiteExtensions(const QStringList& Lines);
QStringList SplitSiteExtensions(const QString& Value);
