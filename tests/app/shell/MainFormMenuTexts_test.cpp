// The menu and action texts in the real main window, with the shipped English and German files: every menu
// takes its texts when it opens, a switch shows at the next opening, and the action hints follow only when a
// customisation dialog opens.
#include "MainFormFixture.h"

#include <QKeySequence>
#include "tests/support/TestPaths.h"

#include "app/language/TextBindings.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

#include "platform/VirtualKeys.h"

namespace {

QByteArray Shipped(const char* Name) {
    QFile f((QvTestSourceDir() + QStringLiteral("/InstallData/Language/")) + QString::fromLatin1(Name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct TMenuTextWindow : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    void SetUp() override {
        TMainFormFixture::SetUp();
        PutTestFile(Source + "/Language/eng.ini", Shipped("eng.ini"));
        PutTestFile(Source + "/Language/deu.ini", Shipped("deu.ini"));
        PutTestFile(Source + "/Language/_list.ver",
                    QByteArray("\xFF\xFE") + Utf16("[deu]\r\nName=Deutsch\r\n[eng]\r\nName=English\r\n", false));
    }
    void TearDown() override {
        Form.reset();
        TMainFormFixture::TearDown();
    }
    void Start(const char* Language) {
        PutTestFile(Data + "/Quillon.ini", QByteArray("\xFF\xFE") +
                                               Utf16(QStringLiteral("[Customize]\r\nLanguage=%1\r\n").arg(QLatin1String(Language)), false));
        Form = Create();
        ASSERT_TRUE(Form);
    }
    void Open(const char* Menu) { Form->TopMenuClick(Form->Menu(QString::fromLatin1(Menu))); }
    // The caption of an entry without its shortcut column.
    QString Caption(const char* Name) const {
        QAction* a = Form->findChild<QAction*>(QString::fromLatin1(Name));
        if (!a) return QStringLiteral("<missing>");
        const QString t = a->text();
        return t.left(t.indexOf(u'\t') < 0 ? t.size() : t.indexOf(u'\t'));
    }
    void Switch(const char* Language) {
        SettingsIni->WriteString("Customize", "Language", QString::fromLatin1(Language));
        Form->Helper()->SetLanguage(false);
    }
};

}  // namespace

TEST_F(TMenuTextWindow, MenusTakeTheActiveLanguageAtEveryOpening) {
    Start("deu.ini");
    Open("FileMenu");
    Open("EditMenu");
    Open("OptionsMenu");
    EXPECT_EQ(Caption("FileNew"), "&Neu");
    EXPECT_EQ(Caption("FileOpen"), "Ö&ffnen...");
    EXPECT_EQ(Caption("EditSelectAll"), Form->Helper()->ReadText("Menu", "1008", ""));
    EXPECT_EQ(Caption("EditClip2"), "Zwischenablage &2");
    EXPECT_EQ(Caption("mEditRTF"), "Kopieren als RTF");
    EXPECT_EQ(Form->Menu("LanguagesMenu")->title(), Form->Helper()->ReadText("Addons", "006", ""));
    // An entry that runs a command keeps the command's keys, named in the language (Qt's own translations).
    EXPECT_TRUE(Form->MenuItem("FileOpen")->text().endsWith("\t" + QKeySequence("Ctrl+O").toString(QKeySequence::NativeText)));

    // The switch reaches the File menu at its next opening, not before.
    Switch("eng.ini");
    EXPECT_EQ(Caption("FileNew"), "&Neu");
    Open("FileMenu");
    EXPECT_EQ(Caption("FileNew"), "&New");
    EXPECT_EQ(Caption("FileOpen"), "&Open...");
}

// A menu of the menu bar opens by its underlined letter: no command's default key is Alt and that letter (Alt+C,
// column mode, took "S&cripts" away from the Scripts menu), in either language.
TEST_F(TMenuTextWindow, TheMenuBarsAccessKeysAreNoCommandsKeys) {
    for (const char* language : {"eng.ini", "deu.ini"}) {
        Start(language);
        QStringList taken;
        for (QAction* top : Form->menuBar()->actions()) {
            const QString title = top->text();
            const qsizetype amp = title.indexOf(QRegularExpression(QStringLiteral("&[^&]")));
            if (!top->isVisible() || amp < 0) continue;
            const QChar letter = title.at(amp + 1).toUpper();
            const Word alt = VirtualKeys::ShortCutFromQt(QKeyCombination(Qt::AltModifier, Qt::Key(letter.unicode())));
            if (TQvAction* a = Form->ActionList()->FindShortCut(alt)) taken << title + " / " + a->objectName();
        }
        EXPECT_EQ(taken, QStringList()) << language;
        Form.reset();
    }
}

TEST_F(TMenuTextWindow, RepeatEntryNamesTheLastMenuCommand) {
    Start("eng.ini");
    Open("EditMenu");
    EXPECT_EQ(Caption("EditUndoMenuCmd"), "Repeat");
    Form->FLastAction = Form->FindAction("SelectAllAction");
    Open("EditMenu");
    EXPECT_EQ(Caption("EditUndoMenuCmd"), "Repeat - [" + Caption("EditSelectAll") + "]");
}

TEST_F(TMenuTextWindow, ActionHintsFollowTheCustomisationCommandsNotASwitch) {
    Start("deu.ini");
    TQvAction* save = Form->FindAction("SaveAction");
    ASSERT_TRUE(save);
    const QString before = save->toolTip();
    Switch("eng.ini");
    EXPECT_EQ(save->toolTip(), before);
    Form->Helper()->SetActionsLanguage();
    EXPECT_EQ(save->toolTip(), Form->Helper()->ReadText("Actions", "002", ""));
    EXPECT_EQ(Form->FindAction("CopyToClipboard3Action")->toolTip(), Form->Helper()->ReadText("Actions", "102", "") + " 3");
    if (TQvAction* menu = Form->FindAction("ShowFullscreenMenuAction"))
        EXPECT_EQ(menu->toolTip(), "Show/Hide menu in full screen mode");
    // A switch leaves the hints as they are.
    const QString english = save->toolTip();
    Switch("deu.ini");
    EXPECT_EQ(save->toolTip(), english);
}

TEST_F(TMenuTextWindow, EveryExistingEntryAndActionCarriesItsTableText) {
    Start("eng.ini");
    // Every routine once, the menus by opening them; the last run decides the entries two routines share.
    for (QAction* top : Form->menuBar()->actions())
        if (top->menu()) Form->TopMenuClick(top->menu());
    for (const Language::TTextRoutine* r : Language::ContextMenuRoutines()) Form->Helper()->RunTextRoutine(*r);
    for (const char* sub : {"FileReopenEncoding", "ViewCodePage"})
        if (QMenu* m = Form->findChild<QMenu*>(QString::fromLatin1(sub))) Q_EMIT m->aboutToShow();
    Form->Helper()->SetActionsLanguage();
    QList<const Language::TTextRoutine*> all = Language::MainMenuRoutines();
    all << Language::ContextMenuRoutines() << &Language::ActionsRoutine();
    int checked = 0;
    for (const Language::TTextRoutine* r : all)
        for (int i = 0; i < r->Count; ++i) {
            const Language::TTextBinding& row = r->Rows[i];
            if (QLatin1String(row.Section) == QLatin1String("Options EditMisc") || row.Rule == Language::trColorSchemes) continue;
            for (const QString& n : Language::BindingElements(row)) {
                for (QMenu* m : Form->findChildren<QMenu*>(n)) {
                    EXPECT_FALSE(m->title().isEmpty()) << r->Name << ": " << qPrintable(n);
                    ++checked;
                }
                for (QAction* a : Form->findChildren<QAction*>(n)) {
                    if (a->menu()) continue;
                    const QString text = row.Property == Language::tpHint ? a->toolTip() : a->text();
                    EXPECT_FALSE(text.trimmed().isEmpty()) << r->Name << ": " << qPrintable(n);
                    ++checked;
                }
            }
        }
    // The window holds a good part of the tables already.
    EXPECT_GT(checked, 600);
}
