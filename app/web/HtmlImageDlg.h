// The image dialog: an img element from a picture chosen by browsing (its reference relative to the document,
// its size read from the file) or typed, optionally embedded as a Base64 data address.
#pragma once

#include "HtmlDlgFrame.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QToolButton;

struct THtmlImageValues {
    QString Src;
    bool Base64 = false;
    QString Name, Alt, Width, Height, Align, HSpace, VSpace;
    int Border = -1;  // -1: no border attribute
    QString Id, Class, Style, Longdesc, Usemap;
    bool Ismap = false;
};

// The MIME subtype of a data address from the source's extension ("png" for any other).
QString ImageMimeSubtype(const QString& Source);
// Encoded: the picture's Base64 text (used only with Base64 set and not empty).
QString BuildImageTag(const THtmlImageValues& v, const QString& Encoded);

class THtmlImageDialog : public THtmlDlgFrame {
    Q_OBJECT
public:
    THtmlImageDialog();
    THtmlImageValues Values() const;
    void SetLanguage();
    void GetImageClick();
    void GetLongClick();
    // Fills the size boxes from a picture file by its extension (Quiet: a picture that cannot be read says
    // nothing and leaves them).
    void ReadPictureSize(const QString& File, bool Quiet = false);
    // The file a typed source names (relative to the document's folder, "%20" escapes read), or empty when it
    // names none that exists.
    QString TypedPictureFile() const;

    QTabWidget* PageControl1 = nullptr;
    QLineEdit *txtImage = nullptr, *txtName = nullptr, *txtAlt = nullptr, *txtWidth = nullptr, *txtHeight = nullptr,
              *txtHSpace = nullptr, *txtVSpace = nullptr, *txtId = nullptr, *txtClass = nullptr, *txtStyle = nullptr,
              *txtLongdesc = nullptr, *txtUsemap = nullptr;
    QToolButton *btnGetImg = nullptr, *btnGetLong = nullptr;
    QCheckBox *cbBase64 = nullptr, *chIsmap = nullptr;
    QComboBox* cbAlign = nullptr;
    QSpinBox* scSpinEditBorder = nullptr;
    QString FEncodedString;
    // The file the source browse button chose (the Base64 text is read from it on OK).
    QString FBrowsedFile;

    void accept() override;

protected:
    void FormShow() override;

private:
    QString FPictureFilter;
};
