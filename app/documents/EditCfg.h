// .editorconfig files: finding them from a document's folder upward, caching them, matching section patterns and
// handing the merged properties to the document's editor.
#pragma once

#include "platform/DateTime.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct TProperties {
    // What an "unset" value leaves in the properties of one file until the files are merged: it takes back the
    // value of a file further up (the merged result holds it as empty or -1).
    static const QString& Unset() { static const QString u = QStringLiteral("\x01unset"); return u; }
    static constexpr int kUnsetSize = -2;
    // indent_size = tab: the indentation is one tab, as wide as tab_width.
    static constexpr int kTabSize = -3;
    bool Root = false;
    QString Indent_style;
    int Indent_size = -1;
    int Tab_width = -1;
    QString End_of_line;
    QString Charset;
    QString Trim_trailing_whitespace;
    QString Insert_final_newline;
};

// What the resolver hands the properties to (the document editor).
class IEditorConfigTarget {
public:
    virtual ~IEditorConfigTarget() = default;
    virtual QString EditorConfigFilePath() const = 0;
    virtual void ClearEditorConfigProperties() = 0;
    virtual void SetEdCfg_IndentStyle(const QString& Value) = 0;
    virtual void SetEdCfg_IndentSize(int Value) = 0;
    virtual void SetEdCfg_TabWidth(int Value) = 0;
    virtual void SetEdCfg_EndOfLine(const QString& Value) = 0;
    virtual void SetEdCfg_Charset(const QString& Value) = 0;
    virtual void SetEdCfg_TrimTrailingWhitespace(const QString& Value) = 0;
    virtual void SetEdCfg_InsertFinalNewline(const QString& Value) = 0;
};

// Whether Pattern matches Name (positions of the matcher count from 1 in the rules; here it is all internal).
bool GlobMatch(const QString& Pattern, const QString& Name);

class TEditorConfigFile {
public:
    explicit TEditorConfigFile(const QString& Path);
    const QStringList& ConfigFile() const { return FConfigFile; }
    // Re-reads the lines when the file changed, then adds the properties of the sections that match DocPath.
    void GetProperties(const QString& DocPath, TProperties& Props);
    bool FileChanged() const;

    TDateTime FileTimeStamp = 0;
    bool IsRoot = false;
    QString szPath;

private:
    void Read();
    QStringList FConfigFile;
};

class TEditorConfig {
public:
    // Collects the properties for the target's file path and hands them over; always 0.
    int ReadPropertiesFor(IEditorConfigTarget* Target);
    TEditorConfigFile* GetConfigFile(const QString& Path);
    static void ClearProperties(TProperties& P) { P = TProperties(); }
    // The last file read.
    TEditorConfigFile* FConfigFile = nullptr;
    std::size_t CachedFileCount() const { return FConfigFileList.size(); }

private:
    std::vector<std::unique_ptr<TEditorConfigFile>> FConfigFileList;
};
