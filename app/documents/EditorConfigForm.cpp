/*
 * Turns the program's settings into the text of an .editorconfig file and lets the user choose
 * which parts go in. The dialog fills its list from EditorConfigSyntaxes and keeps that result in
 * FSyntaxes; Lines() later maps the checked rows back to it and passes them to EditorConfigLines,
 * which builds the text. The free functions need no dialog, only the settings. Nothing is written
 * to disk here, and the settings are only read.
 */
#include "EditorConfigForm.h"

#include "common/MemIni.h"
#include "common/NewDocumentDefaults.h"
#include "common/QvUnicodeStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QVBoxLayout>

// Matches the two lists by index and drops the first character of each matching key, the dot of
// ".js". Keys ".js" and ".mjs" give "*.{js,mjs}"; ".py" alone gives "*.py" without braces, since
// in the format braces list alternatives.
QString EditorConfigPattern(const QStringList& FileExtKeys, const QStringList& FileExtValues, const QString& Syntax) {
    QStringList exts;
    for (qsizetype i = 0; i < FileExtKeys.size() && i < FileExtValues.size(); ++i)
        if (FileExtValues[i].compare(Syntax, Qt::CaseInsensitive) == 0) exts << FileExtKeys[i].mid(1);
    if (exts.isEmpty()) return QString();
    if (exts.size() == 1) return QStringLiteral("*.") + exts.first();
    return QStringLiteral("*.{") + exts.join(u',') + u'}';
}

std::vector<TConData> EditorConfigSyntaxes(TMemIniFileW& Settings,
                                           const std::function<QString(const QString& Syntax)>& DisplayName) {
    // Sorted without regard to case, duplicates once.
    QMap<QString, QString> names;
    // The lower-case name is the map key and the first spelling met is the value, so "|" separated
    // "PHP|css|php" yields css, then PHP.
    for (const QString& n : Settings.ReadString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), QString())
                                .split(u'|', Qt::SkipEmptyParts))
        if (!names.contains(n.toLower())) names.insert(n.toLower(), n);
    TElWideStringList pairs;
    Settings.ReadSectionValues(QStringLiteral("FileExt"), pairs);
    QStringList keys, values;
    // Each entry is cut at its first "=". An entry without one, or with nothing before it, is
    // skipped, so keys and values stay the same length.
    for (std::int64_t i = 0; i < pairs.Count(); ++i) {
        const QString line = pairs.Get(i);
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0) continue;
        keys << line.left(eq);
        values << line.mid(eq + 1);
    }
    std::vector<TConData> out;
    for (const QString& syntax : names) {
        const QString section = syntax + QStringLiteral(" FontAndTabs");
        // One of the two values is enough to be listed; the other then gets its default when the
        // lines are built.
        if (!Settings.ValueExists(section, QStringLiteral("TabAsSpaces")) &&
            !Settings.ValueExists(section, QStringLiteral("TabSize")))
            continue;
        // DisplayName may be an empty function. The caption alone depends on it: the settings
        // section and the pattern use the syntax name.
        QString shown = DisplayName ? DisplayName(syntax) : QString();
        if (shown.isEmpty()) shown = syntax;
        out.push_back({shown, syntax, EditorConfigPattern(keys, values, syntax)});
    }
    return out;
}

// Bom matters only for 1 and 65001. A positive code page without a case, such as 1250, gives an
// empty string, and EditorConfigLines then leaves the charset line out.
QString EditorConfigCharset(int DefaultEncoding, bool Bom) {
    switch (DefaultEncoding) {
    case 1:
    case 65001: return Bom ? QStringLiteral("utf-8-bom") : QStringLiteral("utf-8");
    case 2:
    case 1200: return QStringLiteral("utf-16le");
    case 3:
    case 1201: return QStringLiteral("utf-16be");
    case 1252:
    case 28591: return QStringLiteral("latin1");
    default: break;
    }
    // Any other code page has no name in the format.
    return DefaultEncoding <= 0 ? QStringLiteral("utf-8") : QString();
}

