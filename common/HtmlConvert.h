// The "Html to Text" converter: one left-to-right pass that turns known tags and entities into line
// breaks, quotation marks, list markers and tabs, drops every other tag and all comments, and keeps the rest.
#pragma once

#include <QObject>
#include <QString>

class THtmlToText : public QObject {
public:
    explicit THtmlToText(QObject* AOwner = nullptr) : QObject(AOwner) {}
    ~THtmlToText() override = default;

    // The plain text of sHtml (lines ending with CR LF). Never fails: unterminated comments and tags drop
    // the rest of the text except its line breaks, unknown entities stay as text.
    QString Convert(const QString& sHtml) const;
};
