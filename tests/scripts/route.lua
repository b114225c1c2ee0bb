
-- The whole-game run's driver, appended to the shipped start script. The
-- test writes Lua lines into "route_in.lua" in the working folder; they run
-- on the next poll (every tenth of a second) and the file goes. What the
-- play screen reports is appended to "route_events.txt"; screenshots are
-- renamed to "shots\NAME.tga" once written; a failing line is written to
-- "route_error.txt".

function RouteEvent(text)
    local f = io.open("route_events.txt", "a")
    f:write(text .. "\n")
    f:close()
end

-- A console command line, through the console's own prompt handler: the
-- menu's name field carries the line (the handler empties it; what the
-- field held and its length limit are put back).
function RouteCommand(line)
    local edit = MainMenu.repository:get_control("mm_new_player_edit"):downcast()
    local kept, limit = edit.text, edit.max_chars
    edit.max_chars = 1000 -- a name is short, a command line may not be
    edit.text = line
    OnTextEntered_console_prompt_edit(edit)
    edit.max_chars = limit
    edit.text = kept
end

-- The game names its screenshots by the second: the name of the second
-- before and after the command is looked for.
function RouteShot(name)
    local before = os.date("%m%d%Y_%H%M%S")
    RouteCommand("screenshot")
    local after = os.date("%m%d%Y_%H%M%S")
    for _, stamp in ipairs({after, before}) do
        if os.rename("screenshots/screenshot_" .. stamp .. ".tga", "shots/" .. name .. ".tga") then
            return
        end
    end
    RouteEvent("no screenshot " .. name)
end

-- fn after the given ticks of game time (1/10000 s).
function RouteLater(ticks, fn)
    SM_Run({
        start = function(id, context)
            SM_SetTimer(id, "run", ticks)
            return "time_wait"
        end,
        run = function(id, context)
            fn()
            return ""
        end,
    }, 0)
end

-- A menu or map button as a click on it runs it.
function RouteClick(repository, name, handler)
    local control = repository:get_control(name)
    _G[handler .. name](control)
end

local function RoutePoll()
    local f = io.open("route_in.lua", "r")
    if not f then
        return
    end
    local text = f:read("*a")
    f:close()
    os.remove("route_in.lua")
    local chunk, problem = loadstring(text)
    local ok = chunk ~= nil
    if ok then
        ok, problem = pcall(chunk)
    end
    if not ok then
        local e = io.open("route_error.txt", "a")
        e:write(tostring(problem) .. "\n")
        e:close()
    end
end

SM_Run({
    start = function(id, context)
        SM_SetTimer(id, "poll", 1000)
        return "time_wait"
    end,
    poll = function(id, context)
        RoutePoll()
        SM_SetTimer(id, "poll", 1000)
        return "time_wait"
    end,
}, 0)

-- The play screen's reports, after the shipped handlers.
local ShippedNewLevel = OnNewLevel
function OnNewLevel(location, stage, mode)
    ShippedNewLevel(location, stage, mode)
    RouteEvent("level " .. location .. " " .. stage .. " " .. mode)
end

local ShippedAssembleImageLevel = OnAssembleImageLevel
function OnAssembleImageLevel(location)
    ShippedAssembleImageLevel(location)
    RouteEvent("picture " .. location)
end

local ShippedBonusLevel = OnBonusLevel
function OnBonusLevel(location)
    ShippedBonusLevel(location)
    RouteEvent("bonus_level " .. location)
end

local ShippedGameComplete = OnGameComplete
function OnGameComplete(mode)
    ShippedGameComplete(mode)
    RouteEvent("game_complete " .. mode)
end

-- Help windows would cover the screens the run looks at: the requests are
-- only reported (29: the speed trophy, asked for when a stage is complete).
function ShowHelpDelayed(help_type)
    RouteEvent("help " .. help_type)
end

RouteEvent("start")
