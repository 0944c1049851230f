/*
 * Connects scripts to the desktop: message and input boxes, open and save dialogs, the clipboard
 * and the printer. Script objects keep their settings in members through ScriptSet and use them
 * when a call such as Execute or BeginDoc runs. Printing is a small state machine in which a
 * non-null FPainter means a document is in progress, and Finish is its one way out.
 * RegisterScriptLibraries declares all of this to the script unit and installs the two box
 * functions as shared default services, so the objects it returns must outlive the unit's use of
 * them.
 */
#include "ScriptDialogs.h"

#include "ScriptClasses.h"
#include "ScriptStrings.h"
#include "app/dialogs/OpenSaveDialog.h"
#include "app/scripting/engine/ScriptComponent.h"
#include "QvMemoControl/control/QvMemoClipboardAccess.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <stdexcept>

namespace {
// Looks a caption up in the "Buttons" section, or gives the default when the environment has no
// Text function.
QString DialogText(const TScriptDialogEnvironment& Env, const char* Key, const char* Default) {
    const QString d = QString::fromLatin1(Default);
    return Env.Text ? Env.Text(QStringLiteral("Buttons"), QString::fromLatin1(Key), d) : d;
}

constexpr int ofAllowMultiSelect = 0x200;
}  // namespace

// Shows a modal box and returns the number of the chosen button. Buttons is a bit set: 3 is 1 + 2
// and shows Yes and No, and a click on No returns 7.
int ScriptMessageDlg(const TScriptDialogEnvironment& Env, const QString& Message, int Type, int Buttons) {
    static const struct { int Bit; QMessageBox::StandardButton Button; const char* Key; const char* Text; int Result; } kButtons[] = {
        {1, QMessageBox::Yes, "204", "&Yes", 6},        {2, QMessageBox::No, "205", "&No", 7},
        {4, QMessageBox::Ok, "206", "OK", 1},           {8, QMessageBox::Cancel, "207", "Cancel", 2},
        {16, QMessageBox::Abort, "211", "&Abort", 3},   {32, QMessageBox::Retry, "212", "&Retry", 4},
        {64, QMessageBox::Ignore, "213", "&Ignore", 5}, {128, QMessageBox::YesAll, "214", "&All", 8},
        {256, QMessageBox::NoToAll, "215", "N&o to All", 9}, {512, QMessageBox::YesToAll, "216", "Yes to &All", 10}};
    QMessageBox box(Env.Parent ? Env.Parent() : nullptr);
    static const QMessageBox::Icon kIcons[] = {QMessageBox::Warning, QMessageBox::Critical, QMessageBox::Information,
                                               QMessageBox::Question, QMessageBox::NoIcon};
    static const char* const kTitles[][2] = {{"200", "Warning"}, {"201", "Error"}, {"202", "Information"}, {"203", "Confirm"}};
    // Out-of-range types are pulled to 0 or 4. Type 4 has no icon and no entry in kTitles, so the
    // title below must test for it before indexing and use the application's name instead.
    const int type = std::clamp(Type, 0, 4);
    box.setIcon(kIcons[type]);
    box.setWindowTitle(type < 4 ? DialogText(Env, kTitles[type][0], kTitles[type][1]) : QApplication::applicationDisplayName());
    box.setText(Message);
    // 0x3FF covers the ten bits of the table; higher bits alone would otherwise give a box without
    // a button from the table.
    if (!(Buttons & 0x3FF)) Buttons = 4;  // no button named: OK
    for (const auto& b : kButtons)
        if (Buttons & b.Bit) box.addButton(b.Button)->setText(DialogText(Env, b.Key, b.Text));
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // The click is matched back by asking the box which button object stands for each table row. A
    // null clicked matches nothing and falls through to the cancel result.
    for (const auto& b : kButtons)
        if (clicked && box.button(b.Button) == clicked) return b.Result;
    return 2;  // closed: mrCancel
}

// Value supplies the initial text and is overwritten only on OK, so after a cancel the caller
// still has what it passed in.
bool ScriptInputQuery(const TScriptDialogEnvironment& Env, const QString& Caption, const QString& Prompt, QString& Value) {
    QInputDialog d(Env.Parent ? Env.Parent() : nullptr);
    d.setWindowTitle(Caption);
    d.setLabelText(Prompt);
    d.setTextValue(Value);
    d.setOkButtonText(DialogText(Env, "206", "OK"));
    d.setCancelButtonText(DialogText(Env, "207", "Cancel"));
    if (d.exec() != QDialog::Accepted) return false;
    Value = d.textValue();
    return true;
}

// ---- open and save dialogs

TScriptFileDialog::~TScriptFileDialog() = default;

