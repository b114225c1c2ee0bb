/*
 * Builds a shader from script keywords that pair effect parameters with textures, plus an optional
 * effect. OnParseEnd indexes the textures by parameter and, with an effect, runs its passes once
 * under the render lock to learn which stage each texture lands on and whether any pass uses
 * pre-transformed vertices. At draw time Render binds the textures (and the stage matrices while
 * kFlagStageMatrices is set), applies the constants and lets the effect draw. mParseList exists
 * only between OnParseBegin and OnParseEnd.
 */
#include "engine/media/Shader.h"

#include "engine/core/Script.h"
#include "engine/media/CubemapTexture.h"
#include "engine/media/Effect.h"
#include "engine/media/Render.h"
#include "engine/media/ShaderConsts.h"
#include "engine/media/Texture.h"

#include <boost/thread/lock_guard.hpp>

#include <atomic>
#include <cstring>

namespace zov {

Cache<Shader> g_shaderCache;

// The pre-transformed sprite format: the batched drawing maps texture
// coordinates itself, so a pass that keeps the device's format needs no
// stage matrices.
const uint32_t Shader::kProbeVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

namespace {

std::atomic<uint32_t> gNextShaderId(0);

const size_t kBuckets = 9;
// Effect flags without D3DXFX_DONOTSAVESTATE: the effect restores what its passes change.
const DWORD kEffectSavesStates = 0;
// Texture and effect names: delimiters skipped, comments not.
const char* const kNameDelimiters = " \n\t\r";

D3DMATRIX ToD3D(const Mat4& m)
{
    D3DMATRIX d;
    std::memcpy(d.m, m.m, sizeof(d.m));
    return d;
}

} // namespace

// The atomic counter gives each shader a distinct id even when shaders are made on several
// threads.
Shader::Shader() : ScriptResource("Shader"), mTextures(kBuckets), mId(gNextShaderId++), mFlags(kFlagStageMatrices)
{
    // Each slot points at the record of the texture found on that stage by probing; null means
    // none.
    for (auto& slot : mStageTable)
        slot = nullptr;
    RegisterBlockKeywords("shader");
    RegisterKeyword("map", [this](unsigned int& pos, const std::string& text) {
        return ParseMap(pos, text, false, false);
    });
    RegisterKeyword("cubemap", [this](unsigned int& pos, const std::string& text) {
        return ParseMap(pos, text, true, false);
    });
    RegisterKeyword("animmap", [this](unsigned int& pos, const std::string& text) {
        return ParseMap(pos, text, false, true);
    });
    RegisterKeyword("effect",
                    [this](unsigned int& pos, const std::string& text) { return ParseEffect(pos, text); });
    RegisterKeyword("save_rs",
                    [this](unsigned int& pos, const std::string& text) { return ParseSaveStates(pos, text); });
}

Shader::~Shader()
{
}

// The parameter comes first, then the texture name; animmap then reads fu, fv, frames and fps in
// that order, e.g. "animmap tex water.dds 0.25 0.25 16 10".
long Shader::ParseMap(unsigned int& pos, const std::string& text, bool cube, bool animated)
{
    MapRecord record;
    StringToString(record.param, pos, text);
    const std::string name = ExtractToken(text, pos, kNameDelimiters);
    if (cube)
        record.texture = g_cubemapCache.Get(name);
    else
        record.texture = g_textureCache.Get(name);
    // A texture the cache can't give fails the keyword and records nothing.
    if (!record.texture)
        return ZOV_E_CANTLOAD;
    if (animated) {
        record.animated = true;
        StringToFloat(record.fu, pos, text);
        StringToFloat(record.fv, pos, text);
        StringToInt(record.frames, pos, text);
        StringToInt(record.fps, pos, text);
    }
    mParseList->push_back(record);
    return ZOV_OK;
}

long Shader::ParseEffect(unsigned int& pos, const std::string& text)
{
    mEffect = g_effectCache.Get(ExtractToken(text, pos, kNameDelimiters));
    return mEffect ? ZOV_OK : ZOV_E_CANTLOAD;
}

// Any nonzero number sets the flag and 0 clears it; the last save_rs in the block wins.
long Shader::ParseSaveStates(unsigned int& pos, const std::string& text)
{
    int32_t save = 0;
    StringToInt(save, pos, text);
    if (save)
        mFlags |= kFlagSaveStates;
    else
        mFlags &= ~static_cast<uint32_t>(kFlagSaveStates);
    return ZOV_OK;
}

Result Shader::OnParseBegin()
{
    mParseList.reset(new std::vector<MapRecord>);
    mTextures.clear();
    mEntries.clear();
    mEffect.reset();
    mFlags = kFlagStageMatrices;
    for (auto& slot : mStageTable)
        slot = nullptr;
    return ZOV_OK;
}

Result Shader::OnParseEnd()
{
    // mStageTable holds pointers into mEntries, so every entry is added here, before ProbePasses,
    // and mEntries must not grow afterwards.
    mEntries.reserve(mParseList->size());
    for (const MapRecord& record : *mParseList) {
        // emplace keeps the first texture for a repeated parameter name, while mEntries keeps
        // every record.
        mTextures.emplace(record.param, record.texture);
        TextureEntry entry;
        entry.param = record.param;
        entry.stage = -1;
        entry.record = record;
        mEntries.push_back(entry);
    }
    if (mEffect)
        ProbePasses();
    mParseList.reset();
    return ZOV_OK;
}

void Shader::ProbePasses()
{
    zov::Render* render = zov::Render::Instance();
    // The lock is held for the whole probe because it changes the device's vertex format and
    // texture bindings.
    boost::lock_guard<boost::recursive_try_mutex> lock(render->GetLock());
    BindTextures(*mEffect);
    ID3DXEffect* fx = mEffect->GetD3DXEffect();
    IDirect3DDevice8* device = render->GetDevice();
    if (!fx || !device)
        return;

    // A pass that sets no vertex format must not see whatever was drawn last.
    DWORD previousFormat = 0;
    const bool hadFormat = Succeeded(device->GetVertexShader(&previousFormat));
    device->SetVertexShader(kProbeVertexFormat);

    UINT passes = 0;
    // With flags 0 the effect restores, at End, the states its passes changed.
    fx->Begin(&passes, kEffectSavesStates);
    for (UINT i = 0; i < passes; ++i) {
        fx->Pass(i);
        DWORD format = 0;
        // One pass using pre-transformed vertices turns stage matrices off for the whole shader
        // until the next parse.
        if (Succeeded(device->GetVertexShader(&format)) && (format & D3DFVF_XYZRHW))
            mFlags &= ~static_cast<uint32_t>(kFlagStageMatrices);
        // The first stage holding this entry's texture wins; a later pass that binds it elsewhere
        // overwrites the stage, and two entries sharing a texture get the same stage.
        for (TextureEntry& entry : mEntries) {
            IDirect3DBaseTexture8* mine = entry.record.texture ? entry.record.texture->GetD3DTexture() : nullptr;
            for (DWORD stage = 0; stage < static_cast<DWORD>(kTextureStages); ++stage) {
                IDirect3DBaseTexture8* bound = nullptr;
                (void)device->GetTexture(stage, &bound); // unanswered leaves it null: nothing bound
                if (!bound)
                    continue;
                const bool same = bound == mine;
                // GetTexture adds a reference to what it returns, so it is released before the
                // comparison is used.
                bound->Release();
                if (same) {
                    entry.stage = static_cast<int32_t>(stage);
                    mStageTable[stage] = &entry.record;
                    break;
                }
            }
        }
    }
    fx->End();

    if (hadFormat)
        device->SetVertexShader(previousFormat);
}

void Shader::BindTextures(Effect& effect)
{
    ID3DXEffect* fx = effect.GetD3DXEffect();
    IDirect3DDevice8* device = zov::Render::Instance()->GetDevice();
    for (const TextureEntry& entry : mEntries) {
        const boost::shared_ptr<ITexture>& texture = entry.record.texture;
        if (!texture)
            continue;
        if (fx)
            fx->SetTexture(entry.param.c_str(), texture->GetD3DTexture());
        // E.g. entry.stage 1 sets D3DTS_TEXTURE1 to the texture's transform, then multiplies in
        // its animation transform; entries never found on a stage get no matrix.
        if ((mFlags & kFlagStageMatrices) && entry.stage != -1 && device) {
            const D3DTRANSFORMSTATETYPE slot = D3DTS_TEXTURE0 + static_cast<DWORD>(entry.stage);
            const D3DMATRIX transform = ToD3D(texture->GetTransform());
            const D3DMATRIX anim = ToD3D(texture->GetAnimTransform());
            device->SetTransform(slot, &transform);
            device->MultiplyTransform(slot, &anim);
        }
    }
}

void Shader::Render(const ShaderConsts& consts, const boost::function0<void>& draw)
{
    if (!mEffect)
        return;
    BindTextures(*mEffect);
    consts.Apply(*mEffect);
    // Without save_rs the effect is told not to save and restore states.
    mEffect->Render(draw, (mFlags & kFlagSaveStates) ? kEffectSavesStates : D3DXFX_DONOTSAVESTATE);
}

// An unknown parameter gives an empty pointer.
boost::shared_ptr<ITexture> Shader::GetTexture(const std::string& param) const
{
    std::unordered_map<std::string, boost::shared_ptr<ITexture>>::const_iterator it = mTextures.find(param);
    return it == mTextures.end() ? boost::shared_ptr<ITexture>() : it->second;
}

} // namespace zov
