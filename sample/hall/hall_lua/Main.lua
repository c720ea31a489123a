-- The sample hall: logs its start, builds the lobby from its template, assigns a hub handler
-- and opens the Fish game module.
local Main = {}

function Main.GameInit()
    Engine.Debug.Log("Sample hall: Main.GameInit")
end

function Main.GameStart()
    Engine.Debug.Log("Sample hall: Main.GameStart")

    local welcome = HallFramework.ResourceManager.LoadAsset("hall_ui", "welcome")
    Engine.Debug.Log("Sample hall: " .. (welcome and welcome.text or "no welcome text"))

    local lobby = HallFramework.ResourceManager.LoadTemplate("hall_ui", "Templates/Lobby", nil, "Lobby", "UI")
    if lobby then
        Engine.Debug.Log("Sample hall: lobby built with " .. lobby.childCount .. " children")
    end

    NotificationToLua.OnPause = NotificationToLua.DelegateOnPause(function()
        Engine.Debug.Log("Sample hall: paused")
    end)
    Engine.Debug.Log("Sample hall: pause handler assigned")

    HallFramework.GameManager.LoadGameModule("Fish", "Fish", function(status)
        Engine.Debug.Log("Sample hall: Fish module " .. status)
        if status == "ok" then
            require("FishMain").Start()
        end
    end)
end

return Main
