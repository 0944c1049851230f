// The converter's families and the time-span texts without a window: the rows shown after a value is typed into
// one row, the separator rule under a point and a comma locale, number bases, and the span's breakdown and totals.
#include "app/commands/tools/TimeSpan.h"
#include "app/commands/tools/UnitConversions.h"

#include <gtest/gtest.h>

namespace {

// Finds a row by its unit symbol, so the tables do not depend on the order of units. A symbol or
// row that is not there gives a text naming it, which then fails the comparison readably.
QString RowOf(TUnitFamily F, const QStringList& Rows, const QString& Symbol) {
    const int i = int(UnitSymbols(F).indexOf(Symbol));
    return i >= 0 && i < Rows.size() ? Rows[i] : QStringLiteral("<no row %1>").arg(Symbol);
}

// Typed goes into the row of the unit Into. Want pairs unit symbols with the text expected there;
// rows not named are not checked.
struct TConvertCase {
    TUnitFamily Family;
    const char* Typed;
    const char* Into;
    std::vector<std::pair<const char*, const char*>> Want;
};

// In UTC, so no change to or from summer time can make a day 23 or 25 hours long and upset the
// sums.
QDateTime Dt(int Y, int M, int D, int h = 0, int m = 0, int s = 0) { return QDateTime(QDate(Y, M, D), QTime(h, m, s), Qt::UTC); }

}  // namespace

TEST(UnitConversions, FamiliesTable) {
    const QLocale point(QLocale::English, QLocale::UnitedStates);
    // Results are rounded to eight significant digits: 1/36 yard shows as 0.027777778, and 1024 *
    // 1024 * 1024 bytes as 1.0737418E9. "°R" and "°r" are two different units, so symbols must be
    // compared with their letter case.
    const TConvertCase cases[] = {
        {TUnitFamily::Distance, "1", "in", {{"mm", "25.4"}, {"cm", "2.54"}, {"pt (Adobe)", "72"}, {"yd", "0.027777778"}, {"in", "1"}}},
        {TUnitFamily::Distance, "1", "mm", {{"nm", "1000000"}, {"µm", "1000"}, {"m", "0.001"}}},
        {TUnitFamily::Distance, "72", "pt (Adobe)", {{"in", "1"}, {"mm", "25.4"}}},
        {TUnitFamily::Temp, "100", "°C", {{"K", "373.15"}, {"°F", "212"}, {"°R", "671.67"}, {"°r", "80"}}},
        {TUnitFamily::Temp, "80", "°r", {{"°C", "100"}}},
        {TUnitFamily::Temp, "671.67", "°R", {{"°C", "100"}}},
        {TUnitFamily::DataStorage, "1", "GB", {{"Bytes", "1.0737418E9"}, {"KB", "1048576"}, {"bits", "8.5899346E9"}, {"Kb", "8388608"}}},
        {TUnitFamily::DataStorage, "1", "Bytes", {{"KB", "0.0009765625"}, {"MB", "9.5367432E-7"}, {"Nibbles", "2"}, {"bits", "8"}}},
        {TUnitFamily::DataStorage, "16", "bits", {{"Bytes", "2"}}},
        {TUnitFamily::Time, "1", "h", {{"m", "60"}, {"s", "3600"}, {"ms", "3600000"}, {"µs", "3.6E9"}}},
        {TUnitFamily::Time, "1000", "µs", {{"ms", "1"}}},
        {TUnitFamily::Mass, "1", "dag", {{"g", "10"}, {"hg", "0.1"}}},
        {TUnitFamily::Angle, "180", "deg", {{"rad", "3.1415927"}, {"grad", "200"}}},
        {TUnitFamily::Area, "1", "m²", {{"cm²", "10000"}, {"km²", "1E-6"}}},
        {TUnitFamily::Volume, "1", "l", {{"ml", "1000"}, {"m³", "0.001"}}},
        {TUnitFamily::Number, "ff", "hex", {{"dec", "255"}, {"bin", "11111111"}, {"oct", "377"}, {"hex", "ff"}}},
        {TUnitFamily::Number, "12A", "dec", {{"dec", "12A"}, {"hex", "Error"}, {"bin", "Error"}, {"oct", "Error"}}},
        {TUnitFamily::Number, "0", "bin", {{"dec", "0"}, {"hex", "0"}, {"oct", "0"}}},
        {TUnitFamily::Number, "-5", "dec", {{"hex", "Error"}}},
        {TUnitFamily::Number, "z", "hex", {{"dec", "Error"}, {"oct", "Error"}}},
        // No number: the edited row keeps its text, every other row says so.
        {TUnitFamily::Distance, "abc", "mm", {{"mm", "abc"}, {"cm", "Error"}, {"in", "Error"}}},
    };
    for (const TConvertCase& c : cases) {
        const QString into = QString::fromUtf8(c.Into);
        const int row = int(UnitSymbols(c.Family).indexOf(into));
        // A symbol missing from the family gives -1, which must not go on as a row number.
        ASSERT_GE(row, 0) << c.Into;
        const QStringList rows = ConvertUnitRows(c.Family, row, QString::fromUtf8(c.Typed), point);
        for (const auto& [symbol, want] : c.Want)
            EXPECT_EQ(RowOf(c.Family, rows, QString::fromUtf8(symbol)), QString::fromUtf8(want))
                << c.Typed << " into " << c.Into << ", row " << symbol;
    }
    EXPECT_FALSE(UnitSymbols(TUnitFamily::Mass).contains("cg"));
    // Pins the position in the list as well, because the index of a symbol is the row number
    // passed to ConvertUnitRows.
    EXPECT_EQ(UnitSymbols(TUnitFamily::Mass).indexOf("dag"), 4);
}

