// The main window's commands on the tab groups: the dual view and its question, the layout menu, moving tabs
// from the tab menu, separate document windows, the main pages with the preview's files, and the hand-over of a
// document to the file manager.
#include "MainFormFixture.h"
#include "app/documents/ExternalChange.h"
#include "app/web/PreviewFiles.h"
#include "app/web/BottomPreview.h"
#include "app/web/QvPreviewFormUnit.h"
#include <QListWidget>
#include <QMenu>
#include "app/documents/DocumentMemo.h"

#include "app/external/ExternalMemoForm.h"
#include "app/documents/TabGroups.h"
#include "app/web/ChromePreview.h"
#include "app/web/IEPreview.h"

#include <QDockWidget>
#include <QMenu>
#include "HttpsTestServer.h"
#include <QTabBar>
#include <QTest>

namespace MainFormTabGroupsTest {

struct TGroupsFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    QString Docs;
    void SetUp() override {
        TMainFormFixture::SetUp();
        Docs = Dir.path() + "/docs";
        qputenv("XDG_DATA_HOME", (Dir.path() + "/xdg").toUtf8());
        Form = Create({"/NOREOPEN"});
        Form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }
    TDocuments& D() { return *Form->Documents(); }
    TPageControl* Group(int g) { return D().GetPageControlFromIndex(g); }
    TQvDocumentMemo* Open(const QString& Name, const QByteArray& Bytes = "text\n") {
        PutTestFile(Docs + "/" + Name, Bytes);
        EXPECT_TRUE(D().OpenFile(Docs + "/" + Name));
        return D().GetMemoControl(Docs + "/" + Name);
    }
    // The caption without the mark of a process running as root.
    QString Caption() const { return Form->windowTitle().remove(" [Administrator]"); }
    void Run(const char* Name) { Form->ActionList()->Execute(Form->ActionList()->Find(Name)); }
    // A tab menu entry run on the tab of Memo.
    void TabMenu(TQvDocumentMemo* Memo, const char* Entry) {
        D().FTab = TDocuments::SheetOf(Memo);
        QAction* a = Form->EditorTabPopup->findChild<QAction*>(QLatin1String(Entry));
        ASSERT_TRUE(a) << Entry;
        ASSERT_TRUE(a->isEnabled()) << Entry;
        a->trigger();
    }
};

}  // namespace MainFormTabGroupsTest

using namespace MainFormTabGroupsTest;

TEST_F(TGroupsFixture, DualViewAsksBeforeTheRightViewGoesAndCancelChangesNothing) {
    TQvDocumentMemo* a = Open("a.txt");
    TQvDocumentMemo* b = Open("b.txt");
    Run("DualViewAction");
    EXPECT_TRUE(D().IsDocumentViewVisible(1));
    EXPECT_TRUE(SettingsIni->ReadBool("Window", "TabGroup1", false));
    TabMenu(b, "tabMoveToRight");
    EXPECT_EQ(D().GetPageControlOfMemo(b), Group(1));
    EXPECT_EQ(D().ActiveDocumentView(), 1);

    int asked = 0;
    Form->OnDualViewQuestion = [&] { ++asked; return 2; };
    Run("DualViewAction");
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(D().IsDocumentViewVisible(1));
    EXPECT_EQ(D().GetPageControlOfMemo(b), Group(1));
    EXPECT_TRUE(SettingsIni->ReadBool("Window", "TabGroup1", false));

    Form->OnDualViewQuestion = [&] { ++asked; return 0; };
    Run("DualViewAction");
    EXPECT_FALSE(D().IsDocumentViewVisible(1));
    EXPECT_EQ(D().GetPageControlOfMemo(b), Group(0));
    EXPECT_EQ(D().GetPageControlOfMemo(a), Group(0));
    EXPECT_FALSE(SettingsIni->ReadBool("Window", "TabGroup1", true));
    // Without documents on the right no question comes.
    Run("DualViewAction");
    Run("DualViewAction");
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(D().IsDocumentViewVisible(1));
}

