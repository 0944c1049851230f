#!/usr/bin/env python3
"""Writes the shipped theme data of InstallData: the window style files and dock-panel pictures of Styles/ and
the colour theme files of "Syntax color themes/" (every one derived from Windows.xml, the light profile).
Run from the repository root; it overwrites what it writes. The profile sections of app/_Quillon.ini are made
from these files by the themes test suite (QV_WRITE_TEMPLATE_SECTIONS=<file>)."""
import os
import subprocess
import xml.etree.ElementTree as ET

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
INSTALL = os.path.join(ROOT, "InstallData")
THEMES = os.path.join(INSTALL, "Syntax color themes")
STYLES = os.path.join(INSTALL, "Styles")

# Window styles: declared name -> window, text, base, button, highlight, highlighted text.
WINDOW_STYLES = {
    "Charcoal Dark Slate": ("#2E3337", "#E0E0E0", "#23272A", "#3A3F44", "#4A90C2", "#FFFFFF"),
    "Glossy": ("#E8EEF5", "#1A1A1A", "#FFFFFF", "#DCE6F0", "#3D7CC9", "#FFFFFF"),
    "Slate Classico": ("#D6DCE2", "#111111", "#F7F9FA", "#C9D1D9", "#4F6F8F", "#FFFFFF"),
    "Smokey Quartz Kamri": ("#CFC8C3", "#202020", "#F4F1EE", "#BFB6AF", "#8A6F5A", "#FFFFFF"),
    "TabletDark": ("#2B2B2B", "#F0F0F0", "#1E1E1E", "#3C3C3C", "#2F80ED", "#FFFFFF"),
    "Windows 10 Black Pearl": ("#1F2329", "#DADADA", "#15181C", "#2A2F36", "#3A7BD5", "#FFFFFF"),
    "Windows 10 Blue Whale": ("#1E2A3A", "#E3E8EE", "#14202E", "#26364A", "#2F8FD8", "#FFFFFF"),
    "Windows 10 Charcoal": ("#333333", "#E6E6E6", "#262626", "#404040", "#0078D7", "#FFFFFF"),
    "Windows 10 SlateGray": ("#4A5560", "#F0F0F0", "#3A434C", "#56616C", "#5C9BD1", "#FFFFFF"),
    "Windows10 Clear Day": ("#F3F6F9", "#000000", "#FFFFFF", "#E6ECF2", "#0078D7", "#FFFFFF"),
    "Windows11 Light": ("#F3F3F3", "#1B1B1B", "#FFFFFF", "#FBFBFB", "#005FB8", "#FFFFFF"),
    "Windows11 Modern Dark": ("#202020", "#FFFFFF", "#2B2B2B", "#2D2D2D", "#0067C0", "#FFFFFF"),
    "Windows11 Polar Dark": ("#1C2128", "#E6EDF3", "#0D1117", "#21262D", "#1F6FEB", "#FFFFFF"),
    "Windows11 Polar Light": ("#F6F8FA", "#1F2328", "#FFFFFF", "#EAEEF2", "#0969DA", "#FFFFFF"),
}


def lightness(hex_colour):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    return (max(r, g, b) + min(r, g, b)) / 2


