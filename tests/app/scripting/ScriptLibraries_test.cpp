// The scripts' libraries as scripts use them: lists and streams, forms with their events on real widgets (and
// what a halt leaves of them), a paint box's canvas, the printer into a PDF file, the clipboard and the open
// dialog over the program's own.
#include "app/dialogs/OpenSaveDialog.h"
#include "app/scripting/ScriptDialogs.h"
#include "app/scripting/ScriptEvents.h"
#include "app/scripting/ScriptStrings.h"
#include "app/scripting/engine/ScriptComponent.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace ScriptLibrariesTest {
// Wraps the text in quotes so that an empty string or trailing blanks stay visible in printed
// output.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Holds everything a script may reach and outlives the scripts, which each test keeps in local
// variables. That order matters: the message service of each script made here captures this
// fixture and writes to Shown. gtest builds a new fixture for each test, so nothing in Global,
// Shown or Dir carries over.
struct TLibrariesFixture : testing::Test {
    TScriptGlobalUnit Unit;
    TQvEventHelper Events;
    TWStringlist Global;
    std::unique_ptr<TScriptLibraryObjects> Library;
    QStringList Shown;
    QTemporaryDir Dir;
    void SetUp() override {
        Events.Register(Unit);
        TWStringlist::Register(Unit);
        Unit.AddObject("WStrings", &Global);
        // The returned object has to be kept: without the member, the temporary pointer would
        // destroy it at once, before a script could run.
        Library = RegisterScriptLibraries(Unit);
    }
    // No event loop runs between tests, so widgets released with deleteLater would linger. The
    // null receiver delivers the pending deletions of all objects. By now the test's own scripts
    // are destroyed, so forms they let go of are included, and a later FormTitled does not meet
    // them.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Hands the component to the caller instead of running it here, because handlers, open streams
    // and forms live on in it after the main body has ended.
    std::unique_ptr<TScriptComponent> Make(const QString& Dialect, const QString& Source) {
        auto s = std::make_unique<TScriptComponent>(&Unit);
        s->SetSyntaxType(Dialect);
        s->SetLines(Source);
        s->Services.ShowMessage = [this](const QString& M) { Shown << M; };
        return s;
    }
    // An empty result means success; otherwise it is "message @line:col". Execute is skipped when
    // Compile fails, so the message is then the compiler's. A failure without a message still
    // gives a non-empty string, because the " @" is added regardless.
    static QString Run(TScriptComponent& S) {
        if (!S.Compile() || !S.Execute()) return S.ErrorMsg() + QStringLiteral(" @") + S.ErrorPos();
        return QString();
    }
    QString Path(const QString& Name) const { return Dir.filePath(Name); }
    // The marker text tells a file that cannot be opened from one that is empty, so a comparison
    // with expected bytes fails visibly.
    static QByteArray Read(const QString& P) {
        QFile f(P);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Searches all top-level widgets, hidden ones too, and gives the first dialog with exactly
    // this title, or null. The tests give the forms they look up different captions for this
    // reason.
    static QDialog* FormTitled(const QString& Title) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->windowTitle() == Title) return d;
        return nullptr;
    }
    // The click is delivered synchronously: when this returns, the script's handler has already
    // run and its effects can be checked.
    static void Click(QWidget* W) { QTest::mouseClick(W, Qt::LeftButton, Qt::NoModifier, W->rect().center()); }
};

