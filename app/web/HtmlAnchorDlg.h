// The anchor dialog: an a element from its link, name, title, target, identification, style and advanced
// attributes; the link's browse button writes a relative, URL-encoded reference and the protocol menu swaps
// the link's scheme.
#pragma once

#include "HtmlDlgFrame.h"

class QComboBox;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;

struct THtmlAnchorValues {
    QString Href, Name, Title, Target, Id, Class, Style, AccessKey, TabIndex, Shape, Coords;
};

// "<a ...>" with the non-empty attributes in the fixed order, then "</a>".
QString BuildAnchorTag(const THtmlAnchorValues& v);
// The protocol menu's rewrite of Href: everything up to the first "//" goes, else a leading "news:" or
// "mailto:"; then Protocol (blank: nothing) in front.
QString ApplyProtocol(const QString& Href, const QString& Protocol);
// The ten entries of the protocol menu.
const QStringList& AnchorProtocols();

class THtmlAnchorDialog : public THtmlDlgFrame {
    Q_OBJECT
public:
    THtmlAnchorDialog();
    THtmlAnchorValues Values() const;
    void SetLanguage();
    void BrowseClick();
    void ProtocolChosen(const QString& Protocol);

    QTabWidget* PageControl1 = nullptr;
    QLineEdit *txtHref = nullptr, *txtName = nullptr, *txtTitle = nullptr, *txtId = nullptr, *txtClass = nullptr,
              *txtStyle = nullptr, *txtAccessKey = nullptr, *txtTabIndex = nullptr, *txtCoords = nullptr;
    QComboBox *cboTarget = nullptr, *cboShape = nullptr;
    QToolButton *btnBrowse = nullptr, *btnProtocol = nullptr;
    QMenu* ProtocolMenu = nullptr;

protected:
    void FormShow() override;
};
