/*
 * Builds Qt's file dialog for the open, save, picture and folder choices and hands back what the
 * user picked. A file run fills missing fields with defaults, builds a TFileDialog on the stack,
 * sets the filters, start folder and file, adds its extra widgets, passes the dialog to Run and
 * reads the widgets back while the dialog still exists. A cancelled run leaves before the
 * read-back, but defaults filled in earlier stay. The chosen encoding travels as list text through
 * SetCharsetName, which derives the code page and can turn UnicodeBOM off. The template runs wrap
 * the ordinary ones with another start folder.
 */
#include "OpenSaveDialog.h"

#include "DialogEnvironment.h"
#include "FileDialogColumns.h"
#include "Prompt.h"

#include "common/MemIni.h"
#include "common/unitCharsetMap.h"
#include "platform/Exception.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

// Built on the first call and kept until the program ends, so what one command leaves in the
// fields is there for the next unless Init or a run resets it.
TOpenSaveDialog& OpenSaveDialog() {
    static TOpenSaveDialog d;
    return d;
}

// ---- the dialog

TFileDialog::TFileDialog(QWidget* Parent) : QFileDialog(Parent ? Parent : DialogEnvironment().MainWindow.data()) {
    setObjectName(QStringLiteral("FileDialog"));
    // Qt's own dialog: the desktop's has no room for the encoding list and the options.
    setOption(QFileDialog::DontUseNativeDialog, true);
    // The lists show the display names; the masks stay behind them.
    setOption(QFileDialog::HideNameFilterDetails, true);
    // exec would otherwise make the dialog application modal and block every window; this limits
    // it to the parent's window chain.
    setWindowModality(Qt::WindowModal);
    FileDialogColumns::Fit(this);
}

// Needs the QGridLayout of Qt's own dialog. FExtraRow keeps the first free row, found by whichever
// of the two Add methods runs first, so their order does not matter: with four rows in the grid,
// the encoding list lands on row 4 and these boxes on row 5.
void TFileDialog::AddOpenOptions(bool ReadOnly, bool AddToMRU) {
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (!grid) return;
    if (FExtraRow < 0) FExtraRow = grid->rowCount();
    const TDialogEnvironment& env = DialogEnvironment();
    grpOptions = new QGroupBox(this);
    grpOptions->setObjectName(QStringLiteral("grpOptions"));
    grpOptions->setFlat(true);
    auto* row = new QHBoxLayout(grpOptions);
    row->setContentsMargins(0, 0, 0, 0);
    chkReadOnly = new QCheckBox(env.Text(QStringLiteral("FTP"), QStringLiteral("102")), grpOptions);
    chkReadOnly->setObjectName(QStringLiteral("chkReadOnly"));
    chkReadOnly->setChecked(ReadOnly);
    // An "&" left in the text would become an access key of the box.
    chkBinary = new QCheckBox(env.Text(QStringLiteral("FTP"), QStringLiteral("486")).remove(u'&'), grpOptions);
    chkBinary->setObjectName(QStringLiteral("chkBinary"));
    chkBinary->setChecked(false);
    chkAddToMRU = new QCheckBox(env.Text(QStringLiteral("Misc"), QStringLiteral("475")), grpOptions);
    chkAddToMRU->setObjectName(QStringLiteral("chkAddToMRU"));
    chkAddToMRU->setChecked(AddToMRU);
    row->addWidget(chkReadOnly);
    row->addWidget(chkBinary);
    row->addWidget(chkAddToMRU);
    row->addStretch(1);
    grid->addWidget(grpOptions, FExtraRow + 1, 0, 1, grid->columnCount());
}

void TFileDialog::AddEncodingList(const QString& Caption, const QStringList& Items, int Selected) {
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (!grid) return;
    if (FExtraRow < 0) FExtraRow = grid->rowCount();
    auto* label = new QLabel(Caption, this);
    label->setObjectName(QStringLiteral("lblEncoding"));
    cboEncoding = new QComboBox(this);
    cboEncoding->setObjectName(QStringLiteral("cboEncoding"));
    cboEncoding->addItems(Items);
    // An index outside the list falls back to the first entry: with 30 items, 29 is kept, while 30
    // and -1 become 0.
    cboEncoding->setCurrentIndex(Selected >= 0 && Selected < Items.size() ? Selected : 0);
    cboEncoding->setMaxVisibleItems(20);
    label->setBuddy(cboEncoding);
    // The prominent group: next to the file name and type rows.
    grid->addWidget(label, FExtraRow, 0);
    grid->addWidget(cboEncoding, FExtraRow, 1);
}

