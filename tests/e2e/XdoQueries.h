// xdotool's window queries answered over the X protocol inside the test driver: the suites poll `search` and
// `getwindowgeometry` every 50 ms while they wait, and a new xdotool process per poll (with its keymap read at
// each start) was most of the driver's time. Only the forms the suites use are answered here, each as xdotool
// 3.20160805 answers it (what it prints, and a null text where it fails); anything else is left to xdotool.
#pragma once

#include <locale.h>
#include <regex.h>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace e2e::xdo {

template <class T>
struct TFree {
    void operator()(T* p) const { std::free(p); }
};
template <class T>
using TReply = std::unique_ptr<T, TFree<T>>;

class TConnection {
public:
    explicit TConnection(const QString& Display) : C(xcb_connect(Display.toLocal8Bit().constData(), nullptr)) {}
    ~TConnection() { xcb_disconnect(C); }
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;
    bool Ok() const { return !xcb_connection_has_error(C); }
    xcb_atom_t Atom(const char* Name) const {
        TReply<xcb_intern_atom_reply_t> r(
            xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, uint16_t(strlen(Name)), Name), nullptr));
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    xcb_connection_t* const C;
};

// POSIX extended expressions, case-insensitive, matched in the C locale as xdotool (which sets no locale) does:
// bytes beyond ASCII are compared as bytes, not folded as characters of the driver's UTF-8 locale.
class TPattern {
public:
    explicit TPattern(const QByteArray& Pattern) : FLocale(newlocale(LC_ALL_MASK, "C", locale_t(nullptr))) {
        const locale_t old = uselocale(FLocale);
        FOk = regcomp(&FRe, Pattern.constData(), REG_EXTENDED | REG_ICASE) == 0;
        uselocale(old);
    }
    ~TPattern() {
        if (FOk) regfree(&FRe);
        freelocale(FLocale);
    }
    TPattern(const TPattern&) = delete;
    TPattern& operator=(const TPattern&) = delete;
    bool Ok() const { return FOk; }
    bool Matches(const QByteArray& Text) const {
        const locale_t old = uselocale(FLocale);
        const bool hit = regexec(&FRe, Text.constData(), 0, nullptr, 0) == 0;
        uselocale(old);
        return hit;
    }

private:
    locale_t FLocale;
    regex_t FRe{};
    bool FOk = false;
};

// A window's name as xdotool reads it (XGetWMName, then Xutf8TextPropertyToTextList): none for an empty or missing
// property (matched as an empty text); nullopt where the conversion is not the identity on these bytes (Latin-1 or
// compound text beyond ASCII, other formats, several strings), which is then left to xdotool.
inline std::optional<QByteArray> NameText(const xcb_get_property_reply_t* R, xcb_atom_t Utf8, xcb_atom_t Compound) {
    const int len = xcb_get_property_value_length(R);
    if (R->type == XCB_ATOM_NONE || len == 0) return QByteArray();
    if (R->format != 8 || R->bytes_after != 0) return std::nullopt;
    const QByteArray v(static_cast<const char*>(xcb_get_property_value(R)), len);
    if (v.contains('\0')) return std::nullopt;
    if (R->type == Utf8) return v;
    if (R->type == XCB_ATOM_STRING || R->type == Compound) {
        for (char c : v)
            if (static_cast<unsigned char>(c) >= 0x80 || (R->type == Compound && static_cast<unsigned char>(c) < 0x20))
                return std::nullopt;
        return v;
    }
    return std::nullopt;
}

struct TSearch {
    bool OnlyVisible = false, Name = false, Class = false, ClassName = false, Pid = false;
    int PidValue = 0;
    QByteArray Pattern;
};

// `search` with --onlyvisible, --name, --class, --classname and --pid, one pattern at most; nullopt for any
// other form (chained commands, --maxdepth, --sync and the rest).
inline std::optional<TSearch> ParseSearch(const QStringList& Arguments) {
    TSearch s;
    bool havePattern = false;
    for (qsizetype i = 1; i < Arguments.size(); ++i) {
        const QString& a = Arguments[i];
        if (a == QLatin1String("--onlyvisible")) s.OnlyVisible = true;
        else if (a == QLatin1String("--name")) s.Name = true;
        else if (a == QLatin1String("--class")) s.Class = true;
        else if (a == QLatin1String("--classname")) s.ClassName = true;
        else if (a == QLatin1String("--pid") && i + 1 < Arguments.size()) {
            bool ok = false;
            s.PidValue = Arguments[++i].toInt(&ok);
            if (!ok) return std::nullopt;
            s.Pid = true;
        } else if (a.startsWith(u'-') || havePattern) return std::nullopt;
        else {
            s.Pattern = a.toLocal8Bit();
            havePattern = true;
        }
    }
    if (!havePattern && !s.Pid) return std::nullopt;  // xdotool's usage error
    if (!havePattern) s.Name = s.Class = s.ClassName = false;
    else if (!s.Name && !s.Class && !s.ClassName) s.Name = s.Class = s.ClassName = true;
    return s;
}

