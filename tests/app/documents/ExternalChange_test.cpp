// The check of open documents against files that other programs changed or deleted: what counts as a change,
// the question with its remembered answers, and that no edit of the user is lost on the way.
#include "app/documents/ExternalChange.h"

#include "QvMemoControl/control/QvMemo.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

#include <cstdio>

namespace {

// Drives TExternalChangeCheck against real files, with its callbacks replaced by ones that record.
// Open loads a document, Write and Touch play the other program by changing the file and its time,
// and Run passes the open documents to the check. Replies must be queued in Answers before Run,
// because the question is asked and answered inside that call. The tests then look at Questions,
// Closed and the documents themselves.
class ExternalChange : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Check.Ask = [this](const QString& Title, const QString& Text, bool Always) {
            Questions << Text;
            AlwaysOffered << Always;
            EXPECT_TRUE(Check.DialogOpen) << "a second check must not start while the question shows";
            // Replies are used up in order, and an empty queue answers No. A question that was not
            // expected thus leaves the text alone and shows up in the count.
            return Answers.isEmpty() ? int(raNo) : Answers.takeFirst();
        };
        // The document is only noted, not destroyed, so it stays in Memos and takes part in later
        // runs.
        Check.CloseDocument = [this](TQvMemo* Memo, int) { Closed << Memo; };
        // Adds up the requested waiting time instead of sleeping.
        Check.Pause = [this](int Ms) { Paused += Ms; };
    }

    // A document loaded from a file whose time is Base.
    TQvMemo* Open(const QString& Name, const QByteArray& Text) {
        const QString path = Dir.filePath(Name);
        Write(path, Text, 0);
        auto m = std::make_unique<TQvMemo>();
        m->SetHasLoaded(true);
        m->SetFilePath(path);
        m->Lines()->LoadFromFile(path, true, nullptr);
        // Comes after the load, so that filling in the text does not count as an edit of the user.
        m->SetModified(false);
        m->SetFileTimeStamp(TExternalChangeCheck::FileTime(path));
        // The vector holds pointers to the documents, so the ones handed to the tests stay valid
        // when it grows.
        Memos.push_back(std::move(m));
        return Memos.back().get();
    }
    // Writes a file with its time Seconds after the base time.
    void Write(const QString& Path, const QByteArray& Text, int Seconds) {
        {
            // The inner block closes the file before its time is set. Data flushed on closing
            // would otherwise move the time to the present.
            QFile f(Path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(Text);
        }
        Touch(Path, Seconds);
    }
    void Touch(const QString& Path, int Seconds) {
        QFile f(Path);
        // ReadWrite keeps the contents; WriteOnly alone would truncate the file.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(Base.addSecs(Seconds), QFileDevice::FileModificationTime));
    }
    void Run() {
        std::vector<TExternalChangeCheck::TEntry> list;
        for (auto& m : Memos) list.push_back({m.get(), 0});
        // The check reports that it ran, so this helper does not suit tests that expect a refusal.
        ASSERT_TRUE(Check.Run(list));
    }
    static void Type(TQvMemo* M, const QString& Line0) {
        // Replaces the whole text by one line. The modified flag is set by hand, as the typing is
        // only simulated.
        M->Lines()->SetTextStr(Line0 + QStringLiteral("\r\n"));
        M->SetModified(true);
    }

    QTemporaryDir Dir;
    // One fixed moment ten minutes back. The offsets used by the tests, at most 60 seconds, stay
    // in the past and are exact relative to each other.
    const QDateTime Base = QDateTime::currentDateTimeUtc().addSecs(-600);
    TExternalChangeCheck Check;
    std::vector<std::unique_ptr<TQvMemo>> Memos;
    QStringList Questions;
    QList<bool> AlwaysOffered;
    QList<int> Answers;
    QList<TQvMemo*> Closed;
    int Paused = 0;
};

}  // namespace

