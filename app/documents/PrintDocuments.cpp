// Printing documents: the print and preview commands, the page layout of a document, a page range, the
// selection or every open document, the header and footer rows and the progress window with its abort.
#include "PrintDocuments.h"

#include "app/dialogs/DigitsEdit.h"
#include "app/dialogs/PrintDialog.h"
#include "common/MemIni.h"
#include "common/print/QvPrinter.h"
#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/control/hex/QvHexView.h"
#include "QvMemoControl/store/QvMemoAttributes.h"
#include "QvMemoControl/store/QvMemoStrings.h"
#include "QvMemoControl/store/QvMemoStyleTypes.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>

#include <algorithm>

namespace {
const QString kPrinting = QStringLiteral("Printing");

int DecimalDigits(int n) { return int(QString::number(std::max(0, n)).size()); }

QColor PrintRgb(int r, int g, int b) { return QColor(r, g, b); }

// Runs the given step when the scope ends (the selection comes back after any way out of a job).
template <class F>
struct TPrintJobEnd {
    F f;
    ~TPrintJobEnd() { f(); }
};
template <class F>
TPrintJobEnd(F) -> TPrintJobEnd<F>;
}  // namespace

// The layout of the pages of one job: the printable rectangle, the row height, rows per page and the fitted font.
struct TPrintDocuments::TPage {
    QRect Print;
    int LH = 1, Lpp = 1, Indent = 0;
    int FontSize = -1;          // the fitted size, reapplied on every page (-1: none yet)
    bool Numbers = false, Hex = false;
    int Digits = 1;             // of the widest printed number
    QString Sample;             // the text the font is fitted to
};

// ---- settings and texts ----

bool TPrintDocuments::SettingBool(const char* Key, bool Default) const {
    return Settings ? Settings->ReadBool(kPrinting, QString::fromLatin1(Key), Default) : Default;
}

QString TPrintDocuments::Text(const char* Section, const char* Key, const QString& Default) const {
    return ReadText ? ReadText(QString::fromLatin1(Section), QString::fromLatin1(Key), Default) : Default;
}

void TPrintDocuments::Pump() const {
    if (ProcessMessages) ProcessMessages();
    else QCoreApplication::processEvents();
}

void TPrintDocuments::SetPrintMargins() {
    if (!Printer) return;
    auto mm = [this](const char* Key) {
        return Settings ? Settings->ReadInteger(kPrinting, QString::fromLatin1(Key), 10) : 10;
    };
    Printer->SetLeftMargin(mm("MarginLeft"));
    Printer->SetRightMargin(mm("MarginRight"));
    Printer->SetTopMargin(mm("MarginTop"));
    Printer->SetBottomMargin(mm("MarginBottom"));
}

// ---- the page parts ----

QString TPrintDocuments::GetPageMarginString(TPrintPageOption Option, int nPage, int nTotal, TQvMemo* Ctrl) const {
    static const char* const kKeys[] = {"", "HeaderLeft", "HeaderCenter", "HeaderRight", "FooterLeft", "FooterCenter", "FooterRight"};
    if (Option == poNone || !Settings) return QString();
    QString s = Settings->ReadString(kPrinting, QString::fromLatin1(kKeys[Option]), QString());
    if (s.isEmpty()) return s;
    TQvMemo* memo = Ctrl ? Ctrl : LastFocusedMemo ? LastFocusedMemo() : ActiveMemo ? ActiveMemo() : nullptr;
    const QString path = memo ? memo->FilePath() : QString();
    const QFileInfo fi(path);
    // In this order, so that a value holding a later placeholder is expanded by the later step.
    s.replace(QStringLiteral("$(FilePath)"), path);
    s.replace(QStringLiteral("$(FileName)"), path.isEmpty() ? QString() : fi.fileName());
    s.replace(QStringLiteral("$(FileDir)"), path.isEmpty() ? QString() : QDir::toNativeSeparators(fi.path()));
    s.replace(QStringLiteral("$(PageNumber)"), QString::number(nPage));
    s.replace(QStringLiteral("$(TotalPage)"), QString::number(nTotal));
    const QLocale locale = QLocale::system();
    s.replace(QStringLiteral("$(CurrDate)"), locale.toString(QDate::currentDate(), QLocale::ShortFormat));
    s.replace(QStringLiteral("$(CurrTime)"), locale.toString(QTime::currentTime(), QLocale::LongFormat));
    return s;
}

