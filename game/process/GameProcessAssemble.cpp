// The play screen's side of the picture game at a location's end: the
// controls it hands the game, the start of its intro, and the game's
// update, mouse and drawing while the play screen is in its picture-game
// state.
#include "game/process/GameProcess.h"

#include "game/base/MusicManager.h"
#include "game/process/AssembleImageGame.h"

#include "engine/core/LuaCall.h"
#include "engine/ui/UIObject.h"
#include "engine/ui/UIRepository.h"

namespace {

// The music fades over to the bonus track in two seconds.
constexpr uint32_t kMusicFade = 20000;

} // namespace

void GameProcess::SetUpAssembleImage()
{
    const zov::UIRepository& repository = GetRepository();
    mAssembleImage->SetShowImage(repository.GetControl("gp_ai_show_image"));
    // The pieces' area: an interface file may move the scatter off the
    // picture's home. The dummy is optional, so no warning when it is absent.
    const auto found = repository.GetControls().find("gp_ai_pieces_dummy");
    if (found == repository.GetControls().end() || !found->second)
        return;
    const Control& pieces = found->second;
    mAssembleImage->SetPictureSize(pieces->GetWidth() * 2.0f, pieces->GetHeight() * 2.0f);
    // Interface y runs up, picture y down.
    mAssembleImage->SetPictureOffset(pieces->GetX(), -pieces->GetY());
}

void GameProcess::StartAssembleImage()
{
    mState = EGPS_ASSEMBLE_IMAGE_INTRO;
    mStateTime = 0;
    mAssembleImage->Scatter();
    (void)zov::CallLua("OnAssembleImageLevel", mLocation);
    MusicManager::Instance()->PlayTrack(EMT_BONUS, kMusicFade);
}

void GameProcess::UpdateAssembleImage(uint32_t dt)
{
    mAssembleImage->Update(dt);
}

bool GameProcess::OnAssembleImageMouse(float x, float y, unsigned message, unsigned wparam)
{
    return mAssembleImage->OnMouse(x, y, message, wparam);
}

void GameProcess::RenderPictureGame()
{
    // Triangles in picture coordinates: the play screen's view transform
    // maps them onto the screen.
    mAssembleImage->Render(mPaperShader, mColorShader);
}
