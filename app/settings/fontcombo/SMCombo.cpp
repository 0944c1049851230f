#include "SMCombo.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <algorithm>

namespace {

constexpr int kFontTypeRole = Qt::UserRole + 1;

// The two 20 x 12 pictures: a blue "T" pair for scalable families, a printer-like box for device families.
QPixmap MakeTrueTypePicture() {
    QPixmap p(20, 12);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QColor(0, 0, 128));
    g.drawLine(1, 1, 8, 1);
    g.drawLine(4, 1, 4, 9);
    g.drawLine(3, 9, 5, 9);
    g.setPen(QColor(128, 128, 128));
    g.drawLine(6, 3, 13, 3);
    g.drawLine(9, 3, 9, 11);
    g.drawLine(8, 11, 10, 11);
    return p;
}

QPixmap MakeDevicePicture() {
    QPixmap p(20, 12);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QColor(0, 0, 0));
    g.drawRect(2, 3, 14, 6);
    g.fillRect(5, 1, 8, 2, QColor(128, 128, 128));
    return p;
}

QList<TSMFontNamesCombo::TFamily> SystemFamilies() {
    QList<TSMFontNamesCombo::TFamily> out;
    for (const QString& f : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(f)) continue;
        const QList<QFontDatabase::WritingSystem> ws = QFontDatabase::writingSystems(f);
        out.push_back({f, QFontDatabase::isSmoothlyScalable(f) ? int(TRUETYPE_FONTTYPE) : int(RASTER_FONTTYPE),
                       ws.contains(QFontDatabase::Latin), QFontDatabase::isFixedPitch(f)});
    }
    return out;
}

const QPixmap* PictureFor(const TSMFontNamesCombo& Combo, int Type) {
    if ((Type & TRUETYPE_FONTTYPE) && !Combo.TrueTypeBMP().isNull()) return &Combo.TrueTypeBMP();
    if ((Type & DEVICE_FONTTYPE) && !Combo.DeviceBMP().isNull()) return &Combo.DeviceBMP();
    return nullptr;
}

// Picture and family name of one item, as the list and the closed field both show them.
void DrawNameItem(QPainter& P, const TSMFontNamesCombo& Combo, QRect R, const QString& Name, int Type,
                  const QColor& Text) {
    int x = R.left() + 22;
    if (const QPixmap* pic = PictureFor(Combo, Type)) {
        P.drawPixmap(R.left() + 2, (R.top() + R.bottom() + 1 - pic->height()) / 2, *pic);
        x = R.left() + pic->width() + 2;
    }
    P.setPen(Text);
    P.setFont(Combo.font());
    P.drawText(QRect(x, R.top(), R.right() - x + 1, R.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               Name);
}

}  // namespace

// Rows of the open list: picture, name and, at the right end, "Abc" in the row's own family.
class TSMFontNameDelegate : public QStyledItemDelegate {
public:
    TSMFontNameDelegate(TSMFontNamesCombo* Combo) : QStyledItemDelegate(Combo), FCombo(Combo) {}

    void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        P->save();
        const bool selected = Option.state & QStyle::State_Selected;
        const QPalette& pal = FCombo->palette();
        P->fillRect(Option.rect, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
        const QColor text = !FCombo->isEnabled() ? pal.color(QPalette::Disabled, QPalette::Text)
                            : selected           ? pal.color(QPalette::HighlightedText)
                                                 : pal.color(QPalette::Text);
        const QString name = Index.data(Qt::DisplayRole).toString();
        DrawNameItem(*P, *FCombo, Option.rect, name, Index.data(kFontTypeRole).toInt(), text);
        QRect r = Option.rect;
        r.setLeft(r.width() - QFontMetrics(FCombo->font()).horizontalAdvance(QStringLiteral("Abc")) * 3 / 2);
        QFont sample = FCombo->font();
        sample.setFamilies({name});
        P->setFont(sample);
        P->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("Abc"));
        P->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        QSize s = QStyledItemDelegate::sizeHint(Option, Index);
        s.setHeight(FCombo->FItemHeight);
        return s;
    }

private:
    TSMFontNamesCombo* FCombo;
};

std::function<QList<TSMFontNamesCombo::TFamily>()> TSMFontNamesCombo::EnumerateFamilies;

TSMFontNamesCombo::TSMFontNamesCombo(QWidget* Owner) : QComboBox(Owner) {
    FTrueTypeBMP = MakeTrueTypePicture();
    FDeviceBMP = MakeDevicePicture();
    setMaxVisibleItems(16);
    setEditable(false);
    setItemDelegate(new TSMFontNameDelegate(this));
    UpdateItemHeight();
    connect(this, &QComboBox::activated, this, [this](int) { Click(); });
    connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, [this] { ReloadList(); });
    // The list is built at once: a Qt widget has no later window creation to wait for.
    BuildList();
}

void TSMFontNamesCombo::UpdateItemHeight() {
    FItemHeight = std::max({fontMetrics().height() + 1, FTrueTypeBMP.isNull() ? 0 : FTrueTypeBMP.height() - 1, 9});
}

void TSMFontNamesCombo::SetDevice(TSMFontDevice Value) {
    if (Value == FDevice) return;
    FDevice = Value;
    ReloadList();
}

void TSMFontNamesCombo::SetOptions(TSMFontListOptions Value) {
    if (Value == FOptions) return;
    FOptions = Value;
    ReloadList();
}

