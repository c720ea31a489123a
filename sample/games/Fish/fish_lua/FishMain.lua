-- The sample game module: builds its panel from its own archive, found through the module
-- fallback ("ui" resolves to "fish_ui").
local FishMain = {}

function FishMain.Start()
    local panel = HallFramework.ResourceManager.LoadTemplate("ui", "Templates/FishPanel", nil, nil, nil)
    Engine.Debug.Log("Sample game Fish: started, panel " .. (panel and "built" or "missing"))
end

return FishMain
