// The text layer of a PDF that Qt wrote: what a search or a copy in the PDF reads back.
//
// Qt gives each glyph of an embedded font the lowest code point the font maps to it. Japanese and Chinese fonts
// (IPAex, Noto CJK, Source Han) draw a Kangxi radical and its ideograph with one glyph, so 日 reads back as the
// radical U+2F47 and a search for 日本語 in the PDF finds nothing. The mend rewrites those entries of the fonts'
// ToUnicode maps to the ideograph, unless the printed text holds the radical itself, and appends the new maps as
// an incremental update (the bytes Qt wrote stay as they are).
#pragma once

#include <QSet>
#include <QString>
#include <functional>

class QPicture;

// The characters a printed page draws as text (drawText and text items; glyph runs carry none), added to Chars.
void QvCollectPrintedChars(const QPicture& page, QSet<char32_t>& Chars);

// Mends the file's text layer. Printed answers the characters the document printed; it is asked only when a map
// holds a radical. Answers true when the file was changed; false when nothing needed it or the file is not one
// this can read (a cross-reference stream, an earlier update, compressed maps): such a file is left untouched.
bool QvMendPdfTextLayer(const QString& FileName, const std::function<QSet<char32_t>()>& Printed);
