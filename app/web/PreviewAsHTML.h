// Preview converters: external programs that turn a file of some extensions into an HTML page the previews show
// (Data/PreviewAsHTML.ini, one section per converter and [All] with every extension), their command lines, the
// run with its short wait, and the list dialog.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QListWidget;
class QPushButton;
class TMemIniFileW;

struct TCmdInfo {
    QString Name, Extensions, Command, Argument;
};

namespace PreviewConverters {

// The converters of the file, in file order ([All] skipped).
std::vector<TCmdInfo> Read(TMemIniFileW& Ini);
// Writes Converters and [All] Extensions (each non-empty Extensions given its closing ";").
void Write(TMemIniFileW& Ini, const std::vector<TCmdInfo>& Converters);
// The converter of Path: the first whose Extensions holds the file's extension (as written) followed by ";".
// A file without extension has none.
const TCmdInfo* Find(const std::vector<TCmdInfo>& Converters, const QString& Path);
// The argument list of a converter: Argument split as a command line first, then the first "%s" and the first
// "%d" written inside double quotes replaced by the source and the output path; a file name is always one
// argument, whatever it holds. Placeholders without the quotes stay as they are.
QStringList Arguments(const QString& Argument, const QString& Source, const QString& Output);
// The code page of an INI by its mark (0, the ANSI code page, for a new file or one without mark).
int FileCodePage(const QString& FileName);
// <data>/temp/_<name without extension>.html
QString OutputPath(const QString& DataFolder, const QString& Source);

// The result of a conversion: the page to show, and a failure line naming the converter (empty when it worked).
struct TResult {
    QString Page;
    QString Error;
};
// Converts Source when a converter of the file handles it: the earlier output is removed, the converter starts
// in the source's folder (the program's own folder never changes) and the output is awaited up to 1200 ms.
// No output then: "about:blank" and the error. No converter: Source itself.
TResult Convert(TMemIniFileW* Ini, const QString& Source, const QString& DataFolder);

}  // namespace PreviewConverters

// The dialog of one converter.
class TPreviewCmdForm : public QDialog {
    Q_OBJECT
public:
    using TText = std::function<QString(const QString& Section, const QString& Key, const QString& Default)>;
    TPreviewCmdForm(QWidget* Parent, const TText& Text);
    class QLineEdit *txtName = nullptr, *txtExtensions = nullptr, *txtCommand = nullptr, *txtArgument = nullptr;
    QPushButton *btnCmd = nullptr, *btnArg = nullptr, *btnOk = nullptr, *btnCancel = nullptr;
    void SetInfo(const TCmdInfo& Info);
    TCmdInfo Info() const;
};

// The converter list: Add, Edit, Delete; Close writes the file (other ways of closing save nothing).
class TPreviewAsHTMLForm : public QDialog {
    Q_OBJECT
public:
    TPreviewAsHTMLForm(const QString& IniFile, QWidget* Parent, const TPreviewCmdForm::TText& Text);
    ~TPreviewAsHTMLForm() override;
    QListWidget* ListBox1 = nullptr;
    QPushButton *btnAdd = nullptr, *btnEdit = nullptr, *btnDelete = nullptr, *btnClose = nullptr;
    std::vector<TCmdInfo> FList;
    // The converter dialog (tests answer in its place): true on OK.
    static inline std::function<bool(TPreviewCmdForm& Form)> OnCmdForm;

private:
    bool RunCmdForm(TCmdInfo& Info);
    void Refill();
    void UpdateButtons();
    QString FFile;
    TPreviewCmdForm::TText FText;
};
