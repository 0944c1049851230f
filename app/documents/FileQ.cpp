// The per-file state store and its XML file.
#include "FileQ.h"

#include "FileInfoXml.h"

#include "DocumentMemo.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "common/MemIni.h"

#include <QDateTime>
#include <QTimeZone>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <cmath>

// Remembers editor state per file (cursor, folds, bookmarks, encoding, highlighting) in a list
// that runs from the most to the least recently stored file. AddFiledata takes a document's state
// in and brings its entry to the front, GetFileData puts a stored state back into a document, and
// the smaller getters answer single questions by path. The constructor loads the list, and
// SaveFile writes it after merging in what another run saved. That merge relies on the file date
// noted at loads and saves, and on modified entries forming an unbroken block at the front.
std::uint32_t DosFileDate(const QString& Path) {
    const QFileInfo fi(Path);
    if (!fi.exists()) return 0;
    const QDateTime t = fi.lastModified();
    const int y = t.date().year();
    // The year has seven bits counted from 1980, so 2107 is the last that fits. Years outside give
    // 0, the same as a missing file.
    if (y < 1980 || y > 2107) return 0;
    // Seconds are halved to fit five bits: 20 and 21 both store 10, so the value has a resolution
    // of two seconds.
    return std::uint32_t(y - 1980) << 25 | std::uint32_t(t.date().month()) << 21 | std::uint32_t(t.date().day()) << 16 |
           std::uint32_t(t.time().hour()) << 11 | std::uint32_t(t.time().minute()) << 5 | std::uint32_t(t.time().second() / 2);
}

// Counts days in UTC, so a change of time zone or daylight saving does not alter the result. The
// start of 1970 is 25569, and noon of the following day is 25570.5.
TDateTime FileTimeUtc(const QString& Path) {
    const QFileInfo fi(Path);
    if (!fi.exists()) return 0;
    const QDateTime t = fi.lastModified();
    return t.isValid() ? t.toMSecsSinceEpoch() / 86400000.0 + 25569.0 : 0;
}

namespace {

// Appends to the five strings, so they must come in empty; the results are in them, not in the
// return value. Bookmarks and line marks are collected even when folding is off.
QString StateLines(TQvDocumentMemo* Memo, bool Folds, QString& SelFold, QString& Fold, QString& Region, QString& Bookmark,
                   QString& Linemark) {
    TQvMemoStrings& store = *Memo->Lines();
    const bool folding = Folds && Memo->AllowNodes();
    // Flags are read from the row; only a row with its attribute object can hold a bookmark (asking a row
    // for its object would make one for every row of a highlighted text).
    for (int i = 0; i < int(store.Count()); ++i) {
        const auto flag = [&](int bit) { return store.RowFlag(i, bit); };
        if (folding) {
            // A head writes its row and closed state, and the end row completes the item: a closed
            // fold from row 3 to row 7 becomes "3:1:7|".
            if (flag(abSelNodeHead)) SelFold += QString::number(i) + (flag(abSelNodeClosed) ? QStringLiteral(":1:") : QStringLiteral(":0:"));
            if (flag(abSelNodeEnd)) SelFold += QString::number(i) + u'|';
            // Only closed nodes on visible rows are noted; one hidden inside another closed node
            // is left out.
            if (!flag(abHidden) && flag(abNodeHead) && flag(abNodeClosed)) Fold += QString::number(i) + u'|';
            if (!flag(abHidden) && flag(abRgn_Begin) && flag(abRgn_Closed)) Region += QString::number(i) + u'|';
        }
        if (store.HasAttributeObject(i))
            if (const TAttribute* a = store.GetLineAttribute(i); a->Bookmark >= 0)
                Bookmark += QStringLiteral("%1=%2:%3|").arg(i).arg(int(a->Bookmark)).arg(a->BookmarkOffset);
        if (flag(abLinemark)) Linemark += QString::number(i) + u'|';
    }
    return QString();
}

}  // namespace

// A load that throws a std::exception is reported and leaves a usable store with the entries read
// so far. Loading does not trim: the limit takes effect in AddFiledata, SetMaxIndex and SaveFile.
TFileQue::TFileQue(const QString& DataFolder, const std::function<void(const QString&)>& ShowError)
    : FDataFolder(DataFolder) {
    ReLoadHighlightedExpressions();
    FMaxIndex = 100;
    try {
        LoadDataFile();
    } catch (const std::exception& e) {
        if (ShowError) ShowError(QString::fromUtf8(e.what()));
    }
}

