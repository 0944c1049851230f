/*
 * Lets the user pick one of eleven font weights from a list and reports the choice through the
 * dialog result and the stored weight. The constructor fills the list and refreshes a table of
 * availability marks shared by the whole program; the item delegate reads that table at paint time
 * to choose between normal and grey text. A caller sets the starting weight, runs the dialog and,
 * when it was accepted, reads the weight back. List rows, marks and face names are tied together
 * by index, so the three must keep the same order.
 */
#include "BoldnessForm.h"

#include "ElementGrid.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace {

// The face names looked for after the family name, per entry; none for 400 and 700, which every family has.
const std::array<QStringList, 11>& Variants() {
    // The position is the only link to a weight: words at index 6 decide mark 6, which colours row
    // 6. An empty list makes FontWeightsOf mark the weight as available without looking at the
    // fonts.
    static const std::array<QStringList, 11> kVariants = {
        QStringList{"Thin"},      {"ExtraLight", "UltraLight"}, {"Light"}, {"SemiLight"}, {}, {"Medium"},
        {"SemiBold", "DemiBold"}, {},                          {"ExtraBold", "UltraBold"}, {"Black", "Heavy"},
        {"ExtraBlack", "UltraBlack"},
    };
    return kVariants;
}

// Entries in the normal text colour when their weight is available, else grey; the selected one highlighted.
class TWeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const bool selected = o.state & QStyle::State_Selected;
        const QPalette& pal = o.palette;
        const int row = i.row();
        // The range is tested before the cast, so a row of -1 counts as unavailable instead of
        // indexing the array. The marks are read at each paint and not cached, so a later
        // CheckFontWeights shows at the next repaint.
        const bool available = row >= 0 && row < 11 && TBoldnessForm::Available()[std::size_t(row)];
        p->fillRect(o.rect, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
        // Selection is tested first, so a selected entry looks the same whether or not its weight
        // is installed.
        p->setPen(selected ? pal.color(QPalette::HighlightedText)
                           : available ? pal.color(QPalette::Text) : pal.color(QPalette::Disabled, QPalette::Text));
        p->save();
        // Clipping keeps a long translated name from running over its neighbours; the restore
        // below removes the clip again.
        p->setClipRect(o.rect);
        p->drawText(o.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, i.data().toString());
        p->restore();
    }
};

}  // namespace

std::array<bool, 11>& TBoldnessForm::Available() {
    // Built on the first call and returned by reference, which is what lets CheckFontWeights
    // assign to it.
    static std::array<bool, 11> marks = [] {
        std::array<bool, 11> a{};
        a.fill(true);
        return a;
    }();
    return marks;
}

std::array<bool, 11> TBoldnessForm::FontWeightsOf(const QString& Family, const QStringList& Families,
                                                  const QStringList& Styles) {
    std::array<bool, 11> out{};
    for (std::size_t i = 0; i < 11; ++i) {
        // One matching spelling is enough: for index 1 either "ExtraLight" or "UltraLight" sets
        // the mark, and the search stops there.
        const QStringList& words = Variants()[i];
        if (words.isEmpty()) {
            out[i] = true;
            continue;
        }
        for (const QString& w : words) {
            // A face installed as a family of its own ("F Semibold") or, as fontconfig reports it, as a style of
            // the family ("Semibold", "SemiBold Italic" not counted).
            bool styled = false;
            // Blanks are removed before the whole style name is compared, so "Semi Bold" matches
            // "SemiBold" while "SemiBold Italic" becomes "SemiBoldItalic" and does not.
            for (const QString& st : Styles)
                if (QString(st).remove(u' ').compare(w, Qt::CaseInsensitive) == 0) styled = true;
            if (styled || Families.contains(Family + u' ' + w, Qt::CaseInsensitive))
                out[i] = true;
            if (out[i]) break;
        }
    }
    return out;
}

void TBoldnessForm::CheckFontWeights(const QString& Family) {
    if (Family.isEmpty()) return;
    Available() = FontWeightsOf(Family, QFontDatabase::families(), QFontDatabase::styles(Family));
}

TBoldnessForm::TBoldnessForm(const TTextLookup& Text, const QString& EditorFontFamily, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("BoldnessForm"));
    auto text = [&](const char* s, const char* k, const char* d) {
        return Text ? Text(s, k, QString::fromLatin1(d)) : QString::fromLatin1(d);
    };
    setFont(QApplication::font());
    setFixedSize(180, 238);
    // The frameless pop-up keeps an outline of its own.
    setStyleSheet(QStringLiteral("TBoldnessForm, #BoldnessForm { border: 1px solid palette(mid); }"));
    Label1 = new QLabel(text("Misc", "536", "Font Weight"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 14, 136, 20);
    setWindowTitle(Label1->text());  // no caption shows; window lists and assistive tools name it
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(8, 37, 161, 192);
    ListBox1->setItemDelegate(new TWeightDelegate(ListBox1));
    ListBox1->setUniformItemSizes(true);
    btnCancel = new QPushButton(QStringLiteral("X"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(150, 5, 25, 22);
    // Without this the Enter key could press the button and reject the dialog, since push buttons
    // in a dialog are auto-default.
    btnCancel->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    for (int i = 0; i < Themes::FontWeightCount; ++i) {
        const Themes::TFontWeight& w = Themes::FontWeights()[i];
        ListBox1->addItem(QString::number(w.Weight) + QStringLiteral(" - ") + text("Misc", w.Key, w.Name));
    }
    // A click covers the mouse and activation covers the keyboard; both lead to the same handler.
    connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* Item) { ListBox1Click(ListBox1->row(Item)); });
    connect(ListBox1, &QListWidget::itemActivated, this, [this](QListWidgetItem* Item) { ListBox1Click(ListBox1->row(Item)); });
    CheckFontWeights(EditorFontFamily);
}

void TBoldnessForm::SetBoldness(int Value) {
    // Stored before the search, so a value that matches no entry, such as 450, is still what
    // Boldness() returns. Setting the current row emits no click, so the dialog stays open.
    FBoldness = Value;
    for (int i = 0; i < Themes::FontWeightCount; ++i)
        if (Themes::FontWeights()[i].Weight == Value) ListBox1->setCurrentRow(i);
}

void TBoldnessForm::ListBox1Click(int Index) {
    // An index outside the list leaves the weight as it was, yet the dialog still closes as
    // accepted.
    if (Index >= 0 && Index < Themes::FontWeightCount) FBoldness = Themes::FontWeights()[Index].Weight;
    done(QDialog::Accepted);
}
