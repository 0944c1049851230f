/*
 * Turns macro commands into stored text lines and back, and moves those lines between memory and
 * disk. A line holds a command number, a count and a text, parted by single blanks. Loading
 * decodes the bytes, notes their encoding and checks the lines before the recorder takes them as
 * its items; saving joins the items and writes them in the noted encoding. The recorder also keeps
 * a sorted list file of macro names with optional shortcuts, whose encoding is remembered apart
 * from that of the macros.
 */
#include "app/macros/MacroFiles.h"

#include <QStringDecoder>

#include "platform/AnsiCodePage.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

// An entry's position is the index that MacroCmdName and MacroCmdFromName trade for its name, so
// the order must follow TMacroCmd. An entry put in the middle shifts the names of the commands
// after it.
const char* const kCmdNames[kMacroCmdCount] = {
    "cmdInsertChar", "cmdInsertString", "cmdDeleteChar", "cmdInsertTab", "cmdNewLine", "cmdCaretMoveX",
    "cmdCaretMoveY", "cmdGoHome", "cmdGoEnd", "cmdDuplicateLine", "cmdDeleteLine", "cmdInsertTag",
    "showHtmlButtonDlg", "showHtmlCSS", "showHtmlFontDlg", "showHtmlFormDlg", "showHtmlFrameDlg",
    "showHtmlInsertDlg", "showHtmlListDlg", "showHtmlMetaDlg", "showHtmlAnchorDlg", "showHtmlImageDlg",
    "showHtmlTableDlg", "showHtmlTextAreaDlg", "cmdInsertIndentedText", "cmdInsertTime", "showColorDlg",
    "cmdSelectUp", "cmdSelectDn", "cmdSelectLeft", "cmdSelectRight", "cmdSelectWordLeft", "cmdSelectWordRight",
    "cmdSelectPageUp", "cmdSelectPageDn", "cmdSelectHome", "cmdSelectEnd", "cmdSelectLineHome", "cmdSelectLineEnd",
    "cmdDeleteSelection", "cmdGoDocHome", "cmdGoDocEnd", "cmdGoWordNext", "cmdGoWordPrevious",
    "cmdCopyToClipboard", "cmdPasteFromClipboard", "cmdOverwriteChar", "cmdFindNext", "cmdFindPrevious",
    "cmdDuplicateLineNTimes", "cmdMoveLinesUp", "cmdMoveLinesDown", "cmdSplitLines", "cmdJoinLines",
    "cmdDeleteBlankLines", "cmdSelectSentence", "cmdSelectSentenceHome", "cmdSelectSentenceEnd",
    "cmdSelectScreenLineHome", "cmdSelectScreenLineEnd", "cmdGotoNextBookmark", "cmdGotoPrevBookmark",
    "cmdGotoNumberedBookmark", "cmdSelectAll", "cmdGoLine", "cmdCompressLines", "cmdFindAll", "cmdReplaceAll",
    "cmdCapitalize", "cmdLowerCase", "cmdUpperCase", "cmdInvertCase", "cmdCopyAndAppendToClipboard",
    "cmdDeleteDuplicateLines", "cmdSortAsc", "cmdSortDesc", "cmdSortNumericAsc", "cmdSortNumericDesc",
    "cmdSelectParagraph", "cmdBackspace", "cmdCutToClipboard", "cmdCutAndAppendToClipboard", "cmdClearClipboard",
    "cmdSmartPasteFromClipboard", "opt_SelectionModeOn", "opt_SelectionModeOff", "cmdClearSelection",
    "opt_ColumnModeOn", "opt_ColumnModeOff", "opt_InsertMode", "opt_OverwriteMode", "cmdColumnInsert",
    "cmdColumnDelete", "keyLeft", "keyRight", "keyUp", "keyDown", "keyPageUp", "keyPageDown", "keyEnd", "keyHome",
    "keyCtrlEnd", "keyCtrlHome", "var_int", "varIncrement", "varDecrement", "varIntToClipboard",
    "cmdStringToClipboard", "loop_x", "end_loop", "_exitLoop", "if_char_equal_to", "if_char_greater_than",
    "if_char_lesser_than", "if_char_is_number", "if_char_is_alpha", "if_char_is_lowercase", "if_char_is_uppercase",
    "if_end_of_line", "if_end_of_file", "if_found_string", "if_selection", "if_var_equal_to",
    "if_var_greater_than", "if_var_lesser_than", "end_if", "else_do", "_exitMacro", "cmdFindString",
    "cmdReplaceWith", "showInsertAscNumbersInColumns", "cmdTrimTrailingSpaces", "cmdSortUniqueAsc",
    "cmdSortUniqueDesc",};

