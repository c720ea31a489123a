-- The sample hall: logs its start, builds the lobby from its template, assigns a hub handler,
-- asks the device a few things, buys and consumes an item, and opens the Fish game module.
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
    -- A hub field is a delegate: scripts may raise it too, and every handler runs.
    NotificationToLua.OnPause()

    -- Device functions and a store purchase through the platform bridge; store answers come later.
    Engine.Debug.Log("Sample hall: device " .. Client.GetDeviceId() .. ", language " .. Client.GetDeviceLanguage()
        .. ", emulator " .. tostring(Client.IsEmulator()))
    Client.Vibrate(40)
    local cjson = require("cjson")
    NotificationToLua.OnGooglePlayPayCallback = function(answer)
        local ok, purchase = pcall(cjson.decode, answer)
        if not ok or type(purchase) ~= "table" then
            -- The answer may carry the purchase token: its text is not logged.
            Engine.Debug.LogWarning("Sample hall: purchase answer is not JSON (" .. #answer .. " bytes)")
            return
        end
        -- The token is a secret of the player's purchase: say that it came, never what it is.
        Engine.Debug.Log("Sample hall: purchase answered for " .. tostring(purchase.sku) .. ", token "
            .. (purchase.purchaseToken and "received" or "missing"))
        GooglePlayUtil.RequestConsume(purchase.sku)
    end
    NotificationToLua.OnGooglePlayConsumeCallback = function(answer)
        Engine.Debug.Log("Sample hall: consume answered " .. answer)
    end
    Engine.Debug.Log("Sample hall: purchase requested, code " .. GooglePlayUtil.RequestPay("sample-order-1", "gold.100"))

    HallFramework.GameManager.LoadGameModule("Fish", "Fish", function(status)
        Engine.Debug.Log("Sample hall: Fish module " .. status)
        if status == "ok" then
            require("FishMain").Start()
        end
    end)
end

return Main
