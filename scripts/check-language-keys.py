#!/usr/bin/env python3
"""Checks that every interface text the sources look up is in both shipped language files.

The program asks its language files for texts by section and key, through many small helpers (LanguageText,
ReadText, Text, Lang, tables of rows, ...). Whatever the helper, the section and the key stand side by side in
the source: a section literal (or a constant naming one) followed by a key literal, as call arguments or as two
fields of a table row. This script finds every such pair whose section is a language section (one of the shipped
files' sections, or one a lookup helper is called with) and whose key has the form of a language key, adds the
keys that are built at run time from small tables (listed in BUILT below), and looks each up in
InstallData/Language/eng.ini and deu.ini the way the program does (sections and keys without regard to case, an
empty text counting as missing).

Where the program keeps a built-in English wording as a stand-in for the English file (STAND_INS), the English
file must carry the same words: a key can exist and still say the wrong thing (a bare caption for a question).

Every key the English file has must be in the German file as well (a text shown in English to a German user).

Prints each missing key with one place that looks it up and the English default found there, each stand-in
worded otherwise and each English key the German file lacks; exits 1 when there is any, 0 otherwise. With --list it prints every key found (section, key,
place, default) instead.
"""
import collections
import os
import re
import sys

ARGS = [a for a in sys.argv[1:] if not a.startswith('--')]
ROOT = os.path.abspath(ARGS[0] if ARGS else os.path.join(os.path.dirname(__file__), '..'))
SOURCE_DIRS = ('app', 'QvMemoControl', 'common', 'platform', 'tools')
LANGUAGE_FILES = ('InstallData/Language/eng.ini', 'InstallData/Language/deu.ini')

# The lookup helpers: a call of one of these with a section literal names a language section even when no shipped
# file has that section yet.
LOOKUP_CALLS = {
    'LanguageText', 'ReadText', 'ReadWideString', 'ReadActiveText', 'ActiveLanguageText', 'ReadLanguageValue',
    'LangText', 'Lang', 'Text', 'Tr', 'T', 'tr', 'text', 'WindowText', 'SessionsText', 'hint', 'item', 'caption',
}
# Calls that read or write the settings, never the language (their pairs are settings sections and names).
SETTINGS_CALLS = re.compile(r'^(Read|Write)(String|Bool|Integer|Int|Float|DateTime|Date|Time)$|^(SectionExists|'
                            r'ValueExists|DeleteKey|EraseSection|Setting\w*|BindCheck)$')
LANGUAGE_RECEIVER = re.compile(r'Language|Helper')
# Language sections that only tables name (rows whose lookup takes the section from the row).
TABLE_SECTIONS = {'home'}
KEY_FORM = re.compile(r'[A-Za-z]?\d+[A-Za-z]?')

STR = r'(?:u8|u|L)?"((?:[^"\\\n]|\\.)*)"'
WRAP = (r'(?:QStringLiteral|QLatin1String|QLatin1StringView|QString::fromLatin1|QString::fromUtf8|'
        r'QString::fromUtf16|QString|QStringView)')
LIT = r'(?:' + WRAP + r'\s*\(\s*' + STR + r'\s*\)|' + STR + r'(?:_s|_L1)?)'
LIT_RE = re.compile(LIT)
CONST_DEF = re.compile(r'\b(k[A-Z]\w*)\s*(?:\[\s*\])?\s*(?:=|\{|\()\s*' + LIT)
CHOICE = r'\w+\s*\?\s*' + LIT + r'\s*:\s*' + LIT
KEY_EXPR = (LIT + r'|\([^()]*\?[^()]*\)|' + CHOICE + r'|' + WRAP + r'\(\s*' + CHOICE + r'\s*\)'
            r'|QString::number\(\s*\d+\s*\)')
