/*
 * Gives scripts a list of variants and byte streams over a file or over memory. Script calls
 * arrive by name in ScriptCall, ScriptGet and ScriptSet, which compare against upper-case literals
 * and return 0 for a name they don't know. Both kinds of stream share one class: Device picks the
 * open file if there is one and the memory buffer otherwise, and the common operations work on
 * that device alone. RegisterScriptClasses declares the script-side signatures, which must stay in
 * step with the names and argument positions handled here.
 */
#include "ScriptClasses.h"

#include <QFile>
#include <QSaveFile>

namespace {
constexpr int fmCreate = 0xFF00, fmOpenRead = 0, fmOpenWrite = 1, fmOpenReadWrite = 2;
// Upper limit, 256 MiB, for the bytes taken by a single read, copy or load and for SetSize.
constexpr qint64 kMaxStream = 256 * 1024 * 1024;
}  // namespace

// ---- TList

int TScriptList::IndexOf(const QVariant& Item) const {
    // Objects are compared by identity, through their host pointer; other values by QVariant
    // equality. The first match wins, so duplicates later in the list are not reported.
    IScriptHost* h = ScriptHostFromVariant(Item);
    for (int i = 0; i < Items.size(); ++i) {
        if (h ? ScriptHostFromVariant(Items[i]) == h : Items[i] == Item) return i;
    }
    return -1;
}

QVariant TScriptList::ScriptCall(const QString& N, QVariantList& A) {
    // A missing argument reads as 0 because value() yields an invalid QVariant, so the lambda
    // itself cannot run past the end of A.
    auto i = [&](int k) { return A.value(k).toLongLong(); };
    const qint64 count = Items.size();
    // count was taken before the append, so it is the index of the new item: adding to a list of 3
    // returns 3.
    if (N == u"ADD") { Items << A.value(0); return count; }
    if (N == u"CLEAR") { Items.clear(); return 0; }
    if (N == u"DELETE") { ScriptCheckIndex(i(0), count); Items.removeAt(i(0)); return 0; }
    if (N == u"EXCHANGE") { ScriptCheckIndex(i(0), count); ScriptCheckIndex(i(1), count); Items.swapItemsAt(i(0), i(1)); return 0; }
    if (N == u"FIRST") { ScriptCheckIndex(0, count); return Items.first(); }
    // On an empty list this hands index -1 to the check, ahead of the call to last(), which needs
    // at least one item.
    if (N == u"LAST") { ScriptCheckIndex(count - 1, count); return Items.last(); }
    if (N == u"INDEXOF") return IndexOf(A.value(0));
    // The bound is count + 1 because inserting at index count, just after the last item, is valid.
    if (N == u"INSERT") { ScriptCheckIndex(i(0), count + 1); Items.insert(i(0), A.value(1)); return 0; }
    if (N == u"MOVE") { ScriptCheckIndex(i(0), count); ScriptCheckIndex(i(1), count); Items.move(i(0), i(1)); return 0; }
    // Returns the index the item had, or -1 when it was not found and the list is unchanged.
    if (N == u"REMOVE") {
        const int k = IndexOf(A.value(0));
        if (k >= 0) Items.removeAt(k);
        return k;
    }
    if (N == u"ITEMS.GET") { ScriptCheckIndex(i(0), count); return Items[i(0)]; }
    if (N == u"ITEMS.SET") { ScriptCheckIndex(i(0), count); Items[i(0)] = A.value(1); return 0; }
    return 0;
}

QVariant TScriptList::ScriptGet(const QString& N) {
    if (N == u"COUNT") return qint64(Items.size());
    return 0;
}

// ---- streams

TScriptStream::TScriptStream() : FBuffer(&FData) { FBuffer.open(QIODevice::ReadWrite); }

// Opens a file stream. FFile is set only after a successful open, so a failure leaves no half-open
// stream behind. FBuffer stays closed and unused for such a stream.
TScriptStream::TScriptStream(const QString& FileName, int Mode) {
    if (FileName.isEmpty()) ScriptHostError(QStringLiteral("Cannot open file \"\""));
    // Create mode is recognised by its high byte, before the low bits are looked at. QSaveFile
    // opens for writing only, so the new content cannot be read back through this stream.
    if ((Mode & 0xFF00) == fmCreate) {
        auto f = std::make_unique<QSaveFile>(FileName);
        if (!f->open(QIODevice::WriteOnly)) ScriptHostError(QStringLiteral("Cannot create file \"%1\"").arg(FileName));
        FFile = std::move(f);
        return;
    }
    // Only the two lowest mode bits count here; share flags are ignored. For example fmOpenRead
    // plus fmShareDenyNone is 0x40, whose low bits are 0, so the file opens read-only.
    // ExistingOnly keeps the writing modes from creating a missing file.
    auto f = std::make_unique<QFile>(FileName);
    // fmOpenWrite keeps the file's bytes (a plain write-only open would cut it to nothing).
    const QIODevice::OpenMode m =
        (Mode & 3) == fmOpenRead ? QIODevice::ReadOnly : QIODevice::ReadWrite | QIODevice::ExistingOnly;
    if (!f->open(m)) ScriptHostError(QStringLiteral("Cannot open file \"%1\"").arg(FileName));
    FFile = std::move(f);
}

