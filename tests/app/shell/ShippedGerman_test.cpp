// The main window in the shipped German language file: the main pages' names and the status bar's words.
#include "MainFormFixture.h"
#include "app/documents/DocumentMemo.h"

#include "app/documents/Documents.h"
#include "app/external/ExternalMemoForm.h"
#include "app/startpage/QvWebFormUnit.h"
#include "app/shell/StatusBar.h"
#include "platform/MessageBoxTexts.h"

#include <QCheckBox>
#include <QMenuBar>
#include <QToolButton>
#include <QTabWidget>
#include <QTest>

namespace ShippedGermanTest {

struct TShippedGerman : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    void SetUp() override {
        TMainFormFixture::SetUp();
        for (const char* name : {"eng.ini", "deu.ini"}) {
            QFile f(QvTestSourceDir() + "/InstallData/Language/" + name);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            PutTestFile(Source + "/Language/" + name, f.readAll());
        }
        TMemIniFileW tmpl(App + "/_Quillon.ini", 1200);
        tmpl.WriteString("Customize", "Language", "deu.ini");
        tmpl.UpdateFile();
    }
    void TearDown() override {
        Form.reset();
        MessageBoxTexts::Reset();
        TMainFormFixture::TearDown();
    }
};

}  // namespace ShippedGermanTest

using ShippedGermanTest::TShippedGerman;

TEST_F(TShippedGerman, MainPagesAndStatusBarSpeakGerman) {
    Form = Create();
    Form->FMainformActive = true;
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    QStringList pages;
    for (int i = 0; i < Form->ElMainPageControl->count(); ++i) pages << Form->ElMainPageControl->tabText(i);
    EXPECT_EQ(pages.join(" | ").toStdString(), "Start | Editor | Vorschau | Dateimanager");

    const QString path = Dir.path() + "/docs/a.txt";
    PutTestFile(path, "one\ntwo\n");
    ASSERT_TRUE(Form->Documents()->OpenFile(path));
    QTest::qWait(20);
    Form->StatusbarChanged();
    EXPECT_EQ(Form->StatusBarPanels()->Text(4).toStdString(), "Einfügen");
    EXPECT_EQ(Form->StatusBarPanels()->Text(5).toStdString(), "Zeile");
    EXPECT_TRUE(Form->StatusBarPanels()->Text(6).startsWith("Z 1, Sp 1")) << Form->StatusBarPanels()->Text(6).toStdString();
    EXPECT_EQ(Form->txtMenuSearch->placeholderText().toStdString(), "Suchen");
    // At the width a fresh data folder gives on a 1280-pixel screen the longer German titles all show: the search
    // box makes room rather than the last title going behind the bar's extension button.
    Form->resize(960, 700);
    QTest::qWait(50);
    QApplication::processEvents();
    const QList<QAction*> titles = Form->menuBar()->actions();
    ASSERT_FALSE(titles.isEmpty());
    const int box = Form->txtMenuSearch->mapTo(Form->menuBar(), QPoint(0, 0)).x();
    EXPECT_LE(Form->menuBar()->actionGeometry(titles.last()).right(), box) << "Hilfe behind the extension button";
    EXPECT_GE(Form->txtMenuSearch->width(), 100);

    // The start page speaks the language too, its web entries naming their site.
    Form->ElMainPageControl->setCurrentIndex(0);
    QApplication::processEvents();
    ASSERT_TRUE(Form->StartPage());
    EXPECT_EQ(Form->StartPage()->RzToolButton1->text().toStdString(), "Anleitungen");
    EXPECT_EQ(Form->StartPage()->cbRecentlyClosed->text().toStdString(), "Zuletzt geschlossen");
    SettingsIni->WriteString("Home", "HomeSiteLink", "https://home.example.net/");
    Q_EMIT Form->StartPage()->RzToolButton3->menu()->aboutToShow();
    EXPECT_EQ(Form->StartPage()->HelpItem("msHome")->text().toStdString(), "Homepage \u2192 home.example.net");

    // The document in a window of its own: the same position words.
    TExternalMemoForm* w = Form->OpenInNewWindow(TDocuments::SheetOf(Form->Documents()->GetMemoControl(path)), 0, true, QPoint(300, 200));
    ASSERT_TRUE(w);
    w->UpdateCursorPanel();
    EXPECT_TRUE(w->StatusBar->Text(6).startsWith("Z 1, Sp 1")) << w->StatusBar->Text(6).toStdString();
    w->close();
    QApplication::processEvents();
}
