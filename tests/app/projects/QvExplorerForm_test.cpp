// The file explorer panel over a folder made by each test, driven through its views, header, menus, buttons and
// keys: folders first in both sort directions, opening by double click and Enter, archives, history, filters,
// favourites, hidden columns kept, the options dialog and the folder reader's masks.
#include "app/projects/ExplorerListModel.h"
#include "app/projects/ExplorerOpts.h"
#include "app/projects/QvExplorerFormUnit.h"

#include "app/dialogs/InputBox.h"
#include "common/MemIni.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// An ASSERT in a helper returns from the helper alone, so after a failed open the calling test
// goes on. An existing file is emptied first, and the data reaches the disk when f closes at the
// end of the scope.
void Touch(const QString& Path, const QByteArray& Data = "x") {
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Data);
}

// Form is declared last and so destroyed first: its host callbacks use Ini, OpenSet and the
// recording lists through this, and those must outlive it. Keep that order when adding members.
struct TExplorerFixture : ::testing::Test {
    QTemporaryDir Dir;
    std::unique_ptr<TMemIniFile> Ini = std::make_unique<TMemIniFile>(QString(), 65001);
    // One entry per OpenFiles call, holding the paths of that call. The outer size counts calls,
    // which is how a test tells three files opened in one go from three separate openings.
    QList<QStringList> Opened;
    // Shown holds paths given to the file manager; a leading '*' means the item itself was to be
    // selected, a bare path means the folder was just opened.
    QStringList Desktop, Messages, Shown;
    QSet<QString> OpenSet;
    bool ThemeChanging = false;
    std::unique_ptr<TQvExplorerForm> Form;

    QString P(const QString& Rel) const { return Dir.path() + u'/' + Rel; }

    // The names carry the cases the tests need: "Pack.ZIP" has capitals for the sorting and the
    // archive check, "readme" has no extension. The form is made but not shown, so a test can
    // still write settings that are read at the first show.
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        QDir d(Dir.path());
        for (const char* s : {"zdir", "bdir", "data"}) d.mkdir(QString::fromLatin1(s));
        for (const char* s : {"a.txt", "c.txt", "m.cpp", "Pack.ZIP", "readme"}) Touch(P(QString::fromLatin1(s)));
        Form = Make();
    }

    // Name also makes the settings section: "Explorer1" gives "SidePanelExplorer1". Panels made
    // here share one Ini, so a second one sees what the first has written, as after a restart of
    // the program.
    std::unique_ptr<TQvExplorerForm> Make(const QString& Name = QStringLiteral("Explorer1")) {
        TExplorerHost h;
        h.Settings = [this]() -> TCustomIniFile* { return Ini.get(); };
        h.DataFolder = [this] { return Dir.path() + QStringLiteral("/user"); };
        h.ThemeChanging = [this] { return ThemeChanging; };
        h.IsFileOpen = [this](const QString& Path) { return OpenSet.contains(Path); };
        h.OpenFiles = [this](const QStringList& Paths) { Opened << Paths; };
        h.OpenWithDesktop = [this](const QString& Path) { Desktop << Path; };
        h.ShowMessage = [this](const QString& Text) { Messages << Text; };
        h.ShowInFileManager = [this](const QString& Path, bool Select) { Shown << (Select ? u'*' + Path : Path); };
        auto f = std::make_unique<TQvExplorerForm>(std::move(h), Name, QStringLiteral("SidePanel") + Name);
        f->resize(320, 600);
        return f;
    }

    // Waits until the list shows Folder (the folder is read in the background).
    static bool Shows(TQvExplorerForm& F, const QString& Folder) {
        // Up to 500 rounds of 10 ms, about five seconds at the least before giving up. qWait runs
        // the event loop, without which a result from the background reader could not be
        // delivered.
        for (int i = 0; i < 500; ++i) {
            // Both have to agree: the panel's path and the folder whose rows the model holds need
            // not change at the same moment, and rows read too early would belong to the previous
            // folder.
            if (F.Model()->Folder() == Folder && F.CurrentPath() == Folder) return true;
            QTest::qWait(10);
        }
        return false;
    }
    void Go(const QString& Folder) {
        Form->SetCurrentPath(Folder);
        // Paths are compared as plain text, so the expected one is cleaned first, for example of a
        // trailing slash. A failed assertion leaves only Go, and the test's next lines still run.
        ASSERT_TRUE(Shows(*Form, QDir::cleanPath(Folder)));
    }
    void Reloaded() {
        bool done = false;
        // Connected before the refresh starts, so the signal cannot slip by unseen. It is
        // disconnected before the assertion because the lambda writes to a local variable that is
        // gone once this method returns.
        auto c = QObject::connect(Form.get(), &TQvExplorerForm::ListPopulated, [&done] { done = true; });
        Form->exRefreshClick();
        for (int i = 0; i < 500 && !done; ++i) QTest::qWait(10);
        QObject::disconnect(c);
        ASSERT_TRUE(done);
    }
    QStringList Rows() const {
        QStringList r;
        // This is the text on show, where the parent entry reads " .. " with blanks. RowOf finds
        // the same row by ".." without them, so the two spellings are not interchangeable in the
        // tests.
        for (int i = 0; i < Form->Model()->rowCount(); ++i) r << Form->Model()->index(i, 0).data().toString();
        return r;
    }
    // A real click on the name of a row in the view on show (Ctrl adds to the selection).
    void ClickRow(const QString& Name, Qt::KeyboardModifiers Mods = Qt::NoModifier, bool Double = false) {
        QAbstractItemView* v = Form->FileList();
        const int row = Form->Model()->RowOf(Name);
        ASSERT_GE(row, 0) << Name.toStdString();
        const QModelIndex i = Form->Model()->index(row, 0);
        // Scrolled into view first, since the rectangle of a row out of sight lies outside the
        // viewport and a click there would miss it.
        v->scrollTo(i);
        const QPoint at = v->visualRect(i).center();
        // The plain click comes first, as with a real mouse, so the row is already the selected
        // one when the double click arrives.
        if (Double) {
            QTest::mouseClick(v->viewport(), Qt::LeftButton, Mods, at);
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, Mods, at);
        } else {
            QTest::mouseClick(v->viewport(), Qt::LeftButton, Mods, at);
        }
    }
    void ClickHeader(int Column) {
        QHeaderView* h = Form->ReportView1->header();
        // The section's left edge is taken in viewport coordinates, which allows for a header
        // scrolled sideways; five pixels further in lies within the section.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(Column) + 5, h->height() / 2));
    }
};

