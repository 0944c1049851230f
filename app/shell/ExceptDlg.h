// The exception report: the message of an exception that reached the event loop, and on hidden details tabs a
// text about the program and the machine, the loaded modules and processes, and a screenshot of the main window;
// saved as three files or mailed over SMTP.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TMemIniFileW;

// Texts of the report, apart from the dialog so that they can be checked alone.
namespace ExceptReport {
// The true time between two moments, its non-zero parts joined by ", ": "1 hours, 20 minutes".
QString FormatElapsedTime(const QDateTime& Start, const QDateTime& Finish);
// The stack table: dash line, header, dash line, one row per parsed stack line.
QStringList StackTable(const QStringList& StackLines);
// The action table of trace lines "time | name=info"; TimeLength is the length of a time in the locale's form.
QStringList ActionTable(const QStringList& Trace, int TimeLength);
// Lines, then the underline in place of the empty line after the heading; Heading "" gives no heading.
void AppendSection(QStringList& Out, const QString& Heading, const QStringList& Lines);
// The Modules text: loaded modules, then the processes (the first entry of the process list is not shown).
QStringList ModulesText();
}  // namespace ExceptReport

class TFrameStackForm : public QDialog {
    Q_OBJECT
public:
    explicit TFrameStackForm(QWidget* Owner);
    ~TFrameStackForm() override;

    QPushButton* btnClose = nullptr;
    QPushButton* btnSave = nullptr;
    QWidget* Shape1 = nullptr;
    QLabel* scGPImage1 = nullptr;
    QLabel* lblMessage = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QPlainTextEdit* mmLog = nullptr;
    QLabel* scImage1 = nullptr;
    QPushButton* btnSend = nullptr;
    QPushButton* btnDetails = nullptr;
    QPlainTextEdit* mmProc = nullptr;

    QString ExceptionClassString() const { return FExceptionClassString; }
    void SetExceptionClassString(const QString& S) { FExceptionClassString = S; }
    QString ExceptionMessage() const { return FExceptionMessage; }
    void SetExceptionMessage(const QString& S) { FExceptionMessage = S; }
    // The screenshot shown on the Screenshot tab and saved or mailed as JPEG.
    void SetScreenshot(const QImage& Image);
    const QImage& Screenshot() const { return FScreenshot; }
    bool DetailsShown() const { return FAllowResize; }

    // Rebuilds the Info and Modules texts.
    void AddLogInformation(const QString& AExceptionClass, const QString& AException, const QStringList& AStackList,
                           const QStringList& ADebugList, const QStringList& ATraceList);
    void btnDetailsClick();
    void btnSaveClick();
    void btnSendClick();
    // Writes the three report files into Folder: the texts in the ANSI code page (SaveUtf8 false) or as UTF-8
    // with a mark, lines ending in CR LF. Throws EFCreateError when a file cannot be written.
    void WriteReportFiles(const QString& Folder, bool SaveUtf8, const QString& ImageName);

    // The program-wide settings (the report's options, the mail account); the data folder for the temporary files.
    TMemIniFileW* Settings = nullptr;
    QString DataFolder;
    // Language texts; unset: the defaults.
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> OnLanguageText;
    // Questions and messages; tests put their own in. The folder chooser answers empty for Cancel, the address
    // prompt false for Cancel.
    std::function<QString(const QString& Title)> OnSelectFolder;
    std::function<bool(const QString& Prompt, QString& Value)> OnInputQuery;
    std::function<void(const QString& Text)> OnShowMessage;

protected:
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    QString Text(const char* Section, const char* Key, const char* Default) const;
    void SetLanguage();
    void HideDetails();
    void ShowMessage(const QString& Text);

    bool FAllowResize = false;
    QString FExceptionClassString, FExceptionMessage;
    QImage FScreenshot;
};
