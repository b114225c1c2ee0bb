// The help window's picture: what each message shows, animated pictures
// playing once and holding a run, "no moves" alternating with the good
// clock, what it queues, and its saved form.
#include "CellTestUtil.h"

#include "game/field/GameFieldCell.h"
#include "game/field/HelpImageRender.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"
#include "engine/media/Shader.h"
#include "engine/media/ShaderConsts.h"

#include <boost/serialization/shared_ptr.hpp>

#include <sstream>
#include <typeinfo>

namespace test {
namespace {

// Fixture that writes a one-texture shader for each still help picture and an animated one for
// basic_move into the test folder, then creates a 70 by 70 help image.
class HelpImageTest : public CellDeviceTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CellDeviceTest::SetUp());
        const std::string still = "shader { effect sprite.fx map DiffuseTex white.tga }";
        for (const char* name : {"help_image_frame", "help_image_back", "bonus_level", "clock_bad", "clock_good",
                                 "progress_decrease", "assemble_image", "no_moves", "trophy_8_eggs"})
            folder.Write(std::string("textures/help/") + name + ".shader", still);
        // Eight frames at four a second: a run of two seconds.
        folder.Write("textures/help/basic_move.shader",
                     "shader { effect sprite.fx animmap DiffuseTex white.tga 0.25 0.5 8 4 }");
        image.reset(new HelpImageRender);
        image->SetWidth(70.0f);
        image->SetHeight(70.0f);
    }
    void TearDown() override
    {
        // The image is released before the base teardown, so it goes while everything the base set
        // up still exists.
        image.reset();
        CellDeviceTest::TearDown();
    }
    // Reads the animation time the image hands to its shader; at() throws if that constant was
    // never set.
    float Time() const { return image->GetConstants()->mFloats.at("zov_DiffuseTex_time"); }
    static const zov::Shader* Picture(const char* name)
    {
        // The cache is keyed by backslashed names, and tests compare this pointer with GetPicture,
        // so the image must hold the cache's own shader object.
        return zov::g_shaderCache.Get(std::string("textures\\help\\") + name + ".shader").get();
    }

    boost::shared_ptr<HelpImageRender> image;
};

struct MessageCase {
    int message;
    const char* picture; // null: none
    int eggKind;         // -1: no egg
    EEggBonusType bonus;
    bool rune;
};

class HelpImageMessages : public HelpImageTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(HelpImageMessages, EachMessageShowsItsPictureEggOrRune)
{
    const MessageCase& c = GetParam();
    image->SetHelpMessage(static_cast<EHelpMessageType>(c.message));
    EXPECT_EQ(image->GetHelpMessage(), c.message);
    EXPECT_EQ(image->GetPicture().get(), c.picture ? Picture(c.picture) : nullptr);
    // ASSERT stops the test when the egg's presence is wrong, so the lines below never dereference
    // a missing egg.
    ASSERT_EQ(static_cast<bool>(image->GetHelpEgg()), c.eggKind >= 0);
    if (c.eggKind >= 0) {
        const boost::shared_ptr<GameFieldCell> same = GameFieldCell::Create(static_cast<EEggType>(c.eggKind));
        // The egg is held through the GameFieldCell base, so its dynamic type is compared with a
        // cell created for the same kind.
        EXPECT_EQ(typeid(*image->GetHelpEgg()), typeid(*same));
        EXPECT_EQ(image->GetHelpEgg()->GetBonus(), c.bonus);
    }
    EXPECT_EQ(static_cast<bool>(image->GetRuneEffect()), c.rune);
}

// Messages with no picture show an egg, the rune effect or nothing. 33 is EHMT_MAX_HELP_MESSAGES,
// past every type, and shows nothing at all.
INSTANTIATE_TEST_SUITE_P(
    Messages, HelpImageMessages,
    ::testing::Values(MessageCase{0, "basic_move", -1, EBT_DEFAULT, false},
                      MessageCase{1, nullptr, EET_CLIFUR, EBT_STONE, false},
                      MessageCase{2, nullptr, EET_CAVOR, EBT_LINK, false},
                      MessageCase{3, nullptr, EET_GLORUS, EBT_LOCK, false},
                      MessageCase{4, "bonus_level", -1, EBT_DEFAULT, false},
                      MessageCase{5, nullptr, -1, EBT_DEFAULT, true},
                      MessageCase{6, nullptr, -1, EBT_DEFAULT, false},
                      MessageCase{13, nullptr, EET_GLORUS, EBT_DEFAULT, false},
                      MessageCase{16, nullptr, -1, EBT_DEFAULT, false},
                      MessageCase{17, "clock_bad", -1, EBT_DEFAULT, false},
                      MessageCase{18, "clock_good", -1, EBT_DEFAULT, false},
                      MessageCase{19, "progress_decrease", -1, EBT_DEFAULT, false},
                      MessageCase{20, "assemble_image", -1, EBT_DEFAULT, false},
                      MessageCase{21, "no_moves", -1, EBT_DEFAULT, false},
                      MessageCase{22, "trophy_8_eggs", -1, EBT_DEFAULT, false},
                      MessageCase{33, nullptr, -1, EBT_DEFAULT, false}));

TEST_F(HelpImageTest, AnAnimatedPicturePlaysOnceThenHoldsItsLastFrameForARun)
{
    image->SetHelpMessage(EHMT_BASIC_MOVE);
    // Update takes elapsed time in which 10000 is one second, and calls add up: 1 s, then 2.5 s,
    // then 4.5 s. With a 2 s run, the first run plays, the second run (2 to 4 s) holds at 1.999
    // just short of its end, and from 4 s the time follows the clock again.
    image->Update(10000);
    EXPECT_FLOAT_EQ(Time(), 1.0f);
    image->Update(15000); // 2.5 s: the second run holds
    EXPECT_FLOAT_EQ(Time(), 1.999f);
    image->Update(20000); // 4.5 s: playing again
    EXPECT_FLOAT_EQ(Time(), 4.5f);
}

