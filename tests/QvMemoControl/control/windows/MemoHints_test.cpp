// The editor's hints on a real editor with the shipped C++ definition: the hint window's paint in each mode, the
// parameter hint while typing (and a server's signatures kept per editor), the diagnostics under the text and in
// the gutter's text, help insight under the mouse, the line panel and the hover stand-in. Offscreen, fixed font.
#include "tests/QvMemoControl/control/MemoTestSupport.h"
#include "tests/support/FoldPassMemo.h"
#include "tests/support/TestPaths.h"

#include "QvMemoControl/control/windows/ImageHint.h"
#include "QvMemoControl/control/windows/QvFoldHintWindow.h"
#include "QvMemoControl/control/windows/QvHintWindow.h"
#include "QvMemoControl/control/windows/QvHoverHint.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/syntax/QvSyntax.h"
#include "platform/ColorMath.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace memo_hints_test {

QString Shot(const QImage& img, const char* name)
{
    const QString dir = qEnvironmentVariableIsSet("QV_SHOT_DIR") ? qEnvironmentVariable("QV_SHOT_DIR")
                                                                 : QDir::tempPath() + QStringLiteral("/qv-shots");
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/hints-") + QLatin1String(name) + QStringLiteral(".png");
    img.save(path);
    return path;
}

// An editor with a shipped definition (its [Hints] from the companion file) and the parameter and code hints on.
class HintMemo : public TFoldPassMemo<TQvCustomMemo> {
public:
    using TQvCustomMemo::FCellSize;
    explicit HintMemo(const char* syx = "cpp.syx", const char* name = "C++", QWidget* parent = nullptr)
    {
        if (parent) setParent(parent);
        SetFont(TestFont());
        resize(600, 300);
        if (syx)
            TQvSyntax().LoadStyleFromFile(&ActiveSyntax(),
                                          QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/") + QLatin1String(syx),
                                          QString::fromLatin1(name));
        SetEnableParamHint(true);
        SetEnableCodeHint(true);
        SetHasLoaded(true);
    }
    // Loads the text and lets the analysis thread run its fold pass.
    bool Load(const QStringList& lines)
    {
        SetAllowNodes(true);
        SetText(lines.join(QStringLiteral("\r\n")));
        return Pass();
    }
    // The marks a fold pass leaves, as the analysis thread writes them (Temp marks through its writer), then
    // handed over like the thread's queued call. Each fold: head, end, level.
    struct Fold { int head, end, level; bool region = false; };
    void Mark(const QList<Fold>& folds)
    {
        ClearTempLineAttributes(0, -1);
        for (const Fold& f : folds) {
            const int id = 1000 + f.head;
            // Copies, so that rows without an attribute object stay so, as after the thread's own pass.
            TAttribute h = MemoLines()->GetLineAttributeFromThread(f.head);
            h.SetValue(f.region ? abTempRgn_Begin : abTempNodeHead, true);
            if (!f.region) h.SetValue(abTempNodeBegin, true);
            h.TempNodeTopIdNr = id;
            h.TempNodeLevel = std::int8_t(f.level);
            SetTempNodeFromThread(f.head, h);
            TAttribute e = MemoLines()->GetLineAttributeFromThread(f.end);
            e.SetValue(f.region ? abTempRgn_End : abTempNodeEnd, true);
            e.TempNodeTopIdNr = id;
            SetTempNodeFromThread(f.end, e);
        }
        UpdateFoldData(true);
    }
    QImage Picture()
    {
        QImage img(size(), QImage::Format_RGB32);
        img.fill(Qt::magenta);
        QPainter p(&img);
        Paint(p, rect());
        return img;
    }
    int RowTop(int row) const { return EditorRect(true, -1).top() + row * FCellSize.H; }
    // A mouse move to client (x, y), as the window system sends it.
    void MoveMouse(int x, int y)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, y), mapToGlobal(QPointF(x, y)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(this, &e);
    }
    // Rests the mouse at the middle of character column `col` of visible row `row` until the rest timer fires.
    void RestMouseOn(int col, int row)
    {
        const QRect a = EditorRect(true, -1);
        MoveMouse(a.left() + 2, a.top() + 2);   // away first, so that the rest position counts as a move
        MoveMouse(a.left() + col * FCellSize.W + FCellSize.W / 2, RowTop(row) + FCellSize.H / 2);
        QTest::qWait(900);
    }
    void Type(const QString& s) { QTest::keyClicks(this, s); }
};

