-- The sample game module: builds its panel from its own archive, found through the module
-- fallback ("ui" resolves to "fish_ui"); its back button closes the panel and goes home.
local FishMain = {}

function FishMain.Start(goHome)
    local panel = HallFramework.ResourceManager.LoadTemplate("ui", "Templates/FishPanel", nil, nil, nil)
    Engine.Debug.Log("Sample game Fish: started, panel " .. (panel and "built" or "missing"))
    if not panel then
        if goHome then goHome() end
        return
    end
    panel:Find("Back"):GetComponent("Button").onClick:AddListener(function()
        Engine.Debug.Log("Sample game Fish: back")
        Engine.Object.Destroy(panel.gameObject)
        if goHome then goHome() end
    end)
end

return FishMain
