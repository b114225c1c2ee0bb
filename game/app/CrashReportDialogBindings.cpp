// Kept apart: the binding library's headers are slow to compile.
#include "game/app/CrashReportDialogBindings.h"

#include "game/app/CrashReportDialog.h"

#include "engine/core/LuaScript.h"

#include <luabind/luabind.hpp>

namespace {

// Each handler is handed the control; which one is known by the handler.
void OnSend(const luabind::object&)
{
    // Each handler ignores its argument and goes through the free functions, which do nothing when
    // no dialog is running.
    CrashReportDialogSend();
}

void OnDontSend(const luabind::object&)
{
    CrashReportDialogDontSend();
}

void OnBoxOk(const luabind::object&)
{
    CrashReportDialogCloseBox();
}

void OnDescription(const luabind::object&)
{
    CrashReportDialogFocus("crash_description");
}

void OnName(const luabind::object&)
{
    CrashReportDialogFocus("crash_name");
}

void OnEmail(const luabind::object&)
{
    CrashReportDialogFocus("crash_email");
}

} // namespace

void RegisterCrashReportDialogBindings(lua_State* state)
{
    // A null state registers nothing. The script lock is held while the six functions are defined:
    // mouse-up names for the three buttons and mouse-down names for the three fields, each name
    // ending in its control's name.
    if (!state)
        return;
    zov::LuaScript::ScopedLock lock;
    using namespace luabind;
    module(state)[def("OnMouseLButtonUp_crash_send", &OnSend), def("OnMouseLButtonUp_crash_dont_send", &OnDontSend),
                  def("OnMouseLButtonUp_crash_box_ok", &OnBoxOk),
                  def("OnMouseLButtonDown_crash_description_field", &OnDescription),
                  def("OnMouseLButtonDown_crash_name_field", &OnName),
                  def("OnMouseLButtonDown_crash_email_field", &OnEmail)];
}
