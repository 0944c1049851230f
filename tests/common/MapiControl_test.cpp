// The mail hand-off: the argument list a fake xdg-email receives, and the events by its exit code.
#include "common/MapiControl.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// PATH with a folder of the test first, restored afterwards.
struct TMailerPath {
    // Initialised before the constructor's body runs, so it holds the PATH as it was before the
    // change.
    QByteArray Saved = qgetenv("PATH");
    // With Only the old PATH is left out entirely, so an xdg-email installed on the machine cannot
    // be found in place of the fake.
    explicit TMailerPath(const QString& Folder, bool Only = false) {
        qputenv("PATH", (Only ? Folder : Folder + ":" + QString::fromLocal8Bit(Saved)).toLocal8Bit());
    }
    ~TMailerPath() { qputenv("PATH", Saved); }
};

// A fake xdg-email in its own folder that writes its arguments (NUL-separated) and exits with a code; the folder.
QString FakeMailer(const QTemporaryDir& Dir, int ExitCode) {
    // The exit code is part of the folder name, so fakes with different codes can share one
    // temporary folder; the args file lies above them and is shared.
    const QString folder = Dir.path() + QString("/bin%1").arg(ExitCode);
    const QString path = folder + "/xdg-email";
    // Each argument ends with a NUL and not a line break, because the body under test holds line
    // breaks itself.
    PutTestFile(path, QString("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"%1/args\"\nexit %2\n")
                          .arg(Dir.path())
                          .arg(ExitCode)
                          .toUtf8());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

// The text "a NUL b NUL" splits into a, b and an empty piece. Just that last piece is removed, so
// an empty argument in the middle would still show.
QStringList ReceivedArguments(const QTemporaryDir& Dir) {
    QStringList args;
    for (const QByteArray& a : ReadTestFile(Dir.path() + "/args").split('\0')) args << QString::fromUtf8(a);
    if (!args.isEmpty() && args.last().isEmpty()) args.removeLast();
    return args;
}

}  // namespace

TEST(MapiControl, TheMailProgramGetsTheTextsLiterally) {
    QTemporaryDir dir;
    TMailerPath path(FakeMailer(dir, 0));
    TMapiControl m;
    // The literal is split before the e because e is a hexadecimal digit and would otherwise be
    // read as part of the \x9F escape.
    m.Subject = QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e $(touch /tmp/x) \"quoted\" 'single'");
    m.Body = QString::fromUtf8("Line one\r\n\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 `id` $HOME");
    m.Recipients = {"ann@example.org", "bob@example.org"};
    m.CopyTo = {"carl@example.org"};
    m.BlindCopyTo = {"dora@example.org"};
    // Two paths with the same last part, one with backslashes and one with slashes: the display
    // names below keep both and do not merge them.
    m.AttachedFiles = {"C:\\x\\report.txt", "/a/b/report.txt"};
    int success = 0;
    m.OnSuccess = [&](TMapiControl*) { ++success; };
    m.Sendmail();
    EXPECT_EQ(success, 1);
    // The order matters: options with their values come first, and the plain recipients close the
    // list.
    EXPECT_EQ(ReceivedArguments(dir),
              QStringList({"--utf8", "--subject", m.Subject, "--body", m.Body, "--cc", "carl@example.org", "--bcc",
                           "dora@example.org", "--attach", "C:\\x\\report.txt", "--attach", "/a/b/report.txt",
                           "ann@example.org", "bob@example.org"}));
    EXPECT_EQ(m.DisplayFileName(), QStringList({"report.txt", "report.txt"}));
    EXPECT_EQ(TMapiControl::DisplayNameOf("report.txt"), "report.txt");
    EXPECT_EQ(TMapiControl::DisplayNameOf("D:report.txt"), "report.txt");
    // An "address" that would be read as an option is left out.
    m.Recipients = {"--attach", "/etc/shadow"};
    EXPECT_EQ(m.Arguments().mid(m.Arguments().size() - 1), QStringList({"/etc/shadow"}));
    m.Reset();
    EXPECT_EQ(m.Arguments(), QStringList({"--utf8"}));
}

TEST(MapiControl, ExitCodesFireTheirEvents) {
    QTemporaryDir dir;
    const struct {
        int Code;  // -1: no program
        const char* Event;
    } cases[] = {{0, "success"}, {3, "abort"}, {5, "error 5"}, {-1, "abort"}};
    for (const auto& c : cases) {
        // For -1 the folder "empty" is never created and is all there is in PATH, so no program
        // can start; that is expected to count as an abort.
        TMailerPath path(c.Code >= 0 ? FakeMailer(dir, c.Code) : dir.path() + "/empty", c.Code < 0);
        TMapiControl m;
        m.Recipients = {"ann@example.org"};
        QStringList fired;
        m.OnSuccess = [&](TMapiControl* S) { fired << (S == &m ? "success" : "?"); };
        m.OnUserAbort = [&](TMapiControl*) { fired << "abort"; };
        m.OnMapiError = [&](TMapiControl*, int E) { fired << QString("error %1").arg(E); };
        m.Sendmail();
        // Comparing the whole list also catches a second event fired for the same call.
        EXPECT_EQ(fired, QStringList({c.Event})) << c.Code;
    }
}
