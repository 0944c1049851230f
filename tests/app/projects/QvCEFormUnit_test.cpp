// The code explorer panel over a real editor whose analysis thread marks the folds: the lists after a refresh,
// reselection by text, the kind filters named by the definition, the find box, caret tracking, the editor going
// away under the lists, and the settings dialog.
#include "app/projects/QvCEFormUnit.h"
#include "app/projects/QvCESettingsUnit.h"

#include "common/MemIni.h"
#include "tests/support/TestPaths.h"
#include "QvMemoControl/syntax/QvSyntax.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

#include <gtest/gtest.h>

// Lists print as their texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral("|")).toStdString() << ']'; }
QT_END_NAMESPACE
namespace QvCEFormUnit_test {

// The shipped Python definition (no class separator: members are found inside their class), its function rule
// named FunctionName.
QString MakeDefinition(const QString& Folder, const QString& FunctionName) {
    QFile in(QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/python.syx"));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    QString s = QString::fromUtf8(in.readAll());
    s.replace(QStringLiteral("1_Name=Functions"), QStringLiteral("1_Name=") + FunctionName);
    // Group 0 (structures) from the class rule, so that all three groups but the properties have a rule.
    s.replace(QStringLiteral("2_ListItem=ceClass"), QStringLiteral("2_ListItem=ceStruct"));
    const QString path = Folder + QStringLiteral("/py") + FunctionName + QStringLiteral(".syx");
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(s.toUtf8());
    return path;
}

struct THead {
    int row, id, level;
    TCEListItemType kind;
};
struct TEnd {
    int row, id;
};

// An editor whose analysis thread runs but leaves the folds alone (nodes off): the tests mark them as the
// analysis would, so that the lists stand still while the panel reads them.
class TMemo : public TQvMemo {
public:
    explicit TMemo(const QString& Definition) {
        resize(500, 400);
        TQvSyntax().LoadStyleFromFile(&ActiveSyntax(), Definition, QStringLiteral("python"));
        SetAllowNodes(false);
        SetHasLoaded(true);
        SuspendThread(false);
    }
    // The two-class layout below, Shift lines further down.
    void Put(const QStringList& Lines, int Shift = 0) {
        QStringList all;
        for (int k = 0; k < Shift; ++k) all << QStringLiteral("// moved");
        all << Lines;
        SetText(all.join(QStringLiteral("\r\n")));
        SetUpdateFolding(false);   // the thread's fold passes would redo the marks
        Mark(Shift + 1);
    }
    void Mark(int Shift) {
        static const std::vector<THead> heads = {{0, 1, 1, ceClass},  {1, 2, 2, ceFunction}, {3, 3, 2, ceFunction},
                                                 {6, 4, 1, ceClass},  {7, 5, 2, ceFunction}, {9, 6, 2, ceFunction},
                                                 {12, 7, 1, ceFunction}};
        static const std::vector<TEnd> ends = {{2, 2}, {4, 3}, {5, 1}, {8, 5}, {10, 6}, {11, 4}, {13, 7}};
        TQvMemoStrings& st = *MemoLines();
        for (const THead& h : heads) {
            st.SetRowFlag(h.row + Shift, abNodeHead, true);
            auto f = st.RowFoldFields(h.row + Shift);
            f.NodeTopIdNr = h.id;
            f.NodeLevel = std::int8_t(h.level);
            f.ceListItem = h.kind;
            st.SetRowFoldFields(h.row + Shift, f);
        }
        for (const TEnd& e : ends) {
            st.SetRowFlag(e.row + Shift, abNodeEnd, true);
            auto f = st.RowFoldFields(e.row + Shift);
            f.NodeTopIdNr = e.id;
            st.SetRowFoldFields(e.row + Shift, f);
        }
    }
};

const QStringList kTwoClasses = {"#include <string>", "class Widget {", "  int getValue() {", "  }", "  void paint() {", "  }", "};",
                                 "class Gadget {", "  int GetName() {", "  }", "  void reset() {", "  }", "};",
                                 "int freeFunction(int a) {", "}", ""};

class CodeExplorerTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    std::unique_ptr<TMemIniFile> Ini = std::make_unique<TMemIniFile>(QString(), 65001);
    bool AutoUpdate = false, Track = true, AutoTags = true, TrackTags = true, AutoOpen = true;
    QPointer<TQvMemo> Active;

    std::unique_ptr<TQvCodeExplorerForm> Panel() {
        TCodeExplorerHost h;
        h.GetMemoControl = [this](bool) -> TQvMemo* { return Active.data(); };
        h.Settings = [this]() -> TCustomIniFile* { return Ini.get(); };
        h.AutoUpdateCodeExplorer = &AutoUpdate;
        h.TrackMethodAtCursor = &Track;
        h.AutoUpdateCodeExplorerTags = &AutoTags;
        h.TrackTagsAtCursor = &TrackTags;
        h.TrackTagsAutoOpen = &AutoOpen;
        auto p = std::make_unique<TQvCodeExplorerForm>(std::move(h));
        p->resize(260, 600);
        return p;
    }
    // Refreshes until the analysis thread has marked the folds (the first passes may come before it).
    static bool Settle(TQvCodeExplorerForm& P, int Classes) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            P.UpdateCodeExplorer();
            P.SelectFirst();
            if (P.ClassModel->Count() >= Classes) return true;
            QTest::qWait(30);
        }
        return false;
    }
    static QStringList Shorts(const TQvCodeExplorerForm& P) {
        QStringList r;
        for (int i = 0; i < P.EntryModel->Count(); ++i) r << P.EntryModel->Entry(i)->sShort.trimmed();
        return r;
    }
    static QStringList Classes(const TQvCodeExplorerForm& P) {
        QStringList r;
        for (int i = 0; i < P.ClassModel->Count(); ++i) r << P.ClassModel->Entry(i)->sShort.trimmed();
        return r;
    }
    static int Selected(QListView* L) {
        const QModelIndex i = L->selectionModel()->currentIndex();
        return i.isValid() && L->selectionModel()->isSelected(i) ? i.row() : -1;
    }
};

