// The main window's state between runs and its messages: the reopen list and the older OpenFiles keys, the stored
// placement against the virtual screen, the administrator mark, the copy-data codes, the close to the tray, and
// the start-up and update timers.
#include "common/FileWrites.h"
#include "MainFormFixture.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/TabGroups.h"
#include "app/settings/KeyboardMap.h"
#include "app/shell/TimerPool.h"
#include "app/shell/WindowState.h"
#include "platform/ScreenFit.h"
#include "platform/SessionChannel.h"

#include <QSystemTrayIcon>

#include <unistd.h>

namespace MainFormWindowState_test {

QByteArray FileBytes(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Utf16(const QString& Text) { return QByteArray(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2); }

QStringList GroupPaths(TDocuments* Docs, int Group) {
    QStringList paths;
    TPageControl* pc = Docs->GetPageControlFromIndex(Group);
    for (int p = 0; p < pc->PageCount(); ++p) {
        TQvDocumentMemo* m = Docs->GetMemoControlFromTab(pc->Page(p));
        paths << (m ? m->FilePath() : pc->Page(p)->LoadOptions.FilePath);
    }
    return paths;
}

}  // namespace MainFormWindowState_test

using namespace MainFormWindowState_test;

using TWindowStateFixture = TMainFormFixture;

TEST_F(TWindowStateFixture, ReopenListLeavesNewDocumentsOutAndReopensTheSavedOnesWithTheActiveTab) {
    const QString a = Dir.path() + "/a.txt", b = Dir.path() + "/b.txt";
    PutTestFile(a, "a\n");
    PutTestFile(b, "b\n");
    auto form = Create();
    form->show();
    SettingsIni->WriteBool("EditorMisc", "ReopenLastDoc", true);
    SettingsIni->WriteString("Window", "OpenFiles3", "");
    TDocuments* docs = form->Documents();
    ASSERT_TRUE(docs->NewTextFile("New.txt", 0, false));
    ASSERT_TRUE(docs->OpenFile(a));
    ASSERT_TRUE(docs->OpenFile(b));
    // The file-status pass writes the list, 5 s after the set of documents changed.
    TTimerPool* pool = form->TimerPool();
    EXPECT_TRUE(pool->Enabled(TTimerPool::FileStatus));
    pool->Fire(TTimerPool::FileStatus);
    EXPECT_FALSE(pool->Enabled(TTimerPool::FileStatus));
    QvFileWrites::Wait();
    const QString list = Data + "/Data/_reopen.txt";
    EXPECT_EQ(FileBytes(list), "\xEF\xBB\xBF[Active]\r\nView=0\r\nPageIndex=2\r\n\r\n[View0]\r\n0=" + a.toUtf8() +
                                   "\r\n1=" + b.toUtf8() + "\r\n[View1]\r\n[View2]\r\n[View3]\r\n[View4]\r\n[View5]\r\n");

    // Back after every document was closed: both files, b active; the list file stays.
    ASSERT_TRUE(form->DocumentCommands()->CloseAllDocumentTabs(false, false, false));
    form->ReopenLastFiles();
    EXPECT_EQ(GroupPaths(docs, 0), (QStringList{a, b}));
    EXPECT_EQ(docs->GetPageControlFromIndex(0)->ActivePageIndex(), 1);
    EXPECT_TRUE(QFileInfo::exists(list));

    // Off: nothing is written, the old list stays.
    SettingsIni->WriteBool("EditorMisc", "ReopenLastDoc", false);
    QFile::remove(a);
    form->SaveLastOpenFiles();
    QvFileWrites::Wait();
    EXPECT_TRUE(FileBytes(list).contains("0=" + a.toUtf8()));
}

TEST_F(TWindowStateFixture, OlderOpenFilesKeysReopenOnceAndAreEmptied) {
    const QString a = Dir.path() + "/a.txt", b = Dir.path() + "/b.txt";
    PutTestFile(a, "a\n");
    PutTestFile(b, "b\n");
    auto form = Create();
    form->show();
    form->ShowDocumentTabGroups(1, 1, 0);
    SettingsIni->WriteString("Window", "OpenFiles1", a + "|*" + Dir.path() + "/gone.txt|" + Dir.path() + "/missing.txt|" + b);
    SettingsIni->WriteInteger("Window", "ActiveDocumentView", 1);
    SettingsIni->WriteInteger("Window", "LastPage", 0);
    // A list file beside them waits for the next time.
    PutTestFile(Data + "/Data/_reopen.txt", "\xEF\xBB\xBF[View0]\r\n0=" + a.toUtf8() + "\r\n");
    form->ReopenLastFiles();
    TDocuments* docs = form->Documents();
    EXPECT_EQ(GroupPaths(docs, 1), (QStringList{a, b}));
    EXPECT_TRUE(GroupPaths(docs, 0).isEmpty());
    EXPECT_EQ(docs->ActiveDocumentView(), 1);
    EXPECT_EQ(docs->GetPageControlFromIndex(1)->ActivePageIndex(), 0);
    for (const char* k : {"OpenFiles", "OpenFiles1", "OpenFiles5", "OpenFilesProject"})
        EXPECT_EQ(SettingsIni->ReadString("Window", k, "unset"), "unset") << k;  // written empty: reads as unset
    EXPECT_TRUE(SettingsIni->ValueExists("Window", "OpenFiles1"));
}

TEST(WindowPlacement, StoredPositionAgainstTheVirtualScreen) {
    const QRect two(-1280, 0, 1280 + 1920, 1080);  // a monitor left of the primary one
    struct TCase {
        const char* Name;
        TPlacementInput In;
        QRect Expected;
    };
    auto in = [&](int Left, int Top, int Width, int Height, int Dpi = 96) {
        TPlacementInput i;
        i.VirtualScreen = two;
        i.Left = Left;
        i.Top = Top;
        i.Width = Width;
        i.Height = Height;
        i.Dpi = Dpi;
        return i;
    };
    TPlacementInput active = in(100, 100, 1000, 800);
    active.OpenOnActiveMon = true;
    active.PointerMonitor = QRect(-1280, 0, 1280, 1024);
    active.StoredMonitor = QRect(0, 0, 1920, 1080);
    TPlacementInput same = active;
    same.PointerMonitor = same.StoredMonitor;
    const TCase cases[] = {
        {"kept on the left monitor", in(-1000, 50, 800, 600), QRect(-1000, 50, 800, 600)},
        {"beyond the right edge", in(1920 + 10, 50, 800, 600), QRect(0, 50, 800, 600)},
        {"within 100 of the right edge", in(1900, 50, 800, 600), QRect(0, 50, 800, 600)},
        {"left of the virtual screen", in(-1300, -5, 800, 600), QRect(0, 0, 800, 600)},
        {"below the bottom", in(10, 990, 800, 600), QRect(10, 0, 800, 600)},
        {"three quarters by default", in(20, 20, 0, 0), QRect(20, 20, 3200 * 3 / 4, 1080 * 3 / 4)},
        {"size at 192 dpi", in(20, 20, 700, 500, 192), QRect(20, 20, 1400, 1000)},
        {"centred on the pointer's monitor", active, QRect(-1280 + 140, 112, 1000, 800)},
        {"same monitor: as stored", same, QRect(100, 100, 1000, 800)},
    };
    for (const TCase& c : cases) EXPECT_EQ(StoredWindowPlacement(c.In), c.Expected) << c.Name;
    TPlacementInput big = active;
    big.Width = 1500;
    big.Height = 1200;
    EXPECT_EQ(StoredWindowPlacement(big), QRect(-1280 + 25, 25, 1230, 974));
}

// A stored rectangle larger than the screen it opens on, or partly off it, is kept inside the screen's available
// area; the size is read in device pixels, so that a start at 2x and then one at 1x give the same screen share.
TEST(WindowPlacement, KeptInsideTheAvailableAreaAtEveryScale) {
    struct TCase {
        const char* Name;
        int Left, Top, Width, Height;
        double Ratio;
        QRect Available, Expected;
    };
    const QRect screen1x(0, 0, 1400, 870), screen2x(0, 0, 700, 435);   // 1400 x 900 with a 30-pixel panel
    const TCase cases[] = {
        {"oversized at 1x", 20, 20, 2800, 1740, 1.0, screen1x, QRect(0, 0, 1400, 870)},
        {"oversized at 2x", 20, 20, 2800, 1740, 2.0, screen2x, QRect(0, 0, 700, 435)},
        {"fits, moved back inside", 1000, 600, 800, 500, 1.0, screen1x, QRect(600, 370, 800, 500)},
        {"fits at 2x: half the logical size", 20, 20, 800, 500, 2.0, screen2x, QRect(20, 20, 400, 250)},
        {"as stored when inside", 20, 20, 800, 500, 1.0, screen1x, QRect(20, 20, 800, 500)},
    };
    for (const TCase& c : cases) {
        TPlacementInput in;
        in.VirtualScreen = c.Available;
        in.Left = c.Left;
        in.Top = c.Top;
        in.Width = c.Width;
        in.Height = c.Height;
        in.Ratio = c.Ratio;
        in.Available = c.Available;
        EXPECT_EQ(StoredWindowPlacement(in), c.Expected) << c.Name;
    }
    // A window that fills the screen at 2x (700 x 435 logical) is stored as 1400 x 870 and comes back so at 1x.
    const int width = ScreenFit::StoredLength(700, 96, 2.0), height = ScreenFit::StoredLength(435, 96, 2.0);
    EXPECT_EQ(QSize(width, height), QSize(1400, 870));
    TPlacementInput next;
    next.VirtualScreen = next.Available = screen1x;
    next.Left = next.Top = 0;
    next.Width = width;
    next.Height = height;
    EXPECT_EQ(StoredWindowPlacement(next), QRect(0, 0, 1400, 870));
}

// A settings file holding a window larger than the screen: the window opens inside the screen's available area,
// and what the close stores reads back the same.
TEST_F(TWindowStateFixture, AnOversizedStoredWindowOpensInsideTheScreen) {
    TMemIniFileW tmpl(App + "/_Quillon.ini", 1200);
    tmpl.WriteInteger("Window", "Left", 3000);
    tmpl.WriteInteger("Window", "Top", -400);
    tmpl.WriteInteger("Window", "Width", 6000);
    tmpl.WriteInteger("Window", "Height", 5000);
    tmpl.UpdateFile();
    auto form = Create();
    form->show();
    QTest::qWait(20);
    const QRect available = form->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(form->FWindata.Normal)) << form->FWindata.Normal.x() << "," << form->FWindata.Normal.y()
                                                           << " " << form->FWindata.Normal.width() << "x"
                                                           << form->FWindata.Normal.height();
    EXPECT_LE(form->width(), available.width());
    EXPECT_LE(form->height(), available.height());
    form->SaveLayout(true);
    EXPECT_LE(SettingsIni->ReadInteger("Window", "Width", 0), available.width());
}

