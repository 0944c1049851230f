// The interface language in the real program under Xvfb: the first-run chooser, German after OK, switching back
// through Environment > Languages without a restart, and a right-to-left language mirroring the menu bar.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace e2e;

namespace {

// Returns the value of Language= from the [Customize] section of Quillon.ini, or a null string
// when the file, the section or the key is not there.
QString LanguageSetting(const QString& DataFolder) {
    QByteArray b = ReadAll(DataFolder + QStringLiteral("/Quillon.ini"));
    if (b.startsWith("\xFF\xFE")) b.remove(0, 2);
    // The size is in bytes and fromUtf16 counts 16-bit units, hence the halving.
    const QString ini = QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()), b.size() / 2);
    bool inside = false;
    for (const QString& line : ini.split(QStringLiteral("\r\n"))) {
        // Any other section header turns the flag off again, so a Language= key elsewhere in the
        // file is not taken. "Language=" has 9 characters: "Language=eng.ini" gives "eng.ini".
        if (line.startsWith(u'[')) inside = line == QStringLiteral("[Customize]");
        else if (inside && line.startsWith(QStringLiteral("Language="))) return line.mid(9);
    }
    return QString();
}

// The share of the menu bar's dark pixels (its captions) that lie in its right half.
double RightShareOfMenuBar(const QString& Display, qulonglong Window) {
    const QString geo = Xdotool(Display, {QStringLiteral("getwindowgeometry"), QString::number(Window)}, 3000);
    const qsizetype at = geo.indexOf(QStringLiteral("Geometry: "));
    // "Geometry: " has 10 characters, so "Geometry: 1024x768" leaves "1024x768" and the part
    // before the x is 1024. Without that text the width is 0.
    const int width = at >= 0 ? geo.mid(at + 10).section(u'x', 0, 0).toInt() : 0;
    const QImage bar = GrabWindow(Display, Window, QRect(0, 0, width, 22));
    if (bar.isNull()) return -1;
    int left = 0, right = 0;
    for (int y = 0; y < bar.height(); ++y)
        for (int x = 0; x < bar.width(); ++x)
            if (qGray(bar.pixel(x, y)) < 100) (x < bar.width() / 2 ? left : right)++;
    // 30 dark pixels on the left and 10 on the right give 10 / 40 = 0.25. With no dark pixel there
    // is nothing to divide by, and -1 lies outside the range of a real share.
    return left + right ? double(right) / (left + right) : -1;
}

// Waits for the process to end, so the callers read or rewrite Quillon.ini only after the program
// has finished with it. It returns void because ASSERT_TRUE needs that.
void Close(const QString& Display, qulonglong Window, TChild& Q) {
    Keys(Display, Window, {QStringLiteral("ctrl+q")});
    ASSERT_TRUE(Q->waitForFinished(15000));
}

}  // namespace

TEST(LanguageXvfb, ChooserGermanSwitchBackAndRightToLeft) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy(true);
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    TXvfb x;
    ASSERT_TRUE(x.Start());
    // Each start below uses this environment and the same data folder, so a run finds the settings
    // the run before it left.
    const QProcessEnvironment env = copy.Environment(QStringLiteral("xcb"), x.Display);
    const QString d = x.Display;
    {
        TChild q;
        copy.Start(q, {}, env);
        // The installation question, then the chooser in English.
        qulonglong box = 0;
        ASSERT_TRUE(WaitFor([&] { return (box = WindowByName(d, QStringLiteral("^Qv Quillon$"))) != 0; }, 20000));
        Keys(d, box, {QStringLiteral("Return")});
        qulonglong chooser = 0;
        ASSERT_TRUE(WaitFor([&] { return (chooser = WindowByName(d, QStringLiteral("^Please select a language to use!$"))) != 0; }, 20000))
            << q->readAll().constData();
        // German is the first line: a click on it speaks German.
        Xdotool(d, {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(chooser), QStringLiteral("60"),
                    QStringLiteral("18"), QStringLiteral("click"), QStringLiteral("1")});
        // The new title shows that the click was taken; Return must not go before that, or it
        // could confirm another language.
        ASSERT_TRUE(WaitFor([&] { return WindowByName(d, QString::fromUtf8("^Bitte wählen Sie eine Sprache aus!$")) != 0; }, 10000));
        Keys(d, WindowByName(d, QString::fromUtf8("^Bitte wählen")), {QStringLiteral("Return")});
        qulonglong window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(d)) != 0; }, 20000));
        QThread::msleep(500);
        // Environment ("&Umgebung" now) > Languages ("&Sprachen") > English.
        ASSERT_TRUE(ChooseMenuEntry(d, window, copy.TraceFile(), {"OptionsMenu", "LanguagesMenu", "Language_eng"}));
        QThread::msleep(400);
        Close(d, window, q);
        EXPECT_EQ(LanguageSetting(copy.DataFolder), QStringLiteral("eng.ini"));
    }
    // A right-to-left fixture language: the menu bar's captions move to the right, also after a restart.
    PutTestFile(copy.DataFolder + QStringLiteral("/Language/rtl.ini"), "\xEF\xBB\xBF[Menu]\r\nm00=&File\r\n");
    QByteArray list("\xFF\xFE");
    list += Utf16(QStringLiteral("[deu]\r\nName=Deutsch\r\n[eng]\r\nName=English\r\n[rtl]\r\nName=Mirrored\r\nRightToLeft=1\r\n"), false);
    PutTestFile(copy.DataFolder + QStringLiteral("/Language/_list.ver"), list);
    double leftToRight = -1;
    // English comes first as the measure for left to right. The first rtl.ini pass edits the
    // setting by hand; the second finds it already there and so starts from what the program
    // itself saved.
    for (const char* language : {"eng.ini", "rtl.ini", "rtl.ini"}) {
        if (QByteArray(language) == "rtl.ini" && LanguageSetting(copy.DataFolder) != QStringLiteral("rtl.ini")) {
            QByteArray b = ReadAll(copy.DataFolder + QStringLiteral("/Quillon.ini"));
            // Skips the two bytes of the byte order mark, which is put back when the file is
            // written.
            QString ini = QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2);
            // The match starts at the line break, so a key that merely ends in "Language=" stays,
            // and it stops before the next \r, so the following line is untouched.
            ini.replace(QRegularExpression(QStringLiteral("\\r\\nLanguage=[^\\r]*")), QStringLiteral("\r\nLanguage=rtl.ini"));
            PutTestFile(copy.DataFolder + QStringLiteral("/Quillon.ini"), QByteArray("\xFF\xFE") + Utf16(ini, false));
        }
        TChild q;
        copy.Start(q, {}, env);
        qulonglong window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(d)) != 0; }, 20000));
        QThread::msleep(1500);  // past the start-up timer
        const double share = RightShareOfMenuBar(d, window);
        if (QByteArray(language) == "eng.ini") {
            leftToRight = share;
            EXPECT_LT(share, 0.5);
        } else {
            EXPECT_GT(share, 0.5) << "left to right: " << leftToRight;
        }
        Close(d, window, q);
        // The program must keep the language over its exit; the next pass builds on this value.
        EXPECT_EQ(LanguageSetting(copy.DataFolder), QString::fromLatin1(language));
    }
}
