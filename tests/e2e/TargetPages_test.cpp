// The per-kind settings pages as a new user drives them under Xvfb: a syntax's own tab size reaches the open C++
// document and not the text document, a plain-text margin change reaches the text document at Apply and not the
// C++ one, and the document tabs move to the bottom (the stored choice; the bar's place is the applier's).
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace TargetPagesE2e {

QString Utf16Text(const QString& Path) {
    const QByteArray b = ReadAll(Path);
    return b.size() < 2 ? QString() : QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2);
}

void Click(const QString& Display, qulonglong Window, int X, int Y) {
    Xdotool(Display, {"mousemove", "--window", QString::number(Window), QString::number(X), QString::number(Y), "click", "1"}, 5000);
    QThread::msleep(400);
}

void Key(const QString& Display, const QString& Name) {
    Xdotool(Display, {"key", "--clearmodifiers", Name}, 5000);
    QThread::msleep(300);
}

bool WaitClosed(const QString& Display) {
    return WaitFor([&] { return WindowByName(Display, "^Settings") == 0; }, 60000);
}

qsizetype TraceMark(const TPortableCopy& Copy) { return QString::fromUtf8(ReadAll(Copy.TraceFile())).size(); }

// The settings dialog's control Name where the dialog traced it after From: once the page that holds it has shown
// and been laid out (a click by a fixed place, made before a page had moved its controls, missed them).
QRect Control(const TPortableCopy& Copy, qsizetype From, const QString& Name) {
    QRect r;
    WaitFor([&] { return (r = LastTracedRect(Copy.TraceFile(), "Dialog Settings | " + Name + " | Rect=", From)).isValid(); }, 60000);
    return r;
}

// The editor of File once its tab became the active one after Mark, from the trace.
QRect ActiveRect(const TPortableCopy& Copy, const QString& File, qsizetype Mark) {
    const QString active = QStringLiteral("PageControlChanged() - Active: ") + File + QStringLiteral(" |");
    QRect r;
    WaitFor([&] {
        const QString trace = QString::fromLocal8Bit(ReadAll(Copy.TraceFile()));
        const qsizetype at = trace.lastIndexOf(active);
        if (at < Mark) return false;
        r = EditorRect(trace.mid(at, trace.indexOf(u'\n', at) - at));
        return true;
    }, 60000);
    return r;
}

// The documents hold "a", a tab and "a", and twenty "a": the right edges of the three rows give the tab's width
// as a share of nineteen characters (8/19 for tabs 8 columns wide, 3/19 for 3).
double TabShare(const QString& Display, qulonglong Window, const QRect& Editor) {
    const QRect strip(Editor.left(), Editor.top(), std::min(Editor.width(), 400), Editor.height() - 24);
    const QImage img = GrabWindow(Display, Window, strip);
    if (img.isNull()) return -1;
    auto ink = [&](int x, int y) { return qGray(img.pixel(x, y)) < 110; };
    // Lines running down the editor (the gutter's edge) are no text.
    std::vector<bool> text(size_t(img.width()), true);
    for (int x = 0; x < img.width(); ++x) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y) n += ink(x, y);
        text[size_t(x)] = n < img.height() / 3;
    }
    // Each band of rows with ink, and the rightmost ink in it.
    std::vector<int> right;
    bool inBand = false;
    for (int y = 0; y < img.height(); ++y) {
        int r = -1, n = 0;
        for (int x = 0; x < img.width(); ++x)
            if (text[size_t(x)] && ink(x, y)) {
                r = x;
                ++n;
            }
        // A line across the editor (the caret line's border) is no text either.
        if (n > img.width() / 4) r = -1;
        if (r < 0) {
            inBand = false;
            continue;
        }
        if (!inBand) right.push_back(r);
        else right.back() = std::max(right.back(), r);
        inBand = true;
    }
    const auto widest = std::max_element(right.begin(), right.end()) - right.begin();
    if (widest < 2) return -1;
    const int r1 = right[size_t(widest - 2)], r2 = right[size_t(widest - 1)], r3 = right[size_t(widest)];
    return r3 > r1 ? double(r2 - r1) / double(r3 - r1) : -1;
}

