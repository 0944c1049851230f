/*
 * Drives a find bar over an editor: typing, clicks and keys become callbacks to the owner, and the
 * bar fills and clears the editor's highlight list itself. FormShow loads the options with text
 * handling held off, then makes one txtFindChange pass. From then on an edit updates FFindText and
 * the highlights before Find calls the owner. Option clicks search again and store their state.
 * FFoundText is handed to the owner's search callbacks by reference, so it holds the latest answer
 * they wrote. An unset callback is skipped, and work on the editor is skipped while FMemo is null.
 */
#include "QFind.h"

#include "QvMemoControl/control/QvMemo.h"
#include "platform/VisualStyle.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <cmath>

namespace {
const QString kSearch = QStringLiteral("Search");

// Accepts ASCII only. QChar::isDigit also takes decimal digits of other scripts, so HexToText
// relies on this test before it does arithmetic on a character.
bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

QToolButton* NewButton(QWidget* parent, const QString& name, const QString& caption, bool checkable)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);   // the edit box keeps the keyboard while the bar is used
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}
}  // namespace

// In binary mode "4142" gives "AB"; otherwise it is one group and gives the single character
// U+4142. "414" in binary mode gives "A", since the last digit fills no group.
QString HexToText(const QString& text, bool bBinaryMode)
{
    const int group = bBinaryMode ? 2 : 4;
    QString out;
    out.reserve(text.size() / group);
    for (qsizetype i = 0; i + group <= text.size(); i += group) {
        unsigned code = 0;
        for (int k = 0; k < group; ++k) {
            const QChar c = text[i + k];
            // One bad digit discards what was decoded so far: "41G0" in binary mode comes back
            // whole, not as "A". The caller gets no other sign of the failure.
            if (!IsHexDigit(c)) return text;
            // For "4A" the code goes from 4 to 4 * 16 + 10 = 74. Four digits reach at most 0xFFFF,
            // which still fits the char16_t below.
            code = code * 16 + unsigned(c.isDigit() ? c.unicode() - u'0' : (c.toUpper().unicode() - u'A' + 10));
        }
        out += QChar(char16_t(code));
    }
    return out;
}

TQFindForm::TQFindForm(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("QFindForm"));
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    resize(321, 31);
    hide();

    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    QFont ef = txtFind->font();
    ef.setPixelSize(13);
    txtFind->setFont(ef);
    // The edit box receives its keys before the bar does, so Escape, Enter, the arrows and the hex
    // digit check have to be caught by a filter.
    txtFind->installEventFilter(this);

    RzToolbar1 = new QWidget(this);
    RzToolbar1->setObjectName(QStringLiteral("RzToolbar1"));
    // A click on a button (which takes no focus) gives the focus to the first parent that takes it on a click:
    // here the edit box, not the editor below the bar.
    for (QWidget* w : {static_cast<QWidget*>(this), RzToolbar1}) {
        w->setFocusPolicy(Qt::ClickFocus);
        w->setFocusProxy(txtFind);
    }
    btnUp = NewButton(RzToolbar1, QStringLiteral("btnUp"), QString(), false);
    btnDown = NewButton(RzToolbar1, QStringLiteral("btnDown"), QString(), false);
    mCase = NewButton(RzToolbar1, QStringLiteral("mCase"), QStringLiteral(" ^"), true);
    mWord = NewButton(RzToolbar1, QStringLiteral("mWord"), QStringLiteral(" W"), true);
    mHex = NewButton(RzToolbar1, QStringLiteral("mHex"), QStringLiteral("0x"), true);
    // Hidden until FormShow finds the editor in its hex view; HexMode reads this flag, so the bar
    // starts in plain text mode.
    mHex->hide();
    btnOptions = NewButton(RzToolbar1, QStringLiteral("btnOptions"), QString(), false);
    btnClose = NewButton(RzToolbar1, QStringLiteral("btnClose"), QString(), false);

    ElPopupMenu1 = new QMenu(this);
    ElPopupMenu1->setObjectName(QStringLiteral("ElPopupMenu1"));
    mSkipTags = ElPopupMenu1->addAction(QStringLiteral("Skip tags"));
    mSkipTags->setObjectName(QStringLiteral("mSkipTags"));
    mStartFromCursor = ElPopupMenu1->addAction(QStringLiteral("Cursor"));
    mStartFromCursor->setObjectName(QStringLiteral("mStartFromCursor"));
    ElPopupMenu1->addSeparator();
    mHighlight = ElPopupMenu1->addAction(QStringLiteral("Highlight"));
    mHighlight->setObjectName(QStringLiteral("mHighlight"));
    for (QAction* a : {mSkipTags, mStartFromCursor, mHighlight}) a->setCheckable(true);

    // The menu's own checking runs first, so each handler sees the new state, as a toggle's click does.
    connect(mSkipTags, &QAction::triggered, this, [this] { mSkipTagsClick(); });
    connect(mStartFromCursor, &QAction::triggered, this, [this] { mStartFromCursorClick(); });
    connect(mHighlight, &QAction::triggered, this, [this] { mHighlightClick(); });
    // Neither clicked nor triggered is emitted by setChecked, so FormShow can load the stored
    // states without starting a search or writing them back.
    connect(btnUp, &QToolButton::clicked, this, [this] { btnUpClick(); });
    connect(btnDown, &QToolButton::clicked, this, [this] { btnDownClick(); });
    connect(btnClose, &QToolButton::clicked, this, [this] { btnCloseClick(); });
    connect(btnOptions, &QToolButton::clicked, this, [this] { btnOptionsClick(); });
    connect(mCase, &QToolButton::clicked, this, [this] { mCaseClick(); });
    connect(mWord, &QToolButton::clicked, this, [this] { mWordClick(); });
    connect(mHex, &QToolButton::clicked, this, [this] { mHexClick(); });
    // Every change of the text, typed or set, as the edit box's change event has it.
    connect(txtFind, &QLineEdit::textChanged, this, [this] {
        // FormShow sets the text before the options are loaded, so it blocks this path and calls
        // txtFindChange itself at the end.
        if (!FInShow) txtFindChange();
    });
    // Gives the buttons style icons for now; FormShow calls it again, by which time the owner may
    // have set Images.
    ApplyImages();
}

