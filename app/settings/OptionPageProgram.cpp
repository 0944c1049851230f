// The settings page of program-wide behaviour: start-up and the program icon, closing and minimising, what is
// remembered between runs, menu options with the recent-list sizes, the navigation history and update checks.
#include "OptionPageKit.h"

#include "common/MemIni.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace OptionPages {

namespace {

// Found by the object name given in BuildProgramPage, so renaming the label there breaks the
// lookup. The result is null while the page has not been built.
QLabel* Preview(TOptionDialog& D) { return D.findChild<QLabel*>(QStringLiteral("imgProgramIcon")); }
QLabel* RestartNotice(TOptionDialog& D) { return D.findChild<QLabel*>(QStringLiteral("lblProgramIconRestart")); }
QString IconFolder(const TOptionDialog& D) { return D.DataFolder() + QStringLiteral("/Data/icons/"); }

// Shows the picture, or empties the label and returns false when the file can't be loaded, so an
// old icon does not stay beside a new number. Scaling keeps the proportions: a 256 by 128 picture
// becomes 48 by 24.
bool LoadPreview(QLabel* Preview, const QString& File) {
    QPixmap p;
    if (!p.load(File)) {
        Preview->clear();
        return false;
    }
    Preview->setPixmap(p.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return true;
}

// Without the AppIconNumber hook the answer is -1. Both callers read a negative number as the
// built-in icon, shown as 8.
int CurrentIcon(const TOptionDialog& D) { return D.AppIconNumber ? D.AppIconNumber() : -1; }
}  // namespace

void BuildProgramPage(TOptionDialog& D) {
    TPageKit k(D, TOptionDialog::pgProgramMisc, 10001, 10030);
    // The callbacks outlive this function, so they copy the pointers ini and d. The helper lambdas
    // below capture by reference and may be used only while the page is being built.
    TMemIniFileW* ini = &D.Settings();
    TOptionDialog* d = &D;
    const int st = lsInterface;
    auto check = [&](const char* Name, const char* LangSection, const char* LangKey, const QString& Caption,
                     const char* Key, bool Default, std::function<void()> OnChange = {}, int Step = lsInterface,
                     const char* Section = kCU) {
        // The defaults cover the common case, an interface setting in section kCU. A box with
        // another step must also pass an empty OnChange, as the beta box does.
        return k.BindCheck(k.Check(Name, LangSection, LangKey, Caption), Step, Section, Key, Default, OnChange);
    };
    auto numberRow = [&](const char* Label, const char* LangKey, const QString& Caption, const char* Name, const char* Key,
                         int Default, QBoxLayout* Into = nullptr) {
        // With no layout given in Into, the row goes straight into the page's own layout.
        QHBoxLayout* row = new QHBoxLayout;
        (Into ? Into : static_cast<QBoxLayout*>(k.Layout()))->addLayout(row);
        QLabel* l = k.Label(Label, kLC, LangKey, Caption, row);
        l->setMinimumWidth(160);
        QLineEdit* e = k.Edit(Name, row);
        e->setMaximumWidth(80);
        row->addStretch(1);
        k.BindNumberEdit(e, st, kCU, Key, Default);
        return e;
    };

    // Program start.
    k.Section("panelProgramStart");
    check("cbDisplaySplash", kLC, "085", QStringLiteral("Display splash"), "DisplaySplash", true);
    check("TntCheckBox6", kLC, "027", QStringLiteral("Only allow one instance of the program"), "LoadInTab", true);
    {
        QHBoxLayout* row = k.Row();
        k.Label("lblProgramIcon", kLC, "190", QStringLiteral("Program icon"), row);
        QSpinBox* icon = k.Spin("spinProgramIcon", 0, 8, 1, row);
        // Set before the handler below is connected, so this first value neither loads a picture
        // nor shows the restart notice.
        icon->setValue(8);
        // ShowProgramIconPreview and ApplyProgramIcon reach the box through this field and do
        // nothing while it is null.
        D.spinAppIcon = icon;
        auto* preview = new QLabel(k.Body());
        preview->setObjectName(QStringLiteral("imgProgramIcon"));
        preview->setFixedSize(52, 52);
        preview->setAlignment(Qt::AlignCenter);
        row->addWidget(preview);
        QLabel* notice = k.Label("lblProgramIconRestart", kLC, "191",
                                 QStringLiteral("This requires a program restart to take effect"), row, false);
        notice->hide();
        row->addStretch(1);
        // Nothing is stored here: OK and Apply carry the number into the start options.
        QObject::connect(icon, &QSpinBox::valueChanged, &D, [d, preview, notice](int V) {
            // The result is ignored, so a missing picture just leaves the preview empty while the
            // user steps through the numbers. ShowProgramIconPreview is the one that reports it.
            LoadPreview(preview, IconFolder(*d) + QString::number(V) + QStringLiteral(".png"));
            // Stays visible even if the user steps back to the first number;
            // ShowProgramIconPreview hides it again.
            notice->show();
        });
    }
    check("cbOpenOnActiveMon", kLC, "198", QStringLiteral("Open on active monitor"), "OpenOnActiveMon", false);

    // Close and minimise.
    k.Section("panelCloseMinimize");
    check("cbMinimizeToTray", kLC, "077", QStringLiteral("Minimize to system tray"), "MinimizeToTray", false);
    {
        // Both boxes must exist before either is bound, because each callback enables or disables
        // the other one.
        QCheckBox* minimize = k.Check("cbMinimizeNoFiles", kLC, "086", QStringLiteral("Minimize if no files open"));
        QCheckBox* close = k.Check("cbCloseNoFiles", kLC, "184", QStringLiteral("Close if no files open"));
        // Either one while the other is off.
        k.BindCheck(minimize, st, kCU, "MinimizeNoFiles", false, [minimize, close] { close->setEnabled(!minimize->isChecked()); });
        k.BindCheck(close, st, kCU, "CloseOnNoFiles", false, [minimize, close] { minimize->setEnabled(!close->isChecked()); });
    }
    {
        QCheckBox* toMin = k.Check("cbCloseToMinimized", kLC, "090", QStringLiteral("Close to minimized"));
        QCheckBox* toTray = k.Check("cbCloseToTray", kLC, "078", QStringLiteral("Close to system tray"));
        // Ticking one box unticks the other. With the tray box on, ticking "Close to minimized"
        // clears it, which runs this function again from the other side: there Own is off, so the
        // recursion ends after writing both keys. The outer call then writes the same values once
        // more. Both keys are written together, so the settings match the pair of boxes after each
        // change.
        auto pair = [ini, toMin, toTray](QCheckBox* Own, QCheckBox* Other) {
            if (Own->isChecked()) Other->setChecked(false);
            ini->WriteBool(QString::fromLatin1(kCU), QStringLiteral("CloseToMinimized"), toMin->isChecked());
            ini->WriteBool(QString::fromLatin1(kCU), QStringLiteral("CloseToTray"), toTray->isChecked());
        };
        k.BindCheck(toMin, st, kCU, "CloseToMinimized", false);
        k.BindCheck(toTray, st, kCU, "CloseToTray", false);
        QObject::connect(toMin, &QCheckBox::toggled, &D, [pair, toMin, toTray] { pair(toMin, toTray); });
        QObject::connect(toTray, &QCheckBox::toggled, &D, [pair, toMin, toTray] { pair(toTray, toMin); });
    }
    {
        QCheckBox* session = check("cbCloseAndSaveSession", kLC, "153", QStringLiteral("Close and save session"),
                                   "CloseAndSaveSession", false);
        // The file page's reopen box follows every change, and its own handling stores its key.
        QObject::connect(session, &QCheckBox::toggled, &D, [d](bool On) {
            // The box is looked up at each change and skipped if it isn't there, so the order in
            // which the pages are built doesn't matter. The link is one-way: this handler does not
            // carry a change of the reopen box back here.
            if (auto* reopen = d->findChild<QCheckBox*>(QStringLiteral("cbReopenLastDoc"))) reopen->setChecked(On);
        });
    }

    // Saved between sessions.
    k.Section("panelSaved");
    k.Label("lblSavedItems", kLC, "110", QStringLiteral("Items to remember between sessions"), nullptr, false);
    check("cbLastDic", kLC, "036", QStringLiteral("Save last used dictionary."), "SaveDictionary", true);
    check("cbSaveDlgState", kLC, "088", QStringLiteral("Save dialog positions"), "SaveDlgPos", false);
    check("cbSaveBottomBarState", kLC, "101", QStringLiteral("Save bottom-bar status"), "SaveBottomBarState", true);
    check("TntCheckBox2", kLC, "021", QStringLiteral("Always save main window position and size at close-down."), "SaveMain",
          true);

    // Menu options.
    k.Section("panelMenuOptions");
    check("cbRemoveInvalidMRU", kLC, "106", QStringLiteral("Remove invalid files from MRU"), "RemoveInvalidMRU", false);
    check("cbAddTemplatesToNew", kLC, "076", QStringLiteral("Add templates to \"New\" menu"), "AddTemplates", true);
    check("cbAutohideMenuSearchBox", kLC, "186", QStringLiteral("Auto hide search box"), "AutoHideMenuSearch", false);
    {
        QGroupBox* g = k.Group("gbRecentFiles", kLC, "025", QStringLiteral("Number of displayed recently opened files"));
        // The cast is unchecked, so k.Group has to return a group whose layout is a QBoxLayout.
        auto* gl = static_cast<QBoxLayout*>(g->layout());
        // The rows' labels live in the group so that the settings search finds them there.
        auto groupNumber = [&](const char* Label, const char* LangKey, const QString& Caption, const char* Name,
                               const char* Key, int Default) {
            auto* row = new QHBoxLayout;
            gl->addLayout(row);
            auto* l = new QLabel(g);
            l->setObjectName(QString::fromLatin1(Label));
            l->setMinimumWidth(160);
            // These labels are made by hand rather than by k.Label, so the translation and the
            // help have to be attached here.
            D.SetLanguageText(l, QString::fromLatin1(kLC), QString::fromLatin1(LangKey), Caption);
            k.Help(l);
            auto* e = new QLineEdit(g);
            e->setObjectName(QString::fromLatin1(Name));
            e->setMaximumWidth(80);
            // Copies the label's help number to the edit, so it must come after k.Help has handled
            // the label.
            e->setProperty("HelpContext", l->property("HelpContext"));
            // If the label's text has a mnemonic, it moves the focus to this edit.
            l->setBuddy(e);
            row->addWidget(l);
            row->addWidget(e);
            row->addStretch(1);
            k.BindNumberEdit(e, st, kCU, Key, Default);
        };
        // The three limits are separate keys with their own defaults: 50, 20 and 50.
        groupNumber("lblHomeRecent", "039", QStringLiteral("On \"Home\":"), "txtHomeRecent", "HomeRecent", 50);
        groupNumber("lblMenuRecent", "038", QStringLiteral("In menus:"), "txtMenuRecent", "MenuRecent", 20);
        groupNumber("lblRecentlyClosed", "205", QStringLiteral("As recently closed"), "txtRecentlyClosed",
                    "MenuRecentlyClosed", 50);
    }

    // Navigation history.
    k.Section("panelNavigationHistory");
    {
        QHBoxLayout* row = k.Row();
        QLabel* l = k.Label("lblNavigationHistoryOffset", "Options EditMisc", "154", QStringLiteral("Navigation history offset"),
                            row);
        l->setMinimumWidth(160);
        QComboBox* offset = k.Combo("cboNavigationHistoryOffset",
                                    {"0", "3", "5", "10", "15", "20", "25", "30", "40", "50", "75", "100", "150", "200"},
                                    true, row);
        // The list is only a set of suggestions: 7 or 1000 can be typed as well. The pattern
        // accepts digits only, but also an empty box, and sets no upper limit. A combo box takes a
        // validator only while it is editable.
        offset->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), offset));
        row->addStretch(1);
        // Bound directly, as text, and kept in section EditorMisc, unlike the other navigation
        // settings of this group, which go to kCU.
        D.Bind({st, k.Page, offset, nullptr, QStringLiteral("EditorMisc"), QStringLiteral("NavigationHistoryOffset"),
                otString, QStringLiteral("0"), lfComboText, {}, {}});
    }
    numberRow("lblNavigationHistoryMax", "124", QStringLiteral("Max number of items"), "txtNavigationHistoryMax",
              "NavigationHistoryMax", 20);
    check("cbNavigationHistoryHints", kLC, "125", QStringLiteral("Show full path hints in drop down list"),
          "NavigationHistoryHints", false);
    check("cbNavigationHistoryMainTabs", kLC, "123", QStringLiteral("Include main tabs"), "NavigationHistoryMainTabs", false);

    // Misc.
    k.Section("panelProgramMisc");
    check("cbShowMessageTabs", kLC, "037", QStringLiteral("Show all message pane tabs"), "ShowMessageTabs", false);
    check("cbFollowActive", kLC, "041", QStringLiteral("Last used folder follows active document"), "FollowActive", true);
    check("cbDisplaySelection", kLC, "096", QStringLiteral("Display selection"), "DisplaySelectionInStatus", true);

    // Update.
    k.Section("panelUpdate");
    {
        // No update server is built in: until the settings name one ([Customize] UpdateServer) nothing is checked,
        // and the boxes say so instead of looking as if they did something.
        const bool server = !ini->ReadString(QString::fromLatin1(kCU), QStringLiteral("UpdateServer"), QString()).trimmed().isEmpty();
        QCheckBox* update = k.Check("cbCheckUpdate", "Addons", "047", QStringLiteral("Check for update"));
        QCheckBox* minor = k.Check("cbCheckForMinorUpdates", "Addons", "089", QStringLiteral("Check for minor updates"));
        // Minor updates depend on two things, a server and the main update box, so this is worked
        // out again whenever the main box changes.
        k.BindCheck(update, lsCompare, kCU, "AutoUpdateCheck", true,
                    [update, minor, server] { minor->setEnabled(server && update->isChecked()); });
        k.BindCheck(minor, lsCompare, kCU, "AutoUpdateCheckMinor", true);
        // The empty braces stand for "no callback"; they are needed to reach the step argument
        // after it.
        QCheckBox* beta = check("cbCheckBetaUpdate", "Addons", "048", QStringLiteral("Check for beta"), "AutoUpdateCheckBeta",
                                false, {}, lsCompare);
        // Must not include the minor box, whose state also depends on the main box and is set by
        // the callback above.
        update->setEnabled(server);
        beta->setEnabled(server);
        // The server is read once, while the page is built, so the explanation and the disabled
        // boxes reflect the settings at that moment. A name made only of spaces counts as none.
        if (!server) {
            QLabel* why = k.Label("lblNoUpdateServer", "Addons", "090",
                                  QStringLiteral("No update server is set ([Customize] UpdateServer in the settings file), so no "
                                                 "check is made."),
                                  nullptr, false);
            why->setWordWrap(true);
        }
    }
}

