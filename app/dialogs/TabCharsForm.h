// The warning that Tab characters were replaced while a file was loaded: how many, in how many lines, and a box
// to stop showing it.
#pragma once

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

class TTabCharsForm : public QDialog {
public:
    explicit TTabCharsForm(QWidget* Parent = nullptr);

    QFrame* Shape1 = nullptr;
    QFrame* Shape2 = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* lblHead = nullptr;
    QLabel* lblTabs = nullptr;
    QLabel* lblLines = nullptr;
    QLabel* lblTabNr = nullptr;   // set by the caller
    QLabel* lblLineNr = nullptr;  // set by the caller
    QCheckBox* cbDontShow = nullptr;
    QPushButton* btnOk = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
};
