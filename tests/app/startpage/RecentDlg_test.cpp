// The recent-files window over lists, settings and a data folder the test holds, driven through real events: the
// limits of the recent lists, the click rules with and without marks, Ctrl, Space and Shift marking, the filter
// box's Enter, Down and Escape, Open in name order, Delete and the favourites file (read by its mark, "path=x"
// lines, the display order, rewriting as UTF-16 LE with its mark, a failed write keeping the old file), adding
// the active document and the sessions mode.
#include "app/startpage/FavoriteFiles.h"
#include "app/startpage/RecentDlg.h"
#include "app/startpage/RecentItemPaint.h"
#include "app/startpage/Sessions.h"
#include "common/MemIni.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <unistd.h>

namespace {

QByteArray Bytes(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Put(const QString& Path, const QByteArray& Data) {
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Data);
}

struct Window {
    QTemporaryDir Dir;
    std::unique_ptr<TMemIniFileW> Ini;
    QStringList Opened, Closed;
    QStringList Log;
    QString ActiveFile, ActiveServer;
    bool HasDocument = true;
    QWidget Owner;
    std::unique_ptr<TRecentFilesForm> Form;

    explicit Window(const QString& SettingsText = QString()) {
        QDir(Dir.path()).mkpath(QStringLiteral("Data"));
        if (!SettingsText.isEmpty()) Put(Dir.filePath(QStringLiteral("s.ini")), SettingsText.toUtf8());
        Ini = std::make_unique<TMemIniFileW>(Dir.filePath(QStringLiteral("s.ini")), 65001);
        for (int i = 0; i < 60; ++i) Opened << QStringLiteral("/o/file%1.txt").arg(i, 2, 10, QLatin1Char('0'));
        for (int i = 0; i < 60; ++i) Closed << QStringLiteral("/c/shut%1.txt").arg(i, 2, 10, QLatin1Char('0'));
        Owner.resize(1000, 700);
        TRecentHost h;
        h.Settings = Ini.get();
        h.DataFolder = Dir.path();
        h.RecentFiles = [this](bool O) { return O ? Opened : Closed; };
        h.RemoveRecentFile = [this](bool O, const QString& P) { (O ? Opened : Closed).removeAll(P); };
        h.ClearRecentFiles = [this](bool O) { (O ? Opened : Closed).clear(); };
        h.Bulk = [this](bool On) { Log << QString(On ? "bulk on" : "bulk off"); };
        h.LoadFile = [this](const QString& P) { Log << QStringLiteral("load ") + P; };
        h.OpenScript = [this](const QString& P) { Log << QStringLiteral("script ") + P; };
        h.OpenRemote = [this](const QString& P) { Log << QStringLiteral("remote ") + P; };
        h.OpenSession = [this](const QString& N, TMemIniFileW* S) { Log << QStringLiteral("session ") + N + (S ? "" : " without file"); };
        h.ActiveDocument = [this](QString& F, QString& S) {
            F = ActiveFile;
            S = ActiveServer;
            return HasDocument;
        };
        h.SessionsChanged = [this] { Log << QStringLiteral("sessions changed"); };
        h.ShowError = [this](const QString& T) { Log << QStringLiteral("error ") + T; };
        h.MainSize = [this] { return Owner.size(); };
        Form = std::make_unique<TRecentFilesForm>(std::move(h), &Owner);
    }
    QString FavFile() const { return FavoriteFiles::FileName(Dir.path()); }
    void Show(TRecentFilesForm::TMode M) {
        Form->Popup(M, QPoint(10, 10));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }
    QListWidget* L() const { return Form->RecentList; }
    void Click(int Row, Qt::KeyboardModifiers M = {}) {
        const QRect r = L()->visualItemRect(L()->item(Row));
        QTest::mouseClick(L()->viewport(), Qt::LeftButton, M, QPoint(r.center().x() + 60, r.center().y()));
    }
    QList<int> Marks() const {
        QList<int> out;
        for (int i = 0; i < L()->count(); ++i)
            if (Form->Marked(i)) out << i;
        return out;
    }
    QStringList Take() {
        QStringList l = Log;
        Log.clear();
        return l;
    }
};

}  // namespace

