// The choice among the code pages detected for a file whose encoding is uncertain: one row per candidate with
// the share of the text it covers and the detector's confidence.
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QTreeWidget;

class TAutoDetectForm : public QDialog {
public:
    explicit TAutoDetectForm(QWidget* Parent = nullptr);

    // Candidate lines "name|percent#confidence", in order. A line without "|" is a name alone; after "|" the
    // two further columns come only from a rest holding "#".
    void FillList(const QStringList& Lines);

    QString FEncodingName;  // the name of the row selected last
    QString FFileName;      // shown in the caption

    QLabel* TntLabel1 = nullptr;
    QTreeWidget* TntListView1 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
};
