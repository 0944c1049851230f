// The colour picker dialog driven through key and mouse events on the offscreen platform: typed hex, the track
// bars and modes, the literal types, the lists and their sorting, the hover panel, the user palette with its
// files, and the settings it writes on each way out. A screenshot of the dialog is kept beside the test results.
#include "ThemesFixture.h"

#include "app/themes/WebColorForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QTimer>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace ColorFormats;

namespace WebColorFormTest {

constexpr TColor kRed = Colors::Rgb(255, 0, 0);

// Each test gets a dialog that is built but not yet shown, so it can set the start colour, the
// prefix or the output group first; these are read when the dialog shows.
struct TWebColorFormTest : TThemesFixture {
    std::unique_ptr<TWebColorForm> Dlg;

    void SetUp() override
    {
        TThemesFixture::SetUp();
        Dlg = std::make_unique<TWebColorForm>(nullptr, Ini.get());
    }
    void TearDown() override
    {
        // The dialog goes before the settings object it points to. The two hooks are static and
        // may capture locals of the test that just ended, so they are cleared or the next test
        // would call into dead variables.
        Dlg.reset();
        TWebColorForm::AskPaletteFile = nullptr;
        TWebColorForm::ShowMessage = nullptr;
    }
    void Show()
    {
        Dlg->show();
        QApplication::processEvents();
    }
    // Replaces the edit box's text by typing.
    void Type(const QString& text)
    {
        Dlg->Edit1->setFocus();
        QTest::keyClick(Dlg->Edit1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Dlg->Edit1, Qt::Key_Delete);
        QTest::keyClicks(Dlg->Edit1, text);
    }
    // Sends a move without a pressed button straight to the widget, which makes hovering
    // independent of where the real pointer is.
    static void Move(QWidget* w, QPoint at)
    {
        QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    void Page(int index) { QTest::mouseClick(Dlg->RzPageControl1->tabBar(), Qt::LeftButton, {}, Dlg->RzPageControl1->tabBar()->tabRect(index).center()); }
    void ClickRow(int row)
    {
        QTreeWidgetItem* it = Dlg->ListView1->topLevelItem(row);
        // A row that is scrolled out of sight has its rectangle outside the viewport, and the
        // click would miss it.
        Dlg->ListView1->scrollToItem(it);
        QTest::mouseClick(Dlg->ListView1->viewport(), Qt::LeftButton, {}, Dlg->ListView1->visualItemRect(it).center());
    }
    void ClickHeader(int column)
    {
        QHeaderView* h = Dlg->ListView1->header();
        // Ten pixels inside the section, clear of its left edge, where a press would grab the
        // resize handle of the column before it.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(column) + 10, h->height() / 2));
    }
    QString RowName(int row) const { return Dlg->ListView1->topLevelItem(row)->text(1); }
    QPoint CellCentre(TColorPalette* p, int index) const { return p->CellRect(index).center(); }
};

TEST_F(TWebColorFormTest, TypedHexMovesThePreviewsAndBarsAndGuardsOk)
{
    // Black behind the transparent preview, so the mixed colour expected below can be worked out
    // from the alpha alone.
    Dlg->BkColor = clBlack;
    Show();
    EXPECT_EQ(Dlg->Edit1->text(), "#FFFFFF");
    EXPECT_EQ(Dlg->PreviewColor(), clWhite);

    Type("#00ff00");
    EXPECT_EQ(Dlg->PreviewColor(), Colors::Rgb(0, 255, 0));
    EXPECT_EQ(Dlg->TrackBar1->value(), 0);
    EXPECT_EQ(Dlg->TrackBar2->value(), 255);
    EXPECT_EQ(Dlg->LabelG->text(), "Green: 255");
    EXPECT_EQ(Dlg->HSVColorPicker1->Hue(), 120);
    EXPECT_TRUE(Dlg->btnOk->isEnabled());
    EXPECT_EQ(Dlg->Edit1->text(), "#00ff00");  // the box keeps the text as typed

    // Each digit is doubled: a, b, c, d become AA, BB, CC, DD. DD is 221, and 221 / 255 = 0.867 is
    // shown as 0.9.
    Type("#abcd");  // shorthand with alpha: the alpha bar, the alpha text and the mixed preview follow
    EXPECT_EQ(Dlg->PreviewColor(), Colors::Rgb(0xAA, 0xBB, 0xCC));
    EXPECT_EQ(Dlg->TrackBar4->value(), 221);
    EXPECT_EQ(Dlg->AlphaTextValue(), "0.9");
    EXPECT_EQ(Dlg->PreviewAlphaColor(), BlendColors(Colors::Rgb(0xAA, 0xBB, 0xCC), clBlack, 221));
    EXPECT_EQ(Dlg->LabelAlpha->text(), "Alpha: 221");

    for (const char* bad : {"#aabbc", "#ggg", "00ff00"}) {
        const QString text = QString::fromLatin1(bad);
        // All but the last character is typed first, so the effect of the one key that makes the
        // text invalid can be seen. "#aabb" is still a valid shorthand with alpha BB; the fifth
        // digit breaks it, the colour stays and the alpha goes back to 255.
        Type(text.chopped(1));
        const TColor before = Dlg->PreviewColor();
        QTest::keyClick(Dlg->Edit1, text.back().toLatin1());
        EXPECT_EQ(Dlg->Edit1->text(), text);
        EXPECT_FALSE(Dlg->btnOk->isEnabled()) << bad;
        EXPECT_EQ(Dlg->PreviewColor(), before) << bad;   // the colour stays
        EXPECT_EQ(Dlg->TrackBar4->value(), 255) << bad;  // typed invalid text resets the alpha
    }
    // Return in the edit box only applies the text, even when it is valid.
    QTest::keyClick(Dlg->Edit1, Qt::Key_Return);
    EXPECT_TRUE(Dlg->isVisible());
    Type("#FF0000");
    QTest::keyClick(Dlg->Edit1, Qt::Key_Return);
    EXPECT_TRUE(Dlg->isVisible());
    EXPECT_TRUE(Dlg->btnOk->isEnabled());

    // Return on another control closes with OK.
    Dlg->rbRGB->setFocus();
    QTest::keyClick(Dlg->rbRGB, Qt::Key_Return);
    EXPECT_FALSE(Dlg->isVisible());
    EXPECT_EQ(Dlg->result(), QDialog::Accepted);
    // After OK the caller finds the result in SelColor, the same field that carries the start
    // colour in.
    EXPECT_EQ(Dlg->SelColor, kRed);
}

TEST_F(TWebColorFormTest, ReturnElsewhereDoesNothingWhileOkIsDisabled)
{
    Show();
    // Two digits form no colour, so OK is disabled and Return has no button to press. Escape must
    // still work, or the user would be stuck with a bad text.
    Type("#12");
    Dlg->rbHSL->setFocus();
    QTest::keyClick(Dlg->rbHSL, Qt::Key_Return);
    EXPECT_TRUE(Dlg->isVisible());
    QTest::keyClick(Dlg->rbHSL, Qt::Key_Escape);
    EXPECT_FALSE(Dlg->isVisible());
    EXPECT_EQ(Dlg->result(), QDialog::Rejected);
}

TEST_F(TWebColorFormTest, ModesSetTheBarsAndTheHsvBarRunsTo360)
{
    Dlg->SelColor = Colors::Rgb(0x33, 0x66, 0x99);
    Show();
    QTest::mouseClick(Dlg->rbHSL, Qt::LeftButton);
    EXPECT_EQ(Dlg->TrackBar1->maximum(), 360);
    // For 33 66 99 the largest part is 153 and the smallest 51. That gives hue 210, saturation 102
    // / 204 = 50 % and lightness 204 / 510 = 40 %. The hue bar counts degrees, the saturation bar
    // runs to 255, and the label shows per cent.
    EXPECT_EQ(Dlg->TrackBar1->value(), 210);
    EXPECT_EQ(Dlg->TrackBar2->value(), 128);  // 50 % of 255
    EXPECT_EQ(Dlg->LabelB->text(), "Lightness: 40");

    QTest::mouseClick(Dlg->rbHSV, Qt::LeftButton);
    EXPECT_EQ(Dlg->TrackBar1->maximum(), 360);
    Dlg->TrackBar1->setFocus();
    QTest::keyClick(Dlg->TrackBar1, Qt::Key_End);
    EXPECT_EQ(Dlg->TrackBar1->value(), 360);
    // 360 and 0 are the same red, but the value must not be folded to 0, or the bar would jump to
    // its other end while being dragged.
    EXPECT_EQ(Dlg->HSVColorPicker1->Hue(), 360);
    EXPECT_EQ(Dlg->LabelR->text(), "Hue: 360");
    EXPECT_EQ(Dlg->PreviewColor(), HSVToColor(360, Dlg->HSVColorPicker1->Saturation(), Dlg->HSVColorPicker1->Value()));
    EXPECT_EQ(Dlg->Edit1->text(), HexText("#", Dlg->PreviewColor(), 255));

    QTest::mouseClick(Dlg->rbRGB, Qt::LeftButton);
    EXPECT_EQ(Dlg->TrackBar1->maximum(), 255);
    // Back in RGB mode the range shrinks to 255 and the positions are taken anew from the colour,
    // not from the former hue and saturation.
    EXPECT_EQ(Dlg->TrackBar1->value(), Colors::RedOf(Dlg->PreviewColor()));
    EXPECT_EQ(Dlg->TrackBar3->value(), Colors::BlueOf(Dlg->PreviewColor()));

    // An RGB bar builds the colour from the three positions.
    Dlg->TrackBar2->setFocus();
    QTest::keyClick(Dlg->TrackBar2, Qt::Key_Home);
    EXPECT_EQ(Colors::GreenOf(Dlg->PreviewColor()), 0);
    EXPECT_EQ(Dlg->LabelG->text(), "Green: 0");
}

TEST_F(TWebColorFormTest, TheLiteralTypeChoosesModeAndFormat)
{
    // Pairs each literal type with the radio button and the output format it must lead to. The
    // button is given as a pointer to member because every case opens a dialog of its own.
    const struct {
        TColorType type;
        QRadioButton* TWebColorForm::*mode;
        int format;  // -1: the caller's own
    } cases[] = {{clrNone, &TWebColorForm::rbRGB, -1},   {clrColor, &TWebColorForm::rbRGB, 10},
                 {clrRGB, &TWebColorForm::rbRGB, 4},     {clrRGBA, &TWebColorForm::rbRGB, 5},
                 {clrHSV, &TWebColorForm::rbHSV, 8},     {clrHSVA, &TWebColorForm::rbHSV, 9},
                 {clrHSL, &TWebColorForm::rbHSL, 6},     {clrHSLA, &TWebColorForm::rbHSL, 7},
                 {clrHTML, &TWebColorForm::rbRGB, 3},    {clrHTMLA, &TWebColorForm::rbRGB, 3},
                 {clrHTMLName, &TWebColorForm::rbRGB, 2}, {clrInt, &TWebColorForm::rbRGB, 0},
                 {clrHex, &TWebColorForm::rbRGB, 1}};
    for (const auto& c : cases) {
        TWebColorForm dlg(nullptr, Ini.get());
        dlg.ShowOutput = true;
        dlg.SelColor = kRed;
        dlg.ColorHintInfo.TypeUnderCursor = c.type;
        dlg.ColorHintInfo.HTML_Name = "red";
        // Entry 11 is set beforehand as the caller's format. It survives for clrNone and is
        // replaced for the other types.
        dlg.cboOutput->setCurrentIndex(11);
        dlg.show();
        EXPECT_TRUE((dlg.*c.mode)->isChecked()) << c.type;
        // The hue modes let the first bar run to 360, the RGB mode to 255.
        EXPECT_EQ(dlg.TrackBar1->maximum(), (dlg.*c.mode) == dlg.rbRGB ? 255 : 360) << c.type;
        EXPECT_EQ(dlg.cboOutput->currentIndex(), c.format < 0 ? 11 : c.format) << c.type;
        // A colour name also opens the page with the names and selects its row there, so the
        // output can show the name itself.
        if (c.type == clrHTMLName) {
            EXPECT_EQ(dlg.RzPageControl1->currentIndex(), 2);
            ASSERT_TRUE(dlg.ListView1->currentItem());
            EXPECT_EQ(dlg.ListView1->currentItem()->text(1), "red");
            EXPECT_EQ(dlg.txtOutput->text(), "red");
        }
        dlg.reject();
    }
}

TEST_F(TWebColorFormTest, CallersStartOpaqueAndBadStartTextsStartWhite)
{
    // No literal information: the colour is opaque, the edit box shows no alpha digits.
    Dlg->SelColor = kRed;
    Show();
    EXPECT_EQ(Dlg->TrackBar4->value(), 255);
    EXPECT_EQ(Dlg->Edit1->text(), "#FF0000");
    Dlg->reject();

    // A negative number, too few digits, letters beyond F and an empty text: none of them is six
    // hex digits, so the dialog starts white as if no text had been given.
    for (const char* start : {"-1", "12", "GGGGGG", ""}) {
        TWebColorForm dlg(nullptr, Ini.get());
        dlg.InitColorString = QString::fromLatin1(start);
        dlg.show();
        EXPECT_EQ(dlg.PreviewColor(), clWhite) << start;
        EXPECT_EQ(dlg.Edit1->text(), "#FFFFFF") << start;
        dlg.reject();
    }
    TWebColorForm dlg(nullptr, Ini.get());
    // The start text has its digits in red, green, blue order and without a prefix. The prefix
    // comes from Hex and appears only in the edit box.
    dlg.InitColorString = "336699";
    dlg.Hex = "$";
    dlg.show();
    EXPECT_EQ(dlg.PreviewColor(), Colors::Rgb(0x33, 0x66, 0x99));
    EXPECT_EQ(dlg.Edit1->text(), "$336699");
    dlg.reject();
}

TEST_F(TWebColorFormTest, AListPickSelectsTheNameFormatAndAWheelClickHex)
{
    Dlg->ShowOutput = true;
    Show();
    Page(2);
    ASSERT_EQ(Dlg->ListView1->topLevelItemCount(), 148);
    EXPECT_EQ(RowName(0), "aliceblue");
    // The list starts in the order of the name table, so the position in the table is also the
    // row.
    const int red = int(HTMLColorNames().indexOf("red=#ff0000"));
    ClickRow(red);
    EXPECT_EQ(Dlg->cboOutput->currentIndex(), 2);
    EXPECT_EQ(Dlg->PreviewColor(), kRed);
    // Lower case, as the list shows it; a colour picked elsewhere is written in capitals.
    EXPECT_EQ(Dlg->Edit1->text(), "#ff0000");
    EXPECT_EQ(Dlg->txtOutput->text(), "red");
    // The box starts checked, so this click takes the lower case off, and the output follows
    // without a new pick.
    QTest::mouseClick(Dlg->cboutputLowercase, Qt::LeftButton);
    EXPECT_EQ(Dlg->txtOutput->text(), "RED");

    Page(0);
    QTest::mouseClick(Dlg->HSVColorPicker1, Qt::LeftButton, {}, QPoint(180, 102));  // right of the centre: a red hue
    // The wheel yields a colour that need not have a name, so the name format from the list pick
    // is given up for hex.
    EXPECT_EQ(Dlg->cboOutput->currentIndex(), 1);
    EXPECT_EQ(Dlg->HSVColorPicker1->Hue(), 0);
    EXPECT_EQ(Dlg->PreviewColor(), Dlg->HSVColorPicker1->SelectedColor());
    EXPECT_EQ(Dlg->txtOutput->text(), Dlg->Edit1->text());
}

TEST_F(TWebColorFormTest, WebSafeCellsAndListSorting)
{
    Show();
    Page(1);
    TColorPalette* w = Dlg->mbColorPalette1;
    ASSERT_EQ(w->Count(), 235);
    QTest::mouseClick(w, Qt::LeftButton, {}, CellCentre(w, 72));
    EXPECT_EQ(Dlg->PreviewColor(), Colors::Rgb(0xFF, 0x66, 0x00));
    EXPECT_EQ(Dlg->Edit1->text(), "#FF6600");
    // The last of the 235 cells holds no colour. A click on it must keep the current one instead
    // of turning it black or white.
    QTest::mouseClick(w, Qt::LeftButton, {}, CellCentre(w, 234));  // the empty cell changes nothing
    EXPECT_EQ(Dlg->PreviewColor(), Colors::Rgb(0xFF, 0x66, 0x00));

    Page(2);
    ClickHeader(1);  // the list starts in name order, so a first click on Name sorts backwards
    EXPECT_EQ(RowName(0), "yellowgreen");
    // Another column starts ascending, and a second click on the same one turns it round. Going
    // back to Name starts ascending again, so the direction is not carried over.
    ClickHeader(0);
    EXPECT_EQ(Dlg->ListView1->topLevelItem(0)->text(0), "#000000");
    ClickHeader(0);
    EXPECT_EQ(Dlg->ListView1->topLevelItem(0)->text(0), "#ffffff");
    ClickHeader(1);
    EXPECT_EQ(RowName(0), "aliceblue");
    // aqua and cyan both show 00ffff.
    int both = 0;
    for (int i = 0; i < 148; ++i) both += Dlg->ListView1->topLevelItem(i)->text(0) == "#00ffff";
    EXPECT_EQ(both, 2);
}

TEST_F(TWebColorFormTest, HoverPanelDescribesTheColourUnderTheMouse)
{
    Show();
    Page(1);
    const int red = int(WebSafePalette().indexOf(kRed));
    // The panel shows the same colour in four notations, one per line. Full red has lightness 50 %
    // in HSL but value 100 % in HSV.
    Move(Dlg->mbColorPalette1, CellCentre(Dlg->mbColorPalette1, red));
    EXPECT_EQ(Dlg->Label1->text(), "#FF0000\r\nRGB(255,0,0)\r\nHSV(0,100%,100%)\r\nHSL(0,100%,50%)");
    Move(Dlg->mbColorPalette1, CellCentre(Dlg->mbColorPalette1, 234));  // no colour: the panel stays
    EXPECT_TRUE(Dlg->Label1->text().startsWith("#FF0000"));

    Page(2);
    QTreeWidgetItem* first = Dlg->ListView1->topLevelItem(0);
    Move(Dlg->ListView1->viewport(), Dlg->ListView1->visualItemRect(first).center());
    EXPECT_TRUE(Dlg->Label1->text().startsWith("#F0F8FF\r\n"));
    // Changed while the dialog is open: the prefix is read at each hover, not once when the dialog
    // shows.
    Dlg->Hex = "$";  // the hover texts carry the caller's prefix
    Page(0);
    Move(Dlg->HSVColorPicker1, QPoint(180, 102));
    EXPECT_TRUE(Dlg->Label1->text().startsWith("$FF"));
}

TEST_F(TWebColorFormTest, UserPaletteAddExportAndImportRoundTrip)
{
    const QString in = Data + "/in.clr", out = Data + "/out.clr";
    {
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Thirty lines, more than the 24 cells of the start palette, and one of them a colour
        // name. For i = 10 the line is $0a141e. Lower case and the name must survive, because the
        // exported file is compared byte by byte.
        for (int i = 0; i < 30; ++i) f.write(i == 3 ? "clRed\r\n" : QStringLiteral("$%1\r\n").arg(i * 0x010203, 6, 16, QChar('0')).toUtf8());
    }
    QString ask;
    // The hook replaces the file dialogs. It captures ask by reference, so each import below takes
    // the path set just before it.
    TWebColorForm::AskPaletteFile = [&](QWidget*, bool save) { return save ? out : ask; };
    QString message;
    TWebColorForm::ShowMessage = [&](QWidget*, const QString& m) { message = m; };
    Show();
    TColorPalette* u = Dlg->mbUserPalette;
    ASSERT_EQ(u->Count(), 24);
    EXPECT_EQ(u->ColumnCount(), 12);

    // Add fills the selected cell and moves on; a cell of the second row sends the selection back to the first.
    Type("#123456");
    QTest::mouseClick(Dlg->btnAdd, Qt::LeftButton);
    // Entries are stored with blue first, so the typed 12 34 56 is kept as 56 34 12.
    EXPECT_EQ(u->Entries()[0], "$563412");
    EXPECT_EQ(u->SelectedIndex(), 0);
    // With 12 columns, cell 14 is the third of the second row.
    QTest::mouseClick(u, Qt::LeftButton, {}, CellCentre(u, 14));
    EXPECT_EQ(Dlg->PreviewColor(), clBlack);  // picking a cell takes its colour
    Type("#ABCDEF");
    QTest::mouseClick(Dlg->btnAdd, Qt::LeftButton);
    EXPECT_EQ(u->Entries()[14], "$EFCDAB");
    EXPECT_EQ(u->SelectedIndex(), 0);

    ask = Data + "/missing.clr";
    QTest::mouseClick(Dlg->btnImport, Qt::LeftButton);
    // A file that cannot be read is named in the message, and the palette keeps its 24 cells.
    EXPECT_TRUE(message.endsWith("missing.clr"));
    EXPECT_EQ(u->Count(), 24);

    ask = in;
    QTest::mouseClick(Dlg->btnImport, Qt::LeftButton);
    // The import replaces the palette and its size; the cells are not merged with the old ones.
    ASSERT_EQ(u->Count(), 30);
    EXPECT_EQ(u->ColorAt(3), clRed);
    QTest::mouseClick(Dlg->btnExport, Qt::LeftButton);
    QFile a(in), b(out);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), a.readAll());

