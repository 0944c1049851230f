#include "MenuSearchForm.h"

#include <QAction>
#include <QCollator>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QStringDecoder>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace {

constexpr int kGroupRole = Qt::UserRole + 1;
constexpr int kValueRole = Qt::UserRole + 2;
constexpr int kIndexRole = Qt::UserRole + 3;
const QString kArrow = QStringLiteral(" \u2192 ");

struct TGroupText {
    const char* Section;
    const char* Key;
    const char* Default;
};
const TGroupText kGroupTexts[TMenuSearchForm::grCount] = {
    {"Menu", "10045", "Recent"},       {"Menu", "10047", "File manager"}, {"Home", "006", "Recent files"},
    {"Home", "005", "Recent projects"}, {"Home", "028", "Recent sessions"}, {"Menu", "10046", "Menu items"},
    {"Addons", "002", ""},             {"Addons", "074", ""},             {"Options EditMisc", "105", "Options"},
    {"Buttons", "102", "Help"},        {"Menu", "10048", "Help"}};

QString Caption(const QAction* Item) { return Item->text().section(u'\t', 0, 0); }

}  // namespace

bool MenuSearchMatches(const QString& Text, const QString& Find) {
    if (Find.isEmpty() || Find.size() > Text.size()) return false;
    for (qsizetype i = 0; i + Find.size() <= Text.size(); ++i) {
        qsizetype j = 0;
        for (; j < Find.size(); ++j) {
            const QChar c = Text.at(i + j), f = Find.at(j);
            if (c != f.toUpper() && c != f.toLower()) break;
        }
        if (j == Find.size()) return true;
    }
    return false;
}

QString MenuSearchPath(const QStringList& Captions) {
    QStringList parts;
    for (const QString& c : Captions) parts << c.section(u'\t', 0, 0);
    return parts.join(kArrow).remove(u'&');
}

QStringList ReadNameValueFile(const QString& Path) {
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = f.readAll();
    // The encoding follows a byte-order mark, else the system's.
    auto enc = QStringConverter::encodingForData(data);
    QStringDecoder decode(enc.value_or(QStringConverter::System));
    QString text = decode(data);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    QStringList lines;
    for (const QString& l : text.split(u'\n')) {
        QString line = l;
        if (line.endsWith(u'\r')) line.chop(1);
        if (!line.isEmpty()) lines << line;
    }
    return lines;
}

TMenuSearchForm::TMenuSearchForm(QWidget* Owner)
    : QWidget(Owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("MenuSearchForm"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHeaderHidden(true);
    ListView1->setRootIsDecorated(false);
    ListView1->setFocusPolicy(Qt::NoFocus);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(ListView1);
    resize(547, 412);
    connect(ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* Item) {
        if (Item && Item->parent() && OnRowClicked) OnRowClicked();
    });
}

void TMenuSearchForm::WalkMenu(QMenu* Menu, QStringList& Path) {
    for (QAction* a : Menu->actions()) {
        if (a->isSeparator()) continue;
        // Nothing of the reopen list is a command to search for.
        if (a->objectName() == QLatin1String("mruReopen") ||
            (a->menu() && a->menu()->objectName() == QLatin1String("mruReopen")))
            continue;
        if (QMenu* sub = a->menu()) Q_EMIT sub->aboutToShow();
        if (!a->isEnabled()) continue;
        Path << Caption(a);
        if (QMenu* sub = a->menu()) WalkMenu(sub, Path);
        else if (Caption(a) != QLatin1String("-")) {
            const QString text = MenuSearchPath(Path);
            if (!FMenuListText.contains(text, Qt::CaseInsensitive)) {
                FMenuListText << text;
                FMenuListItems << a;
            }
        }
        Path.removeLast();
    }
}

void TMenuSearchForm::FillMenuList(const QList<QMenu*>& TopMenus, const QString& DataFolder) {
    FMenuListText.clear();
    FMenuListItems.clear();
    for (QMenu* m : TopMenus) {
        if (!m) continue;
        if (OnBeforeMenu) OnBeforeMenu(m);
        QStringList path{Caption(m->menuAction())};
        WalkMenu(m, path);
    }
    // Sorted, the platform's locale-aware case-insensitive order; the items follow their texts.
    QList<int> order(FMenuListText.size());
    std::iota(order.begin(), order.end(), 0);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return collator.compare(FMenuListText[a], FMenuListText[b]) < 0; });
    QStringList texts;
    QList<QPointer<QAction>> items;
    for (int i : order) {
        texts << FMenuListText[i];
        items << FMenuListItems[i];
    }
    FMenuListText = texts;
    FMenuListItems = items;
    // The recent commands keep their place; a disabled one is marked with a leading "-".
    for (TRecent& r : FRecentList) {
        if (!r.Item) continue;
        const bool enabled = r.Item->isEnabled();
        if (enabled && r.Text.startsWith(u'-')) r.Text.remove(0, 1);
        else if (!enabled && !r.Text.startsWith(u'-')) r.Text.prepend(u'-');
    }
    // Read once a run; a missing file is an empty list, so the rest of the search still works.
    if (!FHelpLoaded) {
        FHelpList = ReadNameValueFile(DataFolder + QStringLiteral("/help/Index.txt"));
        FOnlineList = ReadNameValueFile(DataFolder + QStringLiteral("/help/Online.txt"));
        FHelpLoaded = true;
    }
}

