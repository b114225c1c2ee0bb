/*
 * Checks the platform layer's game-facing services: the seeded 15-bit random generator and its
 * hook, text conversion between UTF-8, wide strings and UTF-16, the order in which the message
 * queue hands out posted, quit and input messages, and the characters ToUnicode reports for key
 * messages. Tests that touch the queue reset it first and make their own window, so no message
 * from another test reaches them.
 */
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
    // A second seed and many draws check the range rather than exact values.
    plat::srand(12345);
    for (int i = 0; i < 100000; ++i) {
        int r = plat::rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, plat::RAND_MAX15);
    }
}

// Tests script the draws of a roulette through the hook; the generator
// stands still meanwhile and goes on where it was once the hook is gone.
TEST(PlatformRand, HookAnswersInsteadOfTheGeneratorUntilCleared)
{
    // The seed is put back at the end so tests that run later find the generator where it was.
    const unsigned saved = plat::GetRandSeed();
    plat::srand(1);
    int calls = 0;
    plat::SetRandHook([&calls]() { return ++calls == 1 ? 32767 : 0; });
    EXPECT_EQ(plat::rand(), 32767);
    EXPECT_EQ(plat::rand(), 0);
    EXPECT_EQ(plat::GetRandSeed(), 1u);
    plat::SetRandHook(std::function<int()>());
    // 41 is the first draw after srand(1), as the test above shows, so the two hooked draws did
    // not advance the generator.
    EXPECT_EQ(plat::rand(), 41);
    plat::srand(saved);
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
    // Each row goes UTF-8 to wide and back, then wide to UTF-16 and back; the unit count shows the
    // surrogate pair, two units for one character.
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
    // The literal is split because a hex escape takes every hex digit after it, and "\xffb" would
    // be one escape.
    EXPECT_EQ(plat::Utf8ToWide("a\xff"
                               "b"),
              L"a\uFFFDb");
    EXPECT_EQ(plat::Utf8ToWide("a\xc3"), L"a\uFFFD"); // cut short at the end
    // A lone high surrogate, with nothing after it to pair with, becomes one replacement
    // character.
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
    // Posted in the reverse of the order expected: the queue orders by kind, not by when a message
    // was posted.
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
    // All three were taken and none is left.
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(w);
}

// One key press and what ToUnicode should give after it is taken from the queue.
struct CharCase {
    const char* name;
    bool control; // Ctrl held before the key
    UINT key;
    wchar_t text; // what the window system's text event gave, 0 for none
    int produced; // ToUnicode's result
    wchar_t ch;
};

// Lets gtest print a case by its name.
void PrintTo(const CharCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeyCharacters : public ::testing::TestWithParam<CharCase> {};

// Each key press yields its character once, from the key message itself,
// control characters included.
TEST_P(KeyCharacters, ToUnicodeGivesTheCharacterOfTheKeyMessageTaken)
{
    const CharCase& c = GetParam();
    plat::ResetMessageQueue();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "KeyCharacters";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, "KeyCharacters", "k", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    MSG m;
    if (c.control) {
        // Ctrl's key-down is taken from the queue first, so the keyboard state read below shows it
        // held.
        plat::PostInputMessage(w, WM_KEYDOWN, VK_CONTROL, 1 | (0x1D << 16));
        ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    }
    // The text event rides along with the key message; "Letter" and "ShiftedLetter" share the key
    // 'A' and differ only here, so the character comes from the text.
    plat::PostInputMessage(w, WM_KEYDOWN, c.key, 1, c.text);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    BYTE state[256];
    ASSERT_TRUE(GetKeyboardState(state));
    wchar_t ch = 0;
    EXPECT_EQ(ToUnicode(c.key, 0, state, &ch, 1, 0), c.produced);
    if (c.produced > 0) {
        EXPECT_EQ(static_cast<int>(ch), static_cast<int>(c.ch));
    }
    if (c.control) {
        // Bits 30 and 31 set mark a release in a key-up's lParam; Ctrl is let go through the queue
        // as it was pressed.
        plat::PostInputMessage(w, WM_KEYUP, VK_CONTROL, 1 | (0x1D << 16) | (3u << 30));
        ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    }
    DestroyWindow(w);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyCharacters,
                         ::testing::Values(CharCase{"Letter", false, 'A', L'a', 1, L'a'},
                                           CharCase{"ShiftedLetter", false, 'A', L'A', 1, L'A'},
                                           CharCase{"NonAscii", false, 'E', L'\u00e9', 1, L'\u00e9'},
                                           CharCase{"Backspace", false, VK_BACK, 0, 1, 8},
                                           CharCase{"Tab", false, VK_TAB, 0, 1, 9},
                                           CharCase{"Enter", false, VK_RETURN, 0, 1, 13},
                                           CharCase{"Escape", false, VK_ESCAPE, 0, 1, 27},
                                           CharCase{"CtrlA", true, 'A', 0, 1, 1},
                                           CharCase{"CtrlZ", true, 'Z', 0, 1, 26},
                                           CharCase{"FunctionKeyHasNone", false, VK_F1, 0, 0, 0},
                                           CharCase{"LetterWithoutTextHasNone", false, 'Q', 0, 0, 0}),
                         [](const ::testing::TestParamInfo<CharCase>& info) { return info.param.name; });

} // namespace
