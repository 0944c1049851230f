// The clip library files: reading and writing the three XML libraries, Keys.txt and the older format.
#include "ClipLibrary.h"

#include "common/MemIni.h"
#include "platform/AnsiCodePage.h"
#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

const QString kLineMark = QStringLiteral("\u00A0\u00BB\u00A0");
const QChar kTabMark = QChar(0x00A6);

// A byte order mark decides the decoding and is cut off before the text is returned. Data without
// one is taken as ANSI, even if its bytes happen to be UTF-8.
QString TextOfBomOrAnsi(const QByteArray& Data) {
    if (Data.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(Data.mid(3));
    if (Data.startsWith("\xFF\xFE") || Data.startsWith("\xFE\xFF")) {
        QStringDecoder dec(Data.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return dec.decode(Data.mid(2));
    }
    return AnsiCodePage::ToUnicode(Data);
}

// CR LF and LF both end a line. The empty piece after a final break is dropped, so "a\r\nb\r\n"
// gives two lines and an empty text gives none. Empty lines further up stay, which keeps line
// indexes in step with the file.
QStringList LinesOf(const QString& Text) {
    QString t = Text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = t.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Ok tells whether the file could be opened. An empty file therefore yields an empty array with Ok
// true, and a missing one an empty array with Ok false.
QByteArray ReadAll(const QString& FileName, bool* Ok = nullptr) {
    QFile f(FileName);
    const bool ok = f.open(QIODevice::ReadOnly);
    if (Ok) *Ok = ok;
    return ok ? f.readAll() : QByteArray();
}

// Writes through a temporary file in the same folder and a rename, so the old file survives a failure.
bool WriteFileAtomic(const QString& FileName, const QByteArray& Data, QString* Error) {
    QSaveFile f(FileName);
    // The target is replaced only by commit(). When opening, writing or a short write stops the
    // chain earlier, the QSaveFile is destroyed uncommitted and its temporary file is discarded.
    if (!f.open(QIODevice::WriteOnly) || f.write(Data) != Data.size() || !f.commit()) {
        if (Error) *Error = f.errorString();
        return false;
    }
    return true;
}

// Turns a failed write into an exception, so the steps after it in Save or LoadSideLibrary don't
// run.
void WriteOrThrow(const QString& FileName, const QByteArray& Data) {
    QString error;
    if (!WriteFileAtomic(FileName, Data, &error))
        throw Exception(QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(FileName), error));
}

// Keeps an unreadable library beside the one that replaces it.
void KeepBroken(const QString& FileName) {
    if (!QFileInfo::exists(FileName)) return;
    const QString broken = FileName + QStringLiteral(".broken");
    // QFile::rename doesn't overwrite an existing file, so an older .broken has to go first. One
    // generation is kept.
    QFile::remove(broken);
    QFile::rename(FileName, broken);
}

// QFile::copy refuses an existing target, hence the removal. The source is tested before that: a
// missing source leaves the target as it was.
void CopyOver(const QString& From, const QString& To) {
    if (!QFileInfo::exists(From)) return;
    QFile::remove(To);
    QFile::copy(From, To);
}

// The caller must hand the returned writer to EndDocument, which closes the root element and
// deletes it. The writer keeps a pointer to Buffer, so Buffer must outlive it and is complete only
// after EndDocument.
QXmlStreamWriter* BeginDocument(QByteArray& Buffer) {
    auto* w = new QXmlStreamWriter(&Buffer);
    w->setAutoFormatting(true);
    w->writeStartDocument();
    w->writeStartElement(QStringLiteral("clips2xml"));
    return w;
}

void EndDocument(QXmlStreamWriter* W) {
    W->writeEndElement();
    W->writeEndDocument();
    delete W;
}

// Adds attributes only. The caller has to start the element just before and may write children
// only afterwards, as XML attributes belong to the start tag.
void WriteItem(QXmlStreamWriter& W, const QString& Text, const QString& A, const QString& B, const QString& Key,
               int Kind, const QString& Id) {
    W.writeAttribute(QStringLiteral("text"), Text);
    W.writeAttribute(QStringLiteral("valueA"), A);
    W.writeAttribute(QStringLiteral("valueB"), B);
    W.writeAttribute(QStringLiteral("shortcut"), Key);
    W.writeAttribute(QStringLiteral("imageIndex"), QString::number(Kind));
    W.writeAttribute(QStringLiteral("id"), Id);
}

}  // namespace

namespace Clips {

// Brings a clip text onto one line, as the line-based Keys.txt needs. Only whole CR LF pairs
// become the mark; a lone CR or LF passes through. UnescapeClipText is the reverse.
QString EscapeClipText(const QString& Text) {
    QString t = Text;
    t.replace(QStringLiteral("\r\n"), kLineMark);
    t.replace(u'\t', kTabMark);
    return t;
}

QString UnescapeClipText(const QString& Text) {
    QString t = Text;
    t.replace(kLineMark, QStringLiteral("\r\n"));
    t.replace(kTabMark, u'\t');
    return t;
}

// Maps the image index stored in a library file to a kind; numbers not tested here pass through
// unchanged. The order matters for 3 as well: it ends as 0 because the test for 0 has already run,
// and with that test placed later it would become a folder.
int KindFromStored(int i) {
    // The tests follow one another: 1 becomes 85 and then 84.
    if (i == 0) i = ckFolder;
    if (i == 1) i = ckFolderOpen;
    if (i == 2) i = ckClip;
    if (i == 3) i = 0;
    if (i == ckFolderOpen) i = ckFolder;
    return i;
}

bool IsAbbreviationKind(int Kind) { return Kind == ckAbbrevFolder || Kind == ckAbbrev || Kind == ckAbbrevRoot; }
bool IsSnippetKind(int Kind) { return Kind == ckSnippetOther || Kind == ckSnippetRoot; }
bool IsFolderKind(int Kind) { return Kind == ckFolder || Kind == ckFolderOpen; }

// A line reads key|text|length or key|text|#id. The first bar ends the key and the last one starts
// the final field, so the text itself may hold bars: "F5|a|b|1" gives key "F5", text "a|b" and
// length 1. Lines without a bar are skipped, yet they still count in LineIndex.
QList<TClipKeyLine> ParseKeysText(const QString& Text) {
    QList<TClipKeyLine> out;
    const QStringList lines = LinesOf(Text);
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const int bar = int(line.indexOf(u'|'));
        if (bar < 0) continue;
        TClipKeyLine k;
        k.LineIndex = i;
        k.Key = line.left(bar);
        const QString rest = line.mid(bar + 1);
        const int last = int(rest.lastIndexOf(u'|'));
        // With a single bar there is no length field, so the whole text counts as the first part.
        if (last < 0) {
            k.Text = rest;
            k.LengthA = int(rest.size());
        } else if (rest.mid(last + 1).startsWith(u'#')) {
            // A last field starting with "#" marks a folder. It matches the id attribute that Save
            // writes for the same folder in Clips.XML.
            k.Folder = true;
            k.Text = rest.left(last);
            k.FolderId = rest.mid(last + 1);
        } else {
            k.Text = rest.left(last);
            bool ok = false;
            const int n = rest.mid(last + 1).toInt(&ok);
            // The length is the size of the part before the selection and must stay within the
            // text: "F5|abc|9" gives 3 and "F5|abc|-2" gives 0. A field that isn't a number counts
            // as the full length.
            k.LengthA = ok ? std::clamp(n, 0, int(k.Text.size())) : int(k.Text.size());
        }
        out.append(k);
    }
    return out;
}

// A file that can't be opened gives an empty list, the same as an empty file.
QList<TClipKeyLine> ReadKeysFile(const QString& FileName) {
    bool ok = false;
    const QByteArray data = ReadAll(FileName, &ok);
    if (!ok) return {};
    return ParseKeysText(TextOfBomOrAnsi(data));
}

QString KeyLineText(const TClipKeyLine& Line) {
    if (Line.Folder) return Line.Key + u'|' + Line.Text + u'|' + Line.FolderId;
    return Line.Key + u'|' + Line.Text + u'|' + QString::number(Line.LengthA);
}

bool WriteKeysFile(const QString& FileName, const QStringList& Lines, QString* Error) {
    // The mark is needed for reading back: without it TextOfBomOrAnsi would decode the UTF-8 bytes
    // as ANSI.
    QByteArray data("\xEF\xBB\xBF");
    for (const QString& l : Lines) data += l.toUtf8() + "\r\n";
    return WriteFileAtomic(FileName, data, Error);
}

// Ok means the XML was well formed; Valid also asks for at least one item below the root. An empty
// library is thus Ok but not Valid, which LoadSideLibrary uses to fall back on the backup. Element
// names and the id attribute aren't looked at, as ids are numbered afresh on writing.
TReadResult ReadLibraryXml(const QByteArray& Data, TClipNode& Parent) {
    TReadResult r;
    // Items go into a scratch root first, so that a file that fails half way adds nothing.
    TClipNode scratch;
    // The open elements, innermost last, with the scratch root at the bottom standing for the
    // document's root element. A size of 1 at a start tag therefore means a top-level item.
    std::vector<TClipNode*> stack;
    bool root = false;
    int rootItems = 0;
    QXmlStreamReader x(Data);
    while (!x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::DTD:
            // Raising an error makes atEnd() true, so the loop ends here and the result carries
            // this text and its line number.
            x.raiseError(QStringLiteral("A document type declaration is not accepted."));
            break;
        case QXmlStreamReader::EntityReference:
            x.raiseError(QStringLiteral("Unknown entity reference."));
            break;
        case QXmlStreamReader::StartElement: {
            if (!root) {  // the root's name is not checked
                root = true;
                stack.push_back(&scratch);
                break;
            }
            if (stack.empty()) break;
            const QXmlStreamAttributes a = x.attributes();
            bool ok = false;
            int kind = a.value(QStringLiteral("imageIndex")).toInt(&ok);
            // A missing or non-numeric imageIndex makes the node a clip.
            kind = ok ? KindFromStored(kind) : ckClip;
            TClipNode* node = stack.back()->AddChild(a.value(QStringLiteral("text")).toString(), kind);
            const QString va = a.value(QStringLiteral("valueA")).toString();
            const QString vb = a.value(QStringLiteral("valueB")).toString();
            // The two stored halves are joined into FValueA: "ab" and "cd" become "ab%sel%cd". An
            // empty second half leaves out the marker.
            node->Data.FValueA = vb.isEmpty() ? va : va + QStringLiteral("%sel%") + vb;
            node->Data.FShortcut = a.value(QStringLiteral("shortcut")).toString();
            if (stack.size() == 1) ++rootItems;
            stack.push_back(node);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!stack.empty()) stack.pop_back();
            break;
        default:
            break;
        }
    }
    if (!x.hasError() && !root) x.raiseError(QStringLiteral("The file holds no root element."));
    if (x.hasError()) {
        r.Error = x.errorString();
        r.ErrorLine = x.lineNumber();
        return r;
    }
    r.Ok = true;
    r.Valid = rootItems > 0;
    for (auto& c : scratch.Children) {
        // The top-level nodes still point at the local scratch root, which dies on return. Deeper
        // nodes keep their parents, since moving a unique_ptr doesn't move the node it owns.
        c->Parent = &Parent;
        Parent.Children.push_back(std::move(c));
    }
    return r;
}

