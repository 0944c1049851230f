// Files the tests write: raw bytes at a path (its folder made on the way) and text as UTF-16 bytes without a mark.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

inline QByteArray Utf16(const QString& s, bool bigEndian)
{
    QByteArray b;
    b.reserve(s.size() * 2);
    for (QChar c : s) {
        b += bigEndian ? char(c.unicode() >> 8) : char(c.unicode() & 0xFF);
        b += bigEndian ? char(c.unicode() & 0xFF) : char(c.unicode() >> 8);
    }
    return b;
}

// The whole file, or IfMissing when it cannot be read.
inline QByteArray ReadTestFile(const QString& path, const QByteArray& ifMissing = QByteArray())
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : ifMissing;
}

// False when the file could not be written whole.
inline bool WriteTestFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Writes the file or fails the current test.
inline void PutTestFile(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(WriteTestFile(path, bytes)) << path.toStdString();
}
