#pragma once

#include "game/effects/EffectParams.h"

#include <boost/noncopyable.hpp>

#include <cstdint>

// Base of the visual effects a screen creates by name. Init takes what is
// fixed for the effect's life, SetParams what may change while it runs; both
// are called once after creation, SetParams again whenever its owner moves it.
class Effect : private boost::noncopyable {
public:
    virtual ~Effect() {}
    virtual void Init(const EffectParams&) {}
    virtual void SetParams(const EffectParams&) {}
    // Asks the effect to finish on its own; it may ignore the request.
    virtual void Stop() {}
    // Drawn in the pass after the interface.
    virtual bool IsPostInterface() const { return false; }
    virtual void Render() {}
    // Advances by dt ticks; true once the effect has finished.
    virtual bool Update(uint32_t dt) = 0;
};
