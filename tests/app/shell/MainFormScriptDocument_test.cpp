// The scripts' Document on the real main window, in Pascal and JScript: the defaults without a document, lines
// read and replaced (one undoable step, a line beyond the text left alone), finding in a line with and without
// case, the selection written back through var parameters, and a run's undo group: one Undo takes back the whole
// run, the group names the script, and a group ended in another tab is closed in the editor that opened it.
#include "MainFormFixture.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/scripting/ScriptStrings.h"
#include "QvMemoControl/store/QvMemoAttributes.h"
#include "QvMemoControl/undo/QvMemoUndoMarkers.h"
#include "app/dialogs/EditorTabForm.h"
#include "app/dialogs/Prompt.h"
#include "platform/AnsiCodePage.h"

#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace MainFormScriptDocumentTest {

struct TDocumentFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    QStringList Shown;
    void SetUp() override {
        TMainFormFixture::SetUp();
        // The HTML definition of the shipped files, known by its extension (the tag navigation reads its states).
        PutTestFile(Source + "/Syntax/html.syx", ReadTestFile(QvTestSourceDir() + "/InstallData/Syntax/html.syx"));
        PutTestFile(App + "/_Quillon.ini",
                    "\xFF\xFE" + Utf16(QStringLiteral("[FileExt]\n.html=HTML\n[HTML]\nFile=html.syx\n[Syntaxlist]\nList=HTML\nCount=1\n"), false));
        Form = Create({"/NOREOPEN"});
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        Form->OnShowMessage = [this](const QString& M) { Shown << M; };
    }
    void TearDown() override {
        Form.reset();
        TMainFormFixture::TearDown();
    }
    // Runs a script file of the dialect given by its extension; the messages it showed.
    QStringList Run(const QString& Name, const QString& Text) {
        const QString path = Dir.path() + "/scripts/" + Name;
        PutTestFile(path, Text.toUtf8());
        Shown.clear();
        Form->ScriptRun(path);
        return Shown;
    }
    TQvDocumentMemo* Open(const QString& Name, const QString& Text) {
        const QString path = Dir.path() + "/" + Name;
        PutTestFile(path, Text.toUtf8());
        Form->Documents()->OpenFile(path);
        return Form->Documents()->GetMemoControl(true);
    }
    static QString Lines(int N) {
        QStringList l;
        for (int i = 0; i < N; ++i) l << QString("line %1").arg(i);
        return l.join("\r\n");
    }
};

TEST_F(TDocumentFixture, WithoutADocumentTheMembersAnswerTheirDefaults) {
    const QString ansi = QString::number(AnsiCodePage::SystemAnsiCodePage());
    for (const auto& [name, text] :
         {std::pair{"d.pas", "begin\n  ShowMessage(IntToStr(Document.CodePage) + '|' + BoolToStr(Document.UseBOM) + '|' +\n"
                             "    Document.NewlineFormat + '|' + Document.Text + '|' + Document.Lines[0] + '|');\nend."},
          std::pair{"d.js", "ShowMessage(Document.CodePage + '|' + BoolToStr(Document.UseBOM) + '|' + Document.NewlineFormat +\n"
                            "  '|' + Document.Text + '|' + Document.Lines[0] + '|');"}}) {
        EXPECT_EQ(Run(name, QString(text).replace("BoolToStr(Document.UseBOM)", "VarToStr(Document.UseBOM)")),
                  QStringList{ansi + "|True|Windows|||"})
            << name;
    }
}

TEST_F(TDocumentFixture, LinesFindAndSelectionActOnTheActiveDocumentInBothDialects) {
    for (const auto& [name, text] :
         {std::pair{"l.pas", "var a, b, c, d: Integer;\nbegin\n  Document.Lines[3] := 'changed';\n"
                             "  Document.Lines[99] := 'never';\n  ShowMessage(IntToStr(Document.LineCount) + ' ' + Document.Lines[3]);\n"
                             "  Document.Lines[0] := 'xAbab';\n"
                             "  ShowMessage(IntToStr(Document.FindAt(0, 'ab', 1, False)) + ' ' + IntToStr(Document.FindAt(0, 'ab', 1, True)));\n"
                             "  Document.SetSelection(1, 0, 3, 0);\n  Document.GetSelection(a, b, c, d);\n"
                             "  ShowMessage(IntToStr(a) + IntToStr(b) + IntToStr(c) + IntToStr(d) + ' ' + Document.SelText);\nend."},
          std::pair{"l.js", "Document.Lines[3] = 'changed';\nDocument.Lines[99] = 'never';\n"
                            "ShowMessage(Document.LineCount + ' ' + Document.Lines[3]);\nDocument.Lines[0] = 'xAbab';\n"
                            "ShowMessage(Document.FindAt(0, 'ab', 1, false) + ' ' + Document.FindAt(0, 'ab', 1, true));\n"
                            "Document.SetSelection(1, 0, 3, 0);\nvar a = {value: 0}, b = {value: 0}, c = {value: 0}, d = {value: 0};\n"
                            "Document.GetSelection(a, b, c, d);\nShowMessage('' + a.value + b.value + c.value + d.value + ' ' + Document.SelText);\n"}}) {
        TQvDocumentMemo* memo = Open(QString(name) + ".txt", Lines(10));
        ASSERT_TRUE(memo);
        EXPECT_EQ(Run(name, text), (QStringList{"10 changed", "2 4", "1030 Ab"})) << name;
        EXPECT_EQ(memo->Lines()->Get(3), "changed");
        EXPECT_EQ(memo->Lines()->Count(), 10);
        // Each line write is one step of its own.
        memo->Undo();
        EXPECT_EQ(memo->Lines()->Get(0), "line 0");
        memo->Undo();
        EXPECT_EQ(memo->Lines()->Get(3), "line 3");
    }
    // A short document: Lines[3] changes nothing.
    TQvDocumentMemo* small = Open("small.txt", Lines(3));
    Run("s.pas", "begin\n  Document.Lines[3] := 'x';\nend.");
    EXPECT_EQ(small->Text(), Lines(3));
}

