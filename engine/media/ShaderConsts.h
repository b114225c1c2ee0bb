#pragma once

#include "engine/core/Mat4.h"
#include "engine/core/Vec4.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace zov {

class Effect;
class ITexture;

// Named effect parameters that travel with a draw, written into the effect
// just before it runs. Names are the effect's exact, case-sensitive
// parameter names. The float "zov_<parameter>_time" also drives the frame
// of an animated map on that parameter (seconds).
class ShaderConsts {
public:
    typedef std::unordered_map<std::string, boost::shared_ptr<ITexture>> TextureMap;
    typedef std::unordered_map<std::string, float> FloatMap;
    typedef std::unordered_map<std::string, uint32_t> DwordMap;
    typedef std::unordered_map<std::string, Vec4> VectorMap;
    typedef std::unordered_map<std::string, Mat4> MatrixMap;

    ShaderConsts();

    // Every entry into the effect: textures, floats, dwords, vectors, matrices.
    // Names the effect does not declare are skipped.
    void Apply(const Effect& effect) const;

    // The time constant's name for an effect parameter.
    static std::string TimeName(const std::string& parameter);

    // Saved archives keep the object but none of its entries: owners refill them.
    template <class Archive>
    void serialize(Archive&, const unsigned int)
    {
    }

    TextureMap mTextures;
    FloatMap mFloats;
    DwordMap mDwords;
    VectorMap mVectors;
    MatrixMap mMatrices;
};

} // namespace zov