void TFileDialog::AddPreview() {
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (!grid) return;
    lblPreview = new QLabel(this);
    lblPreview->setObjectName(QStringLiteral("lblPreview"));
    // The fixed size keeps the layout still when the picture changes, and ShowPreview scales to
    // it.
    lblPreview->setFixedSize(200, 200);
    lblPreview->setAlignment(Qt::AlignCenter);
    lblPreview->setFrameShape(QFrame::StyledPanel);
    // columnCount is one past the last column, so the preview opens a new column to the right of
    // everything else.
    grid->addWidget(lblPreview, 1, grid->columnCount(), 1, 1, Qt::AlignTop);
    // The signal follows the highlight, before anything is accepted, so File may well be a folder.
    connect(this, &QFileDialog::currentChanged, this, [this](const QString& File) { ShowPreview(File); });
}

void TFileDialog::ShowPreview(const QString& File) {
    if (!lblPreview) return;
    QImageReader reader(File);
    // A huge picture is scaled while it is read, not after.
    const QSize size = reader.size();
    // Fits the picture into the label with its proportions, and boundedTo stops a small one from
    // being enlarged. 1600 x 800 is read as 200 x 100; 50 x 40 would grow to 200 x 160 and is held
    // at 50 x 40.
    if (size.isValid()) reader.setScaledSize(size.scaled(lblPreview->size(), Qt::KeepAspectRatio).boundedTo(size));
    // A folder or a vanished file gives a null image, just as an undecodable file does, and the
    // branch below then wipes the previous picture.
    const QImage image = QFileInfo(File).isFile() ? reader.read() : QImage();
    if (image.isNull()) {
        lblPreview->clear();
        lblPreview->setToolTip(QString());
        return;
    }
    lblPreview->setPixmap(QPixmap::fromImage(image));
    // size is still the picture's own, so the 1600 x 800 picture is not announced as 200 x 100.
    lblPreview->setToolTip(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()));
}

// ---- the object

TOpenSaveDialog::TOpenSaveDialog() { unitCharsetMap::FillEncodingList(FEncodings, false, true); }

// ExecuteSave takes the dot off for Qt and puts it back through this method, so both forms have to
// be accepted.
void TOpenSaveDialog::SetDefaultExt(const QString& Value) {
    if (Value.isEmpty()) FDefaultExt.clear();
    else FDefaultExt = Value.startsWith(u'.') ? Value : u'.' + Value;
}

// Sets both fields directly instead of going through SetCharsetName, so UnicodeBOM is left alone.
void TOpenSaveDialog::SetCodePage(int Value) {
    FCodePage = Value;
    FCharsetName = unitCharsetMap::CodePageToName(Value);
}

// In "UTF-8 [x]" the bracket is at 6, so the name is cut to 5 characters, "UTF-8", before the code
// page is looked up. A name without a bracket does not turn UnicodeBOM on; a caller that wants it
// on sets it first, as RunOpen does.
void TOpenSaveDialog::SetCharsetName(const QString& Value) {
    FCharsetName = Value;
    if (const qsizetype bracket = FCharsetName.indexOf(u'['); bracket >= 0) {
        // The blank before the marker goes with it.
        FCharsetName.truncate(std::max<qsizetype>(0, bracket - 1));
        UnicodeBOM = false;
    }
    FCodePage = unitCharsetMap::NameToCodePage(FCharsetName, 50001);
}

