// The user's language-server templates: lists them with a summary of the chosen one and adds, edits (through
// the server dialog in template mode) and deletes them; the template file is written after every change.
#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class TMemIniFile;
struct TLSPTemplate;

class TLSPTemplateForm : public QDialog {
public:
    explicit TLSPTemplateForm(QWidget* Parent = nullptr);
    ~TLSPTemplateForm() override;

    // The folder of LSPTemplates.ini, set before showing.
    QString FDataFolder;
    std::unique_ptr<TMemIniFile> FTemplateIni;

    QFrame* Shape1 = nullptr;
    QWidget* scGPPanel2 = nullptr;
    QLabel* LabelServerName = nullptr;
    QComboBox* cboTemplates = nullptr;
    QLabel* ElHTMLLabel1 = nullptr;
    QPushButton *btnAdd = nullptr, *btnEdit = nullptr, *btnDelete = nullptr, *btnClose = nullptr;

    void FillTemplateList();
    void ShowTemplateInfo(const QString& Name);
    // The summary of a template as the label shows it (values HTML-escaped).
    static QString TemplateInfoHtml(const TLSPTemplate& T);
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void UpdateButtons();
    bool FShownOnce = false;
};
