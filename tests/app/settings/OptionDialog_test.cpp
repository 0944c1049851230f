// The settings dialog through real events on a fixture page bound to a temporary settings file: writes at once,
// loads that run handlers, Apply, OK, Cancel (also after Apply and after a failed write), the close box, the page
// requests, the settings search and the context-help balloon.
#include "app/settings/OptionDialog.h"
#include "tests/app/settings/ApplyProbe.h"
#include "common/MemIni.h"

#include <QCheckBox>
#include <QDir>
#include <QPixmap>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace OptionDialog_test {

// A fresh read of the file on disk.
QString OnDisk(const QString& Path, const char* Section, const char* Key) {
    // A second object over the same path, so the result is what the file holds and not the values
    // the dialog's own settings object keeps in memory. A missing key comes back as the marker
    // text, which no test stores.
    TMemIniFileW f(Path, 1200);
    return f.ReadString(Section, Key, "<absent>");
}

// Owns one dialog, the settings object it works on and the temporary folder of both. Members are
// destroyed in reverse order, so the dialog goes before the settings object and the folder goes
// last. The tests reach the controls of the fixture page through the raw pointers below.
class TOptionDialogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test starts without a
        // folder to write to.
        ASSERT_TRUE(Dir.isValid());
        Path = Dir.filePath("Quillon.ini");
        Make(Path);
    }
    // Replaces the settings object and then the dialog, so a test can call it again to move to
    // another file. Counters and messages are not reset, but a dialog that was never shown has
    // loaded nothing and so has added none.
    void Make(const QString& File) {
        Ini = std::make_unique<TMemIniFileW>(File, 1200);
        Ini->WriteString("Fixture", "Flag", "1");  // the box starts unchecked: the load flips it
        // A path that can't be written throws here. The exception must not leave the method, as
        // the dialog still has to be built on the value held in memory.
        try {
            Ini->UpdateFile();
            Ini->Rename(File, true);
        } catch (const std::exception&) {
            // The failing-write case: the object keeps the value in memory only.
        }
        // Without a text function the dialog keeps its built-in English captions, and the search
        // tests compare against those.
        Recreate(nullptr);
    }
    // Builds a new dialog on the current settings object. The control pointers of the previous
    // dialog are dead afterwards; BuildFixturePage sets them all again, so a test must not keep
    // its own copies across this call.
    void Recreate(TOptionDialog::TReadText Text) {
        Dialog = std::make_unique<TOptionDialog>(nullptr, *Ini, Dir.path(), std::move(Text));
        // Pins the scale to 1 whatever screen the tests run on. The size test replaces this with
        // 144, which makes the factor 1.5.
        Dialog->MonitorDpi = [] { return 96.0; };
        // Messages are collected, so a test can count them and look for a path in their text.
        Dialog->OnShowMessage = [this](const QString& Text) { Messages << Text; };
        Dialog->OnUpdateSettings = [this](bool, bool, bool) { ++Updates; };
        BuildFixturePage();
    }
    // Creates the controls first and binds them afterwards. The binding only ties a control to its
    // section, key and default; the stored value reaches the control when the dialog is shown.
    void BuildFixturePage() {
        // Page 0 is the one the search index names "General", so the entries of this section start
        // with that word. The object name is what findChild uses later to collapse the section.
        TSectionPanel* s = Dialog->AddSection(0, "panelFixture", "Fixture", "001", "Fixture options");
        auto* body = s->Body();
        Check = new QCheckBox("Remember the flag", body);
        RadioA = new QRadioButton("Use the first way", body);
        RadioB = new QRadioButton("Use the second way", body);
        Edit = new QLineEdit(body);
        Spin = new QSpinBox(body);
        // The range has to hold the values the tests set, such as 42 and 3, since a spin box cuts
        // a value outside its range to the nearest end.
        Spin->setRange(0, 100);
        Combo = new QComboBox(body);
        Combo->addItems({"zero", "one", "two"});
        Twin = new QCheckBox("Remember the flag", body);  // same caption on the same page
        // The box inside has the group as its parent and not the section body, so the search index
        // has to descend one level to find it.
        auto* group = new QGroupBox("Grouped", body);
        GroupBox = new QCheckBox("Inside the group", group);
        // The list type is spelled out because the pointers have different classes and a plain
        // braced list would not deduce one. The group comes eighth, at index 7, which the search
        // test expects as its GroupIndex.
        for (QWidget* w : std::initializer_list<QWidget*>{Check, RadioA, RadioB, Edit, Spin, Combo, Twin, group})
            s->BodyLayout()->addWidget(w);
        // The number the context-help test looks up when the help event lands on this box.
        Check->setProperty("HelpContext", 1001);
        // The default is false but the file holds 1, so the first load has to change the box and
        // thereby runs the counting handler.
        Dialog->Bind({lsEditor, 0, Check, nullptr, "Fixture", "Flag", otBool, false, lfChecked, [this] { ++FlagRuns; }, {}});
        // Two buttons share one key: 1 stands for the first and 0 for the second. The key is not
        // in the file, so the default true turns the first one on at the load.
        Dialog->Bind({lsEditor, 0, RadioA, RadioB, "Fixture", "Way", otBool, true, lfRadioPair, [this] { ++WayRuns; }, {}});
        // This control and the next two have no handler and no stored value. A load shows their
        // defaults, and the key appears only after a change.
        Dialog->Bind({lsEditor, 0, Edit, nullptr, "Fixture", "Name", otString, "abc", lfText, nullptr, {}});
        Dialog->Bind({lsEditor, 0, Spin, nullptr, "Fixture", "Count", otInt, 7, lfValue, nullptr, {}});
        Dialog->Bind({lsEditor, 0, Combo, nullptr, "Fixture", "Kind", otInt, 1, lfIndex, nullptr, {}});
    }
    // The events sent by the tests need an exposed window. A fatal check in a helper leaves only
    // the helper, so after a failure here the calling test goes on and reports more errors.
    void Show() {
        Dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
    }
    // Apply need not come on in the same moment as the change, so this keeps the event loop
    // running until the button is enabled or the time is over. The result tells which of the two
    // happened.
    bool ApplyOnWithin(int Ms) { return QTest::qWaitFor([&] { return Dialog->btnApply->isEnabled(); }, Ms); }

    QTemporaryDir Dir;
    QString Path;
    std::unique_ptr<TMemIniFileW> Ini;
    std::unique_ptr<TOptionDialog> Dialog;
    // The dialog owns these through their parent widgets; they are valid until the next Recreate.
    QCheckBox *Check, *Twin, *GroupBox;
    QRadioButton *RadioA, *RadioB;
    QLineEdit* Edit;
    QSpinBox* Spin;
    QComboBox* Combo;
    // The first two count the handlers of the flag and of the radio pair, the third counts the
    // calls that hand the settings to the program.
    int FlagRuns = 0, WayRuns = 0, Updates = 0;
    QStringList Messages;
};

