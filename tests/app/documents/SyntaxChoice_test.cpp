// Syntax choice by extension and by name, the redirecting header, the syntax menu and the settings' syntax list.
#include "app/documents/DocumentMemo.h"
#include "tests/support/TestPaths.h"
#include "app/documents/SyntaxChoice.h"
#include "QvMemoControl/syntax/QvLineScanner.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/syntax/QvMemoTokenizer.h"

#include "common/MemIni.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>

namespace {

class SyntaxChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(Dir.path() + "/Syntax/User defined");
        for (const char* f : {"html.syx", "php.syx", "cpp.syx", "text.syx", "HtmlMulti.ini"})
            QFile::copy((QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/")) + f, Dir.path() + "/Syntax/" + f);
        Settings = std::make_unique<TMemIniFileW>(Dir.path() + "/Quillon.ini", 1200);
        for (auto [ext, name] : {std::pair{".html", "HTML"}, {".php", "PHP"}, {".cpp", "C++"}, {".makefile", "C++"}})
            Settings->WriteString("FileExt", ext, name);
        Settings->WriteString("HTML", "File", "html.syx");
        Settings->WriteString("PHP", "File", "php.syx");
        Settings->WriteString("C++", "File", "cpp.syx");
        Choice = std::make_unique<TSyntaxChoice>(*Settings, Dir.path());
    }
    QString Doc(const QString& name, const QByteArray& text = "x\n") {
        const QString p = Dir.path() + u'/' + name;
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return p;
    }
    QTemporaryDir Dir;
    std::unique_ptr<TMemIniFileW> Settings;
    std::unique_ptr<TSyntaxChoice> Choice;
};

}  // namespace

TEST_F(SyntaxChoiceTest, ByExtensionNameAndKind) {
    struct Case { const char* file; const char* ext; const char* type; bool definition; const char* text; } cases[] = {
        {"a.cpp", ".cpp", "C++", true, "C++"},
        {"makefile", "", "C++", true, "C++"},             // a makefile takes the ".makefile" entry
        {"readme.nfo", ".nfo", "Terminal", false, "ASCII"},
        {"notes.xyz", ".xyz", "PlainText", false, "Text file"},
        {"page.html", ".html", "HTML", true, "HTML"},
    };
    for (const Case& c : cases) {
        TQvDocumentMemo m;
        m.SetFilePath(Doc(c.file));
        QString text;
        Choice->SetSyntaxStyle(c.ext, &m, text, true);
        EXPECT_EQ(m.FSyntaxType, c.type) << c.file;
        EXPECT_EQ(m.SyntaxStyles() != nullptr, c.definition) << c.file;
        EXPECT_EQ(text, c.text) << c.file;
    }
    EXPECT_GT(Settings->ReadInteger("C++", "Keys", 0), 0);   // the reader's counts are recorded

    // A file above the size limit is plain text; a remembered name wins over the extension; a manual choice stays.
    Settings->WriteInteger("EditorMisc", "LargeFileLimitValue", 0);
    TQvDocumentMemo big;
    big.SetFilePath(Doc("big.cpp"));
    QString text;
    Choice->SetSyntaxStyle(".cpp", &big, text, false);
    EXPECT_EQ(big.FSyntaxType, "PlainText");
    Settings->WriteInteger("EditorMisc", "LargeFileLimitValue", 300);
    TQvDocumentMemo named;
    named.SetFilePath(Doc("x.txt"));
    Choice->SetSyntaxStyle("", &named, text, false, "HTML");
    EXPECT_EQ(named.FSyntaxType, "HTML");
    named.SetManualHighlighter(true);
    Choice->SetSyntaxStyle(".cpp", &named, text, false);
    EXPECT_EQ(named.FSyntaxType, "HTML");
}

// Definition files of the old format: with ".syx" assigned to "SynFile" a document gets the definition made in
// code and its user menu goes to the companion file; it still counts as plain text. Without the assignment a
// ".syx" file is plain text with no definition.
TEST_F(SyntaxChoiceTest, OldFormatDefinitionFilesGetTheBuiltInDefinition) {
    QString text;
    TQvDocumentMemo plain;
    plain.SetFilePath(Doc("old.syx", "[options]\n[end]\n"));
    Choice->SetSyntaxStyle(".syx", &plain, text, false);
    EXPECT_EQ(plain.SyntaxStyles(), nullptr);

    Settings->WriteString("FileExt", ".syx", "SynFile");
    TQvDocumentMemo m;
    m.SetFilePath(Doc("old.syx", "[options]\n[end]\n"));
    Choice->SetSyntaxStyle(".syx", &m, text, true);
    ASSERT_NE(m.SyntaxStyles(), nullptr);
    EXPECT_EQ(m.SyntaxStyles()->SyntaxName, u"SynFile");
    EXPECT_EQ(m.FSyntaxType, "PlainText");
    EXPECT_EQ(text, "SynFile");
    // Its general colours are the plain-text ones (it brings token colours only).
    EXPECT_EQ(m.SyntaxStyles()->BkColor, m.BkColor());
    EXPECT_EQ(m.SyntaxStyles()->TextColor, m.FontColor());
    EXPECT_NE(m.SyntaxStyles()->TextColor, m.SyntaxStyles()->BkColor);
    ASSERT_NE(m.SyntaxStyles()->SynIni, nullptr);
    EXPECT_EQ(QFileInfo(m.SyntaxStyles()->SynIni->FileName()).absoluteFilePath(),
              QFileInfo(Dir.path() + "/Syntax/SynFile.ini").absoluteFilePath());
    EXPECT_TRUE(QFileInfo::exists(Dir.path() + "/Syntax/SynFile.ini"));
    EXPECT_EQ(m.SyntaxStyles()->SynIni->ReadString("UserMenu", "1", QString()), u"Document|?Document+3");
    EXPECT_FALSE(m.SyntaxStyles()->SynIni->ReadString("UserMenu", "65", QString()).isEmpty());

    // A remembered or chosen name is loaded as such.
    TQvDocumentMemo named;
    named.SetFilePath(Doc("other.syx"));
    Choice->SetSyntaxStyle(".syx", &named, text, false, "C++");
    EXPECT_EQ(named.FSyntaxType, "C++");
    ASSERT_NE(named.SyntaxStyles(), nullptr);
    EXPECT_NE(named.SyntaxStyles()->SyntaxName, u"SynFile");
}

