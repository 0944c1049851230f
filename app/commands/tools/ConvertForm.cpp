/*
 * Converts a typed value into all units of a family, shows a date in a chosen locale's formats,
 * and works out time spans. cboUnitChange picks the page and builds the rows; a value typed into a
 * row passes from TConvertDelegate to EditDone, which rewrites the column from ConvertUnitRows.
 * The two date buttons keep their moments as text only: DropDown has the pop-up parse it, OnClosed
 * writes it back, and btnCalculateClick parses it again, so writing and parsing must use the same
 * locale. InsertText or a drag carries a row's value to the editor.
 */
#include "ConvertForm.h"

#include "QvMemoControl/control/QvMemoFull.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDrag>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTextBrowser>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Without a reader function the built-in default is returned, so labels are never left to an empty
// callback.
QString CvText(const TToolText& Text, const char* S, const char* K, const char* D) {
    const QString d = QString::fromUtf8(D);
    return Text ? Text(QString::fromLatin1(S), QString::fromLatin1(K), d) : d;
}

// The value column's editor: what was typed goes back to the panel, which recomputes the family.
class TConvertDelegate : public QStyledItemDelegate {
public:
    TConvertDelegate(TConvertForm* Form, QObject* Parent) : QStyledItemDelegate(Parent), FForm(Form) {}
    // Qt calls this when an edit is committed. The raw text is stored first and EditDone then
    // rewrites the rows, so a computed value for this row replaces what was typed. The list is
    // flat, so the model row is also the unit's index.
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override {
        auto* edit = qobject_cast<QLineEdit*>(Editor);
        // An editor of another type is ignored: nothing is stored and nothing recomputed.
        if (!edit) return;
        const QString text = edit->text();
        Model->setData(Index, text);
        FForm->EditDone(Index.row(), text);
    }

private:
    TConvertForm* FForm;
};

// Each pair holds the language key and the English default. The order must follow TUnitFamily,
// because Family() casts the combo index: index 7 is Temperature with key 020.
const char* const kFamilyKeys[kUnitFamilyCount][2] = {
    {"013", "Area"}, {"014", "Angles"}, {"015", "Data storage"}, {"016", "Length"}, {"017", "Time"}, {"018", "Volume"},
    {"019", "Mass"}, {"020", "Temperature"}, {"021", "Numbers"}, {"022", "Date formats"}, {"023", "Time span"}};

}  // namespace

// ---- the date-time pop-up

TDateTimeForm::TDateTimeForm(QWidget* Parent) : QWidget(Parent, Qt::Popup | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("DateTimeForm"));
    // A click on a date button while the pop-up is open only closes it; it does not open it again.
    setAttribute(Qt::WA_NoMouseReplay);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    scGPMonthCalendar1 = new QCalendarWidget(this);
    scGPMonthCalendar1->setObjectName(QStringLiteral("scGPMonthCalendar1"));
    scGPMonthCalendar1->setFirstDayOfWeek(Qt::Sunday);
    scGPMonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    scGPTimeEdit1 = new QTimeEdit(this);
    scGPTimeEdit1->setObjectName(QStringLiteral("scGPTimeEdit1"));
    scGPTimeEdit1->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    lay->addWidget(scGPMonthCalendar1);
    lay->addWidget(scGPTimeEdit1);
    resize(267, 249);
    // Enter or a double click on a day takes the date and closes the pop-up.
    connect(scGPMonthCalendar1, &QCalendarWidget::activated, this, [this] { hide(); });
}

QDateTime TDateTimeForm::DateTimeValue() const {
    // Marked as UTC so that the digits stand as chosen: no hour is missing or doubled by a clock
    // change, and each day has 24 hours.
    return QDateTime(scGPMonthCalendar1->selectedDate(), scGPTimeEdit1->time(), Qt::UTC);
}

