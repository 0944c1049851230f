// The program's entry: start options, the single-instance hand-over, the application object and the main window.
#pragma once

#include <QString>
#include <QStringList>

// Runs the program and answers its exit code.
int QuillonMain(int argc, char** argv);

// The start options the entry reads from "/Data/StartOptions.ini" of the data folder (a missing file: single-
// instance mode off, built-in icon).
struct TStartOptions {
    bool FileExists = false;
    bool OnlyOneInstance = false;
    int AppIcon = -1;
};
TStartOptions ReadStartOptions(const QString& DataFolder);
// Single-instance mode: no "/multi" or "-multi" switch, the start options file exists and says so.
bool SingleInstanceMode(const QStringList& Arguments, const TStartOptions& Options);
// The chosen icon's path without extension: data folder + "/Data/icons/" + n; empty for the built-in icon.
QString AppIconPathFor(const QString& DataFolder, int AppIcon);
