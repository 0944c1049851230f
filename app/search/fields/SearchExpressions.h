// The library of named regular expressions, "<data folder>/Data/Expressions.XML": a root element with nested
// "item" elements. Readers go by position only: every element below the root, in document order (an element, its
// children, then its next sibling), is one entry; groups become entries with empty patterns. Missing attributes
// read as empty.
#pragma once

#include <QString>

#include <vector>

struct TSavedExpression {
    QString Caption;  // attribute text
    QString Find;     // attribute find
    QString Replace;  // attribute replace
};

// A missing file or one that is no well-formed XML gives no entries at all.
std::vector<TSavedExpression> ReadSavedExpressions(const QString& FileName);
// The file's place below a data folder.
QString SavedExpressionsFile(const QString& DataFolder);
