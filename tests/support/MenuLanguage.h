// The check of the German menus against the English ones, shared by the offscreen walk of the main window and the
// walk of the real program under Xvfb: each entry by its place ("3 > 5 FileNew": indices among the menus' actions
// and the entry's name) with its text.
#pragma once

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <utility>

namespace MenuLanguage {

using TEntries = QList<std::pair<QString, QString>>;

// Words that are the same in German.
inline bool SameInGerman(const QString& Text) {
    static const QRegularExpression same(QStringLiteral(
        "^(Html|HTML|OK|Format|Editor|Terminal|Emmet|Forum|Layouts|Syntax|Online|Debug|Release|Text|Code|Div.*|"
        "Definition|Option|Tags|Name|Info|Normal|Browser|Index|Element|Unicode|Symbol|Block|Version|Explorer.*|"
        "Sites|FTP|ANSI.*|UTF-.*|JSON|RTF|CSS|XML|XHTML|PHP|ASCII|Lorem Ipsum.*|Hex|Tidy.*|W3C.*|HTML5.*|URL.*|"
        "Chromium|Firefox|Glyphora.*|Tessaly.*|Pictavo.*|Quillon.*|Qv .*|C\\+\\+Script|JScript|PascalScript|BasicScript|"
        "Markdown.*|Base64|SHA.*|MD5|CRC.*|Lua|Python|Perl|Ruby|Bash|SQL|C#|C\\+\\+|Java.*|TypeScript|YAML|INI|"
        "Windows|Unix|Mac.*|Macintosh|UTF-16 LE|UTF-16 BE|Mail|E-Mail|Tab|Tabs|Zoom|Trim|Hash|Emoji.*|Clips|"
        "[^A-Za-z]*|[A-Z0-9 ._-]{1,4})(\\.\\.\\.)?( (\\x{2192}|\\?) [a-z0-9.-]+)?$|"
        // dictionaries by their locale, the language files by their own names, the tab layouts drawn as rows and columns
        "^[a-z]{2,3}_[A-Z]{2}$|^\\[[a-z]{3}\\] - .+$|^[0-9x]+ [\\x{2551}\\x{256B}? ]+$"));
    return same.match(Text).hasMatch();
}

// "place: text" for every German entry whose text is the English one at the same place and not the same word in
// German; Compared counts the places both walks saw.
inline QStringList LeftInEnglish(const TEntries& English, const TEntries& German, int& Compared) {
    QHash<QString, QString> english;
    for (const auto& [place, text] : English) english.insert(place, text);
    QStringList left;
    Compared = 0;
    for (const auto& [place, text] : German) {
        if (!english.contains(place)) continue;
        ++Compared;
        // The window styles' entries are their product names.
        if (place.section(u' ', -1).startsWith(QStringLiteral("ThemeItem"))) continue;
        if (text == english.value(place) && !SameInGerman(text)) left << place + QStringLiteral(": ") + text;
    }
    return left;
}

}  // namespace MenuLanguage
