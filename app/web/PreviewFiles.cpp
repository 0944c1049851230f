/*
 * Keeps the list of preview pages as one string with "|" after each entry, and lets the user edit
 * it in a dialog. The form loads the stored string into its list box when it is built, and from
 * then on the list box alone holds the entries. The buttons change only the list box; OK joins its
 * rows and writes them to the settings before the dialog ends, so Cancel leaves the stored list as
 * it was.
 */
#include "app/web/PreviewFiles.h"

#include "app/dialogs/OpenSaveDialog.h"
#include "app/web/CssDialogs.h"
#include "common/QvIniFiles.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace PreviewFiles {

// Skipping empty parts drops the piece after the closing "|" as well as doubled bars:
// "a.html||b.html|" gives a.html and b.html.
QStringList Entries(const QString& Stored) { return Stored.split(u'|', Qt::SkipEmptyParts); }

QString Stored(const QStringList& Entries)
{
    QString s;
    for (const QString& e : Entries) s += e + u'|';
    return s;
}

// With 3 entries the valid numbers are 0 to 2, so 3 gives 0. An empty list gives 0 too, so the
// caller must still check that there is an entry.
int ListIndex(int ListNr, int Count) { return ListNr < 0 || ListNr >= Count ? 0 : ListNr; }

}  // namespace PreviewFiles

// Settings may be null: the list then starts empty and OK stores nothing. The captions given here
// are replaced in FormShow.
TPreviewFilesForm::TPreviewFilesForm(TCustomIniFile* Settings) : FSettings(Settings)
{
    setObjectName(QStringLiteral("PreviewFilesForm"));
    TntLabel1 = new QLabel(QStringLiteral("Files"), Shape1);
    TntLabel1->setObjectName(QStringLiteral("TntLabel1"));
    TntListBox1 = new QListWidget(Shape1);
    TntListBox1->setObjectName(QStringLiteral("TntListBox1"));
    TntLabel1->setBuddy(TntListBox1);
    auto* grid = new QGridLayout;
    grid->addWidget(TntLabel1, 0, 0, 1, 2);
    // The list spans rows 1 to 6 beside the buttons in rows 1 to 5. Row 6 takes the spare height,
    // which keeps the buttons together at the top.
    grid->addWidget(TntListBox1, 1, 0, 6, 1);
    auto button = [this, grid](const char* Name, const QString& Caption, int Row) {
        auto* b = new QPushButton(Caption, Shape1);
        b->setObjectName(QLatin1String(Name));
        // Keeps Enter for the dialog's default button instead of the list button that has the
        // focus.
        b->setAutoDefault(false);
        grid->addWidget(b, Row, 1);
        return b;
    };
    btnUp = button("btnUp", QString(), 1);
    btnUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    btnDown = button("btnDown", QString(), 2);
    btnDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    btnFile = button("btnFile", QStringLiteral("File..."), 3);
    btnUrl = button("btnUrl", QStringLiteral("URL..."), 4);
    btnRemove = button("btnRemove", QStringLiteral("Remove"), 5);
    grid->setRowStretch(6, 1);
    ContentLayout->addLayout(grid, 1);
    connect(btnUp, &QPushButton::clicked, this, [this] { btnUpClick(); });
    connect(btnDown, &QPushButton::clicked, this, [this] { btnDownClick(); });
    connect(btnFile, &QPushButton::clicked, this, [this] { btnFileClick(); });
    connect(btnUrl, &QPushButton::clicked, this, [this] { btnUrlClick(); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { btnRemoveClick(); });
    // OK stores the list before the dialog ends.
    disconnect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    // Slots run in the order they were connected, so the direct connection to accept would end the
    // dialog before the list is stored.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        btnOkClick();
        accept();
    });
    if (FSettings)
        TntListBox1->addItems(PreviewFiles::Entries(FSettings->ReadString(QStringLiteral("Preview"), QStringLiteral("Files"), QString())));
    ApplyLook();
    resize(520, 300);
}

void TPreviewFilesForm::FormShow()
{
    SetCaptionText(Text(QStringLiteral("Misc"), QStringLiteral("220"), QString()));
    TntLabel1->setText(Text(QStringLiteral("Convert"), QStringLiteral("255"), QString()));
    btnFile->setText(Text(QStringLiteral("Buttons"), QStringLiteral("138"), QString()));
    btnUrl->setText(Text(QStringLiteral("Buttons"), QStringLiteral("139"), QString()));
    btnRemove->setText(Text(QStringLiteral("Buttons"), QStringLiteral("125"), QString()));
    btnOK->setText(Text(QStringLiteral("Buttons"), QStringLiteral("100"), QString()));
    btnCancel->setText(Text(QStringLiteral("Buttons"), QStringLiteral("101"), QString()));
    setMinimumSize(480, 260);
}

QStringList TPreviewFilesForm::Items() const
{
    QStringList l;
    for (int i = 0; i < TntListBox1->count(); ++i) l << TntListBox1->item(i)->text();
    return l;
}

void TPreviewFilesForm::btnUpClick()
{
    const int i = TntListBox1->currentRow();
    if (i <= 0) return;
    // takeItem hands over the item without deleting it, and insertItem takes it back. Selecting
    // the new row lets repeated clicks move the same entry on.
    TntListBox1->insertItem(i - 1, TntListBox1->takeItem(i));
    TntListBox1->setCurrentRow(i - 1);
}

void TPreviewFilesForm::btnDownClick()
{
    const int i = TntListBox1->currentRow();
    if (TntListBox1->count() < 2 || i < 0 || i >= TntListBox1->count() - 1) return;
    // Taking the item out shifts the later rows up, so i + 1 lands just past the old neighbour:
    // moving a in a, b, c leaves b, c, and inserting at 1 gives b, a, c.
    TntListBox1->insertItem(i + 1, TntListBox1->takeItem(i));
    TntListBox1->setCurrentRow(i + 1);
}

void TPreviewFilesForm::btnFileClick()
{
    // The dialog object is reached by reference and keeps its fields between uses, so they are set
    // afresh before it runs.
    TOpenSaveDialog& d = OpenSaveDialog();
    d.Init();
    d.InitialDir.clear();
    d.FileName.clear();
    d.SetDefaultExt(QString());
    d.Filter = QStringLiteral("All Files (*.*)|*.*");
    d.EncodingIndex = 0;
    if (d.ExecuteOpen(this, true, false, false) && !d.FileName.isEmpty()) TntListBox1->addItem(d.FileName);
}

void TPreviewFilesForm::btnUrlClick()
{
    QString url;
    if (OnAskUrl) {
        url = OnAskUrl();
    } else {
        TUrlForm f;
        f.FIniLang = FIniLang;
        if (f.exec() == QDialog::Accepted) url = f.txtUrl->text();
    }
    // A cancelled dialog and an empty address both leave url empty, and nothing is added.
    if (!url.isEmpty()) TntListBox1->addItem(url);
}

void TPreviewFilesForm::btnRemoveClick()
{
    const int i = TntListBox1->currentRow();
    // takeItem gives up ownership, so the item must be deleted here. Without a current row the
    // index is -1 and nothing happens.
    if (i >= 0) delete TntListBox1->takeItem(i);
}

void TPreviewFilesForm::btnOkClick()
{
    if (FSettings) FSettings->WriteString(QStringLiteral("Preview"), QStringLiteral("Files"), PreviewFiles::Stored(Items()));
}
