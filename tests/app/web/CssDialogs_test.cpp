// The style-sheet, address and font-family dialogs: their texts as pure functions, and the dialogs through real
// events (typing, choosing, the colour and file buttons, the scheme menu).
#include "app/web/CssDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
// Runs Steps on the next modal dialog of type TDialog. It has to be called before exec(), which
// blocks the test: the timers set here fire inside the dialog's own event loop. Steps must close
// the dialog, or exec() doesn't return.
template <typename TDialog>
void OnCssDialog(std::function<void(TDialog&)> Steps)
{
    // The counter and the function live on the heap because the timers use them after OnCssDialog
    // has returned.
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [Steps, tries, poll] {
        // Null both when no modal window is open yet and when the open one is of another type;
        // either way the search goes on.
        auto* d = qobject_cast<TDialog*>(QApplication::activeModalWidget());
        if (!d) {
            // About 200 tries 10 ms apart, so roughly two seconds, after which the polling ends
            // and Steps is not run.
            if (++*tries < 200) QTimer::singleShot(10, *poll);
            return;
        }
        Steps(*d);
    };
    QTimer::singleShot(0, *poll);
}
void ChooseItem(QComboBox* Box, const QString& Text)
{
    // findText compares the whole text with its case and gives -1 when there is no such item. The
    // assertion then leaves only ChooseItem; the caller's steps carry on.
    const int i = Box->findText(Text);
    ASSERT_GE(i, 0) << Text.toStdString();
    Box->setCurrentIndex(i);
}
}  // namespace

TEST(CssBuilders, Background)
{
    EXPECT_EQ(CssBackgroundText(true, "#FF0000", "img/a.png", "no-repeat", "", ""), "background: #FF0000 url(img/a.png) no-repeat;");
    EXPECT_EQ(CssBackgroundText(false, "#FFFFFF", "", "", "", ""), "#FFFFFF;");
    // With nothing chosen, the property name still gets its colon and semicolon, while the form
    // without the name gives empty text instead of a lone semicolon.
    EXPECT_EQ(CssBackgroundText(true, "", "", "", "", ""), "background:;");
    EXPECT_EQ(CssBackgroundText(false, "", "", "", "", ""), "");
    EXPECT_EQ(CssBackgroundText(false, "red", "x.png", "repeat", "fixed", "left top"), "red url(x.png) repeat fixed left top;");
}

TEST(CssBuilders, Border)
{
    EXPECT_EQ(CssBorderText(1, true, "thin", "solid", "#000000"), "border-left: thin solid #000000;");
    EXPECT_EQ(CssBorderText(1, false, "thin", "solid", "#000000"), "thin solid #000000;");
    EXPECT_EQ(CssBorderText(1, true, "", "", ""), "border-left:;");
    // The index is the Style number used by the border dialog and by ValuePickerFor. Note that
    // bottom (3) comes before top (4), and that outline (5) shares the same builder.
    const char* names[] = {"border", "border-left", "border-right", "border-bottom", "border-top", "outline"};
    for (int s = 0; s < 6; ++s) EXPECT_EQ(CssBorderProperty(s), names[s]);
}

TEST(CssBuilders, FontAndListStyle)
{
    EXPECT_EQ(CssFontText(true, "serif", "small", "italic", "small-caps", "bold"), "font: serif small italic small-caps bold;");
    EXPECT_EQ(CssFontText(true, "", "", "", "", ""), "font:;");
    EXPECT_EQ(CssListStyleText(false, "b.png", "", "square"), "url(b.png) square;");
    // The trailing blank of the value is kept, so it ends up before the semicolon: the builder
    // joins the parts without trimming them.
    EXPECT_EQ(CssListStyleText(false, "", "", "upper-alpha "), "upper-alpha ;");
    EXPECT_EQ(CssListStyleText(false, "", "", ""), "");
    EXPECT_EQ(CssListStyleText(true, "", "", ""), "list-style:;");
}

TEST(CssBuilders, FileAddress)
{
    // The address is relative to the document's folder, and its blanks are percent-encoded so that
    // it can stand in url() without quotes.
    EXPECT_EQ(CssFileAddress("/site/img/a b.png", "/site"), "img/a%20b.png");
    EXPECT_EQ(CssFileAddress("/other/x.png", "/site"), "../other/x.png");
    // A document never saved: the full path.
    EXPECT_EQ(CssFileAddress("/other/x.png", ""), "/other/x.png");
}

