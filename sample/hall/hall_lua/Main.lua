-- The sample hall: logs its start, builds the lobby from its template, answers a hub and
-- opens the Fish game module.
local Main = {}

function Main.GameInit()
    Util.Log("Sample hall: Main.GameInit")
end

function Main.GameStart()
    Util.Log("Sample hall: Main.GameStart")

    local lobby = ResourceManager.LoadTemplate("hall_ui", "Templates/Lobby", nil, "Lobby", "UI")
    if lobby then
        Util.Log("Sample hall: lobby built with " .. lobby.childCount .. " children")
    end

    NotificationToLua.OnPause = NotificationToLua.DelegateOnPause(function()
        Util.Log("Sample hall: paused")
    end)
    NotificationToLua.OnPause()

    GameManager.LoadGameModule("Fish", "Fish", function(status)
        Util.Log("Sample hall: Fish module " .. status)
        if status == "ok" then
            require("FishMain").Start()
        end
    end)
end

return Main
