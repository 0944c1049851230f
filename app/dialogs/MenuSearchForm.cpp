#include "MenuSearchForm.h"

#include <QAction>
#include <QActionGroup>
#include <QCollator>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStringDecoder>
#include <QStyledItemDelegate>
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

// The add-on manager's entries: the texts of section Addons (a second key joins with the arrow) and the page.
struct TPageEntry {
    const char* Key;
    const char* SubKey;
    int Page;
};
const TPageEntry kAddonEntries[] = {{"004", nullptr, 0}, {"004", "016", 0}, {"004", "065", 0}, {"004", "045", 0},
                                    {"005", nullptr, 1}, {"005", "017", 1}, {"005", "011", 1}, {"006", nullptr, 2},
                                    {"006", "018", 2},   {"049", nullptr, 3}, {"049", "051", 3}, {"031", nullptr, 4}};
// The theme manager's pages: its title key in Addons, whether the title is an entry of its own, and the section
// and keys of the entries below it.
const char* const kThemeStyleKeys[] = {"015", "014", "080"};
const char* const kThemeElementKeys[] = {"002", "003", "050", "024", "007", "008", "011", "025", "012", "028",
                                         "001", "005", "009", "006", "013", "014", "018", "019", "021", "022",
                                         "023", "041", "042", "015", "016", "017", "020", "036", "029", "030",
                                         "032", "033", "031", "043", "044", "046", "049", "047", "048"};
const char* const kThemeTabKeys[] = {"142", "143", "099", "100", "102"};

// Toolbar images of the groups without a menu item of their own.
int GroupImage(int Group) {
    switch (Group) {
    case TMenuSearchForm::grOptions: return 75;
    case TMenuSearchForm::grProjects:
    case TMenuSearchForm::grSessions: return 2;
    case TMenuSearchForm::grAddons: return 44;
    case TMenuSearchForm::grThemes: return 45;
    case TMenuSearchForm::grHelp: return 90;
    case TMenuSearchForm::grOnline: return 31;
    default: return -1;
    }
}

