#pragma once

#include "game/base/PrecacheTask.h"
#include "game/process/PieceLink.h"

#include "engine/core/Vec2.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

class Effect;

namespace zov {
class Sample;
class Shader;
class UIObject;
} // namespace zov

enum EAssembleImageState { EAIS_ASSEMBLE = 0, EAIS_COLORIZE = 1, EAIS_WIPE = 2, EAIS_FINISHED = 3 };

// The jigsaw after a location's last stage: the location's picture cut into
// convex pieces along the cells of random sites, scattered over the
// picture's place; dropped pieces snap to their true neighbours and move
// with them from then on. Once whole, the picture glides up, is coloured by
// a wavy wipe from the top and zooms to fill the screen, and the control
// that shows the finished image fades in over it.
//
// Picture coordinates are interface units from the top-left corner, y down;
// the picture's home is 360 x 270 about the screen's centre.
class AssembleImageGame {
public:
    class Piece;

    static constexpr int kMaxPieces = 64;
    static constexpr int kStrips = 16;
    static constexpr int kColourEmitters = 60;
    static constexpr float kWidth = 360.0f, kHeight = 270.0f;
    // How far above home the finished picture rests.
    static constexpr float kRiseY = -70.0f;
    // Two shared edges closer than this (squared, at their midpoints) snap.
    static constexpr float kSnapDistanceSq = 50.0f;

    enum ESample { ES_TAKE, ES_DROP, ES_COLORIZE, ES_COMBINE, ES_SAMPLES };

    struct WipeStrip {
        float height; // 0 .. 270
        float speed;  // units a second
    };

    AssembleImageGame();
    virtual ~AssembleImageGame();
    AssembleImageGame(const AssembleImageGame&) = delete;
    AssembleImageGame& operator=(const AssembleImageGame&) = delete;

    // Cuts the picture anew into count pieces (3 .. 64), drawing sites until
    // a cut passes every check.
    void Setup(int count);
    // Lays the pieces out at random inside the picture's place and starts over.
    void Scatter();
    void Update(uint32_t dt);
    void Render(const boost::shared_ptr<zov::Shader>& paper, const boost::shared_ptr<zov::Shader>& colour);
    // x, y in window pixels; true when the message was taken.
    bool OnMouse(float x, float y, unsigned message, unsigned wparam);
    static void Preload(PrecacheTaskList& tasks);

    // The control that shows the finished picture (the play screen's
    // "gp_ai_show_image"); without one the finished picture just stays.
    void SetShowImage(const boost::shared_ptr<zov::UIObject>& control) { mShowImage = control; }
    void SetPictureSize(float width, float height);
    void SetPictureOffset(float x, float y);

    EAssembleImageState GetState() const { return mState; }
    uint32_t GetStateTime() const { return mStateTime; }
    int GetPieceCount() const;
    Piece& GetPiece(int index);
    const Piece& GetPiece(int index) const;
    const std::vector<int>& GetDrawOrder() const { return mOrder; }
    const std::vector<PieceLink>& GetLinks() const { return mLinks; }
    int GetHovered() const { return mHovered; }
    const WipeStrip& GetStrip(int index) const { return mStrips[index]; }
    const boost::shared_ptr<Effect>& GetColourEmitter(int index) const { return mColourEmitters[index]; }
    // How many cuts the last Setup drew, the accepted one included.
    int GetSetupAttempts() const { return mSetupAttempts; }

    // The members of a's group (a included) as a set of piece bits.
    uint64_t CollectGroup(int a) const;
    bool IsJoined(int a, int b) const { return (mJoined[a] >> b) & 1u; }
    bool CanSnap(int i, int j) const;
    void JoinPieces(int i, int j);
    // Piece a goes to p, its group with it.
    void MoveGroup(int a, const zov::Vec2& p);

    // The wipe front: 61 points from the picture's left edge to its right
    // (the start and the 4 samples of each of the 15 curve segments), in
    // picture coordinates before the picture's rise.
    void GetWipeFront(zov::Vec2 (&front)[kColourEmitters + 1]) const;

protected:
    // Plays one of the game's four sounds (a random variant).
    virtual void PlaySample(ESample which);

private:
    bool TryCut(int count);
    void CollectGroup(uint64_t& set, int a) const;
    void BringGroupToTop();
    void ClearLit();
    void LightGroup(int a);
    void StopColourEmitters();

    void OnHover(const zov::Vec2& point, const zov::Vec2& cursor, bool& found);
    void OnDrag(const zov::Vec2& cursor);
    void OnPress(const zov::Vec2& cursor);
    void OnRelease(const zov::Vec2& cursor);

    void CheckComplete();
    void UpdateColorize();
    void UpdateColourWipe(uint32_t dt);
    void UpdateFinished(uint32_t dt);
    void StartColourEmitters();
    void RenderWipe(const boost::shared_ptr<zov::Shader>& colour);
    void RenderFinished(const boost::shared_ptr<zov::Shader>& colour);

    EAssembleImageState mState;
    uint32_t mStateTime;
    std::vector<Piece> mPieces;
    std::vector<int> mOrder;
    std::vector<PieceLink> mLinks;
    uint64_t mJoined[kMaxPieces];
    int mHovered;
    zov::Vec2 mGrabOffset;
    WipeStrip mStrips[kStrips];
    boost::shared_ptr<Effect> mColourEmitters[kColourEmitters];
    zov::Vec2 mPictureSize;
    zov::Vec2 mPictureOffset;
    boost::shared_ptr<zov::UIObject> mShowImage;
    boost::shared_ptr<zov::Sample> mSamples[ES_SAMPLES];
    boost::shared_ptr<zov::Shader> mMaskShader;
    boost::shared_ptr<zov::Shader> mStripShader;
    int mSetupAttempts;
};
