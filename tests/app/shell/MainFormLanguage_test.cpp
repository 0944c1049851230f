// The interface language on the real main window: the first-run chooser, loading and switching through the
// Languages menu, message-box texts, right to left, and new language files from the template.
#include "MainFormFixture.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/language/SelectLanguageForm.h"
#include "app/documents/StatusPanels.h"
#include "platform/MessageBoxTexts.h"

#include <QComboBox>
#include <QDockWidget>
#include <QListWidget>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

struct TLanguageWindow : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    int ChooserShown = 0;
    QStringList Messages;
    void SetUp() override {
        TMainFormFixture::SetUp();
        PutTestFile(Source + "/Language/eng.ini",
                    "\xEF\xBB\xBF[Menu]\r\nm00=&File\r\nm01=&Edit\r\nm05=E&nvironment\r\n[Buttons]\r\n204=&Yes\r\n"
                    "[Misc]\r\n365=Pick one\r\n123=without BOM\r\n");
        PutTestFile(Source + "/Language/deu.ini",
                    "\xEF\xBB\xBF[Menu]\r\nm00=&Datei\r\nm0B=\r\n[Buttons]\r\n204=&Ja\r\n205=&Nein\r\n"
                    "[Misc]\r\n20920=Z\r\n20921=Sp\r\n123=ohne BOM\r\n128=Zeile\r\n126=Einfg\r\n"
                    "[Messages]\r\n025=(Win)\r\n");
        PutTestFile(Source + "/Language/heb.v2.ini", "\xEF\xBB\xBF[Menu]\r\nm00=\xD7\xA7\xD7\x95\xD7\x91\xD7\xA5\r\n");
        PutTestFile(Source + "/Language/_list.ver",
                    QByteArray("\xFF\xFE") + Utf16("[deu]\r\nName=Deutsch\r\n[eng]\r\nName=English\r\n"
                                                   "[heb]\r\nName=Hebrew\r\nRightToLeft=1\r\n", false));
        PutTestFile(Source + "/Templates/Language/empty.ini", "\xEF\xBB\xBF[Menu]\r\nm00=&File\r\n");
    }
    void TearDown() override {
        Form.reset();
        MessageBoxTexts::Reset();
        TMainFormFixture::TearDown();
    }
    // Creates the window; the chooser (when it comes) picks Choice, or is cancelled when Choice is empty.
    void Start(const QString& Choice, const QByteArray& Settings = QByteArray()) {
        if (!Settings.isEmpty()) PutTestFile(Data + "/Quillon.ini", QByteArray("\xFF\xFE") + Utf16(QString::fromUtf8(Settings), false));
        Form = std::make_unique<TMainForm>(QStringList());
        Form->OnConfirm = [](const QString&) { return true; };
        Form->OnShowMessage = [this](const QString& Text) { Messages << Text; };
        Form->OnExecDialog = [this, Choice](QDialog& Dialog) {
            auto* chooser = qobject_cast<TSelectLanguageForm*>(&Dialog);
            if (!chooser) return int(QDialog::Rejected);
            ++ChooserShown;
            const int row = chooser->LangList.indexOf(Choice);
            if (row < 0) return int(QDialog::Rejected);
            chooser->ListBox1->setCurrentRow(row);
            return int(QDialog::Accepted);
        };
        ASSERT_TRUE(Form->FormCreate());
    }
    QString Title(const char* Menu) const { return Form->Menu(QString::fromLatin1(Menu))->title(); }
    QString Setting() const { return SettingsIni->ReadString("Customize", "Language", "<none>"); }
    QMenu* Languages() {
        Form->TopMenuClick(Form->Menu("OptionsMenu"));
        return Form->Menu("LanguagesMenu");
    }
};

}  // namespace

TEST_F(TLanguageWindow, FirstStartChooserThenSwitchingThroughTheLanguagesMenu) {
    Start("deu.ini");
    EXPECT_EQ(ChooserShown, 1);
    EXPECT_EQ(Setting(), "deu.ini");
    EXPECT_EQ(Form->Helper()->Language(), "deu.ini");
    EXPECT_EQ(Title("FileMenu"), "&Datei");
    EXPECT_EQ(Title("EditMenu"), "&Edit");        // from the English file
    EXPECT_EQ(Title("ScriptMenu"), "Scripts");    // empty in the file: the built-in default
    EXPECT_EQ(MessageBoxTexts::Text(MessageBoxTexts::mbtYes), "&Ja");
    EXPECT_EQ(MessageBoxTexts::Text(MessageBoxTexts::mbtCancel), "Cancel");
    EXPECT_EQ(Form->Helper()->ReadText("Misc", "365", ""), "Pick one");

    // An unforced call with an unchanged setting changes nothing, not even the message-box texts.
    MessageBoxTexts::SetText(MessageBoxTexts::mbtYes, "unchanged");
    Form->Helper()->SetLanguage(false);
    EXPECT_EQ(MessageBoxTexts::Text(MessageBoxTexts::mbtYes), "unchanged");

    QMenu* languages = Languages();
    ASSERT_TRUE(languages);
    QStringList entries, checked;
    for (QAction* a : languages->actions()) {
        entries << a->text();
        if (a->isChecked()) checked << a->text();
    }
    EXPECT_EQ(entries, QStringList({"[deu] - Deutsch", "[eng] - English", "[heb] - Hebrew"}));
    EXPECT_EQ(checked, QStringList({"[deu] - Deutsch"}));
    languages->actions().at(1)->trigger();
    EXPECT_EQ(Setting(), "eng.ini");
    EXPECT_EQ(Title("FileMenu"), "&File");
    EXPECT_EQ(MessageBoxTexts::Text(MessageBoxTexts::mbtYes), "&Yes");
    EXPECT_EQ(MessageBoxTexts::Text(MessageBoxTexts::mbtNo), "&No");  // German's own text is gone
    // A listed language without its file changes nothing.
    languages->actions().at(2)->trigger();
    EXPECT_EQ(Setting(), "eng.ini");
    EXPECT_TRUE(languages->actions().at(1)->isChecked());
    EXPECT_FALSE(languages->actions().at(2)->isChecked());
}

