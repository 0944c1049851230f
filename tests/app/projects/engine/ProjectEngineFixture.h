// A host stand-in for the project operations and a temporary project folder.
#pragma once

#include "app/projects/engine/ProjectManager.h"

#include "TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Scripts the answers that a project manager asks of its host and records the calls it makes, so a
// test can open, save and close projects without a user interface. Opened is the shared state:
// LoadFile adds to it, RemoveDocumentTab takes from it, and the document queries answer from it.
// The fixture after it adds a temporary folder with real files.
struct TStandInHost : IProjectHost {
    int PromptAnswer = 7;  // No
    int Prompts = 0;
    QStringList Messages;
    QStringList ClosedServers;
    QStringList Opened;  // documents "open" in the program
    QStringList Loaded;  // LoadFile calls
    QStringList Removed;
    QString SaveAs;      // the save dialog's answer; empty: Cancel
    bool Closing = false;

    int Prompt(const QString&, const QString& Text, int, int) override {
        ++Prompts;
        return PromptAnswer;
    }
    void ShowMessage(const QString& Text) override { Messages << Text; }
    bool ExecuteSaveDialog(QString& FileName, const QString&, const QString&) override {
        if (SaveAs.isEmpty()) return false;
        FileName = SaveAs;
        return true;
    }
    bool IsFileOpen(const QString& Path) override { return Opened.contains(Path); }
    void LoadFile(const QString& Path) override {
        Loaded << Path;
        Opened << Path;
    }
    QStringList GetAllOpenFiles() override { return Opened; }
    bool AnyDocumentOpen() override { return !Opened.isEmpty(); }
    void RemoveDocumentTab(const QString& Path) override {
        Removed << Path;
        // LoadFile appends without looking for duplicates, so one removal has to drop every entry
        // of the path.
        Opened.removeAll(Path);
    }
    void CloseLSPServer(const QString& Name, bool) override { ClosedServers << Name; }
    bool IsClosing() override { return Closing; }
};

class ProjectFolder : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString P(const QString& Rel) const { return Dir.path() + u'/' + Rel; }
    void Put(const QString& Rel, const QByteArray& Bytes) { PutTestFile(P(Rel), Bytes); }
    QByteArray Get(const QString& Rel) const { return ReadTestFile(P(Rel)); }
    // FF FE is the little-endian UTF-16 mark; the text bytes after it must have the same order.
    static QByteArray Utf16Bom(const QString& Text) { return QByteArray("\xFF\xFE") + Utf16(Text, false); }
};
