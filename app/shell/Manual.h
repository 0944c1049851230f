// The manual the program ships: HTML pages made from docs/manual at build time, beside the program (Help/) or
// in an installation's share/quillon/Help.
#pragma once

#include <QString>

// The manual's folder, empty when it is not there.
QString ManualFolder();
// What to open for a help topic (an old help page's name such as "keyboardshortcuts.htm", a manual page's
// name, or empty for the contents): a page's file, or a file address with the place in the page; empty without
// a manual.
QString ManualPage(const QString& Topic);
