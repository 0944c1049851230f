// Private-profile (INI file) functions: keyed reads and writes on INI files, with a per-file parse cache.
#include "ProfileIni.h"

#include "IniText.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QMutex>

#include <memory>
#include <string>
#include <vector>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Kind { Blank, Comment, Header, Key, Bare };

struct Line {
    QByteArray raw;  // the line's bytes as stored, without its break
    QByteArray eol;  // the break that ends it as stored (empty for a last line without one)
    QString text;
    Kind kind = Kind::Blank;
    QString name;  // section name of a header, key name of a key line
    QString value;
};

struct Section {
    QString name;
    int header = 0;
    int end = 0;  // one past the last line that belongs to it
    QHash<QString, int> keys;  // folded key name -> first line
};

struct Image {
    int codePage = 0;  // 0 ANSI, 1200, 1201, 65001
    QByteArray bom;
    std::vector<Line> lines;
    std::vector<Section> sections;
    QHash<QString, int> sectionIndex;  // folded section name -> first section of that name
};

struct FileSignature {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtimeNs = 0;
    bool operator==(const FileSignature&) const = default;
};

struct CacheEntry {
    FileSignature sig;
    std::shared_ptr<Image> image;
};

QMutex gMutex;
QHash<QString, CacheEntry> gCache;

QString trimmed(QStringView s) { return IniText::TrimControls(s); }

QString folded(const QString& s) { return s.toCaseFolded(); }

void parseLine(Line& l) {
    const QString t = trimmed(l.text);
    l.name.clear();
    l.value.clear();
    if (t.isEmpty()) {
        l.kind = Kind::Blank;
    } else if (t[0] == u';') {
        l.kind = Kind::Comment;
    } else if (t[0] == u'[') {
        l.kind = Kind::Header;
        const qsizetype close = t.indexOf(u']', 1);
        l.name = trimmed(close < 0 ? t.mid(1) : t.mid(1, close - 1));
    } else {
        const qsizetype eq = t.indexOf(u'=');
        if (eq < 0) {
            l.kind = Kind::Bare;
            l.name = t;
        } else {
            l.kind = Kind::Key;
            l.name = trimmed(t.left(eq));
            QString v = trimmed(t.mid(eq + 1));
            if (v.size() >= 2 && (v[0] == u'"' || v[0] == u'\'') && v.back() == v[0]) v = v.mid(1, v.size() - 2);
            l.value = v;
        }
    }
}

void reindex(Image& img) {
    img.sections.clear();
    img.sectionIndex.clear();
    for (int i = 0; i < int(img.lines.size()); ++i) {
        if (img.lines[i].kind != Kind::Header) continue;
        if (!img.sections.empty()) img.sections.back().end = i;
        Section s;
        s.name = img.lines[i].name;
        s.header = i;
        s.end = int(img.lines.size());
        img.sections.push_back(std::move(s));
    }
    // QHash::insert replaces, so walk backwards to keep the first section of every name and first key line.
    for (int i = int(img.sections.size()) - 1; i >= 0; --i) {
        Section& s = img.sections[i];
        img.sectionIndex.insert(folded(s.name), i);
        for (int j = s.end - 1; j > s.header; --j) {
            const Line& l = img.lines[j];
            if (l.kind == Kind::Key || l.kind == Kind::Bare) s.keys.insert(folded(l.name), j);
        }
    }
}

QByteArray encodeLine(const Image& img, const QString& text) { return IniText::Encode(img.codePage, text); }

std::shared_ptr<Image> parse(const QByteArray& data) {
    auto img = std::make_shared<Image>();
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    const qsizetype n = data.size();
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        img->codePage = 1200;
        img->bom = data.left(2);
    } else if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
        img->codePage = 1201;
        img->bom = data.left(2);
    } else if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        img->codePage = 65001;
        img->bom = data.left(3);
    }
    const int unit = (img->codePage == 1200 || img->codePage == 1201) ? 2 : 1;
    auto unitAt = [&](qsizetype i) -> unsigned {
        if (unit == 1) return p[i];
        return img->codePage == 1200 ? unsigned(p[i] | (p[i + 1] << 8)) : unsigned((p[i] << 8) | p[i + 1]);
    };
    qsizetype start = img->bom.size();
    qsizetype i = start;
    const qsizetype last = n - (n - start) % unit;  // an odd trailing byte of UTF-16 stays in the last line
    while (start < n) {
        while (i < last && unitAt(i) != 0x0D && unitAt(i) != 0x0A) i += unit;
        Line l;
        if (i >= last) {
            l.raw = data.mid(start);
            i = n;
        } else {
            l.raw = data.mid(start, i - start);
            qsizetype e = i + unit;
            if (unitAt(i) == 0x0D && e < last && unitAt(e) == 0x0A) e += unit;
            l.eol = data.mid(i, e - i);
            i = e;
        }
        start = i;
        l.text = IniText::Decode(img->codePage, l.raw);
        parseLine(l);
        img->lines.push_back(std::move(l));
    }
    reindex(*img);
    return img;
}

