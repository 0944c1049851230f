/*
 * Edits one external tool entry: what it starts, with which folder and parameters, and how its
 * output and modified files are handled. SetItem loads a TToolItem into the controls and GetItem
 * reads them back; OK and Cancel only end the dialog, so storing the result is the caller's task.
 * The type list decides through cboTypeChange which controls are usable, cbRunClick does the same
 * for the boxes that depend on "Run as command", and both end in a fresh preview. File and folder
 * pickers, translations, settings and argument expansion come in through members that may be left
 * unset, and each has a fallback. The lists are filled by SetLanguage, and their row numbers are
 * the values that are stored.
 */
#include "ToolItemForm.h"

#include "app/tools/ToolParams.h"
#include "common/MemIni.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QUrl>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace {

// Captions and pattern lists alternate, separated by '|'; the patterns within one list are
// separated by ';'.
const char* const kProgramFilter =
    "Program (*)|*|Shell script (*.sh)|*.sh|"
    "Script (*.vb;*.vbfs;*.pas;*.pasfs;*.cpp;*.cppfs;*.js;*.jsfs)|*.vb;*.vbfs;*.pas;*.pasfs;*.cpp;*.cppfs;*.js;*.jsfs|"
    "Html Help (*.chm)|*.chm|Any (*.*)|*.*|All files (*)|*";
const char* const kParamFilter =
    "Text Files (*.txt;*.text;*.doc;*.pdf)|*.txt;*.text;*.doc;*.pdf|"
    "Source (*.vb;*.pas;*.cpp;*.c;*.cs;*.h;*.java;*.js)|*.vb;*.pas;*.cpp;*.c;*.cs;*.h;*.java;*.js|"
    "Html (*.chm;*.htm;*.html;*.shtml;*.asp;*.php)|*.chm;*.htm;*.html;*.shtml;*.asp;*.php|Any (*.*)|*.*|All files (*)|*";

// The parameter pop-up: caption key of [Misc], English caption, placeholder. [Drive] is not offered: a Linux
// path has no drive, and the placeholder, still read in stored tools, expands to nothing.
struct TPlaceholder {
    const char* Key;
    const char* Caption;
    const char* Text;
};
// The order is the menu order, and SetLanguage pairs entry i with FParamActions[i]. Entries can be
// added or moved here without touching other code, as long as the menu is built from this table
// first and "Browse..." is appended after it.
const TPlaceholder kPlaceholders[] = {
    {"033", "File Path", "[FilePath]"},
    {"034", "File Directory", "[FileDir]"},
    {"035", "File Name", "[FileName]"},
    {"401", "Path Only", "[PathOnly]"},
    {"036", "File Title", "[FileTitle]"},
    {"402", "File Ext", "[FileExt]"},
    {"317", "Input prompt...", "[Prompt]"},
    {"086", "File left (File Commander)", "[FCFileLeft]"},
    {"087", "File right (File Commander)", "[FCFileRight]"},
    {"228", "Project File Folder", "[ProjectFileFolder]"},
    {"232", "Project Tree Path", "[ProjectTreePath]"},
    {"426", "Highlighter", "[Highlighter]"},
    {"037", "Line Number", "[LineNumber]"},
    {"038", "Current Word", "[CurrentWord]"},
    {"312", "Current selection", "[CurrentSelection]"},
    {"474", "Current Document", "[CurrentDocument]"},
};

// Help contexts of the controls (object name -> number); the texts are [ContextHints] <number>.
struct THelp {
    // Must equal the object name given in the constructor; SetLanguage looks the control up by it
    // and skips a name it does not find.
    const char* Control;
    const char* Section;
    const char* Key;
};
// Two controls may share one number: both output boxes use 60016, and the type and preset lists
// use 60001. The keys must be decimal numbers, since SetLanguage also stores them as the integer
// property HelpContext.
const THelp kHelp[] = {
    {"cboType", "ContextHints", "60001"},        {"cboPresets", "ContextHints", "60001"},
    {"txtTitle", "ContextHints", "60002"},       {"txtProgram", "ContextHints", "60003"},
    {"txtDir", "ContextHints", "60004"},         {"txtParam", "ContextHints", "60005"},
    {"cbRun", "ContextHints", "60006"},          {"cbReload", "ContextHints", "60007"},
    {"rbSave", "ContextHints", "60008"},         {"rbIgnore", "ContextHints", "60009"},
    {"txtSubMenu", "ContextHints", "60012"},     {"cbRunBackground", "ContextHints", "60013"},
    {"rbSaveCurrent", "ContextHints", "60014"},  {"cboScriptAction", "ContextHints", "60015"},
    {"cbRunOutputNew", "ContextHints", "60016"}, {"cbRunOutputUTF8", "ContextHints", "60016"},
};

}  // namespace

