#include "FMOptUnit.h"

#include "common/QvIniFiles.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const QString kSection = QStringLiteral("FileCommander");
}

QString FMFontDescription(const QString& Name, int Size, bool Bold, bool Italic) {
    QString s = Name + QStringLiteral(", ") + QString::number(Size);
    if (Bold) s += QStringLiteral(", bold");
    if (Italic) s += QStringLiteral(", italic");
    return s;
}

TFMSettingsDlg::TFMSettingsDlg(TCustomIniFile& Settings, const QFont& GuiFont, TTextFn Text, QWidget* Parent)
    : QDialog(Parent), FSettings(Settings), FGuiFont(GuiFont), FText(std::move(Text)) {
    setObjectName(QStringLiteral("FMSettingsDlg"));
    setWindowTitle(Txt("Options", "000", "Options"));
    auto* lay = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    lay->addWidget(PageControl);

    // Local lists.
    auto* local = new QWidget;
    local->setObjectName(QStringLiteral("ElTabSheet1"));
    auto* ll = new QVBoxLayout(local);
    auto* g1 = new QGroupBox(Txt("FTP", "525", "File list font"), local);
    g1->setObjectName(QStringLiteral("TntGroupBox1"));
    auto* g1l = new QGridLayout(g1);
    rbSelectFont = new QRadioButton(Txt("FTP", "21008", "Select font"), g1);
    rbSelectFont->setObjectName(QStringLiteral("rbSelectFont"));
    rbSelectFont->setChecked(true);
    rbGUIFont = new QRadioButton(Txt("FTP", "643", "Use GUI font"), g1);
    rbGUIFont->setObjectName(QStringLiteral("rbGUIFont"));
    rbSystemFont = new QRadioButton(Txt("Options Customize", "010", "Use system font"), g1);
    rbSystemFont->setObjectName(QStringLiteral("rbSystemFont"));
    btnFileListFont = new QPushButton(Txt("FTP", "539", "Font..."), g1);
    btnFileListFont->setObjectName(QStringLiteral("btnFileListFont"));
    g1l->addWidget(rbSelectFont, 0, 0);
    g1l->addWidget(btnFileListFont, 0, 1);
    g1l->addWidget(rbGUIFont, 1, 0);
    g1l->addWidget(rbSystemFont, 2, 0);
    ll->addWidget(g1);
    auto* g2 = new QGroupBox(Txt("FTP", "21003", "List"), local);
    g2->setObjectName(QStringLiteral("TntGroupBox2"));
    auto* g2l = new QVBoxLayout(g2);
    cbAutoRefresh = new QCheckBox(Txt("FTP", "21002", "Auto refresh"), g2);
    cbAutoRefresh->setObjectName(QStringLiteral("cbAutoRefresh"));
    cbShowHidden = new QCheckBox(Txt("FTP", "644", "Show hidden files and folders"), g2);
    cbShowHidden->setObjectName(QStringLiteral("cbShowHidden"));
    cbShowHints = new QCheckBox(Txt("FTP", "671", "Show hint"), g2);
    cbShowHints->setObjectName(QStringLiteral("cbShowHints"));
    cbFoldersFirst = new QCheckBox(Txt("FTP", "672", "Always list folders first"), g2);
    cbFoldersFirst->setObjectName(QStringLiteral("cbFoldersFirst"));
    for (QCheckBox* c : {cbAutoRefresh, cbShowHidden, cbShowHints, cbFoldersFirst}) g2l->addWidget(c);
    ll->addWidget(g2);
    ll->addStretch(1);
    PageControl->addTab(local, Txt("FTP", "520", "Local"));

    // Remote lists.
    auto* remote = new QWidget;
    remote->setObjectName(QStringLiteral("ElTabSheet2"));
    auto* rl = new QVBoxLayout(remote);
    auto* unitRow = new QHBoxLayout;
    auto* unitLabel = new QLabel(Txt("FTP", "538", "File size units:"), remote);
    cboFTPFileSize = new QComboBox(remote);
    cboFTPFileSize->setObjectName(QStringLiteral("cboFTPFileSize"));
    cboFTPFileSize->addItems({QStringLiteral("Bytes"), QStringLiteral("kB"), QStringLiteral("MB")});
    unitLabel->setBuddy(cboFTPFileSize);
    unitRow->addWidget(unitLabel);
    unitRow->addWidget(cboFTPFileSize);
    unitRow->addStretch(1);
    rl->addLayout(unitRow);
    cbSysIcons = new QCheckBox(Txt("FTP", "541", "Use System Icons"), remote);
    cbSysIcons->setObjectName(QStringLiteral("cbSysIcons"));
    rl->addWidget(cbSysIcons);
    auto* g5 = new QGroupBox(Txt("FTP", "526", "Color"), remote);
    g5->setObjectName(QStringLiteral("TntGroupBox5"));
    auto* g5l = new QGridLayout(g5);
    const QString colorText = Txt("FTP", "540", "Color...");
    auto colorRow = [&](int Row, const char* Key, const char* Default, const char* Name) {
        g5l->addWidget(new QLabel(Txt("FTP", Key, Default), g5), Row, 0);
        auto* b = new QPushButton(colorText, g5);
        b->setObjectName(QLatin1String(Name));
        g5l->addWidget(b, Row, 1);
        return b;
    };
    btnFTPListBkColor = colorRow(0, "534", "File list background", "btnFTPListBkColor");
    btnFTPListTextColor = colorRow(1, "535", "File list text", "btnFTPListTextColor");
    btnFTPTreeBkColor = colorRow(2, "536", "Folder tree background", "btnFTPTreeBkColor");
    btnFTPTreeTextColor = colorRow(3, "537", "Folder tree text", "btnFTPTreeTextColor");
    rl->addWidget(g5);
    auto fontGroup = [&](const char* Key, const char* Default, const char* Name, QCheckBox*& Box, QPushButton*& Button,
                         QLabel*& Label, const char* BoxName, const char* ButtonName, const char* LabelName) {
        auto* g = new QGroupBox(Txt("FTP", Key, Default), remote);
        g->setObjectName(QLatin1String(Name));
        auto* gl = new QGridLayout(g);
        Box = new QCheckBox(Txt("FTP", "21001", "Use program GUI font"), g);
        Box->setObjectName(QLatin1String(BoxName));
        Button = new QPushButton(Txt("FTP", "539", "Font..."), g);
        Button->setObjectName(QLatin1String(ButtonName));
        Label = new QLabel(g);
        Label->setObjectName(QLatin1String(LabelName));
        gl->addWidget(Box, 0, 0);
        gl->addWidget(Button, 0, 1);
        gl->addWidget(Label, 1, 0, 1, 2);
        rl->addWidget(g);
    };
    fontGroup("525", "File list font", "TntGroupBox4", cbGUIFTPListFont, btnFTPListFont, lblFTPListFont,
              "cbGUIFTPListFont", "btnFTPListFont", "lblFTPListFont");
    fontGroup("533", "Folder list font", "TntGroupBox6", cbGUIFTPFolderFont, btnFTPTreeFont, lblFTPTreeFont,
              "cbGUIFTPFolderFont", "btnFTPTreeFont", "lblFTPTreeFont");
    rl->addStretch(1);
    PageControl->addTab(remote, Txt("FTP", "521", "Remote"));

    auto* buttons = new QDialogButtonBox(this);
    btnOk = buttons->addButton(Txt("Buttons", "100", "OK"), QDialogButtonBox::AcceptRole);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = buttons->addButton(Txt("Buttons", "101", "Cancel"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    lay->addWidget(buttons);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        SaveSettings();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    connect(rbSelectFont, &QRadioButton::toggled, this, [this](bool On) {
        if (On) FMSettings.SystemFont = false;
        UpdateFontGroups();
    });
    connect(rbGUIFont, &QRadioButton::toggled, this, [this] { UpdateFontGroups(); });
    connect(rbSystemFont, &QRadioButton::toggled, this, [this](bool On) {
        FMSettings.SystemFont = On;
        UpdateFontGroups();
    });
    connect(btnFileListFont, &QPushButton::clicked, this, [this] {
        ChooseFont(FMSettings.ListFont, FMSettings.ListFontSize, FMSettings.ListFontBold, FMSettings.ListFontItalic);
    });
    connect(btnFTPListFont, &QPushButton::clicked, this, [this] {
        ChooseFont(FMSettings.FTPListFont, FMSettings.FTPListFontSize, FMSettings.FTPListFontBold, FMSettings.FTPListFontItalic);
    });
    connect(btnFTPTreeFont, &QPushButton::clicked, this, [this] {
        ChooseFont(FMSettings.TreeFont, FMSettings.TreeFontSize, FMSettings.TreeFontBold, FMSettings.TreeFontItalic);
    });
    connect(btnFTPListBkColor, &QPushButton::clicked, this, [this] { ChooseColor(FMSettings.FTPListBkColor); });
    connect(btnFTPListTextColor, &QPushButton::clicked, this, [this] { ChooseColor(FMSettings.FTPListTextColor); });
    connect(btnFTPTreeBkColor, &QPushButton::clicked, this, [this] { ChooseColor(FMSettings.TreeBkColor); });
    connect(btnFTPTreeTextColor, &QPushButton::clicked, this, [this] { ChooseColor(FMSettings.TreeTextColor); });
    connect(cbAutoRefresh, &QCheckBox::toggled, this, [this](bool On) { FMSettings.AutoRefresh = On; });
    connect(cbShowHidden, &QCheckBox::toggled, this, [this](bool On) { FMSettings.ShowHidden = On; });
    connect(cbShowHints, &QCheckBox::toggled, this, [this](bool On) { FMSettings.ShowHint = On; });
    connect(cbFoldersFirst, &QCheckBox::toggled, this, [this](bool On) { FMSettings.AlwaysListFoldersFirst = On; });
    connect(cbSysIcons, &QCheckBox::toggled, this, [this](bool On) { FMSettings.FTPSysIcons = On; });
    connect(cboFTPFileSize, &QComboBox::currentIndexChanged, this, [this](int I) { FMSettings.FTPFileSizeUnit = I; });
    connect(cbGUIFTPListFont, &QCheckBox::toggled, this, [this] { UpdateFontGroups(); });
    connect(cbGUIFTPFolderFont, &QCheckBox::toggled, this, [this] { UpdateFontGroups(); });

    PageControl->setCurrentIndex(0);
    LoadSettings();
}

QString TFMSettingsDlg::Txt(const char* Section, const char* Key, const char* Default) const {
    const QString d = QString::fromUtf8(Default);
    return FText ? FText(QLatin1String(Section), QLatin1String(Key), d) : d;
}

QString TFMSettingsDlg::RemoteFontText(bool Gui, const QString& Name, int Size, bool Bold, bool Italic) const {
    if (Gui) return FMFontDescription(FGuiFont.family(), FGuiFont.pointSize(), FGuiFont.bold(), FGuiFont.italic());
    return FMFontDescription(Name, Size, Bold, Italic);
}

void TFMSettingsDlg::LoadSettings() {
    TCustomIniFile& s = FSettings;
    TFMSettingsStore& m = FMSettings;
    const QString gui = FGuiFont.family();
    const int size = FGuiFont.pointSize() > 0 ? FGuiFont.pointSize() : 9;
    const bool guiFont = s.ReadBool(kSection, QStringLiteral("GUIFont"), true);
    m.ListFont = s.ReadString(kSection, QStringLiteral("FileListFont"), gui);
    m.ListFontSize = s.ReadInteger(kSection, QStringLiteral("FileListFontSize"), size);
    m.ListFontBold = s.ReadBool(kSection, QStringLiteral("FileListFontBold"), false);
    m.ListFontItalic = s.ReadBool(kSection, QStringLiteral("FileListFontItalic"), false);
    m.AutoRefresh = s.ReadBool(kSection, QStringLiteral("AutoRefreshList"), true);
    m.SystemFont = s.ReadBool(kSection, QStringLiteral("SystemFont"), false);
    m.ShowHidden = s.ReadBool(kSection, QStringLiteral("ShowHidden"), true);
    m.ShowHint = s.ReadBool(kSection, QStringLiteral("ShowHints"), false);
    m.AlwaysListFoldersFirst = s.ReadBool(kSection, QStringLiteral("AlwaysListFoldersFirst"), false);
    const bool sys = m.SystemFont;
    // The radio buttons' handlers write the record: set them before the record's own values are final.
    if (sys) rbSystemFont->setChecked(true);
    else if (guiFont) rbGUIFont->setChecked(true);
    else rbSelectFont->setChecked(true);
    m.SystemFont = sys;
    cbAutoRefresh->setChecked(m.AutoRefresh);
    cbShowHidden->setChecked(m.ShowHidden);
    cbShowHints->setChecked(m.ShowHint);
    cbFoldersFirst->setChecked(m.AlwaysListFoldersFirst);
    cbGUIFTPListFont->setChecked(s.ReadBool(kSection, QStringLiteral("GUIFTPListFont"), true));
    m.FTPListFont = s.ReadString(kSection, QStringLiteral("FTPListFont"), gui);
    m.FTPListFontSize = s.ReadInteger(kSection, QStringLiteral("FTPListFontSize"), size);
    m.FTPListFontBold = s.ReadBool(kSection, QStringLiteral("FTPListFontBold"), false);
    m.FTPListFontItalic = s.ReadBool(kSection, QStringLiteral("FTPListFontItalic"), false);
    cbGUIFTPFolderFont->setChecked(s.ReadBool(kSection, QStringLiteral("GUIFTPTreeFont"), true));
    m.TreeFont = s.ReadString(kSection, QStringLiteral("FTPTreeFont"), gui);
    m.TreeFontSize = s.ReadInteger(kSection, QStringLiteral("FTPTreeFontSize"), size);
    m.TreeFontBold = s.ReadBool(kSection, QStringLiteral("FTPTreeFontBold"), false);
    m.TreeFontItalic = s.ReadBool(kSection, QStringLiteral("FTPTreeFontItalic"), false);
    m.FTPListBkColor = TColor(s.ReadInteger(kSection, QStringLiteral("FTPListBkColor"), 16777215));
    m.FTPListTextColor = TColor(s.ReadInteger(kSection, QStringLiteral("FTPListTextColor"), 0));
    m.TreeBkColor = TColor(s.ReadInteger(kSection, QStringLiteral("TreeBkColor"), 16777215));
    m.TreeTextColor = TColor(s.ReadInteger(kSection, QStringLiteral("TreeTextColor"), 0));
    const int unit = s.ReadInteger(kSection, QStringLiteral("FTPFileSizeUnit"), 1);
    cboFTPFileSize->setCurrentIndex(unit >= 0 && unit <= 2 ? unit : 1);
    m.FTPFileSizeUnit = unit;
    m.FTPSysIcons = s.ReadBool(kSection, QStringLiteral("FTPSysIcons"), true);
    cbSysIcons->setChecked(m.FTPSysIcons);
    UpdateFontGroups();
    UpdateColorButtons();
}

void TFMSettingsDlg::UpdateFontGroups() {
    const TFMSettingsStore& m = FMSettings;
    rbSelectFont->setText(Txt("FTP", "21008", "Select font") + QStringLiteral(" (") +
                          FMFontDescription(m.ListFont, m.ListFontSize, m.ListFontBold, m.ListFontItalic) + u')');
    btnFileListFont->setEnabled(rbSelectFont->isChecked());
    const bool list = cbGUIFTPListFont->isChecked(), tree = cbGUIFTPFolderFont->isChecked();
    btnFTPListFont->setEnabled(!list);
    lblFTPListFont->setEnabled(!list);
    lblFTPListFont->setText(RemoteFontText(list, m.FTPListFont, m.FTPListFontSize, m.FTPListFontBold, m.FTPListFontItalic));
    btnFTPTreeFont->setEnabled(!tree);
    lblFTPTreeFont->setEnabled(!tree);
    lblFTPTreeFont->setText(RemoteFontText(tree, m.TreeFont, m.TreeFontSize, m.TreeFontBold, m.TreeFontItalic));
}

void TFMSettingsDlg::ChooseFont(QString& Name, int& Size, bool& Bold, bool& Italic) {
    QFont f(Name, Size);
    f.setBold(Bold);
    f.setItalic(Italic);
    bool ok = false;
    if (OnChooseFont) ok = OnChooseFont(f);
    else f = QFontDialog::getFont(&ok, f, this);
    if (!ok) return;
    Name = f.family();
    Size = f.pointSize() > 0 ? f.pointSize() : Size;
    Bold = f.bold();
    Italic = f.italic();
    UpdateFontGroups();
}

void TFMSettingsDlg::ChooseColor(TColor& Color) {
    QColor c = ColorToQColor(Color);
    bool ok = false;
    if (OnChooseColor) {
        ok = OnChooseColor(c);
    } else {
        const QColor chosen = QColorDialog::getColor(c, this);
        ok = chosen.isValid();
        c = chosen;
    }
    if (ok && c.isValid()) Color = QColorToColor(c);
    UpdateColorButtons();
}

void TFMSettingsDlg::UpdateColorButtons() {
    const std::pair<QPushButton*, TColor> buttons[] = {{btnFTPListBkColor, FMSettings.FTPListBkColor},
                                                       {btnFTPListTextColor, FMSettings.FTPListTextColor},
                                                       {btnFTPTreeBkColor, FMSettings.TreeBkColor},
                                                       {btnFTPTreeTextColor, FMSettings.TreeTextColor}};
    for (const auto& [b, c] : buttons) {
        QPixmap swatch(16, 16);
        swatch.fill(ColorToQColor(c));
        b->setIcon(QIcon(swatch));
    }
}

void TFMSettingsDlg::SaveSettings() {
    TCustomIniFile& s = FSettings;
    const TFMSettingsStore& m = FMSettings;
    s.WriteString(kSection, QStringLiteral("FileListFont"), m.ListFont);
    s.WriteInteger(kSection, QStringLiteral("FileListFontSize"), m.ListFontSize);
    s.WriteBool(kSection, QStringLiteral("FileListFontBold"), m.ListFontBold);
    s.WriteBool(kSection, QStringLiteral("FileListFontItalic"), m.ListFontItalic);
    s.WriteBool(kSection, QStringLiteral("GUIFont"), rbGUIFont->isChecked());
    s.WriteBool(kSection, QStringLiteral("GUIFTPListFont"), cbGUIFTPListFont->isChecked());
    s.WriteBool(kSection, QStringLiteral("GUIFTPTreeFont"), cbGUIFTPFolderFont->isChecked());
    s.WriteBool(kSection, QStringLiteral("AutoRefreshList"), cbAutoRefresh->isChecked());
    s.WriteBool(kSection, QStringLiteral("SystemFont"), rbSystemFont->isChecked());
    s.WriteBool(kSection, QStringLiteral("ShowHidden"), cbShowHidden->isChecked());
    s.WriteBool(kSection, QStringLiteral("ShowHints"), cbShowHints->isChecked());
    s.WriteBool(kSection, QStringLiteral("AlwaysListFoldersFirst"), cbFoldersFirst->isChecked());
    s.WriteString(kSection, QStringLiteral("FTPListFont"), m.FTPListFont);
    s.WriteInteger(kSection, QStringLiteral("FTPListFontSize"), m.FTPListFontSize);
    s.WriteBool(kSection, QStringLiteral("FTPListFontBold"), m.FTPListFontBold);
    s.WriteBool(kSection, QStringLiteral("FTPListFontItalic"), m.FTPListFontItalic);
    s.WriteString(kSection, QStringLiteral("FTPTreeFont"), m.TreeFont);
    s.WriteInteger(kSection, QStringLiteral("FTPTreeFontSize"), m.TreeFontSize);
    s.WriteBool(kSection, QStringLiteral("FTPTreeFontBold"), m.TreeFontBold);
    s.WriteBool(kSection, QStringLiteral("FTPTreeFontItalic"), m.TreeFontItalic);
    s.WriteInteger(kSection, QStringLiteral("FTPListBkColor"), std::int32_t(m.FTPListBkColor));
    s.WriteInteger(kSection, QStringLiteral("FTPListTextColor"), std::int32_t(m.FTPListTextColor));
    s.WriteInteger(kSection, QStringLiteral("TreeBkColor"), std::int32_t(m.TreeBkColor));
    s.WriteInteger(kSection, QStringLiteral("TreeTextColor"), std::int32_t(m.TreeTextColor));
    s.WriteInteger(kSection, QStringLiteral("FTPFileSizeUnit"), m.FTPFileSizeUnit);
    s.WriteBool(kSection, QStringLiteral("FTPSysIcons"), m.FTPSysIcons);
}
