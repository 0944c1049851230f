// The document-views picker.
#include "DocumentViewsForm.h"

#include "TabGroups.h"

#include <QApplication>
#include <QGridLayout>
#include <QToolButton>

// Builds six checkable buttons in which i and i + 3 share a column, and turns each click into a
// request for that column alone, with -1 for the other two. Checks are copied from the panels on
// every show, so they never carry over from an earlier opening. Requests go out at once through
// OnShowGroups, while OnStoreLayout waits until the window hides.
TDocumentViewsForm::TDocumentViewsForm(TTabGroupPanels* Panels, QWidget* Parent)
    : QWidget(Parent, Qt::Popup | Qt::FramelessWindowHint), FPanels(Panels) {
    setObjectName(QStringLiteral("DocumentViewsForm"));
    resize(180, 124);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(5, 5, 5, 5);
    grid->setSpacing(1);
    for (int i = 0; i < 6; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("Button%1").arg(i));
        b->setText(QString::number(i + 1));
        b->setCheckable(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        grid->addWidget(b, i / 3, i % 3);
        connect(b, &QToolButton::clicked, this, [this, i] { ButtonClick(i); });
        FButtons[i] = b;
    }
}

void TDocumentViewsForm::showEvent(QShowEvent* Event) {
    FClosing = false;
    FKeyDown = false;
    setFont(QApplication::font());
    // The buttons mirror what the editor page shows.
    FButtons[0]->setChecked(true);
    FButtons[3]->setChecked(FPanels->IsDocumentViewVisible(3));
    FButtons[1]->setChecked(FPanels->IsDocumentViewVisible(1));
    FButtons[4]->setChecked(FPanels->IsDocumentViewVisible(4));
    FButtons[2]->setChecked(FPanels->IsDocumentViewVisible(2));
    FButtons[5]->setChecked(FPanels->IsDocumentViewVisible(5));
    QWidget::showEvent(Event);
}

void TDocumentViewsForm::hideEvent(QHideEvent* Event) {
    QWidget::hideEvent(Event);
    FClosing = true;
    if (OnStoreLayout) OnStoreLayout();
}

bool TDocumentViewsForm::event(QEvent* Event) {
    // FKeyDown suspends the hiding on lost activation; showEvent clears it, so each opening starts
    // with the hiding in force.
    if (Event->type() == QEvent::WindowDeactivate && !FKeyDown && isVisible()) hide();
    return QWidget::event(Event);
}

// The click has already toggled the pressed button, so isChecked() gives its new state. Correcting
// a partner with setChecked() emits no clicked signal and cannot re-enter this method.
void TDocumentViewsForm::ButtonClick(int Index) {
    auto show = [this](int a1, int a2, int a3) {
        if (OnShowGroups) OnShowGroups(a1, a2, a3);
    };
    QToolButton** b = FButtons;
    switch (Index) {
    case 0:
        // Column 1 always keeps a group, so the toggle is undone here.
        b[0]->setChecked(true);
        b[3]->setChecked(false);
        show(1, -1, -1);
        break;
    case 1:
        // With both groups of column 2 shown, pressing the upper button reduces the column to one
        // group instead of hiding it; a further press then sends 0.
        if (b[4]->isChecked()) {
            b[4]->setChecked(false);
            b[1]->setChecked(true);
            show(-1, 1, -1);
        } else {
            show(-1, b[1]->isChecked() ? 1 : 0, -1);
        }
        break;
    case 2:
        if (b[5]->isChecked()) {
            b[2]->setChecked(true);
            show(-1, -1, 1);
            b[5]->setChecked(false);
        } else {
            show(-1, -1, b[2]->isChecked() ? 1 : 0);
        }
        break;
    case 3: show(b[3]->isChecked() ? 2 : 1, -1, -1); break;
    case 4:
        // A lower group implies the upper one, so 2 is sent with both buttons checked.
        if (b[4]->isChecked()) b[1]->setChecked(true);
        show(-1, b[4]->isChecked() ? 2 : 1, -1);
        break;
    case 5:
        if (b[5]->isChecked()) b[2]->setChecked(true);
        show(-1, -1, b[5]->isChecked() ? 2 : 1);
        break;
    default: break;
    }
}