// Builds the controls with English texts, then the menus, then the connections, and calls
// SetLanguage last. That order matters: SetLanguage indexes the menu action lists, and it is also
// what fills the type, output window and script lists, which are empty until then.
TToolItemForm::TToolItemForm(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("ToolItemForm"));
    setWindowTitle(QStringLiteral("Tools Item..."));
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    top->addLayout(form);
    // The names are more than labels for debugging: SetLanguage finds the help controls and the
    // two parse help labels by them, so a renamed control loses its help text or translation.
    auto named = [](QWidget* W, const char* Name) {
        W->setObjectName(QString::fromLatin1(Name));
        return W;
    };
    cboPresets = new QComboBox(this);
    named(cboPresets, "cboPresets");
    cboPresets->addItems(PresetCaptions());
    form->addRow(QStringLiteral("Presets:"), cboPresets);
    txtTitle = new QLineEdit(this);
    named(txtTitle, "txtTitle");
    form->addRow(QStringLiteral("Title:"), txtTitle);
    txtSubMenu = new QLineEdit(this);
    named(txtSubMenu, "txtSubMenu");
    form->addRow(QStringLiteral("Sub menu:"), txtSubMenu);
    cboType = new QComboBox(this);
    named(cboType, "cboType");
    form->addRow(QStringLiteral("Type:"), cboType);
    {
        // A row with a button goes into the form as a layout, so the form knows the layout as its
        // field and not the edit. SetLanguage needs labelRow to find the caption of such a row.
        auto* row = new QHBoxLayout;
        txtProgram = new QLineEdit(this);
        named(txtProgram, "txtProgram");
        btnBrowse = new QPushButton(QStringLiteral("Browse..."), this);
        named(btnBrowse, "btnBrowse");
        row->addWidget(txtProgram, 1);
        row->addWidget(btnBrowse);
        form->addRow(QStringLiteral("Program:"), row);
    }
    {
        auto* row = new QHBoxLayout;
        txtDir = new QLineEdit(this);
        named(txtDir, "txtDir");
        btnDir = new QToolButton(this);
        named(btnDir, "btnDir");
        btnDir->setText(QStringLiteral("..."));
        btnDir->setPopupMode(QToolButton::InstantPopup);
        row->addWidget(txtDir, 1);
        row->addWidget(btnDir);
        form->addRow(QStringLiteral("Dir:"), row);
    }
    {
        auto* row = new QHBoxLayout;
        txtParam = new QLineEdit(this);
        named(txtParam, "txtParam");
        btnParam = new QToolButton(this);
        named(btnParam, "btnParam");
        btnParam->setText(QStringLiteral("..."));
        btnParam->setPopupMode(QToolButton::InstantPopup);
        row->addWidget(txtParam, 1);
        row->addWidget(btnParam);
        form->addRow(QStringLiteral("Parameters:"), row);
    }
    lblCommandParam = new QLabel(this);
    named(lblCommandParam, "lblCommandParam");
    // Paths, parameters and expanded text may contain something like "<b>"; with the label's
    // automatic format that could be rendered as markup instead of being shown as written.
    lblCommandParam->setTextFormat(Qt::PlainText);
    lblCommandParam->setWordWrap(true);
    form->addRow(QStringLiteral("Preview"), lblCommandParam);
    cboScriptAction = new QComboBox(this);
    named(cboScriptAction, "cboScriptAction");
    form->addRow(QStringLiteral("Run script"), cboScriptAction);
    cbRun = new QCheckBox(QStringLiteral("Run as command"), this);
    cbRunBackground = new QCheckBox(QStringLiteral("Run in background"), this);
    cbReload = new QCheckBox(QStringLiteral("Reload current document"), this);
    cbRunOutputNew = new QCheckBox(QStringLiteral("Output result to new document file"), this);
    cbRunOutputUTF8 = new QCheckBox(QStringLiteral("Output is UTF8 encoded"), this);
    named(cbRun, "cbRun");
    named(cbRunBackground, "cbRunBackground");
    named(cbReload, "cbReload");
    named(cbRunOutputNew, "cbRunOutputNew");
    named(cbRunOutputUTF8, "cbRunOutputUTF8");
    for (QCheckBox* c : {cbRun, cbRunBackground, cbReload, cbRunOutputNew, cbRunOutputUTF8}) top->addWidget(c);
    {
        auto* row = new QHBoxLayout;
        lblOutputWindow = new QLabel(QStringLiteral("Open output window in bottom bar"), this);
        named(lblOutputWindow, "lblOutputWindow");
        cboOutputWindow = new QComboBox(this);
        named(cboOutputWindow, "cboOutputWindow");
        row->addWidget(lblOutputWindow);
        row->addWidget(cboOutputWindow, 1);
        top->addLayout(row);
    }
    grpOpenFiles = new QGroupBox(QStringLiteral("Open files"), this);
    named(grpOpenFiles, "grpOpenFiles");
    {
        // The radio buttons share the group box as parent, which makes them exclude each other.
        auto* l = new QVBoxLayout(grpOpenFiles);
        rbSave = new QRadioButton(QStringLiteral("Save modified files"), grpOpenFiles);
        rbSaveCurrent = new QRadioButton(QStringLiteral("Save current if modified"), grpOpenFiles);
        rbIgnore = new QRadioButton(QStringLiteral("Ignore modified files"), grpOpenFiles);
        rbWarn = new QRadioButton(QStringLiteral("Warn if a file has been modified"), grpOpenFiles);
        named(rbSave, "rbSave");
        named(rbSaveCurrent, "rbSaveCurrent");
        named(rbIgnore, "rbIgnore");
        named(rbWarn, "rbWarn");
        for (QRadioButton* r : {rbSave, rbSaveCurrent, rbIgnore, rbWarn}) l->addWidget(r);
        // One button is checked from the start, and GetItem treats "none of the other three" as
        // warn.
        rbWarn->setChecked(true);
    }
    top->addWidget(grpOpenFiles);
    grpParse = new QGroupBox(QStringLiteral("Parse output"), this);
    named(grpParse, "grpParse");
    {
        auto* l = new QVBoxLayout(grpParse);
        auto* help1 = new QLabel(QStringLiteral("A string that identifies line and column in the message view when an "
                                                "item is double-clicked, for example \"%L: %C\""), grpParse);
        named(help1, "lblParseHelp1");
        help1->setWordWrap(true);
        txtParseString = new QLineEdit(grpParse);
        named(txtParseString, "txtParseString");
        auto* help2 = new QLabel(QStringLiteral("Variables: %L - Line, %C - Column"), grpParse);
        named(help2, "lblParseHelp2");
        l->addWidget(help1);
        l->addWidget(txtParseString);
        l->addWidget(help2);
    }
    top->addWidget(grpParse);
    {
        auto* row = new QHBoxLayout;
        btnHelp = new QPushButton(QStringLiteral("?"), this);
        btnOk = new QPushButton(QStringLiteral("OK"), this);
        btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
        named(btnHelp, "btnHelp");
        named(btnOk, "btnOk");
        named(btnCancel, "btnCancel");
        btnOk->setDefault(true);
        row->addWidget(btnHelp);
        row->addStretch(1);
        row->addWidget(btnOk);
        row->addWidget(btnCancel);
        top->addLayout(row);
    }

    // The menus belong to the dialog, because a tool button does not take ownership of the menu it
    // is given. This lets cboTypeChange swap them freely.
    mParam = new QMenu(this);
    for (const TPlaceholder& p : kPlaceholders) {
        QAction* a = mParam->addAction(QString::fromLatin1(p.Caption));
        // The placeholder is kept as action data, apart from the caption, so a translated caption
        // still inserts the same "[FileName]".
        a->setData(QString::fromLatin1(p.Text));
        FParamActions << a;
        connect(a, &QAction::triggered, this, [this, a] { InsertPlaceholder(a->data().toString()); });
    }
    mParam->addSeparator();
    QAction* paramBrowse = mParam->addAction(QStringLiteral("Browse..."));
    // Has to stay the last entry: SetLanguage captions it through FParamActions.last().
    FParamActions << paramBrowse;
    connect(paramBrowse, &QAction::triggered, this, [this] { ParamBrowseClick(); });
    mHelpParam = new QMenu(this);
    for (const char* link : {"#klink [CurrentWord]", "#alink [CurrentWord]"}) {
        QAction* a = mHelpParam->addAction(QString::fromLatin1(link));
        FHelpActions << a;
        // A help link replaces the whole parameter text, while a placeholder is inserted into it.
        // The first entry yields "-QvQuillonID -#klink [CurrentWord]".
        const QString whole = QStringLiteral("-QvQuillonID -") + QString::fromLatin1(link);
        connect(a, &QAction::triggered, this, [this, whole] { txtParam->setText(whole); });
    }
    mDir = new QMenu(this);
    FDirActions << mDir->addAction(QStringLiteral("File Directory")) << mDir->addAction(QStringLiteral("Current file directory"))
                << mDir->addAction(QStringLiteral("Browse..."));
    // Takes the folder from the program path: "/usr/bin/tidy" gives "/usr/bin". The qMax keeps the
    // root for a program directly below it, so "/tool" gives "/" and not an empty text. A bare
    // command such as "python3" has no slash and empties the field.
    connect(FDirActions[0], &QAction::triggered, this,
            [this] {
                const QString program = txtProgram->text();
                const int slash = program.lastIndexOf(u'/');
                txtDir->setText(slash >= 0 ? program.left(qMax(1, slash)) : QString());
            });
    connect(FDirActions[1], &QAction::triggered, this, [this] { txtDir->setText(QStringLiteral("[CurrentFileDir]")); });
    // The picker gets the present text and changes it in place; on Cancel, or with no picker set,
    // the field stays as it is.
    connect(FDirActions[2], &QAction::triggered, this, [this] {
        QString folder = txtDir->text();
        if (SelectFolder && SelectFolder(folder)) txtDir->setText(folder);
    });
    btnParam->setMenu(mParam);
    btnDir->setMenu(mDir);

    // This signal also fires when code changes the index, so SetItem and the presets adjust the
    // controls through it. It stays silent when the index is set to the value it already has.
    connect(cboType, &QComboBox::currentIndexChanged, this, [this] {
        cboTypeChange();
        UpdateParamPreview();
    });
    connect(cbRun, &QCheckBox::toggled, this, [this] { cbRunClick(); });
    connect(cbRunBackground, &QCheckBox::toggled, this, [this] { cbRunClick(); });
    connect(txtProgram, &QLineEdit::textChanged, this, [this] { UpdateParamPreview(); });
    connect(txtDir, &QLineEdit::textChanged, this, [this] { UpdateParamPreview(); });
    connect(txtParam, &QLineEdit::textChanged, this, [this] { UpdateParamPreview(); });
    connect(txtTitle, &QLineEdit::textChanged, this, [this] { txtTitleChange(); });
    connect(txtSubMenu, &QLineEdit::textChanged, this, [this] { txtTitleChange(); });
    connect(btnBrowse, &QPushButton::clicked, this, [this] { btnBrowseClick(); });
    // Uses activated, which fires on a user's choice only, so changing the list from code does not
    // overwrite the fields. It also fires when the same row is picked again, which applies the
    // preset anew.
    connect(cboPresets, &QComboBox::activated, this, [this](int I) { cboPresetsSelect(I); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The texts shown in this mode are the ones SetLanguage sets from kHelp.
    connect(btnHelp, &QPushButton::clicked, this, [] { QWhatsThis::enterWhatsThisMode(); });
    // Needs all three menus and their action lists in place. The type list is filled with its
    // signals blocked, so cboTypeChange has not run when the constructor ends; showEvent makes up
    // for that.
    SetLanguage();
    txtTitleChange();
    UpdateParamPreview();
}

// Without a ReadText function the English default is used, so the dialog works with no language
// file.
QString TToolItemForm::Lang(const char* Section, const char* Key, const QString& Default) const {
    const QString s = QString::fromLatin1(Section), k = QString::fromLatin1(Key);
    return ReadText ? ReadText(s, k, Default) : Default;
}

// Reads from the section [Tools]; with no Settings object the default is returned.
QString TToolItemForm::Setting(const char* Key, const QString& Default) const {
    return Settings ? Settings->ReadString(QStringLiteral("Tools"), QString::fromLatin1(Key), Default) : Default;
}

// Can be called again at any time to switch the language: it replaces captions and refills the
// lists, but leaves the contents of the edits and the ticks alone.
void TToolItemForm::SetLanguage() {
    setWindowTitle(Lang("Misc", "040", QStringLiteral("Tools Item...")));
    auto* form = findChild<QFormLayout*>();
    auto label = [form](QWidget* Field, const QString& Text) {
        if (auto* l = qobject_cast<QLabel*>(form->labelForField(Field))) l->setText(Text);
    };
    // labelForField finds a caption only for the field itself, which for these rows is a layout.
    // The loop therefore looks for the row whose layout contains the widget and sets the label
    // beside it. The final call covers a widget that is a field of its own and does nothing for a
    // nested one.
    auto labelRow = [form, label](QWidget* Inside, const QString& Text) {
        for (int r = 0; r < form->rowCount(); ++r)
            if (QLayoutItem* f = form->itemAt(r, QFormLayout::FieldRole))
                if (f->layout() && f->layout()->indexOf(Inside) >= 0)
                    if (auto* l = qobject_cast<QLabel*>(form->itemAt(r, QFormLayout::LabelRole)->widget())) l->setText(Text);
        label(Inside, Text);
    };
    label(cboPresets, Lang("Options Text Margin", "015", QStringLiteral("Presets:")));
    label(txtTitle, Lang("Misc", "041", QStringLiteral("Title:")));
    label(txtSubMenu, Lang("Misc", "085", QStringLiteral("Sub menu:")));
    label(cboType, Lang("Misc", "090", QStringLiteral("Type:")));
    labelRow(txtProgram, Lang("Misc", "042", QStringLiteral("Program:")));
    labelRow(txtDir, Lang("Misc", "043", QStringLiteral("Dir:")));
    labelRow(txtParam, Lang("Misc", "044", QStringLiteral("Parameters:")));
    label(lblCommandParam, Lang("Misc", "253", QStringLiteral("Preview")));
    label(cboScriptAction, Lang("Misc", "255", QStringLiteral("Run script")));
    cbRun->setText(Lang("Misc", "045", QStringLiteral("Run as command")));
    cbRunBackground->setText(Lang("Misc", "049", QStringLiteral("Run in background")));
    cbReload->setText(Lang("Misc", "600", QStringLiteral("Reload current document")));
    cbRunOutputNew->setText(Lang("Misc", "050", QStringLiteral("Output result to new document file")));
    cbRunOutputUTF8->setText(Lang("Misc", "383", QStringLiteral("Output is UTF8 encoded")));
    lblOutputWindow->setText(Lang("Misc", "328", QStringLiteral("Open output window in bottom bar")));
    grpOpenFiles->setTitle(Lang("Misc", "080", QStringLiteral("Open files")));
    rbSave->setText(Lang("Misc", "081", QStringLiteral("Save modified files")));
    rbSaveCurrent->setText(Lang("Misc", "088", QStringLiteral("Save current if modified")));
    rbIgnore->setText(Lang("Misc", "082", QStringLiteral("Ignore modified files")));
    rbWarn->setText(Lang("Misc", "083", QStringLiteral("Warn if a file has been modified")));
    grpParse->setTitle(Lang("Misc", "095", QStringLiteral("Parse output")));
    if (auto* l = findChild<QLabel*>(QStringLiteral("lblParseHelp1")))
        l->setText(Lang("Misc", "096", QStringLiteral("A string that identifies line and column in the message view "
                                                      "when an item is double-clicked, for example \"%L: %C\"")));
    if (auto* l = findChild<QLabel*>(QStringLiteral("lblParseHelp2")))
        l->setText(Lang("Misc", "097", QStringLiteral("Variables: %L - Line, %C - Column")));
    btnBrowse->setText(Lang("Buttons", "128", QStringLiteral("Browse...")));
    btnOk->setText(Lang("Buttons", "100", QStringLiteral("OK")));
    btnCancel->setText(Lang("Buttons", "101", QStringLiteral("Cancel")));
    // The lists keep their choice across a language change.
    {
        // On the first call the list is empty and its index is -1, which becomes 0, the program
        // type.
        const int type = qMax(0, cboType->currentIndex());
        // clear and addItems move the index through -1 and 0. Unblocked, each step would run
        // cboTypeChange for a type nobody chose and change the state of the controls.
        QSignalBlocker b(cboType);
        cboType->clear();
        // The row order is the numbering of the tt constants that cboTypeChange and
        // UpdateParamPreview compare with, and it is stored as FType. New types go at the end,
        // together with the upper bound 4 in SetItem.
        cboType->addItems({Lang("Misc", "091", QStringLiteral("Program")), Lang("Misc", "092", QStringLiteral("Script")),
                           Lang("Misc", "093", QStringLiteral("HTML Help file")), Lang("Misc", "094", QStringLiteral("URL")),
                           Lang("Misc", "473", QStringLiteral("POST"))});
        cboType->setCurrentIndex(type);
    }
    {
        // This list and the next have no change handler, so they need no signal blocker.
        const int out = qMax(0, cboOutputWindow->currentIndex());
        cboOutputWindow->clear();
        // A combo box shows '&' as a plain character, so the shortcut mark is taken out: "Al&ways"
        // becomes "Always". The row number is stored, so the order is fixed, and SetItem limits it
        // to 0 to 4.
        cboOutputWindow->addItems({Lang("Misc", "323", QStringLiteral("Al&ways")).remove(u'&'),
                                   Lang("Misc", "324", QStringLiteral("When the tool wrote output")),
                                   Lang("Misc", "325", QStringLiteral("On output or a non-zero exit code")),
                                   Lang("Misc", "326", QStringLiteral("Only on a non-zero exit code")),
                                   Lang("Misc", "327", QStringLiteral("Never"))});
        cboOutputWindow->setCurrentIndex(out);
    }
    {
        const int slot = qMax(0, cboScriptAction->currentIndex());
        cboScriptAction->clear();
        // Nine rows whose numbers are stored as FRunScriptAction; SetItem limits the value to 0 to
        // 8, and that bound has to follow the length of this list.
        cboScriptAction->addItems({Lang("Misc", "256", QStringLiteral("None")), Lang("Misc", "257", QStringLiteral("Run at startup")),
                                   Lang("Misc", "258", QStringLiteral("Run at shutdown")),
                                   Lang("Misc", "259", QStringLiteral("Run when file is opened")),
                                   Lang("Misc", "260", QStringLiteral("Run when file is closed")),
                                   Lang("Misc", "261", QStringLiteral("Run when project is opened")),
                                   Lang("Misc", "262", QStringLiteral("Run when project is closed")),
                                   Lang("Misc", "329", QStringLiteral("Run when file is saved")),
                                   Lang("Misc", "444", QStringLiteral("Run when program has focus"))});
        cboScriptAction->setCurrentIndex(slot);
    }
    // Actions and table run in parallel: the placeholders fill the first actions and "Browse..."
    // follows as the last one.
    for (int i = 0; i < int(std::size(kPlaceholders)); ++i)
        FParamActions[i]->setText(Lang("Misc", kPlaceholders[i].Key, QString::fromLatin1(kPlaceholders[i].Caption)));
    FParamActions.last()->setText(Lang("Buttons", "128", QStringLiteral("Browse...")));
    FDirActions[0]->setText(Lang("Misc", "039", QStringLiteral("File Directory")));
    FDirActions[1]->setText(Lang("Misc", "084", QStringLiteral("Current file directory")));
    FDirActions[2]->setText(Lang("Buttons", "128", QStringLiteral("Browse...")));
    for (const THelp& h : kHelp)
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(h.Control))) {
            w->setProperty("HelpContext", QString::fromLatin1(h.Key).toInt());
            // With no text for the number the hint is empty.
            w->setWhatsThis(Lang(h.Section, h.Key, QString()));
        }
}