TReadResult ReadLibraryFile(const QString& FileName, TClipNode& Parent) {
    bool ok = false;
    const QByteArray data = ReadAll(FileName, &ok);
    if (!ok) {
        TReadResult r;
        r.Error = QStringLiteral("The file cannot be opened.");
        return r;
    }
    return ReadLibraryXml(data, Parent);
}

}  // namespace Clips

namespace Clips {
// Writes the children of Parent, not Parent itself, into one file without touching Keys.txt. The
// counter runs over nodes of all kinds, parents before children, so a folder holding one clip and
// followed by a second folder gives the ids #1 and #3.
bool WriteLibraryFile(const QString& FileName, const TClipNode& Parent, QString* Error) {
    QByteArray buf;
    QXmlStreamWriter* w = BeginDocument(buf);
    int counter = 0;
    std::function<void(const TClipNode&)> write = [&](const TClipNode& n) {
        ++counter;
        w->writeStartElement(QStringLiteral("item"));
        const bool folder = IsFolderKind(n.Kind);
        WriteItem(*w, n.Caption, folder ? QString() : n.Data.FValueA, folder ? QString() : n.Data.FValueB,
                  n.Data.FShortcut, folder ? int(ckFolder) : n.Kind,
                  folder ? u'#' + QString::number(counter) : QStringLiteral("-1"));
        for (const auto& c : n.Children) write(*c);
        w->writeEndElement();
    };
    for (const auto& c : Parent.Children) write(*c);
    EndDocument(w);
    return WriteFileAtomic(FileName, buf, Error);
}
}  // namespace Clips

