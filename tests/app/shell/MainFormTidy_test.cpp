// Tidy and the online checkers on the real main window: Tidy's result as a new document beside the file or in
// place of the text (one undo step), a refused document left alone, the check's report with its jump, the
// options dialog's files, the handlers' dispatch by action name, and a check against the loopback HTTPS fixture.
#include "MainFormFixture.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/shell/MainFormHelper.h"
#include "app/shell/MainFormHtml.h"
#include "app/web/HtmlTidyDlg.h"
#include "app/web/OnlineValidatorThread.h"
#include "app/web/TidyRun.h"

#include "HttpsTestServer.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

namespace MainFormTidyTest {

// Opens a real window because several editor actions depend on keyboard focus. Open loads a file
// and puts the focus in its editor, Run and Enabled go through the action list as the program
// does, and Messages reads the panel that Tidy and the checkers write to.
struct TTidyFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    // The document last returned by Open, not owned. It does not follow the active tab: after Tidy
    // has made a new document this still points to the source, so the tests ask GetMemoControl for
    // the result.
    TQvDocumentMemo* Memo = nullptr;
    void SetUp() override
    {
        TMainFormFixture::SetUp();
        ShipEnglish();
        Form = Create();
        Form->show();
        // setFocus gives a widget the keyboard only while its window is active, and Open relies on
        // that.
        Form->activateWindow();
    }
    void TearDown() override
    {
        Form.reset();
        TMainFormFixture::TearDown();
    }
    // Writes the file and then loads it. For a path that is already open the existing document
    // comes back with its own text, as the in-place test uses, so a test that needs fresh content
    // needs a fresh path.
    TQvDocumentMemo* Open(const QString& Path, const QByteArray& Text, int CodePage = 0)
    {
        PutTestFile(Path, Text);
        EXPECT_TRUE(Form->Documents()->LoadFile(Path, CodePage, false, false, true, 0, 0, false, false, false, "", true, false,
                                                "", nullptr, false));
        Memo = Form->Documents()->GetMemoControl();
        if (Memo) Memo->setFocus();
        return Memo;
    }
    // The action is updated first, because its enabled state may date from another focus or
    // document. False means unknown, disabled or not executed; true says only that the handler
    // ran, not that Tidy produced a result.
    bool Run(const char* Name)
    {
        TQvAction* a = Form->FindAction(QString::fromLatin1(Name));
        if (!a) return false;
        Form->ActionList()->Update(a);
        if (!a->isEnabled()) return false;
        return Form->ActionList()->Execute(a);
    }
    // Gives false both for a disabled action and for a name that does not exist.
    bool Enabled(const char* Name)
    {
        TQvAction* a = Form->FindAction(QString::fromLatin1(Name));
        if (!a) return false;
        Form->ActionList()->Update(a);
        return a->isEnabled();
    }
    QStringList Messages() const
    {
        QStringList l;
        for (int i = 0; i < Form->MessageListBox->count(); ++i) l << Form->MessageListBox->ItemText(i);
        return l;
    }
    // Counts the first tab group only.
    int Tabs() const { return Form->Documents()->GetPageControlFromIndex(0)->PageCount(); }
};

TEST(TidyNames, NewDocumentBesideTheFile)
{
    EXPECT_EQ(TidyNewDocumentName("/w/page.html"), "/w/new.html");
    // Only the last suffix is carried over: "x.tar.xml" gives ".xml", not ".tar.xml".
    EXPECT_EQ(TidyNewDocumentName("/w/x.tar.xml"), "/w/new.xml");
    EXPECT_EQ(TidyNewDocumentName("/page"), "/new");
    // Never saved: a name without a folder, never "/new".
    EXPECT_EQ(TidyNewDocumentName("a.html"), "new.html");
    EXPECT_EQ(TidyNewDocumentName(""), "new");
    // A name held by a file or an open document is never reused.
    const QStringList taken = {"/w/new.html", "/w/new2.html"};
    // The callback says which names are taken. Numbering starts at 2, so with new.html and
    // new2.html held the answer is new3.html.
    EXPECT_EQ(TidyNewDocumentName("/w/page.html", [&](const QString& P) { return taken.contains(P); }), "/w/new3.html");
}

