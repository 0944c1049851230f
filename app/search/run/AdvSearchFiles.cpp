#include "AdvSearchFiles.h"

#include "app/search/engine/TextCommonness.h"

#define PCRE2_CODE_UNIT_WIDTH 0
#include <pcre2.h>

#include "QvMemoControl/textio/QvMemoTextCodec.h"
#include "QvMemoControl/textio/QvMemoTextSaver.h"
#include "common/CharsetMap.h"
#include "common/QvUtf16.h"
#include "platform/TextUnicodeTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AdvSearchFiles {

namespace {

constexpr qsizetype kMapFrom = 16 * 1024 * 1024;  // smaller files are read in one block, into a reused buffer
// The first read of a listed file: room for all but about one file in a hundred of a source tree, so the size is
// asked for only where that read fills it.
constexpr qsizetype kFirstRead = 128 * 1024;
constexpr std::size_t kFolderBlock = 32 * 1024;  // a folder's entries are read in blocks of this size

// Files and folders are opened without updating their access time (reading them to search is not a use the
// time should tell); that is allowed only to their owner, so after the first refusal the run asks as usual.
std::atomic<bool> gNoAccessTime{true};

int OpenForReading(int dirFd, const char* name, int flags)
{
    flags |= O_RDONLY | O_CLOEXEC;
    if (gNoAccessTime.load(std::memory_order_relaxed)) {
        const int fd = ::openat(dirFd, name, flags | O_NOATIME);
        if (fd >= 0 || errno != EPERM)
            return fd;
        gNoAccessTime.store(false, std::memory_order_relaxed);
    }
    return ::openat(dirFd, name, flags);
}

std::atomic<int> gKeptFolders{0};
constexpr qsizetype kUtf8Window = 50000;

QString ErrnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

bool IsListStop(QChar c) { return c == u' ' || c == u',' || c == u';'; }

bool AllAscii(const char* p, qsizetype n)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    // 64 bytes a step, their high bits or-ed together: the word loop, with its exit in every step, did not
    // vectorise and was about half of an expression's byte filter.
    for (; i + 64 <= n; i += 64) {
        const auto* q = reinterpret_cast<const __m128i*>(p + i);
        const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(q), _mm_loadu_si128(q + 1)),
                                         _mm_or_si128(_mm_loadu_si128(q + 2), _mm_loadu_si128(q + 3)));
        if (_mm_movemask_epi8(any) != 0)
            return false;
    }
#endif
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ull)
            return false;
    }
    for (; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) & 0x80)
            return false;
    return true;
}

// The characters of the 256 bytes of a single-byte code page, so that 8-bit files decode into a reused buffer; null
// for pages whose bytes are not one character each (double-byte pages, UTF-8). Made once per thread and page, and
// only taken when decoding all bytes at once gives exactly what each byte gives alone.
const char16_t* SingleByteTable(int codePage)
{
    struct TTable {
        int CodePage = -2;
        bool Ok = false;
        char16_t Chars[256];
    };
    static thread_local TTable t;
    if (t.CodePage != codePage) {
        t.CodePage = codePage;
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        const QString s = QvTextCodec::ResolveCodePage(codePage) == 65001 ? QString() : QvTextCodec::CodePageToWide(all, codePage);
        t.Ok = s.size() == 256;
        for (int b = 0; t.Ok && b < 256; ++b) {
            const QString one = QvTextCodec::CodePageToWide(QByteArray(1, char(b)), codePage);
            t.Ok = one.size() == 1 && one[0] == s[b];
            t.Chars[b] = s[b].unicode();
        }
    }
    return t.Ok ? t.Chars : nullptr;
}

// Bytes above ASCII count as rare characters do (UTF-8 lead and follow bytes).
int ByteCommonness(char c) { return SearchText::Commonness(char16_t(static_cast<unsigned char>(c))); }

bool SameBytes(const char* p, const QByteArray& needle, bool caseless)
{
    if (!caseless)
        return std::memcmp(p, needle.constData(), size_t(needle.size())) == 0;
    for (qsizetype k = 0; k < needle.size(); ++k) {
        const char c = p[k];
        if (((c >= 'A' && c <= 'Z') ? char(c + 32) : c) != needle[k])
            return false;
    }
    return true;
}

#if defined(__x86_64__) && defined(__GNUC__)
// The wide steps of TByteFinder::Find from s while a whole block at both places fits; s is left where they stopped.
// A block's bits are the places where both bytes stand; each is compared whole.
#define QV_FIND_PAIR_STEPS(W, BITS)                                                                               \
    for (const qsizetype reach = std::max(at1, at2); s + reach + (W) <= n; s += (W)) {                           \
        for (unsigned m = (BITS); m; m &= m - 1) {                                                                 \
            const qsizetype c = s + __builtin_ctz(m);                                                              \
            if (c <= last && SameBytes(hay + c, needle, caseless))                                                 \
                return c;                                                                                          \
        }                                                                                                          \
    }                                                                                                              \
    return -1

__attribute__((target("avx2"))) qsizetype FindPairAvx2(const char* hay, qsizetype n, qsizetype& s, qsizetype at1,
                                                       qsizetype at2, qsizetype last, const QByteArray& needle,
                                                       bool caseless, char b1, char m1, char b2, char m2)
{
    const __m256i t1 = _mm256_set1_epi8(b1), f1 = _mm256_set1_epi8(m1);
    const __m256i t2 = _mm256_set1_epi8(b2), f2 = _mm256_set1_epi8(m2);
#define QV_PAIR_BITS_AVX2(P)                                                                                         \
    unsigned(_mm256_movemask_epi8(_mm256_and_si256(                                                                \
        _mm256_cmpeq_epi8(_mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + (P) + at1)), f1), t1), \
        _mm256_cmpeq_epi8(_mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + (P) + at2)), f2), t2))))
    // Two blocks a step while they fit: a place is rare, and one test of both blocks' bits spares a branch.
    for (const qsizetype reach = std::max(at1, at2); s + reach + 64 <= n; s += 64) {
        const unsigned lo = QV_PAIR_BITS_AVX2(s), hi = QV_PAIR_BITS_AVX2(s + 32);
        if (!(lo | hi))
            continue;
        for (std::uint64_t m = lo | (std::uint64_t(hi) << 32); m; m &= m - 1) {
            const qsizetype c = s + __builtin_ctzll(m);
            if (c <= last && SameBytes(hay + c, needle, caseless))
                return c;
        }
    }
    QV_FIND_PAIR_STEPS(32, QV_PAIR_BITS_AVX2(s));
#undef QV_PAIR_BITS_AVX2
}

qsizetype FindPairSse2(const char* hay, qsizetype n, qsizetype& s, qsizetype at1, qsizetype at2, qsizetype last,
                       const QByteArray& needle, bool caseless, char b1, char m1, char b2, char m2)
{
    const __m128i t1 = _mm_set1_epi8(b1), f1 = _mm_set1_epi8(m1);
    const __m128i t2 = _mm_set1_epi8(b2), f2 = _mm_set1_epi8(m2);
    QV_FIND_PAIR_STEPS(16, unsigned(_mm_movemask_epi8(_mm_and_si128(
        _mm_cmpeq_epi8(_mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + s + at1)), f1), t1),
        _mm_cmpeq_epi8(_mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + s + at2)), f2), t2)))));
}
#undef QV_FIND_PAIR_STEPS

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

}  // namespace

