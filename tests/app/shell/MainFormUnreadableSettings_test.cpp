// A settings file the program cannot read (4 KB of bytes that are no settings): the start moves it aside under a
// name it tells, starts from the defaults, and the close writes its settings without touching the moved bytes.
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
