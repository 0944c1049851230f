// Tab groups, split views and separate document windows in the real program under Xvfb, as a new user would use
// them: the dual view with a document moved to the right and back, the layout stored on exit; a horizontal split
// whose lower pane edits the text both panes show; a document in its own window that the desktop closes.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace tabgroups_e2e {

struct TGroupsRun {
    TPortableCopy Copy;
    TXvfb X;
    TChild Q;
    TChild Wm;
    qulonglong Window = 0;
    bool Ok = false;
    // WindowManager: openbox runs on the display before the program starts.
    explicit TGroupsRun(const QStringList& Files, bool WindowManager = false) {
        if (!Copy.Ok) return;
        Copy.EnableTrace(true);
        if (!Copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.txt=PlainText\r\n")) return;
        if (!X.Start()) return;
        if (WindowManager && !StartOpenbox(X.Display, Wm)) return;
        Copy.Start(Q, Files, Copy.Environment("xcb", X.Display));
        if (!WaitFor([&] { return (Window = QuillonWindow(X.Display)) != 0; }, 20000)) return;
        Ok = WaitFor([&] { return Trace().contains("Loaded: " + Files.last()); }, 10000);
        QThread::msleep(400);
    }
    QString Trace() const { return QString::fromLocal8Bit(ReadAll(Copy.TraceFile())); }
    bool Keys(const QStringList& K) { return e2e::Keys(X.Display, Window, K); }
    void KeysToFocus(const QStringList& K) { Xdotool(X.Display, QStringList{"key", "--clearmodifiers"} + K); }
    QRect LastRect(const QString& Prefix, qsizetype Mark = 0) const {
        QRect r;
        for (const QString& line : Trace().mid(Mark).split(u'\n'))
            if (line.contains(Prefix)) r = EditorRect(line);
        return r;
    }
    bool TraceHas(const QString& Text, qsizetype Mark, int Ms = 8000) {
        return WaitFor([&] { return Trace().mid(Mark).contains(Text); }, Ms);
    }
    // A click in the main window's coordinates, or on the screen.
    void Click(const QPoint& At, int Button = 1) {
        Xdotool(X.Display, {"mousemove", "--window", QString::number(Window), QString::number(At.x()), QString::number(At.y()),
                            "click", QString::number(Button)});
    }
    void ClickScreen(const QPoint& At) {
        Xdotool(X.Display, {"mousemove", QString::number(At.x()), QString::number(At.y()), "click", "1"});
    }
};

// The desktop's request to close a window: WM_DELETE_WINDOW in a WM_PROTOCOLS client message.
bool SendDeleteWindow(const QString& Display, qulonglong Window) {
    xcb_connection_t* c = xcb_connect(Display.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    auto atom = [c](const char* Name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(Name)), Name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    };
    xcb_client_message_event_t ev = {};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = xcb_window_t(Window);
    ev.type = atom("WM_PROTOCOLS");
    ev.data.data32[0] = atom("WM_DELETE_WINDOW");
    ev.data.data32[1] = XCB_CURRENT_TIME;
    // Checked, so that the server has taken the request before the connection closes: a request only flushed and
    // then closed was now and then dropped on a loaded machine (the program never saw it).
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_send_event_checked(c, 0, xcb_window_t(Window), XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev)));
    const bool sent = !error;
    free(error);
    xcb_disconnect(c);
    return sent;
}

QString SettingsText(const QString& Path) {
    const QByteArray b = ReadAll(Path);
    if (b.size() < 2) return QString();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2);
}

}  // namespace tabgroups_e2e

using namespace tabgroups_e2e;

