// Numbered instance slots under lock files that die with their process.
#include "InstanceSlot.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace {

// Returns the lock already taken, or null at once when it cannot be had, since a timeout of 0 does
// not wait. The caller owns the lock: destroying the pointer gives the slot back.
std::unique_ptr<QLockFile> TryTake(const QString& Path) {
    auto lock = std::make_unique<QLockFile>(Path);
    // Only a lock whose process is gone is stale, however old it is.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return nullptr;
    return lock;
}

}  // namespace

TInstanceSlot::TInstanceSlot(QString Stem) : FStem(std::move(Stem)) {}

// Defined here because the header only forward-declares QLockFile, and deleting FLock needs the
// complete type.
TInstanceSlot::~TInstanceSlot() = default;

QString TInstanceSlot::LockFile(int Slot) const {
    return Slot == 0 ? FStem + QStringLiteral(".lock") : FStem + QStringLiteral("-%1.lock").arg(Slot);
}

bool TInstanceSlot::Claim() {
    if (FLock) return true;
    QDir().mkpath(QFileInfo(FStem).path());
    // With slots 0 and 1 held by living processes, n reaches 2 and "<Stem>-2.lock" is taken.
    for (int n = 0; n < kMaxSlots; ++n) {
        if (auto lock = TryTake(LockFile(n))) {
            FLock = std::move(lock);
            FNumber = n;
            return true;
        }
    }
    return false;
}

bool TInstanceSlot::Held() const { return FLock && FLock->isLocked(); }

bool TInstanceSlot::SlotAlive(int Slot) const {
    if (Slot == FNumber && Held()) return true;
    // Tested first so that the probe does not create a lock file for an unused slot.
    if (!QFileInfo::exists(LockFile(Slot))) return false;
    QLockFile probe(LockFile(Slot));
    probe.setStaleLockTime(0);
    // Only a successful lock proves the slot free; a failure for whatever reason counts as alive.
    if (probe.tryLock(0)) {
        probe.unlock();
        return false;
    }
    return true;
}

void TInstanceSlot::ForEachAbandoned(const std::function<bool(int Slot)>& HasWork,
                                     const std::function<void(int Slot)>& Visit) const {
    for (int n = 0; n < kMaxSlots; ++n) {
        // HasWork is asked before locking, so slots without work are never locked. If Claim has
        // not succeeded, FNumber is -1 and no slot is skipped as the own one.
        if (n == FNumber || !HasWork(n)) continue;
        auto lock = TryTake(LockFile(n));
        if (!lock) continue;
        Visit(n);
        lock->unlock();
    }
}