// Takes the date and time digits as they are, without converting between time zones.
void TDateTimeForm::SetDateTimeValue(const QDateTime& Value) {
    scGPMonthCalendar1->setSelectedDate(Value.date());
    scGPTimeEdit1->setTime(Value.time());
}

QString TDateTimeForm::DateTimeString() const { return DateTimeButtonText(DateTimeValue(), Locale); }

// Text that does not parse in Locale leaves the earlier date and time in place, so Locale has to
// be set before this call.
void TDateTimeForm::SetDateTimeString(const QString& Text) {
    const QDateTime v = DateTimeFromButtonText(Text, Locale);
    if (v.isValid()) SetDateTimeValue(v);
}

// Runs however the pop-up closes: a click outside, Enter on a day, or hide() from DropDown. The
// chosen value is therefore taken in each case; there is no separate cancel.
void TDateTimeForm::hideEvent(QHideEvent* Event) {
    QWidget::hideEvent(Event);
    if (OnClosed) OnClosed();
}

// ---- the list

TConvertList::TConvertList(TConvertForm* Form) : QTreeWidget(Form), FForm(Form) {
    setObjectName(QStringLiteral("ListView1"));
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt's own edit triggers are off, because edits must go through EditRow, which first asks
    // CanEditRow.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    // Only column 0 holds values; column 1 shows the unit symbols and keeps the standard delegate.
    setItemDelegateForColumn(0, new TConvertDelegate(Form, this));
    FEditTimer = new QTimer(this);
    FEditTimer->setSingleShot(true);
    // The current row is looked up when the timer fires, not stored at the click, because a change
    // of family may have deleted the rows in between.
    connect(FEditTimer, &QTimer::timeout, this, [this] {
        if (QTreeWidgetItem* item = currentItem()) FForm->EditRow(item);
    });
}

// Space edits the current row and Insert sends its value to the editor. While a cell is being
// edited both keys go on to QTreeWidget, as does Space with no current row.
void TConvertList::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Space && state() != QAbstractItemView::EditingState && currentItem()) {
        FForm->EditRow(currentItem());
        return;
    }
    if ((Event->key() == Qt::Key_Insert) && state() != QAbstractItemView::EditingState) {
        FForm->InsertText();
        return;
    }
    QTreeWidget::keyPressEvent(Event);
}

void TConvertList::mouseReleaseEvent(QMouseEvent* Event) {
    QTreeWidget::mouseReleaseEvent(Event);
    // The edit starts once no second click makes it a double click (which inserts instead).
    if (Event->button() == Qt::LeftButton && itemAt(Event->position().toPoint()))
        FEditTimer->start(QApplication::doubleClickInterval());
}

