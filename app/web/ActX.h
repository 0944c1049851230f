// The object dialog: an object element for a registered control, with its class identifier, an optional code
// base, alignment and size. This system has no registry of such controls: the class records come from a
// provider that answers none unless one is set (tests set one), and the list is then empty.
#pragma once

#include "HtmlDlgFrame.h"

#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

// One class key as a registry would hold it: its name (the identifier in braces), its default value, whether
// it has a "Control" subkey, and the default values of its ProgID, Version, InprocServer32 and LocalServer32.
struct TRegClassRecord {
    QString Key, Default;
    bool HasControl = false;
    QString ProgID, Version, InprocServer32, LocalServer32;
};

struct TRegType {
    QString ID, CSLID, ProgID, Version, Path;
};

// The listed controls: classes with a "Control" subkey and a description, sorted by description; the path is
// the in-process server's, else the local server's.
QList<TRegType> ActiveXControls(const QList<TRegClassRecord>& Records);
QString BuildActiveXObject(const QString& Id, const QString& ClassId, const QString& CodeBase, const QString& Align,
                           const QString& Width, const QString& Height);

class TActiveXForm : public THtmlDlgFrame {
    Q_OBJECT
public:
    TActiveXForm();
    // The class records of the machine; unset: none.
    static inline std::function<QList<TRegClassRecord>()> ClassRecords;
    void ListClick(int Row);
    void accept() override;
    QString FText;

    QListWidget* ListBox1 = nullptr;
    QLabel *lblID = nullptr, *lblCLSID = nullptr, *lblProgID = nullptr, *lblCodeBase = nullptr;
    QLineEdit *txtWidth = nullptr, *txtHeight = nullptr;
    QComboBox *cbCodeBase = nullptr, *cbAlign = nullptr;
    QList<TRegType> FTypes;

protected:
    void FormShow() override;
};