TEST_F(TExplorerFixture, FoldersStayFirstBothWaysInDetailsOnly) {
    Form->show();
    Ini->WriteBool(QStringLiteral("Explorer"), QStringLiteral("AlwaysListFoldersFirst"), true);
    Form->ApplyOptions();
    Go(Dir.path());
    // Letter case does not count in the order: "Pack.ZIP" stands between "m.cpp" and "readme",
    // while a comparison by character codes would put the capital P before "a.txt".
    const QStringList asc = {" .. ", "bdir", "data", "zdir", "a.txt", "c.txt", "m.cpp", "Pack.ZIP", "readme"};
    EXPECT_EQ(Rows(), asc);
    // One click is enough to turn the order round, because the list starts out ascending by name.
    // The rows are read right after it with no waiting, so sorting has to be finished when the
    // click returns.
    ClickHeader(0);  // descending by name
    EXPECT_EQ(Form->ReportView1->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    // Each group is reversed within itself: zdir, data, bdir, then readme down to a.txt. The
    // groups do not change places and the parent entry stays on top.
    EXPECT_EQ(Rows(), (QStringList{" .. ", "zdir", "data", "bdir", "readme", "Pack.ZIP", "m.cpp", "c.txt", "a.txt"}));
    // Without the option the list's own order reverses wholly (folders last), the parent entry still on top.
    Ini->WriteBool(QStringLiteral("Explorer"), QStringLiteral("AlwaysListFoldersFirst"), false);
    Form->ApplyOptions();
    EXPECT_EQ(Rows(), (QStringList{" .. ", "readme", "Pack.ZIP", "m.cpp", "c.txt", "a.txt", "zdir", "data", "bdir"}));
    // The sort column and direction survive a refill.
    Reloaded();
    // Row 0 is the parent entry, so row 1 is the first that sorting decides. "readme" there needs
    // both descending order and folders last; a sort fallen back to ascending would give "bdir".
    EXPECT_EQ(Rows().value(1), QStringLiteral("readme"));
    // In the other views the option changes nothing: the same order with and without it.
    Form->SetViewStyle(3);
    const QStringList plain = Rows();
    Ini->WriteBool(QStringLiteral("Explorer"), QStringLiteral("AlwaysListFoldersFirst"), true);
    Form->ApplyOptions();
    EXPECT_EQ(Rows(), plain);
    // Equal to the ascending list although the header was left descending and the option was off
    // when plain was taken: neither the details view's direction nor the option reaches this view.
    EXPECT_EQ(plain, asc);
}

TEST_F(TExplorerFixture, DoubleClickAndEnterOpenEnterAndHandArchivesOn) {
    Form->show();
    Go(Dir.path());
    ClickRow(QStringLiteral("a.txt"), {}, true);
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_EQ(Opened[0], QStringList{P(QStringLiteral("a.txt"))});

    // Any letter case of ".zip" goes to the desktop, never into a tab.
    ClickRow(QStringLiteral("Pack.ZIP"), {}, true);
    EXPECT_EQ(Desktop, QStringList{P(QStringLiteral("Pack.ZIP"))});
    EXPECT_EQ(Opened.size(), 1);

    // Three files and Enter: all three in one go, and the key goes no further.
    ClickRow(QStringLiteral("a.txt"));
    ClickRow(QStringLiteral("c.txt"), Qt::ControlModifier);
    ClickRow(QStringLiteral("m.cpp"), Qt::ControlModifier);
    // Sent straight to the view and handled before sendEvent returns, so the results can be
    // checked at once. An item view by itself answers Return with its activated signal; the flag
    // staying false shows that the key was taken before that handling.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    bool activated = false;
    auto c = QObject::connect(Form->FileList(), &QAbstractItemView::activated, [&activated] { activated = true; });
    QApplication::sendEvent(Form->FileList(), &press);
    QObject::disconnect(c);
    ASSERT_EQ(Opened.size(), 2);
    // Only the number and one member are checked, so the test does not fix the order in which
    // selected files are passed on.
    EXPECT_EQ(Opened[1].size(), 3);
    EXPECT_TRUE(Opened[1].contains(P(QStringLiteral("m.cpp"))));
    EXPECT_FALSE(activated);

    // A folder is entered, " .. " goes up again.
    ClickRow(QStringLiteral("data"), {}, true);
    ASSERT_TRUE(Shows(*Form, P(QStringLiteral("data"))));
    ClickRow(QStringLiteral(".."), {}, true);
    ASSERT_TRUE(Shows(*Form, Dir.path()));
    EXPECT_EQ(Opened.size(), 2);

    // A file gone from disk opens nothing (the list not told of it yet).
    Ini->WriteBool(QStringLiteral("Explorer"), QStringLiteral("AutoRefreshList"), false);
    Form->ApplyOptions();
    QFile::remove(P(QStringLiteral("c.txt")));
    ClickRow(QStringLiteral("c.txt"), {}, true);
    EXPECT_EQ(Opened.size(), 2);
}

TEST_F(TExplorerFixture, HistoryStepsAndDropsTheTail) {
    Form->show();
    const QString a = P(QStringLiteral("zdir")), b = P(QStringLiteral("bdir")), c = P(QStringLiteral("data"));
    Go(a);
    Go(b);
    Go(c);
    // After a, b, c the step back stands on b. Going to the base folder from there cuts off c and
    // appends, so the history ends in a, b, base.
    Form->exNavigatePrevious->trigger();
    ASSERT_TRUE(Shows(*Form, b));
    Go(Dir.path());
    const QStringList h = Form->History();
    ASSERT_GE(h.size(), 3);
    // Just the last three entries are compared, because the panel may have entries from before the
    // first Go.
    EXPECT_EQ(h.mid(h.size() - 3), (QStringList{a, b, Dir.path()}));
    EXPECT_FALSE(h.contains(c));
    // The mouse's back button steps the history too; forward returns.
    QMouseEvent back(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::BackButton, Qt::BackButton, Qt::NoModifier);
    QApplication::sendEvent(Form->FileList()->viewport(), &back);
    ASSERT_TRUE(Shows(*Form, b));
    Form->exNavigateForward->trigger();
    ASSERT_TRUE(Shows(*Form, Dir.path()));
    // Stepping back and forward moves the position within the history and leaves its entries
    // alone; only going to a folder anew changes the list.
    EXPECT_EQ(Form->History(), h);

    // A folder that does not exist is not taken; history and folder stay.
    Form->SetCurrentPath(P(QStringLiteral("nowhere")));
    // The second call names an existing file, which is refused like a missing folder. Both
    // refusals are silent, unlike the failed step back further down, which gives a message.
    Form->SetCurrentPath(P(QStringLiteral("a.txt")));
    EXPECT_EQ(Form->CurrentPath(), Dir.path());
    EXPECT_EQ(Form->History(), h);
    EXPECT_TRUE(Messages.isEmpty());
    // A folder removed since it was visited: Back names it and the reason, and the panel stays.
    ASSERT_TRUE(QDir(b).removeRecursively());
    Form->exNavigatePrevious->trigger();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(b)) << Messages[0].toStdString();
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("does not exist"))) << Messages[0].toStdString();
    EXPECT_EQ(Form->CurrentPath(), Dir.path());
}