// Null detaches the bar. The old editor loses the filter first, so that only the current one moves
// the bar when it is resized.
void TQFindForm::SetMemo(TQvCustomMemo* value)
{
    if (FMemo) FMemo->removeEventFilter(this);
    FMemo = value;
    // Anchored top and right: the bar follows the editor's right edge when the editor is resized.
    if (FMemo) FMemo->installEventFilter(this);
}

void TQFindForm::ApplyImages()
{
    struct Slot {
        QToolButton* button;
        int index;
        QStyle::StandardPixmap fallback;
    };
    const Slot table[] = {{btnUp, 101, QStyle::SP_ArrowUp},
                          {btnDown, 102, QStyle::SP_ArrowDown},
                          {mHex, 46, QStyle::StandardPixmap(-1)},
                          {btnOptions, 75, QStyle::SP_ToolBarVerticalExtensionButton},
                          {btnClose, 91, QStyle::SP_TitleBarCloseButton}};
    for (const Slot& s : table) {
        QIcon icon = Images ? Images(s.index) : QIcon();
        if (icon.isNull() && s.fallback >= 0) icon = style()->standardIcon(s.fallback, nullptr, this);
        // With neither an owner image nor a style icon, the button keeps its caption and text-only
        // style.
        if (icon.isNull()) continue;
        s.button->setIcon(icon);
        s.button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
}

// isHidden reads the button's own flag. isVisible would also be false while the bar itself is
// hidden, and FormShow needs a right answer before show().
bool TQFindForm::HexMode() const { return !mHex->isHidden() && FHexDown; }

QString TQFindForm::Lang(const QString& section, const QString& key, const QString& deflt) const
{
    QString v = deflt;
    // The default stands when there is no callback or it leaves v alone. The cast is needed
    // because the callback takes a non-const sender.
    if (OnReadLanguageValue) OnReadLanguageValue(const_cast<TQFindForm*>(this), section, key, v);
    return v;
}

void TQFindForm::ReadSetting(const QString& key, bool deflt, bool& value)
{
    // Set before the call, so a callback that does not know the key can simply leave the value
    // alone.
    value = deflt;
    if (OnReadBooleanSetting) OnReadBooleanSetting(this, kSearch, key, value);
}

void TQFindForm::WriteSetting(const QString& key, bool value)
{
    if (OnWriteBooleanSetting) OnWriteBooleanSetting(this, kSearch, key, value);
}

// Visibility of the buttons must be settled first, as hidden ones take no room. With h = 22, six
// shown buttons and a width of 321, the toolbar is 132 wide at x = 184, the bar is 26 high, and
// the edit box gets 184 - 10 = 174.
void TQFindForm::Layout()
{
    const int h = txtFind->sizeHint().height();
    int x = 0;
    for (QToolButton* b : {btnUp, btnDown, mCase, mWord, mHex, btnOptions, btnClose}) {
        b->setFixedSize(h, h);
        b->setIconSize(QSize(h - 6, h - 6));
        if (b->isHidden()) continue;
        b->move(x, 0);
        x += h;
    }
    RzToolbar1->resize(x, h);
    resize(width(), h + 4);
    RzToolbar1->move(width() - RzToolbar1->width() - 5, (height() - h) / 2);
    txtFind->setGeometry(5, RzToolbar1->y(), std::max(20, RzToolbar1->x() - 10), h);
}

// Aligns the bar's right edge with the editor rectangle: right = 800 and width 321 give left =
// 479. With a document map 100 wide at 96 DPI and a gutter of 40, left = 800 + 40 - 321 - 100 =
// 419; at 144 DPI the map counts as 150 and left is 369.
void TQFindForm::Place()
{
    if (!FMemo) return;
    const QRect r = FMemo->EditorRect(true, -1);
    const int right = r.x() + r.width();
    int left = right - width();
    if (FMemo->ShowDocumentMap())
        left = right + FMemo->GutterWidth() - width() -
               int(std::nearbyint(FMemo->DocumentMapWidth() * FMemo->CurrentDPI() / 96.0));
    move(left, 1);
}

void TQFindForm::FormShow()
{
    FInShow = true;
    ApplyImages();
    if (FMemo) {
        if (QWidget* p = FMemo->parentWidget()) setFont(p->font());
        const bool hex = FMemo->HexView();
        // Whole words and hex input share one place in the row: exactly one of the two buttons
        // shows, so the toolbar width stays the same in both views.
        mWord->setVisible(!hex);
        mHex->setVisible(hex);
        mHex->setChecked(FHexDown);
        mCase->setEnabled(!hex);
        mHighlight->setEnabled(!hex);
        mSkipTags->setEnabled(!hex);
    }
    Layout();
    txtFind->setText(FFindText);
    Place();

    bool v = false;
    // Highlighting is on unless the owner's settings say otherwise; the other four options default
    // to off.
    ReadSetting(QStringLiteral("IncrementHighlightAll"), true, v);
    mHighlight->setChecked(v);
    ReadSetting(QStringLiteral("IncrementStartFromCursor"), false, v);
    mStartFromCursor->setChecked(v);
    ReadSetting(QStringLiteral("IncrementWholeWords"), false, v);
    mWord->setChecked(v);
    ReadSetting(QStringLiteral("IncrementCase"), false, v);
    mCase->setChecked(v);
    ReadSetting(QStringLiteral("IncrementSkipTags"), false, v);
    mSkipTags->setChecked(v);

    const bool custom = VisualStyle::CustomStyleActive();
    FEdgeColor = custom ? VisualStyle::ButtonShadow() : QColor(0xC0, 0xC0, 0xC0);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, VisualStyle::WindowText());
    setPalette(pal);

    // The default is empty, so a control has no tooltip unless the owner supplies a text. The menu
    // items further down pass their current text instead and so never lose their caption.
    txtFind->setToolTip(Lang(QStringLiteral("Misc"), QStringLiteral("267"), QString()));
    btnUp->setToolTip(Lang(QStringLiteral("Misc"), QStringLiteral("268"), QString()));
    btnDown->setToolTip(Lang(QStringLiteral("Misc"), QStringLiteral("269"), QString()));
    btnOptions->setToolTip(Lang(QStringLiteral("Misc"), QStringLiteral("270"), QString()));
    btnClose->setToolTip(Lang(QStringLiteral("Misc"), QStringLiteral("271"), QString()));
    mCase->setToolTip(Lang(QStringLiteral("Hints"), QStringLiteral("291"), QString()));
    mWord->setToolTip(Lang(QStringLiteral("Hints"), QStringLiteral("290"), QString()));
    mHex->setToolTip(Lang(QStringLiteral("Hints"), QStringLiteral("419"), QString()));
    mSkipTags->setText(Lang(QStringLiteral("FindReplace"), QStringLiteral("016"), mSkipTags->text()));
    mHighlight->setText(Lang(QStringLiteral("FindReplace"), QStringLiteral("169"), mHighlight->text()));
    mStartFromCursor->setText(Lang(QStringLiteral("FindReplace"), QStringLiteral("190"), mStartFromCursor->text()));
    FInShow = false;

    show();
    raise();
    // Runs even when the text is empty, so the owner gets a search call for the state just loaded,
    // and highlights appear for a text set beforehand.
    txtFindChange();
    txtFind->setFocus(Qt::OtherFocusReason);
}

