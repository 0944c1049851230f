/*
 * Turns the text typed into one row of a unit family into the texts of its other rows.
 * ConvertUnitRows is the entry: it reads the text, brings the value to one common unit (the
 * family's base, bytes, degrees, Celsius or a decimal text) and writes each row from there. Five
 * families run from factor tables, the others have their formulas in the code. Rows are known by
 * index alone, so the order in UnitSymbols, the tables and the output lists must stay the same.
 */
#include "UnitConversions.h"

#include "ExpressionEvaluator.h"

#include <cmath>
#include <vector>

namespace {

// A row of a factor family: its size in the family's base unit, or taken from row Ref times Multiplier.
struct TFactorRow {
    // Stored as UTF-8, for signs such as "²" and "µ"; UnitSymbols decodes it that way.
    const char* Symbol;
    double Factor;
    // At -1 the row uses its own Factor; otherwise Factor is ignored. Only one step is followed,
    // so Ref must point to a row that has a factor of its own.
    int Ref = -1;
    double Multiplier = 1;
};

const std::vector<TFactorRow>& FactorRows(TUnitFamily Family) {
    static const std::vector<TFactorRow> area = {{"mm²", 1E-6}, {"cm²", 1E-4}, {"dm²", 0.01}, {"m²", 1}, {"km²", 1E6},
                                                 {"in²", 0.00064516}, {"ft²", 0.09290304}, {"yd²", 0.83612736},
                                                 {"mi²", 2589988.110336}};
    // Base unit metre. Ref is a plain index into this table (2 is mm, 8 is in), so a row inserted
    // above those two means changing the references.
    static const std::vector<TFactorRow> distance = {
        {"nm", 0, 2, 1000000}, {"µm", 0, 2, 1000}, {"mm", 0.001}, {"cm", 0.01}, {"dm", 0.1}, {"m", 1}, {"km", 1000},
        {"pt (Adobe)", 0, 8, 72}, {"in", 0.0254}, {"ft", 0.3048}, {"yd", 0.9144}, {"mi", 1609.344},
        {"pc", 30856802484953068.0}, {"ly", 9460528404879358.0}, {"au", 1.49598E11}};
    // The base unit is the day, which is why seconds and smaller units are fractions and a year is
    // 365.25.
    static const std::vector<TFactorRow> time = {{"ns", 0, 2, 1000000}, {"µs", 0, 2, 1000}, {"ms", 1.0 / 86400000},
                                                 {"s", 1.0 / 86400}, {"m", 1.0 / 1440}, {"h", 1.0 / 24}, {"d", 1},
                                                 {"week", 7}, {"month", 30.4375}, {"y", 365.25}};
    static const std::vector<TFactorRow> volume = {{"mm³", 1E-9}, {"cm³", 1E-6}, {"dm³", 0.001}, {"m³", 1}, {"km³", 1E9},
                                                   {"in³", 0.000016387064}, {"ft³", 0.028316846592},
                                                   {"yd³", 0.764554857984}, {"mi³", 4168181825.440579584},
                                                   {"ml", 1E-6}, {"cl", 1E-5}, {"dl", 1E-4}, {"l", 0.001}};
    // The fifth row converts with 10 g and sits between g and hg: a decagram.
    static const std::vector<TFactorRow> mass = {{"ng", 1E-9}, {"µg", 1E-6}, {"mg", 0.001}, {"g", 1}, {"dag", 10},
                                                 {"hg", 100}, {"kg", 1000}, {"t", 1E6}, {"oz", 28.349523125},
                                                 {"lb", 453.59237}};
    // The result is a reference, so even the empty table has to outlive the call.
    static const std::vector<TFactorRow> none;
    switch (Family) {
    case TUnitFamily::Area: return area;
    case TUnitFamily::Distance: return distance;
    case TUnitFamily::Time: return time;
    case TUnitFamily::Volume: return volume;
    case TUnitFamily::Mass: return mass;
    default: return none;
    }
}

// Must name the same families as the switch in FactorRows: one listed only here would have no
// rows, and one listed only there would not have its table read.
bool IsFactorFamily(TUnitFamily F) {
    return F == TUnitFamily::Area || F == TUnitFamily::Distance || F == TUnitFamily::Time || F == TUnitFamily::Volume ||
           F == TUnitFamily::Mass;
}

QStringList FactorFamilyRows(TUnitFamily Family, int Edited, double Typed, const QLocale& Locale) {
    const auto& rows = FactorRows(Family);
    // Typing into a computed row divides first, then goes on from its neighbour.
    int row = Edited;
    double v = Typed;
    if (rows[size_t(row)].Ref >= 0) {
        v /= rows[size_t(row)].Multiplier;
        row = rows[size_t(row)].Ref;
    }
    const double base = v * rows[size_t(row)].Factor;
    QStringList out;
    for (const TFactorRow& r : rows) {
        const double value = r.Ref >= 0 ? base / rows[size_t(r.Ref)].Factor * r.Multiplier : base / r.Factor;
        out << FormatUnitValue(value, Locale);
    }
    return out;
}

}  // namespace

