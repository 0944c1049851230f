// The element colour grid of the themes dialog: the rows a syntax and a profile give, where each mark lies,
// and what clicks through real events write into the profile section.
#include "ThemesFixture.h"

#include "app/themes/BoldnessForm.h"
#include "app/themes/ElementGrid.h"
#include "app/themes/ThemesForm.h"
#include "app/themes/WebColorForm.h"
#include "platform/ColorMath.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <map>

namespace {

// The text ends in a line break, so a test can append further sections directly. It names one
// profile, Windows, and makes it active, which is why the tests look at the section
// "Theme_Windows" throughout.
const QString kHead = QStringLiteral("[VisualThemes]\r\nThemes=Windows\r\nActiveTheme=Windows\r\nWindows=Windows,VCLStyle\r\n");

// Drives a real TThemesForm over a settings file in the fixture's folder. A test normally calls
// Open, picks a row with Row or E, clicks a mark with Click, and then compares the profile section
// before and after through Section and Changed.
struct ElementGrid : TThemesFixture {
    TThemesFormHost Host;
    std::unique_ptr<TThemesForm> Form;
    std::map<QString, QString> Texts;  // "Section|Key" -> text of the language stub

    // The base class runs first because Data is used right after it. The resolution and the
    // toolbar image height are fixed, so the marks do not depend on the machine the test runs on.
    void SetUp() override {
        TThemesFixture::SetUp();
        Host.DataFolder = Data;
        Host.PixelsPerInch = [] { return 96.0; };
        Host.ToolbarImageHeight = [] { return 16; };
        // The lambda looks into Texts at the time of the call, so a test may fill the map at any
        // point before the form asks. A text that is not in the map falls back to the default D.
        Host.ReadText = [this](const QString& S, const QString& K, const QString& D) {
            const auto it = Texts.find(S + u'|' + K);
            return it != Texts.end() ? it->second : D;
        };
    }
    // Host.Ini is a bare pointer into the fixture's Ini, so the form has to go while that object
    // still exists.
    void TearDown() override { Form.reset(); }
    // The settings file as kHead + Profile (the keys of [Theme_Windows]) + Extra, the dialog on its element page.
    void Open(const QString& Profile = {}, const QString& Extra = {}) {
        // The previous form is destroyed before the settings are loaded again, since it works on
        // them through Host.Ini. That pointer is then taken anew from Ini, and only after that is
        // the next form built. A test may therefore call Open more than once, but a RunPicker set
        // on the old form is gone.
        Form.reset();
        // Profile follows the section header directly, so it holds bare key lines, while Extra has
        // to start with a section header of its own or its keys land in the profile. "Seen=1"
        // keeps the section present when Profile is empty.
        LoadIni(kHead + QStringLiteral("[Theme_Windows]\r\nSeen=1\r\n") + Profile + Extra);
        Host.Ini = Ini.get();
        Form = std::make_unique<TThemesForm>(Host);
        Form->resize(900, 700);
        Form->show();
        // The element page has to be the current one and the pending events handled before marks
        // are measured, because clicks are aimed at the laid-out grid.
        Form->findChild<QTabWidget*>("RzPageControl1")->setCurrentIndex(1);
        QApplication::processEvents();
    }
    // RelPath may contain a folder, as in "User defined/Foo.syx", so the path is created first.
    // The tests also write these files after Open: LoadElementColors picks them up when it is
    // called.
    void WriteSyntax(const QString& RelPath, const QByteArray& Text) {
        const QString path = Data + "/Syntax/" + RelPath;
        QDir().mkpath(QFileInfo(path).path());
        PutTestFile(path, Text);
    }
    QTreeWidget* Grid() const { return Form->findChild<QTreeWidget*>("ListView1"); }
    // In Qt, setCurrentIndex does not emit activated, which stands for a choice by the user, so
    // the signal is sent by hand. In these tests index 0 is all languages, 2 is "Text", and 4 is
    // the first entry of [Syntaxlist].
    void ChooseHighlighter(int Index) {
        QComboBox* box = Form->findChild<QComboBox*>("cboHighlighter");
        box->setCurrentIndex(Index);
        Q_EMIT box->activated(Index);
        QApplication::processEvents();
    }
    // The row of Name (the first one of Type when given); -1 when there is none.
    int Row(const QString& Name, int Type = -1) const {
        // The name alone is not unique: "GutterLine" occurs once as elmGutterLine and once as
        // elmGutterFold, so tests that need one of the two must pass the type.
        for (int i = 0; i < Form->ElementCount(); ++i)
            if (Form->Element(i).Name == Name && (Type < 0 || Form->Element(i).ElementType == Type)) return i;
        return -1;
    }
    // ASSERT_GE cannot be used in a function that returns a value, so a missing name is recorded
    // as a failure and row 0 is returned instead of indexing with -1. The reference is to the
    // form's own row, which lets a test change its state directly.
    TListItemEx& E(const QString& Name, int Type = -1) const {
        const int r = Row(Name, Type);
        EXPECT_GE(r, 0) << Name.toStdString();
        return Form->Element(std::max(r, 0));
    }
    QStringList Names() const {
        QStringList out;
        for (int i = 0; i < Form->ElementCount(); ++i) out << Form->Element(i).Name;
        return out;
    }
    // A press and release on the mark Area of the row, through the grid's viewport.
    void Click(int RowIndex, THitArea Area) {
        // A failed ASSERT leaves only this function, not the calling test, so the checks after a
        // failed Click still run and may report follow-up errors.
        ASSERT_GE(RowIndex, 0);
        // Scrolling comes before the marks are read, because their rectangles are in viewport
        // coordinates and move with the scroll position.
        Grid()->scrollToItem(Grid()->topLevelItem(RowIndex));
        QApplication::processEvents();
        const TElementMarks m = Form->ElementMarks(RowIndex);
        QRect at;
        // An area can have more than one rectangle in Hits; the first one that is not null is
        // used.
        for (const auto& [a, r] : m.Hits)
            if (a == Area && at.isNull()) at = r;
        ASSERT_FALSE(at.isNull()) << int(Area);
        int row = -1;
        // The form's own hit test is asked before the click. If another mark or row covered the
        // point, the test would stop here with the area named, instead of failing later over
        // unexpected keys.
        ASSERT_EQ(Form->GetElementHitArea(at.center(), &row), Area);
        ASSERT_EQ(row, RowIndex);
        // The event goes to the viewport, since that is the widget of an item view that receives
        // the mouse.
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, at.center());
        QApplication::processEvents();
    }
    std::map<QString, QString> Section(const QString& Name = QStringLiteral("Theme_Windows")) const {
        std::map<QString, QString> out;
        // Only the first "=" separates key and value: a line "a=b=c" gives the key "a" and the
        // value "b=c".
        for (const QString& line : Keys(Name)) out[line.section(u'=', 0, 0)] = line.section(u'=', 1);
        return out;
    }
    // Keys added or changed since Before.
    std::map<QString, QString> Changed(const std::map<QString, QString>& Before) const {
        // Only the current keys are walked, so a deleted key does not show up in the result. Tests
        // about deletion have to look at Section itself.
        std::map<QString, QString> out;
        for (const auto& [k, v] : Section()) {
            const auto it = Before.find(k);
            if (it == Before.end() || it->second != v) out[k] = v;
        }
        return out;
    }
    // Chooses weight entry Index in the weight picker (-1: closes it with "X").
    void AnswerWeight(int Index) {
        // Replaces the modal run of the picker: the dialog is shown, receives one real click, and
        // its result is returned without an event loop waiting for the user. Index is captured by
        // value because the lambda outlives this call, and it answers every later picker until
        // RunPicker is set again.
        Form->RunPicker = [Index](QDialog& Picker) {
            auto* weights = dynamic_cast<TBoldnessForm*>(&Picker);
            EXPECT_NE(weights, nullptr);
            if (!weights) return int(QDialog::Rejected);
            weights->show();
            QApplication::processEvents();
            if (Index < 0) {
                QTest::mouseClick(weights->btnCancel, Qt::LeftButton);
            } else {
                QListWidget* list = weights->ListBox1;
                // Nothing here accepts the dialog, so the click on the entry has to end it with
                // the right result by itself. The tests use entry 4 for weight 400 and entry 7 for
                // 700.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(Index)).center());
            }
            return weights->result();
        };
    }
};

