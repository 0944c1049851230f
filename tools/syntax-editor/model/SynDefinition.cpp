// The definition model of Tessaly: reader, writer and the value forms between documents and pages.
#include "SynDefinition.h"

#include "QvMemoControl/syntax/QvSyntax.h"
#include "platform/Exception.h"
#include "platform/IniText.h"
#include "tools/syntax-editor/model/SynFileForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

const QString kOptions = QStringLiteral("Options");
const QString kFoldOptions = QStringLiteral("FoldOptions");
const QString kBlock = QStringLiteral("Block");
const QString kFold = QStringLiteral("Fold");
const QString kMultiHighlight = QStringLiteral("MultiHighlight");
const QString kStandardExtensions = QStringLiteral("StandardExtensions");
const QString kLegacyFirstChar = QStringLiteral("OnlyLineCommentIfFirstChar");
// A value no stored line holds: tells an absent key from an empty one.
const QString kAbsent = QStringLiteral("\x01\x02");

struct RowDef {
    const char* Label;
    const char* Key;
    bool IsBool;
};

const RowDef kOptionRows[43] = {
    {"LineCommentA", "LineCommentA", false},
    {"LineCommentB", "LineCommentB", false},
    {"CommentStartA", "CommentStartA", false},
    {"CommentEndA", "CommentEndA", false},
    {"CommentStartB", "CommentStartB", false},
    {"CommentEndB", "CommentEndB", false},
    {"CommentDocA", "CommentDocA", false},
    {"CommentDocB", "CommentDocB", false},
    {"AllowNestedComments", "AllowNestedComments", true},
    {"OnlyLineCommentIfFirstCharA", "OnlyLineCommentIfFirstCharA", false},
    {"OnlyLineCommentIfFirstCharB", "OnlyLineCommentIfFirstCharB", false},
    {"Char", "Char", false},
    {"String", "String", false},
    {"String2", "String2", false},
    {"StringOnLine", "StringOnLine", true},
    {"VerbatimStringStart", "VerbatimStringStart", false},
    {"HexIdentifier", "HexIdentifier", false},
    {"Escape", "Escape", false},
    {"AllowEscapeOutsideString", "AllowEscapeOutsideString", true},
    {"Symbols", "Symbols", false},
    {"Numbers", "Numbers", false},
    {"CaseSensitive", "Case", true},
    {"TagsCaseSensitive", "CaseTags", true},
    {"HighlightUrl", "HighlightUrl", true},
    {"BlockEsc", "BlockEsc", false},
    {"CommentEsc", "CommentEsc", false},
    {"AutoCompleteTags", "AutoCompleteTags", true},
    {"AddProjectClassesToCompletion", "AddProjectClassesToCompletion", true},
    {"AutoCloseBraceStart", "AutoCloseBraceStart", false},
    {"AutoCloseBraceEnd", "AutoCloseBraceEnd", false},
    {"AutoCloseBlockStart", "AutoCloseBlockStart", false},
    {"AutoCloseBlockEnd", "AutoCloseBlockEnd", false},
    {"OnlyHighlightInBlock", "OnlyHighlightInBlock", true},
    {"EndOpenBlockAt", "EndOpenBlockAt", false},
    {"AutoCompleteCharA", "AutoCompleteCharA", false},
    {"AutoCompleteCharB", "AutoCompleteCharB", false},
    {"AutoCompleteCharC", "AutoCompleteCharC", false},
    {"AutoCompleteSort", "AutoCompleteSort", true},
    {"HintCharStart", "HintCharStart", false},
    {"HintCharEnd", "HintCharEnd", false},
    {"AllowHighlightBetweenTags", "AllowHighlightBetweenTags", true},
    {"HereDocSymbol", "HereDocSymbol", false},
    {"DigitSeparator", "DigitSeparator", false},
};

const RowDef kMultiRows[3] = {
    {"Syntax", "Syntax", false},
    {"File", "File", false},
    {"<%...%> syntax", "ASPLanguage", false},
};

const RowDef kFoldOptionRows[7] = {
    {"AllowedWordSymbols", "AllowedWordSymbols", false},
    {"Case", "Case", true},
    {"DefaultBegin", "DefaultBegin", false},
    {"DefaultEnd", "DefaultEnd", false},
    {"FoldLineComments", "FoldLineComments", true},
    {"FoldOnIndention", "FoldOnIndention", true},
    {"List_ClassSeparator", "List_ClassSeparator", false},
};

const char* const kBlockSuffixes[13] = {"_Name", "_OnLine", "_AsString", "_Start", "_End", "_FirstOnLine",
                                        "_OnlyAfter", "_HighlightKeywords", "_HighlightNumbers",
                                        "_HighlightSymbols", "_HighlightBlocks", "_HighlightStrings",
                                        "_HighlightChars"};
const char* const kFoldSuffixes[6] = {"_Id", "_Begin", "_End", "_Level", "_ListItem", "_Name"};

std::vector<TSynOptionRow> makeRows(const RowDef* defs, int count) {
    std::vector<TSynOptionRow> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.push_back({QLatin1String(defs[i].Label), QLatin1String(defs[i].Key), defs[i].IsBool, QString()});
    return rows;
}

QStringList sectionLines(TQvMemIniFile& ini, const QString& section) {
    TElWideStringList lines;
    ini.ReadSectionValues(section, lines);
    QStringList out;
    out.reserve(int(lines.Count()));
    for (std::int64_t i = 0; i < lines.Count(); ++i) out << lines.Get(i);
    return out;
}

QString keyOf(const QString& line) {
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? line : line.left(eq);
}

