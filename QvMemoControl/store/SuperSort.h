// The line sorter: sorts a range of lines of a line store in place by a key that switches choose (a column range,
// a delimited field or the whole line; text or number), moving every line together with its attribute object.
// Keys are made once per line, the order is sorted stably (lines with equal keys keep their order) and the lines
// are then put into that order with exchanges that notify nothing.
#pragma once

#include "platform/Exception.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

class TQvMemoStrings;

// A malformed "-F" or "-K" switch (raised before any line moves).
QV_DECLARE_EXCEPTION(EAssertionFailed, Exception)

enum TSuperSortOptions { srtDescending, srtIgnoreCase, srtIgnoreBlank, srtEvalNumeric };
// Bit value 1 srtDescending, 2 srtIgnoreCase, 4 srtIgnoreBlank, 8 srtEvalNumeric.
using TSuperSortOptionSet = unsigned;
constexpr TSuperSortOptionSet SortOption(TSuperSortOptions o) noexcept { return 1u << unsigned(o); }

class TSuperSort {
public:
    static const QString kInvalidFieldSwitch;    // "Invalid -f Switch"
    static const QString kInvalidColumnSwitch;   // "Invalid -k Switch: Make sure ..."

    int StartAtLine() const noexcept { return FStartAtLine; }
    void SetStartAtLine(int v) noexcept { FStartAtLine = v; }
    int EndAtLine() const noexcept { return FEndAtLine; }
    void SetEndAtLine(int v) noexcept { FEndAtLine = v; }
    int TabSize() const noexcept { return FTabSize; }
    void SetTabSize(int v) noexcept { FTabSize = v; }
    double SortTime() const noexcept { return FSortTime; }   // days, as a date-time difference

    // Sorts lines StartAtLine..EndAtLine of StringList; raises EAssertionFailed for a malformed switch before a
    // line moves (SortTime then keeps its old value).
    void SortStrings(TQvMemoStrings& StringList, const QStringList& Switches, TSuperSortOptionSet Options);
    // The order of the last sort: entry k is the index (from the range start) the line now at start + k had.
    const std::vector<int>& Order() const noexcept { return FOrder; }
    // For each line of the sorted range: whether its key equals the key of the line before it (lines with equal
    // keys stand together, so identical lines can only meet inside such a run).
    const std::vector<bool>& SameKeyAsPrevious() const noexcept { return FSameKey; }

    // The switch fields and option fields set as SortStrings sets them; raises for a malformed switch.
    void ParseSwitches(const QStringList& Switches);
    void SetOptions(TSuperSortOptionSet Options) noexcept;
    // A line's keys under the current switches and options.
    QString TextKey(const QString& Line) const;
    double NumericKey(const QString& Line) const;

    // Not case-sensitive; runs of digits compare by their value ("file9" before "file10").
    static int LogicalCompare(QStringView A, QStringView B);
    // Appends to Out a form of Key whose plain code-unit order is LogicalCompare's order (keys that compare equal
    // get equal forms): case folded, and every run of digits as a marker, its length without leading zeros and
    // its significant digits. Sorting these forms costs a plain comparison per step. Writing stops once Limit
    // units are written (a run of digits may take it a little past).
    static void AppendOrderForm(QStringView Key, std::vector<char16_t>& Out, size_t Limit = size_t(-1));
    // The lines start + k take the lines that stood at start + from[k], with their attribute objects.
    static void PutInOrder(TQvMemoStrings& StringList, int start, const std::vector<int>& from);

private:
    // A line's text key as a view into the line or into one of the scratch buffers.
    QStringView KeyView(QStringView Line, QString& Expanded, QString& Scratch) const;
    double NumericKeyOf(QStringView Line) const;

    double FSortTime = 0;
    bool FIsPositional = false;
    bool FIsDelimited = false;
    bool FDescending = false;
    bool FIgnoreCase = false;
    bool FIgnoreBlank = false;
    bool FEvalNumeric = false;
    int FFieldNum = 0;
    int FStartPos = 0;
    int FEndPos = 0;
    QChar FDelimiter;
    int FEndAtLine = 0;
    int FStartAtLine = 0;
    int FTabSize = 0;
    std::vector<int> FOrder;
    std::vector<bool> FSameKey;
};