// These captions are also the keys by which cboPresetsSelect recognises a preset: it tests the
// leading tag, the word "Tidy" and the ending "JavaScript Minifier". A change of wording here
// needs the matching change there.
QStringList TToolItemForm::PresetCaptions() const {
    const QString site = Setting("PresetSiteName", QStringLiteral("MDN"));
    // Only the host of the configured address goes into the caption; the full address is read
    // again when the preset is chosen.
    auto host = [](const QString& Address) { return QUrl(Address).host(); };
    // The empty first row stands for no preset; choosing it changes nothing.
    QStringList out{QString(), QStringLiteral("[CMD] Python"), QStringLiteral("[EXE] Tidy")};
    for (const char* topic : {"CSS", "HTML", "JS", "PHP", "Python"})
        out << QStringLiteral("[URL] (%1) %2 <find>").arg(site, QString::fromLatin1(topic));
    out << QStringLiteral("[POST] {%1} JavaScript Minifier")
               .arg(host(Setting("PresetJsMinifier", QStringLiteral("https://www.toptal.com/developers/javascript-minifier/raw"))));
    out << QStringLiteral("[POST] {%1} CSS Minifier")
               .arg(host(Setting("PresetCssMinifier", QStringLiteral("https://www.toptal.com/developers/cssminifier/raw"))));
    return out;
}

