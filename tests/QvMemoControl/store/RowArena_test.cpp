// Row-text chunks: a chunk lives exactly as long as one of its rows, shared pieces included.
#include "QvMemoControl/store/QvMemoRowArena.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

bool Mapped(const void* p)
{
    const long page = sysconf(_SC_PAGESIZE);
    unsigned char v = 0;
    void* start = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(page - 1));
    return mincore(start, size_t(page), &v) == 0 || errno != ENOMEM;
}

} // namespace

TEST(RowArena, AChunkOutlivesItsArenaAndGoesWithItsLastRowSharedPiecesIncluded)
{
    char* row = nullptr;
    char* other = nullptr;
    {
        TQvRowArena arena;
        row = static_cast<char*>(arena.Allocate(100));
        other = static_cast<char*>(arena.Allocate(7));
        ASSERT_TRUE(row && other);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(other) % 2, 0u) << "wide rows need 2-byte alignment";
        std::memset(row, 'a', 100);
    }
    // Two pieces cut from the row point into it and count on their own.
    TQvRowArena::Share(row + 40);
    TQvRowArena::Share(row + 80);
    TQvRowArena::Free(row);
    TQvRowArena::Free(other);
    TQvRowArena::Free(row + 40);
    ASSERT_TRUE(Mapped(row));
    EXPECT_EQ(row[80], 'a') << "the last piece still reads its text";
    TQvRowArena::Free(row + 80);
    EXPECT_FALSE(Mapped(row)) << "the chunk is given back with its last row";
}

TEST(RowArena, OversizedRequestsFallBackToTheHeap)
{
    TQvRowArena arena;
    EXPECT_EQ(arena.Allocate(TQvRowArena::kChunkSize), nullptr);
    void* p = arena.Allocate(TQvRowArena::kChunkSize / 2);
    ASSERT_NE(p, nullptr);
    TQvRowArena::Free(p);
}
