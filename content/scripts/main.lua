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

-- True while the script still means to show a help window: the finale waits.
wait_for_help_window = false

-- Every help and trophy request; the help windows come with their own handlers.
function ShowHelpDelayed(help_type)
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


-- The location's end: stage starts, the bonus board and its way out.
-- Help windows open through ShowHelpDelayed, which decides when.

local function AskHelp(help)
    if ShowHelpDelayed and not gPlayerInfo:is_help_message_shown(help) then
        ShowHelpDelayed(help)
    end
end

-- Every stage start: its diary note, and the first move explained once.
function OnNewLevel(location, stage, mode)
    -- The diary keeps a note per stage; a play screen without a diary skips it.
    pcall(function() gGameProcess:new_diary_note(location * 5 + stage) end)
    if location == 0 and stage == 0 then
        AskHelp(EHMT_BASIC_MOVE)
    end
end

-- The field asks for nothing when the first rune appears: explain the game bonuses then.
function OnNewCellGameBonus(kind, bonus)
    AskHelp(EHMT_GAME_BONUSES)
end

-- The bonus board is open.
function OnBonusLevel(location)
    AskHelp(EHMT_BONUS_LEVEL_DESC)
end

-- No move left on the field: point to the hint and the shuffle.
function OnNoMoves()
    AskHelp(EHMT_NO_MOVES)
end

-- The bonus board's Next button (and its caption) ends the bonus level.
-- The button shows only on the bonus board; the end counts once.
function OnMouseLButtonDown_gp_bonus_next_but(control)
    gGameProcess:end_bonus_level()
end
OnMouseLButtonDown_gp_bonus_next_label = OnMouseLButtonDown_gp_bonus_next_but

-- Game end. After the finale's ring has burnt off the screen the last
-- diary note opens over the land; closing it ends the game (the high
-- score, the mode started afresh, the main menu with its score table).
-- diary_close does nothing outside the finale or too early, so the
-- diary's close button may always call it.
FINAL_DIARY_NOTE = 45

function OnGameComplete(mode)
    gGameProcess:new_diary_note(FINAL_DIARY_NOTE)
    gGameProcess:set_diary_text()
    local diary = GameProcess.repository:get_control("game_process_diary_composite")
    if diary then
        diary.render = true
        diary.active = true
    end
end

function CloseFinalDiary()
    gGameProcess:diary_close()
end