// The profile holds a generic background of 255 and an Html one of 0. Reading 255, with no row
// marked individual, shows that prefixed keys are ignored while no syntax is chosen.
TEST_F(ElementGrid, AllLanguagesGiveTheGenericSixtyOneRowsNoneOfThemIndividual) {
    Open(QStringLiteral("DefaultColorBk=255\r\nHtml_DefaultColorBk=0\r\n"));
    ASSERT_EQ(Form->ElementCount(), 61);
    const QStringList names = Names();
    for (const char* n : {"Default", "URL", "Keyword1", "Keyword10", "Block5", "HTMLAttribute", "HTMLAttributeValue", "ASPTag",
                          "PHPTag", "HighlightHTMLTag", "HighlightXMLTag", "LineHighlight", "HintWindow3"})
        EXPECT_TRUE(names.contains(n)) << n;
    EXPECT_FALSE(names.contains("Keyword11"));
    EXPECT_FALSE(names.contains("Block6"));
    EXPECT_FALSE(names.contains("SymbolWordsA"));
    for (int i = 0; i < Form->ElementCount(); ++i) EXPECT_FALSE(Form->Element(i).Individual) << i;
    EXPECT_EQ(E("Default").ColorBk, 255u);
    EXPECT_EQ(E("Keyword3").Caption, "Keyword3");
    EXPECT_EQ(E("Block2").Caption, "Block2");
    EXPECT_EQ(E("CursorLine").Caption, "Cursor guide");
    // The two rows of the gutter line read the same keys.
    EXPECT_EQ(E("GutterLine", elmGutterLine).NodeStyle, E("GutterLine", elmGutterFold).NodeStyle);
}