# The section is matched on its own and the key looked at ahead, so that a key literal can start the next pair
# ({"name", "Section", "Key"} holds two).
PAIR = re.compile(r'(?<![\w"])(?P<sec>' + LIT + r'|\bk[A-Z]\w*)(?=\s*,\s*(?P<key>' + KEY_EXPR + r')'
                  r'(?:\s*,\s*(?P<def>' + LIT + r'))?)')

# Keys built at run time: (file, section, how the keys are found in that file). 'array NAME': the literals of
# the array NAME's initialiser; 'rows NAME FIELD': field FIELD (0-based, string fields counted) of each row of the
# table NAME; 'calls NAME': the first literal argument of each call NAME(...) with a key and its default;
# 'first NAME': the first literal argument of each call NAME("K", ...) whatever follows; 'range A B': the numbers A to B;
# 'numbered': keys numbered as the controls are made (the English file's keys of the section, which the other
# languages must all have).
BUILT = [
    ('app/shell/EditorPopupMenu.cpp', 'PHP', 'rows kEncloseTexts 0'),
    ('app/shell/EditorPopupMenu.cpp', 'Hints', 'rows kMiniButtons 1'),
    ('app/search/bar/SearchFormTexts.cpp', 'FindReplace', 'array scopeKeys'),
    ('app/search/bar/SearchFormKeys.cpp', 'Messages', 'array keys'),
    ('app/shell/MainFormOpen.cpp', 'FTP', 'array keys'),
    ('app/language/SaveOverChange.cpp', 'Buttons', 'calls button'),
    ('app/shell/MainFormBookmarks.cpp', 'Bookmark', 'range 1000 1009'),
    ('app/shell/MainFormBookmarks.cpp', 'Bookmark', 'range 1010 1019'),
    ('app/shell/MainFormBookmarks.cpp', 'Menu', 'rows tail 1'),
    ('app/shell/MainFormNavigation.cpp', 'Hints', 'rows defs 2'),
    ('app/shell/MainFormLanguage.cpp', 'Buttons', 'range 200 216'),
    ('app/shell/MainFormTabs.cpp', 'Messages', 'array keys'),
    ('app/themes/WebColorForm.cpp', 'Html', 'array keys'),
    ('app/settings/OptionDialog.cpp', 'Options Side', 'rows kPages 2'),
    ('app/settings/OptionPageDisplay.cpp', 'Options Customize', 'range 134 140'),
    ('app/settings/OptionPageHighlight.cpp', 'Options EditMisc', 'rows kTargetTabs 0'),
    ('app/settings/OptionPageHighlight.cpp', 'Options EditMisc', 'array kTargetLabels'),
    ('app/settings/OptionPageFonts.cpp', 'Options Elements', 'rows pairs 3'),
    ('app/settings/OptionPageFonts.cpp', 'Options EditMisc', 'rows edits 2'),
    ('app/settings/OptionPageStyle.cpp', 'Options Customize', 'rows styles 1'),
    ('app/settings/OptionPageStyle.cpp', 'Options Customize', 'rows groups 1'),
    ('app/settings/OptionPageStyle.cpp', 'Options Customize', 'rows sizes 1'),
    ('app/settings/OptionPageStyle.cpp', 'Options Customize', 'range 134 140'),
    ('app/dialogs/CreateNewDocumentForm.cpp', 'Convert', 'rows kEntries 0'),
    ('app/commands/HexWrapMenus.cpp', 'Menu', 'rows kHexMenuTexts 1'),
    ('app/shell/MainFormPages.cpp', 'Tabs', 'rows kPageTexts 0'),
    ('app/search/bar/SearchFormTexts.cpp', 'FindReplace', 'array insertKeys'),
    ('app/themes/ElementList.cpp', 'Options Elements', 'first row'),
    ('app/themes/ElementList.cpp', 'Options Elements', 'first styleRow'),
    ('app/themes/ElementList.cpp', 'Options Elements', 'first colorRow'),
    ('app/themes/ElementList.cpp', 'Options Elements', 'first lineRow'),
    ('app/themes/ElementList.cpp', 'Options Elements', 'first diagnostics'),
    ('app/themes/ElementList.cpp', 'Options Elements', 'first hintWindow'),
    ('app/themes/ElementGrid.cpp', 'Misc', 'range 537 547'),
    ('app/themes/ThemesForm.cpp', 'Hints', 'range 400 409'),
    ('app/search/window/SearchModalForm.cpp', 'FindReplace', 'rows Tokens 0'),
    ('app/settings/OptionSearch.cpp', 'ContextHints', 'numbered'),
    ('app/commands/HexWrapMenus.cpp', 'Menu', 'rows HexCopyAsItems 1'),
    ('app/dialogs/MenuSearchForm.cpp', 'Addons', 'rows kAddonEntries 0'),
    ('app/dialogs/MenuSearchForm.cpp', 'Addons', 'rows kAddonEntries 1'),
    ('app/dialogs/MenuSearchForm.cpp', 'Addons', 'array kThemeStyleKeys'),
    ('app/dialogs/MenuSearchForm.cpp', 'Options Elements', 'array kThemeElementKeys'),
    ('app/dialogs/MenuSearchForm.cpp', 'Options Customize', 'array kThemeTabKeys'),
    ('app/settings/ToolItemForm.cpp', 'Misc', 'rows kPlaceholders 0'),
    ('app/settings/OptionPageTools.cpp', 'Options Customize', 'rows kToolbarChecks 0'),
    ('app/settings/OptionPageTools.cpp', 'Options Customize', 'range 194 197'),
    ('app/settings/OptionPagePrinting.cpp', 'Print', 'rows kPlaceholders 0'),
]


