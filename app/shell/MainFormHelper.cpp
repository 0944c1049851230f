// The main window's command component.
#include "MainFormHelper.h"

#include "DataFolder.h"
#include "MainForm.h"

TMainFormHelper::TMainFormHelper(TMainForm* Owner) : QObject(Owner) {}

bool TMainFormHelper::ReadWideString(const QString&, const QString&, const QString& Default, QString& Text) const {
    Text = Default;
    return !Text.isEmpty();
}

QString TMainFormHelper::ReadText(const QString& Section, const QString& Key, const QString& Default) const {
    QString t;
    ReadWideString(Section, Key, Default, t);
    return t;
}

QString TMainFormHelper::GetTempDir() const { return ::GetTempDir(GetUserDataFolder()); }