TEST_F(CodeExplorerTest, FileWithoutClassesShowsOnlyModuleSelectedWithItsEntries) {
    TMemo m(MakeDefinition(Dir.path(), QStringLiteral("Functions")));
    m.SetText(QStringLiteral("int alpha() {\r\n}\r\nint beta() {\r\n}\r\n"));
    m.SetUpdateFolding(false);
    TQvMemoStrings& st = *m.MemoLines();
    for (auto [row, id] : {std::pair{0, 1}, std::pair{2, 2}}) {
        st.SetRowFlag(row, abNodeHead, true);
        auto f = st.RowFoldFields(row);
        f.NodeTopIdNr = id;
        f.NodeLevel = 1;
        f.ceListItem = ceFunction;
        st.SetRowFoldFields(row, f);
        st.SetRowFlag(row + 1, abNodeEnd, true);
        auto e = st.RowFoldFields(row + 1);
        e.NodeTopIdNr = id;
        st.SetRowFoldFields(row + 1, e);
    }
    Active = &m;
    auto p = Panel();
    ASSERT_TRUE(Settle(*p, 1));
    EXPECT_EQ(Classes(*p), QStringList{QStringLiteral("Module")});
    EXPECT_EQ(Selected(p->ListBox1), 0);
    EXPECT_EQ(Shorts(*p), (QStringList{"alpha()", "beta()"}));
    EXPECT_EQ(p->FDisplay, dspModule);
}

