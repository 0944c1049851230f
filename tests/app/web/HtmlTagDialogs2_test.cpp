// The image, table, meta, input and object dialogs: their texts as pure functions, and through their exports
// with real events (browse with the picture's size, Base64, system colours, type switches, injected classes).
#include "app/web/ActX.h"
#include "app/web/HtmlColorBox.h"
#include "app/web/HtmlExports.h"
#include "app/web/HtmlImageDlg.h"
#include "app/web/HtmlMetaDlg.h"
#include "app/web/HtmlTableDlg.h"
#include "app/web/InputDlg.h"
#include "app/dialogs/OpenSaveDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
// Queues steps for a dialog that the next call opens modally. That call blocks until the dialog
// closes, so this must come first, and the steps must close the dialog themselves by a click on
// OK, accept() or reject().
template <typename TDialog>
void OnDialog2(std::function<void(TDialog&)> Steps)
{
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [Steps, tries, poll] {
        // The cast gives null both when no modal widget is open yet and when the open one is of
        // another class; either way the poll waits for the next round.
        auto* d = qobject_cast<TDialog*>(QApplication::activeModalWidget());
        if (!d) {
            // After 200 rounds 10 ms apart, about two seconds, the poll gives up without running
            // the steps. The expectations inside them are then never checked.
            if (++*tries < 200) QTimer::singleShot(10, *poll);
            return;
        }
        Steps(*d);
    };
    // The timer needs a running event loop, so the first look happens once the dialog's own loop
    // has started, not here.
    QTimer::singleShot(0, *poll);
}
const QFont kFont2("DejaVu Sans", 10);
QString gChosen;
QString gStartedIn;
// Answers the file dialog in place of a user: it notes the starting folder, hands over gChosen as
// the picked file and reports acceptance. Input and result travel through the globals, so gChosen
// must be set before the browse button is clicked.
bool AnswerChosen(TOpenSaveDialog& D)
{
    gStartedIn = D.InitialDir;
    D.FileName = gChosen;
    D.Files = {gChosen};
    return true;
}
}  // namespace

// The alternative text is written even when empty, unlike the other attributes here, so the
// default values give alt="" and nothing else.
TEST(HtmlImageTag, Builder)
{
    EXPECT_EQ(BuildImageTag({}, {}), "<img alt=\"\" />");
    THtmlImageValues v;
    v.Src = "img/a.png";
    v.Width = "20";
    v.Height = "10";
    EXPECT_EQ(BuildImageTag(v, {}), "<img src=\"img/a.png\" alt=\"\" height=\"10\" width=\"20\" />");
    THtmlImageValues b;
    // Zero is a real border value and is written; the default, which leaves the attribute out,
    // must therefore differ from zero.
    b.Border = 0;
    EXPECT_EQ(BuildImageTag(b, {}), "<img alt=\"\" border=\"0\" />");
    THtmlImageValues all;
    all.Src = "logo.ico";
    all.Base64 = true;
    all.Alt = "L";
    all.Align = "top";
    all.HSpace = "1";
    all.VSpace = "2";
    all.Name = "n";
    all.Style = "s";
    all.Longdesc = "d.txt";
    all.Usemap = "#m";
    all.Ismap = true;
    // The second argument is the picture's data, already encoded. With Base64 on, the source name
    // serves only to choose the media type: "logo.ico" gives "vnd.microsoft.icon" and the name
    // itself is not written.
    EXPECT_EQ(BuildImageTag(all, "QUJD"),
              "<img src=\"data:image/vnd.microsoft.icon;base64,QUJD\" alt=\"L\" align=\"top\" hspace=\"1\" vspace=\"2\" name=\"n\" "
              "style=\"{s}\" longdesc=\"d.txt\" usemap=\"#m\" ismap=\"ismap\" />");
    // With Base64 off the data is ignored, even though it is still passed.
    all.Base64 = false;
    EXPECT_TRUE(BuildImageTag(all, "QUJD").startsWith("<img src=\"logo.ico\""));
    // The extension is compared without regard to case, and a name without one counts as "png".
    for (auto [src, sub] : {std::pair{"a.JPG", "jpeg"}, std::pair{"a.jpe", "jpeg"}, std::pair{"a.gif", "gif"}, std::pair{"a.tiff", "tiff"},
                            std::pair{"a.pict", "pict"}, std::pair{"a.bmp", "bmp"}, std::pair{"a.svg", "png"}, std::pair{"a", "png"}})
        EXPECT_EQ(ImageMimeSubtype(src), sub) << src;
}

