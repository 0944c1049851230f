// The sessions file and its two dialogs.
#include "Sessions.h"

#include "common/MemIni.h"
#include "common/QvUnicodeStrings.h"
#include "platform/AnsiCodePage.h"
#include "platform/WideChars.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString SessionsText(const TSessionTextFunc& Text, const char* Section, const char* Key, const char* Default) {
    const QString d = QString::fromUtf8(Default);
    return Text ? Text(QString::fromLatin1(Section), QString::fromLatin1(Key), d) : d;
}

QString NowText() {
    const QLocale l = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    return l.toString(now.date(), QLocale::ShortFormat) + u' ' + l.toString(now.time(), QLocale::LongFormat);
}

}  // namespace

namespace Sessions {

QString SessionsFileName(const QString& DataFolder) { return DataFolder + QStringLiteral("/Data/Sessions.ini"); }

std::unique_ptr<TMemIniFileW> OpenSessionsFile(const QString& FileName) {
    int codePage = 1200;
    QFile f(FileName);
    if (f.open(QIODevice::ReadOnly)) {
        switch (DetectBOM(f)) {
        case 1: codePage = 1200; break;
        case 2: codePage = 1201; break;
        case 3: codePage = 65001; break;
        default: codePage = int(AnsiCodePage::SystemAnsiCodePage()); break;
        }
    }
    return std::make_unique<TMemIniFileW>(FileName, codePage);
}

QStringList SessionNames(TMemIniFileW& Ini) {
    TElWideStringList sections;
    Ini.ReadSections(sections);
    QStringList names;
    for (std::int64_t i = 0; i < sections.Count(); ++i) names << sections.Get(i);
    return names;
}

TSessionData ReadSession(TMemIniFileW& Ini, const QString& Name) {
    TSessionData d;
    d.TabGroups = {Ini.ReadInteger(Name, QStringLiteral("TabGroups1"), 1), Ini.ReadInteger(Name, QStringLiteral("TabGroups2"), 0),
                   Ini.ReadInteger(Name, QStringLiteral("TabGroups3"), 0)};
    d.IncludeFiles = Ini.ReadBool(Name, QStringLiteral("IncludeFiles"), true);
    d.IncludeProject = Ini.ReadBool(Name, QStringLiteral("IncludeProject"), true);
    d.RemoteFileSupport = Ini.ReadBool(Name, QStringLiteral("RemoteFileSupport"), false);
    static const char* const kKeys[6] = {"LeftFiles", "RightFiles", "TG2Files", "TG3Files", "TG4Files", "TG5Files"};
    if (d.IncludeFiles)
        for (int g = 0; g < 6; ++g) d.Lists[std::size_t(g)] = Ini.ReadString(Name, QString::fromLatin1(kKeys[g]), QString());
    if (d.IncludeProject) d.ProjectFile = Ini.ReadString(Name, QStringLiteral("ProjectFile"), QString());
    return d;
}

void SaveSession(TMemIniFileW& Ini, const QString& Name, const QString& Desc, const TSessionData& Data) {
    static const char* const kKeys[6] = {"LeftFiles", "RightFiles", "TG2Files", "TG3Files", "TG4Files", "TG5Files"};
    // Erased and written anew: the section takes the new spelling and moves to the file's end. The file's
    // lookups upper-case names, so "ı" and "I" are one section there: a section left for matching only by Qt's
    // folding would take the new keys beside its old ones.
    const QString key = WideChars::UpperCopy(Name);
    for (const QString& existing : SessionNames(Ini))
        if (WideChars::UpperCopy(existing) == key) Ini.EraseSection(existing);
    Ini.WriteString(Name, QStringLiteral("Desc"), Desc);
    Ini.WriteBool(Name, QStringLiteral("IncludeProject"), Data.IncludeProject);
    Ini.WriteBool(Name, QStringLiteral("IncludeFiles"), Data.IncludeFiles);
    Ini.WriteString(Name, QStringLiteral("RemoteFileSupport"), Data.RemoteFileSupport ? QStringLiteral("1") : QStringLiteral("0"));
    if (Data.IncludeFiles)
        for (int g = 0; g < 6; ++g) Ini.WriteString(Name, QString::fromLatin1(kKeys[g]), Data.Lists[std::size_t(g)]);
    if (Data.IncludeProject) Ini.WriteString(Name, QStringLiteral("ProjectFile"), Data.ProjectFile);
    Ini.WriteInteger(Name, QStringLiteral("TabGroups1"), Data.TabGroups[0]);
    Ini.WriteInteger(Name, QStringLiteral("TabGroups2"), Data.TabGroups[1]);
    Ini.WriteInteger(Name, QStringLiteral("TabGroups3"), Data.TabGroups[2]);
    Ini.UpdateFile();
}

QStringList SplitList(const QString& Value, bool TabSeparated) {
    QStringList result;
    for (const QString& item : Value.split(TabSeparated ? QChar(u'\t') : QChar(u'|'))) {
        if (item.isEmpty()) break;
        result << item;
    }
    return result;
}

std::array<int, 3> CountTabGroups(const std::function<bool(int Group)>& Visible) {
    auto column = [&](int Top, int Bottom) { return (Visible(Top) ? 1 : 0) + (Visible(Bottom) ? 1 : 0); };
    return {Visible(3) ? 2 : 1, column(1, 4), column(2, 5)};
}

}  // namespace Sessions

