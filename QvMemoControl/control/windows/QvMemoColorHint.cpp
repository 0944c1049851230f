// The mouse rest over the text: the colour popup for a colour literal, else the host's hover request (the
// language server), else the help-insight hint.
#include "ColorHint.h"

#include "QvMemoControl/control/QvMemo.h"
#include "platform/ColorMath.h"

#include <QGuiApplication>
#include <QLabel>

namespace {

bool AlphaKind(TColorType t) { return t == clrRGBA || t == clrHSVA || t == clrHSLA || t == clrHTMLA; }

}  // namespace

void TQvCustomMemo::HideColorHint()
{
    if (FColorHint && FColorHint->isVisible()) FColorHint->hide();
}

void TQvCustomMemo::ShowColorHint()
{
    if ((FColorHint && FColorHint->isVisible()) || FClosing) return;
    const QRect area = EditorRect(true, -1);
    if (!area.contains(FX, FY)) return;
    if (QGuiApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton)) return;
    if (!HasFocus()) return;
    int found = 0x1FFFFFFF;
    if (FEnableColorHint && FCellSize.H > 0 && LineCount() > 0) {
        const int row = (FY - area.top()) / FCellSize.H;
        int line = row >= LineCount() ? LineCount() - 1 : GetLineFromRow(row, false);
        line = std::min(line, LineCount() - 1);
        const int px = FLeftCol * FCellSize.W + FX - area.left();
        if (line >= 0 && px >= 0) {
            int col = CharXFromLineAndPixel(line, px);
            // The character under the pointer counts as the one left of the position, so that resting on a
            // literal's first character finds it too.
            if (col >= 0 && col < LineLength(line) && TextLength(line, col) <= px) ++col;
            if (col >= 0) found = GetColorAtXY(col, line, FColorHintInfo);
        }
    }
    if (found != 0x1FFFFFFF) {
        if (!FColorHint) FColorHint = new TColorHintForm(this);
        TColorHintForm& f = *FColorHint;
        const TColorHintInfo& ci = FColorHintInfo;
        const QString sep = ci.SpaceAfterComma ? QStringLiteral(", ") : QStringLiteral(",");
        const TColor c = TColor(found);
        const TColor bk = ResolvedColor(FBkColor);
        f.SetSwatchColor(ColorToQColor(ci.Alpha >= 255 ? c : BlendColors(c, bk, ci.Alpha)));
        for (QLabel* l : f.NotationLabels()) TColorHintForm::SetClickable(l, true);
        switch (ci.TypeUnderCursor) {
        case clrRGB:
        case clrRGBA: TColorHintForm::SetClickable(f.lblRGB, false); break;
        case clrHSV:
        case clrHSVA: TColorHintForm::SetClickable(f.lblHSV, false); break;
        case clrHSL:
        case clrHSLA: TColorHintForm::SetClickable(f.lblHSL, false); break;
        case clrHTML: TColorHintForm::SetClickable(f.lblWeb, false); break;
        case clrHTMLName: TColorHintForm::SetClickable(f.lblHTMLName, false); break;
        default: break;
        }
        const bool a = AlphaKind(ci.TypeUnderCursor);
        const QString n = QStringLiteral("%1");
        f.lblWeb->setText(ci.HTML_Hex.toLower());
        f.lblHTMLName->setText(ci.HTML_Name);
        f.lblDec->setText(QString::number(found));
        f.lblRGB->setText((a ? QStringLiteral("rgba(") : QStringLiteral("rgb(")) + n.arg(ci.RGB_Red) + sep +
                          n.arg(ci.RGB_Green) + sep + n.arg(ci.RGB_Blue) + (a ? sep + ci.RGB_Alpha : QString()) +
                          u')');
        f.lblHSV->setText((a ? QStringLiteral("hsva(") : QStringLiteral("hsv(")) + n.arg(ci.HSV_Hue) + sep +
                          n.arg(ci.HSV_Sat) + u'%' + sep + n.arg(ci.HSV_Val) + u'%' +
                          (a ? sep + ci.HSV_Alpha : QString()) + u')');
        f.lblHSL->setText((a ? QStringLiteral("hsla(") : QStringLiteral("hsl(")) + n.arg(ci.HSL_Hue) + sep +
                          n.arg(ci.HSL_Sat) + u'%' + sep + n.arg(ci.HSL_Lum) + u'%' +
                          (a ? sep + ci.HSL_Alpha : QString()) + u')');
        f.FormShow();
        if (FClosing) return;
        // The bottom edge 2 pixels below the mouse and the left edge 50 pixels left of it, kept inside the editor
        // as the popup is a child of it.
        const int left = std::clamp(FX - 50, 0, std::max(0, width() - f.width()));
        const int top = std::clamp(FY - f.height() + 2, 0, std::max(0, height() - f.height()));
        f.move(left, top);
        f.show();
        f.raise();
        if (HasDebugWrite()) {
            // The mouse position the popup was placed for: one shown for an earlier rest is hidden again by the
            // move that follows, and its places are stale.
            const QPoint rgb = f.lblRGB->mapTo(window(), f.lblRGB->rect().center());
            const QPoint mouse = mapTo(window(), QPoint(FX, FY));
            DebugWrite(QStringLiteral("ShowColorHint() - Shown: %1 %2 | RGB at %3,%4 | mouse at %5,%6")
                           .arg(f.lblWeb->text(), f.lblRGB->text())
                           .arg(rgb.x())
                           .arg(rgb.y())
                           .arg(mouse.x())
                           .arg(mouse.y()),
                       false);
        }
        return;
    }
    if (OnHoverRequest && IsWordAtMouseCursor()) {
        bool answered = false;
        OnHoverRequest(this, answered);
        if (answered) return;
    }
    if (FEnableCodeHint || FEnableImageHint) ShowHelpInsightHint(QString(), false, false, nullptr);
}