// Brings the controls in line with the loaded item. Signals alone are not enough: if SetItem sets
// type 0 while the list is already at 0, no change is reported and cboTypeChange has not run.
void TToolItemForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    cboTypeChange();
    txtTitleChange();
    UpdateParamPreview();
}

void TToolItemForm::SetEnabledEdit(QWidget* W, bool On) {
    // Qt greys a disabled edit and its caption from the palette.
    W->setEnabled(On);
}

// Greys what the chosen type does not use. Text in a greyed edit is kept and GetItem still stores
// it, so switching to another type and back loses no folder or parameters.
void TToolItemForm::cboTypeChange() {
    const int type = cboType->currentIndex();
    if (type == ttProgram) {
        SetEnabledEdit(txtDir, true);
        btnDir->setEnabled(true);
        SetEnabledEdit(txtParam, true);
        btnParam->setEnabled(true);
        cbRun->setEnabled(true);
        grpOpenFiles->setEnabled(true);
        grpParse->setEnabled(true);
        cboScriptAction->setEnabled(false);
        FilterIndex = 1;
        btnParam->setMenu(mParam);
    } else if (type == ttScript) {
        SetEnabledEdit(txtDir, false);
        btnDir->setEnabled(false);
        SetEnabledEdit(txtParam, false);
        btnParam->setEnabled(false);
        // Unticked before it is greyed, since GetItem reads the tick whether or not the box is
        // enabled.
        cbRun->setChecked(false);
        cbRun->setEnabled(false);
        grpOpenFiles->setEnabled(true);
        grpParse->setEnabled(true);
        cboScriptAction->setEnabled(true);
        if (cboScriptAction->currentIndex() < 0) cboScriptAction->setCurrentIndex(0);
        FilterIndex = 2;
    } else if (type == ttHtmlHelp) {
        SetEnabledEdit(txtDir, false);
        btnDir->setEnabled(false);
        SetEnabledEdit(txtParam, true);
        btnParam->setEnabled(true);
        cbRun->setChecked(false);
        cbRun->setEnabled(false);
        grpOpenFiles->setEnabled(false);
        grpParse->setEnabled(false);
        cboScriptAction->setEnabled(false);
        FilterIndex = 3;
        btnParam->setMenu(mHelpParam);
    }
    // Called directly because cbRun reports only a change: if its tick stayed the same, the
    // dependent boxes would not be updated.
    cbRunClick();
}