// The picture of the button that puts the date and time into the description: the icon theme's calendar, else a
// clock drawn in the button's text colour (a clock character needs a font few desktops have).
static QIcon DateTimeIcon() {
    for (const char* name : {"x-office-calendar", "appointment-new", "preferences-system-time"}) {
        const QIcon themed = QIcon::fromTheme(QLatin1String(name));
        if (!themed.isNull()) return themed;
    }
    QPixmap clock(32, 32);
    clock.fill(Qt::transparent);
    QPainter p(&clock);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QApplication::palette().color(QPalette::ButtonText), 3);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.drawLine(QPointF(16, 16), QPointF(16, 8));
    p.drawLine(QPointF(16, 16), QPointF(22, 19));
    p.end();
    return QIcon(clock);
}

TSaveSession::TSaveSession(const QString& FileName, const TSessionTextFunc& Text, QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(SessionsText(Text, "Misc", "286", "Save Session"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cboSessions = new QComboBox(this);
    cboSessions->setEditable(true);
    // A typed name is not a list entry until it is saved.
    cboSessions->setInsertPolicy(QComboBox::NoInsert);
    cboSessions->setObjectName(QStringLiteral("cboSessions"));
    form->addRow(SessionsText(Text, "Misc", "287", "Session name:"), cboSessions);
    auto* desc = new QHBoxLayout;
    txtDesc = new QLineEdit(this);
    btnInsertDateTime = new QPushButton(DateTimeIcon(), QString(), this);
    btnInsertDateTime->setAutoDefault(false);
    desc->addWidget(txtDesc);
    desc->addWidget(btnInsertDateTime);
    form->addRow(SessionsText(Text, "Misc", "310", "Description:"), desc);
    layout->addLayout(form);
    auto* options = new QGroupBox(SessionsText(Text, "Misc", "061", "Options"), this);
    auto* ol = new QVBoxLayout(options);
    cbProject = new QCheckBox(SessionsText(Text, "Misc", "288", "Include project"), options);
    cbFiles = new QCheckBox(SessionsText(Text, "Misc", "289", "Include open documents"), options);
    cbProject->setChecked(true);
    cbFiles->setChecked(true);
    ol->addWidget(cbProject);
    ol->addWidget(cbFiles);
    layout->addWidget(options);
    auto* buttons = new QDialogButtonBox(this);
    btnSave = buttons->addButton(SessionsText(Text, "Buttons", "120", "&Save"), QDialogButtonBox::AcceptRole);
    btnCancel = buttons->addButton(SessionsText(Text, "Buttons", "101", "Cancel"), QDialogButtonBox::RejectRole);
    btnSave->setDefault(true);
    btnSave->setEnabled(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnInsertDateTime, &QPushButton::clicked, this, [this] { InsertDateTime(); });
    connect(cboSessions, &QComboBox::editTextChanged, this,
            [this](const QString& T) { btnSave->setEnabled(!T.isEmpty()); });
    connect(cboSessions, qOverload<int>(&QComboBox::activated), this, [this](int I) { SessionChosen(I); });
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));

    FSessionFile = Sessions::OpenSessionsFile(FileName);
    cboSessions->addItems(Sessions::SessionNames(*FSessionFile));
    cboSessions->setCurrentIndex(-1);
    cboSessions->setEditText(QString());
    InsertDateTime();
}

