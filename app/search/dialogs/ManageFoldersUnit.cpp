/*
 * Edits a folder list separated by semicolons as rows in a list box. showEvent splits FFolders
 * into rows, the buttons change only the rows, and CloseWithList joins them back and accepts. The
 * caller therefore has to call SetFolders before showing the dialog and read Folders() after it
 * closes; any other way of closing leaves the text as it was.
 */
#include "ManageFoldersUnit.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TManageFoldersForm::TManageFoldersForm(const TSearchDialogLook& Look, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FLook(Look)
{
    resize(635, 299);
    setMinimumSize(500, 250);
    auto* h = new QHBoxLayout(this);
    scListBox1 = new QListWidget(this);
    h->addWidget(scListBox1, 1);
    auto* v = new QVBoxLayout;
    h->addLayout(v);
    auto make = [&] {
        auto* b = new QPushButton(this);
        b->setFixedSize(90, 25);
        b->setAutoDefault(false);
        v->addWidget(b);
        return b;
    };
    btnAdd = make();
    btnDelete = make();
    btnUp = make();
    btnDown = make();
    v->addStretch(1);
    btnClose = make();
    connect(btnAdd, &QPushButton::clicked, this, [this] { Add(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { Delete(); });
    connect(btnUp, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(btnDown, &QPushButton::clicked, this, [this] { Move(1); });
    connect(btnClose, &QPushButton::clicked, this, [this] { CloseWithList(); });
}

void TManageFoldersForm::showEvent(QShowEvent* Event)
{
    // Each show starts again from FFolders. Empty parts are skipped, so "a;;b;" gives the two rows
    // "a" and "b".
    scListBox1->clear();
    scListBox1->addItems(FFolders.split(u';', Qt::SkipEmptyParts));
    // No built-in defaults: a language file without these keys leaves the captions empty.
    setWindowTitle(FLook.Text("FindReplace", "205"));
    btnAdd->setText(FLook.Text("Options Source", "009"));
    btnDelete->setText(FLook.Text("Options Source", "006"));
    btnUp->setText(FLook.Text("Options Source", "007"));
    btnDown->setText(FLook.Text("Options Source", "008"));
    btnClose->setText(FLook.Text("Buttons", "108"));
    CentreOnOwner(this);
    QDialog::showEvent(Event);
}

void TManageFoldersForm::Add()
{
    // The picker starts at the selected folder, or at an empty path without a selection. The
    // choice goes to the end, with no check for duplicates.
    QListWidgetItem* cur = scListBox1->currentItem();
    QString dir = cur && cur->isSelected() ? cur->text() : QString();
    if (OnSelectFolder && OnSelectFolder(dir))
        scListBox1->addItem(dir);
}

void TManageFoldersForm::Delete()
{
    const int row = scListBox1->currentRow();
    if (row >= 0 && scListBox1->item(row)->isSelected())
        delete scListBox1->takeItem(row);
}

// Delta is -1 or 1. With three rows, moving row 2 down gives 3, which equals the count and is
// refused.
void TManageFoldersForm::Move(int Delta)
{
    const int row = scListBox1->currentRow();
    const int to = row + Delta;
    if (row < 0 || !scListBox1->item(row)->isSelected() || to < 0 || to >= scListBox1->count())
        return;
    QListWidgetItem* item = scListBox1->takeItem(row);
    scListBox1->insertItem(to, item);
    // Taking the row out moved the current row elsewhere, so it is set back to let repeated clicks
    // carry the same folder on.
    scListBox1->setCurrentRow(to);
}

// Rows "a" and "b" give "a;b;", and an empty list gives an empty string.
void TManageFoldersForm::CloseWithList()
{
    QString folders;
    for (int i = 0; i < scListBox1->count(); ++i)
        folders += scListBox1->item(i)->text() + u';';
    FFolders = folders;
    accept();
}