TDiagnosticList& Diags(TQvCustomMemo& m) { return m.LSPDiagnostics(); }
void AddDiag(TQvCustomMemo& m, int l1, int c1, int l2, int c2, int severity, const QString& msg)
{
    auto d = std::make_unique<TDiagnosticItem>();
    d->Range.start = {std::uint32_t(l1), std::uint32_t(c1)};
    d->Range.end = {std::uint32_t(l2), std::uint32_t(c2)};
    d->Severity = severity;
    d->MessageStr = msg;
    Diags(m).push_back(std::move(d));
}

// The x range and the rows of the pixels of colour c inside the rows [top, bottom).
struct Span {
    int left = -1, right = -1;
    QSet<int> ys;
};
Span Find(const QImage& img, QRgb c, int top, int bottom)
{
    Span s;
    for (int y = std::max(0, top); y < std::min(img.height(), bottom); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == c) {
                if (s.left < 0 || x < s.left) s.left = x;
                s.right = std::max(s.right, x);
                s.ys.insert(y);
            }
    return s;
}

// ---- the hint window's paint ----

TEST(MemoHints, HintWindowPaintsItsModes)
{
    QWidget owner;
    TQvHintWindow w(&owner);
    QFont f = TestFont();
    w.setFont(f);
    w.FColorHeaderBk = 0x0000C0;   // dark red border and header
    w.FColorBodyBk = 0xFFFFFF;
    w.FColorBodyText = 0x000000;
    w.FColorHeaderText = 0xFFFFFF;
    w.FColorCodeBk = 0x00C000;
    w.FColorCodeText = 0x000000;
    const int h = w.TextHeight();
    // Mode 2: the current parameter bold at the origin (empty part1), the other form below a separator in grey.
    w.list = {QStringLiteral("void* dest, const void* src, size_t count"), QStringLiteral("memcpy(void* d, int n)")};
    w.part1.clear();
    w.part2 = QStringLiteral("void* dest,");
    w.part3 = QStringLiteral(" const void* src, size_t count");
    w.resize(w.TextWidth(w.list[0], true) + 20, 2 * (h + 4) + 1);
    auto ink = [&](const QImage& img, int x0, int x1) {
        int n = 0;
        for (int y = 3; y < 3 + h; ++y)
            for (int x = x0; x < x1; ++x) n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    w.Active = 2;
    const QImage bold = w.grab().toImage();
    Shot(bold, "mode2");
    w.Active = 4;
    const QImage plain = w.grab().toImage();
    const int boldEnd = 3 + w.TextWidth(w.part2, true);
    EXPECT_GT(ink(bold, 3, boldEnd), ink(plain, 3, boldEnd) * 11 / 10) << "the current parameter is bold";
    // The separator in the header colour, the other form's parameter list (without its name) in grey.
    EXPECT_EQ(bold.pixel(w.width() / 2, h + 4), Q(0x0000C0).rgb());
    const Span grey = Find(bold, qRgb(80, 80, 80), h + 5, bold.height());
    ASSERT_GE(grey.left, 0) << "grey text below the separator";
    EXPECT_LT(grey.right, 3 + w.TextWidth(QStringLiteral("void* d, int n)")) + 2) << "the name is cut off";
    // Mode 10: header band, body and code bands, each in its colour.
    w.Active = 10;
    w.FTextHint = false;
    w.list = {QStringLiteral("Header"), QStringLiteral("body"), QStringLiteral("code();")};
    w.FHeaderNr = 1;
    w.FCodeStart = 2;
    w.resize(200, 3 * (h + 4) + 8);
    const QImage bands = w.grab().toImage();
    Shot(bands, "mode10");
    const int x = w.width() - 4;
    EXPECT_EQ(bands.pixel(x, 2), Q(0x0000C0).rgb()) << "header band";
    EXPECT_EQ(bands.pixel(x, 3 + (h + 4) + 2), Q(0xFFFFFF).rgb()) << "body";
    EXPECT_EQ(bands.pixel(x, w.height() - 3), Q(0x00C000).rgb()) << "code band";
    // One line in mode 10: the header only, and painting an empty list never fails.
    w.list = {QStringLiteral("Only")};
    w.FCodeStart = -1;
    EXPECT_EQ(w.grab().toImage().pixel(x, 2), Q(0x0000C0).rgb());
    EXPECT_EQ(w.FHeaderNr, 1);
    w.list.clear();
    (void)w.grab();
}

TEST(MemoHints, FoldPreviewShowsThreeOrNineLinesAndAnEllipsis)
{
    for (const int hidden : {3, 20}) {
        QStringList lines{QStringLiteral("void f() {")};
        for (int i = 0; i < hidden - 1; ++i) lines << QStringLiteral("    g(%1);").arg(i);
        lines << QStringLiteral("}");
        HintMemo m;
        m.show();
        ASSERT_TRUE(m.Load(lines));
        m.Mark({{0, hidden, 1}});
        m.ToggleNode(0, false, false);
        m.ShowFoldHint(0, QString());
        TQvFoldHintWindow* w = m.FoldHintForm();
        ASSERT_TRUE(w->isVisible());
        Shot(w->grab().toImage(), hidden == 3 ? "fold3" : "fold20");
        if (hidden == 3) {
            EXPECT_EQ(w->list, (QStringList{QStringLiteral("    g(0);"), QStringLiteral("    g(1);"), QStringLiteral("}")}));
        } else {
            ASSERT_EQ(w->list.size(), 10);
            EXPECT_EQ(w->list[8], QStringLiteral("    g(8);"));
            EXPECT_EQ(w->list[9], QStringLiteral(" ..."));
        }
    }
}

// ---- parameter hints ----

TEST(MemoHints, ParameterHintWhileTyping)
{
    struct Row {
        const char* typed;
        bool shown;
        int mode;
        const char* bold;
    } rows[] = {
        {"memcpy(", true, 2, "void* dest,"},
        {"memcpy(a,", true, 2, " const void* src,"},
        {"memcpy(a, b,", true, 2, " size_t count"},
        {"memcpy(a, b)", false, 0, ""},
        {"memcpy(a, b, c, d,", true, 4, ""},           // more arguments than parameters: nothing bold
        {"memcpy(x[1, 2],", true, 2, " const void* src,"},   // commas inside [] do not count
        {"memcpy(a,     ", false, 0, ""},              // five blanks end the scan
        {"x = memcpy(", true, 2, "void* dest,"},
        {"nosuch(", false, 0, ""},
    };
    for (const Row& r : rows) {
        HintMemo m;
        m.show();
        m.setFocus();
        m.SetText(QString());
        m.Type(QString::fromLatin1(r.typed));
        TQvHintWindow* w = m.HintForm();
        EXPECT_EQ(w->isVisible(), r.shown) << r.typed;
        if (!r.shown) continue;
        EXPECT_EQ(w->Active, r.mode) << r.typed;
        if (r.mode == 2) EXPECT_EQ(w->part2, QString::fromLatin1(r.bold)) << r.typed;
        EXPECT_EQ(w->list.value(0), QStringLiteral("void* dest, const void* src, size_t count")) << r.typed;
        if (QLatin1String(r.typed) == QLatin1String("memcpy(a,")) Shot(w->grab().toImage(), "param");
        // Anchored above the caret row at the call's "(".
        EXPECT_LT(w->geometry().bottom(), m.mapToGlobal(QPoint(0, m.RowTop(0) + 1)).y()) << r.typed;
    }
}

TEST(MemoHints, ParameterHintNeverInHtmlAndServerSignaturesStayWithTheirEditor)
{
    {
        HintMemo html("html.syx", "Html");
        ASSERT_TRUE(html.SyntaxStyles());
        html.SyntaxStyles()->HintParameter.Parameters = {QStringLiteral("10=foo(int a)")};
        html.show();
        html.Type(QStringLiteral("foo("));
        EXPECT_FALSE(html.HintForm()->isVisible());
    }
    QWidget host;
    HintMemo a("cpp.syx", "C++", &host), b(nullptr, nullptr, &host);
    b.SetSyntaxStyles(a.SyntaxStyles());   // one definition shared, as by two documents of one syntax
    host.show();
    for (HintMemo* m : {&a, &b}) m->Type(QStringLiteral("memcpy("));
    a.ShowSignatureHelp({QStringLiteral("memcpy(int x, int y)")});
    EXPECT_EQ(a.HintForm()->part2, QStringLiteral("int x,"));
    EXPECT_EQ(a.HintForm()->list, QStringList{QStringLiteral("int x, int y")});
    b.UpdateParameterHint(false, false);
    EXPECT_EQ(b.HintForm()->part2, QStringLiteral("void* dest,")) << "the other editor keeps the [Hints]";
    EXPECT_TRUE(a.SyntaxStyles()->HintParameter.Parameters.join(u'|').contains(QStringLiteral("memcpy(void* dest")));
    EXPECT_TRUE(b.ServerSignatures().isEmpty());
    b.SetSyntaxStyles(nullptr);   // the definition belongs to a
}

// ---- diagnostics ----

TEST(MemoHints, DiagnosticsUnderlineTheirRange)
{
    HintMemo m(nullptr, nullptr);
    m.SetText(QStringLiteral("abcdefghijklmnop\r\n\tabc def\r\nab \u05E9\u05DC\u05D5\u05DD cd\r\nshort"));
    m.SetLineNumbers(false);
    const int W = m.FCellSize.W, H = m.FCellSize.H;
    const QRgb err = Q(m.ErrorLineColor()).rgb();
    AddDiag(m, 0, 4, 0, 9, 1, QStringLiteral("e"));
    AddDiag(m, 1, 1, 1, 4, 1, QStringLiteral("tab"));
    AddDiag(m, 2, 3, 2, 7, 1, QStringLiteral("rtl"));
    AddDiag(m, 3, 2, 3, 2, 1, QStringLiteral("empty"));
    AddDiag(m, 3, 40, 3, 45, 1, QStringLiteral("stale column"));
    AddDiag(m, 60, 0, 60, 3, 1, QStringLiteral("stale line"));
    const QImage img = m.Picture();
    Shot(img, "diagnostics");
    const int left = m.EditorRect(true, -1).left();
    const Span row0 = Find(img, err, m.RowTop(0), m.RowTop(1));
    EXPECT_EQ(row0.left, left + 4 * W) << "from the fifth character's left edge";
    EXPECT_EQ(row0.right, left + 9 * W) << "to the tenth's";
    EXPECT_EQ(row0.ys.size(), 4) << "a zigzag two pixels thick over four pixel rows";
    EXPECT_TRUE(row0.ys.contains(m.RowTop(0) + H - 2));
    const Span row1 = Find(img, err, m.RowTop(1), m.RowTop(2));
    EXPECT_EQ(row1.left, left + m.TabSize() * W) << "after the expanded tab";
    EXPECT_EQ(row1.right, left + (m.TabSize() + 3) * W);
    // The right-to-left word after "ab ": under its four glyphs, whichever way they run.
    const Span row2 = Find(img, err, m.RowTop(2), m.RowTop(3));
    const int rtlW = m.TextMetrics().Width(QStringView(u"\u05E9\u05DC\u05D5\u05DD"));
    EXPECT_NEAR(row2.left, left + 3 * W, 1);
    EXPECT_NEAR(row2.right, left + 3 * W + rtlW, 1);
    EXPECT_EQ(Find(img, err, m.RowTop(3), m.RowTop(5)).left, -1) << "empty and stale ranges draw nothing";
    // The gutter's colour and text.
    EXPECT_NE(m.GetLSPDiagnosticColorAt(0, 0), clNone);
    EXPECT_EQ(m.GetLSPDiagnosticColorAt(0, 12), clNone) << "column outside the range";
    EXPECT_EQ(m.GetLSPDiagnosticColorAt(3, 0), m.GetLSPDiagnosticColorAt(0, 0)) << "first of the row";
}

// A theme's pale error tint on a light page and its dark tint on a dark one: the wave and the gutter box are drawn
// in the same hue at a contrast a user sees, the box on the diagnostic's line only (line numbers shown).
TEST(MemoHints, DiagnosticsStandOutFromLightAndDarkPages)
{
    struct Case {
        TColor page, error;
    };
    for (const Case& c : {Case{0xFFFFFF, Colors::Rgb(0xF7, 0xC6, 0xD0)}, Case{Colors::Rgb(0x1E, 0x1E, 0x1E), Colors::Rgb(0x5A, 0x1D, 0x1D)}}) {
        HintMemo m(nullptr, nullptr);
        m.SetText(QStringLiteral("first\r\nprint(undefined_thing)\r\nthird"));
        m.SetLineNumbers(true);
        m.SetBkColor(c.page);
        m.SetErrorLineColor(c.error);
        AddDiag(m, 1, 6, 1, 21, 1, QStringLiteral("undefined name"));
        const TColor ink = m.DiagnosticInkColor(1);
        EXPECT_GE(ContrastRatio(ink, c.page), 3.0) << std::hex << c.error;
        const QImage img = m.Picture();
        const int left = m.EditorRect(true, -1).left();
        const QRgb inkRgb = Q(ink).rgb();
        const Span wave = Find(img.copy(left, 0, img.width() - left, img.height()), inkRgb, m.RowTop(1), m.RowTop(2));
        EXPECT_GE(wave.ys.size(), 2) << "the wave on the line, in the ink colour";
        EXPECT_EQ(Find(img.copy(0, 0, left, img.height()), inkRgb, m.RowTop(1), m.RowTop(2)).left >= 0, true)
            << "the gutter box on the line";
        EXPECT_EQ(Find(img.copy(0, 0, left, img.height()), inkRgb, m.RowTop(0), m.RowTop(1)).left, -1);
        EXPECT_EQ(Find(img.copy(0, 0, left, img.height()), inkRgb, m.RowTop(2), m.RowTop(3)).left, -1);
    }
}

TEST(MemoHints, DiagnosticTextsAndTheOneUnderTheMouse)
{
    HintMemo m(nullptr, nullptr);
    m.SetText(QStringLiteral("int main() { return x; }\r\nsecond"));
    m.show();
    AddDiag(m, 0, 4, 0, 8, 2, QStringLiteral("unused"));
    AddDiag(m, 0, 6, 0, 12, 1, QStringLiteral("bad"));
    AddDiag(m, 0, 20, 0, 21, 7, QStringLiteral("plain"));
    EXPECT_EQ(m.GetDiagnosticErrorAtLine(0),
              QStringLiteral("(1,5) Warning: unused\r\n(1,7) Error: bad\r\nplain"));
    EXPECT_EQ(m.GetDiagnosticErrorAtLine(1), QString());
    EXPECT_EQ(m.GetLSPDiagnosticMessageAt(0, 7), QStringLiteral("unused"));
    EXPECT_EQ(m.GetLSPDiagnosticMessageAt(0, 0), QStringLiteral("unused\r\nbad\r\nplain\r\n"));
    // Over both overlapping ranges: a copy of the later one.
    const QRect a = m.EditorRect(true, -1);
    m.MoveMouse(a.left() + 7 * m.FCellSize.W + 2, m.RowTop(0) + 3);
    auto hit = m.IsMouseOnDiagnostics();
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->MessageStr, QStringLiteral("bad"));
    EXPECT_NE(hit.get(), m.LSPDiagnostics()[1].get());
    m.MoveMouse(a.left() + 15 * m.FCellSize.W + 2, m.RowTop(1) + 3);
    EXPECT_FALSE(m.IsMouseOnDiagnostics());
    // The mouse on the gutter's mark shows the line's diagnostics in the fold preview.
    m.SetLineNumbers(true);
    m.MoveMouse(3, m.RowTop(0) + 3);
    ASSERT_TRUE(m.FoldHintForm()->isVisible());
    EXPECT_EQ(m.FoldHintForm()->list.value(1), QStringLiteral("(1,7) Error: bad"));
}