TClipNode* TClipNode::AddChild(const QString& C, int K) {
    auto n = std::make_unique<TClipNode>();
    n->Caption = C;
    n->Kind = K;
    n->Parent = this;
    Children.push_back(std::move(n));
    // The pointer stays good when Children grows later, because the vector moves the unique_ptrs
    // and not the nodes.
    return Children.back().get();
}

// Counts the node itself too: a folder with two clips gives 3.
int TClipNode::CountAll() const {
    int n = 1;
    for (const auto& c : Children) n += c->CountAll();
    return n;
}

TClipLibrary::TClipLibrary(QString ClipFolder) : FFolder(std::move(ClipFolder)) {}

// Tries the library file, then its backup, then a newly written file holding just the root item,
// and moves what was read into Root. Reading goes into a local node first, so the kinds can be
// checked before anything joins the tree.
void TClipLibrary::LoadSideLibrary(const QString& Name, const QString& RootCaption, int RootKind, bool& Loaded,
                                   QList<TProblem>& Problems) {
    using namespace Clips;
    const QString file = FilePath(Name), bak = file + QStringLiteral(".bak");
    TClipNode items;
    TReadResult r;
    if (QFileInfo::exists(file)) {
        r = ReadLibraryFile(file, items);
        if (!r.Ok) Problems.append({file, r.Error, r.ErrorLine});
    }
    // Also true for a missing file, as r then still has its initial state.
    if (!r.Valid && QFileInfo::exists(bak)) {
        // The unreadable or empty file is kept beside, not overwritten by its backup.
        if (!r.Ok) KeepBroken(file);
        CopyOver(bak, file);
        items.Children.clear();
        r = ReadLibraryFile(file, items);
        if (!r.Ok) Problems.append({file, r.Error, r.ErrorLine});
    }
    if (!r.Valid) {
        if (!r.Ok) KeepBroken(file);
        QByteArray buf;
        QXmlStreamWriter* w = BeginDocument(buf);
        w->writeStartElement(QStringLiteral("item"));
        WriteItem(*w, RootCaption, QString(), QString(), QString(), RootKind, QStringLiteral("-1"));
        w->writeEndElement();
        EndDocument(w);
        QDir().mkpath(FFolder);
        // A failure here throws out of Load, before the clips have been read.
        WriteOrThrow(file, buf);
        items.Children.clear();
        // Reading the new file back gives the tree its root node by the same path as an existing
        // library.
        r = ReadLibraryFile(file, items);
    }
    Loaded = r.Ok;
    for (auto& c : items.Children) {
        // A node of another library in this file (a hand edit) would be saved into that library's file and
        // come back from this one at every start: it stays in the file, out of the tree.
        const bool own = RootKind == Clips::ckAbbrevRoot ? Clips::IsAbbreviationKind(c->Kind) : Clips::IsSnippetKind(c->Kind);
        if (!own) continue;
        c->Parent = &Root;
        Root.Children.push_back(std::move(c));
    }
}

