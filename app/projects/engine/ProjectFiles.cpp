/*
 * Reads and writes the three files of a project: the project file with its bracketed blocks, the
 * XML file of the project tree and the ini file of settings. Reading turns stored paths into
 * absolute ones against the project folder, and writing makes them relative again where the caller
 * asks for it. The tree reader fills a node tree and, along the way, the lists of local and remote
 * files. One table of command sections drives both the reading and the writing of the settings.
 * Files that cannot be read or written and XML that does not parse are reported as
 * EProjectFileError.
 */
#include "ProjectFiles.h"

#include "ProjectPaths.h"

#include "common/MemIni.h"
#include "common/QvIniFiles.h"
#include "platform/AnsiCodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <charconv>
#include <cstring>
#include <functional>

namespace ProjectFiles {

namespace {

QString CannotRead(const QString& FileName, const QString& Why) {
    return QStringLiteral("Cannot read the project file \"%1\": %2").arg(FileName, Why);
}

QByteArray ReadAll(const QString& FileName) {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) throw EProjectFileError(CannotRead(FileName, f.errorString()));
    QByteArray b = f.readAll();
    // readAll returns whatever it got and reports no failure itself, so the error state is checked
    // afterwards; otherwise a broken read would pass for a shorter project.
    if (f.error() != QFileDevice::NoError) throw EProjectFileError(CannotRead(FileName, f.errorString()));
    return b;
}

// A path line holding a control character names no file the project can keep: no file name holds a NUL, and the
// tree file (XML) cannot carry the others, so such a line would open as one file and save as another.
bool HoldsControl(const QString& Line) {
    // Everything below U+0020 counts, a tab inside the line too. Tabs at either end are gone by
    // then, since ParseProjectFile trims the line first.
    for (const QChar c : Line)
        if (c.unicode() < 0x20) return true;
    return false;
}

}  // namespace

// ---- project file ----

QString DecodeProjectFile(const QByteArray& Bytes) {
    // The byte order mark picks the encoding and is cut off before decoding. Bytes without a mark
    // are taken as text in the ANSI code page, even if they happen to be UTF-8, which is why
    // EncodeProjectFile puts a mark before its UTF-8.
    if (Bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(Bytes.mid(3));
    if (Bytes.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringDecoder::Utf16LE);
        return d(QByteArrayView(Bytes).sliced(2));
    }
    if (Bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringDecoder::Utf16BE);
        return d(QByteArrayView(Bytes).sliced(2));
    }
    return AnsiCodePage::ToUnicode(Bytes);
}

// Walks the lines with one flag per block. The flags do not exclude each other: after [TreeState]
// a late [Files] sets files while state stays set, and the order of the tests below (files, open,
// state) then decides where the line goes. Headers must match exactly, case included, apart from
// blanks around them.
TProjectFileBlocks ParseProjectFile(const QString& Text, const QString& Folder) {
    TProjectFileBlocks b;
    bool files = false, settings = false, open = false, state = false;
    const QStringList lines = Text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line == u"[Files]") {
            // Once [Settings] is the current block, a [Files] header changes nothing and the lines
            // after it still count as settings lines.
            if (!files && !settings) files = true;
            continue;
        }
        if (line == u"[Settings]") {
            if (!settings) {
                settings = true;
                files = false;
            }
            continue;
        }
        if (line == u"[OpenFiles]") {
            if (!open) {
                open = true;
                files = settings = false;
            }
            continue;
        }
        if (line == u"[TreeState]") {
            if (!state) {
                state = true;
                files = settings = open = false;
            }
            continue;
        }
        // (Only the tree state's own line may hold anything; a block header after it, such as a late [Files],
        // makes its lines paths again, which are checked.)
        if (line.isEmpty() || ((!state || files || open || settings) && HoldsControl(line))) continue;
        // A line that comes out as a folder (a lone "." or "/") names no file: it would not save back.
        const QString path = files || open ? MakeAbsolutePath(line, Folder) : QString();
        if ((files || open) && path.endsWith(u'/')) continue;
        // A project lists a file once; a second line for it would be gone after a save.
        if (files) {
            // Entries are compared as absolute paths and with regard to case, and the first one
            // keeps its place in the list.
            if (!b.Files.contains(path)) b.Files << path;
        } else if (open) {
            if (!b.OpenFiles.contains(path)) b.OpenFiles << path;
        }
        else if (state) {
            // The last non-empty line of the block wins. HasTreeState tells a stored state from
            // none at all; a block with only empty lines leaves it unset.
            b.TreeState = line;
            b.HasTreeState = true;
        }
        // This test stands apart from the chain above. If several lines follow [Settings], the
        // last one becomes the settings path.
        if (settings) b.Settings = MakeAbsolutePath(line, Folder);
    }
    return b;
}

