-- A small hall entry module for developer runs (talmorex-hall --scripts sample/scripts).
local Main = {}

function Main.GameInit()
  Engine.Debug.Log("Main.GameInit")
end

function Main.GameStart()
  Engine.Debug.Log("Main.GameStart")
  local frames = 0
  UpdateBeat:Add(function()
    frames = frames + 1
    if frames == 3 then Engine.Debug.Log("scripts ran 3 frames") end
  end)
  StartCoroutine(function()
    WaitForSeconds(0.05)
    Engine.Debug.Log("a script coroutine waited 0.05 s")
  end)
end

return Main
