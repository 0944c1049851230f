// The value dialogs of style sheets and addresses: background, border (and outline), font and list-style
// declarations, an address with its scheme, and a font-family list. Each composes text for its caller and
// touches no editor; the text itself comes from the pure builders below, which the tests call directly.
#pragma once

#include "HtmlDlgFrame.h"

#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

// ---- the builders

// Property + ": " when Include, then each non-empty part and a blank; the last character of a non-empty
// text becomes ";".
QString CssDeclarationText(const QString& Property, bool Include, const QStringList& Parts);
// "url(" + Image + ")", or nothing for an empty image.
QString CssUrlPart(const QString& Image);
QString CssBackgroundText(bool Include, const QString& Color, const QString& Image, const QString& Repeat,
                          const QString& Attachment, const QString& Position);
// 0 border, 1 border-left, 2 border-right, 3 border-bottom, 4 border-top, 5 outline (others: border).
QString CssBorderProperty(int Style);
QString CssBorderText(int Style, bool Include, const QString& Width, const QString& LineStyle, const QString& Color);
QString CssFontText(bool Include, const QString& Family, const QString& Size, const QString& Style,
                    const QString& Variant, const QString& Weight);
QString CssListStyleText(bool Include, const QString& Image, const QString& Position, const QString& Type);
// A chosen file as an address of a document in Folder: relative, from the first ".." segment on, "/" between
// segments, URL-encoded with blanks as "%20" (".", "/" and ":" kept); the full path without a folder.
QString CssFileAddress(const QString& File, const QString& Folder);
// The program-wide open dialog reset (no folder, name or extension, encoding 0) with Filter; the chosen file's
// full path, empty on cancel. TCssDlgBase::ChooseFile answers in its place when set.
QString ChooseAddressFile(QWidget* Owner, const QString& Filter);
// The scheme rule: after the first "//", else without a leading "news:" or "mailto:", with Prefix in front.
QString UrlWithScheme(const QString& Text, const QString& Prefix);
// The scheme menu: item name and prefix, in order.
struct TUrlScheme {
    const char* Name;
    const char* Prefix;
};
const TUrlScheme* UrlSchemes(int& Count);

// The fixed lists (the first empty item of the choice lists is not part of them).
QStringList CssFontFamilies();   // the CSS font dialog's family presets, before the installed fonts
QStringList FontFaceFamilies();  // the font-family dialog's presets, before the installed fonts

// ---- the dialogs

// Common part of the four CSS dialogs: the property switch, the result built at OK, a fixed client size.
class TCssDlgBase : public THtmlDlgFrame {
    Q_OBJECT
public:
    bool IncludeProperty = false;
    QString ResultText;
    // The colour picker of the colour buttons: the colour text on OK (tests answer in its place). Default:
    // the program's picker with "#" and the start "FFFFFF", output hidden.
    static inline std::function<bool(QWidget* Owner, QString& Color)> PickColor;
    // The file of the image buttons, empty on cancel (tests answer in its place). Default: the program-wide
    // open dialog with "All|*.*".
    static inline std::function<QString(QWidget* Owner, const QString& Filter)> ChooseFile;

    void accept() override;

protected:
    TCssDlgBase(const char* Name, const QString& Caption, QSize Client);
    virtual QString BuildResult() const = 0;
    void FormShow() override;
    // A labelled row of the content area.
    QComboBox* AddCombo(const char* Name, const char* Label, const QStringList& Items, bool Editable, bool EmptyFirst = true);
    QLineEdit* AddEdit(const char* Name, const char* Label, QToolButton** Button, const char* ButtonName);
    void ColorClick(QLineEdit* Edit);
    void ImageClick(QLineEdit* Edit, const QString& Filter);

private:
    QString FCaption;
    QSize FClient;
    QWidget* FFirst = nullptr;  // the first field, focused at the showing
    class QGridLayout* FGrid = nullptr;
};

class TCSSBackgroundForm : public TCssDlgBase {
    Q_OBJECT
public:
    TCSSBackgroundForm();
    QComboBox *cboAttachment, *cboPosition, *cboRepeat;
    QLineEdit *txtColor, *txtImage;
    QToolButton *btnColor = nullptr, *btnImage = nullptr;
protected:
    QString BuildResult() const override;
};

class TCSSBorderForm : public TCssDlgBase {
    Q_OBJECT
public:
    TCSSBorderForm();
    int Style = 0;
    QComboBox *cboWidth, *cboStyle;
    QLineEdit* txtColor;
    QToolButton* btnColor = nullptr;
protected:
    QString BuildResult() const override;
};

class TCSSFontForm : public TCssDlgBase {
    Q_OBJECT
public:
    TCSSFontForm();
    QComboBox *cboFamily, *cboSize, *cboStyle, *cboVariant, *cboWeight;
protected:
    QString BuildResult() const override;
};

class TCSSListStyleForm : public TCssDlgBase {
    Q_OBJECT
public:
    TCSSListStyleForm();
    QLineEdit* txtImage;
    QToolButton* btnImage = nullptr;
    QComboBox *cboPosition, *cboType;
protected:
    QString BuildResult() const override;
};

// The address dialog: the result is txtUrl's text.
class TUrlForm : public THtmlDlgFrame {
    Q_OBJECT
public:
    TUrlForm();
    QLabel* lblUrl;
    QLineEdit* txtUrl;
    QToolButton *btnProtocal, *btnFile;
    QMenu* PopupMenu1;
    void SchemeClick(const QString& Prefix);
    void btnFileClick();
protected:
    void FormShow() override;
};

// The font-family dialog: the result is cboFace's text.
class TFontForm : public THtmlDlgFrame {
    Q_OBJECT
public:
    TFontForm();
    QLabel* TntLabel1;
    QComboBox* cboFace;
protected:
    void FormShow() override;
};

// ---- the value-picker names of completion lists and the style-sheet tree ("»" and a name)
enum TValuePicker { vpNone, vpImage, vpUrl, vpColor, vpFont, vpBackground, vpBorder, vpCssFont, vpListStyle, vpFile };
struct TValuePickerChoice {
    TValuePicker Picker = vpNone;
    bool IncludeProperty = false;
    int Style = 0;  // the border dialog's property
};
// The whole name compared exactly, in the dispatch's order; vpNone for any other name.
TValuePickerChoice ValuePickerFor(const QString& Name);