TEST_F(TGroupsFixture, LayoutMenuAndMovingAllRightStopAtTheLastGroup) {
    QMenu* layouts = Form->Menu("DocumentTabsLayout");
    ASSERT_TRUE(layouts);
    ASSERT_EQ(layouts->actions().size(), 10);
    EXPECT_EQ(layouts->actions().last()->text(), QString::fromUtf8("2x2x2 \u256B \u256B \u256B"));
    layouts->actions().last()->trigger();
    for (int g = 0; g < 6; ++g) EXPECT_TRUE(D().IsDocumentViewVisible(g)) << g;
    EXPECT_TRUE(SettingsIni->ReadBool("Window", "TabGroup5", false));
    D().SetActiveDocumentView(5);
    TQvDocumentMemo* m = Open("five.txt");
    ASSERT_EQ(D().GetPageControlOfMemo(m), Group(5));
    D().FTab = TDocuments::SheetOf(m);
    Form->EditorTabPopup->popup(QPoint(0, 0));   // its preparation decides what applies
    Form->EditorTabPopup->hide();
    QAction* allRight = Form->EditorTabPopup->findChild<QAction*>("tabMoveAllToRight");
    EXPECT_FALSE(allRight->isEnabled());
    allRight->trigger();
    EXPECT_EQ(D().GetPageControlOfMemo(m), Group(5));
    EXPECT_EQ(Group(0)->PageCount(), 0);
    TabMenu(m, "tabMoveAllToLeft");
    EXPECT_EQ(D().GetPageControlOfMemo(m), Group(4));
}

TEST_F(TGroupsFixture, SeparateWindowGivesTheDocumentBackToItsGroup) {
    Run("DualViewAction");
    D().SetActiveDocumentView(1);
    TQvDocumentMemo* m = Open("w.txt", "one\n");
    m->InsertText("X", false);
    TabMenu(m, "mtabOpenInNewWindow");
    EXPECT_EQ(Group(1)->PageCount(), 0);
    auto* form = qobject_cast<QWidget*>(m->window());
    ASSERT_NE(form, Form.get());
    EXPECT_TRUE(form->isWindow());
    EXPECT_EQ(form->windowTitle(), Docs + "/w.txt");
    EXPECT_EQ(D().FActiveExternalMemo, m);
    // "Open in new window" returns to the first group.
    form->close();
    QApplication::processEvents();
    EXPECT_EQ(D().GetPageControlOfMemo(m), Group(0));
    EXPECT_EQ(Group(0)->ActivePage(), TDocuments::SheetOf(m));
    EXPECT_EQ(Group(0)->tabText(Group(0)->ActivePageIndex()), "w.txt");
    EXPECT_TRUE(m->Modified());
    EXPECT_EQ(m->LineText(0), "Xone");

    // A torn-off tab carries its group.
    D().SetActiveDocumentView(1);
    TQvDocumentMemo* t = Open("t.txt");
    TExternalMemoForm* w = Form->OpenInNewWindow(TDocuments::SheetOf(t), 1, true, QPoint(400, 300));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Tag, 1);
    EXPECT_TRUE(Form->FExternalMemoList.contains(t));
    // Sizing the window is one sizing loop of its editor, ended by a quiet time after the last resize. The loop is
    // seen as the window's resize is handled: read after a turn of the event loop, it may have ended already when
    // that turn came more than the quiet time after the resize (a loaded machine).
    QApplication::processEvents();
    EXPECT_FALSE(t->SizeMove());
    bool sizing = false;
    w->OnSized = [&t, &sizing, noted = w->OnSized](TExternalMemoForm* Form) {
        noted(Form);
        sizing = sizing || t->SizeMove();
    };
    w->resize(w->width() + 40, w->height() + 20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sizing; }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !t->SizeMove(); }, 3000));
    w->close();
    QApplication::processEvents();
    EXPECT_EQ(D().GetPageControlOfMemo(t), Group(1));
    EXPECT_FALSE(Form->FExternalMemoList.contains(t));
}

