// The settings page of files: how new documents start, how files are opened and decoded, where edited remote
// files are saved, which per-file state is remembered, the clean-ups on saving, automatic saving and backups.
#include "OptionPageKit.h"
#include "OptionPagesExtra.h"

#include "FileAssociations.h"

#include "common/MemIni.h"
#include "common/NewDocumentDefaults.h"
#include "common/unitCharsetMap.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace OptionPages {

namespace {

// Runs F when the watched label is clicked.
class TClickWatch : public QObject {
public:
    // Parent owns the filter, so it is destroyed along with the label it watches and needs no
    // delete of its own. F is called without a check, so it must hold a callable.
    TClickWatch(QObject* Parent, std::function<void()> F) : QObject(Parent), FOnClick(std::move(F)) {}
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        // The release counts as the click, whichever mouse button it was. The event then goes on
        // to the base class, so the label still handles it in its normal way.
        if (Event->type() == QEvent::MouseButtonRelease) FOnClick();
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void()> FOnClick;
};

// "System default (UTF-8)": the entry stored as 0, named by the encoding it stands for on this desktop.
QString SystemDefaultEncodingText(const QString& Text) {
    // 65001 is the code page number of UTF-8 and gets its usual spelling directly. Another code
    // page is named by its charset or, when it has none, by its list name, so that the brackets do
    // not stay empty for lack of a charset.
    const int cp = NewDocumentDefaults::SystemTextCodePage();
    QString codec = cp == 65001 ? QStringLiteral("UTF-8") : unitCharsetMap::CodePageToCharset(cp);
    if (codec.isEmpty()) codec = unitCharsetMap::CodePageToName(cp);
    // A translation may lack the placeholder, and the codec is then appended: "System default
    // (%1)" becomes "System default (UTF-8)", and a plain "Standard" becomes "Standard (UTF-8)".
    // Calling arg() on a text without %1 would only log a warning and lose the codec.
    return Text.contains(QLatin1String("%1")) ? Text.arg(codec) : Text + QStringLiteral(" (") + codec + u')';
}

// An encoding drop-down: the first entry stands for the locale's encoding and is stored as 0. Unset: the code
// page shown when the key is not stored (0: the first entry).
void BindEncoding(TPageKit& K, QComboBox* Combo, int Step, const char* Key, int Unset) {
    // Fills the list before any signal is connected, because adding the first item to an empty
    // combo box changes its current index and would otherwise run the handler that writes the key.
    QStringList names;
    unitCharsetMap::FillEncodingList(names, false, false);
    if (!names.isEmpty()) {
        // The ANSI code page keeps an entry of its own, after the Unicode ones, for a choice of it alone.
        const QString ansi = names[0];
        // The first name is saved in ansi before it is overwritten here, since it has to go back
        // in further down as an ordinary entry.
        names[0] = SystemDefaultEncodingText(K.D.LangText(QString::fromLatin1(kLE), QStringLiteral("042"), QStringLiteral("System default (%1)")));
        // The position is capped by the length of the list: with 20 names the entry lands at index
        // 4, with 3 names it is appended at index 3. The contains() test prevents a second copy
        // when the name already stands elsewhere in the list.
        if (!names.contains(ansi)) names.insert(std::min<qsizetype>(4, names.size()), ansi);
    }
    Combo->addItems(names);
    TOptionDialog* d = &K.D;
    // Hands over a function and not a finished text, so the caption is looked up in the current
    // language whenever it runs. It returns the first entry alone, the one caption here that is
    // translated.
    d->SetLanguageItems(Combo, [d] {
        return QStringList{SystemDefaultEncodingText(d->LangText(QString::fromLatin1(kLE), QStringLiteral("042"), QStringLiteral("System default (%1)")))};
    });
    TMemIniFileW* ini = &K.D.Settings();
    const QString key = QString::fromLatin1(Key);
    // Stores a choice as soon as it is made, as a number and not as a list position, so a list in
    // another order still finds it. While the dialog is loading its values nothing is written.
    // Index 0, and -1 for no selection, both store 0.
    QObject::connect(Combo, &QComboBox::currentIndexChanged, d, [d, ini, key, Combo](int I) {
        if (d->Loading()) return;
        ini->WriteInteger(QString::fromLatin1(kEM), key, I <= 0 ? 0 : unitCharsetMap::NameToCodePage(Combo->itemText(I), 0));
    });
    // No control is passed to Bind: the handler above does the writing, and the function at the
    // end of this entry does the reading, because the number has to be turned into a list position
    // first.
    d->Bind({Step, K.Page, nullptr, nullptr, QString::fromLatin1(kEM), key, otInt, 0, lfIndex, {}, [ini, key, Combo, Unset] {
                 const int cp = ini->ReadInteger(QString::fromLatin1(kEM), key, Unset);
                 // The number is matched through its name, so CodePageToName and the list must
                 // spell an encoding alike, apart from upper and lower case. A stored 0 or a
                 // negative number selects the first entry, and so does a code page whose name is
                 // not in the list, where findText gives -1.
                 int at = cp > 0 ? Combo->findText(unitCharsetMap::CodePageToName(cp), Qt::MatchFixedString) : 0;
                 Combo->setCurrentIndex(at < 0 ? 0 : at);
             }});
}

// A folder box with its picker button; the box is stored by OK and Apply.
QLineEdit* FolderRow(TPageKit& K, const char* EditName, const char* ButtonName, QBoxLayout* Row) {
    QLineEdit* e = K.Edit(EditName, Row);
    QPushButton* b = K.Button(ButtonName, nullptr, nullptr, QStringLiteral("..."), Row);
    b->setFixedWidth(32);
    TOptionDialog* d = &K.D;
    // SelectFolder is a replaceable function of the dialog; while it is not set, the button does
    // nothing. It receives the text of the box and changes that copy, which goes back into the box
    // only when it returns true, so a cancelled choice leaves the old path.
    QObject::connect(b, &QPushButton::clicked, d, [d, e] {
        QString folder = e->text();
        if (d->SelectFolder && d->SelectFolder(folder)) e->setText(folder);
    });
    return e;
}

}  // namespace

