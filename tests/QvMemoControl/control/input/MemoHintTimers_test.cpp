// Completion triggers, the document map's scroll, the CSS property at the caret and the colour-literal actions.
#include "tests/QvMemoControl/control/MemoEditSupport.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScrollBar>

namespace {

TEST(MemoHintTimers, CompletionTriggers)
{
    TRecordingMemo m;
    m.SetLSPTriggerArray({QStringLiteral(":"), QStringLiteral(">")});
    // No definition: nothing triggers, not even the server's characters.
    for (QChar c : {QChar(u'.'), QChar(u':'), QChar(u'>')}) {
        EXPECT_FALSE(m.IsCompletionTrigger(c, false));
        EXPECT_FALSE(m.IsCompletionTrigger(c, true));
    }
    auto* st = new TQvCustomMemoStyles;
    st->AutoCompleteCharA = u'.';
    st->AutoCompleteCharB = u'$';
    m.SetSyntaxStyles(st);
    struct Row {
        QChar c;
        bool serverOnly, want;
    } rows[] = {
        {u'.', false, true}, {u'$', false, true}, {u'.', true, false}, {u':', false, true},
        {u':', true, true},  {u'>', true, true},  {u'a', false, false}, {QChar(), false, false},
    };
    for (const Row& r : rows) EXPECT_EQ(m.IsCompletionTrigger(r.c, r.serverOnly), r.want) << QString(r.c).toStdString();
}

TEST(MemoHintTimers, ScrollFromDocumentMap)
{
    TRecordingMemo m;
    m.SetLinesText(Numbered(400));
    m.show();
    QCoreApplication::processEvents();
    m.ResizeScrollBars(false);
    QScrollBar* bar = m.VertScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const int M = bar->maximum(), P = bar->pageStep(), H = m.height();
    // One map row per line: the row under the mouse becomes the middle of the page.
    m.DocumentMapInfo().LineHeight = 1;
    m.DocumentMapInfo().PageStartTop = 0;
    ASSERT_LE(M, H);
    m.ScrollFromDocumentMap(100 + P / 2);
    EXPECT_EQ(bar->value(), 100);
    // A scaled map: its top and bottom stand for the bar's ends.
    m.DocumentMapInfo().LineHeight = 4;
    const int M2 = bar->maximum(), P2 = bar->pageStep();   // the bar as the scroll left it
    ASSERT_GT(M2 * 4, H);
    const int c = (P2 * 4 + 4) / 2;
    m.ScrollFromDocumentMap(c);
    EXPECT_EQ(bar->value(), 0);
    m.ScrollFromDocumentMap(H - c);
    EXPECT_EQ(m.TopLine(), m.GetLastTopLine());
}

TEST(MemoHintTimers, CSSPropertyAtCursor)
{
    struct Row {
        const char* line;
        int caret;   // -1: the line's end
        bool html;
        const char* prop;
        const char* value;
    } rows[] = {
        {"  color: re", -1, false, "  color:", "re"},
        {"margin: 0 au", -1, false, "margin:", "au"},
        {"a { col", -1, false, "", "col"},
        {"a { color: red; back", -1, false, "", "back"},
        {"  color: re", 0, false, "", ""},
        {"<p style=\"col", -1, true, "", "col"},
        {"<p style=\"col", -1, false, "", "style=\"col"},
        {": x", -1, false, "", "x"},
        {"", 0, false, "", ""},
    };
    for (const Row& r : rows) {
        auto m = EditMemo({QString::fromUtf8(r.line)});
        m->SetIsHtml(r.html);
        m->SetTextCursorValues(r.caret < 0 ? m->LineLength(0) : r.caret, 0);
        QString prop = QStringLiteral("stale"), value = QStringLiteral("stale");
        m->CSSPropertyAtCursor(prop, value);
        EXPECT_EQ(prop, QString::fromUtf8(r.prop)) << r.line;
        EXPECT_EQ(value, QString::fromUtf8(r.value)) << r.line;
    }
    // Beyond the line end nothing is found.
    auto m = EditMemo({"color: red"});
    m->SetTextCursorValues(20, 0);
    QString prop, value;
    m->CSSPropertyAtCursor(prop, value);
    EXPECT_TRUE(prop.isEmpty() && value.isEmpty());
}

TEST(MemoHintTimers, ConvertColorUnderCursorReplacesExactlyTheLiteral)
{
    auto m = EditMemo({"  color: #ff0000; x", "next"});
    TColorHintInfo& ci = m->ColorHintInfo();
    ci.PosX = 10;   // 1-based: "#ff0000" starts at column 10
    ci.PosY = 0;
    ci.PosLen = 7;
    m->ConvertColorUnderCursor(QStringLiteral("rgb(255, 0, 0)"));
    EXPECT_EQ(MemoLines(*m), (QStringList{"  color: rgb(255, 0, 0); x", "next"}));
    EXPECT_EQ(CaretOf(*m), (TCaret{23, 0}));
    EXPECT_EQ(UndoSteps(*m), 1);
    m->Undo();
    EXPECT_EQ(MemoLines(*m), (QStringList{"  color: #ff0000; x", "next"}));

    // The dialog gets the literal selected.
    bool asked = false;
    m->OnShowColorDialog = [&](QObject*) { asked = true; };
    m->OpenColorDialog();
    EXPECT_TRUE(asked);
    EXPECT_EQ(m->Selection(), QStringLiteral("#ff0000"));
}

TEST(MemoHintTimers, ColorHintTimerDispatchesTheRestUnlessClosing)
{
    TRecordingMemo m;
    m.SetLinesText({QStringLiteral("word")});
    m.show();
    QApplication::setActiveWindow(&m);
    m.setFocus();
    QCoreApplication::processEvents();
    // No button held from an earlier test's clicks: the hint waits while one is.
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        QTest::mouseRelease(&m, QGuiApplication::mouseButtons() & Qt::LeftButton ? Qt::LeftButton : Qt::RightButton);
    int asked = 0;
    m.OnHoverRequest = [&](QObject*, bool& answered) {
        ++asked;
        answered = true;
    };
    const QRect cell = m.CharCellRect(0, 0);   // the mouse on the right half of the "w"
    m.MouseMove(0, cell.center().x() + cell.width() / 4, cell.center().y());
    m.ColorHintTimerTimer();
    EXPECT_EQ(asked, 1);
    m.SetClosing(true);
    m.ColorHintTimerTimer();
    EXPECT_EQ(asked, 1);
    m.SetClosing(false);
}

}  // namespace
