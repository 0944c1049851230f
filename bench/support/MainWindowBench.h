// A main window for the benchmarks: a portable copy in a temporary folder of its own (<dir>/copy/app the program
// folder, <dir>/copy the data folder), created with every question answered, its document questions answered No.
#pragma once

#include "app/shell/DataFolder.h"
#include "app/shell/MainForm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

struct TBenchMainWindow {
    QTemporaryDir Dir;
    std::unique_ptr<TMainForm> Form;
    explicit TBenchMainWindow(const QStringList& Arguments = {}) {
        const QString data = Dir.path() + QStringLiteral("/copy");
        QDir().mkpath(data + QStringLiteral("/app"));
        QDir().mkpath(Dir.path() + QStringLiteral("/src/Data"));
        QFile marker(data + QStringLiteral("/app/Quillon.portable"));
        if (marker.open(QIODevice::WriteOnly)) marker.write("[Portable]\r\nInstallData=../../src\r\n");
        marker.close();
        QFile version(Dir.path() + QStringLiteral("/src/Version.ini"));
        if (version.open(QIODevice::WriteOnly)) version.write("");
        version.close();
        ResetDataFolderForTests();
        SetProgramFolderForTests(data + QStringLiteral("/app"));
        DetectInstalledMode();
        Form = std::make_unique<TMainForm>(Arguments);
        Form->OnConfirm = [](const QString&) { return true; };
        Form->FormCreate();
        Form->DocumentCommands()->Prompt = [](const QString&, const QString&, int) { return mrNo; };
    }
    // Shown, its first events processed.
    void Show() {
        Form->show();
        QApplication::processEvents();
    }
};

// The benchmarks never destroy their window (it cannot outlive the application, which the benchmark main
// destroys first); its folder goes at the end.
inline void RemoveBenchWindowFolder(TBenchMainWindow* Window) {
    if (!Window) return;
    Window->Dir.setAutoRemove(false);
    QDir(Window->Dir.path()).removeRecursively();
}
