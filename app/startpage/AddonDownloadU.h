// The dictionary chooser of the add-on manager: every dictionary of the server's list as "name - display name"
// with a check box; Download takes the checked ones. Its font follows [Customize] GUIFont and GUIFontSize, else
// the application's font.
#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class TMemIniFileW;

class TAddonDownloadForm : public QDialog {
public:
    using TTextFunc = std::function<QString(const QString& Section, const QString& Key, const QString& Default)>;
    TAddonDownloadForm(TMemIniFileW* Settings, const TTextFunc& Text, QWidget* Parent = nullptr);
    // One line per section of the server's list, sorted without regard to case; none checked.
    void Fill(const QStringList& Sections, const std::function<QString(const QString& Section)>& DisplayName);
    // The sections of the checked lines, in list order.
    QStringList Checked() const;

    QLabel* TntLabel1 = nullptr;
    QListWidget* CheckListBox1 = nullptr;
    QPushButton *btnDownload = nullptr, *btnCancel = nullptr;
};
