// What the program-wide dialogs (open and save, input boxes, the message prompt) take from the program: the
// window they belong to, the language texts, the settings and data folder, and the look of the visual style.
// The main window fills it when it is made; without it the dialogs use their built-in texts and system colours.
#pragma once

class QFrame;
class QVBoxLayout;

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QDialog;
class QFrame;
class TMemIniFileW;

struct TDialogEnvironment {
    QPointer<QWidget> MainWindow;
    // The language lookup (section, key, default); unset: the default.
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> ReadText;
    // The active language file's own text (section, key), empty when it lacks the key: no English file behind it.
    // Unset: the caller's built-in text stays.
    std::function<QString(const QString& Section, const QString& Key)> ReadActiveText;
    // Null while the settings file is not open.
    std::function<TMemIniFileW*()> Settings;
    QString DataFolder;
    // A visual style other than the platform's own is active, and its panel colour.
    std::function<bool()> VisualStyleActive;
    std::function<QColor()> StylePanelColor;

    QString Text(const QString& Section, const QString& Key, const QString& Default = QString()) const;
    // The active file's text; Builtin while ReadActiveText is unset, an empty text when the file lacks the key.
    QString ActiveText(const QString& Section, const QString& Key, const QString& Builtin) const {
        return ReadActiveText ? ReadActiveText(Section, Key) : Builtin;
    }
    bool CustomStyle() const { return VisualStyleActive && VisualStyleActive(); }
    // [VisualThemes] StyleBorder (default on).
    bool StyleBorder() const;
    // A caption under a custom style begins with one blank.
    QString Caption(const QString& Text) const { return CustomStyle() && !Text.isEmpty() ? u' ' + Text : Text; }
};

TDialogEnvironment& DialogEnvironment();

// The content area above a bottom button bar: white with an active-border outline and a button-face bar under
// the platform's style, the style's panel colour for both under a custom one. Outline: the outline colour under
// a custom style (invalid: the panel colour).
void PaintDialogAreas(QFrame* Content, QWidget* Bar, const QColor& StyleOutline = QColor());
// The dialog's outer column (no margins, no spacing) with its content area "Shape1" first, taking the spare height;
// the caller adds the button bar under it.
QFrame* AddContentArea(QWidget* Dialog, QVBoxLayout*& Outer);
// Centres a dialog on the main window (on its parent when it has one).
void CentreOnMainWindow(QDialog* Dialog);
