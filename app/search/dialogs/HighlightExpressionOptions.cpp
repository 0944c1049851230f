/*
 * Edits a list of highlighted texts, each with two colours and three match options, on private
 * copies. The constructor fills FEntries from the settings list and the option store, Seed then
 * ticks or adds what the editor has active, and the buttons change FEntries and the list box
 * together, so one row number indexes both. btnOKClick writes the joined texts to the settings and
 * each record to a store section named by its text, which is why Acceptable screens a text before
 * it is added or renamed. After OK, RunHighlightExpressions replaces the editor's whole set with
 * the ticked entries.
 */
#include "HighlightExpressionOptions.h"

#include "QvMemoControl/control/QvMemo.h"
#include "common/MemIni.h"
#include "platform/Colors.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Joins the texts in the settings value. Refusal turns down a text that contains it, because
// SplitList would cut such a text in two at the next load.
const QString kSeparator = QStringLiteral("#|#");

QIcon Swatch(TColor Color, QSize Size)
{
    QPixmap p(Size);
    p.fill(ColorToQColor(Color));
    QPainter g(&p);
    g.setPen(Qt::darkGray);
    // drawRect outlines one pixel beyond the width and height it is given, so a 28 by 14 swatch
    // needs 27 and 13 to keep its right and bottom edges inside the pixmap.
    g.drawRect(0, 0, Size.width() - 1, Size.height() - 1);
    return QIcon(p);
}

}  // namespace

// ---- TColorDropButton

TColorDropButton::TColorDropButton(const QString& Caption, const QString& OtherText, QWidget* Parent)
    : QToolButton(Parent)
{
    setText(Caption);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click opens the menu at once and the button has no action of its own, so a colour can
    // change by hand only through a menu entry.
    setPopupMode(QToolButton::InstantPopup);
    setIconSize(QSize(28, 14));
    setMinimumWidth(120);
    auto* menu = new QMenu(this);
    // The caption is the colour as two hexadecimal digits per channel, padded with zeros: red 128
    // without green or blue reads "#800000". The lambda holds c by value because the loop variable
    // is gone by the time the entry is chosen.
    for (TColor c : StandardColors())
        menu->addAction(Swatch(c, QSize(28, 14)),
                        QStringLiteral("#%1%2%3")
                            .arg(Colors::RedOf(c), 2, 16, QChar(u'0'))
                            .arg(Colors::GreenOf(c), 2, 16, QChar(u'0'))
                            .arg(Colors::BlueOf(c), 2, 16, QChar(u'0'))
                            .toUpper(),
                        this, [this, c] { ChooseColor(c); });
    menu->addSeparator();
    menu->addAction(OtherText, this, [this] { ChooseOther(); });
    setMenu(menu);
    // Draws the first icon. It goes through SetColor and not ChooseColor, as nothing is listening
    // yet.
    SetColor(0);
}

const std::vector<TColor>& TColorDropButton::StandardColors()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::vector<TColor> colors{clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray,
                                            clSilver, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite};
    return colors;
}

// ShowEntry loads a record into the buttons through this. If it called OnChange, OptionEdited
// would run, call ShowEntry and come back here without end.
void TColorDropButton::SetColor(TColor Value)
{
    FColor = Value;
    setIcon(Swatch(Value, iconSize()));
}

// The path of a choice by the user. The colour is stored before OnChange runs, because
// OptionEdited ignores the argument and reads Color() instead. Choosing the colour already shown
// raises OnChange as well.
void TColorDropButton::ChooseColor(TColor Value)
{
    SetColor(Value);
    if (OnChange) OnChange(Value);
}

void TColorDropButton::ChooseOther()
{
    // The current colour is the starting value for the test hook as it is for the real dialog.
    // Either one can decline, and then neither the icon nor FColor changes and OnChange stays
    // silent.
    TColor c = FColor;
    if (TestColorDialog) {
        if (!TestColorDialog(c)) return;
    } else {
        const QColor q = QColorDialog::getColor(ColorToQColor(FColor), this);
        // QColorDialog::getColor answers an invalid colour when the user cancels.
        if (!q.isValid()) return;
        c = QColorToColor(q);
    }
    ChooseColor(c);
}