// Reload, background, UTF8 and the output window need "Run as command". Output to a new document
// also needs a run in the foreground, so ticking background greys and unticks it.
void TToolItemForm::cbRunClick() {
    const bool run = cbRun->isChecked();
    cbReload->setEnabled(run);
    cbRunBackground->setEnabled(run);
    cbRunOutputUTF8->setEnabled(run);
    lblOutputWindow->setEnabled(run);
    cboOutputWindow->setEnabled(run);
    cbRunOutputNew->setEnabled(run && !cbRunBackground->isChecked());
    // GetItem stores ticks of greyed boxes too, so they are removed here. Unticking
    // cbRunBackground calls this method again through its signal; the inner call finds the box off
    // and ends the chain. The UTF8 box is left out on purpose of the list: it is greyed but keeps
    // its tick.
    for (QCheckBox* c : {cbReload, cbRunBackground, cbRunOutputNew})
        if (!c->isEnabled()) c->setChecked(false);
    UpdateParamPreview();
}

void TToolItemForm::UpdateParamPreview() {
    // What the tool starts, whether or not it runs as a command (without, the program is started all the same):
    // the program and its arguments, the address a URL tool opens, the file a script or help tool opens.
    // The parameters are split into arguments before anything is expanded, so an expansion stays inside its
    // argument whatever it holds; the preview shows that list. It never asks: "[Prompt]" and
    // "[CurrentDocument]" are shown as written.
    const auto expand = [this](const QStringList& Raw) {
        if (!PreviewArguments) return Raw;
        try {
            // The working folder is passed as typed, next to the still unexpanded arguments.
            return PreviewArguments(Raw, txtDir->text());
        } catch (...) {
            return Raw;
        }
    };
    const QString program = txtProgram->text().trimmed();
    QString shown;
    switch (cboType->currentIndex()) {
    case ttScript:
    case ttHtmlHelp:
    case ttPost: shown = program; break;
    // The parameter text is passed as one argument and not split, so blanks in it survive, and it
    // is appended to the address without a separator.
    case ttUrl: shown = program + expand({txtParam->text()}).join(QString()); break;
    default: {
        QStringList line = expand(Tools::SplitParameters(txtParam->text()));
        // Added after the expansion, so a placeholder in the program field is shown as typed. With
        // no program the arguments are shown alone.
        if (!program.isEmpty()) line.prepend(program);
        shown = Tools::ShowArguments(line);
    }
    }
    // The hint for an empty preview appears greyed, which sets it apart from a real command line.
    lblCommandParam->setEnabled(!shown.isEmpty());
    lblCommandParam->setText(shown.isEmpty() ? Lang("Misc", "45501", QStringLiteral("(choose a program: what the tool starts is shown here)"))
                                             : shown);
}

