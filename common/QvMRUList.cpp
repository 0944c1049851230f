// Most-recently-used lists of paths, kept in a UTF-16 list file and shown in up to three menus.
#include "QvMRUList.h"

#include "FileWrites.h"

#include "QvIniFiles.h"

#include "platform/IniText.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <thread>

// ---- menus ----

TMRUMenuItem::~TMRUMenuItem() {
    // The menu holds raw pointers, so an item that dies first has to unlink itself or Items()
    // would keep a dangling one.
    if (FParent) FParent->Remove(this);
}

// Items are owned elsewhere and may outlive the menu; with FParent null their destructors do not
// call into a menu that is gone.
TMRUMenu::~TMRUMenu() {
    for (TMRUMenuItem* item : FItems) item->FParent = nullptr;
}

void TMRUMenu::Clear() {
    for (TMRUMenuItem* item : FItems) item->FParent = nullptr;
    FItems.clear();
}

// An item sits in one menu at a time: it leaves its former parent first, so adding it again to the
// same menu moves it to the end.
void TMRUMenu::Add(TMRUMenuItem* Item) {
    if (Item->FParent) Item->FParent->Remove(Item);
    Item->FParent = this;
    FItems.push_back(Item);
}

void TMRUMenu::Remove(TMRUMenuItem* Item) {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    if (it == FItems.end()) return;
    (*it)->FParent = nullptr;
    FItems.erase(it);
}

// ---- TQvMRUList ----

TQvMRUList::TQvMRUList() = default;

TQvMRUList::~TQvMRUList() = default;

// Once the list has been read, LoadList returns at once, so a later name redirects writes while
// the entries in memory stay.
void TQvMRUList::SetFilename(const QString& Value) {
    FFilename = Value;
    LoadList();
}

void TQvMRUList::LoadList() {
    // A missing file reads as an empty list once; emptying on every call would drop entries added since.
    if (fLoaded || FFilename.isEmpty()) return;
    // A write of this list still queued (by another list object of the same file) lands before the read.
    QvFileWrites::WaitFor(FFilename);
    fMRU.Clear();
    if (!QFileInfo::exists(FFilename)) {
        // With an empty baseline the first entry added counts as unsaved.
        FFileText.clear();
        fLoaded = true;
        return;
    }
    QFile f(FFilename);
    // The throw leaves fLoaded false, so the next LoadList tries the file again.
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FFilename, f.errorString()));
    const QString text = IniText::DecodeDetect(f.readAll());
    fMRU.BeginUpdate();
    for (const QString& line : IniText::SplitLines(text)) fMRU.Add(line);
    fMRU.EndUpdate();
    // The baseline is the list's own text rather than the decoded file, so other line breaks or
    // another encoding in the file do not count as a change.
    FFileText = fMRU.Text();
    fLoaded = true;
}

void TQvMRUList::WriteFile() {
    const QString text = fMRU.Text();
    QvIniDetail::SaveFileAtomic(FFilename, QByteArray("\xFF\xFE", 2) + IniText::Encode(1200, text));
    // Reached only when the save did not throw; after a failure the old baseline stays and Unsaved
    // keeps its answer.
    FFileText = text;
}

void TQvMRUList::SaveList() {
    if (FFilename.isEmpty()) return;
    // A write of the list still queued would land after this one.
    QvFileWrites::WaitFor(FFilename);
    try {
        WriteFile();
    } catch (const Exception&) {
        // The wait blocks the calling thread, unlike QueueSaveList, which hands the delay over
        // with the bytes.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        try {
            WriteFile();
        } catch (const Exception&) {
        }
    }
}

bool TQvMRUList::Unsaved() const { return fLoaded && !FFilename.isEmpty() && fMRU.Text() != FFileText; }

void TQvMRUList::SaveListIfChanged() {
    if (!Unsaved()) return;
    // On the writer thread, as SaveList writes it: the caller is a timer of the window thread.
    QueueSaveList();
}

void TQvMRUList::QueueSaveList() {
    if (FFilename.isEmpty()) return;
    const QString text = fMRU.Text();
    QvFileWrites::Queue(FFilename, QByteArray("\xFF\xFE", 2) + IniText::Encode(1200, text), 500);
    // The baseline moves when the write is queued, not when it lands, so a repeated
    // SaveListIfChanged does not queue the same text again.
    FFileText = text;
}