// Relative lines are resolved against the folder the project file lies in, not against the current
// directory.
TProjectFileBlocks ReadProjectFile(const QString& FileName) {
    return ParseProjectFile(DecodeProjectFile(ReadAll(FileName)), ExtractFileDir(FileName));
}

// Puts the blocks in the order settings, open files, tree state, and writes the paths just as they
// are handed in, so the caller has to make them relative beforehand. No [Files] block is written;
// the project's files are carried by the tree file.
QString ProjectFileText(const QString& SettingsPath, const QStringList& OpenFiles, const QString& TreeState) {
    QString t = QStringLiteral("[Settings]\r\n") + SettingsPath + QStringLiteral("\r\n\r\n[OpenFiles]\r\n");
    for (const QString& f : OpenFiles) t += f + QStringLiteral("\r\n");
    t += QStringLiteral("\r\n[TreeState]\r\n") + TreeState + QStringLiteral("\r\n");
    return t;
}

// Tries the ANSI code page and converts back to see whether anything was lost. One character
// outside the code page makes the whole file UTF-8 with a byte order mark: with code page 1252 a
// name with an umlaut stays ANSI, while a Cyrillic name switches to UTF-8. DecodeProjectFile tells
// the two forms apart by the mark.
QByteArray EncodeProjectFile(const QString& Text) {
    const QByteArray ansi = AnsiCodePage::FromUnicode(Text);
    if (AnsiCodePage::ToUnicode(ansi) == Text) return ansi;
    return QByteArray("\xEF\xBB\xBF") + Text.toUtf8();
}

// Passes the message of a failed save on under this unit's own exception type, so callers need to
// catch only EProjectFileError for reading and writing alike.
void WriteFileAtomic(const QString& FileName, const QByteArray& Bytes) {
    try {
        QvIniDetail::SaveFileAtomic(FileName, Bytes);
    } catch (const Exception& e) {
        throw EProjectFileError(e.Message());
    }
}

// ---- tree file ----

QString TreeFileName(const QString& ProjectFile) { return ChangeFileExt(ProjectFile, QStringLiteral(".XML")); }

namespace {
// A folder does not count as a file, and neither does a link whose target is gone, because
// QFileInfo follows links.
bool IsExistingFile(const QString& Path) {
    const QFileInfo fi(Path);
    return fi.exists() && !fi.isDir();
}
}  // namespace