// The panels (and their tabs) are titled in the language chosen, from the start and through a switch: the side
// panels as View > Panels names them, the bottom ones by their short names; a title a panel gave itself stays.
TEST_F(TLanguageWindow, PanelsAreTitledInTheLanguageChosen) {
    PutTestFile(Source + "/Language/eng.ini", "\xEF\xBB\xBF[Menu]\r\nm00=&File\r\n30023=Clips\r\n30027=Code explorer\r\n"
                                              "30061=Terminal\r\n[Tabs]\r\n010=Preview\r\n036=Message\r\n"
                                              "[Misc]\r\n221=(Selectors)\r\n");
    PutTestFile(Source + "/Language/deu.ini", "\xEF\xBB\xBF[Menu]\r\nm00=&Datei\r\n30023=Textbausteine\r\n30027=Code-&Explorer\r\n"
                                              "30061=Konsole\r\n[Tabs]\r\n010=Vorschau\r\n036=Meldungen\r\n"
                                              "[Misc]\r\n221=(Selektoren)\r\n");
    Start("deu.ini");
    ASSERT_EQ(Form->Helper()->Language(), "deu.ini");
    struct TTitle {
        const char* Panel;
        const char* German;
        const char* English;
    };
    const TTitle titles[] = {{"SidePanelClips", "Textbausteine", "Clips"},
                             {"SidePanelCodeExplorer", "Code-Explorer", "Code explorer"},
                             {"BottomPanelPreview", "Vorschau", "Preview"},
                             {"BottomPanelMessage", "Meldungen", "Message"},
                             {"PanelCmdPrompt", "Konsole", "Terminal"}};
    for (const TTitle& t : titles) {
        QDockWidget* dock = Form->DockPanel(t.Panel);
        ASSERT_TRUE(dock) << t.Panel;
        EXPECT_EQ(dock->windowTitle(), t.German) << t.Panel;
    }
    QDockWidget* project = Form->DockPanel("SidePanelProject");
    ASSERT_TRUE(project);
    project->setWindowTitle("my project");
    // The preview panel's list of pages as well (its first entry, the style sheet's selectors).
    Form->CreatePanelContent("BottomPanelPreview");
    auto* pages = Form->DockPanel("BottomPanelPreview")->findChild<QComboBox*>("cboFile");
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->itemText(0), "(Selektoren)");
    QMenu* languages = Languages();
    ASSERT_TRUE(languages && languages->actions().size() > 1);
    languages->actions().at(1)->trigger();
    ASSERT_EQ(Setting(), "eng.ini");
    for (const TTitle& t : titles) EXPECT_EQ(Form->DockPanel(t.Panel)->windowTitle(), t.English) << t.Panel;
    EXPECT_EQ(project->windowTitle(), "my project");
    EXPECT_EQ(pages->itemText(0), "(Selectors)");
}

// A switch through the Languages menu is in the settings file on disk at once (the companion programs read it
// when they start), the file's other keys as they were there.
TEST_F(TLanguageWindow, ASwitchIsWrittenToTheSettingsFileAtOnce) {
    Start(QString(), "[Customize]\r\nLanguage=deu.ini\r\n[Elsewhere]\r\nKey=on disk\r\n");
    SettingsIni->WriteString("Elsewhere", "Key", "in memory only");
    QMenu* languages = Languages();
    ASSERT_TRUE(languages);
    languages->actions().at(1)->trigger();
    ASSERT_EQ(Setting(), "eng.ini");
    QFile f(Data + "/Quillon.ini");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(text.contains("Language=eng.ini")) << text.toStdString();
    EXPECT_TRUE(text.contains("Key=on disk")) << text.toStdString();
}

