// Tessaly's window offscreen: texts with and without a language file, the look's decisions, the file commands
// with the dialogs answered by the tests, the recent list and the crash copy.
#include "tests/tools/syntax-editor/model/SynTestSupport.h"

#include "platform/MessageBoxTexts.h"
#include "tests/support/TestPaths.h"
#include "tools/syntax-editor/SynForm.h"
#include "tools/syntax-editor/SynListPages.h"
#include "tools/syntax-editor/SynLook.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QLibraryInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

struct Window {
    SynDataFolder data;
    TSynEnvironment env;
    std::unique_ptr<TSynForm> form;
    QStringList asked;  // the save questions shown
    int answer = QMessageBox::No;
    QString openAnswer, saveAnswer, proposed;
    QStringList messages;

    explicit Window(const QByteArray& language = QByteArray(), bool settings = true) {
        if (settings)
            writeBytes(data.root() + "/Quillon.ini", utf16("[Customize]\r\nLanguage=test.ini\r\n"));
        if (!language.isNull()) writeBytes(data.root() + "/Language/test.ini", language);
        env = TSynEnvironment::Open(data.root(), data.root() + "/app");
        form = std::make_unique<TSynForm>(env);
        form->AskSave = [this](const QString& text) {
            asked << text;
            return answer;
        };
        form->AskOpenFile = [this](const QString&, const QString&, const QString&) { return openAnswer; };
        form->AskSaveFile = [this](const QString&, const QString& p, const QString&) {
            proposed = p;
            return saveAnswer;
        };
        form->ShowMessage = [this](const QString&, const QString& m) { messages << m; };
    }
    QString definition(const QString& name, const QByteArray& syx, const QByteArray& ini = "[Comment]\n1=a\n2=b\n") {
        const QString path = writeBytes(data.syntax() + "/" + name + ".syx", syx);
        writeBytes(data.syntax() + "/" + name + ".ini", ini);
        return path;
    }
};

// A shipped definition pair copied into the data folder's Syntax folder; answers the .syx path.
QString copyShipped(const SynDataFolder& data, const QString& name) {
    for (const char* ext : {".syx", ".ini"})
        EXPECT_TRUE(QFile::copy(shippedSyntaxFolder() + "/" + name + ext, data.syntax() + "/" + name + ext));
    return data.syntax() + "/" + name + ".syx";
}

// Gives a file an old modification time, so that a test sees whether a save wrote it.
const QDateTime kOld(QDate(2001, 1, 1), QTime(0, 0));
void makeOld(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(kOld, QFileDevice::FileModificationTime));
}

// Runs Steps on the message box once it shows (the real one, with its own default button).
void whenMessageBox(std::function<void(QMessageBox*)> Steps) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, Steps] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            Steps(box);
        }
    });
    timer->start();
}

const QByteArray kLanguage = "[Tessaly]\r\n000=Syntax Editor\r\n086=Groups\r\n203=Save changes?\r\n204=Save new?\r\n"
                             "300=Add\r\n302=Delete\r\n319=Up\r\n[Buttons]\r\n100=OK\r\n101=Cancel\r\n102=Help\r\n"
                             "[Misc]\r\n130=Clear list\r\n";

}  // namespace

TEST(SynForm, TextsWithoutALanguageFileAreTheBuiltInOnes)
{
    Window w(QByteArray(), false);
    EXPECT_EQ(w.form->windowTitle(), "Qv Tessaly");
    EXPECT_EQ(w.form->GroupHeadings[0]->text(), "lblCatagory");
    EXPECT_EQ(w.form->ItemHeadings[0]->text(), "lblItems");
    for (const auto& b : w.form->ToolButtons) EXPECT_TRUE(b.Action->toolTip().isEmpty() || b.Action->toolTip() == b.Action->text());
    EXPECT_EQ(w.form->MenuButtons[3]->text(), "User menu (Ctrl+space)");
    EXPECT_EQ(w.form->RzStatusPane1->text(), "");
    w.form->ShowAddForm(false);
    EXPECT_EQ(w.form->AddFormLabel->text(), "Enter new items");
    EXPECT_EQ(w.form->AddFormAbort->text(), "Abort");
    w.form->AddForm->hide();
}