TEST(TabGroupsXvfb, DualViewTakesADocumentToTheRightAndBackAndStoresOneColumn) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString a = docs.path() + "/a.txt", b = docs.path() + "/b.txt", c = docs.path() + "/c.txt";
    PutTestFile(a, "alpha\n");
    PutTestFile(b, "bravo\n");
    PutTestFile(c, "charlie\n");
    TGroupsRun r({a, b, c});
    ASSERT_TRUE(r.Ok) << r.Q->readAll().constData();
    const QRect whole = r.LastRect("PageControlChanged() - Active: " + c);
    ASSERT_GT(whole.width(), 400);

    qsizetype mark = r.Trace().size();
    r.Keys({"ctrl+F12"});
    ASSERT_TRUE(r.TraceHas("ShowDocumentTabGroups() - Shown: 0,1 |", mark)) << r.Trace().mid(mark).toStdString();
    // b.txt by Ctrl+Shift+Tab, then its tab menu: Move > Move to right view.
    mark = r.Trace().size();
    r.Keys({"ctrl+shift+Tab"});
    ASSERT_TRUE(r.TraceHas("PageControlChanged() - Tab: " + b, mark)) << r.Trace().mid(mark).toStdString();
    const QRect tab = r.LastRect("PageControlChanged() - Tab: " + b, mark);
    mark = r.Trace().size();
    ASSERT_TRUE(ChooseInMenu(r.X.Display, r.Copy.TraceFile(), [&] { r.Click(tab.center(), 3); },
                             {"EditorTabPopup", "tabMove", "tabMoveToRight"}))
        << r.Trace().mid(mark).toStdString();
    ASSERT_TRUE(r.TraceHas("EditorTabPopup - tabMove", mark)) << r.Trace().mid(mark).toStdString();
    ASSERT_TRUE(WaitFor([&] {
        const QRect e = r.LastRect("PageControlChanged() - Active: " + b, mark);
        return e.width() > 0 && e.x() >= whole.x() + whole.width() / 2 - 10;
    }, 8000)) << r.Trace().mid(mark).toStdString();
    QThread::msleep(300);
    r.Keys({"Z", "ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(b) == "Zbravo\n"; }, 5000)) << ReadAll(b).constData();
    EXPECT_EQ(ReadAll(a), "alpha\n");
    EXPECT_EQ(ReadAll(c), "charlie\n");

    // Dual view off: the question, answered with its default Move.
    mark = r.Trace().size();
    r.Keys({"ctrl+F12"});
    qulonglong question = 0;
    ASSERT_TRUE(WaitFor([&] { return (question = WindowByName(r.X.Display, "^Split view$")) != 0; }, 8000));
    Xdotool(r.X.Display, {"windowfocus", "--sync", QString::number(question)}, 5000);
    r.KeysToFocus({"Return"});
    ASSERT_TRUE(r.TraceHas("ShowDocumentTabGroups() - Shown: 0 | Pages: 3,0,0,0,0,0", mark)) << r.Trace().mid(mark).toStdString();
    r.Keys({"ctrl+q"});
    ASSERT_TRUE(r.Q->waitForFinished(15000));
    const QString settings = SettingsText(r.Copy.DataFolder + "/Quillon.ini");
    EXPECT_TRUE(settings.contains("TabGroup1=0")) << settings.toStdString();
    EXPECT_FALSE(settings.contains("TabGroup2=1"));
}

// Window > Next editor tab chosen with the mouse, under a window manager: the next tab is shown and the keys typed
// next reach its editor (the switcher, which waits for Ctrl's release, has no part in a menu's step).
TEST(TabGroupsXvfb, NextEditorTabFromTheMenuLeavesTheKeysInItsEditor) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (QStandardPaths::findExecutable("openbox").isEmpty()) GTEST_SKIP() << "openbox missing (scripts/install-deps.sh)";
    QTemporaryDir docs;
    const QString a = docs.path() + "/a.txt", b = docs.path() + "/b.txt";
    PutTestFile(a, "alpha\n");
    PutTestFile(b, "bravo\n");
    TGroupsRun r({a, b}, true);
    ASSERT_TRUE(r.Ok) << r.Q->readAll().constData();
    for (const QString& next : {a, b}) {
        qsizetype mark = r.Trace().size();
        r.Keys({"alt+w"});
        const QRect entry = TracedMenuEntry(r.Copy.TraceFile(), mark, "WindowMenu", "Name=ElMenuItem137");
        ASSERT_TRUE(entry.isValid()) << r.Trace().mid(mark).toStdString();
        r.ClickScreen(entry.center());
        ASSERT_TRUE(r.TraceHas("PageControlChanged() - Active: " + next, mark)) << r.Trace().mid(mark).toStdString();
        QThread::msleep(300);
        r.Keys({"Z", "ctrl+s"});
        EXPECT_TRUE(WaitFor([&] { return ReadAll(next).startsWith("Z"); }, 5000)) << ReadAll(next).constData();
    }
    EXPECT_EQ(ReadAll(a), "Zalpha\n");
    EXPECT_EQ(ReadAll(b), "Zbravo\n");
    r.Keys({"ctrl+q"});
    EXPECT_TRUE(r.Q->waitForFinished(15000));
}