TEST_F(TLibrariesFixture, ListsAndStreamsWriteReadAndKeepTheOldFileUntilTheStreamIsFreed) {
    const QString out = Path("out.txt");
    {
        // The inner block closes the file before the script opens the same path, so the old bytes
        // are really on disk.
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    // The list goes 10, x, 30, then 10, 30 after Remove, then 5, 10, 30 after Insert at 0: count
    // 3, Items[2] is 30 and IndexOf(30) is 2. Write is asked for 100 bytes but the buffer has 8 +
    // 1 + 3 = 12, so 12 is both the result and the size.
    auto s = Make("PascalScript",
                  "var l: TList; f: TFileStream; m: TMemoryStream; sl: TWStringlist; buf: string; n: Integer;\n"
                  "begin\n"
                  "  l := TList.Create;\n  l.Add(10); l.Add('x'); l.Add(30);\n  l.Remove('x'); l.Insert(0, 5);\n"
                  "  ShowMessage(IntToStr(l.Count) + ' ' + IntToStr(l.Items[2]) + ' ' + IntToStr(l.IndexOf(30)));\n"
                  "  f := TFileStream.Create('" + out + "', fmCreate);\n"
                  "  n := f.Write('line one' + Chr(10) + 'two', 100);\n"
                  "  ShowMessage('wrote ' + IntToStr(n) + ' size ' + IntToStr(f.Size));\n"
                  "end.");
    EXPECT_EQ(Run(*s), QString());  // ends without freeing the stream
    EXPECT_EQ(Shown, (QStringList{"3 30 2", "wrote 12 size 12"}));
    EXPECT_EQ(Read(out), "old contents");  // the stream is open: the old bytes stand
    s->Clear();                             // frees the stream: the new file takes its place
    // The component still exists here, so it is Clear and not the destructor that put the new file
    // in place.
    EXPECT_EQ(Read(out), "line one\ntwo");

    Shown.clear();
    // Offset 5 of "line one" starts "one", and reading 3 bytes leaves the position at 8. Saving
    // leaves the memory stream at its end, which is why the script sets Position to 0 before
    // loading the list back.
    auto r = Make("PascalScript",
                  "var f: TFileStream; m: TMemoryStream; sl: TWStringlist; buf: string;\n"
                  "begin\n"
                  "  f := TFileStream.Create('" + out + "', fmOpenRead);\n"
                  "  f.Seek(5, soFromBeginning);\n  f.Read(buf, 3);\n  ShowMessage(buf + ' at ' + IntToStr(f.Position));\n"
                  "  f.Free;\n"
                  "  sl := TWStringlist.Create;\n  sl.Add('é'); sl.Add('ж');\n"
                  "  m := TMemoryStream.Create;\n  sl.SaveToStream(m);\n  m.Position := 0;\n"
                  "  sl.Clear;\n  sl.LoadFromStream(m);\n  ShowMessage(sl.GetString(1) + IntToStr(m.Size));\n"
                  "  m.SaveToFile('" + Path("m.txt") + "');\n"
                  "  f := TFileStream.Create('" + out + "', fmOpenWrite);\n  f.Seek(0, soFromEnd);\n  f.Write('!', 1);\n  f.Free;\n"
                  "end.");
    EXPECT_EQ(Run(*r), QString());
    // A list that read nothing and holds characters beyond the code page: UTF-8 with its mark.
    EXPECT_EQ(Shown, (QStringList{"one at 8", "ж11"}));
    // The size of 11 shown above adds up as 3 bytes for the mark, then twice 2 bytes for the
    // letter and 2 for the line end.
    EXPECT_EQ(Read(Path("m.txt")), QByteArray("\xEF\xBB\xBF\xC3\xA9\r\n\xD0\xB6\r\n"));
    // The script frees this stream itself, so the result is on disk although the component is
    // still alive.
    EXPECT_EQ(Read(out), "line one\ntwo!");  // fmOpenWrite keeps what was there
}

TEST_F(TLibrariesFixture, StreamAndListMistakesAreScriptErrorsThatNameTheCause) {
    // Each expected text stops after the line number, so the column is left open. The last case
    // passes the list itself where a stream belongs.
    const struct { const char* Source; const char* Expected; } cases[] = {
        {"var f: TFileStream;\nbegin\n  f := TFileStream.Create('/nonexistent/dir/x', fmOpenRead);\nend.",
         "Cannot open file \"/nonexistent/dir/x\" @3:"},
        {"var m: TMemoryStream;\nbegin\n  m := TMemoryStream.Create;\n  m.Write('ж', 1);\nend.",
         "A stream buffer holds bytes: character U+0436 does not fit @4:"},
        {"var l: TList;\nbegin\n  l := TList.Create;\n  l.Delete(0);\nend.", "List index out of bounds (0) @4:"},
        {"var sl: TWStringlist;\nbegin\n  sl := TWStringlist.Create;\n  sl.LoadFromStream(sl);\nend.", "A stream is expected @4:"},
    };
    for (const auto& c : cases) {
        auto s = Make("PascalScript", c.Source);
        // The streamed part is evaluated only when the expectation fails; the script is then run a
        // second time to print its error.
        EXPECT_TRUE(Run(*s).startsWith(QString::fromUtf8(c.Expected))) << Run(*s).toStdString();
    }
}

TEST_F(TLibrariesFixture, AFormsButtonClickRunsItsHandlerAndAHaltFreesTheForm) {
    // Run as an extension runs: the main body builds the form and ends, the handler lives on.
    auto s = Make("BasicScript",
                  "dim f = new TForm(nil)\nf.Caption = \"Lib form\"\nf.Width = 300\n"
                  "dim b = new TButton(f)\nb.Caption = \"Press\"\nb.Left = 10\nb.Top = 10\nb.OnClick = Pressed\n"
                  "dim e = new TEdit(f)\ne.Top = 50\ne.Text = \"typed\"\nf.Show\n\n"
                  "sub Pressed(Sender)\n  WStrings.Add(\"clicked \" & Sender.Caption & \" \" & e.Text)\nend sub\n");
    ASSERT_EQ(Run(*s), QString());
    // QPointer turns null when the dialog is destroyed. A plain pointer would dangle after the
    // halt and the checks below could not use it.
    QPointer<QDialog> form = FormTitled("Lib form");
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    auto* button = form->findChild<QPushButton*>();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), "Press");
    Click(button);
    // The second click shows that the handler stays bound after its first run. It reads the global
    // e, whose value has to survive the end of the main body.
    Click(button);
    EXPECT_EQ(Global.Lines, (QStringList{"clicked Press typed", "clicked Press typed"}));
    // The halt of the main window: ExitExtension, Terminate, Clear.
    s->CallFunction("ExitExtension");
    s->Terminate();
    s->Clear();
    // The deletion may still be pending at this point, so either outcome is accepted: the form is
    // already gone, or it exists but is hidden.
    EXPECT_TRUE(!form || !form->isVisible());
    // Carries out a pending deletion by hand, since no event loop runs here; only then must the
    // pointer be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
    EXPECT_EQ(FormTitled("Lib form"), nullptr);
    // Still the two lines from the clicks: the halt itself ran no handler.
    EXPECT_EQ(Global.Lines.size(), 2);
}