    QTest::mouseClick(Dlg->btnCancel, Qt::LeftButton);  // Cancel still stores the palette
    const QStringList stored = Str("Colors", "User1").split(u'|');
    // Each of the 30 entries is followed by a bar, so splitting gives 31 parts and the last one is
    // empty.
    EXPECT_EQ(stored.size(), 31);
    EXPECT_EQ(stored.last(), "");
    EXPECT_EQ(stored[3], "clRed");

    // The next dialog starts with the stored palette.
    TWebColorForm again(nullptr, Ini.get());
    again.show();
    EXPECT_EQ(again.mbUserPalette->Count(), 30);
    again.reject();
}

TEST_F(TWebColorFormTest, SettingsKeysOnEachWayOut)
{
    // Without the output group: no [ColorDialog] key, even on OK; the palette and the page choice always.
    Show();
    // Without the output group the dialog is 95 pixels lower than its full 568.
    EXPECT_EQ(Dlg->height(), 568 - 95);
    EXPECT_FALSE(Dlg->GroupBoxoutput->isVisible());
    Page(1);
    QTest::mouseClick(Dlg->btnOk, Qt::LeftButton);
    EXPECT_FALSE(Ini->SectionExists("ColorDialog"));
    // Page 1 was open at the time of OK. The same key is 0 further down, where the dialog is left
    // on page 0.
    EXPECT_EQ(Str("Customize", "Websafe"), "1");
    EXPECT_FALSE(Str("Colors", "User1").isEmpty());

    // The web-safe page opens by itself next time; with the output group and no colour the keys are read.
    Ini->WriteInteger("ColorDialog", "OutputIndex", 5);
    Ini->WriteBool("ColorDialog", "ToEditor", false);
    Ini->WriteBool("ColorDialog", "Enclosed", true);
    Ini->WriteBool("ColorDialog", "Lowercase", false);
    {
        TWebColorForm dlg(nullptr, Ini.get());
        dlg.ShowOutput = true;
        dlg.show();
        EXPECT_EQ(dlg.height(), 568);
        EXPECT_EQ(dlg.RzPageControl1->currentIndex(), 1);
        EXPECT_EQ(dlg.cboOutput->currentIndex(), 5);
        EXPECT_TRUE(dlg.rbOutputClipboard->isChecked());
        // All the stored keys show in this one text: format 5 is RGBA, Enclosed adds the quotes,
        // and Lowercase off gives capitals. White and alpha 1 are the defaults.
        EXPECT_EQ(dlg.txtOutput->text(), "\"RGBA(255,255,255,1)\"");
        dlg.RzPageControl1->setCurrentIndex(0);
        QTest::mouseClick(dlg.cboutputEnclosed, Qt::LeftButton);
        QTest::keyClick(&dlg, Qt::Key_Escape);  // Cancel writes them too
        EXPECT_EQ(Int("ColorDialog", "OutputIndex"), 5);
        EXPECT_EQ(Str("ColorDialog", "ToEditor"), "0");
        EXPECT_EQ(Str("ColorDialog", "Enclosed"), "0");
        EXPECT_EQ(Str("ColorDialog", "Lowercase"), "0");
        EXPECT_EQ(Str("Customize", "Websafe"), "0");
    }
    // A caller's colour: the keys are not read, the caller's format holds, and they are still written.
    Ini->WriteInteger("ColorDialog", "OutputIndex", 7);
    TWebColorForm dlg(nullptr, Ini.get());
    dlg.ShowOutput = true;
    dlg.SelColor = kRed;
    dlg.cboOutput->setCurrentIndex(4);
    dlg.show();
    EXPECT_EQ(dlg.cboOutput->currentIndex(), 4);
    EXPECT_EQ(dlg.txtOutput->text(), "rgb(255,0,0)");
    EXPECT_TRUE(dlg.rbOutputEditor->isChecked());
    dlg.accept();
    EXPECT_EQ(Int("ColorDialog", "OutputIndex"), 4);
    EXPECT_EQ(Str("ColorDialog", "ToEditor"), "1");
}

