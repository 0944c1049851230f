// The three-choice message dialog: a header, a message, three exclusive answers ("Close the
// files" checked at first), an optional "Do not show again" box, OK and Cancel. Its built-in texts ask what to do
// with the right view's open documents; a caller may replace every caption, check another answer and hide the
// check box before showing it modally, then reads the answers. It decides nothing itself.
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

class TDualViewMessage : public QDialog {
public:
    // Language text of Section/Key, empty when missing (the built-in text then applies).
    using TTextFunc = std::function<QString(const QString& Section, const QString& Key)>;
    // CustomStyle: a visual style other than the system's is active (a leading blank in the caption, its panel
    // colours); StyleBorder: [VisualThemes] StyleBorder, whether the style also paints the border.
    explicit TDualViewMessage(QWidget* Parent = nullptr, TTextFunc Text = {}, bool CustomStyle = false, bool StyleBorder = true);

    QLabel* LabelHeader = nullptr;
    QLabel* TntLabel1 = nullptr;
    QRadioButton *rbClose = nullptr, *rbMove = nullptr, *rbHide = nullptr;
    QCheckBox* cbAlways = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr;
    QFrame* BottomPanel = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    QString T(const char* Section, const char* Key, const char* BuiltIn) const;
    TTextFunc FText;
};