TEST(SynForm, ALanguageFileSetsTextsAndMissingKeysLeaveThemEmpty)
{
    Window w(kLanguage);
    EXPECT_EQ(w.form->windowTitle(), "Syntax Editor");
    EXPECT_EQ(w.form->GroupHeadings[0]->text(), "Groups");
    EXPECT_EQ(w.form->ItemHeadings[0]->text(), "");  // 087 missing
    EXPECT_EQ(w.form->AuthorLabel->text(), "Author");  // 099 has a fallback
    int adds = 0, helps = 0;
    for (const auto& b : w.form->ToolButtons) {
        if (b.Key == "300") {
            ++adds;
            EXPECT_EQ(b.Action->toolTip(), "Add");
        }
        if (b.Section == "Buttons" && b.Key == "102") {
            ++helps;
            EXPECT_EQ(b.Action->toolTip(), "Help");
        }
    }
    EXPECT_EQ(adds, 11);
    EXPECT_EQ(helps, 2);
    w.form->ShowAddForm(false);  // no 310: the label is empty, Add keeps its word
    EXPECT_EQ(w.form->AddFormLabel->text(), "");
    EXPECT_EQ(w.form->AddFormAdd->text(), "Add");
    EXPECT_EQ(w.form->AddFormAbort->text(), "Cancel");
    w.form->AddForm->hide();
}

TEST(SynLook, ColoursSizesAndStyleNames)
{
    EXPECT_TRUE(SynLook::IsLightColor(QColor(128, 128, 128)));
    EXPECT_FALSE(SynLook::IsLightColor(QColor(126, 126, 126)));
    EXPECT_EQ(SynLook::ImageSizeForDpi(144), 24);
    EXPECT_EQ(SynLook::ImageSizeForDpi(192), 32);
    EXPECT_EQ(SynLook::ImageSizeForDpi(120), 16);
    EXPECT_TRUE(SynLook::IsDesktopStyleName("Windows"));
    EXPECT_FALSE(SynLook::IsDesktopStyleName("windows"));
    EXPECT_EQ(SynLook::GuiFontSize("10"), 10);
    EXPECT_EQ(SynLook::GuiFontSize("9.5"), 8);
    EXPECT_EQ(SynLook::GuiFontSize("x"), 8);
    EXPECT_EQ(SynLook::GradientLight(QColor(200, 100, 0)), QColor(211, 131, 51));
    EXPECT_EQ(SynLook::GradientDark(QColor(200, 100, 0)), QColor(189, 69, 0));

    Window w;
    w.form->ApplyDpi(96);
    w.form->ApplyDpi(144);
    EXPECT_EQ(w.form->OuterTabHeightNow(), 60);
    EXPECT_EQ(w.form->InnerTabHeightNow(), 45);
    EXPECT_EQ(w.form->ImageSize(), 24);
    w.form->ApplyDpi(96);
    EXPECT_EQ(w.form->OuterTabHeightNow(), 40);
    EXPECT_EQ(w.form->InnerTabHeightNow(), 30);
    EXPECT_EQ(w.form->ImageSize(), 16);
}

