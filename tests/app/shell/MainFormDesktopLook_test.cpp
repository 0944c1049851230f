// The real main window as a Linux desktop shows it: every toolbar button, menu entry and panel button, and every
// image index the window asked for, is a picture of the icon theme or one of our own drawings, never a lettered
// tile; and the defaults of a fresh data folder.
#include "MainFormFixture.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "platform/ThemeIcons.h"
#include "app/language/LanguageFile.h"
#include "app/shell/MenuTable.h"
#include "tests/support/MenuLanguage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace MainFormDesktopLookTest {

struct TDesktopLook : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    void SetUp() override {
        TMainFormFixture::SetUp();
        qputenv("XDG_DATA_HOME", (Dir.path() + "/xdg").toUtf8());
    }
    void TearDown() override {
        Form.reset();
        ThemeIcons::FollowPalette(QApplication::palette());
        TMainFormFixture::TearDown();
    }
    // "where: what" for every icon of the widget tree and its menus that is neither a theme picture nor ours.
    static void Collect(QWidget* Root, QStringList& Bad, int& Seen) {
        auto check = [&](const QIcon& Icon, const QString& Where) {
            if (Icon.isNull()) return;
            ++Seen;
            if (ThemeIcons::Source(Icon).isEmpty()) Bad << Where;
        };
        std::function<void(QMenu*, const QString&)> menu = [&](QMenu* M, const QString& Path) {
            // Menus fill themselves as they open.
            QMetaObject::invokeMethod(M, "aboutToShow");
            for (QAction* a : M->actions()) {
                const QString where = Path + " > " + a->text().remove(u'&');
                check(a->icon(), where);
                if (a->menu() && a->menu() != M) menu(a->menu(), where);
            }
        };
        for (QToolButton* b : Root->findChildren<QToolButton*>()) {
            // The tab bars' scroll arrows, the toolbars' extension arrows and the edits' clear buttons are the style's.
            if ((b->parent() && (b->parent()->inherits("QTabBar") || b->parent()->inherits("QLineEdit"))) ||
                b->objectName().startsWith("qt_"))
                continue;
            QString where = "button " + b->objectName() + " (" + b->toolTip() + ")";
            for (QObject* p = b->parent(); p; p = p->parent())
                if (!p->objectName().isEmpty()) {
                    where += " in " + p->objectName();
                    break;
                }
            check(b->icon(), where);
            if (b->menu()) menu(b->menu(), "button " + b->objectName());
        }
        if (auto* w = qobject_cast<QMainWindow*>(Root); w && w->menuBar())
            for (QAction* a : w->menuBar()->actions())
                if (a->menu()) menu(a->menu(), a->text().remove(u'&'));
    }
};

}  // namespace MainFormDesktopLookTest

using MainFormDesktopLookTest::TDesktopLook;

TEST_F(TDesktopLook, EveryButtonEntryAndImageIndexOfTheWindowIsAThemePictureOrOurs) {
    ShipEnglish();
    PutTestFile(Source + "/Data/PanelSymbols.txt", ReadTestFile(QvTestSourceDir() + "/InstallData/Data/PanelSymbols.txt"));
    // A panel that has a question for a fresh data folder must not hold the walk up.
    QStringList questions;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            questions << m->windowTitle();
            m->close();
        }
    });
    closer.start(100);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QPalette palette = QApplication::palette();
        if (dark) {
            palette.setColor(QPalette::Window, QColor(40, 42, 46));
            palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
        }
        ThemeIcons::FollowPalette(palette);
        EXPECT_EQ(ThemeIcons::DarkVariant(), dark);
        Form = Create({"/NOREOPEN"});
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        // Every side and bottom panel, the compare toolbar, the find bar, the RegEx workbench.
        for (const char* item : {"ViewBookmarkPanel", "ViewClipboardHistoryPanel", "ViewClipsPanel", "ViewCodeExplorerPanel",
                                 "ViewConvertPanel", "ViewDiagnosticsPanel", "ViewDocumentSymbolsPanel", "ViewDocumentsPanel",
                                 "ViewExplorerPanel", "ViewFTPPanel", "ViewMessagePanel", "ViewProjectPanel",
                                 "ViewSearchPanel", "ViewSitesPanel", "ViewSymbolPanel"})
            if (QAction* a = Form->MenuItem(item); a && !a->isChecked()) a->trigger();
        Form->ShowCompareToolbar(true);
        Form->EnsureSearchForm();
        Form->RegExCreatorActionExecute();
        QTest::qWait(50);

        QStringList bad;
        int seen = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) Collect(w, bad, seen);
        EXPECT_GT(seen, 100);
        EXPECT_TRUE(questions.isEmpty()) << questions.join(", ").toStdString();
        // The workbench's own image numbers are not taken for the list's numbered bookmarks.
        for (const auto& [button, source] : {std::pair{"btnLoadText", "theme:document-open"}, std::pair{"btnCopyFind", "theme:edit-copy"}}) {
            QToolButton* b = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (!b) b = w->findChild<QToolButton*>(button);
            ASSERT_TRUE(b) << button;
            EXPECT_EQ(ThemeIcons::Source(b->icon()).toStdString(), source);
        }
        EXPECT_TRUE(bad.isEmpty()) << bad.join("\n").toStdString();

        // Every image index the window asked for has a picture.
        QStringList missing;
        for (int index : ThemeIcons::Requested())
            if (ThemeIcons::Source(ThemeIcons::ForImage(index)).isEmpty()) missing << QString::number(index);
        EXPECT_FALSE(ThemeIcons::Requested().isEmpty());
        EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
        Form.reset();
    }
}