// Builds the tree in one pass over the XML. The tree is emptied at the start but the two lists are
// only appended to, so they should come in empty. On an XML error the tree and both lists are left
// empty and an exception is thrown.
void ParseTreeFile(const QByteArray& Xml, const QString& Folder, TProjectTree& Tree, QStringList& FileList,
                   QStringList& RemoteList) {
    Tree.Clear();
    QXmlStreamReader r(Xml);
    // With namespace processing off, a name with an undeclared prefix is no error. Attributes are
    // therefore matched by their full name as written.
    r.setNamespaceProcessing(false);
    // Qt's reader resolves no external entities; an undeclared entity stops it with an error.
    int depth = 0;               // elements open below the document element
    bool sawRoot = false;
    TProjectNode* parent = nullptr;  // the node whose children the next items are
    // Holds the parent to return to for each open element, null for a top-level one, so its size
    // equals depth.
    std::vector<TProjectNode*> stack;
    bool firstTop = true;
    while (!r.atEnd()) {
        const auto tok = r.readNext();
        if (tok == QXmlStreamReader::StartElement) {
            if (!sawRoot) {
                // The first element is the document element. It is skipped whatever its name, gets
                // no node and is not counted in depth.
                sawRoot = true;
                continue;
            }
            ++depth;
            // One pass over the attributes, in whatever order they stand.
            QStringView textV, fileV, serverV, imageV;
            bool hasImage = false;
            // The views taken from these attributes only borrow their text, so attrs has to stay
            // alive, and the reader must not move on, until the last of them has been used further
            // down.
            const QXmlStreamAttributes attrs = r.attributes();
            for (const QXmlStreamAttribute& at : attrs) {
                const QStringView name = at.qualifiedName();
                if (name == u"text")
                    textV = at.value();
                else if (name == u"file")
                    fileV = at.value();
                else if (name == u"server")
                    serverV = at.value();
                else if (name == u"imageIndex") {
                    imageV = at.value();
                    hasImage = true;
                }
            }
            // One leading star is dropped from the caption and from the path: "*main.c" becomes
            // "main.c", and "**a" becomes "*a".
            if (textV.startsWith(u'*')) textV = textV.mid(1);
            if (fileV.startsWith(u'*')) fileV = fileV.mid(1);
            const QString text = textV.toString();
            // The image index starts at -1 and keeps that value when the attribute is missing or
            // is no number and nothing below marks the node as a file.
            TProjectNode* n = parent ? parent->AddChild(text, -1) : Tree.AddTopLevel(text, -1);
            n->Data = std::make_unique<TTreeData>();
            if (!parent && firstTop) {
                // The first top-level item becomes the root whatever its imageIndex says; later
                // top-level items go by their attribute.
                n->ImageIndex = ProjectNodeKind::Root;
                firstTop = false;
            } else if (hasImage) {
                bool ok = false;
                const int v = imageV.toInt(&ok);
                if (ok) n->ImageIndex = v;
            }
            const QString fileText = fileV.toString();
            const QString file = MakeAbsolutePath(fileText, Folder);
            n->Data->FPath = file;
            // An empty "file" is the project folder itself (a remote-only file, a folder): no local file.
            if (!fileText.isEmpty() && (n->ImageIndex == ProjectNodeKind::File || IsExistingFile(file))) {
                // A node marked as a file stays one and is listed even when the disk no longer has
                // it. With any other mark the disk decides, and it is asked only in that case.
                n->ImageIndex = ProjectNodeKind::File;
                FileList << file;
            }
            if (!serverV.isEmpty()) {
                n->Data->FServerPath = serverV.toString();
                // A server path is enough to make the node a file. An item with both attributes
                // filled ends up in both lists.
                n->ImageIndex = ProjectNodeKind::File;
                RemoteList << n->Data->FServerPath;
            }
            // Pushed for every item, the childless ones too, because each end tag pops one entry.
            stack.push_back(parent);
            parent = n;
        } else if (tok == QXmlStreamReader::EndElement) {
            // At depth 0 this is the end of the document element, for which nothing was pushed;
            // going on would read from an empty stack.
            if (depth == 0) continue;
            --depth;
            parent = stack.back();
            stack.pop_back();
        }
    }
    if (r.hasError()) {
        // The error may come after many items were read. Dropping them all keeps a caller from
        // taking half a tree for the project and saving it back.
        Tree.Clear();
        FileList.clear();
        RemoteList.clear();
        throw EProjectFileError(QStringLiteral("The project tree file is not valid XML (line %1): %2")
                                    .arg(r.lineNumber())
                                    .arg(r.errorString()));
    }
}

namespace {

// A byte buffer that grows in large steps (the tree file of a big project is megabytes of short appends).
struct TBytes {
    // B.size() is the room allotted and N the number of bytes in use. What lies beyond N has no
    // meaning until it is written or cut off by Take.
    QByteArray B;
    qsizetype N = 0;
    // Counts K bytes as used and returns where they begin; the caller must fill them or lower N
    // again. The pointer holds only until the next call, which may move the buffer. With 256 bytes
    // allotted, 250 used and 10 wanted, the new size is the larger of 512 and 4356.
    char* Room(qsizetype K) {
        if (N + K > B.size()) B.resize(std::max<qsizetype>(B.size() * 2, N + K + 4096));
        char* p = B.data() + N;
        N += K;
        return p;
    }
    // S must not point into B itself, since Room may move the buffer before the copy.
    void Put(const char* S, qsizetype K) { std::memcpy(Room(K), S, size_t(K)); }
    // For string literals: the length is known from the array type, and K - 1 leaves out the
    // closing zero.
    template <qsizetype K>
    void Put(const char (&S)[K]) { Put(S, K - 1); }
    void Put(char C) { *Room(1) = C; }
    void Put(const QByteArray& A) { Put(A.constData(), A.size()); }
    void Number(int V) {
        // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out of
        // space. to_chars writes no closing zero, hence the length from r.ptr.
        char buf[16];
        const auto r = std::to_chars(buf, buf + sizeof buf, V);
        Put(buf, r.ptr - buf);
    }
    // Cuts off the unused room and gives the buffer away. N is not reset, so the object must not
    // be written to afterwards.
    QByteArray Take() {
        B.resize(N);
        return std::move(B);
    }
};

// Attribute text in UTF-8 as the XML writer of Qt escapes it; other control characters, which XML 1.0 cannot
// hold, are left out.
void AppendEscaped(TBytes& Out, QStringView Text) {
    const qsizetype n = Text.size();
    const char16_t* t = Text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        // Runs of plain characters straight into the buffer.
        {
            // Reserves one byte for each character left, which suffices because only ASCII is
            // copied here, and gives back the unused part after the run. For "a&b" three bytes are
            // reserved, "a" is written and two are returned before the "&" is escaped.
            const qsizetype room = n - i;
            char* d = Out.Room(room);
            char* const start = d;
            while (i < n) {
                const char16_t u = t[i];
                if (u < 0x20 || u >= 0x80 || u == u'&' || u == u'<' || u == u'>' || u == u'"') break;
                *d++ = char(u);
                ++i;
            }
            Out.N -= room - (d - start);
            if (i >= n) break;
        }
        const char16_t c = Text[i].unicode();
        if (c >= 0x80) {
            qsizetype e = i;
            while (e < n && Text[e].unicode() >= 0x80) ++e;
            // The whole run of non-ASCII characters is converted at once, so that the two halves
            // of a surrogate pair are never encoded separately. U+FFFE and U+FFFF are removed
            // because XML 1.0 does not allow them.
            QString run = Text.mid(i, e - i).toString();
            run.remove(QChar(0xFFFE));
            run.remove(QChar(0xFFFF));
            Out.Put(run.toUtf8());
            // Steps back by one because the loop's own ++i follows.
            i = e - 1;
            continue;
        }
        switch (c) {
        case u'&': Out.Put("&amp;"); break;
        case u'<': Out.Put("&lt;"); break;
        case u'>': Out.Put("&gt;"); break;
        case u'"': Out.Put("&quot;"); break;
        // Tabs and line breaks are written as character references, since an XML reader turns raw
        // ones in an attribute value into blanks.
        case u'\t': Out.Put("&#9;"); break;
        case u'\n': Out.Put("&#10;"); break;
        case u'\r': Out.Put("&#13;"); break;
        // The run above has taken all plain characters, so what arrives here is a control
        // character and is dropped.
        default:
            if (c >= 0x20) Out.Put(char(c));
        }
    }
}

