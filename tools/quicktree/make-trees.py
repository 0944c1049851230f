#!/usr/bin/env python3
"""Writes the five quick-insert tree files of InstallData/Data in the program's writer form.

The content is ours, taken from the public standards: CSS properties with their keyword values and "»"
pickers, HTML elements and attributes with the XML declaration and the document types, common PHP functions,
JavaScript and DOM members, XSLT 1.0 elements, attributes and functions. The image index of each item carries
its kind (see app/web/QuickTree.h)."""
import os
import sys

P = "\u00bb"
APP = "Quillon"


def esc(s):
    return (s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")
            .replace("\t", "&#9;").replace("\n", "&#10;").replace("\r", "&#13;"))


def write(path, root, items):
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n', '<%s app="%s">' % (root, esc(APP))]

    def node(n, depth):
        text, img, children = n
        pad = "  " * depth
        a = '%s<item text="%s" imageIndex="%d" selIndex="%d"' % (pad, esc(text), img, img)
        if not children:
            out.append("\n" + a + "/>")
            return
        out.append("\n" + a + ">")
        for c in children:
            node(c, depth + 1)
        out.append("\n" + pad + "</item>")

    for n in items:
        node(n, 1)
    out.append("\n</%s>\n" % root)
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("".join(out))


def leafs(names, img):
    return [(n, img, []) for n in names]


