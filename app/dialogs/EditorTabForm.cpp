// The open-tabs chooser.
#include "EditorTabForm.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

TEditorTabForm::TEditorTabForm(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("EditorTabForm"));
    setWindowTitle(QStringLiteral("Quillon"));
    auto* layout = new QVBoxLayout(this);
    FList = new QTreeWidget(this);
    FList->setObjectName(QStringLiteral("lvFiles"));
    FList->setColumnCount(2);
    FList->setRootIsDecorated(false);
    FList->setUniformRowHeights(true);
    FList->header()->setStretchLastSection(true);
    layout->addWidget(FList);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FList, &QTreeWidget::itemActivated, this, [this] { accept(); });
    resize(520, 320);
}

void TEditorTabForm::SetColumnCaptions(const QString& Name, const QString& Path) {
    FList->setHeaderLabels({Name, Path});
}

void TEditorTabForm::Fill(const QStringList& Paths, int Current) {
    FList->clear();
    for (const QString& p : Paths) {
        const QFileInfo fi(p);
        auto* item = new QTreeWidgetItem(FList, {fi.fileName(), fi.path() == QLatin1String(".") ? QString() : fi.path()});
        item->setToolTip(0, p);
    }
    if (Current >= 0 && Current < FList->topLevelItemCount()) FList->setCurrentItem(FList->topLevelItem(Current));
    FList->resizeColumnToContents(0);
}

int TEditorTabForm::SelectedIndex() const {
    if (result() != QDialog::Accepted) return -1;
    QTreeWidgetItem* item = FList->currentItem();
    return item ? FList->indexOfTopLevelItem(item) : -1;
}
