// The eight beam, stream and blast effects at fixed times, drawn on the
// OpenGL device with the shipped content and a seeded random source,
// compared with the committed sheet tests/data/beam_effects.png.
// ZOV_UPDATE_REFERENCE=1 writes it anew.
#include "game/field/FieldPictureGLTest.h"

#include "engine/core/Vec2.h"

namespace {

class BeamSheet : public test::FieldPictureGLTest {
protected:
    // An effect made by name with params, run to time in steps of 100.
    boost::shared_ptr<Effect> Make(const std::string& name, const EffectParams& params, uint32_t time)
    {
        boost::shared_ptr<Effect> effect = EffectsManager::Instance()->Create(name);
        EXPECT_TRUE(effect) << name;
        if (!effect)
            return effect;
        effect->Init(params);
        effect->SetParams(params);
        for (uint32_t t = 0; t < time; t += 100)
            (void)effect->Update(100);
        return effect;
    }
};

// The sheet is two columns of four regions, 256 by 128 each.
zov::Vec2 At(int region, float x, float y)
{
    return zov::Vec2(256.0f * static_cast<float>(region % 2) + x, 128.0f * static_cast<float>(region / 2) + y);
}

TEST_F(BeamSheet, TheEightEffectsAtFixedTimesMatchTheirPicture)
{
    std::vector<boost::shared_ptr<Effect>> effects;
    effects.push_back(
        Make("fx_electro", {{"start_point", At(0, 20, 90)}, {"end_point", At(0, 236, 50)}}, 5000));
    effects.push_back(
        Make("fx_erase_color_trail", {{"start_point", At(1, 20, 100)}, {"end_point", At(1, 236, 40)}}, 2000));
    effects.push_back(Make("fx_cold_stream", {{"first_pos", At(2, 30, 64)}, {"second_pos", At(2, 226, 64)}}, 20000));
    effects.push_back(Make("fx_link", {{"first_pos", At(3, 40, 80)}, {"second_pos", At(3, 216, 48)}}, 20000));
    effects.push_back(
        Make("fx_link_destroy_trail", {{"first_pos", At(4, 30, 64)}, {"second_pos", At(4, 226, 64)}}, 1500));
    effects.push_back(Make("fx_gotion_power", {{"position", At(5, 128, 64)}}, 5000));
    effects.push_back(Make("fx_col_destroy",
                           {{"top_point", At(6, 128, 10)}, {"middle_point", At(6, 128, 70)}, {"bottom_point", At(6, 128, 118)}},
                           5000));
    effects.push_back(Make("fx_row_destroy",
                           {{"left_point", At(7, 10, 64)},
                            {"middle_point", At(7, 100, 64)},
                            {"right_point", At(7, 246, 64)},
                            {"speed", 200.0f}},
                           5000));
    const std::vector<uint8_t> picture = Draw([&effects] {
        for (const auto& effect : effects)
            if (effect)
                effect->Render();
    });
    test::ExpectMatchesReference(picture, kSize, ZOV_TEST_DATA_DIR "/beam_effects.png", "beam_effects.png");
}

} // namespace
