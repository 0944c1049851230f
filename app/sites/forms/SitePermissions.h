// The permissions dialog of the site trees: nine boxes (read, write, execute for owner, group, public) and a
// field of up to three octal digits, kept in step. The caller sets PermissionsNr and the caption (the entry's
// path), shows it, and after OK reads PermissionsNr; Cancel leaves the caller's number alone.
#pragma once

#include <QDialog>
#include <QLineEdit>

#include <functional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

// Takes the digits 0-7 only; a pasted text that is no number is refused with a message and changes nothing.
class TPermissionsEdit : public QLineEdit {
public:
    explicit TPermissionsEdit(QWidget* Parent = nullptr);
    // The refusal (tests answer it); default: the program's error box.
    std::function<void(const QString& Text)> ShowMessage;
    void PasteChecked();

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
};

class TSitePermissionsForm : public QDialog {
public:
    explicit TSitePermissionsForm(QWidget* Parent = nullptr);

    int PermissionsNr = 0;
    // The caller's caption (the entry's path), shown after the dialog's own title and " - ".
    QString CallerCaption;

    TPermissionsEdit* txtNumeric;
    QLabel* lblNumeric;
    QGroupBox *gbOwner, *gbGroup, *gbPublic;
    QCheckBox *cbOwnerRead, *cbOwnerWrite, *cbOwnerExecute;
    QCheckBox *cbGroupRead, *cbGroupWrite, *cbGroupExecute;
    QCheckBox *cbWorldRead, *cbWorldWrite, *cbWorldExecute;
    QFrame* Shape1;
    QWidget* scGPPanel2;
    QPushButton *btnOk, *btnCancel;

    // The boxes from a number (digits from the right: others, group, owner).
    void SetBoxes(int Number);
    // The number of the checked boxes.
    int BoxesNumber() const;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void BoxClick();
    void txtNumericChange(const QString& Text);
    bool FSetPermissions = false;
};