TEST(SynForm, OpenShowsTheDefinitionAndCancelKeepsIt)
{
    Window w(kLanguage);
    EXPECT_FALSE(w.form->FileSaveAction->isEnabled());  // nothing open
    EXPECT_FALSE(w.form->FileSaveAsAction->isEnabled());
    const QString css = w.definition("css", ";{}\n[StandardExtensions]\ndefault=css\n[Options]\nCase=1\n[Block]\n1_Name=b\n");
    w.openAnswer = css;
    w.form->FileOpen();
    EXPECT_EQ(w.form->windowTitle(), QString::fromUtf8("css \u2013 Syntax Editor"));
    EXPECT_EQ(w.form->SyntaxOptionTree->item(21, 1)->text(), "Yes");
    EXPECT_EQ(w.form->lbFileExtensions->count(), 1);
    EXPECT_EQ(w.form->BlockNames->count(), 1);
    EXPECT_EQ(w.form->txtDate->text(), "2009-01-01");  // Open reads the version texts again
    EXPECT_TRUE(w.form->FileSaveAction->isEnabled());
    EXPECT_TRUE(w.form->EditingEnabled());
    w.openAnswer.clear();
    w.form->FileOpen();
    EXPECT_EQ(w.form->Definition().CurrentPath, css);
    EXPECT_TRUE(w.form->Definition().HasDefinition());

    // A sample line typed and saved reaches the companion.
    w.form->ShowPage(TSynDefinition::pgSample);
    w.form->SampleMemo->setPlainText("int x;");
    EXPECT_TRUE(w.form->Definition().FModified);
    EXPECT_EQ(w.form->RzStatusPane2->text(), "Modified");
    w.form->FileSave();
    EXPECT_FALSE(w.form->Definition().FModified);
    // In the companion's own form (8-bit, LF), the new section after its lines.
    EXPECT_EQ(readBytes(w.data.syntax() + "/css.ini"), "[Comment]\n1=a\n2=b\n\n[Sample]\n1=int x;\n");
    EXPECT_EQ(w.form->RzStatusPane2->text(), "Saved!");
    // Close asks nothing now.
    w.form->FileClose();
    EXPECT_TRUE(w.asked.isEmpty());
    EXPECT_FALSE(w.form->Definition().HasDefinition());
    EXPECT_FALSE(w.form->EditingEnabled());
    EXPECT_EQ(w.form->windowTitle(), "Syntax Editor");
}

TEST(SynForm, TheSaveQuestionAndItsAnswers)
{
    Window w(kLanguage);
    const QString a = w.definition("a", ";{}\n[Options]\nCase=1\n");
    w.form->OpenFile(a);
    const QByteArray before = readBytes(a);
    w.form->SyntaxOptionTree->item(21, 1)->setText("No");  // a cell edit marks the definition modified
    ASSERT_TRUE(w.form->Definition().FModified);
    w.answer = QMessageBox::Cancel;
    EXPECT_FALSE(w.form->QuerySaveChanges());
    EXPECT_EQ(w.asked.value(0), "Save changes?");
    w.answer = QMessageBox::No;
    EXPECT_TRUE(w.form->QuerySaveChanges());
    EXPECT_EQ(readBytes(a), before);
    w.answer = QMessageBox::Yes;
    EXPECT_TRUE(w.form->QuerySaveChanges());
    // the file's own form: UTF-8 with LF, the one value changed
    EXPECT_EQ(readBytes(a), QByteArray(";{}\n[Options]\nCase=0\n"));

    // New counts as modified and has no path: Yes runs Save As, proposing the user folder; cancelling it
    // answers Cancel, so the command that asked stops and the changes stay.
    w.form->FileNew();
    EXPECT_EQ(w.form->RzStatusPane1->text(), "*New");
    EXPECT_TRUE(w.form->Definition().FModified);
    w.saveAnswer.clear();
    w.asked.clear();
    EXPECT_FALSE(w.form->QuerySaveChanges());
    EXPECT_EQ(w.asked.value(0), "Save new?");
    EXPECT_EQ(QFileInfo(w.proposed).path(), w.data.user());
    EXPECT_TRUE(w.form->Definition().FModified);
    // Save of a new definition asks for the name.
    w.saveAnswer = w.data.user() + "/mine";
    w.form->FileSave();
    EXPECT_TRUE(QFileInfo::exists(w.data.user() + "/mine.syx"));
    EXPECT_EQ(w.form->Definition().CurrentPath, w.data.user() + "/mine.syx");
    EXPECT_EQ(w.form->windowTitle(), QString::fromUtf8("mine \u2013 Syntax Editor"));
}

