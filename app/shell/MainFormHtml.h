// The pure parts of the Html menu's commands, for the main window and its tests.
#pragma once

#include "QvMemoControl/control/QvMemoKeyTypes.h"

#include <QString>
#include <QStringList>

#include <functional>

// The dialog commands: action, export name, macro code, closing length, enabling rule ('F' or 'C').
struct THtmlDialogCommand {
    const char* Action;
    const char* Export;
    TMacroCmd Macro;
    int Closing;
    char Rule;
};
const THtmlDialogCommand* HtmlDialogCommands(int& Count);

// The list form of whole Lines: the first line's indentation and "<Tag>", one item per line (its indentation,
// a tab, "<li>", the rest, "</li>"), the last line's indentation and "</Tag>"; CR LF between.
QString HtmlListForm(const QStringList& Lines, const QString& Tag);
// "<dl>", CR LF, TabSize blanks, "<dt><dd>", CR LF, "</dl>".
QString HtmlDefinitionList(int TabSize);
// The folder part of a document's file name; empty for a name without one (never saved).
QString HtmlDocumentFolder(const QString& FilePath);
// The name of Tidy's new document: "new" and the document's extension, in the document's folder (none for a
// document never saved); while Taken answers true for it, "new2", "new3", ...
QString TidyNewDocumentName(const QString& FilePath, const std::function<bool(const QString&)>& Taken = {});

// ---- the markup text commands (MainFormWebText.cpp)
// The PHP wrappings and the other inserts: menu item, language key ("" for none), template, closing length,
// each line.
struct TWebTextInsert {
    const char* Item;
    const char* Key;
    const char16_t* Text;
    int Closing;
    bool EachLine;
};
const TWebTextInsert* WebTextInserts(int& Count);
const TWebTextInsert* FindWebTextInsert(const char* Item);
// The PHPDoc tags of the DocBlock menu, in order (28).
const QStringList& PhpDocTags();
// The DocBlock of whole lines: "/*", then "* " + each line, then "*/", CR LF between.
QString DocBlockText(const QStringList& Lines);
// The Text to Html name of Path: up to the last "." of the file name (the whole path without one) + ".html",
// or, while Exists answers true, that base with a counter of 3, 6, ... digits (001, ..., 999, 001000).
QString TextToHtmlName(const QString& Path, const std::function<bool(const QString&)>& Exists);
// The Html to Text name: the file name only, its extension changed to ".txt".
QString HtmlToTextName(const QString& Path);