# ---- CSS: property items 0, keyword values 1, lengths 2, colours 3, pickers 4
def css():
    colors = ["transparent", "currentcolor", "inherit"]
    width = ["thin", "medium", "thick"]
    lstyle = ["none", "hidden", "dotted", "dashed", "solid", "double", "groove", "ridge", "inset", "outset"]
    props = [
        ("background", [(P + "css_background", 4), ("none", 1), ("inherit", 1)]),
        ("background-attachment", [("scroll", 1), ("fixed", 1), ("local", 1)]),
        ("background-color", [(P + "color", 4)] + [(c, 3) for c in colors]),
        ("background-image", [("url()", 1), ("none", 1), (P + "file", 4)]),
        ("background-position", [("left top", 1), ("center center", 1), ("right bottom", 1), ("0px 0px", 2)]),
        ("background-repeat", [("repeat", 1), ("repeat-x", 1), ("repeat-y", 1), ("no-repeat", 1), ("space", 1), ("round", 1)]),
        ("background-size", [("auto", 1), ("cover", 1), ("contain", 1)]),
        ("border", [(P + "css_border", 4), ("none", 1)]),
        ("border-bottom", [(P + "css_border-bottom", 4)]),
        ("border-collapse", [("collapse", 1), ("separate", 1)]),
        ("border-color", [(P + "color", 4)]),
        ("border-left", [(P + "css_border-left", 4)]),
        ("border-radius", [("0px", 2), ("50%", 2)]),
        ("border-right", [(P + "css_border-right", 4)]),
        ("border-spacing", [("0px", 2)]),
        ("border-style", [(s, 1) for s in lstyle]),
        ("border-top", [(P + "css_border-top", 4)]),
        ("border-width", [(w, 2) for w in width]),
        ("bottom", [("auto", 1), ("0px", 2)]),
        ("box-shadow", [("none", 1), ("0px 0px 4px #000000", 2)]),
        ("box-sizing", [("content-box", 1), ("border-box", 1)]),
        ("clear", [("none", 1), ("left", 1), ("right", 1), ("both", 1)]),
        ("color", [(P + "color", 4)] + [(c, 3) for c in colors]),
        ("content", [('""', 1), ("none", 1), ("attr()", 1), ("counter()", 1)]),
        ("cursor", [(c, 1) for c in ["auto", "default", "pointer", "text", "move", "wait", "help", "crosshair", "not-allowed"]]),
        ("display", [(d, 1) for d in ["none", "block", "inline", "inline-block", "flex", "inline-flex", "grid", "table", "table-cell", "list-item"]]),
        ("flex", [("1", 1), ("none", 1), ("auto", 1)]),
        ("flex-direction", [("row", 1), ("row-reverse", 1), ("column", 1), ("column-reverse", 1)]),
        ("flex-wrap", [("nowrap", 1), ("wrap", 1), ("wrap-reverse", 1)]),
        ("float", [("none", 1), ("left", 1), ("right", 1)]),
        ("font", [(P + "css_font", 4)]),
        ("font-family", [(P + "font", 4), ("serif", 1), ("sans-serif", 1), ("monospace", 1)]),
        ("font-size", [(s, 1) for s in ["xx-small", "x-small", "small", "medium", "large", "x-large", "xx-large", "smaller", "larger"]] + [("1em", 2)]),
        ("font-style", [("normal", 1), ("italic", 1), ("oblique", 1)]),
        ("font-variant", [("normal", 1), ("small-caps", 1)]),
        ("font-weight", [(w, 1) for w in ["normal", "bold", "bolder", "lighter", "100", "400", "700", "900"]]),
        ("gap", [("0px", 2)]),
        ("height", [("auto", 1), ("100%", 2), ("0px", 2)]),
        ("justify-content", [(j, 1) for j in ["flex-start", "flex-end", "center", "space-between", "space-around", "space-evenly"]]),
        ("align-items", [(j, 1) for j in ["stretch", "flex-start", "flex-end", "center", "baseline"]]),
        ("left", [("auto", 1), ("0px", 2)]),
        ("letter-spacing", [("normal", 1), ("0px", 2)]),
        ("line-height", [("normal", 1), ("1.5", 2)]),
        ("list-style", [(P + "css_list-style", 4), ("none", 1)]),
        ("list-style-image", [("url()", 1), ("none", 1), (P + "file", 4)]),
        ("list-style-position", [("inside", 1), ("outside", 1)]),
        ("list-style-type", [(t, 1) for t in ["disc", "circle", "square", "decimal", "lower-alpha", "upper-alpha", "lower-roman", "upper-roman", "none"]]),
        ("margin", [("0px", 2), ("auto", 1)]),
        ("margin-bottom", [("0px", 2)]),
        ("margin-left", [("0px", 2), ("auto", 1)]),
        ("margin-right", [("0px", 2), ("auto", 1)]),
        ("margin-top", [("0px", 2)]),
        ("max-height", [("none", 1), ("100%", 2)]),
        ("max-width", [("none", 1), ("100%", 2)]),
        ("min-height", [("0px", 2)]),
        ("min-width", [("0px", 2)]),
        ("opacity", [("1", 2), ("0.5", 2), ("0", 2)]),
        ("outline", [(P + "css_outline", 4), ("none", 1)]),
        ("overflow", [(o, 1) for o in ["visible", "hidden", "scroll", "auto"]]),
        ("padding", [("0px", 2)]),
        ("padding-bottom", [("0px", 2)]),
        ("padding-left", [("0px", 2)]),
        ("padding-right", [("0px", 2)]),
        ("padding-top", [("0px", 2)]),
        ("position", [(p, 1) for p in ["static", "relative", "absolute", "fixed", "sticky"]]),
        ("right", [("auto", 1), ("0px", 2)]),
        ("text-align", [(a, 1) for a in ["left", "right", "center", "justify"]]),
        ("text-decoration", [(d, 1) for d in ["none", "underline", "overline", "line-through"]]),
        ("text-indent", [("0px", 2)]),
        ("text-shadow", [("none", 1)]),
        ("text-transform", [(t, 1) for t in ["none", "capitalize", "uppercase", "lowercase"]]),
        ("top", [("auto", 1), ("0px", 2)]),
        ("transition", [("all 0.3s ease", 1), ("none", 1)]),
        ("vertical-align", [(v, 1) for v in ["baseline", "top", "middle", "bottom", "text-top", "text-bottom", "sub", "super"]]),
        ("visibility", [("visible", 1), ("hidden", 1), ("collapse", 1)]),
        ("white-space", [(w, 1) for w in ["normal", "nowrap", "pre", "pre-wrap", "pre-line"]]),
        ("width", [("auto", 1), ("100%", 2), ("0px", 2)]),
        ("word-spacing", [("normal", 1), ("0px", 2)]),
        ("word-wrap", [("normal", 1), ("break-word", 1)]),
        ("z-index", [("auto", 1), ("0", 2)]),
    ]
    return [(name, 0, [(v, i, []) for v, i in values]) for name, values in props]


