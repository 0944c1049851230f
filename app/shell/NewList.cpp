// The New list.
#include "NewList.h"

#include "common/MemIni.h"
#include "common/QvUnicodeStrings.h"

#include <QAction>
#include <QDir>
#include <QMenu>

#include <memory>

namespace {

// Turns the stored "A|B|C" list into clean names for the menu and for AddMarkdownDefaults.
// "|php||CSS|php" becomes CSS, php: blanks go, the order ignores case, and repeats are dropped.
QStringList SortedSyntaxList(TMemIniFileW& Settings) {
    QStringList list = Settings.ReadString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), QString()).split(u'|');
    while (!list.isEmpty() && list.first().isEmpty()) list.removeFirst();
    list.removeAll(QString());
    list.sort(Qt::CaseInsensitive);
    // Duplicates are compared exactly, unlike the sort: "CSS" and "css" both stay and get a
    // submenu each.
    list.removeDuplicates();
    return list;
}

// The syntax's extensions, rebuilt from FileExt when its Ext key is empty (and written back, also when empty).
QStringList SyntaxExtensions(TMemIniFileW& Settings, const QString& Syntax) {
    QString ext = Settings.ReadString(Syntax, QStringLiteral("Ext"), QString());
    if (ext.isEmpty()) {
        TElWideStringList lines;
        Settings.ReadSectionValues(QStringLiteral("FileExt"), lines);
        QStringList found;
        for (std::int64_t i = 0; i < lines.Count(); ++i) {
            const QString line = lines.Get(i);
            const qsizetype eq = line.indexOf(u'=');
            // A line without "=" or with nothing before it is skipped. For Syntax "html", the line
            // ".htm=HTML" has eq 4, its value matches whatever the case, and ".htm" is kept.
            if (eq > 0 && line.mid(eq + 1).compare(Syntax, Qt::CaseInsensitive) == 0) found << line.left(eq);
        }
        ext = found.join(u'|');
        // Once a non-empty Ext is stored, later additions to FileExt no longer reach this syntax
        // by themselves. An empty result is stored too, but looks like a missing key, so FileExt
        // is searched again at the next call.
        Settings.WriteString(Syntax, QStringLiteral("Ext"), ext);
    }
    QStringList out = ext.split(u'|');
    // Splitting an empty string yields one empty element; without this a syntax that has no
    // extensions would get a blank menu entry.
    out.removeAll(QString());
    return out;
}

}  // namespace

// The two blocks are independent and each is guarded by a key it writes itself, so a repeated call
// leaves existing values alone.
void AddMarkdownDefaults(TMemIniFileW& Settings) {
    const QString md = QStringLiteral("Markdown");
    // This one key stands for the whole block. Where it exists, the syntax list is not looked at
    // either, so a list from which Markdown was taken out stays as it is.
    if (!Settings.ValueExists(md, QStringLiteral("ThemeColorStyle"))) {
        Settings.WriteString(md, QStringLiteral("file"), QStringLiteral("Markdown.syx"));
        Settings.WriteString(md, QStringLiteral("ThemeColorStyle"), QStringLiteral("1"));
        Settings.WriteString(md + QStringLiteral(" Gutter"), QStringLiteral("ThemeColorStyle"), QStringLiteral("1"));
        Settings.WriteString(md + QStringLiteral(" FontAndTabs"), QStringLiteral("ThemeColorStyle"), QStringLiteral("1"));
        QStringList list = SortedSyntaxList(Settings);
        if (!list.contains(md)) list << md;
        list.sort(Qt::CaseInsensitive);
        Settings.WriteString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), list.join(u'|'));
        // Count is taken from the cleaned list just written, so blanks and repeats of the old list
        // are not counted.
        Settings.WriteInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), int(list.size()));
    }
    // A ".md" already assigned to another syntax is kept, and Markdown's Ext is then not touched
    // either.
    if (!Settings.ValueExists(QStringLiteral("FileExt"), QStringLiteral(".md"))) {
        Settings.WriteString(QStringLiteral("FileExt"), QStringLiteral(".md"), md);
        // Merges instead of overwriting: ".markdown" becomes ".markdown|.md", and an empty or
        // missing Ext becomes ".md".
        QStringList ext = Settings.ReadString(md, QStringLiteral("Ext"), QString()).split(u'|');
        ext.removeAll(QString());
        if (!ext.contains(QStringLiteral(".md"))) ext << QStringLiteral(".md");
        Settings.WriteString(md, QStringLiteral("Ext"), ext.join(u'|'));
    }
}