// Once filled, the list is kept, so the no-BOM wording stays in the interface language of that
// first call.
const QStringList& TOpenSaveDialog::EncodingsSave() {
    if (FEncodingsSave.isEmpty()) {
        unitCharsetMap::FillEncodingList(FEncodingsSave, true, false);
        const QString noBom = DialogEnvironment().Text(QStringLiteral("Misc"), QStringLiteral("123"));
        // Entry 0 is passed over and the search ends after entry 6. The text from the bracket on
        // is replaced, but the blank before it stays, because SetCharsetName cuts one character
        // ahead of the bracket.
        for (int i = 1; i <= 6 && i < FEncodingsSave.size(); ++i) {
            QString& e = FEncodingsSave[i];
            if (const qsizetype b = e.indexOf(u'['); b >= 0) e = e.left(b) + u'[' + noBom + u']';
        }
    }
    return FEncodingsSave;
}

// The runs fill most of these again: an empty Filter gets a built-in one, RunOpen raises a
// negative index to 0, and an empty default extension lets ExecuteSave take the one of FileName.
void TOpenSaveDialog::Init() {
    InitialDir.clear();
    Filter.clear();
    FDefaultExt.clear();
    EncodingIndex = -1;
    FilterIndex = -1;
    FileName.clear();
    Files.clear();
}

// LocalBuiltInFilter searches for "All Files|" and "Text Files|" literally; changed here alone,
// they would no longer be translated.
QString TOpenSaveDialog::BuiltInFilter() {
    return QStringLiteral("All Files|*.*|ASP .NET|*.aspx;*.cs;*.vb|C/C++/Header|*.cpp;*.h;*.hpp|Html|*.html;*.htm|"
                          "Html/CSS/JS|*.html;*.htm;*.js;*.css|Html/CSS/Scripts|*.html;*.htm;*.js;*.css;*.asp;*.php|"
                          "Text Files|*.txt;*.nfo");
}

// The closing bar leaves an empty third part, which QtFilters ignores because it has no partner.
QString TOpenSaveDialog::PictureFilter() {
    return QStringLiteral("All (*.jpg;*.jpeg;*.gif;*.png;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.bmp;*.gif;*.png;*.ico;*.emf;*.wmf|");
}

// Takes the parts in pairs: "Text|*.txt;*.nfo|All|*.*" becomes "Text (*.txt *.nfo)" and "All (*)".
QStringList TOpenSaveDialog::QtFilters(const QString& Filter) {
    const QStringList parts = Filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = parts[i];
        QStringList masks = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        // Only a pair empty on both sides is dropped, and the entries after it move down by one,
        // which counts for FilterIndex. A name without masks stays and gets "*" below.
        if (name.isEmpty() && masks.isEmpty()) continue;
        for (QString& m : masks) {
            m = m.trimmed();
            // Windows' every-file mask; here it would miss names without a dot.
            if (m == QLatin1String("*.*")) m = QStringLiteral("*");
        }
        if (masks.isEmpty()) masks << QStringLiteral("*");
        // Qt reads the masks from the last parentheses; a name holding its own keeps them in front.
        out << name + QStringLiteral(" (") + masks.join(u' ') + u')';
    }
    return out;
}

// Title is used up even when the user cancels. With TestAnswer set no dialog is executed, and the
// callers skip their read-back because the answer fills the fields. Accepting without a file
// counts as cancelled, so the callers can take Files.first() unchecked.
bool TOpenSaveDialog::Run(TFileDialog& Dialog) {
    const QString title = Title;
    Title.clear();
    if (!title.isEmpty()) Dialog.setWindowTitle(title);
    if (TestAnswer) return TestAnswer(*this);
    if (DialogShown) DialogShown(Dialog);
    return Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty();
}

// The folder comes first because a bare name is resolved in the dialog's current folder. An
// absolute File moves the dialog to its own folder and so overrides Folder; "sub/a.txt" is reduced
// to "a.txt".
static void StartIn(TFileDialog& Dialog, const QString& Folder, const QString& File) {
    if (!Folder.isEmpty() && QFileInfo(Folder).isDir()) Dialog.setDirectory(Folder);
    if (!File.isEmpty()) Dialog.selectFile(QFileInfo(File).isAbsolute() ? File : QFileInfo(File).fileName());
}

