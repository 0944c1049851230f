// The code explorer's options: sorting of the member list, automatic refresh and caret tracking of the code lists
// and of the tag tree. The boxes load from section CodeExplorer; the caller writes them back on OK.
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QPushButton;
class TCustomIniFile;

class TCESettings : public QDialog {
    Q_OBJECT
public:
    using TText = std::function<QString(const QString& Section, const QString& Key, const QString& Default)>;
    // Ini may be null (every box then shows its default); StyledCaption puts one blank before the caption.
    TCESettings(TCustomIniFile* Ini, TText Text, bool StyledCaption, QWidget* Parent = nullptr);

    QGroupBox *TntGroupBox1 = nullptr, *TntGroupBox2 = nullptr, *TntGroupBox3 = nullptr;
    QCheckBox *cbSortEnable = nullptr, *cbSortMethods = nullptr, *cbAutoRefresh = nullptr, *cbTrackMethod = nullptr,
              *cbAutoRefreshTags = nullptr, *cbTrackTags = nullptr, *cbTrackTagsAutoOpen = nullptr;
    QFrame* scGPPanel2 = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr;

    // The seven keys from the boxes.
    void WriteSettings(TCustomIniFile& Ini) const;

    // Runs once the dialog shows, laid out (the program's trace writes where its boxes are).
    static inline std::function<void(TCESettings& Dialog)> Shown;

protected:
    void showEvent(QShowEvent* Event) override;
};
