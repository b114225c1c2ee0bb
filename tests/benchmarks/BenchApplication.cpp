// The application object the engine reaches in benchmarks: a plain one.
#include "engine/core/Application.h"

zov::Application* zov::GetApplication()
{
    static zov::Application plain;
    return &plain;
}
