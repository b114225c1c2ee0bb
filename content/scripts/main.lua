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
