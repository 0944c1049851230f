// The separate document window's menu tree and the pure rules of its Format items: which encoding item stands
// for which code page and mark, what choosing one or a line-break item does, and panel 1's line-break label.
#pragma once

#include <QList>
#include <QString>

// One row of the menu tree: a top menu (level 0), an item or a submenu (the rows after it one level deeper), or
// a separator ("-"). Action: the window's action it shows; "main:Name" the main window's; empty: its own click.
struct TExternalMenuRow {
    int Level = 0;
    const char* Name = "";
    const char* Action = "";
    const char* Section = "Menu";
    const char* Key = "";
};
const QList<TExternalMenuRow>& ExternalMenuTree();

// The encoding items in menu order, with their code page (0: the system's ANSI one) and mark.
struct TEncodingItem {
    const char* Name;
    int CodePage;
    bool Bom;
};
const QList<TEncodingItem>& ExternalEncodingItems();
// The item that stands for the document's state (an 8-bit document and other code pages: ANSI).
QString EncodingItemOf(int CodePage, bool Bom);

// What choosing an encoding item does: nothing (already the document's state), refused (a Unicode item for a
// binary document: ANSI gets the mark), or the encoding is set.
enum TEncodingChoice { ecNothing, ecRefused, ecSet };
TEncodingChoice EncodingChoice(const QString& Item, const QString& Current, bool Binary);

// The line-break item of a type (0 CR LF, 1 LF, 2 CR; the mixed kinds count as their base) and back.
QString NewlineItemOf(int Type);
int NewlineTypeOf(const QString& Item);
// Panel 1: its text up to the first blank (all of it without one), a blank and the label.
QString NewlinePanelText(const QString& Panel, const QString& Label);
// Choosing a line-break item marks the document modified only when it has more than one line.
inline bool NewlineMarksModified(int LineCount) { return LineCount > 1; }
