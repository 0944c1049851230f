/*
 * Edits a list of equally sized images: pictures are added, inserted, replaced, moved and
 * exported, and the list is opened and saved. The list itself lives in Model, whose OnChanged
 * callback brings the list box, the buttons and the title up to date through UpdateImageItems.
 * Questions to the user go through callable members such as PickListToOpen and AskSave, set in the
 * constructor, and the handlers act on the answers alone. New, Open and closing first ask
 * QuerySave, and a save passes ConfirmSaveOver before it writes. Texts come from the main
 * program's language file, with a built-in text for a missing key.
 */
#include "tools/image-list-editor/ImageListForm.h"

#include "app/datafolder/DataFolder.h"
#include "app/language/SaveOverChange.h"
#include "app/language/CompanionLanguage.h"
#include "app/language/MessageBox.h"
#include "common/MemIni.h"
#include "platform/IniText.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QImageWriter>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace {

const QString kTitle = QStringLiteral("Pictavo");
// The section of the language file that holds this program's texts. It equals the title but has to
// keep matching the file if the title ever changes.
const QString kOwn = QStringLiteral("Pictavo");

// The main program's language file, as its settings name it; none when either is missing.
std::unique_ptr<TMemIniFileW> OpenLanguage(const QString& DataFolder) {
    const QString settings = DataFolder + QStringLiteral("/Quillon.ini");
    // A settings file that cannot be read names no language (the window says so once it shows).
    if (!QFileInfo(settings).isFile() || SettingsFileUnreadable(settings)) return nullptr;
    TMemIniFileW ini(settings, IniText::FileCodePage(settings), TMemIniFile::rmKeepValues);
    // A file name only: the language file stays inside the Language folder.
    const QString name = QFileInfo(ini.ReadString(QStringLiteral("Customize"), QStringLiteral("Language"),
                                                  QStringLiteral("eng.ini"))).fileName();
    const QString file = DataFolder + QStringLiteral("/Language/") + name;
    // The default "eng.ini" stands in only for a missing key. A language file that is named but
    // not there gives null, and Text then uses the built-in texts.
    if (name.isEmpty() || !QFileInfo(file).isFile()) return nullptr;
    return std::make_unique<TMemIniFileW>(file, IniText::FileCodePage(file), TMemIniFile::rmKeepValues);
}

// Our own toolbar pictures: the style's standard pictures, drawn at the size the screen's dpi asks for.
QIcon ToolIcon(QStyle* Style, QStyle::StandardPixmap Which, int Size) {
    // The picture is taken at a single size, so ApplyDpi has to make new icons whenever the size
    // changes.
    return QIcon(Style->standardIcon(Which).pixmap(Size, Size));
}

// 96 and 120 dpi give 16, 144 gives 24 and 192 gives 32; between two steps the smaller size holds.
int PictureSizeForDpi(double Dpi) { return Dpi >= 192 ? 32 : (Dpi < 144 ? 16 : 24); }

}  // namespace

