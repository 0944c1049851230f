// The exception report dialog and its texts.
#include "ExceptDlg.h"

#include "DataFolder.h"

#include "common/MemIni.h"
#include "platform/AnsiCodePage.h"
#include "platform/Exception.h"
#include "platform/MailCipher.h"
#include "platform/SmtpMail.h"
#include "platform/SystemInfo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include "app/dialogs/OpenSaveDialog.h"
#include <QFontDatabase>
#include "app/dialogs/InputBox.h"
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Widths reach this as differences such as longest minus own length plus one, so a negative count
// has to give an empty string instead of going to QString.
QString Blanks(qsizetype N) { return QString(N > 0 ? N : 0, u' '); }
QString Dashes(qsizetype N) { return QString(N > 0 ? N : 0, u'-'); }

// Position routines counting from 1, so the table parser reads as its rules do; 0 means "not found".
qsizetype PosFrom(QChar C, const QString& S, qsizetype From) {
    // A start below 1 counts as not found, so a 0 from an earlier failed search can be passed
    // straight in and gives 0 again. ParseStackLine relies on this for its chain of searches.
    if (From < 1) return 0;
    // indexOf counts from 0, hence the minus one here and the plus one on the result. A start past
    // the end finds nothing and gives 0.
    const qsizetype i = S.indexOf(C, From - 1);
    return i < 0 ? 0 : i + 1;
}
// Bad positions and counts give an empty string, which lets ParseStackLine compute a count from a
// failed search without testing it first. A count that runs past the end is cut off by mid.
QString CopyFrom(const QString& S, qsizetype Index, qsizetype Count) {
    if (Count <= 0 || Index < 1 || Index > S.size()) return QString();
    return S.mid(Index - 1, Count);
}

// The six columns of one table row. A part the parser does not find stays empty, and the row is
// still printed.
struct TListStackRec {
    QString Address, Module, UnitClass, Method, Line, LineOffset;
};

// Reads one stack line by fixed positions up to the module and by delimiters after it. No line is
// rejected: each failed search just leaves its fields empty.
TListStackRec ParseStackLine(const QString& S) {
    TListStackRec r;
    // Character 1 is skipped, the address takes characters 2 to 17, and 18 and 19 are skipped, so
    // the module starts at 20.
    r.Address = CopyFrom(S, 2, 16);
    const qsizetype c = PosFrom(u'}', S, 20);
    // The module ends just before the brace. For App.exe the brace is at 27 and 27 - 20 gives 7
    // characters. Without a brace the count is negative and the module stays empty.
    r.Module = CopyFrom(S, 20, c - 20);
    const qsizetype blank = PosFrom(u' ', S, c + 2);
    if (blank > 0) {
        const QString word = CopyFrom(S, c + 2, blank - (c + 2));
        // The last dot separates the method from everything before it: Main.TForm1.Click gives
        // Main.TForm1 and Click. A word without a dot fills neither field.
        const qsizetype dot = word.lastIndexOf(u'.');
        if (dot >= 0) {
            r.UnitClass = word.left(dot);
            r.Method = word.mid(dot + 1);
        }
    }
    // If no blank was found the start is 0, so this search fails too and both line columns stay
    // empty.
    const qsizetype p = PosFrom(u'(', S, blank);
    if (p > 0) {
        const qsizetype comma = PosFrom(u',', S, p + 5);
        r.Line = CopyFrom(S, p + 6, comma - (p + 6));
        const qsizetype plus = PosFrom(u'+', S, comma);
        const qsizetype close = PosFrom(u')', S, plus);
        // The offset starts two characters after the plus sign, which skips the blank behind it,
        // and ends before the closing bracket.
        if (plus > 0 && close > 0) r.LineOffset = CopyFrom(S, plus + 2, close - (plus + 2));
    }
    return r;
}

// An empty list gives 0, so a rule drawn from it is an empty line.
qsizetype LongestOf(const QStringList& Lines) {
    qsizetype n = 0;
    for (const QString& l : Lines) n = std::max(n, l.size());
    return n;
}

QString BoolText(bool B) { return B ? QStringLiteral("True") : QStringLiteral("False"); }

