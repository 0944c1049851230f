// The update check without a window: the version file reader, the evaluation tables with build 16602, the
// installer table and the Ed25519 verification of a downloaded file.
#include "app/startpage/UpdateCheck.h"

#include "HttpsTestServer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace UpdateCheckTest {

using namespace UpdateCheck;

QString Text(const QString& Section, const QString& Key) { return "[" + Section + " " + Key + "]"; }

TVersionFile File(int Release, int Beta, const QByteArray& Extra = {}) {
    return ReadVersionFile("AvailableRelease=" + QByteArray::number(Release) + "\r\nAvailableReleaseString=R" +
                           QByteArray::number(Release) + "\r\nAvailableBeta=" + QByteArray::number(Beta) +
                           "\r\nAvailableBetaString=B" + QByteArray::number(Beta) + "\r\n" + Extra +
                           "[RecentChanges]\r\nline one\r\nline two\r\n");
}

TUpdateResult Eval(const TVersionFile& F, int Build = 16602, bool Automatic = false, TUpdateSettings S = {}) {
    if (S.AutoUpdateChecked == 0) S.AutoUpdateChecked = Build;
    return Evaluate(F, Build, S, Automatic, false, true, QString(), Text);
}

TEST(VersionFile, MarkCaseRepeatsNumbersAndChangeLog) {
    // UTF-8 mark, a key in another case, a repeated key (the first counts), a non-number, a key without "=".
    const TVersionFile f = ReadVersionFile(
        "\xEF\xBB\xBF" "availablerelease=16623\r\nAVAILABLERELEASE=17000\r\nAvailableBeta=abc\r\nNoEquals\r\n"
        "AvailableReleaseString=1.6.6 \xC3\xBC\r\nBig=99999999999\r\n[RecentChanges]\r\n- fixed\r\n");
    EXPECT_EQ(f.Number("AvailableRelease"), 16623);
    EXPECT_EQ(f.Number("AvailableBeta"), 0);
    EXPECT_EQ(f.Number("Big"), 0);  // beyond 32 bits
    EXPECT_EQ(f.Number("Missing"), 0);
    EXPECT_EQ(f.Text("availablereleasestring"), QString::fromUtf8("1.6.6 \xC3\xBC"));
    EXPECT_FALSE(f.Has("NoEquals"));
    EXPECT_EQ(f.ChangeLog, "\r\n- fixed");
    // UTF-16 LE with its mark.
    const QString t = "AvailableRelease=16700\r\nX=\u00e9";
    QByteArray le("\xFF\xFE");
    le.append(reinterpret_cast<const char*>(t.utf16()), t.size() * 2);
    const TVersionFile g = ReadVersionFile(le);
    EXPECT_EQ(g.Number("availableRelease"), 16700);
    EXPECT_EQ(g.Text("x"), "\u00e9");
    // Without "[RecentChanges]" the whole text is the change log.
    const TVersionFile h = ReadVersionFile("AvailableRelease=1\nsome text");
    EXPECT_EQ(h.ChangeLog, "AvailableRelease=1\r\nsome text");
    // A mark alone.
    EXPECT_TRUE(ReadVersionFile("\xEF\xBB\xBF").Values.isEmpty());
}