TEST_F(TOptionDialogFixture, EveryChangeIsWrittenAtOnce) {
    Show();
    // The stored 1 turned the box on; the values checked next are the defaults given to Bind.
    EXPECT_TRUE(Check->isChecked());
    EXPECT_TRUE(RadioA->isChecked());
    EXPECT_EQ(Edit->text(), "abc");
    EXPECT_EQ(Spin->value(), 7);
    EXPECT_EQ(Combo->currentIndex(), 1);
    // Loading wrote nothing for the edits, the spin box and the combo.
    EXPECT_FALSE(Ini->ValueExists("Fixture", "Name"));
    EXPECT_FALSE(Ini->ValueExists("Fixture", "Count"));

    // On the indicator: a box's click area ends with its caption.
    auto onBox = [](QWidget* W) { return QPoint(8, W->height() / 2); };
    QTest::mouseClick(Check, Qt::LeftButton, {}, onBox(Check));
    // The box was on after the load, so one click turns it off and the settings object holds 0
    // straight away.
    EXPECT_EQ(Ini->ReadString("Fixture", "Flag", ""), "0");
    QTest::mouseClick(RadioB, Qt::LeftButton, {}, onBox(RadioB));
    EXPECT_EQ(Ini->ReadString("Fixture", "Way", ""), "0");
    Edit->setFocus();
    // Typing goes in at the cursor. End puts it behind "abc" and drops a selection, so "de" gives
    // "abcde" and neither "deabc" nor "de".
    QTest::keyClick(Edit, Qt::Key_End);
    QTest::keyClicks(Edit, "de");
    EXPECT_EQ(Ini->ReadString("Fixture", "Name", ""), "abcde");
    Spin->setFocus();
    // One step up from the default 7 gives 8.
    QTest::keyClick(Spin, Qt::Key_Up);
    EXPECT_EQ(Ini->ReadString("Fixture", "Count", ""), "8");
    Combo->setFocus();
    // One entry down from the default index 1 gives 2. The list need not be open for this.
    QTest::keyClick(Combo, Qt::Key_Down);
    EXPECT_EQ(Ini->ReadString("Fixture", "Kind", ""), "2");
    // Nothing reached the file yet.
    EXPECT_EQ(OnDisk(Path, "Fixture", "Name"), "<absent>");
}

// (It leaves Apply off: see ApplyIsOnOnlyForAChangeSinceTheOpeningOrTheLastApply.)
TEST_F(TOptionDialogFixture, ALoadThatFlipsABoxRunsItsHandler) {
    // Building and binding the page alone is no change, so the button is off before the first
    // opening.
    EXPECT_FALSE(Dialog->btnApply->isEnabled());
    Show();
    EXPECT_EQ(FlagRuns, 1);
    EXPECT_EQ(WayRuns, 1);  // the first radio button came on
    // Unlike an edit, the button that the load switched on also wrote its key, although the file
    // had none. Opening the dialog can therefore change the settings object without any input.
    EXPECT_EQ(Ini->ReadString("Fixture", "Way", ""), "1");
}

TEST_F(TOptionDialogFixture, ApplyWritesAppliesAndDisablesItself) {
    Show();
    QTest::mouseClick(Spin, Qt::LeftButton);
    Spin->setValue(42);
    // Fatal, because a click on a button that is still disabled does nothing and the checks below
    // would then fail for the wrong reason.
    ASSERT_TRUE(ApplyOnWithin(2600));
    QTest::mouseClick(Dialog->btnApply, Qt::LeftButton);
    EXPECT_EQ(OnDisk(Path, "Fixture", "Count"), "42");
    EXPECT_FALSE(Dialog->btnApply->isEnabled());
    EXPECT_EQ(Updates, 1);
    EXPECT_TRUE(Dialog->isVisible());
    // No control of the fixture page is bound to this key, so the save of Apply also carries
    // settings the dialog writes by itself.
    EXPECT_EQ(OnDisk(Path, "EditorMisc", "AutoCompleteDelay"), "-2");
}

