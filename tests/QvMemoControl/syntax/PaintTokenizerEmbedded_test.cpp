// The painter's finer cuts: documentation tags, nested comments, here-documents, PHP variables in strings,
// entities, script delimiters, hyperscript values, block rules and style-sheet values, as small documents in the
// shipped definitions or in small definitions written for the case.
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/syntax/QvMemoTokenizer.h"
#include "QvMemoControl/syntax/QvSyntax.h"
#include "ScannerTestHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A folder of definitions: the shipped ones copied in, plus those a test writes.
struct EmbDefFolder {
    QTemporaryDir dir;
    EmbDefFolder()
    {
        for (const char* f : {"html.syx", "php.syx", "javascript.syx", "css.syx", "xml.syx", "cpp.syx", "HtmlMulti.ini"})
            QFile::copy(shippedDefinition(f), dir.filePath(QLatin1String(f)));
    }
    QString Write(const QString& name, const QString& text)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text.toUtf8());
        return f.fileName();
    }
};

// "text|kind" per segment: c comment, kN keyword group N, s string, n number, h hex, d script delimiter,
// y symbol, t tag name, a inside a tag, bN block N, - plain; "@X" after the kind names a definition other than
// the document's (X: its file name's first letter, upper-cased).
QString EmbDescribe(const std::vector<TQvSegment>& segs, const QString& text, const TQvCustomMemoStyles* main)
{
    QStringList parts;
    for (const TQvSegment& g : segs) {
        QString k;
        if (g.Has(sbInComment)) k = QStringLiteral("c");
        else if (g.Has(sbKeyword)) k = QStringLiteral("k%1").arg(g.Index);
        else if (g.Has(sbSymbol) && g.Index == siScriptDelimiter) k = QStringLiteral("d");
        else if (g.Has(sbTagName)) k = QStringLiteral("t");
        else if (g.BracketId >= 0) k = QStringLiteral("s");
        else if (g.Has(sbHexNumber)) k = QStringLiteral("h");
        else if (g.Has(sbNumber)) k = QStringLiteral("n");
        else if (g.Has(sbSymbol)) k = QStringLiteral("y");
        else if (g.BlockId > 0) k = QStringLiteral("b%1").arg(g.BlockId);
        else if (g.Has(sbInTag)) k = QStringLiteral("a");
        else k = QStringLiteral("-");
        if (g.Def && main && g.Def != main) {
            const QString file = QFileInfo(g.Def->FileName).fileName();
            k += u'@' + file.left(1).toUpper();
        }
        parts << text.mid(g.Start, g.Length) + u'|' + k;
    }
    return parts.join(u' ');
}

class EmbTokens : public ::testing::Test {
protected:
    void Use(const QString& file, const QString& name, bool multi = false, bool html = false)
    {
        f.syn.SetHtmlMultiSyntax(multi);
        TQvSyntax reader;
        reader.LoadStyleFromFile(&f.syn, file, name);
        f.syn.SetHtmlMultiSyntax(multi);
        f.syn.Side(TQvActiveSyntax::sideThread).Styles = f.syn.SyntaxStyles();
        if (html) f.syn.FHtml = true;
        opt = {};
        opt.CaseSensitive = f.Def().KeywordCase;
        opt.IsHtml = html;
        opt.MultiSyntax = multi;
    }
    // Every line of the document, cut from the state the line above leaves.
    QStringList Cut(const QStringList& doc)
    {
        f.SetText(doc);
        TStyle st;
        TQvLineScanner::ClearStyle(st, true);
        QStringList rows;
        for (int k = 0; k < doc.size(); ++k) {
            TStyle byScanner = st;
            f.sc.GetUpLineStyle(k, 0, -1, byScanner, false);
            std::vector<TQvSegment> segs;
            EXPECT_TRUE(tok.Tokenize(f.sc, k, doc[k], -1, st, opt, segs));
            EXPECT_EQ(st, byScanner) << "line " << k;
            rows << EmbDescribe(segs, doc[k], f.syn.HtmlStyle() ? f.syn.HtmlStyle() : f.syn.SyntaxStyles());
        }
        return rows;
    }
    EmbDefFolder folder;
    ScannerFixture f;
    TQvPaintTokenizer tok;
    TQvTokenizerOptions opt;
};

