// The recording backend of the drawing device: no display, every call
// written to a list that tests read. Its adapter answers format checks and
// device creation as a script says, and a test can make the device lost.
#pragma once

#include "platform/d3d8/D3D8.h"

#include <functional>
#include <string>
#include <vector>

namespace plat {
namespace recording {

struct AdapterScript {
    D3DDISPLAYMODE desktop;
    D3DCAPS8 caps;
    UINT adapterCount;
    // Answers for depth-stencil formats; an empty function passes them all.
    std::function<bool(D3DDEVTYPE, D3DFORMAT)> depthFormatPasses;
    std::function<bool(D3DDEVTYPE, D3DFORMAT)> depthMatchPasses;
    // The result of CreateDevice for a type and the behaviour flags; empty: D3D_OK.
    std::function<HRESULT(D3DDEVTYPE, DWORD)> createDevice;
    // The adapter's display modes, in the order it lists them; by default
    // the desktop mode alone.
    std::vector<D3DDISPLAYMODE> modes;
    // The result of a device reset for the parameters asked; empty: D3D_OK.
    std::function<HRESULT(const D3DPRESENT_PARAMETERS&)> reset;

    AdapterScript();
};

void SetScript(const AdapterScript& script);

// Every call so far, one line each, such as "SetRenderState(57, 5)".
std::vector<std::string> Calls();
void ClearCalls();
// The lines that begin with a prefix, such as "SetRenderState(".
std::vector<std::string> CallsStartingWith(const std::string& prefix);

// Present starts to report D3DERR_DEVICELOST. TestCooperativeLevel answers
// D3DERR_DEVICELOST lostTests times, then D3DERR_DEVICENOTRESET until a
// reset succeeds; a reset before that fails with D3DERR_DEVICELOST.
void LoseDevice(unsigned lostTests);

// The default script, no calls, no loss.
void ResetAll();

} // namespace recording
} // namespace plat
