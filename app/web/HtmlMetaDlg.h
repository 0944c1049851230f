// The meta tags dialog: description, keywords, author, copyright, rating, revisit interval, expiry and robot
// instructions as one meta element per line.
#pragma once

#include "HtmlDlgFrame.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

struct THtmlMetaValues {
    QString Description, Keywords, Author, Copyright, Rating, Expires, Robots, Distribution;
    int Revisit = 30;
};

// Each line ends with CR LF; the distribution choice writes nothing.
QString BuildMetaTags(const THtmlMetaValues& v);

class THtmlMetaDialog : public THtmlDlgFrame {
    Q_OBJECT
public:
    THtmlMetaDialog();
    THtmlMetaValues Values() const;
    void HelpClick();

    QLineEdit *txtDescription = nullptr, *txtKeywords = nullptr, *txtAuthor = nullptr, *txtCopyright = nullptr,
              *txtExpires = nullptr;
    QComboBox *cboRating = nullptr, *cboRobots = nullptr, *cboDistribution = nullptr;
    QSpinBox* txtRevisit = nullptr;
    QPushButton* btnHelp = nullptr;

protected:
    void FormShow() override;
};