// A Windows-1251 page keeps declaring Windows-1251 after Tidy (in place and as a new document), in both forms
// of the declaration: the page is saved in those bytes, so a browser reads it right.
TEST_F(TTidyFixture, TidyKeepsTheCharsetTheDocumentIsSavedIn)
{
    const struct { const char* Name; const char* Head; } cases[] = {
        {"old.html", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"},
        {"new5.html", "<meta charset=\"windows-1251\">"},
    };
    for (const auto& c : cases) {
        // The six bytes spell the Russian word in Windows-1251 and are not valid UTF-8, so the
        // text expected below appears only if the page was decoded with the right code page. The
        // paragraph is left unclosed on purpose of the check: its closing tag in the result shows
        // that Tidy did run.
        const QByteArray page = QByteArray("<!DOCTYPE html><html><head>") + c.Head +
                                "<title>t</title></head><body><p>\xCF\xF0\xE8\xE2\xE5\xF2</body></html>";
        for (const bool newDoc : {false, true}) {
            SettingsIni->WriteBool("Customize", "TidyHTMLNewDoc", newDoc);
            // The prefix gives each of the four rounds its own file; with a shared path Open would
            // return the document already changed by an earlier round.
            const QString path = Data + "/w/" + (newDoc ? "n" : "i") + c.Name;
            ASSERT_TRUE(Open(path, page, 1251));
            ASSERT_EQ(Memo->CodePage(), 1251);
            ASSERT_TRUE(Run("TidyHtmlAction"));
            TQvDocumentMemo* result = Form->Documents()->GetMemoControl();
            ASSERT_TRUE(result);
            const QString text = result->MemoText();
            EXPECT_TRUE(text.contains(QStringLiteral("<p>Привет</p>"))) << text.toStdString();
            EXPECT_FALSE(text.contains("utf-8", Qt::CaseInsensitive)) << c.Name << " " << newDoc << ": " << text.toStdString();
            // Tidy may write either form of the declaration, so both spellings are accepted.
            EXPECT_TRUE(text.contains("charset=windows-1251") || text.contains("charset=\"windows-1251\"")) << text.toStdString();
            EXPECT_EQ(result->CodePage(), 1251);
        }
    }
    SettingsIni->WriteBool("Customize", "TidyHTMLNewDoc", true);
}

TEST_F(TTidyFixture, TidyAsNewDocumentAndInPlace)
{
    ASSERT_TRUE(Open(Data + "/w/page.html", "<p>a<b>b</p>"));
    // The encoding is set to values the new document could show only by taking them over from its
    // source. Neither call may mark the source as modified, which is checked further down.
    Memo->Lines()->SetCodePage(1252);
    Memo->SetUseBOM(false);
    TQvDocumentMemo* source = Memo;
    const int tabs = Tabs();
    ASSERT_TRUE(Run("TidyHtmlAction"));
    auto* fresh = Form->Documents()->GetMemoControl();
    ASSERT_NE(fresh, source);
    EXPECT_EQ(Tabs(), tabs + 1);
    EXPECT_EQ(fresh->FilePath(), Data + "/w/new.html");
    // A contains check, since Tidy adds the missing parts of a full page around this fragment.
    EXPECT_TRUE(fresh->MemoText().contains("<p>a<b>b</b></p>")) << fresh->MemoText().toStdString();
    EXPECT_TRUE(fresh->Modified());
    // The result is the new document's starting text and not an edit, so there is nothing to undo,
    // yet it counts as modified because no file holds it.
    EXPECT_FALSE(fresh->CanUndo());
    EXPECT_EQ(fresh->CodePage(), 1252);
    EXPECT_FALSE(fresh->UseBOM());
    EXPECT_EQ(fresh->CurX(), 0);
    EXPECT_EQ(fresh->CurY(), 0);
    EXPECT_FALSE(QFile::exists(Data + "/w/new.html")) << "not saved";
    EXPECT_EQ(source->MemoText(), "<p>a<b>b</p>");
    EXPECT_FALSE(source->Modified());
    EXPECT_EQ(source->CodePage(), 1252);
    EXPECT_FALSE(source->UseBOM());
    // Columns count from 1: in "<p>a<b>b</p>" the three characters of the tag and the "a" come
    // first, so the unclosed tag starts at column 5.
    EXPECT_TRUE(Messages().contains("line 1 column 5 - Warning: missing </b> before </p>")) << Messages().join('\n').toStdString();
    EXPECT_EQ(Form->Helper()->FMessageParseString, "line %L column %C");
    // The positions in the report refer to the text Tidy read, so the path stays that of the
    // source and not that of new.html.
    EXPECT_EQ(Form->Helper()->FMessagePath, Data + "/w/page.html");

    // In place: one change, undone in one step; encoding and mark stay.
    SettingsIni->WriteBool("Customize", "TidyHTMLNewDoc", false);
    // The file on disk is emptied, but the document is still open: Open switches to its tab and
    // keeps the text, which the undo below brings back.
    ASSERT_TRUE(Open(Data + "/w/page.html", ""));
    ASSERT_EQ(Memo, source);
    // The cursor is moved away from the start, so finding it at 0, 0 afterwards shows that the
    // replacement put it there.
    Memo->SetTextCursor(3, 0, true);
    ASSERT_TRUE(Run("TidyHtmlAction"));
    EXPECT_EQ(Tabs(), tabs + 1);
    EXPECT_TRUE(Memo->MemoText().contains("<p>a<b>b</b></p>"));
    EXPECT_EQ(Memo->CurX(), 0);
    EXPECT_EQ(Memo->CurY(), 0);
    EXPECT_TRUE(Memo->Modified());
    Memo->Undo();
    EXPECT_EQ(Memo->MemoText(), "<p>a<b>b</p>");
    EXPECT_EQ(Memo->CodePage(), 1252);

    // A document Tidy refuses stays as it is, and the panel says so.
    Memo->SetMemoText("<p>a</q><tabl");
    // True although Tidy refuses the text: the refusal is reported in the panel, not through the
    // action's result.
    ASSERT_TRUE(Run("TidyHtmlAction"));
    EXPECT_EQ(Memo->MemoText(), "<p>a</q><tabl");
    EXPECT_EQ(Tabs(), tabs + 1);
    ASSERT_FALSE(Messages().isEmpty());
    EXPECT_EQ(Messages().last(), "Tidy gave no result: the document is unchanged.");
    SettingsIni->WriteBool("Customize", "TidyHTMLNewDoc", true);
    EXPECT_TRUE(Run("TidyHtmlAction"));
    EXPECT_EQ(Tabs(), tabs + 1) << "no new document for a refused one either";

    // The first result's tab holds "new.html", and a file of the next name exists: the next result takes new3.
    PutTestFile(Data + "/w/new2.html", "mine");
    Memo->SetMemoText("<p>c");
    ASSERT_TRUE(Run("TidyHtmlAction"));
    EXPECT_EQ(Form->Documents()->GetMemoControl()->FilePath(), Data + "/w/new3.html");
    EXPECT_EQ(ReadTestFile(Data + "/w/new2.html"), "mine");
}

TEST_F(TTidyFixture, CheckListsTheReportAndJumps)
{
    ASSERT_TRUE(Open(Data + "/w/page.html", "<p>a<b>b</p>"));
    ASSERT_TRUE(Run("HtmlValidateAction"));
    const QStringList m = Messages();
    ASSERT_FALSE(m.isEmpty());
    EXPECT_EQ(m.last(), "Done");
    const int row = int(m.indexOf("line 1 column 5 - Warning: missing </b> before </p>"));
    ASSERT_GE(row, 0) << m.join('\n').toStdString();
    EXPECT_FALSE(Memo->Modified());
    EXPECT_EQ(Tabs(), 1);
    Memo->SetTextCursor(0, 0, true);
    // The double-click handler works on the current row, so the row is selected before it is
    // called.
    Form->MessageListBox->setCurrentRow(row);
    Form->MessageListBoxDblClick();
    EXPECT_EQ(Memo->CurX(), 4);
    EXPECT_EQ(Memo->CurY(), 0);
}

TEST_F(TTidyFixture, HandlersDispatchOnTheActionName)
{
    ASSERT_TRUE(Open(Data + "/w/page.html", "<p>x"));
    const int tabs = Tabs();
    // A marker entry: if any of the four calls below did its work, the list would be cleared or
    // extended and the comparison would fail.
    Form->MessageListBox->addItem("kept");
    // Each handler gets a name it does not serve and has to return without acting, even when the
    // name belongs to one of its neighbours.
    Form->TidyActionExecute("OpenImageAction");
    Form->TidyActionExecute("HtmlValidateAction");
    Form->TidyValidateActionExecute("TidyHtmlAction");
    Form->OnlineValidateActionExecute("HtmlValidateAction");
    EXPECT_EQ(Tabs(), tabs);
    EXPECT_EQ(Messages(), QStringList{"kept"});
    EXPECT_FALSE(Form->FOnlineValidateThread);
    // Called directly, past the enabled check in Run; with a name the handler knows, it runs to
    // the end.
    Form->TidyValidateActionExecute("xHtmlValidateAction");
    EXPECT_EQ(Messages().last(), "Done");
    // The Tidy actions need no keyboard focus in the editor; the tag and check actions do.
    Form->MessageListBox->setFocus();
    // A focus change can arrive through the event loop, so it is waited for; checking at once
    // could still find the editor focused.
    QTRY_VERIFY_WITH_TIMEOUT(!Memo->hasFocus(), 2000);
    EXPECT_TRUE(Enabled("TidyHtmlAction"));
    EXPECT_TRUE(Enabled("TidyXMLAction"));
    EXPECT_FALSE(Enabled("InsertBoldAction"));
    EXPECT_FALSE(Enabled("HtmlValidateAction"));
    EXPECT_FALSE(Enabled("ValidateW3C_HTMLAction"));
    // The menu entries run the actions.
    for (const char* item : {"HtmlTidy", "xHtmlTidy", "XMLTidy", "HtmlValidate", "mW3CHTMLValidate", "mTidyOptions"})
        EXPECT_TRUE(Form->MenuItem(QString::fromLatin1(item))) << item;
    for (const char* menu : {"mHTMLOnlineValidate", "mHTMLOfflineValidate"}) {
        QMenu* m = Form->Menu(QString::fromLatin1(menu));
        ASSERT_TRUE(m) << menu;
        EXPECT_TRUE(m->menuAction()->isEnabled()) << menu;
    }
}

TEST_F(TTidyFixture, OptionsDialogWritesTheShownLanguages)
{
    bool shown = false;
    // Triggering the menu item blocks while the dialog is open, so the code that operates it is
    // queued beforehand and runs in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto tries = std::make_shared<int>(0);
        auto step = std::make_shared<std::function<void()>>();
        *step = [&, tries, step] {
            auto* d = qobject_cast<THtmlTidyOptions*>(QApplication::activeModalWidget());
            if (!d) {
                // Looks up to 300 times, 10 ms apart, so about three seconds; after that shown
                // stays false.
                if (++*tries < 300) QTimer::singleShot(10, *step);
                return;
            }
            shown = true;
            EXPECT_EQ(d->windowTitle().trimmed(), "Tidy Options");
            d->cboOutput->setCurrentIndex(1);
            // Setting the index from code does not emit activated, so the handler is called by
            // hand, as if the user had picked the entry.
            d->cboOutputSelect();
            d->accept();
        };
        (*step)();
    });
    QAction* item = Form->MenuItem("mTidyOptions");
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    EXPECT_TRUE(shown);
    for (const char* f : {"/Data/TidyHTML.txt", "/Data/TidyXHTML.txt"}) {
        QStringList lines;
        ASSERT_TRUE(TidyRun::ReadOptionFile(Data + QLatin1String(f), lines)) << f;
        EXPECT_EQ(lines.size(), 75) << f;
    }
    // The XML page was never shown in the dialog, so accepting it writes no file for that
    // language.
    EXPECT_FALSE(QFile::exists(Data + "/Data/TidyXML.txt"));
}