// TabShare once the editor shows a share within (Low, High) (it paints after its tab change or new settings);
// the last share seen when it never does.
double TabShareWithin(const QString& Display, qulonglong Window, const QRect& Editor, double Low, double High) {
    double share = -1;
    WaitFor([&] {
        share = TabShare(Display, Window, Editor);
        return share > Low && share < High;
    }, 60000);
    return share;
}

TEST(TargetPagesXvfb, SyntaxTabSizeTextMarginsAndBottomTabsReachTheirDocuments) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral(
        "[Customize]\r\nLanguage=eng.ini\r\nLoadInTab=0\r\n[FileExt]\r\n.cpp=C++\r\n[C++]\r\nFile=cpp.syx\r\n"
        "[Syntaxlist]\r\nList=C++\r\nCount=1\r\n[EditorMisc]\r\nShowRuler=0\r\n")));
    copy.EnableTrace(true);
    const QString ini = copy.DataFolder + "/Quillon.ini";
    const QString a = copy.Root() + "/a.cpp", b = copy.Root() + "/b.txt";
    const char* text = "a\n\ta\naaaaaaaaaaaaaaaaaaaa\n";
    PutTestFile(a, text);
    PutTestFile(b, text);
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {a, b}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 120000)) << q->readAll().constData();
    // The text document is active after the start; the C++ one's tab is the first of the row above it.
    const QRect bRect = ActiveRect(copy, b, 0);
    ASSERT_FALSE(bRect.isEmpty()) << ReadAll(copy.TraceFile()).right(1500).constData();
    // (Tabs 4 columns wide by default: a share of 4/19.)
    const double textBefore = TabShareWithin(x.Display, window, bRect, 0.05, 0.3);
    EXPECT_GT(textBefore, 0.05);
    EXPECT_LT(textBefore, 0.3);
    qsizetype mark = ReadAll(copy.TraceFile()).size();
    Click(x.Display, window, bRect.x() + 30, bRect.y() - 12);
    const QRect aRect = ActiveRect(copy, a, mark);
    ASSERT_FALSE(aRect.isEmpty());
    const double before = TabShareWithin(x.Display, window, aRect, 0.05, 0.3);
    EXPECT_GT(before, 0.05);
    EXPECT_LT(before, 0.3);

    // Font and tabs, "Source Files" (the active document's C++ is preselected): the tab-size mark, 8, OK. Each
    // click waits for the page it needs to have been traced.
    mark = TraceMark(copy);
    qulonglong dialog = OpenSettingsDialog(x.Display, window, copy.TraceFile());
    ASSERT_NE(dialog, 0u);
    const QRect fonts = Control(copy, mark, "BarMenuFonts");
    ASSERT_TRUE(fonts.isValid());
    Click(x.Display, dialog, fonts.center().x(), fonts.center().y());  // "Font and tabs"
    ASSERT_TRUE(Control(copy, mark, "TextTabSize").isValid());
    const qsizetype sourceFiles = TraceMark(copy);
    Click(x.Display, dialog, 702, 49);  // "Source Files" (the page's tab; the trace does not place tabs)
    const QRect tabMark = Control(copy, sourceFiles, "clfTabSize"), tabSize = Control(copy, sourceFiles, "TextTabSize");
    ASSERT_TRUE(tabMark.isValid() && tabSize.isValid()) << ReadAll(copy.TraceFile()).right(3000).constData();
    Click(x.Display, dialog, tabMark.center().x(), tabMark.center().y());  // the tab size's mark
    Click(x.Display, dialog, tabSize.left() + 30, tabSize.center().y());
    Key(x.Display, "ctrl+a");
    Xdotool(x.Display, {"type", "8"}, 5000);
    QThread::msleep(300);
    Key(x.Display, "Return");
    ASSERT_TRUE(WaitClosed(x.Display));
    // The section's keys in any order (the page also stores what its other fields show).
    const auto cppSection = [&] {
        const QString t = Utf16Text(ini);
        const qsizetype at = t.indexOf(QStringLiteral("[C++ FontAndTabs]\r\n"));
        if (at < 0) return QString();
        const qsizetype end = t.indexOf(QStringLiteral("\r\n["), at + 1);
        return t.mid(at, end < 0 ? -1 : end - at + 2);
    };
    ASSERT_TRUE(WaitFor([&] {
        const QString s = cppSection();
        return s.contains(QStringLiteral("\r\nTabSize=8\r\n")) && s.contains(QStringLiteral("\r\nThemeColorStyle=1\r\n"));
    }, 60000))
        << Utf16Text(ini).toStdString();
    const double after = TabShareWithin(x.Display, window, aRect, 0.35, 0.5);
    EXPECT_GT(after, 0.35);
    EXPECT_LT(after, 0.5);

    // The text document keeps its tabs.
    mark = ReadAll(copy.TraceFile()).size();
    Click(x.Display, window, bRect.x() + 120, bRect.y() - 12);
    ASSERT_FALSE(ActiveRect(copy, b, mark).isEmpty());
    EXPECT_NEAR(TabShareWithin(x.Display, window, bRect, textBefore - 0.03, textBefore + 0.03), textBefore, 0.03);

    // Highlight and margins, "Text Files" (its own first section shown above the others): line numbers off,
    // Apply.
    mark = TraceMark(copy);
    dialog = OpenSettingsDialog(x.Display, window, copy.TraceFile());
    ASSERT_NE(dialog, 0u);
    const QRect highlight = Control(copy, mark, "BarMenuHighlight");
    ASSERT_TRUE(highlight.isValid());
    Click(x.Display, dialog, highlight.center().x(), highlight.center().y());  // "Highlight and margins"
    ASSERT_TRUE(Control(copy, mark, "TextLines").isValid());
    const qsizetype textFiles = TraceMark(copy);
    Click(x.Display, dialog, 410, 49);  // "Text Files"
    ASSERT_TRUE(Control(copy, textFiles, "cbAllowPlainTextHighlighting").isValid())
        << ReadAll(copy.TraceFile()).right(3000).constData();
    const QRect lines = Control(copy, textFiles, "TextLines"), apply = Control(copy, textFiles, "btnApply");
    ASSERT_TRUE(lines.isValid() && apply.isValid());
    Click(x.Display, dialog, lines.left() + 7, lines.center().y());  // "Line numbers"
    // Apply takes a click once the dialog's change timer (every 2 s) has seen the change and enabled it: pressed
    // until the file holds the change (a press while it is still disabled was lost on a loaded machine).
    ASSERT_TRUE(WaitFor([&] {
        if (Utf16Text(ini).contains("LineNumbers=0")) return true;
        Click(x.Display, dialog, apply.center().x(), apply.center().y());
        return false;
    }, 60000));
    const QString file = Utf16Text(ini);
    const qsizetype gutter = file.indexOf("[Text Gutter]");
    ASSERT_GE(gutter, 0);
    const QString section = file.mid(gutter, file.indexOf("\r\n[", gutter + 1) - gutter);
    EXPECT_TRUE(section.contains("\r\nLineNumbers=0\r\n")) << section.toStdString();
    EXPECT_TRUE(section.contains("\r\nThemeColorStyle=1\r\n")) << section.toStdString();
    EXPECT_FALSE(file.contains("[C++ Gutter]"));

    // Style and fonts: the document tabs at the bottom, OK.
    const QRect style = Control(copy, mark, "BarMenuStyle");
    Click(x.Display, dialog, style.center().x(), style.center().y());  // "Style and fonts"
    ASSERT_TRUE(Control(copy, textFiles, "cboDocumentTabPosition").isValid());
    // The search box typed into once the program says it has the keys.
    Xdotool(x.Display, {"mousemove", "--window", QString::number(dialog), "120", "18", "click", "1"}, 5000);
    ASSERT_TRUE(WaitForDialogFocus(x.Display, dialog, copy.TraceFile(), "txtFind")) << ReadAll(copy.TraceFile()).right(2000).constData();
    Xdotool(x.Display, {"type", "--delay", "10", "Where to display document tabs"}, 10000);
    QThread::msleep(500);
    Key(x.Display, "Return");
    Key(x.Display, "Down");
    Key(x.Display, "Return");
    if (!WaitClosed(x.Display)) Key(x.Display, "Return");
    ASSERT_TRUE(WaitClosed(x.Display));
    EXPECT_TRUE(WaitFor([&] { return Utf16Text(ini).contains("\r\nBottomTabs=1\r\n"); }, 60000));
    q.Kill();
}

}  // namespace TargetPagesE2e
