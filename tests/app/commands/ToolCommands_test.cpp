// The text tool commands of a real window, their dialogs answered through real clicks and keys: insert numbers
// and text, word count and column statistics, wrap, join and align, and the one advanced sort dialog.
#include "tests/app/shell/MainFormFixture.h"

#include "app/commands/MainCommands.h"
#include "app/commands/tools/InsertForms.h"
#include "app/commands/tools/LineForms.h"
#include "app/commands/tools/SortForm.h"
#include "app/commands/tools/WordCountForm.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/shell/ActionList.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace tool_commands_test {

struct TToolFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    QStringList Messages;
    void Show() {
        ShipEnglish();
        Form = Create();
        Form->FMainformActive = true;
        Form->OnShowMessage = [this](const QString& T) { Messages << T; };
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }
    TQvDocumentMemo* NewDocument(const QString& Text) {
        TQvDocumentMemo* memo = Form->Documents()->NewTextFile("a.txt", 0, false);
        memo->SetText(Text);
        memo->ClearUndoList();
        memo->SetModified(false);
        memo->setFocus();
        QApplication::processEvents();
        return memo;
    }
    // The command's dialog is handed to Answer, which fills and closes it.
    template <typename TForm>
    void Run(const char* Name, std::function<void(TForm&)> Answer) {
        bool seen = false;
        Form->OnExecDialog = [&](QDialog& D) {
            auto* f = dynamic_cast<TForm*>(&D);
            EXPECT_TRUE(f) << Name;
            if (!f) return 0;
            seen = true;
            D.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&D));
            Answer(*f);
            return D.result();
        };
        Form->Commands()->Run(Name);
        Form->OnExecDialog = nullptr;
        EXPECT_TRUE(seen) << Name;
    }
    static void Click(QAbstractButton* B) { QTest::mouseClick(B, Qt::LeftButton, {}, QPoint(6, B->height() / 2)); }
    static void Type(QLineEdit* E, const QString& Text) {
        E->selectAll();
        QTest::keyClick(E, Qt::Key_Delete);
        QTest::keyClicks(E, Text);
    }
    QString Text(TQvMemo* Memo) const {
        QStringList lines;
        for (int i = 0; i < Memo->Lines()->GetCount(); ++i) lines << Memo->Lines()->GetLineString(i);
        return lines.join("|");
    }
};

}  // namespace tool_commands_test

using namespace tool_commands_test;

TEST_F(TToolFixture, InsertNumbersFillsAColumnInEachStyle) {
    Show();
    struct TCase {
        const char* Start;
        const char* Inc;
        std::function<void(TInsertNumbersForm&)> Style;
        const char* Want;
    } cases[] = {
        {"8", "2", [](TInsertNumbersForm& f) { Click(f.cbRightAlign); }, " 8x|10x|12x|14x|16x"},
        {"8", "2",
         [](TInsertNumbersForm& f) {
             Click(f.cbRightAlign);
             EXPECT_TRUE(f.cbLeadingZeros->isEnabled());
             Click(f.cbLeadingZeros);
         },
         "08x|10x|12x|14x|16x"},
        {"1", "",
         [](TInsertNumbersForm& f) {
             EXPECT_FALSE(f.cbLowerCase->isEnabled());
             Click(f.cbAlpha);
             Click(f.cbRoman);
             EXPECT_FALSE(f.cbAlpha->isChecked()) << "Roman and Alpha exclude each other";
             Click(f.cbLowerCase);
         },
         "i  x|ii x|iiix|iv x|v  x"},
        {"26", "1", [](TInsertNumbersForm& f) { Click(f.cbAlpha); },
         "Z x|AAx|ABx|ACx|ADx"},
    };
    for (const TCase& c : cases) {
        TQvDocumentMemo* memo = NewDocument("x\r\nx\r\nx\r\nx\r\nx");
        memo->SetColumnMode(true);
        memo->SetSelectionFields(0, 0, 0, 4);
        memo->SetTextCursor(0, 4, false);
        memo->SetSelectionFields(0, 0, 0, 4);
        Run<TInsertNumbersForm>("ColumnInsertNumbersAction", [&](TInsertNumbersForm& f) {
            EXPECT_EQ(QApplication::focusWidget(), f.txtStart);
            QTest::keyClicks(f.txtStart, c.Start);
            QTest::keyClicks(f.txtInc, c.Inc);
            c.Style(f);
            QTest::mouseClick(f.btnOk, Qt::LeftButton);
        });
        EXPECT_EQ(Text(memo), QString::fromLatin1(c.Want));
    }
}

