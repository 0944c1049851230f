// The clip library: one tree holding the user's text clips in folders, the abbreviation library and the
// snippet library, stored as three XML files ("clips2xml" / "item") in Data/Clips with one backup per file and
// session, and the shortcut list Keys.txt.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace Clips {

// A node's kind is its image index in the toolbar image list; the numbers are part of the file format.
enum TClipKind : int {
    ckFolder = 84,          // clip folder
    ckFolderOpen = 85,      // an expanded clip folder; never stored
    ckClip = 109,
    ckAbbrevRoot = 167,     // "Abbreviations"
    ckAbbrevFolder = 99,    // one syntax's abbreviations
    ckAbbrev = 149,
    ckSnippetRoot = 179,    // "Snippets"
    ckSnippet = 195,
    ckSnippetOther = 95,    // kept with the snippet library at the top level
};

// The stored form of clip texts holds no raw line breaks or tabs: CR LF is U+00A0 U+00BB U+00A0, TAB U+00A6.
QString EscapeClipText(const QString& Text);
QString UnescapeClipText(const QString& Text);
// The kind a stored "imageIndex" stands for (old codes 0..3 and an open folder become today's).
int KindFromStored(int ImageIndex);
bool IsAbbreviationKind(int Kind);
bool IsSnippetKind(int Kind);
bool IsFolderKind(int Kind);

}  // namespace Clips

namespace Clips {
// The data of one clip library node (the project tree has a TTreeData of its own).
struct TTreeData {
    QString FValueA;    // escaped text; "%sel%" where an old file split it in two
    QString FValueB;    // always empty after loading, written back as held
    QString FShortcut;  // key text of a clip or clip folder
};
}  // namespace Clips

struct TClipNode {
    QString Caption;
    int Kind = Clips::ckClip;
    Clips::TTreeData Data;
    TClipNode* Parent = nullptr;
    std::vector<std::unique_ptr<TClipNode>> Children;

    TClipNode* AddChild(const QString& Caption, int Kind);
    // Nodes of this subtree, this one first, depth first.
    int CountAll() const;
};

// One line of Keys.txt: a clip's "key|A+B|len(A)" or a clip folder's "key|caption|#n".
struct TClipKeyLine {
    int LineIndex = 0;  // 0-based line of the file
    QString Key;
    bool Folder = false;
    QString Text;      // clip: the stored text (A and B joined); folder: its caption
    int LengthA = 0;   // clip: where A ends in Text
    QString FolderId;  // folder: "#n"
};

namespace Clips {
// Keys.txt is written in UTF-8 with a byte-order mark; a file without one is read in the ANSI code page.
QList<TClipKeyLine> ReadKeysFile(const QString& FileName);
QList<TClipKeyLine> ParseKeysText(const QString& Text);
QString KeyLineText(const TClipKeyLine& Line);
// Writes through a temporary file and a rename; false with Error when it could not.
bool WriteKeysFile(const QString& FileName, const QStringList& Lines, QString* Error = nullptr);

// Reads the items of one library file under Parent. False when the file is no readable XML (a DTD counts as
// unreadable): Error then names the reader's message and ErrorLine its line. Valid says whether the root had
// at least one child item.
struct TReadResult {
    bool Ok = false;
    bool Valid = false;
    QString Error;
    qint64 ErrorLine = 0;
};
TReadResult ReadLibraryXml(const QByteArray& Data, TClipNode& Parent);
TReadResult ReadLibraryFile(const QString& FileName, TClipNode& Parent);
// The export form of a tree: Parent's children as the items of one library file, shortcuts left as held.
// Written through a temporary file and a rename; false with Error when it could not.
bool WriteLibraryFile(const QString& FileName, const TClipNode& Parent, QString* Error = nullptr);
}  // namespace Clips

// The three library files and Keys.txt of one clip folder, and the tree they hold.
class TClipLibrary {
public:
    explicit TClipLibrary(QString ClipFolder);

    // The invisible root; its children are the top-level nodes.
    TClipNode Root;

    // A library file that could not be read, to be told to the user once.
    struct TProblem {
        QString FileName;
        QString Error;
        qint64 Line = 0;
    };

    // Clears the tree and reads the three files in the order abbreviations, snippets, clips. The abbreviation
    // and snippet libraries fall back to their backup, then to a default root (which is written); a missing
    // Clips.XML imports the older one-file-per-clip format. An unreadable file is kept as ".broken" before a
    // backup replaces it; an unreadable Clips.XML marks the clip library as not loaded.
    QList<TProblem> Load();
    // The message that tells the user of an unreadable library once; Format is the language text with %1 the
    // file, %2 the line and %3 the reader's message.
    static QString ProblemMessage(const TProblem& Problem, const QString& Format);

    // Writes the tree to the three files and Keys.txt. The first save of a session copies each file that loaded
    // to its ".bak". UserChange false (a save nobody asked for) leaves a clip library that failed to load alone;
    // with it, the unreadable file is kept as "Clips.XML.broken" before the new one is written. Throws Exception
    // when a file cannot be written (the old file then stays).
    void Save(bool UserChange = true);

    // Builds the clip folders from index.txt and the per-clip INI files, then saves.
    void ImportOldClips();

    bool ClipsBroken() const { return FClipsBroken; }
    const QString& Folder() const { return FFolder; }
    QString FilePath(const QString& Name) const { return FFolder + u'/' + Name; }
    // The Keys.txt lines of the last save.
    const QStringList& KeyLines() const { return FKeyLines; }

private:
    QString FFolder;
    bool FBackupDone = false;
    bool FClipsBroken = false;
    // Which libraries loaded from their own file, so that a backup copies only a good file.
    bool FLoadedAbbrev = false, FLoadedSnippets = false, FLoadedClips = false;
    QStringList FKeyLines;

    void LoadSideLibrary(const QString& Name, const QString& RootCaption, int RootKind, bool& Loaded,
                         QList<TProblem>& Problems);
    void FillOldFolder(const QString& Dir, TClipNode& Parent);
};
