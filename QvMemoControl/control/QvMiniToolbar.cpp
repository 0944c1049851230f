#include "QvMiniToolbar.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

const char* const TMiniToolbar::kButtonNames[12] = {"mbCut",       "mbCopy",      "mbPaste",      "mbDelete",
                                                    "mbUp",        "mbDown",      "mbUppercase",  "mbLowercase",
                                                    "mbCapitalize", "mbIndent",   "mbOutdent",    "mbComment"};

TMiniToolbar::TMiniToolbar(QWidget* Editor) : QFrame(Editor)
{
    setObjectName(QStringLiteral("MiniToolbar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { CloseTimerFired(); });
    InsideFormTimer = new QTimer(this);
    InsideFormTimer->setObjectName(QStringLiteral("InsideFormTimer"));
    InsideFormTimer->setInterval(100);
    connect(InsideFormTimer, &QTimer::timeout, this, [this] { WatchMouse(QCursor::pos()); });
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(1, 1, 1, 1);
    rows->setSpacing(0);
    for (int r = 0; r < 2; ++r) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        for (int i = 0; i < 6; ++i) {
            if (i == 4) row->addSpacing(8);
            auto* b = new QToolButton(this);
            b->setObjectName(QLatin1String(kButtonNames[r * 6 + i]));
            b->setAutoRaise(true);
            b->setFocusPolicy(Qt::NoFocus);
            const int index = r * 6 + i;
            connect(b, &QToolButton::clicked, this, [this, index] {
                const QString name = QLatin1String(kButtonNames[index]);
                for (const TMiniToolbarItem& item : FItems)
                    if (item.Name == name && item.Run) item.Run();
            });
            FButtons << b;
            row->addWidget(b);
        }
        rows->addLayout(row);
    }
    hide();
}

QToolButton* TMiniToolbar::Button(const QString& Name) const
{
    for (QToolButton* b : FButtons)
        if (b->objectName() == Name) return b;
    return nullptr;
}

void TMiniToolbar::ShowToolbar(const QList<TMiniToolbarItem>& Items)
{
    FItems = Items;
    for (QToolButton* b : FButtons) {
        b->setIcon(QIcon());
        b->setToolTip(QString());
        for (const TMiniToolbarItem& item : Items)
            if (item.Name == b->objectName()) {
                b->setIcon(item.Icon);
                b->setToolTip(item.Hint);
                // Without an image (an icon theme that lacks one) the button shows its whole caption, the hint's
                // words, so it still says what it does.
                b->setText(item.Icon.isNull() ? (item.Hint.isEmpty() ? item.Name.mid(2) : item.Hint) : QString());
            }
    }
    adjustSize();
    FMouseOverForm = false;
    Timer1->setInterval(2000);
    Timer1->start();
    InsideFormTimer->start();
    show();
    raise();
}

void TMiniToolbar::CloseToolbar()
{
    Timer1->stop();
    InsideFormTimer->stop();
    hide();
}

void TMiniToolbar::WatchMouse(const QPoint& GlobalPos)
{
    const bool inside = rect().contains(mapFromGlobal(GlobalPos));
    if (inside && !FMouseOverForm) {
        Timer1->stop();
        setCursor(Qt::ArrowCursor);
        FMouseOverForm = true;
    } else if (!inside && FMouseOverForm) {
        Timer1->setInterval(500);
        Timer1->start();
        FMouseOverForm = false;
    }
}

void TMiniToolbar::CloseTimerFired()
{
    Timer1->stop();
    CloseToolbar();
}
