-- The map screen: its two buttons light under the pointer and darken while
-- pressed; play starts the chosen stage, menu goes back; "New game" gives
-- up the mode's progress and starts again at the first town.
function GameMapButtonLook(control, look)
    control:downcast().cur_shader = look
end

function OnMouseOn_gm_play_button(control) GameMapButtonLook(control, 1) end
function OnMouseOut_gm_play_button(control) GameMapButtonLook(control, 0) end
function OnMouseLButtonDown_gm_play_button(control) GameMapButtonLook(control, 2) end
function OnMouseLButtonUp_gm_play_button(control)
    GameMapButtonLook(control, 1)
    gApplication:activate_game_state(EGS_GAME_PROCESS)
end

function OnMouseOn_gm_menu_button(control) GameMapButtonLook(control, 1) end
function OnMouseOut_gm_menu_button(control) GameMapButtonLook(control, 0) end
function OnMouseLButtonDown_gm_menu_button(control) GameMapButtonLook(control, 2) end
function OnMouseLButtonUp_gm_menu_button(control)
    GameMapButtonLook(control, 1)
    gApplication:activate_game_state(EGS_MAIN_MENU)
end

function OnMouseLButtonUp_gm_new_game_label(control)
    gGameMap:reset_game()
end

-- The play screen.

-- The field has no move left; the stage goes on.
function OnNoMoves()
end

-- A game bonus is picked; the next click on the field places it.
function OnMouseLButtonDown_gp_bonus_erase_color()
    gGameProcess:select_game_bonus(EGBT_ERASE_COLOR)
end

function OnMouseLButtonDown_gp_bonus_shuffle()
    gGameProcess:select_game_bonus(EGBT_SHUFFLE)
end

function OnMouseLButtonDown_gp_bonus_magic_dust()
    gGameProcess:select_game_bonus(EGBT_MAGIC_DUST)
end

-- The hint glass: a click asks for a hint, the pointer over it lights it.
function OnMouseLButtonDown_gp_interface_hint_glass()
    gGameProcess:show_hint()
end

function OnMouseOn_gp_interface_hint_glass()
    gGameProcess:on_hint_ball_on()
end

function OnMouseOut_gp_interface_hint_glass()
    gGameProcess:on_hint_ball_out()
end

-- The glass: the good bonuses are spent first; without any, the power ones.
function OnMouseLButtonDown_gp_interface_bad_good_glass()
    gGameProcess:use_good_power_bonuses(false)
    gGameProcess:use_good_power_bonuses(true)
end

-- The picture game at a location's end -------------------------------------
-- The finished picture shows the location's name; the first picture game
-- explains itself.
function OnAssembleImageLevel(location)
    local name = GameProcess.repository:get_control("gp_ai_location_name")
    if name then
        name:downcast().text = gBookManager:get_entry("SYS_loc" .. (location + 1) .. "_name").text
    end
    if type(ShowHelpDelayed) == "function" then
        ShowHelpDelayed(EHMT_ASSEMBLE_IMAGE)
    end
end

function OnMouseLButtonUp_gp_ai_continue_but(control)
    gGameProcess:activate_bonus_level()
end

function OnMouseOn_gp_ai_continue_but(control)
    control:downcast().cur_shader = 1
end

function OnMouseOut_gp_ai_continue_but(control)
    control:downcast().cur_shader = 0
end

-- Help windows and the diary ------------------------------------------------

-- Requests not shown yet, oldest first; the play screen asks for a window
-- whenever it likes, the script shows one when the play screen allows it.
help_queue = {}
help_machine = nil
-- True while the script still means to show a help window: the finale waits.
wait_for_help_window = false

-- How long a refused window waits before it asks again (ticks).
HELP_RETRY_TICKS = 5000

local function HelpQueued(type)
    for i = 1, table.getn(help_queue) do
        if help_queue[i] == type then
            return true
        end
    end
    return false
end

local function HelpControl(name)
    return GameProcess.repository:get_control(name)
end

local function ShowControl(name, shown)
    local control = HelpControl(name)
    if control ~= nil then
        control.render = shown
        control.active = shown
    end
end

-- The machine that empties the queue: it shows the oldest request when the
-- play screen allows a window, else waits and asks again.
HelpStates = {
    start = function(id, context)
        if table.getn(help_queue) == 0 then
            help_machine = nil
            return ""
        end
        if not gGameProcess:can_show_help_window_now() then
            SM_SetTimer(id, "start", HELP_RETRY_TICKS)
            return "time_wait"
        end
        local type = table.remove(help_queue, 1)
        if not gPlayerInfo:is_help_message_shown(type) then
            gGameProcess:show_help_window(type)
            ShowControl("game_process_help_window_composite", true)
        end
        SM_SetTimer(id, "start", HELP_RETRY_TICKS)
        return "time_wait"
    end
}

function ShowHelpDelayed(type)
    -- A message is shown once per profile: repeated requests are dropped.
    if gPlayerInfo == nil or gPlayerInfo:is_help_message_shown(type) or HelpQueued(type) then
        return
    end
    table.insert(help_queue, type)
    wait_for_help_window = true
    if help_machine == nil then
        help_machine = SM_Run(HelpStates, 0)
    end
end

function OnMouseLButtonUp_gp_help_window_close_but(control)
    gGameProcess:hide_help_window()
    -- The finale waits for the windows still queued.
    wait_for_help_window = table.getn(help_queue) > 0
end

-- The diary: one note unlocks with every stage (notes 0 to 44).
DIARY_STAGES_PER_LOCATION = 5

function NewStageDiaryNote(location, stage)
    gGameProcess:new_diary_note(location * DIARY_STAGES_PER_LOCATION + stage)
end

-- A stage start unlocks its note.
function OnNewLevel(location, stage, mode)
    NewStageDiaryNote(location, stage)
end

function OnMouseLButtonUp_gp_diary_show_but(control)
    gGameProcess:set_diary_text()
    ShowControl("game_process_diary_composite", true)
end

function OnMouseLButtonUp_gp_diary_close_but(control)
    ShowControl("game_process_diary_composite", false)
end

function OnMouseLButtonUp_gp_diary_next_but(control)
    gGameProcess:select_next_diary_note()
end

function OnMouseLButtonUp_gp_diary_prev_but(control)
    gGameProcess:select_prev_diary_note()
end