TEST(CssBuilders, Schemes)
{
    EXPECT_EQ(UrlWithScheme("http://example.org/a", "https://"), "https://example.org/a");
    // A scheme without slashes is recognised too, so only "mailto:" is cut off and the rest
    // follows the new prefix unchanged.
    EXPECT_EQ(UrlWithScheme("mailto:me@example.org", "news:"), "news:me@example.org");
    EXPECT_EQ(UrlWithScheme("news:comp.lang", "mailto:"), "mailto:comp.lang");
    // An empty prefix just removes the scheme, which is what the first entry of the table below is
    // for.
    EXPECT_EQ(UrlWithScheme("ftp://host/x", ""), "host/x");
    // Text without a known scheme loses nothing; the prefix is simply put in front.
    EXPECT_EQ(UrlWithScheme("example.org", "http://"), "http://example.org");
    int n = 0;
    const TUrlScheme* s = UrlSchemes(n);
    ASSERT_EQ(n, 10);
    EXPECT_STREQ(s[0].Prefix, "");
    EXPECT_STREQ(s[9].Prefix, "wais://");
}

TEST(CssBuilders, PickerNames)
{
    // The » sign is part of the name. Without it, or with "Image" in place of "image", no picker
    // is found, as the last checks show.
    const QString m(QChar(0x00BB));
    EXPECT_EQ(ValuePickerFor(m + "image").Picker, vpImage);
    EXPECT_EQ(ValuePickerFor(m + "url").Picker, vpUrl);
    EXPECT_EQ(ValuePickerFor(m + "color").Picker, vpColor);
    EXPECT_EQ(ValuePickerFor(m + "font").Picker, vpFont);
    EXPECT_EQ(ValuePickerFor(m + "file").Picker, vpFile);
    // The ending "_values" asks for the bare value, so IncludeProperty is false; the same kind of
    // name without it sets the flag. Style 3 is border-bottom in the numbering of
    // CssBorderProperty.
    auto c = ValuePickerFor(m + "css_border-bottom_values");
    EXPECT_EQ(c.Picker, vpBorder);
    EXPECT_FALSE(c.IncludeProperty);
    EXPECT_EQ(c.Style, 3);
    c = ValuePickerFor(m + "css_outline");
    EXPECT_TRUE(c.IncludeProperty);
    EXPECT_EQ(c.Style, 5);
    EXPECT_EQ(ValuePickerFor(m + "css_list-style").Picker, vpListStyle);
    EXPECT_EQ(ValuePickerFor(m + "css_font_values").Picker, vpCssFont);
    EXPECT_EQ(ValuePickerFor(m + "css_background_values").IncludeProperty, false);
    EXPECT_EQ(ValuePickerFor(m + "Image").Picker, vpNone);
    EXPECT_EQ(ValuePickerFor(m + "x").Picker, vpNone);
    EXPECT_EQ(ValuePickerFor("image").Picker, vpNone);
}

TEST(CssDialogsLive, BorderThroughEvents)
{
    TCSSBorderForm d;
    d.IncludeProperty = true;
    d.Style = 1;
    // Stands in for the real colour chooser, which would open a second modal window and wait for a
    // user. It is static and so outlives this dialog, which is why it is set back to null after
    // exec().
    TCssDlgBase::PickColor = [](QWidget*, QString& C) {
        C = "#000000";
        return true;
    };
    OnCssDialog<TCSSBorderForm>([](TCSSBorderForm& f) {
        EXPECT_EQ(f.windowTitle().trimmed(), "border");
        EXPECT_EQ(f.cboWidth->itemText(0), "");
        ChooseItem(f.cboWidth, "thin");
        ChooseItem(f.cboStyle, "solid");
        QTest::mouseClick(f.btnColor, Qt::LeftButton);
        // After a colour is picked the focus moves to its text field, so the Return key that
        // follows accepts the dialog rather than pressing the colour button again.
        EXPECT_EQ(f.focusWidget(), f.txtColor);
        QTest::keyClick(&f, Qt::Key_Return);
    });
    ASSERT_EQ(d.exec(), QDialog::Accepted);
    TCssDlgBase::PickColor = nullptr;
    EXPECT_EQ(d.ResultText, "border-left: thin solid #000000;");
}

