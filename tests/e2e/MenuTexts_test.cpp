// The menu texts of the real program under Xvfb: with the German file active the File, Edit and Environment
// menus opened with the keyboard show German entries (read back from the trace and checked against deu.ini),
// and after Environment > Languages > English the File menu shows English at its next opening.
#include "E2eSupport.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

using namespace e2e;

namespace {

// The text of Section / Key in a shipped language file (UTF-8, first entry wins).
QString FileText(const QString& Path, const QString& Section, const QString& Key) {
    QString section;
    for (QString line : QString::fromUtf8(ReadAll(Path)).split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(QChar(0xFEFF))) line = line.mid(1);
        if (line.startsWith(u'[') && line.endsWith(u']')) section = line.mid(1, line.size() - 2);
        else if (section == Section && line.section(u'=', 0, 0).trimmed() == Key) return line.section(u'=', 1).trimmed();
    }
    return QString();
}

// The captions of the last trace line of Routine: name to caption.
QHash<QString, QString> LastCaptions(const TPortableCopy& Copy, const QString& Routine) {
    // The trace is written in the ANSI code page (Windows-1252: Latin-1 for the German letters).
    const QString trace = QString::fromLatin1(ReadAll(Copy.TraceFile()));
    const QString head = Routine + QStringLiteral("() - ");
    const qsizetype at = trace.lastIndexOf(head);
    QHash<QString, QString> r;
    if (at < 0) return r;
    const qsizetype end = trace.indexOf(u'\n', at);
    const QString line = trace.mid(at + head.size(), end < 0 ? -1 : end - at - head.size()).trimmed();
    for (const QString& pair : line.split(QStringLiteral(" | "))) {
        const qsizetype eq = pair.indexOf(u'=');
        if (eq > 0) r.insert(pair.left(eq), pair.mid(eq + 1));
    }
    return r;
}

// A screenshot of the whole display into $QV_E2E_SHOTS, when set.
void MenuTextsShot(const QString& Display, const QString& Name) {
    if (qEnvironmentVariableIsEmpty("QV_E2E_SHOTS")) return;
    SaveScreenshot(Display, qEnvironmentVariable("QV_E2E_SHOTS") + u'/' + Name + QStringLiteral(".png"));
}

void OpenMenu(const QString& Display, qulonglong Window, const char* Keys_) {
    Keys(Display, Window, {QString::fromLatin1(Keys_)});
    QThread::msleep(500);
    MenuTextsShot(Display, QStringLiteral("menutexts-") + QString::fromLatin1(Keys_));
    Keys(Display, Window, {QStringLiteral("Escape")});
    QThread::msleep(300);
}

}  // namespace

TEST(MenuTextsXvfb, GermanMenusThenEnglishWithoutARestart) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy(true);
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLanguage=deu.ini\r\n")));
    const QString shipped = (QvTestSourceDir() + QStringLiteral("/InstallData/Language/"));
    const auto deu = [&](const char* Section, const char* Key) {
        return FileText(shipped + QStringLiteral("deu.ini"), QString::fromLatin1(Section), QString::fromLatin1(Key));
    };
    const auto eng = [&](const char* Section, const char* Key) {
        return FileText(shipped + QStringLiteral("eng.ini"), QString::fromLatin1(Section), QString::fromLatin1(Key));
    };

    TXvfb x;
    ASSERT_TRUE(x.Start());
    const QString d = x.Display;
    TChild q;
    copy.Start(q, {}, copy.Environment(QStringLiteral("xcb"), d));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(d)) != 0; }, 20000)) << q->readAll().constData();
    QThread::msleep(1500);

    // "&Datei", "&Bearbeiten" and "&Umgebung".
    OpenMenu(d, window, "alt+d");
    OpenMenu(d, window, "alt+b");
    OpenMenu(d, window, "alt+u");
    const struct {
        const char* Routine;
        const char* Entry;
        const char* Key;
    } german[] = {{"SetMenuLanguageFile", "FileNew", "0000"},       {"SetMenuLanguageFile", "FileOpen", "0001"},
                  {"SetMenuLanguageFile", "FileSave", "0004"},      {"SetMenuLanguageFile", "FileExit", "0011"},
                  {"SetMenuLanguageEdit", "EditCopy", "1004"},      {"SetMenuLanguageEdit", "EditClip1", "1053"},
                  {"SetMenuLanguageEnvironment", "OptionsSettings", "5001"}, {"SetMenuLanguageEnvironment", "mThemes", "5010"}};
    for (const auto& g : german) {
        const QHash<QString, QString> captions = LastCaptions(copy, QString::fromLatin1(g.Routine));
        const QString text = deu("Menu", g.Key);
        ASSERT_FALSE(text.isEmpty()) << g.Key;
        EXPECT_EQ(captions.value(QString::fromLatin1(g.Entry)), text) << g.Entry;
        EXPECT_NE(text, eng("Menu", g.Key)) << g.Key;
    }
    EXPECT_EQ(LastCaptions(copy, QStringLiteral("SetMenuLanguageEnvironment")).value(QStringLiteral("LanguagesMenu")),
              deu("Addons", "006"));

    // Environment > Languages ("&Sprachen") > English.
    ASSERT_TRUE(ChooseMenuEntry(d, window, copy.TraceFile(), {"OptionsMenu", "LanguagesMenu", "Language_eng"}));
    QThread::msleep(600);
    Keys(d, window, {QStringLiteral("alt+f")});
    QThread::msleep(600);
    MenuTextsShot(d, QStringLiteral("menutexts-english-file"));
    Keys(d, window, {QStringLiteral("Escape")});
    QThread::msleep(300);
    const QHash<QString, QString> file = LastCaptions(copy, QStringLiteral("SetMenuLanguageFile"));
    EXPECT_EQ(file.value(QStringLiteral("FileNew")), eng("Menu", "0000"));
    EXPECT_EQ(file.value(QStringLiteral("FileOpen")), eng("Menu", "0001"));
    Keys(d, window, {QStringLiteral("ctrl+q")});
    EXPECT_TRUE(q->waitForFinished(15000));
}