TEST_F(TDocumentFixture, OneUndoTakesBackAWholeRunAndAGroupEndedInAnotherTabClosesWhereItOpened) {
    for (const char* name : {"u.pas", "u.js"}) {
        TQvDocumentMemo* memo = Open(QString(name) + ".txt", Lines(10));
        ASSERT_TRUE(memo);
        const QString pas = "begin\n  Document.BeginUndo;\n  Document.Lines[3] := 'changed';\n"
                            "  Document.Text := Document.Text + 'end';\n  Document.EndUndo;\nend.";
        const QString js = "Document.BeginUndo();\nDocument.Lines[3] = 'changed';\nDocument.Text = Document.Text + 'end';\n"
                           "Document.EndUndo();\n";
        Run(name, QString(name).endsWith(".pas") ? pas : js);
        EXPECT_EQ(memo->Lines()->Get(3), "changed");
        EXPECT_TRUE(memo->Text().endsWith("end"));
        // The history names the script.
        TQvUndoList* undo = memo->InternalUndoList();
        ASSERT_TRUE(undo && undo->Count() > 0);
        bool named = false;
        for (int i = 0; i < undo->Count(); ++i)
            if (auto* start = dynamic_cast<TScriptStartUndo*>(undo->Items(i))) named = named || start->StartString() == name;
        EXPECT_TRUE(named) << name;
        memo->Undo();
        EXPECT_EQ(memo->Text(), Lines(10)) << name;
    }
    // Opened in one tab, ended after switching to another: the first editor's group is closed, so its later
    // edits are steps of their own; the second editor's history has no stray end.
    TQvDocumentMemo* first = Open("first.txt", Lines(5));
    TQvDocumentMemo* second = Open("second.txt", Lines(5));
    ASSERT_TRUE(first && second);
    Form->Documents()->GetPageControlFromIndex(0)->SetActivePage(TDocuments::SheetOf(first));
    // A run that leaves its group open: the run's end closes it in that editor.
    Run("half1.pas", "begin\n  Document.BeginUndo;\n  Document.Lines[0] := 'by script';\nend.");
    Form->Documents()->GetPageControlFromIndex(0)->SetActivePage(TDocuments::SheetOf(second));
    Run("half2.pas", "begin\n  Document.EndUndo;\n  Document.Lines[1] := 'second';\nend.");
    Form->Documents()->GetPageControlFromIndex(0)->SetActivePage(TDocuments::SheetOf(first));
    first->SelectAll(true);
    first->SetSelectionText("typed later");
    first->Undo();
    EXPECT_EQ(first->Lines()->Get(0), "by script");  // the typing was a step of its own
    first->Undo();
    EXPECT_EQ(first->Text(), Lines(5));
    second->Undo();
    EXPECT_EQ(second->Text(), Lines(5));
}

// A grouped run is one undo step whatever the history held before: also after an ungrouped run of the same edits
// was undone, wholly or by one step; redo brings the whole run back.
TEST_F(TDocumentFixture, AGroupedRunAfterAnUndoneUngroupedRunIsOneUndoStep) {
    for (const char* name : {"g.pas", "g.js"})
        for (const bool wholly : {true, false}) {
            const bool pas = QString(name).endsWith(".pas");
            // (a file of its own per case: writing an open document's file again makes the watcher ask to reload it)
            TQvDocumentMemo* memo = Open(QString(name) + (wholly ? ".whole.txt" : ".step.txt"), Lines(10));
            ASSERT_TRUE(memo);
            const QString edits = pas ? "  Document.Lines[3] := 'changed';\n  Document.Text := Document.Text + 'end';\n"
                                      : "Document.Lines[3] = 'changed';\nDocument.Text = Document.Text + 'end';\n";
            Run(name, pas ? "begin\n" + edits + "end." : edits);
            ASSERT_NE(memo->Text(), Lines(10));
            memo->Undo();
            for (int i = 0; wholly && i < 10 && memo->Text() != Lines(10); ++i) memo->Undo();
            const QString before = memo->Text();
            Run(name, pas ? "begin\n  Document.BeginUndo;\n" + edits + "  Document.EndUndo;\nend."
                          : "Document.BeginUndo();\n" + edits + "Document.EndUndo();\n");
            ASSERT_TRUE(memo->Text().endsWith("end")) << name;
            const QString after = memo->Text();
            memo->Undo();
            EXPECT_EQ(memo->Text(), before) << name << wholly;
            memo->Redo();
            EXPECT_EQ(memo->Text(), after) << name << wholly;
            memo->Undo();
            EXPECT_EQ(memo->Text(), before) << name << wholly;
        }
}

