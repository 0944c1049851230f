// Glyphora's window offscreen on a data folder made by the test: the defaults without a settings file (nothing
// written), cells selected and added as text and references, the hexadecimal switch, the exclusive copy boxes
// and Copy, code-page mode with the information line, a character above U+FFFF, a damaged chart, and the close
// writing its section into the settings file as it is on disk.
#include "tools/charmap/GlyphoraForm.h"

#include "app/settings/fontcombo/SMCombo.h"
#include "platform/MessageBoxTexts.h"
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void writeWindowFile(const QString& Path, const QByteArray& Bytes) {
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

QByteArray utf16Text(const QString& Text) {
    QByteArray b("\xFF\xFE");
    b.append(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
    return b;
}

struct Window {
    QTemporaryDir data;
    TGlyphoraEnvironment env;
    std::unique_ptr<TForm1> form;
    QStringList errors;

    // Intervals: the chart file's text; Settings: Quillon.ini's text (none when null).
    Window(const QByteArray& Intervals, const QString& Settings = QString(), bool Descriptions = true) {
        QDir(data.path()).mkpath("Data");
        writeWindowFile(data.filePath("Data/UnicodeIntervals.ini"), Intervals);
        if (Descriptions)
            QFile::copy(QvTestSourceDir() + "/InstallData/Data/UnicodeData.ini", data.filePath("Data/UnicodeData.ini"));
        if (!Settings.isNull()) writeWindowFile(data.filePath("Quillon.ini"), utf16Text(Settings));
        env = TGlyphoraEnvironment::Open(data.path());
        form = std::make_unique<TForm1>(env);
        form->GlyphTest = [](char32_t c) { return c >= 0x20 && c != 0x7F; };
        form->ShowError = [this](const QString& M) { errors << M; };
        form->show();
    }
    void add(int Row, int Column) {
        form->SelectCell(Row, Column);
        QTest::mouseClick(form->btnAddChar, Qt::LeftButton);
    }
    QString settings() const {
        QFile f(data.filePath("Quillon.ini"));
        if (!f.open(QIODevice::ReadOnly)) return QString();
        const QByteArray b = f.readAll().mid(2);
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()), b.size() / 2);
    }
};

}  // namespace

TEST(GlyphoraForm, DefaultsWithoutSettingsFileAndNothingWritten) {
    Window w("[All]\r\n65=90\r\n");
    EXPECT_EQ(w.form->cboUnicode->currentIndex(), 0);
    EXPECT_EQ(w.form->cboCharset->currentIndex(), 0);
    EXPECT_TRUE(w.form->CheckBoxText->isChecked());
    EXPECT_FALSE(w.form->CheckBoxHtml->isChecked());
    EXPECT_FALSE(w.form->CheckBoxHexadecimal->isChecked());
    EXPECT_EQ(w.form->width(), 769);
    EXPECT_EQ(w.form->height(), 631);
    EXPECT_EQ(w.form->cboUnicode->itemText(15), "Greek and Coptic");
    EXPECT_EQ(w.form->btnClose->text(), "Close");
    // Nothing selected yet: no preview, no information line; the grid holds A..Z.
    EXPECT_EQ(w.form->SelectedCode(), -1);
    EXPECT_TRUE(w.form->InformationLine().isEmpty());
    EXPECT_EQ(w.form->Grid().rowCount(), 2);
    w.form->close();
    EXPECT_FALSE(QFile::exists(w.data.filePath("Quillon.ini")));
}

TEST(GlyphoraForm, AddHexadecimalSwitchCopyBoxesAndFillerCells) {
    Window w("[All]\r\n233=233\r\n945=945\r\n");
    w.add(0, 0);
    w.add(0, 1);
    EXPECT_EQ(w.form->txtHtml->text(), "&#233;&#945;");
    EXPECT_EQ(w.form->imageText->text(), QString::fromUtf8("éα"));
    EXPECT_EQ(w.form->InformationLine(), "U+03B1 (Html: &#945;) : GREEK SMALL LETTER ALPHA");
    QTest::mouseClick(w.form->CheckBoxHexadecimal, Qt::LeftButton);
    EXPECT_EQ(w.form->txtHtml->text(), "&#xe9;&#x3b1;");
    QTest::mouseClick(w.form->CheckBoxHexadecimal, Qt::LeftButton);
    EXPECT_EQ(w.form->txtHtml->text(), "&#233;&#945;");
    // A filler cell selects nothing to add.
    w.add(0, 5);
    EXPECT_EQ(w.form->SelectedCode(), -1);
    EXPECT_EQ(w.form->txtHtml->text(), "&#233;&#945;");
    EXPECT_TRUE(w.form->InformationLine().isEmpty());

    // The copy boxes exclude each other; both cleared copies the characters.
    QTest::mouseClick(w.form->CheckBoxHtml, Qt::LeftButton);
    EXPECT_TRUE(w.form->CheckBoxHtml->isChecked());
    EXPECT_FALSE(w.form->CheckBoxText->isChecked());
    QTest::mouseClick(w.form->btnCopy, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), "&#233;&#945;");
    QTest::mouseClick(w.form->CheckBoxText, Qt::LeftButton);
    EXPECT_FALSE(w.form->CheckBoxHtml->isChecked());
    QTest::mouseClick(w.form->CheckBoxText, Qt::LeftButton);
    EXPECT_FALSE(w.form->CheckBoxText->isChecked());
    QTest::mouseClick(w.form->btnCopy, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("éα"));
    QTest::mouseClick(w.form->btnClear, Qt::LeftButton);
    EXPECT_TRUE(w.form->txtHtml->text().isEmpty());
    EXPECT_TRUE(w.form->CollectedText().isEmpty());
}