// Index counts from 1, so 2 selects Filters[1]. Zero, a negative number or one past the end leaves
// Qt on the first filter.
static void SelectFilter(TFileDialog& Dialog, const QStringList& Filters, int Index) {
    Dialog.setNameFilters(Filters);
    if (Index > 0 && Index <= Filters.size()) Dialog.selectNameFilter(Filters[Index - 1]);
}

bool TOpenSaveDialog::ExecuteOpen(QWidget* Parent, bool Thumbnails, bool /*MultiSelect*/, bool Text) {
    Saving = false;
    ReadOnly = false;
    AddToMRU = true;
    if (Thumbnails) return RunPicture(Parent);
    return RunOpen(Parent, Text);
}

namespace {

// The built-in filter with its two words in the interface language.
QString LocalBuiltInFilter(const QString& Filter) {
    // The bar belongs to the search text, so a match is the name in front of its masks, and it is
    // put back after the translated word.
    QString f = Filter;
    f.replace(QStringLiteral("All Files|"), DialogEnvironment().Text(QStringLiteral("Misc"), QStringLiteral("20922"), QStringLiteral("All Files")) + u'|');
    f.replace(QStringLiteral("Text Files|"), DialogEnvironment().Text(QStringLiteral("Misc"), QStringLiteral("20923"), QStringLiteral("Text Files")) + u'|');
    return f;
}

}  // namespace

// Starts from automatic detection with UnicodeBOM on, so a plain open does not inherit the
// encoding of the last document.
bool TOpenSaveDialog::RunOpen(QWidget* Parent, bool Text) {
    if (Filter.isEmpty()) Filter = LocalBuiltInFilter(BuiltInFilter());
    if (FilterIndex < 0) FilterIndex = 0;
    ReadOnly = false;
    UnicodeBOM = true;
    SetCodePage(50001);
    TFileDialog dlg(Parent);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    // Several files may always be chosen.
    dlg.setFileMode(QFileDialog::ExistingFiles);
    SelectFilter(dlg, QtFilters(Filter), FilterIndex);
    StartIn(dlg, InitialDir, FileName);
    if (Text) {
        // Set again at each text open, so this entry follows a change of interface language.
        FEncodings[0] = DialogEnvironment().Text(QStringLiteral("Misc"), QStringLiteral("120"), QStringLiteral("Auto Detect"));
        dlg.AddEncodingList(DialogEnvironment().Text(QStringLiteral("Templates"), QStringLiteral("013")), FEncodings,
                            std::max(0, EncodingIndex));
        dlg.AddOpenOptions(ReadOnly, AddToMRU);
        // Done before Run so that a test answer, which gets no read-back, finds the encoding of
        // the preselected entry.
        if (EncodingIndex < 0) EncodingIndex = 0;
        UnicodeBOM = true;
        SetCharsetName(FEncodings.value(EncodingIndex));
    }
    if (!Run(dlg)) return false;
    if (!TestAnswer) {
        if (Text) {
            ReadOnly = dlg.chkReadOnly->isChecked();
            Binary = dlg.chkBinary->isChecked();
            AddToMRU = dlg.chkAddToMRU->isChecked();
            EncodingIndex = dlg.cboEncoding->currentIndex();
            SetCharsetName(FEncodings.value(EncodingIndex));
        }
        Files = dlg.selectedFiles();
        FileName = Files.first();
        InitialDir = dlg.directory().absolutePath();
    }
    return true;
}

// The picture filter is passed on without being stored in Filter, so a later text open is not left
// with picture masks. RunOpen and ExecuteSave do store theirs.
bool TOpenSaveDialog::RunPicture(QWidget* Parent) {
    TFileDialog dlg(Parent);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    // Always on the first entry.
    SelectFilter(dlg, QtFilters(Filter.isEmpty() ? PictureFilter() : Filter), 0);
    StartIn(dlg, InitialDir, FileName);
    dlg.AddPreview();
    if (!Run(dlg)) return false;
    if (!TestAnswer) {
        Files = dlg.selectedFiles();
        FileName = Files.first();
        InitialDir = dlg.directory().absolutePath();
    }
    return true;
}