// Writes nodes recursively into a shared buffer. Out and Base are references, so both must outlive
// the writer. BasePlain states that the base folder passed the check in TreeFileXml, without which
// FilePath does not take its short way.
struct TTreeWriter {
    TBytes& Out;
    const QString& Base;  // the project folder followed by "/"
    bool Relative;
    bool BasePlain;

    void Indent(int Depth) { std::memset(Out.Room(Depth * 2), ' ', size_t(Depth * 2)); }

    void FilePath(const QString& Path) {
        // Inside the folder: "./" and the rest, written in place (this runs for every file of the project).
        if (Relative && BasePlain && Path.size() > Base.size() && Path.startsWith(Base)) {
            // With the base "/work/app/" the path "/work/app/src/a.c" leaves "src/a.c" and is
            // written as "./src/a.c". If the rest fails PlainParts, MakeRelativePath does the work
            // instead.
            const QStringView rest = QStringView(Path).mid(Base.size());
            if (ProjectPaths::PlainParts(rest)) {
                Out.Put("./");
                AppendEscaped(Out, rest);
                return;
            }
        }
        AppendEscaped(Out, MakeRelativePath(Path, Base, Relative));
    }

    void Item(const TProjectNode& n, int Depth) {
        const bool file = n.ImageIndex == ProjectNodeKind::File;
        // A path ending in "/" is the project folder that ParseTreeFile stores for an empty "file"
        // attribute. It is written as empty again, so a remote-only file does not gain a local
        // path by being loaded and saved.
        const bool local = file && n.Data && !n.Data->FPath.isEmpty() && !n.Data->FPath.endsWith(u'/');
        Indent(Depth);
        Out.Put("<item text=\"");
        AppendEscaped(Out, n.Text);
        Out.Put("\" file=\"");
        if (local) FilePath(n.Data->FPath);
        Out.Put("\" server=\"");
        if (file && n.Data) AppendEscaped(Out, n.Data->FServerPath);
        Out.Put("\" selIndex=\"");
        // A file repeats its own index, the root keeps the root's, and every other node gets the
        // selected-folder index. ParseTreeFile does not read this attribute back.
        Out.Number(file ? n.ImageIndex
                        : n.ImageIndex == ProjectNodeKind::Root ? ProjectNodeKind::Root
                                                                : ProjectNodeKind::FolderSelected);
        Out.Put("\" imageIndex=\"");
        Out.Number(n.ImageIndex);
        Out.Put('"');
        bool children = false;
        for (const auto& c : n.Children) {
            // Sync folders are left out together with everything below them, at this level and at
            // the top.
            if (c->ImageIndex == ProjectNodeKind::SyncFolder) continue;
            // The start tag stays open until the first child that is really written. A node with
            // nothing but sync folders below it is therefore closed in place like an empty one.
            if (!children) {
                Out.Put(">\n");
                children = true;
            }
            Item(*c, Depth + 1);
        }
        if (children) {
            Indent(Depth);
            Out.Put("</item>\n");
        } else {
            Out.Put("/>\n");
        }
    }
};

}  // namespace

