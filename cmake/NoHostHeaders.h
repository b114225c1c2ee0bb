// Forced into every engine, game and test file: including an SDL or GL
// header there stops the build, because these names are declared in them.
// Only platform/ may know the host; reach it through platform/'s faces.
#pragma once
#pragma GCC poison SDL_Init SDL_CreateWindow
#pragma GCC poison glGetError glDrawElements
