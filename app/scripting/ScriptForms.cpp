/*
 * Gives scripts forms and controls made of Qt widgets. A script class name picks the widget in the
 * TScriptControl constructor; from then on property and method access arrives by upper-case name
 * in ScriptGet, ScriptSet and ScriptCall, and widget signals travel back through Raise to the
 * script's handlers. Fonts, canvases and string lists are helper objects that a control hands out.
 * A handler may free the very control that raised it, so code that goes on after Raise first asks
 * IScriptHost::Alive. RegisterScriptForms describes the classes and constants, and its factories
 * create the controls.
 */
#include "ScriptForms.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// Reports showing and closing through plain callbacks instead of signals, so the control's
// destructor has to empty them by hand.
class TScriptFormWidget : public QDialog {
public:
    using QDialog::QDialog;
    std::function<void()> OnShown, OnClosed;

protected:
    void showEvent(QShowEvent* E) override {
        QDialog::showEvent(E);
        if (OnShown) OnShown();
    }
    void closeEvent(QCloseEvent* E) override {
        QDialog::closeEvent(E);
        // Asked after the base class has handled the event, so a close that was refused raises
        // nothing.
        if (E->isAccepted() && OnClosed) OnClosed();
    }
};

// Opens the painter itself and lends it to the callback; it is valid only until paintEvent
// returns.
class TScriptPaintWidget : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void(QPainter&)> OnPainting;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (OnPainting) OnPainting(p);
    }
};

QStringList ListItems(const QListWidget* L) {
    QStringList s;
    for (int i = 0; i < L->count(); ++i) s << L->item(i)->text();
    return s;
}

QStringList ComboItems(const QComboBox* C) {
    QStringList s;
    for (int i = 0; i < C->count(); ++i) s << C->itemText(i);
    return s;
}

// Accepts CR LF, CR and LF alike and drops one final line break, so "a\r\nb\r\n" gives two lines,
// while "a\n\n" gives "a" and an empty line. Empty text gives no lines at all, where a plain split
// would give one empty line.
QStringList SplitLines(QString T) {
    T.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (T.endsWith(u'\n')) T.chop(1);
    return T.isEmpty() ? QStringList() : T.split(u'\n');
}

// Ends the last line with a break too, which SplitLines takes off again.
QString JoinLines(const QStringList& L) {
    QString s;
    for (const QString& l : L) s += l + QStringLiteral("\r\n");
    return s;
}
}  // namespace

// A negative value names a system colour by its low byte: clWindow is -16777211, or 0xFF000005 in
// 32 bits, so its low byte 0x05 gives the palette's Base. Indexes without a case of their own,
// such as 0x0F of clBtnFace, get the Window colour.
QColor ScriptColor(qint64 C) {
    if (C < 0) {
        // The system colours the scripts name most.
        const QPalette pal = QApplication::palette();
        switch (int(C & 0xFF)) {
        case 0x05: return pal.color(QPalette::Base);
        case 0x08: return pal.color(QPalette::Text);
        case 0x0D: return pal.color(QPalette::Highlight);
        case 0x0E: return pal.color(QPalette::HighlightedText);
        case 0x12: return pal.color(QPalette::ButtonText);
        default: return pal.color(QPalette::Window);
        }
    }
    // Red sits in the lowest byte and blue in the third: clBlue, 0xFF0000, becomes red 0, green 0,
    // blue 255.
    return QColor(int(C & 0xFF), int((C >> 8) & 0xFF), int((C >> 16) & 0xFF));
}

// ---- font, pen, brush

QVariant TScriptFont::ScriptGet(const QString& N) {
    if (N == u"NAME") return Font.family();
    if (N == u"SIZE") return Font.pointSize();
    if (N == u"COLOR") return Color;
    // The bits equal the fsBold to fsStrikeOut constants, so bold with underline reads as 1 + 4 =
    // 5.
    if (N == u"STYLE")
        return (Font.bold() ? 1 : 0) | (Font.italic() ? 2 : 0) | (Font.underline() ? 4 : 0) | (Font.strikeOut() ? 8 : 0);
    return 0;
}

// A size of zero or less leaves the font as it is, and a larger one is capped at 400 points.
// Unknown names return before the Changed call at the end.
void TScriptFont::ScriptSet(const QString& N, const QVariant& V) {
    if (N == u"NAME") Font.setFamily(V.toString());
    else if (N == u"SIZE") { if (V.toInt() > 0) Font.setPointSize(std::min(V.toInt(), 400)); }
    else if (N == u"COLOR") Color = V.toLongLong();
    else if (N == u"STYLE") {
        // The value is the whole style, not an addition to it: a bit that is missing switches its
        // attribute off.
        const int b = ScriptSetBits(V);
        Font.setBold(b & 1);
        Font.setItalic(b & 2);
        Font.setUnderline(b & 4);
        Font.setStrikeOut(b & 8);
    } else return;
    // For a control's own font this leads to ApplyFont, which carries the change to the widget.
    if (Changed) Changed();
}

