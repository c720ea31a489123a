-- Value types of the engine as plain tables with shared metatables.
local Engine = Engine or {}
_G.Engine = Engine
local sqrt, acos, sin, cos, atan2, min, max, abs = math.sqrt, math.acos, math.sin, math.cos, math.atan2, math.min, math.max, math.abs
local rawget, setmetatable, getmetatable, type, format = rawget, setmetatable, getmetatable, type, string.format

local function clamp01(t) if t < 0 then return 0 elseif t > 1 then return 1 end return t end

-- Makes a value class: instance reads fall back to methods, then to computed getters; the class
-- table answers static getters (Vector3.zero) and is callable (Vector3(x, y, z)).
local function class(name, getters, staticGetters)
  local C = {}
  C.__index = function(t, k)
    local m = rawget(C, k)
    if m ~= nil then return m end
    local g = getters[k]
    if g then return g(t) end
  end
  C.__typename = name
  setmetatable(C, {
    __index = function(_, k) local g = staticGetters[k]; if g then return g() end end,
    __call = function(_, ...) return C.New(...) end,
  })
  Engine[name] = C
  return C
end

-- Vector2 ----------------------------------------------------------------
local V2g, V2s = {}, {}
local Vector2 = class("Vector2", V2g, V2s)
function Vector2.New(x, y) return setmetatable({x = x or 0, y = y or 0}, Vector2) end
local V2 = Vector2.New
function Vector2:Set(x, y) self.x, self.y = x or 0, y or 0 end
function Vector2:Clone() return V2(self.x, self.y) end
function Vector2.Dot(a, b) return a.x * b.x + a.y * b.y end
function Vector2.Distance(a, b) local dx, dy = a.x - b.x, a.y - b.y return sqrt(dx * dx + dy * dy) end
function Vector2.Lerp(a, b, t) t = clamp01(t) return V2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t) end
function Vector2.Magnitude(v) return sqrt(v.x * v.x + v.y * v.y) end
function Vector2:Normalize() local m = Vector2.Magnitude(self) if m > 1e-5 then self.x, self.y = self.x / m, self.y / m else self.x, self.y = 0, 0 end return self end
function Vector2:Unpack() return self.x, self.y end
V2g.magnitude = Vector2.Magnitude
V2g.sqrMagnitude = function(v) return v.x * v.x + v.y * v.y end
V2g.normalized = function(v) return V2(v.x, v.y):Normalize() end
V2s.zero = function() return V2(0, 0) end
V2s.one = function() return V2(1, 1) end
V2s.up = function() return V2(0, 1) end
V2s.right = function() return V2(1, 0) end
Vector2.__add = function(a, b) return V2(a.x + b.x, a.y + b.y) end
Vector2.__sub = function(a, b) return V2(a.x - b.x, a.y - b.y) end
Vector2.__mul = function(a, b) if type(a) == "number" then a, b = b, a end return V2(a.x * b, a.y * b) end
Vector2.__div = function(a, d) return V2(a.x / d, a.y / d) end
Vector2.__unm = function(a) return V2(-a.x, -a.y) end
Vector2.__eq = function(a, b) local dx, dy = a.x - b.x, a.y - b.y return dx * dx + dy * dy < 1e-10 end
Vector2.__tostring = function(v) return format("(%.2f, %.2f)", v.x, v.y) end

-- Vector3 ----------------------------------------------------------------
local V3g, V3s = {}, {}
local Vector3 = class("Vector3", V3g, V3s)
function Vector3.New(x, y, z) return setmetatable({x = x or 0, y = y or 0, z = z or 0}, Vector3) end
local V3 = Vector3.New
function Vector3:Set(x, y, z) self.x, self.y, self.z = x or 0, y or 0, z or 0 end
function Vector3:Clone() return V3(self.x, self.y, self.z) end
function Vector3:Unpack() return self.x, self.y, self.z end
function Vector3.Dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z end
function Vector3.Cross(a, b) return V3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x) end
function Vector3.Scale(a, b) return V3(a.x * b.x, a.y * b.y, a.z * b.z) end
function Vector3.Magnitude(v) return sqrt(v.x * v.x + v.y * v.y + v.z * v.z) end
function Vector3.Distance(a, b) local dx, dy, dz = a.x - b.x, a.y - b.y, a.z - b.z return sqrt(dx * dx + dy * dy + dz * dz) end
function Vector3.Lerp(a, b, t) t = clamp01(t) return V3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t) end
function Vector3.Angle(a, b)
  local d = Vector3.Magnitude(a) * Vector3.Magnitude(b)
  if d < 1e-15 then return 0 end
  return acos(max(-1, min(1, Vector3.Dot(a, b) / d))) * 57.29578
end
function Vector3:Normalize()
  local m = Vector3.Magnitude(self)
  if m > 1e-5 then self.x, self.y, self.z = self.x / m, self.y / m, self.z / m else self.x, self.y, self.z = 0, 0, 0 end
  return self
