// The project to-do panel.
#include "ProjectTodo.h"

#include "common/unitCharsetMap.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kColumnRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
}

TProjectTodoForm::TProjectTodoForm(TProjectTodoHost Host, QWidget* Parent) : QWidget(Parent), FHost(std::move(Host)) {
    setObjectName(QStringLiteral("ProjectTodoForm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    RzToolbar1 = new QToolBar(this);
    RzToolbar1->setObjectName(QStringLiteral("RzToolbar1"));
    RzToolbar1->setIconSize(QSize(16, 16));
    auto image = [this](int I) { return FHost.Image ? FHost.Image(I) : QIcon(); };
    tbRescanAll = RzToolbar1->addAction(image(78), QStringLiteral("Rescan"));
    tbRescanAll->setObjectName(QStringLiteral("tbRescanAll"));
    RzToolbar1->addSeparator();
    ColumnMenu = new QMenu(this);
    todoFilename = ColumnMenu->addAction(QStringLiteral("Filename"));
    todoPath = ColumnMenu->addAction(QStringLiteral("Path"));
    todoLine = ColumnMenu->addAction(QStringLiteral("Line"));
    todoFilename->setObjectName(QStringLiteral("todoFilename"));
    todoPath->setObjectName(QStringLiteral("todoPath"));
    todoLine->setObjectName(QStringLiteral("todoLine"));
    for (QAction* a : {todoFilename, todoPath, todoLine}) {
        a->setCheckable(true);
        a->setChecked(true);
        connect(a, &QAction::triggered, this, [this] {
            ApplyColumns();
            SaveOptions();
        });
    }
    tbOptions = RzToolbar1->addAction(image(75), QStringLiteral("Options"));
    tbOptions->setObjectName(QStringLiteral("tbOptions"));
    tbOptions->setMenu(ColumnMenu);
    if (auto* b = qobject_cast<QToolButton*>(RzToolbar1->widgetForAction(tbOptions)))
        b->setPopupMode(QToolButton::InstantPopup);
    RzToolbar1->addSeparator();
    SearchBox = new QLineEdit(RzToolbar1);
    SearchBox->setObjectName(QStringLiteral("SearchBox"));
    SearchBox->setClearButtonEnabled(true);
    SearchBox->installEventFilter(this);
    RzToolbar1->addWidget(SearchBox);
    layout->addWidget(RzToolbar1);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setColumnCount(4);
    ListView1->setHeaderLabels({QStringLiteral("Description"), QStringLiteral("Filename"), QStringLiteral("Path"),
                                QStringLiteral("Line")});
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setSortIndicatorShown(true);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    popTodo = new QMenu(this);
    popTodo->setObjectName(QStringLiteral("popProjectTodo"));
    todoCopyAll = popTodo->addAction(QStringLiteral("Copy All"));
    todoCopyAll->setObjectName(QStringLiteral("todoCopyAll"));
    popTodo->addSeparator();
    todoSave = popTodo->addAction(QStringLiteral("Save..."));
    todoSave->setObjectName(QStringLiteral("todoSave"));
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { popTodo->popup(ListView1->viewport()->mapToGlobal(At)); });
    layout->addWidget(ListView1, 1);

    connect(tbRescanAll, &QAction::triggered, this, [this] { ScanAll(); });
    connect(SearchBox, &QLineEdit::textChanged, this, [this](const QString& T) { SearchBoxChange(T); });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int C) { SortBy(C); });
    connect(ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* I) { ListView1Click(I); });
    connect(todoCopyAll, &QAction::triggered, this, [this] { CopyAll(); });
    connect(todoSave, &QAction::triggered, this, [this] {
        QString name;
        if (FHost.ChooseSaveFile && FHost.ChooseSaveFile(name) && !SaveTo(name) && FHost.SaveFailed) FHost.SaveFailed(name);
    });
    SetLanguage();
}

TProjectTodoForm::~TProjectTodoForm() {
    // A running scan stops at its next file and hands nothing over.
    if (FTodoScanThread) FTodoScanThread->Stop();
}