// "Run and select document..." lists every document but the script, also the one an earlier run moved to the
// right-hand group, and runs the script on the one picked.
// A JScript makes any number of edits through the object model, of every kind, also in one undo group: each edit
// used to leave something behind in the engine, until after about 127 of them the script stopped with "Maximum call
// stack size exceeded" (and Document itself was gone from a script in BeginUndo/EndUndo).
TEST_F(TDocumentFixture, AJScriptMakesAnyNumberOfEditsOfEachKind) {
    TQvDocumentMemo* m = Open("edits.txt", "");
    ASSERT_TRUE(m);
    EXPECT_EQ(Run("done.js", "for (var i = 0; i < 1000; i++) { Document.InsertText(\"y\"); }\nShowMessage(\"done \" + i);\n"),
              QStringList{"done 1000"});
    EXPECT_EQ(m->Text(), QString(1000, u'y'));
    QStringList ten;
    for (int i = 9990; i < 10000; ++i) ten << QString("L%1").arg(i);
    const struct {
        const char* Loop;
        QString Before, After;
    } cases[] = {
        {"Document.InsertText('i');", "", QString(10000, u'i')},
        {"Document.SelText = 's';", "", QString(10000, u's')},
        {"Document.Lines[i % 10] = 'L' + i;", Lines(10), ten.join("\r\n")},
        {"Document.BeginUndo(); Document.InsertText('u'); Document.EndUndo();", "", QString(10000, u'u')},
    };
    for (const auto& c : cases) {
        m->SetText(c.Before);
        m->SetCursor(0, 0, true);
        EXPECT_EQ(Run("edits.js", QString("for (var i = 0; i < 10000; i++) { %1 }\nDocument.Save();\nShowMessage('done ' + i);\n").arg(c.Loop)),
                  QStringList{"done 10000"}) << c.Loop;
        EXPECT_EQ(ReadTestFile(m->FilePath()), c.After.toUtf8()) << c.Loop;
    }
    // The edits of a run in one undo group go back in one step.
    m->SetText(QString());
    EXPECT_EQ(Run("grouped.js", "Document.BeginUndo();\nfor (var i = 0; i < 10000; i++) Document.InsertText('g');\n"
                                "Document.EndUndo();\nShowMessage(Document.Text.length);\n"),
              QStringList{"10000"});
    m->Undo();
    EXPECT_EQ(m->Text(), QString());
}

TEST_F(TDocumentFixture, RunOnADocumentListsTheDocumentsOfBothGroups) {
    TQvDocumentMemo* doc = Open("doc.txt", Lines(3));
    TQvDocumentMemo* script = Open("mark.pas", "begin\n  Document.Lines[0] := Document.Lines[0] + '+';\nend.");
    ASSERT_TRUE(doc && script);
    QStringList listed;
    Form->OnExecTabList = [&](TEditorTabForm& F) {
        listed.clear();
        for (int i = 0; i < F.List()->topLevelItemCount(); ++i) listed << F.List()->topLevelItem(i)->text(1);
        F.List()->setCurrentItem(F.List()->topLevelItem(0));
        F.setResult(QDialog::Accepted);
        return int(QDialog::Accepted);
    };
    for (const char* expected : {"line 0+", "line 0++"}) {
        Form->Documents()->SetActiveDocumentView(0);
        Form->Documents()->GetPageControlFromIndex(0)->SetActivePage(TDocuments::SheetOf(script));
        Form->ScriptMenuRunOnDocumentClick();
        EXPECT_EQ(listed, QStringList{doc->FilePath()});
        EXPECT_EQ(doc->Lines()->Get(0), expected);
        EXPECT_EQ(Form->Documents()->GetPageControlOfMemo(doc), Form->Documents()->GetPageControlFromIndex(1));
    }
}