TEST_F(CodeExplorerTest, ClassClickListsMembersFindBoxFiltersAndTrackingFollowsTheCaret) {
    TMemo m(MakeDefinition(Dir.path(), QStringLiteral("Functions")));
    m.Put(kTwoClasses);
    Active = &m;
    auto p = Panel();
    p->show();
    ASSERT_TRUE(Settle(*p, 3));
    ASSERT_EQ(Classes(*p), (QStringList{"class Widget {", "class Gadget {", "Module"}));
    // A click on the second class lists its members and puts the caret on its head.
    p->ListBox1->selectionModel()->setCurrentIndex(p->ClassModel->index(1), QItemSelectionModel::ClearAndSelect);
    p->ListBox1Click(p->ListBox1);
    EXPECT_EQ(Shorts(*p), (QStringList{"GetName()", "reset()"}));
    EXPECT_EQ(m.CurY(), 7);
    // A member click puts the caret on its line.
    p->ListBox2->selectionModel()->setCurrentIndex(p->EntryModel->index(1), QItemSelectionModel::ClearAndSelect);
    p->ListBox2Click();
    EXPECT_EQ(m.CurY(), 10);

    // The find box keeps the members holding the text in any case; Down moves the selection, not the caret.
    m.SetTextCursor(0, 0, true);
    p->txtFindMethod->setText(QStringLiteral("get"));
    EXPECT_EQ(Shorts(*p), QStringList{"GetName()"});
    p->txtFindMethod->setText(QStringLiteral("E"));
    EXPECT_EQ(Shorts(*p), (QStringList{"GetName()", "reset()"}));
    p->ListBox2->selectionModel()->setCurrentIndex(p->EntryModel->index(0), QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(p->txtFindMethod, Qt::Key_Down);
    EXPECT_EQ(Selected(p->ListBox2), 1);
    QTest::keyClick(p->txtFindMethod, Qt::Key_Down);
    EXPECT_EQ(Selected(p->ListBox2), 1) << "the last item stays";
    QTest::keyClick(p->txtFindMethod, Qt::Key_Up);
    EXPECT_EQ(Selected(p->ListBox2), 0);
    EXPECT_EQ(m.CurY(), 0) << "moving through the list leaves the caret";
    QTest::keyClick(p->txtFindMethod, Qt::Key_Escape);
    EXPECT_TRUE(p->txtFindMethod->text().isEmpty());
    EXPECT_EQ(p->EntryModel->Count(), 2);
    // Enter in the find box runs the entry click.
    p->txtFindMethod->setText(QStringLiteral("reset"));
    p->ListBox2->selectionModel()->setCurrentIndex(p->EntryModel->index(0), QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(p->txtFindMethod, Qt::Key_Return);
    EXPECT_EQ(m.CurY(), 10);
    EXPECT_TRUE(p->txtFindMethod->text().isEmpty());

    // Tracking: the caret inside the first class selects it and its member.
    m.SetTextCursor(4, 4, true);
    p->SelectCurrentMethod();
    EXPECT_EQ(Selected(p->ListBox1), 0);
    EXPECT_EQ(Shorts(*p), (QStringList{"getValue()", "paint()"}));
    EXPECT_EQ(Selected(p->ListBox2), 1);
}

TEST_F(CodeExplorerTest, RefreshAfterAnEditReselectsByTextAndUnsortedKeepsDocumentOrder) {
    TMemo m(MakeDefinition(Dir.path(), QStringLiteral("Functions")));
    m.Put(kTwoClasses);
    Active = &m;
    auto p = Panel();
    ASSERT_TRUE(Settle(*p, 3));
    p->ListBox1->selectionModel()->setCurrentIndex(p->ClassModel->index(1), QItemSelectionModel::ClearAndSelect);
    p->ListBox1Click(p->ListBox1);
    p->ListBox2->selectionModel()->setCurrentIndex(p->EntryModel->index(1), QItemSelectionModel::ClearAndSelect);
    // Lines above move every entry down; the caret stays outside every class.
    m.Put(kTwoClasses, 3);
    m.SetTextCursor(0, 0, true);
    p->UpdateCodeExplorer();
    EXPECT_EQ(Selected(p->ListBox1), 1);
    ASSERT_GE(Selected(p->ListBox2), 0);
    EXPECT_EQ(p->EntryModel->Entry(Selected(p->ListBox2))->sShort.trimmed(), QStringLiteral("reset()"));
    // With the caret inside the first class the editor's own records win.
    m.SetTextCursor(2, 8, true);
    p->UpdateCodeExplorer();
    EXPECT_EQ(Selected(p->ListBox1), 0);
    EXPECT_EQ(p->EntryModel->Entry(Selected(p->ListBox2))->sShort.trimmed(), QStringLiteral("paint()"));

    // Sorting off: document order.
    m.SetTextCursor(0, 0, true);
    p->ListBox1->selectionModel()->setCurrentIndex(p->ClassModel->index(2), QItemSelectionModel::ClearAndSelect);
    p->ListBox1Click(nullptr);
    const QStringList sorted = Shorts(*p);
    Ini->WriteBool(QStringLiteral("CodeExplorer"), QStringLiteral("Sort"), false);
    p->ListBox1Click(nullptr);
    EXPECT_EQ(Shorts(*p).last(), QStringLiteral("freeFunction(int a)"));
    EXPECT_EQ(sorted.first(), QStringLiteral("freeFunction(int a)")) << "sorted by text before";
}

TEST_F(CodeExplorerTest, FilterButtonsFollowTheDefinitionsKindNames) {
    auto p = Panel();
    p->show();
    // The Python rules: group 1 named "Function" here, group 0 "Classes", no group 2.
    TMemo m(MakeDefinition(Dir.path(), QStringLiteral("Function")));
    m.Put(kTwoClasses);
    Active = &m;
    p->SetFilterType(QStringLiteral("Function"), false);
    p->SetFilterType(QStringLiteral("Method"), true);
    p->ChangeMemo(&m);
    auto visible = [&](QToolButton* b) {
        QAction* a = p->ElToolbar5->findChild<QAction*>(b->objectName() + QStringLiteral("Action"));
        return a && a->isVisible();
    };
    EXPECT_FALSE(visible(p->tbProperty));
    EXPECT_TRUE(visible(p->tbMethod));
    EXPECT_TRUE(visible(p->tbStruct));
    EXPECT_EQ(p->tbMethod->text(), QStringLiteral("Function"));
    EXPECT_EQ(p->tbMethod->toolTip(), QStringLiteral("Function"));
    EXPECT_FALSE(p->tbMethod->isChecked()) << "the stored state of \"Function\"";
    // Another definition naming group 1 "Method": that name's own state.
    TMemo m2(MakeDefinition(Dir.path(), QStringLiteral("Method")));
    m2.Put(kTwoClasses);
    Active = &m2;
    p->ChangeMemo(&m2);
    EXPECT_EQ(p->tbMethod->text(), QStringLiteral("Method"));
    EXPECT_TRUE(p->tbMethod->isChecked());
    // A click stores the state under the caption only.
    p->tbMethod->click();
    EXPECT_FALSE(p->GetFilterType(QStringLiteral("Method")));
    p->SetFilterType(QStringLiteral("Function"), true);
    EXPECT_FALSE(p->GetFilterType(QStringLiteral("Method")));
    EXPECT_TRUE(p->GetFilterType(QStringLiteral("Some other kind")));
    EXPECT_EQ(TFilterTypes::IndexOf(QStringLiteral("method")), TFilterTypes::Count - 1) << "names compare exactly";
}

TEST_F(CodeExplorerTest, FilterClickWithAutomaticRefreshOffRebuildsOnce) {
    TMemo m(MakeDefinition(Dir.path(), QStringLiteral("Method")));
    m.Put(kTwoClasses);
    Active = &m;
    auto p = Panel();
    ASSERT_TRUE(Settle(*p, 3));
    p->ListBox1->selectionModel()->setCurrentIndex(p->ClassModel->index(0), QItemSelectionModel::ClearAndSelect);
    p->ListBox1Click(p->ListBox1);
    ASSERT_EQ(p->EntryModel->Count(), 2);
    const int before = p->FRefreshCount;
    p->tbMethod->click();
    EXPECT_EQ(p->FRefreshCount, before + 1);
    EXPECT_EQ(p->EntryModel->Count(), 0) << "functions filtered out";
    EXPECT_EQ(m.CEListItemTypes(), p->FListTypes);
    // With automatic refresh on the click only asks the editor for a rescan.
    AutoUpdate = true;
    m.SetUpdateCodeExplorer(false);
    p->tbMethod->click();
    EXPECT_EQ(p->FRefreshCount, before + 1);
    EXPECT_TRUE(m.UpdateCodeExplorer());
}

TEST_F(CodeExplorerTest, TheListsAnswerNothingOnceTheirEditorIsGone) {
    auto m = std::make_unique<TMemo>(MakeDefinition(Dir.path(), QStringLiteral("Functions")));
    m->Put(kTwoClasses);
    Active = m.get();
    auto p = Panel();
    p->show();
    ASSERT_TRUE(Settle(*p, 3));
    p->ChangeMemo(m.get());   // starts the replay timer for this editor
    p->ListBox1->selectionModel()->setCurrentIndex(p->ClassModel->index(0), QItemSelectionModel::ClearAndSelect);
    p->ListBox1Click(p->ListBox1);
    p->txtFindMethod->setText(QStringLiteral("a"));
    ASSERT_GT(p->EntryModel->Count(), 0);
    m.reset();   // closed before the panel heard of it
    EXPECT_EQ(p->EntryModel->Count(), 0);
    EXPECT_EQ(p->EntryModel->Entry(0), nullptr);
    p->ListBox2->viewport()->repaint();
    QTest::qWait(150);   // the replay timer finds its editor gone
    p->Clear();
    EXPECT_EQ(p->ClassModel->Count(), 0);
}

TEST_F(CodeExplorerTest, SettingsDialogDefaultsOkAndCancel) {
    {
        TCESettings d(Ini.get(), {}, false);
        for (QCheckBox* c : {d.cbSortEnable, d.cbSortMethods, d.cbAutoRefresh, d.cbTrackMethod, d.cbAutoRefreshTags,
                             d.cbTrackTags, d.cbTrackTagsAutoOpen})
            EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Settings"));
    }
    auto p = Panel();
    AutoUpdate = true;
    // Cancel and Escape change nothing.
    for (int key : {0, 1}) {
        QTimer::singleShot(0, [key] {
            auto* d = qobject_cast<TCESettings*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            d->cbAutoRefresh->setChecked(false);
            if (key) QTest::keyClick(d, Qt::Key_Escape);
            else d->btnCancel->click();
        });
        p->tbOptionsClick();
        EXPECT_TRUE(AutoUpdate);
        EXPECT_FALSE(Ini->ValueExists(QStringLiteral("CodeExplorer"), QStringLiteral("AutoRefresh")));
    }
    // OK writes the seven keys and sets the flags; the dialog is gone afterwards.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TCESettings*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        d->cbAutoRefresh->setChecked(false);
        d->cbTrackTags->setChecked(false);
        d->cbSortEnable->setChecked(false);
        d->btnOk->click();
    });
    p->tbOptionsClick();
    EXPECT_FALSE(AutoUpdate);
    EXPECT_FALSE(TrackTags);
    EXPECT_TRUE(Track);
    EXPECT_EQ(Ini->ReadString(QStringLiteral("CodeExplorer"), QStringLiteral("Sort"), QString()), QStringLiteral("0"));
    EXPECT_EQ(Ini->ReadString(QStringLiteral("CodeExplorer"), QStringLiteral("TrackTagsAutoOpen"), QString()), QStringLiteral("1"));
    EXPECT_TRUE(p->findChildren<TCESettings*>().isEmpty());
}

