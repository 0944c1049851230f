// Document tab backgrounds: the clipboard-capture gradient, the colour groups of [TabColors] by file extension
// or folder, and the tabs of the other tab groups, whose active tab is mixed with the first group's colours.
#include "MainForm.h"
#include "MainFormHelper.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/documents/TabGroups.h"
#include "app/themes/TabColors.h"
#include "common/MemIni.h"
#include "platform/ColorMath.h"

namespace {

TColor ToColor(const QColor& C, TColor Fallback) { return C.isValid() ? QColorToColor(C) : Fallback; }

// The extension with its dot as the file name has it (".txt"); empty without one.
QString ExtensionOf(const QString& Path) {
    const QString name = Path.mid(Path.lastIndexOf(u'/') + 1);
    const int dot = int(name.lastIndexOf(u'.'));
    return dot < 0 ? QString() : name.mid(dot);
}

}  // namespace

void TMainFormHelper::GetInactiveTabColor(const QString& Ext, const QString& Path, TColor& Top, TColor& Bottom,
                                          bool& Override) {
    auto* form = static_cast<TMainForm*>(parent());
    const TDocumentTabLook& look = form->Documents()->GetPageControlFromIndex(0)->DocumentTabBar()->Look();
    const TColor inactive = ToColor(look.Face, ColorToRGB(clBtnFace));
    if (!SettingsIni) {
        Override = false;
        Top = Bottom = inactive;
        return;
    }
    Themes::LookupTabColor(*SettingsIni, TabColorsEnabled, inactive, Ext, Path, Top, Bottom, Override);
}

bool TMainForm::DrawEditorTabBackground(int PageIndex, int TabGroup, QColor& From, QColor& To) {
    if (!FDocuments || FDocuments->FIsCreatingNewDocument) return false;
    TQvDocumentMemo* memo = FDocuments->GetMemoControl(PageIndex, TabGroup);
    if (!memo) return false;
    if (memo->CaptureClipboard()) {
        // The capture colours as the settings applier took them from the theme.
        From = ColorToQColor(FCaptureClipTabColor);
        To = ColorToQColor(FCaptureClipTabColorTo);
        return true;
    }
    TPageControl* group = FDocuments->GetPageControlFromIndex(TabGroup);
    const bool activeTab = group && group->ActivePageIndex() == PageIndex;
    const bool otherGroup = TabGroup != FDocuments->ActiveDocumentView();
    const bool enabled = FHelper->TabColorsEnabled;
    if (!enabled && !otherGroup) return false;
    TColor top = 0, bottom = 0;
    bool override = false;
    const QString path = memo->FilePath();
    FHelper->GetInactiveTabColor(ExtensionOf(path), path, top, bottom, override);
    if (activeTab && otherGroup) {
        const TDocumentTabLook& first = FDocuments->GetPageControlFromIndex(0)->DocumentTabBar()->Look();
        const TColor active = ToColor(first.Active, ColorToRGB(clWindow));
        top = BlendColorsPercent(top, active, 50);
        bottom = BlendColorsPercent(bottom, ToColor(first.ActiveTo, active), 50);
    }
    if (enabled && activeTab && !override) return false;
    From = ColorToQColor(top);
    To = ColorToQColor(bottom);
    return true;
}