// OK requires a title; a blank counts as one, since the text is not trimmed.
void TToolItemForm::txtTitleChange() { btnOk->setEnabled(!txtTitle->text().isEmpty()); }

// With no OpenFileName function the result is empty, which both callers treat like Cancel.
QString TToolItemForm::Open(const QString& Filter, const QString& DefaultExt) {
    return OpenFileName ? OpenFileName(Filter, FilterIndex, DefaultExt) : QString();
}

void TToolItemForm::btnBrowseClick() {
    const QString file = Open(QString::fromLatin1(kProgramFilter), QString());
    if (file.isEmpty()) return;
    txtProgram->setText(file);
    // Proposes a title only when there is none, so a typed one is not overwritten. The name loses
    // its last extension: "build.tar.gz" gives "build.tar". A dot in first place does not count,
    // so ".profile" stays whole.
    if (txtTitle->text().isEmpty()) {
        const QString name = QFileInfo(file).fileName();
        const int dot = name.lastIndexOf(u'.');
        txtTitle->setText(dot > 0 ? name.left(dot) : name);
    }
}

void TToolItemForm::ParamBrowseClick() {
    const QString file = Open(QString::fromLatin1(kParamFilter), QStringLiteral(".txt"));
    // The chosen file replaces all parameters.
    if (!file.isEmpty()) txtParam->setText(file);
}

