// The status bar: the painted panels, their signal colours, the click rule, the two popups, and the texts of
// panels 3 to 5 with the two editor modes they switch.
#include "MainForm.h"
#include "app/documents/DocumentMemo.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QHelpEvent>
#include <QToolTip>

#include <cmath>

namespace {

constexpr std::array<int, 8> kDesignWidths{2, 120, 100, 120, 100, 100, 250, 50};

}  // namespace

QColor StatusPanelColor(int Index, const TStatusPanelState& S) {
    switch (Index) {
    case 3: return S.InternalClipboard ? QColor(120, 30, 70) : QColor();
    case 4:
        if (S.Memo && S.Compare) return QColor(120, 20, 20);
        if (S.Memo && S.Overwrite) return QColor(30, 70, 120);
        return QColor();
    case 5:
        if (S.Memo && S.MultiCaret) return QColor(80, 20, 120);
        if (S.ColumnChecked) return QColor(30, 120, 40);
        return QColor();
    default: return QColor();
    }
}

int StatusPanelAt(const std::array<int, 8>& Widths, int BarWidth, int X) {
    int right = 0;
    for (int i = 0; i < 8; ++i) {
        right += Widths[std::size_t(i)];
        if (i == 7) right = BarWidth - 20;
        if (right > X) return i;
    }
    return -1;
}

TStatusPanels::TStatusPanels(QWidget* Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("StatusBar"));
    SetDpi(96);
}

void TStatusPanels::SetDpi(int Dpi) {
    for (std::size_t i = 0; i < 8; ++i) FWidths[i] = int(std::lrint(kDesignWidths[i] * Dpi / 96.0));
    Widen6();
    update();
}

void TStatusPanels::SetText(int Panel, const QString& Text) {
    if (Panel < 0 || Panel > 7 || FTexts[std::size_t(Panel)] == Text) return;
    FTexts[std::size_t(Panel)] = Text;
    if (Panel == 6) Widen6();
    update();
}

QString TStatusPanels::Text(int Panel) const { return Panel >= 0 && Panel < 8 ? FTexts[std::size_t(Panel)] : QString(); }

void TStatusPanels::Widen6() {
    // A caret text wider than its panel widens it for good.
    QFont f = font();
    f.setPointSizeF(QApplication::font().pointSizeF());
    const int w = QFontMetrics(f).horizontalAdvance(FTexts[6]);
    if (w > FWidths[6]) FWidths[6] = w + 6;
}

void TStatusPanels::SetWidths(const std::array<int, 8>& Widths) {
    if (Widths == FWidths) return;
    FWidths = Widths;
    update();
}

int TStatusPanels::TextWidth(const QString& Text) const {
    QFont f = font();
    f.setPointSizeF(QApplication::font().pointSizeF());
    return QFontMetrics(f).horizontalAdvance(Text);
}

bool TStatusPanels::event(QEvent* Event) {
    if (Event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(Event);
        const QString hint = OnMouseEnter ? OnMouseEnter(help->pos()) : QString();
        if (hint.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), QString(hint).replace(u'\r', u'\n'), this);
        return true;
    }
    return QWidget::event(Event);
}

void TStatusPanels::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    if (OnResize) OnResize();
}

QRect TStatusPanels::PanelRect(int Panel) const {
    int left = 0;
    for (int i = 0; i < Panel && i < 8; ++i) left += FWidths[std::size_t(i)];
    return QRect(left, 0, PanelWidth(Panel), height());
}

QSize TStatusPanels::sizeHint() const {
    int w = 0;
    for (int x : FWidths) w += x;
    return QSize(w, fontMetrics().height() + 6);
}

void TStatusPanels::SetSimplePanel(bool Value) {
    if (FSimplePanel == Value) return;
    FSimplePanel = Value;
    update();
}

void TStatusPanels::SetSimpleText(const QString& Text) {
    FSimpleText = Text;
    if (FSimplePanel) update();
}