// The Associations group: list, extension box, Add, Delete and the icon button with its nine icons.
void BuildAssociations(TPageKit& k) {
    TOptionDialog* dp = &k.D;
    k.Label("lblAssociate", "Options EditMisc", "038", QStringLiteral("Association"));
    auto* list = new QTreeWidget(k.Body());
    list->setObjectName(QStringLiteral("ListViewAssociation"));
    list->setColumnCount(3);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setMinimumHeight(120);
    // With the last section no longer stretched, the description column takes the spare width and
    // the narrow icon column keeps its 40 pixels.
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    list->setColumnWidth(0, 100);
    list->setColumnWidth(2, 40);
    k.Layout()->addWidget(list);
    k.Help(list);
    QHBoxLayout* row = k.Row();
    QLineEdit* edit = k.Edit("EditAssociationExt", row);
    edit->setPlaceholderText(QStringLiteral(".txt"));
    QPushButton* add = k.Button("btnAssociationAdd", "Options Source", "009", QStringLiteral("Add"), row);
    QPushButton* del = k.Button("btnAssociationDelete", "Options EditMisc", "039", QStringLiteral("Delete"), row);
    auto* iconButton = new QToolButton(k.Body());
    iconButton->setObjectName(QStringLiteral("btnAssociateImage"));
    iconButton->setPopupMode(QToolButton::MenuButtonPopup);
    iconButton->setIconSize(QSize(16, 16));
    row->addWidget(iconButton);
    k.Help(iconButton);
    row->addStretch(1);
    auto* menu = new QMenu(iconButton);
    menu->setObjectName(QStringLiteral("popAssociate"));
    // An action group is exclusive unless told otherwise, so checking one icon unchecks the one
    // before it.
    auto* group = new QActionGroup(menu);
    const QString icons = dp->DataFolder() + QStringLiteral("/Data/icons/");
    const QString word = dp->LangText(QStringLiteral("Html"), QStringLiteral("669"), QStringLiteral("Icon"));
    QList<QAction*> items;
    // The items are appended in number order, so items[n] is the action whose data is n. The slots
    // below index the list that way and would check the wrong entry if the order changed.
    for (int n = 0; n <= 8; ++n) {
        QString caption = word + u' ' + QString::number(n);
        if (n == 8) caption += QStringLiteral(" (") + dp->LangText(QStringLiteral("Options Customize"), QStringLiteral("127"), QStringLiteral("Default")) + u')';
        QAction* a = menu->addAction(QIcon(icons + QString::number(n) + QStringLiteral(".png")), caption);
        a->setObjectName(QStringLiteral("AssociateImage") + QString::number(n));
        a->setCheckable(true);
        a->setData(n);
        group->addAction(a);
        items << a;
    }
    iconButton->setMenu(menu);
    // Changes the picture and the IconNumber property together. The property is how the menu
    // learns which icon is current, so an icon set without it would leave the wrong item checked.
    auto showIcon = [iconButton, icons](int N) {
        iconButton->setIcon(QIcon(icons + QString::number(N) + QStringLiteral(".png")));
        iconButton->setProperty("IconNumber", N);
    };
    // The main part drops the menu below the button too; the current icon's item is checked.
    QObject::connect(iconButton, &QToolButton::clicked, iconButton, [iconButton] { iconButton->showMenu(); });
    QObject::connect(menu, &QMenu::aboutToShow, menu, [iconButton, items] {
        const int n = iconButton->property("IconNumber").toInt();
        // The number can come from the text of a list row and may lie outside the nine items, so
        // it is tested before indexing. setChecked() does not emit triggered, so opening the menu
        // registers nothing.
        if (n >= 0 && n < items.size()) items[n]->setChecked(true);
    });
    // The state with nothing chosen: empty box, three disabled buttons, default icon. Add is
    // disabled explicitly because clearing a box that is already empty emits no textChanged.
    auto reset = [add, del, iconButton, edit, showIcon] {
        edit->clear();
        add->setEnabled(false);
        del->setEnabled(false);
        iconButton->setEnabled(false);
        showIcon(8);
    };
    reset();
    // The path of the running executable, asked for at each registration and passed on to
    // Register.
    auto program = [] { return QCoreApplication::applicationFilePath(); };
    auto fill = [list] {
        list->clear();
        for (const FileAssociations::TRow& r : FileAssociations::List())
            list->addTopLevelItem(new QTreeWidgetItem(QStringList{r.Ext, r.Description, r.Icon}));
    };
    // Register and Unregister report a failure through their error text, which is shown here as
    // the name of the file that could not be written.
    auto cannotWrite = [dp](const QString& File) {
        dp->Message(dp->LangText(QStringLiteral("Messages"), QStringLiteral("CannotWriteFile"), QStringLiteral("This file could not be written:")) +
                  u'\n' + File);
    };
    QObject::connect(edit, &QLineEdit::textChanged, add, [add](const QString& T) { add->setEnabled(!T.isEmpty()); });
    // Turns the typed text into an extension, registers it with the default icon and then adds a
    // row. The row comes last, so a failed registration returns early and adds nothing to the
    // list.
    QObject::connect(add, &QPushButton::clicked, list, [=] {
        bool refused = false;
        const QString ext = FileAssociations::ExtensionFrom(edit->text(), refused);
        // A refused text gets a message and stays in the box, so it can be corrected. A text that
        // yields an empty extension, tested next, is ignored without a message.
        if (refused) {
            dp->Message(dp->LangText(QStringLiteral("Messages"), QStringLiteral("BadExtension"),
                                 QStringLiteral("An extension may hold only letters, digits, \"_\", \"+\" and \"-\".")));
            return;
        }
        if (ext.isEmpty()) return;
        const QString description = ext + QStringLiteral(" file");
        iconButton->setEnabled(true);
        showIcon(8);
        QString error;
        if (!FileAssociations::Register(ext, description, QStringLiteral("-1"), program(), dp->DataFolder(), error)) {
            cannotWrite(error);
            return;
        }
        // ext has no leading dot, so the row adds one. For "log" the row reads ".log", "log file"
        // and "-1".
        list->addTopLevelItem(new QTreeWidgetItem(QStringList{u'.' + ext, description, QStringLiteral("-1")}));
        edit->clear();
        add->setEnabled(false);
    });
    QObject::connect(del, &QPushButton::clicked, list, [=] {
        QTreeWidgetItem* item = list->currentItem();
        if (!item) return;
        // The extension is copied out first, because the item is gone when Unregister needs it.
        // The dot is cut off to match the form Register was given: ".log" is unregistered as
        // "log".
        QString ext = item->text(0);
        if (ext.startsWith(u'.')) ext.remove(0, 1);
        // Deleting the item also takes it out of the tree, so no separate removal is needed.
        delete item;
        QString error;
        if (!FileAssociations::Unregister(ext, error)) cannotWrite(error);
        // Has to come last: removing the current row can make a neighbour current, and the slot
        // for that enables Delete and the icon button again.
        reset();
    });
    // Follows the selection and shows the icon of the row. The item is null when no row is current
    // any more, and the buttons are then left as they are.
    QObject::connect(list, &QTreeWidget::currentItemChanged, list, [=](QTreeWidgetItem* Item) {
        if (!Item) return;
        const QString icon = Item->text(2);
        // An empty text or "-1" gives 8, the default icon, and "3" gives 3. Text that is not a
        // number gives 0, because toInt() returns 0 on failure.
        const int n = icon.isEmpty() || icon == u"-1" ? 8 : icon.toInt();
        if (n >= 0 && n < items.size()) items[n]->setChecked(true);
        showIcon(n);
        iconButton->setEnabled(true);
        del->setEnabled(true);
    });
    // Runs when the user picks an icon from the menu, not when a slot checks an item in code. The
    // button shows the new icon at once; the association of the current row is rewritten only if
    // the tests below let it through.
    QObject::connect(group, &QActionGroup::triggered, list, [=](QAction* A) {
        const int n = A->data().toInt();
        showIcon(n);
        QTreeWidgetItem* item = list->currentItem();
        // Typed text in the box: only the button changes.
        if (n < 0 || n > 8 || !edit->text().isEmpty() || !item || item->text(0).size() <= 1) return;
        const QString ext = item->text(0).mid(item->text(0).startsWith(u'.') ? 1 : 0);
        // Reverses the mapping used when a row is selected: icon 8 is written as "-1", the others
        // as their own number. Picking icon 3 for ".log" registers "log" with "3" and puts "3" in
        // the last column.
        const QString number = n == 8 ? QStringLiteral("-1") : QString::number(n);
        QString error;
        if (!FileAssociations::Register(ext, ext + QStringLiteral(" file"), number, program(), dp->DataFolder(), error)) {
            cannotWrite(error);
            return;
        }
        item->setText(2, number);
        edit->clear();
        add->setEnabled(false);
    });
    // Filled each time the dialog shows, after its values are loaded.
    dp->Bind({lsFiles, k.Page, nullptr, nullptr, QString(), QString(), otString, QString(), lfText, {}, [fill, reset] {
                // The list is rebuilt before the reset, so a change of the current row caused by
                // the filling cannot leave Delete or the icon button enabled.
                fill();
                reset();
            }});
}

