// The page printer on a printer with fixed device values: margins converted at BeginDoc, the print rectangle,
// pages and their events, printing ranges, and the error texts.
#include "PrintTestSupport.h"

namespace {
// Each test builds its own, so values changed on the device or pages recorded in one test don't
// reach another. The tests steer the printer through dev and read back there what the printer did
// to it.
struct TFixedPrinter {
    TQvPrinter printer;
    TFixedPrinterDevice* dev;
    TFixedPrinter()
    {
        // The raw pointer is taken before the move, which leaves d empty. SetDevice receives the
        // ownership, so dev is only borrowed and nothing here may delete it.
        auto d = std::make_unique<TFixedPrinterDevice>();
        dev = d.get();
        printer.SetDevice(std::move(d));
    }
};
}  // namespace

TEST(QvPrinter, MarginsAndPrintRectFromTheDeviceValues)
{
    TFixedPrinter f;
    TQvPrinter& p = f.printer;
    // Before BeginDoc the margins are plain millimetres. BeginDoc replaces them with device pixels
    // in the same fields, so what LeftMargin() means depends on whether a document has been begun.
    EXPECT_EQ(p.LeftMargin(), 10);
    EXPECT_EQ(p.BottomMargin(), 10);
    EXPECT_EQ(p.PageIndex(), -1);
    p.Title = QStringLiteral("job");
    p.BeginDoc();
    EXPECT_TRUE(p.Active());
    EXPECT_EQ(p.LeftMargin(), 236) << "1000 hundredths of a millimetre times 4800 over 20300";
    EXPECT_EQ(p.RightMargin(), 236);
    EXPECT_EQ(p.TopMargin(), 237);
    EXPECT_EQ(p.PrintOffsetX(), 60);
    EXPECT_EQ(p.PageWidth(), 20708);
    EXPECT_EQ(p.PageHeight(), 28328);
    // The left edge is offset plus margin, 60 + 236 = 296; the right edge is 60 + 4800 - 236 =
    // 4624.
    const QRect r = p.GetPrintRect();
    EXPECT_EQ(r.left(), 296);
    EXPECT_EQ(r.top(), 297);
    // left() + width() gives the edge itself; QRect::right() would be one less.
    EXPECT_EQ(r.left() + r.width(), 4624);
    EXPECT_EQ(r.top() + r.height(), 6423);
    EXPECT_EQ(p.HorzMMToPixel(2540), 601) << "2540 times 4800 over 20300, rounded";
    // Margins are fixed while recording, the left one too; the same value is no change.
    for (auto set : {&TQvPrinter::SetLeftMargin, &TQvPrinter::SetTopMargin, &TQvPrinter::SetRightMargin,
                     &TQvPrinter::SetBottomMargin}) {
        try {
            (p.*set)(5);
            ADD_FAILURE() << "a margin changed while printing";
        } catch (const EPrinterError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Can't change margins while printing"));
        }
    }
    EXPECT_NO_THROW(p.SetLeftMargin(236));
    EXPECT_EQ(p.LeftMargin(), 236);
    p.EndDoc();
    EXPECT_FALSE(p.Active());
    EXPECT_EQ(p.HorzMMToPixel(2540), 0) << "no device context while idle";
    EXPECT_EQ(p.LeftMargin(), 236) << "not converted back";

    // Landscape swaps the physical sizes for the frame and the rectangle.
    p.SetLeftMargin(10);
    p.SetRightMargin(10);
    p.SetTopMargin(10);
    p.SetBottomMargin(10);
    f.dev->IsLandscape = true;
    p.BeginDoc();
    EXPECT_EQ(p.PageWidth(), 28328);
    EXPECT_EQ(p.PageHeight(), 20708);
    // The far edges trade places: 4624 + 236 = 4860 and 6423 + 237 = 6660 in portrait, 6424 + 236
    // = 6660 and 4623 + 237 = 4860 here.
    const QRect l = p.GetPrintRect();
    EXPECT_EQ(l.left() + l.width(), 6424);
    EXPECT_EQ(l.top() + l.height(), 4623);
    p.EndDoc();
}