// Stands for a line break inside a command's text, so that one command stays on one stored line.
// Reading turns it into CR LF, whichever kind of break the text had before.
constexpr char16_t kBreakMark = u'\u0008';

// A whole decimal number, a minus sign allowed; nothing else around it.
bool StrictInt(const QString& S, int& Value)
{
    // Eleven characters are enough for the longest int, "-2147483648"; toInt below still refuses
    // values out of range, such as 9999999999.
    if (S.isEmpty() || S.size() > 11) return false;
    for (qsizetype i = 0; i < S.size(); ++i) {
        // isDigit also accepts digits of other scripts, hence the limit to ASCII. This test also
        // stops "+5" and " 5", which toInt alone would take.
        if (!(S[i].isDigit() && S[i].unicode() < 128) && !(i == 0 && S[i] == u'-' && S.size() > 1)) return false;
    }
    bool ok = false;
    const int v = S.toInt(&ok);
    if (ok) Value = v;
    return ok;
}

bool AnsiHolds(const QString& Text)
{
    // The code page can hold the text only if the trip there and back leaves it unchanged.
    return AnsiCodePage::ToUnicode(AnsiCodePage::FromUnicode(Text)) == Text;
}

}  // namespace

// The leading mark alone decides the encoding; bytes without one are read in the ANSI code page,
// even if they happen to be UTF-8. CR LF, a lone CR and a lone LF each end a line, so files from
// other editors load too.
QStringList DecodeMacroText(const QByteArray& Bytes, TMacroFileEncoding& Encoding)
{
    QString text;
    if (Bytes.startsWith("\xEF\xBB\xBF")) {
        Encoding = TMacroFileEncoding::Utf8Bom;
        // The mark says the encoding; a U+FEFF after it is text, which a plain decode would drop too.
        QStringDecoder d(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        text = d(QByteArrayView(Bytes).sliced(3));
    } else if (Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF")) {
        const bool le = uchar(Bytes[0]) == 0xFF;
        Encoding = le ? TMacroFileEncoding::Utf16LE : TMacroFileEncoding::Utf16BE;
        // An odd last byte is dropped: 5 bytes are the mark, one character and a leftover.
        const qsizetype n = (Bytes.size() - 2) / 2;
        text.resize(n);
        for (qsizetype i = 0; i < n; ++i) {
            const uchar a = uchar(Bytes[2 + 2 * i]), b = uchar(Bytes[3 + 2 * i]);
            text[i] = QChar(le ? char16_t(a | (b << 8)) : char16_t(b | (a << 8)));
        }
    } else {
        Encoding = TMacroFileEncoding::Ansi;
        text = AnsiCodePage::ToUnicode(Bytes);
    }
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // Only text after the last line end makes another line. "a" CR LF therefore gives one line,
    // not two, and a list written by EncodeMacroText reads back without an extra empty line.
    if (start < text.size()) lines.append(text.mid(start));
    return lines;
}

// When the file cannot be opened, Lines and Encoding keep the caller's values.
bool ReadMacroTextFile(const QString& Path, QStringList& Lines, TMacroFileEncoding& Encoding)
{
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    Lines = DecodeMacroText(f.readAll(), Encoding);
    return true;
}

QByteArray EncodeMacroText(const QStringList& Lines, TMacroFileEncoding Encoding)
{
    QString text;
    for (const QString& l : Lines) text += l + QStringLiteral("\r\n");
    // Text that the code page would damage goes out as UTF-8 with a mark instead. Encoding is a
    // copy, so the caller's remembered value stays as it was and the next save decides again.
    if ((Encoding == TMacroFileEncoding::None || Encoding == TMacroFileEncoding::Ansi) && !AnsiHolds(text))
        Encoding = TMacroFileEncoding::Utf8Bom;
    switch (Encoding) {
    case TMacroFileEncoding::Utf8Bom: return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TMacroFileEncoding::Utf16LE:
    case TMacroFileEncoding::Utf16BE: {
        const bool le = Encoding == TMacroFileEncoding::Utf16LE;
        QByteArray b(le ? "\xFF\xFE" : "\xFE\xFF", 2);
        b.reserve(2 + text.size() * 2);
        for (QChar c : text) {
            const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
            b.append(le ? lo : hi);
            b.append(le ? hi : lo);
        }
        return b;
    }
    default: return AnsiCodePage::FromUnicode(text);
    }
}

// QSaveFile collects the bytes in a temporary file and replaces the target only in commit, so a
// failed write leaves the previous macro or list intact.
bool WriteMacroTextFile(const QString& Path, const QStringList& Lines, TMacroFileEncoding Encoding, QString* Error)
{
    QSaveFile f(Path);
    if (!f.open(QIODevice::WriteOnly) || f.write(EncodeMacroText(Lines, Encoding)) < 0 || !f.commit()) {
        if (Error) *Error = f.errorString();
        return false;
    }
    return true;
}

// The name becomes both a file name and a field of the list file. A slash could lead out of the
// macro folder, "|" parts the name from its shortcut, and a line break would split the list entry.
bool IsValidMacroName(const QString& Name)
{
    if (Name.isEmpty() || Name == u"." || Name == u"..") return false;
    for (QChar c : Name) {
        if (c == u'/' || c == u'\\' || c == u'|' || c.unicode() < 32 || c.unicode() == 127 || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString MacroStoredLine(TMacroCmd Cmd, int Count, const QString& Text)
{
    QString t = Text;
    // The pair goes first; otherwise CR LF would become two marks and read back as two breaks.
    t.replace(QStringLiteral("\r\n"), QString(QChar(kBreakMark)));
    // A lone line break would split the stored line; it is kept as a break mark too.
    t.replace(u'\n', QChar(kBreakMark));
    t.replace(u'\r', QChar(kBreakMark));
    return QString::number(int(Cmd)) + u' ' + QString::number(Count) + u' ' + t;
}

// False has two meanings: an empty line or a "//" comment is merely skipped, while a malformed
// line also sets Bad. Cmd, Count and Text change only on success. "5 3 abc" gives command 5, count
// 3 and text "abc".
bool ParseMacroStoredLine(const QString& Line, TMacroCmd& Cmd, int& Count, QString& Text, bool* Bad)
{
    if (Bad) *Bad = false;
    QString rest = Line;
    rest.replace(QChar(kBreakMark), QStringLiteral("\r\n"));
    if (rest.isEmpty() || rest.startsWith(QStringLiteral("//"))) return false;
    QString cmdPart = rest;
    int count = Count;
    const qsizetype blank = rest.indexOf(u' ');
    if (blank >= 0) {
        cmdPart = rest.left(blank);
        rest = rest.mid(blank + 1);
        const qsizetype blank2 = rest.indexOf(u' ');
        // The count is read only if a second blank follows it. "5 3 " has count 3 and an empty
        // text, but "5 3" has the text "3" and leaves Count at the caller's value. MacroStoredLine
        // writes that blank even when the text is empty.
        if (blank2 >= 0) {
            if (!StrictInt(rest.left(blank2), count)) {
                if (Bad) *Bad = true;
                return false;
            }
            rest = rest.mid(blank2 + 1);
        }
    }
    int code = -1;
    // Three dialog commands are refused here although they have names in the table, so a line
    // using one makes the whole macro fail to load.
    if (!StrictInt(cmdPart, code) || code < 0 || code >= kMacroCmdCount || code == showHtmlCSS ||
        code == showHtmlFormDlg || code == showHtmlFrameDlg) {
        if (Bad) *Bad = true;
        return false;
    }
    Cmd = TMacroCmd(code);
    Count = count;
    Text = rest;
    return true;
}

int FindBadMacroLine(const QStringList& Lines)
{
    for (int i = 0; i < Lines.size(); ++i) {
        TMacroCmd c;
        int n = 0;
        QString t;
        bool bad = false;
        ParseMacroStoredLine(Lines[i], c, n, t, &bad);
        if (bad) return i;
    }
    return -1;
}

QString MacroCmdName(int Index)
{
    return Index >= 0 && Index < kMacroCmdCount ? QString::fromLatin1(kCmdNames[Index]) : QString();
}

int MacroCmdFromName(const QString& Name)
{
    for (int i = 0; i < kMacroCmdCount; ++i) {
        if (Name.compare(QLatin1String(kCmdNames[i]), Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

// Entries that differ only in case compare as equal, and the stable sort keeps their order.
void SortMacroList(QStringList& List)
{
    QCollator col;
    col.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(List.begin(), List.end(), [&col](const QString& a, const QString& b) { return col.compare(a, b) < 0; });
}

// "Save|16467" gives the name "Save" and shortcut 16467. Without a bar the shortcut is 0 and
// HasShortCut false; "Save|x" also gives 0, but with HasShortCut true.
void SplitMacroListLine(const QString& Line, QString& Name, int& ShortCut, bool* HasShortCut)
{
    const qsizetype bar = Line.indexOf(u'|');
    Name = bar < 0 ? Line : Line.left(bar);
    ShortCut = 0;
    if (HasShortCut) *HasShortCut = bar >= 0;
    if (bar < 0) return;
    bool ok = false;
    const int v = Line.mid(bar + 1).trimmed().toInt(&ok);
    ShortCut = ok ? v : 0;
}

TMacroRecorder::TMacroRecorder(const QString& SavePath) : FSavePath(SavePath)
{
    if (!FSavePath.endsWith(u'/')) FSavePath += u'/';
    QDir().mkpath(FSavePath);
}

void TMacroRecorder::AddItem(TMacroCmd Cmd, int Count, const QString& Text)
{
    FItems.append(MacroStoredLine(Cmd, Count, Text));
}

// False does not mean the end of the items: a comment or empty line kept from a loaded file gives
// it too.
bool TMacroRecorder::ReadItem(int Index, TMacroCmd& Cmd, int& Count, QString& Text) const
{
    if (Index < 0 || Index >= FItems.size()) return false;
    return ParseMacroStoredLine(FItems[Index], Cmd, Count, Text);
}

void TMacroRecorder::Clear()
{
    FItems.clear();
    FMacroName.clear();
}

// The old macro is dropped first, so after any failure the recorder is empty. The new lines are
// taken only once the whole file has passed the check.
TMacroLoad TMacroRecorder::LoadMacro(const QString& Name)
{
    FItems.clear();
    FMacroName.clear();
    FBadLine = 0;
    if (!IsValidMacroName(Name)) return TMacroLoad::BadName;
    const QString path = MacroFilePath(Name);
    if (!QFileInfo(path).isFile()) return TMacroLoad::Missing;
    QStringList lines;
    TMacroFileEncoding enc = TMacroFileEncoding::None;
    if (!ReadMacroTextFile(path, lines, enc)) return TMacroLoad::Unreadable;
    const int bad = FindBadMacroLine(lines);
    if (bad >= 0) {
        // Counted from 1 for display; 0 means that no bad line was found.
        FBadLine = bad + 1;
        return TMacroLoad::BadLine;
    }
    FItems = lines;
    FEncoding = enc;
    FMacroName = Name;
    return TMacroLoad::Loaded;
}

// Writes in the encoding of the last macro loaded, which Clear does not reset. FMacroName changes
// only after a successful write.
bool TMacroRecorder::SaveMacro(const QString& Name)
{
    FLastError.clear();
    if (!IsValidMacroName(Name)) {
        FLastError = Name;
        return false;
    }
    QDir().mkpath(FSavePath);
    if (!WriteMacroTextFile(MacroFilePath(Name), FItems, FEncoding, &FLastError)) return false;
    FMacroName = Name;
    return true;
}

QStringList TMacroRecorder::GetMacroList()
{
    QStringList list;
    TMacroFileEncoding enc = TMacroFileEncoding::None;
    // If the list file cannot be read, the result is empty and the remembered encoding stays.
    if (ReadMacroTextFile(ListFilePath(), list, enc)) FListEncoding = enc;
    list.removeAll(QString());
    SortMacroList(list);
    return list;
}

// Sorts the caller's list in place, so its row order may change.
bool TMacroRecorder::SetMacroList(QStringList& List)
{
    FLastError.clear();
    SortMacroList(List);
    QDir().mkpath(FSavePath);
    return WriteMacroTextFile(ListFilePath(), List, FListEncoding, &FLastError);
}

// The result tells only whether the list was written, not whether the file was removed. The name
// must match in case, and only the first matching entry goes.
bool TMacroRecorder::DeleteMacro(const QString& Name)
{
    QStringList list = GetMacroList();
    if (IsValidMacroName(Name)) QFile::remove(MacroFilePath(Name));
    for (qsizetype i = 0; i < list.size(); ++i) {
        QString n;
        int sc = 0;
        SplitMacroListLine(list[i], n, sc);
        if (n == Name) {
            list.removeAt(i);
            break;
        }
    }
    return SetMacroList(list);
}

void TMacroRecorder::DeleteCurrentMacro()
{
    DeleteMacro(FMacroName);
    // Must come after the deletion, which still needs FMacroName.
    Clear();
}
