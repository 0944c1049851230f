// A temporary data folder with its own Quillon.ini and colour theme files for the theme tests.
#pragma once

#include "app/themes/ThemeStore.h"
#include "common/MemIni.h"
#include "common/QvUnicodeStrings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

struct TThemesFixture : ::testing::Test {
    QTemporaryDir Dir;
    QString Data;
    std::unique_ptr<TMemIniFileW> Ini;

    void SetUp() override {
        Data = Dir.path();
        QDir().mkpath(Data + Themes::ColorThemesFolder);
        LoadIni(QString());
    }
    // Writes Text as the settings file (UTF-16 LE with its mark, as the program writes it) and loads it.
    void LoadIni(const QString& Text) {
        QFile f(IniPath());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xFF\xFE");
        f.write(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
        f.close();
        Ini = std::make_unique<TMemIniFileW>(IniPath(), 1200);
    }
    QString IniPath() const { return Data + QStringLiteral("/Quillon.ini"); }
    // Writes a colour theme file below "Syntax color themes" (or at Path when it holds a "/").
    QString WriteTheme(const QString& Name, const QByteArray& Xml) const {
        const QString path = Name.contains(u'/') ? Name : Data + Themes::ColorThemesFolder + Name + QStringLiteral(".xml");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Xml);
        return path;
    }
    int Int(const QString& Section, const QString& Key, int Default = -12345) const {
        return Ini->ReadInteger(Section, Key, Default);
    }
    QString Str(const QString& Section, const QString& Key) const { return Ini->ReadString(Section, Key, QString()); }
    QStringList Keys(const QString& Section) const {
        TElWideStringList list;
        Ini->ReadSectionValues(Section, list);
        QStringList out;
        for (std::int64_t i = 0; i < list.GetCount(); ++i) out << list.Get(i);
        return out;
    }
};
