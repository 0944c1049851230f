#include "RecentDlg.h"

#include "FavoriteFiles.h"
#include "RecentItemPaint.h"
#include "Sessions.h"
#include "StartPageRanking.h"
#include "common/MemIni.h"
#include "common/QvUniUtils.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using StartPageRanking::TPage;

using RecentItemPaint::Blend;
using RecentItemPaint::Darker;
using StartPageRanking::ShownName;

namespace {


// The hit rectangle of a row's check box: 6 pixels inside the work area, centred vertically.
QRect CheckBoxRect(const QWidget* W, const QRect& Row) {
    const int c = RecentItemPaint::CheckSide(W);
    return QRect(Row.left() + 2 + 6, Row.top() + (Row.height() - c) / 2, c, c);
}

}  // namespace

class TRecentListDelegate : public QStyledItemDelegate {
public:
    explicit TRecentListDelegate(TRecentFilesForm* Form) : QStyledItemDelegate(Form), F(Form) {}
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex&) const override {
        return QSize(Option.rect.width(), F->ItemHeight());
    }
    void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        const QPalette& pal = Option.palette;
        const bool selected = Option.state & QStyle::State_Selected;
        const QColor base = pal.color(QPalette::Base), text = pal.color(QPalette::Text), high = pal.color(QPalette::Highlight),
                     highText = pal.color(QPalette::HighlightedText);
        const bool showName = F->mOptionName->isChecked(), sameLine = F->mOptionOnSameLine->isChecked();
        P->save();
        const QRect r = Option.rect;
        if (selected) {
            P->fillRect(r, high);
            P->setPen(Darker(high, 0.4));
            P->drawRect(r.adjusted(0, 0, -1, -1));
        } else {
            P->fillRect(r, base);
        }
        const QRect work = r.adjusted(2, 2, -2, -2);
        const QString entry = Index.data(Qt::DisplayRole).toString();
        const bool marked = Index.data(RecentItemPaint::MarkRole).toBool();
        const QRect box = CheckBoxRect(F, r);
        if (selected || F->FSelCount > 0) RecentItemPaint::DrawCheckBox(*P, box, pal, marked);
        const int iconSize = 16;
        const int iconLeft = box.right() + 1 + 4;
        const bool sessions = F->FMode == TRecentFilesForm::TMode::Sessions;
        const QIcon icon = sessions ? (F->FHost.ToolbarImage ? F->FHost.ToolbarImage(0) : QIcon())
                                    : (F->FHost.FileImage ? F->FHost.FileImage(entry) : QIcon());
        if (!icon.isNull()) icon.paint(P, QRect(iconLeft, std::max(work.top(), work.top() + (work.height() - iconSize) / 2), iconSize, iconSize));
        int x = iconLeft + iconSize + 4 + (showName && !sameLine ? iconSize / 2 : 0);
        const QFontMetrics fm(Option.font);
        const int right = r.right() - 6;
        const QColor second = selected ? highText : showName ? Blend(text, base, 0.6) : text;
        auto runs = [&](const QString& S, const QRect& Area, const QColor& Color) {
            RecentItemPaint::DrawFilterRuns(*P, Area, S, F->FFileFilter, Option.font, Color, high, selected);
        };
        QString first = sessions ? entry : ShownName(entry);
        QString rest = sessions ? F->SessionDescription(entry) : entry;
        int top = work.top();
        if (showName) {
            const QRect nameArea = sameLine ? QRect(x, work.top(), F->FMaxNameWidth, work.height())
                                            : QRect(x, work.top() + 2, right - x, fm.height());
            runs(first, nameArea, selected ? highText : text);
            if (sameLine) x += F->FMaxNameWidth + 10;
            else top += 2 + fm.height() + 1;
        }
        if (sameLine && showName && !sessions && !StartPageRanking::IsRemoteEntry(rest)) rest = QFileInfo(rest).path();
        if (F->mOptionCompressedPath->isChecked() && !sessions) {
            const int width = F->RecentList->viewport()->width() - (sameLine ? F->FMaxNameWidth : 0) - 100;
            rest = ShortenPathToWidth(rest, [&fm](const QString& S) { return fm.horizontalAdvance(S); }, std::max(40, width));
        }
        runs(rest, QRect(x, top, right - x, work.bottom() - top), second);
        P->restore();
    }

