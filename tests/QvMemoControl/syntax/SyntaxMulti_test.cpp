// Tests of the HTML and ASPX sub-language loading into the editor's embedded-language slots.
#include "SyntaxTestHost.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

namespace {

// Loads html.syx and aspx.syx and checks which further definitions land in the host's named slots,
// steered by the multi .ini file in the same folder. The tests look at three things after a load:
// the slots, the active definition and the htmlMulti flag, which the reader changes while it works
// and gives back for these two files. The helper compares by bare file name and turns an empty
// slot into an empty string, so a missing definition fails a comparison.
QString fileOf(const TQvCustomMemoStyles* s) { return s ? QFileInfo(s->FileName).fileName() : QString(); }

}  // namespace

TEST(SyntaxMulti, HtmlFillsEverySlotFromHtmlMultiIni)
{
    SyntaxTestHost host;
    host.htmlMulti = true;
    TQvSyntax reader;
    reader.LoadStyleFromFile(&host, fixtureFolder() + "/html/html.syx", "Html");

    TQvCustomMemoStyles* html = host.active;
    ASSERT_NE(html, nullptr);
    EXPECT_EQ(html->ScriptType, scHtml);
    EXPECT_EQ(host.slot("Html"), html);
    // The sub-languages are loaded by the same call, yet the thread ends up with the main
    // definition and not with one of them.
    EXPECT_EQ(host.thread, html);
    EXPECT_TRUE(host.htmlMulti);  // given back after html.syx
    struct Slot {
        const char* slot;
        const char* file;
        TScriptType type;
    } expected[] = {{"ASP", "asp.syx", scASP}, {"PHP", "php.syx", scPHP}, {"JS", "js.syx", scJS},
                    {"CSS", "css.syx", scCSS}, {"SVG", "svg.syx", scSVG}};
    for (const Slot& e : expected) {
        TQvCustomMemoStyles* sub = host.slot(e.slot);
        ASSERT_NE(sub, nullptr) << e.slot;
        EXPECT_EQ(fileOf(sub), e.file) << e.slot;
        // A sub-language takes its file name as SyntaxName, not the name of its slot.
        EXPECT_EQ(sub->SyntaxName, e.file) << e.slot;
        EXPECT_EQ(sub->ScriptType, e.type) << e.slot;
    }
    // The copy in "User defined" wins when the folder has one too; a file only there is skipped.
    EXPECT_TRUE(host.slot("SVG")->FileName.contains("User defined"));
    EXPECT_EQ(host.slot("Hyperscript"), nullptr);
    EXPECT_EQ(host.slot("VB"), nullptr);  // listed file missing
    EXPECT_EQ(host.aspLanguage, u"asp.syx");
    // The name lists describe html.syx itself.
    EXPECT_EQ(reader.Tags, QStringList{"Tags"});
    EXPECT_TRUE(reader.KeyWords.isEmpty());
}

TEST(SyntaxMulti, AspArgumentReplacesKeyOne)
{
    SyntaxTestHost host;
    TQvSyntax reader;
    // The last argument takes the place of the file listed for the ASP slot; the PHP slot still
    // gets its own from the list.
    reader.LoadStyleFromFile(&host, fixtureFolder() + "/html/html.syx", "Html", 0, "php.syx");
    EXPECT_EQ(fileOf(host.slot("ASP")), u"php.syx");
    EXPECT_EQ(host.aspLanguage, u"php.syx");
    EXPECT_NE(host.slot("ASP"), host.slot("PHP"));  // two separate definitions
}

TEST(SyntaxMulti, HtmlListedAsSubLanguageIsReadPlain)
{
    QTemporaryDir dir;
    const QString path = writeFixture(dir, "syntax/html.syx", "[Tags]\nT=a\n");
    // Key 2 fills the PHP slot and key 3 the JS slot. html.syx names itself here, so reading the
    // list again for the sub-language would never end.
    writeFixture(dir, "syntax/HtmlMulti.ini", "[Highlighters]\n2=html.syx\n3=../outside.syx\n");
    // The file does exist, so the empty JS slot below comes from the refused path and not from a
    // missing file.
    writeFixture(dir, "outside.syx", "[Keywords]\nA=b\n");
    SyntaxTestHost host;
    TQvSyntax reader;
    reader.LoadStyleFromFile(&host, path, "Html");
    ASSERT_NE(host.slot("PHP"), nullptr);
    EXPECT_EQ(host.slot("PHP")->ScriptType, scPHP);
    EXPECT_NE(host.slot("PHP"), host.active);
    EXPECT_EQ(host.slot("JS"), nullptr);  // names never leave the folder
}

