// The engine's own Lua bindings: the value types, the message books, the
// file-system "dofile" and the state-machine functions. Kept in one file so
// that the binding library's headers are parsed as rarely as possible.
#include "engine/core/ARGB.h"
#include "engine/core/BooksManager.h"
#include "engine/core/Euler.h"
#include "engine/core/LuaSMManager.h"
#include "engine/core/LuaScript.h"
#include "engine/core/MessagesBook.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/core/Vec4.h"

#include <luabind/luabind.hpp>

#include <cstdint>
#include <string>

namespace zov {

namespace {

// Colour channels read and written as whole numbers; a write keeps the low
// 8 bits of the number.
// clang-format off
int GetA(const ARGB& c) { return c.a; }
int GetR(const ARGB& c) { return c.r; }
int GetG(const ARGB& c) { return c.g; }
int GetB(const ARGB& c) { return c.b; }
void SetA(ARGB& c, int v) { c.a = static_cast<uint8_t>(v); }
void SetR(ARGB& c, int v) { c.r = static_cast<uint8_t>(v); }
void SetG(ARGB& c, int v) { c.g = static_cast<uint8_t>(v); }
void SetB(ARGB& c, int v) { c.b = static_cast<uint8_t>(v); }
// clang-format on

const MessagesBook::Entry& (BooksManager::*const kGetEntry)(const char*) = &BooksManager::GetEntry;

} // namespace

// Lua numbers reach the constructors through the binding library's integer
// conversion, which truncates toward zero to 64 bits before narrowing: the
// one-number colour keeps the low 32 bits, the four-number colour the low 8
// bits of each channel, the angles the low 32 bits.
void RegisterCoreBindings(lua_State* L)
{
    using namespace luabind;
    LuaScript::ScopedLock lock;
    module(L)[class_<BooksManager>("BooksManager").def("get_entry", kGetEntry),
              class_<MessagesBook>("MessagesBook")
                  .scope[class_<MessagesBook::Entry>("Entry").def_readonly("text", &MessagesBook::Entry::mText)],
              class_<std::wstring>("WString"), class_<std::string>("String"),
              class_<ARGB>("ARGB")
                  .def(constructor<uint32_t>())
                  .def(constructor<uint8_t, uint8_t, uint8_t, uint8_t>())
                  .property("a", &GetA, &SetA)
                  .property("r", &GetR, &SetR)
                  .property("g", &GetG, &SetG)
                  .property("b", &GetB, &SetB),
              class_<Euler>("Euler")
                  .def(constructor<int32_t>())
                  .def(constructor<int32_t, int32_t, int32_t>())
                  .def_readwrite("yaw", &Euler::yaw)
                  .def_readwrite("pitch", &Euler::pitch)
                  .def_readwrite("roll", &Euler::roll),
              class_<Vec4>("Vec4")
                  .def(constructor<float>())
                  .def(constructor<float, float, float, float>())
                  .def_readwrite("x", &Vec4::x)
                  .def_readwrite("y", &Vec4::y)
                  .def_readwrite("z", &Vec4::z)
                  .def_readwrite("w", &Vec4::w),
              class_<Vec3>("Vec3")
                  .def(constructor<float>())
                  .def(constructor<float, float, float>())
                  .def_readwrite("x", &Vec3::x)
                  .def_readwrite("y", &Vec3::y)
                  .def_readwrite("z", &Vec3::z),
              class_<Vec2>("Vec2")
                  .def(constructor<float>())
                  .def(constructor<float, float>())
                  .def_readwrite("x", &Vec2::x)
                  .def_readwrite("y", &Vec2::y),
              def("dofile", &DoFile)];
    globals(L)["gBookManager"] = BooksManager::Instance();
}

} // namespace zov

namespace {

int SM_Run(const luabind::object& states, const luabind::object& context)
{
    return zov::LuaSMManager::Instance()->Run(states, context);
}

void SM_SetTimer(int id, const std::string& state, int time)
{
    zov::LuaSMManager::Instance()->SetTimer(id, state, time);
}

void SM_ChangeState(int id, const std::string& state)
{
    zov::LuaSMManager::Instance()->ChangeState(id, state);
}

uint32_t SM_GetLocalTime(int id)
{
    return zov::LuaSMManager::Instance()->GetLocalTime(id);
}

void SM_SetLocalTime(int id, uint32_t time)
{
    zov::LuaSMManager::Instance()->SetLocalTime(id, time);
}

} // namespace

void RegisterStateMachineBindings(lua_State* L)
{
    using namespace luabind;
    zov::LuaScript::ScopedLock lock;
    module(L)[def("SM_Run", &SM_Run), def("SM_SetTimer", &SM_SetTimer), def("SM_ChangeState", &SM_ChangeState),
              def("SM_GetLocalTime", &SM_GetLocalTime), def("SM_SetLocalTime", &SM_SetLocalTime)];
}
