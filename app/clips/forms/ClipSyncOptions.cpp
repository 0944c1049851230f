/*
 * Builds the synchronisation options dialog in code and moves its values to and from an options
 * record. The constructor creates the controls and their connections, Fill copies a record into
 * them, and Store copies them back into a record. Between those two calls the edits live only in
 * the widgets, so a dialog that is dropped without Store changes nothing in the record. The folder
 * field also drives a hint that is re-evaluated on each text change.
 */
#include "ClipSyncOptions.h"

#include "app/dialogs/OpenSaveDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

// The controls are created with the dialog or one of its group boxes as parent, so Qt deletes them
// with the dialog and the public pointers must not be used after that. The controls start with
// Qt's defaults; the caller has to run Fill to show real settings.
TClipSyncOptionsForm::TClipSyncOptionsForm(const TClipText& Text, QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("ClipSyncOptionsForm"));
    // Looks up a caption by section and key. Without a reader the default is used, decoded as
    // UTF-8, so a default may contain non-ASCII characters.
    auto tx = [&](const char* S, const char* K, const char* D) {
        return Text ? Text(QLatin1String(S), QLatin1String(K), QString::fromUtf8(D)) : QString::fromUtf8(D);
    };
    setWindowTitle(tx("Misc", "23113", "Clip synchronisation"));
    auto* top = new QVBoxLayout(this);
    top->addWidget(new QLabel(tx("Misc", "23110", "Sync folder"), this));
    auto* folderRow = new QHBoxLayout;
    txtFolder = new QLineEdit(this);
    txtFolder->setObjectName(QStringLiteral("txtFolder"));
    txtFolder->setPlaceholderText(tx("Misc", "411", "Select a folder"));
    btnFolder = new QPushButton(QStringLiteral("..."), this);
    btnFolder->setObjectName(QStringLiteral("btnFolder"));
    // Keeps the button narrow: the width of its text in the current font plus 24 pixels for the
    // frame, so it follows larger fonts.
    btnFolder->setMaximumWidth(btnFolder->fontMetrics().horizontalAdvance(btnFolder->text()) + 24);
    folderRow->addWidget(txtFolder, 1);
    folderRow->addWidget(btnFolder);
    top->addLayout(folderRow);
    lblFolderOff = new QLabel(tx("Misc", "23114", "Synchronisation stays off until the sync folder is set and exists."), this);
    lblFolderOff->setObjectName(QStringLiteral("lblFolderOff"));
    lblFolderOff->setWordWrap(true);
    top->addWidget(lblFolderOff);

    // The four captions are read once and shared by the manual and the automatic check boxes,
    // which keeps both groups worded alike. The two groups set separate permissions, though:
    // Manual fields in one case, Allow fields in the other.
    const QString add = tx("Misc", "23105", "Add items"), del = tx("Misc", "23106", "Delete items"),
                  edit = tx("Misc", "23107", "Edit items"), save = tx("Misc", "23108", "Save changes");
    auto* manual = new QGroupBox(tx("Misc", "23104", "Manual sync options"), this);
    auto* ml = new QGridLayout(manual);
    cbManualAdd = new QCheckBox(add, manual);
    cbManualEdit = new QCheckBox(edit, manual);
    cbManualDelete = new QCheckBox(del, manual);
    cbManualSave = new QCheckBox(save, manual);
    ml->addWidget(cbManualAdd, 0, 0);
    ml->addWidget(cbManualEdit, 0, 1);
    ml->addWidget(cbManualDelete, 1, 0);
    ml->addWidget(cbManualSave, 1, 1);
    top->addWidget(manual);

    auto* autoBox = new QGroupBox(tx("Misc", "23111", "Auto sync options"), this);
    auto* al = new QVBoxLayout(autoBox);
    auto* which = new QGroupBox(tx("Misc", "8433", "Synchronize"), autoBox);
    auto* wl = new QHBoxLayout(which);
    rbSyncAll = new QRadioButton(tx("Misc", "23103", "All"), which);
    rbSyncClips = new QRadioButton(tx("Misc", "23102", "Clips"), which);
    rbSyncAbbreviations = new QRadioButton(tx("Misc", "23101", "Abbreviations"), which);
    // The group makes the three buttons exclusive, so at most one is checked. Store depends on
    // this when it turns the choice into two flags.
    auto* group = new QButtonGroup(this);
    for (QRadioButton* r : {rbSyncAll, rbSyncClips, rbSyncAbbreviations}) {
        group->addButton(r);
        wl->addWidget(r);
    }
    al->addWidget(which);
    auto* every = new QHBoxLayout;
    SpinEditChange = new QSpinBox(autoBox);
    SpinEditChange->setObjectName(QStringLiteral("SpinEditChange"));
    // The range also limits what Fill can show: a stored time of 0 is clamped to 1 and 5000 to
    // 1000, and Store then writes the clamped number back.
    SpinEditChange->setRange(1, 1000);
    every->addWidget(new QLabel(tx("Misc", "23109", "Check for changes every"), autoBox));
    every->addWidget(SpinEditChange);
    every->addWidget(new QLabel(tx("Misc", "23112", "minutes"), autoBox));
    every->addStretch();
    al->addLayout(every);
    auto* al2 = new QGridLayout;
    cbAllowAdd = new QCheckBox(add, autoBox);
    cbAllowEdit = new QCheckBox(edit, autoBox);
    cbAllowDelete = new QCheckBox(del, autoBox);
    cbAllowSaving = new QCheckBox(save, autoBox);
    al2->addWidget(cbAllowAdd, 0, 0);
    al2->addWidget(cbAllowEdit, 0, 1);
    al2->addWidget(cbAllowDelete, 1, 0);
    al2->addWidget(cbAllowSaving, 1, 1);
    al->addLayout(al2);
    top->addWidget(autoBox);

    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(tx("Buttons", "100", "OK"), QDialogButtonBox::AcceptRole);
    btnCancel = buttons->addButton(tx("Buttons", "101", "Cancel"), QDialogButtonBox::RejectRole);
    btnOK->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    top->addWidget(buttons);

    // A set OnSelectFolder replaces the real dialog. The field is changed only on success, so a
    // cancelled choice keeps the typed folder; setText then refreshes the hint through
    // textChanged.
    connect(btnFolder, &QPushButton::clicked, this, [this, tx] {
        QString folder;
        const bool ok = OnSelectFolder ? OnSelectFolder(folder)
                                       : TOpenSaveDialog::SelectFolder(this, tx("Misc", "411", "Select a folder"), folder);
        if (ok) txtFolder->setText(folder);
    });
    connect(txtFolder, &QLineEdit::textChanged, this, &TClipSyncOptionsForm::UpdateFolderHint);
    // No textChanged has fired yet for the empty field, so the hint's first state has to be set by
    // hand.
    UpdateFolderHint();
}