// ---- the stores

namespace HighlightExpressions {

// Splitting an empty string would give one empty text and so a blank entry in the dialog, hence
// the separate case. "a#|#b" gives "a" and "b". Empty parts inside a longer value are not skipped.
QStringList SplitList(const QString& Value)
{
    return Value.isEmpty() ? QStringList() : Value.split(kSeparator);
}

// A text without a section still gives a complete record, made of the defaults. The two default
// colours are repeated at the end of the dialog's constructor, which shows them before an entry is
// selected, so change them in both places.
THighlightExpressionOption ReadOption(TCustomIniFile& Store, const QString& Text)
{
    THighlightExpressionOption o;
    o.Expression = Text;
    o.BackgroundColor = TColor(Store.ReadInteger(Text, QStringLiteral("BackgroundColor"), 128));
    o.TextColor = TColor(Store.ReadInteger(Text, QStringLiteral("TextColor"), 16777215));
    o.MatchCase = Store.ReadBool(Text, QStringLiteral("MatchCase"), false);
    o.MatchWholeWord = Store.ReadBool(Text, QStringLiteral("MatchWholeWord"), false);
    o.MatchRegEx = Store.ReadBool(Text, QStringLiteral("MatchRegEx"), false);
    return o;
}

void WriteOption(TCustomIniFile& Store, const QString& Text, const THighlightExpressionOption& Option)
{
    // Colours go out as signed 32-bit integers and ReadOption casts them back to TColor, so the
    // key names and the cast have to match on both sides.
    Store.WriteInteger(Text, QStringLiteral("BackgroundColor"), std::int32_t(Option.BackgroundColor));
    Store.WriteInteger(Text, QStringLiteral("TextColor"), std::int32_t(Option.TextColor));
    Store.WriteBool(Text, QStringLiteral("MatchCase"), Option.MatchCase);
    Store.WriteBool(Text, QStringLiteral("MatchWholeWord"), Option.MatchWholeWord);
    Store.WriteBool(Text, QStringLiteral("MatchRegEx"), Option.MatchRegEx);
}

// The checks for a text that cannot be stored come first, and among them the empty test leads
// because front() and back() need at least one character. " foo" gives 1, "Foo" beside "foo" gives
// 2, and "a b" gives 0, since a blank inside the text does no harm.
int Refusal(const QString& Text, const QStringList& Others)
{
    // The list is one value joined with "#|#"; the option store's section names are whole trimmed lines,
    // compared without regard to case.
    if (Text.isEmpty() || Text.contains(kSeparator) || Text.contains(u'\n') || Text.contains(u'\r') ||
        Text.front().unicode() <= 0x20 || Text.back().unicode() <= 0x20)
        return 1;
    // Only a difference in letter case is refused. An exact duplicate passes: "foo" beside "foo"
    // gives 0, and at OK the two entries share one section.
    for (const QString& o : Others)
        if (o != Text && o.compare(Text, Qt::CaseInsensitive) == 0) return 2;
    return 0;
}

}  // namespace HighlightExpressions

using namespace HighlightExpressions;

// ---- THighlightExpressionOptions

