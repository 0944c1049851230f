// The narrow row interfaces through which the text loader, saver and range helpers reach a line store.
#pragma once

#include <QString>

namespace QvText {

// Line-break bits recorded on a row for the break that precedes it.
enum : unsigned { BreakNone = 0, BreakCR = 1, BreakLF = 2, BreakCRLF = 3 };

// Line-break style of a document, in the order of the store's TSysTextType.
enum Style : int { Windows = 0, Unix = 1, Mac = 2, MixedWindows = 3, MixedUnix = 4, MixedMac = 5 };

// Style from the counted break kinds; keep is answered when no break was seen.
int StyleFromCounts(qint64 crOnly, qint64 lfOnly, qint64 crlf, int keep);

// Code pages with a meaning of their own.
enum : int {
    CpUtf16LE = 1200, CpUtf16BE = 1201, CpUtf32LE = 12000, CpUtf32BE = 12001, CpUtf7 = 65000, CpUtf8 = 65001,
    CpAutoDetect = 50001
};

} // namespace QvText

// Receives the rows a loader produces. Every row is a whole logical line; the store splits it into
// word-wrap rows itself.
class TQvTextSink {
public:
    virtual ~TQvTextSink() = default;
    virtual void Clear() = 0;
    virtual void AddRow(QString&& text, unsigned breakBefore) = 0;
    // Text whose bytes are all below 0x80 (or taken one to one): a store with 8-bit rows keeps them as they are.
    virtual void AddLatin1Row(const char* text, qsizetype len, unsigned breakBefore) {
        AddRow(QString::fromLatin1(text, len), breakBefore);
    }
    // The same for a row the loader collected in a malloc'd buffer: answers true when the sink took the buffer
    // over as the row's text (and frees it), false when the caller keeps it and adds the row another way.
    virtual bool AdoptLatin1Row(char* text, qsizetype len, unsigned breakBefore) { return false; }
    // UTF-16 units of a row; latin1: every unit is below U+0100; tabs: the row holds a tab. A store can copy them
    // straight into its row without building a QString.
    virtual void AddWideRow(const char16_t* text, qsizetype len, unsigned breakBefore, bool latin1, bool tabs) {
        AddRow(QString(reinterpret_cast<const QChar*>(text), len), breakBefore);
    }
    // A row longer than the editor's forced wrap can take is handed over in parts while it is read, so that the
    // loader never holds it whole: LongRowPiece() is the length of such a row's rows (0: the sink takes no parts).
    // AddLatin1Part gets the next whole rows of units below 0x80 (first: the row's start, with the break before
    // it; false: it took nothing, and the row goes on as usual), AddLatin1Rest and AddRest what follows them.
    virtual qsizetype LongRowPiece() const { return 0; }
    virtual bool AddLatin1Part(const char* text, qsizetype len, unsigned breakBefore, bool first) { return false; }
    virtual void AddLatin1Rest(const char* text, qsizetype len) {}
    virtual void AddRest(QString&& text) {}
    // A hint after the first block: about this many more rows will follow.
    virtual void ExpectRows(qint64 rows) {}
    // Follow tail continues the last row.
    virtual int Count() const = 0;
    virtual bool LastRowEmpty() const = 0;
    virtual unsigned LastRowBreak() const = 0;
    virtual void SetLastRowBreak(unsigned breakBefore) = 0;
    virtual void AppendToLastRow(const QString& text) = 0;
};

// Read access to the rows of a store: text, the break recorded before a row, word-wrap continuation and
// compare filler rows (disabled rows are not part of the document).
class TQvRowAccess {
public:
    virtual ~TQvRowAccess() = default;
    virtual int RowCount() const = 0;
    virtual QString RowText(int row) const = 0;
    virtual qsizetype RowLength(int row) const { return RowText(row).size(); }
    virtual unsigned RowBreak(int row) const = 0;
    virtual bool RowWrapped(int row) const = 0;
    virtual bool RowEnabled(int row) const { return true; }
    virtual void AppendRowTo(int row, QString& out) const { out += RowText(row); }
    // True when the row's units are all below U+0100 (a store keeps such rows in one byte a unit), so that it holds
    // no surrogate; false when that is not known.
    virtual bool RowNarrow(int row) const { return false; }
};

// Row access that may change a row's text or exchange two rows with their attributes, without notification.
class TQvRowEdit : public TQvRowAccess {
public:
    virtual void SetRowText(int row, const QString& text) = 0;
    virtual void SwapRows(int a, int b) = 0;
};