// Each case gives a syntax name and the text of its definition file, then lists rows that must and
// must not appear. Both matter: the Html and XML rows go by the name, while keyword, block and
// symbol word rows come from the file.
TEST_F(ElementGrid, RowsFollowTheSyntaxNameAndItsDefinitionFile) {
    struct Case {
        const char* Syntax;
        // A null pointer means that no file is written, while "" writes an empty one. "Missing" is
        // the null case and gets the general set up to Keyword10 and Block5.
        const char* Syx;
        QStringList Present, Absent;
    };
    // In "Blocks" the names are numbered 1 and 3. Reading stops at the gap, so only Block1 appears
    // and the third name is not moved up into its place.
    const Case cases[] = {
        {"Html", "[Keywords]\r\nTags=\r\n", {"HTMLAttribute", "HTMLAttributeValue", "HighlightHTMLTag", "Keyword1"},
         {"ASPTag", "PHPTag", "HighlightXMLTag", "Keyword2", "Block1"}},
        {"XML", "", {"HighlightXMLTag"}, {"HTMLAttribute", "HighlightHTMLTag", "ASPTag", "PHPTag"}},
        {"Tagged", "[Keywords]\r\n[Tags]\r\nOpen=\r\nClose=\r\n", {"Keyword1", "Keyword2"}, {"Keyword3"}},
        {"Blocks", "[Block]\r\n1_Name=First\r\n3_Name=Third\r\n", {"Block1"}, {"Block2", "Block3", "Keyword1"}},
        {"Words", "[Options]\r\nSymbolWordsB=x\r\n", {"SymbolWordsB"}, {"SymbolWordsA", "SymbolWordsC"}},
        {"Missing", nullptr, {"Keyword10", "Block5"}, {"Keyword11", "SymbolWordsA"}},
    };
    Open();
    for (const Case& c : cases) {
        if (c.Syx) WriteSyntax(QString::fromLatin1(c.Syntax) + ".syx", c.Syx);
        Form->LoadElementColors(c.Syntax, "Theme_Windows");
        const QStringList names = Names();
        for (const QString& n : c.Present) EXPECT_TRUE(names.contains(n)) << c.Syntax << " " << n.toStdString();
        for (const QString& n : c.Absent) EXPECT_FALSE(names.contains(n)) << c.Syntax << " " << n.toStdString();
    }
    // Tag groups continue the keyword numbering with the group colours from the first.
    Form->LoadElementColors("Tagged", "Theme_Windows");
    EXPECT_EQ(E("Keyword1").Caption, "Open");
    // Colours have red in the lowest byte: 0xFF0000 is blue, and 0x3366FF is an orange with red
    // FF, green 66 and blue 33.
    EXPECT_EQ(E("Keyword1").Color, 0xFF0000u);
    EXPECT_EQ(E("Keyword2").Color, 0x3366FFu);
    Form->LoadElementColors("Blocks", "Theme_Windows");
    EXPECT_EQ(E("Block1").Caption, "First");
    // Three keyword groups and two tag groups: the tags take colours 1 and 2; a twelfth group is black.
    QByteArray syx = "[Keywords]\r\n";
    for (int i = 1; i <= 12; ++i) syx += "G" + QByteArray::number(i) + "=\r\n";
    WriteSyntax("Twelve.syx", syx);
    WriteSyntax("Mixed.syx", "[Keywords]\r\nA=\r\nB=\r\nC=\r\n[Tags]\r\nT=\r\nU=\r\n");
    Form->LoadElementColors("Twelve", "Theme_Windows");
    // Ten is the number of keyword rows without a definition file, not a limit. Twelve groups in
    // the file give twelve rows, and the colour list still has an entry for the tenth.
    EXPECT_EQ(E("Keyword10").Color, 0xFF6600u);
    EXPECT_EQ(E("Keyword12").Color, 0u);
    EXPECT_EQ(E("Keyword12").Caption, "G12");
    Form->LoadElementColors("Mixed", "Theme_Windows");
    EXPECT_EQ(E("Keyword4").Caption, "T");
    EXPECT_EQ(E("Keyword4").Color, 0xFF0000u);
    EXPECT_EQ(E("Keyword5").Color, 0x3366FFu);
}