QByteArray TreeFileXml(const TProjectTree& Tree, const QString& AppName, const QString& Folder, bool Relative) {
    // Written directly, in the layout of Qt's XML stream writer (two blanks per level, empty elements closed in
    // place): the stream writer took ten times as long as writing the bytes.
    TBytes out;
    // About the size it will take (a line of a hundred-odd bytes per node), so that it is not copied as it grows.
    struct Counter {
        // Counts a node and all its descendants, taking leaves without a further call. Sync
        // folders are counted although they are not written, which only makes the estimate larger.
        static qsizetype Of(const TProjectNode& n) {
            qsizetype c = 1;
            for (const auto& k : n.Children) c += k->Children.empty() ? 1 : Of(*k);
            return c;
        }
    };
    qsizetype nodes = 0;
    for (const auto& n : Tree.TopLevel) nodes += Counter::Of(*n);
    // Sets the room, not the used length, which is still 0. A root with three files counts as 4
    // nodes and gets 4 * 160 + 256 = 896 bytes; if that falls short, the buffer grows.
    out.B.resize(nodes * 160 + 256);
    out.Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tree2xml app=\"");
    AppendEscaped(out, AppName);
    out.Put('"');
    const QString base = Folder + u'/';
    // The folder has to be absolute and its inner part has to pass PlainParts: "/work/app/" is
    // tested as "work/app". A base of just "/" has no parts to test and is accepted.
    TTreeWriter w{out, base, Relative,
                  base.startsWith(u'/') && (base.size() == 1 || ProjectPaths::PlainParts(QStringView(base).mid(1).chopped(1)))};
    bool any = false;
    for (const auto& n : Tree.TopLevel) {
        if (n->ImageIndex == ProjectNodeKind::SyncFolder) continue;
        if (!any) {
            out.Put(">\n");
            any = true;
        }
        w.Item(*n, 1);
    }
    if (any)
        out.Put("</tree2xml>\n");
    else
        out.Put("/>\n");
    return out.Take();
}

// ---- settings file ----

QString ListValue(const QStringList& List) {
    // Every entry is followed by a bar, the last one too: "a" and "b" give "a|b|". SplitList skips
    // the empty piece after the last bar. An empty entry is lost on the way, and one containing a
    // bar comes back as two.
    QString s;
    for (const QString& e : List) s += e + u'|';
    return s;
}

QStringList SplitList(const QString& Value) { return Value.split(u'|', Qt::SkipEmptyParts); }

std::unique_ptr<TMemIniFileW> OpenSettings(const QString& FileName) {
    QFile f(FileName);
    // Opens the file only to find out whether it can be read, so that an unreadable one is
    // reported here with its reason. A file that does not exist passes, as for a project without
    // settings yet.
    if (f.exists() && !f.open(QIODevice::ReadOnly))
        throw EProjectFileError(QStringLiteral("Cannot read the project settings file \"%1\": %2")
                                    .arg(FileName, f.errorString()));
    f.close();
    return std::make_unique<TMemIniFileW>(FileName, 1200);
}

namespace {

// Ties an ini section to the four project fields stored in it, through pointers to members, so
// that one loop can serve all sections.
struct TCommandSection {
    const char* Name;
    QString TQvProject::*Command;
    QString TQvProject::*Args;
    QString TQvProject::*InitDir;
    QStringList TQvProject::*Files;
};

// Name is the section. The keys inside are the same for each row, so the build command stands in
// [Build] under the key "Compiler" as well. A new row is both read and written without further
// code.
const TCommandSection kCommandSections[] = {
    {"Compiler", &TQvProject::FCompiler, &TQvProject::FCompilerArgs, &TQvProject::FCompilerInitDir,
     &TQvProject::FCompileFiles},
    {"CompilerDebug", &TQvProject::FCompilerDebug, &TQvProject::FCompilerDebugArgs,
     &TQvProject::FCompilerDebugInitDir, &TQvProject::FCompileDebugFiles},
    {"Build", &TQvProject::FBuild, &TQvProject::FBuildArgs, &TQvProject::FBuildInitDir, &TQvProject::FBuildFiles},
    {"BuildDebug", &TQvProject::FBuildDebug, &TQvProject::FBuildDebugArgs, &TQvProject::FBuildDebugInitDir,
     &TQvProject::FBuildDebugFiles},
    {"User1", &TQvProject::FUser1, &TQvProject::FUser1Args, &TQvProject::FUser1InitDir, &TQvProject::FUser1Files},
    {"User2", &TQvProject::FUser2, &TQvProject::FUser2Args, &TQvProject::FUser2InitDir, &TQvProject::FUser2Files},
    {"Command1", &TQvProject::FCommand1, &TQvProject::FCommand1Args, &TQvProject::FCommand1InitDir,
     &TQvProject::FCommand1Files},
    {"Command2", &TQvProject::FCommand2, &TQvProject::FCommand2Args, &TQvProject::FCommand2InitDir,
     &TQvProject::FCommand2Files},
    {"Command3", &TQvProject::FCommand3, &TQvProject::FCommand3Args, &TQvProject::FCommand3InitDir,
     &TQvProject::FCommand3Files},
};

inline QString L(const char* s) { return QString::fromLatin1(s); }

}  // namespace