TEST_F(TToolFixture, InsertNumbersRefusesAFieldThatIsNoWholeNumberAndStaysOpen) {
    Show();
    TQvDocumentMemo* memo = NewDocument("a\r\nb");
    memo->SetColumnMode(true);
    memo->SetSelectionFields(0, 0, 0, 1);
    Run<TInsertNumbersForm>("ColumnInsertNumbersAction", [&](TInsertNumbersForm& f) {
        QTest::keyClicks(f.txtStart, "1.5x");
        EXPECT_EQ(f.txtStart->text(), "1.5") << "typing keeps digits and the separators only";
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
        ASSERT_EQ(Messages.size(), 1);
        EXPECT_TRUE(Messages[0].contains("1.5") && Messages[0].contains("Start")) << Messages[0].toStdString();
        Type(f.txtStart, "3");
        QTest::keyClicks(f.txtInc, "2:3");
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
        EXPECT_EQ(Messages.size(), 2);
        EXPECT_TRUE(f.isVisible());
        f.reject();
    });
    EXPECT_EQ(Text(memo), "a|b");
}

TEST_F(TToolFixture, InsertTextNumbersLinesSkipsBlankOnesAndRemembersTheLastOk) {
    Show();
    TQvDocumentMemo* memo = NewDocument("alpha\r\n\r\nbeta\r\ngamma");
    memo->SetSelectionFields(0, 0, 5, 3);
    Run<TInsertTextForm>("InsertTextInLinesAction", [&](TInsertTextForm& f) {
        EXPECT_TRUE(f.rbText->isChecked());
        EXPECT_FALSE(f.btnOk->isEnabled());
        QTest::mouseClick(f.rbNumber, Qt::LeftButton, {}, QPoint(6, f.rbNumber->height() / 2));
        EXPECT_FALSE(f.txtText1->isEnabled());
        EXPECT_TRUE(f.txtNumber->isEnabled());
        EXPECT_EQ(f.txtNumber->text(), "1. ");
        EXPECT_TRUE(f.btnOk->isEnabled());
        // An empty increment would insert the pattern as plain text: OK waits for one.
        Type(f.txtInc, "");
        EXPECT_FALSE(f.btnOk->isEnabled());
        QTest::keyClicks(f.txtInc, "0");
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible()) << "an increment of 0 is refused";
        Type(f.txtInc, "1");
        QTest::mouseClick(f.cbSkipBlankLines, Qt::LeftButton, {}, QPoint(6, f.cbSkipBlankLines->height() / 2));
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    });
    EXPECT_EQ(Text(memo), "1. alpha||2. beta|3. gamma");
    Run<TInsertTextForm>("InsertTextInLinesAction", [&](TInsertTextForm& f) {
        EXPECT_TRUE(f.rbNumber->isChecked());
        EXPECT_EQ(f.txtNumber->text(), "1. ");
        EXPECT_EQ(f.txtInc->text(), "1");
        EXPECT_TRUE(f.cbSkipBlankLines->isChecked());
        EXPECT_EQ(QApplication::focusWidget(), f.txtNumber);
        f.reject();
    });
}

