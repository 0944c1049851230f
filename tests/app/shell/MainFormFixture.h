// A portable copy in a temporary folder for tests of the main window: <root>/copy/app is the program folder,
// <root>/copy the data folder, <root>/src the user files' source.
#pragma once

#include "app/shell/DataFolder.h"
#include "tests/support/TestPaths.h"
#include "app/shell/MainForm.h"
#include "app/shell/Trace.h"

#include "common/MemIni.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

struct TMainFormFixture : ::testing::Test {
    QTemporaryDir Dir;
    QString Data, App, Source;
    void SetUp() override {
        Data = Dir.path() + "/copy";
        App = Data + "/app";
        Source = Dir.path() + "/src";
        PutTestFile(Source + "/Data/StartOptions.ini", "[Misc]\r\nOnlyOneInstance=1\r\n");
        PutTestFile(Source + "/Version.ini", "");
        PutTestFile(App + "/Quillon.portable", "[Portable]\r\nInstallData=../../src\r\n");
        ResetDataFolderForTests();
        SetProgramFolderForTests(App);
        DetectInstalledMode();
        ClosingFlag = false;
        ExitPrepared = false;
    }
    // The shipped English file in the copy, chosen in the first start's settings (no chooser comes), for tests
    // that read the menus' captions.
    void ShipEnglish() {
        QFile f((QvTestSourceDir() + QStringLiteral("/InstallData/Language/eng.ini")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        PutTestFile(Source + "/Language/eng.ini", f.readAll());
        TMemIniFileW tmpl(App + "/_Quillon.ini", 1200);
        tmpl.WriteString("Customize", "Language", "eng.ini");
        tmpl.UpdateFile();
    }
    // The shipped HTML and CSS definitions in the copy, .html and .css files taking them (before Create).
    void ShipHtmlAndCss() {
        for (const char* f : {"html.syx", "html.ini", "html.json", "css.syx", "css.ini", "css.json"})
            PutTestFile(Source + "/Syntax/" + f, ReadTestFile(QvTestSourceDir() + "/InstallData/Syntax/" + f));
        TMemIniFileW tmpl(App + "/_Quillon.ini", 1200);
        tmpl.WriteString("FileExt", ".html", "Html");
        tmpl.WriteString("FileExt", ".css", "css");
        tmpl.WriteString("Html", "File", "html.syx");
        tmpl.WriteString("css", "File", "css.syx");
        tmpl.WriteString("Syntaxlist", "List", "Html|css");
        tmpl.WriteString("Syntaxlist", "Count", "2");
        tmpl.UpdateFile();
    }
    // The shipped abbreviation snippets in the user data folder (after Create; read on the first expansion).
    static void ShipSnippets() {
        PutTestFile(GetUserDataFolder() + "/Data/Snippets.ini",
                    ReadTestFile(QvTestSourceDir() + QStringLiteral("/InstallData/Data/Snippets.ini")));
    }
    // A created window whose questions are answered yes.
    std::unique_ptr<TMainForm> Create(const QStringList& Args = {}) {
        auto form = std::make_unique<TMainForm>(Args);
        form->OnConfirm = [](const QString&) { return true; };
        EXPECT_TRUE(form->FormCreate());
        return form;
    }
    void TearDown() override {
        SettingsIni.reset();
        ResetDataFolderForTests();
        TraceMode = 0;
    }
};