// Up to 15 significant digits in the system locale's form, so separators differ between machines.
QString NumberText(double V) { return QLocale::system().toString(V, 'g', 15); }

QString ScreenLine(const QScreen* S, bool Logical) {
    if (!S) return QString();
    // Qt gives the size in device-independent pixels, so it is multiplied back: 1280x720 at a
    // ratio of 1.5 prints as 1920x1080. The logical DPI is scaled the same way, 96 becoming 144,
    // while the physical DPI is taken as it is.
    const QSize size = S->size() * S->devicePixelRatio();
    const int dpi = qRound(Logical ? S->logicalDotsPerInch() * S->devicePixelRatio() : S->physicalDotsPerInch());
    return QStringLiteral("%1x%2, DPI: %3").arg(size.width()).arg(size.height()).arg(dpi);
}

}  // namespace

namespace ExceptReport {

QString FormatElapsedTime(const QDateTime& Start, const QDateTime& Finish) {
    // Invalid moments and a finish at or before the start give an empty text, not a zero.
    if (!Start.isValid() || !Finish.isValid() || Finish <= Start) return QString();
    // Whole years and months by the calendar, the rest as a span of time, so that 10:50 to 11:10 is 20 minutes.
    QDateTime at = Start;
    // Each trial adds the whole count to the same base instead of stepping month by month, so a
    // day cut to fit a short month does not carry on into the next trial. From 31 January 10:00 to
    // 1 March 11:00 in a common year, one month lands on 28 February 10:00, and 1 day and 1 hour
    // remain.
    int years = 0, months = 0;
    while (at.addYears(years + 1) <= Finish) ++years;
    at = at.addYears(years);
    while (at.addMonths(months + 1) <= Finish) ++months;
    at = at.addMonths(months);
    qint64 ms = at.msecsTo(Finish);
    // Days have no modulo because whole months are already taken out. A rest of 5430250 ms gives 1
    // hour, 30 minutes, 30 seconds and 250 milliseconds.
    const qint64 parts[] = {years, months, ms / 86400000, ms / 3600000 % 24, ms / 60000 % 60, ms / 1000 % 60, ms % 1000};
    static const char* const words[] = {" years", " months", " days", " hours", " minutes", " seconds", " milliseconds"};
    QStringList pieces;
    // The bound must match the length of both arrays, and their order must agree, since a value
    // and its word are paired by index alone.
    for (int i = 0; i < 7; ++i)
        if (parts[i] > 0) pieces << QString::number(parts[i]) + QLatin1String(words[i]);
    return pieces.join(QStringLiteral(", "));
}

void AppendSection(QStringList& Out, const QString& Heading, const QStringList& Lines) {
    // The rule is as long as the longest line and ignores the heading's own length. An empty list
    // leaves an empty line here.
    Out << Heading << Dashes(LongestOf(Lines));
    Out << Lines;
}

QStringList StackTable(const QStringList& StackLines) {
    QList<TListStackRec> recs;
    for (const QString& s : StackLines) recs.append(ParseStackLine(s));
    qsizetype m = 0, u = 0, t = 0, l = 0;
    // All lines are parsed before anything is printed, because the column widths depend on the
    // longest value of each column.
    for (const TListStackRec& r : recs) {
        m = std::max(m, r.Module.size());
        u = std::max(u, r.UnitClass.size());
        t = std::max(t, r.Method.size());
        l = std::max(l, r.Line.size());
    }
    QStringList out;
    const QString dash = Dashes(42 + m + u + t + l);
    out << dash;
    // Each heading is padded by the column width less the heading's own length, to match the rows,
    // which pad to the width plus one. With a longest module of 11 characters, "Module " gets 5
    // blanks and so takes 12, the same as 11 + 1 in a row. Changing a heading's text means
    // changing the number subtracted beside it.
    out << QStringLiteral("Address ") + Blanks(9) + QStringLiteral("| Module ") + Blanks(m - 6) +
               QStringLiteral(" | Unit and class ") + Blanks(u - 14) + QStringLiteral(" | Method ") + Blanks(t - 6) +
               QStringLiteral(" | Line ") + Blanks(std::max<qsizetype>(l, 4) - 4) + QStringLiteral(" | Offset");
    out << dash;
    for (const TListStackRec& r : recs)
        out << r.Address + QStringLiteral(" | ") + r.Module + Blanks(m - r.Module.size() + 1) + QStringLiteral(" | ") +
                   r.UnitClass + Blanks(u - r.UnitClass.size() + 1) + QStringLiteral(" | ") + r.Method +
                   Blanks(t - r.Method.size() + 1) + QStringLiteral(" | ") + r.Line + Blanks(l - r.Line.size() + 1) +
                   QStringLiteral(" | ") + r.LineOffset;
    return out;
}

QStringList ActionTable(const QStringList& Trace, int TimeLength) {
    QStringList names, infos;
    for (const QString& e : Trace) {
        // Only the first equals sign splits, so the info may contain more of them. An entry
        // without one is all name, with empty info.
        const qsizetype eq = e.indexOf(u'=');
        names << (eq < 0 ? e : e.left(eq));
        infos << (eq < 0 ? QString() : e.mid(eq + 1));
    }
    // The names still hold the time in front, so the name width covers both the Time and the
    // Action column.
    const qsizetype n = LongestOf(names), i = LongestOf(infos), s = TimeLength;
    QStringList out;
    const QString dash = Dashes(s + n + i + 4);
    // The time length and the 8 taken off cover the Time column, the separator and the word
    // Action. With a time of 8 and a longest name of 20, the heading is 8 + 9 + 4 = 21 characters
    // before the Info separator, just as a row pads its name to 20 + 1.
    out << dash << QStringLiteral("Time") + Blanks(s - 4) + QStringLiteral(" | Action") + Blanks(n - s - 8) + QStringLiteral(" | Info")
        << dash;
    for (int k = 0; k < names.size(); ++k) out << names[k] + Blanks(n - names[k].size() + 1) + QStringLiteral(" | ") + infos[k];
    return out;
}

QStringList ModulesText() {
    QStringList out;
    out << QString() << QStringLiteral("Loaded modules");
    const QList<SystemInfo::TModuleEntry> modules = SystemInfo::LoadedModules();
    // An empty list leaves the heading standing alone, without rules or column titles.
    if (!modules.isEmpty()) {
        QStringList rows;
        for (const SystemInfo::TModuleEntry& m : modules) {
            // The handle is padded to 16 characters and the name to 28, but by at least one blank,
            // so a long value pushes its row to the right instead of running into the separator.
            const QString handle = QString::number(m.Handle);
            // No version resources here: every row goes from the name straight to the path.
            rows << handle + Blanks(std::max<qsizetype>(1, 16 - handle.size())) + QStringLiteral("| ") + m.Name +
                        Blanks(std::max<qsizetype>(1, 28 - m.Name.size())) + QStringLiteral("| ") + m.Path;
        }
        const QString dash = Dashes(LongestOf(rows));
        out << dash << QStringLiteral("Handle          | Module") + Blanks(24) + QStringLiteral("| Version") + Blanks(21) + QStringLiteral("| Path")
            << dash << rows << QString();
    }
    out << QString() << QStringLiteral("Win32 Processes");
    const QList<SystemInfo::TProcessEntry> processes = SystemInfo::Processes();
    if (!processes.isEmpty()) {
        QStringList rows;
        // With a single entry no row is added, so the rules are empty lines around the column
        // titles.
        for (int k = 1; k < processes.size(); ++k) {
            const QString id = QString::number(processes[k].Pid);
            rows << id + Blanks(8 - id.size()) + QStringLiteral("| ") + processes[k].Name;
        }
        const QString dash = Dashes(LongestOf(rows));
        out << dash << QStringLiteral("ID      | Process") << dash << rows;
    }
    out << QString();
    return out;
}

}  // namespace ExceptReport