# ---- HTML: elements 0, empty elements 4, declarations 5, attributes 1, event attributes 2, type items 3
def html():
    common = ["id", "class", "style", "title", "lang", "dir"]
    events = ["onclick", "ondblclick", "onmousedown", "onmouseup", "onmouseover", "onmouseout", "onkeydown", "onkeyup"]

    def el(name, attrs=(), img=0, ev=False):
        kids = leafs(list(attrs) + common, 1)
        if ev:
            kids += leafs(events, 2)
        return (name, img, kids)

    items = [
        ("?xml", 5, leafs(['version="1.0" encoding=""', 'version="1.0" encoding="UTF-8"', 'version="1.0"'], 3)),
        ("!DOCTYPE", 5, leafs(["HTML", "HTML 4.01 Strict DTD", "HTML 4.01 Transitional DTD", "HTML 4.01 Frameset DTD",
                                "XHTML 1.0 Strict DTD", "XHTML 1.0 Transitional DTD", "XHTML 1.0 Frameset DTD",
                                "XHTML 1.0 Basic DTD", "XHTML 1.1 DTD"], 3)),
        ("!--", 0, []),
        ("a", 0, leafs(["href", "target", "rel", "name", "download", "hreflang", "type"] + common, 1) + leafs(events, 2)),
        ("abbr", 0, leafs(common, 1)),
        ("address", 0, leafs(common, 1)),
        ("area", 4, leafs(["shape", "coords", "href", "alt", "target"], 1)),
        ("area /", 4, leafs(["shape", "coords", "href", "alt", "target"], 1)),
        el("article"), el("aside"),
        el("audio", ["src", "controls", "autoplay", "loop", "muted", "preload"]),
        el("b"),
        ("base /", 4, leafs(["href", "target"], 1)),
        el("blockquote", ["cite"]),
        el("body", ["onload", "onunload"], ev=True),
        ("br", 4, leafs(["class", "clear"], 1)),
        ("br /", 4, leafs(["class", "clear"], 1)),
        el("button", ["type", "name", "value", "disabled", "form"], ev=True),
        el("canvas", ["width", "height"]),
        el("caption"), el("cite"), el("code"),
        ("col", 4, leafs(["span", "width"], 1)),
        el("colgroup", ["span"]),
        el("dd"), el("del", ["cite", "datetime"]), el("details", ["open"]), el("div", ev=True), el("dl"), el("dt"),
        el("em"), el("fieldset", ["disabled", "name"]), el("figcaption"), el("figure"), el("footer"),
        el("form", ["action", "method", "enctype", "name", "target", "autocomplete", "novalidate"]),
        el("h1"), el("h2"), el("h3"), el("h4"), el("h5"), el("h6"),
        el("head"), el("header"),
        ("hr", 4, leafs(["class", "style"], 1)),
        ("hr /", 4, leafs(["class", "style"], 1)),
        ("html", 0, leafs(['xmlns="http://www.w3.org/1999/xhtml" xml:lang="" lang=""', 'xmlns="http://www.w3.org/1999/xhtml"', "lang", "dir"], 1)),
        el("i"),
        el("iframe", ["src", "width", "height", "name", "allow", "loading"]),
        ("img /", 4, leafs(["src", "alt", "width", "height", "srcset", "sizes", "loading", "usemap"] + common, 1)),
        ("input /", 4, leafs(["type", "name", "value", "placeholder", "checked", "disabled", "readonly", "required", "maxlength", "size"] + common, 1) + leafs(events, 2)),
        el("ins", ["cite", "datetime"]), el("kbd"), el("label", ["for"]), el("legend"), el("li", ["value"]),
        ("link /", 4, leafs(["rel", "href", "type", "media"], 1)),
        el("main"), el("map", ["name"]), el("mark"),
        ("meta /", 4, leafs(["name", "content", "http-equiv", "charset"], 1)),
        el("nav"), el("noscript"),
        el("object", ["data", "type", "width", "height"]),
        el("ol", ["type", "start", "reversed"]),
        el("optgroup", ["label", "disabled"]),
        el("option", ["value", "selected", "disabled", "label"]),
        el("p", ev=True),
        ("param /", 4, leafs(["name", "value"], 1)),
        el("pre"), el("q", ["cite"]), el("s"), el("samp"),
        el("script", ["src", "type", "async", "defer"]),
        el("section"),
        el("select", ["name", "size", "multiple", "disabled"], ev=True),
        el("small"),
        ("source /", 4, leafs(["src", "type", "media"], 1)),
        el("span", ev=True), el("strong"), el("style", ["type", "media"]), el("sub"), el("summary"), el("sup"),
        el("table", ["border", "cellpadding", "cellspacing", "width", "summary"]),
        el("tbody"), el("td", ["colspan", "rowspan", "headers"]),
        el("template"),
        el("textarea", ["name", "rows", "cols", "placeholder", "readonly", "disabled"]),
        el("tfoot"), el("th", ["colspan", "rowspan", "scope"]), el("thead"), el("time", ["datetime"]), el("title"),
        el("tr"),
        ("track /", 4, leafs(["src", "kind", "srclang", "label", "default"], 1)),
        el("u"), el("ul"), el("var"),
        el("video", ["src", "controls", "autoplay", "loop", "muted", "poster", "width", "height"]),
    ]
    return items


