-- The map screen: its buttons light under the pointer and darken while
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

function OnMouseOn_gm_new_game_button(control) GameMapButtonLook(control, 1) end
function OnMouseOut_gm_new_game_button(control) GameMapButtonLook(control, 0) end
function OnMouseLButtonDown_gm_new_game_button(control) GameMapButtonLook(control, 2) end
function OnMouseLButtonUp_gm_new_game_button(control)
    -- The button goes with the progress it gives up; it comes back unlit.
    GameMapButtonLook(control, 0)
    gGameMap:reset_game()
end

-- The play screen.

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
    -- The diary keeps a note per stage.
    NewStageDiaryNote(location, stage)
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
    OpenDiary()
end

function CloseFinalDiary()
    CloseDiary()
    gGameProcess:diary_close()
end

-- ---- Main menu -------------------------------------------------------------
-- Every button of the menu's interface: hover and press frames, a sound,
-- and its action. Dialogs lock the menu column while they are open.

-- Nothing before the menu's class exists (a script run without the screens).
local function MenuControl(name)
    if MainMenu == nil then
        return nil
    end
    return MainMenu.repository:get_control(name)
end

local function MenuText(key)
    return gBookManager:get_entry(key).text
end

local function SetMenuLabel(name, key)
    local label = MenuControl(name)
    if label then
        label:downcast().text = MenuText(key)
    end
end

-- Frames of a button sprite: 0 normal, 1 under the pointer, 2 pressed, and
-- for the buttons that stand for a choice 3, the current one.
local menu_chosen_buttons = {}

local function MenuButton(name, action)
    _G["OnMouseOn_" .. name] = function(control)
        if not menu_chosen_buttons[name] then
            control:downcast().cur_shader = 1
        end
        gApplication:play_sample_from_file("sounds\\button_on.sample")
    end
    _G["OnMouseOut_" .. name] = function(control)
        if not menu_chosen_buttons[name] then
            control:downcast().cur_shader = 0
        end
    end
    _G["OnMouseLButtonDown_" .. name] = function(control)
        control:downcast().cur_shader = 2
    end
    _G["OnMouseLButtonUp_" .. name] = function(control)
        if not menu_chosen_buttons[name] then
            control:downcast().cur_shader = 1
        end
        gApplication:play_sample_from_file("sounds\\button_click.sample")
        action(control)
    end
end

local function ChooseMenuButton(name, chosen)
    menu_chosen_buttons[name] = chosen
    local button = MenuControl(name)
    if button then
        if chosen then
            button:downcast().cur_shader = 3
        else
            button:downcast().cur_shader = 0
        end
    end
end

local function ShowMenuDialog(name, shown)
    local dialog = MenuControl(name)
    dialog.render = shown
    dialog.active = shown
end

local function LockMenuColumn(locked)
    MenuControl("mm_frame").active = not locked
end

-- The map's own methods pick the mode and start afresh.
local menu_game_mode = 0

local function CallGameMap(method, argument)
    if gGameMap == nil then
        return
    end
    if argument == nil then
        gGameMap[method](gGameMap)
    else
        gGameMap[method](gGameMap, argument)
    end
end

local function ShowMenuGameMode()
    ChooseMenuButton("mm_mode_arcade_button", menu_game_mode == 0)
    ChooseMenuButton("mm_mode_classic_button", menu_game_mode == 1)
end

local function ChooseMenuGameMode(mode)
    menu_game_mode = mode
    CallGameMap("change_game_mode", mode)
    ShowMenuGameMode()
end

