// The results tree as a file: the XML file the panel saves and loads (root "tree2xml", one nested "item" element
// per node), and its two exports, an HTML page and plain text.
#pragma once

#include "ExtSearchView.h"
#include "SearchResultModel.h"

#include <QString>

namespace SearchResultsFile {

// Writes every node of Tree to File (UTF-8, replaced safely). False with Error set when it cannot be written.
bool SaveSearchResultsXml(const TSearchResultModel& Tree, const QString& File, QString& Error);
// Reads File into a new tree and, only when the whole file was read, puts it in place of Tree's nodes. False with
// Error set (the reason, with the line of the file) when the file cannot be read, is no well-formed XML, holds a
// document type declaration, or an attribute that should be a number is missing or is none; Tree is then as it
// was.
bool LoadSearchResultsXml(TSearchResultModel& Tree, const QString& File, QString& Error);

// The HTML page of the tree, one line per node depth first, every line ending in CR LF. Texts from the nodes are
// escaped; binary hits show the hexadecimal codes and the characters as Look says (none without a full editor).
QString Tree2HTML(const TSearchResultModel& Tree, const TSearchHexLook& Look);
// The plain-text export, lines as Tree2HTML.
QString Tree2Text(const TSearchResultModel& Tree, const TSearchHexLook& Look);
// Writes Text to File in UTF-8 (replaced safely); false with Error set on failure.
bool WriteTextFile(const QString& File, const QString& Text, QString& Error);

// "&", "<" and ">" as HTML character references.
QString EscapeHtml(const QString& Text);

}  // namespace SearchResultsFile