// Apply is on only while something was changed since the opening or the last Apply: not after a reopening
// (OK and Cancel both leave the program's own writes behind, the window size among them), not for a load that
// flips a box back after Cancel.
TEST_F(TOptionDialogFixture, ApplyIsOnOnlyForAChangeSinceTheOpeningOrTheLastApply) {
    TApplyProbe probe(*Dialog);
    const auto applyOn = [&] { return probe.ApplyOn(); };
    const auto onBox = [](QWidget* W) { return QPoint(8, W->height() / 2); };
    Show();
    EXPECT_FALSE(applyOn()) << "first opening";
    // BitBtn1 is OK and BitBtn2 is Cancel throughout these tests; their results are Accepted and
    // Rejected.
    QTest::mouseClick(Dialog->BitBtn1, Qt::LeftButton);
    ASSERT_FALSE(Dialog->isVisible());
    applyOn();  // hidden: the size was written meanwhile
    Show();
    EXPECT_FALSE(applyOn()) << "reopened after OK";
    QTest::mouseClick(Check, Qt::LeftButton, {}, onBox(Check));
    EXPECT_TRUE(applyOn()) << "a box changed";
    QTest::mouseClick(Dialog->btnApply, Qt::LeftButton);
    EXPECT_FALSE(applyOn()) << "applied";
    // A text set by code counts as a change just like typed text, which is why many tests skip the
    // keyboard.
    Edit->setText("changed");
    EXPECT_TRUE(applyOn()) << "an edit changed";
    QTest::mouseClick(Dialog->BitBtn2, Qt::LeftButton);
    ASSERT_FALSE(Dialog->isVisible());
    Show();
    EXPECT_FALSE(applyOn()) << "reopened after Cancel";
    // Cancel after a change of the box: the reopening's load turns it back.
    QTest::mouseClick(Check, Qt::LeftButton, {}, onBox(Check));
    ASSERT_TRUE(applyOn());
    QTest::mouseClick(Dialog->BitBtn2, Qt::LeftButton);
    // Taken while the dialog is hidden. The applied flag is 0 here, the last click made the box
    // checked, and Cancel put the settings back to 0 without touching the box. The next load must
    // therefore turn it from checked to unchecked, and that turn must not enable Apply.
    const bool checked = Check->isChecked();
    Show();
    EXPECT_NE(Check->isChecked(), checked);
    EXPECT_FALSE(applyOn()) << "reopened after Cancel with the box changed";
}

// Cancel goes back to the last Apply and not to the opening. It has to refill the existing
// settings object, because a replacement would leave other holders with the dropped values.
TEST_F(TOptionDialogFixture, CancelAfterApplyKeepsAppliedStateInTheSameObject) {
    TMemIniFileW* holder = Ini.get();  // what the documents and commands hold
    Show();
    Edit->setText("applied");
    ASSERT_TRUE(ApplyOnWithin(2600));
    QTest::mouseClick(Dialog->btnApply, Qt::LeftButton);
    Edit->setText("dropped");
    Spin->setValue(3);
    // Before Cancel every holder already sees the unconfirmed value, as changes are written to the
    // shared object at once.
    EXPECT_EQ(holder->ReadString("Fixture", "Name", ""), "dropped");
    QTest::mouseClick(Dialog->BitBtn2, Qt::LeftButton);
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(Dialog->result(), QDialog::Rejected);
    EXPECT_EQ(holder->ReadString("Fixture", "Name", ""), "applied");
    // Count was changed only after Apply, so Cancel removes the key altogether. The default 7
    // shown in the spin box was never stored.
    EXPECT_EQ(holder->ReadString("Fixture", "Count", "none"), "none");
    EXPECT_EQ(holder->FileName(), Path);
    // The one call came from Apply; Cancel restores the values without asking the program to apply
    // them again.
    EXPECT_EQ(Updates, 1);
}

TEST_F(TOptionDialogFixture, CancelRewritesADeletedFileAndAnOtherFileStaysItsOwn) {
    const QString alt = Dir.filePath("alt.ini");
    // SetUp has already written the first file. With it gone, the last check of this test can
    // prove that the opening and both Cancels wrote only to the other path.
    QFile::remove(Path);
    Make(alt);
    // Deleted before the opening: the opening writes it, Cancel reads that back and writes it again.
    QFile::remove(alt);
    Show();
    Edit->setText("changed");
    QTest::mouseClick(Dialog->BitBtn2, Qt::LeftButton);
    // The flag came from memory, since the file did not exist when the dialog opened.
    EXPECT_EQ(OnDisk(alt, "Fixture", "Flag"), "1");
    EXPECT_EQ(OnDisk(alt, "Fixture", "Name"), "<absent>");
    EXPECT_EQ(Ini->FileName(), alt);
    // Deleted while the dialog is open: the copy of the opening stands in, nothing is lost.
    Show();
    // Removed after the opening, so Cancel can't read the old state from the file itself and has
    // to use its own copy.
    QFile::remove(alt);
    Edit->setText("changed");
    QTest::mouseClick(Dialog->BitBtn2, Qt::LeftButton);
    EXPECT_EQ(Ini->ReadString("Fixture", "Flag", ""), "1");
    EXPECT_EQ(OnDisk(alt, "Fixture", "Flag"), "1");
    EXPECT_EQ(OnDisk(alt, "Fixture", "Name"), "<absent>");
    EXPECT_FALSE(QFile::exists(Path));
}

