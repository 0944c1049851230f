// Bulk storage for the row text of large documents: big chunks marked for transparent huge pages.
#pragma once

#include <atomic>
#include <cstddef>

// Loading a large file allocates a million small row buffers; on a virtual machine each fresh 4 KB page costs tens of
// microseconds to fault in, which dwarfs the decoding. Rows of a bulk load are carved from 32 MB chunks instead, which
// the kernel can back with 2 MB pages. A chunk counts its live rows and unmaps itself when the last one is freed, so a
// row can be freed by any store (rows move between stores) and a chunk outlives the arena that carved it.
class TQvRowArena {
public:
    static constexpr std::size_t kChunkSize = std::size_t(32) << 20;

    TQvRowArena() = default;
    ~TQvRowArena();
    TQvRowArena(const TQvRowArena&) = delete;
    TQvRowArena& operator=(const TQvRowArena&) = delete;

    // Room for n bytes at 2-byte alignment, or null when n does not fit a chunk or the system has no memory (the
    // caller then uses the ordinary heap).
    void* Allocate(std::size_t n) noexcept;
    // Returns a buffer that Allocate gave out (from any arena).
    static void Free(void* p) noexcept;
    // Counts one more row in the chunk of p, an address inside a buffer Allocate gave out: rows cut from one buffer
    // (word wrap) point into it and are freed one by one with Free.
    static void Share(const void* p) noexcept;
    // Hands back the current chunk's unused tail; later Allocate calls start a new chunk.
    void Release() noexcept;

    // Marks a large heap block for huge pages (its whole 2 MB-aligned interior); small blocks are left alone.
    static void AdviseHugePages(void* p, std::size_t n) noexcept;

private:
    struct Chunk {
        std::atomic<std::size_t> live;   // rows carved and not yet freed, plus one while an arena carves from it
    };
    static void Unref(Chunk* c) noexcept;

    Chunk* FChunk = nullptr;
    char* FNext = nullptr;
    char* FEnd = nullptr;
};
