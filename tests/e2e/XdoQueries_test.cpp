// The window searches and geometry reads the driver answers itself give, for each form the suites use, what
// xdotool gives on the same server: a tree of windows made here (nested, unmapped, unnamed, names in UTF-8,
// Latin-1 and compound text, classes, a process id) is asked by both, byte for byte and null for null.
#include "E2eSupport.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace XdoQueries_test {

struct TWindows {
    explicit TWindows(const QString& Display) : X(Display) {}
    xdo::TConnection X;
    xcb_window_t Make(xcb_window_t Parent, int Px, int Py, int W, int H, bool Map) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(X.C)).data;
        const xcb_window_t w = xcb_generate_id(X.C);
        xcb_create_window(X.C, XCB_COPY_FROM_PARENT, w, Parent ? Parent : screen->root, int16_t(Px), int16_t(Py),
                          uint16_t(W), uint16_t(H), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        if (Map) xcb_map_window(X.C, w);
        return w;
    }
    void Set(xcb_window_t W, xcb_atom_t Property, xcb_atom_t Type, const QByteArray& Value) {
        xcb_change_property(X.C, XCB_PROP_MODE_REPLACE, W, Property, Type, 8, uint32_t(Value.size()), Value.constData());
    }
    void Name(xcb_window_t W, const QByteArray& Utf8) { Set(W, XCB_ATOM_WM_NAME, X.Atom("UTF8_STRING"), Utf8); }
    void Sync() { free(xcb_get_input_focus_reply(X.C, xcb_get_input_focus(X.C), nullptr)); }
};

TEST(XdoQueriesXvfb, SearchesAndGeometryAsXdotoolGivesThem) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool missing";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TWindows t(x.Display);
    ASSERT_TRUE(t.X.Ok());
    const xcb_window_t main = t.Make(0, 30, 40, 600, 400, true);
    t.Name(main, "Quillon - notes.txt");
    t.Set(main, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, QByteArray("quillon\0Quillon\0", 16));
    const uint32_t pid = 4242;
    xcb_change_property(t.X.C, XCB_PROP_MODE_REPLACE, main, t.X.Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    const xcb_window_t open = t.Make(main, 5, 7, 200, 100, true);  // nested: a translated place
    t.Set(open, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "Open");
    const xcb_window_t inner = t.Make(open, 3, 4, 50, 20, true);
    t.Name(inner, "open");
    const xcb_window_t hidden = t.Make(0, 10, 10, 100, 100, false);  // unmapped, with a mapped child
    t.Name(hidden, "Open");
    const xcb_window_t unviewable = t.Make(hidden, 1, 1, 10, 10, true);
    t.Name(unviewable, "Open");
    const xcb_window_t german = t.Make(0, 700, 20, 300, 200, true);
    t.Name(german, "\xC3\x96" "ffnen \xE2\x80\x93 Datei");  // "Öffnen – Datei"
    t.Set(german, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, QByteArray("dialog", 6));  // the name only, no NUL
    t.Make(0, 0, 0, 20, 20, true);  // no name, no class
    const xcb_window_t compound = t.Make(0, 50, 600, 120, 80, true);
    t.Set(compound, XCB_ATOM_WM_NAME, t.X.Atom("COMPOUND_TEXT"), "Confirm");
    t.Sync();

    const QStringList searched = {".", "^Open$", "open", "OPEN", "^quillon", "\xC3\xB6", "\xC3\x96", "Datei", "^$",
                                  "(Error|Open|Confirm)", "^ ?Quillon - ", "[", "zzz", "notes\\.txt$"};
    std::vector<QStringList> forms;
    for (const QString& p : searched) {
        forms.push_back({"search", "--onlyvisible", "--name", p});
        forms.push_back({"search", "--name", p});
    }
    for (const QString& p : {QString("^Quillon$"), QString("quillon"), QString("^dialog$"), QString("^$")}) {
        forms.push_back({"search", "--onlyvisible", "--class", p});
        forms.push_back({"search", "--onlyvisible", "--classname", p});
        forms.push_back({"search", "--onlyvisible", p});  // name, class and class name
    }
    forms.push_back({"search", "--onlyvisible", "--pid", "4242"});
    forms.push_back({"search", "--onlyvisible", "--pid", "4243"});
    forms.push_back({"search", "--pid", "4242", "--name", "^Open$"});  // either
    for (xcb_window_t w : {main, open, inner, hidden, unviewable, german, compound, xcb_window_t(0x7ffff0)})
        forms.push_back({"getwindowgeometry", QString::number(w)});

    for (const QStringList& form : forms) {
        const std::optional<QString> mine = xdo::Answer(x.Display, form);
        const QString theirs = XdotoolProcess(x.Display, form);
        ASSERT_TRUE(mine.has_value()) << form.join(' ').toStdString();
        EXPECT_EQ(mine->toStdString(), theirs.toStdString()) << form.join(' ').toStdString();
        EXPECT_EQ(mine->isNull(), theirs.isNull()) << form.join(' ').toStdString();
    }

    // A Latin-1 name beyond ASCII (which xdotool converts) leaves a name search to xdotool; the wrapper the
    // suites call still gives its answer.
    const xcb_window_t latin1 = t.Make(0, 60, 700, 120, 80, true);
    t.Set(latin1, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "Caf\xE9");
    t.Sync();
    const QStringList caf = {"search", "--onlyvisible", "--name", "caf"};
    EXPECT_FALSE(xdo::Answer(x.Display, caf).has_value());
    EXPECT_EQ(Xdotool(x.Display, caf), QString::number(latin1));
    EXPECT_TRUE(xdo::Answer(x.Display, {"search", "--onlyvisible", "--class", "^Quillon$"}).has_value());
}

}  // namespace XdoQueries_test
