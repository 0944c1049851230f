// Pictavo, the image list editor, under Xvfb as a new user runs it beside Quillon on a fresh data folder: New
// 24x24, three pictures made by the test added in the order c, a, b, Save as Save As into ImageLists with the
// proposed name, the saved list read by the toolbar loader's reader, Up then the close box with its question; a
// damaged list file refused with the list and title kept, Delete then Close asking.
#include "E2eSupport.h"

#include "platform/ImageListFile.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// The desktop's request to close a window (the title-bar close box): WM_DELETE_WINDOW in a WM_PROTOCOLS message.
bool CloseBox(const QString& Display, qulonglong Window) {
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
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_send_event_checked(c, 0, xcb_window_t(Window), XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev)));
    const bool sent = !error;
    free(error);
    xcb_disconnect(c);
    return sent;
}

struct TPictavo {
    TXvfb x;
    TPortableCopy copy;
    TChild process;
    qulonglong window = 0;

    bool Prepare(const QString& Settings = QString()) {
        return x.Start() && copy.Ok && QFileInfo::exists(copy.App + "/Pictavo") && copy.InstallDataFolder(Settings) &&
               QDir().mkpath(copy.DataFolder + "/ImageLists") && QDir().mkpath(Pictures());
    }
    QString Pictures() const { return copy.Home + "/Pictures"; }
    bool Start() {
        process->setProcessEnvironment(copy.Environment("xcb", x.Display));
        process->setWorkingDirectory(copy.DataFolder);
        process->start(copy.App + "/Pictavo", {});
        if (!process->waitForStarted(5000)) return false;
        return WaitFor([&] { return (window = WindowByName(x.Display, "^Pictavo", 300)) != 0; }, 20000);
    }
    void Click(int X, int Y) {
        Xdotool(x.Display, {"mousemove", "--window", QString::number(window), QString::number(X), QString::number(Y)});
        Xdotool(x.Display, {"click", "1"});
        QThread::msleep(400);
    }
    qulonglong Wait(const QString& Title) {
        qulonglong w = 0;
        WaitFor([&] { return (w = WindowByName(x.Display, Title, 100)) != 0; }, 10000);
        QThread::msleep(400);
        return w;
    }
    // Until no window named Title shows (a dialog's Return taken and the dialog closed); false after 10 s.
    bool Gone(const QString& Title) {
        return WaitFor([&] { return WindowByName(x.Display, Title, 100) == 0; }, 10000);
    }
    void Picture(const QString& Name, int W, int H, QRgb C) const {
        QImage img(W, H, QImage::Format_ARGB32);
        img.fill(C);
        img.save(Pictures() + "/" + Name);
    }
    QImage Shot() { return GrabWindow(x.Display, window, QRect(0, 0, 423, 525)); }
};

// Window coordinates at 96 dpi.
constexpr int kToolY = 28, kNewX = 38, kOpenX = 98, kSaveX = 160, kButtonX = 361;
int ButtonY(int Row) { return 69 + 28 * Row; }  // Add, Insert, Replace, Save image, Save all, Up, Down, Delete, Clear
int ItemY(int Index, int Height) { return 62 + (Height + 12) * Index + (Height + 12) / 2; }

}  // namespace

TEST(PictavoXvfb, NewAddInPickOrderSaveAsUpAndTheCloseBoxQuestion) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPictavo t;
    ASSERT_TRUE(t.Prepare());
    t.Picture("c.png", 24, 24, 0xffff0000);
    t.Picture("a.png", 48, 48, 0xff00ff00);
    t.Picture("b.png", 16, 32, 0xff0000ff);
    ASSERT_TRUE(t.Start());
    QThread::msleep(500);
    t.Shot().save(qEnvironmentVariable("QV_SHOTS", t.copy.Root()) + "/pictavo-start.png");

    t.Click(kNewX, kToolY);
    const qulonglong dialog = t.Wait("^Create a new image list");
    ASSERT_NE(dialog, 0u);
    Keys(t.x.Display, dialog, {"Up", "Up", "Return"});  // 16x16 -> 20x20 -> 24x24
    QThread::msleep(500);

    t.Click(kButtonX, ButtonY(0));
    const qulonglong pick = t.Wait("^Select image");
    ASSERT_NE(pick, 0u);
    Xdotool(t.x.Display, {"type", "--delay", "20", "\"c.png\" \"a.png\" \"b.png\""});
    Keys(t.x.Display, pick, {"Return"});
    QThread::msleep(800);
    const QImage shot = t.Shot();
    shot.save(qEnvironmentVariable("QV_SHOTS", t.copy.Root()) + "/pictavo-added.png");
    // Three rows of 24 px pictures in the list: red, green, blue from the top (the selected one tinted).
    const QColor first(shot.pixel(16, ItemY(0, 24))), second(shot.pixel(16, ItemY(1, 24))), third(shot.pixel(16, ItemY(2, 24)));
    EXPECT_TRUE(first.red() > 200 && first.green() < 80 && first.blue() < 80) << first.name().toStdString();
    EXPECT_TRUE(second.green() > 200 && second.red() < 80 && second.blue() < 80) << second.name().toStdString();
    EXPECT_TRUE(third.blue() > 200 && third.red() < 80 && third.green() < 80) << third.name().toStdString();

    // Save on the new list is Save As with the proposed name in ImageLists.
    t.Click(kSaveX, kToolY);
    const qulonglong save = t.Wait("^Select image list");
    ASSERT_NE(save, 0u);
    Keys(t.x.Display, save, {"Return"});
    const QString saved = t.copy.DataFolder + "/ImageLists/Newlist24x24.bin";
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(saved); }, 10000));
    TImageList list;
    ImageListFile::ReadFile(saved, list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Width, 24);
    EXPECT_EQ(list.Images[0].pixel(12, 12), 0xffff0000u);
    EXPECT_EQ(list.Images[1].pixel(12, 12), 0xff00ff00u);
    EXPECT_EQ(list.Images[2].pixel(12, 12), 0xff0000ffu);
    const QByteArray bytes = ReadAll(saved);

    // Up on Image 2, then the close box asks; No closes and the file stays.
    t.Click(120, ItemY(2, 24));
    t.Click(kButtonX, ButtonY(5));
    ASSERT_TRUE(CloseBox(t.x.Display, t.window));
    const qulonglong question = t.Wait("^Pictavo$");
    qulonglong asked = 0;
    ASSERT_TRUE(WaitFor([&] {
        const QString ids = Xdotool(t.x.Display, {"search", "--onlyvisible", "--name", "^Pictavo$"}, 3000);
        for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts))
            if (id.toULongLong() != t.window) asked = id.toULongLong();
        return asked != 0;
    }, 10000));
    (void)question;
    Keys(t.x.Display, asked, {"alt+n"});
    EXPECT_TRUE(t.process->waitForFinished(10000));
    EXPECT_EQ(ReadAll(saved), bytes);
}