void TConvertList::mouseDoubleClickEvent(QMouseEvent* Event) {
    FEditTimer->stop();
    if (Event->button() == Qt::LeftButton && itemAt(Event->position().toPoint())) {
        FForm->InsertText();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(Event);
}

void TConvertList::startDrag(Qt::DropActions Actions) {
    // A click just before the drag may have left the timer running, and an editor would then open
    // in the middle of the drag.
    FEditTimer->stop();
    // A copy: the drop on an editor inserts the row's value at the drop point.
    QTreeWidget::startDrag(Actions & Qt::CopyAction ? Qt::CopyAction : Actions);
}

// Only the kValueMime format is set, with the value as UTF-8 and no plain text beside it, so a
// drop target has to know that format. The selection mode allows one row, hence first(). The
// caller takes over the returned object.
QMimeData* TConvertList::mimeData(const QList<QTreeWidgetItem*>& Items) const {
    auto* data = new QMimeData;
    if (!Items.isEmpty()) data->setData(QLatin1String(kValueMime), Items.first()->text(0).toUtf8());
    return data;
}

// ---- the panel

TConvertForm::TConvertForm(const TToolText& Text, QWidget* Parent) : QWidget(Parent), FText(Text) {
    setObjectName(QStringLiteral("ConvertForm"));
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(4, 4, 4, 4);
    auto* unitRow = new QHBoxLayout();
    Label1 = new QLabel(QStringLiteral("Unit"), this);
    cboUnit = new QComboBox(this);
    cboUnit->setObjectName(QStringLiteral("cboUnit"));
    for (int i = 0; i < kUnitFamilyCount; ++i) cboUnit->addItem(QString::fromLatin1(kFamilyKeys[i][1]));
    // Starts with no family, so that choosing even the first entry counts as a change and makes
    // cboUnitChange build the rows.
    cboUnit->setCurrentIndex(-1);
    unitRow->addWidget(Label1);
    unitRow->addWidget(cboUnit, 1);
    top->addLayout(unitRow);
    ElPageControl1 = new QStackedWidget(this);
    ElPageControl1->setObjectName(QStringLiteral("ElPageControl1"));
    top->addWidget(ElPageControl1, 1);

    // Page 1: the locale list and the date for Date Formats, and the list.
    auto* page1 = new QWidget(ElPageControl1);
    auto* p1 = new QVBoxLayout(page1);
    p1->setContentsMargins(0, 0, 0, 0);
    cboLocales = new QComboBox(page1);
    cboLocales->setObjectName(QStringLiteral("cboLocales"));
    cboLocales->setMaxVisibleItems(20);
    DatePicker1 = new QDateEdit(QDate::currentDate(), page1);
    DatePicker1->setObjectName(QStringLiteral("DatePicker1"));
    DatePicker1->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
    DatePicker1->setCalendarPopup(true);
    DatePicker1->setDateTime(QDateTime::currentDateTime());
    ListView1 = new TConvertList(this);
    // The list's constructor takes the panel as parent because it keeps it as FForm; the widget
    // itself then moves to page 1.
    ListView1->setParent(page1);
    p1->addWidget(cboLocales);
    p1->addWidget(DatePicker1);
    p1->addWidget(ListView1, 1);
    ElPageControl1->addWidget(page1);

    // Page 2: the time-span calculator.
    auto* page2 = new QWidget(ElPageControl1);
    auto* grid = new QGridLayout(page2);
    grid->setContentsMargins(0, 0, 0, 0);
    Label2 = new QLabel(QStringLiteral("From"), page2);
    scButtonFrom = new QPushButton(page2);
    scButtonFrom->setObjectName(QStringLiteral("scButtonFrom"));
    cbToDateTime = new QCheckBox(QStringLiteral("To"), page2);
    cbToDateTime->setObjectName(QStringLiteral("cbToDateTime"));
    cbToDateTime->setChecked(true);
    scButtonTo = new QPushButton(page2);
    scButtonTo->setObjectName(QStringLiteral("scButtonTo"));
    cbSpan = new QCheckBox(QStringLiteral("Time span"), page2);
    cbSpan->setObjectName(QStringLiteral("cbSpan"));
    txtSpan = new QLineEdit(QStringLiteral("0"), page2);
    txtSpan->setObjectName(QStringLiteral("txtSpan"));
    cboSpan = new QComboBox(page2);
    cboSpan->setObjectName(QStringLiteral("cboSpan"));
    // Fixes the number and order of the entries, since SetLanguage only renames them. The index is
    // later passed to AddTimeSpan as the unit.
    cboSpan->addItems(FSpanTexts.Units);
    cboSpan->setCurrentIndex(2);
    btnCalculate = new QPushButton(QStringLiteral("Calculate"), page2);
    btnCalculate->setObjectName(QStringLiteral("btnCalculate"));
    HTMLView1 = new QTextBrowser(page2);
    HTMLView1->setObjectName(QStringLiteral("HTMLView1"));
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(scButtonFrom, 0, 1, 1, 2);
    grid->addWidget(cbToDateTime, 1, 0);
    grid->addWidget(scButtonTo, 1, 1, 1, 2);
    grid->addWidget(cbSpan, 2, 0);
    grid->addWidget(txtSpan, 2, 1);
    grid->addWidget(cboSpan, 2, 2);
    grid->addWidget(btnCalculate, 3, 0, 1, 3);
    grid->addWidget(HTMLView1, 4, 0, 1, 3);
    grid->setRowStretch(4, 1);
    ElPageControl1->addWidget(page2);

    btnInsert = new QPushButton(QStringLiteral("Insert"), this);
    btnInsert->setObjectName(QStringLiteral("btnInsert"));
    top->addWidget(btnInsert);

    FDTForm = new TDateTimeForm(this);
    // FOpener is the button that DropDown last served. It is cleared after use so that a later
    // hide writes to no button.
    FDTForm->OnClosed = [this] {
        if (FOpener) FOpener->setText(FDTForm->DateTimeString());
        FOpener = nullptr;
    };

    connect(cboUnit, &QComboBox::currentIndexChanged, this, [this] { cboUnitChange(); });
    connect(btnInsert, &QPushButton::clicked, this, [this] { InsertText(); });
    // Ignores the -1 of an emptied box. Other families are ignored too, as their rows hold numbers
    // that FormatDates would overwrite.
    connect(cboLocales, &QComboBox::currentIndexChanged, this, [this](int I) {
        if (Family() != TUnitFamily::DateFormats || I < 0) return;
        FLocaleIndex = I;
        FormatDates();
    });
    connect(DatePicker1, &QDateEdit::dateTimeChanged, this, [this] {
        if (Family() == TUnitFamily::DateFormats) FormatDates();
    });
    // The two boxes act as a pair: unticking one ticks the other through SetMode. As clicked is
    // not emitted by setChecked, SetMode does not trigger these handlers again.
    connect(cbToDateTime, &QCheckBox::clicked, this, [this] { SetMode(cbToDateTime->isChecked()); });
    connect(cbSpan, &QCheckBox::clicked, this, [this] {
        SetMode(!cbSpan->isChecked());
        // Turning span mode on presets the unit to index 3, hours, whatever was chosen before.
        if (cbSpan->isChecked()) cboSpan->setCurrentIndex(3);
    });
    connect(btnCalculate, &QPushButton::clicked, this, [this] { btnCalculateClick(); });
    connect(scButtonFrom, &QPushButton::clicked, this, [this] { DropDown(false); });
    connect(scButtonTo, &QPushButton::clicked, this, [this] { DropDown(true); });
    SetMode(true);
    ElPageControl1->setCurrentIndex(0);
    cboLocales->hide();
    DatePicker1->hide();
    const QDateTime now = QDateTime::currentDateTime();
    scButtonFrom->setText(DateTimeButtonText(now, UserLocale));
    scButtonTo->setText(DateTimeButtonText(now, UserLocale));
    // Comes last because it writes to labels, buttons and combo entries that must all exist by
    // now.
    SetLanguage(Text);
}

TConvertForm::~TConvertForm() = default;

// With nothing chosen this casts -1, so code that needs a real family tests the index itself, as
// cboUnitChange and CanEditRow do.
TUnitFamily TConvertForm::Family() const { return TUnitFamily(cboUnit->currentIndex()); }

// Can be called again at run time: texts are replaced in place, so the chosen family, the unit and
// the rows stay. A result already shown keeps its old wording until the next calculation.
void TConvertForm::SetLanguage(const TToolText& Text) {
    FText = Text;
    Label1->setText(CvText(Text, "Converter", "011", "Unit"));
    btnInsert->setText(CvText(Text, "Converter", "012", "Insert"));
    for (int i = 0; i < kUnitFamilyCount; ++i)
        cboUnit->setItemText(i, CvText(Text, "Converter", kFamilyKeys[i][0], kFamilyKeys[i][1]));
    Label2->setText(CvText(Text, "Converter", "004", "From:"));
    cbToDateTime->setText(CvText(Text, "Converter", "005", "To:"));
    cbSpan->setText(CvText(Text, "Converter", "006", "Span:"));
    btnCalculate->setText(CvText(Text, "Converter", "007", "Calc"));
    // The position is the unit's index in cboSpan, so it must not change: 0 is years, 2 is days, 5
    // is seconds.
    static const char* const units[6][2] = {{"024", "years"}, {"025", "months"}, {"026", "days"},
                                             {"027", "hours"}, {"028", "minutes"}, {"029", "seconds"}};
    for (int i = 0; i < 6; ++i) {
        FSpanTexts.Units[i] = CvText(Text, "Converter", units[i][0], units[i][1]);
        cboSpan->setItemText(i, FSpanTexts.Units[i]);
    }
    FSpanTexts.EndDate = CvText(Text, "Converter", "030", "End date");
    FSpanTexts.TimeSpan = CvText(Text, "Converter", "031", "Time span");
    FSpanTexts.Total = CvText(Text, "Converter", "032", "Total");
}

// Both buttons go back to the present moment each time the panel is shown, so dates picked earlier
// are lost. It also rewrites their text in the present UserLocale, in which it will be parsed.
void TConvertForm::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    const QDateTime now = QDateTime::currentDateTime();
    scButtonFrom->setText(DateTimeButtonText(now, UserLocale));
    scButtonTo->setText(DateTimeButtonText(now, UserLocale));
}

