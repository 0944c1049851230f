// The style sheet's preview pages: the selector page (one line of sample markup per rule's selector, labelled
// with the selector's kind) and the sample file page (a chosen HTML file with the sheet in its head). Pure text
// builders; the caller finds the rule heads and writes the page. Every text taken from the sheet is HTML-escaped
// where it goes into markup, and "</style" in the sheet is written "<\/style", so a sheet from anywhere cannot
// open script in the page.
#pragma once

#include <QString>
#include <QStringList>

class TCssSelectorSampler {
public:
    // The anchor sample's address (a setting, [Preview] CssAnchorAddress).
    explicit TCssSelectorSampler(QString AnchorAddress = QStringLiteral("#"));

    // The line for one selector ("" when it samples nothing); plain tags are sampled once per sampler.
    QString SelectorLine(const QString& Selector);
    // The opening and closing texts of a tag token ("p.intro": tag p, class intro) with an attribute text.
    void SampleTags(const QString& Token, QString& Open, QString& Close, const QString& Attribute) const;

    // The selector page of Sheet (the lines of its text) for the selector texts of its rules (each may hold a
    // list "a, b"); Folder: the sheet's folder for the base line.
    QString SelectorPage(const QString& Sheet, const QString& Folder, const QStringList& RuleSelectors);

private:
    QString FAnchor;
    QStringList FUsedTagList;
};

// The selector texts of the rules of Sheet: each rule head's text before its "{" (a head without "{" continues on
// the following lines up to the brace or an empty line). Comments are skipped.
QStringList CssRuleSelectors(const QString& Sheet);
// The selector texts of the rules the editor's fold data heads at HeadRows (ascending rows of Lines): the head
// line's text before its first "{"; a head without "{" goes on with the following lines up to the one holding the
// brace or an empty line, and a selector list broken after a "," on the lines above is taken along. At-rules
// ("@media ...") head no rule of their own.
QStringList CssRuleSelectorsAt(const QStringList& Lines, const QList<int>& HeadRows);
// The sample file page: Sample with the sheet in its head (after "</head", or a head made after "<html ...>"),
// else Sample unchanged.
QString CssSamplePage(const QString& Sample, const QString& Sheet, const QString& Folder);
// The sheet as it may stand inside a style element.
QString CssForStyleElement(const QString& Sheet);