namespace {
// Left, centred and right texts on one row of the page, black and plain.
void DrawPrintRow(QPainter& c, const QRect& R, const QString& l, const QString& m, const QString& r) {
    c.save();
    QFont f = c.font();
    f.setBold(false);
    f.setItalic(false);
    f.setUnderline(false);
    c.setFont(f);
    c.setPen(Qt::black);
    const QFontMetrics fm(f, c.device());
    const int base = R.top() + fm.ascent();
    // Each field keeps to its third of the row (a long path is shortened in its middle), so that the fields
    // never print over each other.
    const int gap = fm.horizontalAdvance(QLatin1Char(' '));
    const int third = std::max(1, (R.right() - R.left()) / 3 - gap);
    const QString left = fm.elidedText(l, Qt::ElideMiddle, third), middle = fm.elidedText(m, Qt::ElideMiddle, third),
                  right = fm.elidedText(r, Qt::ElideMiddle, third);
    if (!left.isEmpty()) c.drawText(R.left(), base, left);
    if (!middle.isEmpty()) c.drawText(R.left() + (R.right() - R.left()) / 2 - fm.horizontalAdvance(middle) / 2, base, middle);
    if (!right.isEmpty()) c.drawText(R.right() - fm.horizontalAdvance(right), base, right);
    c.restore();
}
}  // namespace

void TPrintDocuments::PrintHeader(QPainter& Canvas, QRect& R, int LineHeight, int nPage, int nTotal, TQvMemo* Ctrl) {
    if (!SettingBool("EnableHeader", true)) return;
    DrawPrintRow(Canvas, R, GetPageMarginString(poHLeft, nPage, nTotal, Ctrl),
                 GetPageMarginString(poHCenter, nPage, nTotal, Ctrl), GetPageMarginString(poHRight, nPage, nTotal, Ctrl));
    if (SettingBool("HeaderLine", true)) {
        R.translate(0, LineHeight);
        Canvas.save();
        Canvas.setPen(Qt::black);
        Canvas.drawLine(R.left(), R.top(), R.right(), R.top());
        Canvas.restore();
        R.translate(0, LineHeight);
    }
}

void TPrintDocuments::PrintFooter(QPainter& Canvas, QRect& R, int LineHeight, int nPage, int nTotal, TQvMemo* Ctrl) {
    if (!SettingBool("EnableFooter", true)) return;
    const QString l = GetPageMarginString(poFLeft, nPage, nTotal, Ctrl), m = GetPageMarginString(poFCenter, nPage, nTotal, Ctrl),
                  r = GetPageMarginString(poFRight, nPage, nTotal, Ctrl);
    // R is the printable rectangle: a page recorded for the printer has no clipping rectangle of its own.
    if (SettingBool("FooterLine", true)) {
        Canvas.save();
        Canvas.setPen(Qt::black);
        const int y = R.bottom() - LineHeight - 8;
        Canvas.drawLine(R.left(), y, R.right(), y);
        Canvas.restore();
    }
    QRect row(R.left(), R.bottom() - LineHeight, R.width(), LineHeight);
    DrawPrintRow(Canvas, row, l, m, r);
}

int TPrintDocuments::FitFontToWidth(QPainter& Canvas, int Width, const QString& Text) {
    QFont f = Canvas.font();
    int size = f.pointSize() > 0 ? f.pointSize() : std::max(1, int(std::lround(QFontInfo(f).pointSizeF())));
    if (Text.isEmpty() || Width <= 0) return size;
    auto measure = [&](int s) {
        f.setPointSize(s);
        return QFontMetrics(f, Canvas.device()).horizontalAdvance(Text);
    };
    const int w0 = measure(size);
    if (w0 > 0) size = std::max(1, int(qint64(size) * Width / w0));
    // A size Qt accepts; never below 1 point.
    constexpr int kMaxSize = 1000;
    size = std::min(size, kMaxSize);
    while (size < kMaxSize && measure(size) < Width) ++size;
    while (size > 1 && measure(size) > Width) --size;
    f.setPointSize(size);
    Canvas.setFont(f);
    return size;
}

