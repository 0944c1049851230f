// The unit converter panel in a real window, driven through real clicks and keys: in-place edits of the value
// column, Insert into the active document, Date Formats, the Time Span page and its date-time pop-up.
#include "tests/app/shell/MainFormFixture.h"

#include "app/commands/MainCommands.h"
#include "app/commands/tools/ConvertForm.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/shell/ActionList.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTimeEdit>
#include <QDockWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTest>
#include <QTextBrowser>

namespace convert_panel_test {

struct TConvertPanelFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    TConvertForm* Panel = nullptr;
    void Show() {
        ShipEnglish();
        Form = Create();
        Form->FMainformActive = true;
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        // View > Convert Units makes the panel's content.
        Form->MenuItem("ViewConvertPanel")->trigger();
        QApplication::processEvents();
        Panel = Form->ConvertForm;
        ASSERT_TRUE(Panel);
        ASSERT_TRUE(Panel->isVisible());
        Panel->UserLocale = QLocale(QLocale::English, QLocale::UnitedStates);
    }
    void Choose(TUnitFamily F) {
        Panel->cboUnit->setCurrentIndex(int(F));
        QApplication::processEvents();
    }
    QTreeWidgetItem* Row(const QString& Symbol) const {
        for (int i = 0; i < Panel->ListView1->topLevelItemCount(); ++i)
            if (Panel->ListView1->topLevelItem(i)->text(1) == Symbol) return Panel->ListView1->topLevelItem(i);
        return nullptr;
    }
    // A click on the row, the edit that starts after it, the text typed and Enter.
    void TypeInto(const QString& Symbol, const QString& Text) {
        QTreeWidgetItem* item = Row(Symbol);
        ASSERT_TRUE(item) << Symbol.toStdString();
        const QRect r = Panel->ListView1->visualItemRect(item);
        QTest::mouseClick(Panel->ListView1->viewport(), Qt::LeftButton, {}, r.center());
        QLineEdit* editor = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (editor = Panel->ListView1->viewport()->findChild<QLineEdit*>()) && editor->isVisible(); }, 3000));
        editor->selectAll();
        QTest::keyClicks(editor, Text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
};

}  // namespace convert_panel_test

using namespace convert_panel_test;

TEST_F(TConvertPanelFixture, EditedRowConvertsAndInsertGoesIntoTheDocument) {
    Show();
    TQvDocumentMemo* memo = Form->Documents()->NewTextFile("a.txt", 0, false);
    memo->SetText("[x]");
    memo->SetSelectionFields(1, 0, 2, 0);
    memo->SetTextCursor(2, 0, false);
    memo->SetSelectionFields(1, 0, 2, 0);
    Choose(TUnitFamily::Distance);
    EXPECT_EQ(Row("mm")->text(0), "0");
    TypeInto("in", "1");
    EXPECT_EQ(Row("in")->text(0), "1");
    EXPECT_EQ(Row("mm")->text(0), "25.4");
    EXPECT_EQ(Row("pt (Adobe)")->text(0), "72");
    Panel->ListView1->setCurrentItem(Row("mm"));
    QTest::mouseClick(Panel->btnInsert, Qt::LeftButton);
    EXPECT_EQ(memo->Lines()->GetLineString(0), "[25.4]");

    // A text that is no number: the row keeps it, every other row says "Error", nothing reaches the report.
    int reports = 0;
    Form->OnShowMessage = [&](const QString&) { ++reports; };
    TypeInto("mm", "12q");
    EXPECT_EQ(Row("mm")->text(0), "12q");
    EXPECT_EQ(Row("cm")->text(0), "Error");
    EXPECT_EQ(Row("in")->text(0), "Error");
    EXPECT_EQ(reports, 0);
}

