// Start and shut-down of the application that the render, texture, effect,
// shader and font tests draw into.
#pragma once

#include "support/TestApplication.h"

#include "engine/core/EngineVars.h"
#include "engine/media/Render.h"

#include "platform/win32/Win32.h"

namespace test {

// Logs to a fresh file under the temporary folder and starts the
// application as the one zov::GetApplication returns; the result of Init.
[[nodiscard]] inline zov::Result OpenApplication(zov::Application& app, const std::string& logName,
                                                 const char* title, const char* shortName)
{
    zov::g_logfile->SetValue(test::TempPath(logName));
    test::SetApplication(&app);
    return app.Init(nullptr, "", title, shortName);
}

// The engine's shut-down order: the device, then the window, then the
// application. The render forgets its cached states, as in a fresh process.
inline void CloseApplication(zov::Application& app)
{
    zov::Render::Instance()->Shutdown();
    if (app.GetWindow())
        DestroyWindow(app.GetWindow());
    test::SetApplication(nullptr);
}

} // namespace test
