#!/usr/bin/env python3
"""Writes the seed corpora of fuzz/corpus/<target>/ from the shipped files and the test fixtures.

Run from anywhere: python3 fuzz/make-seeds.py. The seeds are committed; run this again only to renew them.
Inputs with several parts cut them at the line "--8<--" (the targets' separator)."""
import pathlib, re, struct

root = pathlib.Path(__file__).resolve().parent.parent
corpus = root / "fuzz" / "corpus"
SEP = b"\n--8<--\n"
written = {}


def seed(target, name, data):
    d = corpus / target
    d.mkdir(parents=True, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    (d / name).write_bytes(data)
    written[target] = written.get(target, 0) + len(data)


def utf16(text, be=False):
    return (b"\xfe\xff" + text.encode("utf-16-be")) if be else (b"\xff\xfe" + text.encode("utf-16-le"))


syntax = root / "InstallData" / "Syntax"
ini_text = "; settings\r\n[Main]\r\nName = Quillon \r\nCount=0x1F\r\nFlag=1\r\nQuoted=\"a b\"\r\nbare\r\n\r\n[Second]\r\nk=v\r\n[main]\r\ndup=1\r\n"
# INI readers: plain, each mark, odd UTF-16 tail, no final break, a shipped file.
for i, (name, data) in enumerate([
        ("plain.ini", ini_text.encode()),
        ("utf8-mark.ini", b"\xef\xbb\xbf" + ini_text.encode()),
        ("utf16le.ini", utf16(ini_text)),
        ("utf16be.ini", utf16(ini_text, True)),
        ("utf16-odd.ini", utf16("[A]\r\nk=v")[:-1]),
        ("no-break.ini", b"[A]\nk=1\r[B]\rx"),
        ("htmlmulti.ini", (syntax / "HtmlMulti.ini").read_bytes()),
        ("cpp.ini", (syntax / "cpp.ini").read_bytes()),
        ("version.ini", (root / "InstallData" / "Version.ini").read_bytes())]):
    seed("ini_profile", name, data)
    seed("ini_mem", name, bytes([i % 14]) + data)
seed("ini_mem", "utf16le-1200.ini", bytes([1]) + utf16(ini_text)[2:])

# Syntax reader: each shipped definition with its companion (mode 0), html.syx with HtmlMulti.ini (mode 1).
for syx in sorted(syntax.glob("*.syx")):
    ini = syx.with_suffix(".ini")
    companion = ini.read_bytes() if ini.exists() else b""
    if syx.name == "html.syx":
        seed("syntax", "html-multi", b"\x01" + syx.read_bytes() + SEP + (syntax / "HtmlMulti.ini").read_bytes() + SEP + b"<p><?php echo 1 ?></p>")
    else:
        seed("syntax", syx.stem, b"\x00" + syx.read_bytes() + SEP + companion + SEP + b"x = 1 // c")
seed("syntax", "aspx", b"\x02" + (syntax / "html.syx").read_bytes() + SEP + b"[Highlighters]\r\nCodeLang1=javascript.syx\r\nCodeLang2=cpp.syx\r\n1=css.syx\r\n")

# Completion JSON: the shipped custom data, cut to its first entries.
def cut_json(text, keep):
    return text[:keep]
css = (syntax / "css.json").read_bytes()
html = (syntax / "html.json").read_bytes()
seed("completion_json", "css", b"\x01" + css)
seed("completion_json", "html", b"\x00" + html)
seed("completion_json", "css-small", b"\x01" + b'{"properties":[{"name":"color","description":"c","syntax":"<color>","restrictions":["color"],"values":[{"name":"red","description":"r"}],"browsers":["FF3","C1"]}]}')
seed("completion_json", "html-small", b"\x00" + b'{"tags":[{"name":"a","description":"link","attributes":[{"name":"href","valueSet":"v"}]}],"globalAttributes":[{"name":"id"}],"valueSets":[{"name":"v","values":[{"name":"x"}]}]}')

# Text loader: a spread of the encoding fixtures, each named with its code page, and the automatic choice.
enc = root / "tests" / "QvMemoControl" / "store" / "fixtures" / "encodings"
manifest = [l.split("\t") for l in (enc / "manifest.tsv").read_text().splitlines() if l.count("\t") >= 4]
pick = {}
for f in manifest:
    cp = int(f[1])
    if cp not in pick:
        pick[cp] = f[0]
for cp, name in sorted(pick.items()):
    data = (enc / name).read_bytes()[:1500]
    seed("text_load", f"cp{cp}", struct.pack("<H", cp) + b"\x03" + data)
for name in ["broken-utf8.txt", "broken-cp932.txt", "cp1252-declared.html"]:
    if (enc / name).exists():
        seed("text_load", "auto-" + name, struct.pack("<H", 50001) + b"\x03" + (enc / name).read_bytes()[:1500])
seed("text_load", "auto-mixed-breaks", struct.pack("<H", 50001) + b"\x01" + b"a\r\nb\nc\rd\r\n\r\xe9t\xe9")

# Scanner: the [Sample] lines of each shipped definition, plus constructs that run over line ends.
langs = ["cpp", "python", "html", "php", "css", "javascript", "json", "xml", "ini", "shell", "text", "html"]
for i, lang in enumerate(langs):
    ini = (syntax / (lang + ".ini")).read_text(encoding="utf-8", errors="replace")
    m = re.search(r"\[Sample\]\r?\n(.*?)(\r?\n\r?\n|\Z)", ini, re.S)
    lines = [l.split("=", 1)[1] for l in m.group(1).splitlines() if "=" in l] if m else []
    lines += ["/* open", "still */ \"str", "ing\" 'c' <!-- x", "--> <?php $a ?> 0x1F 1.5e3"]
    seed("scanner", f"{i:02d}-{lang}", bytes([i, 0]) + "\n".join(lines).encode())

# HTML to text, URL escapes.
for i, h in enumerate(["<p>Hello</p>", "<ol><li>a<li>b</ol><ul><li>c</ul>", "a&lt;b&amp;&#233;&#x41;&copy;&nbsp;", "<!-- c --> x <br/> y\r\n\r\nz",
                       "<h1 id=a>T</h1><td>1</td><blockquote>q</blockquote>", "<a href=\"x\">l</a>&#1114111;&#99999999;"]):
    seed("html_convert", f"{i}", b"\x00" + h.encode())
seed("html_convert", "utf16", b"\x01" + "<p>\u00e9\U0001F600</p>".encode("utf-16-le"))
for i, u in enumerate(["a b&c", "%41%zz%4", "\u00e9\U0001F600 [x]{y}", "+%20%", "FFh", "http://a.b/c?d=e|f"]):
    seed("url_codec", f"{i}", b"\x00" + u.encode())

# Terminal output: prompts, colour and title sequences, progress lines, form feeds, a split character.
for i, t in enumerate([b"/home/u> ls\r\na  b\r\n/home/u> ", b"\x1b[1;32mok\x1b[0m\r\n\x1b]0;title\x07x",
                       b"10%\r20%\r\r\n\x00\x07\x08", b"cls\r\n\f/p> ", b"\xc3\xa4\xe2\x82", b"\x1b(B\x1bP q\x1b\\\x9b31m"]):
    seed("terminal_output", f"{i}", bytes([i * 3 + 1]) + t)

# Version files of the update check: the usual forms, a mark alone, UTF-16, keys without "=", 256 KB of one line.
for i, v in enumerate([b"AvailableRelease=16623\r\nAvailableReleaseString=1.6.6\r\nAvailableBeta=0\r\n[RecentChanges]\r\n- fix\r\n",
                       b"AvailableRelease=16700\r\nAvailableBeta=16710\r\nAvailableBetaString=b\r\nMajorVersion=17\r\n",
                       b"availablerelease=16602\nAVAILABLEBETA=16610\navailablebeta=1\nSignature/qv-update.exe=" + b"ab" * 64 + b"\n",
                       b"\xef\xbb\xbf", b"NoEquals\r\n=\r\n==\r\nAvailableRelease=99999999999\r\nAvailableBeta=-5\r\n[RecentChanges]"]):
    seed("version_file", f"{i}", bytes([i]) + v)
seed("version_file", "utf16", b"\x05" + utf16("AvailableRelease=16650\r\nAvailableBeta=16640\r\n[RecentChanges]\r\n\u00e9"))
seed("version_file", "long-line", b"\xff" + b"AvailableReleaseString=")  # the target makes it 256 KB

# .editorconfig: sections of every glob form, then a document path.
ec = """root = true

[*]
indent_style = space
indent_size = 4

[*.{c,cpp,h}]
tab_width = 8

[{a,b}/**/x?.[ch]]
end_of_line = lf

[file{1..12}.txt]
charset = utf-8

[[!a-c]*.py]
trim_trailing_whitespace = true
insert_final_newline = unset
indent_size = tab
"""
seed("editorconfig", "globs", ec.encode() + SEP + b"a/b/x1.c")
seed("editorconfig", "range", ec.encode() + SEP + b"file07.txt")
seed("editorconfig", "utf16", utf16(ec) + SEP + b"x.py")

# FileInfo.xml.
fi = """<?xml version="1.0" encoding="UTF-8"?>
<Files>
    <File LocalFile="/home/u/a.txt" RemoteFile="" DateTime="46000.5" LocalRemoteID="0" ReadOnly="false" Wordwrap="true" Highlighter="C++" CurX="3" CurY="10" TopLine="2" SelStartX="0" SelStartY="0" SelEndX="4" SelEndY="1" SelFoldLines="" FoldLines="3|" RegionLines="" BookmarkLines="1=2:0|" LinemarkLines="" Enc="65001" EncXML="-1" BOM="false" HexView="0" RightMargin="80" HighlightedExpressions="a&amp;#34;b#|#c"/>
    <File LocalFile="/tmp/&lt;b&gt;.html" DateTime="NaN" BOM="true"/>
    <Other><File LocalFile="skipped"/></Other>
</Files>
"""
seed("file_info", "two", fi.encode())
seed("file_info", "cut", fi.encode()[:300])

# Password documents: each form's header with a little data, a cut header, the line form.
def header(form):
    return b"\x01\x01" + b"Qv Quillon Encrypted" + b"\x01\x02" + bytes([form]) + b"\x06\x01\x01"
seed("password_header", "form7", header(7) + bytes(range(40)))
seed("password_header", "form6", header(6) + b"\x10" * 17)
seed("password_header", "form5-lines", header(5) + b"\r\nAAAAAAAAAAAAAAAAAAAAAA==\r\nQUJD\r\n")
seed("password_header", "cut", header(7)[:20])
seed("password_header", "text", b"<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<meta charset=\"utf-8\">")

# Session channel: a copy-data message, a bring-forward one, a message cut short.
def frame(kind, code, data):
    return struct.pack("<IIQII", 0x44435651, kind, code, len(data), 0) + data
seed("session_frame", "two", frame(1, 0x51564F31, "a.txt\n".encode("utf-16-le")) + frame(2, 0, b""))
seed("session_frame", "cut", frame(1, 7, b"abcdef")[:27])

# Difference files, as the tests read them: the program's own format and the normal format of the Unix tool.
seed("diff_file", "own", b"; Generated by Qv Quillon!\r\n; [+] = added, [-] = deleted, [~] = modified\r\n\r\n"
     b"[~] (line 2) // function f() {\r\nnew b\r\n\r\n[+] (line 4)\r\n  blank-led\r\n\r\n\r\n[-] (line 6)\r\ngone\r\n"
     b"text\r\n[+] (line 9)\r\nnot a header\r\n\r\n[-] (line x)\r\nskipped\r\n\r\n[+] (line 99999999999)\r\n")
seed("diff_file", "unix", b"2c2\n< b\n---\n> B\n3a4,5\n> x\n>  y\n5,7d6\n< e\n< f\n< g\n8c9,10\n< h\n---\n> H\n> I\n"
     b"\\ No newline at end of file\n0a1\n>first\n")
seed("diff_file", "utf16", utf16("[-] (line 1)\r\n\u00e9\r\n1d0\r\n< \u00e9\r\n"))
seed("diff_file", "latin1", b"[+] (line 1)\r\n\xe9t\xe9\r\n")
# Tool definitions: groups apart in Items, a header-less member, a repeated id, then the moves.
tools = ("[Menu]\r\nItems=P1|g1|P2|g2|P3|h1|P1|\r\n[P1]\r\nTitle=P1\r\n[g1]\r\nTitle=g1\r\nMenu=G\r\n"
         "[g2]\r\nMenu=G\r\nRunScriptAction=3\r\nPath=x.js\r\n[h1]\r\nMenu=H\r\n[G]\r\nIcon=1.ico\r\n")
# The workbench's expression library: an old file (U+00A0 breaks, a group, nesting), a marked one, a deep nest.
seed("regex_library", "old", '<?xml version="1.0"?>\n<regex><item text="g" imageIndex="84" id="#1">'
     '<item text="two" sample="a\u00a0b" find="\\w+" replace="($Count) [$0]" imageIndex="109" id="-1"/></item>'
     '<item text="three" imageIndex="3"/></regex>\n')
seed("regex_library", "marked", '<regex version="2"><item text="pair" sample="a&#13;&#10;b\u00a0c" find="[ab]" '
     'replace="x" imageIndex="109" id="-1"/></regex>')
seed("regex_library", "deep", "<regex>" + "<item text='n'>" * 3000 + "</item>" * 3000 + "</regex>")
seed("tool_items", "groups", utf16(tools) + SEP + bytes([0, 1, 2, 3, 5, 7, 9, 12, 15]))
seed("tool_items", "plain", tools.encode() + SEP + b"\x01\x02\x03")
# Colour theme files: a shipped one, families with a gap, a weight and a system colour, a bad value, a DOCTYPE.
seed("color_theme", "shipped", (root / "InstallData" / "Syntax color themes" / "Windows.xml").read_bytes())
seed("color_theme", "families", b'<?xml version="1.0" encoding="UTF-8"?>\n<ColorTheme author="a" description="d">'
     b'<Keyword0 color="#102030" boldness="600"/><Keyword1 color="-16777211" bold="true"/><Keyword3/>'
     b'<Block0 backgroundcolor="$FF00"/><Selection backgroundcolort="#-1"/><LeftMarginLine style="2" icon="$A"/>'
     b'</ColorTheme>')
seed("color_theme", "bad", b'<Other><Comment color="#000001"/><String color="teal"/></Other>')
seed("color_theme", "doctype", b'<!DOCTYPE ColorTheme [<!ENTITY e "#010203">]><ColorTheme author="&e;">'
     b'<Search color="&e;"/></ColorTheme>')

# Language-server JSON: the first byte picks the class (diagnostics, text item, progress, error, markup).
lsp_diag = (b'[{"range":{"start":{"line":1,"character":2},"end":{"line":1,"character":5}},"severity":1,"code":"E12",'
            b'"source":"clang","message":"use of undeclared identifier \\"x\\"","tags":[1],"relatedInformation":[{"location":'
            b'{"uri":"file:///a.cpp","range":{"start":{"line":0,"character":0},"end":{"line":0,"character":1}}},'
            b'"message":"here"}],"data":{"fixes":[{"a" : 1}]}},{"range":{"start":{"line":0,"character":0},'
            b'"end":{"line":0,"character":0}},"code":404,"message":"m"}]')
seed("lsp_json", "diagnostics", b"\x00" + lsp_diag)
seed("lsp_json", "text-item", b'\x01{"uri":"file:///home/u/p/a.cpp","languageId":"cpp","version":3,'
     b'"text":"int main() {\\n  return 0;\\u00e4\\ud83d\\ude00\\n}\\n"}')
seed("lsp_json", "progress", b'\x02{"token":"t1","value":{"kind":"report","title":"Indexing","cancellable":true,'
     b'"message":"3/10","percentage":30}}')
seed("lsp_json", "error", b'\x03{"code":-32601,"message":"Unknown method","data":{"retriggerRequest":true}}')
seed("lsp_json", "markup", b'\x04{"kind":"markdown","value":"**x** `y`"}')
seed("lsp_json", "markup-string", b'\x04"plain"')
# Whole server messages through the client's classifier (answers, server requests, notifications, progress).
for name, msg in [
    ("msg-hover-answer", b'{"jsonrpc":"2.0","id":548,"result":{"contents":{"kind":"markdown","value":"`int`"}}}'),
    ("msg-error-answer", b'{"jsonrpc":"2.0","id":292,"error":{"code":-32802,"message":"m","data":{"retriggerRequest":true}}}'),
    ("msg-symbols-answer", b'{"jsonrpc":"2.0","id":555,"result":[{"name":"main","kind":12,"range":{"start":{"line":0,'
                           b'"character":0},"end":{"line":2,"character":1}},"selectionRange":{"start":{"line":0,'
                           b'"character":4},"end":{"line":0,"character":8}},"children":[]}]}'),
    ("msg-initialize-answer", b'{"jsonrpc":"2.0","id":256,"result":{"capabilities":{"textDocumentSync":2}}}'),
    ("msg-apply-edit", b'{"jsonrpc":"2.0","id":"e\\"1","method":"workspace/applyEdit","params":{"edit":{"changes":{}}}}'),
    ("msg-show-request", b'{"jsonrpc":"2.0","id":3,"method":"window/showMessageRequest","params":{"type":1,'
                         b'"message":"m","actions":[{"title":"A"}]}}'),
    ("msg-register", b'{"jsonrpc":"2.0","id":4,"method":"client/registerCapability","params":{"registrations":'
                     b'[{"id":"r","method":"workspace/didChangeWatchedFiles","registerOptions":{"watchers":[]}}]}}'),
    ("msg-diagnostics", b'{"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///a",'
                        b'"diagnostics":' + lsp_diag + b'}}'),
    ("msg-progress", b'{"jsonrpc":"2.0","method":"$/progress","params":{"token":"sym","value":[]}}'),
    ("msg-work-done", b'{"jsonrpc":"2.0","method":"$/progress","params":{"token":"w","value":{"kind":"begin","title":"t"}}}'),
]:
    seed("lsp_json", name, b"\x69" + msg)
# Expressions: the first byte chooses the callback's answers, the case rule and the commands' preparation.
for name, mode, text in [("names", 0, b"x * x + x"), ("prepared", 8, b" 3 * 4 =\r\n"),
                         ("functions", 1, b"Max(1, Power(2,10)) / Sin(Pi)"), ("nested", 2, b"((((1+2)*3)^2)-SinD(30))"),
                         ("deep", 0, b"(" * 3000 + b"1"), ("case", 4, b"pi + PI + e ^ 2 ^ -1"), ("comma", 10, b"1,5 + 2 e 1e3")]:
    seed("expression", name, bytes([mode]) + text)
# Dock layouts: the shipped one, and a floating panel in a tab group beside an element the reader skips.
seed("dock_layout", "shipped", (root / "InstallData" / "Data" / "DockLayout.xml").read_bytes())
seed("dock_layout", "floating", b'<?xml version="1.0"?>\n<DockLayout Version="1">\n<Panel Name="SidePanelClips" '
     b'Area="Left" Order="1" Size="250" Visible="true" Floating="true" Left="10" Top="20" Width="300" Height="400" '
     b'TabWith="SidePanelProject"/>\n<Other/>\n<Panel Name="x" Area="Top" Left="2147483647" Top="0" Width="9" '
     b'Height="9"/>\n</DockLayout>\n')
# FTP listings: the first byte picks LIST (even) or MLSD (odd).
seed("ftp_listing", "unix", b"\x00total 8\r\ndrwxr-xr-x    2 1000 1000 4096 Jan 02 10:30 sub\r\n"
     b"-rw-r--r--    1 u g 12 Jun 14  2019 with blank.txt\r\nlrwxrwxrwx 1 u g 3 Jan 02 10:30 ln -> sub\r\n"
     b"crw-rw---- 1 root tty 4, 1 Jan 02 10:30 tty1\r\n")
seed("ftp_listing", "dos_vms", b"\x0001-02-24  03:04PM       <DIR>          Program Files\r\n"
     b"12-31-1999  11:59       1,234,567 old.zip\r\n"
     b"README.TXT;3        2/4      1-JAN-2024 12:00:00  [GROUP,OWNER]  (RWED,RWED,RE,)\r\n")
seed("ftp_listing", "mlsd", b"\x01type=cdir;modify=20240102103000; .\r\n"
     b"type=file;size=123;modify=20240102103000;UNIX.mode=0640; a b.txt\r\ntype=OS.unix=slink:/x; ln\r\n")
# SFTP listings as SSH_FXP_NAME carries them (protocol 3): filename, longname, flags and the attributes they
# announce (size, uid and gid, mode, access and modification time).
def sftp_name(name, longname=b"", size=None, ids=None, mode=None, times=None):
    flags = (1 if size is not None else 0) | (2 if ids else 0) | (4 if mode is not None else 0) | (8 if times else 0)
    out = struct.pack(">I", len(name)) + name + struct.pack(">I", len(longname)) + longname + struct.pack(">I", flags)
    if size is not None: out += struct.pack(">Q", size)
    if ids: out += struct.pack(">II", *ids)
    if mode is not None: out += struct.pack(">I", mode)
    if times: out += struct.pack(">II", *times)
    return out


seed("sftp_entries", "home", sftp_name(b".", b"drwxr-xr-x 3 ann ann 4096 Jan  2 10:30 .", 4096, (1000, 1000), 0o40755,
                                       (1704191400, 1704191400))
     + sftp_name(b"..", b"", 4096, (0, 0), 0o40755, (1704191400, 1704191400))
     + sftp_name(b"with blank.txt", b"-rw-r--r-- 1 ann ann 12 Jun 14  2019 with blank.txt", 12, (1000, 1000),
                 0o100644, (1560470400, 1560470400))
     + sftp_name(b"ln", b"", 3, None, 0o120777, (1704191400, 1704191400))
     + sftp_name("\u00e4rger.html".encode(), b"", 0, None, 0o100600, None)
     + sftp_name(b"fifo", b"", None, None, 0o10644, None))
seed("sftp_entries", "sparse", sftp_name(b"no-attributes") + sftp_name(b"a/b", b"", 1, None, 0o40700, None)
     + sftp_name(b"", b"", 0, None, 0, None) + sftp_name(b"cut\x00name", b"", 7, None, 0o104755, (0, 4294967295))
     + sftp_name(b"big", b"", 2**62, None, 0o100644, None) + b"\x00\x00\x00\x05trunc")
seed("lsp_json", "workspace-edit", b'\x05{"changes":{"file:///a":[{"range":{"start":{"line":0,"character":0},'
     b'"end":{"line":0,"character":3}},"newText":"x"}]},"documentChanges":[{"textDocument":{"uri":"file:///b",'
     b'"version":null},"edits":[]},{"kind":"create","uri":"file:///c"},{"kind":"rename","oldUri":"file:///c",'
     b'"newUri":"file:///d","options":{"overwrite":true}},{"kind":"delete","uri":"file:///e"}],'
     b'"changeAnnotations":{"a":{"label":"L"}}}')
seed("lsp_json", "completion-array", b'\x06[{"label":"one","kind":3,"documentation":{"kind":"markdown",'
     b'"value":"d"},"textEdit":{"newText":"one","insert":{"start":{"line":1,"character":1},"end":{"line":1,'
     b'"character":2}}}},{"label":"two"}]')
seed("lsp_json", "completion-list", b'\x06{"isIncomplete":true,"itemDefaults":{"commitCharacters":["."]},'
     b'"items":[{"label":"x","data":{"i":1}}]}')
seed("lsp_json", "hover-array", b'\x07{"contents":["text",{"language":"c","value":"x"}],"range":{"start":'
     b'{"line":1,"character":2},"end":{"line":1,"character":4}}}')
seed("lsp_json", "hover-markup", b'\x07{"contents":{"kind":"markdown","value":"**x**"}}')
seed("lsp_json", "symbols", b'\x08[{"name":"f","kind":12,"range":{"start":{"line":0,"character":0},'
     b'"end":{"line":5,"character":0}},"selectionRange":{"start":{"line":0,"character":4},"end":{"line":0,'
     b'"character":5}},"children":[{"name":"g","kind":13}]}]')
seed("lsp_json", "symbol-info", b'\x08[{"name":"v","kind":13,"location":{"uri":"file:///a","range":{"start":'
     b'{"line":0,"character":0},"end":{"line":0,"character":1}}},"containerName":"f"}]')

# Project files: project file, tree file and settings file of one project (the test fixtures' forms), a legacy
# file block, and a settings file of servers.
proj = b"[Settings]\r\n./p.qvpcfg\r\n\r\n[OpenFiles]\r\n./src/main.cpp\r\n\r\n[TreeState]\r\n110\r\n"
tree = (b'<?xml version="1.0" encoding="UTF-8"?>\n<tree2xml app="Quillon">\n'
        b'  <item text="p.qvproj" file="" server="" selIndex="83" imageIndex="83">\n'
        b'    <item text="src" file="" server="" selIndex="85" imageIndex="84">\n'
        b'      <item text="*main.cpp" file="./src/main.cpp" server="" selIndex="109" imageIndex="109"/>\n'
        b'    </item>\n    <item text="r.txt" file="" server="/srv/r.txt" selIndex="109" imageIndex="109"/>\n'
        b'  </item>\n</tree2xml>\n')
cfg = ("[Misc]\r\nFolderLevel=0\r\n[Compiler]\r\nCompiler=g++\r\nFiles=||a.c|\r\n[Project]\r\nVersion=6\r\n"
       "[Options]\r\nRootPath=./src\r\nSyncFolders=./notes=.txt|\r\n[LSP]\r\nCount=2\r\n"
       "[LSP0]\r\nServerName=clangd\r\nEnvironment=A=1;\"B=x y\"\r\nExtensions=.c|.cpp|\r\nCommandline=0\r\n"
       "[LSP1]\r\nServerName=py\r\n")
seed("project_files", "whole", proj + SEP + tree + SEP + utf16(cfg))
seed("project_files", "legacy", b"[Files]\r\nsrc\\a.c\r\n..\\lib\\b.c\r\n" + SEP + SEP)
seed("project_files", "utf8-names", b"\xef\xbb\xbf[Settings]\r\np.qvpcfg\r\n[OpenFiles]\r\n./\xe6\x97\xa5.c\r\n" + SEP + tree + SEP + utf16("[Project]\r\nVersion=5\r\n"))

# Clip library: the files the tests write, one cut short, one with control characters, one with a DTD.
clip_lib = ('<?xml version="1.0" encoding="UTF-8"?>\n<clips2xml>\n    <item text="Web" valueA="" valueB="" shortcut="Ctrl+Shift+W" imageIndex="84" id="#3">\n'
            '        <item text="Greeting \u0416" valueA="Hi\u00a0\u00bb\u00a0\u00a6\u0416 &quot;&lt;&amp;&gt;&quot;%sel%end" valueB="" shortcut="Ctrl+Alt+G" imageIndex="109" id="-1"/>\n'
            '    </item>\n    <item text="old" valueA="abc" valueB="xyz" shortcut="" imageIndex="3" id="-1"/>\n</clips2xml>\n')
abbr_lib = '<?xml version="1.0"?><clips2xml><item text="Abbreviations" valueA="" valueB="" shortcut="" imageIndex="167" id="-1"><item text="HTML" imageIndex="99"><item text="b" valueA="&lt;b&gt;|&lt;/b&gt;" imageIndex="149"/></item></item></clips2xml>'
snip_lib = '<clips2xml><item text="Snippets" imageIndex="179"/></clips2xml>'
clip_keys = b"\xef\xbb\xbfCtrl+Shift+W|Web|#3\r\nCtrl+Alt+G|Hi\xc2\xa0|3\r\nno bar\r\n"
seed("clip_xml", "library", clip_lib.encode() + SEP + abbr_lib.encode() + SEP + snip_lib.encode() + SEP + clip_keys)
seed("clip_xml", "truncated", clip_lib.encode()[:150] + SEP + abbr_lib.encode()[:40] + SEP + SEP + b"Ctrl+A")
seed("clip_xml", "control-chars", b'<clips2xml><item text="a\x01b" valueA="\x1f"/></clips2xml>' + SEP + b"<clips2xml/>" + SEP + b"<other><x/></other>" + SEP + b"k|\x00|9")
seed("clip_xml", "dtd", b'<!DOCTYPE x [<!ENTITY e "boom">]><clips2xml><item text="&e;"/></clips2xml>' + SEP + SEP + SEP)
# Clipboard history: as written, quoted entries, cut inside a quote, control characters, not UTF-8.
seed("clip_history", "written", b"\xef\xbb\xbfc\x1fb\x1fa")
seed("clip_history", "quoted", b'\xef\xbb\xbf"say ""hi"""\x1f"a\x1fb"\x1f"hi\r\n"\x1f" lead"\x1fxyz\x1f')
seed("clip_history", "truncated", b'\xef\xbb\xbf"open\x1fnever closed')
seed("clip_history", "control-chars", b"\x01\x02a\x00b\x1f\x1f\x1f\t\"\"")
seed("clip_history", "ansi", b"caf\xe9\x1f\xff\xfe")
# Settings archives: an export, and names and links that reach outside the staging folder.
import io, zipfile
def zip_of(entries):
    b = io.BytesIO()
    with zipfile.ZipFile(b, "w", zipfile.ZIP_DEFLATED) as f:
        for name, data, mode in entries:
            i = zipfile.ZipInfo(name)
            i.compress_type = zipfile.ZIP_DEFLATED
            i.create_system = 3
            i.external_attr = mode << 16
            f.writestr(i, data)
    return b.getvalue()
states = b"0\r\n0\r\n-1\r\n" + b"0\r\n" * 9
seed("settings_archive", "export", zip_of([("_cbStates.txt", states, 0o100644), ("Data/Quillon.kbd", b"keys", 0o100644),
                                           ("Data/Clips/", b"", 0o040755)]))
seed("settings_archive", "dotdot", zip_of([("Data/ok.txt", b"ok", 0o100644), ("../x", b"evil", 0o100644)]))
seed("settings_archive", "backslash", zip_of([("Data\\..\\..\\x", b"evil", 0o100644)]))
seed("settings_archive", "absolute", zip_of([("/tmp/qv-fuzz-x", b"evil", 0o100644)]))
seed("settings_archive", "link", zip_of([("Data/Clips", b"..", 0o120777), ("Data/Clips/x.txt", b"evil", 0o100644)]))
# Extension archives: a good one, names that reach outside, a link, an empty file and a cut archive.
good_extension = zip_of([("x/info.ini", b"[Extension]\r\nName=x\r\n", 0o100644), ("x/x.js", b"print(1)\n", 0o100644)])
seed("addon_archive", "good", good_extension)
seed("addon_archive", "dotdot", zip_of([("x/info.ini", b"x", 0o100644), ("x/../../x", b"evil", 0o100644)]))
seed("addon_archive", "absolute", zip_of([("/etc/x", b"evil", 0o100644)]))
seed("addon_archive", "symlink", zip_of([("x/x.js", b"/etc/passwd", 0o120777)]))
seed("addon_archive", "empty", b"")
seed("addon_archive", "cut", good_extension[: len(good_extension) // 2])
# File manager archives (zip and 7z): plain, encrypted with "pw", 7z, and entries reaching outside.
import subprocess, tempfile, os
def tool_archive(args, files):
    with tempfile.TemporaryDirectory() as d:
        for name, data in files:
            p = os.path.join(d, name)
            os.makedirs(os.path.dirname(p), exist_ok=True)
            open(p, "wb").write(data)
        out = os.path.join(d, "out.bin")
        subprocess.run(args(out) + [n for n, _ in files], cwd=d, check=True, stdout=subprocess.DEVNULL)
        return open(out, "rb").read()
fm_files = [("folder/rel.txt", b"relative"), ("folder/.env", b"dot"), ("one.txt", b"x" * 300)]
seed("archive_read", "plain.zip", zip_of([(n, d, 0o100644) for n, d in fm_files]))
seed("archive_read", "encrypted.zip", tool_archive(lambda o: ["zip", "-q", "-X", "-P", "pw", o], fm_files))
seed("archive_read", "lzma.7z", tool_archive(lambda o: ["bsdtar", "--format", "7zip", "--options", "7zip:compression=lzma1", "-cf", o], fm_files))
seed("archive_read", "hostile.zip", zip_of([("ok.txt", b"ok", 0o100644), ("../x", b"evil", 0o100644), ("/etc/qv-x", b"evil", 0o100644),
                                            ("var", b"/var", 0o120777), ("var/y", b"evil", 0o100644), ("in", b"ok.txt", 0o120777)]))
# The add-on server's version list (UTF-16 LE, code page 1200) with its per-file hashes.
addon_list = ("[deu]\r\nName=Deutsch\r\nFile=deu.ini\r\nAuthor=Team\r\nVersion=3\r\nVersionString=2026-12-01\r\n"
              "SHA256=deu.ini:" + "ab" * 32 + "|\r\n[Tidy]\r\nFile=tidy.js\r\nVersion=x\r\nSHA256=Tidy.zip:zz|:|\r\n")
seed("ini_mem", "addon-list.ver", bytes([1]) + utf16(addon_list))

# The factories by kind (9 + kind) and the capability side (100-104); initialize answers recorded from the real
# clangd and pylsp (tests/lsp/golden/).
for name in ("clangd", "pylsp"):
    seed("lsp_json", "initialize-" + name,
         bytes([100]) + (root / "tests" / "lsp" / "golden" / ("initialize-answer-%s.json" % name)).read_bytes().strip())
seed("lsp_json", 'registrations', b'e{"registrations":[{"id":"r1","method":"workspace/didChangeWatchedFiles","registerOptions":{"watchers":[{"globPattern":"**/*.py","kind":7}]}},{"method":"textDocument/didChange"},{"id":"r3","method":"textDocument/semanticTokens/full","registerOptions":{"legend":{"tokenTypes":["type"],"tokenModifiers":[]},"full":{"delta":true}}}]}')
seed("lsp_json", 'unregistrations', b'f{"unregisterations":[{"id":"r1","method":"workspace/didChangeWatchedFiles"}]}')
seed("lsp_json", 'configuration', b'g{"items":[{"section":"pylsp"},5,{"scopeUri":"file:///a","section":"x"}]}')
seed("lsp_json", 'goto-links', b'0[{"targetUri":"file:///b","targetRange":{"start":{"line":1,"character":0},"end":{"line":2,"character":0}},"targetSelectionRange":{"start":{"line":1,"character":0},"end":{"line":1,"character":1}}}]')
seed("lsp_json", 'selection-chain', b'E[{"range":{"start":{"line":0,"character":1},"end":{"line":0,"character":2}},"parent":{"range":{},"parent":{"range":{}}}}]')
seed("lsp_json", 'diagnostic-report', b'W{"kind":"full","items":[{"message":"m"}],"relatedDocuments":{"file:///h.h":{"kind":"unchanged","resultId":"1"}}}')
# Macro files: recorded steps, a two-line text, UTF-16 with a mark, comments, broken lines.
macro_text = "0 0 a\r\n0 0 b\r\n4 0 \r\n1 0 x\u0008y\r\n94 -2 \r\n67 65537 old\u00a0new\r\n"
for name, data in [
        ("recorded.mcr", macro_text.encode("cp1252", "replace")),
        ("utf8-mark.mcr", b"\xef\xbb\xbf" + macro_text.encode()),
        ("utf16le.mcr", utf16(macro_text)),
        ("utf16be.mcr", utf16("108 3 \r\n1 0 \u00e4\r\n109 0 \r\n", True)),
        ("comments.mcr", b"// note\r\n\r\n4 0 \r\n//\r\n"),
        ("broken.mcr", b"x 0 \r\n1 y z\r\n300 0 \r\n13 0 \r\n4\r\n1 abc\n-1 0 \r99999999999 0 "),
        ("loop.mcr", b"103 5 \r\n108 3 \r\n111 0 a\r\n110 0 \r\n126 0 \r\n105 0 \r\n125 0 \r\n109 0 \r\n")]:
    seed("macro_file", name, data)

# The abbreviation engine: snippet file, "profile option-bits", abbreviation, selection. The worked results on the
# test fixture, the shipped profiles, deep nesting and repetition.
emmet_fixture = (root / "tests" / "app" / "emmet" / "data" / "Snippets.ini").read_bytes()
emmet_shipped = (root / "InstallData" / "Data" / "Snippets.ini").read_bytes()
for i, (profile, abbr) in enumerate([
        ("html", "div#main.content"), ("html", "ul>li.item$*3"), ("html", "ul>.x"), ("html", "div+p"),
        ("html", "div>span+p"), ("html", "html>head+body"), ("html", "span>.y"), ("html", "p{Hello}"),
        ("html", "li$$$*2"), ("html", "li*5000"), ("html", "ul>li a"), ("html", "li$@-2*3"), ("html", "div>p^span"),
        ("html", "div#a[title='a b' disabled]+p|c|e"), ("html", "ph1+ph1+phx"), ("html", "lorem5>p{@lorem3}"),
        ("xslt", "tm>call"), ("css", "-m"), ("scss", "-w-d"), ("md", "@l5"), ("first", "fromsecond+fromthird")]):
    seed("emmet_expand", "fixture-%02d" % i, emmet_fixture + SEP + (profile + " 4").encode() + SEP + abbr.encode() + SEP)
seed("emmet_expand", "wrap-lines", emmet_fixture + SEP + b"html 64" + SEP + b"ul>li*" + SEP + b"1. one\r\n- two\r\n")
seed("emmet_expand", "wrap-words", emmet_fixture + SEP + b"html 2632064" + SEP + b"div" + SEP + b"aaa bbb ccc\r\nddd")
for profile, abbr in [("html", "!"), ("html", "table+>tr+"), ("html", "a.x#y[href=z]+img"), ("xsl", "choose+"),
                      ("css", "-bd"), ("sass", "@inc"), ("less", "mix"), ("md", "table"), ("jsx", "frag>div"),
                      ("xml", "a>b^c"), ("svg", "g>rect*2")]:
    seed("emmet_expand", "shipped-" + re.sub(r"[^a-z0-9]+", "-", profile + "-" + abbr).strip("-"),
         emmet_shipped + SEP + (profile + " 4").encode() + SEP + abbr.encode() + SEP)
seed("emmet_expand", "deep-groups", emmet_fixture + SEP + b"html 0" + SEP + b"(" * 300 + b"div" + b")" * 300 + SEP)
seed("emmet_expand", "deep-repeat", emmet_fixture + SEP + b"html 0" + SEP + b"((li*1000)*1000)*1000" + SEP)
seed("emmet_expand", "self-naming", b"[html]\r\ntype=xml\r\n[abbreviations-html]\r\nx=x>x\r\n" + SEP + b"html 0" + SEP + b"x" + SEP)
# Frame parser: even first byte, message bodies split by the part separator; odd, raw server bytes.
seed("lsp_framing", "messages", b'\x00{"jsonrpc":"2.0","id":256,"result":{"capabilities":{}}}\n--8<--\n'
     b'{"jsonrpc":"2.0","method":"window/logMessage","params":{"type":4,"message":"gr\xc3\xbc\xc3\x9fe \xe2\x82\xac"}}'
     b'\n--8<--\n\n--8<--\n[]')
seed("lsp_framing", "raw-extra-headers", b'\x05Content-Type: application/vscode-jsonrpc; charset=utf-8\r\n'
     b'Content-Length: 2\r\n\r\n{}content-length:0\r\nX-A: b\r\n\r\nContent-Length: 3\r\n\r\n[1]')
seed("lsp_framing", "raw-stray-and-errors", b'\x07I[10:00:00] started\nContent-Length: x\r\n\r\n{}junk'
     b'Content-Length: 268435457\r\n\r\nContent-Type: y\r\n\r\n{"lost":1}Content-Length: 5\r\n\r\n{"a":1}'
     b'Content-Length: 2\r\n\r\n{}')
seed("lsp_framing", "raw-cut-header", b'\x0bContent-Len')

# Picture headers: PNG and GIF files with and without extensions, a cut header, a huge colour table flag.
import zlib
def png(w, h):
    ihdr = struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IEND", b"")
def gif(sw, sh, w, h, table_bits=None, ext=b""):
    packed = 0x80 | table_bits if table_bits is not None else 0
    head = b"GIF89a" + struct.pack("<HHBBB", sw, sh, packed, 0, 0)
    table = b"\0" * (3 * (1 << (table_bits + 1))) if table_bits is not None else b""
    return head + table + ext + b"\x2c" + struct.pack("<HHHHB", 0, 0, w, h, 0) + b"\x02\x02\x44\x01\x00\x3b"
seed("image_size", "png-300x200", b"\x00" + png(300, 200))
seed("image_size", "png-70000x10", b"\x00" + png(70000, 10))
seed("image_size", "gif-plain", b"\x01" + gif(100, 100, 40, 30))
seed("image_size", "gif-256-table", b"\x01" + gif(100, 100, 40, 30, 7))
seed("image_size", "gif-control-ext", b"\x01" + gif(10, 10, 7, 5, None, b"\x21\xf9\x04\x2c\x2c\x2c\x2c\x00\x21\xfe\x02\x2c\x2c\x00"))
seed("image_size", "png-cut", b"\x00" + png(3, 4)[:20])
seed("image_size", "gif-huge-table-flag", b"\x01" + b"GIF89a\x10\x00\x10\x00\xff\x00\x00")

# Syntax-definition editor: a mode byte (1 user folder, 2 crash reload), the .syx and its companion.
for i, syx in enumerate(sorted(syntax.glob("*.syx"))):
    ini = syx.with_suffix(".ini")
    seed("syntax_editor", syx.stem, bytes([i % 4]) + syx.read_bytes() + SEP + (ini.read_bytes() if ini.exists() else b""))
seed("syntax_editor", "old-format", b"\x00{$Html;html.syx}\n{An old one}\n[options]\ncasesensitive = \"Y\"\n"
     b"blockname = \"Tags\"\nblockstart = \"<\"\nfold_id = x\nfold_opt_foldalltags = yes\n[end]\n"
     b"[keywords]\n>Words\nif\n[end]\n[usermenu]\n->\"A\"|\"b#12c\"+f\n[end]\n[beginsample]\nx\n[endsample]\n" + SEP)
seed("syntax_editor", "utf16-extras", b"\x03" + utf16(";{$A;a.syx|VB}\r\n[StandardExtensions]\r\ndefault=\"a b\"|c\r\n"
     "[Options]\r\nOnlyLineCommentIfFirstChar=1\r\nSymbolWordsA=x\r\nbare\r\n[Block]\r\n1_Name=a\r\n1_X=y\r\n4_Name=far\r\n") + SEP
     + utf16("[Comment]\r\n1=one\r\n[UserMenu]\r\n1=a|b\fc+f\r\n[Hints]\r\n2=f(x)\u00a6d\r\n"))
seed("syntax_editor", "empty", b"\x00")

# The quick-insert tree files: the shipped ones, a cut one, a non-numeric index, 10,000 nested items.
for f in ["CSSTree.XML", "HTMLTree.XML", "PHPTree.XML", "ScriptTree.XML", "XSLTTree.XML"]:
    data = (root / "InstallData" / "Data" / f).read_bytes()
    seed("quicktree_xml", f.lower().replace(".xml", ""), data)
seed("quicktree_xml", "cut", (root / "InstallData" / "Data" / "HTMLTree.XML").read_bytes()[:3000])
seed("quicktree_xml", "non-numeric-index", '<T app="x">\n  <item text="a" imageIndex="one" selIndex="0"/>\n</T>\n')
seed("quicktree_xml", "nested-10000", "<T>" + '<item text="a" imageIndex="0" selIndex="0">' * 10000 + "</item>" * 10000 + "</T>")
# The online checkers' replies: 0 Nu JSON, 1 Nu GNU, 2 CSS JSON, 3 PHP JSON; the published forms, a JSON array,
# deep nesting, a count that is no number, a GNU line of colons.
seed("validator_reports", "nu-json", b"\x00" + b'{"messages":[{"type":"error","message":"Stray end tag.","firstLine":12,"firstColumn":5,"lastLine":12,"lastColumn":10},{"type":"info","subType":"warning","message":"m","lastLine":7,"lastColumn":3}]}')
seed("validator_reports", "nu-array", b"\x00" + b'[{"messages":[]}]')
seed("validator_reports", "nu-deep", b"\x00" + b'{"messages":' + b"[" * 5000 + b"]" * 5000 + b"}")
seed("validator_reports", "gnu", b"\x01" + b':12.5-12.10: error: Stray end tag.\n"x":1.1: info warning: w\nplain\n')
seed("validator_reports", "gnu-colons", b"\x01" + b":" * 300 + b"\n::\n:")
seed("validator_reports", "css", b"\x02" + b'{"cssvalidation":{"errors":[{"line":3,"message":"Parse Error"}],"warnings":[{"line":9,"message":"w"}],"result":{"errorcount":1,"warningcount":1}}}')
seed("validator_reports", "css-count-no-number", b"\x02" + b'{"cssvalidation":{"result":{"errorcount":"many","warningcount":{}}}}')
seed("validator_reports", "css-deep", b"\x02" + b'{"cssvalidation":' + b'{"a":' * 3000 + b"1" + b"}" * 3000 + b"}")
seed("validator_reports", "php", b"\x03" + b'{"errors":true,"syntax":{"message":"Parse error","code":"<?php $a ="}}')
seed("validator_reports", "php-html", b"\x03" + b"<html><body>500 Internal Server Error</body></html>")
# The sessions file: the first byte picks the session saved again; UTF-16 LE as a new file is made, UTF-8 and
# ANSI files, the older "|" lists, a name twice in other letters, missing and broken keys.
sessions = ("[Work]\r\nDesc=2026-12-01 10:00\r\nIncludeProject=1\r\nIncludeFiles=1\r\nRemoteFileSupport=1\r\n"
            "LeftFiles=/home/u/a.txt\t/home/u/b \u00e4.py\t\r\nRightFiles=\r\nTG2Files=ftp://h/x.html\t\r\n"
            "ProjectFile=/home/u/p.qvproj\r\nTabGroups1=2\r\nTabGroups2=1\r\nTabGroups3=0\r\n"
            "[Old]\r\nLeftFiles=c:\\a.txt|c:\\b.txt||\r\nIncludeProject=0\r\nProjectFile=/p\r\n")
seed("session_file", "utf16", b"\x00" + utf16(sessions))
seed("session_file", "utf8-mark", b"\x01" + b"\xef\xbb\xbf" + sessions.encode())
seed("session_file", "ansi", b"\x02" + sessions.encode("cp1252"))
seed("session_file", "odd-cases", b"\x03" + b"[a]\r\nLeftFiles=x\r\n[A]\r\nLeftFiles=y\r\n[ b ]\r\nTabGroups1=99999999999\r\n"
     b"IncludeFiles=no\r\nTG5Files=\t\tz\r\n[c]\r\n[]\r\nk=v\r\n")

# The add-on server's answers: byte 0 picks the kind (0 dictionaries, 1 highlighters, 2 languages, 3 extensions)
# and whether a key is set (4) and the list signed by the harness's key (8); then the server's list, the local
# list, a signature file and a downloaded file whose SHA-256 the list names.
import hashlib
download = b"[Language]\r\nName=Deutsch\r\n"
digest = hashlib.sha256(download).hexdigest()
def server_list(sections):
    return utf16("".join("[%s]\r\n%s" % (n, "".join("%s=%s\r\n" % kv for kv in keys)) for n, keys in sections))
for kind, names in [(0, ["de_DE"]), (1, ["html", "cpp"]), (2, ["deu"]), (3, ["Tidy"])]:
    suffix = {0: ".aff", 1: ".syx", 2: ".ini", 3: ".zip"}[kind]
    remote = server_list([(n, [("Name", n + " name"), ("Version", "7"), ("VersionString", "2026-12-01"),
                               ("SHA256", "%s%s:%s|other.dic:%s|" % (n, suffix, digest, "00" * 32))]) for n in names])
    local = server_list([(names[0], [("Version", "3")])])
    for flags, label in [(0, "no-key"), (4 | 8, "signed"), (4, "bad-signature")]:
        seed("addon_lists", "%d-%s" % (kind, label), bytes([kind | flags | 16]) + remote + SEP + local + SEP
             + b"ab" * 64 + SEP + download)
seed("addon_lists", "hostile-names", bytes([3 | 4 | 8]) + server_list([
    ("../evil", [("Version", "9")]), ("a/b", [("Version", "9")]), (".hidden", [("Version", "1")]),
    ("ok", [("Version", "x"), ("SHA256", "ok.zip:zz|:|x:" + "A" * 64 + "|" + "ok.zip:" + digest.upper())]),
    ("OK", [("Version", "99999999999")])]) + SEP + b"" + SEP + b"" + SEP + download)

# The clip synchronisation: byte 0 the permissions (1 add, 2 edit, 4 delete); the local clip and abbreviation
# libraries, then the shared copies another installation uploaded (an item edited, one added, one gone, one moved).
shared_clips = ('<?xml version="1.0" encoding="UTF-8"?>\n<clips2xml>\n'
                '    <item text="old" valueA="abc2" valueB="" shortcut="" imageIndex="109" id="-1"/>\n'
                '    <item text="Web" valueA="" valueB="" shortcut="" imageIndex="84" id="#3">\n'
                '        <item text="Greeting \u0416" valueA="Hello" valueB="" shortcut="" imageIndex="109" id="-1"/>\n'
                '        <item text="New" valueA="n" imageIndex="109"/>\n    </item>\n'
                '    <item text="Abbreviations" imageIndex="167"><item text="HTML" imageIndex="99"/></item>\n</clips2xml>\n')
shared_abbr = ('<?xml version="1.0"?><clips2xml><item text="Abbreviations" imageIndex="167"><item text="HTML" imageIndex="99">'
               '<item text="b" valueA="&lt;strong&gt;|&lt;/strong&gt;" imageIndex="149"/><item text="i" valueA="&lt;i&gt;|" '
               'imageIndex="149"/></item><item text="CSS" imageIndex="99"/></item></clips2xml>')
for perms in (1 | 2, 1 | 2 | 4, 4, 0):
    seed("clip_sync", "perms-%d" % perms, bytes([perms]) + clip_lib.encode() + SEP + abbr_lib.encode() + SEP
         + shared_clips.encode() + SEP + shared_abbr.encode())
seed("clip_sync", "shared-unreadable", bytes([7]) + clip_lib.encode() + SEP + abbr_lib.encode() + SEP
     + shared_clips.encode()[:120] + SEP + b'<!DOCTYPE x [<!ENTITY e "boom">]><clips2xml/>')
seed("clip_sync", "twins", bytes([7]) + b'<clips2xml><item text="a" imageIndex="109"/><item text="a" valueA="2" '
     b'imageIndex="109"/></clips2xml>' + SEP + SEP + b'<clips2xml><item text="a" valueA="3" imageIndex="109"/>'
     b'<item text="a" imageIndex="84"><item text="a"/></item><item text="a" imageIndex="109"/></clips2xml>' + SEP + b"<clips2xml/>")

# A user tool's output: byte 0 the delivery sizes and the round trip's form; the output, a message pattern, a file
# name, a line and a column.
for i, (out, pattern) in enumerate([
        (b"main.c:3:22: error: expected ';'\r\nmain.c:9:1: warning: x\r\n", b"> %F:%L:%C"),
        (b"Warning: <p> at line 12 column 5 - unclosed\n\rline 9 column x\r\r\n", b"line %L column %C"),
        (b'  File "/home/ann/src/app.py", line 7, in main\r\n\xe2\x82\xac\xf0\x9f\x98\x80\r', b"File %F, line %L"),
        (b"at D:\\x\\a.c:33\r\nat /srv/www/a.php:19\n(12.5-12.10)\n(1 2 3 4 5:)", b"at %F:%L%C%X%%"),
        (b"\r\n" * 40 + b"\r" * 40 + b"\n" * 40, b"%F%L%C")]):
    seed("tool_output", "%d" % i, bytes([i * 5]) + out + SEP + pattern + SEP + b"src/main_1.c" + SEP + b"%d %d" % (i * 1234, i * 7))

# Toolbar image lists: written by the one writer of the form (make-toolbar-images --fuzz-seeds of a build): an
# empty 20 px list and three-image 16 and 24 px lists; without a build the committed seeds stay.
import subprocess
maker = root / "build" / "tools" / "toolbar-images" / "make-toolbar-images"
if maker.exists():
    subprocess.run([str(maker), "--fuzz-seeds", str(corpus / "image_list")], check=True)
    for f in (corpus / "image_list").iterdir():
        written["image_list"] = written.get("image_list", 0) + f.stat().st_size

total = sum(written.values())
for t, n in sorted(written.items()):
    print(f"{t:16} {n:7} bytes")
print(f"{'all':16} {total:7} bytes")
