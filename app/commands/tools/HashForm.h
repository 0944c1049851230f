// The hash generator: the digest of a text (as UTF-8) or of a file's bytes with one of eleven algorithms, in
// upper-case hexadecimal. At most one algorithm button is down; none down gives no result. Copy puts the result on
// the clipboard, Paste (Enter) does too and closes with OK so that the command writes it in place of the
// selection.
#pragma once

#include "ToolDialogs.h"
#include "HashDigests.h"

#include <QByteArray>
#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QToolButton;

class THashForm : public QDialog {
public:
    enum { CopyResult = 2 };
    THashForm(const TToolText& Text, QWidget* Parent = nullptr);

    QLineEdit* scEdit1 = nullptr;
    QToolButton* btnOpenFile = nullptr;
    QToolButton* Buttons[kHashKindCount] {};  // cbSHA1 ... cbCRC32, in the order of THashKind
    QPlainTextEdit* scMemo1 = nullptr;
    QPushButton* btnPaste = nullptr;
    QPushButton* btnCopy = nullptr;
    QPushButton* btnClose = nullptr;

    // A file larger than this is not held in memory: it is hashed from the disk on each change of algorithm.
    qint64 FMemoryLimit = qint64(256) << 20;
    // The file-open dialog (empty: cancelled); a file that cannot be read is reported through OnMessage.
    std::function<QString()> OnChooseFile;
    std::function<void(const QString&)> OnMessage;
    std::function<void(const QString&)> OnCopy;

    // The text to hash at opening (the selection with its own line breaks); computes when it is not empty.
    void SetSourceText(const QString& Text);
    QString ResultText() const;
    // The file as chosen through the open button.
    void ChooseFile(const QString& Path);
    void ComputeResult();
    bool HasFile() const { return FHasFile; }

private:
    void AlgorithmClicked(int Index);
    QString FText;          // the text of the edit, kept apart: a one-line edit cannot hold line breaks
    QByteArray FFileBytes;  // the chosen file's content while it fits the limit
    QString FFilePath;      // the chosen file (also when only its path is kept)
    bool FHasFile = false;
    bool FInMemory = false;
};
