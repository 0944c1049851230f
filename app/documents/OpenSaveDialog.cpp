// The open/save dialog over Qt's file dialog.
#include "OpenSaveDialog.h"

#include "common/unitCharsetMap.h"
#include "platform/AnsiCodePage.h"

#include <algorithm>
#include <iterator>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

// One dialog object, created on first use, runs the open and save dialogs and carries settings in
// and results out through its public fields. A caller sets the fields, runs one of the Execute
// methods and reads the fields back only when it returned true. The template variants wrap the
// ordinary ones, changing the start folder and raising a flag for the time of the call. Values
// stay from one call to the next, so a caller that wants fresh ones calls Init first.
TOpenSaveDialog& OpenSaveDialog() {
    static TOpenSaveDialog d;
    return d;
}

// Filter and TemplatesFolder survive this reset as InitialDir does, so a caller that needs another
// filter has to set it itself.
void TOpenSaveDialog::Init() {
    FileName.clear();
    Files.clear();
    DefaultExt.clear();
    Title.clear();
    // Index and code page belong together: 0 (automatic) pairs with 50001 in the table at the end
    // of ExecuteOpen.
    EncodingIndex = 0;
    CodePage = 50001;
    UnicodeBOM = Binary = ReadOnly = false;
    AddToMRU = true;
}

bool TOpenSaveDialog::ExecuteSave(QWidget* Parent) { return ExecuteSave(Parent, false); }

bool TOpenSaveDialog::ExecuteOpenTemplate(QWidget* Parent) {
    if (!TemplatesFolder.isEmpty()) {
        QDir().mkpath(TemplatesFolder);
        InitialDir = TemplatesFolder;
    }
    // The flag has to be up before the call, because the test hook runs inside ExecuteOpen and
    // reads it there.
    Template = true;
    const bool ok = ExecuteOpen(Parent, false, true, true);
    Template = false;
    return ok;
}

bool TOpenSaveDialog::ExecuteSaveTemplate(QWidget* Parent) {
    if (!TemplatesFolder.isEmpty()) {
        QDir().mkpath(TemplatesFolder);
        InitialDir = TemplatesFolder;
    }
    Template = true;
    const bool ok = ExecuteSave(Parent, true);
    Template = false;
    return ok;
}

bool TOpenSaveDialog::ExecuteSave(QWidget* Parent, bool Text) {
    Saving = true;
    // Saving is set before the hook runs so that the hook can tell which dialog it answers. Its
    // result is returned directly, and the fields are then whatever the hook wrote.
    if (TestAnswer) return TestAnswer(*this);
    QFileDialog dlg(Parent, Title.isEmpty() ? QStringLiteral("Save As") : Title, InitialDir,
                    Filter.isEmpty() ? QStringLiteral("All files (*)") : Filter);
    dlg.setObjectName(QStringLiteral("SaveDialog"));
    // This has to come before the layout is asked for below: the grid belongs to Qt's own dialog,
    // and a native one would offer no place for extra widgets.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    QString ext = DefaultExt;
    // DefaultExt may be given as ".txt" or "txt"; both end up as the suffix "txt".
    if (ext.startsWith(u'.')) ext.remove(0, 1);
    if (!ext.isEmpty()) dlg.setDefaultSuffix(ext);
    if (!FileName.isEmpty()) dlg.selectFile(FileName);
    QComboBox* encodings = nullptr;
    QCheckBox* bom = nullptr;
    // If the layout is no grid, or no encoding choice is wanted, the pointers stay null and the
    // dialog runs without the extra row. The widgets are children of dlg and are deleted with it,
    // so they must be read before this method returns.
    if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout()); grid && Text) {
        const int row = grid->rowCount();
        encodings = new QComboBox(&dlg);
        encodings->setObjectName(QStringLiteral("EncodingCombo"));
        const int ansi = AnsiCodePage::SystemAnsiCodePage();
        // The pages and the names are parallel arrays; an entry added to one needs its partner in
        // the other and a new bound in the loop below.
        const int pages[] = {ansi, 65001, 1200, 1201};
        const QString names[] = {QStringLiteral("ANSI (%1)").arg(ansi), QStringLiteral("UTF-8"), QStringLiteral("UTF-16"),
                                 QStringLiteral("UTF-16 Big Endian")};
        // The document's own 8-bit code page stays the first choice.
        if (std::find(std::begin(pages), std::end(pages), CodePage) == std::end(pages) && CodePage > 0 &&
            CodePage != 50001)
            encodings->addItem(unitCharsetMap::CodePageToName(CodePage), CodePage);
        for (int i = 0; i < 4; ++i) encodings->addItem(names[i], pages[i]);
        // Each entry carries its code page as data, so an extra first entry shifts no meaning.
        // With 50001 nothing is added and findData gives -1, which selects the first entry, ANSI.
        const int at = encodings->findData(CodePage);
        encodings->setCurrentIndex(at < 0 ? 0 : at);
        bom = new QCheckBox(QStringLiteral("&BOM"), &dlg);
        bom->setObjectName(QStringLiteral("BomCheck"));
        bom->setChecked(UnicodeBOM);
        auto* label = new QLabel(QStringLiteral("&Encoding:"), &dlg);
        label->setBuddy(encodings);
        grid->addWidget(label, row, 0);
        grid->addWidget(encodings, row, 1);
        grid->addWidget(bom, row + 1, 1);
    }
    // Cancelling returns before any result field is written, so FileName, CodePage and the start
    // folder keep their values.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    FileName = dlg.selectedFiles().first();
    InitialDir = dlg.directory().absolutePath();
    // The check box is created together with the list, so testing the list covers both. Without
    // them the code page and the mark setting stay as the caller set them.
    if (encodings) {
        CodePage = encodings->currentData().toInt();
        UnicodeBOM = bom->isChecked();
    }
    return true;
}