QStringList UnitSymbols(TUnitFamily Family) {
    QStringList s;
    if (IsFactorFamily(Family)) {
        for (const TFactorRow& r : FactorRows(Family)) s << QString::fromUtf8(r.Symbol);
        return s;
    }
    switch (Family) {
    case TUnitFamily::DataStorage:
        return {QStringLiteral("Bytes"), QStringLiteral("KB"), QStringLiteral("MB"), QStringLiteral("GB"),
                QStringLiteral("Nibbles"), QStringLiteral("bits"), QStringLiteral("Kb"), QStringLiteral("Mb"),
                QStringLiteral("Gb")};
    case TUnitFamily::Angle: return {QStringLiteral("deg"), QStringLiteral("rad"), QStringLiteral("grad")};
    case TUnitFamily::Temp:
        return {QStringLiteral("K"), QString::fromUtf8("°C"), QString::fromUtf8("°F"), QString::fromUtf8("°R"),
                QString::fromUtf8("°r")};
    case TUnitFamily::Number:
        return {QStringLiteral("dec"), QStringLiteral("hex"), QStringLiteral("bin"), QStringLiteral("oct")};
    // These rows have no symbol, but the list's size still tells how many there are.
    case TUnitFamily::DateFormats: return QStringList(6, QString());
    default: return {};
    }
}

// Value is written only on success. With a decimal comma, "1.5" becomes "1,5" and reads as 1.5. In
// US English "1,5" becomes "1.5", but "1,234.5" already holds the decimal point, keeps its comma
// and is refused by the group separator test.
bool ReadUnitValue(const QString& Text, const QLocale& Locale, double& Value) {
    const QString sep = Locale.decimalPoint();
    QString t = Text.trimmed();
    if (!t.contains(sep)) {
        if (t.contains(QLatin1Char(','))) t.replace(QLatin1Char(','), sep);
        else t.replace(QLatin1Char('.'), sep);
    }
    bool ok = false;
    // Only the decimal separator: a group separator left in the text is not a number here.
    const double v = Locale.toDouble(t, &ok);
    if (ok && Locale.groupSeparator().size() > 0 && t.contains(Locale.groupSeparator())) ok = false;
    if (ok) Value = v;
    return ok;
}

QString FormatUnitValue(double Value, const QLocale& Locale) {
    const QString dp = Locale.decimalPoint();
    return FormatGeneralNumber(Value, 8, dp.isEmpty() ? QChar(u'.') : dp.at(0));
}

// Reads the digits into a number, then takes digits off its low end. "1A" from base 16 is 1 * 16 +
// 10 = 26; in base 8 that leaves 2, then 3, and gives "32". Small letters are accepted. The number
// is a double, so whole values above 2^53 may lose their last digits.
QString ConvertNumberBase(const QString& Text, int From, int To) {
    if (Text.isEmpty() || From < 2 || From > 36 || To < 2 || To > 36) return QStringLiteral("Error");
    double sum = 0;
    for (QChar ch : Text.toUpper()) {
        const char16_t c = ch.unicode();
        int d;
        if (c >= u'0' && c <= u'9') d = c - u'0';
        else if (c >= u'A' && c <= u'Z') d = c - u'A' + 10;
        else return QStringLiteral("Error");
        if (d >= From) return QStringLiteral("Error");
        sum = sum * From + d;
    }
    // A very long text can overflow the double to infinity, and the digit loop below would not end
    // on that.
    if (!std::isfinite(sum)) return QStringLiteral("Error");
    // The loop writes nothing for zero, so zero needs its own answer.
    if (sum == 0) return QStringLiteral("0");
    QString out;
    while (sum >= 1) {
        const int d = int(std::fmod(sum, To));
        out.prepend(QChar(d < 10 ? u'0' + d : u'A' + d - 10));
        sum = std::floor(sum / To);
    }
    return out;
}

