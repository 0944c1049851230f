/*
 * Runs a regular expression over a sample text and shows the match, the replaced text or a list of
 * replacements, beside a tree of saved expressions. Find, Replace and List all pass through
 * RunFind, which brings the fields into PerlRegEx by way of Prepare and looks for the first match
 * from the start offset. The tree items hold the saved entries themselves, and WriteLibrary writes
 * the file anew from them. FLoading is set while code fills the fields or the tree, so that their
 * change signals are not taken for the user's edits.
 */
#include "RegExWorkbench.h"

#include "ListResultView.h"
#include "app/search/fields/SearchExpressions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QSplitter>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

// Upper end of the start offset, shared by the validators of the boxes, the check in Prepare and
// the cap in CaretLabelClicked, so that a value set by one is accepted by the others.
constexpr int kMaxOffset = 100000;
// Besides choosing the icon, this index marks an item as an expression: StoreFields sets it and
// IsExpression compares with it.
constexpr int kExpressionImage = 109;
constexpr int kRootImage = 84;
// An entry's tree item carries the whole entry under these roles, with the name as its text in
// column 0, so WriteLibrary needs nothing but the tree.
enum { RoleSample = Qt::UserRole, RoleFind, RoleReplace, RoleImage };

// The matched text as the results list shows it: up to its first CR or LF, at most 80 characters.
QString FirstLine(const QString& Text)
{
    qsizetype end = Text.size();
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] == QLatin1Char('\r') || Text[i] == QLatin1Char('\n')) {
            end = i;
            break;
        }
    }
    return Text.left(std::min<qsizetype>(end, 80));
}

// A field's text as typed: line breaks as LF, a no-break space kept (the plain-text form makes it a blank).
QString PlainText(const QPlainTextEdit* Field)
{
    // A break is one character in the raw text and stays one here, so an offset in the returned
    // text is also a cursor position in the field. SelectResultRow relies on this.
    QString text = Field->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

// The text field's text with CR LF breaks (the stored form of a sample).
QString FieldText(const QPlainTextEdit* Field)
{
    QString text = PlainText(Field);
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void SetFieldText(QPlainTextEdit* Field, QString Text)
{
    // The CR LF pairs go first; the other way round a pair would turn into two line breaks.
    // "a\r\nb\rc" becomes three lines.
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Field->setPlainText(Text);
}

}  // namespace

bool IRegExWorkbenchHost::LoadText(const QString& FileName, QString& Text)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    // The decoder is chosen from a byte order mark or a charset named in an HTML meta tag; UTF-8
    // takes over when that charset is one Qt cannot decode.
    auto decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Utf8);
    Text = decoder.decode(bytes);
    return true;
}

QColor TRegExWorkbenchForm::ErrorColor()
{
    // 8947967 as a Windows colour value (0x00BBGGRR): 0x8888FF.
    constexpr int value = 8947967;
    // The lowest byte is red: 0x8888FF gives red 255, green 136 and blue 136.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The window calls Host until it is closed, so Host must outlive it. Closing also deletes the
// window, so it has to be created with new.
TRegExWorkbenchForm::TRegExWorkbenchForm(IRegExWorkbenchHost& Host, QWidget* Owner)
    : QWidget(Owner, Qt::Window), FHost(Host), FLook(Host.Look())
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("RegExWorkbenchForm"));
    PerlRegEx.CaseLess = true;
    PerlRegEx.MultiLine = true;
    // The placeholders come from the pattern's literal parts only; each replacement counts on.
    PerlRegEx.OnPlaceholderCount = [this] { return ReplacementCount; };
    PerlRegEx.OnPlaceholderNow = [this] { return FHost.Now(); };
    PerlRegEx.OnReplace = [this](QString&) { ++ReplacementCount; };
    BuildWindow();
}

TRegExWorkbenchForm::~TRegExWorkbenchForm() = default;

QString TRegExWorkbenchForm::Text(const char* Section, const char* Key, const char* Default) const
{
    return FLook.Text(Section, Key, Default);
}

QString TRegExWorkbenchForm::PatternError(const QString& Message) const
{
    return Text("FindReplace", "915", "Match Pattern error:").trimmed() + QLatin1Char(' ') + Message;
}

QString TRegExWorkbenchForm::LibraryFile() const { return SavedExpressionsFile(FHost.DataFolder()); }

