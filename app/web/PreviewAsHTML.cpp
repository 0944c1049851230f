/*
 * Finds the external converter for a file by its extension, runs it, and hands back the HTML page
 * it wrote or an error line; two dialogs edit the converter list. Convert drives the free
 * functions in order: Read loads the list, Find picks an entry, OutputPath names the page,
 * Arguments builds the command line. The process is started detached, so the appearance of the
 * output file is the only sign that it worked. The dialogs share no state with a running
 * conversion: the list form reads the INI when built, edits its own copy, and writes the INI back
 * whole on Close.
 */
#include "PreviewAsHTML.h"

#include "app/dialogs/OpenSaveDialog.h"
#include "common/MemIni.h"
#include "common/QvUnicodeStrings.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace PreviewConverters {

namespace {
// Reserved section: Read skips it in any letter case, and Write rebuilds it from the converters,
// so it never becomes an entry of the list.
const QString kAll = QStringLiteral("All");
}  // namespace

// The file is opened only to look at its byte order mark. A file that cannot be opened, such as
// one not created yet, gives 0 just like a file without a mark. 1200 and 1201 are the UTF-16 code
// pages (little and big endian), 65001 is UTF-8.
int FileCodePage(const QString& FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    switch (DetectBOM(f)) {
    case 1: return 1200;
    case 2: return 1201;
    case 3: return 65001;
    default: return 0;
    }
}

std::vector<TCmdInfo> Read(TMemIniFileW& Ini)
{
    std::vector<TCmdInfo> list;
    TElWideStringList sections;
    Ini.ReadSections(sections);
    QStringList names;
    sections.AssignTo(names);
    for (const QString& s : names) {
        if (s.compare(kAll, Qt::CaseInsensitive) == 0) continue;
        // The section name stands in for a missing Name key, so an entry always has something to
        // show in the list. The other keys default to empty; an empty Command later counts as a
        // failed start in Convert.
        list.push_back({Ini.ReadString(s, QStringLiteral("Name"), s), Ini.ReadString(s, QStringLiteral("Extensions"), QString()),
                        Ini.ReadString(s, QStringLiteral("Command"), QString()),
                        Ini.ReadString(s, QStringLiteral("Argument"), QString())});
    }
    return list;
}

// Clears everything first, so the sections of deleted or renamed converters do not survive. Each
// section is named after its converter, which means a renamed converter moves to a new section.
void Write(TMemIniFileW& Ini, const std::vector<TCmdInfo>& Converters)
{
    Ini.Clear();
    QString all;
    for (const TCmdInfo& c : Converters) {
        QString ext = c.Extensions;
        // Find looks for the extension with its ";" behind it, so the last one needs it too:
        // ".man;.mn" is stored as ".man;.mn;". The same ";" keeps the lists apart when they are
        // joined in all.
        if (!ext.isEmpty() && !ext.endsWith(u';')) ext += u';';
        Ini.WriteString(c.Name, QStringLiteral("Name"), c.Name);
        Ini.WriteString(c.Name, QStringLiteral("Extensions"), ext);
        Ini.WriteString(c.Name, QStringLiteral("Command"), c.Command);
        Ini.WriteString(c.Name, QStringLiteral("Argument"), c.Argument);
        all += ext;
    }
    Ini.WriteString(kAll, QStringLiteral("Extensions"), all);
    Ini.UpdateFile();
}

// The result points into Converters and is valid only while that vector lives unchanged. Letter
// case counts, and only the part after the last dot is used: "a.tar.gz" looks for ".gz;".
const TCmdInfo* Find(const std::vector<TCmdInfo>& Converters, const QString& Path)
{
    const QString suffix = QFileInfo(Path).suffix();
    // Without an extension the key would be ";" alone, found in every list: such a file has no converter.
    if (suffix.isEmpty()) return nullptr;
    // The dot and the ";" bound the extension on both sides: ".md;" is not found in ".mdx;", and
    // ".c;" is not found in ".inc;".
    const QString key = u'.' + suffix + u';';
    for (const TCmdInfo& c : Converters)
        if (c.Extensions.contains(key)) return &c;
    return nullptr;
}

QStringList Arguments(const QString& Argument, const QString& Source, const QString& Output)
{
    // The quoted placeholders become marks that no command line holds, so the split never sees a file name.
    const QString markS = QStringLiteral("\x01S\x01"), markD = QStringLiteral("\x01D\x01");
    QString a = Argument;
    // The 4 is the length of the placeholder with its two quotes. The quotes are put back around
    // the mark, so the split treats it like any quoted argument and then drops them.
    if (const qsizetype i = a.indexOf(QLatin1String("\"%s\"")); i >= 0) a.replace(i, 4, u'"' + markS + u'"');
    if (const qsizetype i = a.indexOf(QLatin1String("\"%d\"")); i >= 0) a.replace(i, 4, u'"' + markD + u'"');
    QStringList args = QProcess::splitCommand(a);
    // File names go in only after the split, so spaces or quotes in them cannot break an argument:
    // -i "%s" with the source "/a/my file.md" gives the two arguments -i and /a/my file.md.
    for (QString& s : args) s.replace(markS, Source).replace(markD, Output);
    return args;
}

