// The regular-expression workbench: a separate window in which a pattern is tried on a sample text. Find shows
// the first match and its groups, Find Next steps on, Replace shows the sample with every match replaced, List
// gives the replacement of every match one per line. The replacement pattern takes the program's placeholders
// ($Count, $DateTime, $Date, $Time) in its literal parts besides the group references. On the left the expression
// library: named sets of sample, find and replace pattern in "<data folder>/Data/Expressions.XML".
#pragma once

#include "app/search/PerlRegEx.h"
#include "app/search/dialogs/ExpressionDialogsHost.h"

#include <QDateTime>
#include <QHash>
#include <QPalette>
#include <QIcon>
#include <QPointer>
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
struct TSavedExpression;

// What the workbench takes from the program.
class IRegExWorkbenchHost {
public:
    virtual ~IRegExWorkbenchHost() = default;
    virtual TSearchDialogLook Look() const = 0;
    virtual QString DataFolder() const = 0;
    // An image of the main window's toolbar image list.
    virtual QIcon Image(int Index) const = 0;
    // The program's open dialog; true with Choice.FileName the chosen file.
    virtual bool OpenFile(TFileChoice& Choice) = 0;
    // The text of a file as the program loads it; false when it cannot be read.
    virtual bool LoadText(const QString& FileName, QString& Text);
    // The program's input box without a caption; true with Value on OK.
    virtual bool InputBox(const QString& Prompt, QString& Value) = 0;
    // The program's message box with Yes and No; true on Yes.
    virtual bool AskYesNo(const QString& Text) = 0;
    virtual void ShowHelp() = 0;
    // After the window closed (it deletes itself afterwards).
    virtual void Closed() {}
    virtual QDateTime Now() const { return QDateTime::currentDateTime(); }
};

class TRegExWorkbenchForm : public QWidget {
    Q_OBJECT
public:
    // A window of its own (own taskbar entry), owned by Owner, deleted when closed.
    TRegExWorkbenchForm(IRegExWorkbenchHost& Host, QWidget* Owner);
    ~TRegExWorkbenchForm() override;

    // ---- the operations (the buttons)
    void Find();
    void FindNext();
    void Replace();
    void List();
    void SelectResultRow(int Row);
    void CaretLabelClicked();
    void LoadTextFile();
    // ---- the library
    void LoadLibrary();
    void NewExpression();
    void AddExpression();
    void SaveExpression();
    void DeleteExpression();
    void SelectEntry(QTreeWidgetItem* Item);
    QTreeWidgetItem* LibraryRoot() const { return FRoot; }
    QString LibraryFile() const;

    // ---- the parts (named as the program's other windows name them)
    TPerlRegEx PerlRegEx;
    int ReplacementCount = 0;
    bool Matching = false;
    QPlainTextEdit* MemoSubject = nullptr;
    QPlainTextEdit* memoMatchPattern = nullptr;
    QPlainTextEdit* memoFormatPattern = nullptr;
    QPlainTextEdit* memoReplaceResult = nullptr;
    class TListResultView* memoListResult = nullptr;
    QLineEdit* edtStartOffset = nullptr;
    QLineEdit* edtStartOffsetReplace = nullptr;
    QLineEdit* edtStartOffsetList = nullptr;
    QTabWidget* Pages = nullptr;
    QTreeWidget* lvMatchResults = nullptr;
    QTreeWidget* Tree = nullptr;
    QLabel* Status = nullptr;
    QLabel* lblCaret = nullptr;
    QPushButton *btnFind = nullptr, *btnFindNext = nullptr, *btnReplace = nullptr, *btnList = nullptr;
    QAction *actNew = nullptr, *actAdd = nullptr, *actDelete = nullptr, *actSave = nullptr, *actHelp = nullptr;
    // The status line's text and whether it shows an error.
    QString StatusText() const;
    bool StatusIsError() const { return FStatusError; }
    // The light red of an error status (BGR 8947967).
    static QColor ErrorColor();
    // The last List's result, one replacement and CR LF per match (the field shows the lines).
    const QString& ListResult() const { return FListResult; }

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QString Text(const char* Section, const char* Key, const char* Default) const;
    void BuildWindow();
    QString PatternError(const QString& Message) const;
    void SetStatus(const QString& Text, bool Error);
    // Steps 1 to 4 of every operation; false when it stopped.
    bool Prepare();
    // Find; false when preparing stopped.
    bool RunFind();
    void ShowMatch();
    void FieldChanged(QPlainTextEdit* Field);
    void CopyOffset(QLineEdit* From, QLineEdit* To);
    void FocusNextField(bool Back);
    void WriteLibrary();
    QTreeWidgetItem* AddEntry(const TSavedExpression& Entry);
    void StoreFields(QTreeWidgetItem* Item);
    bool IsExpression(const QTreeWidgetItem* Item) const;

    IRegExWorkbenchHost& FHost;
    TSearchDialogLook FLook;
    QTreeWidgetItem* FRoot = nullptr;
    QList<QWidget*> FFields;
    QHash<QObject*, QLabel*> FLabelOf;
    QPointer<QLabel> FHighLightedPanel;
    QPalette FHighLightSaved;
    bool FLoading = false;
    bool FStatusError = false;
    bool FShown = false;
    // The library file could not be read: it is kept as ".bad" before the first write over it.
    bool FKeepBadFile = false;
    bool FClosed = false;
    QString FListResult;
};