TEST_F(CodeExplorerTest, StoredShareSizesTheClassListWhenShown) {
    Ini->WriteFloat(QStringLiteral("CodeExplorer"), QStringLiteral("Height"), 0.5);
    auto p = Panel();
    p->resize(260, 600);
    p->show();
    QApplication::processEvents();
    EXPECT_NEAR(p->Panel14->height(), 300, 4);
    EXPECT_TRUE(p->mShowParams->isChecked());
}

TEST_F(CodeExplorerTest, BookmarkViewListsMarksInLineOrderWithTheirKeysAndItsFilters) {
    TMemo m(MakeDefinition(Dir.path(), QStringLiteral("Functions")));
    QStringList lines;
    for (int i = 0; i < 12; ++i) lines << QStringLiteral("  line %1  ").arg(i);
    m.SetText(lines.join(QStringLiteral("\r\n")));
    m.SetUpdateFolding(false);
    m.SetBookmark(4, 3);
    m.MemoLines()->ModifyLineAttribute(9, [](TAttribute& a) { a.Bookmark = 11; });
    m.MemoLines()->SetRowFlag(6, abLinemark, true);
    // A line with both a mark and a number is listed once, with its key.
    m.MemoLines()->SetRowFlag(4, abLinemark, true);
    Active = &m;
    auto p = Panel();
    p->show();
    p->tbBookmarks->click();
    EXPECT_EQ(p->FDisplay, dspBookmark);
    EXPECT_FALSE(p->ListBox1->isVisible());
    EXPECT_TRUE(p->ListBox3->isVisible());
    EXPECT_FALSE(p->ElToolbar5->isEnabled());
    QStringList rows;
    for (int i = 0; i < p->EntryModel->Count(); ++i) rows << p->EntryModel->Text(i);
    EXPECT_EQ(rows, (QStringList{"4=[3] line 4", "6=line 6", "9=[b] line 9"}));
    EXPECT_EQ(p->EntryModel->data(p->EntryModel->index(0), Qt::DisplayRole).toString(), QStringLiteral("[3] line 4"));
    EXPECT_FALSE(m.BookmarksModified());
    // The filters: numbered only, line marks only; the choice is the document's.
    struct TCase { int row; QStringList want; };
    for (const TCase& c : {TCase{1, {"4=[3] line 4", "9=[b] line 9"}}, TCase{2, {"4=[3] line 4", "6=line 6"}},
                           TCase{0, {"4=[3] line 4", "6=line 6", "9=[b] line 9"}}}) {
        p->ListBox3->setCurrentRow(c.row);
        p->ListBox3Click();
        QStringList got;
        for (int i = 0; i < p->EntryModel->Count(); ++i) got << p->EntryModel->Text(i);
        EXPECT_EQ(got, c.want) << c.row;
        EXPECT_EQ(m.ExplorerBookmarkIndex(), c.row);
    }
    // A click moves the caret to the line; a row whose mark went since does not move it.
    p->ListBox2->selectionModel()->setCurrentIndex(p->EntryModel->index(1), QItemSelectionModel::ClearAndSelect);
    p->ListBox2Click();
    EXPECT_EQ(m.CurY(), 6);
    m.SetTextCursor(0, 0, true);
    m.MemoLines()->SetRowFlag(9, abLinemark, false);
    m.MemoLines()->ModifyLineAttribute(9, [](TAttribute& a) { a.Bookmark = -1; });
    p->ListBox2->selectionModel()->setCurrentIndex(p->EntryModel->index(2), QItemSelectionModel::ClearAndSelect);
    p->ListBox2Click();
    EXPECT_EQ(m.CurY(), 0);
    EXPECT_EQ(p->EntryModel->Count(), 2) << "the list was made anew by the click";
    // The view survives a refresh; the code button brings the class list back.
    p->UpdateCodeExplorer();
    EXPECT_EQ(p->FDisplay, dspBookmark);
    p->tbExplorer->click();
    EXPECT_TRUE(p->ListBox1->isVisible());
    EXPECT_FALSE(p->ListBox3->isVisible());
    EXPECT_NE(p->FDisplay, dspBookmark);
    EXPECT_EQ(TQvCodeExplorerForm::BookmarkKey(10), QStringLiteral("a"));
}


TEST_F(CodeExplorerTest, DiagnosticsAreaListsCopiesBySeverityAndSelectsTheRange) {
    TMemo m(MakeDefinition(Dir.path(), QStringLiteral("Functions")));
    m.SetText(QStringLiteral("int main() {\r\n  undeclared = 1;\r\n}"));
    m.SetUpdateFolding(false);
    auto add = [&m](int sev, int l1, int c1, int l2, int c2, const QString& text) {
        auto d = std::make_unique<TDiagnosticItem>();
        d->Severity = sev;
        d->Range.start.line = l1;
        d->Range.start.character = c1;
        d->Range.end.line = l2;
        d->Range.end.character = c2;
        d->MessageStr = text;
        m.LSPDiagnostics().push_back(std::move(d));
    };
    add(1, 1, 2, 1, 12, QStringLiteral("use of undeclared identifier"));
    add(2, 0, 0, 0, 3, QStringLiteral("a warning"));
    add(4, 5, 0, 9, 4, QStringLiteral("past the end"));
    add(7, 0, 0, 0, 1, QStringLiteral("unknown severity"));
    Active = &m;
    auto p = Panel();
    p->show();
    p->UpdateDiagnostics();
    auto rows = [&] {
        QStringList r;
        for (int i = 0; i < p->ListBoxDiagnostics->count(); ++i) r << p->ListBoxDiagnostics->item(i)->text();
        return r;
    };
    EXPECT_EQ(rows(), (QStringList{"(2:3) use of undeclared identifier", "(1:1) a warning", "(6:1) past the end"}));
    EXPECT_EQ(p->ListBoxDiagnostics->item(0)->toolTip(), QStringLiteral("use of undeclared identifier (2:3)"));
    // The editor's list replaced (as the client does at every hand-over): the rows stand on the panel's copies.
    m.LSPDiagnostics().clear();
    p->ListBoxDiagnostics->setCurrentRow(0);
    p->ListBoxDiagnosticsClick();
    EXPECT_EQ(m.Selection(), QStringLiteral("undeclared"));
    // A range past the end selects up to the end.
    p->ListBoxDiagnostics->setCurrentRow(2);
    p->ListBoxDiagnosticsClick();
    EXPECT_EQ(m.CurY(), 2);
    EXPECT_EQ(m.CurX(), 1);
    // Severity toggles.
    add(1, 1, 2, 1, 12, QStringLiteral("e"));
    add(2, 0, 0, 0, 3, QStringLiteral("w"));
    p->tbLSPErrors->click();
    EXPECT_EQ(rows(), QStringList{"(1:1) w"});
    p->tbLSPWarnings->click();
    EXPECT_TRUE(rows().isEmpty());
    // The two toggles of the area mirror each other; the close button raises both.
    p->tbDiagnostics2->click();
    EXPECT_FALSE(p->Panel1->isVisible());
    EXPECT_FALSE(p->tbDiagnostics->isChecked());
    p->tbDiagnostics->click();
    EXPECT_TRUE(p->Panel1->isVisible());
    EXPECT_TRUE(p->tbDiagnostics2->isChecked());
    p->SpeedButton1->click();
    EXPECT_FALSE(p->Panel1->isVisible());
    EXPECT_FALSE(p->tbDiagnostics->isChecked() || p->tbDiagnostics2->isChecked());
    EXPECT_FALSE(p->ShowTodoList());
    p->Clear();
    EXPECT_EQ(p->ListBoxDiagnostics->count(), 0);
}