private:
    TRecentFilesForm* F;
};

// Watches the whole application while the window shows: activation moving away closes it, unless one of its own
// dialogs or menus holds it.
class TRecentActivationWatch : public QObject {
public:
    explicit TRecentActivationWatch(TRecentFilesForm* Form) : QObject(Form), F(Form) {}
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        F->ActivationEvent(Watched, Event);
        return false;
    }
    TRecentFilesForm* F;
};

TRecentFilesForm::TRecentFilesForm(TRecentHost Host, QWidget* Owner)
    : QWidget(Owner, Qt::Tool | Qt::FramelessWindowHint), FHost(std::move(Host)) {
    setObjectName(QStringLiteral("RecentFilesForm"));
    // Never shown (no frame); it names the window for the desktop's tools.
    setWindowTitle(QStringLiteral("Recent files"));
    resize(517, 431);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 8, 8, 8);
    auto* top = new QHBoxLayout;
    txtFileSearch = new QLineEdit(this);
    txtFileSearch->setObjectName(QStringLiteral("txtFileSearch"));
    txtFileSearch->setPlaceholderText(QStringLiteral("Search"));
    txtFileSearch->setMinimumWidth(233);
    txtFileSearch->installEventFilter(this);
    cbRecentlyClosed = new QCheckBox(QStringLiteral("Recently closed"), this);
    cbRecentlyClosed->setObjectName(QStringLiteral("cbRecentlyClosed"));
    top->addWidget(txtFileSearch);
    top->addWidget(cbRecentlyClosed);
    top->addStretch(1);
    v->addLayout(top);
    RecentList = new QListWidget(this);
    RecentList->setObjectName(QStringLiteral("RecentList"));
    RecentList->setFrameShape(QFrame::NoFrame);
    RecentList->setUniformItemSizes(true);
    RecentList->setMouseTracking(true);
    RecentList->setItemDelegate(new TRecentListDelegate(this));
    RecentList->installEventFilter(this);
    RecentList->viewport()->installEventFilter(this);
    v->addWidget(RecentList, 1);
    auto* bottom = new QHBoxLayout;
    btnOptions = new QToolButton(this);
    btnOptions->setObjectName(QStringLiteral("btnOptions"));
    btnOptions->setFixedSize(26, 25);
    btnOptions->setText(QStringLiteral("..."));
    if (FHost.ToolbarImage && !FHost.ToolbarImage(75).isNull()) btnOptions->setIcon(FHost.ToolbarImage(75));
    auto button = [this](const char* Name, const char* Caption, int Width) {
        auto* b = new QPushButton(QLatin1String(Caption), this);
        b->setObjectName(QLatin1String(Name));
        b->setMinimumWidth(Width);
        b->setAutoDefault(false);
        return b;
    };
    btnClear = button("btnClear", "Clear", 89);
    btnAddToFavorites = button("btnAddToFavorites", "Add to favorites", 183);
    btnSaveSession = button("btnSaveSession", "Save session...", 137);
    btnOpen = button("btnOpen", "Open", 89);
    btnDelete = button("btnDelete", "Delete", 89);
    bottom->addWidget(btnOptions);
    bottom->addWidget(btnClear);
    bottom->addWidget(btnAddToFavorites);
    bottom->addWidget(btnSaveSession);
    bottom->addStretch(1);
    bottom->addWidget(btnOpen);
    bottom->addWidget(btnDelete);
    v->addLayout(bottom);

    ElPopupMenu1 = new QMenu(this);
    auto option = [this](const char* Name, const char* Caption) {
        QAction* a = ElPopupMenu1->addAction(QLatin1String(Caption));
        a->setObjectName(QLatin1String(Name));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, a] { OptionToggled(a); });
        return a;
    };
    mOptionName = option("mOptionName", "Show name");
    mOptionCompressedPath = option("mOptionCompressedPath", "Show compressed path");
    mOptionOnSameLine = option("mOptionOnSameLine", "Show name and path on same line");
    mSessionCloseAllFiles = option("mSessionCloseAllFiles", "Close all files");
    mOptionHints = option("mOptionHints", "Show hints");

    connect(txtFileSearch, &QLineEdit::textChanged, this, [this](const QString& T) {
        FFileFilter = T;
        ApplyFilter();
    });
    connect(cbRecentlyClosed, &QCheckBox::clicked, this, [this] { cbRecentlyClosedClick(true); });
    connect(RecentList, &QListWidget::itemClicked, this, [this] { RecentListClick(); });
    connect(btnOptions, &QToolButton::clicked, this, [this] {
        FKeyDown = true;  // the menu is ours: the window stays while it is open
        ElPopupMenu1->exec(btnOptions->mapToGlobal(QPoint(0, btnOptions->height() + 1)));
        FKeyDown = false;
    });
    connect(btnOpen, &QPushButton::clicked, this, [this] { OpenMarked(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteMarked(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { ClearList(); });
    connect(btnAddToFavorites, &QPushButton::clicked, this, [this] { AddToFavorites(); });
    connect(btnSaveSession, &QPushButton::clicked, this, [this] { SaveSessionClick(); });
    FWatch = new TRecentActivationWatch(this);
}

TRecentFilesForm::~TRecentFilesForm() { qApp->removeEventFilter(FWatch); }

QString TRecentFilesForm::T(const QString& Section, const QString& Key, const QString& Default) const {
    return FHost.Text ? FHost.Text(Section, Key, Default) : Default;
}

QString TRecentFilesForm::SessionDescription(const QString& Name) const {
    const QString d = FSessions ? FSessions->ReadString(Name, QStringLiteral("Desc"), QString()) : QString();
    return d.isEmpty() ? T(QStringLiteral("Misc"), QStringLiteral("319"), QStringLiteral("<No description>")) : d;
}

// [EditorMisc] MRU_Open: the window lists the opened files, else the closed ones.
bool TRecentFilesForm::Opened() const {
    return !FHost.Settings || FHost.Settings->ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("MRU_Open"), true);
}

QString TRecentFilesForm::OptionKey(const char* Name) const {
    return (FMode == TMode::Favorites ? QStringLiteral("Favorite") : QStringLiteral("Recent")) + QLatin1String(Name);
}

int TRecentFilesForm::ItemHeight() const {
    const int l = QFontMetrics(RecentList->font()).height();
    return !mOptionName->isChecked() || mOptionOnSameLine->isChecked() ? l + 10 : 2 * l + 14;
}

void TRecentFilesForm::SetLanguage() {
    cbRecentlyClosed->setText(T(QStringLiteral("Home"), QStringLiteral("030"), QStringLiteral("Recently closed")));
    txtFileSearch->setPlaceholderText(T(QStringLiteral("Hints"), QStringLiteral("422"), QStringLiteral("Search")));
    mOptionName->setText(T(QStringLiteral("Misc"), QStringLiteral("320"), QStringLiteral("Show name")));
    mOptionCompressedPath->setText(T(QStringLiteral("Misc"), QStringLiteral("321"), QStringLiteral("Show compressed path")));
    mSessionCloseAllFiles->setText(T(QStringLiteral("Misc"), QStringLiteral("292"), QStringLiteral("Close all files")));
    mOptionHints->setText(T(QStringLiteral("Misc"), QStringLiteral("362"), QStringLiteral("Show hints")));
    mOptionOnSameLine->setText(T(QStringLiteral("Misc"), QStringLiteral("363"), QStringLiteral("Show name and path on same line")));
    btnClear->setText(T(QStringLiteral("Menu"), QStringLiteral("2029"), QStringLiteral("Clear")));
    btnAddToFavorites->setText(T(QStringLiteral("Misc"), QStringLiteral("313"), QStringLiteral("Add to favorites")));
    btnSaveSession->setText(T(QStringLiteral("Misc"), QStringLiteral("286"), QStringLiteral("Save session...")));
    btnOpen->setText(T(QStringLiteral("Buttons"), QStringLiteral("145"), QStringLiteral("Open")));
    btnDelete->setText(T(QStringLiteral("Buttons"), QStringLiteral("146"), QStringLiteral("Delete")));
}

// ---- filling

QStringList TRecentFilesForm::Favorites() const { return FavoriteFiles::Sorted(FavoriteFiles::Read(FavoriteFiles::FileName(FHost.DataFolder))); }

QStringList TRecentFilesForm::Source(bool OnShow) const {
    switch (FMode) {
    case TMode::Sessions: {
        QStringList names = FSessions ? Sessions::SessionNames(*FSessions) : QStringList();
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        if (OnShow) std::reverse(names.begin(), names.end());
        return names;
    }
    case TMode::Favorites: return Favorites();
    case TMode::Recent: return RecentSource(OnShow ? 15 : 50, 50);
    }
    return {};
}

QStringList TRecentFilesForm::RecentSource(int OpenedLimit, int ClosedLimit) const {
    const bool opened = Opened();
    const int fallback = opened ? OpenedLimit : ClosedLimit;
    const int limit = FHost.Settings ? FHost.Settings->ReadInteger(QStringLiteral("Customize"),
                                                                   opened ? QStringLiteral("MenuRecent") : QStringLiteral("MenuRecentlyClosed"), fallback)
                                     : fallback;
    const QStringList all = FHost.RecentFiles ? FHost.RecentFiles(opened) : QStringList();
    return all.mid(0, std::max(0, limit));
}

void TRecentFilesForm::AddRows(const QStringList& Entries) {
    RecentList->setUpdatesEnabled(false);
    RecentList->clear();
    const QFontMetrics fm(RecentList->font());
    for (const QString& e : Entries) {
        auto* item = new QListWidgetItem(e, RecentList);
        if (mOptionHints->isChecked() && FMode != TMode::Sessions) item->setToolTip(e);
        FMaxWidth = std::max(FMaxWidth, fm.horizontalAdvance(e) + (FMode == TMode::Sessions ? 0 : 30));
        if (FMode != TMode::Sessions) FMaxNameWidth = std::max(FMaxNameWidth, fm.horizontalAdvance(ShownName(e)));
    }
    RecentList->setUpdatesEnabled(true);
    // Every refill drops the marks.
    FSelCount = 0;
    FLastItemIndex = -1;
    UpdateButtons();
}

void TRecentFilesForm::Fill(bool OnShow) {
    if (FMode == TMode::Recent) FMaxNameWidth = 80;
    AddRows(Source(OnShow));
}

void TRecentFilesForm::ApplyFilter() {
    if (FMode == TMode::Sessions && !FSessions) return;
    const QStringList source = Source(false);
    AddRows(FFileFilter.isEmpty() ? source : StartPageRanking::Rank(FFileFilter, source, TPage::Files));
    if (RecentList->count() > 0) RecentList->setCurrentRow(0);
}

void TRecentFilesForm::FillRecentList(int Limit) {
    FMaxNameWidth = 80;
    AddRows(RecentSource(Limit, Limit));
}

void TRecentFilesForm::Popup(TMode Mode, const QPoint& Anchor, bool RightToLeft, int RightEdge) {
    if (isVisible()) CloseWindow();
    FMode = Mode;
    FSessions.reset();
    FLastItemIndex = -1;
    {
        const QSignalBlocker block(txtFileSearch);
        txtFileSearch->clear();
        FFileFilter.clear();
    }
    cbRecentlyClosed->setChecked(!Opened());
    auto read = [this](const char* Key, bool Default) {
        return FHost.Settings ? FHost.Settings->ReadBool(QStringLiteral("DropMenuList"), OptionKey(Key), Default) : Default;
    };
    mSessionCloseAllFiles->setChecked(!FHost.Settings ||
                                      FHost.Settings->ReadBool(QStringLiteral("SessionOptions"), QStringLiteral("CloseOpenFiles"), true));
    mSessionCloseAllFiles->setVisible(Mode == TMode::Sessions);
    for (QAction* a : {mOptionName, mOptionCompressedPath, mOptionOnSameLine, mOptionHints}) a->setVisible(Mode != TMode::Sessions);
    cbRecentlyClosed->setVisible(Mode == TMode::Recent);
    if (Mode == TMode::Sessions) {
        mOptionName->setChecked(true);
        mOptionCompressedPath->setChecked(false);
        mOptionOnSameLine->setChecked(false);
        mOptionHints->setChecked(false);
        FSessions = Sessions::OpenSessionsFile(Sessions::SessionsFileName(FHost.DataFolder));
    } else {
        const bool fav = Mode == TMode::Favorites;
        mOptionName->setChecked(read("Name", fav));
        mOptionCompressedPath->setChecked(read("CompressedPath", fav));
        mOptionHints->setChecked(read("Hints", false));
        mOptionOnSameLine->setChecked(read("OnSameLine", false));
    }
    FMaxWidth = 0;
    FSelCount = 0;
    FClosing = false;
    FKeyDown = false;
    SetLanguage();
    Fill(true);
    btnAddToFavorites->setVisible(Mode == TMode::Favorites);
    btnSaveSession->setVisible(Mode == TMode::Sessions);
    btnClear->setVisible(Mode == TMode::Recent);
    btnOpen->setVisible(Mode != TMode::Sessions);
    SetSizes();
    if (RecentList->count() > 0) RecentList->setCurrentRow(0);
    QPoint at = Anchor;
    if (RightToLeft) at.setX(RightEdge - width() + 1);
    move(at);
    qApp->installEventFilter(FWatch);
    show();
    raise();
    activateWindow();
    txtFileSearch->setFocus();
}

void TRecentFilesForm::SetSizes() {
    const QSize main = FHost.MainSize ? FHost.MainSize() : QSize(1000, 700);
    const int ih = ItemHeight();
    RecentList->doItemsLayout();
    const int h = main.height();
    int listH = std::max(h / 3, std::min(RecentList->count() * ih, h / 2));
    listH = listH / ih * ih + 4;
    RecentList->setFixedHeight(listH);
    FMaxWidth += 140;
    const int w = std::max(FMaxWidth, main.width() / 2);
    int width = w;
    if (mOptionCompressedPath->isChecked()) {
        width = std::min(w, main.width() / 2);
        if (mOptionOnSameLine->isChecked()) width += FMaxNameWidth + 10;
    }
    // The window grows or shrinks with its list: the filter row and the buttons keep their own heights.
    layout()->activate();
    resize(std::max(width, minimumSizeHint().width()), layout()->sizeHint().height());
}

void TRecentFilesForm::UpdateButtons() {
    btnOpen->setEnabled(FSelCount > 0 && FMode != TMode::Sessions);
    btnDelete->setEnabled(FSelCount > 0);
    RecentList->viewport()->update();
}

// ---- marks

bool TRecentFilesForm::Marked(int Row) const {
    const QListWidgetItem* i = RecentList->item(Row);
    return i && i->data(RecentItemPaint::MarkRole).toBool();
}

void TRecentFilesForm::ToggleCheck() {
    QListWidgetItem* item = RecentList->currentItem();
    if (!item) return;
    FKeyDown = true;
    const bool on = !item->data(RecentItemPaint::MarkRole).toBool();
    item->setData(RecentItemPaint::MarkRole, on);
    FSelCount += on ? 1 : -1;
    FLastItemIndex = RecentList->currentRow();
    UpdateButtons();
}

void TRecentFilesForm::CheckRange() {
    if (FMode == TMode::Sessions || FLastItemIndex < 0 || RecentList->currentRow() < 0) return;
    FKeyDown = true;
    const int a = std::min(FLastItemIndex, RecentList->currentRow()), b = std::max(FLastItemIndex, RecentList->currentRow());
    for (int i = a; i <= b; ++i)
        if (!Marked(i)) {
            RecentList->item(i)->setData(RecentItemPaint::MarkRole, true);
            ++FSelCount;
        }
    FLastItemIndex = RecentList->currentRow();
    UpdateButtons();
}

void TRecentFilesForm::UncheckAll() {
    for (int i = 0; i < RecentList->count(); ++i) RecentList->item(i)->setData(RecentItemPaint::MarkRole, false);
    FSelCount = 0;
    FLastItemIndex = -1;
    UpdateButtons();
}

// ---- opening

void TRecentFilesForm::RecentListClick() {
    if (FKeyDown) {
        FKeyDown = false;
        return;
    }
    QListWidgetItem* item = RecentList->currentItem();
    if (!item) {
        CloseWindow();
        return;
    }
    if (FSelCount > 0) {
        UncheckAll();
        return;
    }
    const QString entry = item->text();
    if (!FClosing) CloseWindow();
    if (FMode == TMode::Sessions) {
        if (FHost.OpenSession) {
            // The window's own copy goes with the close; the opener reads the file afresh.
            auto ini = Sessions::OpenSessionsFile(Sessions::SessionsFileName(FHost.DataFolder));
            FHost.OpenSession(entry, ini.get());
        }
        return;
    }
    if (FHost.Bulk) FHost.Bulk(true);
    StartPageRanking::OpenEntry(FHost, entry);
    if (FHost.Bulk) FHost.Bulk(false);
}

void TRecentFilesForm::OpenMarked() {
    QStringList marked;
    for (int i = 0; i < RecentList->count(); ++i)
        if (Marked(i)) marked << RecentList->item(i)->text();
    CloseWindow();
    if (marked.isEmpty()) return;
    if (FHost.Bulk) FHost.Bulk(true);
    try {
        for (const QString& line : StartPageRanking::OpenOrder(marked)) StartPageRanking::OpenEntry(FHost, line.mid(line.indexOf(u'=') + 1));
    } catch (...) {
        if (FHost.Bulk) FHost.Bulk(false);
        throw;
    }
    if (FHost.Bulk) FHost.Bulk(false);
}

void TRecentFilesForm::SaveFavorites(const QStringList& Entries) {
    QString error;
    if (!FavoriteFiles::Write(FavoriteFiles::FileName(FHost.DataFolder), Entries, &error) && FHost.ShowError)
        FHost.ShowError(error);
}

void TRecentFilesForm::DeleteMarked() {
    const bool opened = Opened();
    QStringList favorites = FMode == TMode::Favorites ? Favorites() : QStringList();
    bool sessionsChanged = false, favoritesChanged = false;
    for (int i = RecentList->count() - 1; i >= 0; --i) {
        if (!Marked(i)) continue;
        const QString entry = RecentList->item(i)->text();
        if (FMode == TMode::Favorites) {
            // The whole list, not the shown rows: a filter must not drop the hidden favourites.
            favoritesChanged = favorites.removeOne(entry) || favoritesChanged;
        } else if (FMode == TMode::Sessions) {
            if (!FSessions) continue;
            FSessions->EraseSection(entry);
            sessionsChanged = true;
        } else if (FHost.RemoveRecentFile) {
            FHost.RemoveRecentFile(opened, entry);
        }
        delete RecentList->takeItem(i);
        --FSelCount;
    }
    if (favoritesChanged) SaveFavorites(favorites);
    if (sessionsChanged) {
        FSessions->UpdateFile();
        if (FHost.SessionsChanged) FHost.SessionsChanged();
    }
    UpdateButtons();
}

void TRecentFilesForm::ClearList() {
    if (FHost.ClearRecentFiles) FHost.ClearRecentFiles(Opened());
    RecentList->clear();
    FSelCount = 0;
    FLastItemIndex = -1;
    UpdateButtons();
}

void TRecentFilesForm::AddToFavorites() {
    QString file, server;
    if (!FHost.ActiveDocument || !FHost.ActiveDocument(file, server)) return;
    QString path = file;
    if ((path.isEmpty() || !QFileInfo::exists(path)) && !server.isEmpty()) path = server;
    // A new document that was never saved has no path to keep.
    if (path.isEmpty()) return;
    QStringList favorites = Favorites();
    if (favorites.contains(path)) return;
    favorites.insert(FavoriteFiles::InsertPosition(favorites, path), path);
    SaveFavorites(favorites);
    ApplyFilter();
}

void TRecentFilesForm::SaveSessionClick() {
    if (!FHost.SaveSession) return;
    FKeyDown = true;
    QString name;
    try {
        name = FHost.SaveSession();
    } catch (...) {
        FKeyDown = false;
        throw;
    }
    FKeyDown = false;
    if (name.isEmpty()) return;
    FSessions = Sessions::OpenSessionsFile(Sessions::SessionsFileName(FHost.DataFolder));
    bool present = false;
    for (int i = 0; i < RecentList->count(); ++i) present = present || RecentList->item(i)->text() == name;
    if (!present) new QListWidgetItem(name, RecentList);
    RecentList->viewport()->update();
    if (FHost.SessionsChanged) FHost.SessionsChanged();
    activateWindow();
}

void TRecentFilesForm::cbRecentlyClosedClick(bool FromUser) {
    if (FHost.Settings)
        FHost.Settings->WriteBool(QStringLiteral("EditorMisc"), QStringLiteral("MRU_Open"), !cbRecentlyClosed->isChecked());
    if (FromUser && FHost.MirrorRecentlyClosed) FHost.MirrorRecentlyClosed(cbRecentlyClosed->isChecked());
    FillRecentList(50);
}

void TRecentFilesForm::OptionToggled(QAction* Item) {
    if (!FHost.Settings) return;
    if (Item == mSessionCloseAllFiles) {
        FHost.Settings->WriteBool(QStringLiteral("SessionOptions"), QStringLiteral("CloseOpenFiles"), Item->isChecked());
        return;
    }
    const char* key = Item == mOptionName ? "Name" : Item == mOptionCompressedPath ? "CompressedPath" : Item == mOptionOnSameLine ? "OnSameLine" : "Hints";
    FHost.Settings->WriteBool(QStringLiteral("DropMenuList"), OptionKey(key), Item->isChecked());
    if (Item == mOptionHints) {
        for (int i = 0; i < RecentList->count(); ++i)
            RecentList->item(i)->setToolTip(Item->isChecked() && FMode != TMode::Sessions ? RecentList->item(i)->text() : QString());
        return;
    }
    FMaxWidth = std::max(0, FMaxWidth - 140);
    SetSizes();
    RecentList->doItemsLayout();
    RecentList->viewport()->update();
}

void TRecentFilesForm::CloseWindow() {
    FClosing = true;
    FSessions.reset();
    qApp->removeEventFilter(FWatch);
    hide();
}

void TRecentFilesForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Escape the filter box and the list have not taken (a button or the check box holds the focus, as after a
// click on Add to favorites) closes the window too, as it would a menu.
void TRecentFilesForm::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        CloseWindow();
        return;
    }
    QWidget::keyPressEvent(Event);
}

