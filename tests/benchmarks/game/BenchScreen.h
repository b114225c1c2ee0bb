// The game's window and device at 1024 x 768 over an 800 x 600 interface,
// with its content mounted, shared by the game's benchmarks: the
// application starts once per process.
#pragma once

#include "game/app/Application.h"

#include "engine/core/Cmd.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Pack.h"
#include "engine/core/Var.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"

#include "platform/host/Platform.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace bench {

const std::string kGame = ZOV_GAME_DIR;

inline std::string Prefix(std::string folder)
{
    std::replace(folder.begin(), folder.end(), '/', '\\');
    return folder + "\\";
}

inline bool OpenScreen()
{
    static bool open = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        plat::SetWindowBackend(plat::WindowBackend::Sdl);
        zov::Cmd::Instance();
        zov::g_logfile->SetValue("/tmp/effects_benchmark.log");
        // Room for every particle of the scene: the drawing drops what does not fit.
        zov::r_maxsprites->SetValue("16384");
        ::Application* app = ::Application::Instance();
        if (zov::Failed(app->Init(nullptr, "", "EffectsBenchmark", "fx")))
            return false;
        zov::Render* render = zov::Render::Instance();
        if (zov::Failed(render->Init()) || zov::Failed(render->SetVideoMode(false, 1024, 768, nullptr, nullptr)))
            return false;
        render->SetVertexShader(zov::DrawTools::kSpriteFvf);
        render->SetRenderState(zov::RS_ZENABLE, 0);
        render->SetRenderState(zov::RS_ZWRITEENABLE, 0);
        render->SetRenderState(zov::RS_CULLMODE, D3DCULL_NONE);
        zov::Viewport::Instance()->SetSize(800, 600);
        zov::FileSystem* fs = zov::FileSystem::Instance();
        fs->AddSearchPath(Prefix(kGame), zov::FileSystem::kLowPriority);
        fs->AddSearchPath(Prefix(kGame) + "fx\\dx8\\", zov::FileSystem::kLowPriority);
        boost::shared_ptr<zov::Pack> pack(new zov::Pack);
        if (zov::Failed(pack->LoadFile(kGame + "/resources.pack")))
            return false;
        fs->AddPack(pack);
        return true;
    }();
    return open;
}

} // namespace bench
