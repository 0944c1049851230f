// The start page's pure rules, shared with the recent-files window: the ranking of a filter over the recent lists,
// the order in which marked files open and the opener each goes to, the remote entry's line, the script and
// project tests, the page chosen by [Customize] HomePageIndex, the New tree's extension children and the version
// text. No widgets.
#pragma once

#include <QString>
#include <QStringList>

namespace StartPageRanking {

enum class TPage { Files, Project, Sessions };

// The file-name part: the text after the last "/", "\" or ":" (the whole text when it has none).
QString NamePart(const QString& Entry);
// The match score of Filter over Entry (lower ranks first); Matched false when the fuzzy find fails (Filter longer
// than Entry, or its characters not all in Entry in order, case ignored). The Files page halves the score when
// Filter (two characters or more) occurs in the name part, case ignored.
int Score(const QString& Filter, const QString& Entry, TPage Page, bool* Matched);
// The sort key: the score with at least three digits (a minus sign kept: -2 gives "-002"), "=", the entry.
QString SortKey(int Score, const QString& Entry);
// The entries in ranked order: an empty filter keeps the source order; otherwise the matching entries by their
// keys, compared as text ignoring case with the user's locale.
QStringList Rank(const QString& Filter, const QStringList& Entries, TPage Page);

// The marked paths as "name=path" lines sorted as text ignoring case: the order they open in.
QStringList OpenOrder(const QStringList& Paths);
// The name a list row shows for an entry: for a remote reference the text after its last "/", else NamePart.
QString ShownName(const QString& Entry);
// A remote reference ("connection|/path") holds "|".
inline bool IsRemoteEntry(const QString& Path) { return Path.contains(QLatin1Char('|')); }
// The line handed to the remote opener: the text after the last "/" of the entry, "=", the entry.
QString RemoteEntryLine(const QString& Entry);
// Script files (".vbfs", ".jsfs", ".cppfs", ".pasfs", case ignored) open through the script opener.
bool IsScriptFile(const QString& Path);
// Hands Entry to the opener it belongs to, of a host with OpenRemote, OpenScript and LoadFile (each may be unset):
// a remote reference only to the remote opener, a script to the script opener, anything else to the editor.
template <class THost>
void OpenEntry(const THost& Host, const QString& Entry) {
    if (IsRemoteEntry(Entry)) {
        if (Host.OpenRemote) Host.OpenRemote(Entry);
    } else if (IsScriptFile(Entry)) {
        if (Host.OpenScript) Host.OpenScript(Entry);
    } else if (Host.LoadFile) {
        Host.LoadFile(Entry);
    }
}
// The Project page lists only ".qvproj" files (the extension compared exactly, letter case included).
bool IsProjectFile(const QString& Path);
// [Customize] HomePageIndex: 1 Project, 2 Sessions, any other value Files.
TPage PageOfIndex(int HomePageIndex);
// The children of a syntax in the New tree from its Ext value: every piece before a "|", and the piece after the
// last one only when not empty (".a|.b|" gives .a, .b; ".a||.b" gives .a, "", .b).
QStringList ExtChildren(const QString& Ext);
// The version text from the build text: the first three characters dropped, "." before the last character, then
// "." before the last four characters ("VER16602" gives "16.60.2").
QString VersionText(const QString& BuildText);

}  // namespace StartPageRanking