// ---- the layout ----

void TPrintDocuments::SetupPage(TJob& Job, TPage& P, QPainter& Canvas) {
    TQvMemo* memo = Job.Memo;
    QFont font = P.Hex ? memo->Font() : memo->PrintFont();
    if (font.pointSize() <= 0 && font.pixelSize() > 0) font.setPointSize(std::max(1, font.pixelSize() * 72 / 96));
    Canvas.setFont(font);
    if (QFontInfo(Canvas.font()).fixedPitch()) {
        font.setFixedPitch(true);
        Canvas.setFont(font);
    }
    if (P.Hex || FAutoAdjustPrintFontSize) {
        if (P.FontSize < 0) P.FontSize = FitFontToWidth(Canvas, P.Print.width(), P.Sample);
        font.setPointSize(P.FontSize);
        Canvas.setFont(font);
    }
    const QFontMetrics fm(Canvas.font(), Canvas.device());
    P.LH = std::max(1, fm.height() + 4);
    int reserved = 0;
    if (SettingBool("EnableHeader", true)) reserved += 2;
    if (SettingBool("EnableFooter", true)) reserved += 2;
    if (SettingBool("HeaderLine", true)) ++reserved;
    if (SettingBool("FooterLine", true)) ++reserved;
    P.Lpp = std::max(1, (P.Print.bottom() - P.Print.top() + 1) / P.LH - reserved);
    if (P.Numbers)
        P.Indent = fm.horizontalAdvance(u'W') * (P.Digits + 2);
    else if (P.Hex)
        P.Indent = std::max(0, (P.Print.width() - fm.horizontalAdvance(u'W') * int(P.Sample.size())) / 2);
    else
        P.Indent = 0;
}