void TQFindForm::Find()
{
    // The text is not passed along; FindText() supplies it, so FFindText must be up to date before
    // this call.
    if (FindEvent) FindEvent(this, FFoundText);
}

// Only adds to the list, so each caller removes the old entries first. FFindText is updated even
// without an editor, where hex input is read in groups of 4.
void TQFindForm::HighlightAllMatches()
{
    FFindText = HexMode() ? HexToText(txtFind->text(), FMemo && FMemo->BinaryMode()) : txtFind->text();
    if (!FMemo) return;
    FMemo->AddHighlightFindToList(FFindText, mCase->isChecked(), mWord->isChecked(), mSkipTags->isChecked());
    FMemo->Invalidate();
}

void TQFindForm::RedoHighlights()
{
    if (!FMemo) return;
    FMemo->RemoveHighlightFindsFromList();
    if (!txtFind->text().isEmpty())
        HighlightAllMatches();
    else
        FMemo->Invalidate();
}

// The old highlights go first in every case, since they belong to the previous text. FFindText is
// then renewed before Find, whose handler may read it.
void TQFindForm::txtFindChange()
{
    const QString text = txtFind->text();
    if (FMemo) {
        FMemo->RemoveHighlightFindsFromList();
        if (mHighlight->isChecked() && !text.isEmpty()) {
            // A hex text is searched only in whole groups: one character per 2 digits (binary) or 4.
            if (HexMode() && text.size() % (FMemo->BinaryMode() ? 2 : 4) != 0) {
                // In 4-digit mode, adding a fifth digit to "0041" leaves 5 % 4 = 1 and ends here:
                // the highlights are gone, but FFindText keeps its last value and no search runs.
                // The repaint is still needed because the list was emptied.
                FMemo->Invalidate();
                return;
            }
            HighlightAllMatches();
        } else {
            // Hex input stands for the characters it codes, with or without highlighting.
            FFindText = HexMode() ? HexToText(text, FMemo->BinaryMode()) : text;
            FMemo->Invalidate();
        }
    }
    Find();
}