// On reading, a point and a comma both count as the decimal separator in either locale: "1.5"
// under the German one is 1.5 and not 15 with a grouping point. Two separators in one value are
// refused. On output the locale decides.
TEST(UnitConversions, SeparatorRuleUnderPointAndCommaLocales) {
    const QLocale point(QLocale::English, QLocale::UnitedStates), comma(QLocale::German, QLocale::Germany);
    struct TSepCase {
        const QLocale* Locale;
        const char* Typed;
        double Want;  // 0: no number
    } cases[] = {{&point, "1,5", 1.5}, {&point, "1.5", 1.5}, {&comma, "1.5", 1.5}, {&comma, "1,5", 1.5},
                 {&point, "1,5.2", 0}, {&comma, "x", 0}};
    for (const TSepCase& c : cases) {
        // Reset for each row, so a value left from the row before cannot pass for a result.
        double v = 0;
        const bool ok = ReadUnitValue(c.Typed, *c.Locale, v);
        EXPECT_EQ(ok, c.Want != 0) << c.Typed << " " << c.Locale->name().toStdString();
        if (ok) {
            EXPECT_DOUBLE_EQ(v, c.Want) << c.Typed;
        }
    }
    // The rows show the locale's separator.
    const int cm = int(UnitSymbols(TUnitFamily::Distance).indexOf("cm"));
    // The row after cm is a unit ten times as large, so 1.5 cm shows there as 0.15, written with
    // the locale's own separator.
    EXPECT_EQ(ConvertUnitRows(TUnitFamily::Distance, cm, "1.5", comma)[cm + 1], "0,15");
    EXPECT_EQ(ConvertUnitRows(TUnitFamily::Distance, cm, "1,5", point)[cm + 1], "0.15");
}

TEST(UnitConversions, NumberBases) {
    EXPECT_EQ(ConvertNumberBase("", 10, 16), "Error");
    // Z is the digit 35, so "zz" is 35 * 36 + 35 = 1295. Letters are read in either case and
    // written in upper case, as the next line shows.
    EXPECT_EQ(ConvertNumberBase("zz", 36, 10), "1295");
    EXPECT_EQ(ConvertNumberBase("1295", 10, 36), "ZZ");
    // A blank inside the number is an error; it is not skipped to give 10.
    EXPECT_EQ(ConvertNumberBase("1 0", 10, 2), "Error");
    // A digit must be smaller than the base, and 2 is not a digit in base 2.
    EXPECT_EQ(ConvertNumberBase("2", 2, 10), "Error");
    EXPECT_EQ(ConvertNumberBase("9007199254740993", 10, 10), "9007199254740992") << "beyond 2^53 precision ends";
}