MenuButton("mm_play_button", function()
    CallGameMap("change_game_mode", menu_game_mode)
    gApplication:activate_game_state(EGS_GAME_MAP)
end)
MenuButton("mm_new_game_button", function()
    CallGameMap("change_game_mode", menu_game_mode)
    CallGameMap("reset_game")
    gApplication:activate_game_state(EGS_GAME_MAP)
end)
MenuButton("mm_mode_arcade_button", function() ChooseMenuGameMode(0) end)
MenuButton("mm_mode_classic_button", function() ChooseMenuGameMode(1) end)
MenuButton("mm_highscores_button", function()
    ChangeHighscoresMode(menu_game_mode)
    gMainMenu:activate_highscores()
end)
MenuButton("mm_backgrounds_button", function() gMainMenu:activate_backgrounds() end)
MenuButton("mm_trophies_button", function() gMainMenu:activate_trophies() end)
MenuButton("mm_credits_button", function() gMainMenu:activate_credits() end)
MenuButton("mm_exit_button", function() gApplication:exit_game() end)
MenuButton("mm_results_close_button", function() gMainMenu:deactivate_results_room() end)

-- The high-score room: one table per mode; the play screen asks for the
-- player's mode when it opens the room at the end of a game.
function ChangeHighscoresMode(mode)
    gMainMenu:change_highscores_mode(mode)
    ChooseMenuButton("mm_highscores_arcade_button", mode == 0)
    ChooseMenuButton("mm_highscores_classic_button", mode == 1)
end
MenuButton("mm_highscores_arcade_button", function() ChangeHighscoresMode(0) end)
MenuButton("mm_highscores_classic_button", function() ChangeHighscoresMode(1) end)

-- The backgrounds room and the full-screen view.
for i = 1, 9 do
    local index = i - 1
    _G["OnMouseLButtonUp_mm_backgrounds_" .. i] = function()
        gApplication:play_sample_from_file("sounds\\button_click.sample")
        gMainMenu:select_background(index)
    end
end
MenuButton("mm_view_wallpaper_button", function() gMainMenu:set_background_as_wallpaper() end)
MenuButton("mm_view_close_button", function() gMainMenu:hide_background() end)

-- The trophies room: the name of the trophy under the pointer.
for i = 1, 10 do
    local key = "UI_trophy_" .. i
    _G["OnMouseOn_mm_trophy_" .. i] = function() SetMenuLabel("mm_trophy_name_label", key) end
    _G["OnMouseOut_mm_trophy_" .. i] = function() SetMenuLabel("mm_trophy_name_label", "UI_trophies_hint") end
end

-- Players: choose, delete, or make one by typing a name.
local menu_marked_player = -1

local function ShowPlayers()
    local count = gProfileManager.profiles_count
    for k = 1, 5 do
        local shown = k <= count
        MenuControl("mm_player_slot_" .. k).render = shown
        MenuControl("mm_player_slot_" .. k).active = shown
        local label = MenuControl("mm_player_slot_" .. k .. "_label")
        label.render = shown
        if shown then
            label:downcast().text = gProfileManager:get_profile(k - 1).player_name
        end
        ChooseMenuButton("mm_player_slot_" .. k, k - 1 == menu_marked_player)
    end
    MenuControl("mm_player_new_button").active = count < 5
end

local function OpenPlayers()
    menu_marked_player = gProfileManager.current_profile_index
    MenuControl("mm_players_message"):downcast().text = ""
    ShowPlayers()
    ShowMenuDialog("mm_players_dialog", true)
    LockMenuColumn(true)
end

local function ClosePlayers()
    ShowMenuDialog("mm_players_dialog", false)
    LockMenuColumn(false)
    gMainMenu:update_welcome_label()
end

function OnMouseLButtonUp_mm_player_change_label()
    gApplication:play_sample_from_file("sounds\\button_click.sample")
    OpenPlayers()
end

for k = 1, 5 do
    local index = k - 1
    MenuButton("mm_player_slot_" .. k, function()
        menu_marked_player = index
        ShowPlayers()
    end)
end
MenuButton("mm_player_choose_button", function()
    if menu_marked_player < 0 then
        SetMenuLabel("mm_players_message", "UI_pick_a_player")
        return
    end
    gProfileManager:select_profile(menu_marked_player)
    ClosePlayers()
end)
MenuButton("mm_player_delete_button", function()
    if menu_marked_player == gProfileManager.current_profile_index then
        SetMenuLabel("mm_players_message", "UI_cant_delete_current")
        return
    end
    gProfileManager:delete_profile(menu_marked_player)
    menu_marked_player = gProfileManager.current_profile_index
    MenuControl("mm_players_message"):downcast().text = ""
    ShowPlayers()
end)
MenuButton("mm_players_close_button", ClosePlayers)

