// The open-tabs popup.
#include "EditorTabForm.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

TEditorTabForm::TEditorTabForm(QWidget* Parent) : QDialog(Parent, Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("EditorTabForm"));
    setWindowTitle(QStringLiteral("Quillon"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FList = new QTreeWidget(this);
    FList->setObjectName(QStringLiteral("TntListView1"));
    FList->setColumnCount(2);
    FList->setRootIsDecorated(false);
    FList->setUniformRowHeights(true);
    FList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FList->header()->setStretchLastSection(true);
    // Qt delivers key presses to the list itself but mouse events to its viewport, so both need
    // the filter.
    FList->installEventFilter(this);
    FList->viewport()->installEventFilter(this);
    layout->addWidget(FList);
    resize(536, 308);
}

// Works once: a second call returns at once and keeps the first call's texts. Call it before the
// form shows, as changing the window flags hides a visible widget. The cast below relies on the
// QVBoxLayout the constructor installed.
void TEditorTabForm::MakeChooser(const QString& Title, const QString& Prompt, const QString& Ok, const QString& Cancel) {
    if (FChooser) return;
    FChooser = true;
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(Title);
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->setContentsMargins(9, 9, 9, 9);
    auto* prompt = new QLabel(Prompt, this);
    prompt->setObjectName(QStringLiteral("ChooserPrompt"));
    prompt->setWordWrap(true);
    layout->insertWidget(0, prompt);
    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("ChooserButtons"));
    QPushButton* ok = buttons->addButton(Ok, QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    buttons->addButton(Cancel, QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancel"));
    // Both buttons go through CloseWith, so that Cancel also clears the selection and FClosing
    // gets set.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { CloseWith(false); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { CloseWith(true); });
    layout->addWidget(buttons);
}

void TEditorTabForm::SetColumnCaptions(const QString& Name, const QString& Path) {
    FColumnName = Name;
    FColumnPath = Path;
    FList->setHeaderLabels({Name, Path});
}

// Rows stay unsorted, so a row's index is also its index in Paths, which SelectedIndex depends on.
// With three paths, a Current of -1 or 3 selects nothing here.
void TEditorTabForm::FillList(const QStringList& Paths, int Current) {
    FList->clear();
    for (const QString& p : Paths) {
        auto* item = new QTreeWidgetItem(FList, {QFileInfo(p).fileName(), p});
        item->setToolTip(0, p);
    }
    FList->setColumnWidth(0, 150);
    if (Current >= 0 && Current < FList->topLevelItemCount()) {
        FList->setCurrentItem(FList->topLevelItem(Current));
        FList->topLevelItem(Current)->setSelected(true);
    }
}

int TEditorTabForm::SelectedIndex() const {
    if (result() != QDialog::Accepted) return -1;
    QTreeWidgetItem* item = FList->currentItem();
    // A tree can have a current row that is not selected, so being current is not enough to count
    // as the choice.
    return item && item->isSelected() ? FList->indexOfTopLevelItem(item) : -1;
}

// FClosing is set before the dialog hides, because hiding can deactivate the window and lead
// changeEvent back here with another outcome. It is never reset, so a form serves one run.
void TEditorTabForm::CloseWith(bool Cancelled) {
    if (FClosing) return;
    FClosing = true;
    if (Cancelled) {
        FList->clearSelection();
        reject();
    } else {
        accept();
    }
}

void TEditorTabForm::showEvent(QShowEvent* Event) {
    FList->setHeaderLabels({FColumnName, FColumnPath});
    QDialog::showEvent(Event);
    activateWindow();
    FList->setFocus();
}

void TEditorTabForm::changeEvent(QEvent* Event) {
    QDialog::changeEvent(Event);
    if (Event->type() != QEvent::ActivationChange) return;
    // A click elsewhere chooses the row selected now (the chooser waits for OK or Cancel).
    if (FChooser) return;
    // Activation changes that come before the window was first active must not close it; only
    // going from active to inactive while still visible chooses.
    if (isActiveWindow()) FWasActive = true;
    else if (FWasActive && isVisible()) CloseWith(false);
}

void TEditorTabForm::keyPressEvent(QKeyEvent* Event) {
    switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // In the chooser Space does nothing: it skips the base class, and eventFilter reports it
        // as handled, so the list does not see it either.
        if (FChooser && Event->key() == Qt::Key_Space) break;
        CloseWith(false);
        return;
    case Qt::Key_Escape: CloseWith(true); return;
    default: QDialog::keyPressEvent(Event);
    }
}

bool TEditorTabForm::eventFilter(QObject* Watched, QEvent* Event) {
    // Takes these four keys before the tree can use them for its own activation and selection;
    // others, such as the arrows, still reach it.
    if (Watched == FList && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_Escape) {
            keyPressEvent(static_cast<QKeyEvent*>(Event));
            return true;
        }
    }
    if (Watched == FList->viewport() && FChooser) {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        // A double-click arrives as press, release, double-click, release. The first release
        // passes on to the tree because FChooseOnRelease is still false; the last one closes the
        // dialog. On empty space the double-click is swallowed and chooses nothing.
        if (Event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
            if (QTreeWidgetItem* item = FList->itemAt(mouse->position().toPoint())) {
                FList->setCurrentItem(item);
                item->setSelected(true);
                FChooseOnRelease = true;
            }
            return true;
        }
        if (Event->type() == QEvent::MouseButtonRelease && FChooseOnRelease) {
            FChooseOnRelease = false;
            CloseWith(false);
            return true;
        }
        return QDialog::eventFilter(Watched, Event);
    }
    if (Watched == FList->viewport()) {
        if (Event->type() == QEvent::MouseButtonPress) {
            // The press chooses the row under it (or the one selected when it hits none).
            if (QTreeWidgetItem* item = FList->itemAt(static_cast<QMouseEvent*>(Event)->position().toPoint())) {
                FList->setCurrentItem(item);
                item->setSelected(true);
            }
            // The press is consumed, so the tree does not act on it as well once the dialog has
            // closed.
            CloseWith(false);
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}