// ---- help insight ----

class InsightFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m = std::make_unique<HintMemo>();
        ASSERT_TRUE(m->SyntaxStyles());
        m->SyntaxStyles()->HintParameter.Parameters = {
            QStringLiteral("10=nobar(int a)"),
            QStringLiteral("11=dup(int a)\u00A6Duplicates a."),
            QStringLiteral("12=dup(int a, int b)\u00A6"),
            QStringLiteral("13=other(int c)\u00A6Other."),
            QStringLiteral("3=str*\u00A6String functions."),
        };
        m->show();
    }
    // The hint shown for the code at column col of the first line (hidden: an empty list). Where one is expected
    // the wait goes on until it shows: the rest pause's timer can fire late on a loaded machine.
    QStringList HintAt(const QString& text, int col, bool Expected = true)
    {
        m->HideHint();
        m->SetText(text);
        m->RestMouseOn(col, 0);
        if (Expected) QTest::qWaitFor([&] { return m->HintForm()->isVisible(); }, 5000);
        return m->HintForm()->isVisible() ? m->HintForm()->list : QStringList();
    }
    std::unique_ptr<HintMemo> m;
};

TEST_F(InsightFixture, EntriesOfTheHintList)
{
    EXPECT_TRUE(HintAt(QStringLiteral("nobar(1);"), 2, false).isEmpty()) << "an entry without the bar never matches";
    const QStringList dup = HintAt(QStringLiteral("x = dup(1);"), 5);
    ASSERT_EQ(dup.size(), 3);
    EXPECT_EQ(dup[0], QStringLiteral("Duplicates a."));
    EXPECT_EQ(dup[1], QStringLiteral("dup(int a)"));
    EXPECT_EQ(dup[2], QStringLiteral("dup(int a, int b)"));
    EXPECT_FALSE(dup.join(u'|').contains(QStringLiteral("other"))) << "the next name is not shown";
    const QStringList pre = HintAt(QStringLiteral("strcat(a, b);"), 3);
    EXPECT_EQ(pre.value(0), QStringLiteral("str*"));
    EXPECT_TRUE(pre.join(u'|').contains(QStringLiteral("String functions.")));
    // The shipped definition's own entry under the mouse.
    m->SyntaxStyles()->HintParameter.Parameters.clear();   // loaded again from the companion file
    const QStringList strlen = HintAt(QStringLiteral("n = strlen(s);"), 6);
    const QString shown = strlen.join(u'|');
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Returns the length"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("strlen(|  const char* s)"))) << shown.toStdString();
    Shot(m->HintForm()->grab().toImage(), "insight");
}

