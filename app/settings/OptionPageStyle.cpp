// The settings page of the main window's look: the menus' drawing style, the menu and interface fonts with their
// quality, the toolbar sizes, the toolbar image set with its scaling, the document tabs, the dock panels' tabs and
// captions, the main tabs' style and the file-type images. Every key but two lives in [Customize]; the fonts and
// the menu style are read each time the page is entered, the rest by the load routine.
#include "OptionPageKit.h"

#include "common/MemIni.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>

namespace OptionPages {

namespace {

// The widgets and state that the entry routine, the image list and the signal handlers share after
// the page is built. The dialog keeps it in PageState; the widget pointers are filled in by
// BuildStylePage.
struct TStylePage {
    std::vector<std::pair<QRadioButton*, int>> MenuStyles;
    TFamilyCombo* cboMenuFont = nullptr;
    TSMFontSizesCombo* cboMenuFontSize = nullptr;
    TFamilyCombo* cboGUIFont = nullptr;
    TSMFontSizesCombo* cboGUIFontSize = nullptr;
    QCheckBox* cbxSystemFonts = nullptr;
    QComboBox* cboImageLists = nullptr;
    QLabel* scGPImage1 = nullptr;
    // Holds the picture at its full size; the label gets a scaled copy.
    QPixmap Preview;
    // The page's entry shows the fonts and the menu style: their handlers must not write back what it shows.
    bool Entering = false;
};

// Casts the untyped page slot back and dereferences it without a check, so BuildStylePage must
// have filled the slot before this is called.
TStylePage& StyleState(TOptionDialog& D) { return *static_cast<TStylePage*>(D.PageState[TOptionDialog::pgStyle].get()); }

QString Cu() { return QString::fromLatin1(kCU); }

// Shows the picture of an image set, falling back to Empty.png when the set has none. If that is
// missing too, or the file cannot be loaded, the previous preview stays.
void ShowImageSetPreview(TOptionDialog& D, const QString& File) {
    TStylePage& P = StyleState(D);
    QString file = File;
    if (!QFileInfo::exists(file)) file = D.DataFolder() + QStringLiteral("/ImageLists/Empty.png");
    QPixmap pic;
    if (!QFileInfo::exists(file) || !pic.load(file)) return;
    P.Preview = pic;
    // The picture is fitted into the label's fixed 360 by 60 with its proportions kept: one of 720
    // by 60 is shown as 360 by 30.
    P.scGPImage1->setPixmap(pic.scaled(P.scGPImage1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The built-in menu font and interface font: what Qt gives the menus and the application.
QFont MenuFont() { return QApplication::font("QMenu"); }

// Qt reports a point size of -1 for a font that was set in pixels, so the pixel size is used then.
// A 10.5 point font gives "10.5", a 14 pixel font "14".
QString SizeText(const QFont& F) {
    return QString::number(F.pointSizeF() > 0 ? F.pointSizeF() : F.pixelSize());
}

}  // namespace

// Cuts the image size and extension off a file name: "Std_Images_Toolbar16x16.bin" gives
// "Std_Images_Toolbar". A name without a size, or with nothing before it, gives an empty string.
// Digits directly before the size are taken as part of it, so "Set216x16.bin" gives "Set", while
// "Set2_16x16.bin" gives "Set2_".
QString ImageSetName(const QString& FileName) {
    static const QRegularExpression size(QStringLiteral("\\d+x\\d+\\.bin$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = size.match(FileName);
    return m.hasMatch() ? FileName.left(m.capturedStart()) : QString();
}

// Rebuilds the list from the .bin files on disk and selects the stored set. It does nothing when
// the page has not been built, and keeps the old list when the folder does not exist.
void FillImageSetList(TOptionDialog& D) {
    if (!D.PageState[TOptionDialog::pgStyle]) return;
    TStylePage& P = StyleState(D);
    const QString folder = D.DataFolder() + QStringLiteral("/ImageLists");
    if (!QFileInfo(folder).isDir()) return;
    // Without the blocker, adding the first item to the empty combo would make it current, and the
    // combo's handler would store that set as ImageListName before the user's choice is read
    // below.
    const QSignalBlocker quiet(P.cboImageLists);
    P.cboImageLists->clear();
    // The set's file name is what the settings keep; the list shows a name to read.
    for (const QString& f : QDir(folder).entryList({QStringLiteral("*.bin")}, QDir::Files, QDir::Name)) {
        const QString name = ImageSetName(f);
        // A set has one file for each image size, so "Icons_16x16.bin" and "Icons_24x24.bin" give
        // a single entry. The comparison respects case: names that differ only in case are
        // separate sets.
        if (name.isEmpty() || P.cboImageLists->findData(name, Qt::UserRole, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0)
            continue;
        // Only the shown text is translated or has its underscores replaced. The item's data keeps
        // the exact name, which is what the settings and the preview's file name are made from.
        const QString shown = name == QLatin1String("Std_Images_Toolbar")
                                  ? D.LangText(QString::fromLatin1(kLC), QStringLiteral("45502"), QStringLiteral("Standard icons"))
                                  : QString(name).replace(u'_', u' ');
        P.cboImageLists->addItem(shown, name);
    }
    const QString chosen = D.Settings().ReadString(Cu(), QStringLiteral("ImageListName"), QStringLiteral("Std_Images_Toolbar"));
    // A stored set that is no longer on disk gives index -1, so nothing is selected and the stored
    // name is left untouched.
    P.cboImageLists->setCurrentIndex(P.cboImageLists->findData(chosen, Qt::UserRole, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    // The combo's signals are blocked here, so its handler does not update the preview and it has
    // to be done directly.
    ShowImageSetPreview(D, folder + u'/' + chosen + QStringLiteral(".png"));
}

// Brings the fonts, the system font box and the menu style in line with the settings. The page
// must have been built, as the state is used without a check.
void EnterStylePage(TOptionDialog& D) {
    TStylePage& P = StyleState(D);
    TMemIniFileW& ini = D.Settings();
    // The change handlers test this flag before they write. The rollback restores it on each way
    // out, so an early return added later cannot leave the handlers muted.
    const QScopedValueRollback entering(P.Entering, true);
    // The fonts: set only when the combo shows another family. What the entry shows is written only when the
    // user changes it: an absent key stands for Qt's font, and a family not installed keeps its name.
    const QFont menu = MenuFont(), app = QApplication::font();
    const QString menuFamily = ini.ReadString(Cu(), QStringLiteral("Font"), menu.family());
    // Family names are compared without regard to case, so a stored "arial" does not reset a combo
    // that shows "Arial".
    if (P.cboMenuFont->FamilyShown().compare(menuFamily, Qt::CaseInsensitive) != 0) {
        P.cboMenuFont->ShowFamily(menuFamily);
        P.cboMenuFontSize->setEditText(ini.ReadString(Cu(), QStringLiteral("FontSize"), SizeText(menu)));
    }
    const QString guiFamily = ini.ReadString(Cu(), QStringLiteral("GUIFont"), app.family());
    if (P.cboGUIFont->FamilyShown().compare(guiFamily, Qt::CaseInsensitive) != 0) {
        P.cboGUIFont->ShowFamily(guiFamily);
        P.cboGUIFontSize->setEditText(ini.ReadString(Cu(), QStringLiteral("GUIFontSize"), SizeText(app)));
    }
    // The box's handler runs during the entry as well: it skips the write but still enables or
    // disables the menu font combos to match.
    P.cbxSystemFonts->setChecked(ini.ReadBool(Cu(), QStringLiteral("SystemFont"), !D.FRunningWine));
    // The system counts as version 10: the white menus are the default, and the old 1 stands for them.
    const int stored = ini.ReadInteger(Cu(), QStringLiteral("MenuStyle"), 6);
    const int style = stored == 1 ? 6 : stored;
    // The fallback is the first button in the list, so the order of the table in BuildStylePage
    // matters here.
    QRadioButton* chosen = P.MenuStyles.front().first;  // "Windows XP" for any other value
    int written = P.MenuStyles.front().second;
    for (const auto& [button, value] : P.MenuStyles)
        if (value == style) {
            chosen = button;
            written = value;
        }
    // Checking the button fires its handler, which would store the style as a user's change; the
    // Entering flag prevents that.
    chosen->setChecked(true);
    // A stored value no button stands for (the old 1, an unknown number) becomes the chosen button's: the
    // program's own migration, which Apply does not take for the user's change.
    if (written != stored && ini.ValueExists(Cu(), QStringLiteral("MenuStyle")))
        D.WriteNotByTheUser([&] { ini.WriteInteger(Cu(), QStringLiteral("MenuStyle"), written); });
}

// Creates the page's widgets and connects them to the settings. Some go through Bind, which ties a
// control to a key and loads it; the menu style, the fonts and the image set write from their own
// handlers and are shown by EnterStylePage and FillImageSetList.
void BuildStylePage(TOptionDialog& D) {
    auto state = std::make_shared<TStylePage>();
    // Stored before the controls exist because their handlers fetch the state through the dialog.
    // The slot shares ownership, which keeps the state alive after this function returns.
    D.PageState[TOptionDialog::pgStyle] = state;
    TStylePage& P = *state;
    TOptionDialog* d = &D;
    TMemIniFileW* ini = &D.Settings();
    TPageKit k(D, TOptionDialog::pgStyle, 10401, 10420);
    const int st = lsInterface;
    auto check = [&](const char* Name, const char* LangSection, const char* LangKey, const QString& Caption,
                     const char* Section, const char* Key, bool Default, QBoxLayout* Into = nullptr) {
        QCheckBox* b = k.Check(Name, LangSection, LangKey, Caption, nullptr, Into);
        return k.BindCheck(b, st, Section, Key, Default);
    };
    // Captures the dialog pointer by value, unlike check above, because copies of it are kept in
    // the callbacks that rebuild combo entries in another language.
    auto lang = [d](const char* Section, const char* Key, const char* Default) {
        return d->LangText(QString::fromLatin1(Section), QString::fromLatin1(Key), QString::fromLatin1(Default));
    };

    // Menu options.
    k.Section("scExPanel90");
    {
        QGroupBox* g = k.Group("RadioGroup1", kLC, "002", QStringLiteral("Menu Style"));
        // Value is what gets stored, and it does not follow the number in the button's name:
        // "MenuStyle1" stands for 6. The first entry also serves as the fallback for unknown
        // values.
        const struct {
            const char* Name;
            const char* Key;
            const char* Caption;
            int Value;
        } styles[] = {{"MenuStyle2", "004", "Windows XP", 2}, {"MenuStyle4", "017", "Windows Vista", 4},
                      {"MenuStyle3", "005", "Office XP", 3}, {"MenuStyle5", "003", "Normal", 5},
                      {"MenuStyle1", "172", "Normal (white)", 6}};
        for (const auto& s : styles) {
            QRadioButton* b = k.Radio(s.Name, kLC, s.Key, QString::fromLatin1(s.Caption), g);
            // The handler needs its own copy, as the table is gone once the page is built.
            const int v = s.Value;
            QObject::connect(b, &QRadioButton::toggled, &D, [d, ini, v](bool On) {
                // The button being switched off also emits toggled and must not write its value.
                if (On && !StyleState(*d).Entering) ini->WriteInteger(Cu(), QStringLiteral("MenuStyle"), v);
            });
            P.MenuStyles.push_back({b, v});
            // The Windows XP, Vista and Office XP menu looks have no counterpart on a Linux desktop; a stored one
            // still reads and writes as it is.
            if (v == 2 || v == 3 || v == 4) b->setVisible(false);
        }
    }
    // The two font groups: names, sizes and quality.
    struct TFontGroup {
        const char* Group;
        const char* GroupKey;
        const char* GroupCaption;
        const char* Names;
        const char* Sizes;
        const char* Quality;
        const char* QualityLabel;
        const char* FontKey;
        const char* SizeKey;
        const char* QualityKey;
    };
    // Both groups are built by the same loop, so their keys must stay apart. The menu group is
    // recognised further down by its FontKey, "Font".
    const TFontGroup groups[] = {
        {"GroupBoxMenuFont", "008", "Menu Font", "cboMenuFont", "cboMenuFontSize", "cboMenuFontQuality",
         "lblMenuFontQuality", "Font", "FontSize", "FontQuality"},
        {"GroupBoxUIFont", "103", "UI Font", "cboGUIFont", "cboGUIFontSize", "cboUIFontQuality", "lblUIFontQuality",
         "GUIFont", "GUIFontSize", "GUIFontQuality"},
    };
    // The position in this list is the stored number: "ClearType" is stored as 5. The description
    // keys and the limits used when loading follow the same seven entries, so change them
    // together.
    const QStringList qualities{lang(kLC, "127", "Default"),        lang(kLC, "128", "Draft"),
                                lang(kLC, "129", "Proof"),          lang(kLC, "130", "NonAntialiased"),
                                lang(kLC, "131", "Antialiased"),    lang(kLC, "132", "ClearType"),
                                lang(kLC, "133", "ClearTypeNatural")};
    for (const TFontGroup& f : groups) {
        QGroupBox* g = k.Group(f.Group, kLC, f.GroupKey, QString::fromLatin1(f.GroupCaption));
        auto* v = static_cast<QVBoxLayout*>(g->layout());
        auto* row = new QHBoxLayout;
        v->addLayout(row);
        QLabel* nameLabel = k.Label(nullptr, "Misc", "198", QStringLiteral("Font name"), row);
        auto* names = new TFamilyCombo(g);
        names->setObjectName(QString::fromLatin1(f.Names));
        names->setMinimumWidth(220);
        k.Help(names);
        nameLabel->setBuddy(names);
        row->addWidget(names);
        QLabel* sizeLabel = k.Label(nullptr, kLC, "009", QStringLiteral("Size"), row);
        auto* sizes = new TSMFontSizesCombo(g);
        sizes->setObjectName(QString::fromLatin1(f.Sizes));
        sizes->setMaximumWidth(80);
        k.Help(sizes);
        sizeLabel->setBuddy(sizes);
        row->addWidget(sizes);
        row->addStretch(1);
        names->SetFontSizesCombo(sizes);
        const QString fk = QString::fromLatin1(f.FontKey), sk = QString::fromLatin1(f.SizeKey);
        names->OnChange = [d, ini, names, fk](QObject*) {
            if (!StyleState(*d).Entering) ini->WriteString(Cu(), fk, names->FamilyShown());
        };
        sizes->OnChange = [d, ini, sizes, sk](QObject*) {
            // An emptied size field is not stored, so clearing it to type another number leaves
            // the last size in the settings.
            if (!StyleState(*d).Entering && !sizes->currentText().isEmpty()) ini->WriteString(Cu(), sk, sizes->currentText());
        };
        // Comparing with a string_view compares the characters; two plain char pointers would
        // compare addresses.
        if (f.FontKey == std::string_view("Font")) {
            P.cboMenuFont = names;
            P.cboMenuFontSize = sizes;
            P.cbxSystemFonts = k.Check("cbxSystemFonts", kLC, "010", QStringLiteral("Use system fonts"), g, v);
            QObject::connect(P.cbxSystemFonts, &QCheckBox::toggled, &D, [d, ini, names, sizes](bool On) {
                if (!StyleState(*d).Entering) ini->WriteBool(Cu(), QStringLiteral("SystemFont"), On);
                // The system fonts box governs the menu font only; the interface font combos stay
                // usable. This runs even while the page is being entered, since the enabled state
                // must follow the box in that case too.
                names->setEnabled(!On);
                sizes->setEnabled(!On);
            });
        } else {
            P.cboGUIFont = names;
            P.cboGUIFontSize = sizes;
        }
        auto* qrow = new QHBoxLayout;
        v->addLayout(qrow);
        QLabel* ql = k.Label(nullptr, kLC, "126", QStringLiteral("Quality"), qrow);
        auto* quality = new QComboBox(g);
        quality->setObjectName(QString::fromLatin1(f.Quality));
        quality->addItems(qualities);
        k.Help(quality);
        ql->setBuddy(quality);
        qrow->addWidget(quality);
        auto* note = new QLabel(g);
        note->setObjectName(QString::fromLatin1(f.QualityLabel));
        note->setWordWrap(true);
        qrow->addWidget(note, 1);
        const QString qk = QString::fromLatin1(f.QualityKey);
        // The description follows the entry, also after the load.
        auto describe = [d, note](int I) {
            static const char* const keys[] = {"134", "135", "136", "137", "138", "139", "140"};
            // With nothing selected the index is -1 and the description is cleared. Index 5 takes
            // the text with key "139".
            note->setText(I >= 0 && I < 7 ? d->LangText(QString::fromLatin1(kLC), QString::fromLatin1(keys[I]), QString()) : QString());
        };
        QObject::connect(quality, &QComboBox::currentIndexChanged, &D, [d, ini, qk, describe](int I) {
            // The load sets the index as well and must not write it back. The description is
            // updated in both cases.
            if (!d->Loading()) ini->WriteInteger(Cu(), qk, I);
            describe(I);
        });
        D.Bind({st, k.Page, nullptr, nullptr, Cu(), qk, otInt, 0, lfIndex, {}, [ini, quality, qk, describe] {
                    // The value is held between -1 and the last entry: a stored 9 selects entry 6,
                    // and a stored -3 selects nothing.
                    quality->setCurrentIndex(std::clamp(ini->ReadInteger(Cu(), qk, 0), -1, 6));
                    // If the index is the one already shown, no signal comes, so the description
                    // is filled in directly.
                    describe(quality->currentIndex());
                }});
    }

    // Menu toolbar and images.
    k.Section("scExPanel91");
    // A function and not just a list, because the names are fetched again when the language
    // changes.
    const auto sizeNames = [lang] {
        return QStringList{lang(kLC, "155", "Very Small"), lang(kLC, "156", "Small"), lang(kLC, "157", "Normal"),
                           lang(kLC, "158", "Large")};
    };
    const QStringList four = sizeNames();
    const struct {
        const char* Label;
        const char* LangKey;
        const char* Caption;
        const char* Name;
        const char* Key;
        bool Four;
        int Default;
    } sizes[] = {{"lblToolbarSize", "149", "Main toolbar size", "cboToolbarSize", "ToolbarSize", false, 1},
                 {"lblPanelToolbarSize", "150", "Panel toolbar size", "cboPanelToolbarSize", "PanelToolbarSize", true, 1},
                 {"lblEditorToolbarSize", "151", "Editor toolbar size", "cboEditorToolbarSize", "EditorToolbarSize", true, 2}};
    for (const auto& s : sizes) {
        QHBoxLayout* row = k.Row();
        k.Label(s.Label, kLC, s.LangKey, QString::fromLatin1(s.Caption), row)->setMinimumWidth(180);
        // The main toolbar's list lacks "Very Small", so one stored number means different sizes:
        // 1 is "Normal" for the main toolbar but "Small" for the panel toolbar, and the editor
        // toolbar's default of 2 is "Normal".
        QComboBox* c = k.Combo(s.Name, s.Four ? four : four.mid(1), false, row);
        // Inside the lambda, four is the row's flag and not the list of the same name outside. The
        // rebuilt list must keep the same entries in the same order, because the index is what is
        // stored.
        D.SetLanguageItems(c, [sizeNames, four = s.Four] { return four ? sizeNames() : sizeNames().mid(1); });
        row->addStretch(1);
        D.Bind({st, k.Page, c, nullptr, Cu(), QString::fromLatin1(s.Key), otInt, s.Default, lfIndex, {}, {}});
    }
    {
        QHBoxLayout* row = k.Row();
        k.Label("lblImageLists", kLC, "173", QStringLiteral("Image list"), row)->setMinimumWidth(180);
        P.cboImageLists = k.Combo("cboImageLists", {}, false, row);
        P.cboImageLists->setMinimumWidth(200);
        row->addStretch(1);
        QComboBox* c = P.cboImageLists;
        QObject::connect(c, &QComboBox::currentIndexChanged, &D, [d, ini, c](int I) {
            // An emptied or unselected combo reports -1, which would otherwise store an empty set
            // name.
            if (I < 0) return;
            const QString set = c->itemData(I).toString();
            // There is no load guard here, so code that fills the list must block the combo's
            // signals, as FillImageSetList does.
            ini->WriteString(Cu(), QStringLiteral("ImageListName"), set);
            ShowImageSetPreview(*d, d->DataFolder() + QStringLiteral("/ImageLists/") + set + QStringLiteral(".png"));
        });
        P.scGPImage1 = new QLabel(k.Body());
        P.scGPImage1->setObjectName(QStringLiteral("scGPImage1"));
        // The preview is scaled to this size, so it must be fixed before a picture is shown.
        P.scGPImage1->setFixedSize(360, 60);
        P.scGPImage1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        k.Layout()->addWidget(P.scGPImage1);
    }
    {
        QHBoxLayout* row = k.Row();
        k.Label("lblImageScaling", kLC, "187", QStringLiteral("Image scaling (Percent)"), row)->setMinimumWidth(180);
        QSpinBox* spin = k.Spin("spinImageScaling", 100, 200, 25, row);
        row->addStretch(1);
        k.BindFloatSpin(spin, st, kCU, "ImageScaling", 100);
        // Only the scaling has the toolbar images rebuilt: the applier compares the set's name itself.
        QObject::connect(spin, &QSpinBox::valueChanged, &D, [d] {
            // Only a change made outside the load asks for the rebuild; showing the stored
            // percentage does not.
            if (!d->Loading()) d->FUpdateImageLists = true;
        });
    }

    // Editor tabs.
    k.Section("scExPanel92");
    {
        QHBoxLayout* row = k.Row();
        k.Label("lblDocumentTabPosition", kLC, "181", QStringLiteral("Where to display document tabs"), row);
        QComboBox* c = k.Combo("cboDocumentTabPosition", {lang(kLC, "182", "Top"), lang(kLC, "183", "Bottom")}, false, row);
        D.SetLanguageItems(c, [lang] { return QStringList{lang(kLC, "182", "Top"), lang(kLC, "183", "Bottom")}; });
        row->addStretch(1);
        D.Bind({st, k.Page, c, nullptr, Cu(), QStringLiteral("BottomTabs"), otInt, 0, lfIndex, {}, [ini, c] {
                    // The key is read as a yes or no and turned into an index: true selects
                    // "Bottom", which is entry 1, and a missing key selects "Top".
                    c->setCurrentIndex(ini->ReadBool(Cu(), QStringLiteral("BottomTabs"), false) ? 1 : 0);
                }});
    }
    check("cbChangedAndSavedIndicator", kLC, "160", QStringLiteral("Show changed and saved indicator"), kCU,
          "ShowChangedSavedIndicator", true);
    check("cbChangedIndicator", kLC, "159", QStringLiteral("Show change indicator"), kCU, "ShowChangedIndicator", true);
    check("cbCloseTabByDblClick", kLC, "148", QStringLiteral("DblClick close tab"), kCU, "CloseTabsByDblClick", false);
    {
        QHBoxLayout* row = k.Row();
        check("cbUseMaxTabWidth", kLC, "089", QStringLiteral("Use max tab width"), kCU, "MaxTabWidth", false, row);
        QSpinBox* width = k.Spin("scSpinEditTabWidth", 0, 100, 1, row);
        row->addStretch(1);
        // The width has its own key beside the MaxTabWidth switch, so turning the limit off keeps
        // the number for later. A missing key shows 50.
        D.Bind({st, k.Page, width, nullptr, Cu(), QStringLiteral("TabWidth"), otInt, 50, lfValue, {}, {}});
    }
    check("cbShowTabImages", kLC, "080", QStringLiteral("Show images"), kCU, "ShowTabImages", true);
    check("cbMultipleTabs", kLE, "033", QStringLiteral("Use multiple document tab rows"), kEM, "MultipleTabs", false);
    check("cbSortDocumentTabList", kLC, "188", QStringLiteral("Sort document tab list"), "DocumentListMenu", "Sorted", false);
    {
        QGroupBox* g = k.Group("gbTabCloseButtons", kLC, "081", QStringLiteral("Close buttons"));
        QRadioButton* all = k.Radio("rbTabAll", kLC, "082", QStringLiteral("All"), g);
        QRadioButton* active = k.Radio("rbTabActive", kLC, "083", QStringLiteral("Active"), g);
        QRadioButton* none = k.Radio("rbTabNone", kLC, "084", QStringLiteral("None"), g);
        // As designed "All" is on until a showing loads a value the buttons stand for.
        all->setChecked(true);
        k.BindRadioInt({{all, 0}, {active, 1}, {none, 2}}, st, kCU, "TabCloseBtn", 0);
    }

    // Panels: two pairs of which one box stays on.
    k.Section("scExPanel93");
    // This box and the ones below whose results are kept are paired up after the main tabs are
    // built.
    QCheckBox* panelCaptions = check("cbPanelTabCaptions", kLC, "171", QStringLiteral("Show captions in panel tabs"), kCU,
                                     "ShowCaptionInTabs", true);
    QCheckBox* panelImages = check("cbPanelTabImages", kLC, "146", QStringLiteral("Show images in panel tabs"), kCU,
                                   "PanelTabImages", true);
    // The auto-hide sides' two keys are kept for the stored settings; Qt's docks have no such sides.
    QCheckBox* hiddenCaptions = check("cbPanelCaptions", kLC, "161", QStringLiteral("Show caption in hidden panel"), kCU,
                                      "ShowCaptionInAutoHideSides", true);
    QCheckBox* hiddenImages = check("cbPanelImages", kLC, "147", QStringLiteral("Show images in hidden panel"), kCU,
                                    "PanelImages", false);
    check("cbAutoOpenPanels", kLC, "154", QStringLiteral("Auto open/hide panels"), kCU, "AutoOpenPanels", true);

    // Main tabs.
    k.Section("scExPanel94");
    QCheckBox* mainImages = check("cbMainTabImages", kLC, "165", QStringLiteral("Show images in main tabs"), kCU,
                                  "ShowImagesInMainTabs", true);
    QCheckBox* mainCaptions = check("cbMainTabCaptions", kLC, "164", QStringLiteral("Show captions in main tabs"), kCU,
                                    "ShowCaptionsInMainTabs", true);
    {
        QGroupBox* g = k.Group("GroupBoxMainTabStyle", kLC, "166", QStringLiteral("Style"));
        std::vector<QRadioButton*> buttons{k.Radio("rbMainTabStyleFlatBtn", kLC, "167", QStringLiteral("Flat buttons"), g),
                                           k.Radio("rbMainTabStyleFlatTab", kLC, "168", QStringLiteral("Flat tabs"), g),
                                           k.Radio("rbMainTabStyleTab", kLC, "169", QStringLiteral("Tabs"), g),
                                           k.Radio("rbMainTabStyleAngularTab", kLC, "170", QStringLiteral("Angular tabs"), g)};
        // A button's position is the stored value, so "Tabs" is stored as 2. Reordering the
        // buttons would change what existing settings mean.
        for (int i = 0; i < 4; ++i)
            QObject::connect(buttons[size_t(i)], &QRadioButton::toggled, &D, [ini, i](bool On) {
                if (On) ini->WriteInteger(Cu(), QStringLiteral("MainTabsStyle"), i);
            });
        // Any other stored value stands for the flat buttons.
        D.Bind({st, k.Page, nullptr, nullptr, Cu(), QStringLiteral("MainTabsStyle"), otInt, 0, lfValue, {}, [ini, buttons] {
                    const int v = ini->ReadInteger(Cu(), QStringLiteral("MainTabsStyle"), 0);
                    // The range check comes before the indexing because the vector has just four
                    // buttons: a stored 7 selects button 0 and does not read past the end.
                    buttons[size_t(v >= 0 && v < 4 ? v : 0)]->setChecked(true);
                }});
    }
    // Unchecking one box of a pair checks the other (which writes it) before its own key is written.
    for (auto [a, b] : {std::pair{panelCaptions, panelImages}, std::pair{hiddenCaptions, hiddenImages},
                        std::pair{mainCaptions, mainImages}})
        for (auto [one, other] : {std::pair{a, b}, std::pair{b, a}}) {
            // A plain variable for the handler to capture, as lambdas can capture structured
            // bindings only since C++20.
            QCheckBox* partner = other;
            QObject::connect(one, &QCheckBox::toggled, &D, [partner](bool On) {
                // With captions on and images off, clearing captions ticks images. That second
                // signal has On set and does nothing, so the two handlers cannot call each other
                // in a loop. If the partner is already on, it is left alone.
                if (!On && !partner->isChecked()) partner->setChecked(true);
            });
        }

    // Misc.
    k.Section("scExPanel95");
    check("cbUseSystemIcons", kLC, "145", QStringLiteral("Use system file type images"), kCU, "UseSystemIcons", false);
}

}  // namespace OptionPages