// Runs the application's shared open/save dialog with this object's settings. The results are
// copied back only after the user accepts, so a cancel returns false and keeps the earlier file
// name, list and filter.
QVariant TScriptFileDialog::ScriptCall(const QString& N, QVariantList&) {
    if (N != u"EXECUTE") return 0;
    TOpenSaveDialog& d = OpenSaveDialog();
    // The dialog object is shared between callers, so Init comes before the assignments and every
    // setting is then given anew.
    d.Init();
    d.Filter = FFilter;
    d.FilterIndex = FFilterIndex;
    d.InitialDir = FInitialDir;
    d.SetDefaultExt(FDefaultExt);
    d.Title = FTitle;
    d.FileName = FFileName;
    QWidget* parent = TScriptControl::FormParent ? TScriptControl::FormParent() : nullptr;
    // Multiple selection applies to opening only; the save branch takes no options.
    const bool ok = FSave ? d.ExecuteSave(parent, false) : d.ExecuteOpen(parent, false, FOptions & ofAllowMultiSelect, false);
    if (!ok) return false;
    FFileName = d.FileName;
    // Files may be empty after a single choice, in which case the list is built from FileName, so
    // a script can loop over Files either way.
    FFileList = d.Files.isEmpty() ? QStringList{d.FileName} : d.Files;
    // The stored filter index is kept at 1 or above.
    FFilterIndex = std::max(1, d.FilterIndex);
    return true;
}

QVariant TScriptFileDialog::ScriptGet(const QString& N) {
    if (N == u"FILENAME") return FFileName;
    if (N == u"FILTER") return FFilter;
    if (N == u"FILTERINDEX") return FFilterIndex;
    if (N == u"INITIALDIR") return FInitialDir;
    if (N == u"DEFAULTEXT") return FDefaultExt;
    if (N == u"TITLE") return FTitle;
    if (N == u"OPTIONS") return FOptions;
    if (N == u"FILES") {
        // The wrapper is made on first use and then kept, so repeated reads give the same object.
        // Get reads FFileList at the time of the call, so a wrapper fetched earlier also shows the
        // result of a later Execute. It captures this and belongs to the dialog, so it must not be
        // used after the dialog is gone.
        if (!FFiles) {
            FFiles = std::make_unique<TScriptWidgetStrings>();
            FFiles->Get = [this] { return FFileList; };
            FFiles->Set = [](const QStringList&) { throw std::runtime_error("The list of chosen files is read-only"); };
        }
        return ScriptHostToVariant(FFiles.get());
    }
    return 0;
}

void TScriptFileDialog::ScriptSet(const QString& N, const QVariant& V) {
    if (N == u"FILENAME") FFileName = V.toString();
    else if (N == u"FILTER") FFilter = V.toString();
    else if (N == u"FILTERINDEX") FFilterIndex = V.toInt();
    else if (N == u"INITIALDIR") FInitialDir = V.toString();
    else if (N == u"DEFAULTEXT") FDefaultExt = V.toString();
    else if (N == u"TITLE") FTitle = V.toString();
    else if (N == u"OPTIONS") FOptions = ScriptSetBits(V);
}

// ---- clipboard

QVariant TScriptClipboard::ScriptCall(const QString& N, QVariantList& A) {
    QClipboard* c = QGuiApplication::clipboard();
    if (N == u"CLEAR") { c->clear(); return 0; }
    if (N == u"HASFORMAT") {
        const QMimeData* m = c->mimeData();
        const int f = A.value(0).toInt();
        // mimeData may be null, so this test has to come before the format checks.
        if (!m) return false;
        if (f == 1 || f == 7 || f == 13) return m->hasText();  // CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT
        if (f == 2 || f == 8) return m->hasImage();            // CF_BITMAP, CF_DIB
        return false;
    }
    if (N == u"SETTEXTBUF") { PutClipboardText(c, A.value(0).toString(), false, false); return 0; }
    return 0;
}

QVariant TScriptClipboard::ScriptGet(const QString& N) {
    if (N == u"ASTEXT") return QGuiApplication::clipboard()->text();
    return 0;
}

void TScriptClipboard::ScriptSet(const QString& N, const QVariant& V) {
    if (N == u"ASTEXT") PutClipboardText(QGuiApplication::clipboard(), V.toString(), false, false);
}

// ---- printer

TScriptPrinter::TScriptPrinter() : FCanvas(std::make_unique<TScriptCanvas>()) {
    // The canvas asks for the painter on each use instead of holding it, because BeginDoc creates
    // it and Finish destroys it. Between documents it gets null.
    FCanvas->Painter = [this] { return FPainter.get(); };
}