int TPrintDocuments::Layout(TJob& Job, TPage& P, bool Draw, int Total, TPrintAbort* Progress, bool& Aborted) {
    TQvMemo* memo = Job.Memo;
    TQvMemoStrings& store = *memo->Lines();
    const bool compare = memo->TextDiffMode();
    auto onPaper = [&](int page) { return Draw && page >= Job.FirstPage && (Job.LastPage <= 0 || page <= Job.LastPage); };
    int page = 1, printerPage = 0;
    bool drawing = onPaper(page);
    QPainter* canvas = Printer->Canvas(0);
    SetupPage(Job, P, *canvas);
    QRect row(P.Print.left(), P.Print.top(), P.Print.width(), P.LH);
    auto header = [&] {
        if (drawing) PrintHeader(*canvas, row, P.LH, page, Total, Job.Ctrl);
        else if (SettingBool("EnableHeader", true) && SettingBool("HeaderLine", true)) row.translate(0, 2 * P.LH);
    };
    header();
    TStyle hstl;
    ClearStyleRecord(hstl, true);
    TQvCustomMemoStyles* styles = nullptr;
    QPoint pt(-1, -1);
    int rowsOnPage = 0, done = 0;
    bool stopped = false;
    const QColor gray = PrintRgb(128, 128, 128);
    const QString widest(std::max(1, P.Digits), u'0');
    for (const auto& [first, last] : Job.Ranges) {
        if (stopped || Aborted) break;
        int number = Job.Selection ? store.GetRealLine(first) + 1 : Job.FirstNumber;
        // The highlighter state at the start of the range (the document's start: the cleared state).
        if (!P.Hex && first > 0 && drawing) {
            ClearStyleRecord(hstl, true);
            memo->GetUpStyle(hstl, first, false);
        }
        int off = 0;
        for (int r = first; r <= last;) {
            if (PrintAbortFlag()) {
                Aborted = true;
                break;
            }
            if (++rowsOnPage > P.Lpp) {
                if (drawing) {
                    QRect print = P.Print;
                    PrintFooter(*canvas, print, P.LH, page, Total, Job.Ctrl);
                }
                ++page;
                const bool next = onPaper(page);
                if (Draw && Job.LastPage > 0 && page > Job.LastPage) {
                    page = Job.LastPage;
                    drawing = false;
                    stopped = true;
                    break;
                }
                if (next && drawing) {
                    Printer->NewPage();
                    canvas = Printer->Canvas(++printerPage);
                }
                // Pages before the range were measured only: the state is taken at the first line drawn.
                if (next && !drawing && !P.Hex) {
                    ClearStyleRecord(hstl, true);
                    memo->GetUpStyle(hstl, r, false);
                }
                drawing = next;
                P.Print = Printer->GetPrintRect();
                SetupPage(Job, P, *canvas);
                row = QRect(P.Print.left(), P.Print.top(), P.Print.width(), P.LH);
                header();
                rowsOnPage = 1;
            }
            row.translate(0, P.LH);
            bool enabled = true;
            const TAttribute* attr = compare && !P.Hex ? memo->GetLineAttributes(r) : nullptr;
            if (attr) enabled = attr->Enabled;
            if (P.Numbers && off == 0 && drawing) {
                canvas->save();
                QFont f = canvas->font();
                f.setBold(false);
                f.setItalic(false);
                f.setUnderline(false);
                canvas->setFont(f);
                QColor bk = Qt::white;
                if (attr && attr->TextDiffKind > 0)
                    bk = attr->TextDiffKind == 1 ? PrintRgb(177, 177, 255)
                         : attr->TextDiffKind == 2 ? PrintRgb(255, 177, 177) : PrintRgb(177, 255, 177);
                const QFontMetrics fm(f, canvas->device());
                if (enabled) {
                    const QString text = QString(std::max(0, P.Digits - DecimalDigits(number)), u' ') +
                                         QString::number(number) + QStringLiteral(": ");
                    canvas->fillRect(QRect(P.Print.left(), row.top(), fm.horizontalAdvance(text), P.LH), bk);
                    canvas->setPen(gray);
                    canvas->drawText(P.Print.left(), row.top() + fm.ascent(), text);
                } else {
                    // A compare filler line: a box as wide as a number, and no number.
                    canvas->fillRect(QRect(P.Print.left(), row.top(), fm.horizontalAdvance(widest + QStringLiteral(": ")), P.LH),
                                     bk);
                }
                canvas->restore();
            }
            const QRect textRect(P.Print.left() + P.Indent, row.top(), std::max(1, P.Print.right() - P.Print.left() - P.Indent + 1), P.LH);
            if (Job.Syntax)
                memo->PrintLine(canvas, r, textRect, off, hstl, pt, Job.Wrap, styles, !drawing);
            else
                memo->PrintLineBW(canvas, r, textRect, off, hstl, pt, Job.Wrap, !drawing);
            if (Job.Wrap && off > 0) continue;   // the same line goes on in the next row
            off = 0;
            const int step = P.Hex ? 1 : std::max(1, store.GetWrappedLineCount(r));
            if (enabled) ++number;
            r += step;
            // Events every 30 lines: the progress moves and Abort is reachable during a long layout.
            if (++done % 30 == 0 && Progress) {
                Progress->ProgressBar->setValue(std::min(done, Progress->ProgressBar->maximum()));
                if (OnProgress) OnProgress(*Progress);
                Pump();
            }
        }
        if (!Job.Selection) Job.FirstNumber = number;
    }
    if (!Aborted && drawing) {
        QRect print = P.Print;
        PrintFooter(*canvas, print, P.LH, page, Total, Job.Ctrl);
    }
    return page;
}