// With two tab groups the script run is the focused one, also when it sits in the right-hand group; the chooser
// is a titled dialog with its prompt and OK/Cancel, and Cancel runs nothing.
TEST_F(TDocumentFixture, RunOnADocumentRunsTheFocusedScriptOfEitherGroup) {
    TQvDocumentMemo* doc = Open("doc.txt", Lines(3));
    TQvDocumentMemo* left = Open("left.pas", "begin\n  Document.Lines[0] := Document.Lines[0] + 'L';\nend.");
    TQvDocumentMemo* right = Open("right.pas", "begin\n  Document.Lines[0] := Document.Lines[0] + 'R';\nend.");
    ASSERT_TRUE(doc && left && right);
    TDocuments* docs = Form->Documents();
    Form->ShowDocumentTabGroups(-1, 1, -1);
    TDocuments::MoveSheet(docs->GetPageControlFromIndex(0), docs->GetPageControlFromIndex(1), TDocuments::SheetOf(right));
    int picks = 0;
    bool accept = true;
    Form->OnExecTabList = [&](TEditorTabForm& F) {
        ++picks;
        EXPECT_TRUE(F.IsChooser());
        EXPECT_EQ(F.windowTitle(), "Run and select document");
        EXPECT_TRUE(F.findChild<QLabel*>("ChooserPrompt") && !F.findChild<QLabel*>("ChooserPrompt")->text().isEmpty());
        EXPECT_TRUE(F.findChild<QPushButton*>("btnOK") && F.findChild<QPushButton*>("btnCancel"));
        for (int i = 0; i < F.List()->topLevelItemCount(); ++i)
            if (F.List()->topLevelItem(i)->text(1) == doc->FilePath()) F.List()->setCurrentItem(F.List()->topLevelItem(i));
        F.setResult(accept ? QDialog::Accepted : QDialog::Rejected);
        return F.result();
    };
    // Focused: the script of the right-hand group, while the left group's front tab is the other script.
    auto focus = [&](TQvDocumentMemo* Script) {
        TPageControl* pc = docs->GetPageControlOfMemo(Script);
        docs->SetActiveDocumentView(pc == docs->GetPageControlFromIndex(1) ? 1 : 0);
        pc->SetActivePage(TDocuments::SheetOf(Script));
        Script->setFocus();
        QCoreApplication::processEvents();
    };
    docs->GetPageControlFromIndex(0)->SetActivePage(TDocuments::SheetOf(left));
    focus(right);
    ASSERT_EQ(docs->GetMemoControl(true), right);
    Form->ScriptMenuRunOnDocumentClick();
    EXPECT_EQ(doc->Lines()->Get(0), "line 0R");
    EXPECT_EQ(docs->GetPageControlOfMemo(doc), docs->GetPageControlFromIndex(1));
    // The left one focused runs the left one; a cancelled choice runs nothing.
    focus(left);
    Form->ScriptMenuRunOnDocumentClick();
    EXPECT_EQ(doc->Lines()->Get(0), "line 0RL");
    accept = false;
    focus(left);
    Form->ScriptMenuRunOnDocumentClick();
    EXPECT_EQ(doc->Lines()->Get(0), "line 0RL");
    EXPECT_EQ(picks, 3);
}

// Scripts > Run with two tab groups runs the script in front of the user, in whichever group, on the front
// document of the other group; a plain text in front is no script to run, for Run as for "Run and select
// document...", and no chooser opens for it.
TEST_F(TDocumentFixture, RunRunsTheFocusedScriptOfEitherGroupAndNoPlainText) {
    TQvDocumentMemo* leftDoc = Open("left.txt", Lines(2));
    TQvDocumentMemo* left = Open("left.pas", "begin\n  Document.Lines[0] := Document.Lines[0] + 'L';\nend.");
    TQvDocumentMemo* rightDoc = Open("right.txt", Lines(2));
    TQvDocumentMemo* right = Open("right.pas", "begin\n  Document.Lines[0] := Document.Lines[0] + 'R';\nend.");
    ASSERT_TRUE(leftDoc && left && rightDoc && right);
    TDocuments* docs = Form->Documents();
    Form->ShowDocumentTabGroups(-1, 1, -1);
    for (TQvDocumentMemo* m : {rightDoc, right})
        TDocuments::MoveSheet(docs->GetPageControlFromIndex(0), docs->GetPageControlFromIndex(1), TDocuments::SheetOf(m));
    int picks = 0;
    Form->OnExecTabList = [&](TEditorTabForm& F) {
        ++picks;
        F.setResult(QDialog::Rejected);
        return F.result();
    };
    auto front = [&](TQvDocumentMemo* Memo) {
        docs->GetPageControlOfMemo(Memo)->SetActivePage(TDocuments::SheetOf(Memo));
    };
    auto focus = [&](TQvDocumentMemo* Memo) {
        front(Memo);
        docs->SetActiveDocumentView(docs->GetPageControlOfMemo(Memo) == docs->GetPageControlFromIndex(1) ? 1 : 0);
        Memo->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(docs->GetMemoControl(true), Memo);
    };
    auto run = [&] {
        Shown.clear();
        Form->UpdateScriptCommands();
        ASSERT_TRUE(Form->MenuItem("ScriptMenuRun")->isEnabled());
        Form->MenuItem("ScriptMenuRun")->trigger();
    };
    // The script focused in either group runs, on the other group's front text.
    const struct {
        TQvDocumentMemo *Other, *Script;
        const char *Left, *Right;
    } runs[] = {{leftDoc, right, "line 0R", "line 0"}, {rightDoc, left, "line 0R", "line 0L"}};
    for (const auto& r : runs) {
        front(r.Other);
        focus(r.Script);
        run();
        EXPECT_EQ(Shown, QStringList());
        EXPECT_EQ(leftDoc->Lines()->Get(0), r.Left);
        EXPECT_EQ(rightDoc->Lines()->Get(0), r.Right);
    }
    // A text in front: neither command runs it, both say why.
    focus(rightDoc);
    run();
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(Shown[0].contains("\"right.txt\" is not a script")) << Shown[0].toStdString();
    Shown.clear();
    Form->ScriptMenuRunOnDocumentClick();
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(Shown[0].contains("\"right.txt\" is not a script")) << Shown[0].toStdString();
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(rightDoc->Lines()->Get(0), "line 0L");
    EXPECT_EQ(leftDoc->Lines()->Get(0), "line 0R");
}