TEST_F(TLibrariesFixture, AFormFreedInItsOwnHandlerAndAModalResultEndTheirForms) {
    // A handler that frees the form whose button it serves; the window goes, nothing else of it runs.
    auto s = Make("PascalScript",
                  "var F: TForm; B: TButton; L: TListBox;\n"
                  "procedure Gone(Sender: TObject);\nbegin\n  F.Free;\n  WStrings.Add('freed');\nend;\n"
                  "procedure Picked(Sender: TObject);\nbegin\n  WStrings.Add('row ' + IntToStr(L.ItemIndex) + ' ' + L.Items.Strings[L.ItemIndex]);\nend;\n"
                  "begin\n  F := TForm.Create(nil);\n  F.Caption := 'Self freeing';\n"
                  "  B := TButton.Create(F);\n  B.OnClick := Gone;\n"
                  "  L := TListBox.Create(F);\n  L.Top := 40;\n  L.Items.Add('a');\n  L.Items.Add('b');\n  L.OnClick := Picked;\n"
                  "  F.Show;\nend.");
    ASSERT_EQ(Run(*s), QString());
    QPointer<QDialog> form = FormTitled("Self freeing");
    ASSERT_TRUE(form);
    auto* list = form->findChild<QListWidget*>();
    ASSERT_TRUE(list);
    // Selecting a row is enough to raise the list's OnClick, which reports the 0-based index 1 and
    // its text "b". This has to come before the button click, because that one frees the form
    // together with the list.
    list->setCurrentRow(1);
    // The handler frees the form while Qt is still delivering the click to its button, so the
    // widgets must survive until that delivery returns. The script goes on after F.Free and adds
    // "freed".
    Click(form->findChild<QPushButton*>());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
    EXPECT_EQ(Global.Lines, (QStringList{"row 1 b", "freed"}));

    // ShowModal ends with the button's modal result.
    Global.Lines.clear();
    // ShowModal returns the ModalResult of the clicked button. mrOk is 1, hence "result 1"; the
    // form still exists then and the script frees it afterwards.
    auto m = Make("JScript",
                  "var f = new TForm(null);\nf.Caption = 'Modal one';\nvar ok = new TButton(f);\nok.Caption = 'OK';\n"
                  "ok.ModalResult = mrOk;\nWStrings.Add('result ' + f.ShowModal());\nf.Free();\n");
    // Must be armed before Run, which blocks inside ShowModal. The timer fires in the dialog's own
    // event loop, when the form exists and can be clicked.
    QTimer::singleShot(0, [] {
        if (QDialog* d = FormTitled("Modal one")) Click(d->findChild<QPushButton*>());
    });
    ASSERT_EQ(Run(*m), QString());
    EXPECT_EQ(Global.Lines, QStringList{"result 1"});
}