FileSignature statFile(const QString& path) {
    FileSignature s;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return s;
}

QString cacheKey(const QString& fileName) { return QFileInfo(fileName).absoluteFilePath(); }

// The parsed file, from the cache when the file has not changed on disk since. Caller holds gMutex.
std::shared_ptr<Image> load(const QString& fileName) {
    const QString key = cacheKey(fileName);
    const FileSignature sig = statFile(fileName);
    auto it = gCache.find(key);
    if (it != gCache.end() && it->sig == sig) return it->image;
    std::shared_ptr<Image> img;
    QFile f(fileName);
    if (sig.exists && f.open(QIODevice::ReadOnly)) img = parse(f.readAll());
    else img = std::make_shared<Image>();
    gCache.insert(key, CacheEntry{sig, img});
    return img;
}

// Writes a temporary file beside the target and renames it over the target, keeping the target's mode and owner
// (through a link, the file it names). No fsync: every key write rewrites the file, and a rename over an existing
// file already orders the data before the name on the usual Linux file systems.
bool replaceFile(const QString& fileName, const QByteArray& data) {
    QString targetName = fileName;
    const QFileInfo info(fileName);
    if (info.isSymLink() && info.exists()) targetName = info.canonicalFilePath();
    const QByteArray target = QFile::encodeName(targetName);
    static std::atomic<unsigned> counter{0};
    const QByteArray tmp =
        target + ".tmp" + QByteArray::number(::getpid()) + '-' + QByteArray::number(++counter);
    struct stat st;
    const bool existed = ::stat(target.constData(), &st) == 0;
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, existed ? (st.st_mode & 07777) : 0666);
    if (fd < 0) return false;
    bool ok = true;
    if (existed) {
        ok = ::fchmod(fd, st.st_mode & 07777) == 0;
        if (ok && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) (void)!::fchown(fd, st.st_uid, st.st_gid);
    }
    for (qsizetype done = 0; ok && done < data.size();) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += n;
    }
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmp.constData(), target.constData()) == 0;
    if (!ok) ::unlink(tmp.constData());
    return ok;
}

bool store(const QString& fileName, const std::shared_ptr<Image>& img) {
    QByteArray out = img->bom;
    for (const Line& l : img->lines) {
        out += l.raw;
        out += l.eol;
    }
    if (!replaceFile(fileName, out)) {
        gCache.remove(cacheKey(fileName));
        return false;
    }
    gCache.insert(cacheKey(fileName), CacheEntry{statFile(fileName), img});
    return true;
}

Line makeLine(const Image& img, const QString& text) {
    Line l;
    l.text = text;
    l.raw = encodeLine(img, text);
    l.eol = encodeLine(img, QStringLiteral("\r\n"));
    parseLine(l);
    return l;
}

// Gives the line before an insertion point a break when it is the file's unterminated last line. The odd last
// byte of a UTF-16 file, which no read takes as text, goes first: the break and the lines after it would otherwise
// start in the middle of a unit and read as other characters.
void terminate(Image& img, int lineIndex) {
    if (lineIndex < 0 || lineIndex >= int(img.lines.size()) || !img.lines[lineIndex].eol.isEmpty()) return;
    Line& l = img.lines[lineIndex];
    if ((img.codePage == 1200 || img.codePage == 1201) && l.raw.size() % 2) l.raw.chop(1);
    l.eol = encodeLine(img, QStringLiteral("\r\n"));
}

const Section* findSection(const Image& img, const QString& name) {
    auto it = img.sectionIndex.constFind(folded(name));
    return it == img.sectionIndex.constEnd() ? nullptr : &img.sections[*it];
}

