// The Tools menu page and the tool editor on the real dialog with temporary settings and tools files: adding,
// editing and deleting through the editor, headers that open nothing, shortcuts with their owner lookup, icons,
// the command-line program, Cancel restoring the file, and the editor's rules, presets and argument preview.
#include "KeyboardActionsFake.h"
#include "app/settings/OptionDialog.h"
#include "app/settings/OptionPageTools.h"
#include "app/settings/ToolItemForm.h"
#include "app/tools/ToolItems.h"
#include "common/MemIni.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/tools/ToolParams.h"

#include <gtest/gtest.h>

namespace OptionPageTools_test {

// The raw bytes, for comparing a whole file with an earlier state. A file that can't be opened
// gives an empty array.
QByteArray Bytes(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the real dialog with a tools file of its own. The tests work on the page's widgets by
// object name, and the editor never runs as a modal window: ExecChild hands the form to the test's
// Answer function instead.
class TToolsPageFixture : public ::testing::Test {
protected:
    // Each test calls this first with the tools text it needs, which is why it is no SetUp. The
    // file must be complete before it is opened as settings, and all hooks must be set before the
    // dialog is shown, because the opening fills the page.
    void Open(const QString& Tools) {
        ASSERT_TRUE(Dir.isValid());
        // Opening a file for writing does not create its folder, so the folder is made beforehand.
        QDir().mkpath(Dir.filePath("Data/Tools"));
        ToolsPath = Tools::ItemsFilePath(Dir.path());
        {
            // The inner block closes the file, and with that flushes it, before OpenItemsFile
            // reads it.
            QFile f(ToolsPath);
            f.open(QIODevice::WriteOnly);
            // The UTF-16 little-endian byte order mark, followed by the text as two bytes per code
            // unit.
            f.write("\xFF\xFE");
            f.write(reinterpret_cast<const char*>(Tools.utf16()), Tools.size() * 2);
        }
        ToolsIni = Tools::OpenItemsFile(ToolsPath);
        Ini = std::make_unique<TMemIniFileW>(Dir.filePath("Quillon.ini"), 1200);
        Dialog = std::make_unique<TOptionDialog>(nullptr, *Ini, Dir.path(), nullptr);
        Dialog->MonitorDpi = [] { return 96.0; };
        Dialog->OnUpdateSettings = [](bool, bool, bool) {};
        Dialog->OnShowMessage = [](const QString&) {};
        Dialog->ToolsIni = ToolsIni.get();
        Dialog->KeyActions = &Actions;
        // Stands in for running a child dialog. It returns what Answer decides, and Rejected when
        // the test has set no Answer or the dialog is not the tool editor. The count goes up in
        // all cases, so it shows whether anything was opened at all.
        Dialog->ExecChild = [this](QDialog& D) {
            ++Editors;
            auto* f = dynamic_cast<TToolItemForm*>(&D);
            return f && Answer ? Answer(*f) : int(QDialog::Rejected);
        };
        // Makes the dialog open on the Tools menu page, so the page's widgets are visible to the
        // tests right away.
        Dialog->FConfigureTools = true;
        Dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
    }
    // Finds a widget anywhere in the dialog by its object name. A wrong name or a wrong class
    // gives null; the check names the widget before the caller uses the pointer.
    template <class T = QWidget>
    T* W(const char* Name) {
        T* w = Dialog->findChild<T*>(QString::fromLatin1(Name));
        EXPECT_NE(w, nullptr) << Name;
        return w;
    }
    // The texts as displayed, indentation and brackets included, so the tests also see which rows
    // are submenu headers.
    QStringList Rows() {
        QStringList out;
        auto* l = W<QListWidget>("lstTools");
        for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
        return out;
    }
    void Select(int Row) { W<QListWidget>("lstTools")->setCurrentRow(Row); }

    QTemporaryDir Dir;
    QString ToolsPath;
    // Declared before the dialog and therefore destroyed after it, as the dialog is given both
    // objects.
    std::unique_ptr<TMemIniFileW> ToolsIni, Ini;
    std::unique_ptr<TOptionDialog> Dialog;
    TFakeKeyboardActions Actions;
    int Editors = 0;
    // Fills the editor in place of the user and returns the result code of the dialog. It may be
    // replaced between two clicks.
    std::function<int(TToolItemForm&)> Answer;
};

// One tool at the top level and one in the submenu "Web". The list shows three rows for them:
// Alpha at 0, the header [Web] at 1 and Beta at 2, so a row number is not an index into the tools.
const char* const kTwo =
    "[Menu]\r\nItems=A1|B2|\r\n[A1]\r\nTitle=Alpha\r\nPath=/bin/a\r\n[B2]\r\nTitle=Beta\r\nMenu=Web\r\n";

}  // namespace OptionPageTools_test

using namespace OptionPageTools_test;

TEST_F(TToolsPageFixture, OpensOnTheListAndHeadersOpenNoEditor) {
    Open(QString::fromLatin1(kTwo));
    EXPECT_EQ(Dialog->CurrentPage(), TOptionDialog::pgToolsMenu);
    EXPECT_EQ(Rows(), (QStringList{"Alpha", "  [Web]", "     -Beta"}));
    Select(1);
    EXPECT_FALSE(W<QPushButton>("btnToolEdit")->isEnabled());
    EXPECT_FALSE(W<QPushButton>("btnToolDelete")->isEnabled());
    auto* list = W<QListWidget>("lstTools");
    // The signal is sent directly, which also gets past the disabled Edit button: the handler
    // itself has to refuse a header.
    Q_EMIT list->itemDoubleClicked(list->item(1));
    EXPECT_EQ(Editors, 0);
    Select(2);
    EXPECT_TRUE(W<QPushButton>("btnToolEdit")->isEnabled());
    Q_EMIT list->itemDoubleClicked(list->item(2));
    EXPECT_EQ(Editors, 1);
}

TEST_F(TToolsPageFixture, AddEditDeleteAndCancelRestoresTheFile) {
    Open(QString::fromLatin1(kTwo));
    // Taken before the first change; Cancel has to bring back exactly these bytes.
    const QByteArray before = Bytes(ToolsPath);
    Select(2);  // a member: the new tool's submenu is preset to Web
    Answer = [](TToolItemForm& F) {
        EXPECT_EQ(F.txtSubMenu->text(), "Web");
        // Without a submenu the new tool goes to the top level, so its row "Build" comes last and
        // has no indentation.
        F.txtSubMenu->clear();
        F.txtTitle->setText("Build");
        F.txtProgram->setText("/usr/bin/make");
        F.cbRun->setChecked(true);
        return int(QDialog::Accepted);
    };
    // The click runs Answer before it returns, so the results can be checked on the next line.
    W<QPushButton>("btnToolAdd")->click();
    EXPECT_EQ(Rows(), (QStringList{"Alpha", "  [Web]", "     -Beta", "Build"}));
    EXPECT_EQ(W<QListWidget>("lstTools")->currentRow(), 3);
    EXPECT_TRUE(Dialog->btnApply->isEnabled());
    const QStringList ids = Tools::MenuItems(*ToolsIni);
    ASSERT_EQ(ids.size(), 3);
    // The section name of a new tool is built from its title; only the beginning is fixed here.
    EXPECT_TRUE(ids[2].startsWith("Build"));
    EXPECT_EQ(ToolsIni->ReadString(ids[2], "Run", ""), "1");
    EXPECT_EQ(ToolsIni->ReadString(ids[2], "ModifiedAction", ""), "2");

    // Edit keeps the keys the editor does not own.
    ToolsIni->WriteString("A1", "Shortcut", "Ctrl+F9");
    Tools::TToolList reload;
    Select(0);
    Answer = [](TToolItemForm& F) {
        EXPECT_EQ(F.txtProgram->text(), "/bin/a");
        F.txtTitle->setText("Alpha 2");
        return int(QDialog::Accepted);
    };
    W<QPushButton>("btnToolEdit")->click();
    EXPECT_EQ(Rows()[0], "Alpha 2");
    EXPECT_EQ(ToolsIni->ReadString("A1", "Shortcut", ""), "Ctrl+F9");

    Select(2);
    W<QPushButton>("btnToolDelete")->click();
    // Beta was the only member of "Web", so the header row disappears together with it and two
    // rows are left of four.
    EXPECT_EQ(Rows(), (QStringList{"Alpha 2", "Build"}));
    EXPECT_FALSE(ToolsIni->SectionExists("B2"));
    // Adding, editing and deleting are all undone together, in the file and in the shared tools
    // object alike.
    Dialog->BitBtn2Click();  // Cancel
    EXPECT_EQ(Bytes(ToolsPath), before);
    EXPECT_TRUE(ToolsIni->SectionExists("B2"));
    EXPECT_EQ(Tools::MenuItems(*ToolsIni), (QStringList{"A1", "B2"}));
}

TEST_F(TToolsPageFixture, ShortcutCaptureAndOwners) {
    Open(QString::fromLatin1(kTwo));
    // Added after the dialog was opened, so the lookup has to ask the actions at the time of the
    // call and can't rely on a list made at the opening.
    Actions.Add("SaveAction", KeyTextToShortCut("Ctrl+S"));
    Actions.Add("RunTool", KeyTextToShortCut("Ctrl+F1"), 7, "#");
    Actions.Add("PlayMacro", KeyTextToShortCut("Ctrl+F2"), 2, QStringLiteral("¤"));
    // Browsers are another source of owners. Their shortcuts come as text, the ones of the actions
    // as key codes, and the lookup has to match both.
    Dialog->BrowserShortcuts = [] { return std::vector<std::pair<QString, QString>>{{"Firefox", "Ctrl+F3"}}; };
    // One row for each kind of owner. A plain action answers with its name, tools and macros with
    // their group and the caption, and a browser with its own name. A free shortcut leaves the
    // owner empty.
    struct {
        const char* Keys;
        bool Taken;
        const char* Owner;
    } owners[] = {{"Ctrl+S", true, "SaveAction"},        {"Ctrl+F1", true, "Tools (RunTool caption)"},
                  {"Ctrl+F2", true, "Macros (PlayMacro caption)"}, {"Ctrl+F3", true, "Firefox"},
                  {"Ctrl+F4", false, ""}};
    for (const auto& o : owners) {
        QString who;
        EXPECT_EQ(OptionPages::FindOptionsShortcutOwner(*Dialog, o.Keys, who), o.Taken) << o.Keys;
        EXPECT_EQ(who, o.Owner) << o.Keys;
    }

    Select(0);
    auto* box = W<QLineEdit>("txtToolShortcut");
    auto* assign = W<QPushButton>("btnToolAssign");
    // The box records the pressed combination as text and looks up its owner at once. A taken one
    // is shown but can't be assigned.
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "Ctrl+S");
    EXPECT_EQ(W<QLabel>("lblToolAssignedTo")->text(), "SaveAction");
    EXPECT_FALSE(assign->isEnabled());
    QTest::keyClick(box, Qt::Key_A);  // a plain letter is no shortcut
    EXPECT_EQ(box->text(), "Ctrl+S");
    QTest::keyClick(box, Qt::Key_F10, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // The names of the modifiers come in a fixed order, whatever order they were passed in.
    EXPECT_EQ(box->text(), "Shift+Ctrl+Alt+F10");
    EXPECT_EQ(W<QLabel>("lblToolAssignedTo")->text(), "[Unassigned]");
    ASSERT_TRUE(assign->isEnabled());
    assign->click();
    EXPECT_EQ(ToolsIni->ReadString("A1", "Shortcut", ""), "Shift+Ctrl+Alt+F10");
    // A tool has one shortcut at a time: once it is assigned the box is locked, and Remove opens
    // it again.
    EXPECT_FALSE(box->isEnabled());
    EXPECT_TRUE(W<QPushButton>("btnToolRemove")->isEnabled());
    W<QPushButton>("btnToolRemove")->click();
    // Reads through the base class with "x" as default. An empty result means the key is still
    // there with an empty value, since a missing one would give "x".
    EXPECT_EQ(ToolsIni->TMemIniFile::ReadString("A1", "Shortcut", "x"), "");
    EXPECT_TRUE(box->isEnabled());

    // On a header the box takes nothing.
    Select(1);
    QTest::keyClick(box, Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "");
}

TEST_F(TToolsPageFixture, IconsAndToolbarChecks) {
    Open(QString::fromLatin1(kTwo));
    // Saves a picture of one colour under the given name and returns its path. The single colour
    // lets one pixel in the middle identify the picture after the conversion.
    auto png = [this](const char* Name, QColor C) {
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(C);
        const QString path = Dir.filePath(QString::fromLatin1(Name));
        EXPECT_TRUE(img.save(path, "PNG"));
        return path;
    };
    Select(0);
    // The source is converted to an .ico file in the icons folder, and the returned name without a
    // folder is what the tool stores.
    const QString first = OptionPages::ToolsSetIcon(*Dialog, png("red.png", Qt::red));
    const QString second = OptionPages::ToolsSetIcon(*Dialog, png("blue.png", Qt::blue));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.endsWith("red.ico") && second.endsWith("blue.ico"));
    const QString icons = Tools::IconsFolder(Dir.path());
    // The first icon is still in the folder although the tool now uses the second one; replacing
    // an icon deletes nothing.
    EXPECT_EQ(QImage(icons + first).pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(QImage(icons + second).pixelColor(8, 8), QColor(Qt::blue));
    EXPECT_EQ(ToolsIni->ReadString("A1", "Icon", ""), second);
    // A settings file is no picture. The error has to come before the key is written, so the tool
    // keeps the icon it had.
    EXPECT_THROW(OptionPages::ToolsSetIcon(*Dialog, Dir.filePath("Quillon.ini")), std::exception);
    EXPECT_EQ(ToolsIni->ReadString("A1", "Icon", ""), second);  // unchanged by a failed image
    W<QPushButton>("btnToolClearIcon")->click();
    EXPECT_EQ(ToolsIni->TMemIniFile::ReadString("A1", "Icon", "x"), "");

    // A header's checks go to the submenu's own section.
    Select(1);
    // One change writes both toolbar keys, the checked one as 1 and the other as 0. Beta's own
    // section is not the target, even though it is the submenu's only member.
    W<QListWidget>("clbToolbars")->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(ToolsIni->ReadString("Web", "ShowOnToolbar", ""), "1");
    EXPECT_EQ(ToolsIni->ReadString("Web", "ShowOnToolbarEd", ""), "0");
}

TEST_F(TToolsPageFixture, CommandLineProgramBothWays) {
    struct {
        // The stored command is matched as a whole and with its case: "xterm" is entry 2, while
        // "XTerm" falls to entry 3, which takes any other program.
        const char* Stored;
        int Entry;
    } load[] = {{"x-terminal-emulator", 0}, {"x-terminal-emulator -e pwsh", 1}, {"xterm", 2}, {"XTerm", 3}, {"konsole", 3}};
    for (const auto& l : load) EXPECT_EQ(OptionPages::CommandEntry(l.Stored), l.Entry) << l.Stored;
    Open(QString::fromLatin1(kTwo));
    auto* combo = W<QComboBox>("cboCommand");
    EXPECT_EQ(combo->currentIndex(), 0);  // nothing stored: the system's terminal
    for (int i = 0; i < 3; ++i) {
        // Setting the index from code does not send "activated", which Qt sends only for a choice
        // by the user. The test sends it by hand to trigger the write.
        combo->setCurrentIndex(i);
        Q_EMIT combo->activated(i);
        EXPECT_EQ(Ini->ReadString("Tools", "Command", ""), Tools::CommandForEntry(i));
    }
    // The text has to be there before entry 3 is activated, because this entry stores the content
    // of the box and not a fixed command.
    W<QLineEdit>("txtCommand")->setText("konsole");
    combo->setCurrentIndex(3);
    Q_EMIT combo->activated(3);
    EXPECT_EQ(Ini->ReadString("Tools", "Command", ""), "konsole");
}

// ---- the tool editor

TEST(ToolItemForm, TypeAndRunRules) {
    TToolItemForm f(nullptr);
    f.cboType->setCurrentIndex(ttProgram);
    f.cbRun->setChecked(true);
    f.cbRunOutputNew->setChecked(true);
    // Running in the background excludes a new output window. The option is cleared as well as
    // disabled, so no hidden check mark is saved.
    f.cbRunBackground->setChecked(true);
    EXPECT_FALSE(f.cbRunOutputNew->isEnabled());
    EXPECT_FALSE(f.cbRunOutputNew->isChecked());
    f.cbReload->setChecked(true);
    // The other run options mean nothing without this one, so all of them are cleared and disabled
    // together.
    f.cbRun->setChecked(false);
    EXPECT_FALSE(f.cbReload->isChecked() || f.cbRunBackground->isChecked() || f.cbRunOutputNew->isChecked());
    EXPECT_FALSE(f.cbReload->isEnabled() || f.cboOutputWindow->isEnabled());

    f.cbRun->setChecked(true);
    // The type changes again what was allowed: help files can't be run as a command, and the
    // parameter button gets the menu with the help arguments.
    f.cboType->setCurrentIndex(ttHtmlHelp);
    EXPECT_FALSE(f.cbRun->isChecked() || f.cbRun->isEnabled());
    EXPECT_FALSE(f.grpOpenFiles->isEnabled() || f.grpParse->isEnabled());
    EXPECT_EQ(f.btnParam->menu(), f.mHelpParam);
    EXPECT_EQ(f.FilterIndex, 3);
    f.mHelpParam->actions()[0]->trigger();
    EXPECT_EQ(f.txtParam->text(), "-QvQuillonID -#klink [CurrentWord]");
    f.cboType->setCurrentIndex(ttScript);
    EXPECT_TRUE(f.cboScriptAction->isEnabled());
    EXPECT_FALSE(f.txtParam->isEnabled());
    // Going back to a program restores the ordinary parameter menu.
    f.cboType->setCurrentIndex(ttProgram);
    EXPECT_EQ(f.btnParam->menu(), f.mParam);
}

TEST(ToolItemForm, TitleCheckBrowseAndPlaceholders) {
    TToolItemForm f(nullptr);
    EXPECT_FALSE(f.btnOk->isEnabled());
    // Takes the place of the file dialog: it checks the filter that is passed in and returns a
    // fixed path.
    f.OpenFileName = [](const QString& Filter, int, const QString&) {
        EXPECT_TRUE(Filter.contains("Any (*.*)|*.*"));
        return QStringLiteral("/opt/bin/my.tool.exe");
    };
    f.btnBrowseClick();
    // The proposed title is the file name without its last extension only, so "my.tool.exe" gives
    // "my.tool".
    EXPECT_EQ(f.txtTitle->text(), "my.tool");
    EXPECT_TRUE(f.btnOk->isEnabled());
    f.txtTitle->clear();
    EXPECT_FALSE(f.btnOk->isEnabled());
    // A submenu does not make up for a missing title; OK depends on the title alone here.
    f.txtSubMenu->setText("X");
    EXPECT_FALSE(f.btnOk->isEnabled());
    f.txtParam->setText("-l ");
    // Placeholders go in at the cursor, which stands behind the three characters "-l " here.
    f.txtParam->setCursorPosition(3);
    f.mParam->actions()[0]->trigger();  // "File Path"
    EXPECT_EQ(f.txtParam->text(), "-l [FilePath]");
    // No entry for a drive, which a Linux path has not: each entry inserts something.
    for (QAction* a : f.mParam->actions()) {
        EXPECT_FALSE(a->text().contains("Drive")) << qPrintable(a->text());
        EXPECT_NE(a->data().toString(), "[Drive]");
    }
}

// The preview shows what the tool starts: the program and its argument list (with or without "Run as command":
// the program starts either way; it showed nothing without), the address of a URL tool, the file of the others.
TEST(ToolItemForm, PreviewShowsWhatTheToolStartsAndNeverAsks) {
    TToolItemForm f(nullptr);
    EXPECT_FALSE(f.lblCommandParam->text().isEmpty()) << "an empty tool says what will be shown";
    EXPECT_FALSE(f.lblCommandParam->isEnabled());
    f.txtProgram->setText("python3");
    f.txtParam->setText("-u [FileName] [Prompt] [CurrentDocument]");
    EXPECT_TRUE(f.lblCommandParam->isEnabled());
    EXPECT_EQ(f.lblCommandParam->text(), "python3 -u [FileName] [Prompt] [CurrentDocument]");  // no runner: as written
    int calls = 0;
    // Replaces one placeholder with a value that holds blanks and a semicolon. The list is already
    // split at this point, so the value must stay a single argument, and the other placeholders
    // stay as they are.
    f.PreviewArguments = [&calls](const QStringList& Args, const QString&) {
        ++calls;
        QStringList out;
        for (QString a : Args) out << a.replace("[FileName]", "a b; touch X.txt");
        return out;
    };
    // Setting the function sends no signal, so the preview has to be refreshed by hand.
    f.UpdateParamPreview();
    // The argument apart: quoted, and its blanks unbreakable, so the line shows where the arguments split.
    const QString shown = QString("python3 -u 'a b; touch X.txt' [Prompt] [CurrentDocument]").replace(" b;", "\u00A0b;").replace(" touch", "\u00A0touch").replace(" X.", "\u00A0X.");
    EXPECT_EQ(f.lblCommandParam->text(), shown);
    // With ordinary blanks put back the line splits into five parts again: the program, -u, the
    // quoted value and the two placeholders.
    EXPECT_EQ(Tools::SplitParameters(f.lblCommandParam->text().replace(QChar(0x00A0), u' ')).size(), 5);
    EXPECT_GT(calls, 0);
    f.cbRun->setChecked(true);
    EXPECT_EQ(f.lblCommandParam->text(), shown);
    // An exception from the runner must not leave the preview; it falls back to the parameters as
    // written.
    f.PreviewArguments = [](const QStringList&, const QString&) -> QStringList { throw std::runtime_error("x"); };
    f.UpdateParamPreview();
    EXPECT_EQ(f.lblCommandParam->text(), "python3 -u [FileName] [Prompt] [CurrentDocument]");
    // A URL tool opens the address followed by its parameters; a script tool its file.
    f.PreviewArguments = [](const QStringList& Args, const QString&) {
        QStringList out;
        for (QString a : Args) out << a.replace("[CurrentWord]", "grid");
        return out;
    };
    f.txtProgram->setText("https://search.test/?");
    f.txtParam->setText("q=[CurrentWord]+css");
    // Program, parameters and type each refresh the preview by themselves. For an address the two
    // texts are joined without a blank between them.
    f.cboType->setCurrentIndex(ttUrl);
    EXPECT_EQ(f.lblCommandParam->text(), "https://search.test/?q=grid+css");
    f.txtProgram->setText("/home/u/tidy.js");
    f.cboType->setCurrentIndex(ttScript);
    EXPECT_EQ(f.lblCommandParam->text(), "/home/u/tidy.js");
    // Single quotes group an argument as a shell user writes them.
    f.PreviewArguments = nullptr;
    f.cboType->setCurrentIndex(ttProgram);
    f.txtProgram->setText("python3");
    f.txtParam->setText("-c 'print(1, 2)'");
    // The blank inside the quotes is shown as an unbreakable one, while those between the
    // arguments stay ordinary.
    EXPECT_EQ(f.lblCommandParam->text(), QString("python3 -c 'print(1,") + QChar(0x00A0) + "2)'");
    // None of the previews may have opened a window, although the parameters contained [Prompt].
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
}

TEST(ToolItemForm, Presets) {
    QTemporaryDir dir;
    TToolItemForm f(nullptr);
    const QStringList captions = f.PresetCaptions();
    // Looks a preset up by its caption, so the test does not depend on the order of the list. A
    // caption that is not found stops only this function, not the test.
    auto choose = [&](const QString& Caption) {
        const int i = captions.indexOf(Caption);
        ASSERT_GE(i, 0) << Caption.toStdString();
        f.cboPresetsSelect(i);
    };
    // Presets fill the other fields but must leave the submenu the user has chosen.
    f.txtSubMenu->setText("Keep");
    choose("[CMD] Python");
    EXPECT_EQ(f.txtProgram->text(), "python3");
    EXPECT_EQ(f.txtParam->text(), "-u [FileName]");
    EXPECT_EQ(f.txtDir->text(), "[CurrentFileDir]");
    EXPECT_TRUE(f.cbRun->isChecked() && f.rbSaveCurrent->isChecked());
    EXPECT_EQ(f.txtSubMenu->text(), "Keep");
    choose("[URL] (MDN) Python <find>");
    EXPECT_EQ(f.cboType->currentIndex(), ttUrl);
    EXPECT_EQ(f.txtParam->text(), "q=[CurrentWord]+site%3Adeveloper.mozilla.org/python");
    EXPECT_TRUE(f.txtProgram->text().startsWith("https://") && f.txtProgram->text().endsWith("search?"));
    EXPECT_EQ(f.txtTitle->text(), "MDN Python <search>");
    const QString js = captions.filter("JavaScript Minifier").value(0);
    choose(js);
    EXPECT_EQ(f.cboType->currentIndex(), ttPost);
    EXPECT_EQ(f.txtParam->text(), "input=[CurrentDocument]");
    EXPECT_TRUE(f.txtProgram->text().startsWith("https://") && f.txtProgram->text().endsWith("/raw"));
    // Tidy: from PATH, else the program's own folder.
    const QByteArray path = qgetenv("PATH");
    // The folder is still empty, so a tidy installed on the machine can't be found and the
    // fallback to the program's folder is certain.
    qputenv("PATH", dir.path().toLocal8Bit());
    f.ProgramFolder = "/opt/quillon";
    choose("[EXE] Tidy");
    EXPECT_EQ(f.txtProgram->text(), "/opt/quillon/tidy");
    EXPECT_EQ(f.txtParam->text(), "[FilePath]");
    EXPECT_TRUE(f.cbRunOutputUTF8->isChecked());
    QFile tidy(dir.filePath("tidy"));
    tidy.open(QIODevice::WriteOnly);
    tidy.close();
    // The search in PATH accepts only executable files, so the empty file needs this right to be
    // found.
    tidy.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    choose("[EXE] Tidy");
    EXPECT_EQ(f.txtProgram->text(), dir.filePath("tidy"));
    // The variable belongs to the whole process, so the old value is put back for the tests that
    // follow.
    qputenv("PATH", path);
}
