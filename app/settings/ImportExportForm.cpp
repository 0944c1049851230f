/*
 * Exports chosen settings items to a zip archive or imports them from one, by way of a staging
 * folder under the data folder. FImport selects the direction for the whole run and must be
 * settled before exec. An import picks, unpacks and checks its archive before the window appears,
 * so that the list can show what the archive holds; an export asks for its file only after the
 * confirming button. The dialog closes on success alone, and exec clears the staging folder once
 * it has closed. Callbacks let the owner save its live state first, restart afterwards, or replace
 * the message and file dialogs.
 */
#include "ImportExportForm.h"

#include "SettingsArchive.h"

#include "app/dialogs/OpenSaveDialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

using namespace SettingsArchive;

TImportExportForm::TImportExportForm(QWidget* Parent, const QString& DataFolder, const QString& SettingsFile, TReadText Text)
    : QDialog(Parent), FDataFolder(DataFolder), FSettingsFile(SettingsFile), FText(std::move(Text)) {
    setObjectName(QStringLiteral("ImportExportForm"));
    setWindowTitle(QStringLiteral("Import/Export"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Import/Export items"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    layout->addWidget(ListBox1, 1);
    FFilling = true;
    // The row number is the item number: every later loop looks up item i as row i. Sorting the
    // list or inserting rows would export or import the wrong items.
    for (int i = 0; i < kItems; ++i) {
        const TItem& item = Item(i);
        auto* row = new QListWidgetItem(T("Options Customize", item.Key, QString::fromLatin1(item.Caption)), ListBox1);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // Every item starts checked but the one that would carry passwords and private keys.
        row->setCheckState(i == kSecretsItem ? Qt::Unchecked : Qt::Checked);
    }
    FFilling = false;
    connect(ListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem* I) { ItemChanged(ListBox1->row(I)); });
    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("Export"), QDialogButtonBox::AcceptRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        // A false result, whether from a failure or a cancelled file choice, leaves the window
        // open with its check marks, so the user can try again.
        if (FImport ? RunImport() : RunExport()) accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 380);
}

// An empty translation counts as missing, so a caption is not left blank by an incomplete language
// file.
QString TImportExportForm::T(const char* Section, const char* Key, const QString& Default) const {
    const QString t = FText ? FText(QLatin1String(Section), QLatin1String(Key), Default) : QString();
    return t.isEmpty() ? Default : t;
}

void TImportExportForm::Say(const QString& Text) {
    if (OnMessage) OnMessage(Text);
    else QMessageBox::warning(this, windowTitle(), Text);
}

// Anything but Yes, such as closing the box with Escape, is a No.
bool TImportExportForm::Ask(const QString& Text) {
    if (OnAsk) return OnAsk(Text);
    return QMessageBox::question(this, windowTitle(), Text) == QMessageBox::Yes;
}

void TImportExportForm::SetTexts() {
    setWindowTitle(T("Misc", FImport ? "184" : "185", FImport ? QStringLiteral("Import") : QStringLiteral("Export")));
    Label1->setText(T("Options Customize", FImport ? "208" : "207", QStringLiteral("Import/Export items")));
    btnOK->setText(T("Misc", FImport ? "551" : "550", FImport ? QStringLiteral("Import") : QStringLiteral("Export")));
    btnCancel->setText(T("Buttons", "101", QStringLiteral("Cancel")));
}

// itemChanged fires for changes made by code as well, so FFilling mutes the warning while rows are
// being filled. Imports need no warning, as nothing is written to an archive then.
void TImportExportForm::ItemChanged(int Row) {
    if (FFilling || FImport || Row != kSecretsItem) return;
    if (ListBox1->item(Row)->checkState() == Qt::Checked)
        Say(T("Messages", "ExportSecrets",
              QStringLiteral("The archive will hold the stored server passwords and private keys. It is made readable "
                             "for you only; keep it safe.")));
}

// An empty result means cancelled. Both callers then stop without a message.
QString TImportExportForm::Choose(bool Save, const QString& Proposed) {
    if (OnChooseArchive) return OnChooseArchive(Save, Proposed);
    TOpenSaveDialog& dlg = OpenSaveDialog();
    dlg.Init();
    dlg.Filter = T("Messages", "ZipFiles", QStringLiteral("ZIP file")) + QStringLiteral("|*.zip");
    dlg.SetDefaultExt(QStringLiteral(".zip"));
    dlg.FileName = Proposed;
    const bool ok = Save ? dlg.ExecuteSave(this, false) : dlg.ExecuteOpen(this, false, false, false);
    return ok ? dlg.FileName : QString();
}