QVariant TScriptPen::ScriptGet(const QString& N) {
    if (N == u"COLOR") return Color;
    if (N == u"WIDTH") return Width;
    return 0;
}

// A width of 0 is allowed and means no outline, as Prepare then picks no pen.
void TScriptPen::ScriptSet(const QString& N, const QVariant& V) {
    if (N == u"COLOR") Color = V.toLongLong();
    else if (N == u"WIDTH") Width = std::clamp(V.toInt(), 0, 1000);
}

QVariant TScriptBrush::ScriptGet(const QString& N) {
    if (N == u"COLOR") return Color;
    if (N == u"STYLE") return Style;
    return 0;
}

void TScriptBrush::ScriptSet(const QString& N, const QVariant& V) {
    if (N == u"COLOR") Color = V.toLongLong();
    else if (N == u"STYLE") Style = V.toInt();
}

// ---- canvas

TScriptCanvas::TScriptCanvas()
    : Font(std::make_unique<TScriptFont>()), Pen(std::make_unique<TScriptPen>()), Brush(std::make_unique<TScriptBrush>()) {}
TScriptCanvas::~TScriptCanvas() = default;

// Loads pen, brush and font into the painter for one drawing step. Brush style 1 is bsClear and
// leaves shapes unfilled; every other style value fills solid. Lines pass Fill as false.
void TScriptCanvas::Prepare(QPainter& P, bool Fill) const {
    P.setPen(Pen->Width > 0 ? QPen(ScriptColor(Pen->Color), Pen->Width) : QPen(Qt::NoPen));
    P.setBrush(Fill && Brush->Style != 1 ? QBrush(ScriptColor(Brush->Color)) : QBrush(Qt::NoBrush));
    P.setFont(Font->Font);
}

// The one way to the painter for all drawing. Painter is set only while painting is possible, and
// the code below the check relies on ScriptHostError not returning, since p is null there. Save
// and restore keep the pen, brush and font of one call out of the next.
void TScriptCanvas::Draw(const std::function<void(QPainter&)>& F) {
    QPainter* p = Painter ? Painter() : nullptr;
    if (!p) ScriptHostError(QStringLiteral("The canvas can be drawn on only while it paints (OnPaint, or between BeginDoc and EndDoc)"));
    p->save();
    F(*p);
    p->restore();
}

QVariant TScriptCanvas::ScriptCall(const QString& N, QVariantList& A) {
    // A missing argument reads as an invalid variant and so counts as 0.
    auto i = [&](int k) { return A.value(k).toInt(); };
    // Only notes the position, so it works without a painter, unlike the drawing calls.
    if (N == u"MOVETO") { PenPos = QPoint(i(0), i(1)); return 0; }
    if (N == u"LINETO") {
        const QPoint to(i(0), i(1)), from = PenPos;
        Draw([&](QPainter& P) { Prepare(P, false); P.drawLine(from, to); });
        PenPos = to;
        return 0;
    }
    if (N == u"RECTANGLE" || N == u"ELLIPSE" || N == u"FILLRECT") {
        // The script's right and bottom edges lie outside the shape, while QRect's second corner
        // lies inside, hence the minus 1: corners 0,0 and 10,10 give a QRect from 0,0 to 9,9,
        // which is 10 wide. normalized() accepts corners given in reverse order.
        const QRect r = QRect(QPoint(i(0), i(1)), QPoint(i(2) - 1, i(3) - 1)).normalized();
        Draw([&](QPainter& P) {
            Prepare(P, true);
            // Draws no outline, whatever the pen, and with bsClear it fills nothing.
            if (N == u"FILLRECT") P.fillRect(r, Brush->Style == 1 ? QBrush(Qt::NoBrush) : QBrush(ScriptColor(Brush->Color)));
            else if (N == u"RECTANGLE") P.drawRect(r);
            else P.drawEllipse(r);
        });
        return 0;
    }
    if (N == u"TEXTOUT") {
        const QString text = A.value(2).toString();
        Draw([&](QPainter& P) {
            const QFontMetrics fm(Font->Font);
            // X and Y are the top left corner of the text, not its baseline. The rectangle is
            // exactly as large as the measured text, and unless the brush is bsClear it is painted
            // in the brush colour first.
            const QRect r(i(0), i(1), fm.horizontalAdvance(text), fm.height());
            if (Brush->Style != 1) P.fillRect(r, ScriptColor(Brush->Color));
            P.setFont(Font->Font);
            // Text takes the font's colour; the pen's colour plays no part.
            P.setPen(ScriptColor(Font->Color));
            P.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        });
        return 0;
    }
    // Measuring uses the font alone, so a script can lay out text before any painting starts.
    if (N == u"TEXTWIDTH") return QFontMetrics(Font->Font).horizontalAdvance(A.value(0).toString());
    if (N == u"TEXTHEIGHT") return QFontMetrics(Font->Font).height();
    return 0;
}

