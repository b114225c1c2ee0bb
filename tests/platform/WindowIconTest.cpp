/*
 * Tests, on the null window backend, that a PNG registered with plat::RegisterResource loads
 * through LoadIconW as one shared handle that a window class can carry. It also tests that an
 * unknown or non-image resource gives no icon, and that ShowCursor reports its display count.
 */
#include "platform/host/Platform.h"

#include "support/SavedState.h"

#include <gtest/gtest.h>

namespace {

// A 2 x 1 PNG: one opaque red pixel, one half-transparent blue one.
const unsigned char kTwoPixels[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
                                    0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01,
                                    0x08, 0x06, 0x00, 0x00, 0x00, 0xf4, 0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00,
                                    0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00,
                                    0x42, 0x0d, 0x00, 0x0f, 0x7a, 0x03, 0x7e, 0x77, 0xe9, 0x7f, 0x97, 0x00,
                                    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
// Registered like a real resource, so only the decoding can fail.
const unsigned char kNoImage[] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};

class WindowIcon : public testing::Test {
protected:
    test::ScopedWindowBackend mBackend{plat::WindowBackend::Null};
};

TEST_F(WindowIcon, ResourceIconBecomesTheIconOfTheWindowsClass)
{
    plat::RegisterResource(9105, kTwoPixels, sizeof(kTwoPixels));
    HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(9105));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(9105)), icon); // loaded once, shared

    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "IconTestClass";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, "IconTestClass", "t", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    // The class was registered without an icon, so it starts with none.
    EXPECT_EQ(GetClassLongPtrW(w, GCLP_HICON), 0u);
    SetClassLongPtrW(w, GCLP_HICON, reinterpret_cast<intptr_t>(icon));
    EXPECT_EQ(GetClassLongPtrW(w, GCLP_HICON), reinterpret_cast<uintptr_t>(icon));
    DestroyWindow(w);
    UnregisterClassA("IconTestClass", nullptr);
}

TEST_F(WindowIcon, MissingOrBrokenResourceGivesNoIcon)
{
    EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(9106)), nullptr);
    plat::RegisterResource(9107, kNoImage, sizeof(kNoImage));
    EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(9107)), nullptr);
}

TEST(Cursor, ShowsWhileItsCountIsNotNegative)
{
    // ShowCursor returns the count after its change, so start is the count before the test. From
    // 0, TRUE gives 1 and start is 0; then FALSE gives 0, FALSE gives -1 and TRUE gives 0, which
    // leaves the count where it began.
    const int start = ShowCursor(TRUE) - 1;
    EXPECT_EQ(ShowCursor(FALSE), start);
    EXPECT_EQ(ShowCursor(FALSE), start - 1);
    EXPECT_EQ(ShowCursor(TRUE), start);
}

} // namespace
