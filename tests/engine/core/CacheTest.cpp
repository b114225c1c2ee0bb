#include "support/FileTestUtil.h"
#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "engine/core/Cache.h"
#include "engine/core/Caches.h"
#include "engine/core/Cmd.h"
#include "engine/core/Console.h"
#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Resource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

namespace {

std::atomic<int> gLoads(0);

// A resource that keeps its file's text.
class Text : public zov::Resource {
public:
    Text() : Resource("Text") {}
    zov::Result LoadFromMemory(const void* data, uint32_t size) override
    {
        ++gLoads;
        text.assign(static_cast<const char*>(data), size);
        return zov::ZOV_OK;
    }
    std::string text;
};

// A scratch folder on the engine's search paths with twenty font files.
struct CacheTest : test::RestoringTest {
    CacheTest() : dir("cache")
    {
        for (int i = 0; i < 20; ++i)
            dir.Write("fonts/f" + std::to_string(i) + ".font", "font " + std::to_string(i));
        zov::FileSystem::Instance()->AddSearchPath(dir.Prefix(), zov::FileSystem::kHighPriority);
        gLoads = 0;
    }
    test::ScratchFolder dir;
};

TEST_F(CacheTest, SameObjectForAnyCaseOfTheName)
{
    zov::Cache<Text> cache;
    test::LogCapture log;
    boost::shared_ptr<Text> a = cache.Get("Fonts\\F1.FONT");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text, "font 1");
    EXPECT_EQ(a->GetFileName(), "fonts\\f1.font"); // loaded under the key
    size_t linesAfterFirst = log.Lines().size();
    boost::shared_ptr<Text> b = cache.Get("fonts\\f1.font");
    EXPECT_EQ(a, b);
    EXPECT_EQ(gLoads.load(), 1);
    EXPECT_EQ(log.Lines().size(), linesAfterFirst); // the second Get logs nothing
    EXPECT_EQ(log.Count("Registering resource: fonts\\f1.font"), 1);
}

TEST_F(CacheTest, FailedLoadIsTriedAndLoggedEveryTime)
{
    zov::Cache<Text> cache;
    test::LogCapture log;
    EXPECT_FALSE(cache.Get("Fonts\\Missing.font"));
    EXPECT_FALSE(cache.Get("fonts\\missing.font"));
    EXPECT_EQ(log.Count("Registering resource: fonts\\missing.font"), 2);
    EXPECT_EQ(log.Count("Can't load resource: fonts\\missing.font"), 2);
    EXPECT_EQ(cache.GetCount(), 0u);
}

TEST_F(CacheTest, ShutDownSignalEmptiesEveryUsedCache)
{
    size_t connectedBefore = zov::Caches::Instance()->GetConnectionCount();
    zov::Cache<Text> used, unused;
    boost::shared_ptr<Text> held = used.Get("fonts\\f2.font");
    used.Get("fonts\\f3.font");
    EXPECT_EQ(zov::Caches::Instance()->GetConnectionCount(), connectedBefore + 1);

    test::LogCapture log;
    zov::Caches::Instance()->ClearAll();
    EXPECT_EQ(used.GetCount(), 0u);
    EXPECT_EQ(log.Count("Unregistering resource: fonts\\f2.font"), 1);
    EXPECT_EQ(log.Count("Unregistering resource: fonts\\f3.font"), 1);
    EXPECT_EQ(log.Lines().size(), 2u); // the unused cache logs nothing
    EXPECT_EQ(held->text, "font 2");   // still alive for its holder

    // Filled again after the signal, and emptied again by the next one.
    boost::shared_ptr<Text> again = used.Get("fonts\\f2.font");
    EXPECT_NE(again, held);
    EXPECT_EQ(gLoads.load(), 3);
    zov::Caches::Instance()->ClearAll();
    EXPECT_EQ(used.GetCount(), 0u);
}

TEST_F(CacheTest, DestroyedCacheLeavesTheSignal)
{
    size_t connectedBefore = zov::Caches::Instance()->GetConnectionCount();
    {
        zov::Cache<Text> cache;
        cache.Get("fonts\\f4.font");
    }
    EXPECT_EQ(zov::Caches::Instance()->GetConnectionCount(), connectedBefore);
    zov::Caches::Instance()->ClearAll();
}

// Main and loading thread ask one cache for the same names at once: each
// gets the loaded resource, and a name maps to one object however they race.
TEST_F(CacheTest, TwoThreadGetStress)
{
    zov::Cache<Text> cache;
    std::atomic<bool> go(false);
    std::atomic<int> bad(0);
    std::vector<boost::shared_ptr<Text>> got[2];
    auto worker = [&](int index) {
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < 4000; ++i) {
            int n = (index * 3 + i * 7) % 20;
            boost::shared_ptr<Text> t = cache.Get("Fonts\\F" + std::to_string(n) + ".font");
            if (!t || t->text != "font " + std::to_string(n))
                ++bad;
            got[index].push_back(t);
        }
    };
    std::thread t1(worker, 0), t2(worker, 1);
    go = true;
    t1.join();
    t2.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(cache.GetCount(), 20u);
    for (int index = 0; index < 2; ++index)
        for (const boost::shared_ptr<Text>& t : got[index])
            EXPECT_EQ(t, cache.Get(t->GetFileName()));
}

