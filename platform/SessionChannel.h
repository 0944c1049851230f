// Per-user session objects shared between processes: named shared blocks and the copy-data channel to windows.
//
// Both live in a private folder of the user (mode 0700: $XDG_RUNTIME_DIR/quillon, else /tmp/quillon-<uid>).
// A named block is a small file mapped into memory; it exists while some process holds a handle to it (each
// holder keeps a shared lock on it), so a block left by a crashed process counts as absent and is made anew.
// A window handle is a 64-bit number; a window that takes copy-data messages listens on a local socket named
// after its handle, and only processes of the same user can connect to it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QLocalServer;
class QLocalSocket;

namespace SessionChannel {

// The private folder, made when missing; empty when no safe one can be had (wrong owner or mode, a link).
QString PrivateFolder();

// Creates block Name of Size bytes (zeroed) or opens the live one of that name. Answers the handle (-1 when no
// block can be made) and sets AlreadyExisted. The handle keeps the block alive until CloseBlock.
int CreateBlock(const QString& Name, int Size, bool& AlreadyExisted);
// Opens the live block Name; -1 when none exists.
int OpenBlock(const QString& Name);
void CloseBlock(int Handle);
// Reads or writes Size bytes of the block at Offset; false on failure.
bool ReadBlock(int Handle, int Offset, void* Data, int Size);
bool WriteBlock(int Handle, int Offset, const void* Data, int Size);

// A window handle no other window of the session has (the process id in the high half).
std::uint64_t NewWindowHandle();
// Sends Data with Code to Window and waits for its answer (also within the process, directly on its own
// thread). False when no window of that handle listens or it does not answer within TimeoutMs.
bool SendCopyData(std::uint64_t Window, std::uint64_t Code, const QByteArray& Data, std::int64_t* Result = nullptr,
                  int TimeoutMs = 5000);
// Asks Window to come forward; the window decides (it knows whether it is visible and in front).
bool BringWindowForward(std::uint64_t Window, int TimeoutMs = 5000);

// The messages on a window's socket: a 24-byte head (the mark "QVCD", the kind, the code, the data length, all
// little-endian) and the data; the answer is 8 bytes. Kept apart from the sockets so that a peer's bytes can be
// checked on their own.
constexpr int FrameHeadSize = 24;
constexpr std::uint32_t MaxFrameData = 64u << 20;
enum : std::uint32_t { FrameCopyData = 1, FrameBringForward = 2 };
struct FrameHead {
    std::uint32_t Kind = 0;
    std::uint64_t Code = 0;
    std::uint32_t Length = 0;
};
enum class HeadStatus { Short, Bad, Good };
// The head at the start of Bytes: Short while fewer than FrameHeadSize bytes are there, Bad for a wrong mark, an
// unknown kind, data over MaxFrameData or a bring-forward message with data (the connection is then dropped).
HeadStatus ReadFrameHead(QByteArrayView Bytes, FrameHead& Head);
// Head and data of one message.
QByteArray EncodeFrame(std::uint32_t Kind, std::uint64_t Code, const QByteArray& Data);

}  // namespace SessionChannel

// The receiving end of copy-data messages for one window handle. Runs on the thread that made it.
class TCopyDataWindow : public QObject {
    Q_OBJECT
public:
    explicit TCopyDataWindow(std::uint64_t Handle = SessionChannel::NewWindowHandle(), QObject* Parent = nullptr);
    ~TCopyDataWindow() override;

    // Starts listening; a socket left by a dead process under this handle is replaced, a live one is not.
    bool Listen();
    std::uint64_t Handle() const { return FHandle; }

    // The window procedure's part: the answer goes back to the sender.
    std::function<std::int64_t(std::uint64_t Code, const QByteArray& Data)> OnCopyData;
    std::function<void()> OnBringForward;

    // Runs a message that arrived (over the socket or from this process).
    std::int64_t Deliver(std::uint32_t Kind, std::uint64_t Code, const QByteArray& Data);

private:
    void Accept();
    void ReadFrom(QLocalSocket* Socket);

    std::uint64_t FHandle;
    QLocalServer* FServer;
};