TEST(SynForm, CommandLineRecentListAndCrashCopy)
{
    Window w(kLanguage);
    const QString a = w.definition("a", ";{}\n[Options]\nCase=1\n");
    const QString b = w.definition("b", ";{}\n[Options]\nCaseTags=1\n");
    w.form->ProcessCommandLine({a, w.data.syntax() + "/missing.syx", b});
    EXPECT_EQ(w.form->Definition().CurrentPath, b);
    EXPECT_EQ(w.form->SyntaxOptionTree->item(21, 1)->text(), "No");  // nothing of a left in the switches
    const QString mru = readUtf16(w.data.root() + "/Data/MRUSyntax.txt");
    EXPECT_EQ(mru, b + "\r\n" + a + "\r\n");
    w.form->FileMRU->aboutToShow();
    ASSERT_GE(w.form->FileMRU->actions().size(), 4);
    EXPECT_EQ(w.form->FileMRU->actions()[0]->text(), "&0 " + b);
    EXPECT_EQ(w.form->FileMRU->actions().last()->text(), "Clear list");

    // The crash copy: written while modified, reloaded by "/restart" with its path.
    w.form->SampleMemo->setPlainText("recovered");
    w.form->SaveCrashData();
    ASSERT_TRUE(QFileInfo::exists(w.form->CrashSyxFile()));
    Window again(kLanguage);
    again.form->ProcessCommandLine({QStringLiteral("/restart")});  // another data folder: nothing to reload
    EXPECT_FALSE(again.form->Definition().HasDefinition());
    // The first window's run ends without closing: its slot is free for the next start.
    w.form->ReleaseInstanceSlot();
    TSynEnvironment env = TSynEnvironment::Open(w.data.root(), w.data.root() + "/app");
    {
        TSynForm second(env);
        second.ShowMessage = [](const QString&, const QString&) {};
        second.ProcessCommandLine({QStringLiteral("/restart")});
        ASSERT_TRUE(second.Definition().HasDefinition());
        EXPECT_EQ(second.Definition().CurrentPath, b);
        EXPECT_EQ(second.Definition().SampleMemo, QStringList{"recovered"});
        EXPECT_TRUE(second.Definition().FModified);  // the recovered changes are not in the file yet
        second.FileSave();
        EXPECT_TRUE(readDefinitionText(b.chopped(4) + ".ini").contains("1=recovered"));
    }

    // A plain start after a run that left its copy asks; No drops the copy (not asked again), Yes reloads it.
    w.form->SampleMemo->setPlainText("again");
    w.form->SaveCrashData();
    for (const bool yes : {false, true}) {
        if (yes) w.form->SaveCrashData();
        TSynForm plain(env);
        QStringList asked;
        plain.AskRestore = [&](const QString& Text) {
            asked << Text;
            return yes;
        };
        plain.ProcessCommandLine({});
        ASSERT_EQ(asked.size(), 1) << yes;
        EXPECT_TRUE(asked[0].contains(b)) << asked[0].toStdString();
        EXPECT_EQ(plain.Definition().HasDefinition(), yes);
        if (yes) {
            EXPECT_EQ(plain.Definition().SampleMemo, QStringList{"again"});
            EXPECT_TRUE(plain.Definition().FModified);
        }
        EXPECT_EQ(QFileInfo::exists(w.form->CrashTextFile()), yes) << "declined, the copy goes";
        TSynForm next(env);
        int askedAgain = 0;
        next.AskRestore = [&](const QString&) { return ++askedAgain, false; };
        if (!yes) {
            next.ProcessCommandLine({});
            EXPECT_EQ(askedAgain, 0);
        }
    }
}

