// The Hunspell library, loaded at run time by its versioned name and bound all or none: without it (or with
// an incomplete one) every caller takes its "no library" path. Words cross the binding as QString and are
// converted to and from the dictionary's own encoding; lists Hunspell returns are freed with its own call.
// The library is not thread-safe: its callers serialise the calls on one handle; loads and destructions of all
// handles are serialised here, since they share the library's case table.
#pragma once

#include <QString>
#include <QStringList>

class THunspellLibrary {
public:
    // The library of the system ("libhunspell-1.7.so.0"), bound on first use.
    static THunspellLibrary& Default();
    // Binds the named library file (a test names one that is missing).
    explicit THunspellLibrary(const QString& FileName);
    ~THunspellLibrary();
    THunspellLibrary(const THunspellLibrary&) = delete;
    THunspellLibrary& operator=(const THunspellLibrary&) = delete;

    bool Present() const { return FPresent; }

    // A dictionary from its two files (paths), nil without the library or when Hunspell refuses them.
    void* Create(const QString& AffPath, const QString& DicPath) const;
    void Destroy(void* Handle) const;
    bool Spell(void* Handle, const QString& Word) const;
    // The answers are appended to List.
    void Suggest(void* Handle, const QString& Word, QStringList& List) const;
    void Analyze(void* Handle, const QString& Word, QStringList& List) const;
    void Stem(void* Handle, const QString& Word, QStringList& List) const;
    bool Add(void* Handle, const QString& Word) const;
    bool AddWithAffix(void* Handle, const QString& Word, const QString& Example) const;
    // The Windows code page of the dictionary's encoding (65001 for UTF-8; the ANSI code page when unknown).
    int CodePage(void* Handle) const;
    // The code page of an encoding name as dictionaries write it ("UTF-8", "ISO8859-1", "KOI8-R", "microsoft-cp1251").
    static int CodePageOfEncoding(const QString& Name);

private:
    struct TEntries;
    QByteArray Encode(void* Handle, const QString& Word) const;
    QString Decode(void* Handle, const char* Bytes) const;
    void List(int (*Call)(void*, char***, const char*), void* Handle, const QString& Word, QStringList& Out) const;
    void* FModule = nullptr;
    TEntries* FEntries = nullptr;
    bool FPresent = false;
};