TEST_F(TToolFixture, WordCountGivesTheFiguresListsTheWordsAndCopiesByteExact) {
    Show();
    NewDocument("a b\r\n");
    Run<TWordCountForm>("WordCountAction", [&](TWordCountForm& f) {
        QTRY_COMPARE(f.ListView2->topLevelItem(0)->text(1), QString("2"));
        QStringList totals;
        for (int i = 0; i < 7; ++i) totals << f.ListView2->topLevelItem(i)->text(1);
        EXPECT_EQ(totals.join(','), "2,3,1,0,2,1,3");
        f.reject();
    });
    NewDocument("Sun moon sun");
    Run<TWordCountForm>("WordCountAction", [&](TWordCountForm& f) {
        QTest::mouseClick(f.btnAddWords, Qt::LeftButton);
        ASSERT_EQ(f.WordModel->rowCount(), 2);
        auto row = [&f](int R) {
            const QAbstractItemModel* m = f.EasyListview1->model();
            return m->index(R, 0).data().toString() + "/" + m->index(R, 1).data().toString() + "/" +
                   m->index(R, 2).data().toString();
        };
        EXPECT_EQ(row(0), QLocale().toString(66.67, 'f', 2).prepend("sun/") + "/2");
        EXPECT_EQ(row(1), QLocale().toString(33.33, 'f', 2).prepend("moon/") + "/1");
        EXPECT_FALSE(f.btnAddWords->isEnabled());
        QHeaderView* h = f.EasyListview1->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 5, h->height() / 2));
        EXPECT_EQ(row(0).section('/', 0, 0), "moon");
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 5, h->height() / 2));
        EXPECT_EQ(row(0).section('/', 0, 0), "sun");
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(2) + 5, h->height() / 2));
        EXPECT_EQ(row(0).section('/', 0, 0), "moon") << "counts, smaller first";

        QTest::mouseClick(f.btnCopy, Qt::LeftButton);
        const QString pct1 = QLocale().toString(33.33, 'f', 2), pct2 = QLocale().toString(66.67, 'f', 2);
        auto pad = [](QString S) { return S.leftJustified(20, ' '); };
        QString want = pad("Statistics") + pad("Total") + "Selection:\r\n";
        const char* names[7] = {"157", "158", "159", "160", "161", "162", "163"};
        const char* figures[7] = {"3", "12", "2", "0", "1", "0", "12"};
        for (int i = 0; i < 7; ++i)
            want += pad(Form->LanguageText("Misc", names[i], "")) + pad(figures[i]) + "0\r\n";
        want += "\r\n\r\n" + pad("Words") + pad("Frequency") + "Total:\r\n";
        want += pad("moon") + pad(pct1) + "1\r\n" + pad("sun") + pad(pct2) + "2\r\n";
        EXPECT_EQ(QApplication::clipboard()->text(), want);
        f.reject();
    });
}

TEST_F(TToolFixture, ColumnStatisticsFollowTheLocaleAndCountNegativeValues) {
    Show();
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TQvDocumentMemo* memo = NewDocument("1,5\r\nx\r\n2.5\r\n");
    memo->SetSelectionFields(0, 0, 0, 3);
    Run<TColumnStatForm>("ColumnStatAction", [&](TColumnStatForm& f) {
        EXPECT_EQ(f.lblSum->text(), "4");
        EXPECT_EQ(f.lblMin->text(), "1,5");
        EXPECT_EQ(f.lblMax->text(), "2,5");
        EXPECT_EQ(f.lblAverage->text(), "2");
        EXPECT_EQ(f.lblValues->text(), "2");
        QTest::mouseClick(f.btnCopyToClipboard, Qt::LeftButton);
        const int w = int(f.TntLabel6->text().size()) + 4;
        EXPECT_EQ(QApplication::clipboard()->text(),
                  f.TntLabel1->text().leftJustified(w) + "4\r\n" + f.TntLabel2->text().leftJustified(w) + "1,5\r\n" +
                      f.TntLabel3->text().leftJustified(w) + "2,5\r\n" + f.TntLabel4->text().leftJustified(w) + "2\r\n" +
                      f.TntLabel6->text().leftJustified(w) + "2");
        f.accept();
    });
    QLocale::setDefault(old);
    memo = NewDocument("-1\r\n3\r\n");
    memo->SetSelectionFields(0, 0, 0, 2);
    Run<TColumnStatForm>("ColumnStatAction", [&](TColumnStatForm& f) {
        EXPECT_EQ(f.lblSum->text(), "2");
        EXPECT_EQ(f.lblMin->text(), "-1");
        f.accept();
    });
}

