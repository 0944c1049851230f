// View modes of the editor control (binary, hex, compare) and the editor-configuration values it applies.
#include "QvMemoControl/control/paint/QvMemoPaint.h"
#include "QvHexViewIntf.h"

#include "QvMemoControl/analysis/bkthread.h"
#include "platform/AnsiCodePage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
// The compare-mode annotation bar: its painting and clicks are the editor's.
class TQvAnnotationBar : public QWidget {
public:
    TQvAnnotationBar(QWidget* parent, TQvCustomMemo* memo) : QWidget(parent), FMemo(memo) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (FMemo) FMemo->AnnotationBarPaint(this);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (FMemo) FMemo->AnnotationPanelBarClick(this, e->position().toPoint());
    }

private:
    QPointer<TQvCustomMemo> FMemo;
};
}  // namespace

void TQvCustomMemo::SetBinaryMode(bool value)
{
    SetBinaryModeField(value);
    if (!value) return;
    // The thread is stopped and joined here, so no pass of it runs on while the text turns into raw rows.
    StopBackgroundThread(true);
    SuspendThread(true);
    FOverwrite = false;
    FIndentWrappedLines = false;
    FRightMargin = 80;
    SetWrapAtRightMargin(true);
    SetHardWrapAtRightMargin(false);
    if (!FWordWrap)
        SetWordWrap(true);
    else
        DoWrap(true);
    Store().SetCodePage(std::uint32_t(AnsiCodePage::SystemAnsiCodePage()));
}

void TQvCustomMemo::SetHexView(bool value)
{
    if (value == FHexView) return;
    if (value) {
        FHexHaltedBefore = FHaltBkThread;
        SuspendThread(true);
    }
    SetHexViewField(value);
    FScanHost.FHexView = value;
    FTopLine = 0;
    FRealTopLine = 0;
    if (value) {
        FLeftCol = 0;
        if (FSbHorz->isVisibleTo(this)) FSbHorz->setValue(0);
    }
    if (value && FHexIntf) FHexIntf->SwitchedOn();
    ResizeScrollBars(false, 0);
    FOffsetScrollMode = osmNotAllow;
    FLetRefresh = true;
    Invalidate();
    DestroyCaret();
    if (!value) {
        // The hex caret or selection goes back to the text; the text painter draws its own picture again.
        if (FHexIntf) FHexIntf->SwitchedOff();
        if (FPaint) FPaint->PictureValid = false;
        ResizeScrollBars(false, 0);
        SetCurY(FCurY);
        if (!FHexHaltedBefore) SuspendThread(false);
        if (hasFocus()) MakeCaret();
    }
}

void TQvCustomMemo::SetTextDiffMode(bool value)
{
    FTextDiffMode = value;
    FBkState.TextDiffMode = value;
    if (value) {
        if (FAnnotationPanel) {
            FHasAnnotationPanel = true;
            return;
        }
        FHasAnnotationPanel = false;
        QWidget* parent = parentWidget();
        // Without a parent of its own the hidden bar belongs to the editor, so that it goes with it.
        auto* bar = new TQvAnnotationBar(parent ? parent : this, this);
        bar->setAutoFillBackground(false);
        bar->setGeometry(x() + width(), y(), 20, height());
        bar->setVisible(parent != nullptr);
        FAnnotationPanel = bar;
        return;
    }
    if (!FHasAnnotationPanel && FAnnotationPanel) {
        try {
            FAnnotationPanel->hide();
            FAnnotationPanel->setParent(nullptr);
            FAnnotationPanel->deleteLater();
        } catch (...) {
        }
        FAnnotationPanel = nullptr;
    }
}

// ---- editor configuration ----

void TQvCustomMemo::ClearEditorConfigProperties()
{
    FEdCfg_Charset.clear();
    FEdCfg_EndOfLine.clear();
    FEdCfg_IndentStyle.clear();
    FEdCfg_InsertFinalNewline.clear();
    FEdCfg_TrimTrailingWhitespace.clear();
    FEdCfg_IndentSize = -1;
    FEdCfg_TabWidth = -1;
}

void TQvCustomMemo::SetEdCfg_IndentSize(int v)
{
    // The indentation step (Tab with spaces, indent and unindent); a tab's width is tab_width's.
    FEdCfg_IndentSize = v;
}

void TQvCustomMemo::SetEdCfg_TabWidth(int v)
{
    FEdCfg_TabWidth = v;
    if (v >= 1) ApplyTabSizeField(v);
}

void TQvCustomMemo::ApplyTabSizeField(int v)
{
    FTabSize = v;
    FScanHost.FTabSize = v;
    FMetrics.SetTabSize(v);
}

void TQvCustomMemo::SetEdCfg_IndentStyle(const QString& v)
{
    FEdCfg_IndentStyle = v;
    if (v.isEmpty()) return;
    FTabAsSpaces = v != QLatin1String("tab");
    if (!FTabAsSpaces) FPreserveTab = true;
}

void TQvCustomMemo::SetEdCfg_InsertFinalNewline(const QString& v)
{
    FEdCfg_InsertFinalNewline = v;
    if (!v.isEmpty()) FInsertFinalNewline = v == QLatin1String("true");
}

void TQvCustomMemo::SetEdCfg_TrimTrailingWhitespace(const QString& v)
{
    FEdCfg_TrimTrailingWhitespace = v;
    if (!v.isEmpty()) FSaveWithoutTrailingSpaces = v == QLatin1String("true");
}

void TQvCustomMemo::SetInsertFinalNewline(bool value)
{
    FInsertFinalNewline = FEdCfg_InsertFinalNewline.isEmpty() ? value : FEdCfg_InsertFinalNewline == QLatin1String("true");
}

void TQvCustomMemo::SetSaveWithoutTrailingSpaces(bool value)
{
    if (FEdCfg_TrimTrailingWhitespace == QLatin1String("true"))
        FSaveWithoutTrailingSpaces = true;
    else if (FEdCfg_TrimTrailingWhitespace == QLatin1String("false"))
        FSaveWithoutTrailingSpaces = false;
    else
        FSaveWithoutTrailingSpaces = value;
}

void TQvCustomMemo::SetTabOptions(bool bPreserve, bool bAsSpaces)
{
    FPreserveTab = bPreserve;
    if (!FEdCfg_IndentStyle.isEmpty()) bAsSpaces = FEdCfg_IndentStyle != QLatin1String("tab");
    FTabAsSpaces = bAsSpaces;
    if (!FTabAsSpaces) FPreserveTab = true;
}
