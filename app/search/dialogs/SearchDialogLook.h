// What the small search dialogs take from the program: their language texts and the look of the visual theme.
#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

#include <functional>

class QDialog;
class QVBoxLayout;

struct TSearchDialogLook {
    // The text of a three-digit key of a language section, else Default (the program's ReadWideString).
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> ReadWideString;
    bool VisualStyle = false;     // a non-system visual style is active
    QColor PanelColor;            // its panel colour
    bool StyleBorder = true;      // [VisualThemes] StyleBorder: the style draws the window frame too

    QString Text(const char* Section, const char* Key, const char* Default = "") const
    {
        const QString d = QString::fromUtf8(Default);
        return ReadWideString ? ReadWideString(QString::fromLatin1(Section), QString::fromLatin1(Key), d) : d;
    }
    // A caption under a non-system visual style begins with one blank.
    QString Caption(const QString& Text) const { return VisualStyle ? QStringLiteral(" ") + Text : Text; }
};

// Centres a dialog on its owner's window (nothing without an owner).
void CentreOnOwner(QDialog* Dialog);

// The coloured body of a dialog and its bottom button panel (41 pixels, a frame line on top): white and the
// button face without a visual style, the style's panel colour with one.
class TSearchDialogBody : public QFrame {
public:
    TSearchDialogBody(QDialog* Dialog, const TSearchDialogLook& Look);
    QWidget* Body() const { return FBody; }
    QWidget* ButtonPanel() const { return FPanel; }
    void ApplyColours(const TSearchDialogLook& Look);

private:
    QWidget* FBody;
    QWidget* FPanel;
};