TEST_F(TGroupsFixture, PreviewPageShowsTheBlankPageOrACopyThatLeavingDeletes) {
    QTabWidget* pages = Form->ElMainPageControl;
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->currentIndex(), 1);
    Run("ShowEdgePreviewAction");
    EXPECT_EQ(pages->currentIndex(), 2);
    EXPECT_EQ(Form->FPreviewFile, GetUserDataFolder() + "/temp/blank.htm");
    EXPECT_TRUE(ReadTestFile(Form->FPreviewFile).contains("There is nothing to preview"));
    Run("ShowEditorAction");
    EXPECT_EQ(Caption(), "Quillon");

    TQvDocumentMemo* h = Open("page.html", "<p>old</p>");
    h->InsertText("<b>new</b>", false);
    Run("ShowEdgePreviewAction");
    const QString copy = Docs + "/_qvtemp_page.html";
    EXPECT_EQ(Form->FPreviewFile, copy);
    EXPECT_TRUE(ReadTestFile(copy).contains("<b>new</b>"));
    EXPECT_EQ(ReadTestFile(Docs + "/page.html"), "<p>old</p>");
    Run("ShowHomeAction");
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_FALSE(QFileInfo::exists(copy));
    Run("ShowEditorAction");
    EXPECT_EQ(Caption(), "Quillon - " + Docs + "/page.html");
}

TEST_F(TGroupsFixture, TabPreviewShowsAPageOrTheBlankOneAndBackDeletesOnlyItsCopy) {
    QAction* toggle = Form->ActionList()->Find("ToggleBrowserViewAction");
    ASSERT_TRUE(toggle);
    TQvDocumentMemo* h = Open("index.HTML", "<p>old</p>");
    // A user's file holding the copy's name stays; the copy takes the next number.
    PutTestFile(Docs + "/_qvtemp_index.HTML", "mine");
    h->InsertText("<b>new</b>", false);
    Run("ToggleBrowserViewAction");
    TEnginePreviewForm* f = Form->GetMemoPreviewForm(TDocuments::SheetOf(h));
    ASSERT_TRUE(f);
    EXPECT_TRUE(qobject_cast<TChromePreviewForm*>(f));
    const QString copy = Docs + "/_qvtemp_2_index.HTML";
    EXPECT_EQ(f->FHomeFilePath, copy);
    EXPECT_TRUE(ReadTestFile(copy).contains("<b>new</b>"));
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(h->isVisible());
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(h->Modified());
    EXPECT_EQ(h->FilePath(), Docs + "/index.HTML");
    Run("ToggleBrowserViewAction");
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(h->isVisible());
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(ReadTestFile(Docs + "/_qvtemp_index.HTML"), "mine");

    // With a mapping from the folder the unmodified file loads as the server's address.
    SettingsIni->WriteString("Customize", "LocalhostPath1Name", "site");
    SettingsIni->WriteString("Customize", "LocalhostPath1From", Docs);
    SettingsIni->WriteString("Customize", "LocalhostPath1To", "http://127.0.0.1:9");
    TQvDocumentMemo* c = Open("notes.c", "int x;\n");
    Run("ToggleBrowserViewAction");
    TEnginePreviewForm* fc = Form->GetMemoPreviewForm(TDocuments::SheetOf(c));
    ASSERT_TRUE(fc);
    EXPECT_EQ(fc->FHome, "http://127.0.0.1:9/notes.c");
    Run("ToggleBrowserViewAction");

    // An extension of no list shows the blank page, checked; both engine keys off: the IE form, which writes its key.
    SettingsIni->WriteBool("Browsers", "DefaultToChrome", false);
    SettingsIni->WriteBool("Browsers", "DefaultToIE", false);
    TQvDocumentMemo* z = Open("data.zzz");
    Run("ToggleBrowserViewAction");
    TEnginePreviewForm* fz = Form->GetMemoPreviewForm(TDocuments::SheetOf(z));
    ASSERT_TRUE(fz);
    EXPECT_TRUE(qobject_cast<TIEPreviewForm*>(fz));
    EXPECT_EQ(fz->FHome, "about:blank");
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(SettingsIni->ReadBool("Browsers", "DefaultToIE", false));
    Run("ToggleBrowserViewAction");
}

