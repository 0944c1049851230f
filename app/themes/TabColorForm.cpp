// The tab colour groups dialog and the colour button and sample tab it shares with the tab colour page.
#include "TabColorForm.h"

#include "common/MemIni.h"
#include "platform/WindowStyle.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TTabColorButton::TTabColorButton(QWidget* Parent) : QToolButton(Parent) { setMinimumSize(64, 24); }

// Setting the colour already held does not run OnChange. The field is stored before the callback
// because ColorChange reads it back through Color().
void TTabColorButton::SetColor(TColor Color) {
    if (Color == FColor) return;
    FColor = Color;
    update();
    if (OnChange) OnChange();
}

void TTabColorButton::paintEvent(QPaintEvent* Event) {
    QToolButton::paintEvent(Event);
    QPainter p(this);
    // drawRect paints one pixel further right and down than the rectangle's size, so the extra
    // pixel taken off there leaves an even margin of 5.
    const QRect r = rect().adjusted(5, 5, -6, -6);
    p.fillRect(r, ColorToQColor(FColor));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(r);
}

// An invalid To is treated like an equal one and gives a plain fill, which also skips the 32
// separate fills.
void PaintTabGradient(QPainter& Painter, const QRect& Rect, const QColor& From, const QColor& To) {
    if (!To.isValid() || From == To) {
        Painter.fillRect(Rect, From);
        return;
    }
    // Bottom band first, so that where bands share a row the top one wins (the tab drawing does the same).
    for (int step = 31; step >= 0; --step) {
        // The edges come from the full height, so rounding leaves no gaps. In a sample 24 high,
        // step 0 covers rows 0 to 0 and is raised to one row; step 1 also paints row 0, but step 0
        // comes later and From stays visible.
        const int y0 = Rect.top() + Rect.height() * step / 32, y1 = Rect.top() + Rect.height() * (step + 1) / 32;
        // Step 0 gives From exactly and step 31 gives To exactly; between 0 and 255, step 15 gives
        // 3825 / 31 = 123.
        const auto mix = [step](int a, int b) { return a + (b - a) * step / 31; };
        Painter.fillRect(QRect(Rect.left(), y0, Rect.width(), std::max(1, y1 - y0)),
                         QColor(mix(From.red(), To.red()), mix(From.green(), To.green()), mix(From.blue(), To.blue())));
    }
}

TTabSample::TTabSample(const QString& Text, QWidget* Parent) : QWidget(Parent), Caption(Text) { setMinimumSize(70, 22); }

void TTabSample::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintTabGradient(p, rect(), ColorToQColor(From), ColorToQColor(To));
    p.setPen(palette().color(QPalette::Mid));
    // Shrunk by one pixel because drawRect would otherwise put the right and bottom lines outside
    // the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont f = font();
    f.setBold(Bold);
    p.setFont(f);
    p.setPen(ColorToQColor(TextColor, clBlack));
    p.drawText(rect(), Qt::AlignCenter, Caption);
}