TEST_F(ExternalChange, WhatCountsAsAChange) {
    const TFileStamp file{true, 1700000000123456789, 40, 77, 3};
    // Copies the known stamp and alters one field, so each row shows that this field alone is
    // enough to count as a change.
    auto with = [&](auto Change) {
        TFileStamp s = file;
        Change(s);
        return s;
    };
    struct StampCase { const char* What; TFileStamp Known, Now; bool Changed; } stamps[] = {
        {"the same file", file, file, false},
        {"one nanosecond later", file, with([](TFileStamp& s) { ++s.ModifiedNs; }), true},
        {"another size", file, with([](TFileStamp& s) { s.Size = 41; }), true},
        {"another inode", file, with([](TFileStamp& s) { s.Inode = 78; }), true},
        {"another device", file, with([](TFileStamp& s) { s.Device = 4; }), true},
        {"a file where there was none", TFileStamp(), file, true},
        {"deleted", file, TFileStamp(), true},
        {"never a file", TFileStamp(), TFileStamp(), false},
    };
    for (const StampCase& c : stamps)
        EXPECT_EQ(TExternalChangeCheck::StampChanged(c.Known, c.Now), c.Changed) << c.What;
    // Documents without a stamp: a stored time may have lost its fraction of a second, no more.
    const double t = 46000.5, s = 1.0 / 86400;
    // A difference of 0.9 seconds passes in both directions, 1.5 seconds does not. Zero stands for
    // no file: going to or from it is a change, zero to zero is not.
    struct TimeCase { double Stored, Now; bool Changed; } times[] = {
        {0, 0, false}, {0, t, true}, {t, t + 0.9 * s, false},
        {t, t - 0.9 * s, false}, {t, t + 1.5 * s, true}, {t, 0, true},
    };
    for (const TimeCase& c : times)
        EXPECT_EQ(TExternalChangeCheck::TimeChanged(c.Stored, c.Now), c.Changed) << c.Stored << " -> " << c.Now;
}

TEST_F(ExternalChange, AnyWriteCountsAtOnceAndSoDoesAReplaceWithTheSameTimeAndSize) {
    TQvMemo* a = Open("a.txt", "one\r\n");
    {
        // Another program appends a second after the document read the file.
        QFile f(a->FilePath());
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("x");
    }
    // Appending set the time to the present; this puts it exactly one second after the load.
    Touch(a->FilePath(), 1);
    Run();
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_TRUE(Questions[0].endsWith(QStringLiteral("a.txt"))) << Questions[0].toStdString();
    EXPECT_TRUE(AlwaysOffered[0]);
    // Two things are remembered apart: the state the user has answered about, which stops the
    // question, and the state the text was read from, which still differs.
    EXPECT_TRUE(TExternalChangeCheck::ChangedSinceReadOrWritten(a, a->FilePath()))
        << "after No the document is still not what the file holds";
    Run();
    EXPECT_EQ(Questions.size(), 1) << "No is not asked again";

    // Permissions are no change of the text.
    QFile::setPermissions(a->FilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Run();
    EXPECT_EQ(Questions.size(), 1);

    // Replaced by a rename: new inode, same bytes count and the same time to the millisecond.
    Touch(a->FilePath(), 0);
    Run();
    ASSERT_EQ(Questions.size(), 2) << "the time went back";
    const QString other = Dir.filePath(QStringLiteral("a.new"));
    // Six bytes, as many as the "one", line end and "x" now in a.txt, and the same time. Only the
    // identity of the file is left to tell them apart.
    Write(other, "two\r\nx", 0);
    // These two checks prove the setup: if size or time differed, the test would pass without the
    // inode being looked at.
    ASSERT_EQ(QFileInfo(other).size(), QFileInfo(a->FilePath()).size());
    ASSERT_EQ(QFileInfo(other).lastModified(), QFileInfo(a->FilePath()).lastModified());
    // std::rename replaces an existing target on POSIX systems, whereas QFile::rename refuses to.
    ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(a->FilePath()).constData()), 0);
    Answers = {raYes};
    Run();
    ASSERT_EQ(Questions.size(), 3);
    EXPECT_EQ(a->LineText(0), QStringLiteral("two"));
    EXPECT_FALSE(TExternalChangeCheck::ChangedSinceReadOrWritten(a, a->FilePath())) << "the reload read it";
}

TEST_F(ExternalChange, ADocumentWithoutAStampGoesByTimeOnceThenByItsFile) {
    TQvMemo* a = Open("a.txt", "one\r\n");
    // As a restore from a safety copy leaves it: the text came from another file, the time kept to the second.
    a->Lines()->SetFileStamp(Dir.filePath(QStringLiteral("copy")), TFileStamp());
    // Turns days into seconds, drops the fraction and turns them back. The loss is below one
    // second, within what TimeChanged accepts.
    a->SetFileTimeStamp(std::floor(a->FileTimeStamp() * 86400) / 86400);
    Run();
    EXPECT_TRUE(Questions.isEmpty()) << "the time agrees to the second";
    EXPECT_EQ(a->Lines()->FileStampPath(), a->FilePath()) << "and the file's stamp is taken";
    const QString other = Dir.filePath(QStringLiteral("a.new"));
    // Same length and same time as the original, so a comparison by time alone would miss this
    // replacement.
    Write(other, "ONE\r\n", 0);
    ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(a->FilePath()).constData()), 0);
    Run();
    EXPECT_EQ(Questions.size(), 1) << "from then on a replace with the same time is seen";
}