QStringList ConvertUnitRows(TUnitFamily Family, int Edited, const QString& Text, const QLocale& Locale) {
    const int count = int(UnitSymbols(Family).size());
    QStringList out;
    // Also catches a family without rows, where count is 0.
    if (Edited < 0 || Edited >= count) return out;
    if (Family == TUnitFamily::Number) {
        static const int bases[4] = {10, 16, 2, 8};
        // Decimal text is the middle step: "ff" in the hex row gives "255", from which come
        // "11111111" and "377". Text typed into the decimal row has not been checked yet, so the
        // next line converts it from 10 to 10 just to find bad characters.
        const QString dec = Edited == 0 ? Text : ConvertNumberBase(Text, bases[Edited], 10);
        const bool bad = dec == QLatin1String("Error") || ConvertNumberBase(dec, 10, 10) == QLatin1String("Error");
        for (int i = 0; i < 4; ++i) out << (bad ? QStringLiteral("Error") : i == 0 ? dec : ConvertNumberBase(dec, 10, bases[i]));
        out[Edited] = Text;
        return out;
    }
    double typed = 0;
    if (!ReadUnitValue(Text, Locale, typed)) {
        out = QStringList(count, QStringLiteral("Error"));
        out[Edited] = Text;
        return out;
    }
    if (IsFactorFamily(Family)) {
        out = FactorFamilyRows(Family, Edited, typed, Locale);
    } else if (Family == TUnitFamily::DataStorage) {
        // Each case brings the typed value to bytes, with steps of 1024 for bits too: 8 Kb are 8 *
        // 1024 / 8 = 1024 bytes, shown as 1 KB.
        double bytes = typed;
        switch (Edited) {
        case 1: bytes = typed * 1024; break;
        case 2: bytes = typed * 1048576; break;
        case 3: bytes = typed * 1073741824; break;
        case 4: bytes = typed / 2; break;
        case 5: bytes = typed / 8; break;
        case 6: bytes = typed * 1024 / 8; break;
        case 7: bytes = typed * 1048576 / 8; break;
        case 8: bytes = typed * 1073741824 / 8; break;
        default: break;
        }
        const double bits = bytes * 8;
        // The order must be that of the symbols in UnitSymbols, since each value lands in the row
        // of its place.
        for (double v : {bytes, bytes / 1024, bytes / 1024 / 1024, bytes / 1024 / 1024 / 1024, bytes * 2, bits,
                         bits / 1024, bits / 1024 / 1024, bits / 1024 / 1024 / 1024})
            out << FormatUnitValue(v, Locale);
    } else if (Family == TUnitFamily::Angle) {
        // Everything passes through degrees: 200 grad are 200 * 0.9 = 180 deg.
        const double deg = Edited == 1 ? typed * 57.29577951308232 : Edited == 2 ? typed * 0.9 : typed;
        for (double v : {deg, deg * 0.017453292519943295, deg * 1.1111111111111112}) out << FormatUnitValue(v, Locale);
    } else if (Family == TUnitFamily::Temp) {
        // Each case brings the value to Celsius, and the rows are then written from Celsius and
        // Fahrenheit. 212 °F gives 180 * 5 / 9 = 100 °C, so 373.15 K and 671.67 °R; 80 °r gives 80
        // * 9 / 4 = 180 and also ends at 100 °C.
        double c = typed;
        switch (Edited) {
        case 0: c = typed - 273.15; break;
        case 2: c = (typed - 32) * 5 / 9; break;
        case 3: c = (typed - 459.67 - 32) * 5 / 9; break;
        case 4: c = (typed * 9 / 4 + 32 - 32) * 5 / 9; break;
        default: break;
        }
        const double f = c * 9 / 5 + 32;
        for (double v : {c + 273.15, c, f, f + 459.67, (f - 32) * 4 / 9}) out << FormatUnitValue(v, Locale);
    } else {
        return out;
    }
    // The typed row gets its own text back, so that "1.10" is not rewritten as "1.1" under the
    // user's hands.
    out[Edited] = Text;
    return out;
}
