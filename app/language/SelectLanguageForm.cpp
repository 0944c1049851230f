/*
 * A dialog that lists the language files found on disk and shows its own title and OK text in the
 * selected language. The constructor fills ListBox1 and LangList in step, so one row number
 * indexes both, then picks the starting language. Later row changes go through ListBox1Click,
 * which loads the table of the new file and calls ShowTexts. Accepting only closes the dialog; the
 * choice is left in FSelectedLanguage.
 */
#include "SelectLanguageForm.h"

#include "Language.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TSelectLanguageForm::TSelectLanguageForm(const QString& DataFolder, QWidget* Parent)
    : QDialog(Parent), FLanguageFolder(DataFolder + QStringLiteral("/Language/")) {
    setObjectName(QStringLiteral("SelectLanguageForm"));
    resize(544, 412);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    layout->addWidget(ListBox1, 1);
    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setFixedSize(105, 27);
    btnOk->setDefault(true);
    layout->addWidget(btnOk, 0, Qt::AlignHCenter);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    // Only the shipped languages are offered; the user's own ones come later through the Languages menu.
    const QDir dir(FLanguageFolder);
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name)) {
        const QString name = fi.fileName();
        const QString id = name.left(name.lastIndexOf(u'.'));
        if (id.isEmpty()) continue;
        // A language without a listed name still gets a line, with just its identifier in
        // brackets.
        ListBox1->addItem(QStringLiteral("[") + id + QStringLiteral("] ") + Language::ListedName(DataFolder, id));
        LangList << id + QStringLiteral(".ini");
    }
    // The locale's language comes first selected (English when it has no file), with its texts.
    if (const QString local = Language::LocaleLanguageFile(FLanguageFolder); LangList.contains(local))
        FSelectedLanguage = local;
    LangIni = Language::TLanguageTable::FromFile(FLanguageFolder + FSelectedLanguage);
    // The index is -1 when the folder has no file of that name; no row is then selected here and
    // the default texts appear.
    const int first = LangList.indexOf(FSelectedLanguage);
    // The row is set before currentRowChanged is connected, so ListBox1Click does not run for it;
    // the table is already loaded and ShowTexts is called directly.
    if (first >= 0) ListBox1->setCurrentRow(first);
    ShowTexts();
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { ListBox1Click(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

void TSelectLanguageForm::ListBox1Click() {
    const int row = ListBox1->currentRow();
    // The current row is -1 while nothing is selected.
    if (row < 0 || row >= LangList.size()) return;
    const QString file = LangList.at(row);
    // The file is read only when the choice really changes.
    if (file != FSelectedLanguage) {
        LangIni = Language::TLanguageTable::FromFile(FLanguageFolder + file);
        FSelectedLanguage = file;
        ShowTexts();
    }
    FSelectedLanguage = file;
}

// Shows what LangIni holds, so the table has to be replaced before this is called.
void TSelectLanguageForm::ShowTexts() {
    // The chosen file's own texts, without the English fallback.
    auto text = [this](const char16_t* Section, const char16_t* Key, const QString& Default) {
        const QString* s = LangIni ? LangIni->Find(Section, Key) : nullptr;
        return s ? *s : Default;
    };
    setWindowTitle(text(u"Misc", u"365", QStringLiteral("Please select a language to use!")));
    btnOk->setText(text(u"Buttons", u"100", QStringLiteral("OK")));
}