// xdotool's search: the roots, then below each window its children in the server's stacking order (bottom
// first) checked before any child's own children. A window is viewable, then (any of the wanted) its name, its
// class, its class name or its _NET_WM_PID matches. An X error on any window (one that went away during the
// search) ends xdotool with a failure, so it gives a null text here too, as does finding nothing.
inline std::optional<QString> Search(const QString& Display, const TSearch& S) {
    TConnection x(Display);
    if (!x.Ok()) return QString();
    const TPattern re(S.Pattern);
    if (!re.Ok()) return QString();
    xcb_connection_t* c = x.C;

    // The whole tree, a level at a time (one round trip a level).
    QHash<xcb_window_t, std::vector<xcb_window_t>> children;
    std::vector<xcb_window_t> roots, all;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it)) roots.push_back(it.data->root);
    std::vector<xcb_window_t> level = roots;
    while (!level.empty()) {
        std::vector<xcb_query_tree_cookie_t> cookies;
        for (xcb_window_t w : level) cookies.push_back(xcb_query_tree(c, w));
        std::vector<xcb_window_t> next;
        for (size_t i = 0; i < level.size(); ++i) {
            TReply<xcb_query_tree_reply_t> r(xcb_query_tree_reply(c, cookies[i], nullptr));
            if (!r) return QString();
            const xcb_window_t* kids = xcb_query_tree_children(r.get());
            std::vector<xcb_window_t>& list = children[level[i]];
            list.assign(kids, kids + xcb_query_tree_children_length(r.get()));
            next.insert(next.end(), list.begin(), list.end());
        }
        all.insert(all.end(), level.begin(), level.end());
        level = std::move(next);
    }

    // Every window's map state (xdotool reads its attributes and geometry), then what the pattern is matched with.
    std::vector<xcb_get_window_attributes_cookie_t> attrs;
    std::vector<xcb_get_geometry_cookie_t> geos;
    for (xcb_window_t w : all) {
        attrs.push_back(xcb_get_window_attributes(c, w));
        geos.push_back(xcb_get_geometry(c, w));
    }
    QHash<xcb_window_t, bool> viewable;
    for (size_t i = 0; i < all.size(); ++i) {
        TReply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c, attrs[i], nullptr));
        TReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, geos[i], nullptr));
        if (!a || !g) return QString();
        viewable[all[i]] = a->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    const xcb_atom_t utf8 = S.Name ? x.Atom("UTF8_STRING") : xcb_atom_t(XCB_ATOM_NONE);
    const xcb_atom_t compound = S.Name ? x.Atom("COMPOUND_TEXT") : xcb_atom_t(XCB_ATOM_NONE);
    const xcb_atom_t pidAtom = S.Pid ? x.Atom("_NET_WM_PID") : xcb_atom_t(XCB_ATOM_NONE);
    struct TAsked {
        xcb_get_property_cookie_t Name{}, Class{}, Pid{};
    };
    QHash<xcb_window_t, TAsked> asked;
    for (xcb_window_t w : all) {
        if (S.OnlyVisible && !viewable[w]) continue;
        TAsked& q = asked[w];
        if (S.Name) q.Name = xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20);
        // XGetClassHint reads BUFSIZ (8192) units of a STRING property.
        if (S.Class || S.ClassName) q.Class = xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 8192);
        if (S.Pid) q.Pid = xcb_get_property(c, 0, w, pidAtom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20);
    }
    QHash<xcb_window_t, bool> matched;
    bool unanswerable = false;
    for (xcb_window_t w : all) {
        const auto q = asked.constFind(w);
        if (q == asked.constEnd()) continue;
        bool hit = false;
        if (S.Name) {
            TReply<xcb_get_property_reply_t> r(xcb_get_property_reply(c, q->Name, nullptr));
            if (!r) return QString();
            const std::optional<QByteArray> name = NameText(r.get(), utf8, compound);
            if (!name) unanswerable = true;
            else hit = hit || re.Matches(*name);
        }
        if (S.Class || S.ClassName) {
            TReply<xcb_get_property_reply_t> r(xcb_get_property_reply(c, q->Class, nullptr));
            if (!r) return QString();
            QByteArray resName, resClass;  // a window without the hint matches as empty texts
            if (r->type == XCB_ATOM_STRING && r->format == 8) {
                const QByteArray v(static_cast<const char*>(xcb_get_property_value(r.get())), xcb_get_property_value_length(r.get()));
                const qsizetype end = v.indexOf('\0');
                resName = end < 0 ? v : v.left(end);
                // As XGetClassHint: the class starts after the name's end, one earlier when no NUL ends the name.
                const qsizetype from = (resName.size() == v.size() ? resName.size() - 1 : resName.size()) + 1;
                const QByteArray rest = v.mid(from);
                const qsizetype classEnd = rest.indexOf('\0');
                resClass = classEnd < 0 ? rest : rest.left(classEnd);
            }
            hit = hit || (S.Class && re.Matches(resClass)) || (S.ClassName && re.Matches(resName));
        }
        if (S.Pid) {
            TReply<xcb_get_property_reply_t> r(xcb_get_property_reply(c, q->Pid, nullptr));
            if (!r) return QString();
            int pid = 0;
            if (xcb_get_property_value_length(r.get()) > 0) {
                if (r->format != 32) unanswerable = true;
                else pid = int(*static_cast<const uint32_t*>(xcb_get_property_value(r.get())));
            }
            hit = hit || pid == S.PidValue;
        }
        matched[w] = hit;
    }
    if (unanswerable) return std::nullopt;

    QStringList found;
    const std::function<void(xcb_window_t)> below = [&](xcb_window_t w) {
        const std::vector<xcb_window_t>& kids = children[w];
        for (xcb_window_t k : kids)
            if (matched.value(k)) found << QString::number(k);
        for (xcb_window_t k : kids) below(k);
    };
    for (xcb_window_t root : roots) {
        if (matched.value(root)) found << QString::number(root);
        below(root);
    }
    return found.isEmpty() ? QString() : found.join(u'\n');
}