// A script file opened from disk as any document (not through the Scripts menu) gets its dialect's highlighter, as
// a new script of that dialect does.
TEST_F(TDocumentFixture, AScriptFileOpenedFromDiskGetsItsDialectsHighlighter) {
    for (const auto& [name, syntax] : {std::pair{"opened.pasfs", "FastScriptPas"}, std::pair{"opened.jsfs", "FastScriptJS"}}) {
        TQvDocumentMemo* memo = Open(name, "begin\nend.");
        ASSERT_TRUE(memo) << name;
        EXPECT_EQ(memo->FSyntaxType, syntax) << name;
    }
}

TEST_F(TDocumentFixture, TabChangesAndSaveAllRaiseTheirEvents) {
    TQvDocumentMemo* a = Open("a.txt", Lines(2));
    Open("b.txt", Lines(2));
    Run("events.pas", "procedure Tab(Sender: TObject);\nbegin\n  WStrings.Add('tab');\nend;\n"
                      "procedure Before(Sender: TObject);\nbegin\n  WStrings.Add('before');\nend;\n"
                      "procedure After(Sender: TObject);\nbegin\n  WStrings.Add('after');\nend;\n"
                      "begin\n  Events.OnDocumentTabChange := Tab;\n  Events.OnBeforeSaveAll := Before;\n"
                      "  Events.OnSaveAll := After;\nend.");
    QStringList& seen = Form->FScriptStrings->Lines;
    seen.clear();
    Form->Documents()->GetPageControlFromIndex(0)->SetActivePage(TDocuments::SheetOf(a));
    EXPECT_EQ(seen, QStringList{"tab"});
    seen.clear();
    QAction* saveAll = Form->CommandAction("SaveAllAction");
    ASSERT_TRUE(saveAll);
    saveAll->trigger();
    EXPECT_EQ(seen, (QStringList{"before", "after"}));
}

TEST_F(TDocumentFixture, EditorAndPageEventsReachTheirHandlers) {
    QString script = "procedure Seen(Sender: TObject);\nbegin\n  WStrings.Add('x');\nend;\nbegin\n";
    QStringList& seen = Form->FScriptStrings->Lines;
    TQvDocumentMemo* memo = Open("ev.txt", Lines(5));
    ASSERT_TRUE(memo);
    // Two panels of one area tabbed together, the first in front; then the second brought to the front.
    auto tabbed = [&](const char* First, const char* Second) {
        QDockWidget* a = Form->DockPanel(First);
        QDockWidget* b = Form->DockPanel(Second);
        if (!a || !b) return std::pair<QDockWidget*, QDockWidget*>{};
        for (QDockWidget* d : {a, b}) Form->DockManager()->ShowPanel(d);
        Form->tabifyDockWidget(a, b);
        a->raise();
        QCoreApplication::processEvents();
        return std::pair{a, b};
    };
    std::map<std::string, std::pair<QDockWidget*, QDockWidget*>> groups;
    for (const auto& [first, second] : {std::pair{"BottomPanelMessage", "PanelDiagnostics"}, std::pair{"SidePanelBookmarks", "PanelDocumentSymbols"}}) {
        groups[first] = tabbed(first, second);
        ASSERT_TRUE(groups[first].first) << first;
    }
    auto bringToFront = [&](const char* First, const char*) {
        groups[First].first->raise();
        QCoreApplication::processEvents();
        groups[First].second->raise();
    };
    const struct { const char* Event; std::function<void()> Do; } cases[] = {
        {"OnNewDocument", [&] { Form->DocumentCommands()->NewTextFile("x.txt", 0, false, false, false, QString(), false, nullptr, -1, false); }},
        {"OnDocumentFocused", [&] { Form->Documents()->GetPageControlFromIndex(0)->SetActivePage(TDocuments::SheetOf(memo)); memo->clearFocus(); memo->setFocus(); }},
        {"OnDocumentCursorChange", [&] { memo->SetTextCursor(2, 3, true); }},
        {"OnDocumentSelectionChange", [&] { memo->SetSelection2(0, 0, 3, 1, true, false); }},
        {"OnDocumentReload", [&] { Form->tabReloadClick(); }},
        {"OnMainTabChange", [&] { Form->ElMainPageControl->setCurrentIndex(0); Form->ElMainPageControl->setCurrentIndex(1); }},
        // Panels sharing their place: the one behind brought to the front.
        {"OnBottombarTabChange", [&] { bringToFront("BottomPanelMessage", "PanelDiagnostics"); }},
        {"OnSidebarTabChange", [&] { bringToFront("SidePanelBookmarks", "PanelDocumentSymbols"); }},
    };
    for (const auto& c : cases) {
        // Each run replaces the one before: only this event has the handler.
        Run("ev.pas", script + "  Events." + c.Event + " := Seen;\nend.");
        seen.clear();
        c.Do();
        QCoreApplication::processEvents();
        EXPECT_FALSE(seen.isEmpty()) << c.Event;
    }
}