void TProjectTodoForm::SetLanguage() {
    auto t = [this](const char* S, const char* K, const char* D) {
        return FHost.LanguageText ? FHost.LanguageText(QString::fromLatin1(S), QString::fromLatin1(K), QString::fromUtf8(D))
                                  : QString::fromUtf8(D);
    };
    const QString name = t("Misc", "035", "Filename"), path = t("Misc", "033", "Path"), line = t("FindReplace", "135", "Line");
    ListView1->setHeaderLabels({t("Misc", "17004", "Description"), name, path, line});
    todoFilename->setText(name);
    todoPath->setText(path);
    todoLine->setText(line);
    tbRescanAll->setToolTip(t("Misc", "17005", "Rescan"));
    tbOptions->setToolTip(t("Hints", "013", "Options"));
    todoCopyAll->setText(t("Misc", "17006", "Copy All"));
    todoSave->setText(t("Menu", "2030", "Save..."));
    SearchBox->setPlaceholderText(t("Misc", "364", "Search"));
    if (!QIcon::fromTheme(QStringLiteral("edit-find")).isNull() && SearchBox->actions().isEmpty())
        SearchBox->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::LeadingPosition);
}

void TProjectTodoForm::SetCustomize(const QFont& Font, int IconSize) {
    setFont(Font);
    ListView1->setFont(Font);
    SearchBox->setFont(Font);
    RzToolbar1->setIconSize(QSize(IconSize, IconSize));
    if (FHost.Image) {
        tbRescanAll->setIcon(FHost.Image(78));
        tbOptions->setIcon(FHost.Image(75));
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = ListView1->topLevelItem(i);
            row->setIcon(0, FHost.Image(row->data(0, kImageRole).toInt()));
        }
    }
    ApplyColumns();
}

void TProjectTodoForm::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    SetLanguage();
    FSortedColumn = 0;
    FDescending = false;
    // The rows stand in scan order until a header is clicked: no arrow claims otherwise.
    ListView1->header()->setSortIndicator(-1, Qt::AscendingOrder);
    auto read = [this](const char* K) { return FHost.ReadBool ? FHost.ReadBool(QString::fromLatin1(K), true) : true; };
    todoFilename->setChecked(read("ShowFileName"));
    todoPath->setChecked(read("ShowPath"));
    todoLine->setChecked(read("ShowLine"));
    ApplyColumns();
    ScanAll();
}

bool TProjectTodoForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == SearchBox && Event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape)
        SearchBox->clear();
    return QWidget::eventFilter(Watched, Event);
}

void TProjectTodoForm::ApplyColumns() {
    ListView1->setColumnHidden(1, !todoFilename->isChecked());
    ListView1->setColumnHidden(2, !todoPath->isChecked());
    ListView1->setColumnHidden(3, !todoLine->isChecked());
    for (int c = 0; c < 4; ++c)
        if (!ListView1->isColumnHidden(c)) ListView1->resizeColumnToContents(c);
    ListView1->setColumnWidth(0, std::max(ListView1->columnWidth(0), 200));
    if (!ListView1->isColumnHidden(1)) ListView1->setColumnWidth(1, std::max(ListView1->columnWidth(1), 100));
    if (!ListView1->isColumnHidden(2)) ListView1->setColumnWidth(2, std::max(ListView1->columnWidth(2), 200));
}

void TProjectTodoForm::SaveOptions() {
    if (!FHost.WriteBool) return;
    FHost.WriteBool(QStringLiteral("ShowFileName"), todoFilename->isChecked());
    FHost.WriteBool(QStringLiteral("ShowPath"), todoPath->isChecked());
    FHost.WriteBool(QStringLiteral("ShowLine"), todoLine->isChecked());
}

void TProjectTodoForm::ScanAll() {
    const std::optional<QStringList> files = FHost.ProjectFiles ? FHost.ProjectFiles() : std::nullopt;
    if (!files) return;
    const int scan = ++FScan;
    QPointer<TProjectTodoForm> self(this);
    FTodoScanThread = new TTodoScanThread(*files, scan, this, [self](int Scan, const QList<TTodoItem>& Items) {
        if (self) self->ScanFinished(Scan, Items);
    });
    FTodoScanThread->start();
}

