/*
 * Turns the comparison of two editors into a report, as an HTML page or on paper. Both ways walk
 * the editors under one row index, so the rows must already be aligned, with rows that are not
 * enabled standing as fillers. The layout option drops marked or unmarked rows, yet a dropped row
 * still runs through the highlighter and the line numbers. PageText makes the text that HTMLLines
 * and HTMLPage hand out as lines or bytes, and SaveHTML writes such bytes. PrintTextDiffReport
 * draws through the host's printer, then previews or prints.
 */
#include "CompareReports.h"

#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "platform/Colors.h"

#include <QSaveFile>

#include <algorithm>

namespace CompareReports {

namespace {

QString Hex(const QColor& C)
{
    // Two digits per channel with a leading zero, so red 255, green 177, blue 10 becomes #FFB10A.
    return QStringLiteral("#%1%2%3")
        .arg(C.red(), 2, 16, QLatin1Char('0'))
        .arg(C.green(), 2, 16, QLatin1Char('0'))
        .arg(C.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// The kind's colour laid 30 % over the background.
QColor Blended(const QColor& Base, const QColor& Bk)
{
    // The division by 256 cuts towards zero, so the result leans to the background. Added over
    // white: 255 + (177 - 255) * 76 / 256 = 255 - 23 = 232 for red and green, and blue stays 255.
    const int amount = 76;  // round(30 * 2.55)
    auto ch = [amount](int b, int k) { return k + (b - k) * amount / 256; };
    return QColor(ch(Base.red(), Bk.red()), ch(Base.green(), Bk.green()), ch(Base.blue(), Bk.blue()));
}

// The order added, deleted, modified matches the line kinds 1, 2 and 3 used below.
const QColor kAdded(177, 177, 255), kDeleted(255, 177, 177), kModified(177, 255, 177);

}  // namespace

namespace {
// The page as one text, each line followed by a line feed: a page of a big comparison is made without a string per
// line.
struct TPageOut {
    QString Text;
    // In the chains below + binds tighter than <<, so whatever is joined with + lands on one line
    // and each << ends a line.
    TPageOut& operator<<(const QString& S)
    {
        Text += S;
        Text += u'\n';
        return *this;
    }
};

QString PageText(TQvMemo& Left, TQvMemo& Right, const TDiffReportCounts& Counts, const TDiffReportOptions& Options,
                 const TTextLookup& Text, const QString& DateTime)
{
    // An empty Text function is allowed and gives the English defaults.
    auto text = [&Text](const char* Key, const char* Default) {
        return Text ? Text(QLatin1String(Key), QLatin1String(Default)) : QString::fromLatin1(Default);
    };
    const TQvCustomMemoStyles* styles = Left.SyntaxStyles();
    const QColor fg = ColorToQColor(styles ? styles->TextColor : Left.FontColor(), clBlack);
    const QColor bk = ColorToQColor(Left.BackgroundColor(), clWhite);
    const QString url = Hex(ColorToQColor(Left.URLStyle() ? Left.URLStyle()->TextColor : clBlue, clBlue));
    // The editors are not left as they were found: both lose their selection before their rows are
    // rendered.
    Left.ClearSelection(false);
    Right.ClearSelection(false);
    // Two columns per side with line numbers, one without. Half of c is the span of each file
    // path, so that it covers its own side.
    const int c = Options.LineNumbers ? 4 : 2;
    const QString cs = QString::number(c), half = QString::number(c / 2);
    TPageOut l;
    // An estimate of 160 characters a row plus the head, which only saves reallocations. The count
    // is widened before the multiplication, as 20 million rows times 160 would overflow an int.
    l.Text.reserve(qsizetype(std::min(Left.LineCount(), Right.LineCount())) * 160 + 4096);
    l << QStringLiteral("<!DOCTYPE html>") << QStringLiteral("<html>") << QStringLiteral("<head>")
      << QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />")
      << QStringLiteral("<style type=\"text/css\">")
      << QStringLiteral("  BODY {background: ") + Hex(bk) + QStringLiteral("; color: ") + Hex(fg) +
             QStringLiteral("; font-family: \"") + Left.Font().family() + QStringLiteral("\", Monospace}")
      << QStringLiteral("  A:link { color: ") + url + u'}' << QStringLiteral("  A:visited { color: ") + url + u'}'
      << QStringLiteral("  A:Active { color: ") + url + u'}'
      << QStringLiteral("  .info {background: ") + Hex(bk) + QStringLiteral("; font-family: initial}")
      << QStringLiteral("  .bold {font-weight: bold}") << QStringLiteral("  .italic {font-style: italic}")
      << QStringLiteral("  .underline {text-decoration: underline}")
      << QStringLiteral("  .add { background-color: #aaaaff; color: #000000 }")
      << QStringLiteral("  .del { background-color: #ffaaaa; color: #000000 }")
      << QStringLiteral("  .mod { background-color: #aaffaa; color: #000000 }")
      << QStringLiteral("  .addtext { background-color: ") + Hex(Blended(kAdded, bk)) + QStringLiteral(" }")
      << QStringLiteral("  .deltext { background-color: ") + Hex(Blended(kDeleted, bk)) + QStringLiteral(" }")
      << QStringLiteral("  .modtext { background-color: ") + Hex(Blended(kModified, bk)) + QStringLiteral(" }")
      << QStringLiteral("  .nowrap {white-space: nowrap}") << QStringLiteral("</style>") << QStringLiteral("</head>")
      << QStringLiteral("<body>") << QStringLiteral("<table border=\"0\" cols=\"") + cs + QStringLiteral("\">")
      << QStringLiteral("<tr>")
      << QStringLiteral("<td class=\"info\" colspan=\"") + cs + QStringLiteral("\"><h3 align=\"center\">") +
             Options.Title.toHtmlEscaped() + QStringLiteral("</h3></td>")
      << QStringLiteral("</tr>") << QStringLiteral("<tr>")
      << QStringLiteral("<td class=\"info\" colspan=\"") + cs + QStringLiteral("\">")
      << QStringLiteral("<span class=\"add\">") + QString::number(Counts.Adds) + u' ' + text("058", "added") +
             QStringLiteral("</span>")
      << QStringLiteral("<span class=\"del\">") + QString::number(Counts.Deletes) + u' ' + text("059", "deleted") +
             QStringLiteral("</span>")
      << QStringLiteral("<span class=\"mod\">") + QString::number(Counts.Modifies) + u' ' + text("060", "modified") +
             QStringLiteral("</span>")
      << QStringLiteral("<span>&nbsp;") + DateTime.toHtmlEscaped() + QStringLiteral("</span>") << QStringLiteral("</td>")
      << QStringLiteral("</tr>") << QStringLiteral("<tr>")
      << QStringLiteral("<td class=\"info\" colspan=\"") + half + QStringLiteral("\">") +
             Left.FilePath().toHtmlEscaped() + QStringLiteral("</td>")
      << QStringLiteral("<td class=\"info\" colspan=\"") + half + QStringLiteral("\">") +
             Right.FilePath().toHtmlEscaped() + QStringLiteral("</td>")
      << QStringLiteral("</tr>")
      << QStringLiteral("<tr><td class=\"info\" colspan=\"") + cs + QStringLiteral("\">&nbsp;</td></tr>");

    TStyle ls, rs;
    // Each side keeps its own style record from here on, started as of the row before the first.
    // The record is passed from row to row, so the rows must be rendered in order and without
    // gaps.
    Left.GetUpStyle(ls, -1, false);
    Right.GetUpStyle(rs, -1, false);
    int ln = 1, rn = 1;
    // Rows are paired by index, so only those that both sides have can be written.
    const int rows = std::min(Left.LineCount(), Right.LineCount());
    // Each side's cells straight into the page; the classes' texts are made once.
    const QString kindCls[4] = {QString(), QStringLiteral("add"), QStringLiteral("del"), QStringLiteral("mod")};
    QString numberOpen[4], fillerCell[4], textOpen[4];
    // For kind 1 without wrapping, the number and filler cells get the class add and the text cell
    // gets addtext and nowrap. Kind 0 has no colour class.
    for (int k = 0; k < 4; ++k) {
        const QString& cls = kindCls[k];
        numberOpen[k] = cls.isEmpty() ? QStringLiteral("<td align=\"right\" valign=\"top\">")
                                      : QStringLiteral("<td class=\"") + cls + QStringLiteral("\" align=\"right\" valign=\"top\">");
        fillerCell[k] = (cls.isEmpty() ? QStringLiteral("<td>") : QStringLiteral("<td class=\"") + cls + QStringLiteral("\">")) +
                        QStringLiteral("&nbsp;</td>");
        if (!cls.isEmpty())
            textOpen[k] = QStringLiteral("<td class=\"") + cls + QStringLiteral("text") +
                          (Options.Wrap ? QString() : QStringLiteral(" nowrap")) + QStringLiteral("\">");
        else
            textOpen[k] = Options.Wrap ? QStringLiteral("<td>") : QStringLiteral("<td class=\"nowrap\">");
    }
    const QString cellEnd = QStringLiteral("&nbsp;</td>"), nbsp = QStringLiteral("&nbsp;");
    QString number;
    auto cells = [&](TQvMemo& M, int Row, TStyle& S, int& Number, bool Write) {
        // The kind indexes the four-element arrays above, so a value outside 0 to 3 must not get
        // through.
        const int kind = std::clamp(int(M.LineDiffKind(Row)), 0, 3);
        // A row that is not enabled is a filler opposite a line of the other side: it gets a blank
        // number cell and does not count.
        const bool own = M.LineEnabled(Row);
        const QString h = M.GetHTMLLine(Row, S, TQvMemo::dmHTML, QRect(), Options.Syntax);
        if (Write) {   // a row left out still advances the highlighter state and the number
            QString& t = l.Text;
            if (Options.LineNumbers) {
                if (own) {
                    t += numberOpen[kind];
                    number.setNum(Number);
                    t += number;
                    t += cellEnd;
                } else {
                    t += fillerCell[kind];
                }
                t += u'\n';
            }
            t += textOpen[kind];
            // An empty line still gets a space that does not collapse, before the one in cellEnd.
            t += h.isEmpty() ? nbsp : h;
            t += cellEnd;
            t += u'\n';
        }
        if (own) ++Number;
    };
    const QString trOpen = QStringLiteral("<tr>"), trClose = QStringLiteral("</tr>");
    for (int i = 0; i < rows; ++i) {
        // A mark on either side marks the pair, so an added line and the filler opposite it are
        // kept or dropped together.
        const bool marked = Left.LineDiffKind(i) > 0 || Right.LineDiffKind(i) > 0;
        // drlSame drops marked pairs and drlDiff unmarked ones; with another layout every pair is
        // written.
        const bool skip = (Options.Layout == drlSame && marked) || (Options.Layout == drlDiff && !marked);
        if (!skip) l << trOpen;
        // The call is made for dropped rows too; only the row tags and cells are left out.
        cells(Left, i, ls, ln, !skip);
        cells(Right, i, rs, rn, !skip);
        if (!skip) l << trClose;
    }
    l << QStringLiteral("</table>") << QStringLiteral("</body>") << QStringLiteral("</html>");
    return l.Text;
}
}  // namespace

QStringList HTMLLines(TQvMemo& Left, TQvMemo& Right, const TDiffReportCounts& Counts, const TDiffReportOptions& Options,
                      const TTextLookup& Text, const QString& DateTime)
{
    QStringList lines = PageText(Left, Right, Counts, Options, Text, DateTime).split(u'\n');
    // The page ends in a line feed, so split gives an empty last element: two lines a and b come
    // back as a, b and an empty string.
    lines.removeLast();
    return lines;
}

QByteArray HTMLPage(TQvMemo& Left, TQvMemo& Right, const TDiffReportCounts& Counts, const TDiffReportOptions& Options,
                    const TTextLookup& Text, const QString& DateTime)
{
    // The bytes begin with the UTF-8 byte order mark, in agreement with the charset named in the
    // page's head.
    return QByteArray("\xEF\xBB\xBF") + PageText(Left, Right, Counts, Options, Text, DateTime).toUtf8();
}

// Gives the lines of HTMLLines the same form as HTMLPage: byte order mark, then each line with its
// line feed.
QByteArray HTMLBytes(const QStringList& Lines)
{
    QString all;
    qsizetype size = 0;
    // The added 1 is the line feed, so the reserved size is exact.
    for (const QString& s : Lines) size += s.size() + 1;
    all.reserve(size);
    for (const QString& s : Lines) {
        all += s;
        all += u'\n';
    }
    return QByteArray("\xEF\xBB\xBF") + all.toUtf8();
}

bool SaveHTML(const QString& FileName, const QByteArray& Page, QString* Error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit. After a failed
    // or short write the function returns without a commit, and an existing file keeps its old
    // content.
    QSaveFile f(FileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(Page) != Page.size() || !f.commit()) {
        // Error may be null, and it is left untouched on success.
        if (Error) *Error = f.errorString();
        return false;
    }
    return true;
}

}  // namespace CompareReports

// ---- the printed report

#include "PrintDocuments.h"
#include "app/dialogs/PrintDialog.h"
#include "common/print/QvPrinter.h"
#include "platform/Exception.h"
#include "QvMemoControl/store/QvMemoStyleTypes.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>

namespace CompareReports {

// Returns the number of printed lines on each page, where a wrapped row counts once for each line
// it takes. The list is empty without a printer, when the document cannot be started and after an
// abort.
QList<int> PrintTextDiffReport(TPrintDocuments& Host, TQvMemo& Left, TQvMemo& Right, const TDiffReportCounts& Counts,
                               const TDiffReportOptions& Options, bool Preview, const QString& DateTime)
{
    QList<int> perPage;
    TQvPrinter* printer = Host.Printer;
    if (!printer) return perPage;
    auto text = [&Host](const char* Key, const char* Default) {
        return Host.ReadText ? Host.ReadText(QStringLiteral("Print"), QLatin1String(Key), QLatin1String(Default))
                             : QString::fromLatin1(Default);
    };
    // Lets the progress window repaint and take clicks while the loop below holds the thread.
    auto pump = [&Host] {
        if (Host.ProcessMessages) Host.ProcessMessages();
        else QApplication::processEvents();
    };
    Left.InitPrinting();
    Right.InitPrinting();
    Host.SetPrintMargins();
    TPrintAbort progress(printer, Host.Window);
    progress.setWindowModality(Qt::NonModal);
    try {
        printer->BeginDoc();
    } catch (const Exception& e) {
        // A failed start is reported to the user and the document is still ended; the caller sees
        // only the empty list.
        if (Host.ShowMessage) Host.ShowMessage(e.Message());
        printer->EndDoc();
        return perPage;
    }
    progress.show();
    pump();
    printer->Title = QStringLiteral("Qv Quillon - ") + Options.Title;
    const QRect print = printer->GetPrintRect();
    // Canvases are counted from 0 while page counts from 1, so at a page break Canvas(page), taken
    // before page is raised, is the new page.
    QPainter* canvas = printer->Canvas(0);
    QFont font = Left.HexView() ? Left.Font() : Left.PrintFont();
    // A font set in pixels has no point size in Qt, so it is converted at 96 dots per inch: 16
    // pixels become 16 * 72 / 96 = 12 points.
    if (font.pointSize() <= 0 && font.pixelSize() > 0) font.setPointSize(std::max(1, font.pixelSize() * 72 / 96));
    // The font is set on the canvas first because QFontInfo must judge the font really chosen for
    // the printer. It is set again at the end, as the size may have changed in between.
    auto setFont = [&](bool Fit) {
        canvas->setFont(font);
        if (QFontInfo(canvas->font()).fixedPitch()) font.setFixedPitch(true);
        if (Fit) font.setPointSize(TPrintDocuments::FitFontToWidth(*canvas, print.width(), QString(110, u'W')));
        canvas->setFont(font);
    };
    setFont(true);
    QFontMetrics fm(canvas->font(), canvas->device());
    const int lh = fm.boundingRect(QStringLiteral("Tg")).height() + 4;
    const int pageRows = (print.height() + 1) / lh;
    // The header takes six line heights and three stay free at the foot for the page number. With
    // 60 rows to a page the first holds 51 lines and later ones 60 - 3 = 57. At least one line per
    // page is kept so that the loop always moves on.
    int lpp = std::max(1, pageRows - 9);
    int rows = std::min(Left.LineCount(), Right.LineCount());
    if (Left.LineCount() == 1 && Left.LineText(0).isEmpty()) rows = 0;
    // The upper end is at least 1, since a Qt progress bar with the range 0 to 0 shows a busy
    // indicator.
    progress.ProgressBar->setRange(0, std::max(1, rows));

    const int mid = print.left() + print.width() / 2;
    // As many zeros as the highest possible number has digits: 1234 rows give four. It serves to
    // measure the number column and to pad the numbers.
    const QString digits(QString::number(std::max(1, rows)).size(), u'0');
    const int numberWidth = Options.LineNumbers ? fm.horizontalAdvance(digits + u' ') + fm.horizontalAdvance(u'W') / 2 : 0;
    // The columns stand 20 units to either side of the middle, which leaves a gap of 40.
    const QRect leftCol(print.left(), 0, mid - 20 - print.left(), lh), rightCol(mid + 20, 0, print.right() - mid - 20, lh);
    const QColor black(0, 0, 0), grey(80, 80, 80), numberGrey(128, 128, 128);
    // Any kind but 1 and 2 gives the colour of a modified row, so kind 0 must be ruled out before
    // the call.
    auto kindColor = [](int Kind) {
        return Kind == 1 ? QColor(177, 177, 255) : Kind == 2 ? QColor(255, 177, 177) : QColor(177, 255, 177);
    };
    int page = 1, y = print.top();
    auto pageNumber = [&] {
        canvas->setPen(black);
        const QString n = QString::number(page);
        canvas->drawText(QRect(print.left(), print.bottom() - 2 * lh, print.width(), lh), Qt::AlignHCenter, n);
    };

    // The header of the first page.
    canvas->setPen(black);
    canvas->drawText(QRect(print.left(), y, print.width(), lh), Qt::AlignHCenter | Qt::AlignTop, Options.Title);
    canvas->drawText(QRect(print.left(), y, print.width(), lh), Qt::AlignRight | Qt::AlignTop, DateTime);
    y += 2 * lh;
    int x = print.left();
    // Draws S at x and moves x behind it, so successive calls build one line. The fill comes
    // before the text, and drawText wants the baseline, hence the ascent.
    auto piece = [&](const QString& S, const QColor* Bk) {
        const int w = fm.horizontalAdvance(S);
        if (Bk) canvas->fillRect(QRect(x, y, w, lh), *Bk);
        canvas->drawText(x, y + fm.ascent(), S);
        x += w;
    };
    piece(text("057", "Changes") + QStringLiteral(": "), nullptr);
    const QColor ca = kindColor(1), cd = kindColor(2), cm = kindColor(3);
    piece(u'[' + QString::number(Counts.Adds) + u' ' + text("058", "added") + u']', &ca);
    piece(QStringLiteral(" "), nullptr);
    piece(u'[' + QString::number(Counts.Deletes) + u' ' + text("059", "deleted") + u']', &cd);
    piece(QStringLiteral(" "), nullptr);
    piece(u'[' + QString::number(Counts.Modifies) + u' ' + text("060", "modified") + u']', &cm);
    for (const auto& [label, path] : {std::pair{text("055", "Left"), Left.FilePath()}, std::pair{text("056", "Right"), Right.FilePath()}}) {
        y += lh;
        x = print.left();
        canvas->setPen(black);
        piece(label + QStringLiteral(": "), nullptr);
        canvas->setPen(grey);
        piece(path, nullptr);
    }
    y += lh;
    canvas->setPen(black);
    canvas->drawLine(print.left(), y + lh / 2, print.right(), y + lh / 2);
    y += lh;

    TStyle ls, rs;
    ClearStyleRecord(ls, true);
    ClearStyleRecord(rs, true);
    TQvCustomMemoStyles *lstyles = nullptr, *rstyles = nullptr;
    // Style, style set, point and offset are kept per side, because each side is highlighted and
    // wrapped on its own. An offset of 0 means that the side is at the start of a row.
    QPoint lpt(-1, -1), rpt(-1, -1);
    int ln = 1, rn = 1, onPage = 0, loff = 0, roff = 0;
    bool aborted = false, lDone = false, rDone = false;
    // Prints one line of a row from Off on, clipped to the text part of the column so that long
    // text cannot run into the other side. Calc is set for rows that are passed over. Without
    // wrapping Off is put back to 0, which ends the row after one line.
    auto printSide = [&](TQvMemo& M, int Row, const QRect& Col, int& Off, TStyle& S, TQvCustomMemoStyles*& St, QPoint& Pt,
                         bool Calc) {
        const QRect r(Col.left() + numberWidth, y, std::max(1, Col.width() - numberWidth), lh);
        canvas->save();
        canvas->setClipRect(r);
        if (Options.Syntax) M.PrintLine(canvas, Row, r, Off, S, Pt, Options.Wrap, St, Calc);
        else M.PrintLineBW(canvas, Row, r, Off, S, Pt, Options.Wrap, Calc);
        canvas->restore();
        if (!Options.Wrap) Off = 0;
    };
    // One pass prints one line, not one row, so i moves on only when both sides are done or the
    // row is left out. If the left side needs three lines and the right one, the row takes three
    // passes.
    for (int i = 0; i < rows && !aborted;) {
        // The flag can change while pump handles events, so an abort takes effect at the first
        // pass after that.
        if (PrintAbortFlag()) {
            aborted = true;
            break;
        }
        const bool start = loff == 0 && roff == 0;
        // The band spans both columns and has one colour, that of the higher kind.
        const int kind = std::max(Left.LineDiffKind(i), Right.LineDiffKind(i));
        if (start) {
            const bool skip = (Options.Layout == drlSame && kind > 0) || (Options.Layout == drlDiff && kind == 0);
            if (skip) {
                // The states and the numbers advance as if the row were printed.
                int a = 0, b = 0;
                // The local offsets keep loff and roff at 0, so the next row is again seen as a
                // start.
                printSide(Left, i, leftCol, a, ls, lstyles, lpt, true);
                printSide(Right, i, rightCol, b, rs, rstyles, rpt, true);
                if (Left.LineEnabled(i)) ++ln;
                if (Right.LineEnabled(i)) ++rn;
                ++i;
                continue;
            }
        }
        // Tested before drawing rather than after, so a report that exactly fills a page gets no
        // blank page behind it. The number goes on the old canvas before NewPage. A break may fall
        // inside a wrapped row, which then goes on from its offsets without a second line number.
        if (onPage >= lpp) {
            pageNumber();
            perPage << onPage;
            printer->NewPage();
            canvas = printer->Canvas(page);
            ++page;
            setFont(Left.HexView() || Host.FAutoAdjustPrintFontSize);
            fm = QFontMetrics(canvas->font(), canvas->device());
            lpp = std::max(1, pageRows - 3);
            onPage = 0;
            y = print.top();
        }
        // Filled before the numbers and texts, which would otherwise be covered.
        if (kind > 0) canvas->fillRect(QRect(print.left(), y, print.width(), lh), kindColor(kind));
        if (start) {
            lDone = rDone = false;
            if (Options.LineNumbers) {
                canvas->setPen(numberGrey);
                auto number = [&](TQvMemo& M, const QRect& Col, int N) {
                    if (!M.LineEnabled(i)) return;
                    const QString n = QString::number(N);
                    // Padded on the left with spaces: with four digits, 7 is drawn as three spaces
                    // and 7, which lines up in a fixed-pitch font.
                    canvas->drawText(Col.left(), y + fm.ascent(), QString(digits.size() - n.size(), u' ') + n + u' ');
                };
                number(Left, leftCol, ln);
                number(Right, rightCol, rn);
            }
        }
        auto side = [&](TQvMemo& M, const QRect& Col, int& Off, TStyle& S, TQvCustomMemoStyles*& St, QPoint& Pt, bool& Done) {
            if (Done) {
                // This side ended while the other wraps on: an empty box, hatched for a filler row.
                const QRect r(Col.left() + numberWidth, y, std::max(1, Col.width() - numberWidth), lh);
                canvas->save();
                canvas->setPen(numberGrey);
                canvas->setBrush(M.LineEnabled(i) ? QBrush(Qt::NoBrush) : QBrush(numberGrey, Qt::BDiagPattern));
                canvas->drawRect(r.adjusted(0, 1, -1, -2));
                canvas->restore();
                return;
            }
            printSide(M, i, Col, Off, S, St, Pt, false);
            // An offset back at 0 after printing means that this side's row is finished; otherwise
            // the next pass goes on from the offset.
            if (Off == 0) Done = true;
        };
        side(Left, leftCol, loff, ls, lstyles, lpt, lDone);
        side(Right, rightCol, roff, rs, rstyles, rpt, rDone);
        y += lh;
        ++onPage;
        if (lDone && rDone) {
            if (Left.LineEnabled(i)) {
                ++ln;
                // Events are handled only when the left line number reaches a multiple of 30,
                // which keeps the cost of repainting low. Rows that are fillers on the left do not
                // count towards it.
                if (ln % 30 == 0) {
                    progress.ProgressBar->setValue(std::min(i, progress.ProgressBar->maximum()));
                    if (Host.OnProgress) Host.OnProgress(progress);
                    pump();
                }
            }
            if (Right.LineEnabled(i)) ++rn;
            ++i;
        }
    }
    if (aborted) {
        // Cleared here, or the next report would stop at its first row.
        PrintAbortFlag() = false;
        printer->Abort();
        printer->EndDoc();
        printer->Clear();
        progress.hide();
        pump();
        return {};
    }
    // The loop closes a page only when another follows, so the last one is closed here. A report
    // without rows still has one page, with the header and a count of 0.
    pageNumber();
    perPage << onPage;
    progress.Label1->setText(Host.ReadText ? Host.ReadText(QStringLiteral("Messages"), QStringLiteral("009"), QStringLiteral("Finishing..."))
                                           : QStringLiteral("Finishing..."));
    printer->EndDoc();
    progress.hide();
    pump();
    try {
        // The preview opens at the position of the host's window, or at 0, 0 without one.
        if (Preview) {
            const QPoint at = Host.Window ? Host.Window->window()->pos() : QPoint();
            printer->Preview(at.x(), at.y());
        } else {
            printer->PrintPages(1, printer->PageCount());
        }
    } catch (const Exception& e) {
        // The pages are already laid out at this point, so after the message their line counts are
        // still returned.
        if (Host.ShowMessage) Host.ShowMessage(e.ClassName() + QStringLiteral(" : ") + e.Message());
    }
    return perPage;
}

}  // namespace CompareReports