TSaveSession::~TSaveSession() = default;

void TSaveSession::InsertDateTime() { txtDesc->setText(NowText()); }

void TSaveSession::SessionChosen(int Index) {
    const QString name = cboSessions->itemText(Index);
    btnSave->setEnabled(!name.isEmpty());
    // Only a session of the file has values to show; a new name keeps what the boxes hold.
    if (name.isEmpty() || !Sessions::SessionNames(*FSessionFile).contains(name)) return;
    txtDesc->setText(FSessionFile->ReadString(name, QStringLiteral("Desc"), QString()));
    cbProject->setChecked(FSessionFile->ReadBool(name, QStringLiteral("IncludeProject"), true));
    cbFiles->setChecked(FSessionFile->ReadBool(name, QStringLiteral("IncludeFiles"), true));
}

void TSaveSession::SaveToFile(const QString& sProject, const QString& s0, const QString& s1, const QString& s2,
                              const QString& s3, const QString& s4, const QString& s5, unsigned nTabGroups1,
                              unsigned nTabGroups2, unsigned nTabGroups3) {
    Sessions::TSessionData d;
    d.IncludeProject = cbProject->isChecked();
    d.IncludeFiles = cbFiles->isChecked();
    d.RemoteFileSupport = true;
    d.Lists = {s0, s1, s2, s3, s4, s5};
    d.ProjectFile = sProject;
    d.TabGroups = {int(nTabGroups1), int(nTabGroups2), int(nTabGroups3)};
    Sessions::SaveSession(*FSessionFile, cboSessions->currentText(), txtDesc->text(), d);
}

TSessionManager::TSessionManager(const TSessionTextFunc& Text, QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(SessionsText(Text, "Misc", "291", "Session Manager"));
    auto* layout = new QVBoxLayout(this);
    Listbox1 = new QListWidget(this);
    layout->addWidget(Listbox1);
    cbClose = new QCheckBox(SessionsText(Text, "Misc", "292", "Close open documents first"), this);
    cbClose->setChecked(true);
    layout->addWidget(cbClose);
    auto* buttons = new QDialogButtonBox(this);
    btnOpen = buttons->addButton(SessionsText(Text, "Buttons", "145", "&Open"), QDialogButtonBox::AcceptRole);
    btnRemove = buttons->addButton(SessionsText(Text, "Buttons", "146", "&Remove"), QDialogButtonBox::ActionRole);
    btnClose = buttons->addButton(SessionsText(Text, "Buttons", "108", "&Close"), QDialogButtonBox::RejectRole);
    btnOpen->setDefault(true);
    btnOpen->setEnabled(false);
    btnRemove->setEnabled(false);
    layout->addWidget(buttons);
    connect(btnOpen, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnRemove, &QPushButton::clicked, this, [this] { btnRemoveClick(); });
    connect(Listbox1, &QListWidget::itemSelectionChanged, this, [this] { ListClick(); });
    connect(Listbox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* Item) {
        if (Item && Item->isSelected()) btnOpen->click();
    });
    setFixedSize(sizeHint().expandedTo(QSize(360, 300)));
    Listbox1->setFocus();
}

void TSessionManager::ListClick() {
    const bool selected = !Listbox1->selectedItems().isEmpty();
    btnOpen->setEnabled(selected);
    btnRemove->setEnabled(selected);
}

QString TSessionManager::SelectedSession() const {
    const auto items = Listbox1->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

void TSessionManager::btnRemoveClick() {
    const auto items = Listbox1->selectedItems();
    if (items.isEmpty()) return;
    const QString name = items.first()->text();
    delete Listbox1->takeItem(Listbox1->row(items.first()));
    if (FSessionFile) {
        FSessionFile->EraseSection(name);
        FSessionFile->UpdateFile();
        btnOpen->setEnabled(false);
        btnRemove->setEnabled(false);
    }
}
