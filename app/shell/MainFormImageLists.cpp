// The toolbar image lists of the main window: the choice of the image-list file for the monitor's density, the
// scaling list for the sizes between, the fallbacks down to the built-in drawings, the images handed to the
// editors, and the images of the toolbar buttons.
#include "MainForm.h"

#include "DataFolder.h"
#include "ToolbarImageLists.h"
#include "platform/CompletionImages.h"

#include "app/settings/GuiSettings.h"
#include "common/MemIni.h"
#include "platform/ToolbarImages.h"

#include <QFile>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace MainFormImageLists {

// Marks a list that has not been filled from a file: needsLoad asks for a load while a list still
// bears this name or the next one, whatever its height.
const QString kImageListPlaceholder = QStringLiteral("Empty_Toolbar_ImageList12345");
const QString kTempListPlaceholder = QStringLiteral("Empty_Toolbar_ImageList56789");
// Both the default for the ImageListName setting and the set whose files are read when the chosen
// set lacks a suitable one.
const QString kStandardImageSet = QStringLiteral("Std_Images_Toolbar");

// Rounds to the nearest whole pixel, halves away from zero: 125 dpi gives 125 / 96 * 16 = 20.83,
// so 21.
int RoundImageSize(double V) { return int(std::lround(V)); }

// The image of each toolbar control by its name (the editor and user toolbars' "LTB"/"us" twins included).
struct TToolbarButtonImage {
    const char* Control;
    int Index;
};
// Several controls may share one image, but each name should appear once, since a later row for
// the same control would overwrite the earlier one. A name found on no toolbar is skipped by
// ApplyToolbarImages.
const TToolbarButtonImage kToolbarButtonImages[] = {
    {"TBNew", ToolbarImages::New},           {"TBOpen", ToolbarImages::Open},
    {"TBSave", ToolbarImages::Save},         {"TBSaveAll", ToolbarImages::SaveAll},
    {"tbSaveAs", ToolbarImages::SaveAs},     {"tbColumnMode", ToolbarImages::ColumnMode},
    {"TBOptions", ToolbarImages::Options},   {"tbFullScreen", ToolbarImages::FullScreen},
    {"tbWordwrap", ToolbarImages::WordWrap},
    {"tbSpaceTabs", ToolbarImages::SpacesTabs}, {"tbLinebreaks", ToolbarImages::LineBreaks},
    {"usClose", ToolbarImages::Close},       {"usSaveAll", ToolbarImages::SaveAll},
    {"LTBClose", ToolbarImages::Close},      {"LTBInsertMode", ToolbarImages::InsertMode},
    {"LTBColumnMode", ToolbarImages::ColumnMode},
    {"etScriptNew", ToolbarImages::New},     {"etUSOpen", ToolbarImages::Open},
    {"etUSSave", ToolbarImages::Save},       {"etUSSaveAs", ToolbarImages::SaveAs},
};

}  // namespace MainFormImageLists

using namespace MainFormImageLists;

void TMainForm::CreateImageLists() {
    // Makes repeated calls harmless. Both ReadToolbarImageList and OnMemoGetAutoCompleteImages
    // call this, and whichever runs first creates the lists.
    if (ImageList16x16) return;
    ImageList16x16 = new TToolbarImages(this);
    // Filled from built-in drawings without any file, so ReadToolbarImageList can fall back to
    // this list when a read fails.
    ImageList16x16->List = ToolbarImages::Standard(16);
    ImageList16x16->SetName(QStringLiteral("ImageList16x16"));
    ImageList16x16->SetGrayscaleFactor(250);
    scGPImageList = new TToolbarImages(this);
    scGPImageList->SetName(QStringLiteral("scGPImageList"));
    // This list gets no pictures of its own here; showVirtual later gives it a Source and the size
    // to show it at.
    scGPImageList->VirtualSize = 16;
    scGPImageList->SetGrayscaleFactor(240);
    FtmpToolbarImageList = new TToolbarImages(this);
    FtmpToolbarImageList->SetName(kTempListPlaceholder);
    // The completion lists: one picture per kind of entry, also used by the symbol lists; drawn at their first use.
    ImageListMemoAuto16x16 = new TToolbarImages(this);
    ImageListMemoAuto16x16->DrawLater = [] { return CompletionImages::Standard(16); };
    ImageListMemoAuto16x16->SetName(QStringLiteral("ImageListMemoAuto16x16"));
    ImageListMemoAuto32x32 = new TToolbarImages(this);
    ImageListMemoAuto32x32->DrawLater = [] { return CompletionImages::Standard(32); };
    ImageListMemoAuto32x32->SetName(QStringLiteral("ImageListMemoAuto32x32"));
    ImageListMemoAuto24x24 = new TToolbarImages(this);
    ImageListMemoAuto24x24->DrawLater = [] { return CompletionImages::Standard(24); };
    ImageListMemoAuto24x24->SetName(QStringLiteral("ImageListMemoAuto24x24"));
    scGPImageListAuto = new TToolbarImages(this);
    scGPImageListAuto->SetName(QStringLiteral("scGPImageListAuto"));
    // Scales from the 32-pixel pictures; the size of 16 is only a start and is set again in
    // OnMemoGetAutoCompleteImages before the list is handed out.
    scGPImageListAuto->Source = ImageListMemoAuto32x32;
    scGPImageListAuto->VirtualSize = 16;
    auto* first = new TToolbarImages(this);
    first->SetName(kImageListPlaceholder);
    // The placeholder name makes the first ReadToolbarImageList load a file into this list.
    FToolbarImageList.Images = first;
}

