// Settings reach every editor, tried as a new user would: the settings file was edited before the first start, a
// C++, an HTML and a .nfo file holding tabs are opened from the command line, and each tab is looked at in turn.
// Each editor's picture must equal the same file rendered offscreen in this process by an editor given the
// expected values directly (tab stops, no line numbers, space marks, no ruler); after a restart the same. A
// second run with hand-edited numbers that are no numbers opens every file without a message, with the later
// settings applied and the keys left as the user wrote them.
#include "E2eReference.h"
#include "common/MemIni.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

using namespace e2e;

namespace editor_settings_e2e {

const char* const kSyntaxes =
    "[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.cpp=C++\r\n.html=HTML\r\n[C++]\r\nFile=cpp.syx\r\n"
    "[HTML]\r\nFile=html.syx\r\n[Syntaxlist]\r\nList=C++|HTML\r\nCount=2\r\n";
const char* const kUserEdits =
    "[Default FontAndTabs]\r\nTabSize=8\r\nFontSize=16\r\n[HTML FontAndTabs]\r\nThemeColorStyle=1\r\nTabSize=2\r\n"
    "[Terminal]\r\nTabSize=4\r\n[Default Gutter]\r\nLineNumbers=0\r\n[EditorMisc]\r\nShowSpaces=1\r\nShowRuler=0\r\n";

// The rows below the caret's line, the scroll bars left out: there the pictures must agree pixel for pixel.
QRect TextRows(const TQvDocumentMemo& M, const QSize& Size, int Rows) {
    const int h = M.CellSizeRec().H;
    return QRect(0, h, Size.width() - 24, std::min(Rows * h, Size.height() - h - 24));
}

int Differences(const QImage& A, const QImage& B, const QRect& R) {
    int n = 0;
    for (int y = R.top(); y <= R.bottom(); ++y)
        for (int x = R.left(); x <= R.right(); ++x) n += (A.pixel(x, y) & 0xFFFFFF) != (B.pixel(x, y) & 0xFFFFFF);
    return n;
}

struct TFile {
    const char* Name;
    QByteArray Text;
};

// The files: a first line of its own (the caret's), then tabbed lines whose words show the tab stops.
const TFile kFiles[] = {
    {"a.cpp", "first\n\tint x;\n\t\tint y;\nz\tw\n"},
    {"b.html", "first\n\t<p>x</p>\n\t\t<b>y</b>\nz\tw\n"},
    {"c.nfo", "first\n\tart\n\t\tart\nz\tw\n"},
};

// What the editors must show: the font size and each file's tab stops.
struct TExpected {
    int FontSize;
    int TabSize[3];
};

class TEditorSettingsRun {
public:
    TEditorSettingsRun() {
        Ok = Copy.Ok && Copy.InstallDataFolder(QString::fromLatin1(kSyntaxes) + QString::fromLatin1(kUserEdits)) &&
             Ref.InstallDataFolder(QString::fromLatin1(kSyntaxes));
        for (const TFile& f : kFiles) {
            Ok = Ok && WriteTestFile(Copy.Root() + u'/' + QLatin1String(f.Name), f.Text) &&
                 WriteTestFile(Ref.Root() + u'/' + QLatin1String(f.Name), f.Text);
            Files << Copy.Root() + u'/' + QLatin1String(f.Name);
        }
        Copy.EnableTrace(true);
    }
    // Starts the program on the files (none after a restart: the session brings them back) and returns its window.
    qulonglong Start(TChild& Q, const TXvfb& X, const QStringList& Arguments) {
        Copy.Start(Q, Arguments, Copy.Environment(QStringLiteral("xcb"), X.Display));
        qulonglong window = 0;
        EXPECT_TRUE(WaitFor([&] { return (window = QuillonWindow(X.Display)) != 0; }, 60000))
            << ReadAll(Copy.TraceFile()).right(2000).constData();
        return window;
    }
    // The rectangle of the editor of File once its tab became the active one after TraceMark.
    QRect ActiveRect(const QString& File, qsizetype TraceMark) {
        const QString active = QStringLiteral("PageControlChanged() - Active: ") + File + QStringLiteral(" |");
        QRect r;
        WaitFor([&] {
            const QString trace = QString::fromLocal8Bit(ReadAll(Copy.TraceFile()));
            const qsizetype at = trace.lastIndexOf(active);
            if (at < TraceMark) return false;
            r = EditorRect(trace.mid(at, trace.indexOf(u'\n', at) - at));
            return true;
        }, 20000);
        return r;
    }
    qsizetype TraceSize() { return ReadAll(Copy.TraceFile()).size(); }

