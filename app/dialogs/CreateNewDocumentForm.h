// The New document... dialog: the new document's name, encoding (a fixed list, or any code page from the
// encoding chooser), byte-order mark, binary flag and line-break style.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What an entry of the encoding list stands for.
struct TExEncodingType {
    int FCodePage = 0;  // 0: the entry that opens the chooser
    bool FBOM = false;
    bool FASCII = false;  // a DOS code page: the document holds DOS characters
};

class TCreateNewDocumentForm : public QDialog {
public:
    using TReadText = std::function<QString(const QString& Section, const QString& Key, const QString& Default)>;
    explicit TCreateNewDocumentForm(const TReadText& ReadText = {}, QWidget* Parent = nullptr);

    // The encoding chooser: true on OK with its code page, byte-order mark and the name to list it under. Unset:
    // the chooser is not available and choosing its entry changes nothing.
    std::function<bool(int& CodePage, bool& UseBOM, QString& Name)> OnChooseEncoding;

    // What the dialog decides, read after OK.
    struct TResult {
        QString FileName;  // ".txt" added to a name without "."
        int CodePage = 0;
        bool Bom = false, Ascii = false, Binary = false;
        int FileType = 0;  // 1 LF, 2 CR, 0 CR LF (the settings may still choose)
    };
    TResult Result() const;
    TExEncodingType Entry(int Index) const;

    // The choices the dialog opens with: the entry of CodePage (8 or less: the ANSI code page; one not in the list
    // is put first), the byte-order mark and the line-break type (0 CR LF, 1 LF, 2 CR).
    void SetDefaults(int CodePage, bool Bom, int FileType);

    QFrame* Shape1 = nullptr;       // the content area
    QWidget* scGPPanel2 = nullptr;  // the button bar
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* EditName = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QCheckBox* CheckBoxBOM = nullptr;
    QCheckBox* CheckBoxBinary = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    // Runs the chooser for the last entry (the list's activation handler).
    void ComboBox1Select(int Index);

protected:
    void showEvent(QShowEvent* Event) override;

private:
    int FDefaultIndex = 0;  // the encoding entry chosen when the dialog shows
};