TEST_F(TConvertPanelFixture, DateFormatsAndTimeSpanPage) {
    Show();
    Choose(TUnitFamily::DateFormats);
    const int locales = Panel->cboLocales->count();
    EXPECT_GT(locales, 20);
    Choose(TUnitFamily::Mass);
    Choose(TUnitFamily::DateFormats);
    EXPECT_EQ(Panel->cboLocales->count(), locales) << "one entry per locale after choosing it twice";
    QSet<QString> names;
    for (int i = 0; i < locales; ++i) names.insert(Panel->cboLocales->itemData(i).toString());
    EXPECT_EQ(names.size(), locales);
    EXPECT_EQ(Panel->cboLocales->itemData(Panel->FLocaleIndex).toString(), "en_US");
    ASSERT_EQ(Panel->ListView1->topLevelItemCount(), 6);
    Panel->DatePicker1->setDateTime(QDateTime(QDate(2026, 1, 31), QTime(13, 5)));
    EXPECT_EQ(Panel->ListView1->topLevelItem(0)->text(0), QLocale("en_US").toString(QDate(2026, 1, 31), QLocale::ShortFormat));
    // No edit for Date Formats: neither a click nor Space.
    QTreeWidgetItem* first = Panel->ListView1->topLevelItem(0);
    QTest::mouseClick(Panel->ListView1->viewport(), Qt::LeftButton, {}, Panel->ListView1->visualItemRect(first).center());
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QTest::keyClick(Panel->ListView1, Qt::Key_Space);
    EXPECT_FALSE(Panel->ListView1->viewport()->findChild<QLineEdit*>());
    EXPECT_FALSE(Panel->CanEditRow(first));

    // Time Span: page 2 and no Insert; another family brings both back.
    Choose(TUnitFamily::TimeSpan);
    EXPECT_EQ(Panel->ElPageControl1->currentIndex(), 1);
    EXPECT_FALSE(Panel->btnInsert->isEnabled());
    Choose(TUnitFamily::Area);
    EXPECT_EQ(Panel->ElPageControl1->currentIndex(), 0);
    EXPECT_TRUE(Panel->btnInsert->isEnabled());

    // The To button opens the pop-up and closes it again; the date chosen becomes its caption.
    Choose(TUnitFamily::TimeSpan);
    QTest::mouseClick(Panel->scButtonTo, Qt::LeftButton);
    ASSERT_TRUE(Panel->FDTForm->isVisible());
    Panel->FDTForm->scGPMonthCalendar1->setSelectedDate(QDate(2026, 1, 31));
    Panel->FDTForm->scGPTimeEdit1->setTime(QTime(0, 0));
    QTest::mouseClick(Panel->scButtonTo, Qt::LeftButton);
    EXPECT_FALSE(Panel->FDTForm->isVisible());
    EXPECT_EQ(Panel->scButtonTo->text(), "1/31/2026");
    Panel->scButtonFrom->setText("1/1/2026");
    QTest::mouseClick(Panel->btnCalculate, Qt::LeftButton);
    EXPECT_TRUE(Panel->HTMLView1->toPlainText().contains("30 days")) << Panel->HTMLView1->toPlainText().toStdString();

    // Span mode: a span that is no whole number leaves no old answer standing.
    QTest::mouseClick(Panel->cbSpan, Qt::LeftButton);
    EXPECT_TRUE(Panel->txtSpan->isEnabled());
    EXPECT_FALSE(Panel->scButtonTo->isEnabled());
    EXPECT_EQ(Panel->cboSpan->currentIndex(), 3);
    Panel->txtSpan->setText("1.5");
    QTest::mouseClick(Panel->btnCalculate, Qt::LeftButton);
    EXPECT_TRUE(Panel->HTMLView1->toPlainText().startsWith("Cannot calculate")) << Panel->HTMLView1->toPlainText().toStdString();
    Panel->txtSpan->setText("-2");
    Panel->cboSpan->setCurrentIndex(2);
    QTest::mouseClick(Panel->btnCalculate, Qt::LeftButton);
    EXPECT_TRUE(Panel->HTMLView1->toPlainText().contains("12/30/25")) << Panel->HTMLView1->toPlainText().toStdString();
    EXPECT_TRUE(Panel->HTMLView1->toPlainText().contains("-2 days"));
}
