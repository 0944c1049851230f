// The scripts' Document on the real main window, in Pascal and JScript: the defaults without a document, lines
// read and replaced (one undoable step, a line beyond the text left alone), finding in a line with and without
// case, the selection written back through var parameters, and a run's undo group: one Undo takes back the whole
// run, the group names the script, and a group ended in another tab is closed in the editor that opened it.
#include "MainFormFixture.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/scripting/ScriptStrings.h"
#include "QvMemoControl/undo/QvMemoUndoMarkers.h"
#include "platform/AnsiCodePage.h"

#include <QTest>

namespace MainFormScriptDocumentTest {

struct TDocumentFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    QStringList Shown;
    void SetUp() override {
        TMainFormFixture::SetUp();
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

}  // namespace MainFormScriptDocumentTest
