// The colour popup: frame, swatch and notation labels; clicks and keys go back to the owning editor.
#include "ColorHint.h"

#include "QvMemoControl/control/QvMemo.h"
#include "platform/Colors.h"
#include "platform/VisualStyle.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kMargin = 6, kSwatch = 44, kGap = 8;

// A small picker glyph for the swatch's "open the colour dialog" state.
QPixmap PickerPicture()
{
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor dots[] = {QColor(220, 40, 40), QColor(40, 170, 60), QColor(40, 90, 220)};
    for (int i = 0; i < 3; ++i) {
        p.setPen(Qt::black);
        p.setBrush(dots[i]);
        p.drawEllipse(QRectF(1 + i * 4, 4 + (i % 2) * 3, 6, 6));
    }
    return pm;
}

}  // namespace

TColorHintForm::TColorHintForm(TQvCustomMemo* owner) : QWidget(owner), FOwner(owner)
{
    setObjectName(QStringLiteral("ColorHintForm"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    Shape2 = new QWidget(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    Shape2->installEventFilter(this);
    Shape2->setCursor(Qt::PointingHandCursor);
    auto label = [this](const char* name, const char* caption) {
        auto* l = new QLabel(QString::fromLatin1(caption), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFocusPolicy(Qt::NoFocus);
        l->installEventFilter(this);
        return l;
    };
    lblWeb = label("lblWeb", "#ffffff");
    lblHTMLName = label("lblHTMLName", "");
    lblDec = label("lblDec", "12345");
    lblRGB = label("lblRGB", "RGB(xxx,xxx,xxx)");
    lblHSV = label("lblHSV", "HSV(xxx,xxx,xxx)");
    lblHSL = label("lblHSL", "HSL(xxx,xxx,xxx)");
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(PickerPicture());
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Image1->hide();
    hide();
}

bool TColorHintForm::IsClickable(const QLabel* l) { return l && l->font().underline(); }

void TColorHintForm::SetClickable(QLabel* l, bool value)
{
    QFont f = l->font();
    f.setUnderline(value);
    l->setFont(f);
    l->setCursor(value ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TColorHintForm::FormShow()
{
    if (VisualStyle::CustomStyleActive()) {
        FFrameFill = VisualStyle::PanelColor();
        FFramePen = VisualStyle::ButtonShadow();
        FHighlightText = ColorToQColor(clHotLight);
        FText = VisualStyle::WindowText();
    } else {
        FFrameFill = Qt::white;
        FFramePen = ColorToQColor(clActiveBorder);
        FHighlightText = ColorToQColor(clHotLight);
        FText = ColorToQColor(clWindowText);
    }
    const QFont app = QApplication::font();
    for (QLabel* l : {lblWeb, lblDec, lblRGB, lblHSV, lblHSL, lblHTMLName}) {
        QFont f = app;
        f.setUnderline(l->font().underline());
        l->setFont(f);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, FText);
        l->setPalette(pal);
    }
    Arrange();
}

void TColorHintForm::Arrange()
{
    // The swatch on the left, the notations in one column beside it; an empty name takes no row.
    int y = kMargin, w = 0;
    const int x = kMargin + kSwatch + kGap;
    for (QLabel* l : {lblWeb, lblHTMLName, lblDec, lblRGB, lblHSV, lblHSL}) {
        l->setVisible(!l->text().isEmpty());
        if (l->text().isEmpty()) continue;
        const QSize s = l->sizeHint();
        l->setGeometry(x, y, s.width(), s.height());
        y += s.height() + 1;
        w = std::max(w, s.width());
    }
    const int h = std::max(y - 1 + kMargin, kSwatch + 2 * kMargin);
    Shape2->setGeometry(kMargin, kMargin, kSwatch, kSwatch);
    Image1->setGeometry(kMargin + (kSwatch - 14) / 2, kMargin + (kSwatch - 14) / 2, 14, 14);
    resize(x + w + kMargin, h);
}

void TColorHintForm::SetSwatchColor(const QColor& c)
{
    FSwatch = c;
    update();
}

void TColorHintForm::LabelClicked(QLabel* l)
{
    if (!IsClickable(l) || !FOwner) return;
    // A copy: the conversion hides the popup, which may change the label.
    const QString text = l->text();
    FOwner->ConvertColorUnderCursor(text);
}

bool TColorHintForm::eventFilter(QObject* watched, QEvent* e)
{
    const QEvent::Type t = e->type();
    if ((watched == Shape2 || qobject_cast<QLabel*>(watched)) &&
        (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick || t == QEvent::MouseMove))
        return true;   // handled here, never passed on to the editor
    auto* l = qobject_cast<QLabel*>(watched);
    if (l && l != Image1) {
        auto setColor = [&](const QColor& c) {
            QPalette pal = l->palette();
            pal.setColor(QPalette::WindowText, c);
            l->setPalette(pal);
        };
        if (e->type() == QEvent::Enter && IsClickable(l)) setColor(FHighlightText);
        else if (e->type() == QEvent::Leave && IsClickable(l)) setColor(FText);
        else if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            LabelClicked(l);
            return true;
        }
    } else if (watched == Shape2) {
        if (e->type() == QEvent::Enter) {
            FSwatchHot = true;
            Image1->show();
            Image1->raise();
            update();
        } else if (e->type() == QEvent::Leave) {
            FSwatchHot = false;
            Image1->hide();
            update();
        } else if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            if (FOwner) FOwner->OpenColorDialog();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TColorHintForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(FFramePen.isValid() ? FFramePen : QColor(Qt::gray));
    p.setBrush(FFrameFill.isValid() ? FFrameFill : QColor(Qt::white));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect s = Shape2->geometry();
    p.setBrush(FSwatch);
    if (FSwatchHot) p.setPen(QPen(FHighlightText, 2));
    else p.setPen(QPen(Qt::black, 1));
    p.drawRect(s.adjusted(0, 0, -1, -1));
}

void TColorHintForm::mousePressEvent(QMouseEvent* e) { e->accept(); }
void TColorHintForm::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }
void TColorHintForm::mouseMoveEvent(QMouseEvent* e) { e->accept(); }
void TColorHintForm::mouseDoubleClickEvent(QMouseEvent* e) { e->accept(); }

void TColorHintForm::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    // Leaving for one of the labels or the swatch is no leaving of the frame.
    if (FOwner && !rect().contains(mapFromGlobal(QCursor::pos()))) FOwner->HideColorHint();
}

void TColorHintForm::keyPressEvent(QKeyEvent* e)
{
    if (FOwner) QApplication::sendEvent(FOwner, e);
    e->accept();
}

void TColorHintForm::keyReleaseEvent(QKeyEvent* e)
{
    if (FOwner) QApplication::sendEvent(FOwner, e);
    e->accept();
    hide();
}
