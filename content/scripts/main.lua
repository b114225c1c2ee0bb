-- Help windows and the diary ------------------------------------------------

-- Requests not shown yet, oldest first; the play screen asks for a window
-- whenever it likes, the script shows one when the play screen allows it.
help_queue = {}
help_machine = nil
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
    if gPlayerInfo:is_help_message_shown(type) or HelpQueued(type) then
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