TEST_F(CodeExplorerTest, StoredAreaKeysComeBackAtCreation) {
    Ini->WriteBool(QStringLiteral("Window"), QStringLiteral("ShowTodoList"), false);
    Ini->WriteInteger(QStringLiteral("Window"), QStringLiteral("TodoListHeight"), 170);
    auto p = Panel();
    p->show();
    QApplication::processEvents();
    EXPECT_FALSE(p->Panel1->isVisible());
    EXPECT_FALSE(p->tbDiagnostics->isChecked());
    EXPECT_EQ(p->TodoListHeight(), 170);
    p->tbDiagnostics->click();
    QApplication::processEvents();
    EXPECT_TRUE(p->Panel1->isVisible());
    EXPECT_NEAR(p->Panel1->height(), 170, 30);
}


TEST(CodeExplorerTodo, IconRule) {
    struct TCase { const char* line; int icon; };
    const TCase cases[] = {
        {"5. TODO3 fix the loop", 131},   {"5. NOTE2 mind the gap", 133},   {"5. TODO fix", 129},
        {"5. NOTE", 132},                 {"12345. TODO3 x", 131},          {"123456. TODO3 x", 129},
        {"5. TODO3", 129},                {"5. tODO1 lower", 129},          {"5. NOTE1 one", 132},
    };
    for (const TCase& c : cases) EXPECT_EQ(TQvCodeExplorerForm::TodoIcon(QString::fromLatin1(c.line)), c.icon) << c.line;
    EXPECT_EQ(TQvCodeExplorerForm::TodoText(QStringLiteral("5. TODO3 fix it"), true), QStringLiteral("TODO3 fix it"));
    EXPECT_EQ(TQvCodeExplorerForm::TodoText(QStringLiteral("5. TODO3 fix it"), false), QStringLiteral("fix it"));
}

TEST_F(CodeExplorerTest, TodoViewListsCopiesFiltersAndLeavesAnIdenticalListAlone) {
    TMemo m(MakeDefinition(Dir.path(), QStringLiteral("Functions")));
    m.SetText(QStringLiteral("int a;\r\n// TODO3 fix the loop\r\nint b;\r\n// NOTE2 mind the gap\r\n"));
    m.SetUpdateFolding(false);
    for (auto [line, id] : {std::pair{1, 7}, std::pair{3, 8}}) {
        m.MemoLines()->SetRowFlag(line, abTodoItem, true);
        m.MemoLines()->ModifyLineAttribute(line, [id = id](TAttribute& a) { a.TodoId = id; });
    }
    Active = &m;
    auto p = Panel();
    m.OnUpdateTodoList = [&p](QObject*, const QStringList* ls) { if (ls) p->UpdateCodeExplorerTodoList(*ls); };
    const QList<TBkTodoItem> items = {{QStringLiteral("2. TODO3 fix the loop"), QStringLiteral("// TODO3 fix the loop"), ceTodo, 7, 1},
                                      {QStringLiteral("4. NOTE2 mind the gap"), QStringLiteral("// NOTE2 mind the gap"), ceNote, 8, 3}};
    m.UpdateTodoList(false, items);
    p->show();
    p->tbTODO->click();
    EXPECT_EQ(p->FDisplay, dspTODO);
    auto rows = [&] {
        QStringList r;
        for (int i = 0; i < p->EntryModel->Count(); ++i) r << p->EntryModel->data(p->EntryModel->index(i), Qt::DisplayRole).toString();
        return r;
    };
    EXPECT_EQ(rows(), (QStringList{"TODO3 fix the loop", "NOTE2 mind the gap"}));
    // The same list again: no rebuild, no repaint.
    struct TPaints : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++n;
            return false;
        }
    } paints;
    QApplication::processEvents();
    p->ListBox2->viewport()->installEventFilter(&paints);
    const int rebuilds = p->FTodoRebuilds;
    m.UpdateTodoList(false, items);
    QApplication::processEvents();
    EXPECT_EQ(p->FTodoRebuilds, rebuilds);
    EXPECT_EQ(paints.n, 0);
    p->ListBox2->viewport()->removeEventFilter(&paints);
    // The to-do filter keeps the to-do comment; the choice is the document's.
    p->ListBox3->setCurrentRow(1);
    p->ListBox3Click();
    EXPECT_EQ(rows(), QStringList{"TODO3 fix the loop"});
    EXPECT_EQ(m.ExplorerTodoIndex(), 1);
    // The editor's entries replaced by a new scan: the panel's rows are its own copies.
    m.UpdateTodoList(false, {});
    p->ListBox3->setCurrentRow(0);
    m.UpdateTodoList(false, items);
    EXPECT_EQ(rows(), (QStringList{"TODO3 fix the loop", "NOTE2 mind the gap"}));
    // A click puts the caret on the keyword.
    p->ListBox2->selectionModel()->setCurrentIndex(p->EntryModel->index(1), QItemSelectionModel::ClearAndSelect);
    p->ListBox2Click();
    EXPECT_EQ(m.CurY(), 3);
    EXPECT_EQ(m.CurX(), 3);
}