// Five ordinary groups and the documentation-tag group last; ?! accepts only its listed tags.
QString DocDefinition(bool strict)
{
    return QStringLiteral("[Options]\nCommentStartA=/*\nCommentEndA=*/\nCommentDocA=/**\nAllowNestedComments=%1\n"
                          "String=\"\nSymbols=(){};=\nNumbers=0123456789\n\n[Keywords]\nG0=int\nG1=float\nG2=x\n"
                          "G3=y\nG4=z\n%2=@param={} *|@return=*|@see=$|@kind=a,b,\n")
        .arg(strict ? 0 : 1)
        .arg(strict ? QStringLiteral("?!Doc") : QStringLiteral("?Doc"));
}

}  // namespace

TEST_F(EmbTokens, DocumentationTagsTakeKeywordGroupsFourThreeAndTwo)
{
    Use(folder.Write("doc.syx", DocDefinition(false)), "Doc");
    const struct { const char* in; const char* out; } cases[] = {
        {"/** @param {int} count */", "/** |c @param |k4 {int}|k3  count|k2  */|c"},
        {"/** @return value */ int", "/** |c @return |k4 value|k2  */ |c int|k0"},
        {"/** @see all of this */", "/** |c @see |k4 all of this |k2 */|c"},
        {"/** @kind b */", "/** |c @kind |k4 b|k2  */|c"},
        {"/** @kind c */", "/** |c @kind |k4 c */|c"},
        {"/** @other x */", "/** |c @other |k4 x */|c"},
        {"/** mail a@b */", "/** mail a|c @b |k4 */|c"},
        {"/* @param {int} n */", "/* @param {int} n */|c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cut({QString::fromUtf8(c.in)}).front(), QString::fromUtf8(c.out)) << c.in;
    // A documentation comment over lines: the tag on a later line.
    EXPECT_EQ(Cut({QStringLiteral("/**"), QStringLiteral(" * @return n"), QStringLiteral(" */ x")}),
              (QStringList{QStringLiteral("/**|c"), QStringLiteral(" |c * |c @return |k4 n|k2"),
                           QStringLiteral(" |c */ |c x|k2")}));
}

TEST_F(EmbTokens, StrictDocumentationGroupAcceptsOnlyItsTagsAndNestedCommentsCount)
{
    Use(folder.Write("strict.syx", DocDefinition(true)), "Doc");
    EXPECT_EQ(Cut({QStringLiteral("/** @other x */")}).front(), QStringLiteral("/** |c @other x */|c"));
    EXPECT_EQ(Cut({QStringLiteral("/** @param {int} n */")}).front(), QStringLiteral("/** |c @param |k4 {int}|k3  n|k2  */|c"));
    Use(folder.Write("nested.syx", DocDefinition(false)), "Doc");
    EXPECT_EQ(Cut({QStringLiteral("/* a /* b */ c */ int")}).front(), QStringLiteral("/* a /* b */ c */ |c int|k0"));
    EXPECT_EQ(Cut({QStringLiteral("/* a /* b */ int"), QStringLiteral("c */ int")}),
              (QStringList{QStringLiteral("/* a /* b */ int|c"), QStringLiteral("c */ |c int|k0")}));
}

TEST_F(EmbTokens, HereDocumentStartAndEndAreDrawnAsNumbers)
{
    Use(shippedDefinition("php.syx"), "PHP");
    const QStringList rows = Cut({QStringLiteral("$t = <<<'EOT'"), QStringLiteral("if \"x\" 12"), QStringLiteral("EOT;"),
                                  QStringLiteral("if")});
    EXPECT_TRUE(rows[0].endsWith(QStringLiteral("<<<'EOT'|n"))) << rows[0].toStdString();
    EXPECT_FALSE(rows[1].contains(QStringLiteral("|k"))) << "no keywords inside: " << rows[1].toStdString();
    EXPECT_FALSE(rows[1].contains(QStringLiteral("|s"))) << rows[1].toStdString();
    EXPECT_EQ(rows[2], QStringLiteral("EOT|n ;|y"));
    EXPECT_EQ(rows[3], QStringLiteral("if|k0"));
}

TEST_F(EmbTokens, PhpVariablesInDoubleQuotedStringsTakeTheDollarBlocksColour)
{
    Use(folder.Write("PHP.syx",
                     QStringLiteral("[Options]\nChar='\nString=\"\nEscape=\\\nSymbols=;=$\n\n[Block]\n1_Name=Var\n"
                                    "1_Start=$\n1_End=\n\n[Keywords]\nK=echo\n")),
        "PHP");
    opt.AllowSyntaxInStrings = true;
    EXPECT_EQ(Cut({QStringLiteral("echo \"a $name b \\$no\";")}).front(),
              QStringLiteral("echo|k0  |- \"a |s $name|b1  b \\$no\"|s ;|y"));
    EXPECT_EQ(Cut({QStringLiteral("echo 'a $name';")}).front(), QStringLiteral("echo|k0  |- 'a $name'|s ;|y"))
        << "single quotes keep variables as text";
    opt.AllowSyntaxInStrings = false;
    EXPECT_EQ(Cut({QStringLiteral("echo \"a $b\";")}).front(), QStringLiteral("echo|k0  |- \"a $b\"|s ;|y"));
}

TEST_F(EmbTokens, MarkupEntitiesTagsAndScriptDelimiters)
{
    Use(folder.dir.filePath("html.syx"), "Html", true, true);
    const struct { const char* in; const char* out; } cases[] = {
        {"<b>a &amp; b</b>", "<b|t >|t a |- &amp;|k0  b|- </b|t >|t"},
        {"<b>a & b &lt;</b>", "<b|t >|t a & b &lt;|- </b|t >|t"},
        {"<b>&lt;&gt;</b>", "<b|t >|t &lt;|k0 &gt;|k0 </b|t >|t"},
        {"<foo>x", "<|- foo>x|-"},
        {"<?php echo 1; ?>", "<?php|d  |-@P echo|k0@P  |-@P 1|n@P ;|y@P  |-@P ?>|d"},
        {"<?= $a ?>", "<?=|d  |-@P $|y@P a|-@P  |-@P ?>|d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cut({QString::fromUtf8(c.in)}).front(), QString::fromUtf8(c.out)) << c.in;
    // PHP inside a tag, and inside a quoted attribute value when syntax in strings is allowed.
    EXPECT_EQ(Cut({QStringLiteral("<p <?php echo 2 ?>>x")}).front(),
              QStringLiteral("<p|t  |a <?php|d  |-@P echo|k0@P  |-@P 2|n@P  |-@P ?>|d >|t x|-"));
    opt.AllowSyntaxInStrings = true;
    EXPECT_EQ(Cut({QStringLiteral("<p class=\"a<?php echo 1 ?>b\">")}).front(),
              QStringLiteral("<p|t  |a class|a =|a \"a|s <?php|d  |-@P echo|k0@P  |-@P 1|n@P  |-@P ?>|d b\"|s >|t"));
}

TEST_F(EmbTokens, PlainServerPagesDrawTheirDelimiters)
{
    Use(shippedDefinition("php.syx"), "PHP");
    EXPECT_EQ(Cut({QStringLiteral("<?php echo 1; ?>")}).front(), QStringLiteral("<?php|d  |- echo|k0  |- 1|n ;|y  |- ?>|d"));
    EXPECT_EQ(Cut({QStringLiteral("x <?=")}).front(), QStringLiteral("x|-  |- <?|d =|y")) << "\"<?=\" at the line end";
    EXPECT_EQ(Cut({QStringLiteral("'<?php'")}).front(), QStringLiteral("'<?php'|s")) << "never inside a string";
}

TEST_F(EmbTokens, HyperscriptAttributeValuesUseTheirOwnDefinition)
{
    folder.Write("hyperscript.syx", QStringLiteral("[Options]\nSymbols=.\n\n[Keywords]\nCommands=on|toggle\n"));
    folder.Write("HtmlMulti.ini", QStringLiteral("[Highlighters]\n2=php.syx\n3=javascript.syx\n5=css.syx\n8=hyperscript.syx\n"));
    Use(folder.dir.filePath("html.syx"), "Html", true, true);
    ASSERT_NE(f.syn.Slot(scHyperscript), nullptr);
    EXPECT_EQ(Cut({QStringLiteral("<div _=\"on click toggle .x\">a</div>")}).front(),
              QStringLiteral("<div|t  |a _|a =|a \"|-@H on|k0@H  |-@H click|-@H  |-@H toggle|k0@H  |-@H .|y@H x|-@H \"|-@H >|t "
                             "a|- </div|t >|t"));
    EXPECT_EQ(Cut({QStringLiteral("<div data-hs=\"on\">")}).front(),
              QStringLiteral("<div|t  |a data-hs|a =|a \"|s on|k0@H \"|-@H >|t"));
}

TEST_F(EmbTokens, BlockRulesAtPaintTime)
{
    Use(folder.Write("blocks.syx",
                     QStringLiteral("[Options]\nSymbols=()=;[]\nNumbers=0123456789\nString=\"\n\n[Block]\n"
                                    "1_Name=Force\n1_Start=[[\n1_End=]]\n1_AsString=1\n"
                                    "2_Name=Var\n2_Start=$\n2_End=\n"
                                    "3_Name=Line\n3_Start=%\n3_End=$\n3_OnLine=1\n"
                                    "4_Name=First\n4_Start=!\n4_End=!\n4_FirstOnLine=1\n4_HighlightKeywords=0\n"
                                    "5_Name=After\n5_Start=@\n5_End=@\n5_OnlyAfter==(\n5_HighlightStrings=0\n"
                                    "\n[Keywords]\nK=kw\n")),
        "Blocks");
    const struct { std::vector<const char*> in; std::vector<const char*> out; } cases[] = {
        {{"a [[x kw", "still", "y]] kw"}, {"a|-  |- [[x kw|b1", "still|b1", "y]]|b1  |- kw|k0"}},
        {{"[[x]]] kw"}, {"[[x]]]|b1  |- kw|k0"}},
        // After the variable a word runs to the next blank or symbol ("." is none here): ".kw" is no keyword.
        {{"$name.kw kw"}, {"$name|b2 .kw|-  |- kw|k0"}},
        {{"% kw ( 1", "kw"}, {"%|b3  |b3 kw|k0  |b3 (|y  |b3 1|n", "kw|k0"}},
        // The walk's rules: FirstOnLine at the first column only, OnlyAfter also at the first column.
        {{"! kw ! kw", "  ! kw !"}, {"!|b4  |b4 kw|b4  |b4 !|b4  |- kw|k0", "  |- !|-  |- kw|k0  |- !|-"}},
        {{"a = @ \"s\" @ kw", "x @ kw @"}, {"a|-  |- =|y  |- @|b5  |b5 \"s|b5 \"|b5  |b5 @|b5  |- kw|k0", "x|-  |- @|-  |- kw|k0  |- @|-"}},
    };
    for (const auto& c : cases) {
        QStringList in, out;
        for (const char* l : c.in) in << QString::fromUtf8(l);
        for (const char* l : c.out) out << QString::fromUtf8(l);
        EXPECT_EQ(Cut(in), out) << c.in.front();
    }
}

// The scanner passes a word such as "[options]" in pieces (it steps at every character that is no word
// character); the painter's word runs on over those pieces to the next blank or symbol, so that a listed word
// holding brackets, "#" or "-" is a keyword and a word that holds a listed one is not.
TEST_F(EmbTokens, WordsRunOverTheScannersPieces)
{
    Use(folder.Write("pieces.syx", QStringLiteral("[Options]\nSymbols=;=\nCommentStartA={\nCommentEndA=}\nString=\"\n"
                                                  "\n[Keywords]\nK=[options]|#include|text-decoration|kw\n")),
        "Pieces");
    const struct { const char* in; const char* out; } cases[] = {
        {"[options] [Options]", "[options]|k0  |- [Options]|k0"},
        {"#include;text-decoration=kw", "#include|k0 ;|y text-decoration|k0 =|y kw|k0"},
        {"a[kw] [kw]", "a[kw]|-  |- [kw]|-"},
        {"[options]{c} [options]\"s\"", "[options]|k0 {c} |c [options]|k0 \"s\"|s"},
    };
    for (const auto& c : cases) EXPECT_EQ(Cut({QString::fromUtf8(c.in)}).front().toStdString(), c.out) << c.in;

    // A walk asked for the first characters only still ends the word that runs over them.
    const QString line = QStringLiteral("text-decoration x");
    f.SetText({line});
    TStyle st;
    TQvLineScanner::ClearStyle(st, true);
    std::vector<TQvSegment> segs;
    tok.Tokenize(f.sc, 0, line, 3, st, opt, segs);
    ASSERT_FALSE(segs.empty());
    EXPECT_EQ(EmbDescribe({segs.front()}, line, &f.Def()), QStringLiteral("text-decoration|k0"));
}

TEST_F(EmbTokens, StyleSheetValuesHaveNoKeywords)
{
    Use(folder.Write("css.syx", QStringLiteral("[Options]\nSymbols=:;{}\nOnlyHighlightInBlock=1\n\n[Block]\n"
                                               "1_Name=Rule\n1_Start={\n1_End=}\n\n[Keywords]\n_Props=color|red\n")),
        "css");
    EXPECT_EQ(Cut({QStringLiteral("a { color: red; color: x }")}).front(),
              QStringLiteral("a|-  |- {|b1  |b1 color|k0 :|y  |b1 red|b1 ;|y  |b1 color|k0 :|y  |b1 x|b1  |b1 }|b1"))
        << "the value after \":\" has no keywords until \";\"";
    f.Def().SyntaxName = QStringLiteral("CSS");   // the rule holds for the name "css" only
    EXPECT_TRUE(Cut({QStringLiteral("{ a: red }")}).front().contains(QStringLiteral("red|k0")));
}

// An expression block that does not compile: one message on the painter's side, none on the thread's, and the
// other rules go on.
TEST_F(EmbTokens, InvalidBlockExpressionIsReportedOnceAndStaysOff)
{
    Use(folder.Write("bad.syx", QStringLiteral("[Options]\nSymbols=;\n\n[Block]\n1_Name=#Bad\n1_Start=(\n1_End=)\n"
                                               "2_Name=Ok\n2_Start=<<\n2_End=>>\n2_AsString=1\n\n[Keywords]\nK=kw\n")),
        "Bad");
    QStringList messages;
    f.host.OnDebugWrite = [&](const QString& text, bool heading) {
        EXPECT_TRUE(heading);
        messages << text;
    };
    const QStringList doc{QStringLiteral("kw ( << a >> kw"), QStringLiteral("( kw")};
    f.SetText(doc);
    const TStyle byThread = f.ScanAll(true);
    EXPECT_TRUE(messages.isEmpty()) << "the analysis thread's scan says nothing";
    const QStringList rows = Cut(doc);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("kw|k0  |- (|-  |- << a >>|b2  |- kw|k0"),
                                 QStringLiteral("(|-  |- kw|k0")}));
    Cut(doc);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().startsWith(QStringLiteral("DrawSegments.IsBlockRegEx() 1 - "))) << messages.front().toStdString();
    EXPECT_GT(messages.front().size(), 32) << "the message says why";
    EXPECT_EQ(f.Def().Blocks.front()->Start, QStringLiteral("(")) << "the shared definition keeps its rule";
    EXPECT_EQ(f.ScanAll(true), byThread);
}