TEST(TabGroupsXvfb, HorizontalSplitEditsOneTextAndTheSeparateWindowReturnsTheDocument) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString a = docs.path() + "/a.txt";
    PutTestFile(a, "first\nsecond\nthird\n");
    TGroupsRun r({a});
    ASSERT_TRUE(r.Ok) << r.Q->readAll().constData();

    // Window > Split > Split horizontally, by the places the program traces (which entries the keys pass over
    // depends on which are enabled).
    qsizetype mark = r.Trace().size();
    r.Keys({"alt+w"});
    const QRect split = TracedMenuEntry(r.Copy.TraceFile(), mark, "WindowMenu", "Name=WindowSplit");
    ASSERT_TRUE(split.isValid()) << r.Trace().mid(mark).toStdString();
    Xdotool(r.X.Display, {"mousemove", QString::number(split.center().x()), QString::number(split.center().y())});
    const QRect horizontal = TracedMenuEntry(r.Copy.TraceFile(), mark, "WindowSplit", "Name=ElMenuItem201");
    ASSERT_TRUE(horizontal.isValid()) << r.Trace().mid(mark).toStdString();
    Xdotool(r.X.Display, {"mousemove", QString::number(split.right() - 2), QString::number(split.center().y())});
    r.ClickScreen(horizontal.center());
    ASSERT_TRUE(r.TraceHas("SplitCurrentMemo() - Slave: " + a, mark)) << r.Trace().mid(mark).toStdString();
    const QRect master = r.LastRect("SplitCurrentMemo() - Master: " + a, mark);
    const QRect slave = r.LastRect("SplitCurrentMemo() - Slave: " + a, mark);
    ASSERT_GT(slave.y(), master.y() + master.height() / 2) << "the second pane is not below the first";

    const QRect top(master.x() + 40, master.y(), master.width() / 2, 60);
    const QImage before = GrabWindow(r.X.Display, r.Window, top);
    r.Click(QPoint(slave.x() + 60, slave.y() + 8));
    QThread::msleep(300);
    r.Keys({"ctrl+Home", "H", "e", "l", "l", "o"});
    QThread::msleep(600);
    const QImage after = GrabWindow(r.X.Display, r.Window, top);
    ASSERT_FALSE(before.isNull());
    EXPECT_GT(DifferentPixels(before, after), 20) << "the first pane does not show the text typed in the second";
    after.save(r.Copy.Root() + "/split.png");
    r.Keys({"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(a) == "Hellofirst\nsecond\nthird\n"; }, 5000)) << ReadAll(a).constData();

    // Typed again (modified), then the tab menu's "Open in new window".
    r.Keys({"X"});
    QThread::msleep(200);
    const QRect tab = r.LastRect("PageControlChanged() - Tab: " + a);
    ASSERT_GT(tab.width(), 0);
    mark = r.Trace().size();
    r.Click(tab.center(), 3);
    ASSERT_TRUE(r.TraceHas("EditorTabPopup - mtabOpenInNewWindow", mark)) << r.Trace().mid(mark).toStdString();
    const QRect item = r.LastRect("EditorTabPopup - mtabOpenInNewWindow", mark);
    mark = r.Trace().size();
    r.ClickScreen(item.center());
    ASSERT_TRUE(r.TraceHas("OpenInNewWindow() - " + a, mark)) << r.Trace().mid(mark).toStdString();
    qulonglong own = 0;
    ASSERT_TRUE(WaitFor([&] { return (own = WindowByName(r.X.Display, "^" + QRegularExpression::escape(a) + "$")) != 0; }, 8000));
    EXPECT_NE(own, r.Window);

    // The desktop closes it: the document is back as the active tab of group 0, text and modified mark kept.
    mark = r.Trace().size();
    ASSERT_TRUE(SendDeleteWindow(r.X.Display, own));
    ASSERT_TRUE(r.TraceHas("PageControlChanged() - Active: " + a, mark, 10000)) << r.Trace().mid(mark).toStdString();
    EXPECT_TRUE(WaitFor([&] { return WindowByName(r.X.Display, "^" + QRegularExpression::escape(a) + "$") == 0; }, 5000));
    EXPECT_TRUE(WaitFor([&] { return WindowCaption(r.X.Display, r.Window) == "Quillon - " + a; }, 5000));
    r.Keys({"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(a) == "HelloXfirst\nsecond\nthird\n"; }, 5000)) << ReadAll(a).constData();
}

namespace tabgroups_e2e {

// The pixel rows of the two panes' top bands that differ (each row compared across the panes' common width,
// the scroll bar left out); empty when the bands are alike.
QList<int> DifferentRows(const QImage& A, const QImage& B) {
    QList<int> rows;
    const int w = std::min(A.width(), B.width()), h = std::min(A.height(), B.height());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (A.pixel(x, y) != B.pixel(x, y)) {
                rows << y;
                break;
            }
    return rows;
}

}  // namespace tabgroups_e2e

// A C++ file on a fresh data folder split by its tab menu, as a new user does it: the lower pane paints the same
// pixels as the upper one over the same lines (the preprocessor lines, comments, strings and brackets in their
// colours, in the same font), at the default zoom and after zooming in twice. The lower pane once scanned its own
// empty line store (comments and #include black, a closing brace red), and zooming left it drawing with the
// proportional alternative font.
TEST(TabGroupsXvfb, SplitPanesOfACppFilePaintAlikeAtEveryZoom) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    const QString file = copy.Root() + "/docs/main.cpp";
    // Twelve lines and the empty last one, where the caret goes: both panes show all of them at both zooms, and the
    // compared bands (the upper half of each pane) stay above the caret's line, which only the focused pane marks.
    PutTestFile(file, "#include <stdio.h>\n#include <vector>\n// A comment line\n/* block comment */\n"
                      "int main(int argc, char** argv) {\n    std::vector<int> v;\n    for (int i = 0; i < 10; ++i) {\n"
                      "        v.push_back(i);\n    }\n    printf(\"%d\\n\", (int)v.size());\n    return 0;\n}\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {file}, copy.Environment("xcb", x.Display));
    ASSERT_TRUE(AcceptFirstRun(x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000));
    auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    auto lastRect = [&](const QString& Prefix, qsizetype Mark) {
        QRect r;
        for (const QString& line : trace().mid(Mark).split(u'\n'))
            if (line.contains(Prefix)) r = EditorRect(line);
        return r;
    };
    ASSERT_TRUE(WaitFor([&] { return lastRect("PageControlChanged() - Tab: " + file, 0).width() > 0; }, 30000))
        << trace().toStdString();
    QThread::msleep(400);
    ASSERT_TRUE(Keys(x.Display, window, {"ctrl+End"}));

    // Tab menu > Split document > Split horizontal.
    qsizetype mark = trace().size();
    const QRect tab = lastRect("PageControlChanged() - Tab: " + file, 0);
    Xdotool(x.Display, {"mousemove", "--window", QString::number(window), QString::number(tab.center().x()),
                        QString::number(tab.center().y()), "click", "3"});
    ASSERT_TRUE(WaitFor([&] { return lastRect("EditorTabPopup - tabSplit", mark).width() > 0; }, 8000))
        << trace().mid(mark).toStdString();
    const QRect item = lastRect("EditorTabPopup - tabSplit", mark);
    const QString y = QString::number(item.center().y());
    Xdotool(x.Display, {"mousemove", QString::number(item.center().x()), y, "click", "1"});
    QThread::msleep(400);
    // Its submenu opens beside it, "Split horizontal" first, level with the item.
    Xdotool(x.Display, {"mousemove", QString::number(item.right() + 20), y});
    QThread::msleep(100);
    Xdotool(x.Display, {"mousemove", QString::number(item.right() + 60), y, "click", "1"});
    ASSERT_TRUE(WaitFor([&] { return lastRect("SplitCurrentMemo() - Slave: " + file, mark).width() > 0; }, 8000))
        << trace().mid(mark).toStdString();
    const QRect master = lastRect("SplitCurrentMemo() - Master: " + file, mark);
    const QRect slave = lastRect("SplitCurrentMemo() - Slave: " + file, mark);
    ASSERT_GT(slave.y(), master.y() + master.height() / 2) << "the second pane is not below the first";
    const int w = std::min(master.width(), slave.width()) - 30, h = std::min(master.height(), slave.height()) * 55 / 100;
    auto band = [&](const QRect& Pane) { return GrabWindow(x.Display, window, QRect(Pane.topLeft(), QSize(w, h))); };

    const QString shots = QDir::tempPath() + QStringLiteral("/qv-e2e-split-") + QString::number(QCoreApplication::applicationPid());
    for (int zoom = 0; zoom <= 2; zoom += 2) {
        QImage upper, lower;
        QList<int> rows;
        // Painting settles within a moment; the check waits for it.
        WaitFor([&] {
            upper = band(master);
            lower = band(slave);
            rows = DifferentRows(upper, lower);
            return !upper.isNull() && rows.isEmpty();
        }, 5000);
        ASSERT_FALSE(upper.isNull());
        if (!rows.isEmpty() && QDir().mkpath(shots)) {
            upper.save(shots + QStringLiteral("/upper-%1.png").arg(zoom));
            lower.save(shots + QStringLiteral("/lower-%1.png").arg(zoom));
        }
        EXPECT_TRUE(rows.isEmpty()) << "zoom +" << zoom << ": " << rows.size() << " of " << h
                                    << " pixel rows differ between the panes, the first " << rows.value(0)
                                    << " (pictures in " << shots.toStdString() << ")";
        if (zoom == 2) break;
        // View > Zoom in, twice (its keypad keys): the text grows in the upper pane.
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(Keys(x.Display, window, {"ctrl+KP_Add"}));
            QThread::msleep(300);
        }
        EXPECT_TRUE(WaitFor([&] { return DifferentPixels(band(master), upper) > 200; }, 5000)) << "zooming in changed nothing";
    }
}
