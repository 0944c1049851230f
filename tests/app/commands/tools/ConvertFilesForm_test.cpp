// The convert dialog and the encoding chooser offscreen: a run on the worker with its list, Undo, the lists shown
// after a run, the project mode with and without a project, and the chooser's entries and mark box.
#include "app/commands/tools/ConvertFilesForm.h"
#include "app/commands/tools/EncodingsForm.h"
#include "common/unitCharsetMap.h"
#include "tests/support/TestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

bool RunDone(TConvertFilesForm& Form, int TimeoutMs = 20000) {
    QElapsedTimer t;
    t.start();
    while (Form.Running() && t.elapsed() < TimeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    QCoreApplication::processEvents();
    return !Form.Running();
}

int IndexOfPage(const QComboBox* Box, int CodePage) {
    for (int i = 0; i < Box->count(); ++i)
        if (unitCharsetMap::NameToCodePage(Box->itemText(i), -1) == CodePage) return i;
    return -1;
}

}  // namespace

TEST(ConvertFilesForm, RunsTheCheckedEntriesEmptiesTheListReportsAndUndoes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = dir.filePath("a.txt"), b = dir.filePath("b.txt"), cyr = dir.filePath("cyr.txt"),
                  missing = dir.filePath("missing.txt");
    PutTestFile(a, "one\r\ntwo\r\n");
    PutTestFile(b, "left\r\n");
    PutTestFile(cyr, QStringLiteral("\u041f\u0440\u0438").toUtf8());
    TConvertFilesForm form;
    QStringList messages;
    form.OnMessage = [&](const QString& M) { messages << M; };
    EXPECT_FALSE(form.btnRun->isEnabled());
    EXPECT_FALSE(form.btnUndo->isEnabled());
    EXPECT_TRUE(form.cbBackup->isChecked());
    EXPECT_TRUE(form.cbBOM->isChecked());
    EXPECT_EQ(form.cboEncodingsTo->currentIndex(), 1);
    EXPECT_EQ(unitCharsetMap::NameToCodePage(form.cboEncodingsTo->currentText(), 0), 65001);
    ASSERT_EQ(form.cboNewline->count(), 4);
    form.AddFiles({a, b, cyr, missing});
    EXPECT_TRUE(form.btnRun->isEnabled());
    form.lbFiles->item(1)->setCheckState(Qt::Unchecked);
    form.cboEncodingsFrom->setCurrentIndex(IndexOfPage(form.cboEncodingsFrom, 65001));
    form.cboEncodingsTo->setCurrentIndex(IndexOfPage(form.cboEncodingsTo, 1252));
    form.cboNewline->setCurrentIndex(2);  // Unix (LF)
    form.btnRun->click();
    EXPECT_TRUE(form.Running() || form.lbFiles->count() == 0);
    ASSERT_TRUE(RunDone(form));

    EXPECT_EQ(form.lbFiles->count(), 0);
    EXPECT_EQ(ReadTestFile(a), "one\ntwo\n");
    EXPECT_EQ(ReadTestFile(b), "left\r\n");  // unchecked: removed from the list, not converted
    EXPECT_EQ(ReadTestFile(cyr), QStringLiteral("\u041f\u0440\u0438").toUtf8());
    EXPECT_EQ(form.FUndoList, QStringList({a}));
    EXPECT_EQ(form.FErrorList, QStringList({missing}));
    EXPECT_EQ(form.FNotConvertible, QStringList({cyr}));
    EXPECT_FALSE(form.btnRun->isEnabled());
    EXPECT_TRUE(form.btnUndo->isEnabled());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("The following files could not be read:\n\n" + missing + "\n\n"))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith(":\n\n" + cyr)) << messages[0].toStdString();

    form.btnUndo->click();
    EXPECT_EQ(ReadTestFile(a), "one\r\ntwo\r\n");
    ASSERT_EQ(form.lbFiles->count(), 1);
    EXPECT_EQ(form.lbFiles->item(0)->text(), a);
    EXPECT_EQ(form.lbFiles->item(0)->checkState(), Qt::Checked);
    EXPECT_FALSE(form.btnUndo->isEnabled());
    EXPECT_TRUE(form.btnRun->isEnabled());
}