TEST_F(TDocumentFixture, CloseWithDiscardClosesAModifiedDocumentWithoutSavingIt) {
    TQvDocumentMemo* memo = Open("keep.txt", "on disk");
    ASSERT_TRUE(memo);
    const QString path = memo->FilePath();
    memo->SelectAll(true);
    memo->SetSelectionText("edited");
    ASSERT_TRUE(memo->Modified());
    const int before = Form->Documents()->GetPageControlFromIndex(0)->PageCount();
    EXPECT_EQ(Run("c.pas", "begin\n  if Document.Close(True) then ShowMessage('closed');\nend."), QStringList{"closed"});
    EXPECT_EQ(Form->Documents()->GetPageControlFromIndex(0)->PageCount(), before - 1);
    EXPECT_EQ(ReadTestFile(path), QByteArray("on disk"));
    EXPECT_FALSE(Form->Documents()->GetMemoControl(path));
}

TEST_F(TDocumentFixture, LineBreaksEncodingsRegexReplaceAndReloadInBothDialects) {
    for (const char* dialect : {"pas", "js"}) {
        const bool pas = QString(dialect) == "pas";
        auto run = [&](const QString& Pas, const QString& Js) { return Run(QString("e.") + dialect, pas ? Pas : Js); };
        TQvDocumentMemo* memo = Open(QString("lb_%1.txt").arg(dialect), "one\ntwo\nthree");
        ASSERT_TRUE(memo);
        // Only "unix" and "mac" are words of their own: anything else gives CR LF.
        run("begin\n  Document.NewlineFormat := 'MixedUnix';\n  ShowMessage(Document.NewlineFormat);\nend.",
            "Document.NewlineFormat = 'MixedUnix';\nShowMessage(Document.NewlineFormat);");
        EXPECT_EQ(memo->Lines()->SysTextType(), sttWindows) << dialect;
        EXPECT_EQ(run("begin\n  Document.NewlineFormat := 'UNIX';\n  ShowMessage(Document.NewlineFormat);\nend.",
                      "Document.NewlineFormat = 'UNIX';\nShowMessage(Document.NewlineFormat);"),
                  QStringList{"UNIX"}) << dialect;
        // A regular expression in a line, its match written back; a line that does not exist gives -1.
        EXPECT_EQ(run("var w: string;\nbegin\n  ShowMessage(IntToStr(Document.FindRegExAt(1, 'w+o', 1, w)) + ' ' + w + ' ' +\n"
                      "    IntToStr(Document.FindRegExAt(9, 'x', 1, w)));\nend.",
                      "var w = {value: ''};\nvar r = Document.FindRegExAt(1, 'w+o', 1, w);\n"
                      "ShowMessage(r + ' ' + w.value + ' ' + Document.FindRegExAt(9, 'x', 1, w));"),
                  QStringList{"2 wo -1"}) << dialect;
        // Replace all from the document start: the count of replacements.
        EXPECT_EQ(run("begin\n  ShowMessage(IntToStr(Document.ReplaceAll('t[a-z]+', 'T', False, False, True, True)));\nend.",
                      "ShowMessage('' + Document.ReplaceAll('t[a-z]+', 'T', false, false, true, true));"),
                  QStringList{"2"}) << dialect;
        EXPECT_EQ(memo->Lines()->Get(1), "T");
        EXPECT_EQ(memo->Lines()->Get(2), "T");
    }
}