TEST_F(TWindowStateFixture, CaptionCarriesNoAdministratorMarkAsRoot) {
    auto form = Create();
    form->show();
    const bool root = ::geteuid() == 0;
    EXPECT_EQ(form->IsRunAsAdmin(), root);
    EXPECT_EQ(form->FRunAsAdmin, root);
    form->SetCaption("Quillon - /tmp/x.txt");
    EXPECT_EQ(form->windowTitle(), QString("Quillon - /tmp/x.txt"));
    form->FRunAsAdmin = true;
    form->SetCaption("Quillon");
    EXPECT_EQ(form->windowTitle(), "Quillon");
    form->FRunAsAdmin = false;
    form->SetCaption("Quillon");
    EXPECT_EQ(form->windowTitle(), "Quillon");
}

TEST_F(TWindowStateFixture, CopyDataCodes) {
    const QString a = Dir.path() + "/a.txt", b = Dir.path() + "/b.txt";
    PutTestFile(a, "a\n");
    PutTestFile(b, "one two three\r\nfour\r\n");
    auto form = Create();
    form->show();
    TTimerPool* pool = form->TimerPool();
    auto send = [&](std::uint64_t Code, const QByteArray& Data) {
        std::int64_t reply = 0;
        EXPECT_TRUE(SessionChannel::SendCopyData(form->WindowHandle(), Code, Data, &reply));
        return reply;
    };
    // Two command lines in quick succession: one pass opens both.
    EXPECT_EQ(send(1001, Utf16(a + "|")), 2001);
    EXPECT_EQ(send(1001, Utf16(b + "|")), 2001);
    EXPECT_EQ(form->FParamStrings, a + "|" + b + "|");
    EXPECT_TRUE(pool->Enabled(TTimerPool::Params));
    pool->Fire(TTimerPool::Params);
    EXPECT_TRUE(form->FParamStrings.isEmpty());
    TDocuments* docs = form->Documents();
    EXPECT_EQ(GroupPaths(docs, 0), (QStringList{a, b}));

    // 1009 into the active document: the selection "two" gives way to the text.
    TQvDocumentMemo* memo = docs->GetMemoControl();
    ASSERT_TRUE(memo);
    ASSERT_EQ(memo->FilePath(), b);
    memo->SetSelectionFields(7, 0, 4, 0);  // selected from right to left
    EXPECT_EQ(send(1009, Utf16("2")), 2001);
    EXPECT_EQ(memo->Lines()->Get(0), "one 2 three");
    EXPECT_EQ(memo->Lines()->Get(1), "four");
    // An odd last byte is dropped.
    memo->SetTextCursor(0, 1, true);
    EXPECT_EQ(send(1009, Utf16("x") + "\x01"), 2001);
    EXPECT_EQ(memo->Lines()->Get(1), "xfour");

    // 1010: a number is kept, a text that is none changes nothing; an unknown code has no effect either.
    EXPECT_EQ(send(1010, Utf16("123456789012")), 2001);
    EXPECT_EQ(form->FZenHWnd, 123456789012);
    EXPECT_EQ(send(1010, Utf16("12ab")), 2001);
    EXPECT_EQ(form->FZenHWnd, 123456789012);
    EXPECT_EQ(send(7, Utf16(a + "|")), 2001);
    EXPECT_TRUE(form->FParamStrings.isEmpty());
    EXPECT_FALSE(pool->Enabled(TTimerPool::Params));
    EXPECT_EQ(memo->Lines()->Get(0), "one 2 three");
}

