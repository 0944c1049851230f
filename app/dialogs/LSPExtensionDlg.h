// The extension entry of a language server: one or more extensions (".cpp;.c;.h") and the language id their
// documents are announced with. The opener reads both after OK; what is typed is taken as it stands.
#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TLSPExtensionForm : public QDialog {
public:
    explicit TLSPExtensionForm(QWidget* Parent = nullptr);

    QString Extensions() const;
    QString LanguageId() const;
    // The language ids the list offers, in their order.
    static const QStringList& LanguageIds();

    QFrame* Shape1 = nullptr;
    QWidget* scGPPanel2 = nullptr;
    QLabel *LabelExtensions = nullptr, *LabelId = nullptr;
    QLineEdit* txtExtension = nullptr;
    QComboBox* cboLangId = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
};
