// A plain in-memory row list for the loading, saving and range tests: the sink and row-access side of a store.
#pragma once

#include "QvMemoControl/textio/QvMemoTextRows.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// Holds a document as a vector of rows that tests load into, compare through Texts() and Breaks(),
// and save from again. The sink methods append a row or amend the last one, while the row-edit
// methods reach rows by zero-based index in the same vector. brk is the break before its row:
// "a\nb" gives "a" with 0 and "b" with the LF bit.
struct TestRow {
    QString text;
    unsigned brk = 0;
    bool wrapped = false;
    bool enabled = true;
    int tag = 0; // stands for the row's attribute object
};

class TestRows : public TQvTextSink, public TQvRowEdit {
public:
    std::vector<TestRow> rows;

    TestRows() = default;
    TestRows(std::initializer_list<TestRow> r) : rows(r) {}

    // TQvTextSink
    void Clear() override { rows.clear(); }
    void AddRow(QString&& text, unsigned breakBefore) override { rows.push_back({std::move(text), breakBefore}); }
    int Count() const override { return int(rows.size()); }
    // An empty list answers false, unlike a last row without text.
    bool LastRowEmpty() const override { return !rows.empty() && rows.back().text.isEmpty(); }
    unsigned LastRowBreak() const override { return rows.empty() ? 0 : rows.back().brk; }
    // Needs at least one row, as AppendToLastRow does: back() on an empty vector is undefined.
    void SetLastRowBreak(unsigned b) override { rows.back().brk = b; }
    void AppendToLastRow(const QString& t) override { rows.back().text += t; }

    // TQvRowEdit
    int RowCount() const override { return int(rows.size()); }
    QString RowText(int r) const override { return rows[size_t(r)].text; }
    unsigned RowBreak(int r) const override { return rows[size_t(r)].brk; }
    bool RowWrapped(int r) const override { return rows[size_t(r)].wrapped; }
    bool RowEnabled(int r) const override { return rows[size_t(r)].enabled; }
    void SetRowText(int r, const QString& t) override { rows[size_t(r)].text = t; }
    // Whole rows trade places, so brk and the flags travel with the text.
    void SwapRows(int a, int b) override { std::swap(rows[size_t(a)], rows[size_t(b)]); }

    QStringList Texts() const {
        QStringList l;
        for (const auto& r : rows) l << r.text;
        return l;
    }
    std::vector<unsigned> Breaks() const {
        std::vector<unsigned> b;
        for (const auto& r : rows) b.push_back(r.brk);
        return b;
    }
};

inline QByteArray Bytes(std::initializer_list<int> b) {
    QByteArray out;
    for (int c : b) out.append(char(c));
    return out;
}
