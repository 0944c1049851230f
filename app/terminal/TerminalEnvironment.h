// What the terminal tabs take from the program: the active document, the projects panel's default folder,
// opening a file, the favourites editor, the toolbar images, the folder picker and the question dialog. The main
// window fills it when it is made; unset members fall back to built-in forms (tests set what they need).
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>

struct TTerminalEnvironment {
    // The full path of the active full editor's file; empty without one.
    std::function<QString()> ActiveDocumentPath;
    // Whether any of the document tab groups holds a tab.
    std::function<bool()> AnyDocumentOpen;
    // The default folder of the project the projects panel holds; empty while that panel does not exist.
    std::function<QString()> ProjectDefaultFolder;
    // Opens a file as a document (automatic code page, focused).
    std::function<void(const QString& Path)> OpenDocument;
    // The favourites editor over lines "name|folder"; true when the list was accepted (changed in place).
    std::function<bool(QStringList& Lines)> EditFavorites;
    std::function<QIcon(int Index)> ToolbarImage;
    // The panel toolbar's button size in pixels.
    std::function<int()> PanelToolbarSize;
    std::function<bool(QString& Folder)> SelectFolder;
    std::function<void(const QString& Url)> OpenUrl;
    // A Yes/No question; true for Yes.
    std::function<bool(const QString& Text)> AskYesNo;
    // A message box.
    std::function<void(const QString& Text)> ShowMessage;
    // A line for the debug trace (unset: none).
    std::function<void(const QString& Text)> Trace;
};

TTerminalEnvironment& TerminalEnvironment();
