// The favourites list editor and the entry dialog.
#include "EditFavorites.h"

#include "DialogEnvironment.h"
#include "InputBox.h"
#include "OpenSaveDialog.h"

#include <QCollator>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QString Txt(const char* Section, const char* Key, const char* Default) {
    return DialogEnvironment().Text(QString::fromLatin1(Section), QString::fromLatin1(Key), QString::fromUtf8(Default));
}

QIcon Image(int Index) {
    return TEditFavoritesForm::ToolbarImage ? TEditFavoritesForm::ToolbarImage(Index) : QIcon();
}

// Without the main window's pictures the button shows Fallback.
QToolButton* SideButton(QWidget* Parent, const char* Name, int ImageIndex, const QString& Fallback) {
    auto* b = new QToolButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    const QIcon icon = Image(ImageIndex);
    if (icon.isNull()) b->setText(Fallback);
    else b->setIcon(icon);
    b->setIconSize(QSize(16, 16));
    b->setFixedSize(28, 28);
    return b;
}

// The bottom bar with OK (default) and Cancel on the right.
QWidget* ButtonBar(QDialog* Dialog, QPushButton*& Ok, QPushButton*& Cancel) {
    auto* bar = new QWidget(Dialog);
    bar->setObjectName(QStringLiteral("scGPPanel2"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 8, 8);
    Ok = new QPushButton(QStringLiteral("OK"), bar);
    Ok->setObjectName(QStringLiteral("btnOk"));
    Ok->setDefault(true);
    Cancel = new QPushButton(QStringLiteral("Cancel"), bar);
    Cancel->setObjectName(QStringLiteral("btnCancel"));
    row->addStretch(1);
    row->addWidget(Ok);
    row->addWidget(Cancel);
    QObject::connect(Ok, &QPushButton::clicked, Dialog, &QDialog::accept);
    QObject::connect(Cancel, &QPushButton::clicked, Dialog, &QDialog::reject);
    return bar;
}

}  // namespace

// ---- the rows

class TFavoritesRowDelegate : public QStyledItemDelegate {
public:
    explicit TFavoritesRowDelegate(TEditFavoritesForm* Form) : QStyledItemDelegate(Form), FForm(Form) {}

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        return QSize(QStyledItemDelegate::sizeHint(Option, Index).width(), FForm->RowHeight());
    }

    void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        const int i = Index.row();
        const QString name = FForm->NamePart(i);
        const QString second = FForm->SecondPart(i);
        const bool selected = Option.state & QStyle::State_Selected;
        const QPalette& pal = Option.palette;
        QRect r = Option.rect;
        P->save();
        P->fillRect(r, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
        // Raised edges: light on the left and top, shadow along the bottom, one pixel above it.
        P->setPen(pal.color(QPalette::Light));
        P->drawLine(r.left(), r.bottom() - 1, r.left(), r.top());
        P->drawLine(r.left(), r.top(), r.right(), r.top());
        P->setPen(pal.color(QPalette::Mid));
        P->drawLine(r.left(), r.bottom() - 1, r.right(), r.bottom() - 1);
        r.adjust(2 + 4, 2, -2, -2);
        QFont f = Option.font;
        P->setFont(f);
        const QFontMetrics fm(f);
        P->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
        P->drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, name);
        if (!selected) P->setPen(QColor(Qt::gray));
        r.setTop(r.top() + fm.boundingRect(QStringLiteral("Tg")).height() + 2);
        const int size = TEditFavoritesForm::SecondLinePointSize(FForm->lbItems->logicalDpiY());
        f.setPointSize(size);
        P->setFont(f);
        P->drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, second);
        P->restore();
        FForm->LastSecondLineSize = size;
    }

private:
    TEditFavoritesForm* FForm;
};

// ---- the entry dialog

