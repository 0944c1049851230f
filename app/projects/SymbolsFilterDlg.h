// The kind filter of the document symbols panel: one box per symbol kind; bit n-1 of the filter stands for box n.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

class TSymbolsFilterForm : public QDialog {
public:
    explicit TSymbolsFilterForm(QWidget* Parent = nullptr);
    void SetLanguage(const std::function<QString(const QString&, const QString&, const QString&)>& Text);
    // Ticks the boxes from FSymbolsSetting (also done on show).
    void LoadBoxes();
    // FSymbolsSetting from the boxes: the bit of each ticked box, all others clear.
    void SaveBoxes();

    std::uint32_t FSymbolsSetting = 0xFFFFFFFFu;
    QLabel* Label1 = nullptr;
    QCheckBox* CheckBoxes[26] = {};
    QPushButton *btnOk = nullptr, *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
    void done(int Result) override;
};