TFrameStackForm::TFrameStackForm(QWidget* Owner) : QDialog(Owner) {
    setObjectName(QStringLiteral("FrameStackForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // resizeEvent uses controls that do not exist yet at this point. Qt holds back the resize
    // event of a widget that is not shown, so this call does not reach it.
    resize(567, 513);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnSave = new QPushButton(QStringLiteral("Save"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    // Siblings without explicit stacking lie in order of creation, so the panel has to be created
    // before the icon and the message that are drawn on top of it.
    Shape1 = new QWidget(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setAttribute(Qt::WA_StyledBackground);
    // The window colour framed in the button shadow, behind the icon and the message.
    Shape1->setStyleSheet(QStringLiteral("QWidget#Shape1 { background-color: palette(base); border: 1px solid palette(dark); }"));
    Shape1->setGeometry(8, 8, 551, 113);
    scGPImage1 = new QLabel(this);
    scGPImage1->setObjectName(QStringLiteral("scGPImage1"));
    scGPImage1->setGeometry(24, 24, 48, 48);
    scGPImage1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    // Exception messages may contain angle brackets. Plain text keeps the label from taking them
    // for markup.
    lblMessage->setTextFormat(Qt::PlainText);
    lblMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    btnSend = new QPushButton(QStringLiteral("Send"), this);
    btnSend->setObjectName(QStringLiteral("btnSend"));
    // Enter presses Send. The other three buttons give up auto-default below, since a focused
    // auto-default button would take that role over.
    btnSend->setDefault(true);
    btnDetails = new QPushButton(QStringLiteral("Show details"), this);
    btnDetails->setObjectName(QStringLiteral("btnDetails"));
    btnDetails->setAutoDefault(false);
    btnClose->setAutoDefault(false);
    btnSave->setAutoDefault(false);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The tables are lined up with blanks, which works only in a fixed-width font and without line
    // wrapping.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The memo is created without a parent. The layout in sheet hands it to its page, and addTab
    // hands the page to the tab control, which then owns both.
    auto memo = [&](const char* Name) {
        auto* m = new QPlainTextEdit;
        m->setObjectName(QLatin1String(Name));
        m->setFont(fixed);
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        m->setFrameShape(QFrame::NoFrame);
        m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        return m;
    };
    auto sheet = [&](const char* Name, QWidget* Content) {
        auto* page = new QWidget;
        page->setObjectName(QLatin1String(Name));
        auto* box = new QVBoxLayout(page);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(Content);
        return page;
    };
    mmLog = memo("mmLog");
    mmProc = memo("mmProc");
    scImage1 = new QLabel;
    scImage1->setObjectName(QStringLiteral("scImage1"));
    scImage1->setAlignment(Qt::AlignCenter);
    // An explicit minimum overrides the one the label derives from its pixmap, so a large
    // screenshot does not stop the page from shrinking.
    scImage1->setMinimumSize(1, 1);
    TabSheet1 = sheet("TabSheet1", mmLog);
    TabSheet3 = sheet("TabSheet3", mmProc);
    TabSheet2 = sheet("TabSheet2", scImage1);
    // SetLanguage names the tabs by index, so the order Info, Modules, Screenshot must stay in
    // step with it, whatever the numbers in the sheet names say.
    PageControl1->addTab(TabSheet1, QStringLiteral("Info"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Modules"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Screenshot"));

    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnDetails, &QPushButton::clicked, this, [this] { btnDetailsClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnSend, &QPushButton::clicked, this, [this] { btnSendClick(); });
    // Must come last: it places and relabels controls created above. No language callback can be
    // set yet, so the texts are the defaults until showEvent sets them again.
    HideDetails();
}

TFrameStackForm::~TFrameStackForm() = default;

QString TFrameStackForm::Text(const char* Section, const char* Key, const char* Default) const {
    const QString d = QString::fromUtf8(Default);
    // The default is also handed to the callback, which can return it for a text it lacks.
    return OnLanguageText ? OnLanguageText(QLatin1String(Section), QLatin1String(Key), d) : d;
}

void TFrameStackForm::SetScreenshot(const QImage& Image) {
    // The image is kept at full size for the saved and mailed report. Only the preview below is
    // scaled.
    FScreenshot = Image;
    if (Image.isNull()) {
        scImage1->clear();
        return;
    }
    // A label 10 pixels wide or less gives no useful measure, so a fixed area stands in. Larger
    // images shrink in proportion, 1920x1080 to about 551x310, and smaller ones are not enlarged.
    const QSize room = scImage1->size().isValid() && scImage1->width() > 10 ? scImage1->size() : QSize(551, 320);
    scImage1->setPixmap(QPixmap::fromImage(Image.width() > room.width() || Image.height() > room.height()
                                               ? Image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                               : Image));
}

void TFrameStackForm::AddLogInformation(const QString& AExceptionClass, const QString& AException,
                                        const QStringList& AStackList, const QStringList& ADebugList,
                                        const QStringList& ATraceList) {
    // The label takes the message stored by SetExceptionMessage, not the AException argument, so
    // that setter has to be called first.
    lblMessage->setText(ExceptionMessage());
    QStringList out;
    // The first section invites the user to type. The memo stays editable and its current text is
    // what gets saved or mailed, so calling this method again discards what was typed.
    out << QStringLiteral("Please add error details below") << Dashes(56);
    out << QString() << QString();
    ExceptReport::AppendSection(out, QStringLiteral("Exception"), {AExceptionClass, AException});

    // The dialog also works without settings: each option then reports its default.
    auto setting = [this](const char* Section, const char* Key, bool Default) {
        return Settings ? Settings->ReadBool(QLatin1String(Section), QLatin1String(Key), Default) : Default;
    };
    const QLocale locale = QLocale::system();
    out << QString() << QString();
    ExceptReport::AppendSection(
        out, QStringLiteral("System"),
        {QStringLiteral("Date/Time          : ") + locale.toString(QDateTime::currentDateTime(), QLocale::ShortFormat),
         QStringLiteral("Registered Owner   : ") + SystemInfo::RegisteredOwner(),
         QStringLiteral("Windows            : ") + SystemInfo::ProductName(),
         QStringLiteral("Type               : "),
         QStringLiteral("Build              : ") + SystemInfo::BuildNumber(),
         QStringLiteral("System Up Time     : ") + SystemInfo::UpTimeText(),
         QStringLiteral("System Language    : ") + SystemInfo::SystemLanguageName()});

    QString version = QString::fromLatin1(QuillonVersionText) + QStringLiteral(" (64-bit)");
    const qsizetype v = version.indexOf(QLatin1String("Version"));
    // Only the word itself, 7 characters, is exchanged for its translation. A version text without
    // it is left as it is.
    if (v >= 0) version.replace(v, 7, Text("Addons", "029", "Version"));
    out << QString() << QString();
    ExceptReport::AppendSection(
        out, QStringLiteral("Application"),
        {QStringLiteral("Program Name       : ") + QCoreApplication::applicationFilePath(),
         QStringLiteral("Program Version    : ") + version,
         QStringLiteral("Program Up Time    : ") +
             ExceptReport::FormatElapsedTime(SystemInfo::ProcessStartTime(), QDateTime::currentDateTime())});

    out << QString() << QString();
    ExceptReport::AppendSection(
        out, QStringLiteral("Application options"),
        {QStringLiteral("Delay tab loading      : ") + BoolText(setting("Customize", "DelayTabLoad", false)),
         QStringLiteral("Blank file at startup  : ") + BoolText(setting("Customize", "BlankAtStartup", false)),
         QStringLiteral("Open with wordwrap     : ") + BoolText(setting("EditorMisc", "OpenWithWordwrap", false))});

    out << QString() << QString();
    quint64 total = 0, available = 0;
    SystemInfo::MemoryStatus(total, available);
    const quint64 rss = SystemInfo::ResidentSetBytes();
    // The dialog's own screen is reported with its physical DPI, the primary screen with its
    // logical DPI. If the dialog has no screen the primary one serves for both.
    const QScreen* current = screen() ? screen() : QGuiApplication::primaryScreen();
    // Total and available memory go from bytes to MB, so 17179869184 prints as 16384 in the
    // locale's form. Used memory is in KB and stays blank when the size is 0.
    ExceptReport::AppendSection(
        out, QStringLiteral("Hardware"),
        {QStringLiteral("CPU                : ") + SystemInfo::CpuName(),
         QStringLiteral("Physical memory    : ") + NumberText(double(total) / 1024 / 1024) + QStringLiteral(" MB"),
         QStringLiteral("Available memory   : ") + NumberText(double(available) / 1024 / 1024) + QStringLiteral(" MB"),
         QStringLiteral("Used memory        : ") + (rss ? NumberText(double(rss) / 1024) + QStringLiteral(" KB") : QString()),
         QStringLiteral("Current Screen     : ") + ScreenLine(current, false),
         QStringLiteral("System Screen      : ") + ScreenLine(QGuiApplication::primaryScreen(), true)});

    // No built-in groups of the desktop systems exist here: the section stays empty below its heading.
    out << QString() << QString() << QStringLiteral("Security");

    auto account = [this](const char* Key, const char* Default) {
        return Settings ? Settings->ReadString(QStringLiteral("BugReport"), QLatin1String(Key), QLatin1String(Default))
                        : QString::fromLatin1(Default);
    };
    out << QString() << QString();
    // No contact address is built in: the line names one only where the settings do.
    QStringList contact{QStringLiteral("Contact name       : ") + account("ContactName", "Quillon")};
    if (const QString mail = account("ContactEmail", "").trimmed(); !mail.isEmpty())
        contact << QStringLiteral("Contact email      : ") + mail;
    ExceptReport::AppendSection(out, QStringLiteral("Contact"), contact);

    // StackTable and ActionTable bring their own rules, so they are appended directly and not
    // through AppendSection.
    out << QString() << QString() << QStringLiteral("Stack trace") << ExceptReport::StackTable(AStackList);
    // The rule is four dashes longer than the longest entry, so an empty log still shows a rule of
    // 4.
    out << QString() << QString() << QStringLiteral("Debug log") << Dashes(LongestOf(ADebugList) + 4) << ADebugList;
    // The current time is formatted only to measure it: QTime's default form hh:mm:ss has 8
    // characters. The times at the start of the trace lines must have that length for the columns
    // to meet.
    out << QString() << QStringLiteral("Action log")
        << ExceptReport::ActionTable(ATraceList, int(QTime::currentTime().toString().size()));
    out << QString();
    mmLog->setPlainText(out.join(u'\n'));
    mmProc->setPlainText(ExceptReport::ModulesText().join(u'\n'));
}

void TFrameStackForm::showEvent(QShowEvent* Event) {
    // Spontaneous events come from the window system, for instance when a minimized window is
    // restored. Skipping them keeps details the user has opened from folding up again.
    if (!Event->spontaneous()) {
        mmLog->setFont(QFont(mmLog->font().family(), font().pointSize()));
        mmProc->setFont(mmLog->font());
        // Done at show time and not only in the constructor, so that a language callback and an
        // exception class set in between take effect.
        SetLanguage();
        HideDetails();
    }
    QDialog::showEvent(Event);
}

void TFrameStackForm::SetLanguage() {
    setWindowTitle(FExceptionClassString);
    btnClose->setText(Text("Buttons", "108", "Close"));
    btnSave->setText(Text("Buttons", "120", "Save"));
    btnSend->setText(Text("Buttons", "154", "Send"));
    btnDetails->setText((FAllowResize ? Text("Buttons", "156", "Hide details") : Text("Buttons", "155", "Show details")));
    PageControl1->setTabText(0, Text("Misc", "434", "Info"));
    PageControl1->setTabText(1, Text("Misc", "443", "Modules"));
    PageControl1->setTabText(2, Text("Misc", "435", "Screenshot"));
}

// The buttons' row and the page control follow the dialog's width; the page control fills the rest.
static void PlaceFrameStackControls(TFrameStackForm& F, int Width, int Height) {
    // The positions are laid out for a width of 567, and the surplus widens the panel, the message
    // and the tabs and moves the three right-hand buttons. At 700 the surplus is 133: Close starts
    // at 579 and ends at 692, leaving a margin of 8.
    const int right = Width - 567;
    F.Shape1->setGeometry(8, 8, 551 + right, 113);
    F.lblMessage->setGeometry(112, 32, 417 + right, 81);
    F.btnDetails->setGeometry(8, 127, 153, 32);
    F.btnSend->setGeometry(208 + right, 127, 113, 32);
    F.btnSave->setGeometry(327 + right, 127, 113, 32);
    F.btnClose->setGeometry(446 + right, 127, 113, 32);
    // At the folded height of 164 the rest is 164 - 173 = -9, which is raised to 0.
    F.PageControl1->setGeometry(8, 165, 551 + right, std::max(0, Height - 165 - 8));
}

void TFrameStackForm::resizeEvent(QResizeEvent* Event) {
    QDialog::resizeEvent(Event);
    PlaceFrameStackControls(*this, width(), height());
}

void TFrameStackForm::HideDetails() {
    FAllowResize = false;
    btnDetails->setText(Text("Buttons", "155", "Show details"));
    btnDetails->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    // While the details are hidden the dialog cannot be resized.
    const int w = std::max(width(), 567);
    PageControl1->hide();
    // Equal minimum and maximum sizes fix the window. The width is the current one, so a dialog
    // widened with its details open stays that wide when folded.
    setMinimumSize(w, 164);
    setMaximumSize(w, 164);
    resize(w, 164);
    // A dialog not yet shown gets no resize event at once, so the controls are placed here
    // directly as well.
    PlaceFrameStackControls(*this, w, 164);
}

void TFrameStackForm::btnDetailsClick() {
    if (FAllowResize) {
        HideDetails();
        return;
    }
    FAllowResize = true;
    btnDetails->setText(Text("Buttons", "156", "Hide details"));
    btnDetails->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    // The new height is two and a half times the folded window including its frame: an outer
    // height of 195 gives 390 + 97 = 487.
    const int outer = frameGeometry().height();
    const int h = 2 * outer + outer / 2;
    // The limits set by HideDetails have to be lifted before resize, which would otherwise be held
    // to a height of 164.
    setMinimumSize(570, 175);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    PageControl1->show();
    resize(width(), h);
    PlaceFrameStackControls(*this, width(), h);
}

void TFrameStackForm::ShowMessage(const QString& Text) {
    if (OnShowMessage) OnShowMessage(Text);
    else QMessageBox::information(this, QString(), Text);
}

void TFrameStackForm::WriteReportFiles(const QString& Folder, bool SaveUtf8, const QString& ImageName) {
    auto write = [&](const QString& Name, const QString& Content) {
        const QString path = Folder + u'/' + Name;
        QString text = Content;
        // The memos return bare line feeds, so this replacement cannot double a carriage return.
        text.replace(u'\n', QStringLiteral("\r\n"));
        const QByteArray bytes = SaveUtf8 ? QByteArray("\xEF\xBB\xBF") + text.toUtf8() : AnsiCodePage::FromUnicode(text);
        // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed
        // write leaves an earlier report of the same name as it was.
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), f.errorString()));
    };
    write(QStringLiteral("BugReport(info).txt"), mmLog->toPlainText());
    write(QStringLiteral("BugReport(modules).txt"), mmProc->toPlainText());
    const QString image = Folder + u'/' + ImageName;
    // Without a screenshot a single-pixel image is written, so the image file that btnSendClick
    // attaches by name exists either way.
    const QImage shot = FScreenshot.isNull() ? QImage(1, 1, QImage::Format_RGB888) : FScreenshot;
    if (!shot.save(image, "JPG"))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\".").arg(QDir::toNativeSeparators(image)));
}

