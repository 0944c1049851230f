/*
 * Builds the options dialog of the code explorer in code and moves its seven check boxes to and
 * from one settings section. The constructor first makes the boxes, then sorts them into three
 * groups, and last loads their states, so a box must exist before its group is built. Closing with
 * OK or Cancel saves nothing by itself: WriteSettings copies the boxes to the settings when it is
 * called. Texts come through a lookup function that may be empty, with the English words in the
 * code as fallback.
 */
#include "QvCESettingsUnit.h"

#include "common/QvIniFiles.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Loading and WriteSettings share this section, so a key renamed in one of them must be renamed in
// the other.
const QString kCESettingsSection = QStringLiteral("CodeExplorer");

}  // namespace

TCESettings::TCESettings(TCustomIniFile* Ini, TText Text, bool StyledCaption, QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("CESettings"));
    // The default is taken in two cases: no lookup function was given, or the lookup answered an
    // empty text. A caption is thus not blank because of a gap in a language file.
    auto t = [&Text](const char* Section, const char* Key, const char* Default) {
        const QString d = QString::fromUtf8(Default);
        const QString s = Text ? Text(QString::fromLatin1(Section), QString::fromLatin1(Key), d) : d;
        return s.isEmpty() ? d : s;
    };
    setWindowTitle((StyledCaption ? QStringLiteral(" ") : QString()) + t("Misc", "8061", "Settings"));
    resize(414, 345);

    auto box = [this](const QString& Name, const QString& Caption) {
        auto* c = new QCheckBox(Caption, this);
        c->setObjectName(Name);
        return c;
    };
    cbAutoRefresh = box(QStringLiteral("cbAutoRefresh"), t("Misc", "8067", "Auto refresh"));
    cbTrackMethod = box(QStringLiteral("cbTrackMethod"), t("Misc", "8068", "Track method"));
    cbAutoRefreshTags = box(QStringLiteral("cbAutoRefreshTags"), t("Misc", "8175", "Auto Refresh"));
    cbTrackTags = box(QStringLiteral("cbTrackTags"), t("Misc", "8176", "Track tag at cursor"));
    cbTrackTagsAutoOpen = box(QStringLiteral("cbTrackTagsAutoOpen"), t("Misc", "8177", "Automatically open tree nodes"));
    cbSortEnable = box(QStringLiteral("cbSortEnable"), t("Misc", "8063", "Enable"));
    cbSortMethods = box(QStringLiteral("cbSortMethods"), t("Misc", "8065", "List 2: Methods first"));

    // The boxes are created as children of the dialog; adding them to the group's layout makes
    // them children of the group. The flag sets a box 20 pixels in, to show that it belongs to the
    // box above it, as cbTrackTagsAutoOpen does below cbTrackTags.
    auto group = [this](const QString& Name, const QString& Caption, std::initializer_list<std::pair<QCheckBox*, bool>> Boxes) {
        auto* g = new QGroupBox(Caption, this);
        g->setObjectName(Name);
        auto* l = new QVBoxLayout(g);
        for (const auto& [c, indented] : Boxes) {
            if (indented) {
                auto* row = new QHBoxLayout;
                row->addSpacing(20);
                row->addWidget(c);
                l->addLayout(row);
            } else {
                l->addWidget(c);
            }
        }
        return g;
    };
    TntGroupBox2 = group(QStringLiteral("TntGroupBox2"), t("Misc", "8066", "General"), {{cbAutoRefresh, false}, {cbTrackMethod, false}});
    TntGroupBox3 = group(QStringLiteral("TntGroupBox3"), t("Misc", "8174", "Tags (XML, HTML)"),
                         {{cbAutoRefreshTags, false}, {cbTrackTags, false}, {cbTrackTagsAutoOpen, true}});
    TntGroupBox1 = group(QStringLiteral("TntGroupBox1"), t("Misc", "8062", "Sorting"), {{cbSortEnable, false}, {cbSortMethods, true}});

    scGPPanel2 = new QFrame(this);
    scGPPanel2->setObjectName(QStringLiteral("scGPPanel2"));
    auto* buttons = new QHBoxLayout(scGPPanel2);
    buttons->addStretch();
    btnOk = new QPushButton(t("Buttons", "100", "OK"), scGPPanel2);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(t("Buttons", "101", "Cancel"), scGPPanel2);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The order on screen is General, Tags, Sorting, which is not the order of the group names'
    // numbers. The stretch keeps spare height between the groups and the buttons.
    auto* main = new QVBoxLayout(this);
    main->addWidget(TntGroupBox2);
    main->addWidget(TntGroupBox3);
    main->addWidget(TntGroupBox1);
    main->addStretch();
    main->addWidget(scGPPanel2);

    // A missing settings object and a missing key both give a ticked box.
    auto read = [Ini](const char* Key) { return Ini ? Ini->ReadBool(kCESettingsSection, QString::fromLatin1(Key), true) : true; };
    cbSortEnable->setChecked(read("Sort"));
    cbSortMethods->setChecked(read("MethodsFirst"));
    cbAutoRefresh->setChecked(read("AutoRefresh"));
    cbTrackMethod->setChecked(read("TrackMethod"));
    cbAutoRefreshTags->setChecked(read("AutoRefreshTags"));
    cbTrackTags->setChecked(read("TrackTags"));
    cbTrackTagsAutoOpen->setChecked(read("TrackTagsAutoOpen"));
}

void TCESettings::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    // The zero timer lets the event loop finish showing the dialog before Shown runs. Shown is
    // shared by all dialogs of this class and may be emptied in the meantime, so it is tested
    // again; with this as context the call is dropped when the dialog is gone.
    if (Shown) QTimer::singleShot(0, this, [this] {
            if (Shown) Shown(*this);
        });
}

void TCESettings::WriteSettings(TCustomIniFile& Ini) const {
    Ini.WriteBool(kCESettingsSection, QStringLiteral("Sort"), cbSortEnable->isChecked());
    Ini.WriteBool(kCESettingsSection, QStringLiteral("MethodsFirst"), cbSortMethods->isChecked());
    Ini.WriteBool(kCESettingsSection, QStringLiteral("AutoRefresh"), cbAutoRefresh->isChecked());
    Ini.WriteBool(kCESettingsSection, QStringLiteral("TrackMethod"), cbTrackMethod->isChecked());
    Ini.WriteBool(kCESettingsSection, QStringLiteral("AutoRefreshTags"), cbAutoRefreshTags->isChecked());
    Ini.WriteBool(kCESettingsSection, QStringLiteral("TrackTags"), cbTrackTags->isChecked());
    Ini.WriteBool(kCESettingsSection, QStringLiteral("TrackTagsAutoOpen"), cbTrackTagsAutoOpen->isChecked());
}