// The syntax is called "Text" and its keys start with "Text_", but its definition file is
// "PlainText.syx". The generic background is 0 and the prefixed one 255, so the value read tells
// which key was used.
TEST_F(ElementGrid, PlainTextReadsItsDefinitionAndTextPrefixedKeysAndAUserDefinedFileWins) {
    WriteSyntax("PlainText.syx", "[Keywords]\r\nAlpha=\r\nBeta=\r\n");
    Open(QStringLiteral("DefaultColorBk=0\r\nText_DefaultColorBk=255\r\nText_Keyword2Color=65280\r\n"));
    ChooseHighlighter(2);
    EXPECT_EQ(Form->CurrentSyntax(), "Text");
    EXPECT_EQ(E("Keyword1").Caption, "Alpha");
    EXPECT_EQ(E("Keyword2").Caption, "Beta");
    EXPECT_FALSE(Names().contains("Keyword3"));
    EXPECT_EQ(E("Default").ColorBk, 255u);
    EXPECT_TRUE(E("Default").Individual);
    EXPECT_EQ(E("Keyword2").Color, 65280u);
    EXPECT_FALSE(E("Keyword2").Individual);  // set by a background key only
    EXPECT_FALSE(E("String").Individual);

    WriteSyntax("Foo.syx", "[Keywords]\r\nA=\r\nB=\r\nC=\r\n");
    WriteSyntax("User defined/Foo.syx", "[Keywords]\r\nMine=\r\n");
    Form->LoadElementColors("Foo", "Theme_Windows");
    EXPECT_EQ(E("Keyword1").Caption, "Mine");
    // The other "Foo.syx" has three groups. No Keyword2 here means that the user defined file
    // replaces it and the two are not merged.
    EXPECT_FALSE(Names().contains("Keyword2"));
}

// The expected values come from ReadElement, the function the editors' defaults go through, and
// not from fixed numbers. A default changed in that table moves both sides, so the test fails only
// when the grid and the editors disagree.
TEST_F(ElementGrid, AKeyTheProfileLacksShowsTheEditorsValueAndStoredKeysReadAsBefore) {
    Open(QStringLiteral("StringBoldness=650\r\nHtml_StringBoldness=300\r\nDefaultColorBk=15790320\r\n"));
    Themes::TDefaultContext ctx;
    ctx.Section = "Theme_Windows";
    ctx.Ini = Ini.get();
    // This has to be the same number as DefaultColorBk in the profile above (0xF0F0F0), because
    // the context carries the background that defaults can refer to.
    ctx.Background = 15790320;
    auto editors = [&](const char* Element, const char* Suffix) {
        return TColor(Themes::ReadElement(*Ini, ctx, QString(), Element, Suffix));
    };
    struct Case {
        const char* Row;
        int Type;
        // A pointer to member picks the field of the row to compare, so one table covers both
        // foreground and background colours.
        TColor TListItemEx::*Field;
        const char* Suffix;
    };
    const Case cases[] = {
        {"LineHighlight", -1, &TListItemEx::Color, "Color"},     {"BraceHighlight", -1, &TListItemEx::Color, "Color"},
        {"BraceHighlight", -1, &TListItemEx::ColorBk, "ColorBk"}, {"SyncEdit", -1, &TListItemEx::Color, "Color"},
        {"Gutter", -1, &TListItemEx::ColorBk, "ColorBk"},         {"CursorLine", -1, &TListItemEx::Color, "Color"},
        {"Text", -1, &TListItemEx::ColorBk, "ColorBK"},           {"FoldHighlighting", -1, &TListItemEx::Color, "Color"},
        {"DocMapBackground", -1, &TListItemEx::ColorBk, "ColorBk"},
    };
    for (const Case& c : cases) EXPECT_EQ(E(c.Row, c.Type).*c.Field, editors(c.Row, c.Suffix)) << c.Row << c.Suffix;
    EXPECT_EQ(E("Comment").FontBoldness, 400);
    EXPECT_EQ(E("Comment").ColorBk, clNone);  // the editors paint it on the background
    EXPECT_FALSE(E("Comment").EnableColorBk);
    // 650 lies between two steps of a hundred and is shown as stored, not rounded. With Html
    // chosen below, the prefixed 300 takes precedence over it.
    EXPECT_EQ(E("String").FontBoldness, 650);
    Form->LoadElementColors("Html", "Theme_Windows");
    EXPECT_EQ(E("String").FontBoldness, 300);
}

