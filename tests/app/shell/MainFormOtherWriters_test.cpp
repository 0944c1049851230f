// Files another writer made or changed: a settings file the program cannot read (4 KB of bytes that are no
// settings) is moved aside under a name the start tells, and a definition another program saved reaches the
// documents that use it.
#include "MainFormFixture.h"

#include <QApplication>

TEST_F(TMainFormFixture, AnUnreadableSettingsFileIsMovedAsideAndNamed) {
    ShipEnglish();
    // A first start makes the data folder; the second meets the broken file.
    {
        auto form = Create();
        form.reset();
        SettingsIni.reset();
        ClosingFlag = false;
    }
    QByteArray broken(4096, '\0');
    for (int i = 0; i < broken.size(); ++i) broken[i] = char((i * 37 + 11) % 251);
    broken.replace('[', '(');
    PutTestFile(Data + "/Quillon.ini", broken);
    auto form = Create();
    QStringList told;
    form->OnShowMessage = [&](const QString& Text) { told << Text; };
    form->show();
    QApplication::processEvents();
    ASSERT_EQ(told.size(), 1);
    const QStringList aside = QDir(Data).entryList({"Quillon.ini.unreadable-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(told[0].contains(aside[0])) << told[0].toStdString();
    EXPECT_EQ(ReadTestFile(Data + "/" + aside[0]), broken);
    SettingsIni->UpdateFile();
    EXPECT_EQ(ReadTestFile(Data + "/" + aside[0]), broken);
    EXPECT_NE(ReadTestFile(Data + "/Quillon.ini"), broken);
}

// A definition saved by another program (Tessaly) while a document uses it: when the window comes to the front
// again, the document takes the new definition (here: one keyword group more).
TEST_F(TMainFormFixture, ADocumentTakesItsDefinitionSavedMeanwhile) {
    ShipHtmlAndCss();
    auto form = Create();
    form->show();
    const QString css = Dir.path() + "/docs/a.css";
    PutTestFile(css, "a { color: red; }\n");
    form->Documents()->OpenFile(css);
    QApplication::processEvents();
    const int before = SettingsIni->ReadInteger("css", "Keys", -1);
    ASSERT_GT(before, 0);
    form->NoteDefinitionStamps();
    const QString syx = Data + "/Syntax/css.syx";
    QByteArray bytes = ReadTestFile(syx);
    ASSERT_TRUE(bytes.contains("\nAt-rules="));
    bytes.replace("\nAt-rules=", "\nExtra=zzz\nAt-rules=");
    PutTestFile(syx, bytes);
    form->TakeChangedDefinitions();
    EXPECT_EQ(SettingsIni->ReadInteger("css", "Keys", -1), before + 1);
    // Unchanged since: nothing is loaded again.
    SettingsIni->WriteInteger("css", "Keys", 0);
    form->NoteDefinitionStamps();
    form->TakeChangedDefinitions();
    EXPECT_EQ(SettingsIni->ReadInteger("css", "Keys", -1), 0);
}
