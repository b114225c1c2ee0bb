-- The button's left click turns the lamp red and counts the clicks.
clicks = 0

function OnMouseLButtonDown_button(control)
    clicks = clicks + 1
    control.repository:get_control("lamp").color = ARGB(255, 230, 40, 30)
end
