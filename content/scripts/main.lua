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

-- The picture game opens; without it the board follows at once.
function OnAssembleImageLevel(location)
    gGameProcess:activate_bonus_level()
end

-- The finished picture leads on to the bonus board.
function OnMouseLButtonDown_gp_ai_show_image(control)
    gGameProcess:activate_bonus_level()
end

-- The bonus board's Next button (and its caption) ends the bonus level.
-- The button shows only on the bonus board; the end counts once.
function OnMouseLButtonDown_gp_bonus_next_but(control)
    gGameProcess:end_bonus_level()
end
OnMouseLButtonDown_gp_bonus_next_label = OnMouseLButtonDown_gp_bonus_next_but
