// Row-text chunks: mapped aligned to their size, so that a row's chunk header is found from the row's address.
#include "QvMemoRowArena.h"
#include "common/QvHotPath.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Room for the Chunk counter at the start; the first row begins 64 bytes in.
constexpr std::size_t kHeader = 64;

void* MapAligned(std::size_t size) noexcept
{
    // Map twice the size and trim both ends to get a size-aligned block.
    void* raw = mmap(nullptr, size * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto base = reinterpret_cast<std::uintptr_t>(raw);
    // Rounds up to a multiple of size, which must be a power of two. With size 32 MB and base at
    // 40 MB, aligned is 64 MB; 24 MB are cut in front and 8 MB behind.
    const std::uintptr_t aligned = (base + size - 1) & ~std::uintptr_t(size - 1);
    if (aligned > base)
        munmap(raw, aligned - base);
    const std::uintptr_t tail = base + size * 2 - (aligned + size);
    if (tail)
        munmap(reinterpret_cast<void*>(aligned + size), tail);
    return reinterpret_cast<void*>(aligned);
}

} // namespace

TQvRowArena::~TQvRowArena()
{
    Release();
}

void* TQvRowArena::Allocate(std::size_t n) noexcept
{
    // An odd size grows by one, 5 to 6, so the next row starts at an even address.
    n = (n + 1) & ~std::size_t(1);
    if (n > kChunkSize - kHeader)
        return nullptr;
    if (!FChunk || std::size_t(FEnd - FNext) < n) {
        Release();
        void* m = MapAligned(kChunkSize);
        if (!m)
            return nullptr;
        madvise(m, kChunkSize, MADV_HUGEPAGE);
        FChunk = new (m) Chunk{};
        // The arena's own count keeps the chunk mapped while it still carves, even if the rows
        // made so far are freed.
        FChunk->live.store(1, std::memory_order_relaxed);
        FNext = static_cast<char*>(m) + kHeader;
        FEnd = static_cast<char*>(m) + kChunkSize;
    }
    void* p = FNext;
    FNext += n;
    FChunk->live.fetch_add(1, std::memory_order_relaxed);
    return p;
}

QV_TYPING_PATH void TQvRowArena::Free(void* p) noexcept
{
    // Clearing the low 25 bits of the address gives the chunk.
    Unref(reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(kChunkSize - 1)));
}

void TQvRowArena::Share(const void* p) noexcept
{
    reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(kChunkSize - 1))
        ->live.fetch_add(1, std::memory_order_relaxed);
}

void TQvRowArena::Release() noexcept
{
    if (FChunk)
        Unref(FChunk);
    FChunk = nullptr;
    FNext = FEnd = nullptr;
}

QV_TYPING_PATH void TQvRowArena::Unref(Chunk* c) noexcept
{
    // Acquire-release order: writes other threads made before their last Unref come before the
    // unmapping.
    if (c->live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        c->~Chunk();
        munmap(c, kChunkSize);
    }
}

void TQvRowArena::AdviseHugePages(void* p, std::size_t n) noexcept
{
    const auto b = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t from = (b + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
    const std::uintptr_t to = (b + n) & ~std::uintptr_t(kHugePage - 1);
    // Written as a sum because to can lie below from in a small block, where a subtraction would
    // wrap around.
    if (to >= from + 2 * kHugePage)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}
