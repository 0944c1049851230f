// What the definition-model tests share: a data folder with its Syntax folders, fixtures written as bytes, the
// saved files read back as text, and what the main program's reader makes of a definition pair.
#pragma once

#include "tools/syntax-editor/model/SynDefinition.h"

#include "tests/QvMemoControl/syntax/SyntaxTestHost.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Gives the tests a temporary folder tree, file helpers that work on raw bytes, and a dump that
// turns a loaded definition into comparable lines. A path made from SynDataFolder goes into
// writeBytes or a save, then readBytes or one of the two text readers built on it shows what is on
// disk. mainReaderDump instead loads the same path through TQvSyntax and lists the result. The
// tree is deleted together with its SynDataFolder, so that object must outlive the use of paths
// taken from it.
struct SynDataFolder {
    QTemporaryDir dir;
    SynDataFolder() {
        QDir().mkpath(syntax());
        QDir().mkpath(user());
    }
    QString root() const { return dir.path(); }
    QString syntax() const { return dir.path() + QStringLiteral("/Syntax"); }
    QString user() const { return dir.path() + QStringLiteral("/Syntax/User defined"); }
};

// Opened without text mode, so line breaks reach the disk exactly as given on every platform.
// Missing folders are created first and an existing file is replaced. A failed open is recorded as
// a non-fatal failure, and the path is still returned.
inline QString writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
    return path;
}

// A file that cannot be opened reads as an empty array, the same as an empty file, so equal
// results alone do not prove that a file exists.
inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The units are copied in the host's byte order, which matches the FF FE mark on little-endian
// machines. size() counts 16-bit units, hence the doubling: "ab" becomes FF FE 61 00 62 00.
inline QByteArray utf16(const QString& text) {
    QByteArray out("\xFF\xFE", 2);
    out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return out;
}

// A saved file's text: UTF-16 LE after its mark (an empty string when the mark is missing).
inline QString readUtf16(const QString& path) {
    const QByteArray bytes = readBytes(path);
    if (!bytes.startsWith("\xFF\xFE")) return QString();
    QStringDecoder decode(QStringConverter::Utf16LE);
    return decode(bytes.mid(2));
}

// A definition file's text in whatever form it was written (a save keeps the file's own): UTF-16 after its mark,
// else UTF-8 (a mark dropped).
inline QString readDefinitionText(const QString& path) {
    const QByteArray bytes = readBytes(path);
    if (bytes.startsWith("\xFF\xFE")) return readUtf16(path);
    return QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
}

