// The settings bracket: many property writes, one re-measure per font, one layout and one line-layout pass.
#include "QvMemo.h"

void TQvCustomMemo::EndSettingsUpdate()
{
    if (FSettingsDepth == 0 || --FSettingsDepth > 0) return;
    const int count = FSettingsFontCount;
    FSettingsFontCount = 0;
    const bool resize = FSettingsResize;
    FSettingsResize = false;
    if (FClosing) return;
    // Each waiting font is measured as the font the editor draws with, in the order the fonts were changed, so
    // that the last one changed is the one in effect; the editor's own alternative-font switch is kept.
    // The marks that hold pixel positions are dropped only when the font in effect differs from the one before:
    // measuring the other font on the way is no change of the document's font.
    auto sizeOf = [](const QFont& f) { return f.pixelSize() > 0 ? f.pixelSize() : f.pointSize(); };
    const QString oldName = FMetrics.Font().family();
    const int oldSize = sizeOf(FMetrics.Font());
    const bool useAlt = FUseAltFont;
    FSettingsReplay = true;
    for (int i = 0; i < count; ++i) {
        FUseAltFont = FSettingsFonts[i] == 1;
        FontChanged();
    }
    FSettingsReplay = false;
    FUseAltFont = useAlt;
    if (count > 0 && (oldName != FMetrics.Font().family() || oldSize != sizeOf(FMetrics.Font()))) {
        if (Lines()) Lines()->ClearSSA();
        SetUpdateFolding(true);
    }
    if (resize) ResizeEditor();
    LinesChanged(true, false, false);
}
