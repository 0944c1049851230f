// Placeholders: the values of the table in their Linux form, and hostile file names and selections that must
// each arrive as one argument of the program, never as shell text.
#include "app/tools/ToolParams.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace ToolParams_test {

using namespace Tools;

// Sources as if an editor were open at Path. Only Word is filled in and no selection is set, which
// is why the table below expects both [CurrentWord] and [CurrentSelection] to give "word".
TParamSources Doc(const QString& Path) {
    TParamSources s;
    s.HasEditor = true;
    s.DocPath = Path;
    s.Word = QStringLiteral("word");
    s.Line = 7;
    s.Highlighter = QStringLiteral("c++");
    s.Document = QStringLiteral("all text");
    return s;
}

TEST(ToolParams, PlaceholderTable) {
    struct Case {
        const char* Path;
        const char* Param;
        const char* Expected;
    } cases[] = {
        {"/a/b.txt", "[FileDir]", "/a"},
        {"/a/b.txt", "[FileTitle]", "b"},
        {"/a/b.txt", "[FileExt]", "txt"},
        {"/a/b.txt", "[Drive]", ""},
        {"/a/b.txt", "[PathOnly]", "a"},
        {"/x.txt", "[FileDir]", "/"},
        {"/x.txt", "[PathOnly]", ""},
        {"/q/a.b.txt", "[FileTitle]", "a.b"},
        {"/q/a.b.txt", "[FileExt]", "txt"},
        {"/q/noext", "[FileTitle]", "noext"},
        {"/q/noext", "[FileExt]", ""},
        {"/q/noext", "[FileName]", "noext"},
        {"/a/b.txt", "[filepath]", "[filepath]"},
        {"/a/b.txt", "[LineNumber]:[Highlighter]", "7:c++"},
        {"/a/b.txt", "[CurrentWord]=[CurrentSelection]", "word=word"},
        {"/a/b.txt", "[CurrentDocument]", "all text"},
        {"/a/b.txt", "[FCFileLeft]", "[FCFileLeft]"},
    };
    // Each template is a single argument, and an empty list counts as empty text. A case that
    // expects "" therefore holds whether the argument is dropped or arrives empty.
    for (const Case& c : cases) {
        QString dir, doc;
        const QStringList args = ExtractParamArgs(QString::fromUtf8(c.Param), dir, doc, Doc(QString::fromUtf8(c.Path)));
        const QString got = args.isEmpty() ? QString() : args.first();
        EXPECT_EQ(got, QString::fromUtf8(c.Expected)) << c.Path << " " << c.Param;
        // The call also hands back the document's path through doc, whatever the template asks
        // for.
        EXPECT_EQ(doc, QString::fromUtf8(c.Path));
    }
}

TEST(ToolParams, NoEditorLeavesDocumentAndEmptiesTheRest) {
    // doc goes in with a value, so the last check can tell "left alone" from "cleared".
    QString dir, doc = QStringLiteral("kept");
    TParamSources s;
    // Without an editor the two placeholders differ: [CurrentDocument] stays in the text as
    // written, while [FilePath] becomes nothing, so x and y close up to "xy".
    const QStringList a = ExtractParamArgs(QStringLiteral("[CurrentDocument] x[FilePath]y"), dir, doc, s);
    EXPECT_EQ(a, (QStringList{QStringLiteral("[CurrentDocument]"), QStringLiteral("xy")}));
    EXPECT_EQ(doc, QStringLiteral("kept"));
}

TEST(ToolParams, CurrentFileDirStartsInTheFolderWithTheBareName) {
    // dir is read as well as written: it goes in as the placeholder and comes back as the real
    // folder "/a". [FilePath] then shrinks to "b.txt", which is enough for a program started in
    // that folder.
    QString dir = QStringLiteral("[CurrentFileDir]"), doc;
    const QStringList a = ExtractParamArgs(QStringLiteral("[FilePath]"), dir, doc, Doc(QStringLiteral("/a/b.txt")));
    EXPECT_EQ(dir, QStringLiteral("/a"));
    EXPECT_EQ(a, QStringList{QStringLiteral("b.txt")});
}