// Builds the page from top to bottom, so the order of the calls is the order on screen. The kit
// object and the check helper live only until this function returns; handlers that run later
// therefore capture the dialog pointer, the settings pointer and the widgets by value, never the
// kit.
void BuildFilePage(TOptionDialog& D) {
    TPageKit k(D, TOptionDialog::pgFile, 2001, 2099);
    TMemIniFileW* ini = &D.Settings();
    // Creates a check box and binds it in one step, which suits boxes that nothing else depends
    // on. Where one box enables another, both are created first and bound afterwards, because the
    // change handler needs the pointers to both.
    auto check = [&](const char* Name, const char* LangSection, const char* LangKey, const QString& Caption, int Step,
                     const char* Section, const char* Key, bool Default, std::function<void()> OnChange = {}) {
        return k.BindCheck(k.Check(Name, LangSection, LangKey, Caption), Step, Section, Key, Default, OnChange);
    };

    // New files.
    k.Section("panelNewFiles");
    {
        QHBoxLayout* row = k.Row();
        k.Label("lblDefaultEncoding", kLE, "029", QStringLiteral("Default encoding:"), row);
        QComboBox* enc = k.Combo("cboDefaultEncoding", {}, false, row);
        // Unstored, the page shows what new documents get (UTF-8 without a mark, Unix breaks).
        BindEncoding(k, enc, lsEditor, "DefaultEncoding", NewDocumentDefaults::CodePage(nullptr));
        QCheckBox* bom = k.Check("cbDefaultEncodingBOM", "Options Customize", "087", QStringLiteral("BOM"), nullptr, row);
        k.BindCheck(bom, lsEditor, kEM, "DefaultEncodingBOM", NewDocumentDefaults::UseBOM(nullptr));
        row->addStretch(1);
    }
    TOptionDialog* dialog = &D;
    // A function, so that both line break lists can be built again in another language. The order
    // Windows, Unix, Mac is also the order of the keys given to BindLineBreak and has to stay the
    // same in both places.
    const auto lineBreakTypes = [dialog] {
        return QStringList{dialog->LangText(QString::fromLatin1(kLE), QStringLiteral("089"), QStringLiteral("Windows")),
                           dialog->LangText(QString::fromLatin1(kLE), QStringLiteral("090"), QStringLiteral("Unix")),
                           dialog->LangText(QString::fromLatin1(kLE), QStringLiteral("091"), QStringLiteral("Mac"))};
    };
    const QStringList types = lineBreakTypes();
    {
        QHBoxLayout* row = k.Row();
        k.Label("lblNewDefaultType", "Menu", "4035", QStringLiteral("Default file type:"), row);
        QComboBox* type = k.Combo("cboNewDefaultType", types, false, row);
        D.SetLanguageItems(type, lineBreakTypes);
        row->addStretch(1);
        // The choice is spread over three keys, one for each type, and not kept as a single
        // number.
        k.BindLineBreak(type, lsEditor, kEM, "TypeWin", "TypeUnix", "TypeMac", NewDocumentDefaults::LineBreak(nullptr));
    }
    {
        QHBoxLayout* row = k.Row();
        k.Label("lblDefaultExt", kLE, "020", QStringLiteral("Default extension:"), row);
        QLineEdit* ext = k.Edit("txtDefaultExt", row);
        ext->setMaximumWidth(120);
        row->addStretch(1);
        D.Bind({lsEditor, k.Page, ext, nullptr, QString::fromLatin1(kEM), QStringLiteral("DefaultExt"), otString,
                QStringLiteral(".txt"), lfText, {}, {}});
    }
    check("cbNewFileWithExtension", kLE, "226", QStringLiteral("Use the current extension when creating new document"),
          lsEditor, kEM, "NewFileWithExtension", true);
    {
        k.Label("lblNewFileSaveFolder", kLE, "163", QStringLiteral("Default save folder"));
        QHBoxLayout* row = k.Row();
        D.txtNewFileSaveFolder = FolderRow(k, "txtNewFileSaveFolder", "btnNewFileSaveFolder", row);
        QLineEdit* e = D.txtNewFileSaveFolder;
        // Bound without a control, so this entry just fills the box from the settings when the
        // dialog loads.
        D.Bind({lsFiles, k.Page, nullptr, nullptr, QStringLiteral("Save"), QStringLiteral("NewFileSaveFolder"), otString,
                QString(), lfText, {}, [ini, e] {
                    e->setText(ini->ReadString(QStringLiteral("Save"), QStringLiteral("NewFileSaveFolder"), QString()));
                }});
    }
    check("cbSaveAsFollowExp", kLA, "024", QStringLiteral("Save as follows the extension of the chosen file type"),
          lsFiles, "Save", "SaveAsFollowExp", true);
    check("cbEdMiscWrap", kLE, "002", QStringLiteral("Always set word wrap for new documents."), lsEditor, kEM, "Wordwrap",
          false);
    check("TntCheckBox1", "Options Customize", "020", QStringLiteral("Always show a blank text document at startup."),
          lsEditor, "Customize", "BlankAtStartup", false);

    // Open files.
    k.Section("panelOpenFiles");
    {
        QHBoxLayout* row = k.Row();
        k.Label("lblDefaultOpenEncoding", kLE, "043", QStringLiteral("Default encoding:"), row);
        QComboBox* enc = k.Combo("cboDefaultOpenEncoding", {}, false, row);
        row->addStretch(1);
        // Unlike the encoding of new documents, a missing key here selects the first entry, the
        // system default.
        BindEncoding(k, enc, lsEditor, "DefaultOpenEncoding", 0);
    }
    {
        QHBoxLayout* row = k.Row();
        k.Label("lblOpenDefaultType", "Menu", "4035", QStringLiteral("Default file type:"), row);
        QComboBox* type = k.Combo("cboOpenDefaultType", types, false, row);
        D.SetLanguageItems(type, lineBreakTypes);
        row->addStretch(1);
        // Unstored, a file without line breaks of its own gets the type of new documents.
        k.BindLineBreak(type, lsEditor, kEM, "OpenTypeWin", "OpenTypeUnix", "OpenTypeMac", NewDocumentDefaults::LineBreak(ini));
    }
    {
        QHBoxLayout* row = k.Row();
        k.Label("lblBlankHighlighter", kLE, "077", QStringLiteral("Blank highlighter"), row);
        QComboBox* blank = k.Combo("cboBlankHighlighter", {}, false, row);
        row->addStretch(1);
        TOptionDialog* d = &D;
        // Stores the name behind the caption when the dialog offers a translation between the two,
        // and the caption itself otherwise. The first entry, or no selection, is stored as "0".
        QObject::connect(blank, &QComboBox::currentIndexChanged, &D, [d, ini, blank](int I) {
            if (d->Loading()) return;
            QString v = QStringLiteral("0");
            if (I > 0) v = d->SyntaxFromCaption ? d->SyntaxFromCaption(blank->itemText(I)) : blank->itemText(I);
            ini->WriteString(QString::fromLatin1(kEM), QStringLiteral("BlankHighlighter"), v);
        });
        D.Bind({lsEditor, k.Page, nullptr, nullptr, QString::fromLatin1(kEM), QStringLiteral("BlankHighlighter"), otString,
                QString(), lfItemText, {}, [d, ini, blank] {
                    const QString v = ini->ReadString(QString::fromLatin1(kEM), QStringLiteral("BlankHighlighter"), QString());
                    int at = 0;
                    if (v != QLatin1String("0")) {
                        // The way back from the stored name to the caption. It must undo what
                        // SyntaxFromCaption did when the choice was stored, as findText compares
                        // exactly here; a name that is not in the list falls back to the first
                        // entry.
                        at = blank->findText(d->SyntaxDisplayName ? d->SyntaxDisplayName(v) : v);
                        if (at < 0) at = 0;
                    }
                    blank->setCurrentIndex(at);
                }});
    }
    check("cbDetectUTF8", kLE, "036", QStringLiteral("Detect UTF-8"), lsEditor, kEM, "DetectUTF8", true);
    check("cbDetectAll", kLE, "037", QStringLiteral("Detect All"), lsEditor, kEM, "DetectAll", false);
    {
        QHBoxLayout* row = k.Row();
        k.Label("lblOpenAsBinary", kLE, "159", QStringLiteral("Open as binary files"), row);
        QPushButton* b = k.Button("btnOpenAsBinary", nullptr, nullptr, QStringLiteral("..."), row);
        b->setFixedWidth(32);
        QObject::connect(b, &QPushButton::clicked, &D, [d = &D] { RunOpenAsBinary(*d); });
        row->addStretch(1);
    }
    check("cbXMLTagEncoding", kLE, "147", QStringLiteral("Use XML tag encoding"), lsFiles, kEM, "CheckXMLTagEncoding", true);
    check("cbHTMLTagEncoding", kLE, "146", QStringLiteral("Use HTML meta tag encoding"), lsFiles, kEM,
          "CheckHTMLTagEncoding", true);
    check("cbHandleCSV", kLE, "140", QStringLiteral("Handle Control characters in CSV files"), lsEditor, kEM, "HandleCSV",
          true);
    check("cbAllowIllegalCtrlChars", kLE, "174", QStringLiteral("Allow illegal control characters in text files"),
          lsEditor, kEM, "AllowIllegalCtrlChars", true);
    // Created here for its place on the page but bound further down: its change handler needs the
    // box for saving word wrap, which does not exist yet.
    QCheckBox* openWrap = k.Check("cbOpenWithWordwrap", kLE, "167", QStringLiteral("Always open with wordwrap turned on"));
    check("cbDelayFileOpen", kLE, "188", QStringLiteral("Delay opening file until tab is active"), lsEditor, "Customize",
          "DelayTabLoad", false);
    QCheckBox* reopen = k.Check("cbReopenLastDoc", kLE, "017", QStringLiteral("Reopen last open documents at startup"));
    QCheckBox* reopenRemote = k.Check("cbReopenLastRemoteFiles", kLE, "186", QStringLiteral("Allow remote files to reopen"));
    // Disabling the box for remote files does not clear its check mark, so the earlier choice is
    // back when reopening is switched on again.
    k.BindCheck(reopen, lsEditor, kEM, "ReopenLastDoc", false,
                [reopen, reopenRemote] { reopenRemote->setEnabled(reopen->isChecked()); });
    k.BindCheck(reopenRemote, lsEditor, kEM, "ReopenLastRemoteFiles", false);
    {
        QHBoxLayout* row = k.Row();
        QCheckBox* large = k.Check("cbLargeFileLimit", kLE, "209", QStringLiteral("Open large files as plain text"), nullptr, row);
        k.BindCheck(large, lsEditor, kEM, "LargeFileLimit", true);
        QSpinBox* mb = k.Spin("spinLargeFileLimit", 100, 32000, 100, row);
        // The suffix is for display and is not part of the value: the default reads "300 MB" in
        // the box and is the number 300 in the settings.
        mb->setSuffix(QStringLiteral(" MB"));
        row->addStretch(1);
        D.Bind({lsEditor, k.Page, mb, nullptr, QString::fromLatin1(kEM), QStringLiteral("LargeFileLimitValue"), otInt, 300,
                lfValue, {}, {}});
    }
    {
        QLabel* link = k.Label("lblCloseAndHibernate", "Options Customize", "153", QStringLiteral("Close and save session"),
                               nullptr, false);
        link->setCursor(Qt::PointingHandCursor);
        // The label is dressed up as a link by hand: pointing cursor, underlined font and the
        // palette's own link colour, which keeps it in line with the desktop theme.
        QFont f = link->font();
        f.setUnderline(true);
        link->setFont(f);
        QPalette p = link->palette();
        p.setColor(QPalette::WindowText, p.color(QPalette::Link));
        link->setPalette(p);
        TOptionDialog* d = &D;
        // The page is shown before the box gets the focus, since a hidden widget cannot take it at
        // once. The box is looked up by its object name; if it is not found, the jump ends at the
        // page.
        link->installEventFilter(new TClickWatch(link, [d] {
            d->ShowPage(TOptionDialog::pgProgramMisc);
            if (auto* box = d->findChild<QCheckBox*>(QStringLiteral("cbCloseAndSaveSession"))) {
                d->PageScroll(TOptionDialog::pgProgramMisc)->ensureWidgetVisible(box);
                box->setFocus();
            }
        }));
    }

    // Save remote files.
    k.Section("panelSaveRemote");
    {
        QGroupBox* g = k.Group("gbSaveOptions", kLE, "190", QStringLiteral("Save options"));
        QRadioButton* local = k.Radio("scGPRadioButton1", "FTP", "160", QStringLiteral("Save to local"), g);
        QRadioButton* remote = k.Radio("scGPRadioButton2", "FTP", "161", QStringLiteral("Save to remote"), g);
        QRadioButton* both = k.Radio("scGPRadioButton3", "FTP", "162", QStringLiteral("Save to both local and remote"), g);
        QRadioButton* prompt = k.Radio("scGPRadioButton4", kLE, "191", QStringLiteral("Prompt me every time"), g);
        const std::vector<QRadioButton*> radios{local, remote, both, prompt};
        // These four show their caption as their hint.
        for (QRadioButton* r : radios) r->setProperty("HelpContext", -100);
        // The numbers are what the settings hold, so they must stay tied to their buttons even if
        // the buttons are rearranged: 100 local, 101 remote, 102 both, 0 prompt. Without a stored
        // value 101 is used, which is saving to remote.
        k.BindRadioInt({{local, 100}, {remote, 101}, {both, 102}, {prompt, 0}}, lsFiles, "Save", "SaveLocationID", 101);
        // The hints are copied from the captions after loading and not while building, so they
        // match the captions in use at that point.
        k.AfterLoad(lsFiles, [radios] {
            for (QRadioButton* r : radios) r->setToolTip(r->text());
        });
    }

    // Per-file state.
    k.Section("panelSaveStatus");
    {
        QHBoxLayout* row = k.Row();
        k.Label("lblSaveStatusMax", kLA, "014", QStringLiteral("Number of files to save status for"), row);
        QComboBox* max = k.Combo("cboSaveStatusMax", {"0", "10", "50", "100", "250", "500", "1000", "5000", "10000"},
                                 false, row);
        row->addStretch(1);
        // A missing key shows the store's own size.
        D.Bind({lsFiles, k.Page, max, nullptr, QStringLiteral("Customize"), QStringLiteral("Max"), otInt, QStringLiteral("10"),
                lfItemText, {}, {}});
    }
    check("cbSaveCursor", kLA, "011", QStringLiteral("Save cursor"), lsFiles, "Customize", "StoreCursor", true);
    check("cbSaveFolding", kLA, "012", QStringLiteral("Save folding"), lsFiles, "Customize", "StoreFoldState", true);
    check("cbSaveBookmarks", kLA, "015", QStringLiteral("Save bookmarks"), lsFiles, "Customize", "StoreBookmarks", true);
    check("cbSaveReadOnly", kLA, "016", QStringLiteral("Save read-only"), lsFiles, "Customize", "StoreReadOnlyState", false);
    check("cbSaveEncoding", kLA, "021", QStringLiteral("Save encoding"), lsFiles, "Customize", "StoreEncoding", true);
    // Kept in a variable because the binding of the "Always open with wordwrap" box below switches
    // this one on and off.
    QCheckBox* saveWrap = check("cbSaveWordwrap", kLA, "026", QStringLiteral("Save wordwrap"), lsFiles, "Customize",
                                "StoreWordwrap", true);
    check("cbSaveRightMargin", kLA, "030", QStringLiteral("Save right margin"), lsFiles, "Customize", "StoreRightMargin",
          false);
    check("cbSaveHexViewStatus", kLA, "031", QStringLiteral("Save hex view status"), lsFiles, "Customize", "StoreHexView",
          false);
    check("cbSaveHighlightedExpressions", kLA, "032", QStringLiteral("Save highlighted expressions"), lsFiles, "Customize",
          "StoreHighlightedExpressions", true);
    check("cbSaveHighlighter", kLE, "211", QStringLiteral("Save highlighter"), lsFiles, "Customize", "StoreHighlighter", true);
    // With word wrap turned on for each opened file, a remembered wrap state has nothing left to
    // decide, so its box is disabled while this one is checked.
    k.BindCheck(openWrap, lsEditor, kEM, "OpenWithWordwrap", false,
                [openWrap, saveWrap] { saveWrap->setEnabled(!openWrap->isChecked()); });

    // Misc.
    k.Section("panelFileMisc");
    check("cbEdWarnChange", kLE, "030", QStringLiteral("Warn if a document has been changed by another program."), lsEditor,
          kEM, "WarnChange", true);
    check("cbEdMiscOverwriteReadOnly", kLE, "054", QStringLiteral("Allow editor to overwrite read-only files"), lsEditor,
          kEM, "OverwriteReadOnly", false);
    check("cbWarnZeroWidth", kLA, "025", QStringLiteral("Warn if zero width spaces"), lsFiles, "Save", "CheckForZWSP", false);
    {
        QHBoxLayout* row = k.Row();
        QCheckBox* remove = k.Check("cbRemoveCharacters", kLA, "027",
                                    QStringLiteral("Remove characters (codes separated by \";\")"), nullptr, row);
        k.BindCheck(remove, lsFiles, "Save", "RemoveCharacters", false);
        QLineEdit* chars = k.Edit("txtRemoveCharacters", row);
        // Character codes and their separators only, typed or pasted.
        chars->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9;]*")), chars));
        D.Bind({lsFiles, k.Page, chars, nullptr, QStringLiteral("Save"), QStringLiteral("RemoveCharactersString"), otString,
                QString(), lfText, {}, {}});
    }
    {
        QHBoxLayout* row = k.Row();
        QCheckBox* blank = k.Check("cbRemoveTrailingBlankLines", kLA, "022", QStringLiteral("Remove trailing blank lines"),
                                   nullptr, row);
        QCheckBox* addOne = k.Check("cbSaveWithOneTrailingBlankLine", kLA, "023", QStringLiteral("Add one"), nullptr, row);
        row->addStretch(1);
        // Adding one blank line back makes sense only after the trailing ones were removed, so the
        // second box follows the first.
        k.BindCheck(blank, lsFiles, "Save", "RemoveTrailingBlankLines", false,
                    [blank, addOne] { addOne->setEnabled(blank->isChecked()); });
        k.BindCheck(addOne, lsFiles, "Save", "SaveWithOneTrailingBlankLine", false);
    }
    check("cbRemoveTrailing", kLA, "010", QStringLiteral("Remove trailing spaces and tabs when saving"), lsFiles, "Save",
          "RemoveTrailing", false);
    check("cbConvertTabsToSpaces", kLA, "009", QStringLiteral("Convert tabs to spaces when saving"), lsFiles, "Save",
          "TabsToSpaces", false);
    {
        QCheckBox* activate = k.Check("cbActivateHighlighterOnUnknownExt", kLE, "207",
                                      QStringLiteral("Activate highlighter on unknown extension"));
        QCheckBox* promptUser = k.Check("cbPromptToActivateHighlighter", kLE, "208",
                                        QStringLiteral("Prompt user to activate highlighter"));
        // The question whether to prompt arises only when unknown extensions activate a
        // highlighter at all. Both settings are on when nothing is stored.
        k.BindCheck(activate, lsEditor, kEM, "ActivateHighlighterOnUnknownExt", true,
                    [activate, promptUser] { promptUser->setEnabled(activate->isChecked()); });
        k.BindCheck(promptUser, lsEditor, kEM, "PromptToActivateHighlighter", true);
    }
    check("cbEditorConfigFiles", kLE, "232", QStringLiteral("Check for EditorConfig files (.editorconfig)"), lsEditor, kEM,
          "CheckForEditorConfig", true);

    // Auto save.
    k.Section("panelAutoSave");
    {
        QCheckBox* enable = k.Check("cbEnableAutoSave", kLA, "003", QStringLiteral("Enable Auto Save"));
        QHBoxLayout* row = k.Row();
        QLabel* l1 = k.Label("lblAutoSaveInterval", kLA, "006", QStringLiteral("Save interval"), row);
        QComboBox* interval = k.Combo("cboAutoSaveInterval", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "15", "20",
                                                              "30", "60", "120"},
                                      false, row);
        QLabel* l2 = k.Label("lblAutoSaveMinutes", kLA, "007", QStringLiteral("minutes"), row, false);
        row->addStretch(1);
        QCheckBox* promptNew = k.Check("cbAutoSavePromptNew", kLA, "004", QStringLiteral("Prompt user to save new documents."));
        QCheckBox* active = k.Check("cbAutoSaveActive", kLA, "008", QStringLiteral("Only save the active document."));
        QCheckBox* reset = k.Check("cbAutoSaveReset", kLA, "005", QStringLiteral("Reset undo/redo when saved."));
        // The labels are in the list too, so the whole interval row turns grey and not just its
        // drop-down.
        const std::vector<QWidget*> deps{l1, interval, l2, promptNew, active, reset};
        // The handler takes its own copy of the list, because the local one is gone when the box
        // is clicked. Binding comes after all six widgets have been created.
        k.BindCheck(enable, lsFiles, "AutoSave", "Enable", false, [enable, deps] {
            for (QWidget* w : deps) w->setEnabled(enable->isChecked());
        });
        // The interval is stored as the text of the chosen entry, so "10" means ten minutes and
        // not the tenth entry.
        D.Bind({lsFiles, k.Page, interval, nullptr, QStringLiteral("AutoSave"), QStringLiteral("Interval"), otString,
                QStringLiteral("10"), lfItemText, {}, {}});
        k.BindCheck(promptNew, lsFiles, "AutoSave", "PromptNew", false);
        k.BindCheck(active, lsFiles, "AutoSave", "OnlyActive", true);
        k.BindCheck(reset, lsFiles, "AutoSave", "Reset", false);
    }

    // Backup.
    k.Section("panelBackup");
    check("cbBackup", kLA, "017", QStringLiteral("Create a backup copy when saving"), lsFiles, "Save", "Backup", false);
    check("cbBackupAuto", kLA, "018", QStringLiteral("Create a backup copy when auto saving"), lsFiles, "Save", "BackupAuto",
          false);
    check("cbBackupExtension", kLA, "029", QStringLiteral("Add .bak extension"), lsFiles, "Save", "BackupExtension", false);
    {
        QCheckBox* toFolder = k.Check("cbBackupFolder", kLA, "019", QStringLiteral("Save backups in this folder:"));
        QHBoxLayout* row = k.Row();
        D.txtBackupFolder = FolderRow(k, "txtBackupFolder", "btnFolder", row);
        QLineEdit* e = D.txtBackupFolder;
        // FolderRow returns just the box, so the button is fetched by name after the row has been
        // built. The name must be the one given to FolderRow, as the handler below uses the
        // pointer without testing it.
        auto* button = D.findChild<QPushButton*>(QStringLiteral("btnFolder"));
        // The box and its picker are switched together, so no folder can be picked while backups
        // are not sent to one. The path stays in the disabled box.
        k.BindCheck(toFolder, lsFiles, "Save", "BackupToFolder", false, [toFolder, e, button] {
            e->setEnabled(toFolder->isChecked());
            button->setEnabled(toFolder->isChecked());
        });
        // Fills the box on loading, in the same way as the default save folder near the top of the
        // page; no control is handed to Bind.
        D.Bind({lsFiles, k.Page, nullptr, nullptr, QStringLiteral("Save"), QStringLiteral("BackupFolderPath"), otString,
                QString(), lfText, {}, [ini, e] {
                    e->setText(ini->ReadString(QStringLiteral("Save"), QStringLiteral("BackupFolderPath"), QString()));
                }});
    }
    {
        QHBoxLayout* row = k.Row();
        k.Label("lblBackupMax", kLA, "028", QStringLiteral("Max nr of files"), row);
        QComboBox* max = k.Combo("cboBackupMax", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "20", "30", "40", "50",
                                                  "60", "70", "80", "90", "100"},
                                 false, row);
        row->addStretch(1);
        // Stored as the text of the entry. With nothing stored the list shows 3, which is its
        // third item by coincidence: 20 is the eleventh.
        D.Bind({lsFiles, k.Page, max, nullptr, QStringLiteral("Save"), QStringLiteral("BackupMax"), otString,
                QStringLiteral("3"), lfItemText, {}, {}});
    }

    // Associations: no settings key; the list is our desktop entries, read every time the dialog shows, and
    // every change is written at once.
    k.Section("panelAssociations");
    BuildAssociations(k);
}


}  // namespace OptionPages