TEST_F(TWindowStateFixture, CloseToTrayKeepsTheWindowWhenASaveIsCancelledAndBringsTheDocumentsBack) {
    const QString a = Dir.path() + "/a.txt";
    PutTestFile(a, "a\n");
    auto form = Create();
    form->show();
    SettingsIni->WriteBool("Customize", "CloseToTray", true);
    SettingsIni->WriteBool("EditorMisc", "ReopenLastDoc", true);
    bool tray = true;
    form->OnTrayAvailable = [&] { return tray; };
    TDocuments* docs = form->Documents();
    ASSERT_TRUE(docs->OpenFile(a));
    TQvDocumentMemo* memo = docs->GetMemoControl();
    ASSERT_TRUE(memo);
    memo->SetModified(true);
    QList<int> answers{mrCancel, mrNo};
    form->DocumentCommands()->Prompt = [&](const QString&, const QString&, int) { return answers.takeFirst(); };

    form->WMSysCommand(TMainForm::SC_CLOSE);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(!form->TrayIcon() || !form->TrayIcon()->isVisible());
    EXPECT_FALSE(form->FCloseAndHide);
    EXPECT_EQ(GroupPaths(docs, 0), QStringList{a});

    // No: the document closes and the window goes to the tray; the 5 s pass meanwhile keeps the list as it was.
    form->WMSysCommand(TMainForm::SC_CLOSE);
    EXPECT_FALSE(form->isVisible());
    ASSERT_TRUE(form->TrayIcon());
    EXPECT_TRUE(form->TrayIcon()->isVisible());
    EXPECT_TRUE(docs->IsAllTabsClosed());
    form->TimerPool()->Fire(TTimerPool::FileStatus);
    form->TrayIcon1Click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->TrayIcon()->isVisible());
    EXPECT_EQ(GroupPaths(docs, 0), QStringList{a});

    // Without a tray on the desktop the window minimizes instead of vanishing.
    tray = false;
    SettingsIni->WriteBool("Customize", "MinimizeToTray", true);
    form->WMSysCommand(TMainForm::SC_MINIMIZE);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isMinimized());
    EXPECT_FALSE(form->TrayIcon()->isVisible());
}