# ---- PHP: categories 0 and 2, functions 1, language constructs 3
def php():
    groups = [
        ("String functions", ["strlen()", "str_replace()", "str_contains()", "str_starts_with()", "str_ends_with()", "substr()", "strpos()", "strtolower()", "strtoupper()", "trim()", "ltrim()", "rtrim()", "explode()", "implode()", "sprintf()", "printf()", "htmlspecialchars()", "nl2br()", "number_format()", "ucfirst()", "wordwrap()"]),
        ("Array functions", ["count()", "array_key_exists()", "array_keys()", "array_values()", "array_merge()", "array_map()", "array_filter()", "array_search()", "in_array()", "sort()", "ksort()", "usort()", "array_slice()", "array_splice()", "array_push()", "array_pop()"]),
        ("Math functions", ["abs()", "ceil()", "floor()", "round()", "max()", "min()", "intdiv()", "random_int()", "sqrt()", "pow()"]),
        ("Variable handling", ["isset()", "unset()", "empty()", "is_array()", "is_string()", "is_int()", "is_null()", "intval()", "var_dump()", "print_r()", "gettype()", "json_encode()", "json_decode()"]),
        ("Date and time", ["date()", "time()", "mktime()", "strtotime()", "checkdate()"]),
        ("Files", ["fopen()", "fclose()", "fread()", "fwrite()", "file_get_contents()", "file_put_contents()", "file_exists()", "is_file()", "is_dir()", "mkdir()", "unlink()", "basename()", "dirname()"]),
        ("Regular expressions", ["preg_match()", "preg_match_all()", "preg_replace()", "preg_split()", "preg_quote()"]),
    ]
    constructs = ["echo ", "include ''", "require_once ''", "array()", "list()", "isset()", "die()"]
    items = [(g, 0, leafs(fs, 1)) for g, fs in groups]
    items.append(("Language constructs", 2, leafs(constructs, 3)))
    return items


# ---- script: objects 0 and 1, methods 2, properties 3, events 4, constants 5, statements 6, globals 7, groups 8
def script():
    items = [
        ("Global", 7, leafs(["parseInt()", "parseFloat()", "isNaN()", "isFinite()", "encodeURIComponent()", "decodeURIComponent()", "setTimeout()", "setInterval()", "clearTimeout()", "alert(\"\")", "confirm(\"\")", "prompt(\"\")"], 2)),
        ("JS Statements", 0, leafs(["if () {}", "for (;;) {}", "while () {}", "switch () {}", "try {} catch (e) {}", "function () {}", "return "], 6)),
        ("Math", 0, leafs(["abs()", "ceil()", "floor()", "round()", "max()", "min()", "random()", "sqrt()", "pow()"], 2) + leafs(["PI", "E"], 5)),
        ("JSON", 0, leafs(["parse()", "stringify()"], 2)),
        ("String", 0, [("{methods}", 8, leafs(["fromCharCode()", "raw``"], 2))]),
        ("Array", 0, leafs(["isArray()", "from()", "of()"], 2)),
        ("Object", 0, leafs(["keys()", "values()", "entries()", "assign()", "freeze()"], 2)),
        ("DOM document", 1, leafs(["getElementById(\"\")", "getElementsByTagName(\"\")", "getElementsByClassName(\"\")", "querySelector(\"\")", "querySelectorAll(\"\")", "createElement(\"\")", "createTextNode(\"\")", "write(\"\")"], 2)
         + leafs(["title", "cookie", "URL", "forms[]", "images[]"], 3)
         + [("body", 3, leafs(["innerHTML", "className", "style", "appendChild()", "removeChild()"], 3))]
         + leafs(["onload", "onclick", "onkeydown"], 4)),
        ("DOM window", 1, leafs(["open(\"\")", "close()", "scrollTo()", "addEventListener(\"\")", "requestAnimationFrame()"], 2)
         + leafs(["innerWidth", "innerHeight", "localStorage", "sessionStorage"], 3)
         + [("{location}", 8, leafs(["location.href", "location.reload()"], 3))]
         + leafs(["onload", "onresize", "onscroll", "onbeforeunload"], 4)),
        ("DOM element", 1, leafs(["getAttribute(\"\")", "setAttribute(\"\")", "addEventListener(\"\")", "appendChild()", "closest(\"\")"], 2)
         + leafs(["innerHTML", "textContent", "classList", "id", "value"], 3)
         + leafs(["onclick", "onchange", "oninput", "onfocus", "onblur"], 4)),
        ("DOM event", 1, leafs(["preventDefault()", "stopPropagation()"], 2) + leafs(["target", "type", "key"], 3)),
    ]
    return items


