// Tidy in-process and its options: the option lines read into the three grids and written back as 75-line files,
// the options dialog's language switches and files, and Tidy's runs (report lines, a refused document, unknown
// options, markup off for a check).
#include "app/web/HtmlTidyDlg.h"
#include "app/web/TidyRun.h"

#include "common/MemIni.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace TidyRun;

// Looks a row up by its exact name and returns the first match. A missing row gives "<no row>"
// rather than an empty string, so a failed lookup can't pass for an option whose value is empty.
QString Value(const TOptionGrids& G, int Grid, const QString& Name)
{
    for (const TOptionRow& r : G.Grid[Grid])
        if (r.Name == Name) return r.Value;
    return QStringLiteral("<no row>");
}

// Reads a written option file back through ReadOptionFile. A failed read is recorded with the path
// but doesn't stop the test, so the caller gets whatever was read and its size checks then fail as
// well.
QStringList FileLines(const QString& Path)
{
    QStringList lines;
    EXPECT_TRUE(ReadOptionFile(Path, lines)) << Path.toStdString();
    return lines;
}

}  // namespace

TEST(TidyOptionLines, GridsHoldTheFixedRows)
{
    const TOptionGrids g = DefaultGrids();
    // These three sizes fix the file layout used below: 44 + 4 + 16 = 64 rows. Adding an option
    // changes the totals and the line positions in the round-trip test too.
    EXPECT_EQ(g.Grid[0].size(), 44);
    EXPECT_EQ(g.Grid[1].size(), 4);
    EXPECT_EQ(g.Grid[2].size(), 16);
    EXPECT_EQ(Value(g, 0, "doctype"), "html5");
    EXPECT_EQ(Value(g, 2, "wrap"), "68");
    // Pick lists by the exact name; a yes/no default offers yes and no; free text has none.
    EXPECT_EQ(PickList(0, "doctype"), QStringList({"auto", "html5", "omit", "strict", "transitional", "user"}));
    EXPECT_EQ(PickList(0, "clean"), QStringList({"yes", "no"}));
    EXPECT_TRUE(PickList(0, "Doctype").isEmpty());
    EXPECT_TRUE(PickList(0, "css-prefix").isEmpty());
    EXPECT_EQ(PickList(1, "accessibility-check"), QStringList({"0", "1", "2", "3"}));
    EXPECT_EQ(PickList(2, "sort-attributes"), QStringList({"alpha", "none"}));
    EXPECT_TRUE(PickList(2, "doctype").isEmpty()) << "another grid's row";
}

TEST(TidyOptionLines, ApplyReadsThreeSections)
{
    // Each case starts from fresh defaults and looks at one row afterwards. Where a line must be
    // ignored, Want is that row's default, such as "html5" for doctype or "68" for wrap.
    struct {
        const char* What;
        QStringList Lines;
        int Grid;
        const char* Name;
        const char* Want;
    } cases[] = {
        {"colon form", {"; Markup options", "doctype: omit"}, 0, "doctype", "omit"},
        {"equals form", {"; Markup options", "css-prefix=x"}, 0, "css-prefix", "x"},
        {"value with '='", {"; Markup options", "alt-text: a=b"}, 0, "alt-text", "a=b"},
        {"value with ': ' comes back with '='", {"; Markup options", "alt-text: a: b"}, 0, "alt-text", "a=b"},
        {"first line is skipped whatever it holds", {"doctype: omit"}, 0, "doctype", "html5"},
        {"unknown name adds nothing", {"; Markup options", "no-such: 1", "clean: yes"}, 0, "clean", "yes"},
        {"name of another grid is not taken", {"; Markup options", "wrap: 10"}, 2, "wrap", "68"},
        {"second section", {"; Markup options", "; Diagnostic options", "show-errors: 9"}, 1, "show-errors", "9"},
        {"third section", {"; M", "; D", "; P", "indent: auto"}, 2, "indent", "auto"},
        {"after the third section nothing counts", {"; M", "; D", "; P", "; Other", "indent: yes"}, 2, "indent", "no"},
        {"a short section ends at the next ';'", {"; M", "clean: yes", "; D", "show-info: no"}, 1, "show-info", "no"},
        {"names compare exactly", {"; M", "Doctype: omit"}, 0, "doctype", "html5"},
    };
    for (const auto& c : cases) {
        TOptionGrids g = DefaultGrids();
        ApplyOptionLines(c.Lines, g);
        EXPECT_EQ(Value(g, c.Grid, c.Name), c.Want) << c.What;
        // Reading may change values but not the number of rows, so an unknown name leaves the
        // total at 64.
        EXPECT_EQ(g.Grid[0].size() + g.Grid[1].size() + g.Grid[2].size(), 64) << c.What;
    }
    // A section uses at most as many lines as its grid has rows: the fifth diagnostic line is not read.
    TOptionGrids g = DefaultGrids();
    // The four "x" lines match no option but still use up the four diagnostic rows, so "show-info:
    // no" comes fifth and its default "yes" stays. The reader must still find "; P" after the
    // unread line, which the changed wrap proves.
    ApplyOptionLines({"; M", "; D", "x", "x", "x", "x", "show-info: no", "; P", "wrap: 1"}, g);
    EXPECT_EQ(Value(g, 1, "show-info"), "yes");
    EXPECT_EQ(Value(g, 2, "wrap"), "1");
}