TFileQue::~TFileQue() = default;

QString TFileQue::DataFileName() const { return FDataFolder + QStringLiteral("/Data/FileInfo.xml"); }

// Replaces the option store that GetFileData reads for each expression.
void TFileQue::ReLoadHighlightedExpressions() {
    FIniExp = std::make_unique<TMemIniFileW>(FDataFolder + QStringLiteral("/Data/HighlightedExpressions.ini"), 1200);
}

// The list must be empty before the load, or LoadDataFile would merge and keep the entries in
// memory over those of the file. State not yet saved is dropped.
void TFileQue::ReLoadDataFile() {
    FInfoList.clear();
    LoadDataFile();
}

// Names that differ only in case share one entry. With duplicates the first match wins, which is
// the most recent one.
int TFileQue::IndexOf(const QString& Path) const {
    for (std::size_t i = 0; i < FInfoList.size(); ++i)
        if (FInfoList[i]->LocalFile.compare(Path, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

// The list owns the entry: the pointer survives a reordering, but not a trim, a reload or a merge
// that drops the entry.
TFileInfo* TFileQue::Find(const QString& Path) const {
    const int i = IndexOf(Path);
    return i < 0 ? nullptr : FInfoList[std::size_t(i)].get();
}

// Drops entries from the back, the least recently stored. A negative limit counts as 0 and empties
// the list.
void TFileQue::Trim(int Max) {
    while (int(FInfoList.size()) > std::max(0, Max)) FInfoList.pop_back();
}

void TFileQue::SetMaxIndex(int Value) {
    FMaxIndex = Value;
    Trim(Value);
}

void TFileQue::AddFiledata(QObject* Control) {
    auto* memo = qobject_cast<TQvDocumentMemo*>(Control);
    if (!memo || !memo->CanSaveFileInfo() || !QFileInfo(memo->FilePath()).isFile()) return;
    if (IndexOf(memo->FilePath()) < 0) {
        // SetFileData fills only entries that exist, so a new file first gets an empty one.
        // Trimming comes last, when the entry is at the front and the oldest ones go instead.
        auto info = std::make_unique<TFileInfo>();
        info->LocalFile = memo->FilePath();
        FInfoList.insert(FInfoList.begin(), std::move(info));
    }
    SetFileData(memo->FilePath(), memo);
    Trim(FMaxIndex);
}

// Does nothing for a path without an entry. With their options off, word wrap and read-only are
// reset to false and the window settings to -1, while cursor, encoding, folds, bookmarks and
// margin keep what was stored before.
void TFileQue::SetFileData(const QString& Path, TQvDocumentMemo* Memo) {
    const int index = IndexOf(Path);
    if (index < 0 || !Memo) return;
    TFileInfo& e = *FInfoList[std::size_t(index)];
    if (!Memo->BinaryMode()) {
        e.Wordwrap = StoreWordwrap && Memo->WordWrap();
        // The properties the main window sets when a separate window gives the document back.
        const QVariant ruler = Memo->property("qvWindowRuler"), breaks = Memo->property("qvWindowLineBreaks");
        e.WindowRuler = StoreWordwrap && ruler.isValid() ? int(ruler.toBool()) : -1;
        e.WindowLineBreaks = StoreWordwrap && breaks.isValid() ? int(breaks.toBool()) : -1;
        e.ReadOnly = StoreReadOnly && Memo->ReadOnly();
        if (StoreCursor) {
            e.CurX = Memo->OpenCurX() > 0 ? Memo->OpenCurX() : Memo->CurX();
            e.CurY = Memo->OpenCurY() > 0 ? Memo->OpenCurY() : Memo->CurY();
            e.TopLine = Memo->TopLine();
            e.SelStart = QPoint(Memo->SelStartX(), Memo->SelStartY());
            e.SelEnd = QPoint(Memo->SelEndX(), Memo->SelEndY());
        }
        if (StoreEncoding) {
            e.Enc = int(Memo->Lines()->CodePage());
            e.EncXML = Memo->CodePageXML();
            e.BOM = Memo->UseBOM();
        }
        if (StoreFoldState || StoreBookmarks) {
            QString sel, fold, region, bookmark, linemark;
            // One pass over the rows serves both options; the results are then stored only for the
            // option that is on.
            StateLines(Memo, true, sel, fold, region, bookmark, linemark);
            if (StoreFoldState) {
                e.SelFoldLines = sel;
                e.FoldLines = fold;
                e.RegionLines = region;
            }
            if (StoreBookmarks) {
                e.BookmarkLines = bookmark;
                e.LinemarkLines = linemark;
            }
        }
        if (StoreRightMargin) e.RightMargin = Memo->RightMargin();
    }
    // 0 is no hex view, 1 a hex view, 2 a hex view of a file opened as binary. It stands outside
    // the BinaryMode test, so binary documents store it too.
    if (StoreHexView) e.HexView = Memo->HexView() ? (Memo->IsOpenedAsBinaryFile() ? 2 : 1) : 0;
    // Without a syntax style, "Text" is stored as PlainTextCaption, which keeps plain text apart
    // from the empty string of an undetermined highlighter.
    if (StoreHighlighter) {
        // The definition made in code for old-format definition files follows the extension, not a name.
        if (Memo->SyntaxStyles() && Memo->SyntaxStyles()->SyntaxName == QStringLiteral("SynFile")) e.Highlighter.clear();
        else if (Memo->SyntaxStyles()) e.Highlighter = Memo->FSyntaxType;
        else if (Memo->FSyntaxType == QStringLiteral("Text")) e.Highlighter = PlainTextCaption;
        else e.Highlighter.clear();
    }
    if (StoreHighlightedExpressions) e.HighlightedExpressions = Memo->HighlightExpressionList().join(QStringLiteral("#|#"));
    if (QFileInfo::exists(Memo->FilePath())) e.DateTime = FileTimeUtc(Memo->FilePath());
    e.LocalRemoteID = 0;
    e.RemoteFile = Memo->ServerPath();
    e.LocalFile = Memo->FilePath();
    // Marks the entry as this run's own, so that a merge in SaveFile keeps it over the file's
    // version.
    e.Modified = true;
    // Moving the entry to the front keeps the modified entries together there; SaveFile stops
    // counting at the first unmodified one. The pointer is taken out before the erase, which would
    // otherwise delete the entry.
    if (index != 0) {
        auto moved = std::move(FInfoList[std::size_t(index)]);
        FInfoList.erase(FInfoList.begin() + index);
        FInfoList.insert(FInfoList.begin(), std::move(moved));
    }
}

void TFileQue::GetFileData(QObject* Control) {
    auto* memo = qobject_cast<TQvDocumentMemo*>(Control);
    if (!memo) return;
    TFileInfo* e = Find(memo->FilePath());
    // A document with a server path may have another local name than last time, so the entry is
    // also looked up by that path.
    if (!e && !memo->ServerPath().isEmpty()) {
        const QString local = GetLocalPath(memo->ServerPath());
        if (!local.isEmpty()) e = Find(local);
    }
    if (!e) return;
    const TDateTime now = FileTimeUtc(memo->FilePath());
    // The tolerance of 0.00005 days is about 4.3 seconds. An unknown stored time or a missing file
    // counts as changed, and fold rows are then not restored, as they may no longer fit the text.
    const bool changed = std::isnan(e->DateTime) || std::fabs(e->DateTime - now) > 0.00005 || now == 0;
    memo->FLocalRemoteID = 0;
    if (memo->ServerPath().isEmpty()) memo->SetServerPath(e->RemoteFile);
    if (StoreReadOnly) memo->SetReadOnly(e->ReadOnly);
    if (StoreFoldState && !changed) {
        memo->SetSelFoldLines(e->SelFoldLines);
        memo->SetFoldLines(e->FoldLines);
        memo->SetRegionLines(e->RegionLines);
    }
    if (StoreBookmarks) {
        memo->SetBookmarkLines(e->BookmarkLines);
        memo->SetLinemarkLines(e->LinemarkLines);
    }
    if (StoreWordwrap) {
        memo->SetWordWrapField(e->Wordwrap);
        // -1 leaves the property unset, and SetFileData turns an unset property back into -1, so
        // "never set" survives the round trip.
        if (e->WindowRuler >= 0) memo->setProperty("qvWindowRuler", e->WindowRuler > 0);
        if (e->WindowLineBreaks >= 0) memo->setProperty("qvWindowLineBreaks", e->WindowLineBreaks > 0);
    }
    if (StoreRightMargin && e->RightMargin > -10) memo->SetRightMargin(e->RightMargin);
    if (StoreCursor) {
        const int count = int(memo->Lines()->Count());
        // Rows count from 0: with 10 lines, row 9 passes and row 10 does not. The test precedes
        // the setters, so cursor, top line and selection are restored together or not at all.
        if (e->CurY >= count || e->TopLine >= count || e->SelStart.y() >= count || e->SelEnd.y() >= count) return;
        memo->SetOpenCursor(e->CurX, e->CurY);
        memo->SetTopLine(e->TopLine);
        memo->SetOpenSelStart(TFullPos{e->SelStart.x(), e->SelStart.y()});
        memo->SetOpenSelEnd(TFullPos{e->SelEnd.x(), e->SelEnd.y()});
    }
    if (StoreHighlighter) memo->SetOpenHighlighter(e->Highlighter);
    if (StoreHighlightedExpressions) {
        // The active set is rebuilt with each text's options from the option store, so a regular expression
        // or its colours come back as they were set.
        memo->ClearHighlightExpressions();
        // Splitting an empty string would give one empty expression, so that case gets an empty
        // list.
        const QStringList expressions =
            e->HighlightedExpressions.isEmpty() ? QStringList() : e->HighlightedExpressions.split(QStringLiteral("#|#"));
        for (const QString& x : expressions)
            memo->AddHighlightExpression(x, FIniExp->ReadBool(x, QStringLiteral("MatchCase"), false),
                                         FIniExp->ReadBool(x, QStringLiteral("MatchWholeWord"), false),
                                         FIniExp->ReadBool(x, QStringLiteral("MatchRegEx"), false),
                                         TColor(FIniExp->ReadInteger(x, QStringLiteral("BackgroundColor"), 128)),
                                         TColor(FIniExp->ReadInteger(x, QStringLiteral("TextColor"), 16777215)));
    }
}

// Only an incoming code page of 50001 is replaced. With any other value, the option off or no
// entry, all three values stay as the caller set them.
void TFileQue::GetEncoding(const QString& LocalPath, const QString&, int& CodePage, bool& Bom, int& CodePageXML) const {
    if (CodePage != 50001 || !StoreEncoding) return;
    const TFileInfo* e = Find(LocalPath);
    if (!e) return;
    CodePage = e->Enc;
    CodePageXML = e->EncXML;
    Bom = e->BOM;
}

void TFileQue::GetHexView(const QString& Path, int& Value) const {
    const TFileInfo* e = StoreHexView ? Find(Path) : nullptr;
    Value = e ? e->HexView : 0;
}

QString TFileQue::GetHighlighter(const QString& Path) const {
    const TFileInfo* e = StoreHighlighter ? Find(Path) : nullptr;
    return e ? e->Highlighter : QString();
}

// Without an entry, or with the option off, the answer is true, although an entry read without the
// attribute holds false.
bool TFileQue::GetWordWrap(const QString& Path) const {
    const TFileInfo* e = StoreWordwrap ? Find(Path) : nullptr;
    return e ? e->Wordwrap : true;
}

// Compares exactly, unlike IndexOf. An empty path would match the first entry without a remote
// file, so GetFileData tests for that before it calls.
QString TFileQue::GetLocalPath(const QString& RemotePath) const {
    for (const auto& e : FInfoList)
        if (e->RemoteFile == RemotePath) return e->LocalFile;
    return QString();
}

QString TFileQue::GetServerPath(const QString& LocalPath) const {
    const TFileInfo* e = Find(LocalPath);
    return e ? e->RemoteFile : QString();
}

// Reads the XML file or, when there is none, imports the entries of FileQ.ini.
void TFileQue::LoadDataFile() {
    const QString xml = DataFileName();
    if (!QFileInfo::exists(xml)) {
        const QString iniName = FDataFolder + QStringLiteral("/Data/FileQ.ini");
        if (!QFileInfo::exists(iniName)) return;
        try {
            TMemIniFile ini(iniName, 65001);
            const QString order = ini.ReadString(QStringLiteral("Order"), QStringLiteral("List"), QString());
            qsizetype from = 0;
            // Each section name ends with a bar: "a|b|" gives a and b, and text after the last bar
            // is not read.
            for (qsizetype bar = order.indexOf(u'|'); bar >= 0; from = bar + 1, bar = order.indexOf(u'|', from)) {
                const QString s = order.mid(from, bar - from);
                if (s.isEmpty()) continue;
                auto e = std::make_unique<TFileInfo>();
                e->LocalFile = ini.ReadString(s, QStringLiteral("File"), QString());
                e->RemoteFile = ini.ReadString(s, QStringLiteral("RemoteFile"), QString());
                e->DateTime = FileInfoXml::ParseDateTime(ini.ReadString(s, QStringLiteral("DateTime"), QString()));
                e->LocalRemoteID = ini.ReadInteger(s, QStringLiteral("LocalRemoteID"), 0);
                e->ReadOnly = ini.ReadBool(s, QStringLiteral("ReadOnly"), false);
                e->CurX = ini.ReadInteger(s, QStringLiteral("CurX"), 0);
                e->CurY = ini.ReadInteger(s, QStringLiteral("CurY"), 0);
                e->TopLine = ini.ReadInteger(s, QStringLiteral("Top"), 0);
                e->SelFoldLines = ini.ReadString(s, QStringLiteral("SelFoldLines"), QString());
                e->FoldLines = ini.ReadString(s, QStringLiteral("FoldLines"), QString());
                e->RegionLines = ini.ReadString(s, QStringLiteral("RegionLines"), QString());
                e->BookmarkLines = ini.ReadString(s, QStringLiteral("BookmarkLines"), QString());
                e->LinemarkLines = ini.ReadString(s, QStringLiteral("LinemarkLines"), QString());
                e->Highlighter = ini.ReadString(s, QStringLiteral("Highlighter"), QString());
                e->Enc = ini.ReadInteger(s, QStringLiteral("ENC"), 0);
                e->EncXML = ini.ReadInteger(s, QStringLiteral("ENCXML"), 0);
                e->BOM = ini.ReadBool(s, QStringLiteral("BOM"), true);
                FInfoList.push_back(std::move(e));
            }
        } catch (...) {
        }
        QFile::remove(iniName);
        return;
    }
    QFile f(xml);
    if (!f.open(QIODevice::ReadOnly)) return;
    // Taken before reading, because Read appends to this same list. When SaveFile has kept
    // entries, those win over the file's entries for the same path; a load into an empty list
    // takes every entry.
    const bool merging = !FInfoList.empty();
    // Noted before parsing, so that a later write by another run shows up as a different date in
    // SaveFile.
    FFileDate = DosFileDate(xml);
    FileInfoXml::Read(f, FInfoList, [&](const QString& local) { return merging && IndexOf(local) >= 0; });
}

void TFileQue::SaveFile() {
    const QString xml = DataFileName();
    if (DosFileDate(xml) != FFileDate) {
        // Another run wrote the file: keep this run's entries (at the top) and take the file's for the rest.
        std::size_t keep = 0;
        while (keep < FInfoList.size() && FInfoList[keep]->Modified) ++keep;
        // With two modified entries followed by three others, two stay and the rest comes from the
        // file. If the file was deleted meanwhile, its date is 0 and differs as well.
        FInfoList.resize(keep);
        try {
            LoadDataFile();
        } catch (...) {
        }
    }
    // The merge can push the list over the limit, so it is trimmed before writing; entries from
    // the file's end go first.
    Trim(FMaxIndex);
    const QByteArray out = FileInfoXml::Write(FInfoList);
    QSaveFile f(xml);
    // QSaveFile replaces the old file only on commit, so a failed or short write leaves it as it
    // was. The date is noted only after success, so the next save does not take this write for
    // another run's.
    if (f.open(QIODevice::WriteOnly) && f.write(out) == out.size() && f.commit()) FFileDate = DosFileDate(xml);
}