TEST(UpdateEvaluation, ThePartsCasesWithBuild16602) {
    // 16623, beta 0: release newer, incremental, not major; an installed copy takes /qv-update.exe.
    TUpdateResult r = Eval(File(16623, 0));
    EXPECT_TRUE(r.ReleaseNewer);
    EXPECT_FALSE(r.BetaNewer);
    EXPECT_TRUE(r.Incremental);
    EXPECT_FALSE(r.Major);
    EXPECT_TRUE(r.ShowUpdate);
    EXPECT_FALSE(r.ShowBeta);
    EXPECT_FALSE(r.UpdateCaptionMajor);
    EXPECT_EQ(InstallerPath(true, r.Incremental, false), "/qv-update.exe");
    EXPECT_TRUE(r.Message.startsWith("[Messages 14100]\nR16623\n"));
    EXPECT_TRUE(r.Message.endsWith("line one\r\nline two"));
    EXPECT_EQ(r.Label, "R16623");
    EXPECT_TRUE(r.WriteChecked);
    EXPECT_EQ(r.Newest, 16623);
    // 16700: major; btnUpdate takes [Misc] 519; the full installer.
    r = Eval(File(16700, 0));
    EXPECT_TRUE(r.ReleaseNewer);
    EXPECT_TRUE(r.Major);
    EXPECT_FALSE(r.Incremental);
    EXPECT_TRUE(r.UpdateCaptionMajor);
    EXPECT_EQ(InstallerPath(true, r.Incremental, false), "/qv-install_x64.exe");
    // 16602 and beta 16610: only the beta; its message.
    r = Eval(File(16602, 16610));
    EXPECT_FALSE(r.ReleaseNewer);
    EXPECT_TRUE(r.BetaNewer);
    EXPECT_TRUE(r.ShowBeta);
    EXPECT_FALSE(r.ShowUpdate);
    EXPECT_TRUE(r.Message.startsWith("[Messages 14101]\nB16610"));
    EXPECT_EQ(InstallerPath(true, r.Incremental, true), "/beta/qv-update.exe");
    // 16650 and beta 16640: the beta is not offered.
    r = Eval(File(16650, 16640));
    EXPECT_TRUE(r.ReleaseNewer);
    EXPECT_FALSE(r.BetaNewer);
    EXPECT_FALSE(r.ShowBeta);
    // Release and a newer beta: both, with the joined label.
    r = Eval(File(16623, 16650));
    EXPECT_TRUE(r.ReleaseNewer);
    EXPECT_TRUE(r.BetaNewer);
    EXPECT_EQ(r.Label, "R16623  &  (B16650)");
    EXPECT_TRUE(r.Message.startsWith("[Messages 14102]\n\nR16623  &  (B16650)\n"));
    // Nothing newer.
    r = Eval(File(16602, 0));
    EXPECT_EQ(r.Message, "[Messages 14103]");
    EXPECT_EQ(r.Label, "[Messages 14103]");
    EXPECT_FALSE(r.ShowUpdate || r.ShowBeta);
}

TEST(UpdateEvaluation, IncrementalRuleAndPortableCopy) {
    EXPECT_TRUE(IsIncremental(16623, 16602));
    EXPECT_FALSE(IsIncremental(16700, 16602));
    EXPECT_FALSE(IsIncremental(16623, 16590));
    EXPECT_FALSE(IsIncremental(16623, 16623));
    EXPECT_FALSE(IsIncremental(123, 101));
    TUpdateResult r = Eval(File(16623, 0), 16590);
    EXPECT_TRUE(r.ReleaseNewer);
    EXPECT_FALSE(r.Incremental);
    EXPECT_TRUE(r.Major);
    // A portable copy.
    EXPECT_EQ(InstallerPath(false, true, false), "/qv-portable-update.exe");
    EXPECT_EQ(InstallerPath(false, false, false), "/qv-portable.exe");
    EXPECT_EQ(InstallerPath(false, true, true), "/beta/qv-portable-update.exe");
    EXPECT_EQ(InstallerPath(false, false, true), "/beta/qv-portable.exe");
    EXPECT_EQ(InstallerPath(true, false, true), "/beta/qv-install_x64.exe");
    EXPECT_EQ(InstallerFileName(false, false), "qv-portable.exe");
    EXPECT_EQ(SignatureKey("/beta/qv-update.exe"), "Signature/beta/qv-update.exe");
}