TEST_F(TTidyFixture, OnlineCheckReportsInThePanel)
{
    QvHttpsServer& S = QvHttpsServer::Get();
    if (!S.SkipReason().isEmpty()) GTEST_SKIP() << S.SkipReason().toStdString();
    // The server is one shared instance; its log may hold requests from other tests, and exactly
    // one is expected below.
    S.ClearLog();
    S.SetPostReply("/nu/?out=json", 200, "OK", "application/json",
                   R"({"messages":[{"type":"error","message":"Stray end tag.","firstLine":12,"firstColumn":5,"lastLine":12,"lastColumn":10}]})");
    // The setting holds only the base address; the program adds the path and query under which the
    // reply above is registered.
    SettingsIni->WriteString("Validation", "W3CHtml", S.BaseUrl());
    // The server's certificate is accepted only when the client knows the authority that issued
    // it.
    SettingsIni->WriteString("Customize", "CAFile", S.CaFile());
    // The accented letter takes two bytes in UTF-8, so a body sent in another encoding would
    // differ from the one compared below.
    const QString text = QString::fromUtf8("<p>é</p>");
    ASSERT_TRUE(Open(Data + "/w/page.html", text.toUtf8(), 65001));
    ASSERT_EQ(Memo->GetText(), text);
    ASSERT_TRUE(Run("ValidateW3C_HTMLAction"));
    // Run returns while the request is still under way; the report arrives through the event loop,
    // hence the waiting checks.
    EXPECT_TRUE(Form->FOnlineValidateThread);
    const QString want = "Line 12 : error: Stray end tag. (12.5-12.10)";
    QTRY_VERIFY_WITH_TIMEOUT(Messages().contains(want), 30000);
    EXPECT_EQ(Messages().first(), "Response Code: 200");
    EXPECT_EQ(Form->Helper()->FMessageParseString, "_HTML");
    EXPECT_EQ(Form->Helper()->FMessagePath, Data + "/w/page.html");
    // Checked without waiting: the thread pointer has to be cleared already when the report can be
    // read in the panel.
    EXPECT_FALSE(Form->FOnlineValidateThread);
    const auto log = S.PostLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].Body, text.toUtf8());
    EXPECT_EQ(log[0].Headers.value("content-type"), "text/html; charset=utf-8");

    // The service gone: the panel names the failure.
    int port = 0;
    {
        // Listening without a port number lets the system pick a free one. The probe closes at the
        // end of the block, so nothing answers there and the connection fails.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    SettingsIni->WriteString("Validation", "W3CHtml", QStringLiteral("https://127.0.0.1:%1").arg(port));
    ASSERT_TRUE(Run("ValidateW3C_HTMLAction"));
    // The first wait sees the old report leave the panel, the second sees the new failure,
    // recognised by the port number in its text.
    QTRY_VERIFY_WITH_TIMEOUT(!Messages().contains(want), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(Messages().join('\n').contains(QString::number(port)), 30000);
    // Nothing starts for an empty document.
    Memo->SetMemoText("");
    // Started directly, so the emptiness check tested is the one in the start routine and not the
    // enabled state of the action. The start sets the pointer before returning, as seen above, so
    // no wait is needed.
    Form->StartOnlineValidation(vsrW3C_HTML, voutJSON);
    EXPECT_FALSE(Form->FOnlineValidateThread);
}

}  // namespace MainFormTidyTest
