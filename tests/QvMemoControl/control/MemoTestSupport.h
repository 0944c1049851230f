// Shared pieces of the editor-control tests: the fixed test font and a control that records its repaints.
#pragma once

#include "QvMemoControl/control/QvMemo.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QList>
#include <QRect>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

// A stored colour (0x00BBGGRR) as the painter draws it.
inline QColor Q(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "QRect(" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ")";
}

// DejaVu Sans Mono at a fixed pixel size, so that every metric is the same on every run.
inline QFont TestFont()
{
    static const bool loaded = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
        return id >= 0;
    }();
    EXPECT_TRUE(loaded) << "the test font is missing (fonts-dejavu-core)";
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPixelSize(13);
    return f;
}

// Records every repaint request instead of scheduling it, and lets a test stand in for the line scanner.
class TRecordingMemo : public TQvCustomMemo {
public:
    explicit TRecordingMemo(QWidget* parent = nullptr) : TQvCustomMemo(parent)
    {
        SetFont(TestFont());
        resize(400, 300);
        Repaints.clear();
    }
    void RequestRepaint(const QRect& r) override { Repaints << (r.isNull() ? rect() : r); }
    void GetUpLineStyle(int line, int, int, TStyle& s, bool) override
    {
        if (Scanner) Scanner(line, s);
    }
    void SetLinesText(const QStringList& lines)
    {
        SetText(lines.join(QStringLiteral("\r\n")));
        Repaints.clear();
    }
    QList<QRect> Repaints;
    std::function<void(int line, TStyle& s)> Scanner;
};

// "line 0" ... "line n-1".
inline QStringList Numbered(int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i) l << QStringLiteral("line %1").arg(i);
    return l;
}
