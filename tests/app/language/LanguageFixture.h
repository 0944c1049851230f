// A data folder with language files for the tests: <root>/Language/*.ini, its User defined/ folder and
// _list.ver (UTF-16 LE with its mark).
#pragma once

#include "tests/support/TestFiles.h"

#include <QTemporaryDir>

struct TLanguageFolder {
    QTemporaryDir Dir;
    QString Root = Dir.path();
    void Put(const QString& Relative, const QByteArray& Utf8) const { PutTestFile(Root + u'/' + Relative, Utf8); }
    void Language(const QString& Name, const QByteArray& Utf8) const { Put(QStringLiteral("Language/") + Name, Utf8); }
    void List(const QString& Text) const {
        PutTestFile(Root + QStringLiteral("/Language/_list.ver"), QByteArray("\xFF\xFE") + Utf16(Text, false));
    }
};