void TPrintDocuments::RunJob(TJob& Job) {
    TQvMemo* memo = Job.Memo;
    if (!Printer || !memo) return;
    memo->InitPrinting();
    TPage P;
    P.Hex = memo->HexView() && memo->HexViewer();
    P.Numbers = !memo->HexView() && !memo->BinaryMode() && SettingBool("LineNumbers", true);
    SetPrintMargins();
    // Over the editor's window: a separate window's print keeps that window in front.
    QWidget* owner = memo->window() ? memo->window() : Window;
    TPrintAbort progress(Printer, owner);
    progress.setWindowModality(Qt::NonModal);
    try {
        Printer->BeginDoc();
    } catch (const Exception& e) {
        if (ShowMessage) ShowMessage(e.Message());
        Printer->EndDoc();
        return;
    }
    progress.show();
    Pump();
    Printer->Title = QStringLiteral("Qv Quillon - ") + Job.Title;
    P.Print = Printer->GetPrintRect();
    // The lines: hex rows, or the store's rows of the document or the selection.
    int lines = 0;
    if (P.Hex) {
        TQvHexView* hv = memo->HexViewer();
        const std::int64_t units = memo->Lines()->TotalHexCount(), per = std::max(1, hv->BytesPerRow());
        const int rows = int(units / per + (units % per ? 1 : 0));
        if (Job.Ranges.empty() && rows > 0) Job.Ranges.push_back({0, rows - 1});
        P.Sample = hv->PrintSample();
    } else {
        const int count = memo->LineCount();
        if (!Job.Selection && count > 0) Job.Ranges = {{0, count - 1}};
        P.Sample = QString(std::max(memo->RightMargin(), 80) + 7, u'n');
    }
    int widest = 1;
    for (const auto& [first, last] : Job.Ranges) {
        lines += last - first + 1;
        if (!Job.Selection) widest = std::max(widest, memo->Lines()->RealCount());
        else widest = std::max(widest, memo->Lines()->GetRealLine(last) + 1);
    }
    P.Digits = DecimalDigits(widest);
    progress.ProgressBar->setRange(0, std::max(1, lines));
    // The page total: counted from the lines, or by a measuring pass when wrapped rows can add pages to a
    // total that a header or footer shows.
    SetupPage(Job, P, *Printer->Canvas(0));
    int total = std::max(1, (lines + P.Lpp - 1) / P.Lpp);
    bool usesTotal = false;
    for (TPrintPageOption o : {poHLeft, poHCenter, poHRight, poFLeft, poFCenter, poFRight}) {
        static const char* const kKeys[] = {"", "HeaderLeft", "HeaderCenter", "HeaderRight", "FooterLeft", "FooterCenter", "FooterRight"};
        if (Settings && Settings->ReadString(kPrinting, QString::fromLatin1(kKeys[o]), QString()).contains(QStringLiteral("$(TotalPage)")))
            usesTotal = true;
    }
    bool aborted = false;
    const int firstNumber = Job.FirstNumber;
    if (usesTotal && Job.Wrap && !P.Hex) {
        TPage measure = P;
        total = std::max(1, Layout(Job, measure, false, 0, &progress, aborted));
        Job.FirstNumber = firstNumber;
    }
    const int pages = total;
    if (Job.LastPage > 0) total = std::min(total, Job.LastPage);
    P.FontSize = -1;
    if (!aborted) Layout(Job, P, true, total, &progress, aborted);
    if (aborted) {
        PrintAbortFlag() = false;
        Printer->Abort();
        Printer->EndDoc();
        Printer->Clear();
        progress.hide();
        Pump();
        return;
    }
    progress.Label1->setText(Text("Messages", "009", QStringLiteral("Finnishing...")));
    Printer->EndDoc();
    // Hidden, not closed: closing the window is its cancel, which would abort the next job.
    progress.hide();
    Pump();
    FLastJobPages = Printer->PageCount();
    // A range beyond the document's pages drew nothing: nothing goes to paper (no file is written), and the user
    // is told why instead of seeing the job end as if it had printed.
    if (Job.FirstPage > total) {
        Printer->Clear();
        FLastJobPages = 0;
        if (ShowMessage)
            ShowMessage(Text("Print", "28002", QStringLiteral("The document has %1 page(s): pages %2 to %3 hold nothing, so nothing was printed."))
                            .replace(QStringLiteral("%1"), QString::number(pages))
                            .replace(QStringLiteral("%2"), QString::number(Job.FirstPage))
                            .replace(QStringLiteral("%3"), QString::number(std::max(Job.FirstPage, Job.LastPage))));
        return;
    }
    try {
        if (Job.Preview) {
            const QPoint at = owner ? owner->window()->pos() : QPoint();
            Printer->Preview(at.x(), at.y());
        } else {
            Printer->PrintPages(1, Printer->PageCount());
        }
    } catch (const Exception& e) {
        if (ShowMessage) ShowMessage(e.ClassName() + QStringLiteral(" : ") + e.Message());
    } catch (const std::exception& e) {
        if (ShowMessage) ShowMessage(QStringLiteral("Exception : ") + QString::fromUtf8(e.what()));
    }
}

