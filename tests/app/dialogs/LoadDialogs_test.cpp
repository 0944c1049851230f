// The detected-encodings choice, the Tab-character warning and the new-document dialog, through their widgets
// and real events.
#include "app/dialogs/AutoDetectForm.h"
#include "app/dialogs/CreateNewDocumentForm.h"
#include "app/dialogs/DialogEnvironment.h"
#include "app/dialogs/TabCharsForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#ifndef QV_DIALOGS_TEST_PRINTTO
#define QV_DIALOGS_TEST_PRINTTO
// Shares its guard with the same printer in the language-server dialog's tests, so the two files
// can be compiled as one unit.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
#endif

namespace {

// Runs Act on the active modal window once the modal run has started.
void WhenModal(std::function<void(QWidget*)> Act) {
    // The zero timer fires only once an event loop runs, which is the one exec starts, so this
    // must be called before exec. Act is copied into the timer because the function has returned
    // by then. Waiting for the window to be exposed lets focus and mouse events reach it.
    QTimer::singleShot(0, [Act] {
        QWidget* w = QApplication::activeModalWidget();
        if (w) QTest::qWaitForWindowExposed(w);
        Act(w);
    });
}

// The active language file holds only Texts; the English file behind it must never show through.
class TActiveTextsFixture : public testing::Test {
protected:
    void UseActiveTexts(const QHash<QString, QString>& Texts) {
        // The table is copied into the hook, as the caller's temporary is gone after the call.
        // Keys are written as section and key with a slash, and a missing one gives an empty text.
        DialogEnvironment().ReadActiveText = [Texts](const QString& S, const QString& K) { return Texts.value(S + u'/' + K); };
        // Any text taken from the fallback would read ENGLISH and so fail the comparisons.
        DialogEnvironment().ReadText = [](const QString&, const QString&, const QString&) { return QStringLiteral("ENGLISH"); };
    }
    // Replaces the whole environment, since the hooks would otherwise serve the tests that follow.
    void TearDown() override { DialogEnvironment() = TDialogEnvironment(); }
};

QString Cell(QTreeWidget* List, int Row, int Column) { return List->topLevelItem(Row)->text(Column); }

// Two lines carry percent and confidence, the last only a name, so picking it also checks that a
// bare name is returned whole.
const QStringList kCandidates = {QStringLiteral("Western European (Windows)|97#-1"), QStringLiteral("Central European (Windows)|60#12"),
                                 QStringLiteral("Cyrillic (Windows)")};

}  // namespace

