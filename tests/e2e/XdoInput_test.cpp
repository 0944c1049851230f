// The keys, clicks, pointer moves and focus changes the driver sends itself reach a window as the xdotool program's
// do: for each form the suites use, a window made here records what each of the two sends on the same server, and
// the two records (event kinds, keys, buttons, modifier states, the pointer's place, the focus) are the same.
#include "E2eSupport.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace XdoInput_test {

TEST(XdoInput, FormsDoneInTheDriverAndFormsLeftToXdotool) {
    const struct {
        QStringList Arguments;
        bool Done;
    } cases[] = {
        {{"key", "ctrl+a"}, true},
        {{"key", "--clearmodifiers", "--delay", "5", "Return", "shift+Tab"}, true},
        {{"type", "--delay", "5", "some text"}, true},
        {{"type", "key"}, true},  // type takes every word that follows
        {{"windowfocus", "--sync", "4194305"}, true},
        {{"windowfocus", "0x400001"}, true},
        {{"mousemove", "--window", "4194305", "10", "20"}, true},
        {{"mousemove", "--sync", "640", "512"}, true},
        {{"click", "1"}, true},
        {{"click", "--clearmodifiers", "3"}, true},
        {{"key", "--window", "4194305", "Return"}, false},  // sent as an event to the window, not through the test device
        {{"key", "ctrl+a", "sleep", "1"}, false},           // a chained command
        {{"key"}, false},
        {{"type", "Gr\u00FC\u00DFe"}, false},  // decoded by the program's locale
        {{"type", "--window", "4194305", "x"}, false},
        {{"windowfocus"}, false},
        {{"windowfocus", "%1"}, false},
        {{"windowfocus", "4194305", "key", "a"}, false},
        {{"mousemove", "-5", "10"}, false},
        {{"mousemove", "10"}, false},
        {{"mousemove", "--polar", "90", "100"}, false},
        {{"click", "--repeat", "2", "1"}, false},
        {{"click", "--window", "4194305", "1"}, false},
        {{"windowactivate", "4194305"}, false},
        {{"search", "--name", "x"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xdo::ParseInput(c.Arguments).has_value(), c.Done) << c.Arguments.join(' ').toStdString();
    const std::optional<xdo::TInput> key = xdo::ParseInput({"key", "--delay", "5", "ctrl+a", "Return"});
    ASSERT_TRUE(key);
    EXPECT_EQ(key->DelayUs, 5000u);
    EXPECT_EQ(key->Items, QStringList({"ctrl+a", "Return"}));
    EXPECT_EQ(xdo::ParseInput({"type", "x"})->DelayUs, 12000u);
    EXPECT_EQ(xdo::ParseInput({"windowfocus", "0x400001"})->Window, 0x400001ul);
}

struct TRecorder {
    explicit TRecorder(const QString& Display) : X(Display) {}
    xdo::TConnection X;
    xcb_window_t W = 0;

    void Make() {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(X.C)).data;
        W = xcb_generate_id(X.C);
        const uint32_t events = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS |
                                XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_FOCUS_CHANGE;
        xcb_create_window(X.C, XCB_COPY_FROM_PARENT, W, screen->root, 100, 80, 400, 300, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_EVENT_MASK, &events);
        xcb_map_window(X.C, W);
        Sync();
    }
    void Sync() { free(xcb_get_input_focus_reply(X.C, xcb_get_input_focus(X.C), nullptr)); }
    xcb_window_t Focus() {
        xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(X.C, xcb_get_input_focus(X.C), nullptr);
        const xcb_window_t f = r ? r->focus : 0;
        free(r);
        return f;
    }
    QPoint Pointer() {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(X.C)).data;
        xcb_query_pointer_reply_t* r = xcb_query_pointer_reply(X.C, xcb_query_pointer(X.C, screen->root), nullptr);
        const QPoint p = r ? QPoint(r->root_x, r->root_y) : QPoint(-1, -1);
        free(r);
        return p;
    }
    // Sets the scene each sender starts from: the focus on the window, the pointer inside it, no key held.
    void Reset() {
        xcb_set_input_focus(X.C, XCB_INPUT_FOCUS_POINTER_ROOT, W, XCB_CURRENT_TIME);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(X.C)).data;
        xcb_warp_pointer(X.C, XCB_NONE, screen->root, 0, 0, 0, 0, 300, 200);
        Sync();
        Events();
    }
    // What arrived, until nothing more has come for 150 ms: kind, key or button, modifier state.
    QStringList Events() {
        QStringList got;
        QElapsedTimer quiet, all;
        quiet.start();
        all.start();
        while (quiet.elapsed() < 150 && all.elapsed() < 5000) {
            Sync();
            while (xcb_generic_event_t* e = xcb_poll_for_event(X.C)) {
                const uint8_t kind = e->response_type & 0x7F;
                if (kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE) {
                    const auto* k = reinterpret_cast<xcb_key_press_event_t*>(e);
                    got << QStringLiteral("key%1 %2 %3").arg(kind == XCB_KEY_PRESS ? "+" : "-").arg(k->detail).arg(k->state);
                } else if (kind == XCB_BUTTON_PRESS || kind == XCB_BUTTON_RELEASE) {
                    const auto* b = reinterpret_cast<xcb_button_press_event_t*>(e);
                    got << QStringLiteral("button%1 %2 %3").arg(kind == XCB_BUTTON_PRESS ? "+" : "-").arg(b->detail).arg(b->state);
                } else if (kind == XCB_FOCUS_IN || kind == XCB_FOCUS_OUT) {
                    const auto* f = reinterpret_cast<xcb_focus_in_event_t*>(e);
                    got << QStringLiteral("focus%1 %2").arg(kind == XCB_FOCUS_IN ? "+" : "-").arg(f->detail);
                }
                free(e);
                quiet.restart();
            }
            QThread::msleep(10);
        }
        return got;
    }
};