TEST_F(TDocumentFixture, ReplaceAllUnfoldsAFoldedDocumentAndItsUndoNamesTheScript) {
    const QString html = "<html>\r\n<body>\r\n<div>\r\n<p>cat</p>\r\n<p>cot</p>\r\n</div>\r\n</body>\r\n</html>";
    for (const char* name : {"f.pas", "f.js"}) {
        TQvDocumentMemo* memo = Open(QString(name) + ".html", html);
        ASSERT_TRUE(memo);
        // Folded through the editor's own command, on a syntax that folds its tags.
        TQvAction* fold = Form->FindAction("FoldAllAction");
        ASSERT_TRUE(fold && fold->OnExecute);
        Form->activateWindow();
        memo->setFocus();
        // The fold heads come with the highlighter's analysis of the opened text.
        const bool folded = QTest::qWaitFor([&] {
            fold->OnExecute();
            for (int i = 0; i < memo->Lines()->Count(); ++i)
                if (memo->IsLineHidden(i)) return true;
            return false;
        }, 5000);
        ASSERT_TRUE(folded) << name << ": the document did not fold";
        // Inside the script's undo group, so that the history names the script.
        EXPECT_EQ(Run(name, QString(name).endsWith(".pas")
                                ? "begin\n  Document.BeginUndo;\n"
                                  "  ShowMessage(IntToStr(Document.ReplaceAll('c[ao]t', 'T', False, False, True, True)));\n"
                                  "  Document.EndUndo;\nend."
                                : "Document.BeginUndo();\n"
                                  "ShowMessage('' + Document.ReplaceAll('c[ao]t', 'T', false, false, true, true));\n"
                                  "Document.EndUndo();\n"),
                  QStringList{"2"}) << name;
        for (int i = 0; i < memo->Lines()->Count(); ++i) EXPECT_FALSE(memo->IsLineHidden(i)) << name << " line " << i;
        EXPECT_EQ(memo->Lines()->Get(3), "<p>T</p>") << name;
        EXPECT_EQ(memo->Lines()->Get(4), "<p>T</p>") << name;
        TQvUndoList* undo = memo->InternalUndoList();
        ASSERT_TRUE(undo);
        bool named = false;
        for (int i = 0; i < undo->Count(); ++i)
            if (auto* start = dynamic_cast<TScriptStartUndo*>(undo->Items(i))) named = named || start->StartString() == name;
        EXPECT_TRUE(named) << name;
        memo->Undo();
        EXPECT_EQ(memo->Text(), html) << name;
    }
}

           

TEST_F(TDocumentFixture, CodePageChangesReencodeOrRereadAndReloadAsksFirst) {
    const QString file = Dir.path() + "/cp.txt";
    PutTestFile(file, "caf\xE9");
    Form->Documents()->OpenFile(file);
    TQvDocumentMemo* memo = Form->Documents()->GetMemoControl(true);
    ASSERT_TRUE(memo);
    const unsigned first = memo->CodePage();
    ASSERT_NE(first, 65001u);
    ASSERT_EQ(memo->Lines()->Get(0), QString::fromUtf8("café"));
    // To a Unicode code page: the text stays, and one Undo goes back to the old code page.
    EXPECT_EQ(Run("u.pas", "begin\n  Document.CodePage := 65001;\n  ShowMessage(IntToStr(Document.CodePage));\nend."),
              QStringList{"65001"});
    EXPECT_EQ(memo->Lines()->Get(0), QString::fromUtf8("café"));
    memo->Undo();
    EXPECT_EQ(memo->CodePage(), first);
    // Between two non-Unicode code pages the file is read again.
    Run("r.pas", "begin\n  Document.CodePage := 1251;\nend.");
    EXPECT_EQ(memo->CodePage(), 1251u);
    EXPECT_EQ(memo->Lines()->Get(0), QString::fromUtf8("cafй"));

    // Reload with its question: Cancel keeps the edit, No drops it, Yes saves it first.
    const QString path = memo->FilePath();
    int answer = mrCancel;
    QStringList asked;
    Form->Helper()->OnPrompt = [&](const QString&, const QString& Text, int, TPromptType) {
        asked << Text;
        return answer;
    };
    const struct { int Answer; QString Text; QByteArray OnDisk; } cases[] = {
        {mrCancel, "edited", "caf\xE9"}, {mrNo, QString::fromUtf8("cafй"), "caf\xE9"}, {mrYes, "edited", "edited"}};
    for (const auto& c : cases) {
        answer = c.Answer;
        memo->SelectAll(true);
        memo->SetSelectionText("edited");
        Run("rl.js", "Document.Reload(true);");
        EXPECT_EQ(memo->Text(), c.Text) << c.Answer;
        EXPECT_EQ(ReadTestFile(path), c.OnDisk) << c.Answer;
        EXPECT_EQ(memo->Modified(), c.Answer == mrCancel) << c.Answer;
    }
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(asked.value(0), "The current file has changed. Save changes?");
}

// Runs Expr (a string or Boolean result) with the caret at X, Y: the result, then "caret x,y" and the selection.
QStringList Navigate(TDocumentFixture& F, int X, int Y, const QString& Expr) {
    return F.Run("nav.pas", QString("var a, b, c, d: Integer;\nbegin\n  Document.CursorY := %1;\n  Document.CursorX := %2;\n"
                                    "  ShowMessage(VarToStr(%3));\n  Document.GetSelection(a, b, c, d);\n"
                                    "  ShowMessage(IntToStr(Document.CursorX) + ',' + IntToStr(Document.CursorY) + ' ' + Document.SelText);\nend.")
                                .arg(Y)
                                .arg(X)
                                .arg(Expr));
}