// Only the last extension is dropped: "/docs/notes.en.md" gives "<data>/temp/_notes.en.html".
QString OutputPath(const QString& DataFolder, const QString& Source)
{
    return DataFolder + QStringLiteral("/temp/_") + QFileInfo(Source).completeBaseName() + QStringLiteral(".html");
}

// Blocks the calling thread while it waits for the output. Page starts as Source with no error,
// which is the answer for the early returns: no INI or no matching converter means the file is
// shown as it is.
TResult Convert(TMemIniFileW* Ini, const QString& Source, const QString& DataFolder)
{
    TResult r{Source, QString()};
    if (!Ini) return r;
    // The list must stay alive until the end of the function, because c points into it.
    const std::vector<TCmdInfo> list = Read(*Ini);
    const TCmdInfo* c = Find(list, Source);
    if (!c) return r;
    const QString output = OutputPath(DataFolder, Source);
    QDir().mkpath(QFileInfo(output).absolutePath());
    // An earlier output would be shown as current when this run fails.
    QFile::remove(output);
    const QStringList args = Arguments(c->Argument, Source, output);
    qint64 pid = 0;
    // An empty Command is not tried at all and ends in the "could not start" message. The source's
    // folder is the working folder, so relative paths in Argument start from there.
    const bool started = !c->Command.isEmpty() &&
                         QProcess::startDetached(c->Command, args, QFileInfo(Source).absolutePath(), &pid);
    if (started) {
        // One pause, then up to five more, each preceded by a look for the file. A page that
        // appears after 500 ms is seen at 600 ms; without one the wait ends at 200 + 5 * 200 ms.
        QThread::msleep(200);
        for (int i = 0; i < 5 && !QFileInfo::exists(output); ++i) QThread::msleep(200);
    }
    if (QFileInfo::exists(output)) {
        r.Page = output;
        return r;
    }
    r.Page = QStringLiteral("about:blank");
    r.Error = started ? QStringLiteral("Preview as HTML: \"%1\" (%2) wrote no page for %3").arg(c->Name, c->Command, Source)
                      : QStringLiteral("Preview as HTML: \"%1\" could not start \"%2\"").arg(c->Name, c->Command);
    return r;
}

}  // namespace PreviewConverters