// Gets on both threads while the shut-down signal keeps emptying the cache:
// every Get still hands out a whole resource.
TEST_F(CacheTest, GetWhileClearing)
{
    zov::Cache<Text> cache;
    std::atomic<bool> done(false);
    std::atomic<int> bad(0);
    auto worker = [&](int index) {
        for (int i = 0; i < 3000; ++i) {
            int n = (index + i) % 20;
            boost::shared_ptr<Text> t = cache.Get("fonts\\f" + std::to_string(n) + ".font");
            if (!t || t->text != "font " + std::to_string(n))
                ++bad;
        }
    };
    std::thread clearer([&] {
        while (!done) {
            zov::Caches::Instance()->ClearAll();
            std::this_thread::yield();
        }
    });
    std::thread t1(worker, 0), t2(worker, 7);
    t1.join();
    t2.join();
    done = true;
    clearer.join();
    EXPECT_EQ(bad.load(), 0);
}

// Resources whose loads Get from the other cache: a holds b's names, b holds
// a's. One thread fills a, the other b; a cache that kept its lock through a
// load would leave them each waiting for the other's.
template <int Kind>
class Linked : public zov::Resource {
public:
    Linked() : Resource("Linked") {}
    zov::Result LoadFromMemory(const void* data, uint32_t size) override;
    boost::shared_ptr<zov::Resource> next;
};
zov::Cache<Linked<0>> gCacheA;
zov::Cache<Linked<1>> gCacheB;

template <int Kind>
zov::Result Linked<Kind>::LoadFromMemory(const void* data, uint32_t size)
{
    std::string name(static_cast<const char*>(data), size);
    if (name.empty())
        return zov::ZOV_OK;
    std::this_thread::sleep_for(std::chrono::microseconds(200)); // widen the window
    if (Kind == 0)
        next = gCacheB.Get(name);
    else
        next = gCacheA.Get(name);
    return next ? 0 : zov::ZOV_E_CANTLOAD;
}

TEST_F(CacheTest, LoadsThatGetOtherCachesDoNotDeadlock)
{
    for (int i = 0; i < 20; ++i) {
        dir.Write("a/" + std::to_string(i), dir.Prefix() + "b\\" + std::to_string(i));
        dir.Write("b/" + std::to_string(i), dir.Prefix() + "a\\" + std::to_string(i + 20));
        dir.Write("a/" + std::to_string(i + 20), "");
    }
    auto fill = [&](bool a) {
        int loaded = 0;
        for (int i = 0; i < 20; ++i) {
            std::string name = dir.Prefix() + (a ? "a\\" : "b\\") + std::to_string(i);
            loaded += a ? !!gCacheA.Get(name) : !!gCacheB.Get(name);
        }
        return loaded;
    };
    std::future<int> a = std::async(std::launch::async, fill, true);
    std::future<int> b = std::async(std::launch::async, fill, false);
    if (a.wait_for(std::chrono::seconds(60)) != std::future_status::ready ||
        b.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the two loading threads are stuck";
        std::_Exit(1);
    }
    EXPECT_EQ(a.get(), 20);
    EXPECT_EQ(b.get(), 20);
    EXPECT_EQ(gCacheA.GetCount(), 40u);
    EXPECT_EQ(gCacheB.GetCount(), 20u);
    // Emptied as the engine's shut-down does, before the log goes at exit.
    zov::Caches::Instance()->ClearAll();
}

// A resource that needs no file.
class Stub : public zov::Resource {
public:
    Stub() : Resource("Stub") {}
    zov::Result LoadFile(const std::string&) override { return 0; }
};

// Built before main, as the engine's own caches are: destroyed after every
// singleton.
zov::Cache<Stub> gGlobalCache;

// Shows log lines on standard error, where the test reads them.
struct StderrConsole : zov::Console {
    void Clear() override {}
    void Print(const int&, const std::wstring& text) override
    {
        std::fprintf(stderr, "%s\n", plat::WideToUtf8(text).c_str());
    }
    void Toggle() override {}
    bool IsOpen() override { return false; }
};

// A program that ends without the engine's shut-down while a global cache
// still holds a resource: the cache empties while the log and its variables
// still exist (before, it logged through a freed variable after both had gone).
TEST(CacheAtExit, FullGlobalCacheEmptiesWhileTheLogStillWorks)
{
    // A fresh process: the order of construction is this test's alone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            zov::Cmd::Instance(); // first, as the game's start-up makes it
            zov::Engine::Instance()->SetConsole(boost::shared_ptr<zov::Console>(new StderrConsole));
            gGlobalCache.Get("Held");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "Unregistering resource: held");
}

} // namespace