// Takes its answer from Clips::SyncFolderUsable rather than testing the folder here, so the rule
// for a usable folder stays in one place. The hint only informs; OK stays enabled whatever it
// says.
void TClipSyncOptionsForm::UpdateFolderHint() { lblFolderOff->setVisible(!Clips::SyncFolderUsable(txtFolder->text())); }

// Shows a record in the controls without keeping a reference to it. The order of the assignments
// does not matter, as no control here changes another option.
void TClipSyncOptionsForm::Fill(const Clips::TClipSyncOptions& O) {
    txtFolder->setText(O.FSyncFolder);
    cbManualAdd->setChecked(O.FManualAdd);
    cbManualEdit->setChecked(O.FManualEdit);
    cbManualDelete->setChecked(O.FManualDelete);
    cbManualSave->setChecked(O.FManualSave);
    // Two flags become one choice: both set select All, a single one selects its own button. With
    // neither set no button is touched, so a new dialog shows none checked and Store returns both
    // flags as false.
    if (O.FSyncClips && O.FSyncAbreviations) rbSyncAll->setChecked(true);
    else if (O.FSyncClips) rbSyncClips->setChecked(true);
    else if (O.FSyncAbreviations) rbSyncAbbreviations->setChecked(true);
    SpinEditChange->setValue(O.FCheckSyncFolderTime);
    cbAllowAdd->setChecked(O.FAllowAdd);
    cbAllowEdit->setChecked(O.FAllowEdit);
    cbAllowDelete->setChecked(O.FAllowDelete);
    cbAllowSaving->setChecked(O.FAllowSave);
    // Needed even though setText was called above: an unchanged text emits no textChanged, while
    // the folder on disk may have appeared or vanished since the last check.
    UpdateFolderHint();
}

// Overwrites the fields that Fill reads, whether or not the user changed them. It does not look at
// the dialog's result, so the caller must call it only after an accepted run.
void TClipSyncOptionsForm::Store(Clips::TClipSyncOptions& O) const {
    // Blanks around a pasted path are removed here, so the stored folder can differ from the text
    // in the field.
    O.FSyncFolder = txtFolder->text().trimmed();
    O.FManualAdd = cbManualAdd->isChecked();
    O.FManualEdit = cbManualEdit->isChecked();
    O.FManualDelete = cbManualDelete->isChecked();
    O.FManualSave = cbManualSave->isChecked();
    // All counts for both libraries. All gives true and true, Clips alone gives false here and
    // true for FSyncClips, and no checked button gives false twice.
    O.FSyncAbreviations = rbSyncAll->isChecked() || rbSyncAbbreviations->isChecked();
    O.FSyncClips = rbSyncAll->isChecked() || rbSyncClips->isChecked();
    O.FCheckSyncFolderTime = SpinEditChange->value();
    O.FAllowAdd = cbAllowAdd->isChecked();
    O.FAllowEdit = cbAllowEdit->isChecked();
    O.FAllowDelete = cbAllowDelete->isChecked();
    O.FAllowSave = cbAllowSaving->isChecked();
}