// ---- names ----

bool MatchesMask(QStringView name, QStringView mask)
{
    if (mask == u"*.*" || mask == u"*")
        return true;
    // Iterative wildcard match with one back-tracking point for the last "*".
    qsizetype n = 0, m = 0, starM = -1, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == u'?' || mask[m].toCaseFolded() == name[n].toCaseFolded())) {
            ++n, ++m;
        } else if (m < mask.size() && mask[m] == u'*') {
            starM = m++;
            starN = n;
        } else if (starM >= 0) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    // "name." masks: a trailing dot also matches a name without an extension.
    if (m + 1 == mask.size() && mask[m] == u'.' && !name.contains(u'.'))
        return true;
    return m == mask.size();
}

QString LowerExtension(QStringView fileName)
{
    const qsizetype slash = fileName.lastIndexOf(u'/');
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0 || dot < slash)
        return {};
    return fileName.mid(dot).toString().toLower();
}

bool ExtensionInList(QStringView extension, QStringView list)
{
    const qsizetype e = extension.size();
    if (e == 0)
        return false;
    for (qsizetype i = 0; i + e <= list.size(); ++i) {
        bool same = true;
        for (qsizetype k = 0; k < e && same; ++k)
            same = list[i + k] == u'?' || list[i + k] == extension[k];
        if (same && (i + e == list.size() || IsListStop(list[i + e])))
            return true;
    }
    return false;
}

bool IsBinaryExtension(QStringView fileName)
{
    // Every listed file is asked: an ASCII extension is folded on the stack and looked up in the list's words, with
    // no string made; any other goes the general way (its lower case may still be ASCII).
    static const std::vector<std::string> words = [] {
        std::vector<std::string> w;
        const char* all = ".7z .ace .alz .arc .arj .bzip2 .cab .com .cpl .elf .eea .obj .exp .exe .msi .dll .ocx .sys "
                          ".vxd .bmp .gz .sit .gzip .jar .lha .lzo .lzma .lzx .pak .rar .tar .tgz .tib .zip .bpl .class "
                          ".dcu .vbx .chm .otf .ttf .bin";
        for (const char* p = all; *p;) {
            const char* e = std::strchr(p, ' ');
            const std::size_t n = e ? std::size_t(e - p) : std::strlen(p);
            w.emplace_back(p, n);
            p += n + (e ? 1 : 0);
        }
        std::sort(w.begin(), w.end());
        return w;
    }();
    {
        const qsizetype slash = fileName.lastIndexOf(u'/');
        const qsizetype dot = fileName.lastIndexOf(u'.');
        if (dot < 0 || dot < slash)
            return false;
        const QStringView ext = fileName.mid(dot);
        char folded[8];
        if (ext.size() > qsizetype(sizeof folded))
            return false;  // longer than any listed one, and lower case never shortens it
        bool ascii = true;
        for (qsizetype k = 0; ascii && k < ext.size(); ++k) {
            const char16_t c = ext[k].unicode();
            ascii = c < 0x80 && c != u'?';
            folded[k] = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
        }
        if (ascii)
            return std::binary_search(words.begin(), words.end(), std::string_view(folded, std::size_t(ext.size())));
    }
    static const QString list = QStringLiteral(
        ".7z .ace .alz .arc .arj .bzip2 .cab .com .cpl .elf .eea .obj .exp .exe .msi .dll .ocx .sys .vxd .bmp .gz "
        ".sit .gzip .jar .lha .lzo .lzma .lzx .pak .rar .tar .tgz .tib .zip .bpl .class .dcu .vbx .chm .otf .ttf "
        ".bin");
    const QString ext = LowerExtension(fileName);
    return !ext.isEmpty() && !ext.contains(u'?') && ExtensionInList(ext, list);
}

TFileTypeFilter::TFileTypeFilter(const QString& fileTypes, bool extensionTestOnly)
{
    const QString types = fileTypes.trimmed();
    const bool several = types.contains(u';') || types.contains(u',');
    if (!several && !extensionTestOnly) {
        FMask = types;
        return;
    }
    FExtensionTest = true;
    FList = types.toLower();
    FListTakesAll = FList.contains(QStringLiteral("*.*"));
}

bool TFileTypeFilter::Accepts(QStringView fileName) const
{
    const qsizetype slash = fileName.lastIndexOf(u'/');
    const QStringView name = slash >= 0 ? fileName.mid(slash + 1) : fileName;
    if (!FExtensionTest)
        return FMask.isEmpty() || MatchesMask(name, FMask);
    if (FListTakesAll)
        return true;
    return ExtensionInList(LowerExtension(name), FList);
}

// ---- listing ----

namespace {

// The name's characters after path, as QFile::decodeName gives them: an ASCII name (nearly every one) is
// widened directly, without the decoder.
void AppendFileName(QString& path, const char* name)
{
    const std::size_t n = std::strlen(name);
    bool ascii = true;
    for (std::size_t i = 0; i < n && ascii; ++i)
        ascii = static_cast<unsigned char>(name[i]) < 0x80;
    if (ascii)
        path.append(QLatin1StringView(name, qsizetype(n)));
    else
        path.append(QFile::decodeName(QByteArray::fromRawData(name, qsizetype(n))));
}

// One folder of a listing: its entries in the order the file system gives them, read by whichever thread takes it
// first. Files are full paths already decoded and filtered; a subfolder is the node it is read into.
struct TListedFolder {
    QByteArray Path;  // ends with "/"
    // A subfolder is opened from its parent's handle while that is open, by its name.
    std::shared_ptr<const TListedFolderHandle> Parent;
    QByteArray Name;
    std::shared_ptr<const TListedFolderHandle> Handle;  // from the read until the walk has passed the folder
    struct TEntry {
        QString File;
        TListedFolder* Folder = nullptr;
        int NameAt = 0;
    };
    std::vector<TEntry> Entries;
    enum TState { Waiting, Taken, Read } State = Waiting;
};

// The folders of one listing and the readers that read them ahead of the walk: reading a folder (open, the entries'
// system calls, names decoded and filtered) was most of the one lister's time, and the searchers waited for it.
// The walk itself stays on the calling thread and in the order of the serial walk, so the files come in the same
// order whatever thread read their folder. Every member is under FMutex but the entries of a folder being read.
class TFolderReadAhead {
public:
    TFolderReadAhead(const TFileTypeFilter& filter, bool subFolders, const std::atomic<bool>* aborted)
        : FFilter(filter), FSubFolders(subFolders), FAborted(aborted)
    {
    }
    ~TFolderReadAhead() { Stop(); }