// The tick of the browser view says what the active document shows: a tab closed in browser view, or a switch to
// a tab in the editor's view, leaves it off; a switch back to a tab in browser view puts it on.
TEST_F(TGroupsFixture, BrowserViewTickFollowsTheActiveTab) {
    QAction* toggle = Form->ActionList()->Find("ToggleBrowserViewAction");
    ASSERT_TRUE(toggle);
    TQvDocumentMemo* a = Open("a.html", "<p>a</p>");
    TQvDocumentMemo* b = Open("b.html", "<p>b</p>");
    ASSERT_TRUE(a && b);
    Run("ToggleBrowserViewAction");
    ASSERT_TRUE(toggle->isChecked());
    ASSERT_TRUE(D().OpenFile(Docs + "/a.html"));
    QApplication::processEvents();
    EXPECT_FALSE(toggle->isChecked()) << "a.html shows its text";
    ASSERT_TRUE(D().OpenFile(Docs + "/b.html"));
    QApplication::processEvents();
    EXPECT_TRUE(toggle->isChecked()) << "b.html shows its page";
    ASSERT_TRUE(Form->DocumentCommands()->ClosePage(nullptr, nullptr, b));
    QApplication::processEvents();
    ASSERT_EQ(D().GetMemoControl(), a);
    EXPECT_FALSE(toggle->isChecked()) << "the tab closed in browser view";
}

TEST_F(TGroupsFixture, BrowsersMenuAndTheDesktopBrowser) {
    for (int n = 1; n <= 13; ++n) {
        SettingsIni->WriteString("Customize", QString("Browser%1").arg(n), n == 3 ? QString() : QString("/opt/b%1/browser").arg(n));
        SettingsIni->WriteString("Customize", QString("Browser%1Name").arg(n), n == 5 ? "B4" : QString("B%1").arg(n));
    }
    SettingsIni->WriteString("Customize", "Browser2Shortcut", "Ctrl+Alt+2");
    auto* menu = Form->findChild<QMenu*>("BrowserMenu");
    ASSERT_TRUE(menu);
    for (int open = 0; open < 2; ++open) {
        Form->LoadBrowserMenu();
        QStringList captions;
        for (QAction* a : menu->actions().mid(2)) captions << a->text();
        // Eleven at most, the empty one skipped, a caption once.
        EXPECT_EQ(captions, QStringList({"B1", "B2", "B4", "B6", "B7", "B8", "B9", "B10", "B11"})) << open;
    }
    EXPECT_EQ(menu->actions().value(0), Form->MenuItem("InternalEdge"));
    // The toolbar's pop-up has them all, a repeated caption twice.
    ASSERT_TRUE(Form->TBBrowsers);
    Form->FillPopupBrowsers();
    QStringList popup;
    for (QAction* a : Form->ElPopupBrowsers->actions().mid(2)) popup << a->text();
    EXPECT_EQ(popup, QStringList({"B1", "B2", "B4", "B4", "B6", "B7", "B8", "B9", "B10", "B11", "B12", "B13"}));
    EXPECT_EQ(Form->ElPopupBrowsers->actions().value(0)->objectName(), "pmInternalIE");
    // Every entry has a picture (the theme's or a drawn one) and shows its browser's shortcut.
    for (QAction* a : Form->ElPopupBrowsers->actions())
        if (!a->isSeparator()) EXPECT_FALSE(a->icon().pixmap(16, 16).isNull()) << a->text().toStdString();
    EXPECT_EQ(Form->ElPopupBrowsers->actions().value(3)->shortcut(), QKeySequence("Ctrl+Alt+2"));

    // A browser entry gets the document's file; the desktop's browser gets the mapped address.
    QStringList started;
    TMainForm::OnStartBrowser = [&](const QString& P, const QStringList& A) { started << P + " " + A.join("|"); return true; };
    Open("page.php", "<?php echo 1; ?>");
    menu->actions().value(2)->trigger();
    EXPECT_EQ(started.value(0), "/opt/b1/browser " + QUrl::fromLocalFile(Docs + "/page.php").toString(QUrl::FullyEncoded));
    SettingsIni->WriteString("Customize", "LocalhostPath1Name", "site");
    SettingsIni->WriteString("Customize", "LocalhostPath1From", Docs);
    SettingsIni->WriteString("Customize", "LocalhostPath1To", "http://localhost");
    const QString bin = Dir.path() + "/bin";
    QDir().mkpath(bin);
    PutTestFile(bin + "/x-www-browser", "#!/bin/sh\n");
    QFile::setPermissions(bin + "/x-www-browser", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8() + ":" + path);
    Form->ToolsBrowserClick();
    qputenv("PATH", path);
    EXPECT_EQ(started.value(1), bin + "/x-www-browser http://localhost/page.php");
    TMainForm::OnStartBrowser = nullptr;
}