def mix(a, b, t):
    ra, ga, ba = (int(a[i:i + 2], 16) for i in (1, 3, 5))
    rb, gb, bb = (int(b[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02X%02X%02X" % (round(ra + (rb - ra) * t), round(ga + (gb - ga) * t), round(ba + (bb - ba) * t))


def write_styles():
    os.makedirs(STYLES, exist_ok=True)
    for name, (window, text, base, button, high, hightext) in WINDOW_STYLES.items():
        dark = lightness(window) < 128
        lines = [
            "; Window style of Quillon: palette roles as #RRGGBB on a Qt base style.",
            "[Style]", "Name=" + name, "Base=Fusion", "",
            "[Palette]",
            "Window=" + window, "WindowText=" + text, "Base=" + base,
            "AlternateBase=" + mix(base, text, 0.05), "Text=" + text, "Button=" + button, "ButtonText=" + text,
            "Highlight=" + high, "HighlightedText=" + hightext, "ToolTipBase=" + button, "ToolTipText=" + text,
            "PlaceholderText=" + mix(text, base, 0.5), "BrightText=#FF5555",
            "Light=" + mix(button, "#FFFFFF", 0.25 if dark else 0.6),
            "Midlight=" + mix(button, "#FFFFFF", 0.12 if dark else 0.3),
            "Mid=" + mix(button, "#000000", 0.2), "Dark=" + mix(button, "#000000", 0.4),
            "Shadow=" + mix(button, "#000000", 0.7),
            "Link=" + ("#6CB6FF" if dark else "#0B5CAD"), "LinkVisited=" + ("#B48EFF" if dark else "#6A3FA0"), "",
        ]
        with open(os.path.join(STYLES, name.replace(" ", "") + ".vsf"), "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(lines))


DOCK_PICTURES = {
    # title bar, title text line, panel face, frame
    "VS2005": ("#D4D0C8", "#000000", "#ECE9D8", "#808080"),
    "VS2010": ("#4D6082", "#FFFFFF", "#9BA7B7", "#2B3C59"),
    "VS2012": ("#EEEEF2", "#444444", "#F5F5F5", "#CCCEDB"),
    "VS2012Blue": ("#4D6082", "#FFF29D", "#D6DBE9", "#364E6F"),
    "VS2012Dark": ("#2D2D30", "#F1F1F1", "#252526", "#3F3F46"),
}


def write_pictures():
    for name, (title, line, face, frame) in DOCK_PICTURES.items():
        subprocess.run(["convert", "-size", "200x80", "xc:" + face, "-fill", title, "-stroke", frame,
                        "-draw", "rectangle 0,0 199,18", "-fill", "none", "-draw", "rectangle 0,0 199,79",
                        "-stroke", line, "-draw", "line 8,9 90,9", "-draw", "line 184,5 192,13",
                        "-draw", "line 192,5 184,13", "-strip", os.path.join(STYLES, name + ".png")], check=True)
    subprocess.run(["convert", "-size", "200x80", "xc:none", "-strip", os.path.join(STYLES, "Empty.png")], check=True)


# Colour themes: (background, text, gutter, keyword, dark). Dark themes take the dark token colours below.
COLOUR_THEMES = {
    "Charcoal Dark Slate": ("#23272A", "#D8DEE4", "#2E3337", "#6FB3E0", True),
    "DarkTheme": ("#1E1E1E", "#D4D4D4", "#252526", "#569CD6", True),
    "DeepBlue": ("#0B1E3A", "#D6E4F5", "#10284A", "#7FB8FF", True),
    "Glossy": ("#FCFDFF", "#1A1A1A", "#E8EEF5", "#1F4FA8", False),
    "SciTE4AutoIt V1": ("#F8F8F0", "#000000", "#ECECE4", "#0000FF", False),
    "Slate Classic": ("#F7F9FA", "#111111", "#D6DCE2", "#2A4D73", False),
    "SmokeyQuartz Kamri": ("#F4F1EE", "#202020", "#CFC8C3", "#6B3E9A", False),
    "Sunburn": ("#2A211C", "#F0E0D0", "#33281F", "#FF9E4A", True),
    "Tablet Dark": ("#1E1E1E", "#E8E8E8", "#2B2B2B", "#5AA9F0", True),
    "Windows 10 Black Pearl": ("#15181C", "#DADADA", "#1F2329", "#63A4F0", True),
    "Windows 10 Blue Whale": ("#14202E", "#E3E8EE", "#1E2A3A", "#5CB8FF", True),
    "Windows 10 Charcoal": ("#262626", "#E6E6E6", "#333333", "#4FA3F7", True),
    "Windows 10 Clear Day": ("#FFFFFF", "#000000", "#F3F6F9", "#0050A0", False),
    "Windows 10 SlateGray": ("#3A434C", "#F0F0F0", "#4A5560", "#8CC4FF", True),
    "Windows 11 Dark": ("#1F1F1F", "#E4E4E4", "#202020", "#569CD6", True),
    "Windows 11 Light": ("#FFFFFF", "#1B1B1B", "#F3F3F3", "#005FB8", False),
    "Windows 11 Polar Dark": ("#0D1117", "#E6EDF3", "#161B22", "#FF7B72", True),
    "Windows 11 Polar Light": ("#FFFFFF", "#1F2328", "#F6F8FA", "#CF222E", False),
}

DARK_TOKENS = {
    "Character": "#CE9178", "String": "#CE9178", "Symbol": "#D4D4D4", "SymbolA": "#DCDCAA", "SymbolB": "#9CDCFE",
    "SymbolC": "#C586C0", "Comment": "#6A9955", "LineComment": "#6A9955", "Number": "#B5CEA8",
    "Hexadecimal": "#B5CEA8", "URL": "#4FC1FF", "Attribute": "#9CDCFE", "AttributeValue": "#CE9178",
    "ASPTag": "#FF8A80", "PHPTag": "#FF8A80", "Keyword1": "#4EC9B0", "Keyword2": "#C586C0", "Keyword3": "#D7BA7D",
    "Keyword4": "#DCDCAA", "Keyword5": "#B8D7A3", "Block0": "#C586C0", "Block1": "#D7BA7D",
}
DARK_FIXED = {
    "Selection": {"color": "#FFFFFF", "backgroundcolor": "#264F78", "backgroundcolort": "#3A5A7A"},
    "Search": {"color": "#000000", "backgroundcolor": "#E2C08D"},
    "HTMLTagHighlight": {"color1": "#4A3B5C", "color2": "#2E4A3A"},
    "XMLTagHighlight": {"color1": "#2E4A5C", "color2": "#2E4A3A"},
    "BraceHighlight": {"color": "#FFFFFF", "backgroundcolor": "#3A5F7F"},
    "FoldHighlighting": {"color": "#A0A0A0", "backgroundcolor": "#505050"},
    "FoldMark": {"color": "#C0C0C0", "backgroundcolor": "#2F4F2F"},
    "SyncEdit": {"color": "#9CDCFE", "backgroundcolor": "#1E3A4A"},
    "CursorLine": {"color": "#505050"},
    "HexViewGutter": {"color": "#569CD6"},
    "HexGutterCurrentLine": {"color": "#FFFFFF", "backgroundcolor": "#3A3A3A"},
    "HexViewHexadecimals": {"color": "#D4D4D4"},
    "HexViewANSI": {"color": "#CE9178"},
    "DiagnosticErrors": {"backgroundcolor": "#5A1D1D"},
    "DiagnosticWarnings": {"backgroundcolor": "#4D3B12"},
    "DiagnosticInformation": {"backgroundcolor": "#1D3557"},
    "DiagnosticHints": {"backgroundcolor": "#1E4030"},
    "DocMapPageArea": {"color": "#FFFFFF", "backgroundcolor": "#3A3A3A"},
}


def write_colour_themes():
    template = ET.parse(os.path.join(THEMES, "Windows.xml"))
    for name, (bg, fg, gutter, keyword, dark) in COLOUR_THEMES.items():
        root = ET.fromstring(ET.tostring(template.getroot()))
        root.set("description", ("Dark" if dark else "Light") + " colours of the theme " + name)
        for el in root:
            for attr, value in list(el.attrib.items()):
                if attr in ("backgroundcolor", "background") and value == "#FFFFFF":
                    el.set(attr, bg)
            if dark:
                if el.tag in DARK_TOKENS:
                    el.set("color", DARK_TOKENS[el.tag])
                for attr, value in DARK_FIXED.get(el.tag, {}).items():
                    el.set(attr, value)
        def put(tag, **attrs):
            el = root.find(tag)
            for k, v in attrs.items():
                el.set(k, v)
        put("Default", backgroundcolor=bg)
        put("Text", color=fg, backgroundcolor=bg)
        put("Keyword0", color=keyword)
        put("ControlCharacters", backgroundcolor=bg, **({"color": "#6A6A6A"} if dark else {}))
        put("LineHighlight", backgroundcolor=mix(bg, "#FFFFFF" if dark else "#3875D7", 0.07 if dark else 0.06))
        put("LeftMarginColor", background=gutter, text=mix(fg, gutter, 0.45),
            bookmark=mix(gutter, "#3875D7", 0.35))
        put("LeftMarginLine", color=mix(gutter, fg, 0.2))
        put("RightMarginLine", color=mix(bg, fg, 0.2))
        put("Bookmarks", backgroundcolor=mix(gutter, "#3875D7", 0.35))
        put("HexViewGutter", backgroundcolor=gutter)
        put("DocMapBackground", backgroundcolor=mix(bg, gutter, 0.5))
        ET.indent(root, "  ")
        with open(os.path.join(THEMES, name + ".xml"), "w", encoding="utf-8", newline="\n") as f:
            f.write(ET.tostring(root, encoding="unicode") + "\n")


if __name__ == "__main__":
    write_styles()
    write_pictures()
    write_colour_themes()