TEST(SynForm, ImportRunsTheConverterBesideTheProgram)
{
    Window w(kLanguage);
    EXPECT_FALSE(w.form->FileImportAction->isEnabled());  // no converter
    const QString converter = w.form->ConverterPath();
    // The stand-in writes the .syx beside the word file it was given, or fails when told so.
    writeBytes(converter, "#!/bin/sh\ncase \"$1\" in fail*) echo broken >&2; exit 3;; esac\n"
                          "printf ';{}\\n[Options]\\nCase=1\\n' > \"${1%.*}.syx\"\n");
    QFile::setPermissions(converter, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    w.form->EnableEditing(false);
    EXPECT_TRUE(w.form->FileImportAction->isEnabled());

    const QString uew = writeBytes(w.data.root() + "/words/lang.uew", "/L1\"Lang\" Line Comment = //\n");
    w.openAnswer = uew;
    w.form->FileImportWordfile();
    EXPECT_TRUE(QFileInfo::exists(uew));  // the user's file stays
    EXPECT_TRUE(QFileInfo::exists(w.data.root() + "/words/lang.txt"));
    EXPECT_EQ(w.form->Definition().CurrentPath, w.data.root() + "/words/lang.syx");
    EXPECT_EQ(w.form->SyntaxOptionTree->item(21, 1)->text(), "Yes");

    const QString upper = writeBytes(w.data.root() + "/words/OTHER.UEW", "x");
    w.openAnswer = upper;
    w.form->FileImportWordfile();
    EXPECT_TRUE(QFileInfo::exists(upper));
    EXPECT_FALSE(QFileInfo::exists(w.data.root() + "/words/OTHER.txt"));
    EXPECT_TRUE(w.form->Definition().HasDefinition());  // the stand-in wrote OTHER.syx

    w.openAnswer = writeBytes(w.data.root() + "/words/fail.txt", "x");
    w.form->FileImportWordfile();
    ASSERT_EQ(w.messages.size(), 1);
    EXPECT_TRUE(w.messages[0].contains("ultraedit2QvQuillon")) << w.messages[0].toStdString();
    EXPECT_TRUE(w.messages[0].contains("broken"));
    EXPECT_FALSE(w.form->Definition().HasDefinition());
    EXPECT_FALSE(w.form->EditingEnabled());
}

// Opened after another one, by the dialog, the recent list or the command line, a definition is as it was read:
// not modified, and closing it asks nothing.
TEST(SynForm, ADefinitionOpenedAfterAnotherIsNotModified)
{
    Window w(kLanguage);
    w.answer = QMessageBox::Cancel;  // a question would keep the open definition
    const QStringList names{"python", "ini", "shell", "cpp"};
    for (const QString& n : names) copyShipped(w.data, n);
    for (const QString& n : names) {
        SCOPED_TRACE(n.toStdString());
        w.openAnswer = w.data.syntax() + "/" + n + ".syx";
        w.form->FileOpen();
        ASSERT_EQ(w.form->Definition().CurrentPath, w.openAnswer);
        EXPECT_FALSE(w.form->Definition().FModified);
        EXPECT_EQ(w.form->RzStatusPane2->text(), "");
    }
    w.form->RecentFileClick("&3 " + w.data.syntax() + "/ini.syx");
    EXPECT_EQ(w.form->Definition().CurrentPath, w.data.syntax() + "/ini.syx");
    EXPECT_FALSE(w.form->Definition().FModified);
    w.form->ProcessCommandLine({w.data.syntax() + "/python.syx"});
    EXPECT_FALSE(w.form->Definition().FModified);
    EXPECT_TRUE(w.asked.isEmpty()) << w.asked.join(" / ").toStdString();
    w.form->FileClose();
    EXPECT_TRUE(w.asked.isEmpty());
    EXPECT_FALSE(w.form->Definition().HasDefinition());
}

// Killed with a renamed keyword: the next start offers the work with Yes as its default (Enter restores it), the
// title names the definition, and Save writes the shipped file back with that keyword alone changed, in the file's
// own form with its comments; the companion, untouched, is not written, nor is a version entry made.
TEST(SynForm, ARestoredDefinitionSavesAsTheOriginalWithItsEditAlone)
{
    Window w(kLanguage);
    const QString syx = copyShipped(w.data, "ini"), ini = syx.chopped(4) + ".ini";
    makeOld(ini);
    const QByteArray syxBefore = readBytes(syx), iniBefore = readBytes(ini);
    w.openAnswer = syx;
    w.form->FileOpen();
    TSynListPage* keywords = w.form->ListPages[TSynDefinition::pgKeywords];
    w.form->ShowPage(TSynDefinition::pgKeywords);
    keywords->GroupList->setCurrentRow(0);
    ASSERT_EQ(keywords->GroupList->currentItem()->text(), "Values");
    keywords->GroupClick();
    const QList<QListWidgetItem*> yes = keywords->ItemList->findItems("yes", Qt::MatchExactly);
    ASSERT_EQ(yes.size(), 1);
    keywords->ItemList->setCurrentItem(yes[0]);
    w.form->AskText = [](const QString&, const QString&, const QString&, bool* Ok) {
        *Ok = true;
        return QStringLiteral("ja");
    };
    keywords->Buttons["Edit"]->trigger();
    ASSERT_TRUE(w.form->Definition().FModified);
    w.form->SaveCrashData();  // the timer's copy; the process dies after it
    w.form->ReleaseInstanceSlot();

    TSynForm next(w.env);
    QMessageBox::StandardButton shownDefault = QMessageBox::NoButton;
    whenMessageBox([&](QMessageBox* box) {
        shownDefault = box->standardButton(box->defaultButton());
        QTest::keyClick(box, Qt::Key_Return);
    });
    next.ProcessCommandLine({});
    EXPECT_EQ(shownDefault, QMessageBox::Yes);
    ASSERT_TRUE(next.Definition().HasDefinition());
    EXPECT_EQ(next.Definition().CurrentPath, syx);
    EXPECT_TRUE(next.Definition().FModified);
    EXPECT_EQ(next.windowTitle(), QString::fromUtf8("ini \u2013 Syntax Editor"));
    next.FileSave();
    QByteArray expected = syxBefore;
    ASSERT_TRUE(expected.contains("\nValues=true|false|yes|no|on|off\n"));
    expected.replace("\nValues=true|false|yes|no|on|off\n", "\nValues=true|false|ja|no|on|off\n");
    EXPECT_EQ(readBytes(syx), expected);
    EXPECT_EQ(readBytes(ini), iniBefore);
    EXPECT_EQ(QFileInfo(ini).lastModified(), kOld) << "the companion was written";
    EXPECT_FALSE(QFileInfo::exists(w.data.syntax() + "/_list.ver"));
    EXPECT_FALSE(next.Definition().FModified);
    EXPECT_FALSE(QFileInfo::exists(next.CrashSyxFile())) << "the saved work is not offered again";
}

// A crash copy holds unsaved work only: once the work is saved, or dropped for another definition, a kill leaves
// nothing that the next start would offer (an older state than the one the user had).
TEST(SynForm, ACrashCopyGoesWhenItsWorkIsSavedOrDropped)
{
    Window w(kLanguage);
    const QString a = w.definition("a", ";{}\n[Options]\nCase=1\n"), b = w.definition("b", ";{}\n[Options]\nCase=0\n");
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "saved" : "dropped");
        w.form->ProcessCommandLine({a});
        w.form->SampleMemo->setPlainText(save ? "kept" : "dropped");
        w.form->SaveCrashData();
        ASSERT_TRUE(QFileInfo::exists(w.form->CrashSyxFile()));
        if (save) {
            w.form->FileSave();
        } else {
            w.answer = QMessageBox::No;
            w.openAnswer = b;
            w.form->FileOpen();
            ASSERT_EQ(w.form->Definition().CurrentPath, b);
        }
        EXPECT_FALSE(QFileInfo::exists(w.form->CrashSyxFile()));
        EXPECT_FALSE(QFileInfo::exists(w.form->CrashTextFile()));
    }
}

