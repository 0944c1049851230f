/*
 * Fills a combo box with named colours and special entries and reports the chosen one as an
 * optional colour. Each entry stores its kind under kBoxKindRole, and the kind decides what its
 * ordinary item data means: a QColor for a plain colour, a table index for a system colour,
 * nothing for the rest. Choosing the custom entry runs a picker, whose result SelectColor finds in
 * the list or adds to it. SelectedColor reads only the current entry, so no separate copy of the
 * choice is kept.
 */
#include "HtmlColorBox.h"

#include "HtmlDlgFrame.h"

#include <QApplication>
#include <QColorDialog>
#include <QPalette>

#include <iterator>
#include <QPainter>
#include <QPixmap>

namespace {
// kBoxColor is 0, which is also what an entry without a stored kind reads as; SelectedColor
// therefore checks that the colour is valid as well.
constexpr int kBoxNone = 1, kBoxDefault = 2, kBoxCustom = 3, kBoxColor = 0, kBoxSystem = 4;
// A role of its own, because addItem puts the colour or table index under Qt::UserRole.
constexpr int kBoxKindRole = Qt::UserRole + 1;

// Key is looked up in the language table, and Name is the text used when it isn't found there. Rgb
// has no alpha bits; QColor built from it is opaque.
struct TNamedBoxColor {
    const char* Key;
    const char* Name;
    QRgb Rgb;
};
const TNamedBoxColor kBoxColors[] = {
    {"19003", "Black", 0x000000},   {"19004", "Maroon", 0x800000},  {"19005", "Green", 0x008000},
    {"19006", "Olive", 0x808000},   {"19007", "Navy", 0x000080},    {"19008", "Purple", 0x800080},
    {"19009", "Teal", 0x008080},    {"19010", "Gray", 0x808080},    {"19011", "Silver", 0xC0C0C0},
    {"19012", "Red", 0xFF0000},     {"19013", "Lime", 0x00FF00},    {"19014", "Yellow", 0xFFFF00},
    {"19015", "Blue", 0x0000FF},    {"19016", "Fuchsia", 0xFF00FF}, {"19017", "Aqua", 0x00FFFF},
    {"19018", "White", 0xFFFFFF},   {"19019", "Money Green", 0xC0DCC0}, {"19020", "Sky Blue", 0xA6CAF0},
    {"19021", "Cream", 0xFFFBF0},   {"19022", "Medium Gray", 0xA0A0A4},
};

// The system colours by their palette places.
struct TSystemBoxColor {
    const char* Key;
    const char* Name;
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};
// The position in this table is stored in the list entry and used by SelectedColor to find the row
// again. Some names share a palette place: "Active Caption" and "Highlight" give the same colour.
const TSystemBoxColor kBoxSystemColors[] = {
    {"19030", "Active Border", QPalette::Active, QPalette::Mid},
    {"19031", "Active Caption", QPalette::Active, QPalette::Highlight},
    {"19032", "Application Workspace", QPalette::Active, QPalette::Dark},
    {"19033", "Background", QPalette::Active, QPalette::Window},
    {"19034", "Button Face", QPalette::Active, QPalette::Button},
    {"19035", "Button Highlight", QPalette::Active, QPalette::Light},
    {"19036", "Button Shadow", QPalette::Active, QPalette::Dark},
    {"19037", "Button Text", QPalette::Active, QPalette::ButtonText},
    {"19038", "Caption Text", QPalette::Active, QPalette::HighlightedText},
    {"19039", "Gray Text", QPalette::Disabled, QPalette::Text},
    {"19040", "Highlight", QPalette::Active, QPalette::Highlight},
    {"19041", "Highlight Text", QPalette::Active, QPalette::HighlightedText},
    {"19042", "Inactive Caption", QPalette::Inactive, QPalette::Highlight},
    {"19043", "Info Background", QPalette::Active, QPalette::ToolTipBase},
    {"19044", "Info Text", QPalette::Active, QPalette::ToolTipText},
    {"19045", "Menu", QPalette::Active, QPalette::Window},
    {"19046", "Menu Text", QPalette::Active, QPalette::WindowText},
    {"19047", "Scroll Bar", QPalette::Active, QPalette::Mid},
    {"19048", "3D Dark Shadow", QPalette::Active, QPalette::Shadow},
    {"19049", "3D Light", QPalette::Active, QPalette::Midlight},
    {"19050", "Window", QPalette::Active, QPalette::Base},
    {"19051", "Window Frame", QPalette::Active, QPalette::Shadow},
    {"19052", "Window Text", QPalette::Active, QPalette::Text},
};

// The outline is drawn one pixel smaller than the 16 by 12 picture, because a rectangle drawn with
// a one-pixel pen covers its width and height plus one. An invalid colour leaves the inside
// transparent.
QIcon BoxSwatch(const QColor& c)
{
    QPixmap p(16, 12);
    p.fill(c.isValid() ? c : QColor(Qt::transparent));
    QPainter g(&p);
    g.setPen(Qt::black);
    g.drawRect(0, 0, 15, 11);
    return QIcon(p);
}
}  // namespace