// The defaults are written first, because the syntax loop further down reads the list they extend.
// Besides filling Menu, the call may write to Settings: the defaults, the AddNewExtensions mark
// and rebuilt Ext keys.
void PopulateNewList(QMenu* Menu, TMemIniFileW& Settings, TMemIniFileW* SyntaxIni, const QString& DataFolder,
                     const TNewListHooks& Hooks) {
    if (!Menu) return;
    // A missing key reads as 0, so new settings get the defaults as well.
    if (Settings.ReadInteger(QStringLiteral("Customize"), QStringLiteral("AddNewExtensions"), 0) <= 3) {
        AddMarkdownDefaults(Settings);
        Settings.WriteInteger(QStringLiteral("Customize"), QStringLiteral("AddNewExtensions"), 4);
    }
    // The entries outlive this call: they keep their own copy of the hooks.
    const auto hooks = std::make_shared<TNewListHooks>(Hooks);
    // Captures by reference and is used only while the menu is built; the lambdas connected to
    // actions must capture the shared copy instead. Without a ReadText hook the built-in caption
    // is shown.
    auto text = [&](const char* Section, const char* Key, const char* Default) {
        const QString d = QString::fromUtf8(Default);
        return Hooks.ReadText ? Hooks.ReadText(QString::fromLatin1(Section), QString::fromLatin1(Key), d) : d;
    };
    auto select = [hooks](QMenu* Parent, const QString& Caption, const QString& Hint, int Tag) {
        QAction* a = Parent->addAction(Caption);
        a->setToolTip(Hint);
        a->setData(Tag);
        QObject::connect(a, &QAction::triggered, Parent, [hooks, Caption, Hint, Tag] {
            if (hooks->Select) hooks->Select(Caption, Hint, Tag);
        });
        return a;
    };
    Menu->clear();
    QAction* dialog = Menu->addAction(text("Misc", "384", "New..."));
    dialog->setObjectName(QStringLiteral("NewDocumentDialog"));
    QObject::connect(dialog, &QAction::triggered, Menu, [hooks] {
        if (hooks->NewDocumentDialog) hooks->NewDocumentDialog();
    });
    Menu->addSeparator();
    QMenu* textFile = Menu->addMenu(text("Templates", "0001", "Text file"));
    select(textFile, QStringLiteral(".txt"), QString(), 0);
    QMenu* ascii = Menu->addMenu(text("Templates", "0002", "ASCII"));
    select(ascii, QStringLiteral(".nfo"), QString(), 0);
    select(ascii, QStringLiteral(".diz"), QString(), 0);
    QMenu* language = Menu->addMenu(text("Templates", "0004", "Language file"));
    language->setObjectName(QStringLiteral("NewLanguageFileMenu"));
    QAction* ini = language->addAction(QStringLiteral(".ini"));
    ini->setObjectName(QStringLiteral("NewLanguageFile"));
    QObject::connect(ini, &QAction::triggered, Menu, [hooks] {
        if (hooks->SelectLanguage) hooks->SelectLanguage();
    });
    // Tested once here, so the connected lambda calls the hook without a check of its own; the
    // other entries test theirs when triggered.
    if (hooks->SelectSyntax) {
        QMenu* syntaxFile = Menu->addMenu(text("Templates", "0003", "Syntax file"));
        syntaxFile->setObjectName(QStringLiteral("NewSyntaxFileMenu"));
        QAction* syx = syntaxFile->addAction(QStringLiteral(".syx"));
        syx->setObjectName(QStringLiteral("NewSyntaxFile"));
        QObject::connect(syx, &QAction::triggered, Menu, [hooks] { hooks->SelectSyntax(); });
    }
    QMenu* binary = Menu->addMenu(text("Templates", "0005", "Binary file"));
    select(binary, QStringLiteral(".bin"), QString(), 100);
    Menu->addSeparator();
    // These names get no submenu although the syntax list may hold them. The comparison is exact,
    // case included.
    static const QStringList skipped = {QStringLiteral("FastScriptCpp"), QStringLiteral("FastScriptJS"),
                                        QStringLiteral("FastScriptPas"), QStringLiteral("FastScriptVB"),
                                        QStringLiteral("Default")};
    const bool templates = Settings.ReadBool(QStringLiteral("Customize"), QStringLiteral("AddTemplates"), true);
    for (const QString& syntax : SortedSyntaxList(Settings)) {
        if (skipped.contains(syntax)) continue;
        const QString caption = SyntaxIni ? SyntaxIni->ReadString(syntax, QStringLiteral("Name"), syntax) : syntax;
        // Covers a Name key that exists but is empty; a missing key or a null SyntaxIni already
        // gave the syntax's own name.
        QMenu* sub = Menu->addMenu(caption.isEmpty() ? syntax : caption);
        // Built from the syntax's key and not from its caption, so the object name does not change
        // with the display name.
        sub->setObjectName(QStringLiteral("NewSyntax_") + syntax);
        for (const QString& ext : SyntaxExtensions(Settings, syntax)) select(sub, ext, QString(), 0);
        // Leaves out the templates only; the extension entries were added above.
        if (!templates || DataFolder.isEmpty()) continue;
        const QDir folder(DataFolder + QStringLiteral("/Templates/") + syntax);
        bool first = true;
        for (const QString& file : folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
            const qsizetype dot = file.lastIndexOf(u'.');
            // Only the last extension is cut off and case counts: "Empty.html" and "Empty" are
            // left out, while "empty.html" and "Empty.min.js" are listed.
            if ((dot < 0 ? file : file.left(dot)) == QLatin1String("Empty")) continue;
            // Added with the first template really listed, so a folder that is missing or holds
            // just an "Empty" file leaves no stray separator.
            if (first) sub->addSeparator();
            first = false;
            select(sub, file, folder.absoluteFilePath(file), 0);
        }
    }
    Menu->addSeparator();
    QAction* addons = Menu->addAction(text("Convert", "007", "More..."));
    addons->setObjectName(QStringLiteral("NewAddonManager"));
    addons->setEnabled(bool(Hooks.AddonManager));
    QObject::connect(addons, &QAction::triggered, Menu, [hooks] {
        if (hooks->AddonManager) hooks->AddonManager();
    });
}
