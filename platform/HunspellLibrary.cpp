// Run-time binding of the Hunspell library.
#include "HunspellLibrary.h"

#include "AnsiCodePage.h"
#include "CodePageConverter.h"

#include <QFile>

#include <dlfcn.h>

#include <mutex>
#include <type_traits>

namespace {

// The library keeps one case table for all its UTF-8 dictionaries, made by the first dictionary's load and freed
// by the last one's destruction through an unguarded count. Each window's engine loads and unloads on its own
// thread (the start's load in the background, the user's choice on the window thread, the last share of an
// engine let go wherever it was held), so two of them at once freed the table under the other's load, or twice.
// Every load and destruction in the process takes this lock; the other calls only read the table, which a live
// dictionary keeps.
std::mutex& TableLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

struct THunspellLibrary::TEntries {
    void* (*Create)(const char*, const char*) = nullptr;
    void (*Destroy)(void*) = nullptr;
    int (*Spell)(void*, const char*) = nullptr;
    char* (*GetDicEncoding)(void*) = nullptr;
    int (*Suggest)(void*, char***, const char*) = nullptr;
    int (*Analyze)(void*, char***, const char*) = nullptr;
    int (*Stem)(void*, char***, const char*) = nullptr;
    int (*Add)(void*, const char*) = nullptr;
    int (*AddWithAffix)(void*, const char*, const char*) = nullptr;
    void (*FreeList)(void*, char***, int) = nullptr;
};

THunspellLibrary& THunspellLibrary::Default() {
    static THunspellLibrary library(QStringLiteral("libhunspell-1.7.so.0"));
    return library;
}

THunspellLibrary::THunspellLibrary(const QString& FileName) {
    FModule = dlopen(QFile::encodeName(FileName).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!FModule) return;
    auto* e = new TEntries;
    bool all = true;
    auto bind = [&](auto& Entry, const char* Name) {
        void* p = dlsym(FModule, Name);
        if (!p) all = false;
        Entry = reinterpret_cast<std::remove_reference_t<decltype(Entry)>>(p);
    };
    bind(e->Create, "Hunspell_create");
    bind(e->Destroy, "Hunspell_destroy");
    bind(e->Spell, "Hunspell_spell");
    bind(e->GetDicEncoding, "Hunspell_get_dic_encoding");
    bind(e->Suggest, "Hunspell_suggest");
    bind(e->Analyze, "Hunspell_analyze");
    bind(e->Stem, "Hunspell_stem");
    bind(e->Add, "Hunspell_add");
    bind(e->AddWithAffix, "Hunspell_add_with_affix");
    bind(e->FreeList, "Hunspell_free_list");
    if (!all) {
        // An incomplete library is no library: none of its entries is ever called.
        delete e;
        dlclose(FModule);
        FModule = nullptr;
        return;
    }
    FEntries = e;
    FPresent = true;
}

THunspellLibrary::~THunspellLibrary() {
    delete FEntries;
    if (FModule) dlclose(FModule);
}

int THunspellLibrary::CodePageOfEncoding(const QString& Name) {
    const QString n = Name.trimmed().toUpper().remove(u'_');
    if (n == u"UTF-8" || n == u"UTF8") return 65001;
    if (n.startsWith(QLatin1String("ISO8859-")) || n.startsWith(QLatin1String("ISO-8859-"))) {
        bool ok = false;
        const int part = n.section(u'-', -1).toInt(&ok);
        if (ok && part >= 1 && part <= 16) return 28590 + part;
    }
    if (n == u"KOI8-R") return 20866;
    if (n == u"KOI8-U") return 21866;
    if (n.startsWith(QLatin1String("MICROSOFT-CP")) || n.startsWith(QLatin1String("CP"))) {
        bool ok = false;
        const int cp = n.mid(n.lastIndexOf(QLatin1String("CP")) + 2).toInt(&ok);
        if (ok) return cp;
    }
    if (n == u"TIS620-2533" || n == u"TIS-620") return 874;
    return 0;
}

int THunspellLibrary::CodePage(void* Handle) const {
    if (!FPresent || !Handle) return 65001;
    const char* name = FEntries->GetDicEncoding(Handle);
    const int cp = name ? CodePageOfEncoding(QString::fromLatin1(name)) : 0;
    return cp ? cp : AnsiCodePage::SystemAnsiCodePage();
}

QByteArray THunspellLibrary::Encode(void* Handle, const QString& Word) const {
    const int cp = CodePage(Handle);
    return cp == 65001 ? Word.toUtf8() : WideToMultiByte(cp, Word);
}

QString THunspellLibrary::Decode(void* Handle, const char* Bytes) const {
    const int cp = CodePage(Handle);
    const QByteArrayView v(Bytes, qstrlen(Bytes));
    return cp == 65001 ? QString::fromUtf8(v) : MultiByteToWide(cp, v);
}

void* THunspellLibrary::Create(const QString& AffPath, const QString& DicPath) const {
    if (!FPresent) return nullptr;
    const std::lock_guard<std::mutex> guard(TableLock());
    return FEntries->Create(QFile::encodeName(AffPath).constData(), QFile::encodeName(DicPath).constData());
}

void THunspellLibrary::Destroy(void* Handle) const {
    if (!FPresent || !Handle) return;
    const std::lock_guard<std::mutex> guard(TableLock());
    FEntries->Destroy(Handle);
}

bool THunspellLibrary::Spell(void* Handle, const QString& Word) const {
    if (!FPresent || !Handle) return false;
    return FEntries->Spell(Handle, Encode(Handle, Word).constData()) != 0;
}

void THunspellLibrary::List(int (*Call)(void*, char***, const char*), void* Handle, const QString& Word, QStringList& Out) const {
    if (!FPresent || !Handle) return;
    char** list = nullptr;
    const int n = Call(Handle, &list, Encode(Handle, Word).constData());
    for (int i = 0; i < n && list; ++i)
        if (list[i]) Out << Decode(Handle, list[i]);
    if (list) FEntries->FreeList(Handle, &list, n);
}

void THunspellLibrary::Suggest(void* Handle, const QString& Word, QStringList& Out) const {
    if (FPresent) List(FEntries->Suggest, Handle, Word, Out);
}
void THunspellLibrary::Analyze(void* Handle, const QString& Word, QStringList& Out) const {
    if (FPresent) List(FEntries->Analyze, Handle, Word, Out);
}
void THunspellLibrary::Stem(void* Handle, const QString& Word, QStringList& Out) const {
    if (FPresent) List(FEntries->Stem, Handle, Word, Out);
}

bool THunspellLibrary::Add(void* Handle, const QString& Word) const {
    if (!FPresent || !Handle) return false;
    // Hunspell answers 0 on success.
    return FEntries->Add(Handle, Encode(Handle, Word).constData()) == 0;
}

bool THunspellLibrary::AddWithAffix(void* Handle, const QString& Word, const QString& Example) const {
    if (!FPresent || !Handle) return false;
    return FEntries->AddWithAffix(Handle, Encode(Handle, Word).constData(), Encode(Handle, Example).constData()) == 0;
}
