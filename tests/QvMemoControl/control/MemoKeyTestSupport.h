// A control for key-sequence and clipboard tests: mode switches the tests need, and a macro recorder that
// keeps the steps it was given.
#pragma once

#include "MemoTestSupport.h"

#include <QTest>

struct TRecordedStep {
    int cmd, count;
    QString text;
    // Compares all three fields, so a test can check a whole Steps vector against an expected one.
    bool operator==(const TRecordedStep&) const = default;
};
inline void PrintTo(const TRecordedStep& s, std::ostream* os)
{
    *os << "{" << s.cmd << "," << s.count << ",\"" << s.text.toStdString() << "\"}";
}

class TStepRecorder : public TMacroHolder {
public:
    void AddItem(TMacroCmd cmd, int count, const QString& text) override { Steps.push_back({cmd, count, text}); }
    std::vector<TRecordedStep> Steps;
};

class TKeyMemo : public TRecordingMemo {
public:
    // Until loading has ended, ResizeScrollBars leaves the bars hidden.
    TKeyMemo() { SetHasLoaded(true); }
    void SetNotepad(bool v) { FNotepadCursor = v; }
    void SetTextAt(const QStringList& lines, int x, int y)
    {
        SetLinesText(lines);
        // Comes after the text so that x and y address the new lines.
        SetTextCursor(x, y, true);
    }
    void Select(int ax, int ay, int bx, int by)
    {
        SetSelection2(ax, ay, bx, by, true, false);
    }
    QStringList AllLines() const
    {
        QStringList l;
        // With word wrap on, a long line yields several entries, one per wrapped row.
        for (int i = 0; i < LineCount(); ++i) l << LineText(i);
        return l;
    }
    QPoint Caret() const { return {CurX(), CurY()}; }
    void Key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(this, k, m); }
    using TQvCustomMemo::KeyPress;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in QPoint's own namespace.
inline void PrintTo(const QPoint& p, std::ostream* os) { *os << "(" << p.x() << "," << p.y() << ")"; }