void TConvertForm::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    SetLayoutWidths();
}

// The value column takes what the unit column leaves. A viewport of 300 gives 300 - 80 - 4 = 216,
// or 296 for dates, where the unit column is hidden. A viewport of 50 would give -34, so the width
// is held at 20.
void TConvertForm::SetLayoutWidths() {
    const bool dates = Family() == TUnitFamily::DateFormats;
    const int unit = dates ? 0 : 80;
    ListView1->setColumnHidden(1, dates);
    ListView1->setColumnWidth(1, unit);
    ListView1->setColumnWidth(0, std::max(20, ListView1->viewport()->width() - unit - 4));
}

void TConvertForm::cboUnitChange() {
    const int index = cboUnit->currentIndex();
    if (index < 0) return;
    // Time spans have their own page. The rows of the previous family stay in the hidden list, so
    // Insert is disabled and InsertText refuses this family too.
    if (Family() == TUnitFamily::TimeSpan) {
        ElPageControl1->setCurrentIndex(1);
        btnInsert->setEnabled(false);
        return;
    }
    ElPageControl1->setCurrentIndex(0);
    btnInsert->setEnabled(true);
    const bool dates = Family() == TUnitFamily::DateFormats;
    cboLocales->setVisible(dates);
    DatePicker1->setVisible(dates);
    ListView1->clear();
    // One row per symbol, in this order; EditDone and FormatDates address the rows by position.
    const QStringList symbols = UnitSymbols(Family());
    for (const QString& s : symbols) {
        // Date rows start empty, as FormatDates fills them below; unit rows start at 0. Date rows
        // are output only and so not editable.
        auto* item = new QTreeWidgetItem(ListView1, QStringList{dates ? QString() : QStringLiteral("0"), s});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
                       (dates ? Qt::NoItemFlags : Qt::ItemIsEditable));
    }
    SetLayoutWidths();
    if (dates) {
        // Must precede FormatDates, which reads the FLocaleIndex set here. The signals are blocked
        // during the fill, so the formatting has to be called explicitly.
        FillLocales();
        FormatDates();
    }
}

