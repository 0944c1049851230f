// Characters beyond ASCII typed by xdotool on the test server: once bound (the arrow of the menu search's paths at
// the server's start, others by BindCharacters) they are typed with no change of the keymap, which a loaded
// program would read late; an unbound one still makes xdotool remap a key, which the same check sees. The server's
// switch to the test keyboard, announced as a keymap change at the first key sent, is behind it when it starts.
#include "E2eSupport.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace typed_characters_test {

// The keymap changes the server announced to Connection since the last call.
int MappingNotifies(xcb_connection_t* Connection) {
    free(xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr));
    int n = 0;
    while (xcb_generic_event_t* e = xcb_poll_for_event(Connection)) {
        n += (e->response_type & 0x7F) == XCB_MAPPING_NOTIFY;
        free(e);
    }
    return n;
}

}  // namespace typed_characters_test

using namespace typed_characters_test;

TEST(TypedCharactersXvfb, BoundCharactersAreTypedWithoutAKeymapChange) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    xdo::TConnection c(x.Display);
    ASSERT_TRUE(c.Ok());
    ASSERT_TRUE(BindCharacters(x.Display, QStringLiteral("é€→")));   // → again: already bound, no second key
    EXPECT_EQ(MappingNotifies(c.C), 2);

    struct TCase {
        QString Text;
        bool Remaps;
    };
    const TCase cases[] = {
        {QStringLiteral("Panels \u2192 Bookmarks"), false},
        {QStringLiteral("caf\u00e9 5\u20ac"), false},
        {QStringLiteral("\u00f8"), true},   // never bound: xdotool lends it a key for the moment
    };
    for (const TCase& t : cases) {
        ASSERT_FALSE(Xdotool(x.Display, {"type", "--delay", "5", t.Text}, 10000).isNull()) << t.Text.toStdString();
        const int notifies = MappingNotifies(c.C);
        EXPECT_EQ(notifies > 0, t.Remaps) << t.Text.toStdString() << ": " << notifies << " keymap changes";
    }
}
