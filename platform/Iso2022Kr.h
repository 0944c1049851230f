// ISO-2022-KR (code page 50225) over the Korean table of code page 949: ICU's own converter reads some
// KS X 1001 cells differently from that table (A1A4 as U+30FB, where 949 has U+00B7).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The designator ESC $ ) C is skipped wherever it stands; SO and SI switch between ASCII and KS X 1001, whose
// byte pairs 21..7E are read as the 949 pairs A1..FE; a line break returns to ASCII. Bytes that do not
// decode become U+FFFD.
QString Iso2022KrDecode(QByteArrayView bytes);

// designate: write the designator right before the first SO (where the text's first Korean run begins; a
// stream designates once). Korean runs go between SO and SI, SI is written before every line break and at
// the end; characters outside KS X 1001 become "?".
QByteArray Iso2022KrEncode(QStringView text, bool designate);

// Whether the bytes hold the designator.
bool Iso2022KrDesignates(QByteArrayView bytes);