THighlightExpressionOptions::THighlightExpressionOptions(IExpressionDialogsHost& Host, TMemIniFile& Store,
                                                         QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FHost(Host), FStore(Store), FLook(Host.Look())
{
    setObjectName(QStringLiteral("HighlightExpressionOptions"));
    resize(560, 380);
    auto* body = new TSearchDialogBody(this, FLook);
    auto* h = new QHBoxLayout(body->Body());
    auto* left = new QVBoxLayout;
    h->addLayout(left, 1);
    auto* lblList = new QLabel(FLook.Text("Misc", "471"), body->Body());
    ListBox = new QListWidget(body->Body());
    ListBox->setObjectName(QStringLiteral("ListBox"));
    lblList->setBuddy(ListBox);
    left->addWidget(lblList);
    left->addWidget(ListBox, 1);
    auto* edits = new QHBoxLayout;
    btnAdd = new QPushButton(FLook.Text("Hints", "033"), body->Body());
    btnEdit = new QPushButton(FLook.Text("Hints", "035"), body->Body());
    btnDelete = new QPushButton(FLook.Text("Hints", "034"), body->Body());
    for (QPushButton* b : {btnAdd, btnEdit, btnDelete}) {
        // Without this a focused edit button would become the dialog's default and take the Enter
        // key away from OK.
        b->setAutoDefault(false);
        edits->addWidget(b);
    }
    left->addLayout(edits);

    auto* right = new QVBoxLayout;
    h->addLayout(right, 1);
    // Qt reads "&" in a check box caption as the mark of a shortcut letter. Removing it leaves
    // plain captions without shortcuts.
    const auto noAmp = [](QString s) { return s.remove(u'&'); };
    cbMatchCase = new QCheckBox(noAmp(FLook.Text("FindReplace", "006")), body->Body());
    cbWholeWord = new QCheckBox(noAmp(FLook.Text("FindReplace", "005")), body->Body());
    cbRegEx = new QCheckBox(noAmp(FLook.Text("FindReplace", "015")), body->Body());
    const QString other = FLook.Text("FindReplace", "902", "Other...");
    btnTextColor = new TColorDropButton(FLook.Text("Options EditMisc", "086"), other, body->Body());
    btnTextColor->setObjectName(QStringLiteral("btnTextColor"));
    btnBackgroundColor = new TColorDropButton(FLook.Text("Options EditMisc", "087"), other, body->Body());
    btnBackgroundColor->setObjectName(QStringLiteral("btnBackgroundColor"));
    Preview = new QLabel(QStringLiteral("Lorem ipsum"), body->Body());
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setAlignment(Qt::AlignCenter);
    // Needed for ShowPreview: it sets the palette's Window colour, and the label fills its
    // background with that colour only when this is on.
    Preview->setAutoFillBackground(true);
    Preview->setMinimumHeight(60);
    Preview->setFrameShape(QFrame::Box);
    // Only the family and the size come from the application font. Everything else stays as the
    // label's own font has it.
    QFont f = Preview->font();
    f.setFamily(QApplication::font().family());
    f.setPointSizeF(QApplication::font().pointSizeF());
    Preview->setFont(f);
    // The element type is spelled out because a braced list of check boxes and colour buttons has
    // no common pointer type to deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{cbMatchCase, cbWholeWord, cbRegEx, btnTextColor, btnBackgroundColor})
        right->addWidget(w);
    right->addWidget(Preview);
    right->addStretch(1);

    auto* b = new QHBoxLayout(body->ButtonPanel());
    b->addStretch(1);
    btnOK = new QPushButton(FLook.Text("Buttons", "100", "OK"), body->ButtonPanel());
    btnCancel = new QPushButton(FLook.Text("Buttons", "101", "Cancel"), body->ButtonPanel());
    btnOK->setDefault(true);
    b->addWidget(btnOK);
    b->addWidget(btnCancel);
    setWindowTitle(FLook.Caption(FLook.Text("Menu", "2058")));

    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox, &QListWidget::currentRowChanged, this, [this] { ShowEntry(); });
    // Copies a tick set by the user into FEntries, from which CheckedEntries and OK read. The
    // signal also comes for other changes to an item, for which the copy changes nothing.
    connect(ListBox, &QListWidget::itemChanged, this, [this](QListWidgetItem* Item) {
        const int row = ListBox->row(Item);
        if (row >= 0 && size_t(row) < FEntries.size()) FEntries[size_t(row)].Checked = Item->checkState() == Qt::Checked;
    });
    // clicked comes only from the user, while toggled would also come from the setChecked calls in
    // ShowEntry. With toggled, loading an entry would be taken for an edit and could overwrite its
    // stored options.
    for (QCheckBox* c : {cbMatchCase, cbWholeWord, cbRegEx})
        connect(c, &QCheckBox::clicked, this, [this, c] { OptionEdited(c); });
    btnTextColor->OnChange = [this](TColor) { OptionEdited(btnTextColor); };
    btnBackgroundColor->OnChange = [this](TColor) { OptionEdited(btnBackgroundColor); };

    // The list of the settings with each text's options.
    for (const QString& t : SplitList(FHost.Settings().ReadString(QStringLiteral("AdvFind"),
                                                                  QStringLiteral("HighlightExpressions"), QString())))
        AppendEntry({t, ReadOption(FStore, t), false});
    // The defaults show until an entry is shown.
    btnTextColor->SetColor(16777215);
    // In an empty list no entry replaces these colours, so they are also what the first
    // btnAddClick gives its new entry unless the user picks others.
    btnBackgroundColor->SetColor(128);
    ShowPreview(16777215, 128);
}