TEST(GlyphoraForm, CharacterAboveTheBmpAndCodeZero) {
    Window w("[All]\r\n0=0\r\n128512=128512\r\n");
    w.form->GlyphTest = [](char32_t) { return true; };
    w.form->FillGrid();
    w.add(0, 1);
    EXPECT_EQ(w.form->CollectedText().size(), 2);
    EXPECT_EQ(w.form->InformationLine(), "U+1F600 (Html: &#128512;) : GRINNING FACE");
    w.form->Clear();
    w.add(0, 0);
    EXPECT_EQ(w.form->txtHtml->text(), "&#;");
}

TEST(GlyphoraForm, CodePageModeFromSettingsAndDamagedChart) {
    Window w("[Latin]\r\n65=66\r\nCR=LF\r\n67=x\r\n",
             "[Customize]\r\nLanguage=eng.ini\r\n[GlyphoraWindow]\r\nCharset=17\r\nUnicode=1\r\n", false);
    EXPECT_EQ(w.form->cboCharset->currentText(), "DOS - USA");
    EXPECT_FALSE(w.form->cboUnicode->isEnabled());
    // Bytes 32..255 but DEL; byte 196 at index 163.
    w.form->SelectCell(163 / 20, 163 % 20);
    EXPECT_EQ(w.form->SelectedCode(), 0x2500);
    // Without UnicodeData.ini the code and the reference still show.
    EXPECT_EQ(w.form->InformationLine(), "U+2500 (Html: &#9472;) : ");
    EXPECT_TRUE(w.errors.isEmpty());
    // The Latin chart with a damaged bound: the message names it, the cells before it stay.
    w.form->cboCharset->setCurrentIndex(0);
    w.form->cboUnicode->setCurrentIndex(1);
    w.form->cboUnicode->activated(1);
    ASSERT_EQ(w.errors.size(), 1);
    EXPECT_TRUE(w.errors.first().contains("'x'")) << w.errors.first().toStdString();
    EXPECT_EQ(w.form->Grid().rowCount(), 1);
    EXPECT_TRUE(w.form->cboUnicode->isEnabled());
}

TEST(GlyphoraForm, CloseWritesItsSectionIntoTheFileAsItIsNow) {
    Window w("[All]\r\n65=90\r\n", "[Customize]\r\nLanguage=eng.ini\r\nGUIFontSize=9.5\r\n[GlyphoraWindow]\r\nHex=1\r\n");
    EXPECT_TRUE(w.form->CheckBoxHexadecimal->isChecked());
    w.form->cboCharset->setCurrentIndex(17);
    w.form->cboCharset->activated(17);
    QTest::mouseClick(w.form->CheckBoxHtml, Qt::LeftButton);
    // The main program saves meanwhile.
    writeWindowFile(w.data.filePath("Quillon.ini"),
              utf16Text("[Customize]\r\nLanguage=eng.ini\r\n[Other]\r\nWritten=meanwhile\r\n[GlyphoraWindow]\r\nHex=1\r\n"));
    w.form->close();
    const QString s = w.settings();
    EXPECT_TRUE(s.contains("Charset=17\r\n")) << s.toStdString();
    EXPECT_TRUE(s.contains("HTML=1\r\nText=0\r\n")) << s.toStdString();
    EXPECT_TRUE(s.contains("Hex=1\r\n")) << s.toStdString();
    EXPECT_TRUE(s.contains("Written=meanwhile")) << s.toStdString();
    EXPECT_TRUE(s.contains("Width=769\r\nHeight=631")) << s.toStdString();
    EXPECT_EQ(GlyphoraGuiFontSize("9.5"), 8);
    EXPECT_EQ(GlyphoraGuiFontSize(" 10 "), 10);
}

