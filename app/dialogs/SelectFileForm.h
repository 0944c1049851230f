// The result pick list of the language-server answers: a borderless list at the caret (or under the hover hint)
// with one row per location or code action; running a row opens the location or runs the action. And the
// formatting options asked before a document or a selection goes to a language server for formatting.
#pragma once

#include "platform/Colors.h"
#include "QvMemoControl/control/QvMemoLSPTypes.h"

#include <QDialog>
#include <QJsonObject>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class TDigitsEdit;
class TQvCustomMemo;

// A location of an answer: the range whose start is the place to go to, in the file at Path.
struct TLSPLocationEntry {
    TLSPRange range;
    QString Path;
};

// A code action as the server sent it: its title and, when present, its workspace edit and its command.
struct TLSPCodeActionEntry {
    QString title;
    std::optional<QJsonObject> edit;
    std::optional<QJsonObject> command;
    QJsonObject Raw;
};

// What running a code action asks of the language-server client; the client implements it.
class ILSPCodeActionRunner {
public:
    virtual ~ILSPCodeActionRunner() = default;
    virtual void LSPApplyChanges(const QJsonObject& WorkspaceEdit) = 0;
    virtual void LSPSendExecuteCommand(TQvCustomMemo* Memo, const QJsonObject& Command) = 0;
    virtual void LSPSendCodeActionResolve(TQvCustomMemo* Memo, const TLSPCodeActionEntry& Action) = 0;
};

// The colours of the rows, in the stored colour form.
struct TSelectFileColors {
    TColor Back, Text, SelBack, SelText, SelFrame;
};
// Blends A with silver ($C0C0C0) by Percent: each channel silver + (A - silver) * Round(Percent * 2.55) / 256,
// rounded down (the factor's halves go to even).
TColor BlendWithSilver(TColor A, int Percent);
// The frame of the selected row: each channel c becomes c - (255 - c) * 40 / 100, rounded, not below 0.
TColor SelectedFrameColor(TColor Back);

class TSelectFileForm : public QDialog {
    Q_OBJECT
public:
    struct TRow {
        QString Text;
        std::optional<TLSPLocationEntry> Location;
        std::optional<TLSPCodeActionEntry> Action;
    };

    explicit TSelectFileForm(QWidget* Owner = nullptr);
    ~TSelectFileForm() override;

    // The program's side; unset members do nothing.
    std::function<TQvCustomMemo*()> ActiveMemo;   // the active document's editor, null when it is not one
    // Opens the file with automatic encoding detection and puts its editor's caret at Position like a search
    // hit, focused.
    std::function<void(const QString& Path, const TLSPPosition& Position)> OpenLocation;
    std::function<int()> MainDpi;                  // the main window's dots per inch (96 when unset)
    ILSPCodeActionRunner* Runner = nullptr;

    // Replaces the rows and their entries.
    void SetRows(std::vector<TRow> Rows);
    const std::vector<TRow>& Rows() const { return FRows; }
    QListWidget* ListFiles;

    // Colours, font, size and place from the active editor (nothing when there is none), the first row selected.
    void PrepareShow();
    int Execute();            // modal; the result
    void ShowModeless();
    // Runs the selected row; false when the window stays open (a location without a path).
    bool RunSelected();
    TSelectFileColors Colors() const { return FColors; }
    // The row height at the main window's density.
    int RowHeight() const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void Cancel();
    std::vector<TRow> FRows;
    TSelectFileColors FColors{0xFFFFFF, 0, 0xC0C0C0, 0, 0x808080};
    bool FClosing = false;
};

class TFormattingOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TFormattingOptionsForm(QWidget* Owner = nullptr);
    bool FFormatSelection = false;
    QLabel *Label1, *Label2;
    TDigitsEdit* Edit1;
    QCheckBox *cbInsertSpaces, *cbTrimTrailingSpaces, *cbInsertFinalNewline, *cbTrimFinalNewlines;
    QPushButton *btnOk, *btnCancel;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    QFrame* Shape1;
    QWidget* scGPPanel2;
};
