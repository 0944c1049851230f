// The spell checker: one Hunspell dictionary with the user's own word list for it. The dictionaries live in the
// data folder's Spell/ folder (en_US.aff, en_US.dic, en_US.user); one missing there is taken read-only from the
// system's dictionaries (/usr/share/hunspell), while the user word file always stays in Spell/.
// Every library call and every change of the user word list is serialised by the object's lock, so the editors'
// analysis threads may call Spell while the user-interface thread loads or unloads a dictionary.
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <mutex>

class THunspellLibrary;

class TNHCustomDictionary {
public:
    TNHCustomDictionary() = default;
    virtual ~TNHCustomDictionary() = default;
    bool Active() const { return FActive.load(); }
    void SetActive(bool Value) { FActive = Value; }
    bool Loaded() const { return FLoaded.load(); }
    QString DictionaryFileName() const { return QString(); }
    QString DisplayName() const;
    std::uint16_t LangID() const { return FLangID; }
    virtual void Unload() { FLoaded = false; }

protected:
    std::atomic<bool> FActive{false}, FLoaded{false};
    QString FDisplayName;
    std::uint16_t FLangID = 2048;
    int FRefCount = 0;
    mutable std::mutex FLock;
};

class TNHunspell : public TNHCustomDictionary {
public:
    // Library: nil for the system's Hunspell library; a test passes another (a missing one).
    explicit TNHunspell(THunspellLibrary* Library = nullptr);
    ~TNHunspell() override;
    TNHunspell(const TNHunspell&) = delete;
    TNHunspell& operator=(const TNHunspell&) = delete;

    // Where dictionaries missing from the Spell folder are looked for (tests put their own in).
    static QString SystemDictionaryFolder();
    static void SetSystemDictionaryFolder(const QString& Folder);

    // DictionaryName: a path without extension below Spell/. Raises EFOpenError when its ".dic" or ".aff" is
    // missing in both places; answers whether the dictionary was loaded (false without the library).
    bool LoadDictionary(const QString& DictionaryName, const QByteArray& Key = QByteArray());
    void Unload() override;
    bool Spell(const QString& Word);
    // Append to the caller's list.
    void Suggest(const QString& Word, QStringList& AWordList);
    // One step under the lock, for callers on other threads while the dictionary may be loaded or unloaded:
    // true when a dictionary is loaded and rejects Word; then Suggestions (when given) is cleared and filled in
    // the library's order, and stays empty when suggesting fails.
    bool Misspelled(const QString& Word, QStringList* Suggestions);
    void Analyze(const QString& Word, QStringList& AWordList);
    void Stem(const QString& Word, QStringList& AWordList);
    // Adds to the dictionary and to the user word list, and saves the whole list at once; a failed save raises
    // EFCreateError and leaves the old file. The answer is the library's.
    bool Add(const QString& Word);
    bool AddWithAffix(const QString& Word, const QString& AffixModel);

    QString CurrentWord() const;
    void SetCurrentWord(const QString& Word);
    QStringList UserWords() const;
    QString UserWordFileName() const;
    // The files the loaded dictionary came from.
    QString AffixFile() const;

    // How the user word file was stored, so that it is written back the same way.
    enum TUserFileEncoding { ufeNew, ufeAnsi, ufeUtf8, ufeUtf8Bom, ufeUtf16LE, ufeUtf16BE };
    TUserFileEncoding UserFileEncoding() const;

private:
    void UnloadLocked();
    void ReadUserWords();
    void SaveUserWords();
    THunspellLibrary& FLibrary;
    void* FHandle = nullptr;
    QString FCurrentWord, FUserFile, FAffixFile;
    QStringList FUserWords;
    TUserFileEncoding FUserEncoding = ufeNew;
};