    void StartReaders(int count)
    {
        for (int i = 0; i < count; ++i)
            FReaders.emplace_back([this] { ReaderLoop(); });
    }
    void Stop()
    {
        {
            std::lock_guard<std::mutex> g(FMutex);
            FStopped = true;
        }
        FWork.notify_all();
        for (auto& t : FReaders)
            t.join();
        FReaders.clear();
    }
    TListedFolder* Add(QByteArray path)
    {
        FFolders.push_back(std::make_unique<TListedFolder>());
        TListedFolder* f = FFolders.back().get();
        f->Path = std::move(path);
        return f;
    }
    // The walk's folder, read: by the walk itself when no reader has taken it yet.
    void WaitRead(TListedFolder& f)
    {
        std::unique_lock<std::mutex> lock(FMutex);
        if (f.State == TListedFolder::Waiting) {
            f.State = TListedFolder::Taken;
            lock.unlock();
            if (FWalkBlock.empty())
                FWalkBlock.resize(kFolderBlock);
            ReadInto(f, FWalkBlock);
            return;
        }
        // Woken by the reader of this folder alone, not by every folder another reader finishes.
        FWalkWaits = &f;
        FDone.wait(lock, [&] { return f.State == TListedFolder::Read; });
        FWalkWaits = nullptr;
    }
    // The walk has passed a folder's files: readers may read further.
    void Walked(std::size_t files)
    {
        bool wake;
        {
            std::lock_guard<std::mutex> g(FMutex);
            wake = FAhead >= kAhead;
            FAhead -= std::min(FAhead, files);
        }
        if (wake)
            FWork.notify_all();
    }
    bool Aborted() const { return FAborted && FAborted->load(std::memory_order_relaxed); }

private:
    void ReaderLoop()
    {
        std::vector<char> block(kFolderBlock);
        std::unique_lock<std::mutex> lock(FMutex);
        for (;;) {
            // Not further ahead of the walk than a bounded count of files, so that a huge tree is not held whole.
            ++FIdleReaders;
            FWork.wait(lock, [&] { return FStopped || (!FPending.empty() && FAhead < kAhead); });
            --FIdleReaders;
            if (FStopped)
                return;
            TListedFolder* f = FPending.front();
            FPending.pop_front();
            if (f->State != TListedFolder::Waiting)
                continue;  // the walk read it itself
            f->State = TListedFolder::Taken;
            lock.unlock();
            ReadInto(*f, block);
            lock.lock();
        }
    }

    // Reads a taken folder, then marks it read and queues its subfolders (first ones first). The entries come
    // through getdents64 into the reader's block: no directory stream (its allocation and a stat per folder).
    void ReadInto(TListedFolder& f, std::vector<char>& block)
    {
        std::vector<TListedFolder*> subs;
        // Links are never followed below the folder the run was given (which may itself be one).
        const bool below = !f.Name.isEmpty();
        const int flags = O_DIRECTORY | (below ? O_NOFOLLOW : 0);
        int fd = f.Parent && f.Parent->Fd() >= 0 ? OpenForReading(f.Parent->Fd(), f.Name.constData(), flags)
                                                 : OpenForReading(AT_FDCWD, f.Path.constData(), flags);
        f.Parent.reset();
        f.Name = QByteArray();
        auto handle = std::make_shared<TListedFolderHandle>(f.Path);
        if (fd >= 0) {
            const QString folderName = QFile::decodeName(f.Path);
            bool stop = false;
            while (!stop) {
                const ssize_t got = ::getdents64(fd, block.data(), block.size());
                if (got <= 0)
                    break;
                for (ssize_t at = 0; at < got;) {
                    const auto* e = reinterpret_cast<const struct dirent64*>(block.data() + at);
                    at += e->d_reclen;
                    if (Aborted()) {
                        stop = true;
                        break;
                    }
                    const char* n = e->d_name;
                    if (n[0] == '.')  // ".", ".." and hidden entries
                        continue;
                    unsigned char type = e->d_type;
                    if (type == DT_UNKNOWN) {
                        struct stat st{};
                        if (::fstatat(fd, n, &st, AT_SYMLINK_NOFOLLOW) != 0)
                            continue;
                        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : S_ISLNK(st.st_mode) ? DT_LNK : DT_UNKNOWN;
                    }
                    if (type == DT_DIR) {
                        if (!FSubFolders)
                            continue;
                        QByteArray sub = f.Path;
                        sub += n;
                        sub += '/';
                        TListedFolder* node;
                        {
                            std::lock_guard<std::mutex> g(FMutex);
                            node = Add(std::move(sub));
                        }
                        node->Name = QByteArray(n);
                        f.Entries.push_back({QString(), node});
                        subs.push_back(node);
                    } else if (type == DT_REG) {
                        // The full path made at once, the name judged inside it: one string per file.
                        QString path;
                        path.reserve(folderName.size() + qsizetype(std::strlen(n)));
                        path += folderName;
                        AppendFileName(path, n);
                        const QStringView name = QStringView(path).sliced(folderName.size());
                        if (FFilter.Accepts(name) && !IsBinaryExtension(name))
                            f.Entries.push_back({std::move(path), nullptr, handle->AddName(n)});
                    }
                    // Links, sockets, devices: never followed or read.
                }
            }
            if (!handle->Keep(fd))
                ::close(fd);
        }
        for (TListedFolder* s : subs)
            s->Parent = handle;
        f.Handle = std::move(handle);
        bool walkWaits;
        std::size_t idle;
        {
            std::lock_guard<std::mutex> g(FMutex);
            f.State = TListedFolder::Read;
            FAhead += f.Entries.size();
            for (auto it = subs.rbegin(); it != subs.rend(); ++it)
                FPending.push_front(*it);
            walkWaits = FWalkWaits == &f;
            idle = FIdleReaders;
        }
        if (walkWaits)
            FDone.notify_one();
        // As many idle readers as there are new folders to take.
        if (subs.size() >= idle)
            FWork.notify_all();
        else
            for (std::size_t k = 0; k < subs.size(); ++k)
                FWork.notify_one();
    }

    const TFileTypeFilter& FFilter;
    const bool FSubFolders;
    const std::atomic<bool>* FAborted;
    std::mutex FMutex;
    std::condition_variable FWork, FDone;
    std::deque<TListedFolder*> FPending;
    std::deque<std::unique_ptr<TListedFolder>> FFolders;
    static constexpr std::size_t kAhead = 65536;
    std::size_t FAhead = 0;  // entries read and not walked yet
    TListedFolder* FWalkWaits = nullptr;  // the folder the walk waits for
    std::size_t FIdleReaders = 0;         // readers waiting for a folder to take
    bool FStopped = false;
    std::vector<std::thread> FReaders;
    std::vector<char> FWalkBlock;  // the walk's own reads
};

// Depth first, in each folder's own order; each folder's entries are let go once walked.
void WalkListed(TFolderReadAhead& ahead, TListedFolder& f, int& folders, const std::function<void(TListedFile&&)>& onFile)
{
    ahead.WaitRead(f);
    const std::size_t entries = f.Entries.size();
    for (TListedFolder::TEntry& e : f.Entries) {
        if (ahead.Aborted())
            break;
        if (e.Folder) {
            ++folders;
            WalkListed(ahead, *e.Folder, folders, onFile);
        } else {
            onFile({std::move(e.File), f.Handle, e.NameAt});
        }
    }
    std::vector<TListedFolder::TEntry>().swap(f.Entries);
    // Kept open from here on only for the files handed out and not opened yet.
    f.Handle.reset();
    ahead.Walked(entries);
}

}  // namespace

TListedFolderHandle::~TListedFolderHandle()
{
    if (FFd >= 0) {
        ::close(FFd);
        gKeptFolders.fetch_sub(1, std::memory_order_relaxed);
    }
}