// A charset name wins over the last index, and a name that is not listed falls back to entry 0.
// With "UTF-8" at entry 3, its twin at 4 and UnicodeBOM off, the result is 4.
int TOpenSaveDialog::SaveListPreselection() {
    const QStringList& list = EncodingsSave();
    int index = FCharsetName.isEmpty() ? EncodingIndex : int(list.indexOf(FCharsetName));
    if (index < 0) index = 0;
    SetCharsetName(list.value(index));
    // A Unicode document without a byte-order mark starts on the entry's no-BOM twin.
    if (!UnicodeBOM && (FCodePage == 1200 || FCodePage == 1201 || FCodePage == 65001) && index + 1 < list.size() &&
        list[index + 1].contains(u'['))
        ++index;
    return index;
}

bool TOpenSaveDialog::ExecuteSave(QWidget* Parent, bool Text) {
    Saving = true;
    if (Filter.isEmpty()) Filter = LocalBuiltInFilter(BuiltInFilter());
    // Start folder by rank: InitialDir, then the existing folder of an absolute FileName, then
    // InitialDirSave.
    if (InitialDir.isEmpty() && !FileName.isEmpty()) {
        const QFileInfo file(FileName);
        if (file.isAbsolute() && file.absoluteDir().exists()) InitialDir = file.absolutePath();
    }
    if (InitialDir.isEmpty()) InitialDir = InitialDirSave;
    // suffix takes what follows the last dot, so "a.b.txt" gives ".txt". An extension set by the
    // caller is kept.
    if (FDefaultExt.isEmpty() && !QFileInfo(FileName).suffix().isEmpty()) SetDefaultExt(QFileInfo(FileName).suffix());
    TFileDialog dlg(Parent);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // The dialog starts on the first filter whatever FilterIndex says.
    SelectFilter(dlg, QtFilters(Filter), 0);
    // Appended to a typed name without an extension.
    dlg.setDefaultSuffix(FDefaultExt.mid(1));
    StartIn(dlg, InitialDir, FileName);
    if (Text) {
        EncodingIndex = SaveListPreselection();
        dlg.AddEncodingList(DialogEnvironment().Text(QStringLiteral("Templates"), QStringLiteral("013")), EncodingsSave(),
                            EncodingIndex);
    }
    if (!Run(dlg)) return false;
    if (!TestAnswer) {
        if (Text) {
            EncodingIndex = dlg.cboEncoding->currentIndex();
            SetCharsetName(EncodingsSave().value(EncodingIndex));
        }
        SetDefaultExt(dlg.defaultSuffix());
        Files = dlg.selectedFiles();
        FileName = Files.first();
        // Taken from the file because a typed path can lead out of the folder on display.
        InitialDir = QFileInfo(FileName).absolutePath();
        // An entry without the no-BOM marker writes a byte-order mark (only the Unicode entries have a twin).
        if (Text && EncodingIndex >= 0 && EncodingIndex < FEncodingsSave.size())
            UnicodeBOM = !FEncodingsSave[EncodingIndex].contains(u'[');
    }
    return true;
}

// FTemplate has to drop on every way out, including an exception from the folder preparation,
// hence the catch that rethrows. Init goes first, as it would wipe the InitialDir set below.
bool TOpenSaveDialog::ExecuteOpenTemplate(QWidget* Parent) {
    FTemplate = true;
    Init();
    const TDialogEnvironment& env = DialogEnvironment();
    bool ok = false;
    try {
        PrepareTemplateFolders(env.DataFolder, env.Settings ? env.Settings() : nullptr);
        InitialDir = env.DataFolder + QStringLiteral("/Templates/");
        ok = ExecuteOpen(Parent, false, true, true);
    } catch (...) {
        FTemplate = false;
        throw;
    }
    FTemplate = false;
    return ok;
}

bool TOpenSaveDialog::ExecuteSaveTemplate(QWidget* Parent) {
    FTemplate = true;
    const TDialogEnvironment& env = DialogEnvironment();
    InitialDir = env.DataFolder + QStringLiteral("/Templates/");
    // A full path would make StartIn leave the Templates folder. Init is not called here, since it
    // would lose this name.
    if (!FileName.isEmpty()) FileName = QFileInfo(FileName).fileName();
    bool ok = false;
    try {
        PrepareTemplateFolders(env.DataFolder, env.Settings ? env.Settings() : nullptr);
        ok = ExecuteSave(Parent, true);
    } catch (...) {
        FTemplate = false;
        throw;
    }
    FTemplate = false;
    return ok;
}