TEST_F(TExplorerFixture, FiltersNeverGainDuplicatesOrEmptyEntries) {
    // Split at "|" this gives four pieces, "*.txt", an empty one, "*.cpp" and another empty one;
    // two entries are left when the empty ones are dropped.
    Ini->WriteString(QStringLiteral("Window"), QStringLiteral("ExpFilters"), QStringLiteral("*.txt||*.cpp|"));
    Form->LoadFilters();
    QComboBox* box = Form->FilterComboBox;
    EXPECT_EQ(box->count(), 2);
    // Reads the settings and not the box, so it shows what was really written. The doubled bar in
    // the starting text helps here: a list written out again would have lost it.
    auto stored = [this] { return Ini->ReadString(QStringLiteral("Window"), QStringLiteral("ExpFilters"), QString()); };

    box->setEditText(QStringLiteral("*.txt"));
    QTest::mouseClick(Form->tbFilterAdd, Qt::LeftButton);
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(stored(), QStringLiteral("*.txt||*.cpp|"));  // nothing changed, nothing written

    box->setEditText(QString());
    QTest::mouseClick(Form->tbFilterAdd, Qt::LeftButton);
    box->setEditText(QStringLiteral("*.h;*.hpp"));
    QTest::mouseClick(Form->tbFilterAdd, Qt::LeftButton);
    // The stored list is sorted, with "|" after each entry. A filter of several masks such as
    // "*.h;*.hpp" is one entry, and the attempt to add an empty text has left nothing behind.
    EXPECT_EQ(stored(), QStringLiteral("*.cpp|*.h;*.hpp|*.txt|"));
    box->setEditText(QStringLiteral("*.cpp"));
    QTest::mouseClick(Form->tbFilterDelete, Qt::LeftButton);
    // The second deletion finds no such entry any more and must not take a neighbour in its place.
    box->setEditText(QStringLiteral("*.cpp"));
    QTest::mouseClick(Form->tbFilterDelete, Qt::LeftButton);
    EXPECT_EQ(stored(), QStringLiteral("*.h;*.hpp|*.txt|"));
    for (int i = 0; i < box->count(); ++i) EXPECT_FALSE(box->itemText(i).isEmpty());

    // The box's masks filter the list; folders stay.
    Form->show();
    Go(Dir.path());
    box->setEditText(QStringLiteral("*.TXT; *.cpp"));
    // Masks are split at ";" and the blank after it is dropped; otherwise " *.cpp" would look for
    // names beginning with a blank. The letter case is kept here, yet "*.TXT" still matches a.txt
    // in the list below.
    EXPECT_EQ(Form->Filters(), (QStringList{"*.TXT", "*.cpp"}));
    const QStringList filtered{" .. ", "bdir", "data", "zdir", "a.txt", "c.txt", "m.cpp"};
    // Shows() is no use here: the folder stays the same, so it would be true before the new filter
    // has taken effect. The rows themselves are awaited instead.
    for (int i = 0; i < 500 && Rows() != filtered; ++i) QTest::qWait(10);
    EXPECT_EQ(Rows(), filtered);
    box->setEditText(QString());
    // An empty box stands for "*.*", which lets through names without a dot as well.
    EXPECT_EQ(Form->Filters(), QStringList{"*.*"});
}

