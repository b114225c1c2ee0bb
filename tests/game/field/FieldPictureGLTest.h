// The OpenGL device (SDL's offscreen driver, Mesa's software renderer) with
// the shipped content, a square screen whose interface units are pixels,
// and a seeded random source, for the field's and the effects' sheets.
#pragma once

#include "game/effects/EffectsManager.h"

#include "support/GLWindowFixture.h"
#include "support/SavedState.h"
#include "support/ReferencePicture.h"

#include "engine/core/Mat4.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Render.h"

#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace test {

// The game's application is the one the engine reaches.
class FieldPictureGLTest : public GLWindowTest {
protected:
    static constexpr unsigned kSize = 512;

    FieldPictureGLTest() : GLWindowTest(kSize, kSize, "field_pictures", "0xFF2A2840") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GLWindowTest::SetUp());
        // Triangles come in interface units from the top-left corner, as the
        // screens set the projection for them.
        zov::Mat4 projection;
        projection.m[0][0] = 2.0f / static_cast<float>(kSize);
        projection.m[1][1] = -2.0f / static_cast<float>(kSize);
        projection.m[3][0] = -1.0f;
        projection.m[3][1] = 1.0f;
        render->SetTransform(D3DTS_PROJECTION, projection);
        ASSERT_NO_FATAL_FAILURE(AddGameWithPack());
        plat::srand(28);
    }

    void TearDown() override
    {
        EffectsManager::Instance()->Clear();
        GLWindowTest::TearDown();
        zov::ParticleSystem::Scratch() = mScratch;
    }

    // One frame of the drawing, read back from the screen as RGBA rows from the top.
    std::vector<uint8_t> Draw(const std::function<void()>& draw)
    {
        render->BeginFrame();
        draw();
        render->EndFrame();
        return ReadBack();
    }

    zov::ParticleSubSystem mScratch = zov::ParticleSystem::Scratch();
    test::SavedRand mRand; // the pictures are drawn from a seed of their own
};

} // namespace test