QVariant TScriptCanvas::ScriptGet(const QString& N) {
    if (N == u"PEN") return ScriptHostToVariant(Pen.get());
    if (N == u"BRUSH") return ScriptHostToVariant(Brush.get());
    if (N == u"FONT") return ScriptHostToVariant(Font.get());
    return 0;
}

// ---- strings of a control

QVariant TScriptWidgetStrings::ScriptCall(const QString& N, QVariantList& A) {
    // Works on a copy of the widget's whole list, so each change has to go back through Set, which
    // replaces all entries.
    QStringList l = Get();
    const qint64 count = l.size();
    const qint64 k = A.value(0).toLongLong();
    // The count was taken before the append, so it is the new entry's index: with three entries
    // present, Add returns 3.
    if (N == u"ADD") { l << A.value(0).toString(); Set(l); return count; }
    if (N == u"CLEAR") { Set({}); return 0; }
    if (N == u"DELETE") { ScriptCheckIndex(k, count); l.removeAt(k); Set(l); return 0; }
    // The bound is one higher than for Delete, so that inserting at Count appends.
    if (N == u"INSERT") { ScriptCheckIndex(k, count + 1); l.insert(k, A.value(1).toString()); Set(l); return 0; }
    if (N == u"INDEXOF") {
        // The first match wins and case does not matter; -1 means not found.
        for (int j = 0; j < l.size(); ++j)
            if (l[j].compare(A.value(0).toString(), Qt::CaseInsensitive) == 0) return j;
        return -1;
    }
    if (N == u"STRINGS.GET") { ScriptCheckIndex(k, count); return l[k]; }
    if (N == u"STRINGS.SET") { ScriptCheckIndex(k, count); l[k] = A.value(1).toString(); Set(l); return 0; }
    return 0;
}

QVariant TScriptWidgetStrings::ScriptGet(const QString& N) {
    if (N == u"COUNT") return qint64(Get().size());
    if (N == u"TEXT") return JoinLines(Get());
    return 0;
}

void TScriptWidgetStrings::ScriptSet(const QString& N, const QVariant& V) {
    if (N == u"TEXT") Set(SplitLines(V.toString()));
}

// ---- controls

const QStringList& TScriptControl::Kinds() {
    // These ten names match the branches of the constructor and the kind() calls in
    // RegisterScriptForms; a new control kind has to be added in all three places.
    static const QStringList k{QStringLiteral("TForm"),     QStringLiteral("TLabel"),   QStringLiteral("TEdit"),
                               QStringLiteral("TMemo"),     QStringLiteral("TButton"),  QStringLiteral("TCheckBox"),
                               QStringLiteral("TListBox"),  QStringLiteral("TComboBox"), QStringLiteral("TPanel"),
                               QStringLiteral("TPaintBox")};
    return k;
}

