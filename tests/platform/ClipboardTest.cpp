// The Win32 face's clipboard: open and close pair up, only Unicode text is
// offered, and a test's double stands in for the window system's.
#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override { plat::SetClipboardDouble(&clipboard); }
    void TearDown() override
    {
        CloseClipboard(); // a failed check may have left it open
        plat::SetClipboardDouble(nullptr);
    }
    plat::ClipboardDouble clipboard;
};

TEST_F(ClipboardTest, UnicodeTextIsReadBetweenOpenAndClose)
{
    clipboard.hasText = true;
    clipboard.text = L"grün \u263A";
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(data, nullptr);
    const wchar_t* text = static_cast<const wchar_t*>(GlobalLock(data));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::wstring(text), L"grün \u263A");
    EXPECT_TRUE(GlobalUnlock(data));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(clipboard.opens, 1);
    EXPECT_EQ(clipboard.closes, 1);
    // The handle is gone with the close.
    EXPECT_EQ(GlobalLock(data), nullptr);
}

TEST_F(ClipboardTest, NothingIsOfferedWhileClosedForOtherFormatsOrWithoutText)
{
    clipboard.hasText = true;
    clipboard.text = L"x";
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    clipboard.hasText = false;
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, ASecondOpenFailsUntilTheFirstIsClosed)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
    EXPECT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(CloseClipboard());
}

} // namespace
