// Rich text (RTF) to a small HTML fragment: groups, the colour table, bold, italic, underline, font colour,
// paragraphs, line ends, character escapes (\'hh, \uN with \ucN) and the escaped backslash and braces.
// Everything else of RTF is skipped.
#pragma once

#include <QString>
#include <functional>

// Converts rtf; with noBody the fragment is not wrapped in a body element. A stray "}" outside every group or a
// \'hh escape without two hexadecimal digits raises Exception (the message names the fault). Stray characters in
// a colour table are skipped; onMessage, when set, hears "ERROR: \ expected in color table" once per conversion.
QString RtfToHtml(const QString& rtf, bool noBody, const std::function<void(const QString&)>& onMessage = {});