TEST_F(TGroupsFixture, PageSourceComesFromTheMappedServer) {
    QvHttpsServer& server = QvHttpsServer::Get();
    if (!server.SkipReason().isEmpty()) GTEST_SKIP() << server.SkipReason().toStdString();
    server.WriteFile("site/index.php", "<p>made by the server</p>");
    SettingsIni->WriteString("Customize", "CAFile", server.CaFile());
    SettingsIni->WriteString("Customize", "LocalhostPath1Name", "site");
    SettingsIni->WriteString("Customize", "LocalhostPath1From", Docs);
    SettingsIni->WriteString("Customize", "LocalhostPath1To", server.BaseUrl() + "/site");
    const QString fetched = GetUserDataFolder() + "/temp/[HTML] - index.php";
    Open("index.php", "<?php echo 'made by the server'; ?>");
    // Mappings off: nothing is asked of the server, and the user is told where to map the folder.
    QStringList told;
    Form->OnShowMessage = [&](const QString& T) { told << T; };
    SettingsIni->WriteBool("Customize", "Mappings", false);
    server.ClearLog();
    Run("GetHTMLSourceFromServerAction");
    QTest::qWait(200);
    EXPECT_TRUE(server.RequestLog().isEmpty());
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("Mapping options")) << told[0].toStdString();
    SettingsIni->WriteBool("Customize", "Mappings", true);
    Run("GetHTMLSourceFromServerAction");
    ASSERT_TRUE(QTest::qWaitFor([&] { return D().GetMemoControl(fetched) != nullptr; }, 20000));
    EXPECT_EQ(D().GetMemoControl(fetched)->MemoText(), "<p>made by the server</p>");
    EXPECT_TRUE(server.RequestLog().contains("/site/index.php"));
    // Fetched again with its tab open: the program's own copy is replaced whole and the tab shows the new page,
    // nobody asked whether to remove the tab or reload it.
    QStringList asked;
    Form->ExternalChange().Ask = [&](const QString&, const QString& Text, bool) {
        asked << Text;
        return int(raNo);
    };
    server.WriteFile("site/index.php", "<p>made again</p>");
    ASSERT_TRUE(D().OpenFile(Docs + "/index.php"));  // the page's own tab in front again
    Run("GetHTMLSourceFromServerAction");
    EXPECT_TRUE(QTest::qWaitFor([&] {
        TQvMemo* m = D().GetMemoControl(fetched);
        return m && m->MemoText() == "<p>made again</p>";
    }, 20000)) << (D().GetMemoControl(fetched) ? D().GetMemoControl(fetched)->MemoText().toStdString() : std::string());
    Form->TimerExternalChangeTimer();
    QTest::qWait(500);
    Form->TimerExternalChangeTimer();
    EXPECT_TRUE(asked.isEmpty()) << asked.join(" / ").toStdString();
    // Had the copy gone (the temporary folder is the program's own), its tab would not be asked about either;
    // the page's own file would.
    ASSERT_TRUE(Form->ExternalChange().OwnTemporaryFile);
    EXPECT_TRUE(Form->ExternalChange().OwnTemporaryFile(fetched));
    EXPECT_FALSE(Form->ExternalChange().OwnTemporaryFile(Docs + "/index.php"));
}

