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
