/*
 * Lets the user browse the server templates of one file and add, edit or delete them. The first
 * show reads the file into FTemplateIni; the button handlers do nothing while that is null.
 * Changes go into this memory copy and to disk through SaveLSPTemplates, and the list is adjusted
 * in place rather than refilled. Adding and editing run a TLSPForm in template mode and take its
 * values only after OK. Handlers that move the selection finish with ShowTemplateInfo, because it
 * renders the summary and also sets the buttons' enabled state.
 */
#include "LSPTemplates.h"

#include "DialogEnvironment.h"
#include "LSPDlg.h"

#include "common/MemIni.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
QString LspTplTxt(const char* Section, const char* Key, const char* Default) {
    return DialogEnvironment().Text(QString::fromLatin1(Section), QString::fromLatin1(Key), QString::fromUtf8(Default));
}
// The summary is rich text, so a "<" or "&" in a command or in the JSON-like options would be
// taken as markup: "a<b" has to go in as "a&lt;b".
QString LspTplEsc(const QString& S) { return S.toHtmlEscaped(); }
}  // namespace

TLSPTemplateForm::TLSPTemplateForm(QWidget* Parent)
    : QDialog(Parent ? Parent : DialogEnvironment().MainWindow.data()) {
    setObjectName(QStringLiteral("LSPTemplateForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QVBoxLayout* outer = nullptr;
    Shape1 = AddContentArea(this, outer);
    auto* grid = new QGridLayout(Shape1);
    grid->setContentsMargins(12, 12, 12, 12);
    LabelServerName = new QLabel(LspTplTxt("Misc", "479", "LSP server name"), Shape1);
    LabelServerName->setObjectName(QStringLiteral("LabelServerName"));
    cboTemplates = new QComboBox(Shape1);
    cboTemplates->setObjectName(QStringLiteral("cboTemplates"));
    ElHTMLLabel1 = new QLabel(Shape1);
    ElHTMLLabel1->setObjectName(QStringLiteral("ElHTMLLabel1"));
    ElHTMLLabel1->setTextFormat(Qt::RichText);
    ElHTMLLabel1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ElHTMLLabel1->setWordWrap(true);
    ElHTMLLabel1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* scroll = new QScrollArea(Shape1);
    scroll->setWidget(ElHTMLLabel1);
    // The label follows the width of the scroll area, so its word wrap takes effect and long
    // summaries scroll downwards.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The summary sits on the dialog's own white area.
    scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget switches the label's background fill on, so this has to come after
    // it.
    ElHTMLLabel1->setAutoFillBackground(false);
    btnAdd = new QPushButton(LspTplTxt("Buttons", "163", "Add"), Shape1);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnEdit = new QPushButton(LspTplTxt("Buttons", "162", "Edit"), Shape1);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnDelete = new QPushButton(LspTplTxt("Buttons", "146", "Delete"), Shape1);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    // Push buttons in a dialog are auto-default and would take Enter when focused; with that off,
    // Enter goes to Close.
    for (QPushButton* b : {btnAdd, btnEdit, btnDelete}) b->setAutoDefault(false);
    grid->addWidget(LabelServerName, 0, 0);
    grid->addWidget(cboTemplates, 1, 0);
    // The summary spans rows 2 to 5. Row 5 takes the spare height, which keeps Edit and Delete
    // together at the top beside it.
    grid->addWidget(scroll, 2, 0, 4, 1);
    grid->addWidget(btnAdd, 1, 1);
    grid->addWidget(btnEdit, 2, 1, Qt::AlignTop);
    grid->addWidget(btnDelete, 3, 1, Qt::AlignTop);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(0, 1);
    scGPPanel2 = new QWidget(this);
    scGPPanel2->setObjectName(QStringLiteral("scGPPanel2"));
    auto* row = new QHBoxLayout(scGPPanel2);
    row->setContentsMargins(8, 8, 8, 8);
    btnClose = new QPushButton(LspTplTxt("Buttons", "108", "Close"), scGPPanel2);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    row->addStretch(1);
    row->addWidget(btnClose);
    outer->addWidget(scGPPanel2);
    // textActivated fires for a choice by the user, not for setCurrentIndex, so code that selects
    // an entry must call ShowTemplateInfo itself.
    connect(cboTemplates, &QComboBox::textActivated, this, [this](const QString& Name) { ShowTemplateInfo(Name); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    // The result 8 is neither Accepted (1) nor Rejected (0); changes have been saved as they were
    // made, so closing has nothing to confirm or undo.
    connect(btnClose, &QPushButton::clicked, this, [this] { done(8); });
    setWindowTitle(DialogEnvironment().Caption(LspTplTxt("Misc", "478", "Templates")));
    resize(520, 460);
}

// Defined here, where common/MemIni.h is included, so that the object held by FTemplateIni is a
// complete type when it is destroyed.
TLSPTemplateForm::~TLSPTemplateForm() = default;

void TLSPTemplateForm::showEvent(QShowEvent* Event) {
    // Showing the dialog again keeps the open file, the selection and the position. FDataFolder
    // must therefore be set before the first show; a later change is not picked up.
    if (!FShownOnce) {
        FShownOnce = true;
        PaintDialogAreas(Shape1, scGPPanel2);
        FTemplateIni = OpenLSPTemplates(FDataFolder + QStringLiteral("/LSPTemplates.ini"));
        FillTemplateList();
        CentreOnMainWindow(this);
    }
    QDialog::showEvent(Event);
}

// Reads the current index, which is -1 for an empty list, so the selection has to be settled
// before this is called.
void TLSPTemplateForm::UpdateButtons() {
    // Edit and Delete need a chosen template.
    const bool any = cboTemplates->currentIndex() >= 0;
    btnEdit->setEnabled(any);
    btnDelete->setEnabled(any);
}

// Entries come in the sorted order of LSPTemplateNames; one added later by btnAddClick stands at
// the end until the next fill.
void TLSPTemplateForm::FillTemplateList() {
    cboTemplates->clear();
    if (FTemplateIni)
        for (const QString& name : LSPTemplateNames(*FTemplateIni)) {
            cboTemplates->addItem(name);
            MarkInstalled(cboTemplates, cboTemplates->count() - 1,
                          FTemplateIni->ReadString(name, QStringLiteral("Command"), QString()),
                          FTemplateIni->ReadString(name, QStringLiteral("VersionArgument"), QString()));
        }
    if (cboTemplates->count() > 0) {
        cboTemplates->setCurrentIndex(0);
        ShowTemplateInfo(cboTemplates->itemText(0));
    } else {
        ShowTemplateInfo(QString());
    }
}

// Texts from the template and from the language file both pass through LspTplEsc; only the tags
// written here reach the label as markup.
QString TLSPTemplateForm::TemplateInfoHtml(const TLSPTemplate& T) {
    auto head = [](const char* Section, const char* Key, const char* Default) {
        return QStringLiteral("<b>") + LspTplEsc(LspTplTxt(Section, Key, Default)) + QStringLiteral("</b><br>");
    };
    QString s = QStringLiteral("<p>");
    s += head("Misc", "480", "Command") + LspTplEsc(T.Command) + QStringLiteral("<br>");
    if (!T.Command.isEmpty()) {
        // This looks only for the program's place, while the mark in the list also wants an answer
        // to the version question, so the two can differ for the same command.
        const QString found = FindLSPProgram(T.Command);
        // The command or path is inserted for %1 first and the finished sentence escaped
        // afterwards, so the inserted part is covered too.
        s += QStringLiteral("<i>") +
             LspTplEsc(found.isEmpty() ? LspTplTxt("Misc", "24003", "Not installed: %1 was not found on PATH.").arg(T.Command)
                                       : LspTplTxt("Misc", "24002", "Installed: %1").arg(found)) +
             QStringLiteral("</i><br>");
    }
    s += QStringLiteral("<br>");
    s += head("Misc", "481", "Arguments") + LspTplEsc(T.Argument) + QStringLiteral("<br><br>");
    s += head("Project", "027", "Initial dir") + LspTplEsc(T.InitDir) + QStringLiteral("<br><br>");
    s += head("Misc", "484", "File extension and language id (.cs=csharp)");
    for (const QString& e : T.Extensions) s += LspTplEsc(e) + QStringLiteral("<br>");
    s += QStringLiteral("<br>");
    s += head("Misc", "486", "Communication channel");
    // A socket flag outweighs Stdio: with Stdio and SocketClient both true the client text is
    // shown. With all three false the summary falls to the server side.
    if (T.Stdio && !T.SocketServer && !T.SocketClient) {
        s += LspTplEsc(LspTplTxt("Misc", "487", "Commandline (stdio)"));
    } else {
        s += LspTplEsc(T.SocketClient ? LspTplTxt("Misc", "563", "TCP Socket (as client)") : LspTplTxt("Misc", "488", "TCP Socket (as server)"));
        s += QStringLiteral("<br>") + LspTplEsc(LspTplTxt("Misc", "489", "Host")) + QStringLiteral(": ") + LspTplEsc(T.Host);
        s += QStringLiteral("<br>") + LspTplEsc(LspTplTxt("Misc", "490", "Port")) + QStringLiteral(": ") + LspTplEsc(T.Port);
    }
    s += QStringLiteral("<br><br>");
    s += head("Misc", "485", "Initialize options") + LspTplEsc(T.InitOptions) + QStringLiteral("<br><br>");
    s += QStringLiteral("</p>");
    return s;
}

void TLSPTemplateForm::ShowTemplateInfo(const QString& Name) {
    TLSPTemplate t;
    if (!Name.isEmpty() && FTemplateIni) t = TLSPTemplate::Read(*FTemplateIni, Name);
    else t.Host.clear(), t.Port.clear();
    ElHTMLLabel1->setText(TemplateInfoHtml(t));
    UpdateButtons();
}

void TLSPTemplateForm::btnAddClick() {
    if (!FTemplateIni) return;
    TLSPForm f(this);
    f.FTemplateMode = true;
    if (f.exec() != QDialog::Accepted) return;
    const TLSPTemplate t = f.CurrentTemplate();
    t.Write(*FTemplateIni);
    SaveLSPTemplates(*FTemplateIni);
    // MatchFixedString ignores case, as Write does when it looks for a section. Adding "Clangd"
    // beside an existing "clangd" thus overwrites that template and selects its entry instead of
    // making a second one.
    int i = cboTemplates->findText(t.Name, Qt::MatchFixedString);
    if (i < 0) {
        cboTemplates->addItem(t.Name);
        i = cboTemplates->count() - 1;
        // No version argument is passed, so a new entry is tested with "--version".
        MarkInstalled(cboTemplates, i, t.Command);
    }
    cboTemplates->setCurrentIndex(i);
    ShowTemplateInfo(cboTemplates->itemText(i));
}

void TLSPTemplateForm::btnEditClick() {
    const int i = cboTemplates->currentIndex();
    if (!FTemplateIni || i < 0) return;
    // Kept as a copy, since the old name is still needed after the dialog to erase its section and
    // find its entry.
    const QString old = cboTemplates->itemText(i);
    TLSPTemplate t = TLSPTemplate::Read(*FTemplateIni, old);
    // The dialog opens on the side the template was saved with (older files name none: the editor as server).
    TLSPForm f(this);
    f.LoadTemplate(t);
    f.FTemplateMode = true;
    if (f.exec() != QDialog::Accepted) return;
    const TLSPTemplate changed = f.CurrentTemplate();
    // The comparison minds case, so "clangd" to "Clangd" counts as a rename. Erasing the old
    // section before Write lets the new spelling become the section name.
    if (changed.Name != old) {
        FTemplateIni->EraseSection(old);
        // A rename onto another existing template leaves one entry.
        const int other = cboTemplates->findText(changed.Name, Qt::MatchFixedString);
        // In a change of case alone the search finds the edited entry itself, which must stay.
        if (other >= 0 && other != i) {
            cboTemplates->removeItem(other);
        }
        // Removing an entry above shifts the edited one, so i may be out of date. With a, b, c and
        // c renamed to a, entry 0 goes and c moves from 2 to 1; the exact search for the old name
        // finds it there.
        cboTemplates->setItemText(cboTemplates->findText(old, Qt::MatchFixedString | Qt::MatchCaseSensitive), changed.Name);
    }
    changed.Write(*FTemplateIni);
    SaveLSPTemplates(*FTemplateIni);
    // Searched again for the same reason: the index may have moved, and the entry now bears the
    // new name.
    const int now = cboTemplates->findText(changed.Name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    cboTemplates->setCurrentIndex(now);
    ShowTemplateInfo(changed.Name);
}

void TLSPTemplateForm::btnDeleteClick() {
    const int i = cboTemplates->currentIndex();
    if (!FTemplateIni || i < 0) return;
    // The name is taken from the entry, so the section must be erased before removeItem drops that
    // entry.
    FTemplateIni->EraseSection(cboTemplates->itemText(i));
    SaveLSPTemplates(*FTemplateIni);
    cboTemplates->removeItem(i);
    if (cboTemplates->count() > 0) {
        cboTemplates->setCurrentIndex(0);
        ShowTemplateInfo(cboTemplates->itemText(0));
    } else {
        // With the last template gone, the empty name gives a summary without values and disables
        // Edit and Delete.
        ShowTemplateInfo(QString());
    }
}
