#include "platform/host/Platform.h"

#include <gtest/gtest.h>

namespace {

// Every roulette in the game relies on the classic 15-bit generator.
TEST(PlatformRand, FifteenBitSequence)
{
    plat::srand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int e : expected)
        EXPECT_EQ(plat::rand(), e);
    plat::srand(12345);
    for (int i = 0; i < 100000; ++i) {
        int r = plat::rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, plat::RAND_MAX15);
    }
}

TEST(PlatformText, ConversionsRoundTrip)
{
    struct Row {
        std::string utf8;
        std::wstring wide;
        size_t utf16Units;
    } rows[] = {
        {"plain", L"plain", 5},
        {"\xc3\xa9t\xc3\xa9", L"\u00e9t\u00e9", 3},
        {"\xe2\x82\xac", L"\u20ac", 1},
        {"\xf0\x9f\x8e\x88", L"\U0001F388", 2}, // outside the basic plane: a surrogate pair in files
        {"", L"", 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(plat::Utf8ToWide(r.utf8), r.wide) << r.utf8;
        EXPECT_EQ(plat::WideToUtf8(r.wide), r.utf8) << r.utf8;
        std::u16string u16 = plat::WideToUtf16(r.wide);
        EXPECT_EQ(u16.size(), r.utf16Units) << r.utf8;
        EXPECT_EQ(plat::Utf16ToWide(u16), r.wide) << r.utf8;
    }
}

TEST(PlatformText, BrokenInputBecomesReplacementCharacters)
{
    EXPECT_EQ(plat::Utf8ToWide("a\xff" "b"), L"a\uFFFDb");
    EXPECT_EQ(plat::Utf8ToWide("a\xc3"), L"a\uFFFD"); // cut short at the end
    EXPECT_EQ(plat::Utf16ToWide(std::u16string(1, u'\xD800')), L"\uFFFD");
}

TEST(PlatformMessages, QuitComesAfterPostedMessagesAndBeforeInput)
{
    plat::ResetMessageQueue();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "QueueOrder";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, "QueueOrder", "q", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    plat::PostInputMessage(w, WM_LBUTTONDOWN, 0, 0);
    PostQuitMessage(3);
    PostMessageA(w, WM_USER, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 3u);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(w);
}

} // namespace
