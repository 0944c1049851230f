// The "Script is running" box: shown while a run lasts from 3 seconds on, with Abort (halts) and Close (the run
// goes on and the box stays away for it).
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

class TScriptRunningForm : public QDialog {
    Q_OBJECT
public:
    using TText = std::function<QString(const QString& Section, const QString& Key, const QString& Default)>;
    TScriptRunningForm(QWidget* Owner, TText Text);
    QString FScriptName;
    QLabel* Label1 = nullptr;
    QPushButton* btnHalt = nullptr;
    QPushButton* btnClose = nullptr;
    std::function<void()> OnHalt, OnClose;

protected:
    void showEvent(QShowEvent* e) override;

private:
    TText FText;
};