TEST_F(InsightFixture, ImagePreviewForQuotedImagePaths)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("pics"));
    QImage pic(8, 6, QImage::Format_RGB32);
    pic.fill(Qt::blue);
    ASSERT_TRUE(pic.save(dir.path() + QStringLiteral("/pics/a.png")));
    ASSERT_TRUE(pic.save(dir.path() + QStringLiteral("/pics/a.txt"), "PNG"));
    m->MemoLines()->SetFileName(dir.path() + QStringLiteral("/page.cpp"));
    m->SetEnableImageHint(true);
    QString path;
    struct Row {
        const char* line;
        bool preview;
    } rows[] = {{"img = 'pics/a.png';", true}, {"img = 'pics/a.txt';", false}, {"img = \"pics/none.png\";", false}};
    for (const Row& r : rows) {
        HintAt(QString::fromLatin1(r.line), 10, false);
        if (r.preview) QTest::qWaitFor([&] { return m->ImageHintForm() && m->ImageHintForm()->isVisible(); }, 5000);
        TImageHintForm* f = m->ImageHintForm();
        EXPECT_EQ(f && f->isVisible(), r.preview) << r.line;
        if (f) f->hide();
    }
    EXPECT_TRUE(m->ImagePathAt(9, 0, path));
    EXPECT_EQ(path, QStringLiteral("pics/none.png"));
}