namespace MainFormDesktopLookTest {

int Opaque(const QImage& I) {
    int n = 0;
    for (int y = 0; y < I.height(); ++y)
        for (int x = 0; x < I.width(); ++x) n += qAlpha(I.pixel(x, y)) > 128;
    return n;
}

}  // namespace MainFormDesktopLookTest

TEST(ThemeIcons, OwnDrawingsAreDrawnSharpAtEveryScaleInTheTextColour) {
    using MainFormDesktopLookTest::Opaque;
    ASSERT_FALSE(ThemeIcons::OwnKeys().isEmpty());
    for (const QString& key : ThemeIcons::OwnKeys()) {
        SCOPED_TRACE(key.toStdString());
        const QIcon icon = ThemeIcons::Named("no-such-icon-anywhere|" + ThemeIcons::OwnPrefix + key);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(ThemeIcons::Source(icon), ThemeIcons::OwnPrefix + key);
        // 100%, 150% and 200% of a 16-pixel button: drawn at the device size, not scaled up from a small picture.
        for (const qreal dpr : {1.0, 1.5, 2.0}) {
            const QPixmap pm = icon.pixmap(QSize(16, 16), dpr);
            EXPECT_EQ(pm.size(), QSize(16, 16) * dpr) << dpr;
            EXPECT_GT(Opaque(pm.toImage()), 16 * dpr * 16 * dpr / 20) << dpr;
        }
        EXPECT_NE(icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage(), icon.pixmap(QSize(16, 16)).toImage());
    }
    // The strokes take the text colour of the palette, so that they read on a dark window.
    const QPalette before = QGuiApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::WindowText, QColor(240, 240, 240));
    const QImage light = ThemeIcons::Own("hex-mode").pixmap(32).toImage();
    QGuiApplication::setPalette(dark);
    const QImage onDark = ThemeIcons::Own("hex-mode").pixmap(32).toImage();
    QGuiApplication::setPalette(before);
    EXPECT_NE(light, onDark);
    EXPECT_TRUE(ThemeIcons::Own("no-such-drawing").isNull());
    EXPECT_TRUE(ThemeIcons::Named("no-such-icon-anywhere|own:no-such-drawing").isNull());
}

TEST(ThemeIcons, EveryImageIndexOfTheTableHasAPictureAndTheVariantFollowsThePalette) {
    for (const bool dark : {true, false}) {
        QPalette p = QGuiApplication::palette();
        p.setColor(QPalette::Window, dark ? QColor(30, 30, 30) : QColor(240, 240, 240));
        ThemeIcons::FollowPalette(p);
        EXPECT_EQ(QIcon::fallbackThemeName(), dark ? "breeze-dark" : "breeze");
        if (ThemeIcons::DesktopTheme().isEmpty()) EXPECT_EQ(QIcon::themeName(), dark ? "breeze-dark" : "breeze");
        QStringList missing;
        for (int index : ThemeIcons::KnownImages())
            if (ThemeIcons::Source(ThemeIcons::ForImage(index)).isEmpty())
                missing << QString::number(index) + " (" + ThemeIcons::ImageNames(index) + ")";
        EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
    }
    EXPECT_TRUE(ThemeIcons::ForImage(100000).isNull());
    // The first name the theme has wins.
    EXPECT_EQ(ThemeIcons::Source(ThemeIcons::Named("no-such-icon-anywhere|document-save|document-open")), "theme:document-save");
    ThemeIcons::FollowPalette(QGuiApplication::palette());
}