// Under the German language file: the about box, the file dialogs' type and the boxes' buttons are German, and a
// file that is no definition (random bytes) is refused in German rather than opened as a converted one.
TEST(SynForm, GermanTextsAndAFileThatIsNoDefinition)
{
    SynDataFolder data;
    writeBytes(data.root() + "/Quillon.ini", utf16("[Customize]\r\nLanguage=deu.ini\r\n"));
    ASSERT_TRUE(QDir().mkpath(data.root() + "/Language"));
    ASSERT_TRUE(QFile::copy(QvTestSourceDir() + "/InstallData/Language/deu.ini", data.root() + "/Language/deu.ini"));
    TSynEnvironment env = TSynEnvironment::Open(data.root(), data.root() + "/app");
    TSynForm form(env);
    QStringList messages;
    form.ShowMessage = [&](const QString&, const QString& m) { messages << m; };
    EXPECT_EQ(form.AboutBox->windowTitle(), QString::fromUtf8("Über"));
    QStringList about;
    for (const QLabel* l : form.AboutBox->findChildren<QLabel*>()) about << l->text();
    EXPECT_TRUE(about.contains("Der Syntaxdefinitions-Editor von Quillon.")) << about.join(" / ").toStdString();
    EXPECT_EQ(form.SyxFilter(), "Syntaxdateien (*.syx)");
    EXPECT_EQ(MessageBoxTexts::Text(MessageBoxTexts::mbtYes), "&Ja");
    if (QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm"))
        EXPECT_EQ(QFileDialog(&form).labelText(QFileDialog::FileName), "Datei&name:");

    QByteArray noise;
    for (int i = 0; i < 600; ++i) noise += char((i * 151 + 7) % 251);
    const QString bad = writeBytes(data.syntax() + "/noise.syx", noise);
    form.OpenFile(bad);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QString::fromUtf8("Die Datei „%1“ kann nicht gelesen werden: sie ist keine Syntaxdefinition.")
                               .arg(QDir::toNativeSeparators(bad)));
    EXPECT_FALSE(form.Definition().HasDefinition());
    // The state in the status bar.
    writeBytes(data.syntax() + "/ok.ini", "[Comment]\n1=a\n2=b\n");
    form.OpenFile(writeBytes(data.syntax() + "/ok.syx", ";{}\n[Options]\nCase=1\n"));
    form.SampleMemo->setPlainText("x");
    EXPECT_EQ(form.RzStatusPane2->text(), QString::fromUtf8("Geändert"));
    form.FileSave();
    EXPECT_EQ(form.RzStatusPane2->text(), "Gespeichert!");
}

