// The effect file: any text gives an effect or D3DXERR_INVALIDDATA with a
// message; an effect's techniques run their passes on the recording device,
// and its parameters (the input's words tried as names) answer setters and
// getters.
#include "FuzzSupport.h"

#include "engine/media/Effect.h"
#include "engine/media/Render.h"

#include "platform/d3d8/D3DX8.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

IDirect3DTexture8* gTexture = nullptr;

// Up to 8 words of the input, in order: the likely parameter names.
std::vector<std::string> Words(const uint8_t* data, size_t size)
{
    std::vector<std::string> words;
    std::string word;
    for (size_t i = 0; i <= size && words.size() < 8; ++i) {
        const int c = i < size ? data[i] : ' ';
        if (std::isalnum(c) || c == '_') {
            word += static_cast<char>(c);
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

void Parameters(ID3DXEffect* fx, const std::vector<std::string>& words)
{
    const D3DXVECTOR4 vector = {1.0f, 2.0f, 3.0f, 4.0f};
    D3DXMATRIX matrix = {};
    for (const std::string& w : words) {
        const char* name = w.c_str();
        (void)fx->SetTexture(name, gTexture);
        (void)fx->SetFloat(name, 0.5f);
        (void)fx->SetDword(name, 7);
        (void)fx->SetVector(name, &vector);
        (void)fx->SetMatrix(name, &matrix);
        IDirect3DBaseTexture8* texture = nullptr;
        if (fx->GetTexture(name, &texture) >= 0 && texture)
            texture->Release();
        float f = 0.0f;
        DWORD d = 0;
        D3DXVECTOR4 v = {};
        (void)fx->GetFloat(name, &f);
        (void)fx->GetDword(name, &d);
        (void)fx->GetVector(name, &v);
        (void)fx->GetMatrix(name, &matrix);
    }
}

void Techniques(ID3DXEffect* fx)
{
    D3DXTECHNIQUE_DESC desc = {};
    const char* previous = nullptr;
    std::vector<std::string> names;
    while (names.size() < 16 && fx->FindNextValidTechnique(previous, &desc) >= 0 && desc.Name) {
        // A name met twice would send a caller that walks the list round forever.
        for (const std::string& seen : names)
            FUZZ_CHECK(seen != desc.Name);
        names.push_back(desc.Name);
        previous = names.back().c_str();
    }
    for (const std::string& name : names) {
        FUZZ_CHECK(fx->SetTechnique(name.c_str()) >= 0);
        for (DWORD flags : {DWORD(0), DWORD(D3DXFX_DONOTSAVESTATE)}) {
            UINT passes = 0;
            if (fx->Begin(&passes, flags) < 0)
                continue;
            for (UINT p = 0; p < passes && p < 64; ++p)
                (void)fx->Pass(p);
            (void)fx->End();
        }
    }
    (void)fx->OnLostDevice();
    (void)fx->OnResetDevice();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartDevice();
    IDirect3DDevice8* device = zov::Render::Instance()->GetDevice();
    if (device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &gTexture) < 0)
        fuzz::Fail(__FILE__, __LINE__, "no texture on the recording device");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The raw face: a failure comes with its messages.
    {
        ID3DXEffect* fx = nullptr;
        ID3DXBuffer* errors = nullptr;
        const HRESULT hr =
            D3DXCreateEffect(zov::Render::Instance()->GetDevice(), data, static_cast<UINT>(size), &fx, &errors);
        if (hr < 0) {
            FUZZ_CHECK(!fx);
            if (errors) {
                FUZZ_CHECK(errors->GetBufferPointer() != nullptr || errors->GetBufferSize() == 0);
                errors->Release();
            }
        } else {
            FUZZ_CHECK(fx);
            if (errors)
                errors->Release();
            Parameters(fx, Words(data, size));
            Techniques(fx);
            fx->Release();
        }
    }
    // The engine's wrapper, which logs the messages and tracks the device's states.
    {
        zov::Effect effect;
        if (effect.LoadFromMemory(data, static_cast<uint32_t>(size)) >= 0) {
            int draws = 0;
            effect.Render([&draws] { ++draws; }, 0);
        }
    }
    fuzz::EndInput();
    return 0;
}