// The side libraries must come before the clips: without a Clips.XML the import ends in a Save of
// the whole tree, which needs their nodes and load flags. Root is cleared first, so a repeated
// call doesn't double the nodes.
QList<TClipLibrary::TProblem> TClipLibrary::Load() {
    QList<TProblem> problems;
    Root.Children.clear();
    FClipsBroken = false;
    LoadSideLibrary(QStringLiteral("Abbreviations.XML"), QStringLiteral("Abbreviations"), Clips::ckAbbrevRoot,
                    FLoadedAbbrev, problems);
    LoadSideLibrary(QStringLiteral("Snippets.XML"), QStringLiteral("Snippets"), Clips::ckSnippetRoot, FLoadedSnippets,
                    problems);
    const QString clips = FilePath(QStringLiteral("Clips.XML"));
    if (QFileInfo::exists(clips)) {
        const Clips::TReadResult r = Clips::ReadLibraryFile(clips, Root);
        FLoadedClips = r.Ok;
        if (!r.Ok) {
            // Marked, so that no save writes the empty tree over the file and its backup.
            FClipsBroken = true;
            problems.append({clips, r.Error, r.ErrorLine});
        }
    } else {
        FLoadedClips = false;
        ImportOldClips();
    }
    // An abbreviation or snippet node in Clips.XML (a hand edit) is saved into its own library's file and read from
    // there next time, before the clips: it takes that place now, so that the walk that numbers the folder ids
    // meets the nodes in the same order at every save.
    const auto rank = [](const std::unique_ptr<TClipNode>& n) {
        return Clips::IsAbbreviationKind(n->Kind) ? 0 : Clips::IsSnippetKind(n->Kind) ? 1 : 2;
    };
    // The sort has to be stable: nodes of equal rank keep the order the user gave them.
    std::stable_sort(Root.Children.begin(), Root.Children.end(),
                     [&rank](const auto& a, const auto& b) { return rank(a) < rank(b); });
    return problems;
}

