// Read access to a syntax definition's companion INI file through the profile functions.
#pragma once

#include <QString>
#include <QStringList>

// Values of any length; a missing file reads as empty.
class TSyntaxIni
{
public:
    explicit TSyntaxIni(const QString& fileName) : FFileName(fileName) {}

    const QString& FileName() const { return FFileName; }
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // Key names of section.
    void ReadSection(const QString& section, QStringList& keys) const;
    // The key=value lines of section.
    void ReadSectionValues(const QString& section, QStringList& lines) const;

private:
    QString FFileName;
};
