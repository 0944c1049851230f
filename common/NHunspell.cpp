// The spell checker over the Hunspell library.
#include "NHunspell.h"

#include "platform/AnsiCodePage.h"
#include "platform/Exception.h"
#include "platform/HunspellLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// The folder is built at the first call and lives until the program ends. Callers get a reference
// to the one shared string, so they must hold SystemSpellFolderLock for as long as they read or
// assign through it.
QString& SystemSpellFolder() {
    static QString folder = QStringLiteral("/usr/share/hunspell");
    return folder;
}

// Separate from the objects' FLock because the folder belongs to the whole class. LoadDictionary
// takes this lock while it holds FLock, so code that holds this one must not reach for an object's
// FLock, or two threads could wait for each other.
std::mutex& SystemSpellFolderLock() {
    static std::mutex lock;
    return lock;
}

// Reads a dictionary file whole, as the library's own loader will, so that a missing one raises the file error.
void ReadDictionaryFile(const QString& Path) {
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(Path, f.errorString()));
    // The content is thrown away; what counts is that a file that cannot be opened raises before
    // the library gets its path.
    f.readAll();
}

// Invalid sequences decode to U+FFFD, so only valid UTF-8 comes back byte for byte.
bool IsValidUtf8(const QByteArray& Bytes) { return QString::fromUtf8(Bytes).toUtf8() == Bytes; }

}  // namespace

// The name is a plain string that LoadDictionary assigns under the same lock, unlike FActive and
// FLoaded, which are atomic and are read without it.
QString TNHCustomDictionary::DisplayName() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FDisplayName;
}

// The library is kept by reference and not owned: one passed in must outlive this object, whose
// destructor may still call Destroy through it.
TNHunspell::TNHunspell(THunspellLibrary* Library) : FLibrary(Library ? *Library : THunspellLibrary::Default()) {}

// The base class's Unload only clears a flag, so the handle has to be released here, while
// FLibrary and FLock still exist.
TNHunspell::~TNHunspell() { Unload(); }

QString TNHunspell::SystemDictionaryFolder() {
    std::lock_guard<std::mutex> guard(SystemSpellFolderLock());
    return SystemSpellFolder();
}

void TNHunspell::SetSystemDictionaryFolder(const QString& Folder) {
    std::lock_guard<std::mutex> guard(SystemSpellFolderLock());
    SystemSpellFolder() = Folder;
}

// The caller holds FLock. The mutex is not recursive, so LoadDictionary must come here and not
// through Unload, which would lock a second time. Nulling the handle makes a repeated call
// harmless.
void TNHunspell::UnloadLocked() {
    if (FHandle) FLibrary.Destroy(FHandle);
    FHandle = nullptr;
    FActive = false;
    FLoaded = false;
}

void TNHunspell::Unload() {
    std::lock_guard<std::mutex> guard(FLock);
    UnloadLocked();
}

// The caller holds FLock. A missing or unreadable file leaves an empty list marked ufeNew.
// Byte-order marks are tested first, then valid UTF-8, and ANSI is what remains: the bytes 63 61
// 66 E9 carry no mark and end in an incomplete UTF-8 sequence, so they are read as ANSI.
void TNHunspell::ReadUserWords() {
    FUserWords.clear();
    FUserEncoding = ufeNew;
    QFile f(FUserFile);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = f.readAll();
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        FUserEncoding = ufeUtf8Bom;
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE")) {
        FUserEncoding = ufeUtf16LE;
        text = QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    } else if (bytes.startsWith("\xFE\xFF")) {
        FUserEncoding = ufeUtf16BE;
        text = QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    } else if (IsValidUtf8(bytes)) {
        // Plain ASCII reads the same either way; other valid UTF-8 would be garbled as ANSI.
        FUserEncoding = ufeUtf8;
        text = QString::fromUtf8(bytes);
    } else {
        FUserEncoding = ufeAnsi;
        text = AnsiCodePage::ToUnicode(bytes);
    }
    // Pairs are replaced before lone carriage returns; the other way round every CR LF would
    // become two breaks with an empty word between them.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    FUserWords = text.split(u'\n');
    // A closing line break leaves one empty item at the end: "a\nb\n" splits into "a", "b" and "".
    // An empty file splits into a single empty item and so ends as an empty list.
    if (!FUserWords.isEmpty() && FUserWords.last().isEmpty()) FUserWords.removeLast();
}

// The caller holds FLock. The whole list is written each time, with CR LF after every word, the
// last one included.
void TNHunspell::SaveUserWords() {
    const QString text = FUserWords.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    TUserFileEncoding enc = FUserEncoding;
    if (enc == ufeAnsi) {
        // Written back in the ANSI code page only when every word survives it.
        if (AnsiCodePage::ToUnicode(AnsiCodePage::FromUnicode(text)) != text) enc = ufeUtf8Bom;
    }
    if (enc == ufeNew) enc = ufeUtf8Bom;
    QByteArray bytes;
    switch (enc) {
    case ufeAnsi: bytes = AnsiCodePage::FromUnicode(text); break;
    case ufeUtf8: bytes = text.toUtf8(); break;
    case ufeUtf16LE: bytes = QByteArray("\xFF\xFE", 2) + QStringEncoder(QStringEncoder::Utf16LE).encode(text); break;
    case ufeUtf16BE: bytes = QByteArray("\xFE\xFF", 2) + QStringEncoder(QStringEncoder::Utf16BE).encode(text); break;
    default: bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8(); break;
    }
    // The user list of a system dictionary lives in the Spell folder, which may not exist yet.
    QDir().mkpath(QFileInfo(FUserFile).absolutePath());
    // The bytes go to a temporary file that replaces the old one only at commit, so a failure at
    // any of the three steps leaves the previous list on the disk.
    QSaveFile f(FUserFile);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FUserFile, f.errorString()));
    // Stored only after the commit, so that a failed save still describes the file on the disk.
    // After a fall back from ANSI, later saves stay in UTF-8 with a mark.
    FUserEncoding = enc;
}

