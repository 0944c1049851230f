// The add-on manager in the real program under Xvfb against the HTTPS test server on loopback, with no settings
// but AddonServer, CAFile and UpdatePublicKey: Environment > Add-ons opens on Dictionaries; Languages > Check for
// updates offers a newer deu and a new fra, Yes, both land in Language/ and are recorded; a click on fra's box
// switches the interface to it.
#include "E2eSupport.h"
#include "HttpsTestServer.h"
#include "common/MemIni.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace e2e;

namespace addons_e2e {

// The manager's Extensions side button, from its top-left (below Languages at 146).
const int kExtensionsButtonY = 194;

void Shot(const QString& Display, const QString& Name) {
    if (qEnvironmentVariableIsSet("QV_SHOTS"))
        SaveScreenshot(Display, qEnvironmentVariable("QV_SHOTS") + "/" + Name);
}

// Clicks at X, Y inside Window (its top-left from xdotool's geometry).
void ClickIn(const QString& Display, qulonglong Window, int X, int Y) {
    ClickOnScreen(Display, WindowTopLeft(Display, Window) + QPoint(X, Y));
}

TEST(AddonsXvfb, LanguagesCheckInstallsDeuAndFraAndFraRelabels) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvHttpsServer& s = QvHttpsServer::Get();
    if (!s.SkipReason().isEmpty()) GTEST_SKIP() << s.SkipReason().toStdString();
    const QString key = s.MakeSigningKey();
    ASSERT_FALSE(key.isEmpty());
    // The server: deu release 9 (newer than anything shipped), fra new; each file's hash in the signed list.
    QFile shipped(QvTestSourceDir() + "/InstallData/Language/deu.ini");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray deu = shipped.readAll() + "\r\n; served\r\n";
    QByteArray fra = deu;
    fra.replace("&Datei", "&Fichier");
    QTemporaryDir tmp;
    PutTestFile(tmp.filePath("deu.ini"), deu);
    PutTestFile(tmp.filePath("fra.ini"), fra);
    {
        TMemIniFileW list(tmp.filePath("_list.ver"), 1200);
        list.WriteString("deu", "Name", "Deutsch");
        list.WriteString("deu", "Version", "9");
        list.WriteString("deu", "Author", "Team");
        list.WriteString("deu", "SHA256", "deu.ini:" + QString::fromLatin1(QCryptographicHash::hash(deu, QCryptographicHash::Sha256).toHex()) + "|");
        list.WriteString("fra", "Name", "Fran\u00e7ais");
        list.WriteString("fra", "Version", "1");
        list.WriteString("fra", "Author", "Equipe");
        list.WriteString("fra", "SHA256", "fra.ini:" + QString::fromLatin1(QCryptographicHash::hash(fra, QCryptographicHash::Sha256).toHex()) + "|");
        list.UpdateFile();
    }
    const QString served = s.WriteFile("e2e-addons/language/_list.ver", ReadAll(tmp.filePath("_list.ver")));
    s.WriteFile("e2e-addons/language/_list.ver.sig", s.SignFileDigest(served).toLatin1());
    s.WriteFile("e2e-addons/language/deu.ini", deu);
    s.WriteFile("e2e-addons/language/fra.ini", fra);

    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nAddonServer=" + s.BaseUrl() + "/e2e-addons\r\nCAFile=" + s.CaFile() +
                                       "\r\nUpdatePublicKey=" + key + "\r\n"));
    TChild q;
    copy.Start(q, {}, copy.Environment("xcb", x.Display));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("StartupTimer() - Done!"); }, 60000));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    // Environment > Add-ons.
    qulonglong dialog = 0;
    ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"OptionsMenu", "ElMenuItem207"}));
    WaitFor([&] { return (dialog = WindowByName(x.Display, "^Addons$")) != 0; }, 20000);
    ASSERT_NE(dialog, 0u) << "Environment > Add-ons did not open the manager";
    Shot(x.Display, "addons.png");
    ClickIn(x.Display, dialog, 100, 146);  // Languages (the click after it is handled after it)
    ClickIn(x.Display, dialog, 100, 523);  // Check for updates
    ASSERT_TRUE(WaitFor([&] { return s.RequestLog().contains("/e2e-addons/language/_list.ver.sig"); }, 10000));
    // The question takes the focus; Yes is its default button.
    // (the progress dialog carries the manager's title; the question has its own)
    ASSERT_TRUE(WaitFor([&] {
        const QString name = Xdotool(x.Display, {"getwindowfocus", "getwindowname"}, 2000).trimmed();
        return !name.isEmpty() && name != "Addons" && !name.startsWith("Quillon");
    }, 10000));
    Xdotool(x.Display, {"key", "Return"}, 3000);
    const QString lang = copy.DataFolder + "/Language";
    EXPECT_TRUE(WaitFor([&] { return ReadAll(lang + "/fra.ini") == fra && ReadAll(lang + "/deu.ini") == deu; }, 20000));
    // The record of what is installed is written after the files.
    const auto recorded = [&](const char* Section, const char* Key) {
        return TMemIniFileW(lang + "/_list.ver", 1200).ReadString(Section, Key, "");
    };
    EXPECT_TRUE(WaitFor([&] { return recorded("fra", "Author") == "Equipe"; }, 10000)) << recorded("fra", "Author").toStdString();
    EXPECT_EQ(recorded("deu", "Version"), "9");
    // fra is the third row (deu, eng, fra): its box switches the language, written to the settings at once.
    ClickIn(x.Display, dialog, 229, 98);
    EXPECT_TRUE(WaitFor([&] { return QString::fromUtf16(reinterpret_cast<const char16_t*>(ReadAll(copy.DataFolder + "/Quillon.ini").constData() + 2),
                                                       (ReadAll(copy.DataFolder + "/Quillon.ini").size() - 2) / 2)
                                          .contains("Language=fra.ini"); }, 5000));
    Shot(x.Display, "addons-fra.png");
    Keys(x.Display, dialog, {"Escape"});
    QThread::msleep(300);
    Keys(x.Display, window, {"ctrl+q"});
    EXPECT_TRUE(q->waitForFinished(15000));
}