void TFrameStackForm::btnSaveClick() {
    const QString title = QStringLiteral("Save bug report to ...");
    QString folder;
    if (OnSelectFolder) folder = OnSelectFolder(title);
    else if (!TOpenSaveDialog::SelectFolder(this, title, folder)) folder.clear();
    // Cancel and an empty choice look the same here, and both end without a message.
    if (folder.isEmpty()) return;
    // If a file cannot be written the exception leaves this method, and the message below is not
    // shown.
    WriteReportFiles(folder, false, QStringLiteral("BugReport.jpg"));
    ShowMessage(Text("Misc", "436", "The bug report files have been saved to:") + QStringLiteral(" \"") + folder + u'"');
}

void TFrameStackForm::btnSendClick() {
    auto read = [this](const char* Section, const char* Key, const QString& Default = QString()) {
        return Settings ? Settings->ReadString(QLatin1String(Section), QLatin1String(Key), Default) : Default;
    };
    // 1. The user's address, written back whatever the answer.
    QString address = read("Customize", "ExceptEmail", QStringLiteral("name@example.com"));
    const QString prompt = Text("Misc", "438", "Please enter your email address");
    // The prompt edits a copy, so a cancelled prompt that has changed its value does not touch the
    // stored address. Cancel does not end the method: it goes on with that stored address.
    QString answer = address;
    bool ok = false;
    if (OnInputQuery) ok = OnInputQuery(prompt, answer);
    else ok = ShowInputBox(QString(), prompt, answer, false, false, this);
    if (ok) address = answer;
    if (Settings) Settings->WriteString(QStringLiteral("Customize"), QStringLiteral("ExceptEmail"), address);

    // The account belongs to the deployment; without one nothing is sent.
    TSmtpAccount account;
    account.Host = read("BugReport", "Host").trimmed();
    // Commas and semicolons both separate, and parts that are empty or blank are dropped, so "one;
    // two,," gives two recipients.
    const QStringList recipients = read("BugReport", "Recipients").split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts);
    QStringList to;
    for (const QString& r : recipients)
        if (!r.trimmed().isEmpty()) to << r.trimmed();
    // Checked before any file is written, so a setup without a host or recipients leaves nothing
    // in the temporary folder.
    if (account.Host.isEmpty() || to.isEmpty()) {
        ShowMessage(QStringLiteral("No mail account is set up for bug reports: the report was not sent. Save it and send the files yourself."));
        return;
    }
    // 2. The files go to the temporary folder, which the close empties.
    const QString temp = GetTempDir(DataFolder);
    // QSaveFile does not create folders, so the folder has to exist before the files are written.
    QDir().mkpath(temp);
    // The image name must match the attachment path further down, which is spelled out separately.
    // This call stands outside the try block, so a file error is thrown to the caller and not
    // shown as a sending error.
    WriteReportFiles(temp, true, QStringLiteral("Bugreport.jpg"));

    bool portOk = false;
    const int port = read("BugReport", "Port", QStringLiteral("587")).toInt(&portOk);
    // Text that is no number and values outside 1 to 65535 fall back to 587, so 0 and 70000 both
    // become 587.
    account.Port = portOk && port > 0 && port < 65536 ? port : 587;
    account.CaFile = read("BugReport", "CAFile");
    account.ConnectTimeoutMs = 8000;
    account.HeloName = QStringLiteral("Qv-Quillon");
    TSmtpMessage message;
    message.From = read("BugReport", "Sender");
    message.Sender = address;
    message.Recipients = to;
    message.Subject = QStringLiteral("Qv Quillon bug report");
    message.Body = ExceptionMessage() + QStringLiteral("\r\n\r\nFrom: ") + address;
    message.Mailer = QStringLiteral("Qv Quillon");
    message.Attachments = {{temp + QStringLiteral("/BugReport(info).txt"), QStringLiteral("12345"), QStringLiteral("text/plain"), QStringLiteral("BugReport(info).txt")},
                           {temp + QStringLiteral("/BugReport(modules).txt"), QStringLiteral("12345"), QStringLiteral("text/plain"), QStringLiteral("BugReport(modules).txt")},
                           {temp + QStringLiteral("/Bugreport.jpg"), QStringLiteral("56789"), QStringLiteral("image/jpeg"), QStringLiteral("Bugreport.jpg")}};
    // Without a configured sender the user's address also serves as From.
    if (message.From.isEmpty()) message.From = address;
    try {
        const QString phrase = read("BugReport", "PassPhrase");
        account.User = read("BugReport", "User");
        // Decrypted inside the try block, so a failure derived from std::exception is shown as a
        // message like a failed delivery.
        account.Password = DecryptMailSetting(read("BugReport", "Password"), phrase);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor restores the cursor when the block is left by an exception too. Unwinding
        // comes before the handler, so the error message appears with the normal cursor.
        struct TRestoreCursor {
            ~TRestoreCursor() { QApplication::restoreOverrideCursor(); }
        } restore;
        SendSmtpMail(account, message);
        account.Password.fill(u'\0');
        ShowMessage(Text("Misc", "437", "The bug report has been sent!"));
    } catch (const std::exception& e) {
        // The failure path has to clear the password itself, since the throw skipped the same line
        // above. The account is declared outside the try block so that it can be reached here.
        account.Password.fill(u'\0');
        ShowMessage(QStringLiteral("ERROR: ") + QString::fromUtf8(e.what()));
    }
}
