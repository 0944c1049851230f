// The About box: logo, product name, version, the maker's web site and support address, the rights notice.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;
class TMemIniFileW;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    // Language texts come through Text (section, key, default); Settings give the deployment's addresses.
    TAboutBox(QWidget* Parent, const std::function<QString(const QString&, const QString&, const QString&)>& Text,
              TMemIniFileW* Settings, bool RightToLeft);

    QWidget* scPanel1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* RightsLabel = nullptr;
    QWidget* ElPanel1 = nullptr;
    QLabel* ElURLLabel3 = nullptr;
    QLabel* ElURLLabel2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Version = nullptr;
    QLabel* ElLabel1 = nullptr;
    QLabel* scGPImage1 = nullptr;
    QWidget* scPanel2 = nullptr;
    QPushButton* BitBtn1 = nullptr;

    // Opens a link's address (the desktop's opener unless a caller puts another in).
    std::function<void(const QString& Address)> OnOpenLink;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
};