// Commands that need a setup the machine lacks say what is missing and where to set it, instead of doing nothing.
TEST_F(TGroupsFixture, CommandsWithoutTheirSetupSayWhatIsMissing) {
    QStringList told;
    Form->OnShowMessage = [&](const QString& T) { told << T; };
    TQvDocumentMemo* page = Open("page.html", "<p>x</p>\n");
    ASSERT_TRUE(page);
    // No mapping of the page's folder: no server to ask.
    SettingsIni->WriteString("Customize", "LocalhostPath1Name", "other");
    SettingsIni->WriteString("Customize", "LocalhostPath1From", Dir.path() + "/elsewhere");
    SettingsIni->WriteString("Customize", "LocalhostPath1To", "http://127.0.0.1:1/x");
    SettingsIni->WriteBool("Customize", "Mappings", true);
    Run("GetHTMLSourceFromServerAction");
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(Docs + "/page.html"))) << told[0].toStdString();
    // The way there as the menus name it: the mapping options stand under Html > Preview.
    EXPECT_TRUE(told[0].contains("Html > Preview > Mapping options...")) << told[0].toStdString();
    // The desktop's default browser when the desktop has none: the opener starts, finds no browser and says so
    // by its exit code only; that is told.
    told.clear();
    const QString bin = Dir.path() + "/bin";
    PutTestFile(bin + "/xdg-open", "#!/bin/sh\nexit 3\n");
    QFile::setPermissions(bin + "/xdg-open", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8() + ":" + path);
    Form->RunBrowser(bin + "/xdg-open");
    const bool toldBrowser = QTest::qWaitFor([&] { return !told.isEmpty(); }, 10000);
    qputenv("PATH", path);
    ASSERT_TRUE(toldBrowser);
    EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(Docs + "/page.html")) || told[0].contains("page.html")) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains("default-web-browser")) << told[0].toStdString();
    // No mail account and no mail program: what is missing and the settings file's section for the account.
    told.clear();
    Form->TellNoMailProgram();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("[Mail]")) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(SettingsIni->FileName()))) << told[0].toStdString();
}