TEST(SyntaxMulti, FailingSubLanguageEndsTheLoadButRestoresTheFlags)
{
    QTemporaryDir dir;
    const QString path = writeFixture(dir, "html.syx", "[Tags]\nT=a\n");
    // The good file comes first, so the failure strikes when one slot is already filled.
    writeFixture(dir, "HtmlMulti.ini", "[Highlighters]\n2=good.syx\n3=bad.syx\n");
    writeFixture(dir, "good.syx", "[Keywords]\nA=b\n");
    writeFixture(dir, "bad.syx", "[Block]\n1_Name=x\n1_OnLine=maybe\n");
    SyntaxTestHost host;
    host.htmlMulti = true;
    TQvSyntax reader;
    EXPECT_THROW(reader.LoadStyleFromFile(&host, path, "Html"), EConvertError);
    EXPECT_NE(host.slot("PHP"), nullptr);  // loaded before the failure, stays
    // The main definition is not installed when one of its sub-languages fails.
    EXPECT_EQ(host.active, nullptr);
    EXPECT_TRUE(host.htmlMulti);
    // The reader is not left in sub-language mode: the next html.syx load pulls its languages.
    writeFixture(dir, "bad.syx", "[Keywords]\nA=b\n");
    // The same reader and host are used again on purpose: a mode left over from the failed load
    // would leave the JS slot empty.
    reader.LoadStyleFromFile(&host, path, "Html");
    EXPECT_NE(host.slot("JS"), nullptr);
}

TEST(SyntaxMulti, AspxSharesOneDefinitionForAspAndJs)
{
    SyntaxTestHost host;
    host.htmlMulti = true;
    TQvSyntax reader;
    reader.LoadStyleFromFile(&host, fixtureFolder() + "/aspx/aspx.syx", "ASPX");
    ASSERT_NE(host.slot("ASP"), nullptr);
    // Both slots hold the same pointer, unlike the HTML case, where php.syx in two slots gives two
    // objects. Code that frees the slots has to allow for that.
    EXPECT_EQ(host.slot("ASP"), host.slot("JS"));
    EXPECT_EQ(fileOf(host.slot("ASP")), u"cs.syx");
    EXPECT_EQ(fileOf(host.slot("VB")), u"vb.syx");
    EXPECT_EQ(fileOf(host.slot("CSS")), u"css.syx");
    EXPECT_EQ(host.slot("ASP")->ScriptType, scNone);
    EXPECT_EQ(host.active->ScriptType, scNone);
    EXPECT_TRUE(host.aspLanguage.isEmpty());
    EXPECT_TRUE(host.htmlMulti);
    // The host frees the shared definition once (a double free would crash here).
    host.FreeSyntaxStyles();
}

TEST(SyntaxMulti, AspxWithoutFirstCodeLanguageReadsNoOthers)
{
    QTemporaryDir dir;
    const QString path = writeFixture(dir, "aspx.syx", "[Keywords]\nA=b\n");
    writeFixture(dir, "ASPXMulti.ini", "[Highlighters]\nCodeLang1=\nCodeLang2=vb.syx\n1=css.syx\n");
    // Both listed files exist, so the empty slots can only come from the empty CodeLang1.
    writeFixture(dir, "vb.syx", "[Keywords]\nA=b\n");
    writeFixture(dir, "css.syx", "[Keywords]\nA=b\n");
    SyntaxTestHost host;
    TQvSyntax reader;
    reader.LoadStyleFromFile(&host, path, "ASPX");
    EXPECT_TRUE(host.slots.empty());
    ASSERT_NE(host.active, nullptr);
}

TEST(SyntaxMulti, OtherFilesLeaveHtmlMultiSyntaxCleared)
{
    QTemporaryDir dir;
    const QString path = writeFixture(dir, "default.syx", "[Keywords]\nA=b\n");
    writeFixture(dir, "HtmlMulti.ini", "[Highlighters]\n2=default.syx\n");
    SyntaxTestHost host;
    host.htmlMulti = true;
    TQvSyntax reader;
    reader.LoadStyleFromFile(&host, path, "Default");
    // The flag was true before the load. Only html.syx and aspx.syx give it back in these tests,
    // and HtmlMulti.ini is ignored even though it lies in the folder.
    EXPECT_FALSE(host.htmlMulti);
    EXPECT_TRUE(host.slots.empty());
}