QTreeWidgetItem* TMenuSearchForm::AddRow(int Group, const QString& Text, QAction* Item, const QString& Value,
                                         int Index) {
    QTreeWidgetItem* g = FGroups[Group];
    if (!g) {
        g = new QTreeWidgetItem(ListView1);
        const TGroupText& t = kGroupTexts[Group];
        const QString def = QString::fromLatin1(t.Default);
        g->setText(0, OnLanguageText ? OnLanguageText(QString::fromLatin1(t.Section), QString::fromLatin1(t.Key), def) : def);
        g->setFlags(Qt::ItemIsEnabled);
        QFont f = g->font(0);
        f.setBold(true);
        g->setFont(0, f);
        g->setTextAlignment(0, Qt::AlignHCenter);
        g->setData(0, kGroupRole, -1);
        FGroups[Group] = g;
    }
    auto* row = new QTreeWidgetItem(g, {Text});
    row->setData(0, kGroupRole, Group);
    row->setData(0, Qt::UserRole, QVariant::fromValue<QObject*>(Item));
    row->setData(0, kValueRole, Value);
    row->setData(0, kIndexRole, Index);
    if (Item) {
        row->setIcon(0, Item->icon());
        if (Item->isCheckable()) row->setCheckState(0, Item->isChecked() ? Qt::Checked : Qt::Unchecked);
    }
    return row;
}

void TMenuSearchForm::UpdateList(const QString& Find) {
    ListView1->setUpdatesEnabled(false);
    ListView1->clear();
    std::fill(std::begin(FGroups), std::end(FGroups), nullptr);
    auto on = [this](const char* Key) { return !OnCategoryOn || OnCategoryOn(QString::fromLatin1(Key)); };
    if (on("AppSearchRecent"))
        for (const TRecent& r : FRecentList) {
            if (r.Item && r.Item->isEnabled() && r.Item->menu()) continue;
            if (r.Text.isEmpty() || r.Text.startsWith(u'-') || !MenuSearchMatches(r.Text, Find)) continue;
            AddRow(grRecent, r.Text, r.Item);
        }
    // Without a start page the menu items come second, before the file manager and start page groups.
    for (int i = 0; i < FMenuListText.size(); ++i) {
        QAction* item = FMenuListItems[i];
        if (!item || item->menu() || !MenuSearchMatches(FMenuListText[i], Find)) continue;
        AddRow(grMenu, FMenuListText[i], item);
    }
    if (on("AppSearchOptions") && OnOptionEntries)
        for (const QString& entry : OnOptionEntries())
            if (MenuSearchMatches(entry, Find)) AddRow(grOptions, entry, nullptr);
    if (on("AppSearchHelp"))
        for (const QString& line : FHelpList) {
            const QString name = line.section(u'=', 0, 0);
            if (MenuSearchMatches(name, Find)) AddRow(grHelp, name, nullptr, line.section(u'=', 1));
        }
    if (on("AppSearchOnline"))
        for (int i = 0; i < FOnlineList.size(); ++i) {
            const QString name = FOnlineList[i].section(u'=', 0, 0);
            if (MenuSearchMatches(name, Find)) AddRow(grOnline, name, nullptr, QString(), i);
        }
    ListView1->expandAll();
    ListView1->setUpdatesEnabled(true);
    SetSelectedRow(RowCount() > 0 ? 0 : -1);
}

QList<QTreeWidgetItem*> TMenuSearchForm::Rows() const {
    QList<QTreeWidgetItem*> rows;
    for (int g = 0; g < ListView1->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = ListView1->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i) rows << group->child(i);
    }
    return rows;
}

int TMenuSearchForm::RowCount() const { return int(Rows().size()); }

int TMenuSearchForm::SelectedRow() const { return int(Rows().indexOf(ListView1->currentItem())); }

void TMenuSearchForm::SetSelectedRow(int Row) {
    const auto rows = Rows();
    if (Row < 0 || Row >= rows.size()) {
        ListView1->setCurrentItem(nullptr);
        return;
    }
    ListView1->setCurrentItem(rows[Row]);
    ListView1->scrollToItem(rows[Row]);
}

QString TMenuSearchForm::RowText(int Row) const {
    const auto rows = Rows();
    return Row >= 0 && Row < rows.size() ? rows[Row]->text(0) : QString();
}

int TMenuSearchForm::RowGroup(int Row) const {
    const auto rows = Rows();
    return Row >= 0 && Row < rows.size() ? rows[Row]->data(0, kGroupRole).toInt() : -1;
}

void TMenuSearchForm::RunItem(bool Redraw) {
    QTreeWidgetItem* row = ListView1->currentItem();
    if (!row || !row->parent()) return;
    const int group = row->data(0, kGroupRole).toInt();
    if (group == grHelp) {
        const QString topic = row->data(0, kValueRole).toString();
        bool ok = false;
        const int context = topic.toInt(&ok);
        if (OnShowHelp) OnShowHelp(topic, ok && !topic.isEmpty() ? context : 1);
    } else if (group == grOptions) {
        const QString entry = row->text(0);
        hide();
        if (OnRunOption) OnRunOption(entry);
        return;
    } else if (group == grOnline) {
        const int index = row->data(0, kIndexRole).toInt();
        const QString address = index >= 0 && index < FOnlineList.size() ? FOnlineList[index].section(u'=', 1) : QString();
        // Only web addresses leave the program; anything else could start a local program.
        const QString scheme = QUrl(address).scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
            if (OnOpenAddress) OnOpenAddress(address);
        } else if (OnMessage) {
            OnMessage(QStringLiteral("Only http and https addresses are opened:\r\n\r\n") + address);
        }
    } else if (auto* item = qobject_cast<QAction*>(row->data(0, Qt::UserRole).value<QObject*>())) {
        const QString text = row->text(0);
        const bool known = std::any_of(FRecentList.begin(), FRecentList.end(), [&](const TRecent& r) {
            return r.Text == text || r.Text == u'-' + text;
        });
        if (!known) FRecentList << TRecent{text, item};
        hide();
        item->trigger();
        return;
    }
    if (Redraw) ListView1->viewport()->update();
}