TScriptControl::TScriptControl(const QString& Kind, TScriptControl* Owner)
    : FKind(Kind), FContext(std::make_unique<QObject>()), FFont(std::make_unique<TScriptFont>()) {
    // An owner deletes the controls in its FOwned list when it goes. A null or already freed owner
    // leaves the control without one.
    if (Owner && IScriptHost::Alive(Owner)) {
        FOwner = Owner;
        Owner->FOwned.push_back(this);
    }
    // Every connection below uses this object as its context, so deleting it cuts them all at
    // once, even while the widget lives on.
    QObject* ctx = FContext.get();
    // Keeps only the pointer to the event name, which is enough for the string literals passed
    // here. The result takes no arguments, so it fits signals of any signature.
    auto raise = [this](const char* E) { return [this, E] { Raise(E); }; };
    QWidget* w = nullptr;
    if (Kind == u"TForm") {
        // The FormParent hook is optional; without it the form is a window with no parent.
        auto* f = new TScriptFormWidget(FormParent ? FormParent() : nullptr, Qt::Dialog);
        f->resize(320, 240);
        f->OnShown = raise("ONSHOW");
        f->OnClosed = raise("ONCLOSE");
        w = f;
    } else if (Kind == u"TLabel") {
        w = new QLabel;
    } else if (Kind == u"TEdit") {
        auto* e = new QLineEdit;
        QObject::connect(e, &QLineEdit::textChanged, ctx, raise("ONCHANGE"));
        w = e;
    } else if (Kind == u"TMemo") {
        auto* m = new QPlainTextEdit;
        QObject::connect(m, &QPlainTextEdit::textChanged, ctx, raise("ONCHANGE"));
        FItems = std::make_unique<TScriptWidgetStrings>();
        FItems->Get = [m] { return SplitLines(m->toPlainText()); };
        // Signals are not blocked here, so changing the lines from a script raises OnChange, as
        // typing does.
        FItems->Set = [m](const QStringList& L) { m->setPlainText(L.join(u'\n')); };
        w = m;
    } else if (Kind == u"TButton") {
        auto* b = new QPushButton;
        QObject::connect(b, &QPushButton::clicked, ctx, [this] {
            Raise("ONCLICK");
            // The handler may have freed this control, so Alive has to be asked before any member
            // is read.
            if (!IScriptHost::Alive(this) || !FModalResult || !FWidget) return;
            // A button with a modal result ends its modal form with it.
            if (auto* d = qobject_cast<QDialog*>(FWidget->window()); d && d->isModal()) d->done(FModalResult);
        });
        w = b;
    } else if (Kind == u"TCheckBox") {
        auto* c = new QCheckBox;
        QObject::connect(c, &QCheckBox::toggled, ctx, raise("ONCLICK"));
        w = c;
    } else if (Kind == u"TListBox") {
        auto* l = new QListWidget;
        // A list box raises OnClick when its current row changes, so arrow keys and a new
        // ItemIndex set by the script raise it too.
        QObject::connect(l, &QListWidget::currentRowChanged, ctx, raise("ONCLICK"));
        QObject::connect(l, &QListWidget::itemDoubleClicked, ctx, raise("ONDBLCLICK"));
        FItems = std::make_unique<TScriptWidgetStrings>();
        FItems->Get = [l] { return ListItems(l); };
        // Without the blocker, clearing the list could move the current row and raise OnClick in
        // the middle of the change. The former current row is not restored.
        FItems->Set = [l](const QStringList& L) { const QSignalBlocker b(l); l->clear(); l->addItems(L); };
        w = l;
    } else if (Kind == u"TComboBox") {
        auto* c = new QComboBox;
        c->setEditable(true);
        QObject::connect(c, &QComboBox::currentTextChanged, ctx, raise("ONCHANGE"));
        // Qt sends activated only for a choice made by the user, so setting ItemIndex from a
        // script does not raise OnClick here, in contrast to the list box.
        QObject::connect(c, &QComboBox::activated, ctx, raise("ONCLICK"));
        FItems = std::make_unique<TScriptWidgetStrings>();
        FItems->Get = [c] { return ComboItems(c); };
        FItems->Set = [c](const QStringList& L) {
            const QSignalBlocker b(c);
            // clear() also empties the edit field, so the typed text is saved first and put back
            // after the new entries are in. The blocker keeps OnChange quiet meanwhile.
            const QString text = c->currentText();
            c->clear();
            c->addItems(L);
            if (c->isEditable()) c->setEditText(text);
        };
        w = c;
    } else if (Kind == u"TPanel") {
        // A framed label, so Caption works through the QLabel branches of ScriptGet and ScriptSet.
        auto* p = new QLabel;
        p->setFrameStyle(QFrame::Panel | QFrame::Raised);
        p->setAlignment(Qt::AlignCenter);
        w = p;
    } else if (Kind == u"TPaintBox") {
        auto* p = new TScriptPaintWidget;
        FCanvas = std::make_unique<TScriptCanvas>();
        p->OnPainting = [this](QPainter& P) {
            // Opens the canvas for the length of the OnPaint handler. The painter lives on
            // paintEvent's stack, so the hook is taken back right after, unless the handler freed
            // the control and the canvas with it.
            FCanvas->Painter = [&P] { return &P; };
            Raise("ONPAINT");
            if (IScriptHost::Alive(this) && FCanvas) FCanvas->Painter = nullptr;
        };
        w = p;
    } else {
        ScriptHostError(QStringLiteral("Class '%1' cannot be created by a script").arg(Kind));
    }
    // Forms already have their 320 by 240; the other kinds start at 100 by 80 or 75 by 25 until
    // the script sets bounds.
    if (Kind != u"TForm") w->resize(Kind == u"TPaintBox" || Kind == u"TMemo" || Kind == u"TListBox" ? QSize(100, 80) : QSize(75, 25));
    FWidget = w;
    // Starts from the widget's own font, so a script that sets only Size keeps the family. The
    // member is assigned directly, before the hook exists, so ApplyFont does not run and the
    // widget keeps its default palette until the script changes the font.
    FFont->Font = w->font();
    FFont->Changed = [this] { ApplyFont(); };
    // A control whose Owner is a form sits on it until the script names another parent.
    if (Kind != u"TForm" && FOwner && FOwner->FWidget) {
        // Any owner with a widget qualifies, so a control owned by a panel lands on the panel. The
        // explicit show() is needed because setParent hides a widget; on a form not yet shown, it
        // takes effect when the form appears.
        w->setParent(FOwner->FWidget);
        FParentHost = FOwner;
        w->show();
    }
}

