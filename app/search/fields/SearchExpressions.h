// The library of named regular expressions, "<data folder>/Data/Expressions.XML": a root element with nested
// "item" elements. Readers go by position only: every element below the root, in document order (an element, its
// children, then its next sibling), is one entry, so nested elements come back as entries at the same level.
// Missing attributes read as empty. One reader serves the find bar's and the find window's expression menus and
// the workbench's library.
//
// Samples: files the workbench wrote before the version mark stored each line break as U+00A0; files marked
// <regex version="2"> keep real line breaks (as character references) and a no-break space as itself. Entries hold
// samples with CR LF breaks either way.
#pragma once

#include <QString>

#include <vector>

struct TSavedExpression {
    QString Caption;  // attribute text
    QString Find;     // attribute find
    QString Replace;  // attribute replace
    QString Sample;   // attribute sample, line breaks as CR LF
    int ImageIndex = 109;   // 109: an expression; any other number: a group entry
    QString Id;       // attribute id as read
    bool IsExpression() const { return ImageIndex == 109; }
};

// The image of an entry from its stored attribute: 0-4, 84, 85 and 109 are expressions (109); a missing attribute
// or one that is no number reads as an expression too; any other number is kept.
int SavedExpressionImage(const QString& Attribute);

// Reads the file into Entries. False with Error set when it is missing (Missing true) or no well-formed XML;
// Entries then holds what was read before the fault.
bool ReadSavedExpressions(const QString& FileName, std::vector<TSavedExpression>& Entries, QString* Error = nullptr,
                          bool* Missing = nullptr);
// The menus' form: a missing file or one that is no well-formed XML gives no entries at all.
std::vector<TSavedExpression> ReadSavedExpressions(const QString& FileName);
// Writes the entries as <regex version="2"> with one "item" each, replacing the file safely (a temporary file
// renamed over it). Group entries are written with empty texts. Characters XML cannot carry (controls other than
// tab and line breaks, lone surrogates) are written as U+FFFD. False with Error when the file cannot be written.
bool WriteSavedExpressions(const QString& FileName, const std::vector<TSavedExpression>& Entries,
                           QString* Error = nullptr);
// The file's place below a data folder.
QString SavedExpressionsFile(const QString& DataFolder);