// `getwindowgeometry WINDOW` as xdotool prints it: the window's place on the screen and its size; a null text for
// a window that is not there (xdotool ends on the X error). The place is its own x and y where the root is its
// parent; else xdotool translates the point (x, y) of the window itself, not its corner, so a nested window's
// place counts its offset twice (the suites ask for top-level windows, which a window manager reparents).
inline QString Geometry(const QString& Display, xcb_window_t W) {
    TConnection x(Display);
    if (!x.Ok()) return QString();
    xcb_connection_t* c = x.C;
    const auto ac = xcb_get_window_attributes(c, W);
    const auto gc = xcb_get_geometry(c, W);
    const auto tc = xcb_query_tree(c, W);
    TReply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c, ac, nullptr));
    TReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, gc, nullptr));
    TReply<xcb_query_tree_reply_t> t(xcb_query_tree_reply(c, tc, nullptr));
    if (!a || !g || !t) return QString();
    int px = g->x, py = g->y;
    if (t->parent != g->root) {
        TReply<xcb_translate_coordinates_reply_t> tr(
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, W, g->root, g->x, g->y), nullptr));
        if (!tr) return QString();
        px = tr->dst_x;
        py = tr->dst_y;
    }
    int screen = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem && it.data->root != g->root; xcb_screen_next(&it)) ++screen;
    return QStringLiteral("Window %1\n  Position: %2,%3 (screen: %4)\n  Geometry: %5x%6")
        .arg(W).arg(px).arg(py).arg(screen).arg(g->width).arg(g->height);
}

// The answer xdotool would give to Arguments on Display, or nullopt when the form is left to xdotool.
inline std::optional<QString> Answer(const QString& Display, const QStringList& Arguments) {
    if (Arguments.isEmpty()) return std::nullopt;
    if (Arguments[0] == QLatin1String("search")) {
        const std::optional<TSearch> s = ParseSearch(Arguments);
        if (!s) return std::nullopt;
        return Search(Display, *s);
    }
    if (Arguments[0] == QLatin1String("getwindowgeometry") && Arguments.size() == 2) {
        bool ok = false;
        const qulonglong w = Arguments[1].toULongLong(&ok);
        if (!ok || w == 0 || w > 0xFFFFFFFFull) return std::nullopt;
        return Geometry(Display, xcb_window_t(w));
    }
    return std::nullopt;
}

}  // namespace e2e::xdo
