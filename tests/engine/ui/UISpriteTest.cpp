// Sprites without a device: the roll of interface files (degrees) and of
// scripts (raw 1/65536 turns), and a sprite without frames.
#include "support/UITestUtil.h"

#include "engine/ui/UISprite.h"

#include <luabind/luabind.hpp>

#include <cmath>
#include <string>

namespace {

using zov::UISprite;

// Fixture that loads each sprite through a full interface text into its own repository, so the
// keys are parsed the way an interface file's are.
class UISpriteTest : public test::UITest {
protected:
    // Returns null, with a gtest failure already recorded, when the text fails to load or the
    // control named s is not a sprite; callers assert on it before use.
    boost::shared_ptr<UISprite> Parse(const std::string& keys)
    {
        EXPECT_EQ(Load(repository, "interface { control sprite { base.name s " + keys + " } }"), 0);
        return boost::dynamic_pointer_cast<UISprite>(repository.GetControl("s"));
    }

    zov::UIRepository repository;
};

// A roll key in degrees and the 16-bit turn it must become, 65536 units being a whole turn.
struct RollCase {
    const char* degrees;
    int16_t roll;
    const char* name;
};

// Failure messages show the degrees, while name gives the generated test names.
void PrintTo(const RollCase& c, std::ostream* os)
{
    *os << c.degrees << " degrees";
}

class UISpriteRoll : public UISpriteTest, public ::testing::WithParamInterface<RollCase> {};

TEST_P(UISpriteRoll, DegreesBecomeSixteenBitTurns)
{
    auto sprite = Parse(std::string("sprite.roll ") + GetParam().degrees);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->GetRoll(), GetParam().roll);
}

// 90 / 360 x 65536 = 16384; 180 gives 32768, one past int16_t's range, so it wraps to -32768; 360
// gives 65536 and wraps to 0; 0.5 gives 91.02, truncated to 91.
INSTANTIATE_TEST_SUITE_P(Angles, UISpriteRoll,
                         ::testing::Values(RollCase{"90", 16384, "QuarterTurn"},
                                           RollCase{"180", -32768, "HalfTurnWraps"},
                                           RollCase{"360", 0, "FullTurn"}, RollCase{"-90", -16384, "BackQuarter"},
                                           RollCase{"0.5", 91, "HalfDegreeTruncated"}),
                         [](const ::testing::TestParamInfo<RollCase>& info) { return info.param.name; });

TEST_F(UISpriteTest, ABlockParsedAgainStartsWithoutRoll)
{
    auto sprite = Parse("sprite.roll 90");
    ASSERT_TRUE(sprite);
    // A block without sprite.roll, parsed into the same sprite, must reset the roll to 0 and not
    // keep the 90 degrees from before.
    const std::string block = "{ base.name s }";
    ASSERT_GE(sprite->LoadFromMemory(block.data(), static_cast<uint32_t>(block.size())), 0);
    EXPECT_EQ(sprite->GetRoll(), 0);
}

TEST_F(UISpriteTest, ScriptsWriteTheRawAngleTruncatedToSixteenBits)
{
    auto sprite = Parse("");
    ASSERT_TRUE(sprite);
    {
        zov::LuaScript::ScopedLock lock;
        luabind::globals(L)["repo"] = &repository;
    }
    // Scripts skip the degrees: 16384.9 truncates to 16384, 65541 keeps its low 16 bits, 5, -1.5
    // truncates toward zero to -1, and 32768 wraps to -32768.
    ASSERT_EQ(Run("s = repo:get_control('s'):downcast()\n"
                  "s.roll = 16384.9  a = s.roll\n"
                  "s.roll = 65536 + 5  b = s.roll\n"
                  "s.roll = -1.5  c = s.roll\n"
                  "s.roll = 32768  d = s.roll"),
              "");
    EXPECT_EQ(Number("a"), 16384);
    EXPECT_EQ(Number("b"), 5);
    EXPECT_EQ(Number("c"), -1);
    EXPECT_EQ(Number("d"), -32768);
}

TEST_F(UISpriteTest, WithoutFramesTheIndexStaysAndNothingIsAsked)
{
    auto sprite = Parse("");
    ASSERT_TRUE(sprite);
    // With no frames index 0 is out of range, yet the current index must stay 0 and SetShader must
    // neither grow the list nor fail.
    sprite->SetCurrentShader(0);
    sprite->SetShader(0, boost::shared_ptr<const zov::Shader>());
    EXPECT_EQ(sprite->GetCurrentShader(), 0u);
    EXPECT_TRUE(sprite->GetShaders().empty());
    // No frame: drawing queues nothing and needs no device.
    sprite->Render(zov::ARGB(0xFFFFFFFF), zov::Vec2(0, 0), zov::Vec2(1, 1));
}

} // namespace