void TRecentFilesForm::ActivationEvent(QObject* Watched, QEvent* Event) {
    const QEvent::Type type = Event->type();
    if (!isVisible() || FKeyDown) return;
    if (type == QEvent::ApplicationDeactivate) {
        CloseWindow();
        return;
    }
    if (type == QEvent::MouseButtonPress && Watched->isWidgetType()) {
        QWidget* w = static_cast<QWidget*>(Watched);
        if (w->window() != this && w->window() != ElPopupMenu1) CloseWindow();
        return;
    }
    if (Watched == this && type == QEvent::WindowDeactivate) {
        QTimer::singleShot(0, this, [this] {
            QWidget* active = QApplication::activeWindow();
            if (isVisible() && !FKeyDown && active && active != this) CloseWindow();
        });
    }
}

bool TRecentFilesForm::eventFilter(QObject* Watched, QEvent* Event) {
    const QEvent::Type type = Event->type();
    if (!RecentList || !btnDelete) return QWidget::eventFilter(Watched, Event);
    if (Watched == txtFileSearch && type == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(Event);
        switch (k->key()) {
        case Qt::Key_Escape:
            if (!txtFileSearch->text().isEmpty()) txtFileSearch->clear();
            else CloseWindow();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (RecentList->count() > 0) {
                RecentList->setCurrentRow(0);
                FKeyDown = false;
                RecentListClick();
            }
            return true;
        case Qt::Key_Down:
            if (RecentList->count() > 0) {
                RecentList->setCurrentRow(0);
                RecentList->setFocus();
            }
            return true;
        default: return false;
        }
    }
    if (Watched == RecentList && type == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(Event);
        switch (k->key()) {
        case Qt::Key_Space:
            ToggleCheck();
            FKeyDown = false;  // no click follows a key
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            FKeyDown = false;
            RecentListClick();
            return true;
        case Qt::Key_Escape: CloseWindow(); return true;
        case Qt::Key_Up:
            if (RecentList->currentRow() <= 0) {
                txtFileSearch->setFocus();
                return true;
            }
            return false;
        default: return false;
        }
    }
    if (Watched == RecentList->viewport()) {
        if (type == QEvent::MouseMove) {
            auto* m = static_cast<QMouseEvent*>(Event);
            if (QListWidgetItem* item = RecentList->itemAt(m->position().toPoint())) RecentList->setCurrentItem(item);
            return false;
        }
        if (type == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(Event);
            QListWidgetItem* item = RecentList->itemAt(m->position().toPoint());
            if (!item) return false;
            RecentList->setCurrentItem(item);
            if ((m->modifiers() & Qt::ControlModifier) || CheckBoxRect(this, RecentList->visualItemRect(item)).contains(m->position().toPoint()))
                ToggleCheck();
            else if (m->modifiers() & Qt::ShiftModifier)
                CheckRange();
            return false;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

QStringList TRecentFilesForm::Rows() const {
    QStringList out;
    for (int i = 0; i < RecentList->count(); ++i) out << RecentList->item(i)->text();
    return out;
}
