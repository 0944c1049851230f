/*
 * Turns Tidy option files into the rows of three grids and back, and runs libtidy over a text held
 * in memory. The tables here fix the rows, their order, defaults and choices; DefaultGrids builds
 * the grids from them, and ApplyOptionLines then changes values only in rows that exist.
 * OptionLines produces the line layout that ApplyOptionLines expects, so the two must change
 * together. Run knows nothing of the grids: it takes an option file by name, so edited values
 * reach it only once OptionLines and WriteOptionFile have put them on disk.
 */
#include "app/web/TidyRun.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

namespace TidyRun {

namespace {

// Value is the default and also steers PickList: with Picks null, a default of yes or no makes the
// row a yes/no choice, so changing such a default to another word turns the row into free text.
struct TRowDef {
    const char* Name;
    const char* Value;
    const char* Picks;  // "|"-separated; nullptr: yes/no for a yes or no default, else free text
};

// The order here is the order in the grid and in the written file. A new row also raises the
// number of lines ApplyOptionLines accepts for this section, since that limit is the size of the
// grid.
const TRowDef kHtmlRows[] = {
    {"alt-text", "", nullptr},
    {"anchor-as-name", "yes", nullptr},
    {"bare", "no", nullptr},
    {"clean", "no", nullptr},
    {"coerce-endtags", "yes", nullptr},
    {"css-prefix", "c", nullptr},
    {"decorate-inferred-ul", "no", nullptr},
    {"doctype", "html5", "auto|html5|omit|strict|transitional|user"},
    {"drop-empty-elements", "yes", nullptr},
    {"drop-empty-paras", "yes", nullptr},
    {"drop-font-tags", "no", nullptr},
    {"drop-proprietary-attributes", "no", nullptr},
    {"enclose-block-text", "no", nullptr},
    {"enclose-text", "no", nullptr},
    {"escape-cdata", "no", nullptr},
    {"fix-backslash", "yes", nullptr},
    {"fix-bad-comments", "yes", nullptr},
    {"fix-uri", "yes", nullptr},
    {"gdoc", "no", nullptr},
    {"hide-comments", "no", nullptr},
    {"indent-cdata", "no", nullptr},
    {"join-classes", "no", nullptr},
    {"join-styles", "yes", nullptr},
    {"literal-attributes", "no", nullptr},
    {"logical-emphasis", "no", nullptr},
    {"lower-literals", "yes", nullptr},
    {"merge-divs", "auto", "auto|yes|no"},
    {"merge-emphasis", "yes", nullptr},
    {"merge-spans", "auto", "auto|yes|no"},
    {"ncr", "yes", nullptr},
    {"numeric-entities", "no", nullptr},
    {"omit-optional-tags", "no", nullptr},
    {"preserve-entities", "no", nullptr},
    {"quote-ampersand", "yes", nullptr},
    {"quote-marks", "no", nullptr},
    {"quote-nbsp", "yes", nullptr},
    {"repeated-attributes", "keep-last", "keep-first|keep-last"},
    {"replace-color", "no", nullptr},
    {"show-body-only", "no", "auto|yes|no"},
    {"uppercase-attributes", "no", nullptr},
    {"uppercase-tags", "no", nullptr},
    {"add-xml-decl", "no", nullptr},
    {"add-xml-space", "no", nullptr},
    {"assume-xml-procins", "no", nullptr},
};

const TRowDef kDiagnosticRows[] = {
    {"accessibility-check", "0", "0|1|2|3"},
    {"show-errors", "6", nullptr},
    {"show-info", "yes", nullptr},
    {"show-warnings", "yes", nullptr},
};

const TRowDef kPrettyRows[] = {
    {"break-before-br", "no", nullptr},
    {"indent", "no", "auto|yes|no"},
    {"indent-attributes", "no", nullptr},
    {"indent-spaces", "2", nullptr},
    {"indent-with-tabs", "no", nullptr},
    {"punctuation-wrap", "no", nullptr},
    {"sort-attributes", "none", "alpha|none"},
    {"tab-size", "8", nullptr},
    {"vertical-space", "no", nullptr},
    {"wrap", "68", nullptr},
    {"wrap-asp", "yes", nullptr},
    {"wrap-attributes", "no", nullptr},
    {"wrap-jste", "yes", nullptr},
    {"wrap-php", "yes", nullptr},
    {"wrap-script-literals", "no", nullptr},
    {"wrap-sections", "yes", nullptr},
};

struct TGridDef {
    const TRowDef* Rows;
    int Count;
};

// Every index other than 0 and 1 gets the pretty-print table, so the result never holds a null
// pointer. The counts are taken from the arrays and follow them when rows are added.
TGridDef GridDef(int Grid)
{
    switch (Grid) {
    case 0: return {kHtmlRows, int(std::size(kHtmlRows))};
    case 1: return {kDiagnosticRows, int(std::size(kDiagnosticRows))};
    default: return {kPrettyRows, int(std::size(kPrettyRows))};
    }
}

// The leading ";" is what ends a section in ApplyOptionLines, so each head must keep it; the words
// after it are not compared there.
const char* const kSectionHeads[] = {"; Markup options", "; Diagnostic options", "; Pretty print options"};

// Keeps the index inside the three-element name arrays below: -1 and 5 both give 0, the HTML
// entry.
int LangIndex(int Lang) { return Lang < 0 || Lang > 2 ? 0 : Lang; }

// Collects the option names this libtidy does not know; answering "handled" keeps Tidy from reporting them
// as errors of its own, the caller lists them.
Bool TIDY_CALL UnknownOption(TidyDoc Doc, ctmbstr Option, ctmbstr)
{
    // Run sets the list as the document's app data before it loads the options, because this
    // callback fires during that load.
    if (auto* list = static_cast<QStringList*>(tidyGetAppData(Doc))) *list << QString::fromUtf8(Option);
    return yes;
}

// "a\r\nb\r" gives "a" and "b". Only one empty piece is dropped at the end, the one after the
// closing break, so "a\n\n" still gives "a" and an empty line, and an empty text gives no lines.
QStringList SplitLines(const QString& Text)
{
    QString t = Text;
    // CR LF has to go first; replacing the single CR first would make two breaks out of each pair.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = t.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace

QString OptionFileName(int Lang)
{
    static const char* const names[] = {"TidyHTML.txt", "TidyXHTML.txt", "TidyXML.txt"};
    return QString::fromLatin1(names[LangIndex(Lang)]);
}

QString OptionFilePath(const QString& DataFolder, int Lang)
{
    return DataFolder + QStringLiteral("/Data/") + OptionFileName(Lang);
}

QString NewDocSetting(int Lang)
{
    static const char* const names[] = {"TidyHTMLNewDoc", "TidyXHTMLNewDoc", "TidyXMLNewDoc"};
    return QString::fromLatin1(names[LangIndex(Lang)]);
}

// For XHTML (1) only output-xhtml is yes; for XML (2) both input-xml and output-xml are. At most
// one of the three output formats is ever switched on.
QStringList FixedLines(int Lang)
{
    const int l = LangIndex(Lang);
    static const char* const outputs[] = {"output.html", "output.xhtml", "output.xml"};
    auto yn = [](bool B) { return QString::fromLatin1(B ? "yes" : "no"); };
    return {QStringLiteral("output-file: ") + QLatin1String(outputs[l]),
            QStringLiteral("input-xml: ") + yn(l == 2),
            QStringLiteral("output-html: ") + yn(l == 0),
            QStringLiteral("output-xhtml: ") + yn(l == 1),
            QStringLiteral("output-xml: ") + yn(l == 2),
            QStringLiteral("char-encoding: utf8"),
            QStringLiteral("output-bom: yes")};
}

TOptionGrids DefaultGrids()
{
    TOptionGrids g;
    for (int i = 0; i < 3; ++i) {
        const TGridDef d = GridDef(i);
        for (int r = 0; r < d.Count; ++r)
            g.Grid[i] << TOptionRow{QString::fromLatin1(d.Rows[r].Name), QString::fromLatin1(d.Rows[r].Value)};
    }
    return g;
}

// "merge-divs" gives auto, yes, no from its Picks; "bare" gives yes, no because its default is no;
// "show-errors", with a default of 6, gives an empty list, as does a name the grid does not have.
QStringList PickList(int Grid, const QString& Name)
{
    const TGridDef d = GridDef(Grid);
    for (int r = 0; r < d.Count; ++r) {
        if (Name != QLatin1String(d.Rows[r].Name)) continue;
        if (d.Rows[r].Picks) return QString::fromLatin1(d.Rows[r].Picks).split(u'|');
        const QLatin1String v(d.Rows[r].Value);
        if (v == QLatin1String("yes") || v == QLatin1String("no")) return {QStringLiteral("yes"), QStringLiteral("no")};
        return {};
    }
    return {};
}

void ApplyOptionLines(const QStringList& Lines, TOptionGrids& Grids)
{
    // Index 0 is the first section head. It is skipped unseen, so a file without that head loses
    // its first option line.
    int i = 1;
    for (int g = 0; g < 3; ++g) {
        TOptionGrid& grid = Grids.Grid[g];
        int used = 0;
        while (i < Lines.size()) {
            const QString& raw = Lines.at(i++);
            // The head was already consumed by the increment above, so the next grid starts with
            // the line after it.
            if (raw.startsWith(u';')) break;
            // Surplus lines are still read up to the next head; stopping here instead would hand
            // them to the next grid. Blank and unknown lines count towards the limit too.
            if (used >= grid.size()) continue;
            ++used;
            QString line = raw;
            // "indent: auto" becomes "indent=auto", and "alt-text: a: b" becomes "alt-text=a=b",
            // which sets the value "a=b" since only the first "=" splits. A line like "wrap:68",
            // with no space and no "=", is ignored.
            line.replace(QStringLiteral(": "), QStringLiteral("="));
            const qsizetype eq = line.indexOf(u'=');
            if (eq < 0) continue;
            const QString name = line.left(eq);
            for (TOptionRow& row : grid)
                if (row.Name == name) {
                    row.Value = line.mid(eq + 1);
                    break;
                }
        }
    }
}

QStringList OptionLines(const TOptionGrids& Grids, int Lang)
{
    QStringList lines;
    for (int g = 0; g < 3; ++g) {
        lines << QString::fromLatin1(kSectionHeads[g]);
        for (const TOptionRow& row : Grids.Grid[g]) {
            QString line = row.Name + u'=' + row.Value;
            // Works on the whole line, so an "=" inside the value changes as well: the value "a=b"
            // is written as "alt-text: a: b", and ApplyOptionLines turns it back.
            line.replace(u'=', QStringLiteral(": "));
            lines << line;
        }
    }
    // This head closes the third section for ApplyOptionLines, which keeps the fixed lines out of
    // the grids.
    lines << QStringLiteral("; Other options");
    lines << FixedLines(Lang);
    return lines;
}

// When the file cannot be opened, Lines and Bom keep what the caller had in them.
bool ReadOptionFile(const QString& FileName, QStringList& Lines, bool* Bom)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray data = f.readAll();
    const bool mark = data.startsWith("\xEF\xBB\xBF");
    if (mark) data.remove(0, 3);
    if (Bom) *Bom = mark;
    // Written as 8-bit text by older copies: what is not UTF-8 reads as Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(data);
    // One bad byte sequence makes the whole file be decoded again as Latin-1, not just the bad
    // part.
    if (utf8.hasError()) text = QString::fromLatin1(data);
    Lines = SplitLines(text);
    return true;
}

bool WriteOptionFile(const QString& FileName, const QStringList& Lines, bool Bom)
{
    QSaveFile f(FileName);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray data = Bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (const QString& l : Lines) data += l.toUtf8() + "\r\n";
    f.write(data);
    // The data goes to a temporary file that replaces the old one only here; an earlier failed
    // write makes the commit return false as well.
    return f.commit();
}

TTidyResult Run(const QString& Text, const QString& OptionFile, bool ValidateOnly)
{
    TTidyResult r;
    TidyDoc doc = tidyCreate();
    TidyBuffer out, err, in;
    tidyBufInit(&out);
    tidyBufInit(&err);
    tidyBufInit(&in);
    // Collects Tidy's messages in err, from which the report is made; otherwise they would go to
    // the standard error stream.
    tidySetErrorBuffer(doc, &err);
    tidySetAppData(doc, &r.UnknownOptions);
    tidySetConfigCallback(doc, &UnknownOption);
    if (!OptionFile.isEmpty() && QFile::exists(OptionFile))
        r.OptionFileRead = tidyLoadConfig(doc, QFile::encodeName(OptionFile).constData()) >= 0;
    // Set after the option file is loaded, so that a show-markup line in the file cannot override
    // it. The encodings below come after the load for the same reason.
    if (ValidateOnly) tidyOptSetBool(doc, TidyShowMarkup, no);
    // The text is handed over as UTF-8 and read back as UTF-8, whatever the option file says.
    tidySetInCharEncoding(doc, "utf8");
    tidySetOutCharEncoding(doc, "utf8");
    const QByteArray utf8 = Text.toUtf8();
    tidyBufAppend(&in, const_cast<char*>(utf8.constData()), uint(utf8.size()));
    // Each step runs only if the one before did not fail severely. Warnings (1) and errors (2) are
    // not negative, so they let the run go on.
    int rc = tidyParseBuffer(doc, &in);
    if (rc >= 0) rc = tidyCleanAndRepair(doc);
    if (rc >= 0) rc = tidyRunDiagnostics(doc);
    if (rc >= 0 && !ValidateOnly) {
        // Only a failure of the save replaces the status; otherwise the result of the diagnostics
        // stands.
        const int saved = tidySaveBuffer(doc, &out);
        if (saved < 0) rc = saved;
    }
    r.Status = rc;
    // Tidy may write nothing for a document with errors, and then HasOutput stays false, which
    // tells that case from a real page.
    if (!ValidateOnly && out.size > 0) {
        QByteArray page(reinterpret_cast<const char*>(out.bp), qsizetype(out.size));
        // The fixed line "output-bom: yes" makes Tidy begin the page with a mark, which must not
        // end up as a character in the text.
        if (page.startsWith("\xEF\xBB\xBF")) page.remove(0, 3);
        r.Output = QString::fromUtf8(page);
        r.HasOutput = true;
    }
    if (err.size > 0)
        r.Report = SplitLines(QString::fromUtf8(reinterpret_cast<const char*>(err.bp), qsizetype(err.size)));
    // Tidy's closing advice comes after a blank line; the blank lines in between carry nothing.
    r.Report.removeAll(QString());
    // The texts were copied into r above, so the buffers can go. The document holds pointers to
    // err and to r's list, so it is released before r is returned.
    tidyBufFree(&out);
    tidyBufFree(&err);
    tidyBufFree(&in);
    tidyRelease(doc);
    return r;
}

QString DeclareCharset(const QString& Page, const QString& Charset)
{
    if (Charset.isEmpty() || Charset.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0) return Page;
    // Both forms: <meta charset="utf-8"> and <meta http-equiv="Content-Type" content="text/html; charset=utf-8">.
    static const QRegularExpression meta(QStringLiteral("(<meta\\b[^>]*?\\bcharset\\s*=\\s*[\"']?)utf-8\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString out = Page;
    // The first group puts back everything before the name: <meta charset="utf-8"> with
    // windows-1251 becomes <meta charset="windows-1251">. Each matching tag is changed, and a page
    // without one comes back as it was.
    out.replace(meta, QStringLiteral("\\1") + Charset);
    return out;
}

}  // namespace TidyRun