// Goes in at the cursor and replaces a selection, so placeholders can be combined with typed text.
void TToolItemForm::InsertPlaceholder(const QString& Text) { txtParam->insert(Text); }

void TToolItemForm::cboPresetsSelect(int Index) {
    const QString caption = cboPresets->itemText(Index);
    if (caption.isEmpty()) return;
    // Sets every field a preset covers, so nothing of an earlier preset is left over; the sub menu
    // and the script action keep their values.
    auto fill = [this](int Type, QRadioButton* Modified, bool Run, bool Utf8, const QString& Title, const QString& Program,
                       const QString& Dir, const QString& Param, const QString& Parse) {
        // Comes first because its handler may untick and grey boxes that are set below.
        cboType->setCurrentIndex(Type);
        cboOutputWindow->setCurrentIndex(0);
        Modified->setChecked(true);
        cbRun->setChecked(Run);
        cbRunBackground->setChecked(false);
        cbReload->setChecked(false);
        cbRunOutputNew->setChecked(false);
        cbRunOutputUTF8->setChecked(Utf8);
        txtTitle->setText(Title);
        txtProgram->setText(Program);
        txtDir->setText(Dir);
        txtParam->setText(Param);
        txtParseString->setText(Parse);
        // Needed when the tick of cbRun did not change and therefore sent no signal.
        cbRunClick();
    };
    if (caption == u"[CMD] Python") {
        fill(ttProgram, rbSaveCurrent, true, false, QStringLiteral("Python"), QStringLiteral("python3"),
             QStringLiteral("[CurrentFileDir]"), QStringLiteral("-u [FileName]"), QStringLiteral("File %F, line %L"));
    } else if (caption.contains(u"Tidy")) {
        // A tidy on the search path is preferred; otherwise the path is formed from ProgramFolder
        // or, if that is empty, the folder of the running application.
        QString tidy = QStandardPaths::findExecutable(QStringLiteral("tidy"));
        if (tidy.isEmpty())
            tidy = (ProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() : ProgramFolder) + QStringLiteral("/tidy");
        fill(ttProgram, rbSaveCurrent, true, true, QStringLiteral("Tidy"), tidy, QString(), QStringLiteral("[FilePath]"),
             QStringLiteral("line %L column %C"));
    } else if (caption.startsWith(u"[URL]")) {
        const QString topic = caption.section(u')', 1).trimmed().section(u' ', 0, 0);
        const QString site = Setting("PresetSiteName", QStringLiteral("MDN"));
        const QString host = Setting("PresetSiteHost", QStringLiteral("developer.mozilla.org"));
        // The parameters are already in URL form: '+' stands for a blank and "%3A" for the colon
        // after "site". They are joined directly to the search address, which is why its default
        // ends in '?'.
        fill(ttUrl, rbIgnore, false, false, site + u' ' + topic + QStringLiteral(" <search>"),
             Setting("PresetSearchAddress", QStringLiteral("https://www.google.com/search?")), QString(),
             QStringLiteral("q=[CurrentWord]+site%3A") + host + u'/' + topic.toLower(), QString());
    } else if (caption.startsWith(u"[POST]")) {
        const bool js = caption.endsWith(u"JavaScript Minifier");
        const QString address =
            js ? Setting("PresetJsMinifier", QStringLiteral("https://www.toptal.com/developers/javascript-minifier/raw"))
               : Setting("PresetCssMinifier", QStringLiteral("https://www.toptal.com/developers/cssminifier/raw"));
        fill(ttPost, rbIgnore, false, false, js ? QStringLiteral("JavaScript Minifier") : QStringLiteral("CSS Minifier"),
             address, QString(), QStringLiteral("input=[CurrentDocument]"), QString());
    }
}