TEST(CssDialogsLive, BackgroundImageAndCancel)
{
    TCSSBackgroundForm d;
    // Base for the chosen file's address: "/site/img/a b.png" becomes "img/a%20b.png".
    d.CurrentDir = "/site";
    TCssDlgBase::ChooseFile = [](QWidget*, const QString& Filter) {
        EXPECT_EQ(Filter, "All|*.*");
        return QString("/site/img/a b.png");
    };
    OnCssDialog<TCSSBackgroundForm>([](TCSSBackgroundForm& f) {
        QTest::mouseClick(f.btnImage, Qt::LeftButton);
        EXPECT_EQ(f.txtImage->text(), "img/a%20b.png");
        ChooseItem(f.cboRepeat, "no-repeat");
        QTest::mouseClick(f.btnOK, Qt::LeftButton);
    });
    ASSERT_EQ(d.exec(), QDialog::Accepted);
    // IncludeProperty was not set here, so the result is the value alone, without "background:".
    EXPECT_EQ(d.ResultText, "url(img/a%20b.png) no-repeat;");

    TCSSListStyleForm l;
    OnCssDialog<TCSSListStyleForm>([](TCSSListStyleForm& f) {
        ChooseItem(f.cboType, "square");
        QTest::mouseClick(f.btnCancel, Qt::LeftButton);
    });
    EXPECT_EQ(l.exec(), QDialog::Rejected);
    // A type was chosen before Cancel, yet ResultText stays empty: only accepting the dialog fills
    // it.
    EXPECT_EQ(l.ResultText, "");
    TCssDlgBase::ChooseFile = nullptr;
}

TEST(CssDialogsLive, FontFamiliesAndFaces)
{
    TCSSFontForm f;
    // The entries are whole fallback lists, with names that hold blanks in single quotes, ready to
    // go into the style sheet as they are.
    EXPECT_EQ(f.cboFamily->itemText(0), "'Franklin Gothic Medium', 'Arial Narrow', Arial, sans-serif");
    EXPECT_EQ(f.cboStyle->itemText(0), "");
    TFontForm g;
    EXPECT_EQ(g.cboFace->itemText(0), "serif");
    EXPECT_EQ(g.cboFace->itemText(10), "Arial, Helvetica, sans-serif");
    OnCssDialog<TFontForm>([](TFontForm& d) {
        EXPECT_EQ(d.focusWidget(), d.cboFace);
        // The keys go to the combo box itself, which has the focus from the start, so a user can
        // type a family at once without clicking first.
        QTest::keyClicks(d.cboFace, "Georgia, serif");
        QTest::keyClick(&d, Qt::Key_Return);
    });
    ASSERT_EQ(g.exec(), QDialog::Accepted);
    EXPECT_EQ(g.cboFace->currentText(), "Georgia, serif");
}

TEST(CssDialogsLive, UrlSchemeMenu)
{
    TUrlForm u;
    OnCssDialog<TUrlForm>([](TUrlForm& d) {
        EXPECT_EQ(d.focusWidget(), d.txtUrl);
        QTest::keyClicks(d.txtUrl, "http://example.org");
        // The entries are found by object name, so renaming an action breaks this. Triggering it
        // directly avoids opening the menu, which would wait in a loop of its own.
        QAction* https = d.PopupMenu1->findChild<QAction*>("menuHTTPS");
        ASSERT_TRUE(https);
        https->trigger();
        EXPECT_EQ(d.txtUrl->text(), "https://example.org");
        // The blank entry strips the scheme that the previous one put in, so the two steps also
        // show that a replaced scheme is recognised again.
        d.PopupMenu1->findChild<QAction*>("menuBlank")->trigger();
        EXPECT_EQ(d.txtUrl->text(), "example.org");
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    ASSERT_EQ(u.exec(), QDialog::Accepted);
    EXPECT_EQ(u.txtUrl->text(), "example.org");
}