bool TListedFolderHandle::Keep(int fd)
{
    if (gKeptFolders.fetch_add(1, std::memory_order_relaxed) >= Bound()) {
        gKeptFolders.fetch_sub(1, std::memory_order_relaxed);
        return false;
    }
    FFd = fd;
    return true;
}

int TListedFolderHandle::AddName(const char* name)
{
    const int at = int(FNames.size());
    FNames.append(name, qsizetype(std::strlen(name) + 1));
    return at;
}

int TListedFolderHandle::Bound()
{
    static const int bound = [] {
        struct rlimit r{};
        if (::getrlimit(RLIMIT_NOFILE, &r) != 0)
            return 0;
        const rlim_t soft = r.rlim_cur == RLIM_INFINITY ? rlim_t(1) << 20 : r.rlim_cur;
        return int(std::min<rlim_t>(soft / 2, rlim_t(1) << 19));
    }();
    return bound;
}

TFolderListing ListFolder(const QString& folder, const TFileTypeFilter& filter, bool subFolders,
                          const std::atomic<bool>* aborted)
{
    TFolderListing out;
    out.Folders = ListFolderEach(folder, filter, subFolders, aborted, [&](QString&& f) { out.Files.push_back(std::move(f)); });
    return out;
}

int ListFolderEach(const QString& folder, const TFileTypeFilter& filter, bool subFolders,
                   const std::atomic<bool>* aborted, const std::function<void(QString&&)>& onFile, int readers)
{
    return ListFolderEach(folder, filter, subFolders, aborted,
                          std::function<void(TListedFile&&)>([&](TListedFile&& f) { onFile(std::move(f.Path)); }),
                          readers);
}

int ListFolderEach(const QString& folder, const TFileTypeFilter& filter, bool subFolders,
                   const std::atomic<bool>* aborted, const std::function<void(TListedFile&&)>& onFile, int readers)
{
    QString f = folder;
    if (!f.endsWith(u'/'))
        f += u'/';
    int folders = 1;
    TFolderReadAhead ahead(filter, subFolders, aborted);
    TListedFolder* top = ahead.Add(QFile::encodeName(f));
    // Without subfolders there is nothing to read ahead.
    if (subFolders && readers > 0)
        ahead.StartReaders(readers);
    WalkListed(ahead, *top, folders, onFile);
    ahead.Stop();
    return folders;
}

// ---- reading ----

TFileBytes::~TFileBytes() { Release(); }

void TFileBytes::Release()
{
    if (FMap)
        ::munmap(FMap, size_t(FSize));
    FMap = nullptr;
    FData = nullptr;
    FSize = 0;
}

bool TFileBytes::Load(const QString& path)
{
    Release();
    FError.clear();
    const int fd = OpenForReading(AT_FDCWD, QFile::encodeName(path).constData(), O_NOFOLLOW);
    if (fd < 0) {
        FError = ErrnoText(errno);
        return false;
    }
    return ReadOpened(fd, true);
}

bool TFileBytes::Load(const TListedFolderHandle& folder, int nameAt, bool checkKind)
{
    Release();
    FError.clear();
    int fd;
    if (folder.Fd() >= 0) {
        fd = OpenForReading(folder.Fd(), folder.Name(nameAt), O_NOFOLLOW);
    } else {
        FPath = folder.Path();
        FPath += folder.Name(nameAt);
        fd = OpenForReading(AT_FDCWD, FPath.constData(), O_NOFOLLOW);
    }
    if (fd < 0) {
        FError = ErrnoText(errno);
        return false;
    }
    return ReadOpened(fd, checkKind);
}

// Reads the opened file whole into the kept buffer (or maps a very large one) and closes it. A read that leaves
// room at the buffer's end has reached the end of a regular file, so most files cost one read and no stat; the
// size is asked for where the buffer fills, and a file that grows meanwhile is read as far as it has grown.
bool TFileBytes::ReadOpened(int fd, bool checkKind)
{
    bool asked = false;
    auto askSize = [&](qsizetype& size) {
        asked = true;
        struct stat st{};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            FError = ErrnoText(errno ? errno : EINVAL);
            return false;
        }
        size = qsizetype(st.st_size);
        return true;
    };
    auto mapWhole = [&](qsizetype size) {
        // Mapped whole at once: one call instead of a page fault per page.
        void* m = ::mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (m == MAP_FAILED)
            return false;
        FMap = m;
        FData = static_cast<const char*>(m);
        FSize = size;
        return true;
    };
    qsizetype size = -1;
    if (checkKind) {
        errno = 0;
        if (!askSize(size)) {
            ::close(fd);
            return false;
        }
        if (size >= kMapFrom && mapWhole(size)) {
            ::close(fd);
            return true;
        }
    }
    // Room for one byte beyond a known size: the read after the last byte then comes back short.
    const qsizetype room = std::max(kFirstRead, size + 1);
    if (FBuffer.size() < room)
        FBuffer.resize(room);
    bool ok = true;
    qsizetype done = 0;
    for (;;) {
        const ssize_t n = ::read(fd, FBuffer.data() + done, size_t(FBuffer.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            FError = ErrnoText(errno);
            ok = false;
            break;
        }
        done += n;
        if (n == 0 || done < FBuffer.size())
            break;
        // Filled: a file larger than the buffer, or one that grows.
        qsizetype grow = FBuffer.size() * 2;
        if (!asked) {
            errno = 0;
            if (!askSize(size)) {
                ok = false;
                break;
            }
            if (size >= kMapFrom && mapWhole(size)) {
                ::close(fd);
                return true;
            }
            grow = std::max(grow, size + 1);
        }
        FBuffer.resize(grow);
    }
    ::close(fd);
    if (!ok) {
        Release();
        return false;
    }
    FData = FBuffer.constData();
    FSize = done;
    return true;
}

TFileFormat DetectFormat(QByteArrayView b)
{
    TFileFormat f;
    const auto* u = reinterpret_cast<const unsigned char*>(b.data());
    if (b.size() >= 2 && u[0] == 0xFF && u[1] == 0xFE)
        return {fkUtf16LE, true, 2};
    if (b.size() >= 2 && u[0] == 0xFE && u[1] == 0xFF)
        return {fkUtf16BE, true, 2};
    if (b.size() >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF)
        return {fkUtf8, true, 3};
    bool plain = false;
    const qsizetype window = std::min(b.size(), kUtf8Window);
    f.Kind = QvTextCodec::IsUtf8Buffer(b.data(), window, plain) && !plain ? fkUtf8 : fkAnsi;
    if (plain && b.size() > window) {
        // Plain ASCII as far as the test looks, but the whole file is here: its first other byte decides. Taken for
        // ANSI, a UTF-8 file would be searched in the wrong characters and a replacement written in the wrong code.
        qsizetype p = window;
        while (p < b.size() && u[p] < 0x80)
            ++p;
        bool rest = false;
        if (p < b.size() && QvTextCodec::IsUtf8Buffer(b.data() + p, std::min(b.size() - p, kUtf8Window), rest))
            f.Kind = fkUtf8;
    }
    return f;
}

bool IsBinaryData(QByteArrayView bytes)
{
    const QByteArrayView block = bytes.first(std::min(bytes.size(), kBinaryTestBlock));
    return block.contains('\0') && WideUnicodeCodePage(block) == 0;
}

QString DecodeText(QByteArrayView bytes, const TFileFormat& format, int ansiCodePage)
{
    QString s;
    DecodeTextInto(bytes, format, ansiCodePage, s);
    return s;
}