def read_ini(path):
    """Section -> key -> text, as the program's language table reads it: first entry wins, case ignored."""
    sections = {}
    current = None
    with open(path, encoding='utf-8-sig') as f:
        for line in f.read().splitlines():
            s = line.strip()
            if not s or s.startswith(';'):
                continue
            if s.startswith('[') and s.endswith(']'):
                current = sections.setdefault(s[1:-1].strip().lower(), {})
                continue
            if current is None or '=' not in s:
                continue
            key, text = s.split('=', 1)
            current.setdefault(key.rstrip().lower(), text.lstrip())
    return sections


# A string or character literal (to its closing quote or the line's end; an escape takes the next character, a
# line break too), or a comment. One expression pass: the character loop it replaces took 3 s of the suite's 5.
_LITERAL_OR_COMMENT = re.compile(r'"(?:[^"\\\n]|\\[\s\S])*\\?["\n]?|\'(?:[^\'\\\n]|\\[\s\S])*\\?[\'\n]?'
                                 r'|//[^\n]*|/\*/|/\*[\s\S]*?\*/|/\*[\s\S]*')
_NOT_NEWLINE = re.compile(r'[^\n]')


def _blank_comment(m):
    t = m.group(0)
    if t[0] in '"\'':
        return t
    if t[1] == '/':
        return ' ' * len(t)
    return _NOT_NEWLINE.sub(' ', t)


def strip_comments(text):
    """The text with comments blanked (lines kept), string and character literals left as they are."""
    return _LITERAL_OR_COMMENT.sub(_blank_comment, text)


def literal(match_text):
    m = LIT_RE.fullmatch(match_text.strip()) or LIT_RE.search(match_text)
    return next(g for g in m.groups() if g is not None) if m else None


def enclosing_call(text, pos):
    """The name (with its receiver) of the call or table whose parenthesis or brace holds pos."""
    depth, i = 0, pos - 1
    while i >= 0:
        c = text[i]
        if c in ')]}':
            depth += 1
        elif c in '([{':
            if depth == 0:
                j = i - 1
                while j >= 0 and text[j].isspace():
                    j -= 1
                k = j
                while k >= 0 and (text[k].isalnum() or text[k] in '_:.->'):
                    k -= 1
                return text[k + 1:j + 1]
            depth -= 1
        elif c == ';' and depth == 0:
            return ''
        i -= 1
    return ''


