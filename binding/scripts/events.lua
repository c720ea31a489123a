-- Per-frame script events. Handlers are (fn, self) pairs; adding while the event runs takes effect
-- from the next raise, removing takes effect at once. A failing handler is reported and the rest run.
local logError = ...
local setmetatable, xpcall, traceback, tostring = setmetatable, xpcall, debug.traceback, tostring

local Event = {}
Event.__index = Event

local function new(name)
  return setmetatable({name = name, list = {}, running = false, dirty = false}, Event)
end

function Event:Add(fn, obj)
  if type(fn) ~= "function" then error(self.name .. ":Add expects a function", 2) end
  local list = self.list
  list[#list + 1] = {fn = fn, obj = obj}
end

function Event:Remove(fn, obj)
  local list = self.list
  for i = #list, 1, -1 do
    local h = list[i]
    if h.fn == fn and h.obj == obj and not h.removed then
      h.removed = true
      if self.running then self.dirty = true else table.remove(list, i) end
      return
    end
  end
end

function Event:Count()
  local n = 0
  for _, h in ipairs(self.list) do if not h.removed then n = n + 1 end end
  return n
end

function Event:Clear()
  for _, h in ipairs(self.list) do h.removed = true end
  self.list = {}
end

local function report(msg) return traceback(tostring(msg), 2) end

function Event:__call()
  local list = self.list
  local n = #list
  self.running = true
  for i = 1, n do
    local h = list[i]
    if not h.removed then
      local ok, err
      if h.obj ~= nil then ok, err = xpcall(function() return h.fn(h.obj) end, report)
      else ok, err = xpcall(h.fn, report) end
      if not ok then logError(self.name .. ": " .. tostring(err)) end
    end
  end
  self.running = false
  if self.dirty then
    self.dirty = false
    local kept = {}
    for _, h in ipairs(self.list) do if not h.removed then kept[#kept + 1] = h end end
    self.list = kept
  end
end

UpdateBeat = new("UpdateBeat")
LateUpdateBeat = new("LateUpdateBeat")
FixedUpdateBeat = new("FixedUpdateBeat")

-- What the host's looper calls each frame.
return {
  Update = function() UpdateBeat() end,
  LateUpdate = function() LateUpdateBeat() end,
  FixedUpdate = function() FixedUpdateBeat() end,
}