TPreviewCmdForm::TPreviewCmdForm(QWidget* Parent, const TText& Text) : QDialog(Parent)
{
    setObjectName(QStringLiteral("PreviewCmdForm"));
    // Without a Text function the built-in English caption is used.
    const auto t = [&Text](const char* S, const char* K, const char* D) {
        return Text ? Text(QLatin1String(S), QLatin1String(K), QString::fromUtf8(D)) : QString::fromUtf8(D);
    };
    setWindowTitle(t("Misc", "515", "Converter"));
    auto* g = new QGridLayout(this);
    // The table holds the addresses of the member pointers, so the loop below fills the members
    // themselves. A null Browse means the row gets no "..." button.
    const struct {
        QLineEdit** Edit;
        const char* Name;
        const char* Key;
        const char* Label;
        const char* Hint;
        QPushButton** Browse;
    } rows[] = {{&txtName, "txtName", "007", "Name:", "<Name>", nullptr},
                {&txtExtensions, "txtExtensions", "483", "Extensions:", "<.man;.mn>", nullptr},
                {&txtCommand, "txtCommand", "480", "Command:", "</usr/bin/asciidoctor>", &btnCmd},
                {&txtArgument, "txtArgument", "481", "Argument:", "<convert.js -i \"%s\" -o \"%d\">", &btnArg}};
    int row = 0;
    for (const auto& r : rows) {
        g->addWidget(new QLabel(t("Misc", r.Key, r.Label), this), row, 0);
        *r.Edit = new QLineEdit(this);
        (*r.Edit)->setObjectName(QLatin1String(r.Name));
        (*r.Edit)->setPlaceholderText(QString::fromUtf8(r.Hint));
        (*r.Edit)->setMinimumWidth(320);
        g->addWidget(*r.Edit, row, 1);
        if (r.Browse) {
            *r.Browse = new QPushButton(QStringLiteral("..."), this);
            (*r.Browse)->setFixedWidth(32);
            // The click handler runs long after the table is gone, so it captures the edit field's
            // pointer by value instead of going through r.
            QLineEdit* edit = *r.Edit;
            connect(*r.Browse, &QPushButton::clicked, this, [this, edit] {
                TOpenSaveDialog& d = OpenSaveDialog();
                d.FileName = edit->text();
                d.InitialDir.clear();
                d.Filter = QStringLiteral("All Files (*.*)|*");
                if (d.ExecuteOpen(this, false, false, false)) edit->setText(d.FileName);
            });
            g->addWidget(*r.Browse, row, 2);
        }
        ++row;
    }
    btnOk = new QPushButton(t("Buttons", "100", "OK"), this);
    btnCancel = new QPushButton(t("Buttons", "101", "Cancel"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    g->addLayout(buttons, row, 0, 1, 3);
}

// Texts pass in and out unchanged: nothing is trimmed or checked here or in Info.
void TPreviewCmdForm::SetInfo(const TCmdInfo& Info)
{
    txtName->setText(Info.Name);
    txtExtensions->setText(Info.Extensions);
    txtCommand->setText(Info.Command);
    txtArgument->setText(Info.Argument);
}

TCmdInfo TPreviewCmdForm::Info() const
{
    return {txtName->text(), txtExtensions->text(), txtCommand->text(), txtArgument->text()};
}

TPreviewAsHTMLForm::TPreviewAsHTMLForm(const QString& IniFile, QWidget* Parent, const TPreviewCmdForm::TText& Text)
    : QDialog(Parent), FFile(IniFile), FText(Text)
{
    setObjectName(QStringLiteral("PreviewAsHTMLForm"));
    const auto t = [&Text](const char* S, const char* K, const char* D) {
        return Text ? Text(QLatin1String(S), QLatin1String(K), QString::fromUtf8(D)) : QString::fromUtf8(D);
    };
    setWindowTitle(t("Html", "716", "Preview as HTML"));
    auto* l = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(t("Misc", "516", "Converters:"), this));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    left->addWidget(ListBox1);
    l->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    btnAdd = new QPushButton(t("Buttons", "163", "Add..."), this);
    btnEdit = new QPushButton(t("Buttons", "162", "Edit..."), this);
    btnDelete = new QPushButton(t("Buttons", "146", "Delete"), this);
    btnClose = new QPushButton(t("Buttons", "108", "Close"), this);
    btnClose->setDefault(true);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton* b : {btnAdd, btnEdit, btnDelete}) right->addWidget(b);
    right->addStretch(1);
    right->addWidget(btnClose);
    l->addLayout(right);
    {
        // The INI object lives only for this block. Close opens the file anew and detects its code
        // page again.
        TMemIniFileW ini(FFile, PreviewConverters::FileCodePage(FFile));
        FList = PreviewConverters::Read(ini);
    }
    // Refill also updates the buttons, so btnEdit and btnDelete must exist by now.
    Refill();
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] {
        TCmdInfo info;
        if (!RunCmdForm(info)) return;
        FList.push_back(info);
        Refill();
        // Refill leaves no row selected; the new converter was appended, so it is the last row.
        ListBox1->setCurrentRow(ListBox1->count() - 1);
    });
    connect(btnEdit, &QPushButton::clicked, this, [this] {
        const int row = ListBox1->currentRow();
        if (row < 0 || row >= int(FList.size())) return;
        TCmdInfo info = FList[std::size_t(row)];
        if (!RunCmdForm(info)) return;
        FList[std::size_t(row)] = info;
        Refill();
        ListBox1->setCurrentRow(row);
    });
    connect(btnDelete, &QPushButton::clicked, this, [this] {
        const int row = ListBox1->currentRow();
        if (row < 0 || row >= int(FList.size())) return;
        FList.erase(FList.begin() + row);
        Refill();
    });
    // The only place that saves. The folder is created first, since the INI may not exist yet.
    connect(btnClose, &QPushButton::clicked, this, [this] {
        QDir().mkpath(QFileInfo(FFile).absolutePath());
        TMemIniFileW ini(FFile, PreviewConverters::FileCodePage(FFile));
        PreviewConverters::Write(ini, FList);
        accept();
    });
    UpdateButtons();
}

TPreviewAsHTMLForm::~TPreviewAsHTMLForm() = default;

// Info is both input and result, and changes only when the form is accepted. OnCmdForm, when set,
// replaces the modal run.
bool TPreviewAsHTMLForm::RunCmdForm(TCmdInfo& Info)
{
    TPreviewCmdForm f(this, FText);
    f.SetInfo(Info);
    const bool ok = OnCmdForm ? OnCmdForm(f) : f.exec() == QDialog::Accepted;
    if (ok) Info = f.Info();
    return ok;
}

// Rows follow the order of FList, so a row number is also an index into it; keep the list
// unsorted. Clearing drops the selection, and callers that want one set it afterwards.
void TPreviewAsHTMLForm::Refill()
{
    ListBox1->clear();
    for (const TCmdInfo& c : FList) ListBox1->addItem(c.Name);
    UpdateButtons();
}

void TPreviewAsHTMLForm::UpdateButtons()
{
    const bool sel = ListBox1->currentRow() >= 0;
    btnEdit->setEnabled(sel);
    btnDelete->setEnabled(sel);
}