def initialiser(text, name):
    """The brace-enclosed initialiser of the array or table NAME (empty when not found)."""
    m = re.search(r'\b' + re.escape(name) + r'\s*(?:\(\s*\)\s*)?(?:\[[^\]]*\]\s*)*(?:=\s*)?\{', text)
    if not m:
        return ''
    depth, i = 0, m.end() - 1
    while i < len(text):
        depth += {'{': 1, '}': -1}.get(text[i], 0)
        if depth == 0:
            return text[m.end():i]
        i += 1
    return ''


def built_keys(text, how):
    kind, *rest = how.split()
    if kind == 'array':
        return [literal(m.group(0)) for m in LIT_RE.finditer(initialiser(text, rest[0]))]
    if kind == 'rows':
        field = int(rest[1])
        rows = re.findall(r'\{([^{}]*)\}', initialiser(text, rest[0]))
        keys = []
        for row in rows:
            fields = [literal(m.group(0)) for m in LIT_RE.finditer(row)]
            if len(fields) > field and fields[field]:
                keys.append(fields[field])
        return keys
    if kind == 'calls':
        # Calls of the helper with a key and its default: NAME("K", "D").
        call = re.compile(r'\b' + re.escape(rest[0]) + r'\(\s*(' + LIT + r')\s*,\s*' + LIT + r'\s*\)')
        return [literal(m.group(1)) for m in call.finditer(text)]
    if kind == 'first':
        call = re.compile(r'\b' + re.escape(rest[0]) + r'\(\s*(' + LIT + r')\s*,')
        return [literal(m.group(1)) for m in call.finditer(text)]
    if kind == 'range':
        return [str(n) for n in range(int(rest[0]), int(rest[1]) + 1)]
    raise ValueError(how)


def sources():
    for folder in SOURCE_DIRS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(ROOT, folder)):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(('.cpp', '.h')):
                    path = os.path.join(dirpath, name)
                    with open(path, encoding='utf-8', errors='replace') as f:
                        yield os.path.relpath(path, ROOT).replace(os.sep, '/'), strip_comments(f.read())


def looked_up_keys(files):
    """(section, key) -> [(place, English default)] for every lookup found."""
    texts = dict(sources())
    shipped = set()
    for table in files.values():
        shipped |= set(table)
    # Section constants: a file's own first, then one from any other file (a shared header's).
    file_consts, global_consts = {}, {}
    for path, text in texts.items():
        consts = file_consts.setdefault(path, {})
        for m in CONST_DEF.finditer(text):
            value = literal(text[m.start() + len(m.group(1)):m.end()])
            consts.setdefault(m.group(1), value)
            global_consts.setdefault(m.group(1), value)
    pairs = []
    for path, text in texts.items():
        consts = file_consts[path]
        for m in PAIR.finditer(text):
            sec = m.group('sec')
            section = literal(sec) if LIT_RE.fullmatch(sec) else consts.get(sec)
            if section is None:
                section = global_consts.get(sec)
            if not section:
                continue
            call = enclosing_call(text, m.start())
            name = re.split(r'\.|->|::', call)[-1]
            receiver = call[:len(call) - len(name)]
            if SETTINGS_CALLS.match(name) and not LANGUAGE_RECEIVER.search(receiver):
                continue
            keys = [literal(k.group(0)) for k in LIT_RE.finditer(m.group('key'))]
            number = re.fullmatch(r'QString::number\(\s*(\d+)\s*\)', m.group('key'))
            if number:
                keys = [number.group(1)]
            default = literal(m.group('def')) if m.group('def') else ''
            line = text.count('\n', 0, m.start()) + 1
            pairs.append((section, keys, name, default, '%s:%d' % (path, line)))
    language = set(shipped) | TABLE_SECTIONS
    for section, keys, name, default, place in pairs:
        if name in LOOKUP_CALLS and any(KEY_FORM.fullmatch(k) for k in keys):
            language.add(section.lower())
    found = collections.OrderedDict()
    for section, keys, name, default, place in pairs:
        if section.lower() not in language:
            continue
        for key in keys:
            if KEY_FORM.fullmatch(key) or name in LOOKUP_CALLS:
                found.setdefault((section, key), []).append((place, default))
    for path, section, how in BUILT:
        text = texts.get(path)
        if how == 'numbered':
            keys = list(files[LANGUAGE_FILES[0]].get(section.lower(), {})) if text and section in text else []
        else:
            keys = built_keys(text, how) if text is not None else []
        if how.startswith('range') and how.split()[1] not in text:
            keys = []
        if not keys:
            print('%s: no keys found for [%s] (%s); update BUILT' % (path, section, how))
            found.setdefault(('?', path), []).append((path, ''))
        for key in keys:
            found.setdefault((section, key), []).append((path, ''))
    return found