QString TSMFontNamesCombo::FontName() const { return currentIndex() < 0 ? QString() : currentText(); }

void TSMFontNamesCombo::SetFontName(const QString& Name) {
    if (Name == FontName()) return;
    int found = -1;
    for (int i = 0; i < count() && found < 0; ++i)
        if (itemText(i).compare(Name, Qt::CaseInsensitive) == 0) found = i;
    setCurrentIndex(found);
    Change();
}

int TSMFontNamesCombo::FontType(int Index) const { return itemData(Index, kFontTypeRole).toInt(); }

bool TSMFontNamesCombo::Passes(const TFamily& F) const {
    if ((FOptions & foAnsiOnly) && !F.Latin) return false;
    if ((FOptions & foTrueTypeOnly) && !(F.FontType & TRUETYPE_FONTTYPE)) return false;
    if ((FOptions & foFixedPitchOnly) && !F.FixedPitch) return false;
    // No family counts as an OEM-character-set font here.
    if (FOptions & foOEMFontsOnly) return false;
    if ((FOptions & foScalableOnly) && (F.FontType & RASTER_FONTTYPE)) return false;
    return true;
}

void TSMFontNamesCombo::BuildList() {
    const bool wasUpdate = FUpdate;
    FUpdate = true;
    blockSignals(true);
    clear();
    const QList<TFamily> families = EnumerateFamilies ? EnumerateFamilies() : SystemFamilies();
    // The printer prints with the screen's fonts: it adds no device fonts, and both devices list each family once.
    const int passes = FDevice == fdBoth ? 2 : 1;
    QList<TFamily> kept;
    for (int pass = 0; pass < passes; ++pass)
        for (const TFamily& f : families) {
            const bool seen = std::any_of(kept.begin(), kept.end(), [&](const TFamily& k) {
                return k.Name.compare(f.Name, Qt::CaseInsensitive) == 0;
            });
            if (seen || !Passes(f)) continue;
            kept.push_back(f);
        }
    std::stable_sort(kept.begin(), kept.end(), [](const TFamily& A, const TFamily& B) {
        return A.Name.compare(B.Name, Qt::CaseInsensitive) < 0;
    });
    for (const TFamily& f : kept) {
        addItem(f.Name);
        setItemData(count() - 1, f.FontType, kFontTypeRole);
    }
    setCurrentIndex(-1);
    blockSignals(false);
    FUpdate = wasUpdate;
}

void TSMFontNamesCombo::ReloadList() {
    const QString remembered = FontName();
    FUpdate = true;
    struct TDone {
        TSMFontNamesCombo* C;
        const QString& Remembered;
        ~TDone() {
            C->FUpdate = false;
            if (C->FontName() != Remembered) C->Change();
        }
    } done{this, remembered};
    BuildList();
    // Selecting by name runs Change, which passes the name on to the partner but raises no OnChange.
    int found = -1;
    for (int i = 0; i < count() && found < 0; ++i)
        if (itemText(i).compare(remembered, Qt::CaseInsensitive) == 0) found = i;
    setCurrentIndex(found);
    Change();
}

void TSMFontNamesCombo::Change() {
    if (FFontSizesCombo) FFontSizesCombo->SetFontName(FontName());
    if (!FUpdate && OnChange) OnChange(this);
}

void TSMFontNamesCombo::Click() { Change(); }

void TSMFontNamesCombo::changeEvent(QEvent* Event) {
    QComboBox::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) {
        UpdateItemHeight();
        ReloadList();
    }
}

void TSMFontNamesCombo::paintEvent(QPaintEvent*) {
    // The closed field: the picture and the name, never the sample.
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    if (currentIndex() < 0) return;
    const QColor text = isEnabled() ? palette().color(QPalette::ButtonText)
                                    : palette().color(QPalette::Disabled, QPalette::ButtonText);
    DrawNameItem(p, *this, field, currentText(), FontType(currentIndex()), text);
}

// ---- TSMFontSizesCombo ----

bool IsTrueTypeFamily(const QString& Name) {
    if (Name.isEmpty()) return false;
    const QList<TSMFontNamesCombo::TFamily> families =
        TSMFontNamesCombo::EnumerateFamilies ? TSMFontNamesCombo::EnumerateFamilies() : SystemFamilies();
    for (const auto& f : families)
        if (f.Name.compare(Name, Qt::CaseInsensitive) == 0) return (f.FontType & TRUETYPE_FONTTYPE) != 0;
    return false;
}

TSMFontSizesCombo::TSMFontSizesCombo(QWidget* Owner) : QComboBox(Owner) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, [this](int) { Change(); });
    connect(this, &QComboBox::editTextChanged, this, [this](const QString&) { Change(); });
}

void TSMFontSizesCombo::SetFontName(const QString& Name) {
    if (Name == FFontName) return;
    FFontName = Name;
    BuildList();
}

void TSMFontSizesCombo::BuildList() {
    static const int kTrueType[] = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 24, 26, 28, 30, 32, 34, 36};
    static const int kOther[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    const QString text = currentText();
    blockSignals(true);
    clear();
    if (IsTrueTypeFamily(FFontName))
        for (int s : kTrueType) addItem(QString::number(s));
    else
        for (int s : kOther) addItem(QString::number(s));
    setCurrentIndex(-1);
    setEditText(text);
    blockSignals(false);
}

void TSMFontSizesCombo::Change() {
    if (!FUpdate && OnChange) OnChange(this);
}