// ---- the jobs ----

namespace {
void ReadDialogOptions(TQvPrintDialog* Dialog, bool& Syntax, bool& Wrap) {
    Syntax = !Dialog || Dialog->Syntax->isChecked();
    Wrap = !Dialog || (Dialog->WordWrap->isChecked() && Dialog->WordWrap->isEnabled());
}
}  // namespace

void TPrintDocuments::PrintFile(const QString& FileName, bool bPreview, TQvPrintDialog* Dialog, TQvMemo* Memo) {
    TJob job;
    job.Memo = Memo ? Memo : ActiveMemo ? ActiveMemo() : nullptr;
    job.Ctrl = job.Memo;
    job.Title = FileName;
    job.Preview = bPreview;
    ReadDialogOptions(Dialog, job.Syntax, job.Wrap);
    RunJob(job);
}

void TPrintDocuments::PrintPages(const QString& FileName, int start, int stop, bool bPreview, TQvPrintDialog* Dialog) {
    if (stop < start) return;
    TJob job;
    job.Memo = ActiveMemo ? ActiveMemo() : nullptr;
    job.Title = FileName;
    job.Preview = bPreview;
    job.FirstPage = std::max(1, start);
    job.LastPage = std::max(1, stop);
    ReadDialogOptions(Dialog, job.Syntax, job.Wrap);
    RunJob(job);
}

void TPrintDocuments::PrintSelection(const QString& FileName, bool bPreview, TQvPrintDialog* Dialog) {
    if (ActiveGroupHasTabs && !ActiveGroupHasTabs()) return;
    TJob job;
    job.Memo = ActiveMemo ? ActiveMemo() : nullptr;
    if (!job.Memo) return;
    TQvMemo* memo = job.Memo;
    job.Title = FileName;
    job.Preview = bPreview;
    job.Selection = true;
    ReadDialogOptions(Dialog, job.Syntax, job.Wrap);
    if (memo->HexView() && memo->HexViewer()) {
        // The hex selection the user made stays as it is; its rows form one range.
        TQvHexView* hv = memo->HexViewer();
        job.Ranges.push_back({std::min(hv->SelStartY(), hv->SelEndY()), std::max(hv->SelStartY(), hv->SelEndY())});
        RunJob(job);
        return;
    }
    QStringList ranges;
    memo->GetSelectionRanges(ranges);
    for (const QString& r : ranges) {
        const int eq = int(r.indexOf(u'='));
        if (eq < 0) continue;
        job.Ranges.push_back({r.left(eq).toInt(), r.mid(eq + 1).toInt()});
    }
    if (job.Ranges.empty()) return;
    int sx = 0, sy = 0, ex = 0, ey = 0;
    memo->GetSelection(sx, sy, ex, ey);
    if (sy > ey || (sy == ey && sx > ex)) {
        std::swap(sx, ex);
        std::swap(sy, ey);
    }
    // No selection highlight on paper; the selection comes back ordered after the job, however it ends.
    memo->ClearSelection(true);
    TPrintJobEnd restore{[&] {
        memo->SetSelection2(sx, sy, ex, ey, true, false);
        memo->Invalidate();
    }};
    RunJob(job);
}

void TPrintDocuments::PrintAllOpenFiles(TQvPrintDialog* Dialog) {
    if (!ForEachDocument) return;
    // Every job writes the PDF entry's file anew: each document gets a file of its own beside the chosen one
    // ("name-document.pdf"), so that all of them are kept.
    auto* pdf = Printer ? dynamic_cast<TQvQtPrinterDevice*>(&Printer->Device()) : nullptr;
    if (pdf && pdf->PrinterIndex() != pdf->PdfIndex()) pdf = nullptr;
    const QString chosen = pdf ? pdf->OutputFileName() : QString();
    const QFileInfo base(chosen);
    int untitled = 0;
    ForEachDocument([&](TQvMemo* Memo) {
        if (pdf && !chosen.isEmpty()) {
            QString doc = QFileInfo(Memo->FilePath()).completeBaseName();
            if (doc.isEmpty()) doc = QString::number(++untitled);
            pdf->SetOutputFileName(QDir(base.path()).filePath(base.completeBaseName() + u'-' + doc + QStringLiteral(".pdf")));
        }
        PrintFile(Memo->FilePath(), false, Dialog, Memo);
        return !PrintAbortFlag();
    });
    if (pdf) pdf->SetOutputFileName(chosen);
    PrintAbortFlag() = false;
}

