#include "ImageHint.h"

#include "platform/BoundedFileRead.h"
#include "platform/Colors.h"
#include "platform/VisualStyle.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

TImageHintForm::TImageHintForm(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("ImageHintForm"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    resize(298, 220);
    lblImageSize = new QLabel(QStringLiteral("16x16"), this);
    lblImageSize->setObjectName(QStringLiteral("lblImageSize"));
    lblImageSize->move(8, 195);
    lblImageSize->resize(280, lblImageSize->sizeHint().height());
    hide();
}

bool TImageHintForm::LoadFile(const QString& path)
{
    QByteArray bytes;
    if (!BoundedFileRead::ReadRegularFile(path, MaxImageFileBytes, bytes)) return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setDecideFormatFromContent(false);
    QImage img = reader.read();
    if (img.isNull()) {
        // A picture whose name has the wrong extension: let the content decide.
        buffer.seek(0);
        QImageReader byContent(&buffer);
        img = byContent.read();
    }
    if (img.isNull()) return false;
    FPicture = std::move(img);
    return true;
}

bool TImageHintForm::LoadImage(const QString& AFilePath, const QString& ACurrentDir)
{
    lblImageSize->clear();
    if (AFilePath.isEmpty()) return false;
    bool ok = false;
    try {
        if (QFileInfo::exists(AFilePath)) {
            ok = LoadFile(AFilePath);
        } else if (!ACurrentDir.isEmpty()) {
            // Without a folder the joined path would name a file in the root folder.
            const QString joined = QDir::cleanPath(ACurrentDir + u'/' + AFilePath);
            if (QFileInfo::exists(joined)) ok = LoadFile(joined);
        }
    } catch (...) {
        ok = false;
    }
    if (!ok) return false;
    lblImageSize->setText(QStringLiteral("%1x%2").arg(FPicture.width()).arg(FPicture.height()));
    update();
    return true;
}

void TImageHintForm::FormShow()
{
    if (VisualStyle::CustomStyleActive()) {
        FFrameFill = VisualStyle::PanelColor();
        FFramePen = VisualStyle::ButtonShadow();
    } else {
        FFrameFill = Qt::white;
        FFramePen = ColorToQColor(clActiveBorder);
    }
    const QFont app = QApplication::font();
    QFont f = font();
    f.setFamily(app.family());
    if (app.pointSizeF() > 0) f.setPointSizeF(app.pointSizeF());
    else f.setPixelSize(app.pixelSize());
    f.setStyleStrategy(app.styleStrategy());
    setFont(f);
    lblImageSize->setFont(f);
    lblImageSize->resize(280, lblImageSize->sizeHint().height());
    QPalette pal = lblImageSize->palette();
    pal.setColor(QPalette::WindowText, VisualStyle::CustomStyleActive() ? VisualStyle::WindowText() : QColor(Qt::black));
    lblImageSize->setPalette(pal);
}

void TImageHintForm::PlaceAt(int x, int rowTop, int rowBottom)
{
    int left = x - width() / 2;
    if (QWidget* owner = parentWidget()) left = std::min(left, owner->width() - 1 - width());
    left = std::max(1, left);
    int top = rowTop - 4 - height();
    if (top < 0) top = rowBottom + 4;
    move(left, top);
}

void TImageHintForm::showEvent(QShowEvent* e)
{
    FormShow();
    // While the hint shows, the editor holds the keyboard: its key releases close the hint.
    if (QWidget* owner = parentWidget()) owner->installEventFilter(this);
    QWidget::showEvent(e);
}

void TImageHintForm::hideEvent(QHideEvent* e)
{
    if (QWidget* owner = parentWidget()) owner->removeEventFilter(this);
    QWidget::hideEvent(e);
}

bool TImageHintForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == parentWidget() && e->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(e)->isAutoRepeat())
        hide();
    return QWidget::eventFilter(watched, e);
}

void TImageHintForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), FFrameFill.isValid() ? FFrameFill : QColor(Qt::white));
    // The picture at its own size from the top left, the bottom 28 pixels left to the label.
    const QRect view = rect().adjusted(1, 1, -1, -28);
    if (!FPicture.isNull()) {
        p.save();
        p.setClipRect(view);
        p.drawImage(view.topLeft(), FPicture);
        p.restore();
    }
    p.setPen(FFramePen.isValid() ? FFramePen : ColorToQColor(clActiveBorder));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Should the hint hold the keyboard after all, its keys still belong to the editor: the same event, so the editor
// runs its key-down and character phases (and its key-up) as for its own keys.
void TImageHintForm::keyPressEvent(QKeyEvent* e)
{
    if (QWidget* owner = parentWidget()) QApplication::sendEvent(owner, e);
    e->accept();
}

void TImageHintForm::keyReleaseEvent(QKeyEvent* e)
{
    if (QWidget* owner = parentWidget()) QApplication::sendEvent(owner, e);
    e->accept();
    hide();
}