// Everything the main program's reader and companion loaders give for a definition, as text lines; two pairs
// mean the same to the main program when their dumps are equal.
inline QStringList mainReaderDump(const QString& syxPath) {
    QStringList out;
    SyntaxTestHost host;
    TQvSyntax reader;
    QStringList sample, info;
    reader.LoadStyleFromFile(&host, syxPath, QStringLiteral("Dump"), sample, info);
    // Loads that give no active style all dump as this one line, so two failed loads compare
    // equal.
    if (!host.active) return {QStringLiteral("no definition")};
    TQvCustomMemoStyles& s = *host.active;
    auto add = [&](const char* name, const QString& v) { out << QLatin1String(name) + u'=' + v; };
    auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    // A null character gets a visible marker, so an unset symbol still shows in the joined text.
    auto ch = [](QChar c) { return c.isNull() ? QStringLiteral("<none>") : QString(c); };
    add("ext", reader.StandardFileExtensions());
    add("LineComment", s.LineCommentA + u'|' + s.LineCommentB);
    // The bars keep neighbouring texts apart: a start "x" with no end gives "x|", no start with an
    // end "x" gives "|x".
    add("Comment", s.CommentStartA + u'|' + s.CommentEndA + u'|' + flag(s.CommentEndA_Line) + u'|' + s.CommentStartB +
                       u'|' + s.CommentEndB + u'|' + flag(s.CommentEndB_Line));
    add("CommentDoc", s.CommentDocA + u'|' + s.CommentDocB);
    add("Nested", flag(s.AllowNestedComments));
    add("FirstChar", QString::number(s.OnlyLineCommentIfFirstChar) + u'|' + QString::number(s.OnlyLineCommentIfFirstCharB));
    add("Chars", ch(s.CharSymbol) + ch(s.StringSymbol) + ch(s.String2Symbol) + ch(s.VerbatimStringStart));
    add("StringLine", flag(s.StringLine));
    add("Escape", s.Escape + u'|' + flag(s.AllowEscapeOutsideString) + u'|' + s.BlockEsc + u'|' + s.CommentEsc);
    add("Symbols", s.Symbols + u'|' + s.NumericChars + u'|' + s.HexIdentifier + u'|' + s.DigitSeparator);
    add("SymbolWords", s.SymbolWordsA + u'|' + s.SymbolWordsB + u'|' + s.SymbolWordsC);
    add("Case", flag(s.KeywordCase) + flag(s.TagCase) + flag(host.caseSensitive) + flag(host.tagsCaseSensitive));
    add("Host", flag(host.urlAware) + flag(host.xml) + flag(host.isHtml));
    add("Completion", flag(s.AutoCompleteTags) + flag(s.AddProjectClassesToCompletion) + ch(s.AutoCompleteCharA) +
                          ch(s.AutoCompleteCharB) + ch(s.AutoCompleteCharC) + QString::number(s.AutoCompleteSort));
    add("AutoClose", s.AutoCloseBraceStart + u'|' + s.AutoCloseBraceEnd + u'|' + s.AutoCloseBlockStart + u'|' +
                         s.AutoCloseBlockEnd);
    add("Blocks", flag(s.OnlyHighlightInBlock) + u'|' + s.EndOpenBlockAt + u'|' + flag(s.AllowHighlightBetweenTags));
    add("Hint", ch(s.HintParameter.HintCharStart) + ch(s.HintParameter.HintCharEnd));
    add("HereDoc", s.HereDocSymbol);
    add("FoldOptions", flag(s.NodeOpt_Case) + u'|' + s.NodeOpt_AllowedWordSymbols + u'|' + s.NodeOpt_DefaultBegin + u'|' +
                           s.NodeOpt_DefaultEnd + u'|' + flag(s.NodeOpt_FoldLineComments) +
                           flag(s.NodeOpt_FoldOnIndention) + u'|' + s.List_Class_Separator);
    // An empty List_Exclude gives one empty piece where an absent one gives none; neither excludes a word.
    QStringList exclude = s.FoldListExclude;
    // Works on a copy, leaving the loaded style as it was; an empty piece beside "a" dumps as just
    // "a".
    exclude.removeAll(QString());
    add("Exclude", exclude.join(u'|'));
    add("Region", s.Rgn_Start.join(u'|') + u'/' + s.Rgn_End.join(u'|') + u'/' + s.Rgn_CommentStart);
    QStringList ids;
    for (std::int64_t i = 0; i < s.NodeIdList.Count(); ++i) ids << s.NodeIdList.Get(i);
    add("NodeIds", ids.join(u'|'));
    // Both containers share one loop, and the pointer comparison below picks the label. A group K
    // with words a and b gives "Keywords=K=a|b"; a RegEx group shows its expression instead of its
    // words.
    for (const auto* groups : {&s.KeyWords, &s.Tags})
        for (const auto& g : *groups) {
            QStringList words;
            for (std::int64_t i = 0; i < g->KeyWords->Count(); ++i) words << g->KeyWords->Get(i);
            add(groups == &s.KeyWords ? "Keywords" : "Tags", g->Name + u'=' + (g->RegEx ? g->sRegEx : words.join(u'|')));
        }
    // The nine switches need no separators because each is one digit. A block named a with empty
    // texts and only the six highlight switches on gives "Block=a||||000111111".
    for (const auto& b : s.Blocks)
        add("Block", b->Name + u'|' + b->Start + u'|' + b->Stop + u'|' + b->OnlyAfter + u'|' + flag(b->LineBlock) +
                         flag(b->ForceColor) + flag(b->FirstOnLine) + flag(b->HighlightKeywords) +
                         flag(b->HighlightSymbols) + flag(b->HighlightBlocks) + flag(b->HighlightNumbers) +
                         flag(b->HighlightStrings) + flag(b->HighlightChars));
    for (const auto& n : s.Nodes)
        add("Fold", n->wId + u'|' + n->wStart + u'|' + n->wEnd + u'|' + n->Name + u'|' + QString::number(n->level) +
                        u'|' + QString::number(n->list_Item));
    add("Explorer", s.CodeExplorerHintList.join(u'|'));
    // Must run before the loop below, so that the hints it loads are in Parameters when they are
    // dumped.
    s.LoadHintList();
    for (const QString& h : s.HintParameter.Parameters) add("Hints", h);
    auto entries = [&](const char* what, const TQvCompletionList& list) {
        for (int i = 0; i < list.Count(); ++i) {
            const TQvBitmapPtr& o = list.Object(i);
            add(what, list.Caption(i) + u'|' + (o ? o->sValue + u'|' + o->sDetails + u'|' + QString::number(o->nr)
                                                  : QStringLiteral("<none>")));
        }
    };
    TQvCompletionList menu;
    s.LoadUserMenu(menu, false, false, false);
    entries("UserMenu", menu);
    for (const char* section : {"AutoComplete", "TagComplete"}) {
        QStringList keys;
        s.LoadSection(QLatin1String(section), keys);
        for (const QString& key : keys) {
            TQvCompletionList list;
            s.LoadKeyList(QLatin1String(section), key, list);
            // Written before the key's entries, so a key with an empty list still shows, and an
            // entry moved to another key changes the dump.
            out << QLatin1String(section) + u'[' + key + u']';
            entries(section, list);
        }
    }
    // Both lists were filled by LoadStyleFromFile above. Each element gets its own line, so blank
    // lines, order and count all take part in the comparison.
    for (const QString& l : info) add("Info", l);
    for (const QString& l : sample) add("Sample", l);
    return out;
}