TEST(UpdateEvaluation, AutomaticAnswersAndFailures) {
    TUpdateSettings s;
    // The same newest build found again by the automatic check: nothing.
    s.AutoUpdateChecked = 16623;
    TUpdateResult r = Eval(File(16623, 0), 16602, true, s);
    EXPECT_TRUE(r.Repeated);
    EXPECT_FALSE(r.Announce);
    EXPECT_FALSE(r.WriteChecked);
    // On request the same answer shows.
    r = Eval(File(16623, 0), 16602, false, s);
    EXPECT_FALSE(r.Repeated);
    EXPECT_TRUE(r.ShowUpdate);
    // The three announcing rules.
    s = {};
    s.AutoUpdateChecked = 16602;
    EXPECT_TRUE(Eval(File(16700, 0), 16602, true, s).Announce);  // major, AutoUpdateCheck
    s.AutoUpdateCheck = false;
    EXPECT_FALSE(Eval(File(16700, 0), 16602, true, s).Announce);
    EXPECT_TRUE(Eval(File(16623, 0), 16602, true, s).Announce);  // incremental, AutoUpdateCheckMinor
    s.AutoUpdateCheckMinor = false;
    EXPECT_FALSE(Eval(File(16623, 0), 16602, true, s).Announce);
    EXPECT_FALSE(Eval(File(16602, 16610), 16602, true, s).Announce);  // beta, AutoUpdateCheckBeta off
    s.AutoUpdateCheckBeta = true;
    EXPECT_TRUE(Eval(File(16602, 16610), 16602, true, s).Announce);
    // Nothing newer is never announced; a check on request never announces.
    EXPECT_FALSE(Eval(File(16602, 0), 16602, true, {}).Announce);
    EXPECT_FALSE(Eval(File(16700, 0), 16602, false, {}).Announce);
    // No answer: [Messages] 093, nothing written; the worker's error text wins.
    r = Evaluate(ReadVersionFile(""), 16602, {}, true, false, true, QString(), Text);
    EXPECT_EQ(r.Message, "[Messages 14104]");
    EXPECT_FALSE(r.WriteChecked);
    EXPECT_FALSE(r.Announce);
    r = Evaluate(ReadVersionFile("<html>404</html>"), 16602, {}, false, false, true, "404: Not Found", Text);
    EXPECT_EQ(r.Message, "404: Not Found");
    r = Evaluate({}, 16602, {}, false, false, false, QString(), Text);
    EXPECT_EQ(r.Message, "[Messages 14104]");
}

TEST(InstallerVerification, Ed25519OverTheSha256Digest) {
    QvHttpsServer& s = QvHttpsServer::Get();
    const QString key = s.MakeSigningKey();
    if (key.isEmpty()) GTEST_SKIP() << "openssl cannot make Ed25519 keys";
    QTemporaryDir dir;
    const QString file = dir.path() + "/qv-update.exe";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3 << 20, 'x'));
    }
    const QString sig = s.SignFileDigest(file);
    ASSERT_EQ(sig.size(), 128);
    EXPECT_EQ(VerifyInstaller(file, sig, key), TVerify::Ok);
    EXPECT_EQ(VerifyInstaller(file, sig.toUpper(), key.toUpper()), TVerify::Ok);
    EXPECT_EQ(VerifyInstaller(file, sig, QString()), TVerify::NoKey);
    EXPECT_EQ(VerifyInstaller(file, sig, key.left(62)), TVerify::NoKey);
    EXPECT_EQ(VerifyInstaller(file, QString(), key), TVerify::NoSignature);
    EXPECT_EQ(VerifyInstaller(file, QString(128, 'g'), key), TVerify::NoSignature);
    EXPECT_EQ(VerifyInstaller(dir.path() + "/missing", sig, key), TVerify::NoFile);
    // Another key, and one changed byte of the file.
    const QString other = s.MakeSigningKey();
    EXPECT_EQ(VerifyInstaller(file, sig, other), TVerify::BadSignature);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(1000);
        f.write("y");
    }
    EXPECT_EQ(VerifyInstaller(file, sig, key), TVerify::BadSignature);
}

}  // namespace UpdateCheckTest