// The text behind the first "=" (the whole line without one).
QString valueOf(const QString& line) {
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? line : line.mid(eq + 1);
}

bool isOneOf(const QString& key, const std::vector<TSynOptionRow>& rows) {
    for (const TSynOptionRow& r : rows)
        if (key.compare(r.Key, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void setSection(TQvMemIniFile& ini, const QString& section, const QStringList& lines) {
    TElWideStringList list;
    for (const QString& l : lines) list.Add(l);
    ini.SetSection(section, list, false);
}

// Lines numbered 1, 2, ... in order; the main program reads [Comment] and [Sample] by number up to the first
// missing one.
QStringList numbered(const QStringList& lines) {
    QStringList out;
    out.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i) out << QString::number(i + 1) + u'=' + lines[i];
    return out;
}

QString boolText(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }

// The entry walk of [Block] and [Fold]: numbers whose key n + Suffix exists; one missing number is bridged, two
// end the list.
QList<int> walkEntries(TQvMemIniFile& ini, const QString& section, const QString& suffix) {
    QList<int> numbers;
    auto exists = [&](int n) { return ini.ReadString(section, QString::number(n) + suffix, kAbsent) != kAbsent; };
    for (int n = 1;; ++n) {
        if (!exists(n)) {
            if (!exists(n + 1)) break;
            ++n;
        }
        numbers << n;
    }
    return numbers;
}

// Splits the section's lines into those of the walked entries that the given suffixes do not name (per entry, as
// the text after the number) and the rest (lines of no walked entry). Known keys are read by the caller.
void splitEntryLines(const QStringList& lines, const QList<int>& numbers, const char* const* suffixes, int count,
                     std::vector<QStringList>& extras, QStringList& other) {
    extras.assign(numbers.size(), QStringList());
    QHash<QString, int> byNumber;
    for (int i = 0; i < numbers.size(); ++i) byNumber.insert(QString::number(numbers[i]), i);
    for (const QString& line : lines) {
        const QString key = keyOf(line);
        const qsizetype us = key.indexOf(u'_');
        const auto it = us > 0 ? byNumber.constFind(key.left(us)) : byNumber.constEnd();
        if (it == byNumber.constEnd()) {
            other << line;
            continue;
        }
        const QString suffix = key.mid(us);
        bool known = false;
        for (int s = 0; s < count && !known; ++s) known = suffix.compare(QLatin1String(suffixes[s]), Qt::CaseInsensitive) == 0;
        if (!known) extras[*it] << line.mid(us);
    }
}

}  // namespace

// ---- value forms ----

namespace SynValues {

QStringList SplitList(const QString& Value) {
    QStringList out;
    const qsizetype n = Value.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = Value[i];
        if (c == u'|' || c.unicode() <= 0x20) {
            ++i;
            continue;
        }
        QString item;
        if (c == u'"') {
            ++i;
            while (i < n) {
                if (Value[i] == u'"') {
                    if (i + 1 < n && Value[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += Value[i++];
            }
            // What follows a closing quote up to the next separator belongs to the entry.
            while (i < n && Value[i] != u'|' && Value[i].unicode() > 0x20) item += Value[i++];
        } else {
            while (i < n && Value[i] != u'|' && Value[i].unicode() > 0x20) item += Value[i++];
        }
        out << item;
    }
    return out;
}

QString JoinList(const QStringList& Items) {
    QStringList parts;
    parts.reserve(Items.size());
    for (const QString& item : Items) {
        bool quote = false;
        for (QChar c : item)
            if (c.unicode() <= 0x20 || c == u'|' || c == u'"') quote = true;
        if (quote) {
            QString q = item;
            q.replace(QLatin1String("\""), QLatin1String("\"\""));
            parts << u'"' + q + u'"';
        } else {
            parts << item;
        }
    }
    return parts.join(u'|');
}

bool ReadIntBool(TCustomIniFile& Ini, const QString& Section, const QString& Key, bool Default) {
    return Ini.ReadBool(Section, Key, Default);
}

bool ReadBlockBool(TCustomIniFile& Ini, const QString& Section, const QString& Key, bool Default) {
    const QString v = Ini.ReadString(Section, Key, QString()).trimmed();
    if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    return Ini.ReadBool(Section, Key, Default);
}

QString WriteCellBool(const QString& Cell) {
    return Cell.toLower() == QLatin1String("yes") ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace SynValues

QString TFoldObject::ItemText() const { return Fold_Id + u' ' + Fold_Begin + QStringLiteral(" ... ") + Fold_End; }

// ---- TSynDefinition ----

TSynDefinition::TSynDefinition()
    : SyntaxOptionTree(makeRows(kOptionRows, 43)),
      MultiHighlightTree(makeRows(kMultiRows, 3)),
      FoldOptionTree(makeRows(kFoldOptionRows, 7)) {
    ClearDefinition();
}

TSynDefinition::~TSynDefinition() = default;

void TSynDefinition::Notify() {
    if (OnChanged) OnChanged();
}

void TSynDefinition::SetDataFolder(const QString& Folder) {
    FDataFolder = QDir::cleanPath(Folder);
    FVerList = std::make_unique<TMemIniFileW>(FDataFolder + QStringLiteral("/Syntax/_list.ver"), 1200);
    FUserVerList = std::make_unique<TMemIniFileW>(UserFolder() + QStringLiteral("/_list.ver"), 1200);
}

QString TSynDefinition::UserFolder() const { return FDataFolder + QStringLiteral("/Syntax/User defined"); }

TMemIniFileW* TSynDefinition::VersionListFor(const QString& Folder) const {
    if (!FDataFolder.isEmpty() && FUserVerList && QDir::cleanPath(Folder) == UserFolder()) return FUserVerList.get();
    return FVerList.get();
}

QString TSynDefinition::GetActiveMenu() const {
    switch (ActivePage) {
    case pgKeywords: return QStringLiteral("Keywords");
    case pgTags: return QStringLiteral("Tags");
    case pgUserMenu: return QStringLiteral("UserMenu");
    case pgClassCompletion: return QStringLiteral("AutoComplete");
    case pgTagCompletion: return QStringLiteral("TagComplete");
    default: return QString();
    }
}

void TSynDefinition::SetModified() {
    FModified = true;
    StatusPane2 = QStringLiteral("Modified");
    Notify();
}

void TSynDefinition::AddDefaultInfoLines() {
    InfoMemo = {QStringLiteral("<b>Syntax:</b> "), QStringLiteral("<b>Author:</b> "),
                QStringLiteral("<b>Version:</b> "), QStringLiteral("<b>Date:</b> "), QString(),
                QStringLiteral("<b>Recommended colors:</b>")};
}

void TSynDefinition::ReadVersionInfo(const QString& Name) {
    TMemIniFileW* list = VersionListFor(QFileInfo(CurrentPath).absolutePath());
    txtAuthor = list ? list->ReadString(Name, QStringLiteral("Author"), QStringLiteral("<Name>")) : QStringLiteral("<Name>");
    txtDate = list ? list->ReadString(Name, QStringLiteral("VersionString"), QStringLiteral("2009-01-01"))
                   : QStringLiteral("2009-01-01");
    txtVersion = list ? list->ReadString(Name, QStringLiteral("Version"), QStringLiteral("1000")) : QStringLiteral("1000");
    // What was read is no change of the author page.
    FBase.Author = txtAuthor;
    FBase.Date = txtDate;
    FBase.Version = txtVersion;
}

namespace {
// A section header's place among the sections: its name (lower case) and, from the second of that name on, its
// count, so that the comments before a repeated section go back before that one and not before the first.
QString SectionPlace(const QString& Header, QHash<QString, int>& Seen) {
    const QString name = Header.mid(1, Header.size() - 2).trimmed().toLower();
    const int n = Seen[name]++;
    return n == 0 ? name : name + u'#' + QString::number(n);
}
}  // namespace

namespace {

QStringList DocumentLines(const TQvMemIniFile& Ini) {
    TElWideStringList lines;
    Ini.GetStrings(lines);
    QStringList out;
    for (std::int64_t i = 0; i < lines.Count(); ++i) out << lines.Get(i);
    return out;
}

QByteArray FileBytes(const QString& Path, bool* Exists = nullptr) {
    QFile f(Path);
    const bool open = f.open(QIODevice::ReadOnly);
    if (Exists) *Exists = open;
    return open ? f.readAll() : QByteArray();
}

QString CompanionOf(const QString& SyxPath) {
    const QFileInfo fi(SyxPath);
    return fi.path() + u'/' + fi.completeBaseName() + QStringLiteral(".ini");
}

// Whether lines hold a section of the old format (the converter reads nothing else): at least one of its
// headers, with a comment after it or not.
bool HasOldFormatSection(const QStringList& Lines) {
    static const char* const kHeaders[] = {"[options]", "[tags]", "[keywords]", "[autohint]", "[usermenu]",
                                           "[autocomplete]", "[tagcomplete]", "[beginsample]", "[endsample]", "[end]"};
    for (const QString& l : Lines) {
        const QString t = l.left(l.indexOf(u';')).trimmed();
        for (const char* h : kHeaders)
            if (t.compare(QLatin1String(h), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

bool IsDefaultVersion(const QString& Author, const QString& Date, const QString& Version) {
    return Author == QLatin1String("<Name>") && Version == QLatin1String("1000") &&
           (Date == QLatin1String("2009-01-01") || Date == QLatin1String("2010-01-01"));
}

}  // namespace

QString TSynDefinition::HeaderLine() const {
    QString h = QStringLiteral(";{");
    if (!MultiHighlightTree[0].Value.isEmpty()) h += u'$' + MultiHighlightTree[0].Value + u';';
    h += MultiHighlightTree[1].Value;
    if (!MultiHighlightTree[2].Value.isEmpty()) h += u'|' + MultiHighlightTree[2].Value;
    return h + u'}';
}

void TSynDefinition::ClearDefinition() {
    txtAuthor = QStringLiteral("<Name>");
    txtDate = QStringLiteral("2009-01-01");
    txtVersion = QStringLiteral("1000");
    lbFileExtensions.clear();
    txtDefaultExt.clear();
    InfoMemo.clear();
    for (auto* grid : {&SyntaxOptionTree, &MultiHighlightTree, &FoldOptionTree})
        for (TSynOptionRow& r : *grid) r.Value.clear();
    listExcludeMemo.clear();
    BlockNames.clear();
    FoldNames.clear();
    HintsList.clear();
    SampleMemo.clear();
    FOptionsOther.clear();
    FFoldOptionsOther.clear();
    FBlockOther.clear();
    FFoldOther.clear();
    // A new or next definition keeps nothing of this one's file: its comments, its bytes, what the disk held.
    FLeadComments.clear();
    FTailComments.clear();
    FSectionComments.clear();
    FBase = TBase();
    FDiskPath.clear();
    FSynSyx.reset();
    FSynIni.reset();
    FModified = false;
    StatusPane1 = QStringLiteral("Press \"New\" or \"Open\" a file to edit!");
    StatusPane2.clear();
    Notify();
}

void TSynDefinition::ReadOptions() {
    // Row 10 stands for the legacy key too: it shows the value the main program uses, the later of the two keys.
    QString firstChar = kAbsent;
    FOptionsOther.clear();
    for (const QString& line : sectionLines(*FSynSyx, kOptions)) {
        const QString key = keyOf(line);
        if (key.compare(kLegacyFirstChar, Qt::CaseInsensitive) == 0 ||
            key.compare(QLatin1String("OnlyLineCommentIfFirstCharA"), Qt::CaseInsensitive) == 0) {
            firstChar = valueOf(line);
        } else if (!isOneOf(key, SyntaxOptionTree)) {
            FOptionsOther << line;
        }
    }
    for (TSynOptionRow& r : SyntaxOptionTree) {
        if (r.IsBool) {
            // The cell is set either way ("No" for a false switch), so that a definition loaded over another
            // never keeps its "Yes".
            r.Value = SynValues::ReadIntBool(*FSynSyx, kOptions, r.Key, false) ? QStringLiteral("Yes") : QStringLiteral("No");
        } else if (r.Key == QLatin1String("OnlyLineCommentIfFirstCharA")) {
            r.Value = firstChar == kAbsent ? QString() : firstChar;
        } else {
            r.Value = FSynSyx->ReadString(kOptions, r.Key, QString());
        }
    }
}

void TSynDefinition::ReadFoldOptions() {
    FFoldOptionsOther.clear();
    for (const QString& line : sectionLines(*FSynSyx, kFoldOptions)) {
        const QString key = keyOf(line);
        if (!isOneOf(key, FoldOptionTree) && key.compare(QLatin1String("List_Exclude"), Qt::CaseInsensitive) != 0)
            FFoldOptionsOther << line;
    }
    // Without the section the main program folds neither line comments nor by indentation; with it, a missing
    // key of those two means true. The rows follow, so that the written section keeps the meaning.
    TElWideStringList sections;
    FSynSyx->ReadSections(sections);
    bool hasSection = false;
    for (std::int64_t i = 0; i < sections.Count() && !hasSection; ++i)
        hasSection = sections.Get(i).compare(kFoldOptions, Qt::CaseInsensitive) == 0;
    for (TSynOptionRow& r : FoldOptionTree) {
        if (r.IsBool) {
            const bool defaultTrue = hasSection && r.Key != QLatin1String("Case");
            r.Value = SynValues::ReadIntBool(*FSynSyx, kFoldOptions, r.Key, defaultTrue) ? QStringLiteral("Yes")
                                                                                         : QStringLiteral("No");
        } else {
            r.Value = FSynSyx->ReadString(kFoldOptions, r.Key, QString());
        }
    }
    listExcludeMemo = SynValues::SplitList(FSynSyx->ReadString(kFoldOptions, QStringLiteral("List_Exclude"), QString()));
}

void TSynDefinition::ReadBlocks() {
    BlockNames.clear();
    const QList<int> numbers = walkEntries(*FSynSyx, kBlock, QStringLiteral("_Name"));
    std::vector<QStringList> extras;
    splitEntryLines(sectionLines(*FSynSyx, kBlock), numbers, kBlockSuffixes, 13, extras, FBlockOther);
    for (int i = 0; i < numbers.size(); ++i) {
        const QString n = QString::number(numbers[i]);
        auto s = [&](const char* suffix) { return FSynSyx->ReadString(kBlock, n + QLatin1String(suffix), QString()); };
        auto b = [&](const char* suffix, bool def) {
            return SynValues::ReadBlockBool(*FSynSyx, kBlock, n + QLatin1String(suffix), def);
        };
        TBlockObject o;
        o.BlockName = s("_Name");
        o.BlockOnLine = b("_OnLine", false);
        o.BlockAsString = b("_AsString", false);
        o.BlockStart = s("_Start");
        o.BlockEnd = s("_End");
        o.FirstOnLine = b("_FirstOnLine", false);
        o.OnlyAfter = s("_OnlyAfter");
        o.HighlightKeywords = b("_HighlightKeywords", true);
        o.HighlightNumbers = b("_HighlightNumbers", true);
        o.HighlightSymbols = b("_HighlightSymbols", true);
        o.HighlightBlocks = b("_HighlightBlocks", true);
        o.HighlightStrings = b("_HighlightStrings", true);
        o.HighlightChars = b("_HighlightChars", true);
        o.ExtraKeys = extras[i];
        BlockNames.push_back(std::move(o));
    }
}

void TSynDefinition::ReadFolds() {
    FoldNames.clear();
    const QList<int> numbers = walkEntries(*FSynSyx, kFold, QStringLiteral("_Id"));
    std::vector<QStringList> extras;
    splitEntryLines(sectionLines(*FSynSyx, kFold), numbers, kFoldSuffixes, 6, extras, FFoldOther);
    for (int i = 0; i < numbers.size(); ++i) {
        const QString n = QString::number(numbers[i]);
        auto s = [&](const char* suffix) { return FSynSyx->ReadString(kFold, n + QLatin1String(suffix), QString()); };
        TFoldObject o;
        o.Fold_Id = s("_Id");
        o.Fold_Begin = s("_Begin");
        o.Fold_End = s("_End");
        o.Fold_Level = s("_Level");
        o.Fold_List_Item = s("_ListItem");
        o.Fold_Name = s("_Name");
        o.ExtraKeys = extras[i];
        FoldNames.push_back(std::move(o));
    }
}

TSynDefinition::TLoadResult TSynDefinition::LoadDefinition(const QString& FileName, const QString& RestorePath) {
    TLoadResult result;
    const bool exists = QFileInfo::exists(FileName);
    QByteArray syx;
    if (exists) {
        QFile f(FileName);
        if (!f.open(QIODevice::ReadOnly))
            throw ESynOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(FileName), f.errorString()),
                                QDir::toNativeSeparators(FileName), f.errorString());
        syx = f.readAll();
    }
    bool iniExists = false;
    const QByteArray ini = FileBytes(CompanionOf(FileName), &iniExists);
    // A crash copy is this program's own writing: read as it stands, never taken for the old format.
    bool converted = false;
    ReadFiles(FileName, exists ? &syx : nullptr, iniExists ? &ini : nullptr,
              RestorePath.isEmpty() ? TOldFormat::Convert : TOldFormat::ReadAsIs, converted);

    // 13. Version texts: after a crash reload the entry is the one of the real path, not of the crash copy's.
    const QString effective = RestorePath.isEmpty() ? FileName : RestorePath;
    const QString name = QFileInfo(effective).fileName().chopped(std::min<qsizetype>(4, QFileInfo(effective).fileName().size()));
    TMemIniFileW* list = VersionListFor(QFileInfo(effective).absolutePath());
    txtAuthor = list ? list->ReadString(name, QStringLiteral("Author"), QStringLiteral("<Name>")) : QStringLiteral("<Name>");
    txtDate = list ? list->ReadString(name, QStringLiteral("VersionString"), QStringLiteral("2010-01-01"))
                   : QStringLiteral("2010-01-01");
    txtVersion = list ? list->ReadString(name, QStringLiteral("Version"), QStringLiteral("1000")) : QStringLiteral("1000");

    // What a save compares with. A converted file has no form of its own to keep. A crash copy stands for the
    // definition's own files: it was written as a save to them would have been.
    if (converted || !exists) FBase = TBase();
    else RememberBase(syx, iniExists ? &ini : nullptr, CompanionOf(effective));
    // What the files held as read: a save over them first asks when another writer changed them since. A crash
    // copy is not the definition's file; the caller names what that held when the copy was made.
    if (RestorePath.isEmpty()) {
        FDiskPath = QFileInfo(FileName).absoluteFilePath();
        FDiskSyx = exists ? ContentMarkOfBytes(FileName, syx) : TFileContentMark();
        FDiskIni = iniExists ? ContentMarkOfBytes(CompanionOf(FileName), ini) : TFileContentMark();
    } else {
        FDiskPath.clear();
    }

    // 15.
    CurrentPath = effective;
    FModified = false;
    StatusPane2.clear();
    StatusPane1 = QFileInfo(effective).fileName();
    ActivePage = pgOptions;
    // 16. A converted file is saved in the current form when the user closes it. (A UTF-8 file is not marked: a
    // save keeps the file's own form, so there is nothing to save, and closing would ask every time.)
    if (converted) {
        FModified = true;
        StatusPane2 = QStringLiteral("Modified");
    }
    result.Converted = converted;  // 17: the caller shows the notice
    result.FileName = effective;   // 18: the caller adds it to the recent files
    Notify();
    return result;
}

bool TSynDefinition::ReadFiles(const QString& FileName, const QByteArray* Syx, const QByteArray* Ini, TOldFormat Old,
                               bool& Converted) {
    // 1. The encoding: a byte-order mark of UTF-16 or a file shorter than two bytes is the current format, as is
    // UTF-8 with its mark.
    const bool exists = Syx != nullptr;
    const QByteArray head = exists ? Syx->left(10) : QByteArray();
    const bool utf16 = exists && (head.size() < 2 || head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"));
    const bool utf8 = exists && !utf16 && head.startsWith("\xEF\xBB\xBF");
    Converted = false;
    // 3. The documents. The definition file's text without a mark is read as the main program reads it (UTF-8
    // when it is valid UTF-8, else the ANSI code page), so that both programs see the same characters; the
    // companion as the INI reading reads it.
    FSynSyx.reset();
    FSynIni.reset();
    const QStringList syxLines = exists ? TQvSyntax::DefinitionLines(*Syx) : QStringList();
    FSynSyx = std::make_unique<TQvMemIniFile>(QString());
    {
        TElWideStringList list;
        for (const QString& l : syxLines) list.Add(l);
        FSynSyx->SetStrings(list);
    }
    // The INI reading leaves comments out; a save that writes the file whole puts them back where they stood.
    FLeadComments.clear();
    FTailComments.clear();
    FSectionComments.clear();
    {
        QStringList pending;
        bool inSection = false;
        QHash<QString, int> seen;  // a section name met again (a second [Options]) is its own place
        for (qsizetype i = 0; i < syxLines.size(); ++i) {
            const QString& l = syxLines[i];
            if (i == 0 && l.startsWith(QLatin1String(";{"))) continue; // the header line, made anew by a save
            if (l.startsWith(u';')) {
                pending << l;
            } else if (l.startsWith(u'[') && l.endsWith(u']') && l.size() >= 2) {
                const QString place = SectionPlace(l, seen);
                if (!pending.isEmpty()) {
                    if (inSection) FSectionComments.append({place, pending});
                    else FLeadComments = pending;
                }
                pending.clear();
                inSection = true;
            }
        }
        if (inSection) FTailComments = pending;
        else FLeadComments += pending;
    }
    FSynSyx->Rename(FileName, false);
    FSynIni = std::make_unique<TQvMemIniFile>(QString());
    if (Ini) {
        TElWideStringList list;
        for (const QString& l : IniText::SplitLines(IniText::DecodeDetect(*Ini))) list.Add(l);
        FSynIni->SetStrings(list);
    }
    FSynIni->Rename(CompanionOf(FileName), false);

    // 4. Old format: an 8-bit file without the header line, unless it is plainly a current-format file (a
    // [StandardExtensions] section and no "[end]" line, which every old section needs).
    if (Old != TOldFormat::ReadAsIs && !utf16 && !utf8 && !head.startsWith(";{")) {
        bool current = false;
        if (exists) {
            bool hasExtensions = false, hasEnd = false;
            for (const QString& l : syxLines) {
                const QString t = l.trimmed();
                if (t.compare(QLatin1String("[StandardExtensions]"), Qt::CaseInsensitive) == 0) hasExtensions = true;
                else if (t.compare(QLatin1String("[end]"), Qt::CaseInsensitive) == 0) hasEnd = true;
            }
            current = hasExtensions && !hasEnd;
        }
        if (!current) {
            if (Old == TOldFormat::Refuse) return false;
            // Bytes with no section of the old format are no definition at all: converting them would open an
            // empty definition announced as converted.
            if (exists && !syxLines.isEmpty() && !HasOldFormatSection(syxLines))
                throw ESynUnreadable(QStringLiteral("The file \"%1\" cannot be read: it is no syntax definition.")
                                         .arg(QDir::toNativeSeparators(FileName)),
                                     QDir::toNativeSeparators(FileName), QString());
            FSynSyx->Clear();
            FSynIni->Clear();
            TQvSyntax::ConvertToNew(FileName, *FSynSyx, *FSynIni);
            Converted = true;
        }
    }

    ReadOptions();                // 5
    ReadFoldOptions();            // 6
    ReadBlocks();                 // 7
    ReadFolds();                  // 8
    for (TSynOptionRow& r : MultiHighlightTree)  // 9
        r.Value = FSynIni->ReadString(kMultiHighlight, r.Key, QString());
    InfoMemo.clear();             // 10
    for (const QString& line : sectionLines(*FSynIni, QStringLiteral("Comment"))) InfoMemo << valueOf(line);
    if (InfoMemo.size() <= 1) AddDefaultInfoLines();
    HintsList = sectionLines(*FSynIni, QStringLiteral("Hints"));  // 11
    if (HintsList.isEmpty()) {
        cboHintType = 1;
    } else {
        const QString key = keyOf(HintsList.first());
        cboHintType = key == QLatin1String("1") ? 0 : key == QLatin1String("2") ? 1 : 2;
    }
    SampleMemo.clear();           // 12
    for (const QString& line : sectionLines(*FSynIni, QStringLiteral("Sample"))) SampleMemo << valueOf(line);
    lbFileExtensions = SynValues::SplitList(FSynSyx->ReadString(kStandardExtensions, QStringLiteral("default"), QString()));  // 14
    // The documents as a save of the unchanged pages makes them: what a save compares with.
    PutPagesIntoDocuments();
    return true;
}

void TSynDefinition::PutPagesIntoDocuments() {
    FSynSyx->WriteString(kStandardExtensions, QStringLiteral("default"), SynValues::JoinList(lbFileExtensions));
    // 5 before 4: a [MultiHighlight] the companion lacks is made before [Comment] is replaced, so that it does
    // not end up between the replaced sections and the second save writes the same bytes as the first.
    for (const TSynOptionRow& r : MultiHighlightTree) FSynIni->WriteString(kMultiHighlight, r.Key, r.Value);
    setSection(*FSynIni, QStringLiteral("Comment"), numbered(InfoMemo));
    WriteOptions();  // 6
    WriteFoldOptions();
    WriteBlocks();
    WriteFolds();
    setSection(*FSynIni, QStringLiteral("Sample"), numbered(SampleMemo));  // 7
    setSection(*FSynIni, QStringLiteral("Hints"), HintsList);
}

void TSynDefinition::RememberBase(const QByteArray& Syx, const QByteArray* Ini, const QString& IniPath) {
    FBase = TBase();
    FBase.Known = true;
    FBase.Syx = Syx;
    FBase.IniPath = IniPath;
    FBase.IniExists = Ini != nullptr;
    if (Ini) FBase.Ini = *Ini;
    FBase.SyxLines = DocumentLines(*FSynSyx);
    FBase.IniLines = DocumentLines(*FSynIni);
    FBase.Header = HeaderLine();
    FBase.Author = txtAuthor;
    FBase.Date = txtDate;
    FBase.Version = txtVersion;
    FBase.Extensions = SynValues::JoinList(lbFileExtensions);
}

void TSynDefinition::WriteOptions() {
    QStringList lines;
    for (const TSynOptionRow& r : SyntaxOptionTree) {
        if (r.IsBool) lines << r.Key + u'=' + SynValues::WriteCellBool(r.Value);
        else if (!r.Value.isEmpty()) lines << r.Key + u'=' + r.Value;
    }
    setSection(*FSynSyx, kOptions, lines + FOptionsOther);
}

void TSynDefinition::WriteFoldOptions() {
    QStringList lines;
    auto text = [&](int row) {
        if (!FoldOptionTree[row].Value.isEmpty()) lines << FoldOptionTree[row].Key + u'=' + FoldOptionTree[row].Value;
    };
    auto flag = [&](int row) { lines << FoldOptionTree[row].Key + u'=' + SynValues::WriteCellBool(FoldOptionTree[row].Value); };
    text(0);
    flag(1);
    text(2);
    text(3);
    flag(4);
    flag(5);
    text(6);
    lines << QStringLiteral("List_Exclude=") + listExcludeMemo.join(u'|');
    setSection(*FSynSyx, kFoldOptions, lines + FFoldOptionsOther);
}

void TSynDefinition::WriteBlocks() {
    QStringList lines;
    for (size_t i = 0; i < BlockNames.size(); ++i) {
        const TBlockObject& o = BlockNames[i];
        const QString n = QString::number(i + 1);
        lines << n + QStringLiteral("_Name=") + o.BlockName << n + QStringLiteral("_OnLine=") + boolText(o.BlockOnLine)
              << n + QStringLiteral("_AsString=") + boolText(o.BlockAsString) << n + QStringLiteral("_Start=") + o.BlockStart
              << n + QStringLiteral("_End=") + o.BlockEnd << n + QStringLiteral("_FirstOnLine=") + boolText(o.FirstOnLine)
              << n + QStringLiteral("_OnlyAfter=") + o.OnlyAfter
              << n + QStringLiteral("_HighlightKeywords=") + boolText(o.HighlightKeywords)
              << n + QStringLiteral("_HighlightNumbers=") + boolText(o.HighlightNumbers)
              << n + QStringLiteral("_HighlightSymbols=") + boolText(o.HighlightSymbols)
              << n + QStringLiteral("_HighlightBlocks=") + boolText(o.HighlightBlocks)
              << n + QStringLiteral("_HighlightStrings=") + boolText(o.HighlightStrings)
              << n + QStringLiteral("_HighlightChars=") + boolText(o.HighlightChars);
        for (const QString& extra : o.ExtraKeys) lines << n + extra;
    }
    lines += FBlockOther;
    if (lines.isEmpty()) FSynSyx->EraseSection(kBlock);
    else setSection(*FSynSyx, kBlock, lines);
}

void TSynDefinition::WriteFolds() {
    QStringList lines;
    for (size_t i = 0; i < FoldNames.size(); ++i) {
        const TFoldObject& o = FoldNames[i];
        const QString n = QString::number(i + 1);
        lines << n + QStringLiteral("_Id=") + o.Fold_Id << n + QStringLiteral("_Begin=") + o.Fold_Begin
              << n + QStringLiteral("_End=") + o.Fold_End << n + QStringLiteral("_Level=") + o.Fold_Level
              << n + QStringLiteral("_ListItem=") + o.Fold_List_Item << n + QStringLiteral("_Name=") + o.Fold_Name;
        for (const QString& extra : o.ExtraKeys) lines << n + extra;
    }
    lines += FFoldOther;
    if (lines.isEmpty()) FSynSyx->EraseSection(kFold);
    else setSection(*FSynSyx, kFold, lines);
}

QByteArray TSynDefinition::WholeDefinition(const QString& Header) const {
    TElWideStringList lines;
    FSynSyx->GetStrings(lines);
    // The file's own comments go back where they stood: after the header, before their section's header (after
    // the blank line that ends the section before it), at the end.
    QStringList out{Header};
    if (FLeadComments.isEmpty()) out << QString();
    else out << FLeadComments;
    QList<QPair<QString, QStringList>> left = FSectionComments;
    QHash<QString, int> seen;
    for (std::int64_t i = 0; i < lines.Count(); ++i) {
        const QString l = lines.Get(i);
        if (l.startsWith(u'[') && l.endsWith(u']')) {
            const QString name = SectionPlace(l, seen);
            for (qsizetype k = 0; k < left.size(); ++k)
                if (left[k].first == name) {
                    out << left[k].second;
                    left.removeAt(k);
                    break;
                }
        }
        out << l;
    }
    // Comments of a section that is gone, and those that ended the file.
    for (const auto& c : left) out << c.second;
    out << FTailComments;
    const QString text = out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    return QByteArray("\xFF\xFE", 2) + IniText::Encode(1200, text);
}

bool TSynDefinition::ReadsBackAs(const QString& FileName, const QByteArray& Syx, const std::optional<QByteArray>& Ini,
                                 const QStringList& SyxLines, const QStringList& IniLines, const QString& Header) const {
    TSynDefinition probe;
    bool converted = false;
    try {
        if (!probe.ReadFiles(FileName, &Syx, Ini ? &*Ini : nullptr, TOldFormat::Refuse, converted)) return false;
    } catch (const Exception&) {
        return false;
    }
    return probe.HeaderLine() == Header && SynFile::SameDocument(DocumentLines(*probe.FSynSyx), SyxLines) &&
           SynFile::SameDocument(DocumentLines(*probe.FSynIni), IniLines);
}

void TSynDefinition::RememberDisk(const QString& SyxPath, const TFileContentMark& Syx, const TFileContentMark& Ini) {
    FDiskPath = QFileInfo(SyxPath).absoluteFilePath();
    FDiskSyx = Syx;
    FDiskIni = Ini;
}

bool TSynDefinition::ChangedOnDisk(const QString& FileName) const {
    if (FDiskPath.isEmpty() || QFileInfo(FileName).absoluteFilePath() != FDiskPath) return false;
    return ContentChangedSince(FDiskSyx, FileName) || ContentChangedSince(FDiskIni, CompanionOf(FileName));
}

bool TSynDefinition::SaveDefinition(const QString& FileName, bool CrashCopy) {
    if (!HasDefinition()) return false;
    const QFileInfo target(FileName);
    const QString iniPath = CompanionOf(FileName);
    // 2. The documents belong to the target from now on, even when a later step fails (a crash copy leaves them).
    if (!CrashCopy) {
        FSynSyx->Rename(FileName, false);
        FSynIni->Rename(iniPath, false);
    }
    const QString extensions = SynValues::JoinList(lbFileExtensions);  // 3
    PutPagesIntoDocuments();                                           // 4 to 7
    const QString header = HeaderLine();
    const QStringList syxLines = DocumentLines(*FSynSyx), iniLines = DocumentLines(*FSynIni);

    // 8, 9, 11. What the files become. A definition read from its files is written as those files with the pages'
    // changes alone, in their own encoding, mark and line breaks, comments and order; a crash copy is written as
    // a save to the definition's own files would be, so that saving the restored definition later patches the
    // original in the same way. Whatever is written must read back as the definition being saved; where a patch
    // does not (lines the reading would take otherwise), that file is written whole.
    std::optional<QByteArray> syxPatched, iniPatched;
    if (FBase.Known && !FBase.Syx.isEmpty()) {
        SynFile::TForm form;
        const QStringList file = SynFile::LinesOf(FBase.Syx, SynFile::TReader::Definition, &form);
        syxPatched = SynFile::BytesOf(form, SynFile::Patched(file, FBase.SyxLines, syxLines, FBase.Header, header));
    }
    const QByteArray syxWhole = WholeDefinition(header);
    TElWideStringList iniList;
    FSynIni->GetStrings(iniList);
    const QByteArray iniWhole = QByteArray("\xFF\xFE", 2) + IniText::Encode(1200, iniList.Text());
    // The companion: patched when there was one; none when there was none, nothing changed on its pages and it
    // stays where it was; else whole.
    bool iniNone = false;
    if (FBase.Known && FBase.IniExists) {
        SynFile::TForm form;
        const QStringList file = SynFile::LinesOf(FBase.Ini, SynFile::TReader::Companion, &form);
        iniPatched = SynFile::BytesOf(form, SynFile::Patched(file, FBase.IniLines, iniLines, QString(), QString()));
    } else if (FBase.Known && SynFile::SameDocument(iniLines, FBase.IniLines) &&
               (CrashCopy || QFileInfo(iniPath).absoluteFilePath() == QFileInfo(FBase.IniPath).absoluteFilePath())) {
        iniNone = true;
    }
    struct TChoice {
        QByteArray Syx;
        std::optional<QByteArray> Ini;
    };
    // A companion whose document the pages left as it was is kept byte for byte (its breaks and mark as well).
    const bool iniKept = !CrashCopy && FBase.Known && FBase.IniExists && SynFile::SameDocument(iniLines, FBase.IniLines) &&
                         QFileInfo(iniPath).absoluteFilePath() == QFileInfo(FBase.IniPath).absoluteFilePath();
    const std::optional<QByteArray> iniFirst =
        iniNone ? std::nullopt : std::optional<QByteArray>(iniKept ? FBase.Ini : iniPatched ? *iniPatched : iniWhole);
    QList<TChoice> choices;
    if (syxPatched) choices.append({*syxPatched, iniFirst});
    choices.append({syxWhole, iniFirst});
    if (iniPatched || iniNone) {
        if (syxPatched) choices.append({*syxPatched, iniWhole});
        choices.append({syxWhole, iniWhole});
    }
    TChoice chosen = choices.last();
    for (const TChoice& c : choices)
        if (ReadsBackAs(FileName, c.Syx, c.Ini, syxLines, iniLines, header)) {
            chosen = c;
            break;
        }
    // Written only where the bytes differ from what the file holds.
    auto put = [&](const QString& Path, const QByteArray& Bytes) {
        bool exists = false;
        if (!CrashCopy && FileBytes(Path, &exists) == Bytes && exists) return;
        try {
            QvIniDetail::SaveFileAtomic(Path, Bytes);
        } catch (const EFCreateError& e) {
            // The system's reason follows the file's name in the message.
            const QString prefix = QStringLiteral("Cannot create file \"%1\". ").arg(Path);
            const QString reason = e.Message().startsWith(prefix) ? e.Message().mid(prefix.size()) : e.Message();
            throw ESynCreateError(e.Message(), QDir::toNativeSeparators(Path), reason);
        }
    };
    put(FileName, chosen.Syx);
    if (chosen.Ini) put(iniPath, *chosen.Ini);
    else if (CrashCopy) QFile::remove(iniPath);  // an older copy's companion must not come back with this one
    if (CrashCopy) return true;  // 10

    // 12. The version entry, in the list of the target's folder: when the author page changed it, or the list
    // has none and the texts are not the placeholders a missing entry reads as.
    if (TMemIniFileW* list = VersionListFor(target.absolutePath())) {
        const QString name = target.fileName().chopped(std::min<qsizetype>(4, target.fileName().size()));
        const bool has = list->SectionExists(name);
        const bool changed = !FBase.Known || txtAuthor != FBase.Author || txtDate != FBase.Date ||
                             txtVersion != FBase.Version || extensions != FBase.Extensions;
        const bool differs =
            list->ReadString(name, QStringLiteral("Author"), QString()) != txtAuthor ||
            list->ReadString(name, QStringLiteral("VersionString"), QString()) != txtDate ||
            list->ReadString(name, QStringLiteral("Version"), QString()) != txtVersion ||
            list->ReadString(name, QStringLiteral("Extensions"), QString()) != extensions + u'|';
        if (has ? changed && differs : !IsDefaultVersion(txtAuthor, txtDate, txtVersion)) {
            list->WriteString(name, QStringLiteral("Author"), txtAuthor);
            list->WriteString(name, QStringLiteral("VersionString"), txtDate);
            list->WriteString(name, QStringLiteral("Version"), txtVersion);
            list->WriteString(name, QStringLiteral("Extensions"), extensions + u'|');
            list->UpdateFile();
        }
    }
    RememberBase(chosen.Syx, chosen.Ini ? &*chosen.Ini : nullptr, iniPath);
    RememberDisk(FileName, ContentMarkOf(FileName), ContentMarkOf(iniPath));
    FModified = false;  // 13
    StatusPane2 = QStringLiteral("Saved!");
    StatusPane1 = target.fileName();
    Notify();
    return true;
}