TEST_F(TGroupsFixture, BottomPreviewSampleFilesFromTheSettingsAndTheDialog) {
    PutTestFile(Docs + "/sample.html", "<html><head><title>s</title></head><body><p class=\"note\">n</p></body></html>");
    SettingsIni->WriteString("Preview", "Files", Docs + "/sample.html||/none.html|");
    SettingsIni->WriteInteger("Preview", "ListNr", 5);
    Open("style.css", ".note {color:red}\n");
    Run("ToggleBottomPreviewAction");
    QDockWidget* dock = Form->DockPanel("BottomPanelPreview");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock && dock->isVisible() && Form->BottomPreviewPanel(); }, 5000));
    TBottomPreviewPanel* panel = Form->BottomPreviewPanel();
    ASSERT_EQ(panel->cboFile->count(), 3) << "entry 0 and the two files; the empty piece is skipped";
    EXPECT_EQ(panel->cboFile->itemText(1), Docs + "/sample.html");
    EXPECT_EQ(panel->cboFile->currentIndex(), 0) << "ListNr 5 of 3";
    // The sample page: the file with the sheet inserted; the choice is stored.
    panel->cboFile->setCurrentIndex(1);
    Q_EMIT panel->cboFile->activated(1);
    EXPECT_EQ(SettingsIni->ReadInteger("Preview", "ListNr", 0), 1);
    const QString sample = QString::fromUtf8(ReadTestFile(Form->FBottomPreviewHomePath));
    EXPECT_TRUE(sample.contains(".note {color:red}")) << sample.toStdString();
    EXPECT_TRUE(sample.contains("<p class=\"note\">n</p>"));
    // The dialog's OK refills the box, and nothing is chosen until the user picks.
    Form->OnExecDialog = [](QDialog& D) {
        auto* f = qobject_cast<TPreviewFilesForm*>(&D);
        if (!f) return int(QDialog::Rejected);
        f->TntListBox1->clear();
        f->TntListBox1->addItem("/other.html");
        f->btnOkClick();
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(panel->BottomPreviewCustomize);
    panel->BottomPreviewCustomize->trigger();
    Form->OnExecDialog = nullptr;
    EXPECT_EQ(SettingsIni->ReadString("Preview", "Files", ""), "/other.html|");
    ASSERT_EQ(panel->cboFile->count(), 2);
    EXPECT_EQ(panel->cboFile->currentIndex(), -1);
    // The options menu holds the engines, Auto and Ruler.
    QStringList items;
    for (QAction* a : panel->ElPopupMenu1->actions())
        if (!a->isSeparator()) items << a->objectName();
    EXPECT_EQ(items, QStringList({"mIE", "mChrome", "mAutoUpdate", "mShowRuler"}));
    // Ruler off hides both rulers and is kept.
    panel->tbRuler->trigger();
    EXPECT_FALSE(panel->tbRuler->isChecked());
    EXPECT_FALSE(panel->ElRulerTop->isVisible());
    EXPECT_FALSE(panel->ElRulerLeft->isVisible());
    EXPECT_FALSE(SettingsIni->ReadBool("Preview", "ShowRulers", true));
    panel->tbRuler->trigger();
    EXPECT_TRUE(panel->ElRulerTop->isVisible() && panel->ElRulerLeft->isVisible());
}

TEST_F(TGroupsFixture, BottomPreviewShowsTheStyleSheetsSelectorsAndAnUnsavedCopy) {
    TQvDocumentMemo* css = Open("style.css", ".note {color:red}\nh2, h3 { margin: 0 }\n");
    Run("ToggleBottomPreviewAction");
    QDockWidget* dock = Form->DockPanel("BottomPanelPreview");
    ASSERT_TRUE(dock);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock->isVisible() && Form->BottomPreviewPanel(); }, 5000));
    Form->BottomPreviewUpdateFile();
    const QString cssPage = Form->FBottomPreviewHomePath;
    EXPECT_TRUE(ReadTestFile(cssPage).contains("<div class=\"note\">Class selector: note</div><br />"));
    EXPECT_TRUE(ReadTestFile(cssPage).contains("<h3>Selector: h3</h3>"));
    (void)css;

    // An unsaved HTML document shows through a copy beside it; a user's file of that name stays.
    PutTestFile(Docs + "/_qvtempfile.html", "mine");
    TQvDocumentMemo* h = Open("page.html", "<p>old</p>");
    h->InsertText("<b>new</b>", false);
    Form->BottomPreviewUpdateFile();
    EXPECT_FALSE(QFileInfo::exists(cssPage)) << "the page shown before goes";
    EXPECT_EQ(Form->FBottomPreviewHomePath, Docs + "/_qvtempfile2.html");
    EXPECT_TRUE(ReadTestFile(Docs + "/_qvtempfile2.html").contains("<b>new</b>"));
    EXPECT_EQ(ReadTestFile(Docs + "/_qvtempfile.html"), "mine");
    // A document of no list: the blank page, and the copy goes.
    Open("data.zzz");
    Form->BottomPreviewUpdateFile();
    EXPECT_EQ(Form->FBottomPreviewHomePath, "about:blank");
    EXPECT_FALSE(QFileInfo::exists(Docs + "/_qvtempfile2.html"));
}