// Builds the widgets, connects them, then sets the texts and loads the groups. Host is copied, but
// its Ini pointer is dereferenced during this constructor and again on OK, so it must be set and
// must outlive the dialog's use.
TTabColorForm::TTabColorForm(const TTabColorFormHost& Host, QWidget* Parent) : QDialog(Parent), FHost(Host) {
    setObjectName(QStringLiteral("TabColorForm"));
    auto* v = new QVBoxLayout(this);
    TntLabel1 = new QLabel(this);
    v->addWidget(TntLabel1);
    ElCheckBox1 = new QCheckBox(QStringLiteral("Enable"), this);
    ElCheckBox1->setObjectName(QStringLiteral("ElCheckBox1"));
    v->addWidget(ElCheckBox1);
    TntLabel2 = new QLabel(QStringLiteral("Ext or folder"), this);
    v->addWidget(TntLabel2);
    auto* editRow = new QHBoxLayout;
    TntEdit = new QLineEdit(this);
    TntEdit->setObjectName(QStringLiteral("TntEdit"));
    btnFolder = new QToolButton(this);
    btnFolder->setObjectName(QStringLiteral("btnFolder"));
    btnFolder->setText(QStringLiteral("..."));
    btnAdd = new QPushButton(this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    editRow->addWidget(TntEdit, 1);
    editRow->addWidget(btnFolder);
    editRow->addWidget(btnAdd);
    v->addLayout(editRow);
    auto* listRow = new QHBoxLayout;
    TntListBox = new QListWidget(this);
    TntListBox->setObjectName(QStringLiteral("TntListBox"));
    listRow->addWidget(TntListBox, 1);
    auto* side = new QVBoxLayout;
    btnUp = new QToolButton(this);
    btnUp->setObjectName(QStringLiteral("btnUp"));
    btnUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    btnDown = new QToolButton(this);
    btnDown->setObjectName(QStringLiteral("btnDown"));
    btnDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    btnRename = new QPushButton(QStringLiteral("Rename"), this);
    btnRename->setObjectName(QStringLiteral("btnRename"));
    btnDelete = new QPushButton(this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    for (QWidget* w : std::initializer_list<QWidget*>{btnUp, btnDown, btnRename, btnDelete}) side->addWidget(w);
    side->addStretch(1);
    listRow->addLayout(side);
    v->addLayout(listRow, 1);
    auto* colorRow = new QHBoxLayout;
    TntLabel28 = new QLabel(QStringLiteral("From:"), this);
    ColorActEdTab = new TTabColorButton(this);
    ColorActEdTab->setObjectName(QStringLiteral("ColorActEdTab"));
    TntLabel30 = new QLabel(QStringLiteral("To:"), this);
    ColorActEdTabTo = new TTabColorButton(this);
    ColorActEdTabTo->setObjectName(QStringLiteral("ColorActEdTabTo"));
    ElPanel1 = new TTabSample(QStringLiteral("aa.txt"), this);
    ElPanel1->setObjectName(QStringLiteral("ElPanel1"));
    // Black matches the initial colour of both buttons. SetColor runs no callback for an unchanged
    // colour, so a first group with a black colour would not update a sample that started out
    // different.
    ElPanel1->From = ElPanel1->To = clBlack;
    ElPanel1->TextColor = clWhite;
    for (QWidget* w : std::initializer_list<QWidget*>{TntLabel28, ColorActEdTab, TntLabel30, ColorActEdTabTo}) colorRow->addWidget(w);
    colorRow->addSpacing(12);
    colorRow->addWidget(ElPanel1, 1);
    v->addLayout(colorRow);
    ElCheckBox2 = new QCheckBox(QStringLiteral("Override active tab color"), this);
    ElCheckBox2->setObjectName(QStringLiteral("ElCheckBox2"));
    v->addWidget(ElCheckBox2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    v->addLayout(buttons);

    // Uses clicked and not toggled, so the setChecked call in LoadTabColors does not run the
    // handler.
    connect(ElCheckBox1, &QCheckBox::clicked, this, [this] { ElCheckBox1Click(); });
    // textChanged also fires for setText and clear from code; a picked folder thus enables Add,
    // and clearing the field after adding disables it again.
    connect(TntEdit, &QLineEdit::textChanged, this, [this] { btnAdd->setEnabled(!TntEdit->text().isEmpty()); });
    connect(btnFolder, &QToolButton::clicked, this, [this] { btnFolderClick(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    // Fires for mouse, keyboard and setCurrentRow alike. Code that changes the list without
    // wanting a reload has to block the list's signals.
    connect(TntListBox, &QListWidget::currentRowChanged, this, [this] { TntListBoxClick(); });
    connect(btnUp, &QToolButton::clicked, this, [this] { Move(-1); });
    connect(btnDown, &QToolButton::clicked, this, [this] { Move(1); });
    connect(btnRename, &QPushButton::clicked, this, [this] { btnRenameClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(ColorActEdTab, &QToolButton::clicked, this, [this] { PickColor(ColorActEdTab); });
    connect(ColorActEdTabTo, &QToolButton::clicked, this, [this] { PickColor(ColorActEdTabTo); });
    ColorActEdTab->OnChange = [this] { ColorChange(true); };
    ColorActEdTabTo->OnChange = [this] { ColorChange(false); };
    // Writes straight into the selected group. Because setChecked does not emit clicked, showing
    // another group's flag writes nothing.
    connect(ElCheckBox2, &QCheckBox::clicked, this, [this] {
        if (Themes::TTabColorGroup* g = Selected()) g->OverrideActive = ElCheckBox2->isChecked();
    });
    // Until here the edits live in FGroups alone, so Cancel leaves the settings object as it was.
    // The save comes before accept so that the settings are up to date when the dialog reports
    // success.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        SaveTabColors();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    SetLanguage();
    // The edit field is empty from the start and has sent no textChanged, so the button needs its
    // initial state set by hand.
    btnAdd->setEnabled(false);
    EnableGroupControls(false);
    LoadTabColors();
}

// Without a ReadText callback the default is returned, which is an empty string unless the caller
// passes one.
QString TTabColorForm::Text(const char* Section, const char* Key, const QString& Default) const {
    const QString s = QLatin1String(Section), k = QLatin1String(Key);
    return FHost.ReadText ? FHost.ReadText(s, k, Default) : Default;
}

void TTabColorForm::SetLanguage() {
    btnAdd->setText(Text("Tessaly", "300"));
    btnRename->setText(Text("Tessaly", "301"));
    btnDelete->setText(Text("Tessaly", "302"));
    // A window style other than the desktop's draws its own caption, which starts with a blank.
    setWindowTitle((WindowStyles::IsSystemStyle() ? QString() : QStringLiteral(" ")) + Text("Misc", "234"));
    TntLabel1->setText(Text("Misc", "235"));
    TntLabel2->setText(Text("Misc", "236"));
    ElCheckBox1->setText(Text("Options Customize", "068"));
    ElCheckBox2->setText(Text("Options Customize", "104"));
    TntLabel28->setText(Text("Convert", "252"));
    TntLabel30->setText(Text("Convert", "253"));
    btnOk->setText(Text("Buttons", "100", QStringLiteral("OK")));
    btnCancel->setText(Text("Buttons", "101", QStringLiteral("Cancel")));
}

// The pointer goes into the vector's storage: adding or deleting a group invalidates it, so fetch
// it again after such a change. Null means no row is selected or the row has no group.
Themes::TTabColorGroup* TTabColorForm::Selected() {
    const int row = TntListBox->currentRow();
    return row >= 0 && row < int(FGroups.size()) ? &FGroups[size_t(row)] : nullptr;
}

// The controls that act on the selected group. The up and down buttons are not among them; Move
// does its own range check.
void TTabColorForm::EnableGroupControls(bool Enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{ColorActEdTab, ColorActEdTabTo, btnDelete, btnRename, ElCheckBox2})
        w->setEnabled(Enabled);
}

// Replaces FGroups, so edits not yet saved are lost. The vector is filled before the list is
// touched, because list changes can run TntListBoxClick, which looks up a group by row.
void TTabColorForm::LoadTabColors() {
    bool enabled = false;
    FGroups = Themes::ReadTabColorGroups(*FHost.Ini, &enabled);
    TntListBox->clear();
    for (const Themes::TTabColorGroup& g : FGroups) TntListBox->addItem(g.Text);
    // Starts without a selection, so no group can be changed before the user picks one.
    TntListBox->setCurrentRow(-1);
    ElCheckBox1->setChecked(enabled);
    if (!enabled) {
        TntListBox->setEnabled(false);
        TntEdit->setEnabled(false);
        btnAdd->setEnabled(false);
        EnableGroupControls(false);
    }
}

// The groups are written whether or not the box is ticked, so switching the feature off keeps them
// for later.
void TTabColorForm::SaveTabColors() { Themes::WriteTabColorGroups(*FHost.Ini, ElCheckBox1->isChecked(), FGroups); }

// Clearing the field first also disables Add through textChanged. When switched on with a row
// still selected, the selection is applied again to bring the group's controls back.
void TTabColorForm::ElCheckBox1Click() {
    TntEdit->clear();
    const bool on = ElCheckBox1->isChecked();
    TntListBox->setEnabled(on);
    TntEdit->setEnabled(on);
    if (on) {
        if (Selected()) TntListBoxClick();
    } else {
        btnAdd->setEnabled(false);
        EnableGroupControls(false);
    }
}

// With no selection the buttons keep the colours last shown. Otherwise SetColor calls ColorChange,
// which updates the sample and writes the same value back into the group, so loading a group does
// not alter it.
void TTabColorForm::TntListBoxClick() {
    Themes::TTabColorGroup* g = Selected();
    if (!g) return;
    EnableGroupControls(true);
    const Themes::TTabColorGroup copy = *g;  // the change handlers write back into the group
    ColorActEdTab->SetColor(copy.Top);
    ColorActEdTabTo->SetColor(copy.Bottom);
    ElCheckBox2->setChecked(copy.OverrideActive);
}

// Run by both colour buttons. The sample follows in each case; a group is written only while one
// is selected.
void TTabColorForm::ColorChange(bool Top) {
    const TColor c = Top ? ColorActEdTab->Color() : ColorActEdTabTo->Color();
    (Top ? ElPanel1->From : ElPanel1->To) = c;
    ElPanel1->update();
    if (Themes::TTabColorGroup* g = Selected()) (Top ? g->Top : g->Bottom) = c;
}

// An accepted colour goes through SetColor, so sample and group follow by the callback. Any other
// result leaves the button as it is.
void TTabColorForm::PickColor(TTabColorButton* Button) {
    QColorDialog dialog(ColorToQColor(Button->Color(), clBlack), this);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    const int result = RunColorDialog ? RunColorDialog(dialog) : dialog.exec();
    if (result == QDialog::Accepted) Button->SetColor(QColorToColor(dialog.currentColor()));
}

// The picker starts from the text in the field, and the field changes only if it returns true.
void TTabColorForm::btnFolderClick() {
    QString folder = TntEdit->text();
    if (FHost.SelectFolder && FHost.SelectFolder(folder)) TntEdit->setText(folder);
}

void TTabColorForm::btnAddClick() {
    // An empty text has to be stopped here, since normalizing would turn it into ".;".
    if (TntEdit->text().isEmpty()) return;
    const QString text = Themes::NormalizeTabColorGroup(TntEdit->text());
    if (Themes::IsUnstorableFolderGroup(text)) {
        if (FHost.ShowMessage)
            FHost.ShowMessage(Text("Misc", "238", QStringLiteral("A folder whose path holds \";\" cannot be a tab color group.")));
        // The field is not cleared on this path, so the user can correct the rejected path.
        return;
    }
    Themes::TTabColorGroup g;
    g.Text = text;
    // A new group takes the colours the buttons show at the moment, such as those of the group
    // selected before.
    g.Top = ColorActEdTab->Color();
    g.Bottom = ColorActEdTabTo->Color();
    // The group goes in before the list row: selecting the new row runs TntListBoxClick, which
    // must find a group at that index.
    FGroups.push_back(g);
    TntListBox->addItem(text);
    TntListBox->setCurrentRow(TntListBox->count() - 1);
    EnableGroupControls(true);
    TntEdit->clear();
}

// The user edits the stored form, for example ".txt;". Normalizing that again changes nothing, so
// confirming it unchanged keeps the group as it was.
void TTabColorForm::btnRenameClick() {
    Themes::TTabColorGroup* g = Selected();
    if (!g) return;
    QString value = g->Text;
    if (FHost.InputBox && !FHost.InputBox(Text("Misc", "237"), value)) return;
    // Renamed like an added group, so that "txt" still matches .txt files; an emptied text keeps the old one.
    if (value.isEmpty()) return;
    value = Themes::NormalizeTabColorGroup(value);
    if (Themes::IsUnstorableFolderGroup(value)) {
        if (FHost.ShowMessage)
            FHost.ShowMessage(Text("Misc", "238", QStringLiteral("A folder whose path holds \";\" cannot be a tab color group.")));
        return;
    }
    // Group and row text are changed together to keep the list parallel to FGroups. A group
    // returned by Selected implies a current row, so currentItem is not null.
    g->Text = value;
    TntListBox->currentItem()->setText(value);
}

// Removes the entry from the vector and the list at the same index; the range check also covers a
// missing selection (-1).
void TTabColorForm::btnDeleteClick() {
    const int row = TntListBox->currentRow();
    if (row < 0 || row >= int(FGroups.size())) return;
    FGroups.erase(FGroups.begin() + row);
    {
        // Taking out the current row makes a neighbour current. Unblocked, that would load the
        // neighbour's colours into the buttons and enable the controls.
        const QSignalBlocker block(TntListBox);
        // takeItem hands ownership to the caller, so the item must be deleted here.
        delete TntListBox->takeItem(row);
        TntListBox->setCurrentRow(-1);
    }
    EnableGroupControls(false);
}

// By is -1 or 1. Order counts, since LookupTabColor uses the first group that matches. At either
// end of the list the target is out of range and nothing happens.
void TTabColorForm::Move(int By) {
    const int row = TntListBox->currentRow(), to = row + By;
    if (row < 0 || to < 0 || to >= int(FGroups.size())) return;
    std::swap(FGroups[size_t(row)], FGroups[size_t(to)]);
    // The moved group stays selected and the buttons already show it, so the row change need not
    // load it again. The list items stay where they are; just their texts change places.
    const QSignalBlocker block(TntListBox);
    TntListBox->item(row)->setText(FGroups[size_t(row)].Text);
    TntListBox->item(to)->setText(FGroups[size_t(to)].Text);
    TntListBox->setCurrentRow(to);
}