TEST_F(TExplorerFixture, FavouritesMenuFromItsFile) {
    QDir().mkpath(Dir.path() + QStringLiteral("/user/Data"));
    // Each line is a name, "|" and a folder. The three lines are a normal favourite, one without a
    // bar and one with an empty name.
    const QString lines = QStringLiteral("Zed|") + P(QStringLiteral("zdir")) + QStringLiteral("\r\nno bar line\r\n|") +
                          P(QStringLiteral("data")) + QStringLiteral("\r\n");
    Touch(Form->FavoritesFile(), "\xEF\xBB\xBF" + lines.toUtf8());
    Form->FillFavoritesMenu();
    Form->FillFavoritesMenu();  // filled twice: still one item per line
    QStringList captions;
    QList<QAction*> items;
    for (QAction* a : Form->ElFavoritesMenu->actions()) {
        // The favourites stand before the first separator, so the loop stops there and leaves the
        // menu's other items out.
        if (a->isSeparator()) break;
        captions << a->text();
        items << a;
    }
    // The line without "|" is not shown; the one without a name shows its folder.
    EXPECT_EQ(captions, (QStringList{"Zed", P(QStringLiteral("data"))}));
    Form->show();
    items[1]->trigger();
    ASSERT_TRUE(Shows(*Form, P(QStringLiteral("data"))));

    // Adding keeps the file's lines and its mark.
    InputBoxShown = [](TInputQ& Box) {
        Box.Edit->setText(QStringLiteral("Mine"));
        // The zero timer puts accept() off until the event loop runs, so the hook returns first.
        // With the box as its context, the call is dropped if the box has been destroyed by then.
        QTimer::singleShot(0, &Box, [&Box] { Box.accept(); });
    };
    Form->mFavAdd->trigger();
    // The hook is global and would otherwise answer input boxes in later tests too.
    InputBoxShown = nullptr;
    QFile f(Form->FavoritesFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Triggering the second favourite made "data" the current folder, so "Mine" is stored with
    // that path at the end. The line without a bar is still in the file although the menu leaves
    // it out.
    EXPECT_TRUE(bytes.endsWith(QStringLiteral("no bar line\r\n|%1\r\nMine|%1\r\n").arg(P(QStringLiteral("data"))).toUtf8()));
    EXPECT_EQ(Form->ElFavoritesMenu->actions().value(2)->text(), QStringLiteral("Mine"));
}

TEST_F(TExplorerFixture, HiddenColumnAndViewSurviveANewPanel) {
    Form->show();
    Form->SetColumnShown(ecOwner, false);
    Form->SetColumnShown(ecPermissions, false);
    // Permissions is switched twice but appears once in the stored text, with its last state.
    // Columns that were not switched are not listed.
    Form->SetColumnShown(ecPermissions, true);
    EXPECT_EQ(Ini->ReadString(QStringLiteral("Explorer"), QStringLiteral("Columns"), QString()),
              QStringLiteral("System.FileOwner=0|Unix.Permissions=1|"));
    Form->SetViewStyle(1);
    EXPECT_EQ(Ini->ReadInteger(QStringLiteral("SidePanelExplorer1"), QStringLiteral("ExplorerViewStyle"), 4), 1);
    // The old panel is gone before the new one is made, so the hidden column and the view style
    // can only have come from the settings.
    Form.reset();
    Form = Make();
    Form->show();
    EXPECT_TRUE(Form->ReportView1->header()->isSectionHidden(ecOwner));
    EXPECT_FALSE(Form->ReportView1->header()->isSectionHidden(ecPermissions));
    EXPECT_EQ(Form->ViewStyle(), 1);
    EXPECT_TRUE(Form->fmvIcons->isChecked());
    // The second panel has its own view key.
    auto second = Make(QStringLiteral("Explorer2"));
    second->show();
    // Nothing was written for "SidePanelExplorer2", so the second panel starts with style 4 while
    // the first one has 1.
    EXPECT_EQ(second->ViewStyle(), 4);
}

TEST_F(TExplorerFixture, ShowingDuringAThemeChangeDoesNothing) {
    ThemeChanging = true;
    // A value other than the starting 4 makes the reading visible: the style stays 4 through the
    // show during the theme change and becomes 2 at the next ordinary one, which is also the first
    // to be counted.
    Ini->WriteInteger(QStringLiteral("SidePanelExplorer1"), QStringLiteral("ExplorerViewStyle"), 2);
    Form->show();
    EXPECT_EQ(Form->ShownCount(), 0);
    EXPECT_EQ(Form->ViewStyle(), 4);
    Form->hide();
    ThemeChanging = false;
    Form->show();
    EXPECT_EQ(Form->ShownCount(), 1);
    EXPECT_EQ(Form->ViewStyle(), 2);
}

TEST_F(TExplorerFixture, OpenFilesAreBoldInTheBlendedTint) {
    // Floor division: white text gives 188 and 237 (not 189 and 238), black 126, 59, 109.
    EXPECT_EQ(TQvExplorerForm::OpenFileColor(Qt::white), QColor(255, 188, 237));
    EXPECT_EQ(TQvExplorerForm::OpenFileColor(Qt::black), QColor(126, 59, 109));
    Form->show();
    Go(Dir.path());
    // Added after the folder was read and with no reload, so whether a file is open must not be
    // settled when the list is filled.
    OpenSet.insert(P(QStringLiteral("a.txt")));
    QAbstractItemView* v = Form->FileList();
    // Each call builds a new option from the view's own font, so bold can only come from the
    // delegate. The text colour is set to black to make the expected tint the (126, 59, 109) from
    // above, whatever palette the system has.
    auto option = [&](const QString& Name) {
        QStyleOptionViewItem o;
        o.initFrom(v);
        o.palette.setColor(QPalette::Text, Qt::black);
        const QModelIndex i = Form->Model()->index(Form->Model()->RowOf(Name), 0);
        // The delegate's paint options, as the view asks for them.
        struct TProbe : QStyledItemDelegate {
            using QStyledItemDelegate::initStyleOption;
        };
        static_cast<TProbe*>(static_cast<QStyledItemDelegate*>(v->itemDelegate()))->initStyleOption(&o, i);
        return o;
    };
    EXPECT_TRUE(option(QStringLiteral("a.txt")).font.bold());
    EXPECT_EQ(option(QStringLiteral("a.txt")).palette.color(QPalette::Text), QColor(126, 59, 109));
    EXPECT_FALSE(option(QStringLiteral("c.txt")).font.bold());
    Ini->WriteBool(QStringLiteral("Explorer"), QStringLiteral("HighlightOpen"), false);
    Form->ApplyOptions();
    EXPECT_FALSE(option(QStringLiteral("a.txt")).font.bold());
}

TEST_F(TExplorerFixture, OptionsDialogWritesItsKeysAndNamesTheFont) {
    Ini->WriteBool(QStringLiteral("Explorer"), QStringLiteral("GUIFont"), false);
    Ini->WriteString(QStringLiteral("Explorer"), QStringLiteral("FileListFont"), QStringLiteral("DejaVu Sans"));
    Ini->WriteInteger(QStringLiteral("Explorer"), QStringLiteral("FileListFontSize"), 12);
    Ini->WriteBool(QStringLiteral("Explorer"), QStringLiteral("FileListFontBold"), true);
    QString caption;
    bool fontButton = true, selectChosen = false;
    // Takes the place of the font dialog: the chosen font is handed back through the reference,
    // and true means that it was accepted.
    TExplorerOptions::FontAnswer = [](QFont& F) {
        F = QFont(QStringLiteral("DejaVu Serif"), 9);
        F.setItalic(true);
        return true;
    };
    TQvExplorerForm::OptionsShown = [&](TExplorerOptions& D) {
        // The state is noted before anything is clicked and compared once the dialog is done. The
        // caption is extended after the font choice, so one string holds the text before and
        // after, parted by "|".
        caption = D.rbSelectFont->text();
        fontButton = D.btnFileListFont->isEnabled();
        selectChosen = D.rbSelectFont->isChecked();
        // The radio button is already checked, so this click changes no state and sends clicked
        // but not toggled. It has to enable the font button all the same, as a disabled button
        // would ignore the next click.
        QTest::mouseClick(D.rbSelectFont, Qt::LeftButton);
        QTest::mouseClick(D.btnFileListFont, Qt::LeftButton);
        caption += u'|' + D.rbSelectFont->text();
        D.cbAutoRefresh->setChecked(false);
        D.cbHighlightOpen->setChecked(false);
        D.cbShowHidden->setChecked(false);
        D.cbShowHints->setChecked(true);
        D.cbFoldersFirst->setChecked(true);
        return true;
    };
    Form->exOptionsClick();
    // The hooks are static and this one refers to local variables, so it must be cleared before
    // the test ends.
    TQvExplorerForm::OptionsShown = nullptr;
    TExplorerOptions::FontAnswer = nullptr;
    EXPECT_EQ(caption, QStringLiteral("Select font (DejaVu Sans, 12, bold)|Select font (DejaVu Serif, 9, italic)"));
    EXPECT_FALSE(fontButton);
    EXPECT_TRUE(selectChosen);
    const QString s = QStringLiteral("Explorer");
    // FileListFontBold was set to true above and has to come back as 0, because the newly chosen
    // font is italic but not bold. The fallback "?" used below makes a key that was not written
    // fail the comparison.
    const QList<std::pair<const char*, const char*>> expected = {
        {"AutoRefreshList", "0"}, {"HighlightOpen", "0"}, {"GUIFont", "0"}, {"SystemFont", "0"},
        {"ShowHidden", "0"}, {"ShowHints", "1"}, {"AlwaysListFoldersFirst", "1"}, {"FileListFont", "DejaVu Serif"},
        {"FileListFontSize", "9"}, {"FileListFontBold", "0"}, {"FileListFontItalic", "1"}};
    for (const auto& [k, v] : expected)
        EXPECT_EQ(Ini->ReadString(s, QString::fromLatin1(k), QStringLiteral("?")), QString::fromLatin1(v)) << k;
    // The form already has the new values without a call of ApplyOptions here, so accepting the
    // dialog applies them as well as storing them.
    EXPECT_TRUE(Form->FoldersFirst());
    EXPECT_FALSE(Form->HighlightOpen());
    EXPECT_EQ(Form->ListView1->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(Form->ListView1->font().italic());

    // Cancel writes nothing.
    TQvExplorerForm::OptionsShown = [](TExplorerOptions& D) {
        D.cbShowHints->setChecked(false);
        // False stands for Cancel. The box was changed just before, so the stored "1" shows that
        // the dialog's state is not written unless it is accepted.
        return false;
    };
    Form->exOptionsClick();
    TQvExplorerForm::OptionsShown = nullptr;
    EXPECT_EQ(Ini->ReadString(s, QStringLiteral("ShowHints"), QString()), QStringLiteral("1"));
}

TEST_F(TExplorerFixture, ThumbnailsArriveScaledFromTheWorker) {
    // Twice as wide as high, to show that the proportions are kept: 200 shrinks to 96, a factor of
    // 0.48, and 100 becomes 48.
    QImage img(200, 100, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(P(QStringLiteral("pic.png"))));
    Touch(P(QStringLiteral("bad.png")), "not a picture");
    Form->show();
    Go(Dir.path());
    Form->SetViewStyle(0);
    TExplorerListModel* m = Form->Model();
    QList<int> changed;
    QObject::connect(m, &QAbstractItemModel::dataChanged, [&changed](const QModelIndex& From, const QModelIndex&, const QList<int>& Roles) {
        // Only changes that name the decoration role are noted, so other updates of a row are not
        // taken for an arriving picture.
        if (Roles.contains(Qt::DecorationRole)) changed << From.row();
    });
    const QModelIndex pic = m->index(m->RowOf(QStringLiteral("pic.png")), 0);
    const QModelIndex bad = m->index(m->RowOf(QStringLiteral("bad.png")), 0);
    // Asked first, the row shows its type icon at once; the picture follows from the worker.
    EXPECT_FALSE(pic.data(Qt::DecorationRole).value<QIcon>().isNull());
    // The result is ignored; asking is what matters. Without it the later check that this row
    // never reported a picture would prove nothing.
    bad.data(Qt::DecorationRole);
    for (int i = 0; i < 500 && !changed.contains(pic.row()); ++i) QTest::qWait(10);
    ASSERT_TRUE(changed.contains(pic.row()));
    const QIcon icon = pic.data(Qt::DecorationRole).value<QIcon>();
    ASSERT_FALSE(icon.availableSizes().isEmpty());
    EXPECT_EQ(icon.availableSizes().first(), QSize(96, 48));
    // A file that is no picture keeps its type icon.
    EXPECT_FALSE(bad.data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(changed.contains(bad.row()));
    // The details view shows type icons only.
    Form->SetViewStyle(4);
    // value(0) gives an invalid size when the icon lists none, so the comparison holds in that
    // case too.
    EXPECT_NE(pic.data(Qt::DecorationRole).value<QIcon>().availableSizes().value(0), QSize(96, 48));
}

TEST_F(TExplorerFixture, PathBoxGoesToTypedFoldersAndExplorerShowsTheSelection) {
    Form->show();
    Go(Dir.path());
    Form->mxComboBox->trigger();
    EXPECT_TRUE(Form->Combobox1->isVisibleTo(Form.get()));
    // The box lists the folder and its parents.
    EXPECT_EQ(Form->Combobox1->itemText(0), Dir.path());
    EXPECT_EQ(Form->Combobox1->itemText(1), QFileInfo(Dir.path()).absolutePath());
    QLineEdit* edit = Form->Combobox1->lineEdit();
    // The trailing slash is typed on purpose: the panel has to end up with the path without it,
    // since Shows compares the text exactly.
    edit->setText(P(QStringLiteral("zdir")) + u'/');
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(Shows(*Form, P(QStringLiteral("zdir"))));
    // A path that is no folder is not taken; the box shows the folder again.
    edit->setText(P(QStringLiteral("a.txt")));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(Form->CurrentPath(), P(QStringLiteral("zdir")));
    EXPECT_EQ(edit->text(), P(QStringLiteral("zdir")));

    // "Explorer": the folder without a selection, the selected item with one.
    Go(Dir.path());
    // Any selection left over would send an item to the file manager instead of the folder.
    Form->FileList()->clearSelection();
    Form->mxExplorer->trigger();
    ClickRow(QStringLiteral("m.cpp"));
    Form->mxExplorer->trigger();
    EXPECT_EQ(Shown, (QStringList{Dir.path(), u'*' + P(QStringLiteral("m.cpp"))}));
}

TEST(ExplorerFolderReader, MasksHiddenItemsAndParentEntry) {
    QTemporaryDir dir;
    // A folder named like a source file: it turns up in each case below, even for "*.h" and
    // "*.hx", which shows that masks apply to files and not to folders.
    QDir(dir.path()).mkdir(QStringLiteral("sub.cpp"));
    for (const char* s : {"Makefile", "x.CPP", "y.cpp", ".hidden", "z.h"}) Touch(dir.path() + u'/' + QString::fromLatin1(s));
    struct TCase {
        QStringList Masks;
        bool Hidden;
        QStringList Names;  // sorted, without the parent entry
    };
    // "*.*" also takes "Makefile", which has no dot; "*.cpp" takes "x.CPP" whatever its case; "?"
    // stands for one character; and "*.hx" must not take "z.h", so a mask has to fit the whole
    // name.
    const TCase cases[] = {
        {{"*.*"}, true, {".hidden", "Makefile", "sub.cpp", "x.CPP", "y.cpp", "z.h"}},
        {{"*.cpp"}, false, {"sub.cpp", "x.CPP", "y.cpp"}},
        {{"*.h", "Make*"}, false, {"Makefile", "sub.cpp", "z.h"}},
        {{"?.h"}, false, {"sub.cpp", "z.h"}},
        {{"*.hx"}, false, {"sub.cpp"}},
    };
    for (const TCase& c : cases) {
        std::vector<TExplorerEntry> e;
        QString error;
        ASSERT_TRUE(ReadExplorerFolder(dir.path(), TExplorerMasks(c.Masks), c.Hidden, e, error));
        ASSERT_FALSE(e.empty());
        EXPECT_TRUE(e.front().Parent);
        QStringList names;
        // Starts at 1 because entry 0 is the parent, as checked just above. The names are then
        // sorted here, so the test does not depend on the order in which the reader returns them.
        for (std::size_t i = 1; i < e.size(); ++i) names << e[i].Name;
        names.sort(Qt::CaseInsensitive);
        EXPECT_EQ(names, c.Names) << c.Masks.join(u';').toStdString();
    }
    std::vector<TExplorerEntry> e;
    QString error;
    EXPECT_FALSE(ReadExplorerFolder(dir.path() + QStringLiteral("/none"), TExplorerMasks(), true, e, error));
    EXPECT_FALSE(error.isEmpty());
    // The root has nothing above it, so no parent entry may lead its list. An empty result is
    // allowed for, as front() must not be called on it.
    ASSERT_TRUE(ReadExplorerFolder(QStringLiteral("/"), TExplorerMasks(), true, e, error));
    EXPECT_TRUE(e.empty() || !e.front().Parent);
    // Octal file modes: 040000 marks a directory, shown as "d", and 0100000 a regular file, shown
    // as "-". The last three digits are owner, group and others: 7 is rwx, 5 is r-x, 6 is rw-, 4
    // is r-- and 0 is ---.
    EXPECT_EQ(ExplorerPermissionText(040755), QStringLiteral("drwxr-xr-x"));
    EXPECT_EQ(ExplorerPermissionText(0100640), QStringLiteral("-rw-r-----"));
}

}  // namespace