TEST_F(HelpImageTest, NoMovesAlternatesWithTheGoodClockEveryThreeSeconds)
{
    image->SetHelpMessage(EHMT_NO_MOVES);
    // 30000 is exactly three seconds and still shows no_moves. One more unit crosses the limit,
    // swaps to clock_good and restarts the local time at 0, and 30001 after that swaps back.
    image->Update(30000);
    EXPECT_EQ(image->GetPicture().get(), Picture("no_moves"));
    image->Update(1);
    EXPECT_EQ(image->GetPicture().get(), Picture("clock_good"));
    EXPECT_EQ(image->GetLocalTime(), 0u);
    image->Update(30001);
    EXPECT_EQ(image->GetPicture().get(), Picture("no_moves"));
}

TEST_F(HelpImageTest, ADemonstrationStoneStandsFormedWhenTheWindowOpens)
{
    image->SetHelpMessage(EHMT_FIRST_STONE);
    const GameFieldCell& egg = *image->GetHelpEgg();
    // Centred on the control at a field cell's size (interface units are pixels here).
    EXPECT_FLOAT_EQ(egg.GetScreenX(), 400.0f);
    // Setting the message alone places the egg; no Update is needed before its position is right.
    EXPECT_FLOAT_EQ(egg.GetScreenY(), 300.0f);
}

TEST_F(HelpImageTest, TheFrameReachesPastThePictureAndAClearColourDrawsNothing)
{
    image->SetHelpMessage(EHMT_BONUS_LEVEL_DESC);
    // Flushing first makes the vertex count start from zero, and a fully transparent colour then
    // adds no vertices.
    Tools().FlushTrisAndSprites();
    image->Render(zov::ARGB(0x00FFFFFFu), zov::Vec2(0.0f, 0.0f), zov::Vec2(1.0f, 1.0f));
    EXPECT_EQ(Tools().GetSpriteVertexCount(), 0);
    image->Render(zov::ARGB(0xFFFFFFFFu), zov::Vec2(0.0f, 0.0f), zov::Vec2(1.0f, 1.0f));
    // The picture, then the frame.
    ASSERT_EQ(Tools().GetSpriteVertexCount(), 8);
    const zov::DrawTools::SpriteVertex* v = Tools().GetSpriteVertices();
    // Each sprite has four vertices: 0 to 3 are the picture, 140 units wide, and 4 to 7 are the
    // frame, 1.1217948 times as wide.
    EXPECT_NEAR(v[5].x - v[4].x, 140.0f * 1.1217948f, 1.0f);
    EXPECT_NEAR(v[1].x - v[0].x, 140.0f, 1.0f);
    // Flushed again so no sprites are left over for the next test.
    Tools().FlushTrisAndSprites();
}

std::string Save(const boost::shared_ptr<HelpImageRender>& image)
{
    std::ostringstream out;
    {
        zov::SaveOArchive archive(out);
        archive << boost::serialization::make_nvp("image", image);
    }
    return out.str();
}

boost::shared_ptr<HelpImageRender> Load(const std::string& bytes)
{
    std::istringstream in(bytes);
    zov::SaveIArchive archive(in);
    boost::shared_ptr<HelpImageRender> image;
    archive >> boost::serialization::make_nvp("image", image);
    return image;
}

TEST_F(HelpImageTest, TheSavedFormBringsBackTheMessageClockEggAndPicture)
{
    image->SetHelpMessage(EHMT_FIRST_LOCK);
    image->Update(1234);
    const boost::shared_ptr<HelpImageRender> loaded = Load(Save(image));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetHelpMessage(), EHMT_FIRST_LOCK);
    EXPECT_EQ(loaded->GetLocalTime(), 1234u);
    ASSERT_TRUE(loaded->GetHelpEgg());
    EXPECT_EQ(loaded->GetHelpEgg()->GetBonus(), EBT_LOCK);
    // Saving the loaded image again must give the same bytes, so a round trip loses or adds
    // nothing. The no_moves case that follows shows the picture is rebuilt on load.
    EXPECT_EQ(Save(loaded), Save(image));

    image->SetHelpMessage(EHMT_NO_MOVES);
    EXPECT_EQ(Load(Save(image))->GetPicture().get(), Picture("no_moves"));
}

TEST_F(HelpImageTest, ASavedMessageOutsideTheTypesLoadsAsNothing)
{
    image->SetHelpMessage(EHMT_ALLOW_POWER_EGG);
    // A clock made of four distinct bytes makes the message-and-clock pair easy to find in the
    // saved bytes.
    image->Update(0x01020304);
    std::string bytes = Save(image);
    // The message and the clock follow the control part.
    const size_t at = bytes.find(std::string("\x06\x00\x00\x00\x04\x03\x02\x01", 8));
    ASSERT_NE(at, std::string::npos);
    // Overwrites the four message bytes with a number past the last type; Load turns it into
    // EHMT_MAX_HELP_MESSAGES instead of keeping it.
    bytes.replace(at, 4, std::string("\x22\x00\x00\x00", 4));
    EXPECT_EQ(Load(bytes)->GetHelpMessage(), EHMT_MAX_HELP_MESSAGES);
}

} // namespace
} // namespace test
