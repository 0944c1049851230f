// The check of open documents against files that other programs changed or deleted: what counts as a change,
// the question with its remembered answers, and that no edit of the user is lost on the way.
#include "app/documents/ExternalChange.h"

#include "QvMemoControl/control/QvMemo.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

class ExternalChange : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Check.Ask = [this](const QString& Title, const QString& Text, bool Always) {
            Questions << Text;
            AlwaysOffered << Always;
            EXPECT_TRUE(Check.DialogOpen) << "a second check must not start while the question shows";
            return Answers.isEmpty() ? int(raNo) : Answers.takeFirst();
        };
        Check.CloseDocument = [this](TQvMemo* Memo, int) { Closed << Memo; };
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
        m->SetModified(false);
        m->SetFileTimeStamp(TExternalChangeCheck::FileTime(path));
        Memos.push_back(std::move(m));
        return Memos.back().get();
    }
    // Writes a file with its time Seconds after the base time.
    void Write(const QString& Path, const QByteArray& Text, int Seconds) {
        {
            QFile f(Path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(Text);
        }
        Touch(Path, Seconds);
    }
    void Touch(const QString& Path, int Seconds) {
        QFile f(Path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(Base.addSecs(Seconds), QFileDevice::FileModificationTime));
    }
    void Run() {
        std::vector<TExternalChangeCheck::TEntry> list;
        for (auto& m : Memos) list.push_back({m.get(), 0});
        ASSERT_TRUE(Check.Run(list));
    }
    static void Type(TQvMemo* M, const QString& Line0) {
        M->Lines()->SetTextStr(Line0 + QStringLiteral("\r\n"));
        M->SetModified(true);
    }

    QTemporaryDir Dir;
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
    const double t = 46000.5, s = 1.0 / 86400;
    struct Case { double Stored, Now; bool Changed; } cases[] = {
        {0, 0, false},       // never had a file
        {0, t, true},        // a file where there was none
        {t, t + 6 * s, false},
        {t, t - 6.9 * s, false},
        {t, t + 7 * s, true},
        {t, 0, true},        // deleted
    };
    for (const Case& c : cases)
        EXPECT_EQ(TExternalChangeCheck::TimeChanged(c.Stored, c.Now), c.Changed) << c.Stored << " -> " << c.Now;
}

TEST_F(ExternalChange, ATouchUnderSevenSecondsIsNoneAndOneAboveCountsEvenWithEqualContent) {
    TQvMemo* a = Open("a.txt", "one\r\n");
    Touch(a->FilePath(), 5);
    Run();
    EXPECT_TRUE(Questions.isEmpty());
    Touch(a->FilePath(), 10);   // same bytes, a later time
    Run();
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_TRUE(Questions[0].endsWith(QStringLiteral("a.txt"))) << Questions[0].toStdString();
    EXPECT_TRUE(AlwaysOffered[0]);
}

TEST_F(ExternalChange, NoKeepsTheTextAndRecordsTheNewTime) {
    TQvMemo* a = Open("a.txt", "one\r\n");
    Write(a->FilePath(), "two\r\n", 30);
    Answers = {raNo};
    Run();
    EXPECT_EQ(a->LineText(0), QStringLiteral("one"));
    EXPECT_FALSE(a->Modified());
    EXPECT_NEAR(a->FileTimeStamp(), TExternalChangeCheck::FileTime(a->FilePath()), 1e-9);
    Run();
    EXPECT_EQ(Questions.size(), 1) << "the same change is not asked about again";
}

TEST_F(ExternalChange, YesToAllReloadsTheSecondFileWithoutAQuestion) {
    TQvMemo* a = Open("a.txt", "a1\r\n");
    TQvMemo* b = Open("b.txt", "b1\r\n");
    Write(a->FilePath(), "a2\r\n", 30);
    Write(b->FilePath(), "b2\r\n", 30);
    Answers = {raYesToAll};
    Run();
    EXPECT_EQ(Questions.size(), 1);
    EXPECT_EQ(a->LineText(0), QStringLiteral("a2"));
    EXPECT_EQ(b->LineText(0), QStringLiteral("b2"));
    EXPECT_EQ(Paused, 400) << "each reload waits for the writer";
}

TEST_F(ExternalChange, AlwaysReloadsLaterChangesSilentlyButAModifiedDocumentIsAskedAndNoKeepsItsEdits) {
    TQvMemo* a = Open("a.txt", "a1\r\n");
    TQvMemo* b = Open("b.txt", "b1\r\n");
    Write(a->FilePath(), "a2\r\n", 30);
    Answers = {raAlways};
    Run();
    EXPECT_TRUE(Check.AutoReload);
    EXPECT_EQ(a->LineText(0), QStringLiteral("a2"));
    // Both change again; b has typing of the user's.
    Type(b, QStringLiteral("typed"));
    Write(a->FilePath(), "a3\r\n", 60);
    Write(b->FilePath(), "b3\r\n", 60);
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
    Type(b, QStringLiteral("mine"));
    for (TQvMemo* m : {a, b, c}) Write(m->FilePath(), "new\r\n", 30);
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
    EXPECT_FALSE(AlwaysOffered[0]);
    EXPECT_TRUE(Questions[0].endsWith(a->FilePath()));
    EXPECT_EQ(a->LineText(0), QStringLiteral("keep me"));
    EXPECT_TRUE(a->Modified()) << "so that it can be saved again";
    EXPECT_EQ(Closed, QList<TQvMemo*>{b});
    Run();
    EXPECT_EQ(Questions.size(), 2) << "a deleted file is asked about once";
}

TEST_F(ExternalChange, AFollowedLogFileTakesItsNewTimeWithoutAQuestion) {
    TQvMemo* log = Open("app.log", "start\r\n");
    log->SetMonitorLogFileMode(true);
    Write(log->FilePath(), "start\r\nmore\r\n", 30);
    Run();
    EXPECT_TRUE(Questions.isEmpty());
    EXPECT_NEAR(log->FileTimeStamp(), TExternalChangeCheck::FileTime(log->FilePath()), 1e-9);
}

TEST_F(ExternalChange, NothingRunsWhileSwitchedOffOrAQuestionShows) {
    TQvMemo* a = Open("a.txt", "a1\r\n");
    Write(a->FilePath(), "a2\r\n", 30);
    std::vector<TExternalChangeCheck::TEntry> list{{a, 0}};
    Check.CheckFileStamp = false;
    EXPECT_FALSE(Check.Run(list));
    Check.CheckFileStamp = true;
    Check.DialogOpen = true;
    EXPECT_FALSE(Check.Run(list));
    EXPECT_TRUE(Questions.isEmpty());
}