TScriptStream::~TScriptStream() {
    // Freeing a created file puts it in place of the old one.
    if (auto* s = dynamic_cast<QSaveFile*>(FFile.get()); s && s->isOpen()) s->commit();
}

QIODevice* TScriptStream::Device() const { return FFile ? static_cast<QIODevice*>(FFile.get()) : const_cast<QBuffer*>(&FBuffer); }

QIODevice* ScriptStreamDevice(IScriptHost* Host) {
    // Alive is asked first because a dynamic_cast on a pointer to a freed object would be
    // undefined behaviour.
    auto* s = IScriptHost::Alive(Host) ? dynamic_cast<TScriptStream*>(Host) : nullptr;
    return s ? s->Device() : nullptr;
}

// Turns each character into the byte with the same code: U+00E9 becomes 0xE9, while U+20AC raises
// an error. Refusing is needed because a cut to eight bits would silently store a different byte.
QByteArray TScriptStream::BufferBytes(const QString& Buffer) {
    QByteArray b;
    b.reserve(Buffer.size());
    for (QChar c : Buffer) {
        if (c.unicode() > 0xFF) ScriptHostError(QStringLiteral("A stream buffer holds bytes: character U+%1 does not fit")
                                         .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0')));
        b.append(char(c.unicode()));
    }
    return b;
}

// Latin-1 maps bytes 0 to 255 to the characters of the same code, which makes this the exact
// inverse of BufferBytes.
QString TScriptStream::BytesBuffer(const QByteArray& Bytes) { return QString::fromLatin1(Bytes); }

QVariant TScriptStream::ScriptCall(const QString& N, QVariantList& A) {
    QIODevice* d = Device();
    if (N == u"READ") {
        const qint64 n = std::clamp<qint64>(A.value(1).toLongLong(), 0, kMaxStream);
        const QByteArray b = d->read(n);
        // Buffer is a var parameter, so the bytes go back through the argument list; the result is
        // the count really read, which is lower near the end of the data.
        A[0] = BytesBuffer(b);
        return qint64(b.size());
    }
    if (N == u"WRITE") {
        QByteArray b = BufferBytes(A.value(0).toString());
        const qint64 n = A.value(1).toLongLong();
        // Count can only shorten the buffer: "abcdef" with 3 writes "abc", while 10 or a negative
        // count writes all six bytes.
        if (n >= 0 && n < b.size()) b.truncate(n);
        const qint64 w = d->write(b);
        if (w != b.size()) ScriptHostError(QStringLiteral("Stream write error"));
        return w;
    }
    if (N == u"SEEK") {
        const qint64 off = A.value(0).toLongLong();
        const int origin = A.value(1).toInt();
        // Origins 1 and 2 start from the current position and the end; any other value counts from
        // the beginning. With 10 bytes, offset -4 and origin 2 lead to position 6. A target before
        // the start becomes 0.
        const qint64 base = origin == 1 ? d->pos() : origin == 2 ? d->size() : 0;
        d->seek(std::max<qint64>(0, base + off));
        return d->pos();
    }
    if (N == u"COPYFROM") {
        QIODevice* src = ScriptStreamDevice(ScriptHostFromVariant(A.value(0)));
        if (!src) ScriptHostError(QStringLiteral("A stream is expected"));
        qint64 n = A.value(1).toLongLong();
        if (n <= 0) { src->seek(0); n = src->size(); }  // 0 copies the whole source
        // A positive count reads from the source's current position and may return less: asking
        // for 100 with 30 left copies 30 and returns 30.
        const QByteArray b = src->read(std::min(n, kMaxStream));
        if (d->write(b) != b.size()) ScriptHostError(QStringLiteral("Stream write error"));
        return qint64(b.size());
    }
    // The remaining calls work on FData directly, so they are for memory streams; on a file stream
    // they fall through to the 0 below.
    if (!FFile) {
        // The buffer is closed while its array is replaced, and opening it again puts the position
        // back to 0.
        if (N == u"CLEAR") { FBuffer.close(); FData.clear(); FBuffer.open(QIODevice::ReadWrite); return 0; }
        if (N == u"SETSIZE") {
            FData.resize(std::clamp<qint64>(A.value(0).toLongLong(), 0, kMaxStream));
            // After shrinking, a position past the end moves to the new end: at position 10, a
            // size of 4 leaves it at 4.
            if (FBuffer.pos() > FData.size()) FBuffer.seek(FData.size());
            return 0;
        }
        if (N == u"LOADFROMFILE") {
            QFile f(A.value(0).toString());
            if (!f.open(QIODevice::ReadOnly)) ScriptHostError(QStringLiteral("Cannot open file \"%1\"").arg(f.fileName()));
            FBuffer.close();
            FData = f.read(kMaxStream);
            FBuffer.open(QIODevice::ReadWrite);
            return 0;
        }
        if (N == u"SAVETOFILE") {
            QSaveFile f(A.value(0).toString());
            // Writes the whole array whatever the stream position is. The target is replaced only
            // by commit, so a failed open or write leaves an existing file as it was.
            if (!f.open(QIODevice::WriteOnly) || f.write(FData) != FData.size() || !f.commit())
                ScriptHostError(QStringLiteral("Cannot create file \"%1\"").arg(f.fileName()));
            return 0;
        }
    }
    return 0;
}

QVariant TScriptStream::ScriptGet(const QString& N) {
    if (N == u"POSITION") return Device()->pos();
    if (N == u"SIZE") return Device()->size();
    return 0;
}

void TScriptStream::ScriptSet(const QString& N, const QVariant& V) {
    if (N == u"POSITION") Device()->seek(std::max<qint64>(0, V.toLongLong()));
}

void RegisterScriptClasses(TScriptGlobalUnit& Unit) {
    TScriptClassInfo* l = Unit.AddClass(QStringLiteral("TList"), QStringLiteral("TObject"));
    for (const char* d : {"function Add(Item: Variant): Integer", "procedure Clear", "procedure Delete(Index: Integer)",
                          "procedure Exchange(Index1, Index2: Integer)", "function First: Variant", "function Last: Variant",
                          "function IndexOf(Item: Variant): Integer", "procedure Insert(Index: Integer; Item: Variant)",
                          "procedure Move(CurIndex, NewIndex: Integer)", "function Remove(Item: Variant): Integer"})
        l->AddMethod(QString::fromLatin1(d));
    l->AddProperty(QStringLiteral("Count"), QStringLiteral("Integer"), true);
    l->AddIndexProperty(QStringLiteral("Items"), QStringLiteral("Integer"), QStringLiteral("Variant"));
    l->Factory = [](const QVariantList&) { return new TScriptList; };

    // TStream gets no factory here; it carries the members that the file and memory streams below
    // inherit.
    TScriptClassInfo* s = Unit.AddClass(QStringLiteral("TStream"), QStringLiteral("TObject"));
    for (const char* d : {"function Read(var Buffer: string; Count: Integer): Integer",
                          "function Write(const Buffer: string; Count: Integer): Integer",
                          "function Seek(Offset: Integer; Origin: Integer): Integer",
                          "function CopyFrom(Source: TStream; Count: Integer): Integer"})
        s->AddMethod(QString::fromLatin1(d));
    s->AddProperty(QStringLiteral("Position"), QStringLiteral("Integer"));
    s->AddProperty(QStringLiteral("Size"), QStringLiteral("Integer"), true);
    TScriptClassInfo* f = Unit.AddClass(QStringLiteral("TFileStream"), QStringLiteral("TStream"));
    f->AddMethod(QStringLiteral("constructor Create(const FileName: string; Mode: Integer)"));
    f->Factory = [](const QVariantList& A) { return new TScriptStream(A.value(0).toString(), A.value(1).toInt()); };
    TScriptClassInfo* m = Unit.AddClass(QStringLiteral("TMemoryStream"), QStringLiteral("TStream"));
    for (const char* d : {"procedure Clear", "procedure SetSize(NewSize: Integer)",
                          "procedure LoadFromFile(const FileName: string)", "procedure SaveToFile(const FileName: string)"})
        m->AddMethod(QString::fromLatin1(d));
    m->Factory = [](const QVariantList&) { return new TScriptStream; };

    // The fmShare values exist so that scripts can name them; the stream constructor does not act
    // on them.
    const std::pair<const char*, int> consts[] = {
        {"fmCreate", fmCreate}, {"fmOpenRead", fmOpenRead}, {"fmOpenWrite", fmOpenWrite},
        {"fmOpenReadWrite", fmOpenReadWrite}, {"fmShareCompat", 0}, {"fmShareExclusive", 0x10},
        {"fmShareDenyWrite", 0x20}, {"fmShareDenyRead", 0x30}, {"fmShareDenyNone", 0x40},
        {"soFromBeginning", 0}, {"soFromCurrent", 1}, {"soFromEnd", 2}};
    for (const auto& [n, v] : consts) Unit.AddConst(QString::fromLatin1(n), v);
}
