/*
 * Writes a draw's named constants into a D3DX effect. Apply walks the five maps in a fixed order
 * (textures, floats, dwords, vectors, matrices) and sets each entry by name through the effect's
 * ID3DXEffect. It does nothing when the effect has no such object.
 */
#include "engine/media/ShaderConsts.h"

#include "engine/media/Effect.h"
#include "engine/media/ITexture.h"

#include "platform/d3d8/D3DX8.h"

#include <cstring>

namespace zov {

namespace {
// Starting bucket count for each of the five maps; the maps still grow past it.
const size_t kBuckets = 9;
}

ShaderConsts::ShaderConsts()
    : mTextures(kBuckets), mFloats(kBuckets), mDwords(kBuckets), mVectors(kBuckets), mMatrices(kBuckets)
{
}

std::string ShaderConsts::TimeName(const std::string& parameter)
{
    // For the parameter DiffuseTex this gives "zov_DiffuseTex_time".
    return "zov_" + parameter + "_time";
}

void ShaderConsts::Apply(const Effect& effect) const
{
    ID3DXEffect* fx = effect.GetD3DXEffect();
    if (!fx)
        return;
    for (const auto& t : mTextures)
        fx->SetTexture(t.first.c_str(), t.second ? t.second->GetD3DTexture() : nullptr);
    for (const auto& f : mFloats)
        fx->SetFloat(f.first.c_str(), f.second);
    for (const auto& d : mDwords)
        fx->SetDword(d.first.c_str(), d.second);
    for (const auto& v : mVectors) {
        // The effect takes D3DX's own vector type, so the four components are copied over one by
        // one.
        const D3DXVECTOR4 value = {v.second.x, v.second.y, v.second.z, v.second.w};
        fx->SetVector(v.first.c_str(), &value);
    }
    for (const auto& m : mMatrices) {
        D3DXMATRIX value;
        // The 16 floats are copied in their stored order, with no transpose.
        std::memcpy(value.m, m.second.m, sizeof(value.m));
        fx->SetMatrix(m.first.c_str(), &value);
    }
}

} // namespace zov
