// New documents: the one operation that makes a document without a file, File > New, the New list entries,
// template entries, and the position-to-line helper.
#include "DocumentCommands.h"

#include "QvMemoControl/control/QvMemo.h"
#include "common/MemIni.h"
#include "common/NewDocumentDefaults.h"
#include "platform/AnsiCodePage.h"

#include <QFileInfo>
#include <QTabWidget>

namespace {

// The extension with its dot, or empty when there is none. A name whose sole dot comes first
// counts as having none: "a.tar.gz" gives ".gz", ".profile" gives an empty string.
QString Extension(const QString& Path) {
    const QString name = QFileInfo(Path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? QString() : name.mid(dot);
}

}  // namespace

// Builds the tab through CreateDocumentTab, then sets path, syntax, encoding, line breaks and
// state on the editor. Returns null, with no flag or counter touched, when there is no active tab
// group or no tab factory.
TQvMemo* TDocumentCommands::NewTextFile(const QString& filename, int enCode, bool aBOM, bool bNewAtStartup,
                                        bool bBinary, const QString&, bool bCreateClone, TQvMemo* memo,
                                        int nFileType, bool bAscii) {
    QTabWidget* pc = ActivePageControl();
    if (!pc || !CreateDocumentTab) return nullptr;
    IsCreatingNewDocument = true;
    TQvMemo* editor = nullptr;
    {
        // The tab control stays silent while the half-built tab is added and filled. Its change
        // signal is therefore lost, which is why callers run PageControlChanged themselves.
        const QSignalBlocker block(pc);
        if (enCode <= 8) enCode = AnsiCodePage::SystemAnsiCodePage();
        QString caption = QFileInfo(filename).fileName();
        // Tab captions read a single & as a shortcut mark, so "R&D.txt" is passed as "R&&D.txt".
        // The tooltip and the path keep the plain name.
        caption.replace(u'&', QStringLiteral("&&"));
        editor = CreateDocumentTab(pc, caption);
        editor->SetFilePath(filename);
        if (SetSyntaxStyle) SetSyntaxStyle(editor);
        // A clone takes text, code page, byte-order mark and line break type from memo; enCode and
        // aBOM are not used for it.
        if (bCreateClone && memo) {
            editor->SetText(memo->Text());
            editor->Lines()->SetCodePage(memo->Lines()->CodePage());
            editor->Lines()->SetUseBOM(memo->Lines()->UseBOM());
            editor->SetUseBOM(memo->UseBOM());
            editor->Lines()->SetSysTextTypeValue(memo->Lines()->SysTextType());
        } else {
            editor->Lines()->SetCodePage(std::uint32_t(bBinary ? AnsiCodePage::SystemAnsiCodePage() : enCode));
            editor->Lines()->SetUseBOM(aBOM);
            editor->SetUseBOM(aBOM);
        }
        const int idx = pc->indexOf(editor->parentWidget());
        if (idx >= 0) pc->setTabToolTip(idx, filename);
        const QString ext = Extension(filename).toLower();
        if (bAscii) {
            editor->SetIsASCII(true);
        } else if (ext == u".nfo" || ext == u".diz") {
            // These two extensions force code page 437 over whatever was set above, even a
            // clone's. With bAscii the code page stays as it was.
            editor->SetIsASCII(true);
            editor->Lines()->SetCodePage(437);
        }
        if (!bCreateClone) {
            // The type asked for (the New document dialog's choice) decides; else the settings' type of new
            // documents.
            static constexpr TSysTextType kNewTypes[] = {sttWindows, sttUnix, sttMac};
            // 0, 1 and 2 index the table as Windows, Unix and Mac; any other value, such as the -1
            // passed by the callers below, falls back to the settings, whose value uses the same
            // order.
            const TSysTextType type = nFileType >= 0 && nFileType <= 2 ? kNewTypes[nFileType]
                                                                      : kNewTypes[NewDocumentDefaults::LineBreak(Settings)];
            editor->Lines()->SetNewlineType(type);
        }
        if (SetWindowCaption) SetWindowCaption(QStringLiteral("Quillon - ") + filename);
        editor->SetBinaryModeField(bBinary);
        // Comes after the text and encoding calls, so a new document starts unmodified whatever
        // they did to the mark.
        editor->SetModified(false);
        editor->SetHasLoaded(true);
        editor->setFocus();
    }
    IsCreatingNewDocument = false;
    // Raised once the signal block has ended and the creating flag is down, so the handler sees a
    // finished document.
    if (editor && OnNewDocument) OnNewDocument(editor);
    return editor;
}

void TDocumentCommands::FileNewClick() {
    const int cp = NewDocumentDefaults::CodePage(Settings);
    const bool bom = NewDocumentDefaults::UseBOM(Settings);
    ++NewCount;
    QString ext = DefaultTextExtension;
    if (SettingBool("EditorMisc", "NewFileWithExtension", true))
        if (TQvMemo* active = ActiveMemo()) {
            // With "main.cpp" active, the first new document is "New1.cpp"; an active document
            // without an extension leaves the default one.
            const QString e = Extension(active->FilePath());
            if (!e.isEmpty()) ext = e;
        }
    NewTextFile(Text("Misc", "248", QStringLiteral("New")) + QString::number(NewCount) + ext, cp, bom, false, false,
                QString(), false, nullptr, -1, false);
    if (PageControlChanged) PageControlChanged();
}

void TDocumentCommands::NewMenuSelect(const QString& Caption, const QString& Hint, int Tag) {
    const int cp = NewDocumentDefaults::CodePage(Settings);
    const bool bom = NewDocumentDefaults::UseBOM(Settings);
    if (!Hint.isEmpty()) {
        // A template does not use up a number: NewCount rises in the other branch only.
        if (OpenAsNew) OpenAsNew(Hint, 50001);
    } else {
        ++NewCount;
        NewTextFile(Text("Misc", "248", QStringLiteral("New")) + QString::number(NewCount) + Caption, cp, bom, false,
                    Tag == 100, QString(), false, nullptr, -1, false);
    }
    if (PageControlChanged) PageControlChanged();
}

void TDocumentCommands::NewFromTree(const QString& Section, const QString& Entry) {
    const int cp = NewDocumentDefaults::CodePage(Settings);
    const bool bom = NewDocumentDefaults::UseBOM(Settings);
    // Only a plain file name directly inside one section folder is looked up as a template. An
    // entry starting with a dot is an extension, and ".cpp" ends up as "New5.cpp" below when four
    // numbers are used.
    if (!Entry.isEmpty() && !Entry.startsWith(u'.') && OpenAsNew && !Section.contains(u'/') &&
        !Entry.contains(u'/') && !DataFolder.isEmpty()) {
        const QString file = DataFolder + QStringLiteral("/Templates/") + Section + u'/' + Entry;
        if (QFileInfo::exists(file)) {
            OpenAsNew(file, 50001);
            if (PageControlChanged) PageControlChanged();
            return;
        }
    }
    // Also reached when the template file does not exist; the entry is then appended to the
    // numbered name.
    ++NewCount;
    NewTextFile(QStringLiteral("New") + QString::number(NewCount) + Entry, cp, bom, false, false, QString(), false,
                nullptr, -1, false);
}

QString PosToText(int Pos, int& Line, int& Column, const QString& Text) {
    Line = 0;
    Column = 0;
    if (Pos < 1 || Pos > Text.size()) return QString();
    const qsizetype at = Pos - 1;  // index of the position's character
    qsizetype start = 0;
    for (qsizetype i = 0; i <= at; ++i) {
        const QChar c = Text[i];
        if (c == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n') {
            if (i < at) {
                ++Line;
                start = i + 2;
            }
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            ++Line;
            start = i + 1;
        }
    }
    qsizetype end = at;
    while (end < Text.size() && Text[end] != u'\r' && Text[end] != u'\n') ++end;
    Column = int(at - start);
    QString line = end > start ? Text.mid(start, end - start) : QString();
    // One blank per tab keeps the length, so Column still points at the same character in the
    // returned text.
    line.replace(u'\t', u' ');
    return line;
}
