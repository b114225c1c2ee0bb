// Indexed draws are refused exactly when one of the indices they read
// leaves the vertex stream, wherever that index lies in the buffer: the
// device learns a static buffer's ranges by blocks, so the cases put the
// wild index inside whole blocks, in the partial blocks at either end of a
// draw, and just outside the draw.
#include "support/DeviceWindowFixture.h"

#include "platform/d3d8/D3D8.h"
#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

const UINT kVertices = 100;  // the stream's length
const UINT kIndices = 1000;  // the index buffer's length
const uint16_t kWild = 5000; // an index past the stream's end
const DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
const UINT kStride = 20;

struct Case {
    const char* name;
    UINT wildAt;     // where the wild index is written
    UINT startIndex; // the draw's first index
    UINT triangles;  // the draw reads 3 x triangles indices
    bool refused;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class IndexRangeTest : public test::DeviceWindowTest<::testing::TestWithParam<Case>> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(
            OpenWindow(plat::WindowBackend::Null, plat::RenderBackend::Recording, "IndexRangeTest", 0, 64, 48));
        D3DPRESENT_PARAMETERS pp = Windowed();
        ASSERT_NO_FATAL_FAILURE(CreateDevice(pp));
        ASSERT_EQ(device->CreateVertexBuffer(kVertices * kStride, 0, kFvf, D3DPOOL_MANAGED, &vertices), D3D_OK);
        device->SetStreamSource(0, vertices, kStride);
        device->SetVertexShader(kFvf);
    }

    void TearDown() override
    {
        if (device) {
            device->SetStreamSource(0, nullptr, 0);
            device->SetIndices(nullptr, 0);
        }
        if (vertices)
            vertices->Release();
        DeviceWindowTest::TearDown();
    }

    // An index buffer of valid indices with kWild at wildAt (none past the end).
    IDirect3DIndexBuffer8* Indices(DWORD usage, D3DPOOL pool, UINT wildAt)
    {
        IDirect3DIndexBuffer8* indices = nullptr;
        EXPECT_EQ(device->CreateIndexBuffer(kIndices * 2, usage, D3DFMT_INDEX16, pool, &indices), D3D_OK);
        if (indices)
            Fill(indices, wildAt);
        return indices;
    }

    static void Fill(IDirect3DIndexBuffer8* indices, UINT wildAt)
    {
        BYTE* data = nullptr;
        ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
        for (UINT i = 0; i < kIndices; ++i) {
            const uint16_t index = i == wildAt ? kWild : static_cast<uint16_t>(i % kVertices);
            std::memcpy(data + 2 * i, &index, 2);
        }
        indices->Unlock();
    }

    HRESULT Draw(IDirect3DIndexBuffer8* indices, UINT startIndex, UINT triangles)
    {
        device->SetIndices(indices, 0);
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        const HRESULT hr = device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, kVertices, startIndex, triangles);
        EXPECT_EQ(device->EndScene(), D3D_OK);
        return hr;
    }

    IDirect3DVertexBuffer8* vertices = nullptr;
};

TEST_P(IndexRangeTest, DrawIsRefusedExactlyWhenAnIndexLeavesTheStream)
{
    const Case& c = GetParam();
    const HRESULT expected = c.refused ? D3DERR_INVALIDCALL : D3D_OK;
    struct Kind {
        const char* name;
        DWORD usage;
        D3DPOOL pool;
    } kinds[] = {{"static", D3DUSAGE_WRITEONLY, D3DPOOL_MANAGED},
                 {"dynamic", D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DPOOL_DEFAULT}};
    for (const Kind& k : kinds) {
        IDirect3DIndexBuffer8* indices = Indices(k.usage, k.pool, c.wildAt);
        ASSERT_NE(indices, nullptr);
        // Twice: the second draw reads what the first one learnt.
        EXPECT_EQ(Draw(indices, c.startIndex, c.triangles), expected) << k.name;
        EXPECT_EQ(Draw(indices, c.startIndex, c.triangles), expected) << k.name << ", again";
        device->SetIndices(nullptr, 0);
        indices->Release();
    }
}

// Blocks hold 64 indices: 128..191 and 192..255 are whole blocks.
const Case kCases[] = {
    {"NoWildIndexInAWideDraw", 999, 3, 300, false},
    {"WildIndexInAWholeBlock", 200, 120, 60, true},
    {"WildIndexInTheLeadingPartialBlock", 125, 120, 60, true},
    {"WildIndexEndingTheLeadingPartialBlock", 127, 120, 60, true},
    {"WildIndexStartingTheFirstWholeBlock", 128, 120, 60, true},
    {"WildIndexStartingTheTrailingPartialBlock", 256, 120, 60, true},
    {"WildIndexInTheTrailingPartialBlock", 298, 120, 60, true},
    {"WildIndexJustBeforeTheDraw", 119, 120, 60, false},
    {"WildIndexJustAfterTheDraw", 300, 120, 60, false},
    {"WildIndexInADrawWithinOneBlock", 140, 138, 2, true},
    {"WildIndexBesideADrawWithinOneBlock", 144, 138, 2, false},
    {"WildIndexAsTheLastIndexOfTheBuffer", 999, 901, 33, true},
};

INSTANTIATE_TEST_SUITE_P(Placements, IndexRangeTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The ranges follow the data: a static buffer rewritten after a draw is
// judged by its new indices.
TEST_F(IndexRangeTest, RewrittenStaticBufferIsJudgedByItsNewIndices)
{
    IDirect3DIndexBuffer8* indices = Indices(D3DUSAGE_WRITEONLY, D3DPOOL_MANAGED, kIndices);
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(Draw(indices, 0, 300), D3D_OK);
    Fill(indices, 500);
    EXPECT_EQ(Draw(indices, 0, 300), D3DERR_INVALIDCALL);
    EXPECT_EQ(Draw(indices, 501, 100), D3D_OK);
    Fill(indices, kIndices);
    EXPECT_EQ(Draw(indices, 0, 300), D3D_OK);
    device->SetIndices(nullptr, 0);
    indices->Release();
}

} // namespace
