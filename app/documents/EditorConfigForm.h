// The .editorconfig writer: the program's indentation, line-break, encoding and saving settings as the text of
// an .editorconfig file, for the default settings and for chosen syntaxes. The text goes into a new document.
#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class TMemIniFileW;

// One syntax line of the list: display name, syntax name (its settings section is "<name> FontAndTabs") and
// the section pattern of its extensions.
struct TConData {
    QString LName, LSection, LExtensions;
};

// "*.py", "*.{js,mjs}" or empty, from the extensions of section FileExt that map to Syntax (in file order).
QString EditorConfigPattern(const QStringList& FileExtKeys, const QStringList& FileExtValues, const QString& Syntax);
// The syntaxes with indentation settings of their own, sorted by syntax name. DisplayName: key Name of the
// syntax list for a syntax (empty: the syntax name is shown).
std::vector<TConData> EditorConfigSyntaxes(TMemIniFileW& Settings,
                                           const std::function<QString(const QString& Syntax)>& DisplayName);
// The charset value of a DefaultEncoding (a code page, or 0 to 3 as the older index); empty: no charset line.
QString EditorConfigCharset(int DefaultEncoding, bool Bom);
// The lines of the file.
QStringList EditorConfigLines(TMemIniFileW& Settings, bool Root, bool Defaults, const std::vector<TConData>& Checked);

class TEditorConfigForm : public QDialog {
    Q_OBJECT
public:
    TEditorConfigForm(TMemIniFileW& Settings, const std::function<QString(const QString& Syntax)>& DisplayName,
                      const std::function<QString(const char*, const char*, const QString&)>& Text = {},
                      QWidget* Parent = nullptr);

    QLabel* Label1 = nullptr;
    QListWidget* ListBox1 = nullptr;   // line 0 root, line 1 the defaults, then one line per syntax
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // The text of the checked parts.
    QStringList Lines() const;
    const std::vector<TConData>& Syntaxes() const { return FSyntaxes; }

private:
    TMemIniFileW& FSettings;
    std::vector<TConData> FSyntaxes;
};
