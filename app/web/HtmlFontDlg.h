// The font dialog: a font element from a face, a size, a colour and the identification and style attributes.
// Mode 1 leaves only the face to enter.
#pragma once

#include "HtmlDlgFrame.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QTabWidget;
class THtmlColorBox;

struct THtmlFontValues {
    QString Face, Size;
    std::optional<QColor> Color;
    QString Id, Class, Style;
};

QString BuildFontTag(const THtmlFontValues& v);
// The face list: the generic and common families, then every installed font in the platform's order.
QStringList HtmlFontFaces();

class THtmlFontDialog : public THtmlDlgFrame {
    Q_OBJECT
public:
    THtmlFontDialog();
    int FFlag = 0;
    THtmlFontValues Values() const;
    void SetLanguage();

    QTabWidget* PageControl1 = nullptr;
    QComboBox *cboFace = nullptr, *cboSize = nullptr;
    THtmlColorBox* ColorBox = nullptr;
    QLineEdit *txtId = nullptr, *txtClass = nullptr, *txtStyle = nullptr;

protected:
    void FormShow() override;
};