TEST(RecentDlg, LimitsOfTheRecentListsAndRecentlyClosed) {
    struct Case {
        const char* Settings;
        int OnShow, AfterToggleTwice;
    } cases[] = {{"", 15, 50}, {"[Customize]\nMenuRecent=5\n", 5, 5}, {"[Customize]\nMenuRecent=0\n", 0, 0}};
    for (const Case& c : cases) {
        Window w{QString::fromLatin1(c.Settings)};
        w.Show(TRecentFilesForm::TMode::Recent);
        EXPECT_EQ(w.L()->count(), c.OnShow) << c.Settings;
        w.Form->cbRecentlyClosed->click();
        EXPECT_FALSE(w.Ini->ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("MRU_Open"), true));
        EXPECT_EQ(w.L()->item(0)->text(), QStringLiteral("/c/shut00.txt"));
        EXPECT_EQ(w.L()->count(), 50);  // MenuRecentlyClosed's default
        w.Form->cbRecentlyClosed->click();
        EXPECT_EQ(w.L()->count(), c.AfterToggleTwice) << c.Settings;
    }
    // Opened with "Recently closed" set elsewhere: the box is checked and the closed files are listed.
    Window w(QStringLiteral("[EditorMisc]\nMRU_Open=0\n"));
    w.Show(TRecentFilesForm::TMode::Recent);
    EXPECT_TRUE(w.Form->cbRecentlyClosed->isChecked());
    EXPECT_EQ(w.L()->item(0)->text(), QStringLiteral("/c/shut00.txt"));
}

TEST(RecentDlg, ClickRulesMarksAndKeys) {
    Window w;
    w.Show(TRecentFilesForm::TMode::Recent);
    // Ctrl+click marks without opening; Shift+click adds the range from the last toggled entry; Space toggles.
    w.Click(1, Qt::ControlModifier);
    w.Click(3, Qt::ShiftModifier);
    EXPECT_EQ(w.Marks(), (QList<int>{1, 2, 3}));
    EXPECT_TRUE(w.Form->isVisible());
    EXPECT_TRUE(w.Form->btnOpen->isEnabled());
    w.L()->setFocus();
    w.L()->setCurrentRow(5);
    QTest::keyClick(w.L(), Qt::Key_Space);
    EXPECT_EQ(w.Marks(), (QList<int>{1, 2, 3, 5}));
    EXPECT_TRUE(w.Take().isEmpty());
    // A click while entries are marked only drops the marks.
    w.Click(0);
    EXPECT_TRUE(w.Marks().isEmpty());
    EXPECT_FALSE(w.Form->btnOpen->isEnabled());
    EXPECT_TRUE(w.Form->isVisible());
    // Without marks a click opens the entry and closes the window.
    w.Click(2);
    EXPECT_EQ(w.Take(), (QStringList{"bulk on", "load /o/file02.txt", "bulk off"}));
    EXPECT_FALSE(w.Form->isVisible());

    // The filter box: Down goes into the list opening nothing, Enter opens the best entry, Escape twice closes.
    w.Show(TRecentFilesForm::TMode::Recent);
    QTest::keyClicks(w.Form->txtFileSearch, QStringLiteral("e07"));
    ASSERT_GE(w.L()->count(), 1);
    EXPECT_EQ(w.L()->item(0)->text(), QStringLiteral("/o/file07.txt"));
    QTest::keyClick(w.Form->txtFileSearch, Qt::Key_Down);
    EXPECT_EQ(w.Form->focusWidget(), w.L());
    EXPECT_TRUE(w.Take().isEmpty());
    w.Form->txtFileSearch->setFocus();
    QTest::keyClick(w.Form->txtFileSearch, Qt::Key_Return);
    EXPECT_EQ(w.Take(), (QStringList{"bulk on", "load /o/file07.txt", "bulk off"}));
    w.Show(TRecentFilesForm::TMode::Recent);
    QTest::keyClicks(w.Form->txtFileSearch, QStringLiteral("x"));
    QTest::keyClick(w.Form->txtFileSearch, Qt::Key_Escape);
    EXPECT_TRUE(w.Form->txtFileSearch->text().isEmpty());
    EXPECT_TRUE(w.Form->isVisible());
    QTest::keyClick(w.Form->txtFileSearch, Qt::Key_Escape);
    EXPECT_FALSE(w.Form->isVisible());
    // With a button or the check box holding the focus (as after a click on it) Escape closes the window as well.
    for (QWidget* focus : std::initializer_list<QWidget*>{w.Form->btnClear, w.Form->btnOptions, w.Form->cbRecentlyClosed}) {
        w.Show(TRecentFilesForm::TMode::Recent);
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(w.Form->isVisible()) << focus->objectName().toStdString();
    }
    EXPECT_TRUE(w.Take().isEmpty());
}