TFavoriteEditForm::TFavoriteEditForm(QWidget* Parent)
    : QDialog(Parent ? Parent : DialogEnvironment().MainWindow.data()) {
    setObjectName(QStringLiteral("FavoriteEditForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QVBoxLayout* outer = nullptr;
    Shape1 = AddContentArea(this, outer);
    auto* grid = new QGridLayout(Shape1);
    grid->setContentsMargins(12, 12, 12, 12);
    TntLabel1 = new QLabel(QStringLiteral("Item Name"), Shape1);
    TntLabel1->setObjectName(QStringLiteral("TntLabel1"));
    TntLabel2 = new QLabel(QStringLiteral("Folder"), Shape1);
    TntLabel2->setObjectName(QStringLiteral("TntLabel2"));
    for (QLabel* l : {TntLabel1, TntLabel2}) l->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    txtName = new QLineEdit(Shape1);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtFolder = new QLineEdit(Shape1);
    txtFolder->setObjectName(QStringLiteral("txtFolder"));
    btnFile = SideButton(Shape1, "btnFile", 1, QStringLiteral("..."));
    btnFolder = SideButton(Shape1, "btnFolder", 85, QStringLiteral("..."));
    grid->addWidget(TntLabel1, 0, 0, 1, 2);
    grid->addWidget(txtName, 1, 0, 1, 2);
    grid->addWidget(TntLabel2, 2, 0, 1, 2);
    grid->addWidget(txtFolder, 3, 0);
    // Both pickers in the same place; the caller shows one.
    grid->addWidget(btnFile, 3, 1);
    grid->addWidget(btnFolder, 3, 1);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(4, 1);
    scGPPanel2 = ButtonBar(this, btnOk, btnCancel);
    btnOk->setText(QStringLiteral("Ok"));
    outer->addWidget(scGPPanel2);
    connect(btnFile, &QToolButton::clicked, this, [this] { btnFileClick(); });
    connect(btnFolder, &QToolButton::clicked, this, [this] { btnFolderClick(); });
    resize(420, 170);
}

void TFavoriteEditForm::ApplyLanguage() {
    const TDialogEnvironment& env = DialogEnvironment();
    setWindowTitle(env.Caption(FAddFavorite ? Txt("Misc", "17002", "Add to favorites")
                                            : Txt("Misc", "17003", "Edit favorite")));
    TntLabel1->setText(Txt("Misc", "007", "Name"));
    TntLabel2->setText(Txt("Misc", "008", "Folder"));
    btnOk->setText(Txt("Buttons", "100", "Ok"));
    btnCancel->setText(Txt("Buttons", "101", "Cancel"));
}

void TFavoriteEditForm::showEvent(QShowEvent* Event) {
    ApplyLanguage();
    PaintDialogAreas(Shape1, scGPPanel2);
    CentreOnMainWindow(this);
    QDialog::showEvent(Event);
    if (Shown) Shown(*this);
}

void TFavoriteEditForm::btnFileClick() {
    QString path = txtFolder->text();
    bool chosen = false;
    if (PickAnswer) {
        chosen = PickAnswer(false, path);
    } else {
        QFileDialog dialog(this, QString(), QFileInfo(path).path(), QStringLiteral("All (*)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (!path.isEmpty()) dialog.selectFile(path);
        chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
        if (chosen) path = dialog.selectedFiles().first();
    }
    if (chosen) txtFolder->setText(path);
}

void TFavoriteEditForm::btnFolderClick() {
    QString folder = txtFolder->text();
    const bool chosen = PickAnswer ? PickAnswer(true, folder)
                                   : TOpenSaveDialog::SelectFolder(this, Txt("Misc", "411", "Select a folder"), folder);
    if (chosen) txtFolder->setText(folder);
}

// ---- the list editor

TEditFavoritesForm::TEditFavoritesForm(QWidget* Parent, QStringList& List, bool bScriptItems)
    : QDialog(Parent ? Parent : DialogEnvironment().MainWindow.data()), FList(List), FScriptItems(bScriptItems) {
    setObjectName(QStringLiteral("EditFavoritesForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QVBoxLayout* outer = nullptr;
    Shape1 = AddContentArea(this, outer);
    auto* row = new QHBoxLayout(Shape1);
    row->setContentsMargins(10, 10, 6, 10);
    lbItems = new QListWidget(Shape1);
    lbItems->setObjectName(QStringLiteral("lbItems"));
    lbItems->setUniformItemSizes(true);
    lbItems->setItemDelegate(new TFavoritesRowDelegate(this));
    lbItems->setSelectionMode(QAbstractItemView::SingleSelection);
    row->addWidget(lbItems, 1);
    auto* side = new QVBoxLayout;
    btnUp = SideButton(Shape1, "btnUp", 101, QStringLiteral("\u25B2"));
    btnDown = SideButton(Shape1, "btnDown", 102, QStringLiteral("\u25BC"));
    btnModify = SideButton(Shape1, "btnModify", 114, QStringLiteral("\u270E"));
    btnSort = SideButton(Shape1, "btnSort", 70, QStringLiteral("A\u2193"));
    btnDelete = SideButton(Shape1, "btnDelete", 14, QStringLiteral("\u2715"));
    for (QToolButton* b : {btnUp, btnDown, btnModify, btnSort, btnDelete}) side->addWidget(b);
    side->addStretch(1);
    row->addLayout(side);
    btnModify->setEnabled(false);
    btnDelete->setEnabled(false);
    scGPPanel2 = ButtonBar(this, btnOk, btnCancel);
    outer->addWidget(scGPPanel2);
    connect(lbItems, &QListWidget::currentRowChanged, this, [this] { lbItemsClick(); });
    connect(lbItems, &QListWidget::itemClicked, this, [this] { lbItemsClick(); });
    connect(btnUp, &QToolButton::clicked, this, [this] { btnUpClick(); });
    connect(btnDown, &QToolButton::clicked, this, [this] { btnDownClick(); });
    connect(btnModify, &QToolButton::clicked, this, [this] { btnModifyClick(); });
    connect(btnSort, &QToolButton::clicked, this, [this] { btnSortClick(); });
    connect(btnDelete, &QToolButton::clicked, this, [this] { btnDeleteClick(); });
    FillItems();
    ApplyLanguage();
    resize(420, 360);
}

void TEditFavoritesForm::ApplyLanguage() {
    setWindowTitle(DialogEnvironment().Caption(Txt("Misc", "17000", "Configure favorites...")));
    btnModify->setToolTip(Txt("Misc", "17001", "Modify"));
    btnSort->setToolTip(Txt("Buttons", "127", "Sort"));
    btnDelete->setToolTip(Txt("Buttons", "125", "Remove"));
    btnOk->setText(Txt("Buttons", "100", "OK"));
    btnCancel->setText(Txt("Buttons", "101", "Cancel"));
}

int TEditFavoritesForm::SecondLinePointSize(int DotsPerInch) {
    return 8 * int(std::nearbyint(double(DotsPerInch) / 96.0));
}

int TEditFavoritesForm::RowHeight() const {
    return 2 * lbItems->fontMetrics().boundingRect(QStringLiteral("Tg")).height() + 18;
}

void TEditFavoritesForm::showEvent(QShowEvent* Event) {
    // Flat list without a custom style, none with one.
    const bool styled = DialogEnvironment().CustomStyle();
    lbItems->setFrameShape(styled ? QFrame::NoFrame : QFrame::Box);
    lbItems->setFrameShadow(QFrame::Plain);
    PaintDialogAreas(Shape1, scGPPanel2);
    lbItems->doItemsLayout();  // rows take the height of the font the dialog shows with
    CentreOnMainWindow(this);
    QDialog::showEvent(Event);
    if (Shown) Shown(*this);
}

QString TEditFavoritesForm::LineName(const QString& Line) const {
    const qsizetype k = Line.indexOf(Separator());
    return k < 0 ? QString() : Line.left(k);
}

QString TEditFavoritesForm::LineValue(const QString& Line) const {
    const qsizetype k = Line.indexOf(Separator());
    return k < 0 ? QString() : Line.mid(k + 1);
}

QString TEditFavoritesForm::NamePart(int I) const {
    if (I < 0 || I >= FList.size()) return QString();
    return FFindExpressions ? FList[I] : LineName(FList[I]);
}

QString TEditFavoritesForm::SecondPart(int I) const {
    if (I < 0 || I >= FList.size()) return QString();
    return FFindExpressions ? FList[I] : LineValue(FList[I]);
}

void TEditFavoritesForm::FillItems() {
    const QString selected = lbItems->currentItem() ? lbItems->currentItem()->text() : QString();
    const bool hadSelection = lbItems->currentItem() != nullptr;
    const QSignalBlocker block(lbItems);
    lbItems->clear();
    btnModify->setEnabled(false);
    btnDelete->setEnabled(false);
    for (int i = 0; i < FList.size(); ++i) lbItems->addItem(NamePart(i));
    int row = -1;
    if (hadSelection)
        for (int i = 0; i < lbItems->count() && row < 0; ++i)
            if (lbItems->item(i)->text() == selected) row = i;
    if (row < 0 && lbItems->count() > 0) row = 0;
    if (row >= 0) {
        lbItems->setCurrentRow(row);
        lbItemsClick();
    }
}

void TEditFavoritesForm::lbItemsClick() {
    const int i = lbItems->currentRow();
    const bool valid = i >= 0 && i < lbItems->count() && i < FList.size();
    btnModify->setEnabled(valid);
    btnDelete->setEnabled(valid);
}

void TEditFavoritesForm::btnUpClick() {
    const int i = lbItems->currentRow();
    if (i <= 0 || i >= FList.size()) return;
    FList.move(i, i - 1);
    lbItems->insertItem(i - 1, lbItems->takeItem(i));
    lbItems->setCurrentRow(i - 1);
}

void TEditFavoritesForm::btnDownClick() {
    const int i = lbItems->currentRow();
    if (i < 0 || i >= FList.size() - 1 || i >= lbItems->count() - 1) return;
    FList.move(i, i + 1);
    lbItems->insertItem(i + 1, lbItems->takeItem(i));
    lbItems->setCurrentRow(i + 1);
}

void TEditFavoritesForm::btnSortClick() {
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(FList.begin(), FList.end(), [&c](const QString& a, const QString& b) { return c.compare(a, b) < 0; });
    FillItems();
}

void TEditFavoritesForm::btnDeleteClick() {
    const int i = lbItems->currentRow();
    if (i < 0 || i >= FList.size()) return;
    FList.removeAt(i);
    FillItems();
}

void TEditFavoritesForm::btnModifyClick() {
    const int i = lbItems->currentRow();
    if (i < 0 || i >= FList.size()) return;
    if (FFindExpressions) {
        QString value = FList[i];
        if (ShowInputBox(QString(), QStringLiteral("Edit expression"), value, false, false, this)) {
            FList[i] = value;
            FillItems();
        }
        return;
    }
    TFavoriteEditForm entry(this);
    entry.txtName->setText(LineName(FList[i]));
    entry.txtFolder->setText(LineValue(FList[i]));
    entry.btnFolder->setVisible(!FScriptItems);
    entry.btnFile->setVisible(FScriptItems);
    if (entry.exec() == QDialog::Accepted) {
        FList[i] = entry.txtName->text() + Separator() + entry.txtFolder->text();
        FillItems();
    }
}
