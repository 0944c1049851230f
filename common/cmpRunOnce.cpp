// Single-instance guard over a named shared block and the copy-data channel.
#include "cmpRunOnce.h"

#include "platform/IniText.h"
#include "platform/SessionChannel.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QDir>
#include <QtEndian>

#include <algorithm>

namespace {

// One operation's view of the block: opened by name for its duration.
class BlockView {
public:
    explicit BlockView(const QString& name) : fd(SessionChannel::OpenBlock(name)) {}
    // Closes on every return path of the calling method. Copying is deleted because two views
    // would close the same descriptor twice.
    ~BlockView() { SessionChannel::CloseBlock(fd); }
    BlockView(const BlockView&) = delete;
    BlockView& operator=(const BlockView&) = delete;
    int fd;
};

}  // namespace

TRunOnce::TRunOnce(const QString& AMapName) : FFilemapName(AMapName) {}

QString TRunOnce::MapNameFor(const QString& DataFolder) {
    // The same folder reached by another spelling (a link, a trailing "/") is the same program.
    const QFileInfo info(DataFolder);
    QString path = info.canonicalFilePath();
    // canonicalFilePath is empty for a folder that doesn't exist; the fallback tidies the path but
    // does not resolve links.
    if (path.isEmpty()) path = QDir::cleanPath(info.absoluteFilePath());
    // Hashing gives a name of fixed length without path separators, whatever the folder is called.
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("QvFileMap-") + QString::fromLatin1(digest);
}

TRunOnce::~TRunOnce() { SessionChannel::CloseBlock(mappingHandle); }

bool TRunOnce::ReadAll(int Handle, Block& B) const {
    uchar raw[kBlockSize];
    if (!SessionChannel::ReadBlock(Handle, 0, raw, kBlockSize)) return false;
    B.App = qFromLittleEndian<std::uint64_t>(raw);
    // Fixed offsets and little-endian order, which WriteAll must mirror: slot 2 lies at 8 + 16 =
    // 24.
    for (int i = 0; i < kSlots; ++i) B.Slots[i] = qFromLittleEndian<std::uint64_t>(raw + 8 + 8 * i);
    B.Count = qFromLittleEndian<std::int32_t>(raw + 96);
    return true;
}

bool TRunOnce::WriteAll(int Handle, const Block& B) const {
    uchar raw[kBlockSize];
    qToLittleEndian<std::uint64_t>(B.App, raw);
    for (int i = 0; i < kSlots; ++i) qToLittleEndian<std::uint64_t>(B.Slots[i], raw + 8 + 8 * i);
    qToLittleEndian<std::int32_t>(B.Count, raw + 96);
    return SessionChannel::WriteBlock(Handle, 0, raw, kBlockSize);
}

// Takes ownership of Handle and closes the one held before. The equality test keeps it from
// closing the very handle it is to keep.
void TRunOnce::HoldHandle(int Handle) {
    if (Handle == mappingHandle) return;
    SessionChannel::CloseBlock(mappingHandle);
    mappingHandle = Handle;
}

// Marks this instance as first and registers it in the block. Check and Run pass 0 as Slot0
// because no window is known yet; Count is still 1, so slot 0 is reserved until UpdateHandle fills
// it. A negative Handle skips the block, but the instance still counts as first.
void TRunOnce::InitFirst(int Handle, std::uint64_t AppHandle, std::uint64_t Slot0) {
    fFirstInstance = true;
    FAppHandle = AppHandle;
    Block b;
    if (Handle >= 0 && ReadAll(Handle, b)) {
        b.App = AppHandle;
        b.Slots[0] = Slot0;
        b.Count = 1;
        WriteAll(Handle, b);
    }
}

bool TRunOnce::Check(std::uint64_t AppHandle) {
    bool existed = false;
    const int fd = SessionChannel::CreateBlock(FFilemapName, kBlockSize, existed);
    // Held even when the block already existed, so that a later AddHandle can use it without
    // opening the block again.
    if (fd >= 0) HoldHandle(fd);
    if (existed) return false;
    InitFirst(fd, AppHandle, 0);
    return true;
}

void TRunOnce::AddHandle(std::uint64_t Hnd) {
    bool existed = false;
    int fd = mappingHandle;
    if (fd < 0) {
        fd = SessionChannel::CreateBlock(FFilemapName, kBlockSize, existed);
        if (fd < 0) return;
        HoldHandle(fd);
        if (!existed) {
            // Nobody called Check or Run successfully before and the block is new, so the window
            // itself stands for the program and takes slot 0.
            InitFirst(fd, Hnd, Hnd);
            return;
        }
    }
    Block b;
    // Count comes from shared storage and is about to be used as an index, so it is checked first.
    // At kSlots - 1 the last slot is still free; a full list ignores the new window.
    if (!ReadAll(fd, b) || b.Count < 0 || b.Count > kSlots - 1) return;
    b.Slots[b.Count] = Hnd;
    ++b.Count;
    WriteAll(fd, b);
}