# ---- XSLT 1.0: functions 0, elements 1, attributes 2, categories 3
def xslt():
    def e(name, attrs):
        return (name, 1, leafs(['%s=""' % a for a in attrs], 2))

    elements = [
        e("apply-imports /", []), e("apply-templates", ["select", "mode"]), e("apply-templates /", ["select", "mode"]),
        e("attribute", ["name", "namespace"]), e("attribute-set", ["name", "use-attribute-sets"]),
        e("call-template", ["name"]), e("choose", []), e("comment", []), e("copy", ["use-attribute-sets"]),
        e("copy-of /", ["select"]), e("decimal-format /", ["name", "decimal-separator", "grouping-separator"]),
        e("element", ["name", "namespace", "use-attribute-sets"]), e("fallback", []),
        e("for-each", ["select"]), e("if", ["test"]), e("import /", ["href"]), e("include /", ["href"]),
        e("key /", ["name", "match", "use"]), e("message", ["terminate"]),
        e("namespace-alias /", ["stylesheet-prefix", "result-prefix"]),
        e("number /", ["level", "count", "from", "value", "format"]), e("otherwise", []),
        e("output /", ["method", "version", "encoding", "omit-xml-declaration", "indent", "doctype-public", "doctype-system"]),
        e("param", ["name", "select"]), e("preserve-space /", ["elements"]), e("processing-instruction", ["name"]),
        e("sort /", ["select", "lang", "data-type", "order", "case-order"]), e("strip-space /", ["elements"]),
        e("stylesheet", ["version", "xmlns:xsl"]), e("template", ["match", "name", "priority", "mode"]),
        e("text", ["disable-output-escaping"]), e("transform", ["version", "xmlns:xsl"]),
        e("value-of /", ["select", "disable-output-escaping"]), e("variable", ["name", "select"]),
        e("when", ["test"]), e("with-param", ["name", "select"]),
    ]
    functions = {
        "Node-set functions": ["last()", "position()", "count()", "id()", "local-name()", "namespace-uri()", "name()"],
        "String functions": ["string()", "concat()", "starts-with()", "contains()", "substring-before()", "substring-after()", "substring()", "string-length()", "normalize-space()", "translate()"],
        "Boolean functions": ["boolean()", "not()", "true()", "false()", "lang()"],
        "Number functions": ["number()", "sum()", "floor()", "ceiling()", "round()"],
        "XSLT functions": ["document()", "key()", "format-number()", "current()", "unparsed-entity-uri()", "generate-id()", "system-property()", "element-available()", "function-available()"],
    }
    items = [("Elements", 3, elements)]
    for g, fs in functions.items():
        items.append((g, 3, leafs(fs, 0)))
    return items


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "InstallData", "Data")
    write(os.path.join(folder, "CSSTree.XML"), "CSSTree", css())
    write(os.path.join(folder, "HTMLTree.XML"), "HTMLTree", html())
    write(os.path.join(folder, "PHPTree.XML"), "PHPTree", php())
    write(os.path.join(folder, "ScriptTree.XML"), "ScriptTree", script())
    write(os.path.join(folder, "XSLTTree.XML"), "XSLTTree", xslt())


if __name__ == "__main__":
    main()