// Adds to FEntries and the list box together, which keeps the row numbers equal. The tick is set
// on the item before it joins the list, so itemChanged does not come for it. The list box owns the
// item afterwards.
void THighlightExpressionOptions::AppendEntry(const THighlightEntry& Entry)
{
    FEntries.push_back(Entry);
    auto* item = new QListWidgetItem(Entry.Text);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Entry.Checked ? Qt::Checked : Qt::Unchecked);
    // Keeps the connected handlers out while the row goes in, since selecting it is the caller's
    // own step. Only the list box's signals are held back; its model still tells the view to draw
    // the row.
    const QSignalBlocker block(ListBox);
    ListBox->addItem(item);
}

// For a text already in the list, the options from the settings side stay and Option is ignored.
// Only a text missing from the list takes Option, and it joins the end, from where OK saves it
// with the rest, ticked or not.
void THighlightExpressionOptions::Seed(const QString& Text, const THighlightExpressionOption& Option)
{
    for (size_t i = 0; i < FEntries.size(); ++i)
        if (FEntries[i].Text == Text) {
            FEntries[i].Checked = true;
            ListBox->item(int(i))->setCheckState(Qt::Checked);
            return;
        }
    THighlightEntry e{Text, Option, true};
    // The record carries the text a second time. Setting it here keeps both equal, whatever Option
    // held.
    e.Option.Expression = Text;
    AppendEntry(e);
}

std::vector<THighlightEntry> THighlightExpressionOptions::CheckedEntries() const
{
    std::vector<THighlightEntry> out;
    for (const THighlightEntry& e : FEntries)
        if (e.Checked) out.push_back(e);
    return out;
}

// Qt keeps the current row apart from the selection, and a Ctrl+click can leave a row current but
// not selected. Such a row counts as none, and the answer is -1, as it is for an empty list.
int THighlightExpressionOptions::Selected() const
{
    const int row = ListBox->currentRow();
    return row >= 0 && size_t(row) < FEntries.size() && ListBox->item(row)->isSelected() ? row : -1;
}

// setCurrentRow signals only when the row changes. After a deletion the current row may already be
// Index while another entry has moved into it, so ShowEntry is called directly as well.
void THighlightExpressionOptions::Select(int Index)
{
    ListBox->setCurrentRow(Index);
    ShowEntry();
}

void THighlightExpressionOptions::showEvent(QShowEvent* Event)
{
    // Runs at the first show only, after the opener has seeded the list. Later show events keep
    // the user's selection, though they centre the dialog again.
    if (!FShowing && !FEntries.empty()) Select(0);
    FShowing = true;
    CentreOnOwner(this);
    QDialog::showEvent(Event);
}

// Takes the text colour first, while Memo.AddHighlightExpression at the end of this code takes the
// background first. Both are TColor, so the compiler does not notice a swap.
void THighlightExpressionOptions::ShowPreview(TColor Text, TColor Background)
{
    QPalette p = Preview->palette();
    p.setColor(QPalette::WindowText, ColorToQColor(Text));
    p.setColor(QPalette::Window, ColorToQColor(Background));
    Preview->setPalette(p);
}

// While the regular expression option is on, the other two boxes show as unticked and disabled,
// but the record keeps their values. An entry with MatchCase and MatchRegEx both true shows only
// the latter, and turning it off brings the tick for MatchCase back.
void THighlightExpressionOptions::ShowEntry()
{
    const int row = Selected();
    // Without a selection the controls keep what they show, and the next btnAddClick takes it.
    if (row < 0) return;
    const THighlightExpressionOption& o = FEntries[size_t(row)].Option;
    cbMatchCase->setChecked(o.MatchCase && !o.MatchRegEx);
    cbWholeWord->setChecked(o.MatchWholeWord && !o.MatchRegEx);
    cbRegEx->setChecked(o.MatchRegEx);
    cbMatchCase->setEnabled(!o.MatchRegEx);
    cbWholeWord->setEnabled(!o.MatchRegEx);
    btnTextColor->SetColor(o.TextColor);
    btnBackgroundColor->SetColor(o.BackgroundColor);
    ShowPreview(o.TextColor, o.BackgroundColor);
}