void TConvertForm::FillLocales() {
    // Clearing and filling change the current index; without the blocker the handler would
    // overwrite FLocaleIndex and format the dates halfway through.
    const QSignalBlocker block(cboLocales);
    cboLocales->clear();
    QList<QPair<QString, QString>> entries;  // display name, locale name
    QStringList seen;
    for (const QLocale& l : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const QString name = l.name();
        // name() carries language and territory but not the script, so locales that differ by
        // script alone, such as Serbian in Cyrillic and Latin, share one name. The first is kept.
        if (seen.contains(name)) continue;
        seen << name;
        QString display = QLocale::languageToString(l.language());
        if (l.territory() != QLocale::AnyTerritory) display += QStringLiteral(" (") + QLocale::territoryToString(l.territory()) + QLatin1Char(')');
        entries.append({display, name});
    }
    // Equal display names are ordered by locale name, which keeps the result the same each time.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        const int c = QString::localeAwareCompare(a.first, b.first);
        return c != 0 ? c < 0 : a.second < b.second;
    });
    for (const auto& e : entries) cboLocales->addItem(e.first, e.second);
    // The user's locale each time the family is chosen.
    FLocaleIndex = cboLocales->findData(UserLocale.name());
    if (FLocaleIndex >= 0) cboLocales->setCurrentIndex(FLocaleIndex);
}

