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