// The lookup is handed in as a callable, so the dialog shares the form's language file without
// holding it. The title is read from the section "About", the other translated texts from kOwn.
// The form builds the dialog once and only shows it again, so its texts are those of the start.
TAboutForm::TAboutForm(QWidget* Parent, const TPictavoText& Text) : QDialog(Parent) {
    setWindowTitle(Text(QStringLiteral("About"), QStringLiteral("001"), QStringLiteral("About")).trimmed());
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(kTitle, this);
    QFont big = name->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    name->setFont(big);
    auto* text = new QLabel(Text(kOwn, QStringLiteral("44530"), QStringLiteral(
        "Pictavo makes the toolbar image list files of Quillon. Image lists come in the four sizes 16x16, 20x20, "
        "24x24 and 32x32. Make all four for use in Quillon, but a 16x16 list alone is enough: Quillon uses its "
        "standard lists where no custom list is found. Images of any size can be added and are resized; the "
        "quality is slightly better when they already have the list's size.")), this);
    text->setWordWrap(true);
    auto* version = new QLabel(QString::fromLatin1(QuillonVersionText), this);
    version->setObjectName(QStringLiteral("VersionLabel"));
    auto* notice = new QLabel(Text(kOwn, QStringLiteral("44531"), QStringLiteral("Part of Quillon, the text and web editor.")), this);
    auto* close = new QPushButton(Text(kOwn, QStringLiteral("44514"), QStringLiteral("Close")), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addWidget(text, 1);
    layout->addWidget(notice);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(520, 311);
}

TImageListForm::~TImageListForm() = default;

// Chooses the sentence by the kind of error and fills in the details the exception carries. The
// kind Other has no key in the language file and ends in the exception's own message.
QString TImageListForm::ErrorText(const EImageListError& E) const {
    switch (E.Kind()) {
    case EImageListError::Truncated: return Text(kOwn, QStringLiteral("44532"), QStringLiteral("The image list file is truncated."));
    case EImageListError::Damaged:
        return Text(kOwn, QStringLiteral("44533"), QStringLiteral("The image list file is damaged: %1.")).arg(E.Part());
    case EImageListError::TooLarge:
        return Text(kOwn, QStringLiteral("44534"), QStringLiteral("The image list cannot be written: size %1 images.")).arg(E.Part());
    case EImageListError::CannotWrite:
        // Both values go into one arg call. With two chained calls the second would also replace a
        // "%2" that the inserted path happens to hold.
        return Text(kOwn, QStringLiteral("44535"), QStringLiteral("\"%1\" cannot be written: %2"))
            .arg(QDir::toNativeSeparators(E.Part()), E.Reason());
    case EImageListError::CannotRead:
        return Text(kOwn, QStringLiteral("44536"), QStringLiteral("\"%1\" cannot be read.")).arg(QDir::toNativeSeparators(E.Part()));
    case EImageListError::Other: break;
    }
    return E.Message();
}

QString TImageListForm::Text(const QString& Section, const QString& Key, const QString& Default) const {
    // A key the language file lacks keeps the built-in text rather than leaving a control blank.
    if (!FLanguage) return Default;
    const QString v = FLanguage->ReadString(Section, Key, QString());
    // Trimming serves the test only; the value goes out with its spaces, which is why the About
    // dialog trims its title itself.
    return v.trimmed().isEmpty() ? Default : v;
}

// FLanguage is opened in the initialiser list because nearly every control below asks Text for its
// caption. It is opened from the parameter and not from FDataFolder, so the order in which the two
// members are declared does not matter.
TImageListForm::TImageListForm(const QString& DataFolder, QWidget* Parent)
    : QWidget(Parent), FDataFolder(DataFolder), FLanguage(OpenLanguage(DataFolder)) {
    setWindowTitle(kTitle);
    FListFilter = Text(kOwn, QStringLiteral("44526"), QStringLiteral("Image list")) + QStringLiteral(" (*.bin)");
    FPictureFilter = Text(kOwn, QStringLiteral("44527"), QStringLiteral("Images")) + QStringLiteral(" (*.png *.ico *.bmp *.GIF *.gif)");
    FPngFilter = Text(kOwn, QStringLiteral("44528"), QStringLiteral("PNG Image")) + QStringLiteral(" (*.png)");
    // Kept as a member because PickImageExport compares the filter chosen in the dialog with this
    // very string to tell an icon from a PNG.
    FIcoFilter = Text(kOwn, QStringLiteral("44529"), QStringLiteral("Icon")) + QStringLiteral(" (*.ico)");
    // Where the file dialogs open. The handlers move each folder to that of the file chosen last.
    FCurrentListFolder = QDir(DataFolder).filePath(QStringLiteral("ImageLists"));
    FCurrentImageFolder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    FToolbar = new QToolBar(this);
    FToolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    BtnNew = FToolbar->addAction(Text(kOwn, QStringLiteral("44500"), QStringLiteral("New")));
    BtnOpen = FToolbar->addAction(Text(kOwn, QStringLiteral("44501"), QStringLiteral("Open")));
    BtnSave = FToolbar->addAction(Text(kOwn, QStringLiteral("44502"), QStringLiteral("Save")));
    BtnSaveAs = FToolbar->addAction(Text(kOwn, QStringLiteral("44503"), QStringLiteral("Save As...")));
    BtnAbout = FToolbar->addAction(Text(kOwn, QStringLiteral("44504"), QStringLiteral("About")));
    BtnSaveAs->setIconText(BtnSaveAs->text());  // keep the dots the tool button would drop
    outer->addWidget(FToolbar);

    auto* body = new QHBoxLayout;
    ListBoxImages = new QListWidget(this);
    ListBoxImages->setSelectionMode(QAbstractItemView::SingleSelection);
    body->addWidget(ListBoxImages, 1);
    auto* column = new QVBoxLayout;
    // Each call puts its button at the end of the column, so the order of the calls below is the
    // order on screen; the stretch before the last one pushes Close to the bottom.
    auto button = [&](const QString& Caption) {
        auto* b = new QPushButton(Caption, this);
        column->addWidget(b);
        return b;
    };
    btnAdd = button(Text(kOwn, QStringLiteral("44505"), QStringLiteral("Add")));
    btnInsert = button(Text(kOwn, QStringLiteral("44506"), QStringLiteral("Insert")));
    btnReplace = button(Text(kOwn, QStringLiteral("44507"), QStringLiteral("Replace")));
    btnSaveImage = button(Text(kOwn, QStringLiteral("44508"), QStringLiteral("Save image...")));
    btnSaveAllImages = button(Text(kOwn, QStringLiteral("44509"), QStringLiteral("Save all images...")));
    btnUp = button(QString());
    btnDown = button(QString());
    // The two arrow buttons have no caption, so this name is all a screen reader can announce.
    btnUp->setAccessibleName(Text(kOwn, QStringLiteral("44510"), QStringLiteral("Up")));
    btnDown->setAccessibleName(Text(kOwn, QStringLiteral("44511"), QStringLiteral("Down")));
    btnDelete = button(Text(kOwn, QStringLiteral("44512"), QStringLiteral("Delete")));
    btnClear = button(Text(kOwn, QStringLiteral("44513"), QStringLiteral("Clear")));
    column->addStretch(1);
    scButton1 = button(Text(kOwn, QStringLiteral("44514"), QStringLiteral("Close")));
    body->addLayout(column);
    outer->addLayout(body, 1);
    FAbout = new TAboutForm(this, [this](const QString& S, const QString& K, const QString& D) { return Text(S, K, D); });

    // Returns the edge length in pixels, or 0 when the dialog is cancelled, which BtnNewClick
    // takes as "do nothing".
    PickNewSize = [this] {
        QDialog d(this);
        d.setWindowTitle(Text(kOwn, QStringLiteral("44515"), QStringLiteral("Create a new image list")));
        auto* l = new QVBoxLayout(&d);
        l->addWidget(new QLabel(Text(kOwn, QStringLiteral("44516"), QStringLiteral("Select the size of the images in the new list")), &d));
        // Declared after the dialog and so destroyed before it: the group leaves its parent in
        // time, and the dialog does not delete it a second time.
        QButtonGroup group(&d);
        for (int s : {48, 32, 24, 20, 16}) {
            auto* r = new QRadioButton(QStringLiteral("%1x%1").arg(s), &d);
            r->setChecked(s == 16);
            if (s == 16) r->setFocus();  // the arrow keys choose the size at once
            // The size itself is the button's id, so checkedId needs no table to become a size.
            group.addButton(r, s);
            l->addWidget(r);
        }
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
        connect(box, &QDialogButtonBox::accepted, &d, &QDialog::accept);
        connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
        l->addWidget(box);
        if (d.exec() != QDialog::Accepted) return 0;
        // checkedId is -1 when no button is checked; 16 then stands in, so that an accepted dialog
        // never looks like a cancelled one.
        return group.checkedId() > 0 ? group.checkedId() : 16;
    };
    PickListToOpen = [this] {
        return QFileDialog::getOpenFileName(this, Text(kOwn, QStringLiteral("44517"), QStringLiteral("Select image list")), FCurrentListFolder, FListFilter);
    };
    PickListToSave = [this](const QString& Proposed) {
        QFileDialog d(this, Text(kOwn, QStringLiteral("44517"), QStringLiteral("Select image list")), FCurrentListFolder, FListFilter);
        d.setAcceptMode(QFileDialog::AcceptSave);
        // Added only to a name typed without a suffix: "tools" becomes "tools.bin". An empty
        // result means cancelled.
        d.setDefaultSuffix(QStringLiteral("bin"));
        d.selectFile(QFileInfo(Proposed).fileName());
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first() : QString();
    };
    PickPictures = [this] { return DefaultPickPictures(); };
    PickImageExport = [this](const QString& Proposed, bool& Icon) {
        QFileDialog d(this, Text(kOwn, QStringLiteral("44518"), QStringLiteral("Save selected image")), FCurrentImageFolder);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setNameFilters({FPngFilter, FIcoFilter});
        d.setDefaultSuffix(QStringLiteral("png"));
        d.selectFile(Proposed);
        // Cancelling leaves Icon as it was, so the caller has to give it a value beforehand.
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return QString();
        Icon = d.selectedNameFilter() == FIcoFilter;
        return d.selectedFiles().first();
    };
    PickExportFolder = [this] {
        return QFileDialog::getExistingDirectory(this, Text(kOwn, QStringLiteral("44519"), QStringLiteral("Save all images to...")), FCurrentImageFolder);
    };
    // The boxes' buttons, and Qt's own dialogs, in the language file's language.
    Language::UseCompanionLanguage(FLanguage ? QFileInfo(FLanguage->FileName()).fileName() : QString(),
                                   [this](const QString& S, const QString& K) { return Text(S, K, QString()); });
    // The answer travels as a plain int, which ConfirmSaveOver compares with socOverwrite and
    // socReload.
    AskSaveOverChange = [this](const QString& Question) {
        const Language::TTextLookup tr = [this](const QString& Section, const QString& Key, const QString& Default) {
            return Text(Section, Key, Default);
        };
        return int(Language::AskSaveOverChange(this, windowTitle(), Language::SaveOverChangeTitle(tr), Question, tr));
    };
    AskSave = [this] {
        return Language::ShowMessageBox(this, Language::TBoxKind::Confirmation, kTitle,
                                        Text(kOwn, QStringLiteral("44520"), QStringLiteral("The image list has been modified. Do you want to save it?")),
                                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    };
    // The parameter hides the method Text, so the message has to arrive already translated.
    ShowError = [this](const QString& Text) {
        Language::ShowMessageBox(this, Language::TBoxKind::Error, kTitle, Text, QMessageBox::Ok);
    };

    connect(BtnNew, &QAction::triggered, this, [this] { BtnNewClick(); });
    connect(BtnOpen, &QAction::triggered, this, [this] { BtnOpenClick(); });
    connect(BtnSave, &QAction::triggered, this, [this] { SaveImageList(); });
    connect(BtnSaveAs, &QAction::triggered, this, [this] { SaveImageListAs(); });
    connect(BtnAbout, &QAction::triggered, this, [this] { FAbout->exec(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnInsert, &QPushButton::clicked, this, [this] { btnInsertClick(); });
    connect(btnReplace, &QPushButton::clicked, this, [this] { btnReplaceClick(); });
    connect(btnSaveImage, &QPushButton::clicked, this, [this] { btnSaveImageClick(); });
    connect(btnSaveAllImages, &QPushButton::clicked, this, [this] { btnSaveAllImagesClick(); });
    connect(btnUp, &QPushButton::clicked, this, [this] { Model.Up(); });
    connect(btnDown, &QPushButton::clicked, this, [this] { Model.Down(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { Model.Delete(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { Model.Clear(); });
    connect(scButton1, &QPushButton::clicked, this, [this] { close(); });
    connect(ListBoxImages, &QListWidget::currentRowChanged, this, [this](int Row) {
        // Only a row chosen by the user goes to the model. FUpdating holds back the signals that
        // refilling the list box sends, and the comparison those for a row the model already has.
        if (!FUpdating && Row != Model.Selected) Model.Select(Row);
    });
    // Set only now, because UpdateImageItems touches the controls made above. The direct call
    // below shows the first state, for which the model has reported no change.
    Model.OnChanged = [this] { UpdateImageItems(); };
    ApplyDpi();
    UpdateImageItems();
    resize(423, 525);
}

// During the constructor the window normally has no handle yet, so the primary screen gives the
// dpi, and 96 is used without a screen. The icons are made anew on each call, as each holds one
// size only.
void TImageListForm::ApplyDpi() {
    QScreen* s = windowHandle() && windowHandle()->screen() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInch() : 96.0;
    const int size = PictureSizeForDpi(dpi);
    FToolbar->setIconSize(QSize(size, size));
    QStyle* st = style();
    BtnNew->setIcon(ToolIcon(st, QStyle::SP_FileIcon, size));
    BtnOpen->setIcon(ToolIcon(st, QStyle::SP_DialogOpenButton, size));
    BtnSave->setIcon(ToolIcon(st, QStyle::SP_DialogSaveButton, size));
    BtnSaveAs->setIcon(ToolIcon(st, QStyle::SP_DriveFDIcon, size));
    BtnAbout->setIcon(ToolIcon(st, QStyle::SP_MessageBoxInformation, size));
    btnUp->setIcon(ToolIcon(st, QStyle::SP_ArrowUp, size));
    btnDown->setIcon(ToolIcon(st, QStyle::SP_ArrowDown, size));
    btnUp->setIconSize(QSize(size, size));
    btnDown->setIconSize(QSize(size, size));
    // 28 and 60 are pixels at 96 dpi; at 144 dpi they become 42 and 90.
    const int h = int(std::lround(28 * dpi / 96)), w = int(std::lround(60 * dpi / 96));
    for (QAction* a : FToolbar->actions())
        if (QWidget* b = FToolbar->widgetForAction(a)) b->setMinimumSize(w, h);
}

void TImageListForm::changeEvent(QEvent* Event) {
    if (Event->type() == QEvent::ScreenChangeInternal) ApplyDpi();
    // Passed on whatever the type, so that the base class still handles its own changes.
    QWidget::changeEvent(Event);
}

void TImageListForm::UpdateImageItems() {
    // The list box is emptied and filled again on each change, which moves its current row.
    // Without the flag clear() would send -1 to Model.Select, and the selection to be restored
    // below would be gone. It has to be reset at the end, or clicks would no longer reach the
    // model.
    FUpdating = true;
    const int h = Model.HasList() ? Model.List.Height : 18;
    ListBoxImages->setIconSize(QSize(Model.List.Width, Model.List.Height));
    ListBoxImages->clear();
    for (int i = 0; i < Model.List.Count(); ++i) {
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(Model.List.Images[i])), TImageListModel::Caption(i));
        // Leaves 12 pixels of room around the image: a row of 16-pixel images is 28 high, one of
        // 32-pixel images 44.
        item->setSizeHint(QSize(0, h + 12));
        ListBoxImages->addItem(item);
    }
    ListBoxImages->setCurrentRow(Model.ValidSelection() ? Model.Selected : -1);
    FUpdating = false;
    UpdateStates();
    // Empty without a list, and the title is then the program's name alone. A changed list saved
    // as tools.bin shows as "*tools.bin – Pictavo".
    const QString name = Model.HasList() ? QFileInfo(Model.FileName).fileName() : QString();
    // "<file> – <program>", as the other companions: the file first, so that it stays visible in a short title.
    setWindowTitle(name.isEmpty() ? kTitle : (Model.Modified ? QStringLiteral("*") : QString()) + name + QString::fromUtf8(" \u2013 ") + kTitle);
}

// The model alone decides what is possible at the moment. New, Open, About and Close are not
// switched here and stay usable without a list.
void TImageListForm::UpdateStates() {
    const TImageListCommands c = Model.Commands();
    BtnSave->setEnabled(c.Save);
    BtnSaveAs->setEnabled(c.SaveAs);
    btnAdd->setEnabled(c.Add);
    btnClear->setEnabled(c.Clear);
    btnInsert->setEnabled(c.Insert);
    btnReplace->setEnabled(c.Replace);
    btnDelete->setEnabled(c.Delete);
    btnSaveImage->setEnabled(c.SaveImage);
    btnSaveAllImages->setEnabled(c.SaveAllImages);
    btnUp->setEnabled(c.Up);
    btnDown->setEnabled(c.Down);
}

// True means that the caller may drop the current list: nothing was changed, the changes were
// saved, or the user gave them up.
bool TImageListForm::QuerySave() {
    if (!Model.Modified) return true;
    switch (AskSave()) {
    // The outcome of the save is the answer, so a cancelled file dialog or a failed write also
    // stops New, Open or closing, and the changes stay in the window.
    case QMessageBox::Yes: return SaveImageList();
    case QMessageBox::No: return true;
    // Cancel, and any other way of leaving the box, counts as "stay here".
    default: return false;
    }
}

void TImageListForm::closeEvent(QCloseEvent* Event) {
    if (QuerySave()) Event->accept();
    else Event->ignore();
}

void TImageListForm::BtnNewClick() {
    if (!QuerySave()) return;
    // Answering No above has not discarded anything yet: if this dialog is cancelled, the changed
    // list is still there.
    const int size = PickNewSize();
    if (size > 0) Model.NewList(size);
}

void TImageListForm::BtnOpenClick() {
    if (!QuerySave()) return;
    const QString path = PickListToOpen();
    if (path.isEmpty()) return;
    // Remembered before the file is read, so the next dialog opens in this folder even when the
    // list proves unreadable.
    FCurrentListFolder = QFileInfo(path).absolutePath();
    try {
        Model.Open(path);
    } catch (const EImageListError& e) {
        ShowError(Text(kOwn, QStringLiteral("44521"), QStringLiteral("The image list \"%1\" could not be read: %2")).arg(QDir::toNativeSeparators(path), ErrorText(e)));
    }
}

// True only when the list has been written, here or by SaveImageListAs. QuerySave depends on it: a
// true without a written file would let the list be dropped.
bool TImageListForm::SaveImageList() {
    if (!Model.HasList()) return false;
    // A list without a usable name takes the way through the dialog, which does its own check
    // before writing.
    if (Model.SaveNeedsName()) return SaveImageListAs();
    if (!ConfirmSaveOver(Model.FileName)) return false;
    try {
        Model.SaveTo(Model.FileName);
        return true;
    } catch (const EImageListError& e) {
        ShowError(ErrorText(e));
        return false;
    }
}

bool TImageListForm::SaveImageListAs() {
    if (!Model.HasList()) return false;
    QString proposed = Model.FileName;
    // A name that equals its own file name part has no folder, so it is placed in the current list
    // folder; a full path stays as it is.
    if (QFileInfo(proposed).fileName() == proposed) proposed = QDir(FCurrentListFolder).filePath(proposed);
    const QString path = PickListToSave(proposed);
    if (path.isEmpty()) return false;
    FCurrentListFolder = QFileInfo(path).absolutePath();
    // The check is made for the path just chosen, which need not be the file the list came from.
    if (!ConfirmSaveOver(path)) return false;
    try {
        Model.SaveTo(path);
        return true;
    } catch (const EImageListError& e) {
        ShowError(ErrorText(e));
        return false;
    }
}

// Asks only when the model reports that the file at Path has changed on disk; otherwise the save
// goes straight on.
bool TImageListForm::ConfirmSaveOver(const QString& Path) {
    if (!Model.ChangedOnDisk(Path)) return true;
    const Language::TTextLookup tr = [this](const QString& Section, const QString& Key, const QString& Default) {
        return Text(Section, Key, Default);
    };
    const int answer = AskSaveOverChange(Language::SaveOverChangeText(tr, QDir::toNativeSeparators(Path)));
    if (answer == Language::socOverwrite) return true;
    if (answer == Language::socReload) {
        // The other writer's list; this window's changes go, as the answer says.
        try {
            Model.Open(Path);
        } catch (const EImageListError& e) {
            ShowError(Text(kOwn, QStringLiteral("44521"), QStringLiteral("The image list \"%1\" could not be read: %2"))
                          .arg(QDir::toNativeSeparators(Path), ErrorText(e)));
        }
    }
    // False means "do not write", after a reload as well, because the list in memory then comes
    // from the file. When the save was started by QuerySave, this also stops New, Open or closing,
    // so the reloaded list stays in view.
    return false;
}

// Returns the pictures in the order of Files and stops at the first unreadable one after a single
// message. With a, b and c, of which b is damaged, only a comes back and c is not tried.
QList<QImage> TImageListForm::ReadPictures(const QStringList& Files, bool& Failed) {
    QList<QImage> out;
    Failed = false;
    for (const QString& f : Files) {
        QImageReader r(f);
        // The content decides the format, so a PNG picture named with the suffix bmp is read all
        // the same.
        r.setDecideFormatFromContent(true);
        QImage img = r.read();  // a GIF gives its first frame
        if (img.isNull()) {
            Failed = true;
            ShowError(Text(kOwn, QStringLiteral("44522"), QStringLiteral("The picture \"%1\" could not be read: %2")).arg(QDir::toNativeSeparators(f), r.errorString()));
            break;
        }
        out << img;
    }
    return out;
}

// Model.Files is kept in step with the views while the dialog is open and gives the order; the
// dialog's selectedFiles settles which files count. The steps after the dialog bring the two
// together.
QStringList TImageListForm::DefaultPickPictures() {
    // Non-native, so that the view's selection can be followed in the order the user picks.
    QFileDialog d(this, Text(kOwn, QStringLiteral("44525"), QStringLiteral("Select image(s)")), FCurrentImageFolder, FPictureFilter);
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setFileMode(QFileDialog::ExistingFiles);
    Model.Files.clear();
    for (QAbstractItemView* v : d.findChildren<QAbstractItemView*>()) {
        // The side bar lists folders to jump to, so its selection must not be taken for chosen
        // pictures.
        if (!v->selectionModel() || v->objectName() == QStringLiteral("sidebar")) continue;
        // The dialog is the context object, so the connection ends with it; the view v belongs to
        // the dialog and is not used after it is gone.
        connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, &d, [this, v] {
            QStringList now;
            for (const QModelIndex& i : v->selectionModel()->selectedRows())
                now << i.data(QFileSystemModel::FilePathRole).toString();
            Model.FollowSelection(now);
        });
    }
    if (d.exec() != QDialog::Accepted) return {};
    // If Model.Files holds c, a and the dialog reports a, b, c, the result is c, a, b: the
    // followed order first, then what only the dialog knows.
    QStringList chosen = Model.Files;
    // Typed names (no view selection) come in the dialog's own order.
    for (const QString& f : d.selectedFiles())
        if (!chosen.contains(f)) chosen << f;
    // Runs backwards, so that a removal does not shift the entries still to be checked. What goes
    // is anything followed in the view that the dialog's final answer lacks.
    for (qsizetype i = chosen.size() - 1; i >= 0; --i)
        if (!d.selectedFiles().contains(chosen[i])) chosen.removeAt(i);
    // Names typed into the name box count in the order they were typed (the view's selection follows them in its
    // own order).
    if (auto* box = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        chosen = TImageListModel::TypedOrder(box->text(), d.directory().absolutePath(), chosen);
    Model.Files = chosen;
    return chosen;
}

void TImageListForm::btnAddClick() {
    // Adding needs a list but no selection, whereas inserting and replacing work at the selected
    // image.
    if (!Model.HasList()) return;
    const QStringList files = PickPictures();
    if (files.isEmpty()) return;
    FCurrentImageFolder = QFileInfo(files.last()).absolutePath();
    // Override cursors are stacked by Qt, so this call needs its one restore below; a return put
    // between the two would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool failed = false;
    const QList<QImage> pictures = ReadPictures(files, failed);
    QApplication::restoreOverrideCursor();
    Model.Add(pictures);  // the pictures before an unreadable one stay
}

void TImageListForm::btnInsertClick() {
    if (!Model.ValidSelection()) return;
    const QStringList files = PickPictures();
    if (files.isEmpty()) return;
    FCurrentImageFolder = QFileInfo(files.last()).absolutePath();
    bool failed = false;
    // The argument is read completely before Model.Insert runs, and here too the pictures before
    // an unreadable one are inserted.
    Model.Insert(ReadPictures(files, failed));
}

void TImageListForm::btnReplaceClick() {
    if (!Model.ValidSelection()) return;
    const QStringList files = PickPictures();
    if (files.isEmpty()) return;
    FCurrentImageFolder = QFileInfo(files.first()).absolutePath();
    bool failed = false;
    // Only the first file is read, however many were picked, so the others can raise no error. If
    // it is damaged the list comes back empty and the old image stays.
    const QList<QImage> pictures = ReadPictures(files.mid(0, 1), failed);
    if (!pictures.isEmpty()) Model.Replace(pictures.first());  // read before the old image goes
}

// The format is given to the writer outright. A false can also mean that Qt has no writer for it,
// as when its ico plugin is not installed.
bool TImageListForm::ExportImage(int Index, const QString& Path, bool Icon) const {
    if (Index < 0 || Index >= Model.List.Count()) return false;
    QImageWriter w(Path, Icon ? QByteArrayLiteral("ico") : QByteArrayLiteral("png"));
    return w.write(Model.List.Images[Index]);
}

void TImageListForm::btnSaveImageClick() {
    if (!Model.ValidSelection()) return;
    bool icon = false;
    // The proposed name uses the model's index, which counts from 0: the first image is offered as
    // "Image0.png", in step with the numbers SaveAllImages gives.
    const QString path = PickImageExport(QStringLiteral("Image%1.png").arg(Model.Selected), icon);
    if (path.isEmpty()) return;
    if (!ExportImage(Model.Selected, path, icon))
        ShowError(Text(kOwn, QStringLiteral("44523"), QStringLiteral("The image could not be written to \"%1\".")).arg(QDir::toNativeSeparators(path)));
}

// Writes each image as an icon and as a PNG: three images make six files, from image0.ico and
// image0.png to image2.png. A failure does not end the run; its path is collected and the next
// file is tried, so an empty result means that every file was written.
QStringList TImageListForm::SaveAllImages(const QString& Folder) const {
    QStringList failed;
    const QDir dir(Folder);
    for (int i = 0; i < Model.List.Count(); ++i) {
        for (const bool icon : {true, false}) {
            const QString path = dir.filePath(QStringLiteral("image%1.%2").arg(i).arg(icon ? "ico" : "png"));
            if (!ExportImage(i, path, icon)) failed << QDir::toNativeSeparators(path);
        }
    }
    return failed;
}

void TImageListForm::btnSaveAllImagesClick() {
    if (!Model.ValidSelection()) return;
    const QString folder = PickExportFolder();
    if (folder.isEmpty()) return;
    // The failures are gathered first and shown in one box, a path on each line, instead of a box
    // for each file.
    const QStringList failed = SaveAllImages(folder);
    if (!failed.isEmpty())
        ShowError(Text(kOwn, QStringLiteral("44524"), QStringLiteral("These files could not be written:")) + QLatin1Char('\n') + failed.join(QLatin1Char('\n')));
}