// Works on the geometry functions alone, with made-up columns and a text width of 7 pixels per
// character, so no form is opened and every position can be worked out by hand.
TEST_F(ElementGrid, TheGeometryPutsEveryMarkWhereItIsDrawn) {
    TElementLabels labels;
    labels.Transparent = "Transparent";
    labels.WindowEdge = "Edge";
    TElementGeometryIn in;
    // The row covers y 40 to 59. Most probes use y = 50, its middle; the one at y = 40 shows that
    // a colour swatch does not reach the top edge of the row.
    in.Row = QRect(0, 40, 700, 20);
    in.Col0Width = 150;
    in.Col1 = 150, in.Col2 = 210, in.Col3 = 290;
    in.ImageSize = 16;
    in.TextWidth = [](const QString& t) { return int(t.size()) * 7; };
    in.Labels = &labels;
    // Several probes sit on both sides of an edge. With a syntax chosen, x = 19 still hits the
    // individual mark and x = 20 does not; without one, even x = 5 hits nothing. The other probes
    // check that a row type lacks a mark, such as the colour swatch of elmBackground.
    struct Case {
        TElementType Type;
        bool Syntax;
        int X, Y;
        THitArea Want;
    };
    // s = 14: background box 212..225, background swatch 230..285, first Font box 292..305; minus 212..227, plus 288..303.
    const Case cases[] = {
        {elmSyntax, false, 155, 50, THitArea::Color},       {elmSyntax, false, 207, 50, THitArea::None},
        {elmSyntax, false, 213, 50, THitArea::BkCheck},     {elmSyntax, false, 230, 50, THitArea::BkSwatch},
        {elmSyntax, false, 293, 50, THitArea::Bold},        {elmSyntax, false, 325, 50, THitArea::Italic},
        {elmSyntax, false, 350, 50, THitArea::Underline},   {elmSyntax, false, 155, 40, THitArea::None},
        {elmSyntax, false, 5, 50, THitArea::None},          {elmSyntax, true, 5, 50, THitArea::Individual},
        {elmSyntax, true, 19, 50, THitArea::Individual},    {elmSyntax, true, 20, 50, THitArea::None},
        {elmBackground, false, 155, 50, THitArea::None},    {elmBackground, false, 213, 50, THitArea::None},
        {elmBackground, false, 240, 50, THitArea::BkSwatch}, {elmGutterLine, false, 220, 50, THitArea::Minus},
        {elmGutterLine, false, 296, 50, THitArea::Plus},    {elmGutterLine, false, 250, 50, THitArea::None},
        {elmGutterFold, false, 155, 50, THitArea::None},    {elmCursorLine, false, 155, 50, THitArea::Color},
        {elmGutter, false, 300, 50, THitArea::Gradient},    {elmColorEnabled, false, 300, 50, THitArea::Enable},
        {elmColorSelection, false, 300, 50, THitArea::Transparent},
        // "Transparent" is 77 wide from 310: the next box at 395.
        {elmColorSelection, false, 400, 50, THitArea::WindowEdge}, {elmColorSelection, false, 390, 50, THitArea::None},
        {elmBraceHighlight, false, 300, 50, THitArea::BraceBold}, {elmColorStyleCheckbox, false, 350, 50, THitArea::Underline},
    };
    for (const Case& c : cases) {
        in.SyntaxChosen = c.Syntax;
        EXPECT_EQ(HitTest(GetElementHitArea(in, c.Type), QPoint(c.X, c.Y)), c.Want) << c.Type << " at " << c.X << "," << c.Y;
    }
    // Twice the dots per inch: boxes of 28 pixels.
    in.Dpi = 192;
    in.SyntaxChosen = false;
    const TElementMarks m = GetElementHitArea(in, elmSyntax);
    EXPECT_EQ(m.BkCheck.width(), 28);
    // The column start is already in pixels and the gap of 6 does not grow; only the box does.
    // With boxes of 14 the swatch starts at 210 + 14 + 6 = 230, here at 210 + 28 + 6 = 244.
    EXPECT_EQ(m.BkSwatch.left(), 210 + 28 + 6);
}