// ---- the commands ----

bool TPrintDocuments::PrintActionEnabled() const {
    if (MainPage && MainPage() == 2) return true;
    return ActiveGroupHasTabs ? ActiveGroupHasTabs() : ActiveMemo && ActiveMemo();
}

bool TPrintDocuments::PrintPreviewActionEnabled() const { return PrintActionEnabled(); }

void TPrintDocuments::FilePrintClick() { Command(false); }

void TPrintDocuments::FilePrintPreviewClick() { Command(true); }

void TPrintDocuments::PrintEditor(TQvMemo* Memo) {
    if (!Memo || !Printer) return;
    // The jobs ask ActiveMemo for their editor: it answers Memo for this command only.
    const std::function<TQvMemo*()> saved = ActiveMemo;
    const std::function<int()> page = MainPage;
    const std::function<bool()> tabs = ActiveGroupHasTabs;
    struct TRestore {
        TPrintDocuments& D;
        std::function<TQvMemo*()> Active;
        std::function<int()> Page;
        std::function<bool()> Tabs;
        ~TRestore() {
            D.ActiveMemo = Active;
            D.MainPage = Page;
            D.ActiveGroupHasTabs = Tabs;
        }
    } restore{*this, saved, page, tabs};
    QPointer<TQvMemo> guarded(Memo);
    ActiveMemo = [guarded] { return guarded.data(); };
    MainPage = nullptr;
    // The editor may be a separate window's whose tab left the main window's group: the group's tabs do not count.
    ActiveGroupHasTabs = nullptr;
    Command(false);
}

void TPrintDocuments::Command(bool bPreview) {
    if (!Printer) return;
    if (MainPage) {
        const int page = MainPage();
        if (page == 0 || (bPreview && page == 2)) return;
    }
    TQvMemo* memo = ActiveMemo ? ActiveMemo() : nullptr;
    // Over the editor's window: a separate window's print stays in front of the main window.
    TQvPrintDialog dlg(Printer->Device(), memo ? memo->window() : nullptr);
    QString path;
    bool hex = false, binary = false, selection = false;
    if (memo) {
        hex = memo->HexView();
        binary = memo->BinaryMode();
        path = memo->FilePath();
        selection = memo->CanCopy();
    }
    dlg.SetPreviewMode(bPreview);
    dlg.SetDocument(QFileInfo(path).fileName(), selection, binary, hex);
    const int result = RunDialog ? RunDialog(dlg) : dlg.exec();
    if (result != QDialog::Accepted) return;
    FAutoAdjustPrintFontSize = dlg.cbAutoAdjustFontSize->isChecked() || hex;
    // "Print to PDF" writes a file: its name is asked for here, the document's name with ".pdf" proposed.
    if (!bPreview) {
        if (auto* qt = dynamic_cast<TQvQtPrinterDevice*>(&Printer->Device()); qt && qt->PrinterIndex() == qt->PdfIndex()) {
            const QFileInfo fi(path);
            QString name = path.isEmpty() ? QStringLiteral("Untitled.pdf")
                                          : QDir(fi.path()).filePath(fi.completeBaseName() + QStringLiteral(".pdf"));
            // Asked over the window that printed: a separate window's print leaves it in front.
            if (!AskPdfFileName || !AskPdfFileName(name, memo ? memo->window() : Window) || name.isEmpty()) return;
            qt->SetOutputFileName(name);
        }
    }
    if (dlg.PrintSelection->isChecked())
        PrintSelection(path, bPreview, &dlg);
    else if (dlg.PrintAll->isChecked()) {
        if (!bPreview && dlg.cbAllOpen->isChecked() && dlg.cbAllOpen->isEnabled())
            PrintAllOpenFiles(&dlg);
        else
            PrintFile(path, bPreview, &dlg, nullptr);
    } else if (dlg.PrintPages->isChecked())
        PrintPages(path, dlg.EditFrom->text().toInt(), dlg.EditTo->text().toInt(), bPreview, &dlg);
}