uint32_t copyValue(const QString& s, char16_t* buf, uint32_t size) {
    if (!buf || size == 0) return 0;
    const uint32_t n = std::min<uint32_t>(uint32_t(s.size()), size - 1);
    std::copy_n(s.utf16(), n, buf);
    buf[n] = 0;
    return n;
}

uint32_t copyList(const QStringList& items, char16_t* buf, uint32_t size) {
    if (!buf || size == 0) return 0;
    if (size == 1) {
        buf[0] = 0;
        return 0;
    }
    uint32_t pos = 0;
    for (const QString& s : items) {
        if (pos + uint32_t(s.size()) + 1 > size - 1) {
            // Cut: as much as fits, then the two terminating zeros (pos may already stand on the last but one).
            const uint32_t room = pos + 2 <= size ? size - 2 - pos : 0;
            std::copy_n(s.utf16(), std::min<uint32_t>(room, uint32_t(s.size())), buf + pos);
            buf[size - 2] = 0;
            buf[size - 1] = 0;
            return size - 2;
        }
        std::copy_n(s.utf16(), s.size(), buf + pos);
        pos += uint32_t(s.size());
        buf[pos++] = 0;
    }
    buf[pos] = 0;
    if (pos == 0 && size > 1) buf[1] = 0;
    return pos;
}

QString fromApi(const char16_t* s) { return s ? ProfileUnits(s) : QString(); }

// A section or key name as the file's names are read: blanks and control characters at either end do not count,
// so that a name written with them reads back.
QString nameFromApi(const char16_t* s) { return trimmed(fromApi(s)); }

bool hasBreak(const QString& s) { return s.contains(u'\r') || s.contains(u'\n'); }

// Whether a line made for a key (or a header) reads back as that key (or section): otherwise the write would be
// reported done while the value is lost, and the line could even start a section of its own.
bool readsBackAs(const Line& l, Kind kind, const QString& name) {
    return l.kind == kind && folded(l.name) == folded(name);
}

}  // namespace

QString ProfileUnits(const char16_t* Units, qsizetype Size) {
    if (!Units) return {};
    if (Size < 0) Size = qsizetype(std::char_traits<char16_t>::length(Units));
    return QString(reinterpret_cast<const QChar*>(Units), Size);
}

uint32_t GetPrivateProfileStringW(const char16_t* Section, const char16_t* Key, const char16_t* Default,
                                  char16_t* Buffer, uint32_t Size, const QString& FileName) {
    QMutexLocker lock(&gMutex);
    const auto img = load(FileName);
    if (!Section) {
        QStringList names;
        QSet<QString> seen;
        for (const ::Section& s : img->sections)
            if (!seen.contains(folded(s.name))) {
                seen.insert(folded(s.name));
                names << s.name;
            }
        return copyList(names, Buffer, Size);
    }
    const ::Section* sec = findSection(*img, nameFromApi(Section));
    if (!Key) {
        QStringList names;
        if (sec) {
            QSet<QString> seen;
            for (int j = sec->header + 1; j < sec->end; ++j) {
                const Line& l = img->lines[j];
                if ((l.kind == Kind::Key || l.kind == Kind::Bare) && !seen.contains(folded(l.name))) {
                    seen.insert(folded(l.name));
                    names << l.name;
                }
            }
        }
        return copyList(names, Buffer, Size);
    }
    if (sec) {
        auto it = sec->keys.constFind(folded(nameFromApi(Key)));
        if (it != sec->keys.constEnd()) return copyValue(img->lines[*it].value, Buffer, Size);
    }
    QString def = fromApi(Default);
    while (!def.isEmpty() && def.back() == u' ') def.chop(1);
    return copyValue(def, Buffer, Size);
}

uint32_t GetPrivateProfileSectionW(const char16_t* Section, char16_t* Buffer, uint32_t Size, const QString& FileName) {
    QMutexLocker lock(&gMutex);
    const auto img = load(FileName);
    QStringList entries;
    if (const ::Section* sec = Section ? findSection(*img, nameFromApi(Section)) : nullptr) {
        for (int j = sec->header + 1; j < sec->end; ++j) {
            const Line& l = img->lines[j];
            if (l.kind == Kind::Key || l.kind == Kind::Bare) entries << trimmed(l.text);
        }
    }
    return copyList(entries, Buffer, Size);
}

