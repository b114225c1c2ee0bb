#pragma once

#include "game/effects/FX_Stream.h"

// A cold blue stream between "first_pos" and "second_pos" (screen pixels),
// widened by "scaler"; it lives until stopped and fades out a second later.
class FX_ColdStream : public FX_Stream {
public:
    FX_ColdStream();

    void SetParams(const EffectParams& params) override;
    void Stop() override;
    void Render() override;
    bool Update(uint32_t dt) override;

private:
    float mScaler;
};
