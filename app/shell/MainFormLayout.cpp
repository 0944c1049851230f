// The saved window layout: the keys of the bars, pages, panels, find bar and placement in the settings file,
// the named-layout backup of "Save layout", opening a named layout, and the bottom panels' menu checks.
#include "MainForm.h"

#include "DataFolder.h"
#include "Trace.h"

#include "common/MemIni.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QScreen>

#include <cmath>

namespace {

// The command line's compare switch: "/compare" or "-compare", case ignored.
bool HasCompareSwitch(const QStringList& Arguments) {
    for (const QString& a : Arguments)
        if (a.size() == 8 && (a[0] == u'/' || a[0] == u'-') && a.mid(1).compare(QStringLiteral("compare"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const char* const kPanelKeys[] = {"ViewCodeExplorerPanel", "ViewFTPPanel",     "ViewClipsPanel",
                                  "ViewProjectPanel",      "ViewExplorerPanel2", "ViewExplorerPanel1",
                                  "ViewConvertPanel",      "ViewSitesPanel",   "ViewCmdPromptPanel"};

}  // namespace

int TMainForm::MonitorDPI() const {
    if (FDpiOverride > 0) return FDpiOverride;
    const QScreen* s = screen();
    return s ? int(std::lrint(s->logicalDotsPerInch())) : 96;
}

void TMainForm::SaveLayout(bool Closing) {
    if (!SettingsIni) return;
    TMemIniFileW& ini = *SettingsIni;
    const QString w = QStringLiteral("Window"), c = QStringLiteral("Customize");
    // 1.
    if (TraceMode > 0) WriteDebugTrace(QStringLiteral(">SaveLayout()"));
    DebugList().append(QStringLiteral("### SaveLayout()"));
    // 2. - 3. The clip and code explorer panels come with their own areas.
    // 4. Editor toolbar, window state, pages, bars and panels.
    auto checked = [this](const QString& Name) {
        const QAction* a = MenuItem(Name);
        if (!a) a = FActionList->Find(Name);
        return a && a->isChecked();
    };
    ini.WriteInteger(w, QStringLiteral("LeftEditorToolbarAlign"), FHelper->AlignEditorToolbar());
    ini.WriteBool(w, QStringLiteral("LeftEditorToolbar"), checked(QStringLiteral("ToggleEditorToolbarAction")));
    ini.WriteBool(w, QStringLiteral("Maximized"), isMaximized());
    ini.WriteBool(w, QStringLiteral("Minimized"), isMinimized());
    ini.WriteBool(c, QStringLiteral("DoNotShowStart"), !checked(QStringLiteral("ViewMainHome")));
    ini.WriteBool(c, QStringLiteral("ShowPreview"), checked(QStringLiteral("ViewMainPreviewEdge")));
    ini.WriteBool(c, QStringLiteral("DoNotShowPublish"), !checked(QStringLiteral("ViewMainFC")));
    ini.WriteBool(c, QStringLiteral("ShowMainToolbar"), checked(QStringLiteral("ToggleToolbarAction")));
    for (const char* k : kPanelKeys) ini.WriteBool(c, QString::fromLatin1(k), checked(QString::fromLatin1(k)));
    ini.WriteBool(c, QStringLiteral("ViewQuickbar"), checked(QStringLiteral("ToggleUserToolbarAction")));
    // 5.
    TraceStep(QStringLiteral("SaveLayout() - Save find bar settings!"));
    const TSearchForm* find = FSearchForm;
    int bar = 0;
    if (find && FindBarVisible()) bar = find->FindInFiles() ? 3 : find->FindOnly() ? 1 : 2;
    ini.WriteInteger(c, QStringLiteral("FindReplaceBar"), bar);
    // 6.
    if (!HasCompareSwitch(FArguments) && FDocuments)
        ini.WriteBool(w, QStringLiteral("Dual document view"), FDocuments->IsDocumentViewVisible(1));
    // 7. The normal rectangle; sizes in 96-dpi units.
    TraceStep(QStringLiteral("SaveLayout() - Save main window height and pos!"));
    const QRect normal = isMaximized() || isMinimized() || isFullScreen() ? normalGeometry() : geometry();
    const double scale = MonitorDPI() / 96.0;
    ini.WriteInteger(w, QStringLiteral("Left"), normal.left());
    ini.WriteInteger(w, QStringLiteral("Top"), normal.top());
    // The height is kept unless it changed by more than 10 since the first show, both sides scaled alike.
    const int height = int(std::lrint(normal.height() / scale));
    const int firstHeight = int(std::lrint(FHelper->FHeight / scale));
    if (std::abs(height - firstHeight) > 10) ini.WriteInteger(w, QStringLiteral("Height"), height);
    ini.WriteInteger(w, QStringLiteral("Width"), int(std::lrint(normal.width() / scale)));
    // 8.
    if (!Closing) {
        TraceBoth(QStringLiteral("SaveLayout() - Save layout to file!"), QStringLiteral("SaveLayout() - Save layout file!"));
        FHelper->FLayoutSaved = false;
        FHelper->BackupLayoutToFile();
    }
    // 9.
    if (TraceMode > 0) WriteDebugTrace(QStringLiteral("SaveLayout() - DONE!"));
    DebugList().append(QStringLiteral("SaveLayout() - DONE!"));
    DebugList().append(QString());
}

void TMainFormHelper::BackupLayoutToFile() {
    if (FLayoutSaved) return;
    FLayoutSaved = true;
    const QString data = GetUserDataFolder();
    const QString folder = data + QStringLiteral("/Layouts");
    QDir().mkpath(folder);
    SaveLayoutToFile(folder + QStringLiteral("/_backup.txt"));
    const QString dock = data + QStringLiteral("/Data/DockLayout.xml");
    if (QFile::exists(dock)) {
        QFile::remove(folder + QStringLiteral("/_backup.xml"));
        QFile::copy(dock, folder + QStringLiteral("/_backup.xml"));
    }
}

void TMainFormHelper::SaveLayoutToFile(const QString& FileName) {
    // A named layout's text file: the bar, page and panel keys of the settings file, in a [Layout] section.
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form || !SettingsIni) return;
    QFile::remove(FileName);
    TMemIniFileW out(FileName, 1200);
    const QString l = QStringLiteral("Layout");
    const struct {
        const char* Section;
        const char* Key;
    } keys[] = {{"Window", "LeftEditorToolbarAlign"}, {"Window", "LeftEditorToolbar"}, {"Customize", "DoNotShowStart"},
                {"Customize", "ShowPreview"},         {"Customize", "DoNotShowPublish"}, {"Customize", "ShowMainToolbar"},
                {"Customize", "ViewCodeExplorerPanel"}, {"Customize", "ViewFTPPanel"},   {"Customize", "ViewClipsPanel"},
                {"Customize", "ViewProjectPanel"},    {"Customize", "ViewExplorerPanel2"}, {"Customize", "ViewExplorerPanel1"},
                {"Customize", "ViewConvertPanel"},    {"Customize", "ViewSitesPanel"},   {"Customize", "ViewCmdPromptPanel"},
                {"Customize", "ViewQuickbar"},        {"Customize", "FindReplaceBar"},   {"Window", "Dual document view"}};
    for (const auto& k : keys) {
        const QString v = SettingsIni->ReadString(QString::fromLatin1(k.Section), QString::fromLatin1(k.Key), QString());
        if (!v.isEmpty()) out.WriteString(l, QString::fromLatin1(k.Key), v);
    }
    out.UpdateFile();
}

void TMainFormHelper::SetLayoutFromFile(const QString& FileName) {
    // Applying the chosen layout's options and dock file belongs to the named layouts; the backup comes first.
    if (FileName.isEmpty()) return;
    BackupLayoutToFile();
}

void TMainForm::OpenLayoutFromFileActionExecute() {
    const QString folder = GetUserDataFolder() + QStringLiteral("/Layouts");
    QDir().mkpath(folder);
    QString chosen;
    if (OnChooseLayoutFile) {
        chosen = OnChooseLayoutFile(folder);
    } else {
        QFileDialog dialog(this, QStringLiteral("Open layout"), folder, QStringLiteral("Layout files (*.txt)"));
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) chosen = dialog.selectedFiles().first();
    }
    if (!chosen.isEmpty()) FHelper->SetLayoutFromFile(chosen);
}

void TMainForm::BottomPanelMessageClose() {
    if (QAction* a = MenuItem(QStringLiteral("ViewMessagePanel"))) a->setChecked(!a->isChecked());
}

void TMainForm::BottomPanelSearchClose() {
    QAction* a = MenuItem(QStringLiteral("ViewSearchPanel"));
    if (!a) return;
    a->setChecked(!a->isChecked());
    if (QAction* t = FActionList->Find(QStringLiteral("ToggleSearchResultAction"))) t->setChecked(a->isChecked());
}

void TMainForm::BottomPanelSymbolsClose() {
    if (QAction* a = MenuItem(QStringLiteral("ViewSymbolPanel"))) a->setChecked(!a->isChecked());
}