// A name search finds the next character whose name holds the text, in the chart that holds it (here the
// shipped plane charts: U+1F600 in the Supplementary Multilingual Plane), and the cell can be added and copied;
// a name nothing has says so; a chart file without the plane charts still shows the plane.
TEST(GlyphoraForm, ANameSearchFindsTheCharacterInItsPlanesChart) {
    for (const bool shippedCharts : {true, false}) {
        QFile shipped(QvTestSourceDir() + "/InstallData/Data/UnicodeIntervals.ini");
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        QByteArray charts = shipped.readAll();
        if (!shippedCharts) charts = charts.left(charts.indexOf("[Plane1]"));
        Window w(charts);
        w.form->GlyphTest = [](char32_t) { return true; };
        w.form->FillGrid();
        EXPECT_EQ(w.form->cboUnicode->count(), 24);
        EXPECT_EQ(w.form->cboUnicode->itemText(20), "Supplementary Multilingual Plane");
        w.form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
        w.form->txtSearch->setFocus();
        w.form->txtSearch->setText("grinning face");
        QTest::keyClick(w.form->txtSearch, Qt::Key_Return);
        EXPECT_EQ(w.form->SelectedCode(), 0x1F600) << shippedCharts;
        EXPECT_EQ(w.form->cboUnicode->currentIndex(), 20);
        EXPECT_EQ(w.form->InformationLine(), "U+1F600 (Html: &#128512;) : GRINNING FACE");
        // Again, by Enter in the box (it keeps the focus the chart's change gave the grid): the next one of that
        // name, and again by the button.
        EXPECT_TRUE(w.form->txtSearch->hasFocus());
        QTest::keyClick(w.form->txtSearch, Qt::Key_Return);
        EXPECT_EQ(w.form->SelectedCode(), 0x1F601);
        QTest::mouseClick(w.form->btnAddChar, Qt::LeftButton);
        QTest::mouseClick(w.form->btnCopy, Qt::LeftButton);
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUcs4(U"\U0001F601", 1));
        QTest::mouseClick(w.form->btnSearch, Qt::LeftButton);
        EXPECT_EQ(w.form->SelectedCode(), 0x1F929);  // GRINNING FACE WITH STAR EYES
        // Back into the plane of "All".
        EXPECT_TRUE(w.form->FindByName("GREEK SMALL LETTER FINAL SIGMA"));
        EXPECT_EQ(w.form->SelectedCode(), 0x3C2);
        EXPECT_EQ(w.form->cboUnicode->currentIndex(), 0);
        EXPECT_FALSE(w.form->FindByName("no such character name at all"));
        EXPECT_TRUE(w.form->InformationLine().contains("no such character name at all"));
        // A code point typed as one, and an ideograph by its name.
        for (const char* typed : {"U+1F600", "1f600"}) {
            EXPECT_TRUE(w.form->FindByName(QLatin1String(typed))) << typed;
            EXPECT_EQ(w.form->SelectedCode(), 0x1F600) << typed;
        }
        EXPECT_TRUE(w.form->FindByName("CJK UNIFIED IDEOGRAPH-2000B"));
        EXPECT_EQ(w.form->SelectedCode(), 0x2000B);
        EXPECT_EQ(w.form->InformationLine(), "U+2000B (Html: &#131083;) : CJK UNIFIED IDEOGRAPH-2000B");
    }
}

// Under the German language file the about box and the message boxes' buttons are German too.
TEST(GlyphoraForm, TheAboutBoxAndTheBoxesSpeakTheLanguageFile) {
    QTemporaryDir data;
    QDir(data.path()).mkpath("Language");
    ASSERT_TRUE(QFile::copy(QvTestSourceDir() + "/InstallData/Language/deu.ini", data.filePath("Language/deu.ini")));
    writeWindowFile(data.filePath("Quillon.ini"), utf16Text("[Customize]\r\nLanguage=deu.ini\r\n"));
    TGlyphoraEnvironment env = TGlyphoraEnvironment::Open(data.path());
    TForm1 form(env);
    EXPECT_EQ(form.About()->windowTitle(), QString::fromUtf8("Über"));
    EXPECT_EQ(form.About()->Notice->text(), "Die Zeichentabelle von Quillon.");
    EXPECT_EQ(MessageBoxTexts::Text(MessageBoxTexts::mbtOK), "OK");
    EXPECT_EQ(MessageBoxTexts::Text(MessageBoxTexts::mbtYes), "&Ja");
}

// A Quillon.ini that cannot be read (4 KB of bytes that are no settings) still holds its bytes after Glyphora ran
// and closed: the run keeps its defaults and writes nothing back.
TEST(GlyphoraForm, AnUnreadableSettingsFileIsNeverWrittenOver) {
    QByteArray broken(4096, '\0');
    for (int i = 0; i < broken.size(); ++i) broken[i] = char((i * 37 + 11) % 251);
    broken.replace('[', '(');
    Window w("[All]\r\n65=90\r\n");
    writeWindowFile(w.data.filePath("Quillon.ini"), broken);
    TGlyphoraEnvironment env = TGlyphoraEnvironment::Open(w.data.path());
    EXPECT_TRUE(env.SettingsUnreadable);
    EXPECT_FALSE(env.Settings);
    {
        TForm1 form(env);
        form.GlyphTest = [](char32_t c) { return c >= 0x20; };
        form.show();
        form.close();
    }
    QFile f(w.data.filePath("Quillon.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), broken);
}