void TProjectTodoForm::ScanFinished(int Scan, const QList<TTodoItem>& Items) {
    // An older scan that ends after a newer one started changes nothing.
    if (Scan != FScan) return;
    UpdateTodoList(Items);
}

int TProjectTodoForm::ImageOf(const TTodoItem& Item) {
    const int base = Item.IsTodo ? 129 : 132;
    return base + (Item.TodoNr == 2 ? 1 : Item.TodoNr == 3 ? 2 : 0);
}

void TProjectTodoForm::Fill(const QList<const TTodoItem*>& Items) {
    ListView1->setUpdatesEnabled(false);
    ListView1->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(Items.size());
    for (const TTodoItem* t : Items) {
        const QFileInfo fi(t->Filename);
        auto* row = new QTreeWidgetItem(QStringList{t->Text, fi.fileName(), fi.path(), QString::number(t->Line + 1)});
        row->setData(0, kColumnRole, t->Column);
        row->setData(0, kImageRole, ImageOf(*t));
        if (FHost.Image) row->setIcon(0, FHost.Image(ImageOf(*t)));
        rows << row;
    }
    ListView1->addTopLevelItems(rows);
    ListView1->setUpdatesEnabled(true);
    ApplyColumns();
    Changed();
}

void TProjectTodoForm::UpdateTodoList(const QList<TTodoItem>& Items) {
    if (&Items != &FTodoList) FTodoList = Items;
    QList<const TTodoItem*> all;
    for (const TTodoItem& t : FTodoList) all << &t;
    Fill(all);
}

void TProjectTodoForm::SearchBoxChange(const QString& Text) {
    if (Text.isEmpty()) {
        UpdateTodoList(FTodoList);
        return;
    }
    QList<const TTodoItem*> found;
    for (const TTodoItem& t : FTodoList)
        if (t.Text.contains(Text, Qt::CaseInsensitive)) found << &t;
    Fill(found);
}

void TProjectTodoForm::SortBy(int Column) {
    if (Column == FSortedColumn)
        FDescending = !FDescending;
    else {
        FSortedColumn = Column;
        FDescending = false;
    }
    QList<QTreeWidgetItem*> rows;
    while (ListView1->topLevelItemCount()) rows << ListView1->takeTopLevelItem(0);
    // Texts compared without regard to case; line numbers as text.
    std::stable_sort(rows.begin(), rows.end(), [this](QTreeWidgetItem* A, QTreeWidgetItem* B) {
        const int c = QString::compare(A->text(FSortedColumn), B->text(FSortedColumn), Qt::CaseInsensitive);
        return FDescending ? c > 0 : c < 0;
    });
    ListView1->addTopLevelItems(rows);
    ListView1->header()->setSortIndicator(FSortedColumn, FDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    Changed();
}

void TProjectTodoForm::ListView1Click(QTreeWidgetItem* Item) {
    if (!Item || !FHost.OpenAt) return;
    const QString path = Item->text(2) + u'/' + Item->text(1);
    FHost.OpenAt(path, Item->text(3).toInt() - 1, Item->data(0, kColumnRole).toInt() - 1);
}

QString TProjectTodoForm::CsvField(const QString& S) {
    if (!S.contains(u',') && !S.contains(u'"') && !S.contains(u'\n') && !S.contains(u'\r')) return S;
    QString q = S;
    q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString TProjectTodoForm::RowsText() const {
    QString out;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = ListView1->topLevelItem(i);
        QString line = CsvField(row->text(0));
        if (todoFilename->isChecked()) line += u',' + CsvField(row->text(1));
        if (todoPath->isChecked()) line += u',' + CsvField(row->text(2));
        if (todoLine->isChecked()) line += u',' + row->text(3);
        out += line + QStringLiteral("\r\n");
    }
    return out;
}

void TProjectTodoForm::CopyAll() { QApplication::clipboard()->setText(RowsText()); }

bool TProjectTodoForm::SaveTo(const QString& FileName) const {
    const QString text = RowsText();
    QByteArray bytes = unitCharsetMap::EncodeAnsi(text, 0);
    QString back;
    unitCharsetMap::DecodeAnsi(bytes, back, 0);
    // Every character must come back from the ANSI code page; else UTF-8 with its mark.
    if (back != text) bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QFile f(FileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}
