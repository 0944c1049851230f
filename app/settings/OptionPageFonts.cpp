// The settings page of fonts and tabs: the editor, alternative, printer and hex fonts, line spacing and the
// document map's font size, the tab settings, the double-click delimiters and the automatic block completion,
// as defaults and per kind of document. It shares the target tabs, the highlighter selector and the marks' rule
// with the highlight page; its keys live in [<target> FontAndTabs] with [Default FontAndTabs] behind them.
#include "OptionPageKit.h"

#include "common/MemIni.h"
#include "platform/FallbackFonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

#include <map>
#include <string_view>

namespace OptionPages {

namespace {

const QString kFontsMarker = QStringLiteral("ThemeColorStyle");
const QString kFontsDefault = QStringLiteral("Default FontAndTabs");
const QString kHexGeneral = QStringLiteral("Hex General");

// The two delimiter sets a missing key stands for.
const QString kFontsDelimiters = QStringLiteral("!\"\u00A4%&/()=?@\u00A3${}[]*;:,.<>|\\-+~'");
const QString kFontsDelimitersAlt = QStringLiteral(",{}<>\"'");

enum TFontRowKind { frFont, frHexFont, frCheck, frText, frDocumentMap };

// One row: the mark, its controls and keys, and the default this page shows (a function: the printer font's
// default is what the editor font shows at that moment).
struct TFontRow {
    TFontRowKind Kind = frCheck;
    QCheckBox* Mark = nullptr;
    TFamilyCombo* Names = nullptr;
    TSMFontSizesCombo* Sizes = nullptr;
    QCheckBox* Box = nullptr;
    QWidget* Text = nullptr;  // a spin box or an edit
    QString Key, SecondKey;
    std::function<QString()> Default, SecondDefault;
};

struct TFontsPage {
    QTabBar* Tabs = nullptr;
    QLabel* lblFontAndTabs = nullptr;
    TSectionPanel* scExPanel40 = nullptr;
    TFamilyCombo* TextFont = nullptr;
    TSMFontSizesCombo* TextFontSize = nullptr;
    TFamilyCombo* HexFont = nullptr;
    TSMFontSizesCombo* HexFontSize = nullptr;
    QSpinBox* SpinEditDocumentMapFontSize = nullptr;
    QCheckBox* cbPreserveTabs = nullptr;
    QCheckBox* cbTabAsSpaces = nullptr;
    bool Detached = false;
    // The defaults' load runs (each entry of the page): the boxes and the document map's size show what the keys
    // resolve to, which their handlers must not write back. The other targets' loads store their section's
    // values by design.
    bool Loading = false;
    std::vector<TFontRow> Rows;
};

TFontRow MakeFontRow(TFontRowKind Kind, QCheckBox* Mark) {
    TFontRow r;
    r.Kind = Kind;
    r.Mark = Mark;
    return r;
}

TFontsPage& FontsState(TOptionDialog& D) { return *static_cast<TFontsPage*>(D.PageState[TOptionDialog::pgFonts].get()); }

QString FontsSection(const TOptionDialog& D) { return D.Styles + QStringLiteral(" FontAndTabs"); }
bool FontsDefaults(const TOptionDialog& D) { return TargetTab(D, TOptionDialog::pgFonts) <= ttDefault; }

// Writing a change: the marker of the target's section, then the key in the default section on tab 0, else in
// the target's. Every change must reach the open editors at OK or Apply.
void WriteFontKey(TOptionDialog& D, const QString& Key, const QString& Value) {
    if (D.Styles.isEmpty()) return;
    TMemIniFileW& ini = D.Settings();
    ini.WriteBool(FontsSection(D), kFontsMarker, true);
    ini.WriteString(FontsDefaults(D) ? kFontsDefault : FontsSection(D), Key, Value);
    D.FHighlighterOptionsChanged = true;
}

QString TextOf(QWidget* W) {
    if (auto* s = qobject_cast<QSpinBox*>(W)) return s->text();
    if (auto* e = qobject_cast<QLineEdit*>(W)) return e->text();
    return QString();
}

void SetTextOf(QWidget* W, const QString& Text) {
    if (auto* s = qobject_cast<QSpinBox*>(W)) {
        bool ok = false;
        const int v = Text.trimmed().toInt(&ok);
        if (ok) s->setValue(v);
        else if (auto* e = s->findChild<QLineEdit*>()) e->setText(Text);
    } else if (auto* e = qobject_cast<QLineEdit*>(W)) {
        e->setText(Text);
    }
}

// The shown value of a row's first or second key.
QString ShownValue(const TFontRow& R, bool Second) {
    switch (R.Kind) {
    case frFont:
    case frHexFont:
        return Second ? R.Sizes->currentText() : R.Names->FamilyShown();
    case frCheck:
        return R.Box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    case frText:
        return TextOf(R.Text);
    case frDocumentMap:
        return QString::number(static_cast<QSpinBox*>(R.Text)->value());
    }
    return QString();
}

void SetShownValue(TFontsPage& P, const TFontRow& R, bool Second, const QString& V) {
    switch (R.Kind) {
    case frFont:
    case frHexFont:
        P.Detached = true;
        if (Second) R.Sizes->setEditText(V);
        else R.Names->ShowFamily(V);
        P.Detached = false;
        break;
    case frCheck:
        // A state change writes back through the box's own handler, except while the defaults load.
        R.Box->setChecked(V == QLatin1String("1"));
        break;
    case frText:
        P.Detached = true;
        SetTextOf(R.Text, V);
        P.Detached = false;
        break;
    case frDocumentMap:
        // The spin box keeps its handler: setting it writes as a change would, except while the defaults load.
        static_cast<QSpinBox*>(R.Text)->setValue(V.toInt());
        break;
    }
}

void SetRowEnabled(const TFontRow& R, bool On) {
    for (QWidget* w : {static_cast<QWidget*>(R.Names), static_cast<QWidget*>(R.Sizes), static_cast<QWidget*>(R.Box), R.Text})
        if (w) w->setEnabled(On);
}

void TabDependency(TOptionDialog& D);

// The individual rule of this page, for one row (both keys of a font pair).
void ApplyFontRule(TOptionDialog& D, const TFontRow& R) {
    TFontsPage& P = FontsState(D);
    TMemIniFileW& ini = D.Settings();
    const bool defaults = FontsDefaults(D);
    const bool individual = !defaults && R.Mark->isChecked();
    const QString own = FontsSection(D);
    SetRowEnabled(R, defaults || individual);
    for (int second = 0; second < 2; ++second) {
        const QString key = second ? R.SecondKey : R.Key;
        if (key.isEmpty()) continue;
        const auto& def = second ? R.SecondDefault : R.Default;
        const QString fallback = ini.ReadString(kFontsDefault, key, def());
        if (individual) {
            SetShownValue(P, R, second, ini.ReadString(own, key, fallback));
            ini.WriteString(own, key, ShownValue(R, second));
        } else {
            SetShownValue(P, R, second, fallback);
            if (!defaults && !D.Styles.isEmpty()) ini.DeleteKey(own, key);
        }
    }
    if (R.Box == P.cbPreserveTabs || R.Box == P.cbTabAsSpaces) TabDependency(D);
}

// With "Tab insert spaces" off, tab characters are always preserved; this wins over the marks' rule. The
// defaults' load shows it without writing: the editor reads the same rule.
void TabDependency(TOptionDialog& D) {
    TFontsPage& P = FontsState(D);
    if (P.cbTabAsSpaces->isChecked()) {
        P.cbPreserveTabs->setEnabled(true);
        return;
    }
    const bool was = P.cbPreserveTabs->isChecked();
    P.cbPreserveTabs->setChecked(true);
    P.cbPreserveTabs->setEnabled(false);
    if (was && !P.Loading) WriteFontKey(D, QStringLiteral("PreserveTabs"), QStringLiteral("1"));
}

void FontsGlobalLoad(TOptionDialog& D) {
    TFontsPage& P = FontsState(D);
    const QScopedValueRollback loading(P.Loading, true);
    for (const TFontRow& r : P.Rows) {
        r.Mark->hide();
        const QSignalBlocker quiet(r.Mark);
        r.Mark->setChecked(false);
        ApplyFontRule(D, r);
    }
}

void WriteHexFont(TOptionDialog& D) {
    TFontsPage& P = FontsState(D);
    if (P.Detached) return;
    TMemIniFileW& ini = D.Settings();
    const QString family = P.HexFont->FamilyShown(), size = P.HexFontSize->currentText();
    if (D.Styles.isEmpty()) {
        ini.WriteString(kHexGeneral, QStringLiteral("Font"), family);
        ini.WriteString(kHexGeneral, QStringLiteral("FontSize"), size);
        return;
    }
    ini.WriteBool(FontsSection(D), kFontsMarker, true);
    const QString target = FontsDefaults(D) ? kFontsDefault : FontsSection(D);
    ini.WriteString(target, QStringLiteral("HexViewFont"), family);
    ini.WriteString(target, QStringLiteral("HexViewFontSize"), size);
    D.FHighlighterOptionsChanged = true;
}

}  // namespace

void FontsIndividualLoad(TOptionDialog& D, bool bText, bool bAscii, bool bHighlighter) {
    TFontsPage& P = FontsState(D);
    TMemIniFileW& ini = D.Settings();
    for (const TFontRow& r : P.Rows) r.Mark->setVisible(bHighlighter);
    for (const TFontRow& r : P.Rows) {
        {
            const QSignalBlocker quiet(r.Mark);
            r.Mark->setChecked(bText || bAscii || (!D.Styles.isEmpty() && ini.ValueExists(FontsSection(D), r.Key)));
        }
        ApplyFontRule(D, r);
    }
}

void TabControlFontAndTabsChange(TOptionDialog& D) {
    TFontsPage& P = FontsState(D);
    P.scExPanel40->setVisible(P.Tabs->currentIndex() == ttSyntax);
    SwitchTargetTab(D, TOptionDialog::pgFonts, P.Tabs, P.lblFontAndTabs,
                    [&D](bool bText, bool bAscii) { FontsIndividualLoad(D, bText, bAscii, false); },
                    [&D] { FontsGlobalLoad(D); });
}

void EnterFontsPage(TOptionDialog& D) {
    TFontsPage& P = FontsState(D);
    EnterTargetPage(D, P.Tabs, P.scExPanel40, 8001, [&D] { TabControlFontAndTabsChange(D); });
}

void BuildFontsPage(TOptionDialog& D) {
    auto state = std::make_shared<TFontsPage>();
    D.PageState[TOptionDialog::pgFonts] = state;
    TFontsPage& P = *state;
    TOptionDialog* d = &D;
    TMemIniFileW* ini = &D.Settings();
    TPageKit k(D, TOptionDialog::pgFonts, 6001, 6011);
    P.Tabs = AddTargetTabs(D, TOptionDialog::pgFonts, "TabControlFontAndTabs", "lblFontAndTabs", P.lblFontAndTabs);
    QObject::connect(P.Tabs, &QTabBar::currentChanged, &D, [d] { TabControlFontAndTabsChange(*d); });
    // The selector arrives with the bar button.
    P.scExPanel40 = k.Section("scExPanel40");
    P.scExPanel40->hide();

    auto markRow = [&](const char* MarkName) {
        QHBoxLayout* row = k.Row();
        auto* mark = new QCheckBox(k.Body());
        mark->setObjectName(QString::fromLatin1(MarkName));
        mark->setFixedWidth(mark->sizeHint().width());
        mark->hide();
        row->addWidget(mark);
        return std::pair{row, mark};
    };
    const QString fixed = BuiltInFontName(TBuiltInFont::FixedPitch);
    const QString proportional = BuiltInFontName(TBuiltInFont::Proportional);
    auto constant = [](const QString& V) { return [V] { return V; }; };
    std::map<QString, TFontRow> rows;

    // Fonts: each pair a names combo with its sizes combo.
    k.Section("scExPanel41");
    struct TPairDef {
        const char* Mark;
        const char* Names;
        const char* Sizes;
        const char* LangKey;
        const char* Caption;
        const char* Key;
        const char* SizeKey;
    };
    const TPairDef pairs[] = {
        {"clfFont", "TextFont", "TextFontSize", "061", "Editor font", "Font", "FontSize"},
        {"clfAltFont", "SMFontNamesCombo1", "SMFontSizesCombo1", "062", "Alt editor font", "AltFont", "AltFontSize"},
        {"clfPrintFont", "PrintFont", "PrintFontSize", "064", "Printer font", "PrintFont", "PrintFontSize"},
        {"clfHexViewFont", "HexFont", "HexFontSize", "063", "Hex view font", "HexViewFont", "HexViewFontSize"},
    };
    for (const TPairDef& p : pairs) {
        // The caption names the pair: its help number is the pair's.
        k.Label(p.Names == std::string_view("TextFont") ? "lblTextFont" : nullptr, "Options Elements", p.LangKey,
                QString::fromLatin1(p.Caption));
        auto [row, mark] = markRow(p.Mark);
        auto* names = new TFamilyCombo(k.Body());
        names->setObjectName(QString::fromLatin1(p.Names));
        names->setMinimumWidth(220);
        k.Help(names);
        mark->setProperty("HelpContext", names->property("HelpContext"));
        auto* sizes = new TSMFontSizesCombo(k.Body());
        sizes->setObjectName(QString::fromLatin1(p.Sizes));
        sizes->setMaximumWidth(80);
        k.Same();
        k.Help(sizes);
        names->SetFontSizesCombo(sizes);
        row->addWidget(names);
        k.Same();
        k.Label(nullptr, "Options Plain", "004", QStringLiteral("Size:"), row, false);
        row->addWidget(sizes);
        row->addStretch(1);
        TFontRow r = MakeFontRow(frFont, mark);
        r.Names = names;
        r.Sizes = sizes;
        r.Key = QString::fromLatin1(p.Key);
        r.SecondKey = QString::fromLatin1(p.SizeKey);
        rows[r.Key] = r;
    }
    P.TextFont = rows[QStringLiteral("Font")].Names;
    P.TextFontSize = rows[QStringLiteral("Font")].Sizes;
    P.HexFont = rows[QStringLiteral("HexViewFont")].Names;
    P.HexFontSize = rows[QStringLiteral("HexViewFont")].Sizes;
    P.HexFont->SetOptions(foFixedPitchOnly | foNoOEMFonts);
    rows[QStringLiteral("HexViewFont")].Kind = frHexFont;
    rows[QStringLiteral("Font")].Default = constant(fixed);
    rows[QStringLiteral("Font")].SecondDefault = constant(QStringLiteral("10"));
    rows[QStringLiteral("AltFont")].Default = constant(proportional);
    rows[QStringLiteral("AltFont")].SecondDefault = constant(QStringLiteral("10"));
    TFontsPage* page = &P;
    rows[QStringLiteral("PrintFont")].Default = [page] { return page->TextFont->FamilyShown(); };
    rows[QStringLiteral("PrintFont")].SecondDefault = [page] { return page->TextFontSize->currentText(); };
    rows[QStringLiteral("HexViewFont")].Default = [ini, fixed] { return ini->ReadString(kHexGeneral, QStringLiteral("Font"), fixed); };
    rows[QStringLiteral("HexViewFont")].SecondDefault = [ini] {
        return ini->ReadString(kHexGeneral, QStringLiteral("FontSize"), QStringLiteral("10"));
    };
    for (auto& [key, r] : rows) {
        if (r.Kind == frHexFont) {
            r.Names->OnChange = [d](QObject*) { WriteHexFont(*d); };
            r.Sizes->OnChange = [d](QObject*) { WriteHexFont(*d); };
            continue;
        }
        TFamilyCombo* names = r.Names;
        TSMFontSizesCombo* sizes = r.Sizes;
        const QString fk = r.Key, sk = r.SecondKey;
        names->OnChange = [d, names, fk](QObject*) {
            if (!FontsState(*d).Detached) WriteFontKey(*d, fk, names->FamilyShown());
        };
        // Typed sizes are stored as they are typed.
        sizes->OnChange = [d, sizes, sk](QObject*) {
            if (!FontsState(*d).Detached && !sizes->currentText().isEmpty()) WriteFontKey(*d, sk, sizes->currentText());
        };
    }
    {
        auto [row, mark] = markRow("clfLinespace");
        k.Label("lblLineSpace", "Options Plain", "007", QStringLiteral("Line space:"), row);
        auto* spin = k.Spin("TextFontEx", 0, 20, 1, row);
        mark->setProperty("HelpContext", spin->property("HelpContext"));
        row->addStretch(1);
        TFontRow r = MakeFontRow(frText, mark);
        r.Text = spin;
        r.Key = QStringLiteral("FontEx");
        r.Default = constant(QStringLiteral("0"));
        rows[r.Key] = r;
    }
    {
        auto [row, mark] = markRow("clfDocumentMapFontSize");
        k.Label("lblDocumentMapFontSize", "Options Elements", "065", QStringLiteral("Document map font size"), row);
        auto* spin = k.Spin("SpinEditDocumentMapFontSize", 0, 7, 1, row);
        mark->setProperty("HelpContext", spin->property("HelpContext"));
        row->addStretch(1);
        P.SpinEditDocumentMapFontSize = spin;
        TFontRow r = MakeFontRow(frDocumentMap, mark);
        r.Text = spin;
        r.Key = QStringLiteral("DocumentMapFontSize");
        r.Default = [ini] { return QString::number(ini->ReadInteger(QString::fromLatin1(kEM), QStringLiteral("DocumentMapFontSize"), 0)); };
        rows[r.Key] = r;
        QObject::connect(spin, &QSpinBox::valueChanged, &D, [d, ini](int V) {
            if (FontsState(*d).Loading) return;
            if (d->Styles.isEmpty()) {
                ini->WriteInteger(QString::fromLatin1(kEM), QStringLiteral("DocumentMapFontSize"), V);
                return;
            }
            WriteFontKey(*d, QStringLiteral("DocumentMapFontSize"), QString::number(V));
        });
    }

    // Tabs.
    k.Section("scExPanel45");
    {
        auto [row, mark] = markRow("clfTabSize");
        k.Label("lblTabSize", "Options Plain", "005", QStringLiteral("TabSize:"), row);
        auto* spin = k.Spin("TextTabSize", 1, 16, 1, row);
        mark->setProperty("HelpContext", spin->property("HelpContext"));
        row->addStretch(1);
        TFontRow r = MakeFontRow(frText, mark);
        r.Text = spin;
        r.Key = QStringLiteral("TabSize");
        r.Default = constant(QStringLiteral("4"));
        rows[r.Key] = r;
    }
    struct TCheckDef {
        const char* Mark;
        const char* Name;
        const char* LangSection;
        const char* LangKey;
        const char* Caption;
        const char* Key;
        bool Default;
    };
    const TCheckDef checks[] = {
        {"clfPreserveTabs", "cbPreserveTabs", kLE, "022", "Preserve tab characters", "PreserveTabs", true},
        // Off as the editor has it without a stored value (app/settings/EditorSettings).
        {"clfTabInsertSpaces", "cbTabAsSpaces", kLE, "021", "Tab insert spaces", "TabAsSpaces", false},
        {"clfSmartTab", "cbEdMiscSmartTab", kLE, "010", "Smart tab", "SmartTab", false},
        {"clfAutoBlock", "cbAutoBlockOnLine", kLE, "112", "Auto block", "AutoBlockOnLine", false},
    };
    auto checkRow = [&](const TCheckDef& c) {
        auto [row, mark] = markRow(c.Mark);
        QCheckBox* box = k.Check(c.Name, c.LangSection, c.LangKey, QString::fromLatin1(c.Caption), nullptr, row);
        mark->setProperty("HelpContext", box->property("HelpContext"));
        row->addStretch(1);
        TFontRow r = MakeFontRow(frCheck, mark);
        r.Box = box;
        r.Key = QString::fromLatin1(c.Key);
        r.Default = constant(c.Default ? QStringLiteral("1") : QStringLiteral("0"));
        rows[r.Key] = r;
        const QString key = r.Key;
        QObject::connect(box, &QCheckBox::toggled, &D, [d, key](bool On) {
            if (FontsState(*d).Loading) return;
            WriteFontKey(*d, key, On ? QStringLiteral("1") : QStringLiteral("0"));
            if (key == QLatin1String("TabAsSpaces") && !d->Styles.isEmpty()) TabDependency(*d);
        });
    };
    for (int i = 0; i < 3; ++i) checkRow(checks[i]);
    P.cbPreserveTabs = rows[QStringLiteral("PreserveTabs")].Box;
    P.cbTabAsSpaces = rows[QStringLiteral("TabAsSpaces")].Box;

    // Delimiters, with help numbers of their own.
    TPageKit delimiters(D, TOptionDialog::pgFonts, 8011, 8012);
    delimiters.Section("scExPanel46");
    delimiters.Label("TntLabel96", "Options Customize", "121", QStringLiteral("Delimiter info"), nullptr, false)
        ->setWordWrap(true);
    delimiters.Same();
    struct TEditDef {
        const char* Mark;
        const char* Label;
        const char* LangKey;
        const char* Caption;
        const char* Name;
        const char* Key;
        const QString* Default;
    };
    const TEditDef edits[] = {
        {"clfDelimiter", "lblSelectDelimiters", "079", "Double click:", "txtSelectDelimiters", "SelectDelimiters", &kFontsDelimiters},
        {"clfAltDelimiter", "lblSelectDelimitersAlt", "080", "Alt+Double click:", "txtSelectDelimitersAlt",
         "SelectDelimitersAlt", &kFontsDelimitersAlt},
    };
    for (const TEditDef& e : edits) {
        QHBoxLayout* row = delimiters.Row();
        auto* mark = new QCheckBox(delimiters.Body());
        mark->setObjectName(QString::fromLatin1(e.Mark));
        mark->setFixedWidth(mark->sizeHint().width());
        mark->hide();
        row->addWidget(mark);
        QLabel* label = delimiters.Label(e.Label, kLE, e.LangKey, QString::fromLatin1(e.Caption), row);
        label->setMinimumWidth(120);
        QLineEdit* edit = delimiters.Edit(e.Name, row);
        mark->setProperty("HelpContext", edit->property("HelpContext"));
        TFontRow r = MakeFontRow(frText, mark);
        r.Text = edit;
        r.Key = QString::fromLatin1(e.Key);
        r.Default = constant(*e.Default);
        rows[r.Key] = r;
    }

    // Auto block.
    k.Section("scExPanel47");
    checkRow(checks[3]);

    // The edit texts: handlers detached while the loads set them; an emptied box stands for "0" or "4".
    for (auto& [key, r] : rows) {
        if (r.Kind != frText) continue;
        QWidget* w = r.Text;
        const QString k2 = key;
        auto changed = [d, w, k2] {
            TFontsPage& S = FontsState(*d);
            if (S.Detached || d->Styles.isEmpty()) return;
            QString t = TextOf(w);
            if (t.isEmpty() && (k2 == QLatin1String("FontEx") || k2 == QLatin1String("TabSize"))) {
                t = k2 == QLatin1String("FontEx") ? QStringLiteral("0") : QStringLiteral("4");
                S.Detached = true;
                if (auto* e = w->findChild<QLineEdit*>()) e->setText(t);
                if (auto* s = qobject_cast<QSpinBox*>(w)) s->interpretText();
                S.Detached = false;
            }
            WriteFontKey(*d, k2, t);
        };
        // A spin box's own edit: its text changes also when it is emptied.
        QLineEdit* e = qobject_cast<QLineEdit*>(w) ? static_cast<QLineEdit*>(w) : w->findChild<QLineEdit*>();
        if (e) QObject::connect(e, &QLineEdit::textChanged, &D, changed);
    }

    // The loads' order: editor font, alternative font, printer font, line space, preserve tabs, tab insert
    // spaces, smart tab, tab size, the two delimiter sets, auto block, document map font size, hex view font.
    for (const char* key : {"Font", "AltFont", "PrintFont", "FontEx", "PreserveTabs", "TabAsSpaces", "SmartTab", "TabSize",
                            "SelectDelimiters", "SelectDelimitersAlt", "AutoBlockOnLine", "DocumentMapFontSize",
                            "HexViewFont"})
        P.Rows.push_back(rows[QString::fromLatin1(key)]);
    for (size_t i = 0; i < P.Rows.size(); ++i)
        QObject::connect(P.Rows[i].Mark, &QCheckBox::toggled, &D, [d, i] { ApplyFontRule(*d, FontsState(*d).Rows[i]); });
}

}  // namespace OptionPages
