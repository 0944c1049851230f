// The program-wide open and save dialog: its accessor rules, Init, the encoding lists and their preselection,
// runs through the dialog's own widgets and keys, and the template folders.
#include "app/dialogs/DialogEnvironment.h"
#include "app/dialogs/FileDialogColumns.h"
#include "app/dialogs/OpenSaveDialog.h"

#include "common/MemIni.h"
#include "common/unitCharsetMap.h"
#include "platform/AnsiCodePage.h"
#include "platform/FileTypeName.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <QApplication>

// Readable failures; both files of the suite may share one batch.
#ifndef QV_DIALOGS_TEST_PRINTTO
#define QV_DIALOGS_TEST_PRINTTO
// GoogleTest finds PrintTo through the namespace of the argument's type, so this stays in the
// global namespace beside QString; inside the unnamed namespace below it would not be found. The
// quotes make an empty text visible in a failure.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
#endif

namespace {

// The language texts the dialogs read, as the shipped English file words them.
struct TOpenSaveFixture : ::testing::Test {
    // GoogleTest builds a new fixture for each test, so every test starts with an empty folder,
    // which goes away with its content when the fixture is destroyed.
    QTemporaryDir Dir;
    void SetUp() override {
        // Section and key are joined with a slash and looked up; a text that is not listed comes
        // back as the caller's default D. An expected caption is therefore either one of these or
        // the default in the dialog's own code.
        DialogEnvironment().ReadText = [](const QString& S, const QString& K, const QString& D) {
            const QString key = S + u'/' + K;
            if (key == "Misc/123") return QStringLiteral("no BOM");
            if (key == "Misc/120") return QStringLiteral("Auto Detect");
            if (key == "Templates/013") return QStringLiteral("&Encoding:");
            if (key == "FTP/102") return QStringLiteral("Open as &read-only");
            if (key == "FTP/486") return QStringLiteral("As &Binary");
            if (key == "Misc/475") return QStringLiteral("Add to the recent files list");
            return D;
        };
    }
    // Both hooks outlive a test, and the callback may hold references to locals of the test body.
    // They are reset here so that the next test neither calls into a dead stack frame nor reads
    // these texts.
    void TearDown() override {
        TOpenSaveDialog::DialogShown = nullptr;
        DialogEnvironment() = TDialogEnvironment();
    }
    // Acts on the dialog once its modal run has started.
    static void WhenShown(std::function<void(TFileDialog&)> Act) {
        // The modal run blocks the test, so the test's steps must be queued before it starts. The
        // zero timer fires from the dialog's own event loop, and with D as its context it is
        // dropped if the dialog dies first. Act is copied because this function has returned by
        // then. The hook stays set, so a second run in the same test replaces it first.
        TOpenSaveDialog::DialogShown = [Act](TFileDialog& D) {
            QTimer::singleShot(0, &D, [&D, Act] {
                QTest::qWaitForWindowExposed(&D);
                Act(D);
            });
        };
    }
    // Goes through the name field as a user would: the old name is selected so that the typed one
    // replaces it, and Return confirms. The field is found by the object name Qt's own widget
    // dialog gives it, so a native dialog would not do here.
    static void TypeAndConfirm(TFileDialog& D, const QString& Name) {
        auto* edit = D.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(edit);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, Name);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Returns the path with forward slashes, the form in which the tests compare it with the
    // dialog's Files and FileName.
    QString Put(const QString& Name, const QByteArray& Bytes = "x") {
        PutTestFile(Dir.path() + u'/' + Name, Bytes);
        return Dir.path() + u'/' + Name;
    }
};

TEST_F(TOpenSaveFixture, AccessorsFollowTheirRules) {
    // A leading dot is added when it is missing and not doubled when it is there; an empty
    // extension stays empty instead of becoming a lone dot. With "tar.gz" the inner dot does not
    // count as the leading one, so the result is ".tar.gz".
    TOpenSaveDialog d;
    EXPECT_EQ(d.DefaultExt(), ".txt") << "after creation";
    const struct {
        const char* In;
        const char* Out;
    } exts[] = {{"txt", ".txt"}, {".txt", ".txt"}, {"", ""}, {"tar.gz", ".tar.gz"}};
    for (const auto& e : exts) {
        d.SetDefaultExt(QString::fromLatin1(e.In));
        EXPECT_EQ(d.DefaultExt(), QString::fromLatin1(e.Out)) << e.In;
    }

    const int ansi = AnsiCodePage::SystemAnsiCodePage();
    // Code page 0 stands for the system's ANSI page, and the name must be that of the real page.
    d.SetCodePage(0);
    EXPECT_EQ(d.CharsetName(), unitCharsetMap::CodePageToName(ansi));
    EXPECT_NE(d.CharsetName(), "System Default");
    d.SetCodePage(1201);
    EXPECT_EQ(d.CharsetName(), unitCharsetMap::CodePageToName(1201));

    // A marked name is stored bare and turns the mark off; a plain one leaves it.
    const struct {
        int CodePage;
        bool Marked;
    } names[] = {{65001, true}, {1200, true}, {1201, true}, {65001, false}, {1252, false}};
    for (const auto& n : names) {
        const QString bare = unitCharsetMap::CodePageToName(n.CodePage);
        // Mark and code page are put back to known values in each round, so what is read
        // afterwards comes from SetCharsetName. For {65001, true} the name ends in " [no BOM]":
        // the suffix is cut, UnicodeBOM goes from true to false and the code page from 50001 to
        // 65001. For {1252, false} UnicodeBOM stays true.
        d.UnicodeBOM = true;
        d.SetCodePage(50001);
        d.SetCharsetName(n.Marked ? bare + " [no BOM]" : bare);
        EXPECT_EQ(d.CharsetName(), bare);
        EXPECT_EQ(d.UnicodeBOM, !n.Marked) << n.CodePage;
        EXPECT_EQ(d.CodePage(), n.CodePage);
    }
    // The automatic entry, whatever its text, and an unknown name are 50001.
    for (const char* name : {"Auto-Detect", "Auto Detect", "Automatisch erkennen", "no such encoding"}) {
        d.SetCharsetName(QString::fromUtf8(name));
        EXPECT_EQ(d.CodePage(), 50001) << name;
    }
}

TEST_F(TOpenSaveFixture, InitResetsTheRunAndKeepsTheWorkingState) {
    TOpenSaveDialog d;
    // The fields up to Files get values that differ from what Init must leave, so a forgotten
    // reset shows. From SetCodePage on come the ones that have to survive: they carry the user's
    // choices from one run to the next.
    d.InitialDir = "/tmp";
    d.Filter = "A|*.a";
    d.SetDefaultExt("a");
    d.EncodingIndex = 3;
    d.FilterIndex = 2;
    d.FileName = "/tmp/x";
    d.Files = {"/tmp/x"};
    d.SetCodePage(1201);
    d.ReadOnly = d.Binary = true;
    d.AddToMRU = false;
    d.UnicodeBOM = true;
    d.Title = "Save As";
    d.Init();
    EXPECT_TRUE(d.InitialDir.isEmpty());
    EXPECT_TRUE(d.Filter.isEmpty());
    EXPECT_TRUE(d.DefaultExt().isEmpty());
    // Both indexes fall back to -1, which is no valid choice in either count: encodings count from
    // 0, filters from 1. A caller that wants a preselection therefore sets them after Init, as the
    // text open test does.
    EXPECT_EQ(d.EncodingIndex, -1);
    EXPECT_EQ(d.FilterIndex, -1);
    EXPECT_TRUE(d.FileName.isEmpty());
    EXPECT_TRUE(d.Files.isEmpty());
    EXPECT_EQ(d.CodePage(), 1201);
    EXPECT_EQ(d.CharsetName(), unitCharsetMap::CodePageToName(1201));
    EXPECT_TRUE(d.ReadOnly && d.Binary && d.UnicodeBOM);
    EXPECT_FALSE(d.AddToMRU);
    EXPECT_EQ(d.Title, "Save As");
}

TEST_F(TOpenSaveFixture, EncodingListsStartWithTheirFixedEntries) {
    TOpenSaveDialog d;
    const QString ansi = unitCharsetMap::CodePageToName(AnsiCodePage::SystemAnsiCodePage()),
                  utf8 = unitCharsetMap::CodePageToName(65001), utf16 = unitCharsetMap::CodePageToName(1200),
                  be = unitCharsetMap::CodePageToName(1201);
    // More than five entries are asked for, so the list has to go on after its fixed head.
    ASSERT_GT(d.Encodings().size(), 5);
    // The positions matter: EncodingIndex counts in this list, so 4 is UTF-16 big-endian. The
    // first entry is the fixed "Auto-Detect" even though the language text is "Auto Detect"; the
    // translated one appears in the dialog's list box.
    EXPECT_EQ(d.Encodings().mid(0, 5), (QStringList{"Auto-Detect", ansi, utf8, utf16, be}));
    const QStringList save = d.EncodingsSave();
    ASSERT_GT(save.size(), 7);
    // Saving has no automatic entry, and the Unicode encodings come in pairs, with the mark first
    // and without it second. This gives the indexes used by the save tests below: 1 and 2 for
    // UTF-8, 3 and 4 for UTF-16, 5 and 6 for big-endian.
    EXPECT_EQ(save.mid(0, 7), (QStringList{ansi, utf8, utf8 + " [no BOM]", utf16, utf16 + " [no BOM]", be, be + " [no BOM]"}));
    // Beyond the seven fixed entries no name carries a bracketed suffix. The size check above
    // keeps this from passing on an empty rest.
    EXPECT_FALSE(save.mid(7).join(u'|').contains(u'['));
}

// The detail list at the dialog's own size: Size, Type and Date as wide as their texts ("158 bytes", "HTML
// document", a date with seconds), a name still room beside them, and the dialog inside its screen. Qt's sample
// widths cut them to "158...tes", "HT…nt" and "31 Dec…:23:17".
TEST_F(TOpenSaveFixture, DetailColumnsShowWhatTheyHoldAtTheDialogsOwnSize) {
    PutTestFile(Dir.filePath("page.html"), QByteArray("<html><body>x</body></html>"));
    // 158 bytes give a size text with a unit word, longer than a bare number. The long file name
    // below competes with the other columns for the width.
    PutTestFile(Dir.filePath("data.bin"), QByteArray(158, 'x'));
    PutTestFile(Dir.filePath("a rather long file name for the name column.txt"), QByteArray("x"));
    TFileDialog d(nullptr);
    d.setViewMode(QFileDialog::Detail);
    d.setDirectory(Dir.path());
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // Qt's widget dialog names its detail list "treeView"; there is no public accessor for it.
    auto* tree = d.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(tree);
    // The list's own measure of its texts (public on the base class).
    const QAbstractItemView* view = tree;
    const QModelIndex root = tree->rootIndex();
    // The file system model reads the folder in the background, so the rows turn up some time
    // after the dialog is shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->model()->rowCount(root) == 3; }, 10000));
    // The sizes and types are read after the names.
    QTest::qWait(200);
    // Column fitting may be queued behind the arrival of the data; the pending events are worked
    // off before the widths are measured.
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    QHeaderView* header = tree->header();
    int others = 0;
    // Column 0 is the name; 1 to 3 are Size, Type and Date. Their widths are summed so that the
    // room left for the name can be checked afterwards.
    for (int c = 1; c < 4; ++c) {
        ASSERT_FALSE(header->isSectionHidden(c));
        others += header->sectionSize(c);
        QStringList texts;
        for (int r = 0; r < 3; ++r) texts << tree->model()->index(r, c, root).data().toString();
        EXPECT_GE(header->sectionSize(c), view->sizeHintForColumn(c)) << texts.join(" | ").toStdString();
    }
    // What the three columns leave of the viewport must hold a name of about twenty letters,
    // measured in the list's own font so that the check does not depend on the font size.
    EXPECT_GE(tree->viewport()->width() - others, tree->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 20);
    ASSERT_TRUE(d.screen());
    // The frame geometry includes the title bar and borders, and the available geometry leaves out
    // task bars, so the whole window has to be reachable.
    EXPECT_TRUE(d.screen()->availableGeometry().contains(d.frameGeometry())) << d.frameGeometry().width();
    // Another folder's entries are fitted too.
    QDir().mkpath(Dir.filePath("sub"));
    PutTestFile(Dir.filePath("sub/an image of the folder.png"), QByteArray(123456, 'x'));
    d.setDirectory(Dir.filePath("sub"));
    // The root index is asked for again because the new folder has another one; the earlier root
    // still points at the first folder.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->model()->rowCount(tree->rootIndex()) == 1; }, 10000));
    QTest::qWait(200);
    QApplication::processEvents();
    EXPECT_GE(header->sectionSize(1), view->sizeHintForColumn(1))
        << tree->model()->index(0, 1, tree->rootIndex()).data().toString().toStdString();
}

// The Type column names each file from its name: the dialog's model asks for every entry of each folder it lists
// (the one shown and those the name field completes) on the window thread, and Qt's own provider opened and read
// each file whose name says too little, which held the dialog for seconds in a folder of thousands. A file that
// reads as PDF or HTML but is not named so keeps the type its name gives. Both ways a dialog is made: ours, and a
// plain QFileDialog (the static getters') fitted by the application-wide filter as it shows.
TEST_F(TOpenSaveFixture, TypesComeFromTheNamesNotFromTheContents) {
    // Three disagreements between name and content: PDF bytes without an extension, HTML under an
    // unknown extension, and plain words under .html.
    PutTestFile(Dir.filePath("report"), QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n"));
    PutTestFile(Dir.filePath("notes.zzq"), QByteArray("<!DOCTYPE html><html><head><title>x</title></head></html>"));
    PutTestFile(Dir.filePath("page.html"), QByteArray("plain words"));
    QDir().mkpath(Dir.filePath("sub"));
    // The database looks into a file when its name does not settle the type. The two assertions
    // below make sure that content and name really give different answers here; otherwise the
    // column checks would prove nothing.
    const QMimeDatabase db;
    // By content the first two are something else: that is what the column must not show.
    ASSERT_NE(db.mimeTypeForFile(Dir.filePath("report")).comment(), FileTypeName("report"));
    ASSERT_NE(db.mimeTypeForFile(Dir.filePath("notes.zzq")).comment(), FileTypeName("notes.zzq"));
    // An extension without a known type is shown as itself in capitals.
    EXPECT_EQ(FileTypeName("notes.zzq"), "ZZQ");
    QObject filterOwner;
    // The filter must be in place before the plain QFileDialog is shown, since it fits the dialog
    // at that moment. Its owner is declared outside the loop and so outlives both dialogs.
    FileDialogColumns::InstallForAllDialogs(&filterOwner);
    for (const bool ours : {true, false}) {
        SCOPED_TRACE(ours ? "TFileDialog" : "QFileDialog");
        std::unique_ptr<QFileDialog> d;
        if (ours) d = std::make_unique<TFileDialog>(nullptr);
        else {
            d = std::make_unique<QFileDialog>(nullptr, QString(), Dir.path());
            // A native dialog would have neither the tree view nor the model that this test reads.
            d->setOption(QFileDialog::DontUseNativeDialog, true);
        }
        d->setViewMode(QFileDialog::Detail);
        d->setDirectory(Dir.path());
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        auto* tree = d->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_TRUE(tree);
        const QAbstractItemModel* model = tree->model();
        // Finds the row by its name in column 0 and gives the Type text of column 2, so the sort
        // order does not matter. A name not listed yet gives an empty text, which lets the wait
        // below use the same function.
        const auto typeOf = [&](const QString& Name) {
            const QModelIndex root = tree->rootIndex();
            for (int r = 0; r < model->rowCount(root); ++r)
                if (model->index(r, 0, root).data().toString() == Name) return model->index(r, 2, root).data().toString();
            return QString();
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return !typeOf("report").isEmpty() && !typeOf("sub").isEmpty(); }, 10000));
        for (const char* name : {"report", "notes.zzq", "page.html"})
            EXPECT_EQ(typeOf(name), FileTypeName(name)) << name;
        EXPECT_EQ(typeOf("page.html"), db.mimeTypeForName("text/html").comment());
        // A folder keeps the type Qt's icon provider gives it; the naming rule is for files.
        EXPECT_EQ(typeOf("sub"), QFileIconProvider().type(QFileInfo(Dir.filePath("sub"))));
        // Taking the types from names must not cost the entries their icons.
        EXPECT_FALSE(model->index(0, 0, tree->rootIndex()).data(Qt::DecorationRole).value<QIcon>().isNull());
    }
}