std::int64_t TQvMRUList::IndexOfText(const QString& S) const {
    for (std::int64_t i = 0; i < fMRU.Count(); ++i)
        if (fMRU.Get(i).compare(S, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void TQvMRUList::AddFile(const QString& FileName) {
    const bool isPath = FileName.startsWith(u'/') || FileName.contains(u':') || FileName.contains(u'|') ||
                        FileName.startsWith(QStringLiteral("\\\\"));
    if (!isPath) return;
    // The equal entry goes before the list is trimmed, so reopening a listed path pushes nothing
    // out. With capacity 10 and 10 entries, a new path drops the last one, leaving 9, and the
    // insert makes 10 again.
    if (const std::int64_t i = IndexOfText(FileName); i >= 0) fMRU.Delete(i);
    while (fMRU.Count() > 0 && fMRU.Count() >= fCapacity) fMRU.Delete(fMRU.Count() - 1);
    fMRU.Insert(0, FileName);
}

void TQvMRUList::RemoveItem(std::int64_t Index) {
    if (Index < 0 || fMRU.Count() == 0) return;
    fMRU.Delete(Index);
}

void TQvMRUList::RemovePath(const QString& Path) {
    if (const std::int64_t i = IndexOfText(Path); i >= 0) fMRU.Delete(i);
}

void TQvMRUList::ClearList() {
    fMRU.Clear();
    SaveList();
}

TElWideStringList& TQvMRUList::Strings() {
    LoadList();
    return fMRU;
}

QString TQvMRUList::MRUFile() const { return fMRU.Count() > 0 ? fMRU.Get(0) : QString(); }

QString TQvMRUList::MRUDirectory() const {
    const QString f = MRUFile();
    const qsizetype slash = f.lastIndexOf(u'/');
    if (slash < 0) return QString();
    // "/home/a.txt" gives "/home"; "/a.txt" has its slash at 0 and keeps that one character.
    return f.left(slash == 0 ? 1 : slash);
}

static QString extensionOf(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot counts only after the last slash: "/a.b/c" has no extension, "/a/b.txt" gives ".txt"
    // with its dot.
    return dot > path.lastIndexOf(u'/') ? path.mid(dot) : QString();
}

void TQvMRUList::BuildMenu(TMRUMenu* Target, bool Popup, std::vector<std::unique_ptr<TMRUMenuItem>>& Owned) {
    // Clear comes first so the old items have no parent when Owned frees them; otherwise each
    // destructor would search the menu through Remove.
    Target->Clear();
    Owned.clear();
    const TNotifyEvent click = [this](TObject* Sender) {
        if (OnPopupMenuClick) OnPopupMenuClick(Sender);
    };
    std::int64_t i = 0;
    while (i < std::min<std::int64_t>(fMRU.Count(), FMaxDisplay)) {
        const QString entry = fMRU.Get(i);
        // A rejected entry is deleted from the list itself, not just hidden, so building a menu
        // can leave the list unsaved. The extension test is case-sensitive.
        if ((FRemoveInvalid && !QFileInfo::exists(entry)) || entry.isEmpty() ||
            (!FFileExtensions.isEmpty() && extensionOf(entry) != FFileExtensions)) {
            // The next entry slides into this index, so i stays.
            fMRU.Delete(i);
            continue;
        }
        QString text = entry;
        if (Popup) {
            if (const qsizetype bar = text.indexOf(u'|'); bar >= 0) text[bar] = u'?';
        }
        QString caption;
        // Entry 3 gets "&3 ", entry 10 "&A " and entry 35 "&Z ". The path is appended after arg(),
        // so a "%1" inside it is left alone.
        if (i < 10) caption = QStringLiteral("&%1 ").arg(QChar(char16_t(u'0' + i))) + text;
        else if (i < 36) caption = QStringLiteral("&%1 ").arg(QChar(char16_t(u'A' + (i - 10)))) + text;
        else caption = QStringLiteral("& ") + text;
        Owned.push_back(std::make_unique<TMRUMenuItem>(caption, click));
        Target->Add(Owned.back().get());
        ++i;
    }
    Owned.push_back(std::make_unique<TMRUMenuItem>(QStringLiteral("-"), TNotifyEvent()));
    Target->Add(Owned.back().get());
    Owned.push_back(std::make_unique<TMRUMenuItem>(FClearMenuString, click));
    Target->Add(Owned.back().get());
}

void TQvMRUList::BuildMenus() {
    if (fPopupMenu) BuildMenu(fPopupMenu, true, FPopupItems);
    if (fRecentMenu) BuildMenu(fRecentMenu, false, FRecentItems);
    if (fRecentMenu2) BuildMenu(fRecentMenu2, false, FRecent2Items);
}