// Each round sets gChosen, queues the steps and then calls the export, in that order, since the
// export returns only after the dialog has closed. The folder passed to it is both the start of
// the file dialog and the base for relative names.
TEST(HtmlImageTag, BrowseSizeAndBase64)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/img");
    QImage pic(20, 10, QImage::Format_RGB32);
    pic.fill(Qt::red);
    ASSERT_TRUE(pic.save(dir.path() + "/img/a.png"));
    ASSERT_TRUE(pic.save(dir.path() + "/img/b.bmp"));
    {
        // Three plain bytes under a picture's name: no size can be read from them, but they can be
        // encoded, and "ABC" gives the "QUJD" expected below.
        QFile f(dir.path() + "/img/logo.ico");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ABC");
    }
    const QString folder = dir.path();
    OpenSaveDialog().TestAnswer = &AnswerChosen;
    gChosen = dir.path() + "/img/a.png";
    OnDialog2<THtmlImageDialog>([](THtmlImageDialog& d) {
        QTest::mouseClick(d.btnGetImg, Qt::LeftButton);
        EXPECT_EQ(d.txtWidth->text(), "20");
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    // The picture is 20 wide and 10 high; the sizes come from the file, as the steps never type
    // them.
    EXPECT_EQ(ExecuteHtmlImage(nullptr, &kFont2, 0, &folder), "<img src=\"img/a.png\" alt=\"\" height=\"10\" width=\"20\" />");
    EXPECT_EQ(gStartedIn, folder) << "the file dialog starts in the document's folder";
    gChosen = dir.path() + "/img/b.bmp";
    OnDialog2<THtmlImageDialog>([](THtmlImageDialog& d) {
        QTest::mouseClick(d.btnGetImg, Qt::LeftButton);
        EXPECT_EQ(d.txtHeight->text(), "10") << "through the picture reader";
        d.reject();
    });
    // The dialog is rejected, so its text is of no interest here; the check sits in the steps.
    ExecuteHtmlImage(nullptr, &kFont2, 0, &folder);
    gChosen = dir.path() + "/img/logo.ico";
    QStringList errors;
    // The hook is static and holds a reference to the local list. It is cleared further down,
    // because a later error would otherwise write into a list that no longer exists.
    THtmlDlgFrame::OnShowError = [&errors](const QString& M) { errors << M; };
    OnDialog2<THtmlImageDialog>([](THtmlImageDialog& d) {
        // The width is typed before browsing, to show that the failed read does not clear it. The
        // height was empty and so stays out of the tag.
        d.txtWidth->setText("5");
        QTest::mouseClick(d.btnGetImg, Qt::LeftButton);
        EXPECT_EQ(d.txtWidth->text(), "5") << "an unreadable picture leaves the boxes";
        d.cbBase64->setChecked(true);
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(ExecuteHtmlImage(nullptr, &kFont2, 0, &folder),
              "<img src=\"data:image/vnd.microsoft.icon;base64,QUJD\" alt=\"\" width=\"5\" />");
    // One message for the whole round: the browse click reports the unreadable picture, and
    // encoding the file on OK adds none.
    EXPECT_EQ(errors.size(), 1);
    THtmlDlgFrame::OnShowError = nullptr;
    OnDialog2<THtmlImageDialog>([](THtmlImageDialog& d) {
        // There is no such file in the folder, so no size is found either and the tag holds just
        // the name.
        d.txtImage->setText("typed.png");
        d.cbBase64->setChecked(true);
        d.accept();
    });
    EXPECT_EQ(ExecuteHtmlImage(nullptr, &kFont2, 0, &folder), "<img src=\"typed.png\" alt=\"\" />") << "a typed source stays plain";
    // A typed source naming a picture here gets its size as a browsed one does; a bare "&" is written "&amp;".
    OnDialog2<THtmlImageDialog>([](THtmlImageDialog& d) {
        d.txtImage->setText("img/a.png");
        d.txtAlt->setText("Tom & Jerry");
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(ExecuteHtmlImage(nullptr, &kFont2, 0, &folder), "<img src=\"img/a.png\" alt=\"Tom &amp; Jerry\" height=\"10\" width=\"20\" />");
    // The long description: relative, not encoded.
    gChosen = dir.path() + "/img/a b.png";
    // No file of this name was created, so the long description is taken by its path alone. The
    // space stays a space, where an encoded reference would have "%20".
    OnDialog2<THtmlImageDialog>([](THtmlImageDialog& d) {
        QTest::mouseClick(d.btnGetLong, Qt::LeftButton);
        d.accept();
    });
    EXPECT_EQ(ExecuteHtmlImage(nullptr, &kFont2, 0, &folder), "<img alt=\"\" longdesc=\"img/a b.png\" />");
    // The answer belongs to the shared file dialog object, so it is taken back before other tests
    // use it.
    OpenSaveDialog().TestAnswer = nullptr;
}

TEST(HtmlTableTag, BuilderAndDialog)
{
    EXPECT_EQ(BuildTableTag({}), "<table align=\"left\" frame=\"border\" rules=\"all\">\r\n</table>");
    THtmlTableValues e;
    // An emptied width is written as an empty attribute, while the "0" that the dialog starts
    // with, checked below, leaves it out.
    e.Width = "";
    EXPECT_EQ(BuildTableTag(e), "<table align=\"left\" width=\"\" frame=\"border\" rules=\"all\">\r\n</table>");
    THtmlTableValues ex;
    // Rows counts body rows; the header row comes on top of it, so one row with a header gives two
    // "tr" elements of two cells each.
    ex.Rows = 1;
    ex.Cols = 2;
    ex.Border = 1;
    ex.Header = true;
    ex.Weight = "normal";
    EXPECT_EQ(BuildTableTag(ex), "<table align=\"left\" border=\"1\" frame=\"border\" rules=\"all\">\r\n"
                                 "  <tr>\r\n"
                                 "    <th style=\"{font-weight: normal}\"></th>\r\n"
                                 "    <th style=\"{font-weight: normal}\"></th>\r\n"
                                 "  </tr>\r\n"
                                 "  <tr>\r\n"
                                 "    <td></td>\r\n"
                                 "    <td></td>\r\n"
                                 "  </tr>\r\n"
                                 "</table>");
    // With no body rows the header stands alone. Its background goes on the row, not the cells,
    // and the default bold weight needs no style, which leaves the blank in "<th >".
    THtmlTableValues h;
    h.Cols = 1;
    h.Header = true;
    h.Caption = "C";
    h.HeaderBg = QColor(0, 0, 255);
    EXPECT_EQ(BuildTableTag(h), "<table align=\"left\" frame=\"border\" rules=\"all\">\r\n  <caption>C</caption>\r\n"
                                "  <tr bgcolor=\"#0000FF\">\r\n    <th ></th>\r\n  </tr>\r\n</table>");
    // Once a header font colour is set the cells get a style, and that style names the weight too,
    // even the bold that was left out above.
    h.HeaderFont = QColor(255, 0, 0);
    EXPECT_TRUE(BuildTableTag(h).contains("    <th style=\"{color: FF0000; font-weight: bold}\"></th>\r\n"));
    // Without columns the header row remains, with its background but empty.
    h.Cols = 0;
    EXPECT_TRUE(BuildTableTag(h).contains("\">\r\n  </tr>\r\n")) << "no header cells";

    const QString folder = "/w";
    OnDialog2<THtmlTableDialog>([](THtmlTableDialog& d) {
        EXPECT_EQ(d.cboWeight->currentText(), "bold");
        EXPECT_EQ(d.txtWidth->text(), "0");
        // The entry is looked up by its text, so the test does not depend on its place in the
        // list.
        const int face = d.ColorBox1->findText("Button Face");
        ASSERT_GE(face, 0);
        EXPECT_LT(d.ColorBox1->findText("Default"), 0) << "the table's lists have no default entry";
        d.ColorBox1->setCurrentIndex(face);
        d.txtRows->setValue(1);
        d.txtCols->setValue(1);
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    // The button colour depends on the platform's theme, so the expected text is taken from the
    // running palette and not written as a constant.
    const QString face = HtmlColorText(QApplication::palette().color(QPalette::Active, QPalette::Button));
    EXPECT_EQ(ExecuteHtmlTable(nullptr, &kFont2, 0, &folder),
              "<table align=\"left\" bgcolor=\"" + face + "\" frame=\"border\" rules=\"all\">\r\n  <tr>\r\n    <td></td>\r\n  </tr>\r\n</table>");
}

TEST(HtmlMetaTags, BuilderAndDialog)
{
    // The revisit interval has a default and is written even when nothing else is filled in.
    // Unlike the other tags, this text ends with CR LF after its last line.
    EXPECT_EQ(BuildMetaTags({}), "<meta name=\"revisit-after\" content=\"30 Days\" />\r\n");
    THtmlMetaValues v;
    v.Description = "My page";
    v.Rating = "Safe For Kids";
    v.Revisit = 366;
    v.Robots = "noindex";
    v.Distribution = "local";
    EXPECT_EQ(BuildMetaTags(v), "<meta name=\"description\" content=\"My page\" />\r\n"
                                "<meta name=\"rating\" content=\"Safe For Kids\" />\r\n"
                                "<meta name=\"revisit-after\" content=\"366 Days\" />\r\n"
                                "<meta name=\"robots\" content=\"noindex\" />\r\n");
    const QString folder = "/w";
    OnDialog2<THtmlMetaDialog>([](THtmlMetaDialog& d) {
        EXPECT_EQ(d.focusWidget(), d.txtDescription);
        QTest::mouseClick(d.btnHelp, Qt::LeftButton);  // no help here: nothing happens
        // The spin box's range starts at 30, so 20 is raised to 30 rather than refused.
        d.txtRevisit->setValue(20);
        EXPECT_EQ(d.txtRevisit->value(), 30);
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(ExecuteHtmlMeta(nullptr, &kFont2, 0, &folder), "<meta name=\"revisit-after\" content=\"30 Days\" />\r\n");
}

// The type decides which fields are read: one set of values gives different tags as only the type
// changes. A hidden or image input writes its name even when empty; a submit or reset button
// leaves it out.
TEST(HtmlInputTag, TypesAndFields)
{
    THtmlInputValues t;
    t.Type = "text";
    t.Name2 = "q";
    t.Size2 = 20;
    t.Accept2 = "x";
    EXPECT_EQ(BuildInputTag(t), "<input type=\"text\" name=\"q\" size=\"20\" />") << "accept only for files";
    t.Type = "file";
    EXPECT_EQ(BuildInputTag(t), "<input type=\"file\" name=\"q\" size=\"20\" accept=\"x\" />");
    THtmlInputValues r;
    r.Type = "reset";
    EXPECT_EQ(BuildInputTag(r), "<input type=\"reset\" />");
    r.Type = "hidden";
    EXPECT_EQ(BuildInputTag(r), "<input type=\"hidden\" name=\"\" value=\"\" />");
    r.Type = "submit";
    EXPECT_EQ(BuildInputTag(r), "<input type=\"submit\" />");
    r.Type = "image";
    r.Align3 = "top";
    EXPECT_EQ(BuildInputTag(r), "<input type=\"image\" name=\"\" src=\"\" align=\"top\" />");

    const QString folder = "/w";
    // Nothing is chosen here, so the result shows that the list starts on the checkbox type.
    OnDialog2<THtmlInputDialog>([](THtmlInputDialog& d) { QTest::mouseClick(d.btnOK, Qt::LeftButton); });
    EXPECT_EQ(ExecuteHtmlInput(nullptr, &kFont2, 0, &folder), "<input type=\"checkbox\" name=\"\" value=\"\" />");
    OnDialog2<THtmlInputDialog>([](THtmlInputDialog& d) {
        EXPECT_EQ(d.Headers[0]->text(), "  checkbox");
        d.CheckBox1->setChecked(true);
        // Checkbox and hidden share the first page, hence the same header label. The check box is
        // only disabled for hidden: its state is left out of the tag but kept, and returns with
        // the checkbox type.
        d.ListBox1->setCurrentRow(2);  // hidden
        EXPECT_FALSE(d.CheckBox1->isEnabled());
        EXPECT_EQ(d.Headers[0]->text(), "  hidden");
        // The values are read while the dialog is still open, so the text can be checked without
        // closing it.
        EXPECT_EQ(BuildInputTag(d.Values()), "<input type=\"hidden\" name=\"\" value=\"\" />");
        d.ListBox1->setCurrentRow(0);
        EXPECT_TRUE(d.CheckBox1->isChecked());
        QTest::keyClicks(d.txtName1, "agree");
        // The text type sits on the second page, so this leaves the first page and comes back; the
        // name typed there must still be in the result.
        d.ListBox1->setCurrentRow(8);  // text, and back: fields stay
        EXPECT_EQ(d.PageControl1->currentIndex(), 1);
        EXPECT_EQ(d.Headers[1]->text(), "  text");
        d.ListBox1->setCurrentRow(0);
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(ExecuteHtmlInput(nullptr, &kFont2, 0, &folder),
              "<input type=\"checkbox\" name=\"agree\" value=\"\" checked=\"checked\" />");
    // The file need not exist: its path is only made relative to "/w", giving "img/a b.png" with
    // the space kept.
    gChosen = "/w/img/a b.png";
    OpenSaveDialog().TestAnswer = &AnswerChosen;
    OnDialog2<THtmlInputDialog>([](THtmlInputDialog& d) {
        d.ListBox1->setCurrentRow(3);
        QTest::mouseClick(d.btnImage, Qt::LeftButton);
        d.accept();
    });
    EXPECT_EQ(ExecuteHtmlInput(nullptr, &kFont2, 0, &folder), "<input type=\"image\" name=\"\" src=\"img/a b.png\" />");
    OpenSaveDialog().TestAnswer = nullptr;
}

TEST(HtmlObjectTag, ClassesAndElement)
{
    // The four records cover the filter: two usable controls, one without a name, and one not
    // marked as a control. Zeta stands before Demo to show that the result is ordered by name.
    const QList<TRegClassRecord> records{
        {"{22222222-0000-0000-0000-000000000000}", "Zeta Control", true, "Z.1", "2", "", "/srv/zeta"},
        {"{11111111-2222-3333-4444-555555555555}", "Demo Control", true, "D.1", "1.0", "/lib/demo.so", "/bin/demo"},
        {"{33333333-0000-0000-0000-000000000000}", "", true, "E", "1", "", ""},
        {"{44444444-0000-0000-0000-000000000000}", "Not a control", false, "N", "1", "", ""},
    };
    const QList<TRegType> list = ActiveXControls(records);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].ID, "Demo Control");
    EXPECT_EQ(list[1].Path, "/srv/zeta") << "the local server when there is no in-process one";
    EXPECT_EQ(BuildActiveXObject("", "", "", "", "120", "100"),
              "<object\r\n  id=\"\"\r\n  classid=\"clsid:\"\r\n  width=\"120\"\r\n  height=\"100\">\r\n</object>");
    // The registry form of the class id has braces and the element's does not, so they are
    // stripped. Empty sizes drop their lines, and the closing ">" moves up to the last line
    // written.
    EXPECT_EQ(BuildActiveXObject("Demo Control", "{11111111-2222-3333-4444-555555555555}", "", "", "", ""),
              "<object\r\n  id=\"Demo Control\"\r\n  classid=\"clsid:11111111-2222-3333-4444-555555555555\">\r\n</object>");

    const QString folder = "/w";
    // No class source is set yet, so the list is empty. OK still gives an element, with the
    // dialog's starting size of 120 by 100 and no class.
    OnDialog2<TActiveXForm>([](TActiveXForm& d) {
        EXPECT_EQ(d.ListBox1->count(), 0) << "no classes on this system";
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(ExecuteHtmlActX(nullptr, &kFont2, 0, &folder),
              "<object\r\n  id=\"\"\r\n  classid=\"clsid:\"\r\n  width=\"120\"\r\n  height=\"100\">\r\n</object>");
    // The source is static and is asked when the dialog fills its list, so it must be set before
    // the export runs. It holds its own copy of the records and is cleared at the end, so later
    // dialogs find no classes again.
    TActiveXForm::ClassRecords = [records] { return records; };
    OnDialog2<TActiveXForm>([](TActiveXForm& d) {
        ASSERT_EQ(d.ListBox1->count(), 2);
        // Row 1 is Zeta, since the list shows the classes in order of name.
        d.ListBox1->setCurrentRow(1);
        // The code base joins path and version: "/srv/zeta" and "2" give "/srv/zeta#version=2".
        EXPECT_EQ(d.lblCodeBase->text(), "/srv/zeta#version=2");
        // With this choice the shown code base goes into the element as a line of its own after
        // the class id.
        d.cbCodeBase->setCurrentIndex(2);
        // Clearing both sizes removes their lines, so the code base becomes the last line and
        // carries the ">".
        d.txtWidth->clear();
        d.txtHeight->clear();
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(ExecuteHtmlActX(nullptr, &kFont2, 0, &folder),
              "<object\r\n  id=\"Zeta Control\"\r\n  classid=\"clsid:22222222-0000-0000-0000-000000000000\"\r\n"
              "  codebase=\"/srv/zeta#version=2\">\r\n</object>");
    TActiveXForm::ClassRecords = nullptr;
}