TEST_F(TOptionDialogFixture, CancelUndoesChangesThatAnotherHolderSavedMeanwhile) {
    // The program saves the shared settings object on its own (an update check, a theme) while the dialog is open:
    // the unconfirmed changes reach the file then, and Cancel must still drop them.
    Show();
    Edit->setText("opened");
    ASSERT_TRUE(ApplyOnWithin(2600));
    QTest::mouseClick(Dialog->btnApply, Qt::LeftButton);
    Edit->setText("dropped");
    Spin->setValue(3);
    // Stands for the program's own save: it writes the whole object, the unconfirmed changes
    // included.
    Ini->UpdateFile();
    ASSERT_EQ(OnDisk(Path, "Fixture", "Name"), "dropped");
    QTest::mouseClick(Dialog->BitBtn2, Qt::LeftButton);
    EXPECT_EQ(Ini->ReadString("Fixture", "Name", ""), "opened");
    EXPECT_EQ(Ini->ReadString("Fixture", "Count", "none"), "none");
    // Restoring the memory alone would not be enough here, as the file already holds "dropped".
    // Cancel has to write the old state back to disk too.
    EXPECT_EQ(OnDisk(Path, "Fixture", "Name"), "opened");
    EXPECT_EQ(OnDisk(Path, "Fixture", "Count"), "<absent>");
    EXPECT_EQ(Ini->FileName(), Path);
}

TEST_F(TOptionDialogFixture, TheCloseBoxKeepsTheChangesAndAppliesNothing) {
    Show();
    Edit->setText("kept");
    // Closing the window gives the same result code as Cancel, so the result alone can't tell the
    // two apart. The difference is that nothing is restored: the change stays in memory, and it is
    // not saved either.
    Dialog->close();
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(Dialog->result(), QDialog::Rejected);
    EXPECT_EQ(Ini->ReadString("Fixture", "Name", ""), "kept");
    EXPECT_EQ(OnDisk(Path, "Fixture", "Name"), "<absent>");
    EXPECT_EQ(Updates, 0);
}

