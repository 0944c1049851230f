// The share of a data folder that one running instance of a program owns: a numbered slot held by a lock file
// that dies with the process (QLockFile: a lock whose process is gone counts as free). Programs that keep work
// of their own in the data folder (crash copies) keep it under their slot's name, so that two instances at once
// never write, offer or delete each other's files, and a later start finds the slots of instances that ended
// without closing.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QLockFile;

class TInstanceSlot {
public:
    // Stem: the lock files' path without ".lock"; slot 0 is "<Stem>.lock", slot n "<Stem>-<n>.lock".
    explicit TInstanceSlot(QString Stem);
    ~TInstanceSlot();
    TInstanceSlot(const TInstanceSlot&) = delete;
    TInstanceSlot& operator=(const TInstanceSlot&) = delete;

    static constexpr int kMaxSlots = 64;

    // Takes the lowest slot no living process holds (the lock's folder is made when missing); false when none
    // could be taken (a folder that cannot be written): Number() is then -1.
    bool Claim();
    bool Held() const;
    int Number() const { return FNumber; }
    QString LockFile(int Slot) const;

    // The other slots, from 0 up, for which HasWork answers true and whose lock no living process holds: each is
    // locked while Visit runs and given back after it, so that two starts never take over the same slot's work.
    void ForEachAbandoned(const std::function<bool(int Slot)>& HasWork, const std::function<void(int Slot)>& Visit) const;
    // Whether a living process holds Slot (this one included).
    bool SlotAlive(int Slot) const;

private:
    QString FStem;
    int FNumber = -1;
    std::unique_ptr<QLockFile> FLock;
};