TEST(RecentDlg, OpenInNameOrderAndDeleteFromTheShownList) {
    Window w;
    w.Opened = QStringList{"/w/b.txt", "/x/A.txt", "site|/www/c.html", "/z/run.jsfs", "/y/d.txt"};
    w.Show(TRecentFilesForm::TMode::Recent);
    for (int r : {0, 1, 2, 3}) w.Click(r, Qt::ControlModifier);
    EXPECT_EQ(w.Marks(), (QList<int>{0, 1, 2, 3}));
    EXPECT_TRUE(w.Form->isVisible());
    w.Form->btnOpen->click();
    EXPECT_EQ(w.Take(), (QStringList{"bulk on", "load /x/A.txt", "load /w/b.txt", "remote site|/www/c.html", "script /z/run.jsfs", "bulk off"}));
    w.Show(TRecentFilesForm::TMode::Recent);
    w.Click(0, Qt::ControlModifier);
    w.Click(4, Qt::ControlModifier);
    w.Form->btnDelete->click();
    EXPECT_EQ(w.Opened, (QStringList{"/x/A.txt", "site|/www/c.html", "/z/run.jsfs"}));
    EXPECT_EQ(w.Form->Rows(), w.Opened);
    w.Form->btnClear->click();
    EXPECT_TRUE(w.Opened.isEmpty());
    EXPECT_EQ(w.L()->count(), 0);
}