# Built-in English wordings that stand in for the English file ("Section/Key" -> text): the file must carry the
# same words, or the user reads something else than the program means (a bare caption instead of a question).
STAND_INS = ('app/search/SearchState.cpp', 'DefaultTexts')


def stand_in_texts():
    path, name = STAND_INS
    with open(os.path.join(ROOT, path), encoding='utf-8') as f:
        text = strip_comments(f.read())
    row = re.compile(r'\{\s*(?P<name>' + LIT + r')\s*,\s*(?P<text>' + LIT + r')\s*\}')
    texts = {}
    for m in row.finditer(initialiser(text, name)):
        section, _, key = literal(m.group('name')).partition('/')
        texts[(section, key)] = literal(m.group('text'))
    return path, texts


def main():
    files = {path: read_ini(os.path.join(ROOT, path)) for path in LANGUAGE_FILES}
    found = looked_up_keys(files)
    where, stand_ins = stand_in_texts()
    if not stand_ins:
        print('%s: no stand-in texts found; update STAND_INS' % where)
        return 1
    if '--list' in sys.argv:
        for (section, key), places in found.items():
            default = next((d for _, d in places if d), '')
            print('%s\t%s\t%s\t%s' % (section, key, places[0][0], default))
        return 0
    missing = 0
    for (section, key), places in found.items():
        if section == '?':
            missing += 1
            continue
        absent = [os.path.basename(p) for p, table in files.items()
                  if not table.get(section.lower(), {}).get(key.lower(), '')]
        if absent:
            missing += 1
            default = next((d for _, d in places if d), '')
            print('[%s] %s missing from %s (%s%s)' % (section, key, ', '.join(absent), places[0][0],
                                                      ', "%s"' % default if default else ''))
    english = files[LANGUAGE_FILES[0]]
    differing = 0
    for (section, key), text in stand_ins.items():
        found.setdefault((section, key), []).append((where, text))
        shipped = english.get(section.lower(), {}).get(key.lower(), '')
        if shipped and shipped != text:
            differing += 1
            print('[%s] %s in %s is "%s", the program means "%s" (%s)' % (section, key, LANGUAGE_FILES[0], shipped,
                                                                        text, where))
    # Every text the English file has, the German file has too: a key the English file carries is shown
    # somewhere, whether or not this script finds the place that looks it up.
    german = files[LANGUAGE_FILES[1]]
    untranslated = 0
    for section, keys in english.items():
        for key, text in keys.items():
            if text and not german.get(section, {}).get(key, ''):
                untranslated += 1
                print('[%s] %s of %s missing from %s ("%s")' % (section, key, os.path.basename(LANGUAGE_FILES[0]),
                                                              os.path.basename(LANGUAGE_FILES[1]), text))
    print('%d keys looked up, %d missing, %d worded otherwise, %d English keys without German' %
          (len(found), missing, differing, untranslated))
    return 1 if missing or differing or untranslated else 0


if __name__ == '__main__':
    sys.exit(main())