// The profile stores all three styles explicitly, so every start value is known. Each click is
// written to the section at once, without Apply being pressed.
TEST_F(ElementGrid, LineAndFoldMarksStepThroughTheirStyles) {
    Open(QStringLiteral("GutterLineType=2\r\nCursorLineType=0\r\nGutterLineNodeType=0\r\n"));
    const int gutter = Row("GutterLine", elmGutterLine);
    // Starting from 2, three steps down give 1, 0 and then 2 again: the line styles run from 0 to
    // 2 and wrap around.
    for (const char* want : {"1", "0", "2"}) {
        Click(gutter, THitArea::Minus);
        EXPECT_EQ(Str("Theme_Windows", "GutterLineType"), want);
    }
    const int cursor = Row("CursorLine");
    auto before = Section();
    Click(cursor, THitArea::Minus);
    // The cursor row also writes its colour, which the profile did not have. The expected colour
    // is read back from the section, because the point here is which keys appear, not what the
    // default colour is.
    EXPECT_EQ(Changed(before), (std::map<QString, QString>{{"CursorLineType", "2"}, {"CursorLineColor", Str("Theme_Windows", "CursorLineColor")}}));
    // The row is changed but the file still says 2. The step then gives 0 + 1 = 1, which shows
    // that it starts from the row; from the stored 2 it would have wrapped to 0.
    Form->Element(cursor).LineStyle = 0;
    Click(cursor, THitArea::Plus);
    EXPECT_EQ(Str("Theme_Windows", "CursorLineType"), "1");

    const int fold = Row("GutterLine", elmGutterFold);
    // Rendering the grid into a pixmap forces a paint before FFoldIconMax and the counter text are
    // read.
    Grid()->grab();
    EXPECT_EQ(Form->FFoldIconMax, 13);
    EXPECT_EQ(Themes::FoldCounterText(Form->Element(fold).NodeStyle, Form->FFoldIconMax), "( 0 / 13 )");
    before = Section();
    Click(fold, THitArea::Minus);
    // The fold styles run from 0 to FFoldIconMax inclusive, so one step down from 0 gives 13 and
    // one step up from there gives 0.
    EXPECT_EQ(Changed(before), (std::map<QString, QString>{{"GutterLineNodeType", "13"}}));
    Click(fold, THitArea::Plus);
    EXPECT_EQ(Str("Theme_Windows", "GutterLineNodeType"), "0");
}

TEST_F(ElementGrid, BoxesAndTheWeightPickerWriteTheRowsKeys) {
    Open(QStringLiteral("CommentColorBk=255\r\nCommentColor=32768\r\n"));
    const int comment = Row("Comment");
    ASSERT_TRUE(Form->Element(comment).EnableColorBk);
    auto before = Section();
    Click(comment, THitArea::BkCheck);
    // 536870911 is the stored form of clNone. Switching the background off overwrites the old
    // colour 255 in the file instead of deleting the key.
    EXPECT_EQ(Str("Theme_Windows", "CommentColorBk"), "536870911");
    // The keys of a syntax row; its colour was stored already and stays.
    QStringList written;
    for (const auto& [k, v] : Changed(before)) written << k;
    // One click writes the whole row, not just the box that was hit. The names are in alphabetical
    // order because they come from a std::map, so the list says nothing about the order of
    // writing.
    EXPECT_EQ(written, QStringList({"CommentBold", "CommentBoldness", "CommentColorBk", "CommentItalic", "CommentUnderline"}));
    EXPECT_TRUE(Form->findChild<QPushButton*>("btnApply")->isEnabled());

    // Bold on with 400 chosen: bold stays off.
    AnswerWeight(4);
    Click(comment, THitArea::Bold);
    EXPECT_EQ(Str("Theme_Windows", "CommentBold"), "0");
    EXPECT_EQ(Str("Theme_Windows", "CommentBoldness"), "400");
    EXPECT_FALSE(Form->Element(comment).FontBold);
    // "X" leaves the row as it was and writes nothing.
    AnswerWeight(-1);
    before = Section();
    Click(comment, THitArea::Bold);
    EXPECT_TRUE(Changed(before).empty());
    EXPECT_FALSE(Form->Element(comment).FontBold);
    // 700 with italic.
    AnswerWeight(7);
    Click(comment, THitArea::Bold);
    Click(comment, THitArea::Italic);
    EXPECT_EQ(Str("Theme_Windows", "CommentBold"), "1");
    EXPECT_EQ(Str("Theme_Windows", "CommentBoldness"), "700");
    EXPECT_EQ(Str("Theme_Windows", "CommentItalic"), "1");
    // The summary names the styles only; the weight of 700 is not part of it.
    EXPECT_EQ(Form->GetInfoString(Form->Element(comment)), "(Bold,Italic)");
    // Bold off again: weight 400.
    Click(comment, THitArea::Bold);
    // The picker stub that answers 700 is still installed. Ending at 400 shows that switching bold
    // off does not take a weight from the picker.
    EXPECT_EQ(Str("Theme_Windows", "CommentBoldness"), "400");
    EXPECT_EQ(Form->GetInfoString(Form->Element(comment)), "(Italic)");
}