// The breakdown counts calendar months, while the totals divide the exact length: 15 January to 20
// March is 2 months and 5 days, or 64 days, and 64 / 365.25 = 0.17522245 years, times 12 for the
// months. Parts that are zero are left out above, but the totals always show six lines. A reversed
// span puts a minus on each part.
TEST(TimeSpan, SpanTextsTable) {
    const QLocale point(QLocale::English, QLocale::UnitedStates);
    const TTimeSpanTexts t;
    struct TSpanCase {
        QDateTime P, Q;
        const char* Want;
    } cases[] = {
        {Dt(2026, 1, 1), Dt(2026, 1, 31, 23, 59, 59),
         "<b>Time span</b><br>30 days<br>23 hours<br>59 minutes<br>59 seconds<br><br><b>Total</b><br>0.084873343 years"
         "<br>1.0184801 months<br>30.999988 days<br>743.99972 hours<br>44639.983 minutes<br>2678399 seconds"},
        {Dt(2026, 1, 15), Dt(2026, 3, 20),
         "<b>Time span</b><br>2 months<br>5 days<br><br><b>Total</b><br>0.17522245 years<br>2.1026694 months<br>64 days"
         "<br>1536 hours<br>92160 minutes<br>5529600 seconds"},
        {Dt(2026, 5, 5, 12), Dt(2026, 5, 5, 12),
         "<b>Time span</b><br><br><b>Total</b><br>0 years<br>0 months<br>0 days<br>0 hours<br>0 minutes<br>0 seconds"},
        {Dt(2026, 3, 20), Dt(2026, 1, 15),
         "<b>Time span</b><br>-2 months<br>-5 days<br><br><b>Total</b><br>-0.17522245 years<br>-2.1026694 months<br>-64 days"
         "<br>-1536 hours<br>-92160 minutes<br>-5529600 seconds"},
        {Dt(2024, 1, 1), Dt(2026, 2, 3, 4, 5, 6),
         "<b>Time span</b><br>2 years<br>1 months<br>2 days<br>4 hours<br>5 minutes<br>6 seconds<br><br><b>Total</b>"
         "<br>2.092184 years<br>25.106208 months<br>764.17021 days<br>18340.085 hours<br>1100405.1 minutes<br>66024306 seconds"},
    };
    // Compared as std::string, so a failure prints the texts in readable form.
    for (const TSpanCase& c : cases)
        EXPECT_EQ(TimeSpanHtml(c.P, c.Q, t, point).toStdString(), std::string(c.Want));
}

// The last argument picks the unit: 0 for years, 1 for months, 2 for days, 4 for minutes. Years
// and months follow the calendar and fall back to the month's last day.
TEST(TimeSpan, EndOfASpan) {
    // A month after 31 January: the last day of February, in a leap and a common year.
    EXPECT_EQ(AddTimeSpan(Dt(2024, 1, 31, 10), 1, 1), Dt(2024, 2, 29, 10));
    EXPECT_EQ(AddTimeSpan(Dt(2025, 1, 31, 10), 1, 1), Dt(2025, 2, 28, 10));
    // 2025 has no 29 February, so a year after a leap day is the 28th.
    EXPECT_EQ(AddTimeSpan(Dt(2024, 2, 29), 1, 0), Dt(2025, 2, 28));
    EXPECT_EQ(AddTimeSpan(Dt(2026, 3, 10, 12), -2, 2), Dt(2026, 3, 8, 12)) << "-2 days: 48 hours back";
    EXPECT_EQ(AddTimeSpan(Dt(2026, 3, 10, 12), 90, 4), Dt(2026, 3, 10, 13, 30));
    EXPECT_EQ(AddTimeSpan(Dt(2026, 3, 10, 12), 5, 9), Dt(2026, 3, 10, 12)) << "no unit: the start";
    // The amount still fits a 64-bit integer, whose limit is about 9.22e18, but doubling it would
    // not. An overflow has to give an invalid date and not one that has wrapped round.
    EXPECT_FALSE(AddTimeSpan(Dt(2026, 1, 1), 9000000000000000000LL, 5).isValid());
}

// The button's text is also where the date is read back from, so writing and reading must agree
// under one and the same locale.
TEST(TimeSpan, ButtonTextsRoundTrip) {
    for (const QLocale& l : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        const QDateTime v = Dt(2026, 1, 31, 13, 4, 5);
        const QString text = DateTimeButtonText(v, l);
        // Four digits of the year: with two, reading back would have to guess the century.
        EXPECT_TRUE(text.contains("2026")) << text.toStdString();
        EXPECT_EQ(DateTimeFromButtonText(text, l), v) << text.toStdString();
        // Midnight: the date alone.
        const QString midnight = DateTimeButtonText(Dt(2026, 1, 1), l);
        // A colon would mean that a time was written after all.
        EXPECT_FALSE(midnight.contains(':')) << midnight.toStdString();
        // A text without a time is read as midnight in UTC. Read as local time it would be another
        // moment on a machine in a different zone, and the comparison would fail.
        EXPECT_EQ(DateTimeFromButtonText(midnight, l), Dt(2026, 1, 1));
        EXPECT_FALSE(DateTimeFromButtonText("no date", l).isValid());
    }
}