void TConvertForm::FormatDates() {
    // The six rows are addressed by position below, so a shorter list is left alone.
    if (ListView1->topLevelItemCount() < 6) return;
    const QLocale l = FLocaleIndex >= 0 ? QLocale(cboLocales->itemData(FLocaleIndex).toString()) : UserLocale;
    const QDateTime v = DatePicker1->dateTime();
    const QString sd = l.toString(v.date(), QLocale::ShortFormat), ld = l.toString(v.date(), QLocale::LongFormat);
    const QString st = l.toString(v.time(), QLocale::ShortFormat), lt = l.toString(v.time(), QLocale::LongFormat);
    // The order has to match the symbols of the family: short and long date, short and long time,
    // then both short and both long. With a short date of 05.03.24 and a short time of 14:30, the
    // fifth row reads "05.03.24, 14:30".
    const QString rows[6] = {sd, ld, st, lt, sd + QStringLiteral(", ") + st, ld + QStringLiteral(", ") + lt};
    for (int i = 0; i < 6; ++i) ListView1->topLevelItem(i)->setText(0, rows[i]);
}

// Refuses a missing row, the two families without editable values, and the state with no family
// chosen.
bool TConvertForm::CanEditRow(QTreeWidgetItem* Item) const {
    if (!Item || Family() == TUnitFamily::DateFormats || Family() == TUnitFamily::TimeSpan || cboUnit->currentIndex() < 0)
        return false;
    // A horizontally scrolled list shows the row's start elsewhere: no edit there.
    return ListView1->horizontalScrollBar()->value() < 10;
}

// Space and the click timer both come through here, so the rules of CanEditRow hold for either.
// Only column 0 is opened.
void TConvertForm::EditRow(QTreeWidgetItem* Item) {
    if (!CanEditRow(Item)) return;
    ListView1->setCurrentItem(Item);
    ListView1->editItem(Item, 0);
}

// Row tells ConvertUnitRows which unit the text is in, and the strings come back in row order. The
// shorter length sets the limit: three strings for five rows rewrite the first three, and an empty
// result leaves the typed text standing.
void TConvertForm::EditDone(int Row, const QString& Text) {
    const QStringList rows = ConvertUnitRows(Family(), Row, Text, UserLocale);
    for (int i = 0; i < rows.size() && i < ListView1->topLevelItemCount(); ++i) ListView1->topLevelItem(i)->setText(0, rows[i]);
}

// Does nothing without an editor or a current row. The editor is asked for on each call, and it
// gets the focus back so that typing can go on there.
void TConvertForm::InsertText() {
    TQvMemo* memo = OnGetMemo ? OnGetMemo() : nullptr;
    QTreeWidgetItem* item = ListView1->currentItem();
    if (!memo || !item || Family() == TUnitFamily::TimeSpan) return;
    memo->SetSelectionText(item->text(0));
    memo->setFocus();
}

// Keeps the two ticks opposite and enables only the inputs of the chosen mode. btnCalculateClick
// relies on this and looks at cbToDateTime alone.
void TConvertForm::SetMode(bool To) {
    cbToDateTime->setChecked(To);
    cbSpan->setChecked(!To);
    scButtonTo->setEnabled(To);
    txtSpan->setEnabled(!To);
    cboSpan->setEnabled(!To);
}