// Two Tessaly windows on one definition, as two processes on one data folder would be: the second neither offers
// nor deletes the first one's crash copy while the first runs, and its save over what the first saved after the
// second read the file asks; Cancel keeps the first one's version, Reload shows it, Overwrite writes.
TEST(SynForm, TwoWindowsOnOneDefinitionNeitherLosesTheOthersWork)
{
    Window w(kLanguage);
    const QString def = w.definition("two", ";{}\n[Options]\nCase=1\n");
    w.form->OpenFile(def);
    w.form->SampleMemo->setPlainText("first");
    w.form->SaveCrashData();
    const QString firstCopy = w.form->CrashSyxFile();
    ASSERT_TRUE(QFileInfo::exists(firstCopy));

    TSynForm second(w.env);
    QStringList offered, overChange;
    second.AskRestore = [&](const QString& Text) { return offered << Text, false; };
    second.ShowMessage = [](const QString&, const QString&) {};
    int answer = Language::socCancel;
    second.AskSaveOverChange = [&](const QString& Text) { return overChange << Text, answer; };
    second.ProcessCommandLine({def});
    EXPECT_TRUE(offered.isEmpty()) << offered.join(" | ").toStdString();
    EXPECT_TRUE(QFileInfo::exists(firstCopy)) << "the living window's copy stays";
    EXPECT_NE(second.CrashSyxFile(), firstCopy);

    // The first saves after the second read the file; the second's save asks.
    w.form->FileSave();
    const QByteArray firstSaved = readBytes(def.chopped(4) + ".ini");
    ASSERT_TRUE(firstSaved.contains("first"));
    second.SampleMemo->setPlainText("second");
    second.FileSave();
    ASSERT_EQ(overChange.size(), 1);
    EXPECT_TRUE(overChange[0].contains(QDir::toNativeSeparators(def))) << overChange[0].toStdString();
    EXPECT_EQ(readBytes(def.chopped(4) + ".ini"), firstSaved);
    EXPECT_TRUE(second.Definition().FModified);
    answer = Language::socReload;
    second.FileSave();
    EXPECT_EQ(second.Definition().SampleMemo, QStringList{"first"});
    EXPECT_FALSE(second.Definition().FModified);
    // Read again: the next save over it asks nothing.
    second.SampleMemo->setPlainText("second");
    second.FileSave();
    EXPECT_EQ(overChange.size(), 2);
    EXPECT_TRUE(readBytes(def.chopped(4) + ".ini").contains("second"));
    // Another writer again (the first window), and Overwrite.
    w.form->SampleMemo->setPlainText("first again");
    answer = Language::socOverwrite;
    w.form->AskSaveOverChange = [&](const QString& Text) { return overChange << Text, answer; };
    w.form->FileSave();
    EXPECT_EQ(overChange.size(), 3);
    EXPECT_TRUE(readBytes(def.chopped(4) + ".ini").contains("first again"));
}