// Brings the number, the picture and the notice back in line with the icon the program reports,
// dropping a choice that was not applied. It does nothing before the page is built.
void ShowProgramIconPreview(TOptionDialog& D) {
    QSpinBox* icon = D.spinAppIcon;
    QLabel* preview = Preview(D);
    if (!icon || !preview) return;
    const QString chosen = D.AppIconPath ? D.AppIconPath() : QString();
    const int current = CurrentIcon(D);
    // A custom icon needs both a path and a number of 0 or more. If either is missing, the
    // built-in icon is shown: number 8 and 8.png from the icon folder.
    const bool custom = !chosen.isEmpty() && current >= 0;
    // AppIconPath gives the path without its extension, so it is added here.
    const QString file = custom ? chosen + QStringLiteral(".png") : IconFolder(D) + QStringLiteral("8.png");
    {
        // Without the blocker, setValue would run the handler that loads a picture by number and
        // shows the restart notice, although the user changed nothing.
        const QSignalBlocker quiet(icon);
        icon->setValue(custom ? current : 8);
    }
    if (!LoadPreview(preview, file)) {
        // Told once the dialog is on the screen: a message box inside the showing would hold the dialog back.
        const QString text = QStringLiteral("Install Error: Files are missing in \"%1\"").arg(IconFolder(D));
        TOptionDialog* d = &D;
        // The dialog is the timer's context, so the message is dropped if the dialog is destroyed
        // first. The text is copied into the callback because this function has returned by then.
        QTimer::singleShot(0, d, [d, text] {
            if (d->OnShowMessage) d->OnShowMessage(text);
            else QMessageBox::warning(d, d->windowTitle(), text);
        });
    }
    if (QLabel* notice = RestartNotice(D)) notice->hide();
}

// Passes the number on only when it differs from the current one. With current at -1, a box
// showing 8 makes no call and a box showing 3 calls ChangeAppIcon(3); with current at 3, a box
// showing 8 calls ChangeAppIcon(8). Without the ChangeAppIcon hook nothing happens.
void ApplyProgramIcon(TOptionDialog& D) {
    if (!D.spinAppIcon) return;
    const int current = CurrentIcon(D);
    const int shown = D.spinAppIcon->value();
    // The built-in icon is number 8 in the box.
    if (shown != (current < 0 ? 8 : current) && D.ChangeAppIcon) D.ChangeAppIcon(shown);
}

}  // namespace OptionPages
