// Single-instance guard: the first process of the user's session records itself in a small named shared block;
// a later one hands its command line to the first one's window and ends.
//
// Block (100 bytes, little-endian): offset 0 the first instance's application handle (64-bit), offsets 8..95
// eleven 64-bit window-handle slots (slot 0 receives command lines), offset 96 the number of registered windows
// (signed 32-bit). The command line travels as a copy-data message with code 1001 and the text in UTF-16 LE.
#pragma once

#include "platform/Persistent.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class TRunOnce : public TObject {
public:
    static constexpr int kBlockSize = 100;
    static constexpr int kSlots = 11;
    static constexpr std::uint64_t kCopyDataCode = 1001;

    explicit TRunOnce(const QString& AMapName = QStringLiteral("QvFileMap"));
    TRunOnce(const TRunOnce&) = delete;
    TRunOnce& operator=(const TRunOnce&) = delete;
    ~TRunOnce() override;
    QString ClassName() const override { return QStringLiteral("TRunOnce"); }

    // True when this process is the first instance (also when no block can be made at all).
    bool Check(std::uint64_t AppHandle);
    void AddHandle(std::uint64_t Hnd);
    bool UpdateHandle(std::uint64_t Hnd, std::uint64_t OldHandle);
    void RemoveHandle(std::uint64_t Hnd);
    void ClearAll(std::uint64_t AppHandle);
    std::int32_t GetWinCount();
    std::uint64_t GetWinHandle();
    // Brings the first instance's window forward and hands it this process's command line.
    // false when the other instance did not take the command line (gone, or not answering).
    bool SendToInstance();
    // Check and, for a later instance, the hand-over in one step; true for the first instance.
    bool Run(std::uint64_t AppHandle);
    void FreeFiles() {}

    bool FirstInstance() const { return fFirstInstance; }
    std::uint64_t OtherWindowHandle() const { return FOtherWindowHandle; }

    // Arguments 1..n each followed by "|"; relative paths made absolute, "/..." passed unchanged, and an empty
    // text when there are more than two arguments and the first contains "--".
    static QString CommandLineText(const QStringList& Arguments);
    // The block's name for the instances of one data folder: two copies of the program with data folders of
    // their own (portable copies in two folders) are two programs, each with its own first instance.
    static QString MapNameFor(const QString& DataFolder);
    // The program's own arguments (without the program name).
    static QStringList ProgramArguments();

private:
    struct Block {
        std::uint64_t App = 0;
        std::uint64_t Slots[kSlots] = {};
        std::int32_t Count = 0;
    };
    bool ReadAll(int Handle, Block& B) const;
    bool WriteAll(int Handle, const Block& B) const;
    void InitFirst(int Handle, std::uint64_t AppHandle, std::uint64_t Slot0);
    void HoldHandle(int Handle);
    bool SendText(std::uint64_t Window, const QString& Text);

    std::uint64_t FAppHandle = 0;
    QString FFilemapName;
    bool fFirstInstance = false;
    std::uint64_t FOtherWindowHandle = 0;
    int mappingHandle = -1;
};