// A document still open at this point is dropped, not kept. Finish(false) also never reaches the
// branch that raises an error, which matters inside a destructor.
TScriptPrinter::~TScriptPrinter() { Finish(false); }

// Ends the current document, if there is one, and returns to the idle state. Keep tells whether a
// PDF should take its final name; without Keep, or when the painter fails to end properly, the
// partial file is deleted. With no document open it does nothing, so Abort may be called at any
// time.
void TScriptPrinter::Finish(bool Keep) {
    bool ended = true;
    if (FPainter) ended = FPainter->end();
    // The painter goes before the printer because it paints on that device and must not outlive
    // it.
    FPainter.reset();
    FPrinter.reset();
    // An empty FPartFile means the output went to a real printer, so there is no file to rename or
    // delete.
    if (FPartFile.isEmpty()) return;
    // A PDF replaces the old file only when it is whole.
    if (Keep && ended) {
        // QFile::rename does not overwrite an existing file, so the old one has to go first.
        QFile::remove(FFileName);
        if (!QFile::rename(FPartFile, FFileName)) {
            QFile::remove(FPartFile);
            // Cleared before the error is raised, since the throw skips the clearing at the end
            // and a later Finish would act on a stale name.
            FPartFile.clear();
            ScriptHostError(QStringLiteral("Cannot create file \"%1\"").arg(FFileName));
        }
    } else {
        QFile::remove(FPartFile);
    }
    FPartFile.clear();
}

QVariant TScriptPrinter::ScriptCall(const QString& N, QVariantList&) {
    if (N == u"BEGINDOC") {
        // A second BeginDoc would replace the running printer and painter, so it is refused.
        if (FPainter) ScriptHostError(QStringLiteral("Printing in progress"));
        // Printer and painter stay in locals until begin succeeds. An error on the way frees them
        // and leaves FPainter null, so the object still counts as not printing.
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setDocName(FTitle.isEmpty() ? QApplication::applicationDisplayName() : FTitle);
        p->setPageOrientation(FOrientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
        if (!FFileName.isEmpty()) {
            const QFileInfo fi(FFileName);
            // The partial file sits in the target's own folder, so the final rename stays on one
            // file system. A target of /tmp/out.pdf is written as /tmp/.out.pdf.qvpart.
            FPartFile = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".qvpart");
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(FPartFile);
        } else if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            ScriptHostError(QStringLiteral("There is no default printer currently selected"));
        }
        auto painter = std::make_unique<QPainter>();
        if (!painter->begin(p.get())) {
            // No document was started, so the name is forgotten and a later Finish has nothing to
            // handle.
            FPartFile.clear();
            ScriptHostError(FFileName.isEmpty() ? QStringLiteral("Printer is not ready")
                                     : QStringLiteral("Cannot create file \"%1\"").arg(FFileName));
        }
        FPrinter = std::move(p);
        FPainter = std::move(painter);
        FPage = 1;
        return 0;
    }
    if (N == u"NEWPAGE") {
        if (!FPainter) ScriptHostError(QStringLiteral("Printer is not printing"));
        FPrinter->newPage();
        ++FPage;
        return 0;
    }
    if (N == u"ENDDOC") {
        if (!FPainter) ScriptHostError(QStringLiteral("Printer is not printing"));
        Finish(true);
        return 0;
    }
    if (N == u"ABORT") { Finish(false); return 0; }
    return 0;
}