// The texts are set before the import is prepared because the file choice and its error messages
// come up before this window does. If preparation fails the window is not shown, and setResult
// keeps result() in step with the returned value.
int TImportExportForm::exec() {
    SetTexts();
    if (FImport && !PrepareImport()) {
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    const int result = QDialog::exec();
    // Whatever happened, nothing of the settings stays in the staging folder.
    RemoveStaging(FDataFolder);
    return result;
}

bool TImportExportForm::RunExport() {
    QString error;
    // 1.
    if (!ResetStaging(FDataFolder, error)) {
        Say(T("Messages", "CannotWriteFile", QStringLiteral("This file could not be written:")) + u'\n' + error);
        return false;
    }
    // 2.
    QString archive = Choose(true, ProposedName(QDateTime::currentDateTime()));
    if (archive.isEmpty()) return false;
    archive = WithZipExtension(archive);
    // The check marks are copied once, after the file is chosen; the steps below and the stored
    // states work from this one copy.
    QList<bool> checked;
    for (int i = 0; i < kItems; ++i) checked << (ListBox1->item(i)->checkState() == Qt::Checked);
    // 3. Items 1 to 11, each after the main window's own step; 4. item 0 last (item 1 writes into the settings).
    auto cannot = [this](const QString& File) {
        // On failure the SettingsArchive calls leave the file concerned in error, which is shown
        // under the general message. Returning false lets the callers report and leave in one
        // statement.
        Say(T("Messages", "CannotWriteFile", QStringLiteral("This file could not be written:")) + u'\n' + File);
        return false;
    };
    for (int i = 1; i < kItems; ++i) {
        if (!checked[i]) continue;
        // These callbacks must run before ExportItem, which otherwise would stage what was last
        // saved and not the present state of the window. An unset callback is skipped.
        if (i == 1 && OnSaveLayouts) OnSaveLayouts();
        if (i == 3 && OnSaveRecentLists) OnSaveRecentLists();
        if (i == 7 && OnSaveClipTree) OnSaveClipTree();
        if (!ExportItem(i, FDataFolder, FSettingsFile, error)) return cannot(error);
    }
    if (checked[0]) {
        if (OnSaveSettings) OnSaveSettings();
        if (!ExportItem(0, FDataFolder, FSettingsFile, error)) return cannot(error);
    }
    // 5. - 6.
    if (!WriteStates(FDataFolder, checked, error)) return cannot(error);
    if (!Pack(FDataFolder, archive, checked[kSecretsItem], error)) return cannot(error);
    QThread::msleep(10);
    RemoveStaging(FDataFolder);
    // Set only once the archive is complete, so a failed or cancelled export leaves the earlier
    // value.
    FArchive = archive;
    // 7.
    if (OnShowArchive) OnShowArchive(archive);
    return true;
}

bool TImportExportForm::PrepareImport() {
    // 1.
    const QString archive = Choose(false, QString());
    if (archive.isEmpty()) return false;
    // 2. An unsafe or broken archive is refused whole; nothing of it stays.
    QString error;
    if (!Unpack(FDataFolder, archive, error)) {
        Say(T("Messages", "BadArchive", QStringLiteral("This archive cannot be imported:")) + u'\n' + error);
        return false;
    }
    // 3.
    QList<bool> states;
    if (!ReadStates(FDataFolder, states, error)) {
        RemoveStaging(FDataFolder);
        Say(T("Messages", "NoSettingsArchive", QStringLiteral("This archive holds no exported settings (_cbStates.txt):")) +
            u'\n' + archive);
        return false;
    }
    // Setting check states and flags fires itemChanged for the rows, hence the guard. The loop
    // relies on ReadStates having delivered an entry for each of the kItems rows.
    FFilling = true;
    for (int i = 0; i < kItems; ++i) {
        QListWidgetItem* row = ListBox1->item(i);
        row->setCheckState(states[i] ? Qt::Checked : Qt::Unchecked);
        // An item the archive lacks is greyed out as well as unchecked, so the user can drop items
        // from the import but not add ones without data.
        row->setFlags(states[i] ? (row->flags() | Qt::ItemIsEnabled) : (row->flags() & ~Qt::ItemIsEnabled));
    }
    FFilling = false;
    FArchive = archive;
    // 4.
    SetTexts();
    return true;
}

bool TImportExportForm::RunImport() {
    QString error;
    QList<bool> checked;
    for (int i = 0; i < kItems; ++i) {
        QListWidgetItem* row = ListBox1->item(i);
        // A disabled row counts as unchecked whatever its mark says.
        checked << ((row->flags() & Qt::ItemIsEnabled) && row->checkState() == Qt::Checked);
    }
    // Imported tools may name scripts that run on program events: asked before anything is copied.
    if (checked[0]) {
        const QStringList scripts = EventScripts(StagedItemsFile(FDataFolder));
        // The order of the three conditions carries the logic. Without scripts nothing is asked; a
        // Yes ends the test and keeps the events; a No runs DisableEventScripts on the staged
        // copy, and only its failure enters the block. A successful No goes on to import the
        // altered file, so this must stay ahead of the copying loop.
        if (!scripts.isEmpty() &&
            !Ask(T("Messages", "ImportEventScripts",
                   QStringLiteral("The imported tools run these scripts on program events (at start-up and others). "
                                  "Import them with their events? No imports the tools without them.")) +
                 QStringLiteral("\n\n") + scripts.join(u'\n')) &&
            !DisableEventScripts(StagedItemsFile(FDataFolder), error)) {
            Say(T("Messages", "CannotWriteFile", QStringLiteral("This file could not be written:")) + u'\n' + error);
            return false;
        }
    }
    // Items run in ascending order with the settings first, unlike the export. A failure at item 5
    // stops there: chosen items before it have already been imported, and later ones are
    // untouched.
    for (int i = 0; i < kItems; ++i) {
        if (!checked[i]) continue;
        if (!ImportItem(i, FDataFolder, FSettingsFile, error)) {
            // Stopped before the restart: the message names the file.
            Say(T("Messages", "CannotWriteFile", QStringLiteral("This file could not be written:")) + u'\n' + error);
            return false;
        }
    }
    // Cleared before the restart is requested, since the clean-up in exec comes only after the
    // dialog has closed.
    RemoveStaging(FDataFolder);
    if (OnRestart) OnRestart();
    return true;
}