TEST_F(ExternalChange, NoKeepsTheTextAndRecordsTheNewTime) {
    TQvMemo* a = Open("a.txt", "one\r\n");
    Write(a->FilePath(), "two\r\n", 30);
    Answers = {raNo};
    Run();
    EXPECT_EQ(a->LineText(0), QStringLiteral("one"));
    EXPECT_FALSE(a->Modified());
    // In days, 1e-9 is less than a tenth of a millisecond, so this is the new file time and not
    // the old one 30 seconds earlier.
    EXPECT_NEAR(a->FileTimeStamp(), TExternalChangeCheck::FileTime(a->FilePath()), 1e-9);
    Run();
    EXPECT_EQ(Questions.size(), 1) << "the same change is not asked about again";
}

// The question came while the other program was still writing (the file truncated, its text and its time still
// to come); it finished while the question showed. No covers that whole write; a later one is asked about again.
TEST_F(ExternalChange, NoCoversAWriteThatEndedWhileTheQuestionShowed) {
    TQvMemo* a = Open("a.txt", "one\r\n");
    Type(a, QStringLiteral("mine"));
    Write(a->FilePath(), "", 30);
    // Keeps the recording callback of the fixture, which the replacement below still calls.
    const auto ask = Check.Ask;
    Check.Ask = [&](const QString& Title, const QString& Text, bool Always) {
        // Questions is still empty during the first question, because the entry is added by the
        // call after this line. The second write therefore happens once, while that question is
        // open.
        if (Questions.isEmpty()) Write(a->FilePath(), "two\r\n", 31);
        return ask(Title, Text, Always);
    };
    Answers = {raNo};
    Run();
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_EQ(a->LineText(0), QStringLiteral("mine"));
    // The recorded time must be that of second 31, read after the answer, and not second 30, which
    // started the question.
    EXPECT_NEAR(a->FileTimeStamp(), TExternalChangeCheck::FileTime(a->FilePath()), 1e-9);
    Run();
    EXPECT_EQ(Questions.size(), 1) << "the write the user answered No to is not asked about again";
    EXPECT_TRUE(TExternalChangeCheck::ChangedSinceReadOrWritten(a, a->FilePath())) << "a save over it still asks";
    Write(a->FilePath(), "three\r\n", 60);
    Answers = {raNo};
    Run();
    EXPECT_EQ(Questions.size(), 2) << "the next write is asked about";
}

TEST_F(ExternalChange, YesToAllReloadsTheSecondFileWithoutAQuestion) {
    TQvMemo* a = Open("a.txt", "a1\r\n");
    TQvMemo* b = Open("b.txt", "b1\r\n");
    Write(a->FilePath(), "a2\r\n", 30);
    Write(b->FilePath(), "b2\r\n", 30);
    // One reply for two files. Had b been asked about, the empty queue would have answered No and
    // kept b1.
    Answers = {raYesToAll};
    Run();
    EXPECT_EQ(Questions.size(), 1);
    EXPECT_EQ(a->LineText(0), QStringLiteral("a2"));
    EXPECT_EQ(b->LineText(0), QStringLiteral("b2"));
    // The total over both reloads.
    EXPECT_EQ(Paused, 400) << "each reload waits for the writer";
}

TEST_F(ExternalChange, AlwaysReloadsLaterChangesSilentlyButAModifiedDocumentIsAskedAndNoKeepsItsEdits) {
    TQvMemo* a = Open("a.txt", "a1\r\n");
    TQvMemo* b = Open("b.txt", "b1\r\n");
    Write(a->FilePath(), "a2\r\n", 30);
    Answers = {raAlways};
    Run();
    // Unlike Yes to all, this stays set in the check and applies to later runs.
    EXPECT_TRUE(Check.AutoReload);
    EXPECT_EQ(a->LineText(0), QStringLiteral("a2"));
    // Both change again; b has typing of the user's.
    Type(b, QStringLiteral("typed"));
    Write(a->FilePath(), "a3\r\n", 60);
    Write(b->FilePath(), "b3\r\n", 60);
    // Cleared so that the counts below concern the second round alone.
    Questions.clear();
    Answers = {raNo};
    Run();
    EXPECT_EQ(a->LineText(0), QStringLiteral("a3")) << "Always covers the unmodified document";
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_TRUE(Questions[0].contains(QStringLiteral("discards"))) << "the modified warning";
    EXPECT_TRUE(Questions[0].endsWith(QStringLiteral("b.txt")));
    EXPECT_EQ(b->LineText(0), QStringLiteral("typed"));
    EXPECT_TRUE(b->Modified());
    Run();
    EXPECT_EQ(Questions.size(), 1) << "No is not asked again";
}