end
function Vector3:Add(b) self.x, self.y, self.z = self.x + b.x, self.y + b.y, self.z + b.z return self end
function Vector3:Sub(b) self.x, self.y, self.z = self.x - b.x, self.y - b.y, self.z - b.z return self end
function Vector3:Mul(d) self.x, self.y, self.z = self.x * d, self.y * d, self.z * d return self end
V3g.magnitude = Vector3.Magnitude
V3g.sqrMagnitude = function(v) return v.x * v.x + v.y * v.y + v.z * v.z end
V3g.normalized = function(v) return V3(v.x, v.y, v.z):Normalize() end
V3s.zero = function() return V3(0, 0, 0) end
V3s.one = function() return V3(1, 1, 1) end
V3s.up = function() return V3(0, 1, 0) end
V3s.down = function() return V3(0, -1, 0) end
V3s.left = function() return V3(-1, 0, 0) end
V3s.right = function() return V3(1, 0, 0) end
V3s.forward = function() return V3(0, 0, 1) end
V3s.back = function() return V3(0, 0, -1) end
Vector3.__add = function(a, b) return V3(a.x + b.x, a.y + b.y, a.z + b.z) end
Vector3.__sub = function(a, b) return V3(a.x - b.x, a.y - b.y, a.z - b.z) end
Vector3.__mul = function(a, b) if type(a) == "number" then a, b = b, a end return V3(a.x * b, a.y * b, a.z * b) end
Vector3.__div = function(a, d) return V3(a.x / d, a.y / d, a.z / d) end
Vector3.__unm = function(a) return V3(-a.x, -a.y, -a.z) end
Vector3.__eq = function(a, b) local dx, dy, dz = a.x - b.x, a.y - b.y, a.z - b.z return dx * dx + dy * dy + dz * dz < 1e-10 end
Vector3.__tostring = function(v) return format("(%.2f, %.2f, %.2f)", v.x, v.y, v.z) end

-- Vector4 ----------------------------------------------------------------
local V4g, V4s = {}, {}
local Vector4 = class("Vector4", V4g, V4s)
function Vector4.New(x, y, z, w) return setmetatable({x = x or 0, y = y or 0, z = z or 0, w = w or 0}, Vector4) end
local V4 = Vector4.New
function Vector4.Dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w end
function Vector4.Magnitude(v) return sqrt(Vector4.Dot(v, v)) end
V4g.magnitude = Vector4.Magnitude
V4s.zero = function() return V4(0, 0, 0, 0) end
V4s.one = function() return V4(1, 1, 1, 1) end
Vector4.__add = function(a, b) return V4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w) end
Vector4.__sub = function(a, b) return V4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w) end
Vector4.__mul = function(a, b) if type(a) == "number" then a, b = b, a end return V4(a.x * b, a.y * b, a.z * b, a.w * b) end
Vector4.__eq = function(a, b) return a.x == b.x and a.y == b.y and a.z == b.z and a.w == b.w end
Vector4.__tostring = function(v) return format("(%.2f, %.2f, %.2f, %.2f)", v.x, v.y, v.z, v.w) end