TEST(MemoHints, CodeAtPositionDropsBracketContents)
{
    HintMemo m;
    struct Row {
        const char* line;
        int cx;
        const char* code;
        int xstart;
    } rows[] = {
        {"a = foo.bar(1);", 9, "foo.bar", 4},
        {"x = list(a, b).length;", 17, "list().length", 4},
        {"  call(x)", 3, "call", 2},
        {"abc", 3, "", 3},
    };
    for (const Row& r : rows) {
        m.SetText(QString::fromLatin1(r.line));
        int xs = -1;
        EXPECT_EQ(m.CodeAtPosXY(r.cx, 0, xs), QString::fromLatin1(r.code)) << r.line;
        if (*r.code) EXPECT_EQ(xs, r.xstart) << r.line;
    }
}

// ---- line panel and hover ----

TEST(MemoHints, LinePanelFollowsTheDraggedThumb)
{
    HintMemo m(nullptr, nullptr);
    m.SetText(Numbered(300).join(QStringLiteral("\r\n")));
    m.show();
    m.ResizeScrollBars(false);
    QScrollBar* bar = m.VertScrollBar();
    bar->setSliderDown(true);
    ASSERT_TRUE(m.LinePanel()->isVisible());
    EXPECT_EQ(m.LinePanel()->text(), QStringLiteral("Line: 1"));
    m.ScrollByDelta(Qt::Vertical, 41);
    EXPECT_EQ(m.LinePanel()->text(), QStringLiteral("Line: 42"));
    EXPECT_LE(m.LinePanel()->geometry().right(), m.EditorRect(false, -1).right() + 1);
    bar->setSliderDown(false);
    EXPECT_FALSE(m.LinePanel()->isVisible());
}

TEST(MemoHints, HoverStandInShowsTheThreeTexts)
{
    HintMemo m(nullptr, nullptr);
    m.SetText(QStringLiteral("int x;"));
    m.show();
    TQvCompletionItem item;
    item.label = QStringLiteral("x");
    item.detail = QStringLiteral("int");
    item.documentation = QStringLiteral("A counter.");
    m.ShowLSPHoverHint(item, {{QStringLiteral("Go to"), QStringLiteral("def")}});
    QWidget* w = m.LSPHoverHint();
    ASSERT_TRUE(w && w->isVisible());
    QStringList texts;
    for (QLabel* l : w->findChildren<QLabel*>()) texts << l->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("x"), QStringLiteral("int"), QStringLiteral("A counter.")}));
    EXPECT_EQ(static_cast<TQvPlainHoverHint*>(w)->Links().size(), 1u);
    m.HideHint();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(m.HintLeft(), -1);
}

}  // namespace memo_hints_test