namespace {
// The tree as "caption[+]" lines, children indented by two blanks; "+" marks an expanded node, a placeholder
// shows as "…".
QStringList TreeText(QTreeWidget* T) {
    QStringList out;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* I, int Depth) {
        const bool placeholder = TQvCodeExplorerForm::TagOf(I) < 0;
        out << QString(Depth * 2, u' ') + (placeholder ? QStringLiteral("…") : I->text(0) + (I->isExpanded() ? "+" : ""));
        for (int i = 0; i < I->childCount(); ++i) walk(I->child(i), Depth + 1);
    };
    for (int i = 0; i < T->topLevelItemCount(); ++i) walk(T->topLevelItem(i), 0);
    return out;
}
QTreeWidgetItem* TreeNode(QTreeWidget* T, const QString& Caption, int Nth = 1) {
    for (QTreeWidgetItemIterator it(T); *it; ++it)
        if ((*it)->text(0) == Caption && --Nth == 0) return *it;
    return nullptr;
}
}  // namespace

// The tag tree fills lazily: a fresh build has the top level with one placeholder per branch; expanding a node
// (the editor hands its list over, as the analysis does) fills it; an update after an element went keeps the
// expanded branches open and drops just that node; captions with blanks around them stay the same nodes.
TEST_F(CodeExplorerTest, TheTagTreeFillsOnExpandAndAnUpdateKeepsWhatIsOpen) {
    TMemo m(MakeDefinition(Dir.path(), QStringLiteral("Functions")));
    m.Put(kTwoClasses);
    Active = &m;
    m.SuspendThread(true);  // the lists below are the editor's, not a scan of the Python text
    const QStringList tags{"  html ", "\thead", "\tbody", "\t\tul", "\t\t\tli", "\t\t\tli", "\t\t\tli", "\t\tp"};
    m.SetCodeExplorerTagsList(tags);
    auto p = Panel();
    m.OnUpdateCodeExplorerTagsList = [&](QObject*, const QStringList& ls, bool bNew, bool& bReturn) {
        p->UpdateCodeExplorerTags(ls, bNew, bReturn);
    };
    p->show();
    bool taken = false;
    p->UpdateCodeExplorerTags(tags, true, taken);
    EXPECT_TRUE(taken);
    EXPECT_EQ(TreeText(p->ElTree1), (QStringList{"html", "  …"}));
    EXPECT_EQ(m.CodeExplorerView(), 1) << "the first element list shows the Tags page";
    EXPECT_EQ(p->ElPageControl1->currentIndex(), 1);

    QTreeWidgetItem* html = TreeNode(p->ElTree1, "html");
    ASSERT_TRUE(html);
    html->setExpanded(true);
    EXPECT_EQ(TreeText(p->ElTree1), (QStringList{"html+", "  head", "  body", "    …"}));
    TreeNode(p->ElTree1, "body")->setExpanded(true);
    TreeNode(p->ElTree1, "ul")->setExpanded(true);
    const QStringList open{"html+", "  head", "  body+", "    ul+", "      li", "      li", "      li", "    p"};
    EXPECT_EQ(TreeText(p->ElTree1), open);
    EXPECT_EQ(TreeNode(p->ElTree1, "html"), html) << "the trimmed caption is the same node after the update";

    // The second li goes: one li fewer, everything open stays open.
    QStringList fewer = tags;
    fewer.removeAt(5);
    p->UpdateCodeExplorerTags(fewer, false, taken);
    EXPECT_EQ(TreeText(p->ElTree1), (QStringList{"html+", "  head", "  body+", "    ul+", "      li", "      li", "    p"}));
    EXPECT_EQ(TreeNode(p->ElTree1, "html"), html);
    EXPECT_EQ(TQvCodeExplorerForm::TagOf(TreeNode(p->ElTree1, "p")), 7) << "tags follow the lines";
    // ul collapsed: an update gives it one placeholder again.
    TreeNode(p->ElTree1, "ul")->setExpanded(false);
    p->UpdateCodeExplorerTags(fewer, false, taken);
    EXPECT_EQ(TreeText(p->ElTree1), (QStringList{"html+", "  head", "  body+", "    ul", "      …", "    p"}));

    // The user's page choice is the document's: Code stays after later lists.
    p->ElPageControl1->setCurrentIndex(0);
    EXPECT_EQ(m.CodeExplorerView(), 0);
    p->UpdateCodeExplorerTags(fewer, true, taken);
    EXPECT_EQ(p->ElPageControl1->currentIndex(), 0);
    EXPECT_EQ(TreeText(p->ElTree1), (QStringList{"html", "  …"})) << "a fresh build collapses";
}

// Tracking with automatic opening off selects the visible collapsed ancestor; with it on, the branch opens down
// to the element.
TEST_F(CodeExplorerTest, TagTrackingOpensTheBranchOrStopsAtTheVisibleAncestor) {
    TMemo m(MakeDefinition(Dir.path(), QStringLiteral("Functions")));
    m.Put(kTwoClasses);
    Active = &m;
    m.SuspendThread(true);  // the lists below are the editor's, not a scan of the Python text
    const QStringList tags{"html", "\thead", "\tbody", "\t\tdiv"};
    m.SetCodeExplorerTagsList(tags);
    auto p = Panel();
    m.OnUpdateCodeExplorerTagsList = [&](QObject*, const QStringList& ls, bool bNew, bool& bReturn) {
        p->UpdateCodeExplorerTags(ls, bNew, bReturn);
    };
    p->show();
    bool taken = false;
    p->UpdateCodeExplorerTags(tags, true, taken);
    // The element holding the caret: tag number 4 (div) on every line.
    m.SetXML(true);
    TQvMemoStrings& st = *m.MemoLines();
    for (int i = 0; i < m.LineCount(); ++i) st.GetLineAttribute(i)->TagId = 4;
    AutoOpen = false;
    p->SelectCurrentTag();
    ASSERT_TRUE(p->ElTree1->currentItem());
    EXPECT_EQ(p->ElTree1->currentItem()->text(0), "html");
    AutoOpen = true;
    p->SelectCurrentTag();
    ASSERT_TRUE(p->ElTree1->currentItem());
    EXPECT_EQ(p->ElTree1->currentItem()->text(0), "div");
    EXPECT_EQ(TreeText(p->ElTree1), (QStringList{"html+", "  head", "  body+", "    div"}));
}