TEST_F(TWebColorFormTest, TheSystemDialogSetsOnlyPreviewAndText)
{
    Dlg->SelColor = Colors::Rgb(0x33, 0x66, 0x99);
    Show();
    // Kept for the comparison at the end: the system dialog must not move the wheel.
    const THsv wheel = Dlg->HSVColorPicker1->Hsv();
    // Answers the desktop's colour dialog once it shows: a colour and OK, or Cancel.
    const auto answer = [](const QColor& c) {
        auto* poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [poll, c] {
            if (auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
                poll->deleteLater();
                poll->stop();
                // An invalid colour stands for Cancel.
                if (c.isValid()) {
                    d->setCurrentColor(c);
                    d->accept();
                } else {
                    d->reject();
                }
            }
        });
        poll->start();
    };
    answer(QColor());
    QTest::mouseClick(Dlg->btnSystem, Qt::LeftButton);
    EXPECT_EQ(Dlg->PreviewColor(), Colors::Rgb(0x33, 0x66, 0x99));
    answer(QColor(0x10, 0x20, 0x30));
    QTest::mouseClick(Dlg->btnSystem, Qt::LeftButton);
    EXPECT_EQ(Dlg->PreviewColor(), Colors::Rgb(0x10, 0x20, 0x30));
    EXPECT_EQ(Dlg->Edit1->text(), "#102030");
    EXPECT_EQ(Dlg->HSVColorPicker1->Hsv(), wheel);  // the wheel and the bars keep the previous colour
    EXPECT_EQ(Dlg->TrackBar1->value(), 0x33);
}

TEST_F(TWebColorFormTest, ScreenshotOfTheDialog)
{
    Dlg->ShowOutput = true;
    Dlg->SelColor = Colors::Rgb(0x33, 0x66, 0x99);
    Show();
    // Puts a colour description into the hover panel, so the picture shows it filled.
    Move(Dlg->HSVColorPicker1, QPoint(150, 60));
    const QImage img = Dlg->grab().toImage();
    ASSERT_EQ(img.size(), QSize(573, 568));
    // The folder can be set through the environment; without that the picture goes to the system's
    // temporary folder.
    const QString dir = qEnvironmentVariableIsSet("QV_SHOT_DIR") ? qEnvironmentVariable("QV_SHOT_DIR") : QDir::tempPath();
    EXPECT_TRUE(img.save(dir + "/WebColorForm.png"));
    // The preview shows the colour.
    const QPoint inPreview = Dlg->PreviewMain->geometry().topLeft() + QPoint(4, 4);
    EXPECT_EQ(img.pixelColor(inPreview), QColor(0x33, 0x66, 0x99));
}

}  // namespace WebColorFormTest