// Save, Save All and Save As are three pictures one tells apart in every installed theme: Adwaita (GNOME) has no
// "save all" and a "save as" a few pixels from "save", where they are drawn over the save picture.
TEST(ThemeIcons, SaveSaveAllAndSaveAsLookDifferentInEveryTheme) {
    const auto share = [](const QIcon& A, const QIcon& B) {
        const QImage a = A.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage b = B.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
        int differ = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                differ += std::abs(qAlpha(p) - qAlpha(q)) > 64 ||
                          (std::min(qAlpha(p), qAlpha(q)) > 64 &&
                           std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 96);
            }
        return differ / 256.0;
    };
    ThemeIcons::FollowPalette(QGuiApplication::palette());  // the installed themes' folders
    const QString before = QIcon::themeName();
    int themes = 0;
    for (const char* theme : {"breeze", "breeze-dark", "Adwaita"}) {
        QIcon::setThemeName(QString::fromLatin1(theme));
        if (!QIcon::hasThemeIcon("document-save") || QIcon::fromTheme("document-save").name() != "document-save") continue;
        ++themes;
        const QIcon save = ThemeIcons::Named("document-save"), all = ThemeIcons::ForImage(153), as = ThemeIcons::ForImage(154);
        ASSERT_FALSE(save.isNull() || all.isNull() || as.isNull()) << theme;
        EXPECT_EQ(ThemeIcons::Source(all), "theme:document-save-all") << theme;
        EXPECT_GE(share(save, all), 0.08) << theme << ": Save All";
        EXPECT_GE(share(save, as), 0.08) << theme << ": Save As";
        EXPECT_GE(share(all, as), 0.08) << theme << ": Save All and Save As";
        EXPECT_NE(as.pixmap(QSize(16, 16), QIcon::Disabled).toImage(), as.pixmap(QSize(16, 16)).toImage()) << theme;
    }
    QIcon::setThemeName(before);
    EXPECT_GT(themes, 0) << "no icon theme installed (scripts/install-deps.sh)";
}

TEST_F(TDesktopLook, WithoutSettingsPlainTextAndSourceFilesHaveTabWidthFour) {
    Form = Create({"/NOREOPEN"});
    for (const char* name : {"a.txt", "b.cpp"}) {
        const QString path = Dir.path() + "/docs/" + name;
        PutTestFile(path, "");
        ASSERT_TRUE(Form->Documents()->OpenFile(path));
        ASSERT_TRUE(Form->Documents()->GetMemoControl(path));
        EXPECT_EQ(Form->Documents()->GetMemoControl(path)->TabSize(), 4) << name;
    }
    Form->ActionList()->Execute(Form->ActionList()->Find("NewFileAction"));
    ASSERT_TRUE(Form->Documents()->GetMemoControl());
    EXPECT_EQ(Form->Documents()->GetMemoControl()->TabSize(), 4) << "a new document";
}

namespace MainFormDesktopLookTest {

// The main menus and their submenus, each entry by its place ("File > 3 FileNew") with its text.
QList<std::pair<QString, QString>> MenuEntries(TMainForm& Form) {
    QList<std::pair<QString, QString>> out;
    QSet<QMenu*> seen;
    std::function<void(QMenu*, const QString&)> walk = [&](QMenu* M, const QString& Path) {
        if (seen.contains(M)) return;
        seen.insert(M);
        QMetaObject::invokeMethod(M, "aboutToShow");
        const QList<QAction*> actions = M->actions();
        for (int i = 0; i < actions.size(); ++i) {
            QAction* a = actions[i];
            if (a->isSeparator() || !a->isVisible()) continue;
            const QString place = Path + " > " + QString::number(i) + " " + a->objectName();
            out.append({place, a->text().remove(u'&').trimmed()});
            if (a->menu()) walk(a->menu(), place);
        }
    };
    const QList<QAction*> top = Form.menuBar()->actions();
    for (int i = 0; i < top.size(); ++i)
        if (top[i]->menu()) {
            out.append({QString::number(i), top[i]->text().remove(u'&')});
            walk(top[i]->menu(), QString::number(i));
        }
    return out;
}

}  // namespace MainFormDesktopLookTest