TEST_F(TToolFixture, WrapBreaksLongLinesAndRestoresTheMarginSettings) {
    Show();
    const QString longLine = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk";
    TQvDocumentMemo* memo = NewDocument(longLine + "\r\nshort");
    memo->SetRightMargin(66);
    memo->SetWrapAtRightMargin(true);
    Run<TWrapLinesForm>("InsLineBreaksAction", [&](TWrapLinesForm& f) {
        EXPECT_FALSE(f.rbWrapAsDisplayed->isEnabled()) << "word wrap is off";
        QTest::mouseClick(f.rbWrapAtColumn, Qt::LeftButton, {}, QPoint(6, f.rbWrapAtColumn->height() / 2));
        Type(f.txtColumn, "40");
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    });
    const QStringList lines = Text(memo).split('|');
    ASSERT_GT(lines.size(), 2);
    for (const QString& l : lines) EXPECT_LE(l.size(), 40) << l.toStdString();
    EXPECT_EQ(lines.last(), "short");
    EXPECT_EQ(memo->RightMargin(), 66);
    EXPECT_TRUE(memo->WrapAtRightMargin());
    EXPECT_FALSE(memo->WordWrap());
    EXPECT_TRUE(memo->Modified());
    EXPECT_EQ(Form->Settings().ReadInteger("EditorMisc", "FormatWrapLinesOption", -1), 2);

    // A stored "As displayed" is checked even while it cannot be chosen; a wrap that splits nothing leaves the
    // document unmodified.
    Form->Settings().WriteInteger("EditorMisc", "FormatWrapLinesOption", 3);
    memo = NewDocument("short\r\nlines");
    Run<TWrapLinesForm>("InsLineBreaksAction", [&](TWrapLinesForm& f) {
        EXPECT_TRUE(f.rbWrapAsDisplayed->isChecked());
        EXPECT_FALSE(f.rbWrapAsDisplayed->isEnabled());
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    });
    EXPECT_EQ(Text(memo), "short|lines");
    EXPECT_FALSE(memo->Modified());

    // Read-only: nothing changes.
    memo = NewDocument(longLine);
    memo->SetReadOnly(true);
    Run<TWrapLinesForm>("InsLineBreaksAction", [&](TWrapLinesForm& f) {
        QTest::mouseClick(f.rbWrapAtColumn, Qt::LeftButton, {}, QPoint(6, f.rbWrapAtColumn->height() / 2));
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    });
    EXPECT_EQ(Text(memo), longLine);
}

TEST_F(TToolFixture, JoinMakesOneLineWithSingleBlanksAndAlignWaitsForADelimiter) {
    Show();
    TQvDocumentMemo* memo = NewDocument("one\r\n  two\r\nthree\r\nrest");
    memo->SetSelectionFields(0, 0, 5, 2);
    Run<TJoinLinesPromptForm>("JoinLinesAdvancedAction", [&](TJoinLinesPromptForm& f) {
        EXPECT_FALSE(f.scGPCheckBox1->isChecked());
        QTest::mouseClick(f.scButton1, Qt::LeftButton);
    });
    EXPECT_EQ(Text(memo), "one two three|rest");

    memo = NewDocument("a=1\r\nbbb=2");
    Run<TAlignColumnsForm>("CreateAlignedColumnsAction", [&](TAlignColumnsForm& f) {
        EXPECT_FALSE(f.btnOk->isEnabled());
        EXPECT_FALSE(f.scSpinEdit1->isEnabled());
        QTest::keyClicks(f.txtDel, "=");
        EXPECT_TRUE(f.btnOk->isEnabled());
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    });
    EXPECT_EQ(Form->Settings().ReadString("AlignColumns", "Delimiter", ""), "=");
    Run<TAlignColumnsForm>("CreateAlignedColumnsAction", [&](TAlignColumnsForm& f) {
        EXPECT_TRUE(f.btnOk->isEnabled()) << "a stored delimiter enables OK at once";
        f.reject();
    });
}

TEST_F(TToolFixture, OneSortDialogSortsTheActiveEditorWithItsOwnOptions) {
    Show();
    TQvDocumentMemo* memo = NewDocument("b\r\nd\r\na\r\ne\r\nc");
    Form->Commands()->Run("ShowSortAction");
    QPointer<TSortForm> first = Form->Commands()->FSortForm;
    ASSERT_TRUE(first);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first));
    Form->Commands()->Run("ShowSortAction");
    EXPECT_EQ(Form->Commands()->FSortForm, first) << "the open dialog comes to the front";
    int dialogs = 0;
    for (QDialog* d : Form->findChildren<QDialog*>()) dialogs += dynamic_cast<TSortForm*>(d) != nullptr;
    EXPECT_EQ(dialogs, 1);
    QTest::mouseClick(first->Keys[0].Descending, Qt::LeftButton, {}, QPoint(6, first->Keys[0].Descending->height() / 2));
    QTest::mouseClick(first->btnSort, Qt::LeftButton);
    EXPECT_EQ(Text(memo), "e|d|c|b|a");
    first->move(120, 90);
    QTest::keyClick(first, Qt::Key_Escape);
    QTRY_VERIFY(!first);
    EXPECT_FALSE(Form->Commands()->FSortForm);
    EXPECT_EQ(Form->Commands()->FSortFormLeft, 120);
    Form->Commands()->Run("ShowSortAction");
    ASSERT_TRUE(Form->Commands()->FSortForm);
    EXPECT_EQ(Form->Commands()->FSortForm->FFormLeft, 120) << "opens where the last one closed";
    Form->Commands()->FSortForm->reject();
}
