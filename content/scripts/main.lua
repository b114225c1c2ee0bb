-- ---- Main menu -------------------------------------------------------------
-- Every button of the menu's interface: hover and press frames, a sound,
-- and its action. Dialogs lock the menu column while they are open.

local function MenuControl(name)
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

-- Frames of a button sprite: 0 normal, 1 under the pointer, 2 pressed or chosen.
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
            button:downcast().cur_shader = 2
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

-- Options: the volumes in tenths, full screen and the help windows.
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
