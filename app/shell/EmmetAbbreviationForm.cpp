/*
 * Shows a frameless popup prompt for typing an abbreviation, with a history drop-down, a foldable
 * list of favorites and a delayed preview under the window. Both lists are read from the settings
 * when the form is built and written back when it closes, whatever the result. Edits restart a
 * timer whose timeout asks the preview callback for text. The event filter handles Enter and
 * Escape: Enter in the input puts the text on top of the history before accepting, Escape rejects,
 * and in the favorites list Enter or Space takes the current entry and folds the list.
 */
#include "EmmetAbbreviationForm.h"

#include "Trace.h"

#include "common/QvIniFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
const QString kAbbrevFormSection = QStringLiteral("Customize");
const QString kAbbrevFormHistory = QStringLiteral("EmmetAbbrHistory");
const QString kAbbrevFormFavorites = QStringLiteral("AbbrevFavorites");
}  // namespace

// Every entry is followed by character 31, the last one too, so "p" and "ul>li" become p, 31,
// ul>li, 31. SplitList relies on this closing separator.
QString TEmmetAbbreviationForm::JoinList(const QStringList& Lines)
{
    QString s;
    for (const QString& l : Lines) s += l + QChar(31);
    return s;
}

// Accepts entries separated by character 31 or by CR LF. The closing separator leaves one empty
// piece at the end, which is dropped; an empty string therefore gives an empty list.
QStringList TEmmetAbbreviationForm::SplitList(const QString& Stored)
{
    QString s = Stored;
    s.replace(QChar(31), QStringLiteral("\r\n"));
    QStringList lines = s.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

TEmmetAbbreviationForm::TEmmetAbbreviationForm(QWidget* Parent, TMemIniFileW* Settings,
                                               std::function<QString(const QString&)> Preview,
                                               std::function<int()> MainHeight)
    : QDialog(Parent, Qt::Popup | Qt::FramelessWindowHint), FSettings(Settings), FPreview(std::move(Preview)),
      FMainHeight(std::move(MainHeight))
{
    setObjectName(QStringLiteral("EmmetAbbreviationForm"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->setSpacing(1);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // Only ConfirmText adds to the history, so the combo box must not insert entries itself.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setCompleter(nullptr);
    ComboBox1->setMinimumWidth(200);
    auto button = [this](const char* Name, QStyle::StandardPixmap Pixmap) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(Name));
        b->setIcon(style()->standardIcon(Pixmap));
        b->setAutoRaise(true);
        return b;
    };
    btnFavorites = button("btnFavorites", QStyle::SP_ArrowDown);
    btnFavorites->setCheckable(true);
    btnAdd = button("btnAdd", QStyle::SP_FileDialogNewFolder);
    btnDel = button("btnDel", QStyle::SP_DialogDiscardButton);
    row->addWidget(ComboBox1, 1);
    row->addWidget(btnFavorites);
    row->addWidget(btnAdd);
    row->addWidget(btnDel);
    outer->addLayout(row);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSortingEnabled(true);
    outer->addWidget(ListBox1, 1);
    resize(271, 205);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(400);
    // Has no parent widget, being a window of its own, so the destructor has to delete it.
    scHint1 = new QLabel(nullptr, Qt::ToolTip);
    scHint1->setObjectName(QStringLiteral("scHint1"));
    scHint1->setTextFormat(Qt::PlainText);
    scHint1->setMargin(4);
    scHint1->setAutoFillBackground(true);
    scHint1->setPalette(QToolTip::palette());

    // Without settings both lists start empty, and done() saves nothing.
    if (FSettings) {
        ListBox1->addItems(SplitList(FSettings->ReadString(kAbbrevFormSection, kAbbrevFormFavorites, QString())));
        ComboBox1->addItems(SplitList(FSettings->ReadString(kAbbrevFormSection, kAbbrevFormHistory, QString())));
    }
    // Filling an empty combo box selects its first entry; this undoes that so the prompt opens
    // blank. The signals are connected later, so it starts no preview.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());

    // Each edit restarts the 400 ms wait, so the preview is computed only once typing pauses.
    connect(ComboBox1, &QComboBox::editTextChanged, this, [this] { Timer1->stop(); Timer1->start(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(btnFavorites, &QToolButton::clicked, this, [this] { ApplyFavoritesHeight(); });
    connect(btnAdd, &QToolButton::clicked, this, [this] { btnAddClick(); });
    connect(btnDel, &QToolButton::clicked, this, [this] { btnDelClick(); });
    connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { if (i) ComboBox1->setEditText(i->text()); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* i) {
        if (i) ComboBox1->setEditText(i->text());
        FoldFavorites();
    });
    ComboBox1->installEventFilter(this);
    if (ComboBox1->lineEdit()) ComboBox1->lineEdit()->installEventFilter(this);
    ListBox1->installEventFilter(this);
    // The history list's popup, traced as it opens and closes (keys meant for it or for the prompt wait for that).
    ComboBox1->view()->installEventFilter(this);
}

TEmmetAbbreviationForm::~TEmmetAbbreviationForm() { delete scHint1; }

QStringList TEmmetAbbreviationForm::History() const
{
    QStringList l;
    for (int i = 0; i < ComboBox1->count(); ++i) l << ComboBox1->itemText(i);
    return l;
}

QStringList TEmmetAbbreviationForm::Favorites() const
{
    QStringList l;
    for (int i = 0; i < ListBox1->count(); ++i) l << ListBox1->item(i)->text();
    return l;
}

void TEmmetAbbreviationForm::ApplyFavoritesHeight()
{
    if (btnFavorites->isChecked()) {
        ListBox1->show();
        // Recomputes the layout first, so that the resize works with a minimum size matching the
        // list's new visibility.
        layout()->activate();
        // A quarter of the main window's height, but at least 40 pixels more than the input needs.
        // With an input of 24, a main height of 800 gives 200, while 200 gives 64 instead of 50.
        resize(width(), std::max(ComboBox1->sizeHint().height() + 40, (FMainHeight ? FMainHeight() : 800) / 4));
        ListBox1->setFocus();
    } else {
        ListBox1->hide();
        layout()->activate();
        resize(width(), ComboBox1->sizeHint().height() + 4);
        ComboBox1->setFocus();
    }
}

void TEmmetAbbreviationForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (btnFavorites->isChecked()) ListBox1->show(); else ListBox1->hide();
    ApplyFavoritesHeight();
    // ApplyFavoritesHeight focuses the list when it is unfolded; typing must still start in the
    // input, replacing the old text.
    ComboBox1->setFocus();
    ComboBox1->lineEdit()->selectAll();
}

// Moves the text to the top of the history, matching without regard to case. With "p" and "UL>li"
// stored, typing "ul>li" gives "UL>li", "p": the stored spelling stays in the list, while the
// input keeps the typed one.
void TEmmetAbbreviationForm::ConfirmText()
{
    const QString text = ComboBox1->currentText();
    int found = -1;
    for (int i = 0; i < ComboBox1->count(); ++i)
        if (ComboBox1->itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    // Keeps the list changes below from emitting editTextChanged and restarting the preview timer.
    QSignalBlocker block(ComboBox1);
    if (found < 0) {
        ComboBox1->insertItem(0, text);
    } else if (found > 0) {
        const QString item = ComboBox1->itemText(found);
        ComboBox1->removeItem(found);
        ComboBox1->insertItem(0, item);
    }
    ComboBox1->setCurrentIndex(0);
    // Selecting entry 0 may have put its stored spelling into the input, so the typed text is set
    // again.
    ComboBox1->setEditText(text);
}

void TEmmetAbbreviationForm::Timer1Timer()
{
    Timer1->stop();
    const QString text = FPreview ? FPreview(ComboBox1->currentText()) : QString();
    // The timer can fire after the form is hidden; no hint may appear then.
    if (text.isEmpty() || !isVisible()) {
        scHint1->hide();
        return;
    }
    scHint1->setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    scHint1->adjustSize();
    scHint1->move(mapToGlobal(QPoint(1, height())));
    scHint1->show();
}

void TEmmetAbbreviationForm::btnAddClick()
{
    const QString text = ComboBox1->currentText();
    if (text.isEmpty()) return;
    for (int i = 0; i < ListBox1->count(); ++i)
        if (ListBox1->item(i)->text().compare(text, Qt::CaseInsensitive) == 0) return;
    ListBox1->addItem(text);
}

// Deleting an item also takes it out of the list; with no current item this does nothing.
void TEmmetAbbreviationForm::btnDelClick() { delete ListBox1->currentItem(); }

void TEmmetAbbreviationForm::FoldFavorites()
{
    ComboBox1->setFocus();
    // setChecked does not emit clicked, so the new height has to be applied by hand.
    btnFavorites->setChecked(!btnFavorites->isChecked());
    ApplyFavoritesHeight();
}

bool TEmmetAbbreviationForm::eventFilter(QObject* o, QEvent* e)
{
    // The history list keeps its own keys.
    if (o == ComboBox1->view()) {
        if (TraceMode > 0 && (e->type() == QEvent::Show || e->type() == QEvent::Hide))
            WriteDebugTrace(e->type() == QEvent::Show ? QStringLiteral("Abbreviation input | History list shown")
                                                      : QStringLiteral("Abbreviation input | History list hidden"));
        return QDialog::eventFilter(o, e);
    }
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (o == ListBox1) {
        // The list acts on key release. Enter and Escape presses are swallowed so neither the list
        // nor the dialog reacts early; other presses, such as arrows, reach the list.
        if (e->type() != QEvent::KeyRelease) return enter || k->key() == Qt::Key_Escape;
        if (enter || k->key() == Qt::Key_Space) {
            if (QListWidgetItem* i = ListBox1->currentItem()) ComboBox1->setEditText(i->text());
            FoldFavorites();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        return false;
    }
    if (enter) {
        if (e->type() == QEvent::KeyPress) {
            ConfirmText();
            accept();
        }
        // The release is swallowed too, so nothing else handles half of the keystroke.
        return true;
    }
    if (k->key() == Qt::Key_Escape) {
        if (e->type() == QEvent::KeyPress) reject();
        return true;
    }
    return false;
}

// accept() and reject() both end here, so changed favorites are kept even after Escape. The hint
// is a separate window and must be hidden explicitly.
void TEmmetAbbreviationForm::done(int r)
{
    Timer1->stop();
    scHint1->hide();
    if (FSettings) {
        FSettings->WriteString(kAbbrevFormSection, kAbbrevFormHistory, JoinList(History()));
        FSettings->WriteString(kAbbrevFormSection, kAbbrevFormFavorites, JoinList(Favorites()));
    }
    QDialog::done(r);
}