QStringList EditorConfigLines(TMemIniFileW& Settings, bool Root, bool Defaults, const std::vector<TConData>& Checked) {
    // Shared by the default section and the syntax sections, so both fall back to spaces and a
    // size of 4. TabSize is read as text and copied as stored, without a check.
    auto indent = [&Settings](const QString& Section, QStringList& L) {
        L << (Settings.ReadBool(Section, QStringLiteral("TabAsSpaces"), true) ? QStringLiteral("indent_style = space")
                                                                               : QStringLiteral("indent_style = tab"));
        L << QStringLiteral("indent_size = ") + Settings.ReadString(Section, QStringLiteral("TabSize"), QStringLiteral("4"));
    };
    QStringList L;
    // The format takes root only before the first section header, so this line has to stay ahead
    // of every "[...]".
    L << QStringLiteral("# editorconfig.org") << (Root ? QStringLiteral("root = true") : QStringLiteral("root = false"))
      << QString();
    if (Defaults) {
        const QString save = QStringLiteral("Save");
        L << QStringLiteral("[*]");
        indent(QStringLiteral("Default FontAndTabs"), L);
        // A stored TypeWin decides as it always did; unstored, the type new documents get.
        const QString misc = QStringLiteral("EditorMisc");
        const bool crlf = NewDocumentDefaults::LineBreak(&Settings) == NewDocumentDefaults::lbWindows;
        // TypeWin is tested first and wins if TypeMac is set as well; lf remains when neither
        // holds.
        if (Settings.ReadBool(misc, QStringLiteral("TypeWin"), crlf)) L << QStringLiteral("end_of_line = crlf");
        else if (Settings.ReadBool(misc, QStringLiteral("TypeMac"), false)) L << QStringLiteral("end_of_line = cr");
        else L << QStringLiteral("end_of_line = lf");
        const QString charset =
            EditorConfigCharset(NewDocumentDefaults::CodePage(&Settings), NewDocumentDefaults::UseBOM(&Settings));
        if (!charset.isEmpty()) L << QStringLiteral("charset = ") + charset;
        L << (Settings.ReadBool(save, QStringLiteral("SaveWithOneTrailingBlankLine"), false)
                  ? QStringLiteral("insert_final_newline = false")
                  : QStringLiteral("insert_final_newline = true"));
        L << (Settings.ReadBool(save, QStringLiteral("RemoveTrailing"), false)
                  ? QStringLiteral("trim_trailing_whitespace = true")
                  : QStringLiteral("trim_trailing_whitespace = false"));
    }
    L << QString();
    // These sections must follow [*]: where several sections match a file, the later one wins, so
    // a syntax's indentation overrides the default while the other default properties still apply.
    for (const TConData& d : Checked) {
        L << u'[' + d.LExtensions + u']';
        indent(d.LSection + QStringLiteral(" FontAndTabs"), L);
        L << QString();
    }
    return L;
}

// Settings is kept by reference and read again in Lines(), so it must outlive the dialog.
// DisplayName and Text are used only during construction.
TEditorConfigForm::TEditorConfigForm(TMemIniFileW& Settings,
                                     const std::function<QString(const QString& Syntax)>& DisplayName,
                                     const std::function<QString(const char*, const char*, const QString&)>& Text,
                                     QWidget* Parent)
    : QDialog(Parent), FSettings(Settings) {
    // Without a Text function the built-in English caption is shown.
    auto tr = [&Text](const char* S, const char* K, const char* D) {
        return Text ? Text(S, K, QString::fromUtf8(D)) : QString::fromUtf8(D);
    };
    setObjectName(QStringLiteral("EditorConfigForm"));
    setWindowTitle(QStringLiteral(".editorconfig"));
    auto* top = new QVBoxLayout(this);
    Label1 = new QLabel(u' ' + tr("Misc", "549", "Choose what the file should hold:"), this);
    top->addWidget(Label1);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    top->addWidget(ListBox1, 1);
    auto add = [this](const QString& Caption, bool Checked) {
        auto* item = new QListWidgetItem(Caption, ListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
    };
    // Lines() finds the parts by row number, so these two rows must come first, in this order,
    // followed by the syntaxes in the order of FSyntaxes.
    add(tr("Misc", "548", "Top-most file (root = true)"), true);
    add(tr("Options EditMisc", "218", "Default settings"), true);
    FSyntaxes = EditorConfigSyntaxes(Settings, DisplayName);
    for (const TConData& d : FSyntaxes) add(d.LName, false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(tr("Buttons", "100", "OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(tr("Buttons", "101", "Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    top->addLayout(buttons);
    // The buttons only close the dialog with a result; the caller fetches the text through Lines()
    // while the dialog object still exists.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 360);
}

QStringList TEditorConfigForm::Lines() const {
    auto checked = [this](int Row) { return ListBox1->item(Row)->checkState() == Qt::Checked; };
    std::vector<TConData> chosen;
    // Syntax i sits at row i + 2, below the root and default rows: with two syntaxes, rows 2 and 3
    // belong to FSyntaxes[0] and FSyntaxes[1].
    for (int i = 0; i < int(FSyntaxes.size()); ++i)
        if (checked(i + 2)) chosen.push_back(FSyntaxes[std::size_t(i)]);
    return EditorConfigLines(FSettings, checked(0), checked(1), chosen);
}
