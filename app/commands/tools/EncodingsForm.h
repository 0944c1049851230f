// The encoding chooser: one encoding of the program's list (without "Auto-Detect") and whether to write a
// byte-order mark. It serves Format > To Character Set > More..., File > Reopen with Encoding > More... and the
// new-document dialog; the caller shows it modally and reads CodePage() and UseBOM() after OK.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

class TEncodingsForm : public QDialog {
public:
    using TReadText = std::function<QString(const QString& Section, const QString& Key, const QString& Default)>;
    explicit TEncodingsForm(const TReadText& ReadText = {}, QWidget* Parent = nullptr);

    // Set when the form closes (OK or Cancel): the shown entry's code page (the ANSI code page for an unknown
    // name) and the box's state.
    int CodePage() const { return FCodePage; }
    bool UseBOM() const { return FUseBOM; }
    // The box's state before the form is shown.
    void SetUseBOM(bool Value);
    // The shown entry's name.
    QString EncodingName() const;
    // Selects the entry of a code page (false when the list has none).
    bool SelectCodePage(int CodePage);

    QGroupBox* TntGroupBox1 = nullptr;
    QComboBox* cboEncodingsTo = nullptr;
    QCheckBox* cbBOM = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    void done(int Result) override;

private:
    void cboEncodingsToChange(int Index);
    int FCodePage = 0;
    bool FUseBOM = false;
};