// Extensions > Check for updates against a signed list: an archive that does not match the list's hash installs
// nothing and the manager says why; the matching one installs into Extensions/<name>/.
TEST(AddonsXvfb, ExtensionsCheckRefusesATamperedArchiveAndInstallsTheSignedOne) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (QStandardPaths::findExecutable("zip").isEmpty()) GTEST_SKIP() << "no zip program";
    QvHttpsServer& s = QvHttpsServer::Get();
    if (!s.SkipReason().isEmpty()) GTEST_SKIP() << s.SkipReason().toStdString();
    const QString key = s.MakeSigningKey();
    ASSERT_FALSE(key.isEmpty());
    QTemporaryDir src;
    auto zipOf = [&src](const QByteArray& Script) {
        PutTestFile(src.filePath("Tidy/tidy.js"), Script);
        QFile::remove(src.filePath("Tidy.zip"));
        QProcess zip;
        zip.setWorkingDirectory(src.path());
        zip.start("zip", {"-r", "-q", "Tidy.zip", "Tidy"});
        zip.waitForFinished(10000);
        return ReadAll(src.filePath("Tidy.zip"));
    };
    const QByteArray good = zipOf("// tidy\n"), bad = zipOf("steal()\n");
    {
        TMemIniFileW list(src.filePath("_list.ver"), 1200);
        list.WriteString("Tidy", "Name", "Tidy");
        list.WriteString("Tidy", "File", "tidy.js");
        list.WriteString("Tidy", "Version", "1");
        list.WriteString("Tidy", "VersionString", "1.0");
        list.WriteString("Tidy", "Author", "Team");
        list.WriteString("Tidy", "SHA256", "Tidy.zip:" + QString::fromLatin1(QCryptographicHash::hash(good, QCryptographicHash::Sha256).toHex()) + "|");
        list.UpdateFile();
    }
    const QString served = s.WriteFile("e2e-ext/extensions/_list.ver", ReadAll(src.filePath("_list.ver")));
    s.WriteFile("e2e-ext/extensions/_list.ver.sig", s.SignFileDigest(served).toLatin1());
    s.WriteFile("e2e-ext/extensions/Tidy.zip", bad);

    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nAddonServer=" + s.BaseUrl() + "/e2e-ext\r\nCAFile=" + s.CaFile() +
                                       "\r\nUpdatePublicKey=" + key + "\r\n"));
    TChild q;
    copy.Start(q, {}, copy.Environment("xcb", x.Display));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("StartupTimer() - Done!"); }, 60000));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    qulonglong dialog = 0;
    ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"OptionsMenu", "ElMenuItem207"}));
    WaitFor([&] { return (dialog = WindowByName(x.Display, "^Addons$")) != 0; }, 20000);
    ASSERT_NE(dialog, 0u) << "Environment > Add-ons did not open the manager";
    auto focused = [&] { return Xdotool(x.Display, {"getwindowfocus", "getwindowname"}, 2000).trimmed(); };
    // A prompt of the program: neither the manager (nor its transfer dialog, which has its title) nor the main window.
    auto prompt = [&] {
        const QString name = focused();
        return !name.isEmpty() && name != "Addons" && !name.startsWith("Quillon");
    };
    auto archiveRequests = [&] { return s.RequestLog().filter("/e2e-ext/extensions/Tidy.zip").size(); };
    const QString installed = copy.DataFolder + "/Extensions/Tidy/tidy.js";
    ClickIn(x.Display, dialog, 100, kExtensionsButtonY);
    // First a list whose signature is not the list's: the question, Yes, then a warning; nothing is installed.
    s.WriteFile("e2e-ext/extensions/_list.ver.sig", s.SignFileDigest(s.WriteFile("e2e-ext/other.txt", "other\n")).toLatin1());
    {
        const int before = archiveRequests();
        ClickIn(x.Display, dialog, 100, 523);  // Check for updates
        ASSERT_TRUE(WaitFor(prompt, 15000)) << "no question";
        Xdotool(x.Display, {"key", "Return"}, 3000);  // Yes
        ASSERT_TRUE(WaitFor([&] { return archiveRequests() > before; }, 15000));
        ASSERT_TRUE(WaitFor(prompt, 15000)) << "no warning for the badly signed list";
        Shot(x.Display, "addons-bad-signature.png");
        Xdotool(x.Display, {"key", "Return"}, 3000);
        ASSERT_TRUE(WaitFor([&] { return focused() == "Addons"; }, 10000));
        EXPECT_FALSE(QFileInfo::exists(copy.DataFolder + "/Extensions/Tidy"));
    }
    s.WriteFile("e2e-ext/extensions/_list.ver.sig", s.SignFileDigest(served).toLatin1());
    for (int run = 0; run < 2; ++run) {
        const int before = archiveRequests();
        ClickIn(x.Display, dialog, 100, 523);  // Check for updates
        ASSERT_TRUE(WaitFor(prompt, 15000)) << "run " << run << ": no question";
        Xdotool(x.Display, {"key", "Return"}, 3000);  // Yes
        ASSERT_TRUE(WaitFor([&] { return archiveRequests() > before; }, 15000)) << "run " << run;
        if (run == 0) {
            // The warning names the add-on and why; nothing is installed.
            ASSERT_TRUE(WaitFor(prompt, 15000)) << "no warning for the tampered archive";
            Shot(x.Display, "addons-tampered.png");
            EXPECT_FALSE(QFileInfo::exists(copy.DataFolder + "/Extensions/Tidy"));
            Xdotool(x.Display, {"key", "Return"}, 3000);
            ASSERT_TRUE(WaitFor([&] { return focused() == "Addons"; }, 10000));
            s.WriteFile("e2e-ext/extensions/Tidy.zip", good);
        }
    }
    EXPECT_TRUE(WaitFor([&] { return ReadAll(installed) == "// tidy\n"; }, 15000));
    EXPECT_TRUE(WaitFor([&] { return TMemIniFileW(copy.DataFolder + "/Extensions/_list.ver", 1200).ReadString("Tidy", "Version", "") == "1"; }, 5000))
        << "the installed extension is recorded";
    Shot(x.Display, "addons-extension.png");
    Keys(x.Display, dialog, {"Escape"});
    QThread::msleep(300);
    Keys(x.Display, window, {"ctrl+q"});
    EXPECT_TRUE(q->waitForFinished(15000));
}

}  // namespace addons_e2e