QVariant TScriptPrinter::ScriptGet(const QString& N) {
    if (N == u"CANVAS") return ScriptHostToVariant(FCanvas.get());
    if (N == u"PRINTING") return bool(FPainter);
    // The page number is 0 outside a document, although FPage keeps its last value.
    if (N == u"PAGENUMBER") return FPainter ? FPage : 0;
    if (N == u"TITLE") return FTitle;
    if (N == u"FILENAME") return FFileName;
    if (N == u"ORIENTATION") return FOrientation;
    if (N == u"PAGEWIDTH" || N == u"PAGEHEIGHT") {
        // Without a running document the page size comes from a temporary printer with the chosen
        // orientation, so a script can plan its layout before BeginDoc. During a document the real
        // printer answers.
        QPrinter probe(QPrinter::HighResolution);
        QPrinter* p = FPrinter ? FPrinter.get() : &probe;
        if (!FPrinter) probe.setPageOrientation(FOrientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
        return N == u"PAGEWIDTH" ? p->width() : p->height();
    }
    return 0;
}

void TScriptPrinter::ScriptSet(const QString& N, const QVariant& V) {
    // Finish uses FFileName as the rename target, and orientation was applied at BeginDoc, so
    // neither may change while printing. Title may, but it is read only in BeginDoc and so affects
    // the next document.
    if (FPainter && N != u"TITLE") ScriptHostError(QStringLiteral("Printing in progress"));
    if (N == u"TITLE") FTitle = V.toString();
    else if (N == u"FILENAME") FFileName = V.toString();
    else if (N == u"ORIENTATION") FOrientation = V.toInt() == 1 ? 1 : 0;
}

// ---- registration

std::unique_ptr<TScriptLibraryObjects> RegisterScriptLibraries(TScriptGlobalUnit& Unit, TScriptDialogEnvironment Env) {
    RegisterScriptClasses(Unit);
    RegisterScriptForms(Unit);
    // TOpenDialog has to come first because TSaveDialog names it as its parent. The save pass
    // stops after setting its factory and inherits the members declared for the open dialog.
    for (bool save : {false, true}) {
        TScriptClassInfo* c = Unit.AddClass(save ? QStringLiteral("TSaveDialog") : QStringLiteral("TOpenDialog"),
                                            save ? QStringLiteral("TOpenDialog") : QStringLiteral("TComponent"));
        c->Factory = [save](const QVariantList&) { return new TScriptFileDialog(save); };
        if (save) continue;
        c->AddMethod(QStringLiteral("constructor Create(AOwner: TComponent)"));
        c->AddMethod(QStringLiteral("function Execute: Boolean"));
        for (const char* n : {"FileName", "Filter", "InitialDir", "DefaultExt", "Title"}) c->AddProperty(QString::fromLatin1(n), QStringLiteral("string"));
        c->AddProperty(QStringLiteral("FilterIndex"), QStringLiteral("Integer"));
        c->AddProperty(QStringLiteral("Options"), QStringLiteral("Variant"));
        c->AddProperty(QStringLiteral("Files"), QStringLiteral("TStrings"), true);
    }
    Unit.AddConst(QStringLiteral("ofAllowMultiSelect"), ofAllowMultiSelect);
    TScriptClassInfo* clip = Unit.AddClass(QStringLiteral("TClipboard"), QStringLiteral("TObject"));
    clip->AddMethod(QStringLiteral("procedure Clear"));
    clip->AddMethod(QStringLiteral("function HasFormat(Format: Integer): Boolean"));
    clip->AddMethod(QStringLiteral("procedure SetTextBuf(const Buffer: string)"));
    clip->AddProperty(QStringLiteral("AsText"), QStringLiteral("string"));
    for (const auto& [n, v] : {std::pair{"CF_TEXT", 1}, std::pair{"CF_BITMAP", 2}, std::pair{"CF_UNICODETEXT", 13}})
        Unit.AddConst(QString::fromLatin1(n), v);
    TScriptClassInfo* prn = Unit.AddClass(QStringLiteral("TPrinter"), QStringLiteral("TObject"));
    for (const char* d : {"procedure BeginDoc", "procedure EndDoc", "procedure NewPage", "procedure Abort"})
        prn->AddMethod(QString::fromLatin1(d));
    prn->AddProperty(QStringLiteral("Canvas"), QStringLiteral("TCanvas"), true);
    prn->AddProperty(QStringLiteral("Printing"), QStringLiteral("Boolean"), true);
    prn->AddProperty(QStringLiteral("PageNumber"), QStringLiteral("Integer"), true);
    prn->AddProperty(QStringLiteral("PageWidth"), QStringLiteral("Integer"), true);
    prn->AddProperty(QStringLiteral("PageHeight"), QStringLiteral("Integer"), true);
    prn->AddProperty(QStringLiteral("Title"), QStringLiteral("string"));
    prn->AddProperty(QStringLiteral("FileName"), QStringLiteral("string"));
    prn->AddProperty(QStringLiteral("Orientation"), QStringLiteral("Integer"));
    Unit.AddConst(QStringLiteral("poPortrait"), 0);
    Unit.AddConst(QStringLiteral("poLandscape"), 1);

    auto objects = std::make_unique<TScriptLibraryObjects>();
    Unit.AddObject(QStringLiteral("Printer"), &objects->Printer);
    Unit.AddObject(QStringLiteral("Clipboard"), &objects->Clipboard);
    // FormParent is static and shared with the file dialogs above; an environment without a Parent
    // leaves the earlier value alone.
    if (Env.Parent) TScriptControl::FormParent = Env.Parent;
    TScriptServices& d = TScriptServices::Defaults();
    // Env is captured by copy, because the parameter is gone once this function returns while the
    // services stay installed.
    d.MessageDlg = [Env](const QString& T, int Type, int Buttons) { return ScriptMessageDlg(Env, T, Type, Buttons); };
    d.InputQuery = [Env](const QString& C, const QString& P, QString& V) { return ScriptInputQuery(Env, C, P, V); };
    return objects;
}
