// Effects: a text format of parameters and techniques.
//
//   // comments as in C and C++
//   texture DiffuseTex;                 // parameters: texture, float, dword,
//   float Fade = 0.5;                   // vector ({x, y, z, w}) and matrix
//   dword Ref = 0x20;                   // ({16 values, row by row})
//
//   technique Sprite                    // techniques in order; the first
//   {                                   // the device can run is chosen
//       pass P0
//       {
//           AlphaBlendEnable = True;    // render states
//           SrcBlend = SrcAlpha;
//           AlphaRef = Ref;             // a parameter's value (also <Ref>)
//           ColorOp[0] = Modulate;      // texture-stage states by stage
//           MinFilter[0] = Linear;
//           ColorArg1[0] = Texture | Complement;
//           Texture[0] = DiffuseTex;    // a texture parameter on a stage
//           VertexShader = XYZRHW | Diffuse | Tex1; // the vertex format
//       }
//   }
//
// Names of parameters and techniques are case-sensitive; state names and
// value names are not. A technique that names a texture stage the device
// does not have is not valid.
#include "platform/d3d8/D3DX8.h"
#include "platform/d3d8/detail/D3D8Core.h"
#include "platform/d3d8/detail/D3DXEffectDefinition.h"
#include "platform/d3d8/detail/D3DXEffectParser.h"
#include "platform/host/NumberCast.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace plat {
namespace d3dx {

namespace {

using namespace effect;

// A float parameter set on a whole-number state: truncated, and clamped to
// what a state holds (negative values wrap as before: -1 is 0xFFFFFFFF); NaN
// sets 0.
DWORD FloatToState(float f)
{
    // For example, 3.7 gives 3 and -1.0 gives 0xFFFFFFFF. A value of 5e9 clamps to 0xFFFFFFFF, and
    // -3e9 clamps to INT32_MIN, which becomes 0x80000000.
    const int64_t v = ClampToInt<int64_t>(static_cast<double>(f));
    return static_cast<DWORD>(std::min<int64_t>(std::max<int64_t>(v, INT32_MIN), UINT32_MAX));
}

// Holds the parsed parameters and techniques and applies a pass's assignments to the device. Begin
// records the previous device values, and End writes them back.
class Effect : public d3d::RefCounted<ID3DXEffect> {
public:
    Effect(IDirect3DDevice8* device, std::vector<Param>&& params, std::vector<Technique>&& techniques)
        : mDevice(device), mParams(std::move(params)), mTechniques(std::move(techniques))
    {
        // The effect keeps its device alive; the reference is dropped in the destructor.
        mDevice->AddRef();
    }

    HRESULT SetTexture(const char* name, IDirect3DBaseTexture8* texture) override
    {
        Param* p = Find(name, ParamType::Texture);
        if (!p)
            return D3DERR_INVALIDCALL;
        // The new texture gains its reference before the old one is released. Setting the same
        // texture again therefore never drops its count to zero in between.
        if (texture)
            texture->AddRef();
        if (p->texture)
            p->texture->Release();
        p->texture = texture;
        return D3D_OK;
    }
    // clang-format off
    HRESULT SetFloat(const char* name, float value) override { return Store(name, ParamType::Float, &Param::f, value); }
    HRESULT SetDword(const char* name, DWORD value) override { return Store(name, ParamType::Dword, &Param::d, value); }
    // clang-format on
    HRESULT SetVector(const char* name, const D3DXVECTOR4* value) override
    {
        return value ? Store(name, ParamType::Vector, &Param::v, *value) : D3DERR_INVALIDCALL;
    }
    HRESULT SetMatrix(const char* name, const D3DXMATRIX* value) override
    {
        return value ? Store(name, ParamType::Matrix, &Param::m, *value) : D3DERR_INVALIDCALL;
    }
    HRESULT GetTexture(const char* name, IDirect3DBaseTexture8** texture) override
    {
        Param* p = Find(name, ParamType::Texture);
        if (!p || !texture)
            return D3DERR_INVALIDCALL;
        *texture = p->texture;
        if (*texture)
            (*texture)->AddRef();
        return D3D_OK;
    }
    // clang-format off
    HRESULT GetFloat(const char* name, float* value) override { return Load(name, ParamType::Float, &Param::f, value); }
    HRESULT GetDword(const char* name, DWORD* value) override { return Load(name, ParamType::Dword, &Param::d, value); }
    // clang-format on
    HRESULT GetVector(const char* name, D3DXVECTOR4* value) override
    {
        return Load(name, ParamType::Vector, &Param::v, value);
    }
    HRESULT GetMatrix(const char* name, D3DXMATRIX* value) override
    {
        return Load(name, ParamType::Matrix, &Param::m, value);
    }

