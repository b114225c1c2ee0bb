// The helper library's byte buffer (effect errors, saved files).
#include "platform/d3d8/D3DX8.h"
#include "platform/d3d8/detail/D3D8Core.h"

#include <vector>

namespace plat {
namespace d3dx {

namespace {

class Buffer : public d3d::RefCounted<ID3DXBuffer> {
public:
    explicit Buffer(DWORD size) : mBytes(size) {}
    void* GetBufferPointer() override { return mBytes.empty() ? nullptr : mBytes.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(mBytes.size()); }

private:
    std::vector<uint8_t> mBytes;
};

} // namespace

} // namespace d3dx
} // namespace plat

HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = new plat::d3dx::Buffer(size);
    return D3D_OK;
}