// Does not go through Run, so TestAnswer has no part in it, and Title is the parameter, not the
// field. Folder is unchanged on cancel.
bool TOpenSaveDialog::SelectFolder(QWidget* Parent, const QString& Title, QString& Folder) {
    TFileDialog dlg(Parent);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    if (!Title.isEmpty()) dlg.setWindowTitle(Title);
    if (!Folder.isEmpty()) dlg.setDirectory(Folder);
    if (DialogShown) DialogShown(dlg);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    Folder = dlg.selectedFiles().first();
    return true;
}

namespace {

// One empty line, written only when the file is missing.
void WriteEmptyTemplate(const QString& Path) {
    if (QFileInfo::exists(Path)) return;
    QFile f(Path);
    // NewOnly makes the open fail if the file appeared since the check above, so existing content
    // is not overwritten. A short write counts as a failure too.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write("\r\n", 2) != 2)
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(Path), f.errorString()));
}

void MakeTemplateFolder(const QString& Path) {
    // mkpath also makes missing parents and succeeds on a folder that exists, so repeated runs
    // pass.
    if (!QDir().mkpath(Path)) throw EFCreateError(QStringLiteral("Unable to create directory \"%1\".").arg(Path));
}

// A name from the settings that would lead out of its folder.
bool UnsafeTemplateName(const QString& Name) {
    return Name.isEmpty() || Name.contains(u'/') || Name.contains(u'\\') || Name.contains(QLatin1String("..")) ||
           Name.contains(QChar(0));
}

}  // namespace

// Adds only what is missing, so templates the user has edited keep their text. An empty DataFolder
// returns at once, because the paths would then begin at the file system's root.
void TOpenSaveDialog::PrepareTemplateFolders(const QString& DataFolder, TMemIniFileW* Settings) {
    if (DataFolder.isEmpty()) return;
    const QString root = DataFolder + QStringLiteral("/Templates");
    try {
        static const char* const kFixed[][2] = {{"Text", "Empty.txt"},     {"Ascii", "Empty.nfo"}, {"Syntax", "Empty.syx"},
                                                {"Language", "Empty.ini"}, {"Binary", "Empty.bin"}};
        // The try encloses the loop, so the first failure ends it and the user sees one message
        // instead of up to five.
        for (const auto& f : kFixed) {
            const QString folder = root + u'/' + QLatin1String(f[0]);
            MakeTemplateFolder(folder);
            WriteEmptyTemplate(folder + u'/' + QLatin1String(f[1]));
        }
    } catch (const std::exception& e) {
        PromptBox::Show(nullptr, QString(), QString::fromUtf8(e.what()), pbOK, TPromptType::Error);
    }
    if (!Settings) return;
    const int count = Settings->ReadInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), 0);
    QString list = Settings->ReadString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), QString());
    if (count <= 0 || list.isEmpty()) return;
    // Each round cuts one name off the front. Count 3 with "A|B|" gives "A", "B" and an empty
    // name, which is skipped; names beyond Count are ignored.
    for (int i = 0; i < count; ++i) {
        const qsizetype bar = list.indexOf(u'|');
        const QString name = bar < 0 ? list : list.left(bar);
        list = bar < 0 ? QString() : list.mid(bar + 1);
        if (UnsafeTemplateName(name)) continue;
        const QString folder = root + u'/' + name;
        MakeTemplateFolder(folder);
        // Each syntax has a section under its own name. ".cpp|.h" gives Empty.cpp and Empty.h; no
        // dot is added, so the setting has to supply it.
        const QStringList extensions = Settings->ReadString(name, QStringLiteral("Ext"), QString()).split(u'|', Qt::SkipEmptyParts);
        for (const QString& ext : extensions) {
            if (UnsafeTemplateName(ext)) continue;
            WriteEmptyTemplate(folder + QStringLiteral("/Empty") + ext);
        }
    }
}
