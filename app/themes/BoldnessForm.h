// The font weight picker: a frameless pop-up listing eleven weights with their names; a click chooses one and
// closes it. Weights the editor's font family has no installed face for are listed in grey (still choosable).
#pragma once

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

class TBoldnessForm : public QDialog {
public:
    // Text: language lookup (section, key, English default); nil gives the English texts.
    using TTextLookup = std::function<QString(const char*, const char*, const QString&)>;
    explicit TBoldnessForm(const TTextLookup& Text, const QString& EditorFontFamily, QWidget* Parent = nullptr);

    int Boldness() const { return FBoldness; }
    void SetBoldness(int Value);

    // The availability of the eleven weights, kept for the whole run and shared by every picker: all on at start.
    static std::array<bool, 11>& Available();
    // Recomputes the marks for Family; an empty family (no active editor) leaves them as they are.
    static void CheckFontWeights(const QString& Family);
    // The rule on given lists: Families are installed family names, Styles the style names of Family.
    static std::array<bool, 11> FontWeightsOf(const QString& Family, const QStringList& Families,
                                              const QStringList& Styles);

    QLabel* Label1;
    QListWidget* ListBox1;
    QPushButton* btnCancel;

private:
    void ListBox1Click(int Index);
    int FBoldness = 0;
};