local menu_name_typed = false

local function OpenNewPlayer()
    ShowMenuDialog("mm_players_dialog", false)
    local edit = MenuControl("mm_new_player_edit")
    edit:downcast().text = ""
    menu_name_typed = false
    MenuControl("mm_new_player_message"):downcast().text = ""
    ShowMenuDialog("mm_new_player_dialog", true)
    LockMenuColumn(true)
    gApplication:get_interface().focus_object = edit
end

local function CloseNewPlayer()
    gApplication:get_interface().focus_object = nil
    ShowMenuDialog("mm_new_player_dialog", false)
    LockMenuColumn(false)
    gMainMenu:update_welcome_label()
end

local function AddTypedPlayer()
    local name = MenuControl("mm_new_player_edit"):downcast().text
    if not menu_name_typed or not gProfileManager:try_add_profile(name) then
        SetMenuLabel("mm_new_player_message", "UI_name_taken")
        return
    end
    gProfileManager:select_profile(gProfileManager.profiles_count - 1)
    CloseNewPlayer()
end

MenuButton("mm_player_new_button", OpenNewPlayer)
MenuButton("mm_new_player_ok_button", AddTypedPlayer)
MenuButton("mm_new_player_cancel_button", CloseNewPlayer)
function OnTextChanged_mm_new_player_edit()
    menu_name_typed = true
end
function OnTextEntered_mm_new_player_edit()
    AddTypedPlayer()
end

-- Options: the volumes in tenths, the screen size, full screen and the help
-- windows.

-- The screen sizes in the order of their buttons, as the options class
-- names them. A size the display cannot show is greyed, takes no press and
-- is marked so under its button.
local screen_modes = {"ESR_800X600", "ESR_1024X768", "ESR_1280X1024"}
local unavailable_frame = 4

local function ShowScreenModes()
    for k, mode_name in ipairs(screen_modes) do
        local mode = GameOptions[mode_name]
        local name = "mm_options_mode_" .. k
        local available = gGameOptions:can_support_screen_resolution(mode)
        MenuControl(name).active = available
        MenuControl(name .. "_unavailable").render = not available
        if available then
            ChooseMenuButton(name, gGameOptions.screen_resolution == mode)
        else
            ChooseMenuButton(name, false)
            MenuControl(name):downcast().cur_shader = unavailable_frame
        end
    end
end

local function ShowOptions()
    MenuControl("mm_options_music_value"):downcast().text =
        string.format("%d%%", math.floor(gGameOptions.music_volume * 100 + 0.5))
    MenuControl("mm_options_sound_value"):downcast().text =
        string.format("%d%%", math.floor(gGameOptions.sound_volume * 100 + 0.5))
    if gGameOptions.fullscreen then
        SetMenuLabel("mm_options_fullscreen_button_label", "UI_fullscreen_on")
    else
        SetMenuLabel("mm_options_fullscreen_button_label", "UI_fullscreen_off")
    end
    if gGameOptions.show_helps_flag then
        SetMenuLabel("mm_options_helps_button_label", "UI_helps_on")
    else
        SetMenuLabel("mm_options_helps_button_label", "UI_helps_off")
    end
    ShowScreenModes()
end

local function StepVolume(volume, step)
    local value = math.floor(volume * 10 + 0.5) + step
    if value < 0 then value = 0 end
    if value > 10 then value = 10 end
    return value / 10
end

