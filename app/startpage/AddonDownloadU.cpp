/*
 * Builds the chooser dialog in code and keeps each section name in the item's data beside the
 * visible text. Fill replaces the lines and Checked reads the section names back, so the caption
 * never has to be parsed. The two buttons only accept or reject; the caller reads Checked
 * afterwards.
 */
#include "AddonDownloadU.h"

#include "common/MemIni.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kSectionRole = Qt::UserRole + 1;
}

TAddonDownloadForm::TAddonDownloadForm(TMemIniFileW* Settings, const TTextFunc& Text, QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("AddonDownloadForm"));
    resize(541, 430);
    // Without a Text function the built-in English default is used. Text is captured by reference,
    // which holds because the lambda is used only inside the constructor.
    auto t = [&Text](const char* S, const char* K, const char* D) {
        return Text ? Text(QLatin1String(S), QLatin1String(K), QLatin1String(D)) : QString::fromLatin1(D);
    };
    // The settings name a font only where the user chose one; Linux has no "MS Shell Dlg".
    QFont f = QApplication::font();
    if (Settings) {
        const QString name = Settings->ReadString(QStringLiteral("Customize"), QStringLiteral("GUIFont"), QString()).trimmed();
        bool ok = false;
        const int size = Settings->ReadString(QStringLiteral("Customize"), QStringLiteral("GUIFontSize"), QString()).toInt(&ok);
        if (!name.isEmpty() && name != u"MS Shell Dlg") f.setFamily(name);
        // toInt clears ok for an empty or non-numeric value, so "12" sets 12 points while "",
        // "abc" and "0" keep the application's size.
        if (ok && size > 0) f.setPointSize(size);
    }
    setFont(f);
    setWindowTitle(t("Addons", "35002", "Download dictionaries"));
    auto* v = new QVBoxLayout(this);
    TntLabel1 = new QLabel(t("Addons", "020", "Available on server"), this);
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    v->addWidget(TntLabel1);
    v->addWidget(CheckListBox1, 1);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    btnDownload = new QPushButton(t("Addons", "024", "Download"), this);
    btnCancel = new QPushButton(t("Buttons", "101", "Cancel"), this);
    btnDownload->setDefault(true);
    h->addWidget(btnDownload);
    h->addWidget(btnCancel);
    v->addLayout(h);
    connect(btnDownload, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TAddonDownloadForm::Fill(const QStringList& Sections, const std::function<QString(const QString&)>& DisplayName) {
    QStringList sorted = Sections;
    // Sorts a copy, so the caller's list keeps its order.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    CheckListBox1->clear();
    for (const QString& s : sorted) {
        // Constructing the item with the list as parent appends it. Without a DisplayName function
        // the line for "de_DE" ends after the dash.
        auto* item = new QListWidgetItem(s + QStringLiteral(" - ") + (DisplayName ? DisplayName(s) : QString()), CheckListBox1);
        item->setData(kSectionRole, s);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An explicit state is needed as well as the flag: an item without one shows no check box.
        item->setCheckState(Qt::Unchecked);
    }
}

// Returns the stored section names with their original spelling, ready to look up in the server's
// list; nothing checked gives an empty list.
QStringList TAddonDownloadForm::Checked() const {
    QStringList out;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked) out << CheckListBox1->item(i)->data(kSectionRole).toString();
    return out;
}
