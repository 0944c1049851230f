// Named sessions in Data/Sessions.ini: the file's reading rules, and the two dialogs that work on it, the
// save-session dialog and the session manager.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TMemIniFileW;

// The language text of Section/Key, else Default.
using TSessionTextFunc = std::function<QString(const QString& Section, const QString& Key, const QString& Default)>;

namespace Sessions {

QString SessionsFileName(const QString& DataFolder);
// The sessions file in memory, in the encoding it has on disk (its byte-order mark; none: the ANSI code page).
// A file that does not exist yet is made UTF-16 LE with its mark, which keeps every character of a path.
std::unique_ptr<TMemIniFileW> OpenSessionsFile(const QString& FileName);
// Section names in file order.
QStringList SessionNames(TMemIniFileW& Ini);

// A session as its opener reads it; every missing key has its default.
struct TSessionData {
    std::array<int, 3> TabGroups{1, 0, 0};
    bool IncludeFiles = true, IncludeProject = true, RemoteFileSupport = false;
    std::array<QString, 6> Lists;  // empty unless IncludeFiles
    QString ProjectFile;           // empty unless IncludeProject
};
TSessionData ReadSession(TMemIniFileW& Ini, const QString& Name);
// Writes a session as the save dialog does and the file to disk: every section of the name, in any letter case
// the file's lookups see as the same (an existing one is replaced and moves to the end of the file), erased first;
// the lists only with IncludeFiles, the project only with IncludeProject.
void SaveSession(TMemIniFileW& Ini, const QString& Name, const QString& Desc, const TSessionData& Data);
// The entries of a list (tab separators, or "|" in the older form), up to the first empty one.
QStringList SplitList(const QString& Value, bool TabSeparated);
// Shown groups per column from the six groups' visibility: column 1 holds groups 0 and 3, 2 holds 1 and 4,
// 3 holds 2 and 5.
std::array<int, 3> CountTabGroups(const std::function<bool(int Group)>& Visible);

}  // namespace Sessions

class TSaveSession : public QDialog {
public:
    TSaveSession(const QString& FileName, const TSessionTextFunc& Text, QWidget* Parent = nullptr);
    ~TSaveSession() override;
    // Writes the session named in the name box (an existing one of any letter case is replaced and moves to the
    // end of the file) and the file to disk.
    void SaveToFile(const QString& sProject, const QString& s0, const QString& s1, const QString& s2, const QString& s3,
                    const QString& s4, const QString& s5, unsigned nTabGroups1, unsigned nTabGroups2, unsigned nTabGroups3);
    void InsertDateTime();

    QComboBox* cboSessions = nullptr;
    QLineEdit* txtDesc = nullptr;
    QCheckBox* cbProject = nullptr;
    QCheckBox* cbFiles = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnInsertDateTime = nullptr;

private:
    void SessionChosen(int Index);
    std::unique_ptr<TMemIniFileW> FSessionFile;
};

class TSessionManager : public QDialog {
public:
    TSessionManager(const TSessionTextFunc& Text, QWidget* Parent = nullptr);
    // The caller's sessions file; the dialog never frees it.
    TMemIniFileW* FSessionFile = nullptr;
    // Removes the selected session from the list and the file (written at once).
    void btnRemoveClick();
    void ListClick();
    QString SelectedSession() const;

    QListWidget* Listbox1 = nullptr;
    QCheckBox* cbClose = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnClose = nullptr;
};