TEST_F(TDocumentFixture, TagNavigationFindsWholeTagsAndPassesOverWhatIsNoTag) {
    TQvDocumentMemo* memo = Open("nav.html", "<p\r\n  id=\"x\">end</p>\r\n1 < 2 and <b>bold</b> x <\r\n"
                                             "<div class=\"a b\">some text</div>\r\n<i unclosed");
    ASSERT_TRUE(memo);
    const struct { int X, Y; const char* Expr; QStringList Expected; } cases[] = {
        // In a quoted attribute: the whole tag; with bSelect it is selected and the caret after it.
        {14, 3, "Document.GetTagAtCursor(False)", {"<div class=\"a b\">", "14,3 "}},
        {14, 3, "Document.GetTagAtCursor(True)", {"<div class=\"a b\">", "17,3 <div class=\"a b\">"}},
        // Plain text between tags: nothing, nothing moves.
        {18, 3, "Document.GetTagAtCursor(True)", {"", "18,3 "}},
        // A tag that starts on the first line, found from the next one.
        {2, 1, "Document.GetTagAtCursor(False)", {"<p\r\n  id=\"x\">", "2,1 "}},
        // Never closed: nothing.
        {1, 4, "Document.GetTagAtCursor(True)", {"", "1,4 "}},
        // The comparison's "<" is passed over; without bSelect the caret stays on the found "<".
        {0, 2, "Document.GotoNextStartTag(False)", {"True", "10,2 "}},
        {0, 2, "Document.GotoNextStartTag(True)", {"True", "13,2 <b>"}},
        {0, 2, "Document.GotoNextEndTag(True)", {"True", "21,2 </b>"}},
        // A "<" as a line's last character is no candidate going forwards.
        {22, 2, "Document.GotoNextStartTag(False)", {"True", "0,3 "}},
        {0, 4, "Document.GotoNextEndTag(False)", {"False", "0,4 "}},
        {2, 0, "Document.GotoPreviousEndTag(False)", {"False", "2,0 "}},
        {0, 3, "Document.GotoPreviousEndTag(True)", {"True", "21,2 </b>"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Navigate(*this, c.X, c.Y, c.Expr), c.Expected) << c.Expr << " at " << c.X << "," << c.Y;
    // From a selection: the search starts at its start, and the selection is gone afterwards.
    memo->SetSelection2(10, 2, 13, 2, true, false);
    EXPECT_EQ(Run("prev.pas", "begin\n  ShowMessage(VarToStr(Document.GotoPreviousEndTag(False)) + ' ' + IntToStr(Document.CursorX) + ',' +\n"
                              "    IntToStr(Document.CursorY) + ' [' + Document.SelText + ']');\nend."),
              QStringList{"True 12,1 []"});
}

TEST_F(TDocumentFixture, MethodNavigationFollowsTheMethodHeadsAndTheirFolds) {
    TQvDocumentMemo* memo = Open("nav.txt", "class C {\r\n  void a() {\r\n  }\r\n  // between\r\n  void b() {\r\n    x;\r\n  }\r\n}");
    ASSERT_TRUE(memo);
    // Two method folds as the analysis marks them: lines 1..2 and 4..6.
    TQvMemoStrings& st = *memo->Lines();
    int id = 11;
    for (const auto& [head, end] : {std::pair{1, 2}, std::pair{4, 6}}) {
        for (int row : {head, end}) {
            TQvMemoStrings::TRowFoldFields f = st.RowFoldFields(row);
            f.NodeTopIdNr = id;
            if (row == head) f.ceListItem = ceMethod;
            st.SetRowFoldFields(row, f);
        }
        st.SetRowFlag(head, abNodeHead, true);
        st.SetRowFlag(end, abNodeEnd, true);
        ++id;
    }
    const struct { int X, Y; const char* Expr; QStringList Expected; } cases[] = {
        {2, 5, "Document.GetMethodAtCursor(False)", {"  void b() {\r\n    x;\r\n  }", "2,5 "}},
        {2, 5, "Document.GetMethodAtCursor(True)", {"  void b() {\r\n    x;\r\n  }", "3,6   void b() {\r\n    x;\r\n  }"}},
        {0, 3, "Document.GetMethodAtCursor(True)", {"", "0,3 "}},  // between two methods
        {0, 0, "Document.GotoNextMethod(False)", {"True", "0,1 "}},
        {0, 0, "Document.GotoNextMethod(True)", {"True", "3,2   void a() {\r\n  }"}},
        {0, 7, "Document.GotoNextMethod(False)", {"False", "0,7 "}},
        {0, 5, "Document.GotoPreviousMethod(False, False)", {"True", "0,4 "}},
        {0, 5, "Document.GotoPreviousMethod(False, True)", {"True", "0,1 "}},  // passes the one holding the caret
        {0, 1, "Document.GotoPreviousMethod(False, False)", {"False", "0,1 "}},
    };
    for (const auto& c : cases) EXPECT_EQ(Navigate(*this, c.X, c.Y, c.Expr), c.Expected) << c.Expr << " at " << c.X << "," << c.Y;
}

}  // namespace MainFormScriptDocumentTest
