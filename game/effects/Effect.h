#pragma once

#include <boost/any.hpp>
#include <boost/unordered_map.hpp>

#include <cstdint>
#include <string>

// Parameters handed to an effect by name, each with its exact type.
typedef boost::unordered_map<std::string, boost::any> EffectParams;

// Base of the visual effects a screen creates by name.
class Effect {
public:
    virtual ~Effect() {}
    virtual void Init(const EffectParams& params) = 0;
    virtual void SetParams(const EffectParams& params) = 0;
    virtual void Stop() = 0;
    virtual bool IsPostInterface() = 0;
    virtual void Render() = 0;
    // True once the effect has finished.
    virtual bool Update(uint32_t dt) = 0;
};
