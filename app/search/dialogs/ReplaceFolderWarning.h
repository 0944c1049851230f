// The warning before a replace over folder trees or a project: go on, build a preview instead, or cancel.
#pragma once

#include "SearchDialogLook.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class TReplaceFolderWarningForm : public QDialog {
public:
    enum { mrOk = 1, mrPreview = 6, mrCancel = 2 };

    explicit TReplaceFolderWarningForm(const TSearchDialogLook& Look, QWidget* Parent = nullptr);

    QString Folder() const { return FFolder; }
    void SetFolder(const QString& Value) { FFolder = Value; }
    QString Project() const { return FProject; }
    void SetProject(const QString& Value) { FProject = Value; }
    // The message as the language gives it, with its "\r\n\r\n" before the folder or project.
    QString MessageText() const { return FMessage; }

    QLabel* Label1;
    QCheckBox* cbShowWarning;
    QPushButton *btnPreview, *btnOk, *btnCancel;

    void reject() override { done(mrCancel); }

protected:
    void showEvent(QShowEvent* Event) override;

private:
    TSearchDialogLook FLook;
    TSearchDialogBody* FBody;
    QString FFolder, FProject, FMessage;
};