TScriptControl::~TScriptControl() {
    FContext.reset();  // no signal of the widget reaches this object any more
    // Loops over a copy, because each owned control erases itself from FOwned in its own
    // destructor. Alive is asked each time, as deleting one control may already have freed
    // another.
    for (IScriptHost* h : std::vector<IScriptHost*>(FOwned))
        if (IScriptHost::Alive(h)) delete h;
    if (FOwner && IScriptHost::Alive(FOwner)) std::erase(FOwner->FOwned, this);
    if (FWidget) {
        // The window goes at once; the object once the event loop has it back (the control may be freed inside
        // one of its own signals).
        if (auto* f = dynamic_cast<TScriptFormWidget*>(FWidget.data())) f->OnShown = f->OnClosed = nullptr;
        // These callbacks hold a raw pointer to this object and are not covered by FContext, so
        // they have to be emptied before the widget is hidden and left to the event loop.
        if (auto* p = dynamic_cast<TScriptPaintWidget*>(FWidget.data())) p->OnPainting = nullptr;
        FWidget->hide();
        FWidget->deleteLater();
    }
}

// Null for every kind but TForm, so it also serves as the test for a form.
QDialog* TScriptControl::Form() const { return qobject_cast<QDialog*>(FWidget.data()); }

// Passes the control as the sender. The handler may free the control, so callers must not touch
// members afterwards without asking Alive.
void TScriptControl::Raise(const char* Event) {
    if (HasHandler(QLatin1String(Event))) RaiseEvent(QLatin1String(Event), this);
}

void TScriptControl::ApplyFont() {
    if (!FWidget) return;
    FWidget->setFont(FFont->Font);
    QPalette p = FWidget->palette();
    // Qt draws label text with the WindowText role and text in edit fields with Text, so both get
    // the font's colour.
    p.setColor(QPalette::WindowText, ScriptColor(FFont->Color));
    p.setColor(QPalette::Text, ScriptColor(FFont->Color));
    FWidget->setPalette(p);
}

// Names common to all controls come first, then those of forms, then Clear; a name that does not
// fit the kind does nothing and returns 0.
QVariant TScriptControl::ScriptCall(const QString& N, QVariantList& A) {
    QWidget* w = FWidget;
    if (!w) ScriptHostError(QStringLiteral("The control's window is gone"));
    if (N == u"SHOW") { w->show(); if (Form()) { w->raise(); w->activateWindow(); } return 0; }
    if (N == u"HIDE") { w->hide(); return 0; }
    if (N == u"SETFOCUS") { w->setFocus(); return 0; }
    // Negative widths and heights are raised to 0.
    if (N == u"SETBOUNDS") { w->setGeometry(A.value(0).toInt(), A.value(1).toInt(), std::max(0, A.value(2).toInt()), std::max(0, A.value(3).toInt())); return 0; }
    // Both names only schedule a repaint, so OnPaint runs later from the event loop and not inside
    // this call.
    if (N == u"INVALIDATE" || N == u"REPAINT") { w->update(); return 0; }
    if (QDialog* d = Form()) {
        if (N == u"SHOWMODAL") {
            // The flag is set because a button's ModalResult, the form's ModalResult and Close all
            // test isModal() to decide whether to end the dialog. The result is zeroed first, so a
            // value from an earlier run does not linger.
            d->setModal(true);
            FModalResult = 0;
            const int r = d->exec();
            if (!IScriptHost::Alive(this)) return 2;  // freed while it was shown: mrCancel
            d->setModal(false);
            FModalResult = r;
            // A dialog closed from its title bar ends as Rejected, which is 0, and the script gets
            // mrCancel, 2. A button with ModalResult 6 ends it with done(6), and the script gets
            // mrYes.
            return r == QDialog::Rejected ? 2 : r;
        }
        if (N == u"CLOSE") {
            // A modal form must end with a nonzero result, so mrCancel stands in when none was
            // set.
            if (d->isModal()) d->done(FModalResult ? FModalResult : 2);
            else d->close();
            return 0;
        }
    }
    if (N == u"CLEAR") {
        // A memo has FItems as well, but is caught by the branch before. For an editable combo box
        // the Set call empties the list and puts the text back.
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->clear();
        else if (FItems) FItems->Set({});
        return 0;
    }
    return 0;
}

