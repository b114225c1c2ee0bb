// Program entry: the console registry first, then the application.
#include "game/app/Application.h"

#include "engine/core/Cmd.h"

#include <string>

int main(int argc, char** argv)
{
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }

    zov::Cmd::Instance();
    Application* app = Application::Instance();
    if (zov::Failed(app->Start(commandLine)))
        return 1;
    app->MainLoop();
    app->Shutdown();
    return 0;
}