void TConvertForm::DropDown(bool To) {
    // A second call while the pop-up is open closes it; hiding runs OnClosed, so the value is
    // still taken over.
    if (FDTForm->isVisible()) {
        FDTForm->hide();
        return;
    }
    QPushButton* button = To ? scButtonTo : scButtonFrom;
    FOpener = button;
    // Set before the text, since SetDateTimeString parses with this locale.
    FDTForm->Locale = UserLocale;
    FDTForm->SetDateTimeString(button->text());
    // The size must be settled before the move, which uses the width to line up the right edges: a
    // pop-up 267 wide under a button ending at 500 starts at 233.
    FDTForm->adjustSize();
    const QPoint bottomRight = button->mapToGlobal(QPoint(button->width(), button->height()));
    FDTForm->move(bottomRight.x() - FDTForm->width(), bottomRight.y());
    FDTForm->show();
    FDTForm->scGPMonthCalendar1->setFocus();
}

// Reason can contain typed text, so it is escaped; otherwise an entry such as <b> would be read as
// markup and not shown.
void TConvertForm::ShowSpanFailure(const QString& Reason) {
    HTMLView1->setHtml(QStringLiteral("<b>") + CvText(FText, "Converter", "008", "Cannot calculate") +
                       QStringLiteral("</b><br>") + Reason.toHtmlEscaped());
}

void TConvertForm::btnCalculateClick() {
    const QLocale l = UserLocale;
    // The button's text is the only record of the moment, so it is parsed again here.
    const QDateTime from = DateTimeFromButtonText(scButtonFrom->text(), l);
    if (!from.isValid()) {
        ShowSpanFailure(CvText(FText, "Converter", "010", "This is no date and time:") + QLatin1Char(' ') + scButtonFrom->text());
        return;
    }
    if (cbToDateTime->isChecked()) {
        const QDateTime to = DateTimeFromButtonText(scButtonTo->text(), l);
        if (!to.isValid()) {
            ShowSpanFailure(CvText(FText, "Converter", "010", "This is no date and time:") + QLatin1Char(' ') + scButtonTo->text());
            return;
        }
        HTMLView1->setHtml(TimeSpanHtml(from, to, FSpanTexts, l));
        return;
    }
    bool ok = false;
    // Surrounding blanks are dropped and a sign is allowed: "12" and " -3 " pass, while "1.5",
    // "1,000" and an empty field fail.
    const qint64 n = txtSpan->text().trimmed().toLongLong(&ok);
    if (!ok) {
        ShowSpanFailure(CvText(FText, "Converter", "009", "The span is no whole number:") + QLatin1Char(' ') + txtSpan->text());
        return;
    }
    const QDateTime end = AddTimeSpan(from, n, cboSpan->currentIndex());
    // Years outside 1 to 9999 are refused: 9000 years added to 2024 would end in 11024.
    if (!end.isValid() || end.date().year() < 1 || end.date().year() > 9999) {
        ShowSpanFailure(CvText(FText, "Converter", "033", "The end lies outside the dates that can be held."));
        return;
    }
    QString html = QStringLiteral("<b>") + FSpanTexts.EndDate + QStringLiteral("</b><br>");
    html += l.toString(end.date(), QLocale::ShortFormat) + QLatin1Char(' ') + l.toString(end.time(), QLocale::ShortFormat) +
            QStringLiteral("<br>");
    html += l.toString(end.date(), QLocale::LongFormat) + QLatin1Char(' ') + l.toString(end.time(), SpanLongTimeFormat(l)) +
            QStringLiteral("<br><br>");
    // The computed end goes through the same breakdown as a chosen one, so both modes finish with
    // the same kind of result.
    html += TimeSpanHtml(from, end, FSpanTexts, l);
    HTMLView1->setHtml(html);
}
