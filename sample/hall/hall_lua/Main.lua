-- The sample hall: logs its start, builds the lobby from its templates (a button per packed
-- game, a coin counter), assigns a hub handler, asks the device a few things, buys and consumes
-- an item. A game button loads its module and shows the game's panel; the panel's back button
-- returns to the lobby.
local Main = {}

local lobby
local loadedGames = {}

-- 12800 -> "12,800"
local function Grouped(n)
    local s = tostring(math.floor(n))
    local out = s:reverse():gsub("(%d%d%d)", "%1,"):reverse()
    return (out:gsub("^,", ""))
end

function Main.ShowCoins(coins)
    local label = lobby:Find("CoinBar/Coins"):GetComponent("Text")
    label.text = "🪙 <b><color=#FFD54A>" .. Grouped(coins) .. "</color></b> <size=24><color=white>coins</color></size>"
end

-- Loads the game's module once, then starts its main script, which calls back to come home.
function Main.OpenGame(name)
    Engine.Debug.Log("Sample hall: opening " .. name)
    lobby.gameObject:SetActive(false)
    local function start()
        require(name .. "Main").Start(function()
            lobby.gameObject:SetActive(true)
            Engine.Debug.Log("Sample hall: back in the lobby")
        end)
    end
    if loadedGames[name] then
        start()
        return
    end
    HallFramework.GameManager.LoadGameModule(name, name, function(status)
        Engine.Debug.Log("Sample hall: " .. name .. " module " .. status)
        if status == "ok" then
            loadedGames[name] = true
            start()
        else
            lobby.gameObject:SetActive(true)
        end
    end)
end

local function BuildLobby()
    -- The event system lives beside the screens, so it keeps working while one is hidden.
    local events = Engine.GameObject.New("EventSystem")
    events:AddComponent("EventSystem")
    events:AddComponent("StandaloneInputModule")

    lobby = HallFramework.ResourceManager.LoadTemplate("hall_ui", "Templates/Lobby", nil, "Lobby", "UI")
    if not lobby then return end
    Engine.Debug.Log("Sample hall: lobby built with " .. lobby.childCount .. " children")
    Main.ShowCoins(12800)
    local list = lobby:Find("GameList")
    for _, game in ipairs(AppInfo.InPackGameName) do
        local button = HallFramework.ResourceManager.LoadTemplate("hall_ui", "Templates/GameButton", list, game, "UI")
        button:Find("Label"):GetComponent("Text").text = "<b>" .. game .. "</b>"
        button:GetComponent("Button").onClick:AddListener(function() Main.OpenGame(game) end)
        Engine.Debug.Log("Sample hall: button for " .. game)
    end
end

function Main.GameInit()
    Engine.Debug.Log("Sample hall: Main.GameInit")
end

function Main.GameStart()
    Engine.Debug.Log("Sample hall: Main.GameStart")

    local welcome = HallFramework.ResourceManager.LoadAsset("hall_ui", "welcome")
    Engine.Debug.Log("Sample hall: " .. (welcome and welcome.text or "no welcome text"))

    BuildLobby()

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
end

return Main