// The unnamed second parameter has no effect. With MultiSelect several existing files may be
// chosen, and FileName is then the first of Files.
bool TOpenSaveDialog::ExecuteOpen(QWidget* Parent, bool, bool MultiSelect, bool EncodingChoice) {
    Saving = false;
    if (TestAnswer) return TestAnswer(*this);
    QFileDialog dlg(Parent, Title.isEmpty() ? QStringLiteral("Open") : Title, InitialDir,
                    Filter.isEmpty() ? QStringLiteral("All files (*)") : Filter);
    dlg.setObjectName(QStringLiteral("OpenDialog"));
    // Qt's own dialog, so that the encoding list can sit in it.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setFileMode(MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    QComboBox* encodings = nullptr;
    QCheckBox* readOnly = nullptr;
    QCheckBox* binary = nullptr;
    QCheckBox* recent = nullptr;
    if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout()); grid && EncodingChoice) {
        const int row = grid->rowCount();
        encodings = new QComboBox(&dlg);
        encodings->setObjectName(QStringLiteral("EncodingCombo"));
        encodings->addItems({QStringLiteral("Auto-Detect"),
                             QStringLiteral("ANSI (%1)").arg(AnsiCodePage::SystemAnsiCodePage()),
                             QStringLiteral("UTF-8"), QStringLiteral("UTF-16"), QStringLiteral("UTF-16 Big Endian")});
        // The order of the entries is the meaning of EncodingIndex and has to match the pages
        // table below.
        encodings->setCurrentIndex(EncodingIndex);
        readOnly = new QCheckBox(QStringLiteral("Open as &read-only"), &dlg);
        readOnly->setObjectName(QStringLiteral("ReadOnlyCheck"));
        readOnly->setChecked(ReadOnly);
        binary = new QCheckBox(QStringLiteral("Open as &binary"), &dlg);
        binary->setObjectName(QStringLiteral("BinaryCheck"));
        binary->setChecked(Binary);
        recent = new QCheckBox(QStringLiteral("Add to the recent &list"), &dlg);
        recent->setObjectName(QStringLiteral("RecentCheck"));
        recent->setChecked(AddToMRU);
        auto* label = new QLabel(QStringLiteral("&Encoding:"), &dlg);
        label->setBuddy(encodings);
        grid->addWidget(label, row, 0);
        grid->addWidget(encodings, row, 1);
        grid->addWidget(readOnly, row + 1, 1);
        grid->addWidget(binary, row + 2, 1);
        grid->addWidget(recent, row + 3, 1);
    }
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    Files = dlg.selectedFiles();
    FileName = Files.first();
    InitialDir = dlg.directory().absolutePath();
    // Without the encoding choice these results fall back to fixed values, whatever was set
    // before: automatic, not read-only, not binary, added to the recent list.
    EncodingIndex = encodings ? encodings->currentIndex() : 0;
    ReadOnly = readOnly && readOnly->isChecked();
    Binary = binary && binary->isChecked();
    AddToMRU = !recent || recent->isChecked();
    // The 0 in slot 1 is a placeholder that is not handed out, because the ANSI page is known only
    // at run time and is asked for below. Index 3 gives 1200.
    static const int pages[] = {50001, 0, 65001, 1200, 1201};
    CodePage = EncodingIndex == 1 ? AnsiCodePage::SystemAnsiCodePage() : pages[EncodingIndex];
    return true;
}