TEST_F(ExternalChange, ARememberedYesToAllStillAsksAboutAModifiedDocument) {
    TQvMemo* a = Open("a.txt", "a1\r\n");
    TQvMemo* b = Open("b.txt", "b1\r\n");
    TQvMemo* c = Open("c.txt", "c1\r\n");
    // The modified document sits between two unmodified ones, to show what happens on both sides
    // of it.
    Type(b, QStringLiteral("mine"));
    for (TQvMemo* m : {a, b, c}) Write(m->FilePath(), "new\r\n", 30);
    // The first reply is for a, the second for b. No on b must not cancel the earlier Yes to all,
    // so c is still reloaded.
    Answers = {raYesToAll, raNo};
    Run();
    EXPECT_EQ(Questions.size(), 2);
    EXPECT_EQ(a->LineText(0), QStringLiteral("new"));
    EXPECT_EQ(b->LineText(0), QStringLiteral("mine"));
    EXPECT_EQ(c->LineText(0), QStringLiteral("new"));
}

TEST_F(ExternalChange, ADeletedFileKeepsItsTextOnNoAndClosesOnYes) {
    TQvMemo* a = Open("a.txt", "keep me\r\n");
    TQvMemo* b = Open("b.txt", "go\r\n");
    QFile::remove(a->FilePath());
    QFile::remove(b->FilePath());
    Answers = {raNo, raYes};
    Run();
    ASSERT_EQ(Questions.size(), 2);
    // For a deleted file there is nothing to reload, and Always is not offered.
    EXPECT_FALSE(AlwaysOffered[0]);
    EXPECT_TRUE(Questions[0].endsWith(a->FilePath()));
    EXPECT_EQ(a->LineText(0), QStringLiteral("keep me"));
    EXPECT_TRUE(a->Modified()) << "so that it can be saved again";
    // Yes hands b to the close callback; a, answered with No, must not be in the list.
    EXPECT_EQ(Closed, QList<TQvMemo*>{b});
    Run();
    EXPECT_EQ(Questions.size(), 2) << "a deleted file is asked about once";
}

// A copy the program wrote and deleted by itself is not asked about: its tab keeps the text, as after No.
TEST_F(ExternalChange, TheProgramsOwnTemporaryCopyGoesWithoutAQuestion) {
    TQvMemo* own = Open("_qvtemp_page.html", "copy\r\n");
    TQvMemo* user = Open("page.html", "mine\r\n");
    // Decides by path, so page.html, deleted in the same run, still gets its question.
    Check.OwnTemporaryFile = [&](const QString& Path) { return Path == own->FilePath(); };
    QFile::remove(own->FilePath());
    QFile::remove(user->FilePath());
    // One reply is enough, as the program's own copy must not use one up.
    Answers = {raNo};
    Run();
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_TRUE(Questions[0].endsWith(user->FilePath()));
    EXPECT_TRUE(Closed.isEmpty());
    EXPECT_EQ(own->LineText(0), QStringLiteral("copy"));
    EXPECT_TRUE(own->Modified()) << "so that it can be saved again";
}

TEST_F(ExternalChange, AFollowedLogFileTakesItsNewTimeWithoutAQuestion) {
    TQvMemo* log = Open("app.log", "start\r\n");
    // In this mode the growth of the file is expected, so the check records the new time and asks
    // nothing.
    log->SetMonitorLogFileMode(true);
    Write(log->FilePath(), "start\r\nmore\r\n", 30);
    Run();
    EXPECT_TRUE(Questions.isEmpty());
    EXPECT_NEAR(log->FileTimeStamp(), TExternalChangeCheck::FileTime(log->FilePath()), 1e-9);
}

TEST_F(ExternalChange, NothingRunsWhileSwitchedOffOrAQuestionShows) {
    TQvMemo* a = Open("a.txt", "a1\r\n");
    Write(a->FilePath(), "a2\r\n", 30);
    // Built by hand, since the Run helper of the fixture asserts that the check ran.
    std::vector<TExternalChangeCheck::TEntry> list{{a, 0}};
    Check.CheckFileStamp = false;
    EXPECT_FALSE(Check.Run(list));
    // Switched on again, so that the open question is the one reason left for the second refusal.
    Check.CheckFileStamp = true;
    Check.DialogOpen = true;
    EXPECT_FALSE(Check.Run(list));
    // The file did change, so without the two switches this run would have asked.
    EXPECT_TRUE(Questions.isEmpty());
}