// One column, group headers centred, rows with the group's picture, the text and, for toggling and radio
// commands, their glyph at the right.
class TMenuSearchDelegate : public QStyledItemDelegate {
public:
    TMenuSearchDelegate(TMenuSearchForm* Form) : QStyledItemDelegate(Form), FForm(Form) {}

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex&) const override {
        return QSize(Option.rect.width(), FForm->RowHeight());
    }

    void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        const QPalette& pal = Option.palette;
        QRect r = Option.rect;
        const QWidget* view = Option.widget;
        if (view && r.right() > view->width()) r.setRight(view->width());
        P->save();
        const bool header = !Index.parent().isValid();
        const bool selected = !header && (Option.state & QStyle::State_Selected);
        P->fillRect(r, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
        const QString text = Index.data(Qt::DisplayRole).toString();
        if (header) {
            QFont f = Option.font;
            f.setBold(true);
            P->setFont(f);
            P->setPen(pal.color(QPalette::Text));
            const int w = QFontMetrics(f).horizontalAdvance(text);
            const int mid = r.center().y();
            const QRect textRect((r.width() - w) / 2 + r.left(), r.top(), w, r.height());
            P->drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text);
            P->setPen(pal.color(QPalette::Mid));
            if (textRect.left() - 8 > r.left() + 4) P->drawLine(r.left() + 4, mid, textRect.left() - 8, mid);
            if (textRect.right() + 8 < r.right() - 4) P->drawLine(textRect.right() + 8, mid, r.right() - 4, mid);
            P->restore();
            return;
        }
        const int group = Index.data(Qt::UserRole + 1).toInt();
        auto* item = qobject_cast<QAction*>(Index.data(Qt::UserRole).value<QObject*>());
        const int imageSize = FForm->ToolbarImageSize();
        const int iconLeft = r.left() + 2;
        QIcon icon;
        if (item && group != TMenuSearchForm::grOptions) icon = Index.data(Qt::DecorationRole).value<QIcon>();
        else if (group == TMenuSearchForm::grFiles) icon = FForm->OnFileTypeIcon ? FForm->OnFileTypeIcon(text) : QIcon();
        else if (const int image = GroupImage(group); image >= 0 && FForm->OnToolbarImage) icon = FForm->OnToolbarImage(image);
        if (!icon.isNull())
            icon.paint(P, QRect(iconLeft, r.top() + (r.height() - imageSize) / 2, imageSize, imageSize));
        // The text, centred on the measured text height, clipped to the row.
        const int textHeight = FForm->TextHeight();
        QRect textRect(iconLeft + imageSize + 4, r.top() + (r.height() - textHeight) / 2, 0, textHeight);
        textRect.setRight(r.right());
        const bool glyph = item && (item->isCheckable() || (item->actionGroup() && item->actionGroup()->isExclusive()));
        const qreal scale = view ? view->logicalDpiX() / 96.0 : 1.0;
        const int glyphSize = int(std::lround(16 * scale));
        const int scrollWidth = view ? view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view) : 16;
        const int glyphLeft = r.right() + 1 - scrollWidth - imageSize - 4;
        if (glyph) textRect.setRight(glyphLeft - 4);
        P->setClipRect(r);
        P->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
        P->setFont(Option.font);
        P->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    QFontMetrics(Option.font).elidedText(text, Qt::ElideRight, textRect.width()));
        if (glyph) {
            const bool radio = item->actionGroup() && item->actionGroup()->isExclusive();
            const QRectF box(glyphLeft + 0.5, r.top() + (r.height() - glyphSize) / 2 + 0.5, glyphSize - 1, glyphSize - 1);
            P->setRenderHint(QPainter::Antialiasing);
            P->setPen(QPen(pal.color(QPalette::Dark), 1));
            P->setBrush(pal.color(QPalette::Base));
            if (radio) P->drawEllipse(box);
            else P->drawRect(box);
            if (item->isChecked()) {
                if (radio) {
                    const qreal in = box.width() / 6 + 0.5;
                    P->setPen(Qt::NoPen);
                    P->setBrush(pal.color(QPalette::Text));
                    P->drawEllipse(box.adjusted(in, in, -in, -in));
                } else {
                    // The tick: from the left at two thirds of the height down to a third of the width at the
                    // bottom, then up to the right at a quarter of the height.
                    const QRectF t = box.adjusted(1.5, 1.5, -1.5, -1.5).translated(0, -2);
                    QPainterPath tick;
                    tick.moveTo(t.left(), t.top() + t.height() * 2 / 3);
                    tick.lineTo(t.left() + t.width() / 3, t.bottom());
                    tick.lineTo(t.right(), t.top() + t.height() / 4);
                    P->setBrush(Qt::NoBrush);
                    P->setPen(QPen(pal.color(QPalette::Text), 2 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                    P->drawPath(tick);
                }
            }
        }
        P->restore();
    }

private:
    TMenuSearchForm* FForm;
};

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
    ListView1->setIndentation(0);
    ListView1->setItemDelegate(new TMenuSearchDelegate(this));
    ListView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(ListView1);
    resize(547, 412);
    ListView1->setUniformRowHeights(true);
    connect(ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* Item) {
        if (!Item) return;
        if (!Item->parent()) Item->setExpanded(!Item->isExpanded());  // a header folds its group
        else if (OnRowClicked) OnRowClicked();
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
    if (!g) return nullptr;
    auto* row = new QTreeWidgetItem(g, {Text});
    row->setData(0, kGroupRole, Group);
    row->setData(0, Qt::UserRole, QVariant::fromValue<QObject*>(Item));
    row->setData(0, kValueRole, Value);
    row->setData(0, kIndexRole, Index);
    if (Item) row->setData(0, Qt::DecorationRole, OnItemIcon ? OnItemIcon(Item) : Item->icon());
    return row;
}