TEST(QvPrinter, PagesEventsAndPrintedRange)
{
    TFixedPrinter f;
    TQvPrinter& p = f.printer;
    QStringList events;
    p.OnBeforePage = [&](TQvPrinter*, int n) { events << QStringLiteral("b%1").arg(n); };
    p.OnAfterPage = [&](TQvPrinter*, int n) { events << QStringLiteral("a%1").arg(n); };
    p.BeginDoc();
    p.Canvas(0)->drawText(400, 400, QStringLiteral("one"));
    p.NewPage();
    p.NewPage();
    EXPECT_EQ(p.PageCount(), 3);
    EXPECT_EQ(p.PageIndex(), 2);
    p.SetPageIndex(0);
    p.NewPage();
    EXPECT_EQ(p.PageCount(), 3) << "NewPage on an earlier page moves to the existing next one";
    EXPECT_EQ(p.PageIndex(), 1);
    // EndDoc reports the page that is current, so going back to the last one makes the final event
    // a2. SetPageIndex itself raises no event, which is why the list below goes from b2 straight
    // to a0.
    p.SetPageIndex(2);
    p.EndDoc();
    EXPECT_EQ(events.join(u' '), QStringLiteral("b0 a0 b1 a1 b2 a0 b1 a2")) << "recording events are zero-based";
    EXPECT_EQ(p.PageCount(), 3) << "the pages stay for preview and printing";

    events.clear();
    // A value other than 1, so that the check below proves PrintPages sets the copies itself.
    f.dev->JobCopies = 4;
    p.Title = QStringLiteral("Report");
    // Both ends lie outside the three pages and are cut to 1 and 3.
    p.PrintPages(0, 1000);
    EXPECT_EQ(events.join(u' '), QStringLiteral("b1 a1 b2 a2 b3 a3")) << "printing events are one-based";
    EXPECT_EQ(f.dev->Sheets, 2) << "a new sheet between pages, none after the last";
    EXPECT_EQ(f.dev->Ended, 1);
    EXPECT_EQ(f.dev->JobCopies, 1);
    EXPECT_EQ(f.dev->JobTitle, QStringLiteral("Report"));
    events.clear();
    // The range is one-based and includes both ends, so this prints just the middle page.
    p.PrintPages(2, 2);
    EXPECT_EQ(events.join(u' '), QStringLiteral("b2 a2"));

    p.DeletePage(2);
    EXPECT_EQ(p.PageCount(), 2);
    p.Clear();
    EXPECT_EQ(p.PageIndex(), -1);
    // The earlier print runs have already counted here; from zero, the check sees this call alone.
    f.dev->Begun = 0;
    p.PrintPages(1, 3);
    EXPECT_EQ(f.dev->Begun, 0) << "no pages, no job";
}

TEST(QvPrinter, ErrorTexts)
{
    // Each setup spoils one aspect of a device that otherwise works, so the message can be tied to
    // that cause.
    const struct {
        std::function<void(TFixedPrinterDevice&)> setup;
        const char* message;
    } cases[] = {
        {[](TFixedPrinterDevice& d) { d.Index = -1; }, "Could not find a printer!"},
        {[](TFixedPrinterDevice& d) { d.Driver.clear(); d.DeviceName.clear(); d.Port.clear(); },
         "Could not find the selected output device!"},
        {[](TFixedPrinterDevice& d) { d.CapsOk = false; }, "Could not create a device context!"},
    };
    for (const auto& c : cases) {
        TFixedPrinter f;
        c.setup(*f.dev);
        try {
            f.printer.BeginDoc();
            ADD_FAILURE() << c.message;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
        }
        EXPECT_FALSE(f.printer.Active());
        EXPECT_EQ(f.printer.PageCount(), 0);
    }
    TFixedPrinter f;
    f.printer.BeginDoc();
    f.printer.EndDoc();
    // Switched off only after recording, so that the failure comes from PrintPages and there is a
    // page to keep.
    f.dev->JobStarts = false;
    try {
        f.printer.PrintPages(1, 1);
        ADD_FAILURE() << "printed without a job";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Could not initialize printing!"));
    }
    EXPECT_EQ(f.dev->Ended, 1) << "the job is ended also on the error";
    EXPECT_EQ(f.printer.PageCount(), 1) << "pages are kept";
}

TEST(QvPrinter, PagesMeasureInPrinterPixels)
{
    TFixedPrinter f;
    f.printer.BeginDoc();
    QPainter* c = f.printer.Canvas(0);
    EXPECT_EQ(c->device()->logicalDpiX(), 600);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    // A point size follows the device's resolution: 10 / 72 * 600 * 1.16 is about 96.7, and 84.7
    // to 108.7 passes. Measured at 96 pixels per inch it would be about 15.5 and fail.
    font.setPointSize(10);
    c->setFont(font);
    // 10 points at 600 pixels per inch: about 83 pixels of line height.
    EXPECT_NEAR(QFontMetricsF(c->font(), c->device()).height(), 10.0 / 72 * 600 * 1.16, 12);
    f.printer.EndDoc();
}
