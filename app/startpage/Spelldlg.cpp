// The interactive spell check walk and its dialog.
#include "Spelldlg.h"

#include "QvMemoControl/control/QvMemo.h"
#include "common/MemIni.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>

namespace {

// Runs made only of these are no words: symbols of code and markup, and the currency sign.
const QString kWalkDelimiters = QStringLiteral("-+/*<>{}[]()?\\\"|!@#\u00A4$%&=");

bool After(int x, int y, int ox, int oy) { return y > oy || (y == oy && x > ox); }

}  // namespace

TSpellWalk::TSpellWalk(TQvCustomMemo& Memo, TSpeller Speller) : FMemo(Memo), FSpeller(std::move(Speller)) {}

void TSpellWalk::Start()
{
    FIgnoreList.clear();
    FChangeList.clear();
    if (FMemo.Selection().isEmpty()) {
        FEndX = FEndY = -1;
        FMemo.SetcPosX(-1);
        FMemo.SetcPosY(0);
        return;
    }
    int x0 = FMemo.SelStartX(), y0 = FMemo.SelStartY(), x1 = FMemo.SelEndX(), y1 = FMemo.SelEndY();
    if (FMemo.ColumnMode()) {
        // A block's corners may be any two opposite ones.
        if (x1 < x0) std::swap(x0, x1);
        if (y1 < y0) std::swap(y0, y1);
    } else if (y1 < y0 || (y1 == y0 && x1 < x0)) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    FEndX = x1;
    FEndY = y1;
    // One before the start, so that a word beginning at the selection's start is the first found.
    FMemo.SetcPosX(x0 - 1);
    FMemo.SetcPosY(y0);
}

bool TSpellWalk::IsDelimiterRun(const QString& Word) const
{
    const QString user = FMemo.UserDelimiters();
    for (QChar c : Word)
        if (!kWalkDelimiters.contains(c) && !user.contains(c)) return false;
    return true;
}

QString TSpellWalk::NextWord(bool& End)
{
    End = false;
    for (;;) {
        const int ox = FMemo.cPosX(), oy = FMemo.cPosY();
        FMemo.MoveToSpellWord(1, 0);
        // In column mode the editor's word move stays on its line: the walk goes on at the next line's start.
        if (FMemo.ColumnMode() && !After(FMemo.cPosX(), FMemo.cPosY(), ox, oy) && oy + 1 < FMemo.LineCount()) {
            FMemo.SetcPosX(-1);
            FMemo.SetcPosY(oy + 1);
            FMemo.MoveToSpellWord(1, 0);
        }
        if (FMemo.IsHtml()) {
            // Attribute names and values inside a tag are no text: go on after the tag's ">".
            for (int guard = 0; guard < 10000 && FMemo.IsHTMLTagAt(FMemo.cPosX(), FMemo.cPosY()); ++guard) {
                const int bx = FMemo.cPosX(), by = FMemo.cPosY();
                const int gt = int(FMemo.LineText(by).indexOf(u'>', std::max(0, bx)));
                if (gt >= 0) FMemo.SetcPosX(gt);
                FMemo.MoveToSpellWord(1, 0);
                if (!After(FMemo.cPosX(), FMemo.cPosY(), bx, by)) break;
            }
        }
        const int x = FMemo.cPosX(), y = FMemo.cPosY();
        // A word starting at or after the range's end lies outside the selection, even when the word before it
        // ended exactly there: only words that start inside are checked (whole).
        const bool inRange = FEndY < 0 || y < FEndY || (y == FEndY && x < FEndX);
        if (y < 0 || y >= FMemo.LineCount() || !After(x, y, ox, oy) || !inRange) {
            End = true;
            return QString();
        }
        const QString word = FMemo.SpellWordAt(x, y, true);
        FMemo.SetcPosX(x + int(word.size()));
        if (word.isEmpty() || word.startsWith(u'\'') || IsDelimiterRun(word)) continue;
        return word;
    }
}