void THighlightExpressionOptions::OptionEdited(QObject* Source)
{
    const int row = Selected();
    if (row < 0) {
        // No entry: the boxes and colours are what the next Add takes.
        cbMatchCase->setEnabled(!cbRegEx->isChecked());
        cbWholeWord->setEnabled(!cbRegEx->isChecked());
        ShowPreview(btnTextColor->Color(), btnBackgroundColor->Color());
        return;
    }
    THighlightExpressionOption& o = FEntries[size_t(row)].Option;
    // Writes only the field of the control that was used. Copying all boxes would store false for
    // the two that ShowEntry shows unticked under a regular expression, and their remembered
    // values would be lost.
    if (Source == cbMatchCase)
        o.MatchCase = cbMatchCase->isChecked();
    else if (Source == cbWholeWord)
        o.MatchWholeWord = cbWholeWord->isChecked();
    else if (Source == cbRegEx)
        o.MatchRegEx = cbRegEx->isChecked();   // the other two keep their fields
    else if (Source == btnTextColor)
        o.TextColor = btnTextColor->Color();
    else if (Source == btnBackgroundColor)
        o.BackgroundColor = btnBackgroundColor->Color();
    // Derives the ticks, the enabled state and the preview from the record again. This cannot
    // loop, because setChecked raises no clicked signal and SetColor no OnChange.
    ShowEntry();
}

// Except is the row being renamed, or -1 for a new text. Leaving that row out lets "foo" be
// renamed to "Foo", while adding "Foo" beside "foo" is refused. A refusal shows its message here,
// so the callers just give up the change.
bool THighlightExpressionOptions::Acceptable(const QString& Text, int Except)
{
    QStringList others;
    for (size_t i = 0; i < FEntries.size(); ++i)
        if (int(i) != Except) others << FEntries[i].Text;
    switch (Refusal(Text, others)) {
    case 1:
        FHost.ShowMessage(FLook.Text("FindReplace", "903",
                                     "This text cannot be kept as a highlighted expression: it is empty, holds "
                                     "\"#|#\" or a line break, or begins or ends with a blank."));
        return false;
    case 2:
        FHost.ShowMessage(FLook.Text("FindReplace", "904",
                                     "An expression that differs from this text only in letter case exists already."));
        return false;
    default: return true;
    }
}

void THighlightExpressionOptions::btnAddClick()
{
    QString text;
    if (!FHost.InputBox(FLook.Text("Misc", "468"), FLook.Text("Misc", "470"), text)) return;
    if (!Acceptable(text, -1)) return;
    THighlightEntry e;
    e.Text = text;
    // Added in the dialog of this editor: active in it (the user unticks it to keep it for later).
    e.Checked = true;
    e.Option.Expression = text;
    // The options come from the controls as they stand: those of the selected entry, or what was
    // set with none selected.
    e.Option.MatchRegEx = cbRegEx->isChecked();
    // With no entry selected, a disabled box can still be ticked. Under a regular expression the
    // new record therefore stores false for these two, so turning the option off later brings no
    // ticks back.
    e.Option.MatchCase = cbMatchCase->isChecked() && !e.Option.MatchRegEx;
    e.Option.MatchWholeWord = cbWholeWord->isChecked() && !e.Option.MatchRegEx;
    e.Option.TextColor = btnTextColor->Color();
    e.Option.BackgroundColor = btnBackgroundColor->Color();
    AppendEntry(e);
    Select(int(FEntries.size()) - 1);
}