TEST(PictavoXvfb, DamagedListKeepsListAndTitleDeleteThenCloseAsks) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPictavo t;
    ASSERT_TRUE(t.Prepare());
    TImageList three;
    for (QRgb c : {0xffff0000u, 0xff00ff00u, 0xff0000ffu}) {
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(c);
        three.Images << img;
    }
    ImageListFile::WriteFile(three, t.copy.DataFolder + "/ImageLists/good.bin");
    QFile bad(t.copy.DataFolder + "/ImageLists/bad.bin");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(ImageListFile::Write(three).left(120));
    bad.close();
    ASSERT_TRUE(t.Start());
    QThread::msleep(500);

    auto open = [&](const QString& Name) {
        t.Click(kOpenX, kToolY);
        const qulonglong d = t.Wait("^Select image list");
        if (!d) return false;
        Xdotool(t.x.Display, {"type", "--delay", "20", Name});
        Keys(t.x.Display, d, {"Return"});
        QThread::msleep(800);
        return t.Gone("^Select image list");
    };
    ASSERT_TRUE(open("good.bin"));
    // The title names the list once it is read (a loaded machine takes its time).
    WaitFor([&] { return WindowCaption(t.x.Display, t.window).contains("good.bin"); }, 10000);
    const QString title = WindowCaption(t.x.Display, t.window);
    EXPECT_TRUE(title.contains("good.bin")) << title.toStdString();
    ASSERT_TRUE(open("bad.bin"));
    qulonglong message = 0;
    ASSERT_TRUE(WaitFor([&] {
        const QString ids = Xdotool(t.x.Display, {"search", "--onlyvisible", "--name", "^Pictavo$"}, 3000);
        for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts))
            if (id.toULongLong() != t.window) message = id.toULongLong();
        return message != 0;
    }, 10000));
    GrabWindow(t.x.Display, message, QRect(0, 0, 400, 150)).save(qEnvironmentVariable("QV_SHOTS", t.copy.Root()) + "/pictavo-damaged.png");
    Keys(t.x.Display, message, {"Return"});
    QThread::msleep(500);
    EXPECT_EQ(WindowCaption(t.x.Display, t.window), title);

    // Delete on the opened list, then Close: the question comes (Cancel keeps the window).
    t.Click(120, ItemY(0, 16));
    t.Click(kButtonX, ButtonY(7));
    t.Click(kButtonX, 509);
    qulonglong question = 0;
    ASSERT_TRUE(WaitFor([&] {
        const QString ids = Xdotool(t.x.Display, {"search", "--onlyvisible", "--name", "^Pictavo$"}, 3000);
        for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts))
            if (id.toULongLong() != t.window) question = id.toULongLong();
        return question != 0;
    }, 10000));
    Keys(t.x.Display, question, {"alt+n"});
    EXPECT_TRUE(t.process->waitForFinished(10000));
    TImageList read;
    ImageListFile::ReadFile(t.copy.DataFolder + "/ImageLists/good.bin", read);
    EXPECT_EQ(read.Count(), 3);
}

// The interface language is the one the main program's settings name (a switch there is written at once): in
// German, New opens "Neue Bildliste erstellen"; the new list's title names the file first.
TEST(PictavoXvfb, SpeaksTheMainProgramsLanguageAndTitlesTheFileFirst) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPictavo t;
    ASSERT_TRUE(t.Prepare("[Customize]\r\nLanguage=deu.ini\r\n"));
    ASSERT_TRUE(t.Start());
    QThread::msleep(500);
    t.Shot().save(qEnvironmentVariable("QV_SHOTS", t.copy.Root()) + "/pictavo-german.png");
    t.Click(kNewX, kToolY);
    const qulonglong dialog = t.Wait("^Neue Bildliste erstellen$");
    ASSERT_NE(dialog, 0u);
    Keys(t.x.Display, dialog, {"Return"});
    ASSERT_TRUE(t.Gone("^Neue Bildliste erstellen$"));
    // The dash between is not matched: the window name the search reads need not be UTF-8.
    EXPECT_TRUE(WaitFor([&] { return WindowByName(t.x.Display, "^[*]?Newlist16x16[.]bin .+ Pictavo$") == t.window; }, 10000))
        << Xdotool(t.x.Display, {"getwindowname", QString::number(t.window)}, 3000).toStdString();
}
