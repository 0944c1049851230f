// Trace options, the trace file's form and the once-only copy of the program folder's options.
#include "app/shell/Trace.h"
#include "tests/support/TestFiles.h"

#include "common/MemIni.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

namespace {

// Runs the trace set-up against real files in a temporary folder: a case puts options and output
// files in place, calls ConfigureTrace with a settings object, then checks the globals and the
// bytes on disk. TraceMode and TraceAppend are process-wide, so TearDown puts both back; otherwise
// a later case would inherit them. The options parser is checked on its own without files, and the
// delayed panel trace by turning the event loop against a clock.
struct TTraceFixture : ::testing::Test {
    QTemporaryDir Dir;
    QString Program() const { return Dir.path() + QStringLiteral("/app"); }
    QString Data() const { return Dir.path() + QStringLiteral("/data"); }
    QString Options() const { return Data() + QStringLiteral("/Data/DebugOptions.txt"); }
    QString Output() const { return Data() + QStringLiteral("/Data/DebugOutput.txt"); }
    void TearDown() override {
        TraceMode = 0;
        TraceAppend = false;
    }
};

}  // namespace

TEST(TraceOptions, Table) {
    struct {
        QStringList Lines;
        int Mode;
        bool Append;
    } cases[] = {
        {{"DebugOutput=1"}, 1, false},
        {{"debugoutput= 1 "}, 1, false},
        {{"DebugOutput =1"}, 0, false},  // the name must be written without blanks
        {{"DebugOutput=2", "LogFileAppend=1"}, 2, true},
        {{"DebugOutput=3", "LogFileAppend=yes"}, 0, false},
        {{"nothing here"}, 0, false},
    };
    for (const auto& c : cases) {
        // Both results start at their off values, so a refused line such as "DebugOutput=3" or
        // "LogFileAppend=yes" shows as no change from 0 and false.
        int mode = 0;
        bool append = false;
        ParseTraceOptions(c.Lines, mode, append);
        EXPECT_EQ(mode, c.Mode) << c.Lines.join(u',').toStdString();
        EXPECT_EQ(append, c.Append) << c.Lines.join(u',').toStdString();
    }
}

TEST_F(TTraceFixture, FileModeEmptiesTheFileAndWritesTheHeader) {
    PutTestFile(Options(), "DebugOutput=1\r\n");
    PutTestFile(Output(), "old line\r\n");
    TMemIniFileW settings(QString(), 1200);
    // With this key already true the copy from the program folder counts as done, and the options
    // file put into the data folder is the one in force.
    settings.WriteBool("Customize", "DebugOptionsInAppData", true);
    ConfigureTrace(settings, Program(), Data(), "Version 9");
    WriteDebugTrace(">FormCreate()", true);
    TraceStep("FormCreate() - DONE!");
    const QByteArray text = ReadTestFile(Output());
    EXPECT_TRUE(text.startsWith("\r\n")) << text.constData();
    EXPECT_TRUE(text.contains("  :  Version 9\r\n\r\n>FormCreate()\r\nFormCreate() - DONE!\r\n")) << text.constData();
    EXPECT_FALSE(text.contains("old line"));
    // The steps are kept in memory as well as in the file; the list's first entry is one this case
    // did not write.
    EXPECT_EQ(DebugList().last(), "FormCreate() - DONE!");
    EXPECT_EQ(DebugList().first(), "- Main.initialization -");
}

TEST_F(TTraceFixture, DebuggerModeLeavesTheFileAlone) {
    PutTestFile(Options(), "DebugOutput=2\nLogFileAppend=1\n");
    PutTestFile(Output(), "old line\r\n");
    TMemIniFileW settings(QString(), 1200);
    settings.WriteBool("Customize", "DebugOptionsInAppData", true);
    ConfigureTrace(settings, Program(), Data(), "V");
    EXPECT_EQ(TraceMode, 2);
    // Mode 2 still takes the step, but the output file must keep its exact old bytes, with no
    // header added either.
    TraceStep("to standard error");
    EXPECT_EQ(ReadTestFile(Output()), "old line\r\n");
}

TEST_F(TTraceFixture, ProgramFolderOptionsAreCopiedOncePerSettingsFile) {
    PutTestFile(Program() + QStringLiteral("/DebugOptions.txt"), "DebugOutput=1\r\nLogFileAppend=1\r\n");
    TMemIniFileW settings(QString(), 1200);
    ConfigureTrace(settings, Program(), Data(), "V");
    EXPECT_EQ(TraceMode, 1);
    EXPECT_TRUE(TraceAppend);
    EXPECT_TRUE(settings.ReadBool("Customize", "DebugOptionsInAppData", false));
    // The user deletes the data folder's copy: the program folder's file is not taken again.
    QFile::remove(Options());
    // The flag stored by the first call blocks a second copy. With no options file left, this call
    // must also bring TraceMode down from 1 to 0.
    ConfigureTrace(settings, Program(), Data(), "V");
    EXPECT_EQ(TraceMode, 0);
    EXPECT_FALSE(QFile::exists(Options()));
}

TEST_F(TTraceFixture, EmptyOptionsFileLeavesTracingOff) {
    PutTestFile(Options(), "");
    TMemIniFileW settings(QString(), 1200);
    settings.WriteBool("Customize", "DebugOptionsInAppData", true);
    ConfigureTrace(settings, Program(), Data(), "V");
    EXPECT_EQ(TraceMode, 0);
    WriteDebugTrace("nothing");
    EXPECT_FALSE(QFile::exists(Output()));
}

// A panel that never stops changing (a tree filling from a large folder) is traced all the same; Later() comes just
// before each look at the events, so the settling delay never runs out.
TEST(SettledTrace, WritesWhileThePanelKeepsChangingAndAgainOnceSettled) {
    struct TCounted : TSettledTrace {
        using TSettledTrace::TSettledTrace;
        int Writes = 0;
        void Write() override { ++Writes; }
    };
    TraceMode = 2;
    QObject owner;
    TCounted trace(&owner, 200);
    QElapsedTimer clock;
    clock.start();
    // The turns are about 10 ms apart against a delay of 200, so a write in this loop cannot come
    // from settling; the 30 seconds only bound a failing run.
    while (trace.Writes == 0 && clock.elapsed() < 30000) {
        trace.Later();
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_EQ(trace.Writes, 1);
    // Later() is not called any more, so the second write has to come from the calls already made.
    EXPECT_TRUE(QTest::qWaitFor([&] { return trace.Writes == 2; }, 10000));
    TraceMode = 0;
}