// A click puts the caret on the element: the n-th of equal siblings is the n-th "<li" on its line; a caption the
// line does not hold gives the line's first non-blank.
TEST_F(CodeExplorerTest, AClickOnATagPutsTheCaretOnItsElement) {
    TMemo m(MakeDefinition(Dir.path(), QStringLiteral("Functions")));
    m.SuspendThread(true);
    m.SetText(QStringLiteral("<ul>\r\n  <li>a</li> <li>b</li>\r\n    <p>x</p>"));
    Active = &m;
    const QStringList tags{"ul", "\tli", "\tli", "\tq"};
    m.SetCodeExplorerTagsList(tags);
    auto p = Panel();
    m.OnUpdateCodeExplorerTagsList = [&](QObject*, const QStringList& ls, bool bNew, bool& bReturn) {
        p->UpdateCodeExplorerTags(ls, bNew, bReturn);
    };
    p->show();
    bool taken = false;
    p->UpdateCodeExplorerTags(tags, true, taken);
    TQvMemoStrings& st = *m.MemoLines();
    const int ids[] = {1, 3, 4};
    for (int i = 0; i < m.LineCount(); ++i) st.GetLineAttribute(i)->TagId = ids[i];
    TreeNode(p->ElTree1, "ul")->setExpanded(true);
    ASSERT_TRUE(TreeNode(p->ElTree1, "li", 2));
    p->ElTree1Click(TreeNode(p->ElTree1, "li", 2));
    EXPECT_EQ(m.CurY(), 1);
    EXPECT_EQ(m.CurX(), 13);
    p->ElTree1Click(TreeNode(p->ElTree1, "q"));
    EXPECT_EQ(m.CurY(), 2);
    EXPECT_EQ(m.CurX(), 4);

    // The second li as a favourite: its click in the favourites view lands where the tag page's click does.
    p->ElTree1->setCurrentItem(TreeNode(p->ElTree1, "li", 2));
    QTest::mouseClick(p->tbFavoritesTag, Qt::LeftButton);
    QTest::mouseClick(p->tbFavorites, Qt::LeftButton);
    ASSERT_EQ(p->EntryModel->Count(), 1);
    m.SetTextCursor(0, 0, true);
    p->ListBox2->selectionModel()->setCurrentIndex(p->EntryModel->index(0), QItemSelectionModel::ClearAndSelect);
    p->ListBox2Click();
    EXPECT_EQ(m.CurY(), 1);
    EXPECT_EQ(m.CurX(), 13);
}

}  // namespace QvCEFormUnit_test

// The lists leave out one leading punctuation, symbol or control character of a short text; letters, digits and
// the characters outside the ranges stay.
TEST(CodeExplorerCaptions, FirstCharacterRuleOfBothLists) {
    struct TCase {
        const char16_t* Short;
        const char16_t* Class;
        const char16_t* Entry;
    };
    const TCase cases[] = {
        {u"(anonymous) {", u"anonymous) {", u"anonymous) {"},
        {u"Widget {", u"Widget {", u"Widget {"},
        {u"9lives", u"9lives", u"9lives"},
        {u" paint()", u"paint()", u"paint()"},
        {u"#region", u"region", u"#region"},      // '#' only in the class list's range
        {u"[attr]", u"[attr]", u"[attr]"},        // '[' is in neither range
        {u"@Override", u"Override", u"@Override"},
        {u"\u2013dash", u"dash", u"dash"},
        {u"\u00A7para", u"para", u"para"},
        {u"\u00C4rger", u"\u00C4rger", u"\u00C4rger"},
        {u"", u"", u""},
    };
    for (const TCase& c : cases) {
        const QString s = QString::fromUtf16(c.Short);
        EXPECT_EQ(TQvCodeExplorerForm::ClassListCaption(s), QString::fromUtf16(c.Class)) << s.toStdString();
        EXPECT_EQ(TQvCodeExplorerForm::EntryListCaption(s), QString::fromUtf16(c.Entry)) << s.toStdString();
    }
    // The class list's rows show the rule's text.
    TCEList l;
    TCEListObjectType o;
    o.sShort = QStringLiteral("(anonymous namespace) {");
    o.itemType = ceNS;
    l.Add(o.sShort, std::make_unique<TCEListObjectType>(o));
    TCEClassListModel m;
    m.Assign(l);
    EXPECT_EQ(m.index(0).data().toString(), QStringLiteral("anonymous namespace) {"));
}