    TPortableCopy Copy, Ref;
    QStringList Files;
    bool Ok = false;
};

// Looks at each document in turn (a click on its tab; the last one opened is shown first) and compares it with
// its reference.
void CompareEachEditor(TEditorSettingsRun& Run, const TXvfb& X, qulonglong Window, const QString& State,
                       const TExpected& Want) {
    const QString shots = QDir::tempPath() + QStringLiteral("/qv-e2e-settings-") +
                          QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(shots);
    QRect r;
    for (int i = 0; i < 3; ++i) {
        // c.nfo is active after the start; then the tabs of a.cpp and b.html, left of it in the tab row just
        // above the editor, are clicked.
        const int index = i == 0 ? 2 : i - 1;
        const TFile& f = kFiles[index];
        qsizetype mark = 0;
        if (i > 0) {
            mark = Run.TraceSize();
            const QPoint tab(r.x() + (index == 0 ? 20 : 105), r.y() - 14);
            Xdotool(X.Display, {"mousemove", "--window", QString::number(Window), QString::number(tab.x()),
                                QString::number(tab.y()), "click", "1"});
        }
        r = Run.ActiveRect(Run.Files[index], mark);
        ASSERT_GT(r.width(), 300) << f.Name;
        // The reference's data folder holds the syntaxes without the user's edits: its editor has the program's
        // defaults, and then the expected values by hand.
        TReferenceDocument ref(Run.Ref.DataFolder, Run.Ref.Root() + u'/' + QLatin1String(f.Name), r.size(),
                               [&](TQvDocumentMemo& m) {
                                   QFont font = m.Font();
                                   font.setPointSize(Want.FontSize);
                                   m.SetFont(font);
                                   m.SetTabSize(Want.TabSize[index]);
                                   m.SetLineNumbers(false);
                                   m.SetShowSpaces(true);
                                   m.SetShowTabs(true);
                                   m.SetShowRuler(false);
                               });
        Settle([] { return false; }, 500);   // the first analysis colours the text
        ASSERT_NE(ref.Memo, nullptr);
        ASSERT_EQ(ref.Memo->size(), r.size());
        const QImage want = ref.Shot();
        const QRect rows = TextRows(*ref.Memo, r.size(), 3);
        QImage real;
        int diff = -1;
        const bool same = WaitFor([&] {
            real = GrabWindow(X.Display, Window, r);
            diff = real.size() == want.size() ? Differences(real, want, rows) : -1;
            return diff == 0;
        }, 8000);
        const QString stem = shots + u'/' + State + u'-' + QLatin1String(f.Name);
        real.save(stem + QStringLiteral("-xvfb.png"));
        want.save(stem + QStringLiteral("-offscreen.png"));
        EXPECT_TRUE(same) << State.toStdString() << " " << f.Name << ": " << diff
                          << " pixels differ; pictures in " << shots.toStdString();
    }
}

// One start of the program on the files: each editor compared, no message box, a normal exit.
void RunOnce(TEditorSettingsRun& Run, const TXvfb& X, const QString& State, const TExpected& Want) {
    TChild q;
    const qulonglong window = Run.Start(q, X, Run.Files);
    ASSERT_NE(window, 0u);
    CompareEachEditor(Run, X, window, State, Want);
    EXPECT_EQ(WindowByName(X.Display, QStringLiteral("^Quillon$")), 0u) << State.toStdString() << ": a message box";
    q->terminate();
    ASSERT_TRUE(q->waitForFinished(15000));
}

TEST(EditorSettingsXvfb, EditedSettingsShowInEveryEditorAndAfterARestart) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TEditorSettingsRun run;
    ASSERT_TRUE(run.Ok);
    TXvfb x;
    ASSERT_TRUE(x.Start());
    RunOnce(run, x, QStringLiteral("first"), {16, {8, 2, 4}});
    RunOnce(run, x, QStringLiteral("restart"), {16, {8, 2, 4}});
    // Numbers the user mistyped count as their defaults; every file still opens without a message, the later
    // rows apply (the space marks), and the keys keep their text.
    const QString broken = QString::fromLatin1(kSyntaxes) +
                           QStringLiteral("[Default FontAndTabs]\r\nFontSize=abc\r\nTabSize=\r\n[HTML FontAndTabs]\r\n"
                                          "ThemeColorStyle=1\r\nTabSize=2\r\n[Terminal]\r\nTabSize=4\r\n"
                                          "[Default Gutter]\r\nLineNumbers=0\r\n[EditorMisc]\r\nShowSpaces=1\r\n"
                                          "ShowRuler=0\r\nUndoRedoSize=lots\r\nNavigationHistoryOffset=1.5\r\n"
                                          "AutoCompleteDelayValue=fast\r\n[Save]\r\nBackupMax=x\r\n");
    ASSERT_TRUE(run.Copy.InstallDataFolder(broken));
    RunOnce(run, x, QStringLiteral("mistyped"), {10, {4, 2, 4}});
    TMemIniFileW after(run.Copy.DataFolder + QStringLiteral("/Quillon.ini"), 1200);
    EXPECT_EQ(after.ReadString("EditorMisc", "UndoRedoSize", ""), "lots");
    EXPECT_EQ(after.ReadString("EditorMisc", "NavigationHistoryOffset", ""), "1.5");
    EXPECT_EQ(after.ReadString("EditorMisc", "AutoCompleteDelayValue", ""), "fast");
    EXPECT_EQ(after.ReadString("Save", "BackupMax", ""), "x");
    EXPECT_EQ(after.ReadString("Default FontAndTabs", "FontSize", ""), "abc");
}

}  // namespace editor_settings_e2e