TEST(ConvertFilesForm, ProjectModeTakesTheProjectsFilesAndKeepsItsChoices) {
    TConvertFilesForm lonely;
    // Without a projects panel or an open project the box unchecks itself.
    lonely.cbProject->click();
    EXPECT_FALSE(lonely.cbProject->isChecked());
    lonely.SetForProjectConvertion();
    EXPECT_FALSE(lonely.cbProject->isChecked());
    EXPECT_TRUE(lonely.btnFiles->isEnabled());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString f = dir.filePath("p.txt");
    PutTestFile(f, "x\n");
    TConvertProjectSettings project;
    project.FFileList = {f};
    project.FConvertBackup = false;
    project.FConvertEncodeBOM = false;
    project.FConvertNewlineIndex = 1;
    TConvertFilesForm form;
    form.OnProject = [&] { return &project; };
    form.AddFiles({dir.filePath("listed.txt")});
    form.cboEncodingsFrom->setCurrentIndex(IndexOfPage(form.cboEncodingsFrom, 65001));
    project.FConvertFromEncodeIndex = form.cboEncodingsFrom->currentIndex();
    project.FConvertToEncodeIndex = IndexOfPage(form.cboEncodingsTo, 1200);
    form.SetForProjectConvertion();
    EXPECT_TRUE(form.cbProject->isChecked());
    EXPECT_EQ(form.lbFiles->count(), 0);
    EXPECT_FALSE(form.btnFiles->isEnabled());
    EXPECT_FALSE(form.TntLabel3->isEnabled());
    EXPECT_TRUE(form.btnRun->isEnabled());
    EXPECT_FALSE(form.cbBackup->isChecked());
    EXPECT_EQ(form.cboNewline->currentIndex(), 1);
    form.btnRun->click();
    ASSERT_TRUE(RunDone(form));
    EXPECT_TRUE(form.FProjectConvert);
    EXPECT_EQ(ReadTestFile(f), Utf16("x\r\n", false));  // no mark: the project said so
    EXPECT_TRUE(form.FUndoList.isEmpty());                // no backup, nothing to undo
    EXPECT_TRUE(form.btnRun->isEnabled());                // project mode: Run stays

    // Close stores the choices in the project.
    form.cbBackup->setChecked(true);
    form.cboNewline->setCurrentIndex(3);
    form.btnClose->click();
    EXPECT_TRUE(project.FConvertBackup);
    EXPECT_EQ(project.FConvertNewlineIndex, 3);
    // Unchecking gives the list back.
    form.cbProject->click();
    EXPECT_TRUE(form.btnFiles->isEnabled());
    EXPECT_FALSE(form.btnRun->isEnabled());
}

TEST(EncodingsForm, StartsOnUtf8OffersTheMarkOnlyForUnicodeAndReportsTheChoice) {
    TEncodingsForm form;
    EXPECT_EQ(form.windowTitle(), "Encoding") << "the window is titled by what it asks";
    ASSERT_GT(form.cboEncodingsTo->count(), 4);
    EXPECT_EQ(form.cboEncodingsTo->currentIndex(), 1);
    EXPECT_FALSE(form.cbBOM->isChecked());
    EXPECT_EQ(form.cboEncodingsTo->findText("Auto-Detect"), -1);
    for (int i = 0; i < 6; ++i) {
        form.cboEncodingsTo->setCurrentIndex(i);
        EXPECT_EQ(form.cbBOM->isEnabled(), i >= 1 && i <= 3) << i;
    }
    ASSERT_TRUE(form.SelectCodePage(1201));
    form.cbBOM->setChecked(true);
    form.accept();
    EXPECT_EQ(form.CodePage(), 1201);
    EXPECT_TRUE(form.UseBOM());

    TEncodingsForm other;
    other.SetUseBOM(true);
    ASSERT_TRUE(other.SelectCodePage(1251));
    other.reject();  // the choice is read on any close; the caller ignores it after Cancel
    EXPECT_EQ(other.CodePage(), 1251);
}