// The bold, frame and underline settings of the brace row are shared by all syntaxes and carry no
// prefix, while its two colours belong to the chosen syntax. A click on any of its boxes writes
// both kinds.
TEST_F(ElementGrid, TheBraceRowWritesItsThreeFixedKeysAndTagHighlightsStayUnprefixed) {
    Open();
    ChooseHighlighter(2);
    const int brace = Row("BraceHighlight");
    auto before = Section();
    Click(brace, THitArea::BraceUnderline);
    auto changed = Changed(before);
    QStringList keys;
    for (const auto& [k, v] : changed) keys << k;
    keys.sort();
    EXPECT_EQ(keys, QStringList({"BraceHighlightBoldText", "BraceHighlightFramed", "BraceHighlightUnderlined",
                                 "Text_BraceHighlightColor", "Text_BraceHighlightColorBk"}));
    EXPECT_EQ(changed["BraceHighlightUnderlined"], "1");
    // The click has just written the prefixed colours, so the row now counts as set for this
    // syntax although only a shared box was changed.
    EXPECT_TRUE(Form->Element(brace).Individual);
    Click(brace, THitArea::BraceNone);
    EXPECT_EQ(Str("Theme_Windows", "BraceHighlightUnderlined"), "0");

    // The HTML tag highlight: one setting for every syntax, never individual.
    Open(QString(), QStringLiteral("[Syntaxlist]\r\nCount=1\r\nList=Html\r\n"));
    ChooseHighlighter(4);
    ASSERT_EQ(Form->CurrentSyntax(), "Html");
    const int tag = Row("HighlightHTMLTag");
    // Stands for a user who picks a colour and confirms. The cast relies on a click on a colour
    // mark opening a TWebColorForm and no other dialog.
    Form->RunPicker = [](QDialog& Picker) {
        static_cast<TWebColorForm&>(Picker).SelColor = 0x123456;
        return int(QDialog::Accepted);
    };
    Click(tag, THitArea::Color);
    EXPECT_EQ(Int("Theme_Windows", "HighlightHTMLTagColor"), 0x123456);
    EXPECT_FALSE(Ini->ValueExists("Theme_Windows", "Html_HighlightHTMLTagColor"));
    EXPECT_FALSE(Form->Element(tag).Individual);
}

TEST_F(ElementGrid, ResetDeletesEveryPrefixedKeyAndReadsTheGenericValuesWithTheLoadsDefaults) {
    // Fifteen suffixes for two rows give thirty prefixed keys, more than either row shows. This
    // way the test also catches a reset that deletes only the keys a row of that type uses.
    QString keys;
    for (const char* s : {"Color", "ColorBk", "ColorBkT", "Bold", "Boldness", "Italic", "Underline", "ColorGradient",
                          "ColorEnabled", "Type", "NodeType", "ColorTransparent", "WindowEdge", "CtrlChars", "ColorBraces"})
        keys += QStringLiteral("Text_Selection%1=7\r\nText_Search%1=7\r\n").arg(s);
    Open(keys + QStringLiteral("SearchColor=4242\r\nBraceHighlightBoldText=1\r\n"));
    ChooseHighlighter(2);
    const int selection = Row("Selection"), search = Row("Search");
    // Confirms that the prefixed values were really in use, without which the checks after the
    // reset would prove nothing.
    ASSERT_TRUE(Form->Element(selection).Individual);
    ASSERT_EQ(Form->Element(search).Color, 7u);
    Click(selection, THitArea::Individual);
    Click(search, THitArea::Individual);
    // The whole section is searched, since Changed would not report keys that were removed.
    for (const auto& [k, v] : Section()) EXPECT_FALSE(k.startsWith("Text_")) << k.toStdString();
    EXPECT_EQ(Str("Theme_Windows", "BraceHighlightBoldText"), "1");
    EXPECT_FALSE(Form->Element(selection).Individual);
    // Generic keys and, without them, the defaults the load uses (the editors' own).
    EXPECT_EQ(Form->Element(search).Color, 4242u);
    // Selection has no generic keys in this profile, so it shows defaults, while Search above
    // finds its generic 4242.
    EXPECT_EQ(Form->Element(selection).Color, clHighlightText);
    EXPECT_EQ(Form->Element(selection).ColorBkT, Themes::DefaultTransparent("Theme_Windows"));
    EXPECT_TRUE(Form->Element(selection).ColorTransparent);
    EXPECT_TRUE(Form->findChild<QPushButton*>("btnApply")->isEnabled());
    // With all languages there is no individual mark to click.
    ChooseHighlighter(0);
    // Probes two pixels to the left of the caption, next to where the mark is drawn once a syntax
    // is chosen.
    EXPECT_EQ(HitTest(Form->ElementMarks(Row("Selection")), Form->ElementMarks(Row("Selection")).Caption.topLeft() + QPoint(-2, 5)),
              THitArea::None);
}

