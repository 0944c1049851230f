/*
 * Builds the controls of a settings page and ties them to values in the dialog's ini settings. A
 * page picks a section first, then creates controls that land in that section's body and take help
 * numbers in the order they are made, so the order of calls decides both layout and numbering. The
 * binding methods work in two directions: a widget signal writes the ini, and a load function
 * handed to the dialog puts the stored value back into the widget. The signal handlers and load
 * functions keep raw pointers to widget and ini, so both must outlive them. Free helpers at the
 * end produce display texts.
 */
#include "OptionPageKit.h"

#include "app/themes/WebColorForm.h"
#include "common/MemIni.h"
#include "platform/ProfileIni.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>

namespace OptionPages {

// Help numbers run from FirstHelp and stop at LastHelp, which is inclusive. With 100 and 102, the
// controls get 100, 101, 102, and any further ones 102 again.
TPageKit::TPageKit(TOptionDialog& Dialog, int Page, int FirstHelp, int LastHelp)
    : D(Dialog), Page(Page), FNext(FirstHelp), FEnd(LastHelp) {}

// Makes the named section the target of the creation calls that follow. An existing panel of that
// name is reused, so pages can add to a section made elsewhere; otherwise one is added to this
// page. Call it before any method that uses Body() or Layout(), as both go through FSection.
TSectionPanel* TPageKit::Section(const char* Name) {
    FSection = D.findChild<TSectionPanel*>(QString::fromLatin1(Name));
    if (!FSection) FSection = D.AddSection(Page, QString::fromLatin1(Name), QString(), QString(), QString());
    return FSection;
}

QWidget* TPageKit::Body() const { return FSection->Body(); }
QVBoxLayout* TPageKit::Layout() const { return FSection->BodyLayout(); }

// The returned row is already part of the section; pass it as Into to place several controls side
// by side.
QHBoxLayout* TPageKit::Row() {
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    Layout()->addLayout(h);
    return h;
}

// Gives a control its help number and uses up the one-shot state left by the previous call. FShare
// makes this control repeat FLast rather than take a new number, and FBuddyOf holds a label
// waiting for its control. Call it exactly once per control, or later numbers shift.
void TPageKit::Number(QWidget* W) {
    // A label names the control after it: mnemonics and the settings search reach that control.
    if (FBuddyOf && !qobject_cast<QLabel*>(W)) FBuddyOf->setBuddy(W);
    // Cleared even when W is itself a label, so a waiting label never attaches to a control
    // further on.
    FBuddyOf = nullptr;
    if (!FShare) {
        FLast = FNext;
        if (FNext < FEnd) ++FNext;
    }
    FShare = false;
    W->setProperty("HelpContext", FLast);
}

// For widgets created outside the kit, so that they take their place in the same numbering.
void TPageKit::Help(QWidget* W) { Number(W); }

QCheckBox* TPageKit::Check(const char* Name, const char* LangSection, const char* Key, const QString& Caption,
                           QWidget* Parent, QBoxLayout* Into) {
    auto* b = new QCheckBox(Parent ? Parent : Body());
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(Caption);
    D.SetLanguageText(b, QString::fromLatin1(LangSection), QString::fromLatin1(Key), Caption);
    Number(b);
    (Into ? Into : static_cast<QBoxLayout*>(Layout()))->addWidget(b);
    return b;
}

QRadioButton* TPageKit::Radio(const char* Name, const char* LangSection, const char* Key, const QString& Caption,
                              QGroupBox* Group) {
    auto* b = new QRadioButton(Group);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(Caption);
    if (LangSection) D.SetLanguageText(b, QString::fromLatin1(LangSection), QString::fromLatin1(Key), Caption);
    // Buttons of one group share a number: the first takes a new one and the rest repeat FLast.
    // FLast belongs to whichever control was numbered last, so create a group's buttons one after
    // another.
    if (FRadioGroup == Group) FShare = true;
    Number(b);
    FRadioGroup = Group;
    if (auto* l = qobject_cast<QBoxLayout*>(Group->layout())) l->addWidget(b);
    return b;
}

QLabel* TPageKit::Label(const char* Name, const char* LangSection, const char* Key, const QString& Caption,
                        QBoxLayout* Into, bool NamesNext) {
    auto* l = new QLabel(Body());
    l->setObjectName(QString::fromLatin1(Name));
    // Without a language section the caption is fixed text and is not registered for translation.
    if (LangSection) {
        l->setText(Caption);
        D.SetLanguageText(l, QString::fromLatin1(LangSection), QString::fromLatin1(Key), Caption);
    } else {
        l->setText(Caption);
    }
    Number(l);
    // Both flags are set after Number(l), which resets them; set earlier, the label would use them
    // up itself and the next control would get neither the shared number nor the buddy link.
    FShare = NamesNext;
    if (NamesNext) FBuddyOf = l;
    (Into ? Into : static_cast<QBoxLayout*>(Layout()))->addWidget(l);
    return l;
}

QGroupBox* TPageKit::Group(const char* Name, const char* LangSection, const char* Key, const QString& Caption,
                           QBoxLayout* Into) {
    auto* g = new QGroupBox(Body());
    g->setObjectName(QString::fromLatin1(Name));
    g->setTitle(Caption);
    D.SetLanguageText(g, QString::fromLatin1(LangSection), QString::fromLatin1(Key), Caption);
    // Radio() adds its buttons to this layout, so it has to exist before the first button is made.
    // The group box itself takes no help number.
    new QVBoxLayout(g);
    (Into ? Into : static_cast<QBoxLayout*>(Layout()))->addWidget(g);
    return g;
}

QPushButton* TPageKit::Button(const char* Name, const char* LangSection, const char* Key, const QString& Caption,
                              QBoxLayout* Into) {
    auto* b = new QPushButton(Body());
    b->setObjectName(QString::fromLatin1(Name));
    // Push buttons inside a QDialog are auto-default by default, which would let Enter in another
    // field press this one.
    b->setAutoDefault(false);
    if (LangSection) {
        b->setText(Caption);
        D.SetLanguageText(b, QString::fromLatin1(LangSection), QString::fromLatin1(Key), Caption);
    } else {
        b->setText(Caption);
    }
    Number(b);
    // A button on its own row keeps its natural width.
    if (Into) Into->addWidget(b);
    else Layout()->addWidget(b, 0, Qt::AlignLeft);
    return b;
}

QComboBox* TPageKit::Combo(const char* Name, const QStringList& Items, bool Editable, QBoxLayout* Into) {
    auto* c = new QComboBox(Body());
    c->setObjectName(QString::fromLatin1(Name));
    c->setEditable(Editable);
    // Keeps typed text from being added to the list as a new item when Enter is pressed.
    if (Editable) c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(Items);
    c->setMinimumWidth(90);
    Number(c);
    (Into ? Into : static_cast<QBoxLayout*>(Layout()))->addWidget(c);
    return c;
}

QSpinBox* TPageKit::Spin(const char* Name, int Min, int Max, int Step, QBoxLayout* Into) {
    auto* s = new QSpinBox(Body());
    s->setObjectName(QString::fromLatin1(Name));
    s->setRange(Min, Max);
    s->setSingleStep(Step);
    s->setMinimumWidth(80);
    Number(s);
    (Into ? Into : static_cast<QBoxLayout*>(Layout()))->addWidget(s);
    return s;
}

QLineEdit* TPageKit::Edit(const char* Name, QBoxLayout* Into) {
    auto* e = new QLineEdit(Body());
    e->setObjectName(QString::fromLatin1(Name));
    Number(e);
    (Into ? Into : static_cast<QBoxLayout*>(Layout()))->addWidget(e);
    return e;
}

QToolButton* TPageKit::Colour(const char* Name, QBoxLayout* Into) {
    auto* b = new QToolButton(Body());
    b->setObjectName(QString::fromLatin1(Name));
    b->setFixedSize(48, 22);
    b->setIconSize(QSize(40, 14));
    Number(b);
    (Into ? Into : static_cast<QBoxLayout*>(Layout()))->addWidget(b);
    return b;
}

// ---- binding rows ----

QCheckBox* TPageKit::BindCheck(QCheckBox* Box, int Step, const char* Section, const char* Key, bool Default,
                               std::function<void()> OnChange) {
    TOptionBinding r{Step, Page, Box, nullptr, QString::fromLatin1(Section), QString::fromLatin1(Key), otBool,
                     Default, lfChecked, OnChange, {}};
    if (OnChange) {
        // The dependent enabling also follows a load that leaves the box as it was.
        TMemIniFileW* ini = &D.Settings();
        const QString s = r.Section, k = r.Key;
        // Setting a box to the state it already has emits no toggled signal, so this load function
        // calls OnChange itself after restoring the value.
        r.Load = [Box, ini, s, k, Default, OnChange] {
            Box->setChecked(ini->ReadBool(s, k, Default));
            OnChange();
        };
    }
    D.Bind(r);
    return Box;
}

// The ini key holds the opposite of what the box shows. Default is the default of the key, not of
// the box: with Default true and no stored value, the box is unchecked.
void TPageKit::BindInverted(QCheckBox* Box, int Step, const char* Section, const char* Key, bool Default,
                            std::function<void()> OnChange) {
    TMemIniFileW* ini = &D.Settings();
    const QString s = QString::fromLatin1(Section), k = QString::fromLatin1(Key);
    QObject::connect(Box, &QCheckBox::toggled, &D, [ini, s, k, OnChange](bool On) {
        ini->WriteBool(s, k, !On);
        if (OnChange) OnChange();
    });
    D.Bind({Step, Page, nullptr, nullptr, s, k, otBool, Default, lfChecked, {},
            [Box, ini, s, k, Default] { Box->setChecked(!ini->ReadBool(s, k, Default)); }});
}

// Binds a line edit to an integer key. Text that is no valid int, including an empty field, stores
// Default while the field keeps what was typed: " 12 " stores 12, "12a" stores Default.
void TPageKit::BindNumberEdit(QLineEdit* Edit, int Step, const char* Section, const char* Key, int Default) {
    TMemIniFileW* ini = &D.Settings();
    TOptionDialog* d = &D;
    const QString s = QString::fromLatin1(Section), k = QString::fromLatin1(Key);
    QObject::connect(Edit, &QLineEdit::textChanged, &D, [d, ini, s, k, Default](const QString& T) {
        // setText() during a load also emits textChanged; this keeps loading from writing to the
        // ini.
        if (d->Loading()) return;
        bool ok = false;
        const int v = T.trimmed().toInt(&ok);
        ini->WriteInteger(s, k, ok ? v : Default);
    });
    D.Bind({Step, Page, nullptr, nullptr, s, k, otInt, Default, lfText, {},
            [Edit, ini, s, k, Default] { Edit->setText(QString::number(ini->ReadInteger(s, k, Default))); }});
}

void TPageKit::BindFloatSpin(QSpinBox* Spin, int Step, const char* Section, const char* Key, double Default) {
    TMemIniFileW* ini = &D.Settings();
    TOptionDialog* d = &D;
    const QString s = QString::fromLatin1(Section), k = QString::fromLatin1(Key);
    QObject::connect(Spin, &QSpinBox::valueChanged, &D, [d, ini, s, k](int V) {
        // Skipping the write while loading preserves a stored fraction: 2.5 shows as 3 but stays
        // 2.5 in the ini until the user changes the spin box.
        if (!d->Loading()) ini->WriteFloat(s, k, double(V));
    });
    D.Bind({Step, Page, nullptr, nullptr, s, k, otInt, Default, lfValue, {}, [Spin, ini, s, k, Default] {
                const double v = ini->ReadFloat(s, k, Default);
                // The clamp keeps the rounded value within int before the cast; setValue() then
                // limits it to the spin box's own range.
                Spin->setValue(int(std::lround(std::clamp(v, -1e9, 1e9))));
            }});
}

// Shows a colour as the button's icon and stores it in the qvColour property, which the click
// handler in BindColour reads back as the current colour. Change a button's colour through here so
// that picture and property agree.
void PaintColourButton(QToolButton* Button, TColor Colour) {
    QPixmap p(Button->iconSize());
    p.fill(QColor(Colors::RedOf(Colour), Colors::GreenOf(Colour), Colors::BlueOf(Colour)));
    QPainter g(&p);
    g.setPen(Qt::gray);
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so a 40 by 14
    // icon needs a 39 by 13 rectangle to keep its right and bottom edges visible.
    g.drawRect(p.rect().adjusted(0, 0, -1, -1));
    // Painting has to end before the pixmap is handed to the icon.
    g.end();
    Button->setIcon(QIcon(p));
    Button->setProperty("qvColour", QVariant::fromValue<uint>(Colour));
}

void TPageKit::BindColour(QToolButton* Button, int Step, const char* Section, const char* Key, TColor Default) {
    TMemIniFileW* ini = &D.Settings();
    TOptionDialog* d = &D;
    const QString s = QString::fromLatin1(Section), k = QString::fromLatin1(Key);
    QObject::connect(Button, &QToolButton::clicked, &D, [d, ini, s, k, Button] {
        TColor c = Button->property("qvColour").toUInt();
        bool picked = false;
        // A PickColour hook set on the dialog replaces the built-in colour form. Either way c goes
        // in as the current colour and comes out as the chosen one, and a cancelled choice changes
        // nothing.
        if (d->PickColour) {
            picked = d->PickColour(c);
        } else {
            TWebColorForm dlg(d, ini);
            dlg.SelColor = c;
            picked = dlg.exec() == QDialog::Accepted;
            c = dlg.SelColor;
        }
        if (!picked) return;
        ini->WriteInteger(s, k, int(c));
        PaintColourButton(Button, c);
    });
    D.Bind({Step, Page, nullptr, nullptr, s, k, otInt, int(Default), lfValue, {}, [Button, ini, s, k, Default] {
                PaintColourButton(Button, TColor(ini->ReadInteger(s, k, int(Default))));
            }});
}

// Maps a radio group onto several boolean keys, where each choice lists the value of every key.
// Values needs at least as many entries as Keys, and Fallback must be a valid index into Choices.
void TPageKit::BindRadioKeys(std::vector<TRadioChoice> Choices, int Step, const char* Section, QStringList Keys,
                             int Fallback, std::function<void()> Enable) {
    TMemIniFileW* ini = &D.Settings();
    const QString s = QString::fromLatin1(Section);
    for (const TRadioChoice& c : Choices) {
        const std::vector<bool> values = c.Values;
        QObject::connect(c.Button, &QRadioButton::toggled, &D, [ini, s, Keys, values, Enable](bool On) {
            // Switching buttons toggles two of them; only the one turned on writes, so the keys
            // end up with its values.
            if (!On) return;
            for (int i = 0; i < Keys.size(); ++i) ini->WriteBool(s, Keys[i], values[size_t(i)]);
            if (Enable) Enable();
        });
    }
    D.Bind({Step, Page, nullptr, nullptr, s, Keys.join(u','), otBool, false, lfChecked, {},
            [Choices, ini, s, Keys, Fallback, Enable] {
                // With keys A and B and choices {1,0}, {0,1}, {0,0}, a stored B alone selects the
                // second. If A and B are both set, the later choice wins. The all-false choice
                // matches no key and is reached only through Fallback, which should be 2 here.
                // Choices need different first true keys to be told apart.
                int chosen = Fallback;
                for (size_t i = 0; i < Choices.size(); ++i) {
                    // A choice follows the first key it sets to "1".
                    const auto& v = Choices[i].Values;
                    for (int j = 0; j < Keys.size(); ++j)
                        if (v[size_t(j)]) {
                            if (ini->ReadBool(s, Keys[j], false)) chosen = int(i);
                            break;
                        }
                }
                Choices[size_t(chosen)].Button->setChecked(true);
                if (Enable) Enable();
            }});
}

void TPageKit::BindRadioInt(std::vector<std::pair<QRadioButton*, int>> Choices, int Step, const char* Section,
                            const char* Key, int Default) {
    TMemIniFileW* ini = &D.Settings();
    const QString s = QString::fromLatin1(Section), k = QString::fromLatin1(Key);
    for (const auto& [button, value] : Choices) {
        const int v = value;
        QObject::connect(button, &QRadioButton::toggled, &D, [ini, s, k, v](bool On) {
            if (On) ini->WriteInteger(s, k, v);
        });
    }
    D.Bind({Step, Page, nullptr, nullptr, s, k, otInt, Default, lfValue, {}, [Choices, ini, s, k, Default] {
                const int v = ini->ReadInteger(s, k, Default);
                // A stored value that matches no choice leaves the buttons as they are.
                for (const auto& [button, value] : Choices)
                    if (value == v) button->setChecked(true);
            }});
}

// Spreads one combo index over three boolean keys, so the items must stand in the order WinKey,
// UnixKey, MacKey. Unset is the index shown when none of the three keys exists.
void TPageKit::BindLineBreak(QComboBox* Combo, int Step, const char* Section, const char* WinKey,
                             const char* UnixKey, const char* MacKey, int Unset) {
    TMemIniFileW* ini = &D.Settings();
    TOptionDialog* d = &D;
    const QString s = QString::fromLatin1(Section);
    const QStringList keys{QString::fromLatin1(WinKey), QString::fromLatin1(UnixKey), QString::fromLatin1(MacKey)};
    QObject::connect(Combo, &QComboBox::currentIndexChanged, &D, [d, ini, s, keys](int I) {
        // Without the loading check, showing Unset would write the keys and the setting would
        // count as stored from then on. An index of -1 means no selection and is not written.
        if (d->Loading() || I < 0) return;
        for (int i = 0; i < 3; ++i) ini->WriteBool(s, keys[i], i == I);
    });
    D.Bind({Step, Page, nullptr, nullptr, s, keys.join(u','), otBool, false, lfIndex, {}, [Combo, ini, s, keys, Unset] {
                const bool stored = std::any_of(keys.begin(), keys.end(), [&](const QString& K) { return ini->ValueExists(s, K); });
                // The last key is tested first, so it wins if several are true; keys that exist
                // but are all false give index 0.
                Combo->setCurrentIndex(!stored                         ? Unset
                                       : ini->ReadBool(s, keys[2], false) ? 2
                                       : ini->ReadBool(s, keys[1], false) ? 1
                                                                          : 0);
            }});
}

// Registers a load function with no widget or key behind it, for work that depends on loaded
// values.
void TPageKit::AfterLoad(int Step, std::function<void()> F) {
    D.Bind({Step, Page, nullptr, nullptr, QString(), QString(), otBool, false, lfChecked, {}, std::move(F)});
}

// ---- TFamilyCombo ----

TFamilyCombo::TFamilyCombo(QWidget* Owner) : TSMFontNamesCombo(Owner) {
    // activated fires only on a choice made by the user, which replaces the remembered name; index
    // changes made in code leave it alone.
    connect(this, &QComboBox::activated, this, [this](int) { FStored.clear(); });
}

// Selects a font family, and keeps its name in FStored if the combo cannot select it, so that
// paintEvent can still show it.
void TFamilyCombo::ShowFamily(const QString& Name) {
    FStored = Name;
    SetFontName(Name);
    if (!FontName().isEmpty()) FStored.clear();
    // Going from one unlisted name to another may leave the index at -1, so the repaint is
    // requested explicitly.
    update();
}

// With no item selected the base class has no family to show, so the remembered name is drawn over
// the edit field area.
void TFamilyCombo::paintEvent(QPaintEvent* Event) {
    TSMFontNamesCombo::paintEvent(Event);
    if (currentIndex() >= 0 || FStored.isEmpty()) return;
    QPainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(field.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, FStored);
}

// ---- shared services ----

QString DelimiterCharText(const QString& Text, int Pos, const QString& DataFolder) {
    if (Pos < 0 || Pos >= Text.size()) return QStringLiteral("-");
    char32_t code = Text[Pos].unicode();
    QString shown(Text[Pos]);
    // A character outside the basic plane takes two UTF-16 units; they are joined so that code and
    // text cover the whole character.
    if (Text[Pos].isHighSurrogate() && Pos + 1 < Text.size() && Text[Pos + 1].isLowSurrogate()) {
        code = QChar::surrogateToUcs4(Text[Pos], Text[Pos + 1]);
        shown = Text.mid(Pos, 2);
    }
    const QString hex = QString::number(uint(code), 16).toUpper();
    // Lookup keys have at least four hex digits, while the shown hex is unpadded: "A" gives "A
    // ($41=65) " followed by the entry under 0041. Longer codes such as 1F600 are not cut.
    const QString key = hex.rightJustified(4, u'0');
    char16_t buffer[512];
    // key is a named variable because utf16() points into its data, which must live through the
    // call. A missing entry yields an empty description.
    GetPrivateProfileStringW(u"Descriptions", reinterpret_cast<const char16_t*>(key.utf16()), u"", buffer, 512,
                             DataFolder + QStringLiteral("/Data/UnicodeData.ini"));
    return shown + QStringLiteral(" ($") + hex + u'=' + QString::number(uint(code)) + QStringLiteral(") ") +
           QString::fromUtf16(buffer);
}

QStringList HighlighterCaptions(TMemIniFileW& Settings, const std::function<QString(const QString&)>& DisplayName) {
    QStringList out;
    const int count = Settings.ReadInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), 0);
    const QString list = Settings.ReadString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), QString());
    // Count only decides whether the list is used; the names themselves come from List.
    if (count > 0 && !list.isEmpty()) {
        // The set sorts the names and drops duplicates after DisplayName is applied: "SQL|Text
        // file|C++|SQL" without a DisplayName gives C++, SQL. The order is by character code, so
        // capitals come before small letters.
        std::set<QString> names;
        for (const QString& n : list.split(u'|', Qt::SkipEmptyParts)) {
            if (n == QLatin1String("Text file")) continue;
            names.insert(DisplayName ? DisplayName(n) : n);
        }
        for (const QString& n : names) out << n;
    }
    // These four are added at the end, outside the sorting, even when the stored list is empty.
    out << QStringLiteral("FastScriptCpp") << QStringLiteral("FastScriptJS") << QStringLiteral("FastScriptPas")
        << QStringLiteral("FastScriptVB");
    return out;
}

}  // namespace OptionPages