// The error text goes in last, so a "%1" or "%2" inside it is shown as it is.
QString TClipLibrary::ProblemMessage(const TProblem& P, const QString& Format) {
    return QString(Format).replace(QLatin1String("%1"), QDir::toNativeSeparators(P.FileName))
        .replace(QLatin1String("%2"), QString::number(P.Line))
        .replace(QLatin1String("%3"), P.Error);
}

// Builds all three documents and the key list in memory, then makes the backups and writes the
// files. UserChange matters only while Clips.XML is marked broken: a save without it leaves that
// file and Keys.txt alone.
void TClipLibrary::Save(bool UserChange) {
    using namespace Clips;
    QByteArray clipBuf, abbrBuf, snipBuf;
    QXmlStreamWriter* cw = BeginDocument(clipBuf);
    QXmlStreamWriter* aw = BeginDocument(abbrBuf);
    QXmlStreamWriter* sw = BeginDocument(snipBuf);
    QStringList keys;
    // One counter serves all three files. With four abbreviation nodes and two snippet nodes ahead
    // of it, the first clip folder gets "#7".
    int counter = 0, abbrItems = 0, snipItems = 0;
    std::function<void(QXmlStreamWriter&, const TClipNode&)> write = [&](QXmlStreamWriter& w, const TClipNode& n) {
        ++counter;
        w.writeStartElement(QStringLiteral("item"));
        const Clips::TTreeData& d = n.Data;
        const int k = n.Kind;
        if (IsFolderKind(k)) {
            const QString id = u'#' + QString::number(counter);
            WriteItem(w, n.Caption, QString(), QString(), d.FShortcut, ckFolder, id);
            if (!d.FShortcut.isEmpty()) keys << d.FShortcut + u'|' + n.Caption + u'|' + id;
        } else if (k == ckAbbrev) {
            // An abbreviation's shortcut isn't stored, and it adds no line to the key list.
            WriteItem(w, n.Caption, d.FValueA, QString(), QString(), k, QStringLiteral("-1"));
        } else if (k == ckSnippet) {
            // A snippet's key inserts it as a clip's does.
            WriteItem(w, n.Caption, d.FValueA, QString(), d.FShortcut, k, QStringLiteral("-1"));
            if (!d.FShortcut.isEmpty()) keys << d.FShortcut + u'|' + d.FValueA + u'|' + QString::number(d.FValueA.size());
        } else if (k == ckAbbrevFolder || k == ckAbbrevRoot || k == ckSnippetRoot) {
            WriteItem(w, n.Caption, QString(), QString(), QString(), k, QStringLiteral("-1"));
        } else {
            // The remaining kinds are stored as plain clips. The key line holds both halves run
            // together plus the length of the first: "ab" and "cd" under F5 give "F5|abcd|2",
            // which ParseKeysText splits again.
            WriteItem(w, n.Caption, d.FValueA, d.FValueB, d.FShortcut, ckClip, QStringLiteral("-1"));
            if (!d.FShortcut.isEmpty())
                keys << d.FShortcut + u'|' + d.FValueA + d.FValueB + u'|' + QString::number(d.FValueA.size());
        }
        for (const auto& c : n.Children) write(w, *c);
        w.writeEndElement();
    };
    // The kind of a top-level node picks the file for its whole subtree; the kinds of its
    // descendants don't redirect them.
    for (const auto& top : Root.Children) {
        if (IsAbbreviationKind(top->Kind)) {
            write(*aw, *top);
            ++abbrItems;
        } else if (IsSnippetKind(top->Kind)) {
            write(*sw, *top);
            ++snipItems;
        } else {
            write(*cw, *top);
        }
    }
    EndDocument(cw);
    EndDocument(aw);
    EndDocument(sw);

    QDir().mkpath(FFolder);
    const QString clips = FilePath(QStringLiteral("Clips.XML"));
    const QString abbr = FilePath(QStringLiteral("Abbreviations.XML"));
    const QString snip = FilePath(QStringLiteral("Snippets.XML"));
    // Done at the first save of this object only, and before any write. The .bak files thus keep
    // the state from before that save, instead of following each later one.
    if (!FBackupDone) {
        // Only a file that loaded becomes a backup.
        if (FLoadedClips) CopyOver(clips, clips + QStringLiteral(".bak"));
        if (FLoadedAbbrev) CopyOver(abbr, abbr + QStringLiteral(".bak"));
        if (FLoadedSnippets) CopyOver(snip, snip + QStringLiteral(".bak"));
        FBackupDone = true;
    }
    bool writeClips = true;
    if (FClipsBroken) {
        writeClips = UserChange;
        // Must precede the write, which would otherwise replace the unreadable file.
        if (writeClips) KeepBroken(clips);
    }
    if (writeClips) {
        WriteOrThrow(clips, clipBuf);
        FClipsBroken = false;
    }
    // With no node of its kind in the tree, a side library's file is left as it is on disk.
    if (abbrItems > 0) WriteOrThrow(abbr, abbrBuf);
    if (snipItems > 0) WriteOrThrow(snip, snipBuf);
    // The shortcut list follows the clip library: an unreadable one keeps its old list too.
    if (writeClips) {
        QString error;
        if (!Clips::WriteKeysFile(FilePath(QStringLiteral("Keys.txt")), keys, &error))
            throw Exception(QStringLiteral("Cannot write \"%1\": %2").arg(FilePath(QStringLiteral("Keys.txt")), error));
        // Set only after the write succeeded, so the list in memory matches Keys.txt.
        FKeyLines = keys;
    }
}

