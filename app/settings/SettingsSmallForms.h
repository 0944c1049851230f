// The small dialogs of the settings pages: a browser entry, a local-server mapping, the extensions opened as
// binary, and the syntax file information window.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;
class TMemIniFileW;

using TSettingsText = std::function<QString(const QString& Section, const QString& Key, const QString& Default)>;

// A browser entry: its display name and program. The browse button takes any file; it fills an empty name with
// the program's file name.
class TAddBrowserForm : public QDialog {
public:
    TAddBrowserForm(const TSettingsText& Text, QWidget* Parent = nullptr);
    // The open dialog (filter, filter index, default extension, proposed file): the chosen file, empty on Cancel.
    std::function<QString(const QString& Filter, const QString& FileName)> OpenFileName;
    void btnBrowserClick();

    QLabel *lblName, *lblBrowser;
    QLineEdit *txtName, *txtBrowser;
    QPushButton *btnBrowser, *BitBtn1, *BitBtn2;
    QFrame* Shape1;
    QWidget* Panel;
};

// A mapping of a local folder to the address a local web server shows it under.
class TMapForm : public QDialog {
public:
    // MapTo: the address a new mapping proposes.
    TMapForm(const TSettingsText& Text, const QString& MapTo, QWidget* Parent = nullptr);
    // The folder picker: true with Folder replaced.
    std::function<bool(QString& Folder)> SelectFolder;
    void btnFromClick();

    QLabel *lblName, *lblFrom, *lblTo;
    QLineEdit *txtName, *txtFrom, *txtTo;
    QPushButton *btnFrom, *BitBtn1, *BitBtn2;
    QCheckBox* cbFilenameOnly;
    QFrame* Shape1;
    QWidget* Panel;

protected:
    void showEvent(QShowEvent* Event) override;
};

// [EditorMisc] OpenAsBinary as a sorted list; OK writes it back.
class TOpenAsBinaryForm : public QDialog {
public:
    TOpenAsBinaryForm(TMemIniFileW& Settings, const TSettingsText& Text, QWidget* Parent = nullptr);
    void btnAddClick();
    void btnDeleteClick();
    void btnOKClick();
    QStringList Entries() const;

    QLabel* Label1;
    QListWidget* ListBox1;
    QLineEdit* Edit1;
    QPushButton *btnAdd, *btnDelete, *btnOK, *btnCancel;

private:
    TMemIniFileW& FSettings;
};

// The delimited-text rules of the binary list: entries split at blanks, a quoted entry may hold blanks ("" in it
// for a quote); joined with single blanks, entries with blanks or quotes quoted.
QStringList SplitDelimited(const QString& Text);
QString JoinDelimited(const QStringList& Entries);

// The eight sub-highlighters of HTML documents: [Highlighters] "1"-"8" of HtmlFile, kept in memory from creation
// and written back by OK in the encoding it was read in (a missing file is created as UTF-8). Cancel writes
// nothing.
class TSetHLForm : public QDialog {
public:
    TSetHLForm(const QString& HtmlFile, const QString& SyntaxFolder, const TSettingsText& Text, QWidget* Parent = nullptr);
    ~TSetHLForm() override;
    // The open dialog (filter, folder): the chosen file, empty on Cancel.
    std::function<QString(const QString& Filter, const QString& Folder)> OpenFileName;
    void ButtonClick(int Nr);  // 1 to 8
    void TntBitBtn1Click();

    QLineEdit* Edit[8];
    QPushButton* Button[8];
    QPushButton *TntBitBtn1, *TntBitBtn2;
    QFrame* Shape1;
    QWidget* Panel;

private:
    TMemIniFileW* FHtmlIni;
    QString FSyntaxFolder;
};

// The syntax file information: an HTML view that loads nothing from outside; the window frees itself on close.
class TSyntaxInfo : public QDialog {
public:
    explicit TSyntaxInfo(QWidget* Parent = nullptr);
    QTextBrowser* txtInfo;
};

// The information text of a syntax file: its files, author and version from the list beside it, every value
// escaped. Empty when the list file is missing.
QString SyntaxInfoHtml(const QString& SyntaxFile, const TSettingsText& Text);