void TSpellWalk::Replace(const QString& Text)
{
    int x0 = FMemo.SelStartX(), y0 = FMemo.SelStartY(), x1 = FMemo.SelEndX();
    if (FMemo.SelEndY() == y0 && x1 < x0) std::swap(x0, x1);
    const int delta = int(Text.size()) - (x1 - x0);
    FMemo.SetSelectionText(Text);
    // The walk goes on after the replacement, and the range still ends where the selection ended.
    FMemo.SetcPosX(x0 + int(Text.size()));
    FMemo.SetcPosY(y0);
    if (FEndY == y0 && FEndX >= x1) FEndX += delta;
}

void TSpellWalk::IgnoreAll(const QString& Word)
{
    if (!FIgnoreList.contains(Word, Qt::CaseInsensitive)) FIgnoreList << Word;
}

void TSpellWalk::ChangeAll(const QString& Word, const QString& Replacement)
{
    FChangeList << Word + u'=' + Replacement;
}

bool TSpellWalk::Run(QString& Word, QStringList& Suggestions)
{
    for (;;) {
        bool end = false;
        const QString word = NextWord(end);
        if (end) return false;
        if (word.isEmpty()) continue;
        bool changed = false;
        for (const QString& entry : std::as_const(FChangeList)) {
            const qsizetype eq = entry.indexOf(u'=');
            if (entry.left(eq).compare(word, Qt::CaseInsensitive) == 0) {
                Replace(entry.mid(eq + 1));
                changed = true;
                break;
            }
        }
        if (changed || FIgnoreList.contains(word, Qt::CaseInsensitive)) continue;
        QStringList suggestions;
        if (FSpeller && FSpeller(word, &suggestions)) {
            Word = word;
            Suggestions = suggestions;
            return true;
        }
    }
}

// ---- the dialog

TSpellForm::TSpellForm(TQvCustomMemo& Memo, TSpellWalk::TSpeller Speller, TTextFunc Text, QWidget* Parent)
    : QDialog(Parent), FWalk(Memo, std::move(Speller)), FText(std::move(Text))
{
    setObjectName(QStringLiteral("SpellForm"));
    auto T = [this](const char* Section, const char* Key) {
        return FText ? FText(QString::fromLatin1(Section), QString::fromLatin1(Key)) : QString();
    };
    setWindowTitle(T("SpellCheck", "012"));
    txtSpell = new QLineEdit(this);
    txtSpell->setObjectName(QStringLiteral("txtSpell"));
    txtSpell->setReadOnly(true);
    txtSuggestion = new QLineEdit(this);
    txtSuggestion->setObjectName(QStringLiteral("txtSuggestion"));
    lbSuggestion = new QListWidget(this);
    lbSuggestion->setObjectName(QStringLiteral("lbSuggestion"));
    auto button = [this](const char* Name, const QString& Caption) {
        auto* b = new QPushButton(Caption, this);
        b->setObjectName(QString::fromLatin1(Name));
        b->setAutoDefault(false);
        return b;
    };
    // Created in the order they stand, row by row: the Tab key goes the same way.
    btnIgnore = button("btnIgnore", T("SpellCheck", "006"));
    btnIgnoreAll = button("btnIgnoreAll", T("SpellCheck", "007"));
    btnChange = button("btnChange", T("SpellCheck", "004"));
    btnChangeAll = button("btnChangeAll", T("SpellCheck", "005"));
    btnAdd = button("btnAdd", T("SpellCheck", "008"));
    btnCancel = button("btnCancel", T("Buttons", "101"));
    btnIgnore->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(txtSpell, 0, 0);
    grid->addWidget(txtSuggestion, 1, 0);
    grid->addWidget(lbSuggestion, 2, 0, 4, 1);
    grid->addWidget(btnIgnore, 0, 1);
    grid->addWidget(btnIgnoreAll, 0, 2);
    grid->addWidget(btnChange, 1, 1);
    grid->addWidget(btnChangeAll, 1, 2);
    grid->addWidget(btnAdd, 2, 1);
    grid->addWidget(btnCancel, 2, 2);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(0, 1);
    lbSuggestion->setMinimumHeight(120);
    txtSpell->setMinimumWidth(200);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnIgnore, &QPushButton::clicked, this, [this] { Continue(); });
    connect(btnIgnoreAll, &QPushButton::clicked, this, [this] {
        FWalk.IgnoreAll(txtSpell->text());
        Continue();
    });
    connect(btnChange, &QPushButton::clicked, this, [this] {
        FWalk.Replace(txtSuggestion->text());
        Continue();
    });
    connect(btnChangeAll, &QPushButton::clicked, this, [this] {
        FWalk.ChangeAll(txtSpell->text(), txtSuggestion->text());
        FWalk.Replace(txtSuggestion->text());
        Continue();
    });
    connect(btnAdd, &QPushButton::clicked, this, [this] {
        if (!txtSpell->text().isEmpty()) {
            FWalk.IgnoreAll(txtSpell->text());
            if (OnAdd) OnAdd(txtSpell->text());
        }
        Continue();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        FWalk.Memo().ClearSelection(true);
        reject();
    });
    connect(lbSuggestion, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* Item) { if (Item) txtSuggestion->setText(Item->text()); });
    connect(lbSuggestion, &QListWidget::currentTextChanged, this,
            [this](const QString& Text) { if (!Text.isEmpty()) txtSuggestion->setText(Text); });
}