QVariant TScriptControl::ScriptGet(const QString& N) {
    QWidget* w = FWidget;
    if (N == u"NAME") return FName;
    if (N == u"TAG") return FTag;
    // Owner and parent are plain pointers, so they are handed out only after Alive confirms them;
    // otherwise the script gets nil.
    if (N == u"OWNER") return ScriptHostToVariant(FOwner && IScriptHost::Alive(FOwner) ? FOwner : nullptr);
    // Name, Tag and Owner above still answer once the widget is gone; everything else reads as 0
    // then, whereas ScriptSet reports an error.
    if (!w) return 0;
    if (N == u"LEFT") return w->x();
    if (N == u"TOP") return w->y();
    if (N == u"WIDTH") return w->width();
    if (N == u"HEIGHT") return w->height();
    if (N == u"CLIENTWIDTH") return w->contentsRect().width();
    if (N == u"CLIENTHEIGHT") return w->contentsRect().height();
    // A control on a form not yet shown is not visible to Qt, but still reads True unless it was
    // hidden itself. For a window only real visibility counts.
    if (N == u"VISIBLE") return w->isVisible() || (!w->isWindow() && !w->isHidden());
    if (N == u"ENABLED") return w->isEnabled();
    if (N == u"HINT") return w->toolTip();
    // Returns the number the script last set, so a system colour reads back as its negative value
    // and not as the resolved colour.
    if (N == u"COLOR") return FColor;
    if (N == u"FONT") return ScriptHostToVariant(FFont.get());
    if (N == u"CANVAS") return ScriptHostToVariant(FCanvas.get());
    if (N == u"ITEMS" || N == u"LINES") return ScriptHostToVariant(FItems.get());
    if (N == u"MODALRESULT") return FModalResult;
    if (N == u"PARENT") return ScriptHostToVariant(IScriptHost::Alive(FParentHost) && w->parentWidget() ? FParentHost : nullptr);
    if (N == u"CAPTION") {
        if (Form()) return w->windowTitle();
        if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
        return QString();
    }
    if (N == u"TEXT") {
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
        if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
        if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
        // Kinds without editable text answer Text with their caption.
        return ScriptGet(QStringLiteral("CAPTION"));
    }
    if (N == u"READONLY") {
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->isReadOnly();
        if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->isReadOnly();
        return false;
    }
    if (N == u"CHECKED") { auto* c = qobject_cast<QCheckBox*>(w); return c && c->isChecked(); }
    if (N == u"ITEMINDEX") {
        if (auto* l = qobject_cast<QListWidget*>(w)) return l->currentRow();
        if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentIndex();
        return -1;
    }
    return 0;
}

void TScriptControl::ScriptSet(const QString& N, const QVariant& V) {
    QWidget* w = FWidget;
    if (N == u"NAME") { FName = V.toString(); return; }
    if (N == u"TAG") { FTag = V.toInt(); return; }
    if (!w) ScriptHostError(QStringLiteral("The control's window is gone"));
    // Computed for every property, but used only for positions, sizes and ItemIndex. The limit
    // keeps later sums, such as those for the client size, far from overflow.
    const int n = std::clamp(V.toInt(), -100000, 100000);
    // The client sizes add the frame to the wanted value: with a width of 100 and contents of 98,
    // ClientWidth 200 resizes the control to 200 + 100 - 98 = 202.
    if (N == u"LEFT") w->move(n, w->y());
    else if (N == u"TOP") w->move(w->x(), n);
    else if (N == u"WIDTH") w->resize(std::max(0, n), w->height());
    else if (N == u"HEIGHT") w->resize(w->width(), std::max(0, n));
    else if (N == u"CLIENTWIDTH") w->resize(std::max(0, n) + w->width() - w->contentsRect().width(), w->height());
    else if (N == u"CLIENTHEIGHT") w->resize(w->width(), std::max(0, n) + w->height() - w->contentsRect().height());
    else if (N == u"VISIBLE") {
        // Remembered because setParent hides the widget, and the Parent branch then has to know
        // whether the script wanted it hidden.
        FHiddenByScript = !V.toBool();
        w->setVisible(V.toBool());
    }
    else if (N == u"ENABLED") w->setEnabled(V.toBool());
    else if (N == u"HINT") w->setToolTip(V.toString());
    else if (N == u"MODALRESULT") {
        // On a button this only stores the value for its next click.
        FModalResult = V.toInt();
        // Setting it on a modal form ends the form with it.
        if (QDialog* d = Form(); d && d->isModal() && FModalResult) d->done(FModalResult);
    } else if (N == u"COLOR") {
        FColor = V.toLongLong();
        QPalette p = w->palette();
        const QColor c = ScriptColor(FColor);
        // Widgets paint their background with different roles: forms and labels with Window, edit
        // fields and lists with Base, buttons with Button. Setting all three covers every kind,
        // and autoFillBackground makes plain widgets and labels paint theirs at all.
        p.setColor(QPalette::Window, c);
        p.setColor(QPalette::Base, c);
        p.setColor(QPalette::Button, c);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    } else if (N == u"PARENT") {
        auto* p = dynamic_cast<TScriptControl*>(ScriptHostFromVariant(V));
        if (Form()) ScriptHostError(QStringLiteral("A form has no parent control"));
        // Nil, or a parent whose widget is gone, detaches the control.
        FParentHost = p && p->FWidget ? p : nullptr;
        w->setParent(FParentHost ? p->FWidget.data() : nullptr);
        // Shown again only when it has a parent; a detached control would otherwise pop up as a
        // window of its own.
        if (FParentHost) w->setVisible(!FHiddenByScript);
    } else if (N == u"CAPTION" || N == u"TEXT") {
        // Both names write the same thing. Setting a different text in an edit field raises
        // OnChange, just as typing does.
        const QString s = V.toString();
        if (Form()) w->setWindowTitle(s);
        else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(s);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->setPlainText(s);
        else if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(s);
        else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(s);
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(s);
    } else if (N == u"READONLY") {
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(V.toBool());
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->setReadOnly(V.toBool());
    } else if (N == u"CHECKED") {
        // A real change of state raises OnClick, because the control listens to toggled.
        if (auto* c = qobject_cast<QCheckBox*>(w)) c->setChecked(V.toBool());
    } else if (N == u"ITEMINDEX") {
        if (auto* l = qobject_cast<QListWidget*>(w)) l->setCurrentRow(n);
        else if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(n);
    } else if (N == u"STYLE") {
        if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditable(V.toInt() != 2);  // csDropDownList
    } else if (N == u"DEFAULT") {
        if (auto* b = qobject_cast<QPushButton*>(w)) b->setDefault(V.toBool());
    }
}