// The filter text is a chain of name|masks pairs. Semicolons between masks become spaces and *.*
// becomes *, which also matches names without a dot. A last name without masks is dropped, a
// closing bar adds nothing, and masks already written in a name stay there beside the real ones.
TEST_F(TOpenSaveFixture, FiltersBecomeQtFilters) {
    const struct {
        const char* In;
        QStringList Out;
    } cases[] = {
        {"Text Files|*.txt;*.nfo|All Files|*.*", {"Text Files (*.txt *.nfo)", "All Files (*)"}},
        {"XML files|*.xml|Broken", {"XML files (*.xml)"}},
        {"Pictures (*.png)|*.png|", {"Pictures (*.png) (*.png)"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(TOpenSaveDialog::QtFilters(QString::fromLatin1(c.In)), c.Out) << c.In;
    // Seven filters are built in; the text open test below picks the seventh.
    EXPECT_EQ(TOpenSaveDialog::QtFilters(TOpenSaveDialog::BuiltInFilter()).size(), 7);
}

TEST_F(TOpenSaveFixture, TextOpenShowsTheListAndBoxesAndTakesTheChoice) {
    const QString file = Put("be.txt");
    TOpenSaveDialog d;
    // Init comes first because it would wipe the folder and both indexes set after it. It also
    // empties Filter, so this run falls back on the built-in filters and FilterIndex 7 is their
    // last one, "Text Files".
    d.Init();
    d.InitialDir = Dir.path();
    d.EncodingIndex = 0;
    d.FilterIndex = 7;
    // Filled while the dialog is open and compared after it has closed, when its widgets can no
    // longer be asked.
    QStringList shown;
    QString filter;
    bool binaryOff = false, recentOn = false;
    WhenShown([&](TFileDialog& D) {
        ASSERT_TRUE(D.cboEncoding && D.chkReadOnly && D.chkBinary && D.chkAddToMRU);
        for (int i = 0; i < 3; ++i) shown << D.cboEncoding->itemText(i);
        filter = D.selectedNameFilter();
        binaryOff = !D.chkBinary->isChecked();
        recentOn = D.chkAddToMRU->isChecked();
        EXPECT_EQ(D.chkReadOnly->text(), "Open as &read-only");
        EXPECT_FALSE(D.chkReadOnly->isChecked());
        D.cboEncoding->setFocus();
        // Down from the automatic entry to the UTF-16 big-endian one, by keys.
        for (int i = 0; i < 4; ++i) QTest::keyClick(D.cboEncoding, Qt::Key_Down);
        // Read-only starts off and the recent files box on, so one click on each turns both round;
        // Binary is not touched and has to come back false.
        QTest::mouseClick(D.chkReadOnly, Qt::LeftButton);
        QTest::mouseClick(D.chkAddToMRU, Qt::LeftButton);
        TypeAndConfirm(D, "be.txt");
    });
    // Returns after the dialog has closed, so the callback has run to its end by the next line.
    ASSERT_TRUE(d.ExecuteOpen(nullptr, false, false, true));
    // The text read from Misc/120, not the fixed "Auto-Detect" of Encodings().
    EXPECT_EQ(shown.value(0), "Auto Detect");
    EXPECT_EQ(shown.value(2), unitCharsetMap::CodePageToName(65001));
    EXPECT_EQ(filter, "Text Files") << "FilterIndex counts from 1; the masks stay behind the name";
    EXPECT_TRUE(binaryOff);
    EXPECT_TRUE(recentOn);
    // Four steps down from entry 0 end on entry 4, which is code page 1201 in the list of the open
    // dialog.
    EXPECT_EQ(d.EncodingIndex, 4);
    EXPECT_EQ(d.CodePage(), 1201);
    EXPECT_TRUE(d.ReadOnly);
    EXPECT_FALSE(d.AddToMRU);
    EXPECT_FALSE(d.Binary);
    EXPECT_EQ(d.Files, QStringList{file});
    EXPECT_EQ(d.FileName, file);
}

TEST_F(TOpenSaveFixture, OpenTakesSeveralFilesAndCancelLeavesTheLastOnes) {
    const QString a = Put("a.txt"), b = Put("b.txt");
    TOpenSaveDialog d;
    d.InitialDir = Dir.path();
    // Several names are typed in quotes with spaces between them, as Qt's name field expects.
    WhenShown([](TFileDialog& D) { TypeAndConfirm(D, "\"b.txt\" \"a.txt\""); });
    ASSERT_TRUE(d.ExecuteOpen(nullptr, false, false, false)) << "several files though MultiSelect is off";
    // Sorted before comparing, so the test does not depend on the order in which the dialog
    // returns the names. FileName still has to be the first of the unsorted list.
    QStringList files = d.Files;
    files.sort();
    EXPECT_EQ(files, (QStringList{a, b}));
    EXPECT_EQ(d.FileName, d.Files.first());
    const QStringList chosen = d.Files;
    EXPECT_FALSE(d.Filter.isEmpty()) << "the built-in filter is kept";

    // Automatic detection, whatever the list says, and Escape cancels.
    d.SetCodePage(1252);
    WhenShown([](TFileDialog& D) { QTest::keyClick(D.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Escape); });
    EXPECT_FALSE(d.ExecuteOpen(nullptr, false, false, true));
    // A cancelled run keeps the files of the last confirmed one, yet the code page is already back
    // to 50001: it is reset for the run itself, not on confirmation.
    EXPECT_EQ(d.Files, chosen);
    EXPECT_EQ(d.CodePage(), 50001);
}

TEST_F(TOpenSaveFixture, SavePreselectsTheDocumentsEncoding) {
    // Index is a place in EncodingsSave(). Code page 1200 without the mark gives 4, with it 3. The
    // ANSI entry has no marked twin, so UnicodeBOM makes no difference there, and 12345 is not in
    // the list and falls back to the first entry.
    const struct {
        int CodePage;
        bool Bom;
        int Index;
    } cases[] = {{65001, true, 1}, {65001, false, 2}, {1200, true, 3}, {1200, false, 4}, {1201, false, 6},
                 {AnsiCodePage::SystemAnsiCodePage(), true, 0}, {12345, false, 0}};
    for (const auto& c : cases) {
        TOpenSaveDialog d;
        d.SetCodePage(c.CodePage);
        d.UnicodeBOM = c.Bom;
        // Two failures are kept apart: -1 means the callback never ran, -2 that the dialog came up
        // without an encoding list.
        int shown = -1;
        WhenShown([&](TFileDialog& D) {
            shown = D.cboEncoding ? D.cboEncoding->currentIndex() : -2;
            D.reject();
        });
        EXPECT_FALSE(d.ExecuteSave(nullptr, true));
        EXPECT_EQ(shown, c.Index) << c.CodePage << " " << c.Bom;
    }
}

TEST_F(TOpenSaveFixture, SaveAddsTheExtensionAndTakesTheEntrysMark) {
    TOpenSaveDialog d;
    d.FileName = Dir.path() + "/old.txt";
    // With no default extension set, the one of the old file name has to be used: "new" becomes
    // "new.txt" because of old.txt.
    d.SetDefaultExt(QString());
    d.SetCodePage(1252);
    d.UnicodeBOM = true;
    // The rows build on one another, since the same dialog object is used throughout. Entry 2
    // turns the mark off, entry 3 must turn it on again, and the ANSI entry must then leave it on.
    // In another order the last two rows would prove less.
    const struct {
        int Entry;
        int CodePage;
        bool Bom;
    } cases[] = {{2, 65001, false}, {3, 1200, true}, {0, AnsiCodePage::SystemAnsiCodePage(), true}};
    for (const auto& c : cases) {
        // A confirmed run fills InitialDir and replaces FileName, so both are put back. With
        // InitialDir empty, the folder has to come from the path in FileName.
        d.InitialDir.clear();
        d.FileName = Dir.path() + "/old.txt";
        WhenShown([&](TFileDialog& D) {
            D.cboEncoding->setCurrentIndex(c.Entry);
            TypeAndConfirm(D, "new");
        });
        ASSERT_TRUE(d.ExecuteSave(nullptr, true));
        EXPECT_EQ(d.FileName, Dir.path() + "/new.txt") << "the old name's extension is the default";
        EXPECT_EQ(d.InitialDir, Dir.path());
        EXPECT_EQ(d.DefaultExt(), ".txt");
        EXPECT_EQ(d.CodePage(), c.CodePage);
        EXPECT_EQ(d.UnicodeBOM, c.Bom) << c.Entry;
    }
}

TEST_F(TOpenSaveFixture, PictureOpenHasAPreviewAndOneFile) {
    // Twice the expected preview in both directions: 400 x 200 must come out as 200 x 100, scaled
    // with its proportions kept.
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(Dir.path() + "/p.png"));
    TOpenSaveDialog d;
    d.InitialDir = Dir.path();
    bool single = false;
    QSize preview;
    WhenShown([&](TFileDialog& D) {
        single = D.fileMode() == QFileDialog::ExistingFile;
        ASSERT_TRUE(D.lblPreview);
        // Stands in for selecting the file in the list. The label is read on the next line, so the
        // preview has to be made while the signal is being handled, not later.
        Q_EMIT D.currentChanged(Dir.path() + "/p.png");
        preview = D.lblPreview->pixmap().size();
        TypeAndConfirm(D, "p.png");
    });
    ASSERT_TRUE(d.ExecuteOpen(nullptr, true, true, false));
    EXPECT_TRUE(single);
    EXPECT_EQ(preview, QSize(200, 100));
    EXPECT_EQ(d.FileName, Dir.path() + "/p.png");
}

TEST_F(TOpenSaveFixture, TemplateFoldersAreMadeOnceAndStayInside) {
    const QString data = Dir.path() + "/data";
    TMemIniFileW ini(Dir.path() + "/settings.ini", 0);
    ini.WriteInteger("Syntaxlist", "Count", 4);
    // Two usable names with two that contain a path separator between them. The bad ones must be
    // passed over without ending the walk, or Python would get no folder.
    ini.WriteString("Syntaxlist", "List", "C++|../Evil|Web/x|Python");
    // Extensions are checked as well: .cpp and .h make files, while "/../../x" and ".." must not.
    ini.WriteString("C++", "Ext", ".cpp|.h|/../../x|..");
    ini.WriteString("Python", "Ext", ".py");
    ini.WriteString("../Evil", "Ext", ".e");
    TOpenSaveDialog::PrepareTemplateFolders(data, &ini);
    // The first five are made whatever the settings say; the C++ and Python ones come from the
    // list above. Each new template holds a single line break.
    const QStringList made = {"Text/Empty.txt", "Ascii/Empty.nfo", "Syntax/Empty.syx", "Language/Empty.ini",
                              "Binary/Empty.bin", "C++/Empty.cpp", "C++/Empty.h", "Python/Empty.py"};
    for (const QString& f : made) EXPECT_EQ(ReadTestFile(data + "/Templates/" + f), QByteArray("\r\n")) << f.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Dir.path() + "/Evil")) << "a name leading out of Templates is skipped";
    EXPECT_FALSE(QFileInfo::exists(data + "/Templates/Web"));
    // Exactly the two usable extensions, so the two bad ones left no file here either.
    EXPECT_EQ(QDir(data + "/Templates/C++").entryList(QDir::Files).size(), 2);
    // A changed template is never written over.
    PutTestFile(data + "/Templates/Text/Empty.txt", "mine");
    // The second run finds the folders in place and must leave existing files as they are.
    TOpenSaveDialog::PrepareTemplateFolders(data, &ini);
    EXPECT_EQ(ReadTestFile(data + "/Templates/Text/Empty.txt"), QByteArray("mine"));
}

}  // namespace