// Loads an item. Numbers outside the lists are brought to the nearest row, for example a type of 7
// to 4 and -1 to 0, so each list has a valid selection.
void TToolItemForm::SetItem(const TToolItem& t) {
    // Before cbRun, because the handlers for script and help types untick that box.
    cboType->setCurrentIndex(qBound(0, t.FType, 4));
    cboScriptAction->setCurrentIndex(qBound(0, t.FRunScriptAction, 8));
    txtSubMenu->setText(t.FMenu);
    txtTitle->setText(t.FTitle);
    txtProgram->setText(t.FPath);
    txtDir->setText(t.FDir);
    txtParam->setText(t.FParam);
    // Outside the condition below, since cbRunClick does not clear this tick when the tool is not
    // run as a command.
    cbRunOutputUTF8->setChecked(t.FOutputUTF8);
    cbRun->setChecked(t.FRun);
    cboOutputWindow->setCurrentIndex(qBound(0, t.FOpenOutputWindowAction, 4));
    // These ticks hold only once cbRun is on: ticking cbRunBackground earlier would call
    // cbRunClick, which would remove it at once.
    if (t.FRun) {
        cbRunBackground->setChecked(t.FRunBackground);
        cbReload->setChecked(t.FReload);
        cbRunOutputNew->setChecked(t.FRunOutputNew);
    }
    txtParseString->setText(t.FParseString);
    switch (t.FModifiedAction) {
    case tsmSave: rbSave->setChecked(true); break;
    case tsmSaveCurrent: rbSaveCurrent->setChecked(true); break;
    case tsmIgnore: rbIgnore->setChecked(true); break;
    // An unknown value falls back to the warning.
    default: rbWarn->setChecked(true); break;
    }
    // Settles combinations the signals do not cover. An item with both background and new document
    // set keeps background and loses the other, as cbRunOutputNew has no handler of its own.
    cbRunClick();
}

// Writes only the fields shown in the dialog; anything else in t stays as the caller passed it.
// Texts are stored as typed, also the program, which only the preview trims.
void TToolItemForm::GetItem(TToolItem& t) const {
    t.FMenu = txtSubMenu->text();
    t.FTitle = txtTitle->text();
    t.FPath = txtProgram->text();
    t.FDir = txtDir->text();
    t.FParam = txtParam->text();
    t.FParseString = txtParseString->text();
    t.FReload = cbReload->isChecked();
    t.FRun = cbRun->isChecked();
    t.FRunOutputNew = cbRunOutputNew->isChecked();
    t.FOutputUTF8 = cbRunOutputUTF8->isChecked();
    t.FRunBackground = cbRunBackground->isChecked();
    // A list without a selection reports -1 and is stored as 0, its first row.
    t.FType = qMax(0, cboType->currentIndex());
    t.FRunScriptAction = qMax(0, cboScriptAction->currentIndex());
    t.FOpenOutputWindowAction = qMax(0, cboOutputWindow->currentIndex());
    t.FModifiedAction = rbSave->isChecked() ? tsmSave : rbSaveCurrent->isChecked() ? tsmSaveCurrent
                        : rbIgnore->isChecked() ? tsmIgnore : tsmWarn;
}