TEST_F(TWindowStateFixture, StartupTimerWritesTheKeyboardMapOnceAndAppliesIt) {
    auto form = Create();
    form->show();
    TTimerPool* pool = form->TimerPool();
    const QString map = Data + "/Data/Quillon.kbd";
    QFile::remove(map);
    TQvAction* save = form->FindAction("SaveAction");
    ASSERT_TRUE(save);
    const QKeySequence saveKeys = save->shortcut();
    pool->Fire(TTimerPool::Startup);
    EXPECT_EQ(form->FKeyboardMap, map);
    // A first start's map is written on the writer thread.
    QvFileWrites::Wait();
    const QByteArray bytes = FileBytes(map);
    EXPECT_TRUE(bytes.startsWith("[DEFAULT]\r\n")) << bytes.left(100).constData();
    EXPECT_TRUE(bytes.contains("\r\nSaveAction=Ctrl+S\r\n"));
    EXPECT_EQ(save->shortcut(), saveKeys);
    // Fixed internal actions are never written.
    for (TQvAction* a : form->ActionList()->Actions())
        if (a->Tag < 0) {
            EXPECT_FALSE(bytes.contains("\r\n" + a->objectName().toUtf8() + "=")) << a->objectName().toStdString();
        }
    EXPECT_TRUE(pool->Enabled(TTimerPool::Update));
    EXPECT_FALSE(pool->Enabled(TTimerPool::Startup));

    // The next start applies the user's map.
    QByteArray changed = bytes;
    changed.replace("\r\nSaveAction=Ctrl+S\r\n", "\r\nSaveAction=Ctrl+Alt+S F2\r\n");
    PutTestFile(map, changed);
    pool->Fire(TTimerPool::Startup);
    EXPECT_EQ(save->PrimaryShortCut(), scCtrl | scAlt | 'S');
    EXPECT_EQ(save->SecondaryShortCuts(), QStringList{"F2"});
}

TEST_F(TWindowStateFixture, UpdateTimerShowsTheMessageOnceAndChecksOnce) {
    auto form = Create();
    TTimerPool* pool = form->TimerPool();
    QStringList shown;
    int checks = 0;
    form->OnNotify = [&](const QString& Title, const QString& Body) {
        shown << Title << Body;
        return true;
    };
    form->OnCheckForUpdates = [&] {
        ++checks;
        throw std::runtime_error("offline");
    };
    form->FUpdateMessage = 2;
    QDir().mkpath(GetTempDir(Data));
    PutTestFile(GetTempDir(Data) + "/_updated.txt", "x");
    pool->SetEnabled(TTimerPool::Update, true);
    pool->Fire(TTimerPool::Update);
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(form->FUpdateMessage, 0);
    EXPECT_FALSE(form->FUpdateCheck);
    EXPECT_FALSE(pool->Enabled(TTimerPool::Update));
    EXPECT_FALSE(QFileInfo::exists(GetTempDir(Data) + "/_updated.txt"));
    pool->Fire(TTimerPool::Update);
    EXPECT_EQ(shown.size(), 2);  // the message once
    EXPECT_EQ(checks, 2);
}