void TQFindForm::btnUpClick()
{
    if (FindNextEvent) FindNextEvent(this, false, FFoundText);
}

void TQFindForm::btnDownClick()
{
    if (FindNextEvent) FindNextEvent(this, true, FFoundText);
}

void TQFindForm::btnCloseClick()
{
    // The owner is called while FFindText still holds the text. It must not delete the bar inside
    // this call, because the member is cleared afterwards. Hiding is left to the owner.
    if (CloseEvent) CloseEvent(this);
    FFindText.clear();
}

void TQFindForm::btnOptionsClick()
{
    const QFontMetrics fm(font());
    int w = 0;
    for (QAction* a : ElPopupMenu1->actions())
        if (!a->isSeparator()) w = std::max(w, fm.horizontalAdvance(a->text()));
    w += 50;
    ElPopupMenu1->setMinimumWidth(w);
    // Puts the menu to the left of its button. With a widest caption of 70, w is 120; a toolbar at
    // 184 and a button at 88 give x = 184 + 88 - 120 = 152, so a menu of that width ends at 272,
    // the button's left edge.
    const QPoint at(RzToolbar1->x() + btnOptions->x() - w, btnOptions->height() + 7);
    ElPopupMenu1->popup(mapToGlobal(at));
}

void TQFindForm::OptionToggled(const QString& key, bool state)
{
    // The search runs before the option is stored, so a FindEvent handler that wants the new state
    // has to read it from the control, not from the settings.
    Find();
    if (mHighlight->isChecked()) RedoHighlights();
    WriteSetting(key, state);
}