// The old dictionary goes first, so an exception further down leaves the object unloaded, though
// already with the new name and user words.
bool TNHunspell::LoadDictionary(const QString& DictionaryName, const QByteArray&) {
    std::lock_guard<std::mutex> guard(FLock);
    UnloadLocked();
    FDisplayName = DictionaryName;
    FLangID = 2048;
    FUserFile = DictionaryName + QStringLiteral(".user");
    ReadUserWords();
    // A dictionary the Spell folder lacks comes from the system's, both files from one place.
    QString base = DictionaryName;
    if (!QFileInfo::exists(base + QStringLiteral(".dic")) || !QFileInfo::exists(base + QStringLiteral(".aff"))) {
        // Only the last part of the path is carried over: "Spell/en_US" is looked up as
        // "/usr/share/hunspell/en_US" by default. If the pair is incomplete there too, base keeps
        // the first place and the read below raises for it.
        const QString system = SystemDictionaryFolder() + u'/' + QFileInfo(DictionaryName).fileName();
        if (QFileInfo::exists(system + QStringLiteral(".dic")) && QFileInfo::exists(system + QStringLiteral(".aff")))
            base = system;
    }
    ReadDictionaryFile(base + QStringLiteral(".dic"));
    ReadDictionaryFile(base + QStringLiteral(".aff"));
    FAffixFile = base + QStringLiteral(".aff");
    FHandle = FLibrary.Create(base + QStringLiteral(".aff"), base + QStringLiteral(".dic"));
    FLoaded = FHandle != nullptr;
    // Active is set anew at each load and overrides an earlier SetActive; without a handle both
    // flags are false.
    FActive = FLoaded.load();
    // These words go into the library's memory only. Empty lines of the user file are not handed
    // over, but stay in FUserWords and are written back.
    if (FActive)
        for (const QString& w : FUserWords)
            if (!w.isEmpty()) FLibrary.Add(FHandle, w);
    return FLoaded;
}

// False means either a rejected word or no dictionary at all; Misspelled tells the two apart.
bool TNHunspell::Spell(const QString& Word) {
    std::lock_guard<std::mutex> guard(FLock);
    FCurrentWord = Word;
    if (!FHandle) return false;
    return FLibrary.Spell(FHandle, Word);
}

void TNHunspell::Suggest(const QString& Word, QStringList& AWordList) {
    std::lock_guard<std::mutex> guard(FLock);
    FCurrentWord = Word;
    if (FHandle) FLibrary.Suggest(FHandle, Word, AWordList);
}

// Check and suggestions share one hold of the lock, so no other thread can swap the dictionary
// between them. Without a dictionary, or for an empty word, nothing counts as misspelled and
// Suggestions is left untouched.
bool TNHunspell::Misspelled(const QString& Word, QStringList* Suggestions) {
    std::lock_guard<std::mutex> guard(FLock);
    if (!FHandle || Word.isEmpty()) return false;
    FCurrentWord = Word;
    if (FLibrary.Spell(FHandle, Word)) return false;
    if (Suggestions) {
        Suggestions->clear();
        // A failure while suggesting must not hide the verdict: a half-filled list is emptied and
        // the word is still reported.
        try {
            FLibrary.Suggest(FHandle, Word, *Suggestions);
        } catch (...) {
            Suggestions->clear();
        }
    }
    return true;
}

void TNHunspell::Analyze(const QString& Word, QStringList& AWordList) {
    std::lock_guard<std::mutex> guard(FLock);
    FCurrentWord = Word;
    if (FHandle) FLibrary.Analyze(FHandle, Word, AWordList);
}

void TNHunspell::Stem(const QString& Word, QStringList& AWordList) {
    std::lock_guard<std::mutex> guard(FLock);
    FCurrentWord = Word;
    if (FHandle) FLibrary.Stem(FHandle, Word, AWordList);
}

// The list takes the word whatever the library answers, and before the save. When the save raises,
// the word therefore stays in memory and goes out with the next save that succeeds.
bool TNHunspell::Add(const QString& Word) {
    std::lock_guard<std::mutex> guard(FLock);
    if (!FHandle) return false;
    const bool ok = FLibrary.Add(FHandle, Word);
    FUserWords << Word;
    SaveUserWords();
    return ok;
}

// The word is not put in FUserWords and nothing is saved, so it is gone once the dictionary is
// unloaded.
bool TNHunspell::AddWithAffix(const QString& Word, const QString& AffixModel) {
    std::lock_guard<std::mutex> guard(FLock);
    if (!FHandle) return false;
    return FLibrary.AddWithAffix(FHandle, Word, AffixModel);
}

QString TNHunspell::CurrentWord() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FCurrentWord;
}

void TNHunspell::SetCurrentWord(const QString& Word) {
    std::lock_guard<std::mutex> guard(FLock);
    FCurrentWord = Word;
}

// The list is returned by value, so a caller can walk it after the lock is released while another
// thread adds words.
QStringList TNHunspell::UserWords() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FUserWords;
}

QString TNHunspell::UserWordFileName() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FUserFile;
}

QString TNHunspell::AffixFile() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FAffixFile;
}

TNHunspell::TUserFileEncoding TNHunspell::UserFileEncoding() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FUserEncoding;
}