QList<int> TMenuSearchForm::GroupOrder() const {
    // On the start page its recent lists come before the menu items; elsewhere the menu items come second.
    if (OnMainPage && OnMainPage() == 0)
        return {grRecent, grFileManager, grFiles, grProjects, grSessions, grMenu, grAddons, grThemes, grOptions, grHelp, grOnline};
    return {grRecent, grMenu, grFileManager, grFiles, grProjects, grSessions, grAddons, grThemes, grOptions, grHelp, grOnline};
}

void TMenuSearchForm::BuildPageLists() {
    // Page titles may carry accelerator marks; an entry is plain text.
    auto text = [this](const QString& Section, const char* Key) {
        return OnLanguageText ? OnLanguageText(Section, QString::fromLatin1(Key), QString()).remove(u'&') : QString();
    };
    const QString addons = QStringLiteral("Addons");
    FAddonsList.clear();
    for (const TPageEntry& e : kAddonEntries) {
        QString t = text(addons, e.Key);
        if (e.SubKey) t += kArrow + text(addons, e.SubKey);
        FAddonsList << t + u'=' + QString::number(e.Page);
    }
    FThemesList.clear();
    const QString style = text(QStringLiteral("Addons"), "071"), colours = text(QStringLiteral("Addons"), "072"),
                  tabs = text(QStringLiteral("Addons"), "079");
    for (const char* k : kThemeStyleKeys) FThemesList << style + kArrow + text(addons, k) + QStringLiteral("=0");
    FThemesList << colours + QStringLiteral("=1");
    for (const char* k : kThemeElementKeys)
        FThemesList << colours + kArrow + text(QStringLiteral("Options Elements"), k) + QStringLiteral("=1");
    FThemesList << tabs + QStringLiteral("=2");
    for (const char* k : kThemeTabKeys)
        FThemesList << tabs + kArrow + text(QStringLiteral("Options Customize"), k) + QStringLiteral("=2");
}

void TMenuSearchForm::showEvent(QShowEvent* Event) {
    // Measured again for this show; the page entries follow the language in force.
    FTextHeight = -1;
    BuildPageLists();
    QWidget::showEvent(Event);
}

int TMenuSearchForm::ToolbarImageSize() const {
    const int size = OnToolbarImageSize ? OnToolbarImageSize() : 0;
    return size > 0 ? size : 16;
}

int TMenuSearchForm::TextHeight() {
    if (FTextHeight < 0) FTextHeight = QFontMetrics(ListView1->font()).boundingRect(QStringLiteral("Tg")).height() + 2;
    return FTextHeight;
}

int TMenuSearchForm::RowHeight() const {
    const int text = FTextHeight >= 0 ? FTextHeight : QFontMetrics(ListView1->font()).boundingRect(QStringLiteral("Tg")).height() + 2;
    return std::max(ToolbarImageSize() + 4, text + 2);
}