    HRESULT FindNextValidTechnique(const char* previous, D3DXTECHNIQUE_DESC* desc) override
    {
        size_t start = 0;
        // An unknown previous name is an error, not a restart from the first technique.
        if (previous) {
            const int index = FindTechnique(previous);
            if (index < 0)
                return D3DERR_INVALIDCALL;
            start = static_cast<size_t>(index) + 1;
        }
        // Returns the first valid technique after start. The descriptor is optional, so the call
        // can also just test whether one exists.
        for (size_t i = start; i < mTechniques.size(); ++i)
            if (IsValid(mTechniques[i])) {
                if (desc) {
                    desc->Name = mTechniques[i].name.c_str();
                    desc->Passes = static_cast<UINT>(mTechniques[i].passes.size());
                }
                return D3D_OK;
            }
        return E_FAIL;
    }
    HRESULT SetTechnique(const char* name) override
    {
        const int index = name ? FindTechnique(name) : -1;
        // A technique cannot be changed between Begin and End, because Pass indexes the current
        // technique and End restores what was saved for it.
        if (index < 0 || mInBegin)
            return D3DERR_INVALIDCALL;
        mCurrent = static_cast<size_t>(index);
        return D3D_OK;
    }
    const char* GetCurrentTechnique() override
    {
        // With no techniques, the index 0 is out of range and the result is null.
        return mCurrent < mTechniques.size() ? mTechniques[mCurrent].name.c_str() : nullptr;
    }

    HRESULT Begin(UINT* passes, DWORD flags) override
    {
        if (mInBegin || mCurrent >= mTechniques.size())
            return D3DERR_INVALIDCALL;
        mInBegin = true;
        // Cleared even when nothing is saved, so with D3DXFX_DONOTSAVESTATE End writes nothing
        // back.
        mSaved.clear();
        if (!(flags & D3DXFX_DONOTSAVESTATE))
            Save(mTechniques[mCurrent]);
        if (passes)
            *passes = static_cast<UINT>(mTechniques[mCurrent].passes.size());
        return D3D_OK;
    }
    HRESULT Pass(UINT pass) override
    {
        // Pass indices are checked against the current technique. Passes can be applied in any
        // order and more than once.
        if (!mInBegin || pass >= mTechniques[mCurrent].passes.size())
            return D3DERR_INVALIDCALL;
        for (const Assignment& a : mTechniques[mCurrent].passes[pass].states)
            Apply(a);
        return D3D_OK;
    }
    HRESULT End() override
    {
        if (!mInBegin)
            return D3DERR_INVALIDCALL;
        // Writes each saved state back through Write, so the listener also hears of restorations.
        // It then drops the texture references that the device's GetTexture handed out.
        for (Saved& s : mSaved) {
            Write(s.target, s.state, s.stage, s.value, s.texture);
            if (s.texture)
                s.texture->Release();
        }
        mSaved.clear();
        mInBegin = false;
        return D3D_OK;
    }

    HRESULT OnLostDevice() override
    {
        // Only the flag changes. The effect holds no device resources that would need releasing
        // here.
        mLost = true;
        return D3D_OK;
    }
    HRESULT OnResetDevice() override
    {
        mLost = false;
        return D3D_OK;
    }
    BOOL IsLost() override { return mLost ? TRUE : FALSE; }

    void SetStateListener(ID3DXEffectStateListener* listener) override { mListener = listener; }

private:
    // Private, so the effect is destroyed only through Release. Textures still saved from a Begin
    // that was never ended are released here, together with the parameter textures and the device.
    ~Effect()
    {
        for (Saved& s : mSaved)
            if (s.texture)
                s.texture->Release();
        for (Param& p : mParams)
            if (p.texture)
                p.texture->Release();
        mDevice->Release();
    }

    struct Saved {
        Target target;
        DWORD state, stage, value;
        IDirect3DBaseTexture8* texture;
    };

    Param* Find(const char* name, ParamType type)
    {
        if (!name)
            return nullptr;
        // The first parameter with the name decides. A type mismatch returns null rather than
        // searching further.
        for (Param& p : mParams)
            if (p.name == name)
                return p.type == type ? &p : nullptr;
        return nullptr;
    }

    // The plain-value setters and getters: a name that is missing or of
    // another type fails and leaves everything as it was.
    template <class Field, class Value>
    HRESULT Store(const char* name, ParamType type, Field Param::*field, const Value& value)
    {
        Param* p = Find(name, type);
        if (!p)
            return D3DERR_INVALIDCALL;
        p->*field = value;
        return D3D_OK;
    }
    template <class Field, class Value>
    HRESULT Load(const char* name, ParamType type, Field Param::*field, Value* value)
    {
        Param* p = Find(name, type);
        if (!p || !value)
            return D3DERR_INVALIDCALL;
        *value = p->*field;
        return D3D_OK;
    }

    int FindTechnique(const char* name) const
    {
        for (size_t i = 0; i < mTechniques.size(); ++i)
            if (mTechniques[i].name == name)
                return static_cast<int>(i);
        return -1;
    }

    // Asks the device for its caps on every call. A failed query makes every technique invalid.
    // For example, a device with 2 blend stages rejects any pass that sets ColorOp[2].
    bool IsValid(const Technique& t)
    {
        D3DCAPS8 caps;
        if (mDevice->GetDeviceCaps(&caps) < 0)
            return false;
        for (const PassDef& p : t.passes)
            for (const Assignment& a : p.states) {
                if (a.target == Target::Stage && a.stage >= caps.MaxTextureBlendStages)
                    return false;
                if (a.target == Target::Texture && a.stage >= caps.MaxSimultaneousTextures)
                    return false;
            }
        return true;
    }

