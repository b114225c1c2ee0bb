// The welcome line takes the player's name as its one argument; any other
// text is shown as written.
#include "game/screens/WelcomeText.h"

#include <gtest/gtest.h>

namespace {

struct WelcomeCase {
    const wchar_t* format;
    const wchar_t* shown;
    bool failed;
};

class WelcomeTextFormat : public ::testing::TestWithParam<WelcomeCase> {};

TEST_P(WelcomeTextFormat, FillsTheNameOrShowsTheTextAsWritten)
{
    bool failed = !GetParam().failed;
    EXPECT_EQ(FormatWelcomeText(GetParam().format, L"Ada", failed), GetParam().shown);
    EXPECT_EQ(failed, GetParam().failed);
}

INSTANTIATE_TEST_SUITE_P(Texts, WelcomeTextFormat,
                         ::testing::Values(WelcomeCase{L"Welcome, %1%!", L"Welcome, Ada!", false},
                                           WelcomeCase{L"%s is back", L"Ada is back", false},
                                           // The book's answer for a missing key: no placeholder at all.
                                           WelcomeCase{L"no_entry", L"no_entry", true},
                                           WelcomeCase{L"%1% and %2%", L"%1% and %2%", true},
                                           WelcomeCase{L"100% sure, %1%", L"100% sure, %1%", true}));

} // namespace