TEST_F(ElementGrid, TheColourPickerStartsFromThePaintedColourAndIsReleasedWhenItCloses) {
    // The three rows cover the forms a stored colour can take: none, a plain value and a system
    // colour written as a negative number. They have to reach the picker as an empty text, as
    // "FF0000" (255 is red, and the text has red first) and as the colour the system value
    // resolves to.
    Open(QStringLiteral("LineHighlightColor=536870911\r\nCommentColor=255\r\nSelectionColor=-16777202\r\n"));
    struct Case {
        const char* Row;
        QString Start;
    };
    const QString highlightText = QColor(ColorToQColor(clHighlightText)).name().mid(1).toUpper();
    const Case cases[] = {{"LineHighlight", QString()}, {"Comment", "FF0000"}, {"Selection", highlightText}};
    for (const Case& c : cases) {
        // An empty text is the right answer for LineHighlight, so the variable starts with another
        // word to reveal a picker that never ran. The two flags start as true for the same reason.
        QString start = "unset";
        bool alphaShown = true, outputShown = true;
        Form->RunPicker = [&](QDialog& Picker) {
            auto& p = static_cast<TWebColorForm&>(Picker);
            p.show();
            QApplication::processEvents();
            start = p.InitColorString;
            alphaShown = p.TrackBar4->isVisible() || p.LabelAlpha->isVisible();
            outputShown = p.findChild<QGroupBox*>("GroupBoxoutput") && p.findChild<QGroupBox*>("GroupBoxoutput")->isVisible();
            // This value reads the same with red or blue first, so the check below covers that the
            // choice is stored, not the order of the channels.
            p.SelColor = 0x00AA00;
            return int(QDialog::Accepted);
        };
        Click(Row(c.Row), THitArea::Color);
        EXPECT_EQ(start, c.Start) << c.Row;
        EXPECT_FALSE(alphaShown);
        EXPECT_FALSE(outputShown);
        EXPECT_EQ(Int("Theme_Windows", QString::fromLatin1(c.Row) + "Color"), 0x00AA00) << c.Row;
        // A picker that was only hidden would remain a child of the form, and one more would pile
        // up with every click.
        EXPECT_TRUE(Form->findChildren<TWebColorForm*>().isEmpty());
    }
    // Not confirmed: nothing changes.
    Form->RunPicker = [](QDialog&) { return int(QDialog::Rejected); };
    const auto before = Section();
    Click(Row("Comment"), THitArea::Color);
    EXPECT_TRUE(Changed(before).empty());
    // A background swatch while its background is off does nothing.
    const int text = Row("Text");
    // The row is switched off directly, leaving the file alone. The test passes when the picker
    // below is not called at all.
    Form->Element(text).EnableColorBk = false;
    Form->RunPicker = [](QDialog&) {
        ADD_FAILURE() << "no picker expected";
        return int(QDialog::Rejected);
    };
    Click(text, THitArea::BkSwatch);
}

TEST_F(ElementGrid, TheHintFollowsTheMarkUnderThePointer) {
    // The stub texts are filled in before Open, so they are there however early the form reads
    // them.
    for (int k = 400; k <= 409; ++k) Texts["Hints|" + QString::number(k)] = "hint " + QString::number(k);
    Open();
    // A syntax has to be chosen, as the individual mark with hint 406 does not exist for all
    // languages.
    ChooseHighlighter(2);
    struct Case {
        const char* Row;
        int Type;
        THitArea Area;
        const char* Hint;
    };
    const Case cases[] = {
        {"Comment", -1, THitArea::Color, "hint 400"},        {"Comment", -1, THitArea::BkCheck, "hint 401"},
        {"Comment", -1, THitArea::BkSwatch, "hint 402"},     {"Comment", -1, THitArea::Bold, "hint 403"},
        {"Comment", -1, THitArea::Italic, "hint 404"},       {"Comment", -1, THitArea::Underline, "hint 405"},
        {"Comment", -1, THitArea::Individual, "hint 406"},   {"Gutter", -1, THitArea::Gradient, "hint 407"},
        {"GutterLine", elmGutterLine, THitArea::Plus, "hint 408"}, {"GutterLine", elmGutterFold, THitArea::Minus, "hint 409"},
        {"Selection", -1, THitArea::Transparent, ""},
    };
    // The hint is asked for by position, without moving the mouse. The two "GutterLine" rows must
    // give different texts, 408 and 409, so the row type counts as well as the mark; an area
    // without a hint gives an empty text.
    for (const Case& c : cases) {
        const int row = Row(c.Row, c.Type);
        Grid()->scrollToItem(Grid()->topLevelItem(row));
        QApplication::processEvents();
        QRect at;
        for (const auto& [a, r] : Form->ElementMarks(row).Hits)
            if (a == c.Area && at.isNull()) at = r;
        ASSERT_FALSE(at.isNull()) << c.Row;
        EXPECT_EQ(Form->ElementHint(at.center()), c.Hint) << c.Row << " " << int(c.Area);
    }
}

}  // namespace