-- Quaternion -------------------------------------------------------------
local Qg, Qs = {}, {}
local Quaternion = class("Quaternion", Qg, Qs)
function Quaternion.New(x, y, z, w) return setmetatable({x = x or 0, y = y or 0, z = z or 0, w = w or 1}, Quaternion) end
local Q = Quaternion.New
function Quaternion.Dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w end
-- Euler angles in degrees, applied z, then x, then y (the engine's order).
function Quaternion.Euler(x, y, z)
  if type(x) == "table" then x, y, z = x.x, x.y, x.z end
  local r = 0.5 * 0.017453292519943
  local sx, cx = sin(x * r), cos(x * r)
  local sy, cy = sin(y * r), cos(y * r)
  local sz, cz = sin(z * r), cos(z * r)
  return Q(cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz, cy * cx * cz + sy * sx * sz)
end
function Quaternion.AngleAxis(angle, axis)
  local n = Vector3.Magnitude(axis)
  if n < 1e-9 then return Q(0, 0, 0, 1) end
  local h = angle * 0.5 * 0.017453292519943
  local s = sin(h) / n
  return Q(axis.x * s, axis.y * s, axis.z * s, cos(h))
end
function Quaternion.Angle(a, b)
  local d = min(abs(Quaternion.Dot(a, b)), 1)
  return acos(d) * 2 * 57.29578
end
function Quaternion.Inverse(q) return Q(-q.x, -q.y, -q.z, q.w) end
Qs.identity = function() return Q(0, 0, 0, 1) end
Quaternion.__mul = function(a, b)
  if getmetatable(b) == Vector3 then
    local x, y, z = a.x * 2, a.y * 2, a.z * 2
    local xx, yy, zz, xy, xz, yz = a.x * x, a.y * y, a.z * z, a.x * y, a.x * z, a.y * z
    local wx, wy, wz = a.w * x, a.w * y, a.w * z
    return V3((1 - (yy + zz)) * b.x + (xy - wz) * b.y + (xz + wy) * b.z,
              (xy + wz) * b.x + (1 - (xx + zz)) * b.y + (yz - wx) * b.z,
              (xz - wy) * b.x + (yz + wx) * b.y + (1 - (xx + yy)) * b.z)
  end
  return Q(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
           a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z)
end
Quaternion.__eq = function(a, b) return Quaternion.Dot(a, b) > 0.999999 end
Quaternion.__tostring = function(q) return format("(%.5f, %.5f, %.5f, %.5f)", q.x, q.y, q.z, q.w) end

-- Color ------------------------------------------------------------------
local Cg, Cs = {}, {}
local Color = class("Color", Cg, Cs)
function Color.New(r, g, b, a) return setmetatable({r = r or 0, g = g or 0, b = b or 0, a = a or 1}, Color) end
local C = Color.New
function Color.Lerp(x, y, t) t = clamp01(t) return C(x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t) end
Cs.white = function() return C(1, 1, 1, 1) end
Cs.black = function() return C(0, 0, 0, 1) end
Cs.red = function() return C(1, 0, 0, 1) end
Cs.green = function() return C(0, 1, 0, 1) end
Cs.blue = function() return C(0, 0, 1, 1) end
Cs.yellow = function() return C(1, 0.92156863, 0.015686275, 1) end
Cs.gray = function() return C(0.5, 0.5, 0.5, 1) end
Cs.clear = function() return C(0, 0, 0, 0) end
Color.__add = function(x, y) return C(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a) end
Color.__sub = function(x, y) return C(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a) end
Color.__mul = function(x, y)
  if type(x) == "number" then x, y = y, x end
  if type(y) == "number" then return C(x.r * y, x.g * y, x.b * y, x.a * y) end
  return C(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a)
end
Color.__eq = function(x, y) return x.r == y.r and x.g == y.g and x.b == y.b and x.a == y.a end
Color.__tostring = function(c) return format("RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a) end

-- Rect -------------------------------------------------------------------
local Rg, Rs = {}, {}
local Rect = class("Rect", Rg, Rs)
function Rect.New(x, y, w, h) return setmetatable({x = x or 0, y = y or 0, width = w or 0, height = h or 0}, Rect) end
function Rect:Contains(p) return p.x >= self.x and p.x < self.x + self.width and p.y >= self.y and p.y < self.y + self.height end
Rg.xMin = function(r) return r.x end
Rg.yMin = function(r) return r.y end
Rg.xMax = function(r) return r.x + r.width end
Rg.yMax = function(r) return r.y + r.height end
Rg.center = function(r) return V2(r.x + r.width / 2, r.y + r.height / 2) end
Rg.size = function(r) return V2(r.width, r.height) end
Rg.position = function(r) return V2(r.x, r.y) end
Rs.zero = function() return Rect.New(0, 0, 0, 0) end
Rect.__eq = function(a, b) return a.x == b.x and a.y == b.y and a.width == b.width and a.height == b.height end
Rect.__tostring = function(r) return format("(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", r.x, r.y, r.width, r.height) end

-- Bounds -----------------------------------------------------------------
local Bg, Bs = {}, {}
local Bounds = class("Bounds", Bg, Bs)
function Bounds.New(center, size)
  center = center or V3(0, 0, 0)
  size = size or V3(0, 0, 0)
  return setmetatable({center = V3(center.x, center.y, center.z), extents = V3(size.x / 2, size.y / 2, size.z / 2)}, Bounds)
end
function Bounds:Contains(p)
  local c, e = self.center, self.extents
  return abs(p.x - c.x) <= e.x and abs(p.y - c.y) <= e.y and abs(p.z - c.z) <= e.z
end
Bg.size = function(b) return b.extents * 2 end
Bg.min = function(b) return b.center - b.extents end
Bg.max = function(b) return b.center + b.extents end
Bounds.__eq = function(a, b) return a.center == b.center and a.extents == b.extents end
Bounds.__tostring = function(b) return format("Center: %s, Extents: %s", tostring(b.center), tostring(b.extents)) end

-- Ray --------------------------------------------------------------------
local Rayg, Rays = {}, {}
local Ray = class("Ray", Rayg, Rays)
function Ray.New(origin, direction)
  origin = origin or V3(0, 0, 0)
  direction = direction or V3(0, 0, 1)
  return setmetatable({origin = V3(origin.x, origin.y, origin.z), direction = V3(direction.x, direction.y, direction.z):Normalize()}, Ray)
end
function Ray:GetPoint(d) return self.origin + self.direction * d end
Ray.__tostring = function(r) return format("Origin: %s, Dir: %s", tostring(r.origin), tostring(r.direction)) end