    // What Begin keeps of every state the technique's passes set.
    void Save(const Technique& t)
    {
        // Each (target, state, stage) is saved once, at the first assignment to it across all
        // passes. End therefore restores the value from before the first pass, not from between
        // passes.
        std::set<std::tuple<int, DWORD, DWORD>> seen;
        for (const PassDef& p : t.passes)
            for (const Assignment& a : p.states) {
                if (!seen.insert(std::make_tuple(static_cast<int>(a.target), a.state, a.stage)).second)
                    continue;
                // The value stays 0 and the texture stays null if the device getter fails, and End
                // then writes those back.
                Saved s = {a.target, a.state, a.stage, 0, nullptr};
                switch (a.target) {
                case Target::Render: mDevice->GetRenderState(a.state, &s.value); break;
                case Target::Stage: mDevice->GetTextureStageState(a.stage, a.state, &s.value); break;
                case Target::Texture: mDevice->GetTexture(a.stage, &s.texture); break;
                case Target::VertexShader: mDevice->GetVertexShader(&s.value); break;
                }
                mSaved.push_back(s);
            }
    }

    void Apply(const Assignment& a)
    {
        if (a.target == Target::Texture) {
            // A texture assignment without a parameter binds null to the stage.
            Write(a.target, a.state, a.stage, 0,
                  a.param >= 0 ? mParams[static_cast<size_t>(a.param)].texture : nullptr);
            return;
        }
        DWORD value = a.constant;
        if (a.param >= 0) {
            const Param& p = mParams[static_cast<size_t>(a.param)];
            // A float parameter on a float state passes its bits, and on a whole-number state goes
            // through FloatToState. A dword parameter is converted to a float's bits for a float
            // state. For example, Fade = 0.5 on FogEnd writes the bits of 0.5, and Ref = 0x20 on
            // AlphaRef writes 32.
            if (p.type == ParamType::Float)
                value = a.isFloat ? FloatBits(p.f) : FloatToState(p.f);
            else
                value = a.isFloat ? FloatBits(static_cast<float>(p.d)) : p.d;
        }
        Write(a.target, a.state, a.stage, value, nullptr);
    }

    // The single place where the effect changes the device. Both Apply and End use it, so the
    // listener is told of every write right after it happens.
    void Write(Target target, DWORD state, DWORD stage, DWORD value, IDirect3DBaseTexture8* texture)
    {
        switch (target) {
        case Target::Render:
            mDevice->SetRenderState(state, value);
            if (mListener)
                mListener->OnRenderState(state);
            break;
        case Target::Stage:
            mDevice->SetTextureStageState(stage, state, value);
            if (mListener)
                mListener->OnTextureStageState(stage, state);
            break;
        case Target::Texture:
            mDevice->SetTexture(stage, texture);
            if (mListener)
                mListener->OnTexture(stage);
            break;
        case Target::VertexShader:
            mDevice->SetVertexShader(value);
            if (mListener)
                mListener->OnVertexShader();
            break;
        }
    }

    IDirect3DDevice8* mDevice;
    std::vector<Param> mParams;
    std::vector<Technique> mTechniques;
    // Index into mTechniques. It starts at 0, so the first technique is current until
    // SetTechnique.
    size_t mCurrent = 0;
    bool mInBegin = false;
    bool mLost = false;
    // Non-empty only between a Begin that saved state and its End.
    std::vector<Saved> mSaved;
    // Not owned; the effect only calls it.
    ID3DXEffectStateListener* mListener = nullptr;
};

} // namespace

} // namespace d3dx
} // namespace plat

HRESULT D3DXCreateEffect(IDirect3DDevice8* device, const void* data, UINT size, ID3DXEffect** effect,
                         ID3DXBuffer** errors)
{
    // Both outputs are cleared before any check, so callers see null on every failure after the
    // pointer checks.
    if (errors)
        *errors = nullptr;
    if (!effect)
        return D3DERR_INVALIDCALL;
    *effect = nullptr;
    if (!device || !data)
        return D3DERR_INVALIDCALL;
    // Copies exactly size bytes, so the data need not end with a terminator.
    std::string text(static_cast<const char*>(data), size);
    // The three bytes compared here are removed from the front when present, so the parser never
    // sees them.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    std::vector<plat::d3dx::effect::Param> params;
    std::vector<plat::d3dx::effect::Technique> techniques;
    std::string error;
    plat::d3dx::effect::Parser parser(text, params, techniques);
    if (!parser.Run(error)) {
        // The message is copied with its terminator. If the buffer cannot be made, the result is
        // still D3DXERR_INVALIDDATA without text.
        if (errors && D3DXCreateBuffer(static_cast<DWORD>(error.size() + 1), errors) >= 0)
            std::memcpy((*errors)->GetBufferPointer(), error.c_str(), error.size() + 1);
        return D3DXERR_INVALIDDATA;
    }
    *effect = new plat::d3dx::Effect(device, std::move(params), std::move(techniques));
    return D3D_OK;
}
