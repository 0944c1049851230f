// The colour list of the tag dialogs: the standard and extended colours by name, an entry for no colour and
// one for the default colour (which also writes none), an entry that picks a custom colour through the colour
// dialog, and the custom colours picked so far.
#pragma once

#include <QColor>
#include <QComboBox>

#include <functional>
#include <optional>

class THtmlDlgFrame;

class THtmlColorBox : public QComboBox {
    Q_OBJECT
public:
    // Names come from the frame's language table (section Html, 19000 and on).
    // With SystemColors (the table dialog's lists) the system colours follow the named ones and there is no
    // default entry.
    explicit THtmlColorBox(THtmlDlgFrame* Frame, QWidget* Parent = nullptr, bool SystemColors = false);
    // The chosen colour; none for no choice, the no-colour and the default entries. A system colour is its
    // value in the application's palette now.
    std::optional<QColor> SelectedColor() const;
    void SelectColor(const QColor& Color);
    // The custom colour picker (tests answer in its place): true with the colour chosen.
    static inline std::function<bool(QColor& Color)> PickColor;

private:
    void Fill(THtmlDlgFrame* Frame, bool SystemColors);
    void Activated(int Index);
    int FCustomIndex = 0;
};

// "#" and six upper-case hexadecimal digits, red, green, blue.
QString HtmlColorText(const QColor& Color);