namespace {

// Files inside a write batch: how many batches are open on each, and whether a write left changes that only the
// cached image holds (the cache entry keeps the signature of the file as stored, so reads go on seeing them).
struct TProfileBatch {
    int depth = 0;
    bool dirty = false;
};
QHash<QString, TProfileBatch> gProfileBatches;

// Stores the pending changes of a batched file; false when the file cannot be written.
bool storeProfileBatch(const QString& fileName, TProfileBatch& batch) {
    if (!batch.dirty) return true;
    batch.dirty = false;
    auto it = gCache.find(cacheKey(fileName));
    return it == gCache.end() || store(fileName, it->image);
}

}  // namespace

bool BeginPrivateProfileBatch(const QString& FileName) {
    QMutexLocker lock(&gMutex);
    ++gProfileBatches[cacheKey(FileName)].depth;
    return true;
}

bool EndPrivateProfileBatch(const QString& FileName) {
    QMutexLocker lock(&gMutex);
    const QString key = cacheKey(FileName);
    auto it = gProfileBatches.find(key);
    if (it == gProfileBatches.end()) return true;
    if (--it->depth > 0) return true;
    const bool ok = storeProfileBatch(FileName, *it);
    gProfileBatches.erase(it);
    return ok;
}

bool WritePrivateProfileStringW(const char16_t* Section, const char16_t* Key, const char16_t* Value,
                                const QString& FileName) {
    QMutexLocker lock(&gMutex);
    if (!Section && !Key && !Value) {
        // A flush inside a batch stores what the batch holds so far.
        bool ok = true;
        if (auto b = gProfileBatches.find(cacheKey(FileName)); b != gProfileBatches.end()) ok = storeProfileBatch(FileName, *b);
        gCache.remove(cacheKey(FileName));
        return ok;
    }
    if (!Section) return false;
    // A line break would end the line early and let the rest pass for keys or sections of its own.
    if (hasBreak(fromApi(Section)) || hasBreak(fromApi(Key))) return false;
    const QString section = nameFromApi(Section), key = nameFromApi(Key);
    QString value = fromApi(Value);
    for (qsizetype i = 0; i < value.size(); ++i)
        if (value[i] == u'\r' || value[i] == u'\n') {
            value.truncate(i);
            break;
        }

    const auto old = load(FileName);
    auto img = std::make_shared<Image>(*old);  // readers may still hold the old image
    const ::Section* sec = findSection(*img, section);
    if (!Key) {
        if (!sec) return true;
        const QString f = folded(section);
        for (int i = int(img->sections.size()) - 1; i >= 0; --i) {
            const ::Section& s = img->sections[i];
            if (folded(s.name) == f) img->lines.erase(img->lines.begin() + s.header, img->lines.begin() + s.end);
        }
    } else if (!Value) {
        if (!sec) return true;
        auto it = sec->keys.constFind(folded(key));
        if (it == sec->keys.constEnd()) return true;
        img->lines.erase(img->lines.begin() + *it);
    } else if (!sec) {
        Line header = makeLine(*img, QLatin1Char('[') + section + QLatin1Char(']'));
        Line entry = makeLine(*img, key + QLatin1Char('=') + value);
        if (!readsBackAs(header, Kind::Header, section) || !readsBackAs(entry, Kind::Key, key)) return false;
        terminate(*img, int(img->lines.size()) - 1);
        img->lines.push_back(std::move(header));
        img->lines.push_back(std::move(entry));
    } else if (auto it = sec->keys.constFind(folded(key)); it != sec->keys.constEnd()) {
        Line& l = img->lines[*it];
        const QByteArray eol = l.eol;
        l = makeLine(*img, l.name + QLatin1Char('=') + value);
        l.eol = eol;
    } else {
        Line entry = makeLine(*img, key + QLatin1Char('=') + value);
        if (!readsBackAs(entry, Kind::Key, key)) return false;
        int at = sec->header;
        for (int j = sec->end - 1; j > sec->header; --j)
            if (img->lines[j].kind != Kind::Blank) {
                at = j;
                break;
            }
        terminate(*img, at);
        img->lines.insert(img->lines.begin() + at + 1, std::move(entry));
    }
    reindex(*img);
    if (auto b = gProfileBatches.find(cacheKey(FileName)); b != gProfileBatches.end()) {
        auto c = gCache.find(cacheKey(FileName));
        if (c != gCache.end()) {
            c->image = img;
            b->dirty = true;
            return true;
        }
    }
    return store(FileName, img);
}
