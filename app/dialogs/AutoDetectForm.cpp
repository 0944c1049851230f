// The detected-encodings choice.
#include "AutoDetectForm.h"

#include "DialogEnvironment.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Builds the controls without their texts, which showEvent fills in at each show. A dialog created
// without a Parent is attached to the main window.
TAutoDetectForm::TAutoDetectForm(QWidget* Parent) : QDialog(Parent ? Parent : DialogEnvironment().MainWindow.data()) {
    setObjectName(QStringLiteral("AutoDetectForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    TntLabel1 = new QLabel(this);
    TntLabel1->setObjectName(QStringLiteral("TntLabel1"));
    layout->addWidget(TntLabel1);
    TntListView1 = new QTreeWidget(this);
    TntListView1->setObjectName(QStringLiteral("TntListView1"));
    TntListView1->setRootIsDecorated(false);
    TntListView1->setItemsExpandable(false);
    TntListView1->setUniformRowHeights(true);
    TntListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TntListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TntListView1->setColumnCount(3);
    // Keeps the last column at its set width instead of letting it grow to the list's edge.
    TntListView1->header()->setStretchLastSection(false);
    TntListView1->setColumnWidth(0, 200);
    TntListView1->setColumnWidth(1, 100);
    TntListView1->setColumnWidth(2, 100);
    // The selection keeps its highlight while the buttons have the focus.
    QPalette p = TntListView1->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    TntListView1->setPalette(p);
    layout->addWidget(TntListView1, 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Without this, Cancel would become the default button whenever it has the focus; this way
    // Enter still means Ok.
    btnCancel->setAutoDefault(false);
    bar->addWidget(btnOk);
    bar->addWidget(btnCancel);
    layout->addLayout(bar);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Follows the current row as it changes, not only on Ok, so the name is also set after Cancel
    // and callers must look at the dialog's result. Current is null when no row is current, and
    // the last name is then kept.
    connect(TntListView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* Current, QTreeWidgetItem*) {
        if (Current) FEncodingName = Current->text(0);
    });
    // Goes through the button, so a double click ends the dialog by the same path as Ok.
    connect(TntListView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { btnOk->click(); });
    resize(464, 286);
}

// Appends rows and leaves earlier ones in place. For "windows-1251|80#95" the bar is at 12, the
// rest is "80#95" with its hash at 2, and the columns become "windows-1251", "80" and "95".
void TAutoDetectForm::FillList(const QStringList& Lines) {
    for (const QString& line : Lines) {
        auto* item = new QTreeWidgetItem(TntListView1);
        const qsizetype bar = line.indexOf(u'|');
        if (bar < 0) {
            item->setText(0, line);
            continue;
        }
        item->setText(0, line.left(bar));
        const QString rest = line.mid(bar + 1);
        const qsizetype hash = rest.indexOf(u'#');
        // A rest without "#" is dropped whole: "UTF-8|80" shows the name alone.
        if (hash < 0) continue;
        item->setText(1, rest.left(hash));
        item->setText(2, rest.mid(hash + 1));
    }
}

void TAutoDetectForm::showEvent(QShowEvent* Event) {
    const TDialogEnvironment& env = DialogEnvironment();
    // The active language file's text, else the built-in one (never the English file's).
    auto text = [&env](const char* Section, const char* Key, const char* Builtin) {
        const QString b = QString::fromUtf8(Builtin);
        const QString t = env.ActiveText(QString::fromLatin1(Section), QString::fromLatin1(Key), b);
        // An entry that is present but empty also falls back, so no label or button ends up blank.
        return t.isEmpty() ? b : t;
    };
    // The caption is put together here, so FFileName has to be set before the dialog is shown.
    setWindowTitle(env.Caption(text("Misc", "120", "Detect") + QStringLiteral(" - ") + FFileName));
    TntLabel1->setText(text("Misc", "116", "Please select encoding."));
    TntListView1->setHeaderLabels(
        {text("Misc", "117", "Encoding"), text("Misc", "118", "Appearance"), text("Misc", "119", "Confidence")});
    btnOk->setText(text("Buttons", "100", "Ok"));
    btnCancel->setText(text("Buttons", "101", "Cancel"));
    CentreOnMainWindow(this);
    QDialog::showEvent(Event);
    // Making the first row current also runs the currentItemChanged handler, which puts its name
    // into FEncodingName; Ok without touching the list then yields the first candidate. FillList
    // therefore has to run before the show. With an empty list nothing is selected and
    // FEncodingName stays as it was.
    if (QTreeWidgetItem* first = TntListView1->topLevelItem(0)) {
        TntListView1->setCurrentItem(first);
        first->setSelected(true);
    }
    TntListView1->setFocus();
}