// A line another program (Quillon) appended to the definition file after Tessaly read it: the save asks, and
// Cancel keeps the line; a restored crash copy remembers what the file held, so its save asks as well.
TEST(SynForm, AnOutsideAppendBeforeASaveAsksAndACrashCopyRemembersTheFile)
{
    Window w(kLanguage);
    const QString def = w.definition("out", ";{}\n[Options]\nCase=1\n");
    w.form->OpenFile(def);
    QStringList asked;
    w.form->AskSaveOverChange = [&](const QString& Text) { return asked << Text, int(Language::socCancel); };
    w.form->SyntaxOptionTree->item(21, 1)->setText("No");
    w.form->SaveCrashData();
    {
        QFile f(def);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("[Keywords1]\nadded=1\n");
    }
    const QByteArray appended = readBytes(def);
    w.form->FileSave();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(readBytes(def), appended);
    // Closing asks to save: Yes asks about the outside change again, whose Cancel keeps the window open.
    w.answer = QMessageBox::Yes;
    EXPECT_FALSE(w.form->QuerySaveChanges());
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(readBytes(def), appended);

    w.form->ReleaseInstanceSlot();
    TSynForm next(w.env);
    next.AskRestore = [](const QString&) { return true; };
    next.ShowMessage = [](const QString&, const QString&) {};
    next.AskSaveOverChange = [&](const QString& Text) { return asked << Text, int(Language::socCancel); };
    next.ProcessCommandLine({});
    ASSERT_TRUE(next.Definition().HasDefinition());
    next.FileSave();
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(readBytes(def), appended);
}

// A save that changes only the definition file leaves the companion byte for byte (CR LF breaks kept); File > New
// after a definition with comments starts without them; a name on the command line that leads to no file is said.
TEST(SynForm, UntouchedCompanionNewDefinitionAndMissingCommandLineFiles)
{
    Window w(kLanguage);
    const QByteArray ini = "[Comment]\r\n1=a\r\n2=b\r\n";
    const QString def = w.definition("crlf", ";{}\n; kept comment\n[Options]\nCase=1\n", ini);
    w.form->OpenFile(def);
    w.form->SyntaxOptionTree->item(21, 1)->setText("No");
    w.form->FileSave();
    EXPECT_FALSE(readBytes(def).contains("Case=1"));
    EXPECT_EQ(readBytes(def.chopped(4) + ".ini"), ini);

    w.form->FileNew();
    w.saveAnswer = w.data.syntax() + "/fresh.syx";
    ASSERT_TRUE(w.form->FileSaveAs());
    EXPECT_FALSE(readBytes(w.saveAnswer).contains("kept comment")) << readBytes(w.saveAnswer).constData();

    w.messages.clear();
    w.form->ProcessCommandLine({w.data.root() + "/nowhere.syx", def});
    ASSERT_EQ(w.messages.size(), 1);
    EXPECT_TRUE(w.messages[0].contains("nowhere.syx")) << w.messages[0].toStdString();
    EXPECT_EQ(w.form->Definition().CurrentPath, def);
}

// A Quillon.ini that cannot be read is said at the start and still holds its bytes after the window ran and closed.
TEST(SynForm, AnUnreadableSettingsFileIsSaidAndLeftAlone)
{
    Window w(kLanguage, false);
    QByteArray broken(4096, '\x01');
    for (int i = 0; i < broken.size(); ++i) broken[i] = char((i * 37 + 11) % 251);
    broken.replace('[', '(');
    writeBytes(w.data.root() + "/Quillon.ini", broken);
    TSynEnvironment env = TSynEnvironment::Open(w.data.root(), w.data.root() + "/app");
    EXPECT_FALSE(env.Settings);
    QStringList messages;
    {
        TSynForm form(env);
        form.ShowMessage = [&](const QString&, const QString& m) { messages << m; };
        form.ProcessCommandLine({});
        form.close();
    }
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("Quillon.ini")) << messages[0].toStdString();
    EXPECT_EQ(readBytes(w.data.root() + "/Quillon.ini"), broken);
}