MenuButton("mm_options_button", function()
    ShowOptions()
    ShowMenuDialog("mm_options_dialog", true)
    LockMenuColumn(true)
end)
MenuButton("mm_options_music_down", function()
    gGameOptions.music_volume = StepVolume(gGameOptions.music_volume, -1)
    ShowOptions()
end)
MenuButton("mm_options_music_up", function()
    gGameOptions.music_volume = StepVolume(gGameOptions.music_volume, 1)
    ShowOptions()
end)
MenuButton("mm_options_sound_down", function()
    gGameOptions.sound_volume = StepVolume(gGameOptions.sound_volume, -1)
    ShowOptions()
end)
MenuButton("mm_options_sound_up", function()
    gGameOptions.sound_volume = StepVolume(gGameOptions.sound_volume, 1)
    ShowOptions()
end)
for k, mode_name in ipairs(screen_modes) do
    MenuButton("mm_options_mode_" .. k, function()
        local mode = GameOptions[mode_name]
        if gGameOptions.screen_resolution ~= mode then
            gGameOptions.screen_resolution = mode
        end
        ShowOptions()
    end)
end
MenuButton("mm_options_fullscreen_button", function()
    gGameOptions.fullscreen = not gGameOptions.fullscreen
    ShowOptions()
end)
MenuButton("mm_options_helps_button", function()
    gGameOptions.show_helps_flag = not gGameOptions.show_helps_flag
    ShowOptions()
end)
MenuButton("mm_options_close_button", function()
    gGameOptions:save_game_options()
    ShowMenuDialog("mm_options_dialog", false)
    LockMenuColumn(false)
end)

ShowMenuGameMode()
-- ---- End of the main menu --------------------------------------------------

-- Help windows and the diary ------------------------------------------------

-- Requests not shown yet, oldest first; the play screen asks for a window
-- whenever it likes, the script shows one when the play screen allows it.
help_queue = {}
help_machine = nil
-- True while the script still means to show a help window: the finale waits.
wait_for_help_window = false

-- How long a refused window waits before it asks again (ticks).
HELP_RETRY_TICKS = 5000

-- Counted by hand: the host's table library has no getn.
local function HelpQueueLength()
    local n = 0
    while help_queue[n + 1] ~= nil do
        n = n + 1
    end
    return n
end

local function HelpQueued(type)
    for i = 1, HelpQueueLength() do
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
        if HelpQueueLength() == 0 then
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
    if type == EHMT_BASIC_MOVE then
        -- The first stage's eggs, runes among them, ask before the stage
        -- does: a new player still reads about the move first.
        table.insert(help_queue, 1, type)
    else
        table.insert(help_queue, type)
    end
    wait_for_help_window = true
    if help_machine == nil then
        help_machine = SM_Run(HelpStates, 0)
    end
end

function OnMouseLButtonUp_gp_help_window_close_but(control)
    gGameProcess:hide_help_window()
    -- The finale waits for the windows still queued.
    wait_for_help_window = HelpQueueLength() > 0
end

-- The diary: one note unlocks with every stage (notes 0 to 44).
DIARY_STAGES_PER_LOCATION = 5

function NewStageDiaryNote(location, stage)
    gGameProcess:new_diary_note(location * DIARY_STAGES_PER_LOCATION + stage)
end

-- The open diary pauses the game: play stops while it is read, and the
-- paused play screen draws and feeds its post interface, which holds the
-- diary, in every state (the finale draws nothing else of the interface).
function OpenDiary()
    gGameProcess:set_diary_text()
    ShowControl("game_process_diary_composite", true)
    gApplication:pause_game(true)
end

function CloseDiary()
    ShowControl("game_process_diary_composite", false)
    gApplication:pause_game(false)
end

function OnMouseLButtonUp_gp_diary_show_but(control)
    OpenDiary()
end

-- Closing the diary after the finale ends the game; at any other time
-- diary_close does nothing.
function OnMouseLButtonUp_gp_diary_close_but(control)
    CloseDiary()
    gGameProcess:diary_close()
end

function OnMouseLButtonUp_gp_diary_next_but(control)
    gGameProcess:select_next_diary_note()
end

function OnMouseLButtonUp_gp_diary_prev_but(control)
    gGameProcess:select_prev_diary_note()
end