void TQFindForm::mCaseClick() { OptionToggled(QStringLiteral("IncrementCase"), mCase->isChecked()); }
void TQFindForm::mWordClick() { OptionToggled(QStringLiteral("IncrementWholeWords"), mWord->isChecked()); }
void TQFindForm::mSkipTagsClick() { OptionToggled(QStringLiteral("IncrementSkipTags"), mSkipTags->isChecked()); }

// AddHighlightFindToList takes no argument for this option; the owner learns of it from the stored
// setting or the public action.
void TQFindForm::mStartFromCursorClick()
{
    Find();
    WriteSetting(QStringLiteral("IncrementStartFromCursor"), mStartFromCursor->isChecked());
    if (mHighlight->isChecked()) RedoHighlights();
}

void TQFindForm::mHighlightClick()
{
    // Stored before Find, so the owner's handler already sees the new value in the settings.
    WriteSetting(QStringLiteral("IncrementHighlightAll"), mHighlight->isChecked());
    if (FMemo) {
        FMemo->RemoveHighlightFindsFromList();
        if (mHighlight->isChecked() && !txtFind->text().isEmpty())
            HighlightAllMatches();
        else
            FMemo->Invalidate();
    }
    Find();
}

void TQFindForm::mHexClick()
{
    // Must precede the clear below: clearing a non-empty box runs txtFindChange at once, and that
    // pass asks HexMode. The value also outlives a close, as FormShow checks the button from it.
    FHexDown = mHex->isChecked();
    if (mHighlight->isChecked()) {
        // Digits typed in one mode mean something else in the other.
        txtFind->clear();
        if (FMemo) {
            FMemo->RemoveHighlightFindsFromList();
            FMemo->Invalidate();
        }
    }
    Find();
}

bool TQFindForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == FMemo) {
        // A hidden bar needs no move, since FormShow places it again. Returning false lets the
        // editor handle its own resize.
        if (e->type() == QEvent::Resize && isVisible()) Place();
        return false;
    }
    if (watched == txtFind && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
        case Qt::Key_Escape:
            btnCloseClick();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            btnDownClick();
            return true;
        case Qt::Key_Up:
            btnUpClick();
            return true;
        default:
            break;
        }
        // Hex input takes hex digits only; editing keys and control characters (paste, backspace) pass.
        const QString t = k->text();
        // "G" is 71 and gets swallowed, while Backspace (8) and Ctrl+V (22) fall below 32 and
        // pass. Pasted text is therefore not checked here; HexToText returns it unchanged if it
        // meets a bad group.
        if (HexMode() && !t.isEmpty() && t[0].unicode() >= 32 && t[0].unicode() != 127) {
            for (QChar c : t)
                if (!IsHexDigit(c)) return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TQFindForm::keyPressEvent(QKeyEvent* e)
{
    // Escape typed in the edit box is consumed by eventFilter, so this one handles the key when it
    // reaches the bar by another way.
    if (e->key() == Qt::Key_Escape) btnCloseClick();
    // Keys the bar's controls leave unused end here instead of reaching the editor behind the bar.
    e->accept();
}

void TQFindForm::closeEvent(QCloseEvent* e)
{
    if (FMemo && mHighlight->isChecked()) {
        FMemo->RemoveHighlightFindsFromList();
        FMemo->Invalidate();
    }
    // Accepting hides the bar without deleting it, as WA_DeleteOnClose is not set here; FormShow
    // can bring the same object back.
    e->accept();
}

void TQFindForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(FEdgeColor.isValid() ? FEdgeColor : QColor(0xC0, 0xC0, 0xC0));
    p.drawLine(0, height() - 1, width() - 1, height() - 1);   // along the bottom
    p.drawLine(0, 0, 0, height() - 1);                        // along the left edge
}

void TQFindForm::mousePressEvent(QMouseEvent* e) { e->accept(); }
void TQFindForm::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }

// Has the signature of CloseEvent, so it can serve as that callback. Closing comes first, so
// closeEvent has cleared the highlights before the listener gets an empty text and false; the
// focus then returns to the editor.
void TQvCustomMemo::CloseFindForm(QObject*)
{
    if (FFindForm) FFindForm->close();
    if (OnIncrementalChange) OnIncrementalChange(this, QString(), false);
    SetFocus();
}