TEST(ToolParams, PromptsAskLeftToRightAndAnswersAreExpanded) {
    TParamSources s = Doc(QStringLiteral("/a/b.txt"));
    // The first answer holds both a placeholder and a blank. It comes out as the one argument
    // "b.txt one", so answers are expanded but not split again.
    QStringList answers{QStringLiteral("[FileName] one"), QStringLiteral("two")};
    // Each call uses up one answer, so the order of the results shows the order of asking.
    // takeFirst needs a non-empty list, so there must be as many answers as prompts.
    s.Prompt = [&] { return answers.takeFirst(); };
    QString dir, doc;
    EXPECT_EQ(ExtractParamArgs(QStringLiteral("[Prompt] [Prompt]"), dir, doc, s),
              (QStringList{QStringLiteral("b.txt one"), QStringLiteral("two")}));
}

TEST(ToolParams, HostileValuesStayOneArgument) {
    const char* names[] = {"/t/a b; touch X.txt", "/t/$(touch X)", "/t/`id`", "/t/q\"uote", "/t/new\nline",
                           "/t/'single' & | > <"};
    for (const char* n : names) {
        const QString path = QString::fromUtf8(n);
        QString dir, doc;
        // The quotes around [FilePath] belong to the template and vanish in splitting, while
        // quotes, line breaks and $( ) inside the path must survive untouched. The expected
        // argument is therefore the raw path.
        EXPECT_EQ(ExtractParamArgs(QStringLiteral("-l \"[FilePath]\""), dir, doc, Doc(path)),
                  (QStringList{QStringLiteral("-l"), path}))
            << n;
        // The same values again, now through Word and a template without quotes: blanks that come
        // from a value must not split the argument even then.
        TParamSources s = Doc(QStringLiteral("/a/b.txt"));
        s.Word = path;
        EXPECT_EQ(ExtractParamArgs(QStringLiteral("[CurrentSelection]"), dir, doc, s), QStringList{path}) << n;
    }
}

TEST(ToolParams, PreviewQuotesWhatSplitsBack) {
    // The empty name matters too: the preview has to show it as something that splits back into an
    // empty argument, or the list would come out one short.
    for (const char* name : {"/a/x \"y\".txt", "/a/it's here", "/a/both ' and \"", "", "/a/tab\there"}) {
        QString dir, doc;
        const QString path = QString::fromUtf8(name);
        const QString s = ExtractParamString(QStringLiteral("-l [FilePath]"), dir, doc, Doc(path));
        EXPECT_EQ(SplitParameters(s), (QStringList{QStringLiteral("-l"), path})) << name << " as " << s.toStdString();
    }
}

// Parameters split as a shell user writes them: single quotes group literally; double quotes as they always did.
TEST(ToolParams, SingleQuotesGroupAnArgument) {
    const struct {
        const char* Param;
        QStringList Args;
    } cases[] = {
        {"-e 'print(1 + 2)' x", {"-e", "print(1 + 2)", "x"}},
        {"'a \"b\" c'", {"a \"b\" c"}},
        {"\"it's\" 'x'y", {"it's", "xy"}},
        {"'' -n", {"", "-n"}},
        {"don't stop", {"don't", "stop"}},          // a lone quote is a character
        {"\"a b\" \"\"\"q\"\"\"", {"a b", "\"q\""}},  // the stored double-quote form is read as before
        {"  a\t b  ", {"a", "b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitParameters(QString::fromUtf8(c.Param)), c.Args) << c.Param;
    // Every argument the preview shows reads back as that argument.
    const QStringList hostile{"a b", "it's", "q\"uote", "both ' \"", "", "plain", "$(touch X)"};
    // ShowArguments writes the blanks inside an argument as no-break spaces (U+00A0), so they are
    // turned back into plain ones before splitting.
    EXPECT_EQ(SplitParameters(ShowArguments(hostile).replace(QChar(0x00A0), u' ')), hostile);
    EXPECT_EQ(ShowArguments({"-m", "a b"}), QString("-m 'a") + QChar(0x00A0) + "b'") << "only the blanks that split break";
}

TEST(ToolParams, ElfHash) {
    EXPECT_EQ(ElfHash(QString()), 0u);
    EXPECT_EQ(ElfHash(QStringLiteral("A")), 65u);
    // Each step shifts the hash by four bits and adds the next character: 'A' is 65, then 65 * 16
    // + 66 = 1106 for "AB".
    EXPECT_EQ(ElfHash(QStringLiteral("AB")), 65u * 16 + 66);
    // Long texts keep the top four bits clear.
    EXPECT_EQ(ElfHash(QString(100, QLatin1Char('z'))) & 0xF0000000u, 0u);
}

}  // namespace ToolParams_test