void DecodeTextInto(QByteArrayView bytes, const TFileFormat& format, int ansiCodePage, QString& out)
{
    const QByteArrayView rest = bytes.sliced(std::min(format.Skip, bytes.size()));
    switch (format.Kind) {
    case fkUtf16LE:
    case fkUtf16BE: {
        const qsizetype units = rest.size() / 2;
        out.resize(units);
        auto* d = reinterpret_cast<char16_t*>(out.data());
        if (format.Kind == fkUtf16BE)
            qFromBigEndian<char16_t>(rest.data(), units, d);
        else
            qFromLittleEndian<char16_t>(rest.data(), units, d);
        qsizetype lead = 0;
        while (lead < out.size() && (out[lead] == QChar(0xFEFF) || out[lead] == QChar(0xFFFE)))
            ++lead;
        if (lead)
            out.remove(0, lead);
        return;
    }
    case fkUtf8: {
        out.resize(rest.size());
        QStringDecoder dec(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QChar* end = dec.appendToBuffer(out.data(), rest);
        out.resize(end - out.constData());
        return;
    }
    case fkAnsi:
        if (AllAscii(rest.data(), rest.size())) {
            out.resize(rest.size());
            QvUtf16::WidenLatin1(reinterpret_cast<const unsigned char*>(rest.data()), rest.size(), QvUtf16::Data(out));
            return;
        }
        if (const char16_t* table = SingleByteTable(ansiCodePage)) {
            out.resize(rest.size());
            auto* d = reinterpret_cast<char16_t*>(out.data());
            const auto* b = reinterpret_cast<const unsigned char*>(rest.data());
            for (qsizetype i = 0; i < rest.size(); ++i)
                d[i] = table[b[i]];
            return;
        }
        out = QvTextCodec::CodePageToWide(rest.toByteArray(), ansiCodePage);
        return;
    default:
        out.clear();
    }
}

TByteFinder::TByteFinder(QByteArray needle, bool caseless) : FNeedle(std::move(needle)), FCaseless(caseless)
{
    const qsizetype f = FNeedle.size();
    const auto letter = [](char c) { return c >= 'a' && c <= 'z'; };
    // A letter without case costs twice: either of its cases stops the search.
    const auto cost = [&](qsizetype k) { return ByteCommonness(FNeedle[k]) * (FCaseless && letter(FNeedle[k]) ? 2 : 1); };
    for (qsizetype k = 1; k < f; ++k)
        if (cost(k) < cost(FAt1))
            FAt1 = k;
    // The second byte: the rarest of another value where there is one (a pair such as "__" is common in code).
    FAt2 = FAt1;
    for (qsizetype k = 0; k < f; ++k) {
        if (k == FAt1)
            continue;
        const bool other = FNeedle[k] != FNeedle[FAt1];
        const bool otherNow = FNeedle[FAt2] != FNeedle[FAt1];
        if (FAt2 == FAt1 || (other && !otherNow) || (other == otherNow && cost(k) < cost(FAt2)))
            FAt2 = k;
    }
    if (f > 0) {
        FByte1 = FNeedle[FAt1];
        FByte2 = FNeedle[FAt2];
        // Or-ing 0x20 makes an upper-case letter lower case; other bytes are compared as they are.
        FFold1 = FCaseless && letter(FByte1) ? char(0x20) : char(0);
        FFold2 = FCaseless && letter(FByte2) ? char(0x20) : char(0);
    }
}

qsizetype TByteFinder::Find(const char* hay, qsizetype n) const
{
    const qsizetype f = FNeedle.size();
    if (f == 0 || n < f)
        return -1;
    const qsizetype last = n - f;  // the last place a match can start
    qsizetype s = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    const qsizetype r = kHasAvx2 ? FindPairAvx2(hay, n, s, FAt1, FAt2, last, FNeedle, FCaseless, FByte1, FFold1, FByte2, FFold2)
                                 : FindPairSse2(hay, n, s, FAt1, FAt2, last, FNeedle, FCaseless, FByte1, FFold1, FByte2, FFold2);
    if (r >= 0)
        return r;
#endif
    for (; s <= last; ++s) {
        if (char(hay[s + FAt1] | FFold1) == FByte1 && char(hay[s + FAt2] | FFold2) == FByte2 &&
            SameBytes(hay + s, FNeedle, FCaseless))
            return s;
    }
    return -1;
}

TRawPrefilter::TRawPrefilter(const QString& find, bool caseSensitive, bool regularExpression, int ansiCodePage)
{
    // Only a plain text on one line: breaks adapt to the file's own, so their bytes are not known here.
    if (regularExpression || find.isEmpty() || find.contains(u'\n') || find.contains(u'\r'))
        return;
    bool ascii = true;
    for (QChar c : find)
        ascii = ascii && c.unicode() < 0x80;
    if (!caseSensitive && !ascii)
        return;  // case tables beyond ASCII are not byte-wise
    FActive = true;
    FCaseless = !caseSensitive;
    const QByteArray utf8 = caseSensitive ? find.toUtf8() : find.toLower().toUtf8();
    FUtf8 = TByteFinder(utf8, FCaseless);
    if (!ascii) {
        const QByteArray ansi = QvTextCodec::WideToCodePage(find, ansiCodePage);
        // A text the ANSI page cannot hold cannot be found in an ANSI file either: its "?" bytes never match.
        if (ansi != utf8 && QvTextCodec::CodePageToWide(ansi, ansiCodePage) == find)
            FAnsi = TByteFinder(ansi, false);
    }
}

bool TRawPrefilter::MayMatch(QByteArrayView bytes, const TFileFormat& format) const
{
    if (!FActive || format.Kind == fkUtf16LE || format.Kind == fkUtf16BE)
        return true;
    const char* p = bytes.data() + format.Skip;
    const qsizetype n = bytes.size() - format.Skip;
    // UTF-8 past the detection window may be read as ANSI and the other way round: a file is passed over only
    // when neither form occurs.
    if (FUtf8.Find(p, n) >= 0)
        return true;
    return !FAnsi.Empty() && FAnsi.Find(p, n) >= 0;
}

namespace {

// One place of the byte in [from, to) with its neighbours as given (a neighbour outside the line is none). A line
// is short and the byte often common ("_"): a plain loop costs less than a memchr call per place.
bool HasNeighbours(const char* s, qsizetype from, qsizetype to, const TByteNeighbours& b)
{
    const char byte = b.Byte;
    for (qsizetype i = from; i < to; ++i) {
        if (s[i] != byte)
            continue;
        if (b.BeforeKnown && (i == from || !b.Before[static_cast<unsigned char>(s[i - 1])]))
            continue;
        if (b.AfterKnown && (i + 1 >= to || !b.After[static_cast<unsigned char>(s[i + 1])]))
            continue;
        return true;
    }
    return false;
}

}  // namespace

TRawExpressionFilter::TRawExpressionFilter(const QString& pattern, bool caseSensitive, std::uint32_t matchLimit,
                                           std::uint32_t depthLimit)
{
    // The options of the text search (QvPcre: UTF, Unicode properties, multi-line, any of CR, LF, CR LF ends a
    // line), for bytes.
    // Without PCRE2_MATCH_INVALID_UTF: bytes that are not UTF-8 give an error, and the file is decoded.
    // No expression (a plain-text run): nothing to filter by.
    if (pattern.isEmpty())
        return;
    uint32_t flags = PCRE2_UTF | PCRE2_MULTILINE | PCRE2_UCP;
    if (!caseSensitive)
        flags |= PCRE2_CASELESS;
    const QByteArray p = pattern.toUtf8();
    if (QString::fromUtf8(p) != pattern)
        return;  // lone surrogates: no byte form
    pcre2_compile_context_8* cc = pcre2_compile_context_create_8(nullptr);
    if (!cc)
        return;
    pcre2_set_newline_8(cc, PCRE2_NEWLINE_ANYCRLF);
    int err = 0;
    PCRE2_SIZE at = 0;
    pcre2_code_8* code = pcre2_compile_8(reinterpret_cast<PCRE2_SPTR8>(p.constData()), PCRE2_SIZE(p.size()), flags,
                                         &err, &at, cc);
    pcre2_compile_context_free_8(cc);
    if (!code)
        return;
    // The interpreter would cost more than decoding saves.
    pcre2_match_context_8* mc = pcre2_jit_compile_8(code, PCRE2_JIT_COMPLETE) == 0 ? pcre2_match_context_create_8(nullptr) : nullptr;
    if (!mc) {
        pcre2_code_free_8(code);
        return;
    }
    pcre2_set_match_limit_8(mc, matchLimit);
    pcre2_set_depth_limit_8(mc, depthLimit);
    FCode = code;
    FContext = mc;
    FNeeds = ReadExpressionNeeds(pattern, caseSensitive);
    if (!FNeeds.WithinLine) {
        FNeeds.Bytes.clear();  // lines alone cannot be searched
        FNeeds.Neighbours.clear();
    }
}

TRawExpressionFilter::~TRawExpressionFilter()
{
    pcre2_match_context_free_8(static_cast<pcre2_match_context_8*>(FContext));
    pcre2_code_free_8(static_cast<pcre2_code_8*>(FCode));
}

bool TRawExpressionFilter::MayMatch(QByteArrayView bytes, TRawMatches* matches) const
{
    if (matches) {
        matches->Complete = false;
        matches->Skip = 0;
        matches->CrKnown = matches->HasCR = false;
        matches->Spans.clear();
    }
    if (!FCode)
        return true;
    const auto* u = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    const auto utf8Mark = [](const unsigned char* b, qsizetype size) {
        return size >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF;
    };
    if (n >= 2 && ((u[0] == 0xFF && u[1] == 0xFE) || (u[0] == 0xFE && u[1] == 0xFF)))
        return true;  // UTF-16
    const qsizetype skip = utf8Mark(u, n) ? 3 : 0;
    // A second mark is dropped by the decoder: the bytes would hold a character the text does not.
    if (utf8Mark(u + skip, n - skip))
        return true;
    const char* rest = bytes.data() + skip;
    const qsizetype len = n - skip;
    const bool ascii = AllAscii(rest, len);
    // Non-ASCII bytes are the text's code points only in a file read as UTF-8 (a mark, or UTF-8 in the window).
    if (!ascii && skip == 0 && DetectFormat(bytes).Kind != fkUtf8)
        return true;
    // Only an ASCII file's byte places are its text's places.
    std::vector<std::pair<qsizetype, qsizetype>>* spans = matches && ascii ? &matches->Spans : nullptr;
    static const char empty = 0;
    const auto* subject = reinterpret_cast<PCRE2_SPTR8>(len > 0 ? rest : &empty);
    pcre2_match_data_8* md = pcre2_match_data_create_8(1, nullptr);
    if (!md)
        return true;
    auto* code = static_cast<pcre2_code_8*>(FCode);
    auto* context = static_cast<pcre2_match_context_8*>(FContext);
    // The matches in [from, to): as the text search steps, an empty match makes the next one start further on.
    // 1: a match (all of them gathered when spans are wanted), 0: none, -1: a limit or bytes that are not UTF-8
    // (the checked stretch runs from the start to the end given, so a line costs only its own length).
    const auto search = [&](qsizetype from, qsizetype to) -> int {
        bool notEmpty = false;
        int found = 0;
        for (qsizetype pos = from; pos <= to;) {
            const int rc = pcre2_match_8(code, subject, PCRE2_SIZE(to), PCRE2_SIZE(pos),
                                         (ascii ? PCRE2_NO_UTF_CHECK : 0) | (notEmpty ? PCRE2_NOTEMPTY_ATSTART : 0),
                                         md, context);
            if (rc == PCRE2_ERROR_NOMATCH)
                break;
            if (rc < 0)
                return -1;
            found = 1;
            if (!spans)
                break;
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer_8(md);
            spans->emplace_back(qsizetype(ov[0]), qsizetype(ov[1] - ov[0]));
            pos = qsizetype(ov[1]);
            notEmpty = ov[1] == ov[0];
        }
        return found;
    };
    int result = 0;
    if (FNeeds.Bytes.isEmpty()) {
        result = search(0, len);
    } else {
        // Lines holding every needed byte: found through the rarest, its line's bounds (CR, LF or CR LF end it),
        // then the others in the line. A line is searched once, however often the byte occurs in it.
        const char key = FNeeds.Bytes[0];
        // Most files end their lines with LF alone: one look for a CR spares two searches per candidate line.
        const bool crs = len > 0 && std::memchr(rest, '\r', size_t(len)) != nullptr;  // an empty view has no data pointer
        if (matches) {
            matches->CrKnown = true;
            matches->HasCR = crs;
        }
        qsizetype floor = 0;  // no line that starts before here is left
        // A place of the key without the neighbours it needs is passed over before its line is bounded.
        const TByteNeighbours* keySides = nullptr;
        for (const TByteNeighbours& b : FNeeds.Neighbours)
            if (b.Byte == key && !keySides)
                keySides = &b;
        const auto* bytes = reinterpret_cast<const unsigned char*>(rest);
        for (qsizetype from = 0; from < len && result >= 0;) {
            const void* hit = std::memchr(rest + from, key, size_t(len - from));
            if (!hit)
                break;
            const qsizetype p = static_cast<const char*>(hit) - rest;
            if (keySides && ((keySides->BeforeKnown && (p == 0 || !keySides->Before[bytes[p - 1]])) ||
                             (keySides->AfterKnown && (p + 1 >= len || !keySides->After[bytes[p + 1]])))) {
                from = p + 1;
                continue;
            }
            // The nearest LF, then a CR only after it: each search runs at memchr's speed over bytes not seen yet.
            qsizetype ls = floor;
            if (const void* lf = ::memrchr(rest + floor, '\n', size_t(p - floor)))
                ls = static_cast<const char*>(lf) - rest + 1;
            if (const void* cr = crs ? ::memrchr(rest + ls, '\r', size_t(p - ls)) : nullptr)
                ls = static_cast<const char*>(cr) - rest + 1;
            qsizetype le = len;
            if (const void* lf = std::memchr(rest + p, '\n', size_t(len - p)))
                le = static_cast<const char*>(lf) - rest;
            if (const void* cr = crs ? std::memchr(rest + p, '\r', size_t(le - p)) : nullptr)
                le = static_cast<const char*>(cr) - rest;
            bool all = true;
            for (qsizetype k = 1; k < FNeeds.Bytes.size() && all; ++k)
                all = std::memchr(rest + ls, FNeeds.Bytes[k], size_t(le - ls)) != nullptr;
            // Most lines that hold the bytes fail for what stands beside them ("_" without a capital on either
            // side, for "[A-Z]+_[A-Z]+"): cheaper to see here than through the expression.
            for (std::size_t k = 0; k < FNeeds.Neighbours.size() && all; ++k)
                all = HasNeighbours(rest, ls, le, FNeeds.Neighbours[k]);
            if (all) {
                const int r = search(ls, le);
                if (r != 0)
                    result = r;
                if (r > 0 && !spans)
                    break;
            }
            floor = from = le + 1;
        }
    }
    pcre2_match_data_free_8(md);
    if (result < 0)
        return true;  // the decoded text is searched
    if (matches && ascii) {
        matches->Complete = true;
        matches->Skip = skip;
    }
    return result > 0;
}

// ---- what an expression needs ----

TExpressionNeeds ReadExpressionNeeds(const QString& pattern, bool caseSensitive)
{
    const TExpressionNeeds none;
    const qsizetype n = pattern.size();
    const QChar* p = pattern.constData();
    const auto isAlnum = [](char16_t c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    const auto printable = [](char16_t c) { return c >= 0x20 && c < 0x7F; };
    std::vector<char> found;   // literals outside groups, in order
    std::vector<bool> needed;  // not made optional by a quantifier
    qsizetype last = -1;       // the atom just read is found[last]
    int depth = 0;
    bool alternatives = false;
    // The atoms outside groups side by side, for what stands beside a needed literal: the atom just read (its
    // quantifier may follow) and the complete one directly before it. Anything zero-width, a group or an
    // alternative in between leaves the side unknown.
    using TByteSet = std::array<bool, 256>;
    struct TAtom {
        bool Known = false;   // one character of a known set (else any character, as ".")
        TByteSet Set{};
        bool Once = true;     // its quantifier takes it at least once
        bool Repeated = false;
        qsizetype Literal = -1;  // found[Literal]
    };
    struct TSide {
        qsizetype Literal;
        bool Repeated;
        bool BeforeKnown = false, AfterKnown = false;
        TByteSet Before{}, After{};
    };
    std::vector<TSide> sides;
    bool haveCur = false, havePrev = false;
    TAtom cur, prev;
    const auto settle = [&] {
        if (!haveCur)
            return;
        haveCur = false;
        if (havePrev && prev.Literal >= 0 && cur.Known && cur.Once) {
            for (TSide& s : sides)
                if (s.Literal == prev.Literal) {
                    s.AfterKnown = true;
                    s.After = cur.Set;
                }
        }
        if (cur.Literal >= 0) {
            TSide s{cur.Literal, cur.Repeated};
            if (havePrev && prev.Known && prev.Once) {
                s.BeforeKnown = true;
                s.Before = prev.Set;
            }
            sides.push_back(s);
        }
        prev = cur;
        havePrev = true;
    };
    const auto barrier = [&] {
        settle();
        havePrev = false;
    };
    const auto byteSet = [&](std::initializer_list<std::pair<char, char>> ranges) {
        TByteSet s{};
        for (const auto& [from, to] : ranges)
            for (int b = from; b <= to; ++b)
                s[std::size_t(b)] = true;
        return s;
    };
    // Case ignored: a letter stands for both; bytes beyond ASCII may belong to any character.
    const auto finish = [&](TByteSet s) {
        for (int b = 'a'; b <= 'z'; ++b)
            if (!caseSensitive && (s[std::size_t(b)] || s[std::size_t(b - 32)]))
                s[std::size_t(b)] = s[std::size_t(b - 32)] = true;
        for (std::size_t b = 0x80; b < 256; ++b)
            s[b] = true;
        return s;
    };
    const auto atom = [&](bool known, const TByteSet& set, qsizetype literalIndex) {
        settle();
        if (depth > 0)
            return;
        cur = TAtom();
        cur.Known = known;
        if (known)
            cur.Set = finish(set);
        cur.Literal = literalIndex;
        haveCur = true;
    };
    const auto quantified = [&](bool once) {
        if (!haveCur)
            return;
        cur.Once = cur.Once && once;
        cur.Repeated = true;
    };
    const auto literal = [&](char16_t c) {
        last = -1;
        if (depth > 0 || (!caseSensitive && isAlnum(c) && !(c >= '0' && c <= '9'))) {
            atom(true, byteSet({{char(c), char(c)}}), -1);
            return;
        }
        found.push_back(char(c));
        needed.push_back(true);
        last = qsizetype(found.size()) - 1;
        atom(true, byteSet({{char(c), char(c)}}), last);
    };
    qsizetype i = 0;
    // Past a quantifier: its lazy or possessive sign.
    const auto quantifierSign = [&] {
        if (i < n && (p[i] == u'?' || p[i] == u'+'))
            ++i;
    };
    while (i < n) {
        const char16_t c = p[i].unicode();
        if (!printable(c))
            return none;  // a break, a tab, or beyond ASCII
        switch (c) {
        case u'\\': {
            if (i + 1 >= n)
                return none;
            const char16_t d = p[i + 1].unicode();
            i += 2;
            // Word boundaries and classes that never take a line break; any other letter or digit may stand for
            // one (\n, \s, \R, \x0a, \1...) or look beyond the match.
            if (d == u'b' || d == u'B' || d == u'w' || d == u'd' || d == u'h' || d == u'N' || d == u'V') {
                last = -1;
                if (d == u'b' || d == u'B')
                    barrier();
                else if (d == u'w')
                    atom(true, byteSet({{'a', 'z'}, {'A', 'Z'}, {'0', '9'}, {'_', '_'}}), -1);
                else if (d == u'd')
                    atom(true, byteSet({{'0', '9'}}), -1);
                else if (d == u'h')
                    atom(true, byteSet({{'\t', '\t'}, {' ', ' '}}), -1);
                else
                    atom(false, {}, -1);
                continue;
            }
            if (isAlnum(d) || !printable(d))
                return none;
            literal(d);
            continue;
        }
        case u'[': {
            qsizetype j = i + 1;
            if (j < n && p[j] == u'^')
                return none;  // a negated class takes line breaks
            // The bytes it takes; a range with an escape at either end is left unknown.
            TByteSet set{};
            bool known = true;
            int single = -1;  // the character just taken, which a "-" may make a range's start
            bool escaped = false;
            const auto take = [&](char16_t k) {
                set[k] = true;
                single = int(k);
                escaped = false;
            };
            if (j < n && p[j] == u']')
                take(p[j++].unicode());
            while (j < n && p[j] != u']') {
                const char16_t k = p[j].unicode();
                if (!printable(k))
                    return none;
                if (k == u'\\') {
                    if (j + 1 >= n)
                        return none;
                    const char16_t e = p[j + 1].unicode();
                    if (isAlnum(e) && e != u'w' && e != u'd' && e != u'h')
                        return none;
                    if (!printable(e))
                        return none;
                    if (e == u'w' || e == u'd' || e == u'h') {
                        const TByteSet more = e == u'w'   ? byteSet({{'a', 'z'}, {'A', 'Z'}, {'0', '9'}, {'_', '_'}})
                                              : e == u'd' ? byteSet({{'0', '9'}})
                                                          : byteSet({{'\t', '\t'}, {' ', ' '}});
                        for (std::size_t b = 0; b < 256; ++b)
                            set[b] = set[b] || more[b];
                    } else {
                        set[e] = true;
                    }
                    single = -1;
                    escaped = true;
                    j += 2;
                    continue;
                }
                if (k == u'[' && j + 1 < n && (p[j + 1] == u':' || p[j + 1] == u'.' || p[j + 1] == u'='))
                    return none;  // [:space:] and the like
                if (k == u'-' && j + 1 < n && p[j + 1] != u']' && (single >= 0 || escaped)) {
                    const char16_t to = p[j + 1].unicode();
                    if (escaped || to == u'\\' || !printable(to) || int(to) < single) {
                        known = false;
                    } else {
                        for (int b = single; b <= int(to); ++b)
                            set[std::size_t(b)] = true;
                    }
                    single = -1;
                    escaped = false;
                    j += 2;
                    continue;
                }
                take(k);
                ++j;
            }
            if (j >= n)
                return none;
            i = j + 1;
            last = -1;
            atom(known, set, -1);
            continue;
        }
        case u'(':
            if (i + 1 < n && p[i + 1] == u'*')
                return none;  // verbs and start options (newline conventions among them)
            if (i + 1 < n && p[i + 1] == u'?') {
                if (!(i + 2 < n && p[i + 2] == u':'))
                    return none;  // options, look-arounds, named groups, recursion
                i += 3;
            } else {
                ++i;
            }
            barrier();
            ++depth;
            last = -1;
            continue;
        case u')':
            barrier();
            if (--depth < 0)
                return none;
            ++i;
            last = -1;
            continue;
        case u'|':
            barrier();
            if (depth == 0)
                alternatives = true;
            ++i;
            last = -1;
            continue;
        case u'.':
            atom(false, {}, -1);
            ++i;
            last = -1;
            continue;
        case u'^':
        case u'$':
            barrier();
            ++i;
            last = -1;
            continue;
        case u'*':
        case u'?':
            if (last >= 0)
                needed[std::size_t(last)] = false;
            quantified(false);
            ++i;
            quantifierSign();
            last = -1;
            continue;
        case u'+':
            quantified(true);
            ++i;
            quantifierSign();
            last = -1;
            continue;
        case u'{': {
            qsizetype j = i + 1;
            int min = 0;
            const qsizetype digits = j;
            while (j < n && p[j] >= u'0' && p[j] <= u'9' && min < 100000)
                min = min * 10 + (p[j++].unicode() - u'0');
            if (j == digits)
                return none;  // "{" as a literal, or a form this reading does not take
            if (j < n && p[j] == u',') {
                ++j;
                while (j < n && p[j] >= u'0' && p[j] <= u'9')
                    ++j;
            }
            if (j >= n || p[j] != u'}')
                return none;
            if (min == 0 && last >= 0)
                needed[std::size_t(last)] = false;
            quantified(min > 0);
            i = j + 1;
            quantifierSign();
            last = -1;
            continue;
        }
        default:
            literal(c);
            ++i;
            continue;
        }
    }
    if (depth != 0)
        return none;
    barrier();
    TExpressionNeeds out;
    out.WithinLine = true;
    if (alternatives)
        return out;
    for (std::size_t k = 0; k < found.size(); ++k)
        if (needed[k] && !out.Bytes.contains(found[k]))
            out.Bytes.append(found[k]);
    std::stable_sort(out.Bytes.begin(), out.Bytes.end(),
                     [](char a, char b) { return ByteCommonness(a) < ByteCommonness(b); });
    // A repeated byte's first place has the atom before it beside it, its last place the atom after it.
    for (const TSide& side : sides) {
        if (!needed[std::size_t(side.Literal)] || !(side.BeforeKnown || side.AfterKnown))
            continue;
        TByteNeighbours b;
        b.Byte = found[std::size_t(side.Literal)];
        const auto add = [&](bool before, bool after) {
            TByteNeighbours one = b;
            one.BeforeKnown = before;
            one.AfterKnown = after;
            if (before)
                one.Before = side.Before;
            if (after)
                one.After = side.After;
            out.Neighbours.push_back(one);
        };
        if (!side.Repeated) {
            add(side.BeforeKnown, side.AfterKnown);
        } else {
            if (side.BeforeKnown)
                add(true, false);
            if (side.AfterKnown)
                add(false, true);
        }
    }
    return out;
}

// ---- writing ----

bool EncodeText(const QString& text, const TFileFormat& format, int ansiCodePage, QByteArray& out)
{
    QByteArray b;
    switch (format.Kind) {
    case fkUtf16LE:
    case fkUtf16BE: {
        const qsizetype mark = format.Bom ? 2 : 0;
        b.resize(mark + text.size() * 2);
        if (format.Bom)
            std::memcpy(b.data(), format.Kind == fkUtf16BE ? "\xFE\xFF" : "\xFF\xFE", 2);
        auto* d = reinterpret_cast<uchar*>(b.data() + mark);
        const auto* s = reinterpret_cast<const char16_t*>(text.utf16());
        if (format.Kind == fkUtf16BE)
            qToBigEndian<char16_t>(s, text.size(), d);
        else
            qToLittleEndian<char16_t>(s, text.size(), d);
        break;
    }
    case fkUtf8:
        if (text.isEmpty())
            break;
        b = text.toUtf8();
        if (QString::fromUtf8(b) != text)  // unpaired surrogates
            return false;
        if (format.Bom)
            b.prepend("\xEF\xBB\xBF");
        break;
    case fkAnsi:
        if (text.isEmpty())
            break;
        b = QvTextCodec::WideToCodePage(text, ansiCodePage);
        if (DecodeText(b, {fkAnsi, false, 0}, ansiCodePage) != text)
            return false;
        break;
    default:
        return false;
    }
    out = std::move(b);
    return true;
}

bool TextGivesBackBytes(const QString& text, QByteArrayView bytes, const TFileFormat& format, int ansiCodePage)
{
    QByteArray again;
    if (!EncodeText(text, format, ansiCodePage, again))
        return false;
    // An empty text of the 8-bit kinds writes no mark: the original must then be the mark alone or nothing.
    if ((format.Kind == fkUtf8 || format.Kind == fkAnsi) && text.isEmpty())
        return bytes.size() == format.Skip;
    return again == bytes;
}

QString BackupPath(const QString& path, bool toFile)
{
    if (toFile)
        return path + QStringLiteral(".bak");
    const QFileInfo fi(path);
    return fi.absolutePath() + QStringLiteral("/_Backup/") + fi.fileName();
}

bool MakeBackup(const QString& path, QByteArrayView bytes, bool toFile, QString& error)
{
    const QString target = BackupPath(path, toFile);
    if (!toFile) {
        const QString folder = QFileInfo(target).absolutePath();
        if (!QFileInfo(folder).isDir() && ::mkdir(QFile::encodeName(folder).constData(), 0777) != 0 && errno != EEXIST) {
            error = QStringLiteral("Cannot create the backup folder %1. %2").arg(folder, ErrnoText(errno));
            return false;
        }
    }
    return TQvTextSaver::WriteBytesSafely(target, bytes, &error, false);
}

}  // namespace AdvSearchFiles
