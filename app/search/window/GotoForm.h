// The go-to dialog of a separate document window: moves the caret of the one editor it is given (never the active
// one) to a line and column or a byte address, to an outline entry picked from a filtered list, or to a marked
// line. Three pages chosen by radio buttons; the page used last ([Search] GotoType) opens next time. Made, shown
// modally and freed by its opener; it reads both lists once, when it is shown.
#pragma once

#include "SearchModalForm.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListView;
class QListWidget;
class QPushButton;
class QRadioButton;
class TFunctionFilterModel;
class TGotoLineEdit;
class TQvMemo;

class TGotoForm : public QDialog {
public:
    explicit TGotoForm(ISearchWindowHost& Host, QWidget* Parent = nullptr);
    ~TGotoForm() override;

    // The editor the dialog acts on.
    TQvMemo* FMemo = nullptr;
    // Above 0: hex mode (the line box takes an address).
    int HexViewMode() const { return FHexViewMode; }
    void SetHexViewMode(int Value) { FHexViewMode = Value; }
    // The whole outline, sorted by its text ignoring case.
    const QList<TFunctionListEntry>& FunctionList() const;

    // Enables the controls of the page (0 Functions, 1 Line, 2 Bookmark) and focuses it.
    void ChoosePage(int Page);
    int Page() const;
    // Closes the dialog, then goes where the chosen page says.
    void btnGotoClick();

    QRadioButton *rbFunctions, *rbLine, *rbBookmark;
    QLineEdit* EditFind;
    QListView* ListBoxFunctions;
    TFunctionFilterModel* FunctionModel;
    TGotoLineEdit* txtGotoLine;
    QCheckBox* cbExtendSelection;
    QListWidget* ListBoxBookmarks;
    QPushButton* btnGoto;

protected:
    void showEvent(QShowEvent* Event) override;
    void done(int Result) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FormShow();
    void SetLanguage();
    void UpdateGoButton();
    void Filter(const QString& Text);
    int FunctionRow() const;
    void SetFunctionRow(int Row);
    QString Lang(const char* Section, const char* Key, const char* Default = "") const;

    ISearchWindowHost& FHost;
    int FHexViewMode = 0;
    bool FShown = false;
};