TEST(RecentDlg, FavoritesFileReadingOrderAndRewriting) {
    QTemporaryDir dir;
    const QString f = dir.filePath(QStringLiteral("fav.txt"));
    struct Case {
        QByteArray Bytes;
        QStringList Paths;
    } cases[] = {
        {"C:\\a.txt=x\r\nC:\\b.txt=y\r\n", {"C:\\a.txt", "C:\\b.txt"}},
        {"\xEF\xBB\xBF/d/\xD0\x96.txt\n/e/f.txt", {QString::fromUtf8("/d/\xD0\x96.txt"), "/e/f.txt"}},
        {"/d/\xD0\x96.txt\r\n\r\n", {QString::fromUtf8("/d/\xD0\x96.txt")}},  // UTF-8 without a mark
        {QByteArray("\xFF\xFE/\0a\0\r\0\n\0", 10), {"/a"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        Put(f, c.Bytes);
        EXPECT_EQ(FavoriteFiles::Read(f), c.Paths) << c.Bytes.constData();
    }
    EXPECT_TRUE(FavoriteFiles::Read(dir.filePath(QStringLiteral("missing.txt"))).isEmpty());
    EXPECT_EQ(FavoriteFiles::Sorted({"/d/b.txt", "/z/A.txt", "site|/w/c.txt"}), (QStringList{"/z/A.txt", "/d/b.txt", "site|/w/c.txt"}));
    EXPECT_EQ(FavoriteFiles::InsertPosition({"/a", "/c"}, "/b"), 1);
    EXPECT_EQ(FavoriteFiles::InsertPosition({"/a", "/c"}, "/d"), 2);

    // Written plain, UTF-16 LE with its mark, every character of a path kept.
    const QStringList paths{QString::fromUtf8("/d/\xD0\x96.txt"), "C:\\a.txt"};
    ASSERT_TRUE(FavoriteFiles::Write(f, paths));
    EXPECT_TRUE(Bytes(f).startsWith("\xFF\xFE"));
    EXPECT_EQ(FavoriteFiles::Read(f), paths);

    // A folder that cannot be written keeps the old file and says why.
    if (::geteuid() != 0) {
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QString error;
        EXPECT_FALSE(FavoriteFiles::Write(f, {"/other"}, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(FavoriteFiles::Read(f), paths);
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST(RecentDlg, FavoritesModeAddsTheActiveDocumentOnceAndDeletesMarkedEntries) {
    Window w;
    Put(w.FavFile(), "/d/b.txt=1\r\n/z/A.txt=2\r\n");
    w.Show(TRecentFilesForm::TMode::Favorites);
    EXPECT_EQ(w.Form->Rows(), (QStringList{"/z/A.txt", "/d/b.txt"}));
    EXPECT_TRUE(w.Form->btnAddToFavorites->isVisible());
    EXPECT_FALSE(w.Form->btnClear->isVisible());

    const QString doc = w.Dir.filePath(QStringLiteral("doc.txt"));
    Put(doc, "x");
    w.ActiveFile = doc;
    w.Form->btnAddToFavorites->click();
    EXPECT_TRUE(FavoriteFiles::Read(w.FavFile()).contains(doc));
    const QDateTime written = QFileInfo(w.FavFile()).lastModified();
    const QByteArray before = Bytes(w.FavFile());
    w.Form->btnAddToFavorites->click();  // already there: the file is left alone
    EXPECT_EQ(Bytes(w.FavFile()), before);
    EXPECT_EQ(QFileInfo(w.FavFile()).lastModified(), written);
    // A remote document whose local copy is gone adds its server path; a document with neither adds nothing.
    w.ActiveFile = w.Dir.filePath(QStringLiteral("gone.txt"));
    w.ActiveServer = QStringLiteral("site|/www/page.html");
    w.Form->btnAddToFavorites->click();
    EXPECT_TRUE(FavoriteFiles::Read(w.FavFile()).contains(QStringLiteral("site|/www/page.html")));
    w.ActiveFile.clear();
    w.ActiveServer.clear();
    const QStringList now = FavoriteFiles::Read(w.FavFile());
    w.Form->btnAddToFavorites->click();
    EXPECT_EQ(FavoriteFiles::Read(w.FavFile()), now);

    // Delete under a filter removes only the marked entry; the hidden favourites stay in the file.
    QTest::keyClicks(w.Form->txtFileSearch, QStringLiteral("b.t"));
    ASSERT_EQ(w.L()->item(0)->text(), QStringLiteral("/d/b.txt"));
    w.Click(0, Qt::ControlModifier);
    w.Form->btnDelete->click();
    QStringList expected = now;
    expected.removeAll(QStringLiteral("/d/b.txt"));
    EXPECT_EQ(FavoriteFiles::Read(w.FavFile()), expected);
    EXPECT_TRUE(Bytes(w.FavFile()).startsWith("\xFF\xFE"));
}

TEST(RecentDlg, SessionsModeOrderDescriptionsAndOpening) {
    Window w;
    {
        auto ini = Sessions::OpenSessionsFile(Sessions::SessionsFileName(w.Dir.path()));
        ini->WriteString(QStringLiteral("beta"), QStringLiteral("Desc"), QStringLiteral("second"));
        ini->WriteString(QStringLiteral("Alpha"), QStringLiteral("Files"), QStringLiteral("1"));
        ini->WriteString(QStringLiteral("gamma"), QStringLiteral("Desc"), QStringLiteral("third"));
        ini->UpdateFile();
    }
    w.Show(TRecentFilesForm::TMode::Sessions);
    EXPECT_EQ(w.Form->Rows(), (QStringList{"gamma", "beta", "Alpha"}));  // descending on show
    EXPECT_FALSE(w.Form->btnOpen->isVisible());
    EXPECT_TRUE(w.Form->btnSaveSession->isVisible());
    QTest::keyClicks(w.Form->txtFileSearch, QStringLiteral("a"));
    w.Form->txtFileSearch->clear();
    EXPECT_EQ(w.Form->Rows(), (QStringList{"Alpha", "beta", "gamma"}));  // ascending after a filter
    // Delete writes the file and tells the start page.
    w.Click(1, Qt::ControlModifier);
    w.Form->btnDelete->click();
    EXPECT_EQ(Sessions::SessionNames(*Sessions::OpenSessionsFile(Sessions::SessionsFileName(w.Dir.path()))),
              (QStringList{"Alpha", "gamma"}));
    EXPECT_EQ(w.Take(), QStringList{"sessions changed"});
    w.Click(0);
    EXPECT_EQ(w.Take(), QStringList{"session Alpha"});
    EXPECT_FALSE(w.Form->isVisible());
}

// The check boxes of the recent lists are seen on their rows in a light and a dark palette: their frame stands out
// of the base colour as a control's edge must (3:1).
TEST(RecentItemPaint, CheckBoxFramesStandOutOfTheirRows) {
    const auto luminance = [](const QColor& C) {
        const auto channel = [](double V) { return V <= 0.03928 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(C.redF()) + 0.7152 * channel(C.greenF()) + 0.0722 * channel(C.blueF());
    };
    const struct {
        const char* Name;
        const char *Base, *Text, *Mid;
    } palettes[] = {{"light", "#FFFFFF", "#000000", "#A0A0A0"}, {"Windows11 Modern Dark", "#2B2B2B", "#FFFFFF", "#242424"}};
    for (const auto& p : palettes) {
        QPalette pal;
        pal.setColor(QPalette::Base, QColor(p.Base));
        pal.setColor(QPalette::Text, QColor(p.Text));
        pal.setColor(QPalette::WindowText, QColor(p.Text));
        pal.setColor(QPalette::Mid, QColor(p.Mid));
        QImage row(24, 24, QImage::Format_RGB32);
        row.fill(QColor(p.Base));
        {
            QPainter painter(&row);
            RecentItemPaint::DrawCheckBox(painter, QRect(4, 4, 16, 16), pal, false);
        }
        const double base = luminance(QColor(p.Base));
        double best = 1;
        for (int y = 0; y < row.height(); ++y)
            for (int x = 0; x < row.width(); ++x) {
                const double l = luminance(QColor(row.pixel(x, y)));
                best = std::max(best, (std::max(l, base) + 0.05) / (std::min(l, base) + 0.05));
            }
        EXPECT_GE(best, 3.0) << p.Name;
    }
}