namespace QvCEFormUnit_test {

// Favourites: one per member however often it is added, to-do entries before code entries, the clicked one of two
// equal texts removed, the view showing them, and the list gone with its document.
TEST_F(CodeExplorerTest, FavouritesKeepOneOfEachInKindOrderAndGoWithTheirDocument) {
    auto m = std::make_unique<TMemo>(MakeDefinition(Dir.path(), QStringLiteral("Functions")));
    m->Put(kTwoClasses);
    Active = m.get();
    auto p = Panel();
    p->show();
    ASSERT_TRUE(Settle(*p, 3));
    p->ListBox1->selectionModel()->setCurrentIndex(p->ClassModel->index(0), QItemSelectionModel::ClearAndSelect);
    p->ListBox1Click(p->ListBox1);
    ASSERT_EQ(Shorts(*p), (QStringList{"getValue()", "paint()"}));
    p->ListBox2->selectionModel()->setCurrentIndex(p->EntryModel->index(0), QItemSelectionModel::ClearAndSelect);
    QTest::mouseClick(p->tbFavoritesAddMethod, Qt::LeftButton);
    QTest::mouseClick(p->tbFavoritesAddMethod, Qt::LeftButton);
    p->ListBox2->selectionModel()->setCurrentIndex(p->EntryModel->index(1), QItemSelectionModel::ClearAndSelect);
    QTest::mouseClick(p->tbFavoritesAddMethod, Qt::LeftButton);
    TCEListObjectType todo;
    todo.sShort = QStringLiteral("1. TODO: later");
    todo.itemType = ceTodo;
    todo.idNr = 7;
    EXPECT_TRUE(p->AddFavorite(todo.sShort, todo));
    TCEListObjectType mark;
    mark.sShort = QStringLiteral("mark");
    mark.itemType = ceBookmark;
    EXPECT_TRUE(p->AddFavorite(mark.sShort, mark));
    TCEList* f = p->Favorites(m.get(), false);
    ASSERT_TRUE(f);
    auto shorts = [f] {
        QStringList r;
        for (int i = 0; i < f->Count(); ++i) r << f->Objects(i)->sShort.trimmed();
        return r;
    };
    EXPECT_EQ(shorts(), (QStringList{"1. TODO: later", "mark", "getValue()", "paint()"}));
    EXPECT_EQ(f->Objects(2)->sLongParent, QStringLiteral("class Widget {")) << "the class it was added from";

    // Two favourites that read alike (overloads): the clicked one goes.
    TCEListObjectType twin = *f->Objects(2);
    twin.idNr += 100;
    EXPECT_TRUE(p->AddFavorite(QStringLiteral("twin"), twin));
    ASSERT_EQ(f->Count(), 5);
    QTest::mouseClick(p->tbFavorites, Qt::LeftButton);
    EXPECT_EQ(p->FDisplay, dspFavorites);
    EXPECT_EQ(p->EntryModel->Count(), 5);
    p->RemoveFavorite(4);
    ASSERT_EQ(f->Count(), 4);
    EXPECT_EQ(p->EntryModel->Count(), 4);
    EXPECT_NE(f->Objects(2)->idNr, twin.idNr);
    EXPECT_EQ(f->Objects(3)->sShort.trimmed(), QStringLiteral("paint()"));

    // "Show keyword" decides whether to-do rows show their keyword.
    p->mShowKey->trigger();
    EXPECT_FALSE(p->EntryModel->ShowKey);
    p->mFavoritesClear->trigger();
    EXPECT_EQ(p->EntryModel->Count(), 0);
    EXPECT_TRUE(p->AddFavorite(todo.sShort, todo));
    EXPECT_EQ(p->EntryModel->Count(), 1);

    // The document goes: its favourites with it, the view shows nothing and reads nothing freed.
    m.reset();
    EXPECT_EQ(p->EntryModel->Count(), 0);
    p->ListBox2->viewport()->repaint();
    EXPECT_EQ(p->Favorites(nullptr, false), nullptr);
}

// Where the rows put their icons: nested classes one icon width per level, nested members by the list's own steps.
TEST(CodeExplorerDrawing, IconOffsets) {
    struct TCase {
        TCEItemDelegate::TKind List;
        TCEListItemType Kind;
        int Level, Offset;
    };
    const int H = 16;
    const TCase cases[] = {
        {TCEItemDelegate::dkClass, ceClass, 0, 2},      {TCEItemDelegate::dkClass, ceClass, 2, 2 + 2 * H},
        {TCEItemDelegate::dkClass, ceNS, 1, 2 + H},     {TCEItemDelegate::dkClass, ceModule, 1, 2},
        {TCEItemDelegate::dkEntry, ceFunction, 2, 2 * H - 5}, {TCEItemDelegate::dkEntry, ceMethod, 3, H - 5},
        {TCEItemDelegate::dkEntry, ceMethod, 0, 0},     {TCEItemDelegate::dkEntry, ceProperty, 2, 0},
        {TCEItemDelegate::dkEntry, ceTodo, 1, 0},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TCEItemDelegate::IconOffset(c.List, H, c.Kind, c.Level), c.Offset) << int(c.Kind) << " " << c.Level;
}

// The class list as drawn: a nested class indented by an icon width with its dotted guide, the leading "(" of a
// caption left out, rows as high as the icon plus 4 at least, the menu in the main menu's font. The picture is kept as code_explorer_rows.png.
TEST(CodeExplorerDrawing, ClassRowsIndentGuidesAndTheFirstCharacter) {
    TCodeExplorerHost h;
    h.Image = [](int) {
        QPixmap px(64, 64);
        px.fill(Qt::red);
        return QIcon(px);
    };
    h.MenuFont = [] { return QFont(QStringLiteral("Sans"), 17); };
    TQvCodeExplorerForm p(std::move(h));
    p.resize(260, 500);
    p.show();
    TCEList l;
    auto add = [&l](const QString& s, int Level, TCEListItemType K) {
        TCEListObjectType o;
        o.sShort = o.sLong = s;
        o.nLevel = Level;
        o.itemType = K;
        l.Add(s, std::make_unique<TCEListObjectType>(o));
    };
    add(QStringLiteral("Outer {"), 0, ceClass);
    add(QStringLiteral("(Inner {"), 1, ceClass);
    add(QStringLiteral("Inner {"), 1, ceClass);
    add(QStringLiteral("Module"), 0, ceModule);
    p.ClassModel->Assign(l);
    p.ListBox1->selectionModel()->clear();
    QApplication::processEvents();
    const int H = p.ClassDelegate->ImageHeight;
    const QRect r0 = p.ListBox1->visualRect(p.ClassModel->index(0)), r1 = p.ListBox1->visualRect(p.ClassModel->index(1)),
                r2 = p.ListBox1->visualRect(p.ClassModel->index(2));
    EXPECT_GE(r0.height(), H + 4);
    EXPECT_EQ(p.ElPopupMenu2->font().pointSize(), 17) << "the main menu's font";
    EXPECT_EQ(r1.top(), r0.bottom() + 1);
    const QImage img = p.ListBox1->viewport()->grab().toImage();
    img.save(QStringLiteral("code_explorer_rows.png"));
    const QColor base = p.ListBox1->palette().color(QPalette::Base);
    auto at = [&img](int x, int y) { return img.pixelColor(x, y); };
    // Icons: at the left for the outer class, one icon width further for the nested ones.
    EXPECT_EQ(at(2 + H / 2, r0.center().y()), QColor(Qt::red));
    EXPECT_NE(at(2 + H / 2, r1.center().y()), QColor(Qt::red));
    EXPECT_EQ(at(2 + H + H / 2, r1.center().y()), QColor(Qt::red));
    // The guide: every second pixel at x = 8 over the whole row that has a sibling below.
    for (int y = r1.top(); y <= r1.bottom(); ++y)
        EXPECT_EQ(at(8, y), (y & 1) == 0 ? QColor(0x80, 0x80, 0x80) : base) << y;
    // The third row from the end of the list stops its guide at the middle.
    EXPECT_EQ(at(8, r2.bottom() - (r2.bottom() & 1)), base);
    // "(Inner {" is drawn as "Inner {": the text areas of the two rows match pixel for pixel, and hold text.
    const int textX = 2 + 2 * H + 1;
    const QImage t1 = img.copy(textX, r1.top(), r1.width() - textX, r1.height());
    const QImage t2 = img.copy(textX, r2.top(), r2.width() - textX, r2.height());
    EXPECT_EQ(t1, t2);
    bool ink = false;
    for (int y = 0; y < t1.height() && !ink; ++y)
        for (int x = 0; x < t1.width() && !ink; ++x) ink = t1.pixelColor(x, y) != base;
    EXPECT_TRUE(ink);
}

}  // namespace QvCEFormUnit_test