// Returns true when Hnd went into slot 0, either because it was empty or because OldHandle was not
// found; replacing OldHandle in place returns false, as does a failed read. Count is not changed
// in any case.
bool TRunOnce::UpdateHandle(std::uint64_t Hnd, std::uint64_t OldHandle) {
    BlockView v(FFilemapName);
    Block b;
    if (!ReadAll(v.fd, b)) return false;
    if (b.Slots[0] == 0) {
        b.Slots[0] = Hnd;
        WriteAll(v.fd, b);
        return true;
    }
    if (OldHandle == 0) return false;
    for (std::uint64_t& slot : b.Slots) {
        if (slot == OldHandle) {
            slot = Hnd;
            WriteAll(v.fd, b);
            return false;
        }
    }
    b.Slots[0] = Hnd;
    WriteAll(v.fd, b);
    return true;
}

void TRunOnce::RemoveHandle(std::uint64_t Hnd) {
    BlockView v(FFilemapName);
    Block b;
    if (!ReadAll(v.fd, b)) return;
    // Bounds the stored count so that the loops stay inside Slots.
    const int count = std::clamp(b.Count, 0, kSlots);
    for (int i = 0; i < count; ++i) {
        if (b.Slots[i] != Hnd) continue;
        // Closes the gap and keeps the order: A, B, C without B becomes A, C with Count 2. When
        // slot 0 goes, the next window moves up and is the one GetWinHandle reports.
        for (int j = i; j < count - 1; ++j) b.Slots[j] = b.Slots[j + 1];
        b.Count = count - 1;
        WriteAll(v.fd, b);
        return;
    }
}

void TRunOnce::ClearAll(std::uint64_t AppHandle) {
    BlockView v(FFilemapName);
    Block b;
    // The read only proves that the block can be reached; its content is then replaced by a fresh
    // one with Count 1, as InitFirst leaves it.
    if (!ReadAll(v.fd, b)) return;
    b = Block();
    b.App = AppHandle;
    b.Count = 1;
    WriteAll(v.fd, b);
}

std::int32_t TRunOnce::GetWinCount() {
    BlockView v(FFilemapName);
    Block b;
    return ReadAll(v.fd, b) ? b.Count : 0;
}

std::uint64_t TRunOnce::GetWinHandle() {
    BlockView v(FFilemapName);
    Block b;
    return ReadAll(v.fd, b) ? b.Slots[0] : 0;
}

QStringList TRunOnce::ProgramArguments() {
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty()) args.removeFirst();
    return args;
}

// Joins the arguments, each followed by "|", the last one too; no arguments give an empty text.
// More than two arguments with "--" in the first also give an empty text.
QString TRunOnce::CommandLineText(const QStringList& Arguments) {
    if (Arguments.size() > 2 && Arguments.first().contains(QStringLiteral("--"))) return QString();
    QString text;
    for (const QString& a : Arguments) {
        // Relative names are resolved here because the receiving instance may have another current
        // folder. Started in /work, "a.html" and "/x" give "/work/a.html|/x|"; what begins with
        // "/" passes unchanged.
        if (!a.isEmpty() && !a.startsWith(u'/')) text += QDir::cleanPath(QDir::current().absoluteFilePath(a));
        else text += a;
        text += u'|';
    }
    return text;
}

bool TRunOnce::SendText(std::uint64_t Window, const QString& Text) {
    SessionChannel::BringWindowForward(Window);
    return SessionChannel::SendCopyData(Window, kCopyDataCode, IniText::Encode(1200, Text));
}

bool TRunOnce::SendToInstance() {
    FOtherWindowHandle = GetWinHandle();
    return SendText(FOtherWindowHandle, CommandLineText(ProgramArguments()));
}

// Claims the block as Check does, but when another instance has it, also hands the arguments to
// the window in slot 0. True means the caller should go on starting, false that the other instance
// was addressed.
bool TRunOnce::Run(std::uint64_t AppHandle) {
    const QString text = CommandLineText(ProgramArguments());
    bool existed = false;
    const int fd = SessionChannel::CreateBlock(FFilemapName, kBlockSize, existed);
    if (fd >= 0) HoldHandle(fd);
    if (!existed) {
        InitFirst(fd, AppHandle, 0);
        return true;
    }
    BlockView v(FFilemapName);
    Block b;
    // Without a readable block there is no window to send to, so this instance carries on.
    if (!ReadAll(v.fd, b)) return true;
    FOtherWindowHandle = b.Slots[0];
    // The result is not used: Run returns false whether or not the text arrived.
    SendText(FOtherWindowHandle, text);
    return false;
}