TEST(AutoDetectForm, FillListSplitsNamePercentAndConfidence) {
    // A line is cut at the first bar and the rest at the first hash: "50#7#8" gives 50 and "7#8".
    // Without a hash both numbers stay empty even if a percent is there, and a line without any
    // content still makes a row.
    const struct {
        const char* Line;
        const char *Name, *Percent, *Confidence;
    } cases[] = {
        {"Western European (Windows)|97#-1", "Western European (Windows)", "97", "-1"},
        {"Plain name", "Plain name", "", ""},
        {"No hash|97", "No hash", "", ""},
        {"Two marks|50#7#8", "Two marks", "50", "7#8"},
        {"|#", "", "", ""},
    };
    TAutoDetectForm form;
    QStringList lines;
    for (const auto& c : cases) lines << QString::fromUtf8(c.Line);
    form.FillList(lines);
    // Fatal, because the loop below fetches each row by number and a missing row would be a null
    // item.
    ASSERT_EQ(form.TntListView1->topLevelItemCount(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(Cell(form.TntListView1, i, 0), QString::fromUtf8(cases[i].Name)) << cases[i].Line;
        EXPECT_EQ(Cell(form.TntListView1, i, 1), QString::fromUtf8(cases[i].Percent)) << cases[i].Line;
        EXPECT_EQ(Cell(form.TntListView1, i, 2), QString::fromUtf8(cases[i].Confidence)) << cases[i].Line;
    }
}

TEST(AutoDetectForm, OkDoubleClickAndCancelThroughRealEvents) {
    struct TCase {
        const char* Label;
        std::function<void(TAutoDetectForm&)> Act;
        int Result;
        QString Name;
    };
    const TCase cases[] = {
        {"Enter without touching the list answers the first row",
         [](TAutoDetectForm& f) { QTest::keyClick(f.TntListView1, Qt::Key_Return); }, QDialog::Accepted, kCandidates[0].section(u'|', 0, 0)},
        {"arrow down then OK answers the row selected last",
         [](TAutoDetectForm& f) {
             // The first row is selected at the start, so Down, Down, Up walks through rows 1 and
             // 2 and ends on row 1, the second candidate.
             QTest::keyClick(f.TntListView1, Qt::Key_Down);
             QTest::keyClick(f.TntListView1, Qt::Key_Down);
             QTest::keyClick(f.TntListView1, Qt::Key_Up);
             QTest::mouseClick(f.btnOk, Qt::LeftButton);
         },
         QDialog::Accepted, kCandidates[1].section(u'|', 0, 0)},
        {"double click confirms the row",
         [](TAutoDetectForm& f) {
             // The rectangle of an item is given in the coordinates of the viewport, and mouse
             // events for the items go there too, not to the tree widget itself.
             QWidget* vp = f.TntListView1->viewport();
             const QPoint at = f.TntListView1->visualItemRect(f.TntListView1->topLevelItem(2)).center();
             QTest::mouseClick(vp, Qt::LeftButton, {}, at);
             QTest::mouseDClick(vp, Qt::LeftButton, {}, at);
         },
         QDialog::Accepted, kCandidates[2]},
        {"Escape answers no choice", [](TAutoDetectForm& f) { QTest::keyClick(f.TntListView1, Qt::Key_Escape); }, QDialog::Rejected, {}},
    };
    for (const TCase& c : cases) {
        // A new dialog for each case, so neither the selection nor the chosen name of one case can
        // decide the next.
        TAutoDetectForm form;
        form.FFileName = QStringLiteral("old.txt");
        form.FillList(kCandidates);
        WhenModal([&](QWidget* w) {
            ASSERT_EQ(w, &form);
            // The list must have the focus without a click, or Enter and the arrow keys would not
            // act on it.
            EXPECT_TRUE(form.TntListView1->hasFocus()) << c.Label;
            c.Act(form);
        });
        EXPECT_EQ(form.exec(), c.Result) << c.Label;
        // The name counts only after OK, so nothing is asked of it when the dialog was cancelled.
        if (c.Result == QDialog::Accepted) EXPECT_EQ(form.FEncodingName, c.Name) << c.Label;
    }
    // An empty list: OK answers no name.
    TAutoDetectForm empty;
    WhenModal([&](QWidget*) { QTest::keyClick(empty.TntListView1, Qt::Key_Return); });
    EXPECT_EQ(empty.exec(), QDialog::Accepted);
    // OK is possible without any row, so a caller has to expect an empty name together with
    // Accepted.
    EXPECT_EQ(empty.FEncodingName, QString());
}

TEST_F(TActiveTextsFixture, AutoDetectTextsComeFromTheActiveFileElseBuiltIn) {
    // Only two texts are in the active file. The others must fall back to the built-in wording,
    // which is what the mix of languages below shows.
    UseActiveTexts({{"Misc/117", "Kodierung"}, {"Buttons/101", "Abbrechen"}});
    TAutoDetectForm form;
    form.FFileName = QStringLiteral("a b.txt");
    form.show();
    QTest::qWaitForWindowExposed(&form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Detect - a b.txt"));
    EXPECT_EQ(form.TntLabel1->text(), QStringLiteral("Please select encoding."));
    QTreeWidgetItem* h = form.TntListView1->headerItem();
    EXPECT_EQ(h->text(0), QStringLiteral("Kodierung"));
    EXPECT_EQ(h->text(1), QStringLiteral("Appearance"));
    EXPECT_EQ(h->text(2), QStringLiteral("Confidence"));
    EXPECT_EQ(form.btnOk->text(), QStringLiteral("Ok"));
    EXPECT_EQ(form.btnCancel->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(form.TntListView1->columnWidth(0), 200);
}

TEST_F(TActiveTextsFixture, TabWarningTextsComeFromTheActiveFileOnly) {
    // A file with the keys shows them; one without leaves the texts empty (never the English file or built-ins).
    UseActiveTexts({{"Messages/021", "Achtung"}, {"Messages/080", "Tabs ersetzt."}, {"Messages/081", "Tabs:"},
                    {"Messages/082", "Zeilen:"}, {"Messages/083", "Nicht mehr zeigen"}, {"Buttons/100", "OK"}});
    // The texts are compared right after construction, so they must be read there and not at the
    // show.
    TTabCharsForm with;
    EXPECT_EQ(with.windowTitle(), QStringLiteral("Achtung"));
    EXPECT_EQ(with.lblHead->text(), QStringLiteral("Tabs ersetzt."));
    EXPECT_EQ(with.lblTabs->text(), QStringLiteral("Tabs:"));
    EXPECT_EQ(with.lblLines->text(), QStringLiteral("Zeilen:"));
    EXPECT_EQ(with.cbDontShow->text(), QStringLiteral("Nicht mehr zeigen"));
    EXPECT_TRUE(with.lblTabs->font().bold());
    UseActiveTexts({{"Messages/021", "Warning"}});
    TTabCharsForm without;
    for (const QString& t : {without.lblHead->text(), without.lblTabs->text(), without.lblLines->text(), without.cbDontShow->text(),
                             without.btnOk->text()})
        EXPECT_EQ(t, QString());
    // The size is fixed and does not shrink when all labels are empty.
    EXPECT_EQ(without.size(), QSize(410, 217));
}

// The encoding chooser through the list's last entry, picked with the keyboard as a user does.
TEST(CreateNewDocumentForm, ChooserCancelKeepsTheLastEntryAndEachPickGoesOnTop) {
    TCreateNewDocumentForm form;
    form.show();
    QTest::qWaitForWindowExposed(&form);
    // The last of these 33 entries, row 32, is the one that opens the encoding chooser.
    const int fixed = form.ComboBox1->count();
    ASSERT_EQ(fixed, 33);
    struct TPick {
        bool Ok;
        int CodePage;
        bool Bom;
        QString Name;
    };
    // The answers in the order they are given: a cancel, then two picks that differ in code page
    // and byte order mark.
    QList<TPick> picks = {{false, 0, false, {}}, {true, 28591, false, "Latin 1"}, {true, 65001, true, "UTF-8 marked"}};
    int calls = 0;
    bool bomOffered = false;
    // Bom goes in as well as out: the dialog passes the state of its box, and the value is noted
    // before the answer overwrites it. On cancel the arguments are left untouched.
    form.OnChooseEncoding = [&](int& Cp, bool& Bom, QString& Name) {
        const TPick p = picks[calls++];
        bomOffered = Bom;
        if (!p.Ok) return false;
        Cp = p.CodePage;
        Bom = p.Bom;
        Name = p.Name;
        return true;
    };
    form.EditName->setFocus();
    QTest::keyClicks(form.EditName, "x");
    form.CheckBoxBOM->setChecked(true);
    form.ComboBox1->setFocus();
    // End jumps to the last entry, and selecting it is enough to call the chooser, without Enter.
    QTest::keyClick(form.ComboBox1, Qt::Key_End);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(bomOffered) << "the chooser starts from the dialog's box";
    EXPECT_EQ(form.ComboBox1->currentIndex(), fixed - 1) << "cancel leaves the last entry selected";
    // The last entry has no code page of its own, so a cancelled choice reports 0.
    EXPECT_EQ(form.Result().CodePage, 0);
    EXPECT_TRUE(form.CheckBoxBOM->isChecked());
    // Away from the last entry and back to it, twice (the first pick selects the top entry).
    QTest::keyClick(form.ComboBox1, Qt::Key_Home);
    QTest::keyClick(form.ComboBox1, Qt::Key_End);
    EXPECT_EQ(form.ComboBox1->currentIndex(), 0);
    QTest::keyClick(form.ComboBox1, Qt::Key_End);
    ASSERT_EQ(calls, 3);
    // Each pick inserts an entry, the cancel none: 33 and 2 make 35.
    ASSERT_EQ(form.ComboBox1->count(), fixed + 2);
    EXPECT_EQ(form.ComboBox1->currentIndex(), 0);
    EXPECT_EQ(form.ComboBox1->itemText(0), QStringLiteral("UTF-8 marked"));
    EXPECT_EQ(form.ComboBox1->itemText(1), QStringLiteral("Latin 1"));
    // Entry numbers follow the rows, so the first pick moved from 0 to 1 when the second was put
    // above it.
    EXPECT_EQ(form.Entry(1).FCodePage, 28591);
    EXPECT_FALSE(form.Entry(1).FBOM) << "the box the first pick left";
    EXPECT_TRUE(form.Entry(0).FBOM);
    const auto r = form.Result();
    EXPECT_EQ(r.CodePage, 65001);
    EXPECT_TRUE(r.Bom);
    EXPECT_FALSE(r.Ascii);
}

TEST(CreateNewDocumentForm, BuiltInCaptionsAndBinaryTickedByClick) {
    TCreateNewDocumentForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("New document"));
    EXPECT_EQ(form.RadioButton1->text(), QStringLiteral("Windows"));
    EXPECT_EQ(form.RadioButton2->text(), QStringLiteral("Unix"));
    EXPECT_EQ(form.RadioButton3->text(), QStringLiteral("Mac"));
    // The language file names the fixed code pages; there is no built-in name for them.
    EXPECT_EQ(form.ComboBox1->itemText(20), QString());
    // Row and data must keep the same order: row 20 carries code page 850 with the ASCII flag even
    // while its caption is empty.
    EXPECT_EQ(form.Entry(20).FCodePage, 850);
    EXPECT_TRUE(form.Entry(20).FASCII);
    form.show();
    QTest::qWaitForWindowExposed(&form);
    // The click aims at the little box near the left edge, because a check box that is wider than
    // its text ignores clicks beyond it.
    QTest::mouseClick(form.CheckBoxBinary, Qt::LeftButton, {}, QPoint(6, form.CheckBoxBinary->height() / 2));
    ASSERT_TRUE(form.CheckBoxBinary->isChecked());
    // Binary content has no encoding, so both encoding controls are locked while the box is ticked
    // and come back when it is cleared.
    EXPECT_FALSE(form.ComboBox1->isEnabled());
    EXPECT_FALSE(form.CheckBoxBOM->isEnabled());
    QTest::mouseClick(form.CheckBoxBinary, Qt::LeftButton, {}, QPoint(6, form.CheckBoxBinary->height() / 2));
    EXPECT_TRUE(form.ComboBox1->isEnabled());
    EXPECT_TRUE(form.CheckBoxBOM->isEnabled());
}