TSpellForm::~TSpellForm() = default;

bool TSpellForm::InitCheck()
{
    FWalk.Start();
    return CheckStep();
}

bool TSpellForm::CheckStep()
{
    QString word;
    QStringList suggestions;
    TQvCustomMemo& memo = FWalk.Memo();
    if (!FWalk.Run(word, suggestions)) {
        if (isVisible()) hide();
        if (OnMessage && FText) OnMessage(FText(QStringLiteral("SpellCheck"), QStringLiteral("002")));
        memo.ClearSelection(true);
        done(QDialog::Accepted);
        return false;
    }
    // Show the word: the caret at its end, scrolled as a find does.
    const int endX = std::max(memo.SelStartX(), memo.SelEndX());
    memo.SetFindScroll(true);
    memo.SetTextCursor(endX, memo.SelEndY(), false);
    memo.SetFindScroll(false);
    memo.update();
    txtSuggestion->clear();
    lbSuggestion->clear();
    txtSpell->setText(word);
    lbSuggestion->addItems(suggestions);
    if (!suggestions.isEmpty()) {
        lbSuggestion->setCurrentRow(0);
        txtSuggestion->setText(suggestions.first());
        // Up and Down choose among the suggestions at once.
        lbSuggestion->setFocus();
    } else {
        txtSuggestion->setFocus();
    }
    if (OnStop) OnStop(word, suggestions);
    return true;
}

void TSpellForm::Continue() { CheckStep(); }

int TSpellForm::ClampToScreen(int Value, bool Horizontal)
{
    QRect virt;
    for (QScreen* s : QGuiApplication::screens()) virt = virt.united(s->geometry());
    const int lo = Horizontal ? virt.left() : virt.top();
    const int hi = Horizontal ? virt.right() + 1 : virt.bottom() + 1;
    if (Value < lo || Value > hi - 100) return 0;
    return Value;
}

void TSpellForm::SetPos(int nLeft, int nTop, TMemIniFileW* Settings)
{
    if (Settings && Settings->ReadBool(QStringLiteral("Customize"), QStringLiteral("SaveDlgPos"), false)) {
        FFormLeft = ClampToScreen(Settings->ReadInteger(QStringLiteral("Window"), QStringLiteral("SpellPosLeft"), 0), true);
        FFormTop = ClampToScreen(Settings->ReadInteger(QStringLiteral("Window"), QStringLiteral("SpellPosTop"), 0), false);
    } else if (nLeft >= kSpellNoPos && nTop >= kSpellNoPos) {
        FFormLeft = nLeft;
        FFormTop = nTop;
    }
}

void TSpellForm::showEvent(QShowEvent* Event)
{
    if (FFormLeft >= kSpellNoPos && FFormTop >= kSpellNoPos) move(ClampToScreen(FFormLeft, true), ClampToScreen(FFormTop, false));
    FShown = true;
    QDialog::showEvent(Event);
}

void TSpellForm::done(int Result)
{
    if (!FClosed) {
        FClosed = true;
        FWalk.FIgnoreList.clear();
        FWalk.FChangeList.clear();
        // A check that ended before showing leaves the last position alone.
        if (OnClosed && FShown) OnClosed(x(), y());
    }
    QDialog::done(Result);
}