// Reads one folder of the older format: index.txt names the entries and gives their order, and
// subfolders are read by recursion. Without a readable index the node stays empty. If a name has
// both an .ini file and a folder, the .ini file wins.
void TClipLibrary::FillOldFolder(const QString& Dir, TClipNode& Parent) {
    bool ok = false;
    const QByteArray data = ReadAll(Dir + QStringLiteral("/index.txt"), &ok);
    if (!ok) return;
    for (const QString& raw : LinesOf(TextOfBomOrAnsi(data))) {
        const QString name = raw.trimmed();
        // A name is a file or folder of this folder, never a path out of it.
        if (name.isEmpty() || name.contains(u'/') || name == u"." || name == u"..") continue;
        const QString ini = Dir + u'/' + name + QStringLiteral(".ini");
        if (QFileInfo(ini).isFile()) {
            TMemIniFileW f(ini, 0, TMemIniFile::rmKeepValues);
            auto fix = [](QString t) {
                // Character 7 and CR LF both become the line mark, so the value fits on one line.
                t.replace(QChar(7), kLineMark);
                t.replace(QStringLiteral("\r\n"), kLineMark);
                return t;
            };
            const QString a = fix(f.ReadString(QStringLiteral("Data"), QStringLiteral("TextA"), QString()));
            const QString b = fix(f.ReadString(QStringLiteral("Data"), QStringLiteral("TextB"), QString()));
            TClipNode* clip = Parent.AddChild(name, Clips::ckClip);
            // The same joined form that ReadLibraryXml builds, so imported and loaded clips look
            // alike.
            clip->Data.FValueA = b.isEmpty() ? a : a + QStringLiteral("%sel%") + b;
            clip->Data.FShortcut = f.ReadString(QStringLiteral("Data"), QStringLiteral("Key"), QString());
        } else if (QFileInfo(Dir + u'/' + name).isDir()) {
            FillOldFolder(Dir + u'/' + name, *Parent.AddChild(name, Clips::ckFolder));
        }
    }
}

void TClipLibrary::ImportOldClips() {
    bool ok = false;
    const QByteArray data = ReadAll(FilePath(QStringLiteral("index.txt")), &ok);
    if (ok) {
        for (const QString& raw : LinesOf(TextOfBomOrAnsi(data))) {
            const QString name = raw.trimmed();
            if (name.isEmpty() || name.contains(u'/') || name == u"." || name == u"..") continue;
            // At the top level only folders are taken; an .ini file listed there is passed over.
            if (!QFileInfo(FilePath(name)).isDir()) continue;
            FillOldFolder(FilePath(name), *Root.AddChild(name, Clips::ckFolder));
        }
    }
    // Runs even when nothing was imported. It creates Clips.XML, so the next Load finds that file
    // and doesn't import again.
    Save(true);
}