TEST_F(TDesktopLook, InGermanNoMenuEntryIsLeftInEnglish) {
    using namespace MainFormDesktopLookTest;
    for (const char* name : {"eng.ini", "deu.ini"})
        PutTestFile(Source + "/Language/" + name, ReadTestFile(QvTestSourceDir() + "/InstallData/Language/" + name));
    MenuLanguage::TEntries english;
    for (const char* language : {"eng.ini", "deu.ini"}) {
        // The first start takes the template, the second the settings file it wrote.
        TMemIniFileW ini(QLatin1String(language) == QLatin1String("eng.ini") ? App + "/_Quillon.ini" : Data + "/Quillon.ini", 1200);
        ini.WriteString("Customize", "Language", language);
        ini.UpdateFile();
        Form = Create({"/NOREOPEN"});
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        const auto entries = MenuEntries(*Form);
        EXPECT_GT(entries.size(), 300) << language;
        if (QLatin1String(language) == QLatin1String("eng.ini")) {
            english = entries;
        } else {
            int compared = 0;
            const QStringList left = MenuLanguage::LeftInEnglish(english, entries, compared);
            EXPECT_GT(compared, 300);
            EXPECT_TRUE(left.isEmpty()) << left.size() << " entries in English:\n" << left.join("\n").toStdString();
        }
        Form.reset();
        SettingsIni.reset();
    }
}

TEST(TShippedMenuTexts, NoGermanTextOfTheMenuTableIsItsEnglishDesignCaption) {
    // The walks compare German with the English file; a German text left as the table's own caption ("Ins line
    // breaks" where English reads "Insert line breaks...") passes them, so the table is checked here.
    using Language::TLanguageTable;
    const QString folder = QvTestSourceDir() + "/InstallData/Language/";
    const auto deu = TLanguageTable::FromFile(folder + "deu.ini"), eng = TLanguageTable::FromFile(folder + "eng.ini");
    ASSERT_TRUE(deu->HasSection(u"Menu"));
    int count = 0;
    const TMenuEntryDef* rows = MainMenuEntries(count);
    ASSERT_GT(count, 300);
    QStringList left;
    for (int i = 0; i < count; ++i) {
        const TMenuEntryDef& r = rows[i];
        if (!*r.Key || QLatin1String(r.Caption) == QLatin1String("-")) continue;
        const QString caption = QString::fromLatin1(r.Caption).remove(u'&');
        const QString* german = deu->Find(QString::fromLatin1(r.Section), QString::fromLatin1(r.Key));
        const QString* english = eng->Find(QString::fromLatin1(r.Section), QString::fromLatin1(r.Key));
        if (german && *german == caption && (!english || *english != caption) && !MenuLanguage::SameInGerman(caption))
            left << QStringLiteral("%1 [%2] %3: %4").arg(QLatin1String(r.Name), QLatin1String(r.Section), QLatin1String(r.Key), caption);
    }
    EXPECT_TRUE(left.isEmpty()) << left.join("\n").toStdString();
}

TEST_F(TDesktopLook, AFileWithoutLineBreaksTakesTheLineBreaksOfNewDocuments) {
    Form = Create({"/NOREOPEN"});
    const QString path = Dir.path() + "/docs/one.json";
    PutTestFile(path, "{\"a\": 1}");
    ASSERT_TRUE(Form->Documents()->OpenFile(path));
    EXPECT_EQ(Form->Documents()->GetMemoControl(path)->Lines()->SysTextType(), sttUnix);
    // A stored choice for such files still holds.
    Form.reset();
    SettingsIni.reset();
    TMemIniFileW ini(Data + "/Quillon.ini", 1200);
    ini.WriteBool("EditorMisc", "OpenTypeWin", true);
    ini.WriteBool("EditorMisc", "OpenTypeUnix", false);
    ini.UpdateFile();
    Form = Create({"/NOREOPEN"});
    ASSERT_TRUE(Form->Documents()->OpenFile(path));
    EXPECT_EQ(Form->Documents()->GetMemoControl(path)->Lines()->SysTextType(), sttWindows);
}
