// The open/save dialog over Qt's file dialog.
#include "OpenSaveDialog.h"

#include "platform/AnsiCodePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

TOpenSaveDialog& OpenSaveDialog() {
    static TOpenSaveDialog d;
    return d;
}

void TOpenSaveDialog::Init() {
    FileName.clear();
    Files.clear();
    DefaultExt.clear();
    Title.clear();
    EncodingIndex = 0;
    CodePage = 50001;
    UnicodeBOM = Binary = ReadOnly = false;
    AddToMRU = true;
}

bool TOpenSaveDialog::ExecuteSave(QWidget* Parent) {
    Saving = true;
    if (TestAnswer) return TestAnswer(*this);
    QFileDialog dlg(Parent, Title.isEmpty() ? QStringLiteral("Save As") : Title, InitialDir,
                    Filter.isEmpty() ? QStringLiteral("All files (*)") : Filter);
    dlg.setObjectName(QStringLiteral("SaveDialog"));
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    QString ext = DefaultExt;
    if (ext.startsWith(u'.')) ext.remove(0, 1);
    if (!ext.isEmpty()) dlg.setDefaultSuffix(ext);
    if (!FileName.isEmpty()) dlg.selectFile(FileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    FileName = dlg.selectedFiles().first();
    InitialDir = dlg.directory().absolutePath();
    return true;
}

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
    if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout()); grid && EncodingChoice) {
        const int row = grid->rowCount();
        encodings = new QComboBox(&dlg);
        encodings->setObjectName(QStringLiteral("EncodingCombo"));
        encodings->addItems({QStringLiteral("Auto-Detect"),
                             QStringLiteral("ANSI (%1)").arg(AnsiCodePage::SystemAnsiCodePage()),
                             QStringLiteral("UTF-8"), QStringLiteral("UTF-16"), QStringLiteral("UTF-16 Big Endian")});
        encodings->setCurrentIndex(EncodingIndex);
        readOnly = new QCheckBox(QStringLiteral("Open as &read-only"), &dlg);
        readOnly->setChecked(ReadOnly);
        grid->addWidget(new QLabel(QStringLiteral("&Encoding:"), &dlg), row, 0);
        grid->addWidget(encodings, row, 1);
        grid->addWidget(readOnly, row + 1, 1);
    }
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    Files = dlg.selectedFiles();
    FileName = Files.first();
    InitialDir = dlg.directory().absolutePath();
    EncodingIndex = encodings ? encodings->currentIndex() : 0;
    ReadOnly = readOnly && readOnly->isChecked();
    static const int pages[] = {50001, 0, 65001, 1200, 1201};
    CodePage = EncodingIndex == 1 ? AnsiCodePage::SystemAnsiCodePage() : pages[EncodingIndex];
    return true;
}
