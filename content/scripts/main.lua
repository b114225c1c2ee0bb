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