void TStatusPanels::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QFont f = font();
    f.setPointSizeF(QApplication::font().pointSizeF());
    f.setBold(false);
    f.setItalic(false);
    p.setFont(f);
    const QColor textColor = palette().color(QPalette::WindowText);
    if (FSimplePanel) {
        p.fillRect(rect(), palette().color(QPalette::Window));
        p.setPen(textColor);
        p.drawText(rect().adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FSimpleText);
        return;
    }
    for (int i = 1; i < 8; ++i) {
        const QRect r = PanelRect(i);
        const QRect textRect = r.adjusted(2, 0, 0, 0);
        QString text = FTexts[std::size_t(i)];
        if (i == 3) text.remove(u'&');
        const QColor signal = PanelColor ? PanelColor(i) : QColor();
        if (signal.isValid()) {
            p.fillRect(textRect, signal);
            p.setPen(Qt::white);
        } else {
            p.fillRect(r, palette().color(QPalette::Window));
            p.setPen(textColor);
        }
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        // The divider between panels.
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(r.right(), r.top() + 2, r.right(), r.bottom() - 2);
    }
}

void TStatusPanels::mouseReleaseEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton && OnClick) OnClick(Event->position().toPoint());
}

// ---- the main window's part

void TMainForm::BuildStatusBar() {
    statusBar()->setSizeGripEnabled(false);
    statusBar()->setContentsMargins(0, 0, 0, 0);
    FStatusBar = new TStatusPanels(statusBar());
    statusBar()->addWidget(FStatusBar, 1);
    FStatusBar->PanelColor = [this](int Panel) { return StatusPanelColor(Panel); };
    FStatusBar->OnClick = [this](const QPoint& Pos) { StatusBarClick(Pos); };
    FStatusBar->OnMouseEnter = [this](const QPoint& Pos) { return StatusBarMouseEnter(Pos); };
    FStatusBar->OnResize = [this] { StatusBarResize(); };
    popStatusbarFileFormat = new QMenu(this);
    popStatusbarFileFormat->setObjectName(QStringLiteral("popStatusbarFileFormat"));
    popStatusbarEncoding = new QMenu(this);
    popStatusbarEncoding->setObjectName(QStringLiteral("popStatusbarEncoding"));
}

QColor TMainForm::StatusPanelColor(int Index) const {
    TStatusPanelState s;
    const QAction* clip0 = MenuItem(QStringLiteral("EditClip0"));
    s.InternalClipboard = clip0 && !clip0->isChecked();
    TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    s.Memo = memo && memo != FDocuments->FActiveExternalMemo;
    if (memo) {
        s.Compare = memo->TextDiffMode();
        s.MultiCaret = memo->MultiEditMode();
    }
    s.Overwrite = FDocuments && FDocuments->FOverwriteMode;
    const QAction* block = MenuItem(QStringLiteral("EditBlockSelect"));
    s.ColumnChecked = block && block->isChecked();
    return ::StatusPanelColor(Index, s);
}

void TMainForm::StatusbarChanged() {
    if (!FDocuments || !FStatusBar) return;
    TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
    if (!pc || pc->PageCount() == 0) return;
    TQvDocumentMemo* memo = FDocuments->GetMemoControl();
    if (!memo || memo == FDocuments->FActiveExternalMemo) return;
    if (memo->TextDiffMode()) FStatusBar->SetText(4, LanguageText(QStringLiteral("Misc"), QStringLiteral("425"), QStringLiteral("Compare")));
    else if (memo->Overwrite()) FStatusBar->SetText(4, LanguageText(QStringLiteral("Misc"), QStringLiteral("127"), QStringLiteral("Overwrite")));
    else FStatusBar->SetText(4, LanguageText(QStringLiteral("Misc"), QStringLiteral("126"), QStringLiteral("Insert")));
    QString row = LanguageText(QStringLiteral("Misc"), QStringLiteral("128"), QStringLiteral("Row"));
    if (memo->MultiEditMode()) row += QStringLiteral(" (%1)").arg(memo->MultiCursorList().size() + 1);
    else if (memo->ColumnMode()) row = LanguageText(QStringLiteral("Misc"), QStringLiteral("129"), QStringLiteral("Column"));
    FStatusBar->SetText(5, row);
    QString clip;
    for (int i = 1; i < 6; ++i) {
        const QAction* a = MenuItem(QStringLiteral("EditClip%1").arg(i));
        if (a && a->isChecked()) clip = a->text();
    }
    const QAction* clip0 = MenuItem(QStringLiteral("EditClip0"));
    // SetText repaints only a panel whose text changed: this runs at every idle moment, and a repaint requested
    // here would wake the event loop into the next idle pass, round and round.
    FStatusBar->SetText(3, clip0 && clip0->isChecked() ? QString() : clip);
    StatusBarResize();
}