// Fills P and X from the ini, with a default for each missing key. P must already know its folder,
// against which stored paths are resolved. Servers are appended to the server list without
// clearing it, so P should come in with an empty one.
void ReadSettings(TMemIniFileW& Ini, TQvProject& P, TSettingsExtras& X) {
    const QString folder = P.Folder();
    auto str = [&](const char* s, const char* k) { return Ini.ReadString(L(s), L(k), QString()); };
    auto boolean = [&](const char* s, const char* k, bool d) { return Ini.ReadBool(L(s), L(k), d); };
    auto integer = [&](const char* s, const char* k, int d) { return Ini.ReadInteger(L(s), L(k), d); };

    // A file without this key counts as level 1, while WriteSettings always stores 0, so the value
    // tells the two apart.
    X.FolderLevel = integer("Misc", "FolderLevel", 1);
    for (const TCommandSection& c : kCommandSections) {
        P.*c.Command = str(c.Name, "Compiler");
        P.*c.Args = str(c.Name, "CompilerArg");
        P.*c.InitDir = str(c.Name, "CompilerInitDir");
        P.*c.Files = SplitList(str(c.Name, "Files"));
    }
    P.FViewer = str("Viewer", "Viewer");
    P.FViewerArgs = str("Viewer", "ViewerArgs");
    P.FViewerInitDir = str("Viewer", "ViewerInitDir");
    P.FViewerAsDos = boolean("Viewer", "ViewerAsDos", false);

    const int count = integer("LSP", "Count", 0);
    // Points at servers owned by the project's list. The pointers stay valid while that list
    // grows, because only the owning pointers move, not the objects.
    std::vector<TLSPServerOptions*> noPathList;
    for (int i = 0; i < count; ++i) {
        const QString sec = QStringLiteral("LSP%1").arg(i);
        auto s = [&](const char* k) { return Ini.ReadString(sec, L(k), QString()); };
        const QString name = s("ServerName");
        // The first section without a name ends the list, so a Count that is too high adds no
        // empty servers.
        if (name.isEmpty()) break;
        auto o = std::make_unique<TLSPServerOptions>();
        o->LSPServerName = name;
        o->LSPServerPath = s("ServerPath");
        o->LSPServerInitDir = s("ServerInitDir");
        o->LSPArguments = s("Arguments");
        o->LSPEnvironment = SplitDelimitedText(s("Environment"));
        o->LSPExtensions = SplitList(s("Extensions"));
        // The command line is on by default, so a section without transport keys describes a
        // server on standard handles. EnsureTransport only acts when all three are off.
        o->LSPCommandline = Ini.ReadBool(sec, L("Commandline"), true);
        o->LSPSocketClient = Ini.ReadBool(sec, L("SocketClient"), false);
        o->LSPSocketServer = Ini.ReadBool(sec, L("SocketServer"), false);
        o->LSPHost = s("Host");
        o->LSPPort = Ini.ReadInteger(sec, L("Port"), 2080);
        o->LSPInitOptions = s("InitOptions");
        o->LSPPathList = s("PathList");
        o->LSPEnableLogFile = Ini.ReadBool(sec, L("EnableLogFile"), false);
        o->LSPLogCommunication = Ini.ReadBool(sec, L("LogCommunication"), true);
        o->LSPLogserverMessages = Ini.ReadBool(sec, L("LogServerMessages"), false);
        o->LSPLogFile = s("LogFile");
        o->EnsureTransport();
        // The fallback folder depends on RootPath, which is read further down, so these servers
        // are only noted here and get their folder at the end.
        if (o->LSPPathList.isEmpty()) noPathList.push_back(o.get());
        P.FLSPServerList.push_back(std::move(o));
    }
    P.FLSPShowErrors = boolean("LSP", "ShowErrors", true);
    P.FLSPShowWarnings = boolean("LSP", "ShowWarnings", true);
    P.FLSPShowInformation = boolean("LSP", "ShowInformation", true);
    P.FLSPShowHints = boolean("LSP", "ShowHints", true);

    P.FVersion = integer("Project", "Version", 1);
    P.FOutputParseString = str("Project", "ParseString");

    auto path = [&](const char* k) {
        const QString v = str("Options", k);
        // An empty value must stay empty; made absolute it would turn into the project folder and
        // look like a chosen one.
        return v.isEmpty() ? QString() : MakeAbsolutePath(v, folder);
    };
    P.FDefaultRootDir = path("RootPath");
    P.FDefaultPath = path("TreePath");
    P.FAddNewToProject = boolean("Options", "AddNewToProject", false);
    P.FAddOpenToProject = boolean("Options", "AddOpenToProject", false);
    P.FRemoveClosedFromProject = boolean("Options", "RemoveClosedFromProject", false);
    P.FMarkProjectFiles = boolean("Options", "MarkProjectFiles", false);
    // The colour passes through a signed integer in both directions. A value with the top bit set
    // is stored as a negative number, 0xFFFFFFFF as -1, and comes back unchanged.
    P.FMarkProjectFilesColor = quint32(integer("Options", "MarkProjectFilesColor", int(kDefaultMarkProjectFilesColor)));
    P.FSyncFolderList = SplitList(str("Options", "SyncFolders"));
    P.FConvertBackup = boolean("Options", "ConvertBackup", false);
    P.FConvertEncodeBOM = boolean("Options", "ConvertEncodeBOM", false);
    P.FConvertFromEncodeIndex = integer("Options", "ConvertFromEncodeIndex", 4);
    P.FConvertToEncodeIndex = integer("Options", "ConvertToEncodeIndex", 1);
    P.FConvertNewlineIndex = integer("Options", "ConvertNewlineIndex", 0);
    P.FWarnIfEncodingDiffer = boolean("Options", "WarnEnabled", false);
    P.FCodePage = integer("Options", "WarnCodePage", AnsiCodePage::SystemAnsiCodePage());
    P.FBOM = boolean("Options", "WarnBOM", false);
    P.FNewlineIndex = integer("Options", "WarnNewlineIndex", 0);
    P.FSaveAllFilesBeforeBuild = boolean("Options", "SaveOpenFilesBeforeBuild", false);
    // Goes into X rather than the project; it is stored by WriteClosingKeys, not by WriteSettings.
    X.LastActive = path("LastActive");
    X.Profile = integer("Misc", "Profile", 0);

    // A server without folders gets the project's root folder, else the project file's folder, as its workspace
    // (the section's own name is no folder).
    const QString root = P.FDefaultRootDir.isEmpty() ? folder : P.FDefaultRootDir;
    for (TLSPServerOptions* o : noPathList) o->LSPPathList = root;
}