QString HtmlColorText(const QColor& Color)
{
    // Each part is padded to two digits, so red 255, green 10 and blue 0 give "#FF0A00". Alpha
    // isn't written.
    return u'#' + QStringLiteral("%1%2%3")
                      .arg(Color.red(), 2, 16, QLatin1Char('0'))
                      .arg(Color.green(), 2, 16, QLatin1Char('0'))
                      .arg(Color.blue(), 2, 16, QLatin1Char('0'))
                      .toUpper();
}

THtmlColorBox::THtmlColorBox(THtmlDlgFrame* Frame, QWidget* Parent, bool SystemColors) : QComboBox(Parent)
{
    setObjectName(QStringLiteral("ColorBox"));
    Fill(Frame, SystemColors);
    // Adding the first entry to an empty combo box selects it, which would leave the picker entry
    // current; -1 means nothing is chosen yet.
    setCurrentIndex(-1);
    // The activated signal comes only from the user's choice, so setCurrentIndex calls in this
    // class never start the picker.
    connect(this, &QComboBox::activated, this, &THtmlColorBox::Activated);
}

void THtmlColorBox::Fill(THtmlDlgFrame* Frame, bool SystemColors)
{
    auto text = [Frame](const char* Key, const char* Default) {
        // Without a frame the built-in English names are used.
        return Frame ? Frame->Text(QStringLiteral("Html"), QString::fromLatin1(Key), QString::fromLatin1(Default))
                     : QString::fromLatin1(Default);
    };
    addItem(text("19000", "Custom..."));
    setItemData(0, kBoxCustom, kBoxKindRole);
    // SelectColor inserts right after this index, so the picker entry must stay in front of the
    // colours.
    FCustomIndex = 0;
    for (const TNamedBoxColor& c : kBoxColors) {
        addItem(BoxSwatch(QColor(c.Rgb)), text(c.Key, c.Name), QColor(c.Rgb));
        setItemData(count() - 1, kBoxColor, kBoxKindRole);
    }
    if (SystemColors) {
        // The swatches are painted from the palette as it is now, while SelectedColor asks the
        // palette again each time.
        const QPalette p = QApplication::palette();
        for (int i = 0; i < int(std::size(kBoxSystemColors)); ++i) {
            const TSystemBoxColor& s = kBoxSystemColors[i];
            addItem(BoxSwatch(p.color(s.Group, s.Role)), text(s.Key, s.Name), i);
            setItemData(count() - 1, kBoxSystem, kBoxKindRole);
        }
    }
    addItem(text("19001", "None"));
    setItemData(count() - 1, kBoxNone, kBoxKindRole);
    // A list with system colours ends here: 1 + 20 + 23 + 1 = 45 entries. The other kind goes on
    // to the default entry and has 23.
    if (SystemColors) return;
    addItem(text("19002", "Default"));
    setItemData(count() - 1, kBoxDefault, kBoxKindRole);
}

std::optional<QColor> THtmlColorBox::SelectedColor() const
{
    const int i = currentIndex();
    // The kind is tested before the data is used as an index, since other entries hold no table
    // position.
    if (i >= 0 && itemData(i, kBoxKindRole).toInt() == kBoxSystem) {
        const TSystemBoxColor& s = kBoxSystemColors[itemData(i).toInt()];
        return QApplication::palette().color(s.Group, s.Role);
    }
    if (i < 0 || itemData(i, kBoxKindRole).toInt() != kBoxColor) return std::nullopt;
    const QColor c = itemData(i).value<QColor>();
    if (!c.isValid()) return std::nullopt;
    return c;
}

void THtmlColorBox::SelectColor(const QColor& Color)
{
    // The comparison ignores alpha and leaves system entries out. Custom colours added earlier are
    // found too, so picking one twice selects it instead of listing it again.
    for (int i = 0; i < count(); ++i)
        if (itemData(i, kBoxKindRole).toInt() == kBoxColor && itemData(i).value<QColor>().rgb() == Color.rgb()) {
            setCurrentIndex(i);
            return;
        }
    // A custom colour: listed after the picker entry.
    insertItem(FCustomIndex + 1, BoxSwatch(Color), HtmlColorText(Color), Color);
    // The new entry needs its kind before it is selected. It takes index 1, and earlier custom
    // colours move down, the latest on top.
    setItemData(FCustomIndex + 1, kBoxColor, kBoxKindRole);
    setCurrentIndex(FCustomIndex + 1);
}

void THtmlColorBox::Activated(int Index)
{
    if (itemData(Index, kBoxKindRole).toInt() != kBoxCustom) return;
    // A PickColor callback receives black as its starting value and replaces it with the choice.
    QColor c = Qt::black;
    bool ok;
    if (PickColor) ok = PickColor(c);
    else {
        c = QColorDialog::getColor(Qt::black, this);
        // QColorDialog returns an invalid colour when the user cancels.
        ok = c.isValid();
    }
    // After a cancel nothing is selected, so the picker entry doesn't stay current; the colour
    // chosen before isn't restored.
    if (ok) SelectColor(c);
    else setCurrentIndex(-1);
}