// Each class is added after the ancestor it names, with TObject taken as given. What is declared
// here has to match the upper-case names that ScriptGet, ScriptSet and ScriptCall compare with.
void RegisterScriptForms(TScriptGlobalUnit& Unit) {
    // ReadOnly applies to the whole list, so classes with both sorts of property need two calls.
    auto props = [](TScriptClassInfo* C, std::initializer_list<std::pair<const char*, const char*>> L, bool ReadOnly = false) {
        for (const auto& [n, t] : L) C->AddProperty(QString::fromLatin1(n), QString::fromLatin1(t), ReadOnly);
    };
    TScriptClassInfo* font = Unit.AddClass(QStringLiteral("TFont"), QStringLiteral("TObject"));
    props(font, {{"Name", "string"}, {"Size", "Integer"}, {"Color", "Integer"}, {"Style", "Variant"}});
    TScriptClassInfo* pen = Unit.AddClass(QStringLiteral("TPen"), QStringLiteral("TObject"));
    props(pen, {{"Color", "Integer"}, {"Width", "Integer"}});
    TScriptClassInfo* brush = Unit.AddClass(QStringLiteral("TBrush"), QStringLiteral("TObject"));
    props(brush, {{"Color", "Integer"}, {"Style", "Integer"}});
    TScriptClassInfo* canvas = Unit.AddClass(QStringLiteral("TCanvas"), QStringLiteral("TObject"));
    for (const char* d : {"procedure MoveTo(X, Y: Integer)", "procedure LineTo(X, Y: Integer)",
                          "procedure Rectangle(X1, Y1, X2, Y2: Integer)", "procedure Ellipse(X1, Y1, X2, Y2: Integer)",
                          "procedure FillRect(X1, Y1, X2, Y2: Integer)", "procedure TextOut(X, Y: Integer; const Text: string)",
                          "function TextWidth(const Text: string): Integer", "function TextHeight(const Text: string): Integer"})
        canvas->AddMethod(QString::fromLatin1(d));
    props(canvas, {{"Pen", "TPen"}, {"Brush", "TBrush"}, {"Font", "TFont"}}, true);
    TScriptClassInfo* strings = Unit.AddClass(QStringLiteral("TStrings"), QStringLiteral("TObject"));
    for (const char* d : {"function Add(const S: string): Integer", "procedure Clear", "procedure Delete(Index: Integer)",
                          "procedure Insert(Index: Integer; const S: string)", "function IndexOf(const S: string): Integer"})
        strings->AddMethod(QString::fromLatin1(d));
    props(strings, {{"Count", "Integer"}}, true);
    props(strings, {{"Text", "string"}});
    // Element access arrives in TScriptWidgetStrings::ScriptCall as STRINGS.GET and STRINGS.SET,
    // with the index as first argument.
    strings->AddIndexProperty(QStringLiteral("Strings"), QStringLiteral("Integer"), QStringLiteral("string"));

    TScriptClassInfo* comp = Unit.AddClass(QStringLiteral("TComponent"), QStringLiteral("TObject"));
    props(comp, {{"Name", "string"}, {"Tag", "Integer"}});
    props(comp, {{"Owner", "TComponent"}}, true);
    TScriptClassInfo* ctl = Unit.AddClass(QStringLiteral("TControl"), QStringLiteral("TComponent"));
    for (const char* d : {"procedure Show", "procedure Hide", "procedure SetFocus", "procedure Invalidate", "procedure Repaint",
                          "procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer)"})
        ctl->AddMethod(QString::fromLatin1(d));
    props(ctl, {{"Left", "Integer"}, {"Top", "Integer"}, {"Width", "Integer"}, {"Height", "Integer"},
                {"ClientWidth", "Integer"}, {"ClientHeight", "Integer"}, {"Visible", "Boolean"}, {"Enabled", "Boolean"},
                {"Hint", "string"}, {"Color", "Integer"}, {"Parent", "TControl"}});
    props(ctl, {{"Font", "TFont"}}, true);
    ctl->AddEvent(QStringLiteral("OnClick"));
    ctl->AddEvent(QStringLiteral("OnDblClick"));
    Unit.AddClass(QStringLiteral("TWinControl"), QStringLiteral("TControl"));
    auto kind = [&](const char* Name, const char* Ancestor) {
        TScriptClassInfo* c = Unit.AddClass(QString::fromLatin1(Name), QString::fromLatin1(Ancestor));
        const QString k = QString::fromLatin1(Name);
        // The name is captured by value, because the factory outlives this function. An owner that
        // is missing or is no TScriptControl becomes null, and the new control then has no owner
        // to delete it.
        c->Factory = [k](const QVariantList& A) {
            return new TScriptControl(k, dynamic_cast<TScriptControl*>(ScriptHostFromVariant(A.value(0))));
        };
        c->AddMethod(QStringLiteral("constructor Create(AOwner: TComponent)"));
        return c;
    };
    TScriptClassInfo* form = kind("TForm", "TWinControl");
    form->AddMethod(QStringLiteral("function ShowModal: Integer"));
    form->AddMethod(QStringLiteral("procedure Close"));
    props(form, {{"Caption", "string"}, {"ModalResult", "Integer"}});
    form->AddEvent(QStringLiteral("OnShow"));
    form->AddEvent(QStringLiteral("OnClose"));
    props(kind("TLabel", "TControl"), {{"Caption", "string"}});
    TScriptClassInfo* edit = kind("TEdit", "TWinControl");
    edit->AddMethod(QStringLiteral("procedure Clear"));
    props(edit, {{"Text", "string"}, {"ReadOnly", "Boolean"}});
    edit->AddEvent(QStringLiteral("OnChange"));
    TScriptClassInfo* memo = kind("TMemo", "TWinControl");
    memo->AddMethod(QStringLiteral("procedure Clear"));
    props(memo, {{"Text", "string"}, {"ReadOnly", "Boolean"}});
    props(memo, {{"Lines", "TStrings"}}, true);
    memo->AddEvent(QStringLiteral("OnChange"));
    props(kind("TButton", "TWinControl"), {{"Caption", "string"}, {"ModalResult", "Integer"}, {"Default", "Boolean"}});
    props(kind("TCheckBox", "TWinControl"), {{"Caption", "string"}, {"Checked", "Boolean"}});
    TScriptClassInfo* list = kind("TListBox", "TWinControl");
    list->AddMethod(QStringLiteral("procedure Clear"));
    props(list, {{"ItemIndex", "Integer"}});
    props(list, {{"Items", "TStrings"}}, true);
    TScriptClassInfo* combo = kind("TComboBox", "TWinControl");
    combo->AddMethod(QStringLiteral("procedure Clear"));
    props(combo, {{"ItemIndex", "Integer"}, {"Text", "string"}, {"Style", "Integer"}});
    props(combo, {{"Items", "TStrings"}}, true);
    combo->AddEvent(QStringLiteral("OnChange"));
    props(kind("TPanel", "TWinControl"), {{"Caption", "string"}});
    TScriptClassInfo* paint = kind("TPaintBox", "TControl");
    props(paint, {{"Canvas", "TCanvas"}}, true);
    paint->AddEvent(QStringLiteral("OnPaint"));

    // Colours hold red in the low byte, as ScriptColor reads them, and the fs, bs and cs values
    // are those tested in the code above. The mb values are single bits, so the combined ones are
    // sums: mbYesNoCancel is 1 + 2 + 8 = 11 and mbAbortRetryIgnore 16 + 32 + 64 = 112.
    const std::pair<const char*, qint64> consts[] = {
        {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
        {"clNavy", 0x800000}, {"clPurple", 0x800080}, {"clTeal", 0x808000}, {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF}, {"clLime", 0x00FF00}, {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
        {"clBtnFace", -16777201}, {"clWindow", -16777211}, {"clWindowText", -16777208}, {"clHighlight", -16777203},
        {"fsBold", 1}, {"fsItalic", 2}, {"fsUnderline", 4}, {"fsStrikeOut", 8}, {"bsSolid", 0}, {"bsClear", 1},
        {"csDropDown", 0}, {"csDropDownList", 2},
        {"mrNone", 0}, {"mrOk", 1}, {"mrCancel", 2}, {"mrAbort", 3}, {"mrRetry", 4}, {"mrIgnore", 5}, {"mrYes", 6},
        {"mrNo", 7}, {"mrAll", 8}, {"mrNoToAll", 9}, {"mrYesToAll", 10},
        {"mtWarning", 0}, {"mtError", 1}, {"mtInformation", 2}, {"mtConfirmation", 3}, {"mtCustom", 4},
        {"mbYes", 1}, {"mbNo", 2}, {"mbOK", 4}, {"mbCancel", 8}, {"mbAbort", 16}, {"mbRetry", 32}, {"mbIgnore", 64},
        {"mbAll", 128}, {"mbNoToAll", 256}, {"mbYesToAll", 512}, {"mbYesNo", 3}, {"mbYesNoCancel", 11},
        {"mbOKCancel", 12}, {"mbAbortRetryIgnore", 112}};
    for (const auto& [n, v] : consts) Unit.AddConst(QString::fromLatin1(n), v);
}
