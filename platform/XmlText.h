#pragma once

#include <QString>

// Text as XML 1.0 can carry it: tab, CR, LF and the characters from U+0020 on, without U+FFFE/U+FFFF and lone
// surrogates. Every other character becomes U+FFFD, so that what a writer puts out always reads again.
QString XmlCarriableText(const QString& Text);