TEST(XdoInputXvfb, KeysClicksMovesAndFocusReachTheWindowAsXdotoolsDo) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool missing";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TRecorder r(x.Display);
    ASSERT_TRUE(r.X.Ok());
    r.Make();
    const QString w = QString::number(r.W);
    const std::vector<QStringList> forms = {
        {"key", "ctrl+a"},
        {"key", "--delay", "0", "Return", "shift+Tab", "A", "plus", "ctrl+shift+End", "KP_Add", "F3"},
        {"key", "--clearmodifiers", "alt+n"},
        {"type", "--delay", "2", "Hello, World! ~_|{}<>\"'\\ 0123"},
        {"click", "1"},
        {"click", "--clearmodifiers", "3"},
    };
    for (const QStringList& form : forms) {
        r.Reset();
        const std::optional<QString> mine = xdo::Input(x.Display, form, 10000);
        ASSERT_TRUE(mine.has_value()) << form.join(' ').toStdString();
        const QStringList mineGot = r.Events();
        r.Reset();
        const QString theirs = XdotoolProcess(x.Display, form);
        const QStringList theirsGot = r.Events();
        EXPECT_FALSE(mineGot.isEmpty()) << form.join(' ').toStdString();
        EXPECT_EQ(mineGot.join(u'\n').toStdString(), theirsGot.join(u'\n').toStdString()) << form.join(' ').toStdString();
        EXPECT_EQ(mine->isNull(), theirs.isNull()) << form.join(' ').toStdString();
    }

    // The pointer's place after a move, on the screen and relative to the window.
    for (const QStringList& form : std::vector<QStringList>{{"mousemove", "640", "512"},
                                                            {"mousemove", "--sync", "20", "30"},
                                                            {"mousemove", "--window", w, "15", "25"}}) {
        r.Reset();
        ASSERT_EQ(xdo::Input(x.Display, form, 5000), QString("")) << form.join(' ').toStdString();
        const QPoint mine = r.Pointer();
        r.Reset();
        ASSERT_EQ(XdotoolProcess(x.Display, form), QString("")) << form.join(' ').toStdString();
        EXPECT_EQ(mine, r.Pointer()) << form.join(' ').toStdString();
    }

    // Focus: given to the window and waited for; a window that is not there fails both. An unknown key name is
    // passed over by both, with success.
    xcb_set_input_focus(r.X.C, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
    r.Sync();
    EXPECT_EQ(xdo::Input(x.Display, {"windowfocus", "--sync", w}, 5000), QString(""));
    EXPECT_EQ(r.Focus(), r.W);
    for (const auto& [form, fails] : std::vector<std::pair<QStringList, bool>>{{{"windowfocus", "--sync", "12345"}, true},
                                                                              {{"key", "NoSuchKeyName"}, false}}) {
        const std::optional<QString> mine = xdo::Input(x.Display, form, 3000);
        ASSERT_TRUE(mine.has_value()) << form.join(' ').toStdString();
        EXPECT_EQ(mine->isNull(), fails) << form.join(' ').toStdString();
        EXPECT_EQ(XdotoolProcess(x.Display, form, 3000).isNull(), fails) << form.join(' ').toStdString();
    }
}

}  // namespace XdoInput_test
