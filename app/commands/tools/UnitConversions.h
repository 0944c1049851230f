// The unit converter's families as data and its conversions as plain functions: the factor families (with the
// rows computed from a neighbour: nm and µm from mm, pt from in, ns and µs from ms), data storage, angle,
// temperature through degrees Celsius, and number bases 2 to 36 in double precision with "Error". Values are
// shown in the general number format at 8 significant digits.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

enum class TUnitFamily { Area, Angle, DataStorage, Distance, Time, Volume, Mass, Temp, Number, DateFormats, TimeSpan };
constexpr int kUnitFamilyCount = 11;

// The unit symbols of a family's rows, top to bottom (none for Date Formats and Time Span).
QStringList UnitSymbols(TUnitFamily Family);

// A typed value under the separator rule: without the locale's decimal separator every "," (or, without a comma,
// every ".") becomes it; then the locale's conversion. False when it is no number.
bool ReadUnitValue(const QString& Text, const QLocale& Locale, double& Value);

// The general number format at 8 digits with the locale's separator.
QString FormatUnitValue(double Value, const QLocale& Locale);

// The texts of every row after Text was typed into row Edited: the edited row keeps Text; a text that is no number
// gives "Error" in every other row (the Number family's rule for all).
QStringList ConvertUnitRows(TUnitFamily Family, int Edited, const QString& Text, const QLocale& Locale);

// Text in base From (2 to 36) written in base To: "Error" for an empty text or a character that is no digit of
// the base (a sign, a point, a blank).
QString ConvertNumberBase(const QString& Text, int From, int To);