void TMainForm::StatusBarClick(const QPoint& Pos) {
    if (!FStatusBar) return;
    switch (StatusPanelAt(FStatusBar->Widths(), FStatusBar->width(), Pos.x())) {
    case 0:
        if (OnTogglePanels) OnTogglePanels(Qt::AlignLeft);
        break;
    case 1: ShowStatusbarFileFormatPopup(Pos); break;
    case 4: InsertModeActionExecute(); break;
    case 5: EditBlockSelectClick(); break;
    case 7: ShowStatusbarEncodingPopup(Pos); break;
    default:
        // The right end of the bar: the right panel group.
        if (Pos.x() >= FStatusBar->width() - 20 && OnTogglePanels) OnTogglePanels(Qt::AlignRight);
        break;
    }
}

namespace {

// Fills Popup once with copies of the sources' items (each copy triggering its original), then checks the
// copy at the place of the first checked item of the first source.
void FillStatusPopup(QMenu* Popup, const QList<QMenu*>& Sources) {
    if (Popup->isEmpty()) {
        for (QMenu* source : Sources) {
            if (!source) continue;
            if (!Popup->isEmpty()) Popup->addSeparator();
            for (QAction* original : source->actions()) {
                if (original->isSeparator()) continue;
                QAction* copy = Popup->addAction(original->text());
                copy->setObjectName(original->objectName());
                copy->setCheckable(original->isCheckable());
                copy->setEnabled(original->isEnabled());
                QObject::connect(copy, &QAction::triggered, original, [original] { original->trigger(); });
            }
        }
    }
    if (Sources.isEmpty() || !Sources.first()) return;
    const QList<QAction*> items = Sources.first()->actions();
    for (int i = 0; i < items.size(); ++i) {
        if (!items.at(i)->isChecked()) continue;
        if (i < Popup->actions().size()) Popup->actions().at(i)->setChecked(true);
        break;
    }
}

}  // namespace

void TMainForm::ShowStatusbarFileFormatPopup(const QPoint& Pos) {
    if (QMenu* format = Menu(QStringLiteral("FormatMenu"))) TopMenuClick(format);  // the checks follow the document
    FillStatusPopup(popStatusbarFileFormat, {Menu(QStringLiteral("mFormatFileFormat"))});
    const QPoint at = FStatusBar->mapToGlobal(Pos);
    if (OnPopup) OnPopup(popStatusbarFileFormat, at);
    else popStatusbarFileFormat->popup(at);
}

void TMainForm::ShowStatusbarEncodingPopup(const QPoint& Pos) {
    if (QMenu* format = Menu(QStringLiteral("FormatMenu"))) TopMenuClick(format);
    FillStatusPopup(popStatusbarEncoding, {Menu(QStringLiteral("ConvertEncoding")), Menu(QStringLiteral("ViewCodePage"))});
    const QPoint at = FStatusBar->mapToGlobal(Pos);
    if (OnPopup) OnPopup(popStatusbarEncoding, at);
    else popStatusbarEncoding->popup(at);
}

void TMainForm::InsertModeActionExecute() {
    if (!FDocuments) return;
    TQvDocumentMemo* memo = FDocuments->GetMemoControl();
    if (memo && memo->TextDiffMode()) {
        ExitCompareMode(memo);
    } else {
        FDocuments->FOverwriteMode = !FDocuments->FOverwriteMode;
        if (memo) memo->SetOverwrite(FDocuments->FOverwriteMode);
    }
    StatusbarChanged();
}

void TMainForm::EditBlockSelectClick() {
    QAction* item = MenuItem(QStringLiteral("EditBlockSelect"));
    if (!item || !FDocuments) return;
    // A menu or toolbar trigger has flipped the check already; a status-bar click has not.
    if (item->isChecked() == FDocuments->FColumnSelect) item->setChecked(!item->isChecked());
    FDocuments->FColumnSelect = item->isChecked();
    if (TQvDocumentMemo* memo = FDocuments->GetMemoControl()) memo->SetColumnMode(FDocuments->FColumnSelect);
    StatusbarChanged();
}
