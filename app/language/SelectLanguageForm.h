// The first-run language chooser: one line per shipped language, its own two texts in the language under the
// selection, and OK storing the choice.
#pragma once

#include "LanguageFile.h"

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

class TSelectLanguageForm : public QDialog {
    Q_OBJECT
public:
    // DataFolder holds Language/ with the language files and _list.ver.
    explicit TSelectLanguageForm(const QString& DataFolder, QWidget* Parent = nullptr);

    QListWidget* ListBox1 = nullptr;
    QPushButton* btnOk = nullptr;
    // The file name of each line of ListBox1.
    QStringList LangList;
    // The chosen file name; at start the locale's language when it has a file, else "eng.ini".
    QString FSelectedLanguage = QStringLiteral("eng.ini");

    void ListBox1Click();

private:
    void ShowTexts();
    QString FLanguageFolder;
    Language::TLanguageTablePtr LangIni;
};
