// The picture game drawn on the OpenGL device (SDL's offscreen driver, Mesa's
// software renderer) with the first location's shipped pictures and the
// particle files, from a fixed seed: the scattered pieces with one joined
// and lit group, the colour wipe half way down, and the finished zoom.
// Compared with the committed pictures in tests/data/;
// ZOV_UPDATE_REFERENCE=1 writes them anew.
#include "game/effects/EffectsManager.h"
#include "game/field/HelpImageRender.h"
#include "game/process/AssembleImageGame.h"
#include "game/process/Piece.h"

#include "support/GLWindowFixture.h"
#include "support/ReferencePicture.h"
#include "support/SavedState.h"

#include "engine/core/Mat4.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Shader.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRepository.h"

#include "platform/host/Platform.h"
#include "platform/win32/Win32.h"

#include <gtest/gtest.h>

namespace {

// 384 pixels showing 640 interface units: the picture and its zoom as on a
// small real screen.
const unsigned kSize = 384;
const unsigned kUnits = 640;

class PictureGamePictureGLTest : public test::GLWindowTest {
protected:
    PictureGamePictureGLTest() : GLWindowTest(kSize, kSize, "picture_game_pictures", "0xFF1A2238") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GLWindowTest::SetUp());
        zov::Viewport::Instance()->SetSize(kUnits, kUnits);
        // The play screen draws the pieces in interface units from the top-left corner.
        zov::Mat4 projection;
        projection.m[0][0] = 2.0f / static_cast<float>(kUnits);
        projection.m[1][1] = -2.0f / static_cast<float>(kUnits);
        projection.m[3][0] = -1.0f;
        projection.m[3][1] = 1.0f;
        render->SetTransform(D3DTS_PROJECTION, projection);
        ASSERT_NO_FATAL_FAILURE(test::AddGameWithPack());
        // Loaded before the seed: a first load in the process draws numbers
        // of its own, and the pictures must not depend on the tests before.
        (void)zov::g_particleSystemCache.Get("resources\\effects\\fx_colorize_image.ps");
        (void)zov::g_particleSystemCache.Get("resources\\effects\\fx_edge_combine.ps");
        plat::srand(44);
        mPaper = zov::g_shaderCache.Get("textures\\locations\\location1_paper.shader");
        mColour = zov::g_shaderCache.Get("textures\\locations\\location1_color.shader");
        ASSERT_TRUE(mPaper && mColour);
    }

    void TearDown() override
    {
        EffectsManager::Instance()->Clear();
        mPaper.reset();
        mColour.reset();
        GLWindowTest::TearDown();
        zov::ParticleSystem::Scratch() = mScratch;
    }

    test::Picture Draw(AssembleImageGame& game)
    {
        render->BeginFrame();
        game.Render(mPaper, mColour);
        EffectsManager::Instance()->Render(false);
        EffectsManager::Instance()->Render(true);
        render->EndFrame();
        return ReadBack();
    }

    // Cuts and scatters the picture and joins the pieces linked to the first
    // link's piece a, so one group shows its sparks.
    static int ScatterWithAGroup(AssembleImageGame& game)
    {
        game.Setup(12);
        game.Scatter();
        const int a = game.GetLinks().front().a;
        int joined = 0;
        for (const PieceLink& link : game.GetLinks())
            if (link.a == a && joined++ < 2)
                game.JoinPieces(link.a, link.b);
        return a;
    }

    static void Complete(AssembleImageGame& game)
    {
        for (const PieceLink& link : game.GetLinks())
            game.JoinPieces(link.a, link.b);
        game.Update(1);
        game.Update(40001);
    }

    boost::shared_ptr<zov::Shader> mPaper, mColour;
    zov::ParticleSubSystem mScratch = zov::ParticleSystem::Scratch();
    test::SavedRand mRand;
};

TEST_F(PictureGamePictureGLTest, ScatteredPiecesWithOneLitGroup)
{
    AssembleImageGame game;
    const int a = ScatterWithAGroup(game);
    game.Update(3000);
    // The cursor over the group lights all of it.
    const AssembleImageGame::Piece& piece = game.GetPiece(a);
    zov::Vec2 inside;
    for (size_t k = 0; k < piece.GetOutline().size(); ++k)
        inside += piece.GetPoint(static_cast<int>(k));
    inside = inside / static_cast<float>(piece.GetOutline().size());
    // Window pixels from picture units.
    const float scale = static_cast<float>(kSize) / kUnits;
    (void)game.OnMouse(inside.x * scale, inside.y * scale, WM_MOUSEMOVE, 0);
    test::ExpectMatchesReference(Draw(game), kSize, ZOV_TEST_DATA_DIR "/picture_game_scattered.png",
                                 "picture_game_scattered.png");
}