// The order of building matters: fields join FFields as they are made, which is the order F6 walks
// through, and the first texts are set before the change signals are connected.
void TRegExWorkbenchForm::BuildWindow()
{
    setWindowTitle(FLook.Caption(Text("Misc", "338", "Regular expression creator")));
    setWindowIcon(FHost.Image(148));
    setMinimumSize(650, 450);
    resize(900, 620);
    if (FLook.VisualStyle && FLook.PanelColor.isValid()) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, FLook.PanelColor);
        setPalette(pal);
    }

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);
    auto* split = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(split, 1);

    // ---- left: the library
    auto* left = new QWidget(split);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(left);
    bar->setIconSize(QSize(16, 16));
    actNew = bar->addAction(FHost.Image(0), Text("Hints", "337", "New expression"), this, [this] { NewExpression(); });
    actAdd = bar->addAction(FHost.Image(112), Text("Hints", "338", "Add expression"), this, [this] { AddExpression(); });
    actDelete = bar->addAction(FHost.Image(113), Text("Hints", "342", "Delete expression"), this,
                               [this] { DeleteExpression(); });
    actSave = bar->addAction(FHost.Image(4), Text("Hints", "345", "Save expression"), this, [this] { SaveExpression(); });
    actHelp = bar->addAction(FHost.Image(90), Text("FindReplace", "917", "Help"), this, [this] { FHost.ShowHelp(); });
    actNew->setObjectName(QStringLiteral("actNew"));
    actAdd->setObjectName(QStringLiteral("actAdd"));
    actDelete->setObjectName(QStringLiteral("actDelete"));
    actSave->setObjectName(QStringLiteral("actSave"));
    actDelete->setEnabled(false);
    actSave->setEnabled(false);
    leftLayout->addWidget(bar);
    Tree = new QTreeWidget(left);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setHeaderHidden(true);
    Tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    leftLayout->addWidget(Tree);
    // currentItemChanged covers moves by keyboard. A click on the entry that is already current
    // does not raise it, so itemClicked is connected as well and loads that entry's fields again.
    connect(Tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* Item) { SelectEntry(Item); });
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* Item) {
        if (!FLoading) SelectEntry(Item);
    });
    // setText, setData, setIcon and setFlags can raise this signal too, not just an edit by the
    // user, so code that alters items has to hold FLoading or block the tree's signals.
    connect(Tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Item) {
        // A name edited in place is written at once.
        if (!FLoading && Item != FRoot) WriteLibrary();
    });

    // ---- right: the three fields over the pages
    auto* right = new QWidget(split);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* vsplit = new QSplitter(Qt::Vertical, right);
    vsplit->setChildrenCollapsible(false);
    rightLayout->addWidget(vsplit, 1);

    // Builds a caption row over an edit field and returns both the box and the row, so that the
    // caller can append buttons after the caption. FLabelOf is where eventFilter later finds the
    // caption to highlight for a focused field.
    auto panel = [this](QWidget* Parent, const QString& Caption, QPlainTextEdit*& Field, const char* Name,
                        QLabel** Extra) {
        auto* box = new QWidget(Parent);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(1);
        auto* head = new QHBoxLayout;
        auto* label = new QLabel(Caption, box);
        label->setAutoFillBackground(true);
        label->setContentsMargins(3, 1, 3, 1);
        head->addWidget(label, 1);
        if (Extra) {
            *Extra = new QLabel(box);
            head->addWidget(*Extra);
        }
        v->addLayout(head);
        Field = new QPlainTextEdit(box);
        Field->setObjectName(QString::fromLatin1(Name));
        v->addWidget(Field, 1);
        FLabelOf.insert(Field, label);
        FFields << Field;
        box->setMinimumHeight(30);
        return std::make_pair(box, head);
    };
    auto toolButton = [this](QWidget* Parent, int Image, const QString& Hint, const char* Name) {
        auto* b = new QToolButton(Parent);
        b->setIcon(FHost.Image(Image));
        b->setToolTip(Hint);
        b->setAutoRaise(true);
        b->setObjectName(QString::fromLatin1(Name));
        return b;
    };

    auto [subjectBox, subjectHead] =
        panel(vsplit, Text("FindReplace", "911", "Text"), MemoSubject, "MemoSubject", &lblCaret);
    MemoSubject->setTabChangesFocus(false);
    lblCaret->setObjectName(QStringLiteral("lblCaret"));
    lblCaret->setCursor(Qt::PointingHandCursor);
    lblCaret->installEventFilter(this);
    auto* load = toolButton(subjectBox, 5, Text("Hints", "339", "Load text from file"), "btnLoadText");
    subjectHead->addWidget(load);
    connect(load, &QToolButton::clicked, this, [this] { LoadTextFile(); });

    auto [findBox, findHead] =
        panel(vsplit, Text("Misc", "340", "Find"), memoMatchPattern, "memoMatchPattern", nullptr);
    auto* copyFind = toolButton(findBox, 8, Text("Hints", "340", "Copy the find pattern"), "btnCopyFind");
    findHead->addWidget(copyFind);
    connect(copyFind, &QToolButton::clicked, this,
            [this] { QApplication::clipboard()->setText(PlainText(memoMatchPattern)); });

    auto [replaceBox, replaceHead] =
        panel(vsplit, Text("Misc", "341", "Replace"), memoFormatPattern, "memoFormatPattern", nullptr);
    auto* copyReplace = toolButton(replaceBox, 8, Text("Hints", "341", "Copy the replace pattern"), "btnCopyReplace");
    replaceHead->addWidget(copyReplace);
    connect(copyReplace, &QToolButton::clicked, this,
            [this] { QApplication::clipboard()->setText(PlainText(memoFormatPattern)); });
    for (QPlainTextEdit* f : {memoMatchPattern, memoFormatPattern}) {
        f->setTabChangesFocus(true);
        f->installEventFilter(this);
    }

    // ---- the pages
    Pages = new QTabWidget(vsplit);
    Pages->setObjectName(QStringLiteral("Pages"));
    auto offsetRow = [this](QWidget* Page, QLineEdit*& Box, const char* Name, QVBoxLayout*& Layout) {
        Layout = new QVBoxLayout(Page);
        Layout->setContentsMargins(4, 4, 4, 4);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(Text("Misc", "343", "Start from"), Page));
        Box = new QLineEdit(QStringLiteral("1"), Page);
        Box->setObjectName(QString::fromLatin1(Name));
        // The validator lets unfinished input such as an empty box stand, so Prepare checks the
        // value again.
        Box->setValidator(new QIntValidator(1, kMaxOffset, Box));
        Box->setMaximumWidth(90);
        row->addWidget(Box);
        Layout->addLayout(row);
        return row;
    };
    // Result fields join FFields but get no caption in FLabelOf, so F6 reaches them while the
    // focus highlight passes them by.
    auto result = [this](QWidget* Page, QPlainTextEdit*& Field, const char* Name, bool Wrap) {
        Field = new QPlainTextEdit(Page);
        Field->setObjectName(QString::fromLatin1(Name));
        Field->setReadOnly(true);
        Field->setLineWrapMode(Wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        FFields << Field;
        return Field;
    };

    auto* findPage = new QWidget(Pages);
    QVBoxLayout* findLayout = nullptr;
    QHBoxLayout* findRow = offsetRow(findPage, edtStartOffset, "edtStartOffset", findLayout);
    btnFind = new QPushButton(Text("FindReplace", "001", "Find"), findPage);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    btnFind->setDefault(true);
    btnFindNext = new QPushButton(Text("FindReplace", "101", "Find Next"), findPage);
    btnFindNext->setObjectName(QStringLiteral("btnFindNext"));
    btnFindNext->setEnabled(false);
    findRow->addWidget(btnFind);
    findRow->addWidget(btnFindNext);
    findRow->addStretch(1);
    lvMatchResults = new QTreeWidget(findPage);
    lvMatchResults->setObjectName(QStringLiteral("lvMatchResults"));
    lvMatchResults->setRootIsDecorated(false);
    lvMatchResults->setHeaderLabels({Text("Misc", "344", "Index"), Text("Misc", "345", "Name"),
                                     Text("Misc", "346", "Type"), Text("Misc", "347", "Match"),
                                     Text("Misc", "348", "Matched string")});
    lvMatchResults->header()->setStretchLastSection(true);
    findLayout->addWidget(lvMatchResults, 1);
    Pages->addTab(findPage, Text("FindReplace", "144", "Find"));
    connect(btnFind, &QPushButton::clicked, this, [this] { Find(); });
    connect(btnFindNext, &QPushButton::clicked, this, [this] { FindNext(); });
    connect(lvMatchResults, &QTreeWidget::itemSelectionChanged, this, [this] {
        const auto items = lvMatchResults->selectedItems();
        if (!items.isEmpty()) SelectResultRow(lvMatchResults->indexOfTopLevelItem(items.first()));
    });

    auto* replacePage = new QWidget(Pages);
    QVBoxLayout* replaceLayout = nullptr;
    QHBoxLayout* replaceRow = offsetRow(replacePage, edtStartOffsetReplace, "edtStartOffsetReplace", replaceLayout);
    btnReplace = new QPushButton(Text("FindReplace", "102", "Replace"), replacePage);
    btnReplace->setObjectName(QStringLiteral("btnReplace"));
    replaceRow->addWidget(btnReplace);
    replaceRow->addStretch(1);
    replaceLayout->addWidget(result(replacePage, memoReplaceResult, "memoReplaceResult", true), 1);
    Pages->addTab(replacePage, Text("FindReplace", "145", "Replace"));
    connect(btnReplace, &QPushButton::clicked, this, [this] { Replace(); });

    auto* listPage = new QWidget(Pages);
    QVBoxLayout* listLayout = nullptr;
    QHBoxLayout* listRow = offsetRow(listPage, edtStartOffsetList, "edtStartOffsetList", listLayout);
    btnList = new QPushButton(Text("Misc", "342", "List"), listPage);
    btnList->setObjectName(QStringLiteral("btnList"));
    listRow->addWidget(btnList);
    listRow->addStretch(1);
    memoListResult = new TListResultView(listPage);
    memoListResult->setObjectName(QStringLiteral("memoListResult"));
    FFields << memoListResult;
    // The list is no QPlainTextEdit and so has no place in the loop further down that installs the
    // filter on the text fields; it gets the filter here.
    memoListResult->installEventFilter(this);
    listLayout->addWidget(memoListResult, 1);
    Pages->addTab(listPage, Text("Misc", "342", "List"));
    connect(btnList, &QPushButton::clicked, this, [this] { List(); });

    // Ctrl+Tab and Ctrl+Page Down show the next page, with Shift and Ctrl+Page Up the one before, from any field.
    auto pageKeys = [this](const QList<QKeySequence>& Keys, int Step) {
        auto* a = new QAction(this);
        a->setShortcuts(Keys);
        a->setShortcutContext(Qt::WindowShortcut);
        // Adding 3 keeps the sum from going negative: one step back from page 0 is (0 - 1 + 3) % 3
        // = 2, and one step on from page 2 is (2 + 1 + 3) % 3 = 0.
        connect(a, &QAction::triggered, this,
                [this, Step] { Pages->setCurrentIndex((Pages->currentIndex() + Step + 3) % 3); });
        addAction(a);
    };
    pageKeys({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, 1);
    // As window shortcuts these work from the library tree and the offset boxes too, not just from
    // the fields that eventFilter watches.
    for (const bool back : {false, true}) {
        auto* f6 = new QAction(this);
        f6->setShortcut(back ? QKeySequence(Qt::SHIFT | Qt::Key_F6) : QKeySequence(Qt::Key_F6));
        f6->setShortcutContext(Qt::WindowShortcut);
        connect(f6, &QAction::triggered, this, [this, back] { FocusNextField(back); });
        addAction(f6);
    }
    pageKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)}, -1);

    // One offset for the three boxes: a page shown takes the Find box's value; its own box's change goes back.
    connect(Pages, &QTabWidget::currentChanged, this, [this](int Index) {
        if (Index == 1) CopyOffset(edtStartOffset, edtStartOffsetReplace);
        if (Index == 2) CopyOffset(edtStartOffset, edtStartOffsetList);
    });
    // textEdited is raised by the user's typing and not by setText, so copying between the boxes
    // cannot start a loop.
    for (QLineEdit* box : {edtStartOffsetReplace, edtStartOffsetList})
        connect(box, &QLineEdit::textEdited, this, [this, box] { CopyOffset(box, edtStartOffset); });

    // The boxes were created as children of the splitter already; adding them again fixes their
    // order from top to bottom, which the stretch factor indexes below count on.
    vsplit->addWidget(subjectBox);
    vsplit->addWidget(findBox);
    vsplit->addWidget(replaceBox);
    vsplit->addWidget(Pages);
    vsplit->setStretchFactor(0, 3);
    vsplit->setStretchFactor(1, 1);
    vsplit->setStretchFactor(2, 1);
    vsplit->setStretchFactor(3, 4);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);

    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setAutoFillBackground(true);
    Status->setContentsMargins(4, 2, 4, 2);
    Status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outer->addWidget(Status);

    // Both patterns get their starting text before textChanged is connected, so it does not count
    // as an edit.
    memoFormatPattern->setPlainText(QStringLiteral("($Count) [$0]"));
    FLoading = true;
    memoMatchPattern->setPlainText(PerlRegEx.RegEx());
    FLoading = false;

    // The read-only replace result needs the filter for its keys but no textChanged connection,
    // since filling it with a result changes nothing in a saved entry.
    for (QPlainTextEdit* f : {MemoSubject, memoMatchPattern, memoFormatPattern, memoReplaceResult}) {
        f->installEventFilter(this);
        if (!f->isReadOnly()) connect(f, &QPlainTextEdit::textChanged, this, [this, f] { FieldChanged(f); });
    }
    connect(MemoSubject, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        const QTextCursor c = MemoSubject->textCursor();
        // Qt counts lines and columns from 0, the label from 1: a caret before the third character
        // of the second line shows "2: 3".
        lblCaret->setText(QStringLiteral("%1: %2").arg(c.blockNumber() + 1).arg(c.positionInBlock() + 1));
    });
    lblCaret->setText(QStringLiteral("1: 1"));
    lblCaret->setToolTip(Text("FindReplace", "916", "Click: start from the caret"));
}

