// The post tool's request: a form post of the tool's parameter line, the chosen text and the document's path
// put into it, sent by libcurl with the client's Accept and agent headers.
#pragma once

#include <QString>

namespace Tools {

// The body line: the first [CurrentDocument], else [CurrentSelection], else [CurrentWord] becomes Text and the
// first [FilePath] becomes FilePath, each inserted percent-encoded so a text with "&" or "=" stays one value.
QString HttpPostBody(const QString& Param, const QString& Text, const QString& FilePath);

struct THttpPostResult {
    bool Ok = false;
    QString Answer;  // the answer body decoded by its charset (UTF-8 when it names none)
    QString Error;   // "<class> : <message>" on failure
};

// Posts the body to Url (application/x-www-form-urlencoded). Redirects stay on the address's own scheme.
THttpPostResult HttpPost(const QString& Url, const QString& Body);

}  // namespace Tools
