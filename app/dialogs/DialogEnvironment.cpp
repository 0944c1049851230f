#include "DialogEnvironment.h"

#include <QFrame>
#include <QVBoxLayout>

#include "common/MemIni.h"

#include <QDialog>
#include <QFrame>
#include <QPalette>

TDialogEnvironment& DialogEnvironment() {
    static TDialogEnvironment e;
    return e;
}

QString TDialogEnvironment::Text(const QString& Section, const QString& Key, const QString& Default) const {
    return ReadText ? ReadText(Section, Key, Default) : Default;
}

bool TDialogEnvironment::StyleBorder() const {
    TMemIniFileW* ini = Settings ? Settings() : nullptr;
    return !ini || ini->ReadBool(QStringLiteral("VisualThemes"), QStringLiteral("StyleBorder"), true);
}

QFrame* AddContentArea(QWidget* Dialog, QVBoxLayout*& Outer) {
    Outer = new QVBoxLayout(Dialog);
    Outer->setContentsMargins(0, 0, 0, 0);
    Outer->setSpacing(0);
    auto* area = new QFrame(Dialog);
    area->setObjectName(QStringLiteral("Shape1"));
    Outer->addWidget(area, 1);
    return area;
}

void PaintDialogAreas(QFrame* Content, QWidget* Bar, const QColor& StyleOutline) {
    const TDialogEnvironment& env = DialogEnvironment();
    const bool custom = env.CustomStyle();
    const QColor panel = custom && env.StylePanelColor ? env.StylePanelColor() : QColor();
    if (Content) {
        QPalette p = Content->palette();
        const QColor face = panel.isValid() ? panel : QColor(Qt::white);
        p.setColor(QPalette::Window, face);
        const QColor outline = panel.isValid() ? (StyleOutline.isValid() ? StyleOutline : panel)
                                               : p.color(QPalette::Active, QPalette::Mid);
        Content->setAutoFillBackground(true);
        Content->setPalette(p);
        Content->setFrameShape(QFrame::Box);
        Content->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; }")
                                   .arg(Content->objectName(), face.name(), outline.name()));
    }
    if (Bar) {
        QPalette p = Bar->palette();
        p.setColor(QPalette::Window, panel.isValid() ? panel : p.color(QPalette::Button));
        Bar->setAutoFillBackground(true);
        Bar->setPalette(p);
    }
}

void CentreOnMainWindow(QDialog* Dialog) {
    QWidget* owner = Dialog->parentWidget() ? Dialog->parentWidget()->window() : DialogEnvironment().MainWindow.data();
    if (!owner) return;
    const QRect r = owner->frameGeometry();
    Dialog->move(r.center() - QPoint(Dialog->width() / 2, Dialog->height() / 2));
}