TEST_F(TGroupsFixture, HidingTheOtherPagesHidesTheEditorTabToo) {
    QTabWidget* pages = Form->ElMainPageControl;
    struct {
        const char* Item;
    } items[] = {{"ViewMainHome"}, {"ViewMainPreviewEdge"}, {"ViewMainFC"}};
    // Home only is shown without settings; show all three, then hide them one by one.
    for (const auto& i : items) {
        QAction* a = Form->MenuItem(i.Item);
        ASSERT_TRUE(a) << i.Item;
        if (!a->isChecked()) a->trigger();
    }
    EXPECT_TRUE(pages->isTabVisible(1));
    Run("ShowHomeAction");
    Form->MenuItem("ViewMainHome")->trigger();
    EXPECT_FALSE(pages->isTabVisible(0));
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_TRUE(SettingsIni->ReadBool("Customize", "DoNotShowStart", false));
    Form->MenuItem("ViewMainPreviewEdge")->trigger();
    EXPECT_TRUE(pages->isTabVisible(1));
    Form->MenuItem("ViewMainFC")->trigger();
    EXPECT_FALSE(pages->isTabVisible(1));
    EXPECT_FALSE(pages->tabBar()->isVisible());
    Form->MenuItem("ViewMainFC")->trigger();
    EXPECT_TRUE(pages->isTabVisible(1));
    EXPECT_TRUE(pages->isTabVisible(3));
}

TEST_F(TGroupsFixture, FileManagerAndDefaultProgramGetThePathAsOneArgument) {
    QList<QStringList> started;
    Form->OnStartDetached = [&](const QString& Program, const QStringList& Args, const QString&) {
        started << (QStringList{Program} + Args);
        return true;
    };
    TQvDocumentMemo* m = Open("we ird; $(x).txt");
    TabMenu(m, "tabOpenInExplorer");
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0], (QStringList{"xdg-open", Docs}));
}

TEST_F(TGroupsFixture, ClosingEitherPaneOfASplitIntoTheNextGroupAsksOnceAtMost) {
    Run("DualViewAction");
    TQvDocumentMemo* m = Open("s.txt", "one\n");
    m->InsertText("Q", false);
    int questions = 0;
    Form->DocumentCommands()->Prompt = [&](const QString&, const QString&, int) {
        ++questions;
        return int(mrNo);
    };
    Form->SplitTabToSide(false, true);
    ASSERT_TRUE(m->SplitMemo());
    ASSERT_EQ(Group(1)->PageCount(), 1);
    // The second pane's tab: the split ends, the document stays, nothing is asked.
    auto* slave = qobject_cast<TQvDocumentMemo*>(m->SplitMemo());
    D().SetActiveDocumentView(1);
    EXPECT_TRUE(Form->DocumentCommands()->ClosePage(nullptr, TDocuments::SheetOf(slave), slave));
    EXPECT_EQ(Group(1)->PageCount(), 0);
    EXPECT_FALSE(m->SplitMemo());
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(D().GetPageControlOfMemo(m), Group(0));

    // The document's own tab: one question, and the second pane's tab goes with it.
    D().SetActiveDocumentView(0);
    Form->SplitTabToSide(false, true);
    ASSERT_EQ(Group(1)->PageCount(), 1);
    D().SetActiveDocumentView(0);
    Form->DocumentCommands()->CloseAllDocumentTabs(false, false, false);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(Group(0)->PageCount() + Group(1)->PageCount(), 0);
}