// Sets the keys in Ini and leaves saving it to the caller. Section and key names must match those
// in ReadSettings, since a key that differs would silently read back as its default.
void WriteSettings(TMemIniFileW& Ini, const TQvProject& P, bool Relative) {
    const QString folder = P.Folder();
    auto ws = [&](const QString& s, const char* k, const QString& v) { Ini.WriteString(s, L(k), v); };
    auto wb = [&](const QString& s, const char* k, bool v) { Ini.WriteBool(s, L(k), v); };
    auto wi = [&](const QString& s, const char* k, int v) { Ini.WriteInteger(s, L(k), v); };
    const QString misc = L("Misc"), viewer = L("Viewer"), project = L("Project"), options = L("Options"),
                  lsp = L("LSP");

    wi(misc, "FolderLevel", 0);
    for (const TCommandSection& c : kCommandSections) {
        const QString sec = L(c.Name);
        ws(sec, "Compiler", P.*c.Command);
        ws(sec, "CompilerArg", P.*c.Args);
        ws(sec, "CompilerInitDir", P.*c.InitDir);
        ws(sec, "Files", ListValue(P.*c.Files));
    }
    ws(viewer, "Viewer", P.FViewer);
    ws(viewer, "ViewerArgs", P.FViewerArgs);
    ws(viewer, "ViewerInitDir", P.FViewerInitDir);
    wb(viewer, "ViewerAsDos", P.FViewerAsDos);
    wi(project, "Version", P.FVersion);
    ws(project, "ParseString", P.FOutputParseString);
    // Both folders are stored relative to the project folder if Relative is set; ReadSettings
    // makes them absolute again.
    ws(options, "RootPath", MakeRelativePath(P.FDefaultRootDir, folder, Relative));
    ws(options, "TreePath", MakeRelativePath(P.FDefaultPath, folder, Relative));
    wb(options, "AddNewToProject", P.FAddNewToProject);
    wb(options, "AddOpenToProject", P.FAddOpenToProject);
    wb(options, "RemoveClosedFromProject", P.FRemoveClosedFromProject);
    // Sections are numbered from LSP0. If the list has become shorter, higher sections already in
    // Ini are not removed here; Count keeps ReadSettings from reaching them.
    wi(lsp, "Count", int(P.FLSPServerList.size()));
    for (size_t i = 0; i < P.FLSPServerList.size(); ++i) {
        const TLSPServerOptions& o = *P.FLSPServerList[i];
        const QString sec = QStringLiteral("LSP%1").arg(i);
        ws(sec, "ServerName", o.LSPServerName);
        ws(sec, "ServerPath", o.LSPServerPath);
        ws(sec, "ServerInitDir", o.LSPServerInitDir);
        ws(sec, "Arguments", o.LSPArguments);
        ws(sec, "Environment", o.LSPEnvironment.isEmpty() ? QString() : JoinDelimitedText(o.LSPEnvironment));
        ws(sec, "Extensions", ListValue(o.LSPExtensions));
        wb(sec, "Commandline", o.LSPCommandline);
        wb(sec, "SocketClient", o.LSPSocketClient);
        // The same rule as EnsureTransport, applied to the written value only because the options
        // are const here: with no transport set, the server socket is stored as on.
        wb(sec, "SocketServer", o.LSPSocketServer || (!o.LSPCommandline && !o.LSPSocketClient));
        ws(sec, "Host", o.LSPHost);
        wi(sec, "Port", o.LSPPort);
        ws(sec, "InitOptions", o.LSPInitOptions);
        ws(sec, "PathList", o.LSPPathList);
        wb(sec, "EnableLogFile", o.LSPEnableLogFile);
        wb(sec, "LogCommunication", o.LSPLogCommunication);
        wb(sec, "LogServerMessages", o.LSPLogserverMessages);
        ws(sec, "LogFile", o.LSPLogFile);
    }
    wb(lsp, "ShowErrors", P.FLSPShowErrors);
    wb(lsp, "ShowWarnings", P.FLSPShowWarnings);
    wb(lsp, "ShowInformation", P.FLSPShowInformation);
    wb(lsp, "ShowHints", P.FLSPShowHints);
    wb(options, "WarnEnabled", P.FWarnIfEncodingDiffer);
    wi(options, "WarnCodePage", P.FCodePage);
    wb(options, "WarnBOM", P.FBOM);
    wb(options, "SaveOpenFilesBeforeBuild", P.FSaveAllFilesBeforeBuild);
    wi(options, "WarnNewlineIndex", P.FNewlineIndex);
    wb(options, "MarkProjectFiles", P.FMarkProjectFiles);
    wi(options, "MarkProjectFilesColor", int(P.FMarkProjectFilesColor));
    ws(options, "SyncFolders", ListValue(P.FSyncFolderList));
    wb(options, "ConvertBackup", P.FConvertBackup);
    wb(options, "ConvertEncodeBOM", P.FConvertEncodeBOM);
    wi(options, "ConvertFromEncodeIndex", P.FConvertFromEncodeIndex);
    wi(options, "ConvertToEncodeIndex", P.FConvertToEncodeIndex);
    wi(options, "ConvertNewlineIndex", P.FConvertNewlineIndex);
}

// Stores only the last active file and the conversion choices and leaves all other keys in Ini as
// they are. The conversion keys are also written by WriteSettings, so a renamed key has to be
// changed in both places and in ReadSettings.
void WriteClosingKeys(TMemIniFileW& Ini, const TQvProject& P, const QString& LastActive, bool Relative) {
    const QString options = L("Options");
    Ini.WriteString(options, L("LastActive"), MakeRelativePath(LastActive, P.Folder(), Relative));
    Ini.WriteBool(options, L("ConvertBackup"), P.FConvertBackup);
    Ini.WriteBool(options, L("ConvertEncodeBOM"), P.FConvertEncodeBOM);
    Ini.WriteInteger(options, L("ConvertFromEncodeIndex"), P.FConvertFromEncodeIndex);
    Ini.WriteInteger(options, L("ConvertToEncodeIndex"), P.FConvertToEncodeIndex);
    Ini.WriteInteger(options, L("ConvertNewlineIndex"), P.FConvertNewlineIndex);
}

}  // namespace ProjectFiles