// A switch rewrites the status bar's fields at once: no caret move or tab change is needed for the new language.
TEST_F(TLanguageWindow, ASwitchRewritesTheStatusBarAtOnce) {
    Start(QString(), "[Customize]\r\nLanguage=deu.ini\r\n");
    ASSERT_TRUE(Form->Documents()->NewTextFile("a.txt", 65001, false));
    TStatusPanels* bar = Form->StatusBarPanels();
    // The fields as a tab change writes them (off screen the change comes late).
    Form->Documents()->PageControlChanged(nullptr, nullptr, true);
    Form->StatusbarChanged();
    auto fields = [bar] { return QStringList{bar->Text(1), bar->Text(4), bar->Text(5), bar->Text(6), bar->Text(7)}; };
    const QStringList german = fields();
    EXPECT_TRUE(german[0].endsWith("(Win)")) << german.join(" | ").toStdString();
    EXPECT_EQ(german[1], "Einfg");
    EXPECT_EQ(german[2], "Zeile");
    EXPECT_TRUE(german[3].startsWith("Z 1")) << german[3].toStdString();
    EXPECT_TRUE(german[4].endsWith("ohne BOM")) << german[4].toStdString();
    QMenu* languages = Languages();
    ASSERT_TRUE(languages);
    languages->actions().at(1)->trigger();
    ASSERT_EQ(Setting(), "eng.ini");
    const QStringList english = fields();
    EXPECT_TRUE(english[0].endsWith("(Windows)")) << english.join(" | ").toStdString();
    EXPECT_EQ(english[1], "Insert");
    EXPECT_EQ(english[2], "Row");
    EXPECT_TRUE(english[3].startsWith("Ln 1")) << english[3].toStdString();
    EXPECT_TRUE(english[4].endsWith("without BOM")) << english[4].toStdString();
    // And back.
    languages->actions().at(0)->trigger();
    EXPECT_EQ(fields(), german);
}

TEST_F(TLanguageWindow, CancelledChooserLoadsEnglishAndASetLanguageSkipsIt) {
    Start(QString());
    EXPECT_EQ(ChooserShown, 1);
    EXPECT_EQ(Setting(), "<none>");
    EXPECT_EQ(Form->Helper()->Language(), "eng.ini");
    EXPECT_EQ(Title("FileMenu"), "&File");
    Form.reset();
    SettingsIni.reset();
    ChooserShown = 0;
    Start("deu.ini", "[Customize]\r\nLanguage=deu.ini\r\n");
    EXPECT_EQ(ChooserShown, 0);
    EXPECT_EQ(Title("FileMenu"), "&Datei");
}

TEST_F(TLanguageWindow, RightToLeftMirrorsMenusAndToolbarOnly) {
    // "heb.v2.ini" takes its direction from the list's [heb].
    Start(QString(), "[Customize]\r\nLanguage=heb.v2.ini\r\n");
    EXPECT_TRUE(Form->Helper()->FRightToLeft);
    EXPECT_EQ(Form->menuBar()->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(Form->Menu("FileMenu")->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(Form->ToolBar->layoutDirection(), Qt::RightToLeft);
    Form->Documents()->NewTextFile("a.txt", 0, false);
    ASSERT_TRUE(Form->Documents()->GetMemoControl());
    EXPECT_EQ(Form->Documents()->GetMemoControl()->layoutDirection(), Qt::LeftToRight);
    // The start-up pass applies it again without changing it.
    Form->Helper()->SetBidiMode(QString(), false);
    Form->Helper()->SetBidiMode(QString(), true);
    EXPECT_EQ(Form->menuBar()->layoutDirection(), Qt::RightToLeft);

    SettingsIni->WriteString("Customize", "Language", "eng.ini");
    Form->Helper()->SetLanguage(false);
    EXPECT_FALSE(Form->Helper()->FRightToLeft);
    EXPECT_EQ(Form->menuBar()->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(Form->ToolBar->layoutDirection(), Qt::LeftToRight);
}

TEST_F(TLanguageWindow, NewLanguageFileFromTheTemplate) {
    Start("eng.ini");
    Form->Helper()->NewMenuSelectLanguage();
    auto* memo = Form->Documents()->GetMemoControl();
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->FilePath(), Data + "/Language/New1.ini");
    EXPECT_EQ(memo->Lines()->Text().trimmed(), QStringLiteral("[Menu]\r\nm00=&File"));
    EXPECT_EQ(memo->Lines()->CodePage(), 65001u);
    EXPECT_TRUE(memo->UseBOM());
    EXPECT_EQ(Form->Documents()->DialogInitialDir, Data + "/Language");

    QFile::remove(Data + "/Templates/Language/empty.ini");
    const int tabs = Form->Documents()->GetPageControlFromIndex(0)->count();
    Form->Helper()->NewMenuSelectLanguage();
    EXPECT_EQ(Messages, QStringList({"Could not open the file!"}));
    EXPECT_EQ(Form->Documents()->GetPageControlFromIndex(0)->count(), tabs);
}