bool TMainForm::ReadToolbarImageList(int NewDpi, bool AChanged) {
    if (!SettingsIni) return false;
    CreateImageLists();
    // Another chosen set loads over the list in force even at an unchanged size (a list of the same size would
    // otherwise count as loaded and the choice would wait for a restart).
    if (SettingsIni->ReadString(QStringLiteral("Customize"), QStringLiteral("ImageListName"), kStandardImageSet) !=
        FToolbarImageList.Name)
        AChanged = true;
    // Pointer, size and name are all noted, because a load may refill the same object, and then
    // the pointer alone would show no change.
    const TToolbarImages* before = FToolbarImageList.Images;
    const int beforeSize = FToolbarImageList.ImageSize;
    const QString beforeName = FToolbarImageList.Images ? FToolbarImageList.Images->Name() : QString();
    const int dpi = NewDpi > 0 ? NewDpi : MonitorDPI();
    // 1.
    const int d = RoundImageSize(dpi * GuiSettings::ImageScaling(*SettingsIni) / 100.0);
    // Frees a loaded list that is not one of the window's own lists.
    auto release = [this](TToolbarImages* List) {
        // Uses deleteLater because the pointer has been handed to editors through
        // OnMemoGetToolbarImages; the object lives on until control returns to the event loop.
        if (List && List != ImageList16x16 && List != FtmpToolbarImageList && List != scGPImageList) List->deleteLater();
    };
    auto showVirtual = [this, &release](TToolbarImages* Source, int Size) {
        // Source must be one of the window's own lists, which release() spares; otherwise the
        // release below could free the very list that is being scaled.
        scGPImageList->Source = Source;
        scGPImageList->VirtualSize = Size;
        if (FToolbarImageList.Images != scGPImageList) release(FToolbarImageList.Images);
        FToolbarImageList.Images = scGPImageList;
    };
    try {
        // 2. A fresh list takes the place of the scaling list; the built-in list is never loaded over.
        if (!FToolbarImageList.Images || FToolbarImageList.Images == scGPImageList ||
            FToolbarImageList.Images == ImageList16x16) {
            // While the scaling list is in force, each call starts with such a fresh list. At d =
            // 168 with the 32-pixel pictures already loaded, it is released again by showVirtual,
            // the scaling list returns, and no change is reported.
            auto* fresh = new TToolbarImages(this);
            fresh->SetName(kImageListPlaceholder);
            FToolbarImageList.Images = fresh;
        }
        // 3.
        FImagelistName = SettingsIni->ReadString(QStringLiteral("Customize"), QStringLiteral("ImageListName"), kStandardImageSet);
        const QString folder = GetUserDataFolder() + QStringLiteral("/ImageLists/");
        // Both %1 take the size, as in "Std_Images_Toolbar32x32.bin". arg() works on the literal
        // alone, so a percent sign in a set's name is left as it is.
        auto file = [&](const QString& Set, int Size) { return folder + Set + QStringLiteral("%1x%1.bin").arg(Size); };
        const QString f16 = file(FImagelistName, 16);
        auto load = [this](const QString& Path, TToolbarImages* Into) {
            // Noted before the read, so a path whose read throws is in the list too.
            FImageListFilesRead.append(Path);
            ImageListFile::ReadFile(Path, Into->List);
        };
        auto needsLoad = [AChanged](const TToolbarImages* List, int Size) {
            return AChanged || List->Name() == kImageListPlaceholder || List->Name() == kTempListPlaceholder ||
                   List->Height() != Size;
        };
        // 4.
        if (d >= 168 && !(d >= 192 && d < 200)) {
            // Reached for d from 168 to 191 and from 200 up, where the pictures are scaled from
            // the 32-pixel file. The temporary list may still hold a 16-pixel set from the branch
            // below; the height test then forces a new load.
            if (needsLoad(FtmpToolbarImageList, 32)) {
                if (QFile::exists(file(FImagelistName, 32))) load(file(FImagelistName, 32), FtmpToolbarImageList);
                else if (QFile::exists(f16)) load(f16, FtmpToolbarImageList);
                else load(file(kStandardImageSet, 32), FtmpToolbarImageList);
            }
            // The size follows d: 168 gives 28 pixels and 240 gives 40.
            showVirtual(FtmpToolbarImageList, RoundImageSize(d / 96.0 * 16));
        } else if (d >= 120) {
            // The branch above has taken 168 to 191, so 192 to 199 gives 32, 144 to 167 gives 24
            // and 120 to 143 gives 20.
            const int size = d >= 192 ? 32 : d >= 144 ? 24 : 20;
            if (needsLoad(FToolbarImageList.Images, size)) {
                if (QFile::exists(file(FImagelistName, size))) {
                    load(file(FImagelistName, size), FToolbarImageList.Images);
                } else if (QFile::exists(f16)) {
                    // The chosen set has no file of this size, so its 16-pixel pictures are scaled
                    // up in preference to showing the standard set.
                    load(f16, FtmpToolbarImageList);
                    showVirtual(FtmpToolbarImageList, size);
                } else {
                    load(file(kStandardImageSet, size), FToolbarImageList.Images);
                }
            }
        } else if (needsLoad(FToolbarImageList.Images, 16)) {
            if (QFile::exists(f16)) load(f16, FToolbarImageList.Images);
            else load(file(kStandardImageSet, 16), FToolbarImageList.Images);
        }
    } catch (const Exception&) {
        // 5. Silently the built-in images, scaled to the monitor from 120 dpi on.
        if (d >= 120) {
            showVirtual(ImageList16x16, RoundImageSize(MonitorDPI() / 96.0 * 16));
        } else {
            release(FToolbarImageList.Images);
            // The next call replaces this list with a fresh one and tries the files again. If that
            // fails too, the same built-in list returns and counts as unchanged.
            FToolbarImageList.Images = ImageList16x16;
        }
    }
    // 6.
    TToolbarImages* list = FToolbarImageList.Images;
    list->SetGrayscaleFactor(250);
    if (TToolbarImages* loaded = const_cast<TToolbarImages*>(list->Loaded())) loaded->List.GrayscaleFactor = 250;
    // Holds the chosen set even when a fallback is shown, so the comparison at the top of the
    // method reacts to a new choice and not to a missing file.
    FToolbarImageList.Name = FImagelistName;
    FToolbarImageList.Dpi = dpi;
    // An empty list reports no height and is recorded as 16.
    FToolbarImageList.ImageSize = list->Height() > 0 ? list->Height() : 16;
    const bool changed = AChanged || list != before || FToolbarImageList.ImageSize != beforeSize || list->Name() != beforeName;
    if (changed) ApplyToolbarImages();
    return changed;
}