void TMenuSearchForm::UpdateList(const QString& Find) {
    ListView1->setUpdatesEnabled(false);
    ListView1->clear();
    std::fill(std::begin(FGroups), std::end(FGroups), nullptr);
    // Every group in the order of the main page; the empty ones go again at the end.
    for (int group : GroupOrder()) {
        auto* g = new QTreeWidgetItem(ListView1);
        const TGroupText& t = kGroupTexts[group];
        const QString def = QString::fromLatin1(t.Default);
        g->setText(0, OnLanguageText ? OnLanguageText(QString::fromLatin1(t.Section), QString::fromLatin1(t.Key), def) : def);
        g->setFlags(Qt::ItemIsEnabled);
        g->setData(0, kGroupRole, -1);
        FGroups[group] = g;
    }
    auto on = [this](const char* Key) { return !OnCategoryOn || OnCategoryOn(QString::fromLatin1(Key)); };
    try {
        if (on("AppSearchRecent"))
            for (const TRecent& r : FRecentList) {
                if (r.Item && r.Item->isEnabled() && r.Item->menu()) continue;
                if (r.Text.isEmpty() || r.Text.startsWith(u'-') || !MenuSearchMatches(r.Text, Find)) continue;
                AddRow(grRecent, r.Text, r.Item);
            }
        const int page = OnMainPage ? OnMainPage() : -1;
        if (on("AppSearchFM") && page == 3 && OnFileManagerItems)
            for (QAction* item : OnFileManagerItems()) {
                if (!item || item->isSeparator() || item->text() == QLatin1String("-")) continue;
                if (MenuSearchMatches(item->text(), Find)) AddRow(grFileManager, item->text(), item);
            }
        if (OnStartPageList) {
            const struct {
                int Group;
                const char* Key;
            } lists[] = {{grFiles, "AppSearchFiles"}, {grProjects, "AppSearchProjects"}, {grSessions, "AppSearchSessions"}};
            for (const auto& l : lists) {
                if (!on(l.Key)) continue;
                for (const QString& line : OnStartPageList(l.Group))
                    if (!line.isEmpty() && MenuSearchMatches(line, Find)) AddRow(l.Group, line, nullptr);
            }
        }
        for (int i = 0; i < FMenuListText.size(); ++i) {
            QAction* item = FMenuListItems[i];
            if (!item || item->menu() || !MenuSearchMatches(FMenuListText[i], Find)) continue;
            AddRow(grMenu, FMenuListText[i], item);
        }
        const struct {
            int Group;
            const char* Key;
            const QStringList& Lines;
        } pages[] = {{grAddons, "AppSearchAddons", FAddonsList}, {grThemes, "AppSearchThemes", FThemesList}};
        for (const auto& p : pages) {
            if (!on(p.Key)) continue;
            for (const QString& line : p.Lines) {
                const qsizetype eq = line.lastIndexOf(u'=');
                const QString name = line.left(eq);
                if (MenuSearchMatches(name, Find)) AddRow(p.Group, name, nullptr, QString(), line.mid(eq + 1).toInt());
            }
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
    } catch (...) {
        // The list is unlocked and its first row selected whatever stopped the fill.
    }
    for (int group = 0; group < grCount; ++group)
        if (FGroups[group] && FGroups[group]->childCount() == 0) {
            delete FGroups[group];
            FGroups[group] = nullptr;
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

QAction* TMenuSearchForm::RowItem(int Row) const {
    const auto rows = Rows();
    return Row >= 0 && Row < rows.size() ? qobject_cast<QAction*>(rows[Row]->data(0, Qt::UserRole).value<QObject*>()) : nullptr;
}

int TMenuSearchForm::RowGroup(int Row) const {
    const auto rows = Rows();
    return Row >= 0 && Row < rows.size() ? rows[Row]->data(0, kGroupRole).toInt() : -1;
}

void TMenuSearchForm::RunItem(bool Redraw) {
    QTreeWidgetItem* row = ListView1->currentItem();
    if (!row || !row->parent()) return;
    const int group = row->data(0, kGroupRole).toInt();
    if (group == grFiles || group == grProjects || group == grSessions) {
        if (OnRunStartPage) OnRunStartPage(group, row->text(0));
    } else if (group == grAddons || group == grThemes) {
        int page = row->data(0, kIndexRole).toInt();
        // The add-on manager has pages 0 to 3; the last entry names one past them and opens the first.
        if (group == grAddons && (page < 0 || page > 3)) page = 0;
        // Both managers are modal: the list does not float above them.
        hide();
        if (group == grAddons && OnOpenAddons) OnOpenAddons(page);
        if (group == grThemes && OnOpenThemes) OnOpenThemes(page);
        return;
    } else if (group == grHelp) {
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
