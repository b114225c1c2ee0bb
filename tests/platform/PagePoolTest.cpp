// Level memory let go is kept for the next levels, up to a bound, and comes
// back zeroed; what lies unused from one trim to the next goes back to the
// system.
#include "platform/d3d8/detail/PagePool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using plat::d3d::PagePool;

const size_t kLevel = 256 * 1024;

bool AllZero(const void* p, size_t size)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < size; ++i)
        if (b[i] != 0)
            return false;
    return true;
}

TEST(PagePool, PagesLetGoComeBackZeroedForTheNextLevel)
{
    PagePool pool(4 * kLevel);
    void* first = pool.Take(kLevel);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(AllZero(first, kLevel));
    std::memset(first, 0xAB, kLevel);
    pool.Give(first, kLevel);
    EXPECT_EQ(pool.Kept(), kLevel);

    // A smaller level takes the same pages; those past its end go.
    void* again = pool.Take(kLevel / 2 + 100);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(AllZero(again, kLevel / 2 + 100));
    EXPECT_EQ(pool.Kept(), 0u);
    pool.Give(again, kLevel / 2 + 100);
}

TEST(PagePool, KeepsNoMoreThanItsBound)
{
    PagePool pool(2 * kLevel);
    void* levels[3];
    for (void*& p : levels)
        p = pool.Take(kLevel);
    for (void* p : levels)
        pool.Give(p, kLevel);
    EXPECT_EQ(pool.Kept(), 2 * kLevel);
    // A level larger than anything kept gets pages of its own.
    void* large = pool.Take(4 * kLevel);
    ASSERT_NE(large, nullptr);
    EXPECT_TRUE(AllZero(large, 4 * kLevel));
    EXPECT_EQ(pool.Kept(), 2 * kLevel);
    pool.Give(large, 4 * kLevel);
}

TEST(PagePool, PagesUnusedFromOneTrimToTheNextGoBack)
{
    PagePool pool(4 * kLevel);
    void* a = pool.Take(kLevel);
    void* b = pool.Take(kLevel);
    pool.Give(a, kLevel);
    pool.Trim();
    EXPECT_EQ(pool.Kept(), kLevel) << "pages let go since the last trim stay";
    pool.Give(b, kLevel);
    pool.Trim();
    EXPECT_EQ(pool.Kept(), kLevel) << "only the pages idle for a whole round go";
    pool.Trim();
    EXPECT_EQ(pool.Kept(), 0u);
}

} // namespace