TEST_F(TLibrariesFixture, APaintBoxDrawsInOnPaintOnlyAndThePrinterWritesAWholePdf) {
    auto s = Make("PascalScript",
                  "var F: TForm; P: TPaintBox;\n"
                  "procedure Paint(Sender: TObject);\nbegin\n  P.Canvas.Brush.Color := clRed;\n  P.Canvas.Pen.Color := clRed;\n"
                  "  P.Canvas.Rectangle(0, 0, 20, 20);\n  P.Canvas.Pen.Color := clBlue;\n  P.Canvas.MoveTo(0, 30);\n  P.Canvas.LineTo(40, 30);\nend;\n"
                  "begin\n  F := TForm.Create(nil);\n  F.Caption := 'Paint';\n  P := TPaintBox.Create(F);\n"
                  "  P.SetBounds(0, 0, 50, 50);\n  P.OnPaint := Paint;\n  F.Show;\nend.");
    ASSERT_EQ(Run(*s), QString());
    QDialog* form = FormTitled("Paint");
    ASSERT_TRUE(form);
    // grab renders the form at once, which runs the OnPaint handler without waiting for the window
    // system. The paint box sits at 0, 0 of the form, so its coordinates and the form's are the
    // same.
    const QImage img = form->grab().toImage();
    // The three points are chosen by shape: 10, 10 lies inside the filled 20 by 20 square, 20, 30
    // on the line from 0, 30 to 40, 30, and 45, 45 inside the box but clear of both.
    EXPECT_EQ(img.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(20, 30), QColor(Qt::blue));
    EXPECT_NE(img.pixelColor(45, 45), QColor(Qt::red));

    // Same canvas, but reached from the main body, where no paint event is in progress; the
    // drawing call must end as a script error.
    auto outside = Make("PascalScript", "var F: TForm; P: TPaintBox;\nbegin\n  F := TForm.Create(nil);\n  P := TPaintBox.Create(F);\n"
                                        "  P.Canvas.LineTo(5, 5);\nend.");
    EXPECT_TRUE(Run(*outside).startsWith("The canvas can be drawn on only while it paints")) << Run(*outside).toStdString();

    // Printing to a file: two pages; an aborted run leaves the old file as it was.
    const QString pdf = Path("out.pdf");
    // BeginDoc opens page 1 and NewPage page 2, so PageNumber shows 2 before EndDoc completes the
    // file.
    auto print = Make("C++Script",
                      "{\n  Printer.FileName = \"" + pdf + "\";\n  Printer.BeginDoc;\n"
                      "  Printer.Canvas.TextOut(100, 100, \"Page one\");\n  Printer.NewPage;\n"
                      "  Printer.Canvas.Rectangle(0, 0, Printer.PageWidth / 2, Printer.PageHeight / 2);\n"
                      "  ShowMessage(IntToStr(Printer.PageNumber));\n  Printer.EndDoc;\n}");
    ASSERT_EQ(Run(*print), QString());
    EXPECT_EQ(Shown, QStringList{"2"});
    const QByteArray bytes = Read(pdf);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The page tree of a PDF holds its number of pages under /Count, so this confirms that both
    // pages were written.
    EXPECT_TRUE(bytes.contains("/Count 2"));
    auto aborted = Make("PascalScript", "begin\n  Printer.FileName := '" + pdf + "';\n  Printer.BeginDoc;\n"
                                        "  Printer.Canvas.TextOut(0, 0, 'half');\n  Printer.Abort;\nend.");
    ASSERT_EQ(Run(*aborted), QString());
    // The aborted script had already begun a document on the same path and drawn on it, yet the
    // bytes match the finished file exactly. Abort also counts as a normal end, not as a script
    // error.
    EXPECT_EQ(Read(pdf), bytes);
    // Hidden files are listed too, so a temporary file left behind under a dotted name would also
    // be noticed.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"out.pdf"}));
}

TEST_F(TLibrariesFixture, ClipboardAndOpenDialogReachTheProgramsOwn) {
    QGuiApplication::clipboard()->setText("before");
    // Static storage lets the lambda below use the variable without capturing it.
    static QString chosen;
    chosen = Path("picked.txt");
    // Stands in for the user: it fills in the choice and its result says whether the dialog was
    // accepted. It accepts only when the script's filter has arrived unchanged, so a lost filter
    // makes Execute false and the second message is missing.
    OpenSaveDialog().TestAnswer = [](TOpenSaveDialog& D) {
        D.FileName = chosen;
        D.Files = QStringList{chosen};
        return D.Filter == u"Text|*.txt";
    };
    auto s = Make("JScript",
                  "ShowMessage(Clipboard.AsText);\nClipboard.AsText = 'from script';\n"
                  "var d = new TOpenDialog(null);\nd.Filter = 'Text|*.txt';\nd.Title = 'Pick one';\n"
                  "if (d.Execute()) ShowMessage(d.FileName + ' ' + d.Files.Count);\n");
    EXPECT_EQ(Run(*s), QString());
    // The dialog object is shared by the whole program, so the answer must not stay set for later
    // tests. The check above is an EXPECT, not an ASSERT, so this line is reached even when the
    // script fails.
    OpenSaveDialog().TestAnswer = nullptr;
    EXPECT_EQ(Shown, (QStringList{"before", chosen + " 1"}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "from script");
}
}  // namespace ScriptLibrariesTest