void TMainForm::ApplyToolbarImages() {
    TToolbarImages* list = FToolbarImageList.Images;
    if (!list) return;
    // Any of these bars may be null, hence the test inside the loop.
    for (QToolBar* bar : {ToolBar, ElToolbar1, ToolBarGeneral, ToolbarScript}) {
        if (!bar) continue;
        for (const TToolbarButtonImage& b : kToolbarButtonImages) {
            auto* button = bar->findChild<QToolButton*>(QString::fromLatin1(b.Control));
            if (!button) continue;
            const QIcon icon = ToolbarImage(b.Index);
            // Without a picture for the index, the button keeps its present icon and style.
            if (icon.isNull()) continue;
            button->setProperty("ImageIndex", b.Index);
            // A tool button takes its icon from its default action whenever that action changes,
            // so the action needs the new icon too; otherwise the old one would come back.
            if (QAction* a = button->defaultAction()) a->setIcon(icon);
            button->setIcon(icon);
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
    }
    ApplyToolImages();
}

bool TMainForm::OwnImageSetInForce() const {
    // Judges by the chosen name alone, which is set before any file is read, so it can be true
    // while built-in images are shown.
    return !FImagelistName.isEmpty() && FImagelistName != kStandardImageSet;
}

// Unlike the completion handler below, this does not create the lists. The pointer handed out is
// the list now in force, and a later ReadToolbarImageList may replace and release it.
void TMainForm::OnMemoGetToolbarImages(QObject*, QObject*& Images) { Images = FToolbarImageList.Images; }

void TMainForm::OnMemoGetAutoCompleteImages(QObject*, QObject*& Images) {
    CreateImageLists();
    const int p = MonitorDPI();
    // From 192 to 239 dpi the 32-pixel list is used unscaled, and below 120 the 16-pixel one. The
    // other densities scale the 32-pixel pictures: 120 gives 20, 144 gives 24 and 240 gives 40.
    if (p >= 240 || (p >= 120 && p <= 191)) {
        scGPImageListAuto->VirtualSize = RoundImageSize(p / 96.0 * 16);
        Images = scGPImageListAuto;
    } else if (p >= 192) {
        Images = ImageListMemoAuto32x32;
    } else {
        Images = ImageListMemoAuto16x16;
    }
}