TEST_F(SyntaxChoiceTest, RedirectingHeaderLoadsTheFileItNames) {
    QFile f(Dir.path() + "/Syntax/User defined/my.syx");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(";{$MyHTML;html.syx|VBScript}\r\n");
    f.close();
    QString path = Dir.path() + "/Syntax/User defined/my.syx", name = "Mine", asp;
    Choice->ReadMultiSyntaxHeader(path, name, asp);
    EXPECT_EQ(path, Dir.path() + "/Syntax/html.syx");
    EXPECT_EQ(name, "MyHTML");
    EXPECT_EQ(asp, "VBScript");
    Settings->WriteString("Mine", "File", "my.syx");
    TQvDocumentMemo m;
    EXPECT_EQ(Choice->LoadStyleFromType(&m, "Mine"), "MyHTML");
    EXPECT_NE(m.SyntaxStyles(), nullptr);
}

// A PHP document is a page: the markup outside the script delimiters is HTML, the script the PHP definition's.
TEST_F(SyntaxChoiceTest, APhpDocumentIsAPageWithPhpInside) {
    const QStringList rows{QStringLiteral("<p class=\"a\">x</p>"), QStringLiteral("<?php echo $a; ?>")};
    TQvDocumentMemo m;
    m.SetFilePath(Doc("page.php"));
    m.SetText(rows.join(QStringLiteral("\r\n")));
    QString text;
    Choice->SetSyntaxStyle(".php", &m, text, true);
    EXPECT_EQ(m.FSyntaxType, "PHP");
    ASSERT_NE(m.SyntaxStyles(), nullptr);
    EXPECT_TRUE(m.IsHtml());
    const TQvCustomMemoStyles* php = m.ActiveSyntax().Slot(scPHP);
    ASSERT_NE(php, nullptr);
    EXPECT_EQ(QFileInfo(php->FileName).fileName(), u"php.syx");
    TQvTokenizerOptions opt;
    opt.IsHtml = m.IsHtml();
    opt.MultiSyntax = m.HtmlMultiSyntax();
    TStyle st;
    TQvLineScanner::ClearStyle(st, true);
    TQvPaintTokenizer tok;
    // Each row's segments as "text:kind", t a tag name, k a keyword of the script's definition.
    QStringList cut;
    for (int k = 0; k < rows.size(); ++k) {
        std::vector<TQvSegment> segs;
        ASSERT_TRUE(tok.Tokenize(m.LineScanner(), k, rows[k], -1, st, opt, segs));
        for (const TQvSegment& g : segs)
            if (g.Has(sbTagName) || (g.Has(sbKeyword) && g.Def == php))
                cut << rows[k].mid(g.Start, g.Length) + QLatin1String(g.Has(sbTagName) ? ":t" : ":k");
    }
    EXPECT_EQ(cut, (QStringList{"<p:t", ">:t", "</p:t", ">:t", "echo:k"}));
}

TEST_F(SyntaxChoiceTest, MenuListAndManualChoice) {
    Settings->WriteString("Syntaxlist Programming", "List", "PHP|C++|");
    Settings->WriteInteger("Syntaxlist Programming", "Count", 2);
    Settings->WriteString("Syntaxlist www", "List", "HTML|Default");
    Settings->WriteInteger("Syntaxlist www", "Count", 2);
    Choice->FillSyntaxMenu();
    QStringList names;
    for (QAction* a : Choice->ElSyntaxMenu()->actions())
        if (!a->isSeparator()) names << a->data().toString();
    EXPECT_EQ(names.mid(0, 4), (QStringList{"PlainText", "C++", "HTML", "PHP"}));   // "Default" dropped, sorted
    EXPECT_FALSE(Settings->SectionExists("Syntaxlist www"));
    EXPECT_EQ(Settings->ReadString("Syntaxlist", "List", ""), "C++|HTML|PHP");
    EXPECT_EQ(Choice->SyntaxFromCaption("Text file"), "PlainText");
    EXPECT_EQ(Choice->SyntaxFromCaption("ASCII"), "Terminal");

    // The HTML entry for a .php document keeps the definition of .php; for a .txt document it loads HTML.
    TQvDocumentMemo php;
    php.SetFilePath(Doc("a.php"));
    Choice->ActiveMasterMemo = [&] { return &php; };
    Choice->FindInSyntaxMenu("HTML")->trigger();
    EXPECT_EQ(php.FSyntaxType, "PHP");
    EXPECT_TRUE(php.ManualHighlighter());
    TQvDocumentMemo txt;
    txt.SetFilePath(Doc("b.txt"));
    Choice->ActiveMasterMemo = [&] { return &txt; };
    Choice->FindInSyntaxMenu("HTML")->trigger();
    EXPECT_EQ(txt.FSyntaxType, "HTML");
    EXPECT_NE(txt.SyntaxStyles(), nullptr);
}