void THighlightExpressionOptions::btnEditClick()
{
    const int row = Selected();
    if (row < 0) return;
    QString text = FEntries[size_t(row)].Text;
    if (!FHost.InputBox(FLook.Text("Misc", "469"), FLook.Text("Misc", "470"), text)) return;
    if (!Acceptable(text, row)) return;
    // The store names sections by text, so without this the old section would stay behind after
    // OK. A text confirmed unchanged is queued too, which is harmless because OK erases before it
    // writes.
    FErased << FEntries[size_t(row)].Text;
    FEntries[size_t(row)].Text = text;
    FEntries[size_t(row)].Option.Expression = text;
    // A new text raises itemChanged, whose handler is there for ticks, and the tick has not
    // changed.
    const QSignalBlocker block(ListBox);
    ListBox->item(row)->setText(text);
}

void THighlightExpressionOptions::btnDeleteClick()
{
    const int row = Selected();
    if (row < 0) return;
    FErased << FEntries[size_t(row)].Text;
    FEntries.erase(FEntries.begin() + row);
    {
        // FEntries has already lost this row and the list box has not. Taking the item out moves
        // the current row, and without the blocker ShowEntry would run while the two are out of
        // step.
        const QSignalBlocker block(ListBox);
        // takeItem hands the item over to the caller, so it has to be deleted here.
        delete ListBox->takeItem(row);
    }
    // The selection goes back to the first entry, wherever the deleted one was.
    if (!FEntries.empty())
        Select(0);
    else
        ListBox->setCurrentRow(-1);
}

void THighlightExpressionOptions::btnOKClick()
{
    TCustomIniFile& settings = FHost.Settings();
    const QString section = QStringLiteral("AdvFind"), key = QStringLiteral("HighlightExpressions");
    const QString before = settings.ReadString(section, key, QString());
    // Tells a missing key from an empty value, so that a failed OK can remove the key again and
    // not leave an empty one behind.
    const bool had = settings.ValueExists(section, key);
    QStringList texts;
    for (const THighlightEntry& e : FEntries) texts << e.Text;
    // An empty list writes an empty value, which SplitList reads back as no entries.
    settings.WriteString(section, key, texts.join(kSeparator));
    // Has to come before the writing. Section names ignore letter case, so after renaming "foo" to
    // "Foo" a later erase of "foo" would remove the section just written.
    for (const QString& t : FErased) FStore.EraseSection(t);
    // In list order: of two entries with one text the later one's options are kept.
    for (const THighlightEntry& e : FEntries) WriteOption(FStore, e.Text, e.Option);
    try {
        FStore.UpdateFile();
    } catch (const std::exception&) {
        // Nothing of this OK stays: the store goes back to its file, the list to its value; the dialog stays.
        FStore.Rename(FStore.FileName(), true);
        if (had)
            settings.WriteString(section, key, before);
        else
            settings.DeleteKey(section, key);
        FHost.ShowMessage(FLook.Text("FindReplace", "901", "The file could not be written:") + QStringLiteral("\n") +
                          FStore.FileName());
        // FEntries and FErased are left as they are, so pressing OK again repeats the same
        // erasures and writes.
        return;
    }
    accept();
}

bool RunHighlightExpressions(IExpressionDialogsHost& Host, TMemIniFile& Store, TQvCustomMemo& Memo, QWidget* Parent)
{
    THighlightExpressionOptions dialog(Host, Store, Parent);
    const QStringList active = Memo.HighlightExpressions();
    for (int i = 0; i < active.size(); ++i) {
        const THighlightExpressionOption* o = Memo.HighlightExpressionOption(i);
        // The editor's own record is preferred, and the store only fills in when the editor gives
        // none for this index.
        THighlightExpressionOption copy = o ? *o : ReadOption(Store, active[i]);
        dialog.Seed(active[i], copy);
    }
    // Returns before the editor is touched, so its highlights stay as they were.
    if (Host.ExecDialog(dialog) != QDialog::Accepted) return false;
    // The set is replaced as a whole. This is how an entry that was unticked, renamed or deleted
    // in the dialog leaves the editor.
    Memo.ClearHighlightExpressions();
    for (const THighlightEntry& e : dialog.CheckedEntries())
        Memo.AddHighlightExpression(e.Text, e.Option.MatchCase, e.Option.MatchWholeWord, e.Option.MatchRegEx,
                                    e.Option.BackgroundColor, e.Option.TextColor);
    Memo.Invalidate();
    return true;
}