TEST(TidyOptionLines, FileRoundTripKeepsEveryValue)
{
    TOptionGrids g = DefaultGrids();
    // Row 0 of the first grid is alt-text and row 9 of the third is wrap. The "=" is chosen
    // because it is written as ": ", so "x=y" stands in the file as "alt-text: x: y" and must turn
    // back into "x=y" when read.
    g.Grid[0][0].Value = "x=y";
    g.Grid[2][9].Value = "100";
    for (int lang = 0; lang < 3; ++lang) {
        const QStringList lines = OptionLines(g, lang);
        // The 75 lines are 4 headings, 64 option rows and 7 fixed lines. Headings stand at 0, 45
        // (after 44 rows), 50 (after 4) and 67 (after 16), and the fixed lines fill 68 to 74. The
        // check is fatal because the at() calls below need those positions to exist.
        ASSERT_EQ(lines.size(), 75);
        EXPECT_EQ(lines.first(), "; Markup options");
        EXPECT_EQ(lines.at(1), "alt-text: x: y");
        EXPECT_EQ(lines.at(45), "; Diagnostic options");
        EXPECT_EQ(lines.at(50), "; Pretty print options");
        EXPECT_EQ(lines.at(67), "; Other options");
        EXPECT_EQ(lines.mid(68), FixedLines(lang));
        TOptionGrids back = DefaultGrids();
        ApplyOptionLines(lines, back);
        EXPECT_EQ(Value(back, 0, "alt-text"), "x=y");
        EXPECT_EQ(Value(back, 2, "wrap"), "100");
    }
    // The language number is 0 for HTML, 1 for XHTML and 2 for XML, the same order as the dialog's
    // output box. The fixed lines are what sets the three files apart when the grids hold equal
    // values.
    EXPECT_EQ(FixedLines(2).at(1), "input-xml: yes");
    EXPECT_EQ(FixedLines(1).at(3), "output-xhtml: yes");
}

// Edits belong to the language on show when they are made. The first dialog changes HTML, switches
// to XHTML, changes that and saves; a second dialog then has to find both sets again through the
// files and the settings object they share.
TEST(TidyOptionsDialog, SwitchAndOkWriteTheShownLanguages)
{
    QTemporaryDir dir;
    TMemIniFileW settings(dir.filePath("settings.ini"), 65001);
    {
        THtmlTidyOptions d(&settings, dir.path());
        d.FormShow();
        EXPECT_EQ(d.ValueListEditorHTML->rowCount(), 44);
        EXPECT_FALSE(d.ValueListEditorHTML->item(0, 0)->flags() & Qt::ItemIsEditable) << "names are fixed";
        EXPECT_TRUE(d.ValueListEditorHTML->item(0, 1)->flags() & Qt::ItemIsEditable);
        d.ValueListEditorHTML->item(7, 1)->setText("strict");  // doctype
        d.cbNewDoc->setChecked(false);
        // A switch is the new index followed by the handler call. The HTML values have to be kept
        // at this point: wrap becomes "0" after the switch, yet the HTML file must still say 68.
        d.cboOutput->setCurrentIndex(1);
        d.cboOutputSelect();
        // No XHTML file yet: the HTML values stay in the grids and the XHTML flag shows.
        EXPECT_EQ(d.ValueListEditorHTML->item(7, 1)->text(), "strict");
        // The new-document flag is held per language. HTML's was just cleared, while XHTML has
        // nothing stored yet and shows its default, checked.
        EXPECT_TRUE(d.cbNewDoc->isChecked());
        d.ValueListEditorPretty->item(9, 1)->setText("0");  // wrap
        ASSERT_TRUE(d.SaveSettings());
    }
    const QStringList html = FileLines(dir.filePath("Data/TidyHTML.txt"));
    const QStringList xhtml = FileLines(dir.filePath("Data/TidyXHTML.txt"));
    EXPECT_EQ(html.size(), 75);
    EXPECT_EQ(xhtml.size(), 75);
    EXPECT_FALSE(QFile::exists(dir.filePath("Data/TidyXML.txt"))) << "XML was never shown";
    EXPECT_TRUE(html.contains("doctype: strict"));
    EXPECT_TRUE(html.contains("wrap: 68"));
    EXPECT_TRUE(html.contains("output-html: yes"));
    EXPECT_TRUE(xhtml.contains("doctype: strict")) << "the XHTML options started from the values shown";
    EXPECT_TRUE(xhtml.contains("wrap: 0"));
    EXPECT_TRUE(xhtml.contains("output-xhtml: yes"));
    QFile raw(dir.filePath("Data/TidyHTML.txt"));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // Counted in the raw bytes because a list of lines no longer shows how they ended. With 75
    // lines, 75 line ends mean that the last line has one too.
    EXPECT_EQ(raw.readAll().count("\r\n"), 75);
    // The fallback passed in is the opposite of the expected value here and in the next check, so
    // a key that was never written makes the test fail.
    EXPECT_FALSE(settings.ReadBool("Customize", "TidyHTMLNewDoc", true));
    EXPECT_TRUE(settings.ReadBool("Customize", "TidyXHTMLNewDoc", false));

    // Opened again, each language shows its own file.
    THtmlTidyOptions d(&settings, dir.path());
    d.FormShow();
    EXPECT_EQ(d.ValueListEditorPretty->item(9, 1)->text(), "68");
    EXPECT_FALSE(d.cbNewDoc->isChecked());
    d.cboOutput->setCurrentIndex(1);
    d.cboOutputSelect();
    EXPECT_EQ(d.ValueListEditorPretty->item(9, 1)->text(), "0");
    // html -> xml with no XML file: the XHTML values stay and become the XML options on OK.
    d.cboOutput->setCurrentIndex(2);
    d.cboOutputSelect();
    EXPECT_EQ(d.ValueListEditorPretty->item(9, 1)->text(), "0");
    ASSERT_TRUE(d.SaveSettings());
    const QStringList xml = FileLines(dir.filePath("Data/TidyXML.txt"));
    EXPECT_EQ(xml.size(), 75);
    EXPECT_TRUE(xml.contains("wrap: 0"));
    EXPECT_TRUE(xml.contains("input-xml: yes"));
}

