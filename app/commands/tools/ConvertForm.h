// The unit converter panel: a family of units, a list whose value column is edited in place (every other row then
// shows the same quantity in its unit), a row's value put into the active editor by Insert, a double click or a
// drag; the date of a picker in six formats of any locale; and on a second page the time-span calculator with
// its date-time pop-up.
#pragma once

#include "ToolDialogs.h"
#include "TimeSpan.h"
#include "UnitConversions.h"

#include <QDateTime>
#include <QPointer>
#include <QTreeWidget>
#include <QWidget>

#include <functional>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTextBrowser;
class QTimeEdit;
class QTimer;
class TQvMemo;
class TConvertForm;

// The date-time pop-up of the time-span page: a month calendar (Sunday first, no week numbers) and a time field.
class TDateTimeForm : public QWidget {
public:
    explicit TDateTimeForm(QWidget* Parent);
    QCalendarWidget* scGPMonthCalendar1 = nullptr;
    QTimeEdit* scGPTimeEdit1 = nullptr;
    QString DateTimeString() const;
    void SetDateTimeString(const QString& Text);
    QDateTime DateTimeValue() const;
    void SetDateTimeValue(const QDateTime& Value);
    std::function<void()> OnClosed;
    // The regional formats of the texts (the panel's user locale).
    QLocale Locale;

protected:
    void hideEvent(QHideEvent* Event) override;
};

// The list: Space or a click (once no double click follows) starts editing a row's value.
class TConvertList : public QTreeWidget {
public:
    // A drag of the result row: an editor's drop inserts it through the panel (InsertText).
    static constexpr const char* kValueMime = "application/x-quillon-unitvalue";
    explicit TConvertList(TConvertForm* Form);

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void startDrag(Qt::DropActions Actions) override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& Items) const override;

private:
    TConvertForm* FForm;
    QTimer* FEditTimer;
};

class TConvertForm : public QWidget {
public:
    explicit TConvertForm(const TToolText& Text, QWidget* Parent = nullptr);
    ~TConvertForm() override;

    QLabel* Label1 = nullptr;
    QComboBox* cboUnit = nullptr;
    QStackedWidget* ElPageControl1 = nullptr;
    TConvertList* ListView1 = nullptr;
    QDateEdit* DatePicker1 = nullptr;
    QComboBox* cboLocales = nullptr;
    QPushButton* btnInsert = nullptr;
    int FLocaleIndex = -1;
    // The time-span page.
    QLineEdit* txtSpan = nullptr;
    QCheckBox* cbSpan = nullptr;
    QComboBox* cboSpan = nullptr;
    QCheckBox* cbToDateTime = nullptr;
    QPushButton* btnCalculate = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* scButtonFrom = nullptr;
    QPushButton* scButtonTo = nullptr;
    QTextBrowser* HTMLView1 = nullptr;
    TDateTimeForm* FDTForm = nullptr;

    // The editor a row's value goes into (the main window's active one), or nil.
    std::function<TQvMemo*()> OnGetMemo;
    // The user's locale (tests give one).
    QLocale UserLocale;

    TUnitFamily Family() const;
    void SetLanguage(const TToolText& Text);
    // The selected row's value into the editor in place of its selection.
    void InsertText();
    // Whether the row can be edited now (not for Date Formats, not in a horizontally scrolled list).
    bool CanEditRow(QTreeWidgetItem* Item) const;
    void EditRow(QTreeWidgetItem* Item);
    // An edit ended with Text in Row: every row recomputed, the edited one keeps Text.
    void EditDone(int Row, const QString& Text);
    void btnCalculateClick();
    // The pop-up for the From (false) or To button; while it is open a click on either button closes it.
    void DropDown(bool To);

protected:
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void cboUnitChange();
    void FillLocales();
    void FormatDates();
    void SetLayoutWidths();
    void SetMode(bool To);
    void ShowSpanFailure(const QString& Reason);
    TToolText FText;
    TTimeSpanTexts FSpanTexts;
    QPointer<QPushButton> FOpener;
};