void TRegExWorkbenchForm::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    // A window of its own on the desktop, not one kept above the main window.
    if (QWindow* w = windowHandle()) w->setTransientParent(nullptr);
    // Showing the window again must not reload the library or leave the page in use, so the rest
    // runs on the first show alone.
    if (FShown) return;
    FShown = true;
    Pages->setCurrentIndex(0);
    LoadLibrary();
    MemoSubject->setFocus();
}

void TRegExWorkbenchForm::closeEvent(QCloseEvent* Event)
{
    Event->accept();
    // A widget can get more than one close event, but the host is told once. The window still
    // exists during Closed, as the deletion asked for by WA_DeleteOnClose comes after this event.
    if (FClosed) return;
    FClosed = true;
    FHost.Closed();
}

// Handles the click on the caret label, and keys and focus for the widgets in FFields. Returning
// true swallows the event; focus changes are passed on after the caption is recoloured, because
// the field needs them itself, for example to show its caret.
bool TRegExWorkbenchForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == lblCaret && Event->type() == QEvent::MouseButtonRelease) {
        CaretLabelClicked();
        return true;
    }
    auto* field = qobject_cast<QWidget*>(Watched);
    if (!field || !FFields.contains(field)) return QWidget::eventFilter(Watched, Event);
    auto* edit = qobject_cast<QPlainTextEdit*>(field);
    switch (Event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(Event);
        if (key->key() == Qt::Key_F6) {
            FocusNextField(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
        if (key->matches(QKeySequence::SelectAll)) {
            if (edit)
                edit->selectAll();
            else
                memoListResult->selectAll();
            return true;
        }
        // In the two pattern fields Enter runs the button of the page and Ctrl+Enter breaks the
        // line; in the text field Enter keeps its normal effect.
        if ((field == memoMatchPattern || field == memoFormatPattern) &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (key->modifiers() & Qt::ControlModifier) {
                edit->insertPlainText(QStringLiteral("\n"));
            } else {
                // The default button of the page shown: Find, Replace or List.
                QPushButton* b[] = {btnFind, btnReplace, btnList};
                // The clamp keeps the index inside the array even when the tab widget reports no
                // current page (-1).
                b[std::clamp(Pages->currentIndex(), 0, 2)]->click();
            }
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        // The field's label panel in the selection colours while the field has the focus.
        if (QLabel* label = FLabelOf.value(field)) {
            FHighLightedPanel = label;
            FHighLightSaved = label->palette();
            QPalette pal = label->palette();
            pal.setColor(QPalette::Window, palette().color(QPalette::Highlight));
            pal.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
            label->setPalette(pal);
        }
        break;
    case QEvent::FocusOut:
        // The saved palette belongs to one caption, so it is put back only if the field losing the
        // focus is the one whose caption was highlighted.
        if (FHighLightedPanel && FLabelOf.value(field) == FHighLightedPanel) {
            FHighLightedPanel->setPalette(FHighLightSaved);
            FHighLightedPanel = nullptr;
        }
        break;
    default: break;
    }
    return QWidget::eventFilter(Watched, Event);
}

// Walks FFields as a ring, leaving out fields that are not visible, such as the results on the
// other pages. With the Find page shown three remain: forward from index 2 is (2 + 1) % 3 = 0,
// back from index 0 is (0 + 2) % 3 = 2. Adding size - 1 rather than taking 1 away avoids a
// negative index.
void TRegExWorkbenchForm::FocusNextField(bool Back)
{
    QList<QWidget*> order;
    for (QWidget* f : FFields)
        if (f->isVisible() && f->isEnabled()) order << f;
    const qsizetype at = order.indexOf(focusWidget());
    if (order.isEmpty()) return;
    // From outside the fields (the library, a page's box) to the text field.
    if (at < 0) {
        order.first()->setFocus(Qt::TabFocusReason);
        return;
    }
    if (order.size() < 2) return;
    order[(at + (Back ? order.size() - 1 : 1)) % order.size()]->setFocus(Qt::TabFocusReason);
}

QString TRegExWorkbenchForm::StatusText() const { return Status->text(); }

void TRegExWorkbenchForm::SetStatus(const QString& Text, bool Error)
{
    Status->setText(Text);
    FStatusError = Error;
    // Starts from the window's own palette at each call, so a message that is no error also clears
    // an earlier error colour.
    QPalette pal = palette();
    if (Error) pal.setColor(QPalette::Window, ErrorColor());
    Status->setPalette(pal);
}

void TRegExWorkbenchForm::CopyOffset(QLineEdit* From, QLineEdit* To)
{
    // Equal text is left alone, because setText moves the box's cursor to the end and drops its
    // undo history.
    if (To->text() != From->text()) To->setText(From->text());
}

// Returns true once PerlRegEx holds the compiled pattern and the current text, ready for Match. It
// stops at the first obstacle, and the subject is not replaced unless the pattern compiled.
bool TRegExWorkbenchForm::Prepare()
{
    // 1. The start offset: one value from 1 to 100000.
    bool ok = false;
    // The Find box alone is read, as the other two are kept equal to it. Blanks around the number
    // are allowed: " 12 " gives 12, while an empty box, "0" and "100001" are refused.
    const int offset = edtStartOffset->text().trimmed().toInt(&ok);
    if (!ok || offset < 1 || offset > kMaxOffset) {
        SetStatus(Text("FindReplace", "912", "'%1' is not a valid integer value").arg(edtStartOffset->text()), true);
        QLineEdit* box = Pages->currentIndex() == 1 ? edtStartOffsetReplace
                         : Pages->currentIndex() == 2 ? edtStartOffsetList : edtStartOffset;
        box->selectAll();
        box->setFocus();
        return false;
    }
    // 2. Nothing to find.
    const QString pattern = PlainText(memoMatchPattern);
    // No message is set: RunFind has just emptied the status line, and it stays empty.
    if (pattern.isEmpty()) return false;
    // 3. and 4.
    try {
        PerlRegEx.SetRegEx(pattern);
        PerlRegEx.Compile();
        PerlRegEx.SetSubject(PlainText(MemoSubject));
    } catch (const ERegularExpressionError& e) {
        SetStatus(PatternError(e.Message()), true);
        return false;
    }
    return true;
}

// Common first step of Find, Replace and List. The result says whether the search could run, not
// whether it matched: a search without a match still returns true, and List asks PerlRegEx.Found()
// for the difference.
bool TRegExWorkbenchForm::RunFind()
{
    Matching = true;
    btnFind->setEnabled(false);
    btnFindNext->setEnabled(false);
    SetStatus(QString(), false);
    bool prepared = Prepare();
    if (prepared) {
        // The box counts from 1 and the subject from 0, so 1 starts at 0. An offset past the end
        // is cut to the end: 50 in a text of 10 characters starts at 10.
        const qsizetype start = std::min<qsizetype>(edtStartOffset->text().toInt() - 1, PerlRegEx.Subject().size());
        try {
            PerlRegEx.Match(start);
            ShowMatch();
        } catch (const ERegularExpressionError& e) {
            SetStatus(PatternError(e.Message()), true);
            prepared = false;
        }
    }
    btnFind->setEnabled(true);
    btnFindNext->setEnabled(PerlRegEx.Found());
    Matching = false;
    return prepared;
}

void TRegExWorkbenchForm::ShowMatch()
{
    lvMatchResults->clear();
    if (!PerlRegEx.Found()) return;
    // Row numbers equal group numbers, with the full match as row 0; SelectResultRow depends on
    // this when a row is picked.
    for (int i = 0; i < PerlRegEx.GroupCount(); ++i) {
        auto* row = new QTreeWidgetItem(lvMatchResults);
        row->setText(0, QString::number(i));
        row->setText(2, i == 0 ? Text("Misc", "350", "full match") : Text("Misc", "353", "substring"));
        row->setText(3, Text("Misc", "351", "yes"));
        row->setText(4, FirstLine(PerlRegEx.Group(i)));
    }
    {
        // Making the row current would raise itemSelectionChanged and so run SelectResultRow. The
        // signal is held back and the method called directly below, so the text is selected once.
        const QSignalBlocker block(lvMatchResults);
        lvMatchResults->setCurrentItem(lvMatchResults->topLevelItem(0));
    }
    SelectResultRow(0);
    SetStatus(Text("Misc", "355", "Matched") + QStringLiteral(" 1x"), false);
}

void TRegExWorkbenchForm::Find() { RunFind(); }

// Goes on from the match PerlRegEx holds, so the offset box plays no part. When the matches run
// out, the rows are cleared and the button is disabled until a new search finds something.
void TRegExWorkbenchForm::FindNext()
{
    if (!PerlRegEx.Found()) return;
    try {
        PerlRegEx.MatchAgain();
    } catch (const ERegularExpressionError& e) {
        SetStatus(PatternError(e.Message()), true);
        return;
    }
    btnFindNext->setEnabled(PerlRegEx.Found());
    if (!PerlRegEx.Found()) {
        lvMatchResults->clear();
        return;
    }
    ShowMatch();
}

void TRegExWorkbenchForm::SelectResultRow(int Row)
{
    if (!PerlRegEx.Found() || Row < 0 || Row >= PerlRegEx.GroupCount()) return;
    const qsizetype at = PerlRegEx.GroupOffset(Row);
    // A group that took no part in the match has no place in the text, so the selection stays as
    // it is.
    if (at < 0) return;
    // The field holds LF breaks where the subject was taken from it: the offsets agree.
    QTextCursor c = MemoSubject->textCursor();
    // The first call sets the anchor and the second moves the caret away from it: offset 4 with
    // length 3 selects from position 4 to 7.
    c.setPosition(int(at));
    c.setPosition(int(at + PerlRegEx.GroupLength(Row)), QTextCursor::KeepAnchor);
    MemoSubject->setTextCursor(c);
}

void TRegExWorkbenchForm::Replace()
{
    // After a preparing step that stopped, nothing more: its status stays, no earlier result is shown.
    if (!RunFind()) return;
    PerlRegEx.SetReplacement(PlainText(memoFormatPattern));
    // Back to 1 for each run, or the numbers would go on from the last Replace or List.
    ReplacementCount = 1;
    try {
        const QString out = PerlRegEx.ReplaceAll();
        memoReplaceResult->setPlainText(out);
        SetStatus(Text("Misc", "357", "Replace Done"), false);
    } catch (const ERegularExpressionError& e) {
        SetStatus(e.Message(), false);
    }
}

void TRegExWorkbenchForm::List()
{
    if (!RunFind()) return;
    if (!PerlRegEx.Found()) {
        // The result field stays as it was.
        SetStatus(Text("FindReplace", "913", "No match: nothing to list"), false);
        return;
    }
    PerlRegEx.SetReplacement(PlainText(memoFormatPattern));
    ReplacementCount = 1;
    QString out;
    try {
        // RunFind has already found the first match, so its replacement is taken before MatchAgain
        // moves on; testing first would lose it.
        do {
            out += PerlRegEx.ComputeReplacement();
            out += QStringLiteral("\r\n");
        } while (PerlRegEx.MatchAgain());
    } catch (const ERegularExpressionError& e) {
        SetStatus(e.Message(), false);
        return;
    }
    // Reached only when the loop ended without an error, so a run that fails part way leaves the
    // earlier list in place.
    FListResult = out;
    memoListResult->SetText(out);
    SetStatus(Text("Misc", "349", "List Done"), false);
}

void TRegExWorkbenchForm::CaretLabelClicked()
{
    // Cursor positions count from 0 and the boxes from 1, so a caret at the very start gives 1.
    // The cap keeps the value within what Prepare accepts. The three boxes are set one by one,
    // since setText does not raise the textEdited signal that copies between them.
    const QString value = QString::number(std::min(MemoSubject->textCursor().position() + 1, kMaxOffset));
    edtStartOffset->setText(value);
    edtStartOffsetReplace->setText(value);
    edtStartOffsetList->setText(value);
}

void TRegExWorkbenchForm::LoadTextFile()
{
    TFileChoice choice;
    choice.Filter = QStringLiteral("Text files (*.txt)|*.txt|All Files (*.*)|*.*");
    choice.EncodingIndex = 0;
    if (!FHost.OpenFile(choice)) return;
    QString text;
    if (!FHost.LoadText(choice.FileName, text)) {
        SetStatus(Text("FindReplace", "919", "Cannot read %1").arg(QDir::toNativeSeparators(choice.FileName)), true);
        return;
    }
    // This counts as a change by the user: FLoading is not set, so FieldChanged clears the old
    // match rows and enables Save if an entry is selected.
    SetFieldText(MemoSubject, text);
}

void TRegExWorkbenchForm::FieldChanged(QPlainTextEdit* Field)
{
    if (FLoading) return;
    if (Field == MemoSubject) {
        // The rows stand for offsets in the old text and could select the wrong places in the new
        // one. A change to a pattern leaves them, as the text they point into is the same.
        lvMatchResults->clear();
        btnFindNext->setEnabled(false);
    }
    QTreeWidgetItem* current = Tree->currentItem();
    if (current && current != FRoot) actSave->setEnabled(true);
}

// ---- the library

bool TRegExWorkbenchForm::IsExpression(const QTreeWidgetItem* Item) const
{
    return Item && Item != FRoot && Item->data(0, RoleImage).toInt() == kExpressionImage;
}

// The item belongs to the tree from its creation, so the setters here raise itemChanged. Callers
// hold FLoading, or the library would be written with a half-filled entry.
QTreeWidgetItem* TRegExWorkbenchForm::AddEntry(const TSavedExpression& Entry)
{
    auto* item = new QTreeWidgetItem(FRoot);
    item->setText(0, Entry.Caption);
    item->setData(0, RoleSample, Entry.Sample);
    item->setData(0, RoleFind, Entry.Find);
    item->setData(0, RoleReplace, Entry.Replace);
    item->setData(0, RoleImage, Entry.ImageIndex);
    item->setIcon(0, FHost.Image(Entry.ImageIndex));
    if (Entry.IsExpression()) item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

void TRegExWorkbenchForm::LoadLibrary()
{
    FLoading = true;
    Tree->clear();
    // Tree->clear() has deleted the old root together with its entries, so FRoot must be set anew
    // before anything uses it.
    FRoot = new QTreeWidgetItem(Tree);
    FRoot->setText(0, Text("Misc", "359", "Expressions"));
    FRoot->setIcon(0, FHost.Image(kRootImage));
    std::vector<TSavedExpression> entries;
    QString error;
    bool missing = false;
    FKeepBadFile = false;
    // A missing file just means an empty library and gives no message; any other failure is
    // reported and marks the file to be kept.
    if (!ReadSavedExpressions(LibraryFile(), entries, &error, &missing)) {
        entries.clear();
        if (!missing) {
            // Shown empty; the unreadable file is kept beside it before the first write over it.
            FKeepBadFile = true;
            const QString file = QDir::toNativeSeparators(LibraryFile());
            SetStatus(Text("FindReplace", "914", "%1 is no well-formed XML file (%2): the library is shown empty, "
                                                 "and the file is kept as %3 before the library is written.")
                          .arg(file, error, QFileInfo(file).fileName() + QStringLiteral(".bad")),
                      true);
        }
    }
    // Sorted by the rules of the user's locale; entries with equal names keep their order from the
    // file. WriteLibrary follows the tree, so this order reaches the file with the next write.
    std::stable_sort(entries.begin(), entries.end(), [](const TSavedExpression& a, const TSavedExpression& b) {
        return QString::localeAwareCompare(a.Caption, b.Caption) < 0;
    });
    for (const TSavedExpression& e : entries) AddEntry(e);
    Tree->expandAll();
    FLoading = false;
}

// Writes the whole library from the children of FRoot, so an edit, addition or deletion must be
// made in the tree before this is called.
void TRegExWorkbenchForm::WriteLibrary()
{
    std::vector<TSavedExpression> entries;
    for (int i = 0; FRoot && i < FRoot->childCount(); ++i) {
        const QTreeWidgetItem* item = FRoot->child(i);
        TSavedExpression e;
        e.Caption = item->text(0);
        e.Sample = item->data(0, RoleSample).toString();
        e.Find = item->data(0, RoleFind).toString();
        e.Replace = item->data(0, RoleReplace).toString();
        e.ImageIndex = item->data(0, RoleImage).toInt();
        entries.push_back(e);
    }
    const QString file = LibraryFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (FKeepBadFile) {
        const QString bad = file + QStringLiteral(".bad");
        // QFile::copy does not write over an existing file, so an older copy has to go first. The
        // flag is cleared afterwards, or the next write would replace the kept file with the
        // library just written.
        QFile::remove(bad);
        QFile::copy(file, bad);
        FKeepBadFile = false;
    }
    QString error;
    if (!WriteSavedExpressions(file, entries, &error))
        SetStatus(Text("FindReplace", "918", "Cannot write the library: %1").arg(error), true);
    actSave->setEnabled(false);
}

// Puts the fields into the item without writing the file; callers follow with WriteLibrary. The
// blocker keeps the setters from raising itemChanged, which would write the library with a
// half-updated entry. The image and the editable flag make an expression of whatever entry is
// passed.
void TRegExWorkbenchForm::StoreFields(QTreeWidgetItem* Item)
{
    const QSignalBlocker block(Tree);
    Item->setData(0, RoleSample, FieldText(MemoSubject));
    Item->setData(0, RoleFind, PlainText(memoMatchPattern));
    Item->setData(0, RoleReplace, PlainText(memoFormatPattern));
    Item->setData(0, RoleImage, kExpressionImage);
    Item->setIcon(0, FHost.Image(kExpressionImage));
    Item->setFlags(Item->flags() | Qt::ItemIsEditable);
}

// Loads an entry into the fields. For the root, an entry of another kind or no item at all, the
// fields stay as they are and Delete is switched off.
void TRegExWorkbenchForm::SelectEntry(QTreeWidgetItem* Item)
{
    if (!IsExpression(Item)) {
        actDelete->setEnabled(false);
        return;
    }
    // Loading the fields is no change: Save keeps its state.
    const bool save = actSave->isEnabled();
    // FLoading stops setCurrentItem from leading back into this method and keeps FieldChanged from
    // reacting. That is why the match rows and Find Next are reset by hand below.
    FLoading = true;
    if (Tree->currentItem() != Item) Tree->setCurrentItem(Item);
    SetFieldText(MemoSubject, Item->data(0, RoleSample).toString());
    memoMatchPattern->setPlainText(Item->data(0, RoleFind).toString());
    memoFormatPattern->setPlainText(Item->data(0, RoleReplace).toString());
    FLoading = false;
    lvMatchResults->clear();
    btnFindNext->setEnabled(false);
    actSave->setEnabled(save);
    actDelete->setEnabled(true);
}

void TRegExWorkbenchForm::SaveExpression()
{
    QTreeWidgetItem* item = Tree->currentItem();
    if (!item || item == FRoot) return;
    // Any entry below the root may be saved over, of whatever kind; it is an expression after this
    // call, so Delete can be enabled.
    StoreFields(item);
    WriteLibrary();
    actDelete->setEnabled(true);
}

void TRegExWorkbenchForm::AddExpression()
{
    QString name;
    if (!FHost.InputBox(Text("Misc", "358", "Name of the expression:"), name) || name.isEmpty()) return;
    QTreeWidgetItem* item = nullptr;
    for (int i = 0; i < FRoot->childCount() && !item; ++i) {
        if (FRoot->child(i)->text(0) == name) {
            if (FHost.AskYesNo(Text("Misc", "361", "Name already used. Overwrite?")))
                item = FRoot->child(i);
            break;
        }
    }
    // Held until the item is current, since creating and selecting it raise the signals that would
    // write the library early and load the fields again. The single write follows once the entry
    // is complete.
    FLoading = true;
    if (!item) {
        TSavedExpression e;
        e.Caption = name;
        item = AddEntry(e);
    }
    StoreFields(item);
    Tree->setCurrentItem(item);
    FLoading = false;
    WriteLibrary();
    actDelete->setEnabled(true);
}

void TRegExWorkbenchForm::DeleteExpression()
{
    QTreeWidgetItem* item = Tree->currentItem();
    if (!IsExpression(item)) return;
    if (!FHost.AskYesNo(Text("Misc", "360", "Really delete expression?"))) return;
    // The index has to be read while the item is still in the tree. takeChild then hands the item
    // to the caller, who must delete it.
    const int at = FRoot->indexOfChild(item);
    FLoading = true;
    delete FRoot->takeChild(at);
    // The entry above becomes current, or the new first one if the first was deleted: deleting
    // index 2 selects index 1, deleting index 0 selects the entry that was at 1. In an emptied
    // library this is null.
    QTreeWidgetItem* next = at > 0 ? FRoot->child(at - 1) : FRoot->child(0);
    Tree->setCurrentItem(next);
    if (!next) Tree->clearSelection();
    FLoading = false;
    WriteLibrary();
    // FLoading kept setCurrentItem from loading the fields of the new current entry, so
    // SelectEntry is called directly.
    if (next)
        SelectEntry(next);
    else
        actDelete->setEnabled(false);
}

// Clears the fields and results and leaves no entry current. SaveExpression does nothing without a
// current entry, so the text typed next reaches the library through AddExpression.
void TRegExWorkbenchForm::NewExpression()
{
    FLoading = true;
    lvMatchResults->clear();
    btnFindNext->setEnabled(false);
    memoReplaceResult->clear();
    memoListResult->Clear();
    MemoSubject->clear();
    memoFormatPattern->clear();
    memoMatchPattern->setPlainText(PerlRegEx.RegEx());
    Tree->setCurrentItem(nullptr);
    Tree->clearSelection();
    FLoading = false;
    actDelete->setEnabled(false);
}