TEST(TidyRunInProcess, RepairsAndReports)
{
    // An empty option path runs Tidy without an option file, and the last argument is false for a
    // normal run; the check-only run further down passes true.
    const TTidyResult r = TidyRun::Run("<p>a<b>b</p>", QString(), false);
    ASSERT_TRUE(r.HasOutput);
    EXPECT_TRUE(r.Output.contains("<p>a<b>b</b></p>")) << r.Output.toStdString();
    // Column 5 is where the unclosed <b> starts, after the four characters "<p>a", not where </p>
    // was met.
    EXPECT_TRUE(r.Report.contains("line 1 column 5 - Warning: missing </b> before </p>")) << r.Report.join('\n').toStdString();
    // A null QString compares equal to an empty one, so this rules out blank lines in the report.
    EXPECT_FALSE(r.Report.contains(QString()));
    // Text beyond Latin-1 goes in and comes back as it was.
    const TTidyResult u = TidyRun::Run(QString::fromUtf8("<title>t</title><p>Grüße \u20AC \U0001F600</p>"), QString(), false);
    EXPECT_TRUE(u.Output.contains(QString::fromUtf8("Grüße \u20AC \U0001F600"))) << u.Output.toStdString();
}

TEST(TidyRunInProcess, RefusedDocumentGivesNoOutput)
{
    const TTidyResult r = TidyRun::Run("<p>a</q><tabl", QString(), false);
    // A refusal shows in three ways: no output flag, empty text and status 2. The report is still
    // filled, so the user can be told the reason.
    EXPECT_FALSE(r.HasOutput);
    EXPECT_TRUE(r.Output.isEmpty());
    EXPECT_EQ(r.Status, 2);
    EXPECT_TRUE(r.Report.join('\n').contains("Error: <tabl> is not recognized!"));
}

TEST(TidyRunInProcess, OptionFileUnknownOptionsAndCheckOnly)
{
    QTemporaryDir dir;
    TOptionGrids g = DefaultGrids();
    QStringList lines = OptionLines(g, 0);
    // Index 2 is right after the heading and alt-text, inside the first section. Put behind the
    // last heading, the line would lie outside the three sections that are read into the grids.
    lines.insert(2, "no-such-option: 1");
    // The unknown line takes the place of one row; the row it pushed out keeps its default.
    ASSERT_TRUE(WriteOptionFile(dir.filePath("o.txt"), lines, false));
    TTidyResult r = TidyRun::Run("<p>x", dir.filePath("o.txt"), false);
    EXPECT_TRUE(r.OptionFileRead);
    // Only unknown names are listed (this Tidy also dropped "drop-font-tags", which older option files hold).
    EXPECT_TRUE(r.UnknownOptions.contains("no-such-option"));
    // A name Tidy knows must stay out of the list, otherwise a list of all the options would pass
    // the check above.
    EXPECT_FALSE(r.UnknownOptions.contains("doctype"));
    ASSERT_TRUE(r.HasOutput);
    EXPECT_FALSE(r.Output.startsWith(QChar(0xFEFF))) << "output-bom: yes gives no mark inside the text";
    // The input has no doctype, so this line comes from the "html5" value in the option file.
    EXPECT_TRUE(r.Output.contains("<!DOCTYPE html>"));

    // Same page and option file as before, so the differences come from the check flag alone: the
    // page is gone but the warnings still arrive.
    r = TidyRun::Run("<p>x", dir.filePath("o.txt"), true);
    EXPECT_FALSE(r.HasOutput) << "a check makes no page";
    EXPECT_TRUE(r.Report.join('\n').contains("Warning: missing <!DOCTYPE> declaration"));
}
