#!/usr/bin/env python3
"""Checks the links of the shipped manual and the help topics the program opens.

Usage: check-manual-links.py HELP_FOLDER [SOURCE_ROOT]

Every href and src of every page in HELP_FOLDER that is not a web or mail address must name a file of the
manual, and a place in a page (#name) must be an id or name of that page. The help topics the program maps to
manual pages (kManualTopics in app/shell/Help.cpp) and the pages the start page's help links name
(app/startpage/QvWebFormUnit.cpp) must exist as well. Prints each broken link; exits 1 when there is any.
"""
import html.parser
import os
import re
import sys


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.links, self.ids = [], set()

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name in ('href', 'src') and value is not None:
                self.links.append(value)
            if name in ('id', 'name') and value:
                self.ids.add(value)


def read_pages(folder):
    pages = {}
    for name in sorted(os.listdir(folder)):
        if name.endswith('.htm') or name.endswith('.html'):
            p = Page()
            with open(os.path.join(folder, name), encoding='utf-8') as f:
                p.feed(f.read())
            pages[name] = p
    return pages


def target_ok(pages, folder, page, link):
    path, _, anchor = link.partition('#')
    name = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
    if not os.path.isfile(os.path.join(folder, name)):
        return False
    return not anchor or (name in pages and anchor in pages[name].ids)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    folder = sys.argv[1]
    root = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), '..')
    if not os.path.isfile(os.path.join(folder, 'index.htm')):
        print('%s: no index.htm' % folder)
        return 1
    pages = read_pages(folder)
    broken, checked = 0, 0
    for page, p in pages.items():
        for link in p.links:
            if re.match(r'^(https?|mailto):', link):
                continue
            checked += 1
            if not target_ok(pages, folder, page, link):
                broken += 1
                print('%s: broken link %s' % (page, link))
    # The topics the program opens.
    with open(os.path.join(root, 'app/shell/Help.cpp'), encoding='utf-8') as f:
        help_cpp = f.read()
    table = help_cpp[help_cpp.index('kManualTopics[]'):]
    table = table[:table.index('};')]
    topics = dict(re.findall(r'\{"([^"]+)",\s*"([^"]+)"\}', table))
    if not topics:
        print('app/shell/Help.cpp: no topics found in kManualTopics')
        return 1
    for topic, link in topics.items():
        checked += 1
        if not target_ok(pages, folder, 'index.htm', link):
            broken += 1
            print('Help.cpp: topic %s goes to %s, which is not there' % (topic, link))
    with open(os.path.join(root, 'app/startpage/QvWebFormUnit.cpp'), encoding='utf-8') as f:
        start = f.read()
    for topic in re.findall(r'\b(?:help|local)\((?:"[^"]*",\s*)?"([^"?]*\??[^"]+)"', start):
        name = topic.lstrip('?').lower()
        checked += 1
        if name not in topics and name not in pages:
            broken += 1
            print('QvWebFormUnit.cpp: start page topic %s is no manual page' % topic)
    print('%d links checked, %d broken' % (checked, broken))
    return 1 if broken else 0


if __name__ == '__main__':
    sys.exit(main())