TEST_F(PictureGamePictureGLTest, TheColourWipeHalfWay)
{
    AssembleImageGame game;
    game.Setup(12);
    game.Scatter();
    Complete(game);
    ASSERT_EQ(game.GetState(), EAIS_WIPE);
    for (int step = 0; step < 24; ++step) {
        game.Update(1000);
        EffectsManager::Instance()->Update(1000);
    }
    ASSERT_EQ(game.GetState(), EAIS_WIPE);
    // The front's sparkles fall where the process's earlier draws put them;
    // the picture shows the wipe itself.
    EffectsManager::Instance()->Clear();
    test::ExpectMatchesReference(Draw(game), kSize, ZOV_TEST_DATA_DIR "/picture_game_wipe.png",
                                 "picture_game_wipe.png");
}

TEST_F(PictureGamePictureGLTest, TheFinishedZoomFillsSixFortyByFourEighty)
{
    AssembleImageGame game;
    game.Setup(12);
    game.Scatter();
    Complete(game);
    while (game.GetState() == EAIS_WIPE)
        game.Update(5000);
    EffectsManager::Instance()->Clear();
    game.Update(33334);
    test::ExpectMatchesReference(Draw(game), kSize, ZOV_TEST_DATA_DIR "/picture_game_zoom.png",
                                 "picture_game_zoom.png");
}

// The caption of the finished picture as the shipped play interface lays it
// out, faded in whole over the zoom: the location's name on its banner at
// the top, the continue button at the lower right. The 640 x 480 units are
// stretched over the square window.
TEST_F(PictureGamePictureGLTest, TheFinishedPictureShowsTheLocationsNameAndTheContinueButton)
{
    zov::Viewport::Instance()->SetSize(640, 480);
    zov::UIRepository repository;
    // The play screen's preload list registers its help picture before the file.
    zov::UIFactory::Instance()->Register("help_image", &CreateHelpImageRender);
    ASSERT_GE(repository.LoadFile("resources\\game_process.interface"), 0);
    const auto name = boost::dynamic_pointer_cast<zov::UILabel>(repository.GetControl("gp_ai_location_name"));
    const auto label = boost::dynamic_pointer_cast<zov::UILabel>(repository.GetControl("gp_ai_continue_label"));
    ASSERT_TRUE(name && label);
    // The picture game alone draws the caption and hands it the mouse.
    const boost::shared_ptr<zov::UIObject> caption = repository.GetControl("gp_ai_show_image");
    ASSERT_TRUE(caption);
    EXPECT_FALSE(caption->GetRender());
    EXPECT_FALSE(caption->GetActive());
    name->SetText(L"Lantern Hollow");
    // Its own text, whatever book another test added first.
    label->SetText(L"Continue");
    AssembleImageGame game;
    game.SetShowImage(repository.GetControl("gp_ai_show_image"));
    game.Setup(12);
    game.Scatter();
    Complete(game);
    while (game.GetState() == EAIS_WIPE)
        game.Update(5000);
    EffectsManager::Instance()->Clear();
    game.Update(33334);
    game.Update(11112);
    test::ExpectMatchesReference(Draw(game), kSize, ZOV_TEST_DATA_DIR "/picture_game_caption.png",
                                 "picture_game_caption.png");
}

// The finished picture's sprite: still at 360 x 270 for the first 6 667
// ticks (20 % of the zoom), then an ease-out to 640 x 480 at the centre,
// reached at 33 334 ticks. Pixels are 0.6 units here.
struct ZoomCase {
    uint32_t ticks;
    float width, height, centreY;
};

TEST_F(PictureGamePictureGLTest, TheZoomHoldsFor6667TicksAndEndsAt640By480)
{
    const ZoomCase cases[] = {{1, 216.0f, 162.0f, 150.0f},
                              {6666, 216.0f, 162.0f, 150.0f},
                              // D 0.6: K = 1 - 0.5^2 = 0.75, scale 1.5833.
                              {20000, 342.0f, 256.5f, 181.5f},
                              {33334, 384.0f, 288.0f, 192.0f},
                              {90000, 384.0f, 288.0f, 192.0f}};
    AssembleImageGame game;
    game.Setup(5);
    game.Scatter();
    Complete(game);
    while (game.GetState() == EAIS_WIPE)
        game.Update(5000);
    EffectsManager::Instance()->Clear();
    uint32_t now = 0;
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.ticks);
        game.Update(c.ticks - now);
        now = c.ticks;
        zov::DrawTools& tools = render->GetDrawTools();
        render->BeginFrame();
        game.Render(mPaper, mColour);
        ASSERT_EQ(tools.GetSpriteVertexCount(), 4);
        const zov::DrawTools::SpriteVertex* v = tools.GetSpriteVertices();
        EXPECT_NEAR(v[1].x - v[0].x, c.width, 1.0f);
        EXPECT_NEAR(v[2].y - v[0].y, c.height, 1.0f);
        EXPECT_NEAR((v[0].y + v[2].y) / 2 + 0.5f, c.centreY, 1.0f);
        render->EndFrame();
    }
}

} // namespace