TEST_F(TOptionDialogFixture, OkWritesStartOptionsOnlyWhenItExists) {
    const QString start = Dir.filePath("Data/StartOptions.ini");
    Show();
    QTest::mouseClick(Dialog->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
    // OK creates neither the file nor its folder. Only a file that is already there gets updated,
    // as the second half shows.
    EXPECT_FALSE(QFile::exists(start));
    EXPECT_FALSE(QFile::exists(Dir.filePath("Data")));

    QDir().mkpath(Dir.filePath("Data"));
    { QFile f(start); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write("[Misc]\r\nOnlyOneInstance=0\r\n"); }
    // The file just written says 0 for OnlyOneInstance. With this setting on, the 1 found later
    // can only come from the write done by OK.
    Ini->WriteBool("Customize", "LoadInTab", true);
    Show();
    QTest::mouseClick(Dialog->BitBtn1, Qt::LeftButton);
    TIniFileW s(start);
    EXPECT_EQ(s.ReadString("Misc", "OnlyOneInstance", ""), "1");
    // The key was not in the file before, so OK adds it and does not just update the keys it
    // finds.
    EXPECT_EQ(s.ReadString("Misc", "AllowOneInstancePerDesktop", ""), "0");
}

TEST_F(TOptionDialogFixture, RequestsChooseThePageOnce) {
    // The request flags are read at the opening, so they have to be set while the dialog is
    // hidden.
    Dialog->FConfigureTools = true;
    Show();
    EXPECT_EQ(Dialog->CurrentPage(), TOptionDialog::pgToolsMenu);
    EXPECT_TRUE(Dialog->BarButton(TOptionDialog::pgToolsMenu)->isChecked());
    Dialog->reject();
    // The first opening used up the request. A flag left set would bring the Tools page back here
    // instead of the General page.
    Show();
    EXPECT_EQ(Dialog->CurrentPage(), TOptionDialog::pgGeneral);
    EXPECT_TRUE(Dialog->BarButton(TOptionDialog::pgGeneral)->isChecked());
    Dialog->reject();
    // Pairs each request flag with its page through member pointers. Every round sets one flag,
    // opens and closes again, so a flag that was not cleared would spoil the page of a later
    // round.
    for (auto [flag, page] : {std::pair{&TOptionDialog::FConfigureMappings, int(TOptionDialog::pgPreview)},
                              {&TOptionDialog::FConfigureBrowsers, int(TOptionDialog::pgPreview)},
                              {&TOptionDialog::FConfigurePrinter, int(TOptionDialog::pgPrinting)},
                              {&TOptionDialog::FConfigureStyles, int(TOptionDialog::pgGeneral)}}) {
        (*Dialog).*flag = true;
        Show();
        EXPECT_EQ(Dialog->CurrentPage(), page);
        Dialog->reject();
    }
    // A clicked bar button stays down and shows its page.
    Show();
    QTest::mouseClick(Dialog->BarButton(TOptionDialog::pgSearch), Qt::LeftButton);
    // A second click on a checkable button would normally release it; here it has to stay down, as
    // its page is still the one shown.
    QTest::mouseClick(Dialog->BarButton(TOptionDialog::pgSearch), Qt::LeftButton);
    EXPECT_TRUE(Dialog->BarButton(TOptionDialog::pgSearch)->isChecked());
    EXPECT_EQ(Dialog->CurrentPage(), TOptionDialog::pgSearch);
}

// The stored size is independent of the monitor: it is multiplied by dpi / 96 at the opening and
// divided by it at the closing. At 144 dpi a width of 900 becomes 1350.
TEST_F(TOptionDialogFixture, TheSizeIsKeptInDesignPixels) {
    Dialog->MonitorDpi = [] { return 144.0; };
    Ini->WriteInteger("Window", "OptionsWidth", 900);
    Ini->WriteInteger("Window", "OptionsHeight", 401);
    Show();
    // 1350 is more than the screen it opens on has: cut to its available width.
    EXPECT_EQ(Dialog->width(), std::min(1350, Dialog->screen()->availableGeometry().width()));
    EXPECT_EQ(Dialog->height(), 602);  // 601.5 rounded
    // Back through the factor 1.5: 1500 is stored as 1000 and 960 as 640.
    Dialog->resize(1500, 960);
    Dialog->reject();
    EXPECT_EQ(Ini->ReadInteger("Window", "OptionsWidth", 0), 1000);
    EXPECT_EQ(Ini->ReadInteger("Window", "OptionsHeight", 0), 640);
}

TEST_F(TOptionDialogFixture, AFailedWriteIsReportedAndCancelRestoresTheCopy) {
    // A settings file below a plain file can never be written.
    QFile blocker(Dir.filePath("blocker"));
    // The name is now taken by a plain file, so no folder can be made there and the save below it
    // fails on any account, even with full rights.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString bad = Dir.filePath("blocker/Quillon.ini");
    // The program-icon preview has its picture: the only message is the write's.
    QDir().mkpath(Dir.filePath("Data/icons"));
    QPixmap icon(8, 8);
    icon.fill(Qt::blue);
    // Without this picture the preview could add a message of its own and upset the exact counts
    // below.
    ASSERT_TRUE(icon.save(Dir.filePath("Data/icons/8.png")));
    Make(bad);
    Edit->setText("");
    Show();
    // The opening itself tries to save the settings, so the failure is reported before anything
    // was edited.
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(bad));
    Edit->setText("lost");
    QTest::mouseClick(Dialog->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(Messages.size(), 2);
    EXPECT_TRUE(Dialog->isVisible());  // OK stays open
    QTest::mouseClick(Dialog->btnApply, Qt::LeftButton);
    // Neither OK nor Apply handed the settings to the program, since the save did not succeed.
    EXPECT_EQ(Updates, 0);
    // Cancel still closes although its own write can't succeed either; otherwise the user could
    // not leave the dialog.
    QTest::mouseClick(Dialog->BitBtn2, Qt::LeftButton);
    EXPECT_FALSE(Dialog->isVisible());
    // The copy of the opening: the flag as loaded, no name.
    EXPECT_EQ(Ini->ReadString("Fixture", "Flag", ""), "1");
    EXPECT_EQ(Ini->ReadString("Fixture", "Name", "<absent>"), "<absent>");
}

TEST_F(TOptionDialogFixture, TheSettingsCopyLivesOnlyWhileTheDialogIsOpen) {
    // A copy left in the temporary folder would outlive a program that ends abnormally.
    const QString tmp = Dir.filePath("tmp");
    ASSERT_TRUE(QDir().mkpath(tmp));
    const QByteArray oldTmp = qgetenv("TMPDIR");
    // Moves the temporary folder of the whole process to an empty one, so whatever appears in it
    // comes from the dialog. The checks from here to the restoring are not fatal ones, as leaving
    // the test early would pass the changed variable on to later tests.
    qputenv("TMPDIR", tmp.toLocal8Bit());
    Make(Path);
    Show();
    EXPECT_FALSE(QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    QTest::mouseClick(Dialog->BitBtn2, Qt::LeftButton);
    EXPECT_TRUE(QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    // Shown again, Cancel still restores the opening state from a fresh copy.
    Show();
    Edit->setText("changed");
    QTest::mouseClick(Dialog->BitBtn2, Qt::LeftButton);
    // The given default equals the expected text, so a missing key passes and only a surviving
    // "changed" fails.
    EXPECT_EQ(Ini->ReadString("Fixture", "Name", "abc"), "abc");
    EXPECT_TRUE(QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    if (oldTmp.isEmpty()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", oldTmp);
}

// ---- settings search ----

class TOptionSearchFixture : public TOptionDialogFixture {
protected:
    QStringList Results() const {
        QStringList r;
        for (int i = 0; i < Dialog->ListBoxFind->count(); ++i) r << Dialog->ListBoxFind->item(i)->text();
        return r;
    }
    // Sends real key events, so the list is filtered again after each letter as it is for a user.
    // The old text has to go first or the new one would be appended to it.
    void Type(const QString& Text) {
        Dialog->txtFind->setFocus();
        Dialog->txtFind->clear();
        QTest::keyClicks(Dialog->txtFind, Text);
    }
};

TEST_F(TOptionSearchFixture, TheIndexHoldsSectionsAndCaptionedControlsOnce) {
    Show();
    TElWideStringList& index = Dialog->FunctionList();
    auto has = [&](const QString& T) { return index.IndexOf(T) >= 0; };
    EXPECT_TRUE(has(QString::fromUtf8("General → Fixture options")));
    EXPECT_TRUE(has(QString::fromUtf8("General → Remember the flag")));
    EXPECT_TRUE(has(QString::fromUtf8("General → Grouped")));
    EXPECT_TRUE(has(QString::fromUtf8("General → Inside the group")));
    EXPECT_TRUE(has(QString::fromUtf8("File → Auto save")));
    EXPECT_TRUE(has(QString::fromUtf8("Search → Search options")));
    // The first of the twins; edits, spin boxes and combos are not entries.
    const TFindInfo* twin = Dialog->EntryInfo(QString::fromUtf8("General → Remember the flag"));
    ASSERT_TRUE(twin);
    // Both boxes have the same caption on the same page and so the same entry text. The entry
    // leads to the one created first.
    EXPECT_EQ(twin->Ctrl, Check);
    EXPECT_TRUE(twin->bCheck);
    const TFindInfo* inner = Dialog->EntryInfo(QString::fromUtf8("General → Inside the group"));
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->GroupIndex, 7);
    EXPECT_EQ(inner->ControlIndex, 0);
    // Strictly smaller for each neighbour proves two things at once: the order ignores case, and
    // no text occurs twice, even with other capitals.
    for (std::int64_t i = 1; i < index.Count(); ++i) EXPECT_LT(index.Get(i - 1).compare(index.Get(i), Qt::CaseInsensitive), 0)
            << index.Get(i - 1).toStdString() << " | " << index.Get(i).toStdString();
}

TEST_F(TOptionSearchFixture, TypingFiltersDoubleHitsFirst) {
    Show();
    Type("search");
    const QStringList r = Results();
    ASSERT_GE(r.size(), 2);
    // A double hit before a single one, whatever their order in the index.
    EXPECT_LT(r.indexOf(QString::fromUtf8("Search → Search options")),
              r.indexOf(QString::fromUtf8("Program misc → Auto hide search box")));
    // An entry scores through both its page name and its caption, so "Search → Search options"
    // holds the word twice and outranks entries with one hit.
    EXPECT_TRUE(r[0].count("search", Qt::CaseInsensitive) >= 2);
    for (const QString& e : r) EXPECT_TRUE(e.contains("search", Qt::CaseInsensitive)) << e.toStdString();
    EXPECT_TRUE(r.contains(QString::fromUtf8("Search → Highlight colors")));
    // The first hit is selected without any arrow key, so Enter can choose it directly while the
    // focus stays in the search box.
    EXPECT_EQ(Dialog->ListBoxFind->currentRow(), 0);
    EXPECT_TRUE(Dialog->ListBoxFind->isVisible());
    EXPECT_TRUE(Dialog->txtFind->hasFocus());

    Type("auto save");
    ASSERT_FALSE(Results().isEmpty());
    EXPECT_EQ(Results()[0], QString::fromUtf8("File → Auto save"));

    Type("zzqx");
    // A text without hits leaves an empty list on screen; only an empty search box hides it.
    EXPECT_TRUE(Dialog->ListBoxFind->isVisible());
    EXPECT_EQ(Dialog->ListBoxFind->count(), 0);
    QTest::keyClick(Dialog->txtFind, Qt::Key_Down);  // consumed, nothing to move
    EXPECT_TRUE(Dialog->isVisible());
    QTest::keyClick(Dialog->txtFind, Qt::Key_Backspace);
    Dialog->txtFind->clear();
    EXPECT_FALSE(Dialog->ListBoxFind->isVisible());
}

TEST_F(TOptionSearchFixture, UpAndDownMoveWithoutChoosing) {
    Show();
    Type("fixture options");
    ASSERT_EQ(Dialog->ListBoxFind->count(), 1);
    QTest::keyClick(Dialog->txtFind, Qt::Key_Down);
    QTest::keyClick(Dialog->txtFind, Qt::Key_Up);
    EXPECT_EQ(Dialog->ListBoxFind->currentRow(), 0);
    Type("the");
    const int n = Dialog->ListBoxFind->count();
    ASSERT_GE(n, 2);
    // Two presses more than there are rows show that the selection stops at the end. With five
    // hits, seven presses end on row 4 and do not start again at row 0.
    for (int i = 0; i < n + 2; ++i) QTest::keyClick(Dialog->txtFind, Qt::Key_Down);
    EXPECT_EQ(Dialog->ListBoxFind->currentRow(), n - 1);
    EXPECT_TRUE(Dialog->ListBoxFind->isVisible());
    EXPECT_EQ(Dialog->txtFind->text(), "the");
}

TEST_F(TOptionSearchFixture, EnterChoosesAndEscClearsWhileTheDialogStays) {
    Show();
    // Expanding and collapsing work on the page that is shown. The sections of the Search page are
    // opened first, so that the later collapse on the File page can be seen to leave them alone.
    QTest::mouseClick(Dialog->BarButton(TOptionDialog::pgSearch), Qt::LeftButton);
    Dialog->SetAllPanelsRolledUp(false);
    Dialog->ShowPage(TOptionDialog::pgFile);
    QTest::mouseClick(Dialog->btnCloseAllPanels, Qt::LeftButton);
    auto* autoSave = Dialog->findChild<TSectionPanel*>("panelAutoSave");
    ASSERT_TRUE(autoSave);
    EXPECT_TRUE(autoSave->RollUpState());
    EXPECT_FALSE(Dialog->findChild<TSectionPanel*>("panelSearchOptions")->RollUpState());  // another page
    Dialog->ShowPage(TOptionDialog::pgGeneral);

    Type("auto save");
    // Return in the search box chooses the entry and must not reach the OK button, which would
    // close the dialog.
    QTest::keyClick(Dialog->txtFind, Qt::Key_Return);
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_EQ(Dialog->CurrentPage(), TOptionDialog::pgFile);
    EXPECT_TRUE(Dialog->BarButton(TOptionDialog::pgFile)->isChecked());
    EXPECT_FALSE(autoSave->RollUpState());
    // The entry names a section, so the focus goes to the section's header after it was expanded.
    EXPECT_TRUE(autoSave->Header()->hasFocus());
    EXPECT_TRUE(Dialog->txtFind->text().isEmpty());
    EXPECT_FALSE(Dialog->ListBoxFind->isVisible());

    Type("auto");
    // Esc has two stages: with text in the box it only clears the search, and with an empty box it
    // closes the dialog.
    QTest::keyClick(Dialog->txtFind, Qt::Key_Escape);
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_TRUE(Dialog->txtFind->text().isEmpty());
    EXPECT_FALSE(Dialog->ListBoxFind->isVisible());
    QTest::keyClick(Dialog->txtFind, Qt::Key_Escape);  // now Cancel
    EXPECT_FALSE(Dialog->isVisible());
}

TEST_F(TOptionSearchFixture, AChosenBoxInACollapsedSectionIsShownAndFocused) {
    Show();
    auto* fixture = Dialog->findChild<TSectionPanel*>("panelFixture");
    fixture->SetRollUpState(true);
    Dialog->ShowPage(TOptionDialog::pgSearch);
    Type("inside the group");
    ASSERT_EQ(Dialog->ListBoxFind->count(), 1);
    // Space in the list chooses the selected row, as Return does in the search box.
    QTest::keyClick(Dialog->ListBoxFind, Qt::Key_Space);
    EXPECT_EQ(Dialog->CurrentPage(), TOptionDialog::pgGeneral);
    EXPECT_FALSE(fixture->RollUpState());
    // For an entry that names a control the focus goes to the control itself, which works only
    // after the page was switched and its section expanded.
    EXPECT_TRUE(GroupBox->hasFocus());
    // An entry without a control shows only its page.
    TFindInfo pageOnly;
    pageOnly.PageIndex = TOptionDialog::pgFile;
    // The search target is consumed at the opening, as the request flags are, so it is set while
    // the dialog is hidden.
    Dialog->reject();
    Dialog->FSearchInfo = pageOnly;
    Show();
    EXPECT_EQ(Dialog->CurrentPage(), TOptionDialog::pgFile);
    EXPECT_FALSE(Dialog->FSearchInfo.has_value());
}

TEST_F(TOptionSearchFixture, ANewLanguageRebuildsTheIndexAndTheSameOneDoesNothing) {
    QString general = "General";
    // The function reads the variable through a reference, so assigning a new word later acts like
    // another language file without building a new dialog.
    Recreate([&](const QString& S, const QString& K, const QString& D) {
        return S == "Options Side" && K == "002" ? general : D;
    });
    Show();
    ASSERT_GE(Dialog->FunctionList().IndexOf(QString::fromUtf8("General → Editing")), 0);
    general = "Allgemein";
    // The function would already return the new word. The index staying as it was shows that the
    // stored language name decides about a rebuild, not the texts.
    Dialog->SetLanguage();  // the same language file
    EXPECT_GE(Dialog->FunctionList().IndexOf(QString::fromUtf8("General → Editing")), 0);
    Ini->WriteString("Customize", "Language", "deu.ini");
    Dialog->SetLanguage();
    EXPECT_EQ(Dialog->FunctionList().IndexOf(QString::fromUtf8("General → Editing")), -1);
    EXPECT_GE(Dialog->FunctionList().IndexOf(QString::fromUtf8("Allgemein → Editing")), 0);
    EXPECT_EQ(Dialog->BarButton(0)->text(), "Allgemein");
}

// The dialog lives on between showings: a language switch reaches the entries of its lists as well as its labels,
// and each list keeps its choice.
TEST_F(TOptionSearchFixture, ALanguageSwitchReachesTheListEntries) {
    bool german = false;
    Recreate([&](const QString& S, const QString& K, const QString& D) {
        if (!german) return D;
        if (S == "Options EditMisc" && K == "042") return QString("Systemvorgabe (%1)");
        if (S == "Options EditMisc" && K == "090") return QString("Unix (LF)");
        if (S == "Options Customize" && K == "183") return QString("Unten");
        if (S == "Options Customize" && K == "156") return QString("Klein");
        return D;
    });
    Show();
    // The pointers are fetched once and used again after the switch, so this also requires that
    // the combo boxes live on and only their entries change.
    auto* encoding = Dialog->findChild<QComboBox*>("cboDefaultOpenEncoding");
    auto* type = Dialog->findChild<QComboBox*>("cboOpenDefaultType");
    auto* tabs = Dialog->findChild<QComboBox*>("cboDocumentTabPosition");
    auto* toolbar = Dialog->findChild<QComboBox*>("cboPanelToolbarSize");
    ASSERT_TRUE(encoding && type && tabs && toolbar);
    // Only the beginning is compared, because the part in brackets takes the place of %1 and
    // depends on the system.
    EXPECT_TRUE(encoding->itemText(0).startsWith("System default ("));
    const int chosen = type->currentIndex();
    Dialog->reject();
    german = true;
    Ini->WriteString("Customize", "Language", "deu.ini");
    Dialog->SetLanguage();
    Show();
    EXPECT_TRUE(encoding->itemText(0).startsWith("Systemvorgabe (")) << encoding->itemText(0).toStdString();
    EXPECT_EQ(type->itemText(1), "Unix (LF)");
    EXPECT_EQ(type->currentIndex(), chosen);
    EXPECT_EQ(tabs->itemText(1), "Unten");
    EXPECT_EQ(toolbar->itemText(1), "Klein");
    // The same text serves two lists at different places: entry 1 of the panel toolbar sizes and
    // entry 0 here.
    EXPECT_EQ(Dialog->findChild<QComboBox*>("cboToolbarSize")->itemText(0), "Klein");
}

TEST(OptionSearchColours, MixingMovesEachChannelTowardsTheHighlight) {
    struct TCase {
        QColor Font, Highlight;
        int K;
        QColor Expected;
    };
    // The amount is a percentage scaled to 255, so 80 gives 204 and 20 gives 51. For green in the
    // first row 120 * 204 / 256 is 95.6 and becomes 95. In the second row 135 * 51 / 256 is 26.9,
    // cut to 26, and 255 - 26 is 229.
    const TCase cases[] = {
        {QColor(0, 0, 0), QColor(0, 120, 215), 80, QColor(0, 95, 171)},  // 204/256 of the way
        {QColor(255, 255, 255), QColor(0, 120, 215), 20, QColor(205, 229, 248)},  // 51/256, cut towards zero
        {QColor(10, 20, 30), QColor(10, 20, 30), 80, QColor(10, 20, 30)},
    };
    for (const TCase& c : cases) EXPECT_EQ(MixSearchColor(c.Font, c.Highlight, c.K), c.Expected) << c.K;
}

// ---- context help ----

TEST_F(TOptionDialogFixture, TheHelpBalloonShowsForValidNumbersAndLeavesWithThePointer) {
    Recreate([](const QString& S, const QString& K, const QString& D) {
        return S == "ContextHints" && K == "1001" ? QString("Keeps the flag between runs.") : D;
    });
    QPoint pointer;
    // The balloon asks this function for the pointer, so the test moves the pointer by assigning
    // the variable and the real mouse plays no part.
    Dialog->CursorPos = [&] { return pointer; };
    Show();
    EXPECT_FALSE(Dialog->FormHelp(0, Dialog->mapToGlobal(QPoint(100, 100))));
    EXPECT_FALSE(Dialog->FormHelp(-5, Dialog->mapToGlobal(QPoint(100, 100))));
    // Numbers of zero or below are refused before a balloon is even created.
    EXPECT_EQ(Dialog->HintWnd(), nullptr);

    pointer = Dialog->mapToGlobal(QPoint(300, 300));
    ASSERT_TRUE(Dialog->FormHelp(1001, pointer));
    QLabel* balloon = Dialog->HintWnd();
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->parentWidget(), Dialog.get());
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_EQ(balloon->text(), "Keeps the flag between runs.");
    EXPECT_LE(balloon->width(), Dialog->width() / 3);
    const QPoint tl = balloon->mapToGlobal(QPoint(0, 0));
    // The balloon stands above the pointer, with its bottom edge two pixels below the pointer's
    // height.
    EXPECT_EQ(tl.y() + balloon->height(), pointer.y() + 2);

    pointer = tl - QPoint(10, 10);  // on the widened edge: stays
    // Long enough for the dialog to look at the pointer again; hiding happens by time and not by a
    // mouse event.
    QTest::qWait(1200);
    EXPECT_TRUE(balloon->isVisible());
    // Ten pixels around the balloon still count as inside, so eleven to the left is the nearest
    // place that makes it go away.
    pointer = tl - QPoint(11, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !balloon->isVisible(); }, 1300));

    // Through the dialog's help event, as the "?" mode sends it.
    Dialog->PageScroll(0)->ensureWidgetVisible(Check);
    const QPoint onCheck = Check->mapToGlobal(Check->rect().center());
    QHelpEvent e(QEvent::WhatsThis, Dialog->mapFromGlobal(onCheck), onCheck);
    // The pointer has to be on the box before the event is sent, or the balloon would be taken
    // down again for a pointer that is elsewhere.
    pointer = onCheck;
    QCoreApplication::sendEvent(Dialog.get(), &e);
    EXPECT_TRUE(balloon->isVisible());
    Dialog->reject();
    EXPECT_FALSE(balloon->isVisible());
}

}  // namespace OptionDialog_test
