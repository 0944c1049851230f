// The quick-insert trees' data and rules: the tree file (root element, "item" elements with text, imageIndex
// and selIndex, to any depth) with its reader and writer, and the activation rule of each tree as a pure
// function from the item's path to the snippet, its closing length and its caret offset.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QIODevice;

struct TQuickTreeNode {
    QString Text;
    int ImageIndex = 0;
    int SelIndex = 0;
    std::vector<TQuickTreeNode> Children;
};

struct TQuickTreeFile {
    QString Root;  // the document element's name
    QString App;   // its "app" attribute
    std::vector<TQuickTreeNode> Items;
};

// The deepest nesting the reader follows; deeper items stop the load with an error.
constexpr int kQuickTreeMaxDepth = 256;

// Reads Data into File. On an error the items read so far stay (each complete item and the open items up to
// the error), Error names the problem and Line its line; false then.
bool ReadQuickTree(const QByteArray& Data, TQuickTreeFile& File, QString* Error = nullptr, qint64* Line = nullptr);
// The writer's form: the XML declaration, the root with its "app", one element per line, nested elements
// indented by two blanks, items depth-first.
QByteArray WriteQuickTree(const TQuickTreeFile& File);
// Total items at every depth.
int QuickTreeCount(const std::vector<TQuickTreeNode>& Items);

// The five file-backed trees.
enum TQuickTreeKind { qtCSS, qtHTML, qtPHP, qtScript, qtXSLT };
struct TQuickTreeInfo {
    const char* FileName;   // in the data folder
    const char* Root;       // the document element
    int Icons;              // the icon count
    const char* FormName;   // the window's object name
    const char* Button;     // its toolbar button
    const char* Action;     // the action of that button
};
const TQuickTreeInfo& QuickTreeInfo(TQuickTreeKind Kind);

// One item of the path from the top-level item to the activated one.
struct TQuickTreePathItem {
    QString Text;
    int ImageIndex = 0;
};
using TQuickTreePath = QList<TQuickTreePathItem>;

// A rule's answer: Built with the snippet, the closing part's length as a non-positive number (only its
// absolute value counts) and the caret offset (-1: before the closing part); StayOpen keeps the window.
struct TQuickTreeSnippet {
    bool Built = false;
    QString Text;
    int SelFromEnd = 0;
    int CurFromBegin = -1;
    bool StayOpen = false;
};

// The CSS tree; Picker turns a "»" value into text (empty when cancelled); without it the value stays as is.
TQuickTreeSnippet CssTreeSnippet(const TQuickTreePath& Path, const std::function<QString(const QString&)>& Picker);
// The blanks a declaration inserted at column Column of row Row still needs to stand like the rule's other lines:
// the row above's indentation (one IndentUnit deeper after a "{"), less what already stands left of the caret.
// Empty when text stands left of the caret or no row above has text.
QString CssDeclarationIndent(const QStringList& Rows, int Row, int Column, const QString& IndentUnit);
TQuickTreeSnippet HtmlTreeSnippet(const TQuickTreePath& Path);
TQuickTreeSnippet PhpTreeSnippet(const TQuickTreePath& Path);
TQuickTreeSnippet XsltTreeSnippet(const TQuickTreePath& Path);
TQuickTreeSnippet ScriptTreeSnippet(const TQuickTreePath& Path);
// The declaration of a document type item of the HTML tree; empty for a name outside the table.
QString HtmlDocTypeDeclaration(const QString& Name);

// The user-script tree: the field name of an entry's text (empty for a category), then its snippet.
QString UserScriptFieldName(const QString& EntryText, bool Category);
TQuickTreeSnippet UserScriptSnippet(const QString& FieldName);
