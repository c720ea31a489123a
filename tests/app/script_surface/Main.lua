-- Every class and member the script registry promises, checked from a script the way a game
-- would reach it. A row marked `pending` names what is not built yet: it is skipped, and the
-- issue that builds it removes the mark. The run logs one line per missing name and a summary.
local Main = {}

local rows = {
  -- Host utilities.
  {"HallFramework.Util", {
    "dataPath", "wwwPath", "userPath", "logPath", "hasLog",
    "Log", "LogWarning", "LogError", "LogException",
    "CheckEnvironment", "CheckRuntimeFile", "GetPlatform", "NetAvailable", "IsWifi", "Vibrate", "CopyToClipboard",
    "GetUploadedImage", "CaptureScreenShot",
    "CreateDirectory", "HasFile", "ReadFile", "WriteFile", "ReadBytes", "WriteBytes", "WriteAllLines", "DeleteFile",
    "RemoveFile", "RenameFile", "DeleteDirectory", "ClearDirectory", "DeleteSomeKindFiles",
    "GetAllFileNameWithExtension", "GetFilesSizeEndsWith", "md5file", "LoadFileByXXTea", "SaveFileByXXTea",
    "IsNullOrEmpty", "ToUTF8Bytes", "FromUTF8Bytes", "StrEncode", "Base64", "EncodeBase64", "DecodeBase64", "Md5",
    "Md5_GB", "HmacSHA256", "UrlEncode", "EncodeNonAsciiCharacters", "DecodeEncodedNonAsciiCharacters",
    "GetAllSectionsItems", "AESEncrypt", "AESDecrypt", "RSAEncrypt", "RSADecrypt", "DecompressGZip",
    "ByteToLuaByteBuffer", "LuaByteBufferToByte",
    "Int", "Long", "String", "Float", "Random", "RandomF", "GetTime", "GetTimeStamp", "GetTimeFormat", "MergeChip",
    "ParseIpFromHost", "GetIPAddress", "CheckHttpUrl", "HttpWebRequest",
    "CallMethod", "ClearMemory", "UnloadUnusedAssets", "UObjectDestroyed", "ClearChild", "SaveToPrefs", "GetFromPrefs"}},

  -- Settings.
  {"HallFramework.AppConst", {
    "DebugMode", "LuaBundleMode", "UseResourcesLoad", "GameFrameRate", "ExtName", "BaseBundleFlag",
    "ExtendBundleFlag", "viewScale", "AssetsConfig", "FrameworkRoot", "ClientLuaRoot", "ModuleList", "GamePath",
    "Encryption", "Reset"}},
  {"AppInfo", {
    "centerName", "PackageName", "Country", "PackageShowName", "ChannelID", "moduleName", "InPackGameID",
    "SourcePath", "IOSResPrefix", "InPackGameName",
    "buildMenuName", "version", "androidVersionCode", "width", "height", "MixPrefix"}},
  {"HallFramework.ModuleInfo", instance = "New", {"name", "abList", "bEncryption"}},

  -- Archive loader and resource registry.
  {"HallFramework.GameManager", {
    "Start", "Inst", "LoadHallAssetBundle", "UnloadHallAssetBundle",
    "LoadGameModule", "LoadModule", "UnloadGameAssetBundles"}},
  {"HallFramework.GameManager", instance = "Inst", {"ReloadHallAssetBundles"}},
  {"HallFramework.ResourceManager", {
    "AddBundle", "AddLoadingBundle", "RemoveLoadingBundle", "IsBundleLoading", "ClearLoadingBundle", "UnloadBundle",
    "UnloadHallAssetBundles", "UnloadGameAssetBundles", "ReleaseHallAssets", "LoadAssetBundle", "AssetBundleLoaded",
    "LoadAsset", "LoadAssetSprite", "LoadAssets", "LoadAssetAsync", "LoadAssetsAsync", "LoadTemplate",
    "PrintGameBundles"}},

  -- Message centre and the general host callback.
  {"MessageCenter", {"Register", "Post", "Call", "DealMessage"}},
  {"MessageFunc", {"New", "Call"}},
  {"", {"TALMOREX_CSFunction"}},

  -- Notification hubs with their delegate constructors.
  {"NotificationToLua", fields = {
    "OnSupportScreenRotate", "OnAdaptScreenListener", "OnPause", "OnResume", "OnMenuBack", "OnSocketMessage",
    "OnGooglePlayPayCallback", "OnGooglePlayConsumeCallback", "OnInAppReviewCallBack", "OnPickPhotoBack",
    "OnPickPhotoBytesBack", "OnKeyboardBecameVisible", "OnKeyboardBecameHidden", "OnPermissionCallback",
    "OnCloudMessageReceived", "OnDeepLinkReceived", "OnPickIOSPhotoBack", "OnAppStoreCommentResult",
    "OnAgeRangeRequestCallback"}, {
    "DelegateOnSupportScreenRotate", "DelegateOnAdaptScreenListener", "DelegateOnPause", "DelegateOnResume",
    "DelegateOnMenuBack", "DelegateOnGooglePlayPayCallback", "DelegateOnGooglePlayConsumeCallback",
    "DelegateOnInAppReviewCallBack", "DelegatePickPhotoBack", "DelegatePickPhotoBytesBack", "KeyboardBecameVisible",
    "KeyboardBecameHidden", "DelegateOnPermissionCallback", "DelegateCloudMessageReceived",
    "DelegateOnDeepLinkReceived", "DelegatePickIOSPhotoBack", "DelegateOnAppStoreCommentResult",
    "DelegateOnAgeRangeRequestCallback"}},
  {"DGS_NotificationToLua", fields = {
    "IsMousePointCollisionIndexCallback", "IsMousePointBossIndexCallback", "IsMousePointNormalIndexCallback",
    "OnMonsterTriggerEnterCallback", "OnWeaponTriggerEnterCallback", "OnChangeToRoomCamera",
    "OnChangeToBattleCamera"}, {
    "DelegateOnIsMousePointCollisionIndex", "DelegateOnIsMousePointBossIndex", "DelegateOnIsMousePointNormalIndex",
    "DelegateOnMonsterTriggerEnter", "DelegateOnWeaponTriggerEnter", "DelegateOnChangeToRoomCamera",
    "DelegateOnChangeToBattleCamera"}},
  {"DDS_NotificationToLua", fields = {
    "OnMonsterTriggerEnterCallback", "OnWeaponTriggerEnterCallback", "OnEmptyTriggerEnterCallback"}, {
    "DelegateOnMonsterTriggerEnter", "DelegateOnWeaponTriggerEnter", "DelegateOnEmptyTriggerEnter"}},
  {"BY_NotificationToLua", fields = {
    "ButtonTPressEvent", "ButtonYPressEvent", "OnApplicationQuit", "LowFpsEvent", "FishInScreen",
    "DestroyFishFromLuaTable", "LockSelfFish", "UnLockSelfFish", "FishOutScreen", "DestroyBullet", "OnBuletHitFish",
    "OnTextureAllFixel", "OnTextureDivideFixel", "OnScrollValueChanged", "AllOver", "PlaySound"}},
  {"QMR.CallLuaFunc", fields = {
    "ButtonPress", "RollFinish", "FadeInCallBack", "FadeOutCallBack", "CircleRollFinish", "PlayAudioEffect",
    "PlayLoopAudioEffect", "PlaySpeedUpAudioEffect", "StopExtendAudioEffect"}},
  {"QMR.HostFunc", {"CrossFadeAlpha", "CrossFadeColor", "ParticleCrossFadeAlpha"}},
  {"TouchTriggerUtility", {"VoidDelegate"}},
  {"CollisionTriggerUtility", {"VoidDelegate"}},
  {"RichTextDelegateUtil", {"StringDelegate"}},
  {"Sindrel.Simplifier", {"ProgressDelegate"}},

  -- Sessions.
  {"IO.Launcher", {"Init", "Start", "Stop", "StopAll", "Reconnect", "Sub", "Request", "Push", "Lag"}},
  {"IO.WebSocketLauncher", {"Init", "Start", "Stop", "StopAll", "Reconnect", "Sub", "Request", "Push", "Lag"}},
  {"IO.LauncherArgs", instance = "New",
   {"ConnectionStr", "ReconnectDelay", "KeepAliveInterval", "KeepAliveCountDeadLine", "AutoReconnectEnabled"}},
  {"IO.EngineLogger", {}},
  {"IO.UiLoop", {}},
  {"IO.WebSocketDispatcher", {}},
  {"IO.WebSocketDelegate", {}},

  -- Byte buffer, downloads, the legacy socket client and the HTTP request object: the classes
  -- (their members are for the rows' owners to list).
  {"HallFramework.ByteBuffer", {}},
  {"HallFramework.ThreadDownloadFile", {}},
  {"DownloadFile", {}},
  {"DownloadHandlerEx", {}},
  {"SocketClient", {}},
  {"HttpTransfer", {}},
  {"HttpTransferForm", {}},
  {"WebRequestCertificate", {}},

  -- Platform bridge, mesh simplifier, developer tools.
  {"Client", {}},
  {"PayManagement", {}},
  {"GooglePlayUtil", {}},
  {"MeshSimplify", {}},
  {"MeshSimplifyMgr", {}},
  {"DGS_DetailDebugger", {}},
  {"DGS_SimpleDebugger", {}},

  -- Not built yet.
  {"HallFramework.SoundManager", pending = "scene, sound and picture helpers"},
  {"HallFramework.SceneManager", pending = "scene, sound and picture helpers"},
  {"UIEvent", pending = "UI event binding"},
  {"LuaCallback", pending = "small script components"},
  {"PointerEventListener", pending = "pointer and collision listeners"},
  {"SupportScreenRotate", pending = "UI toolkit"},
  {"SortLayerReset", {"ResetSortLayer"}},
  {"ScreenScaleFactor", {}},
  {"UIGridView", pending = "UI toolkit"},
  {"HallCoinEffect", {"ActiveEffect"}},
  {"DragEx", pending = "UI toolkit"},
  {"IgnoreRaycast", {"IsRaycastLocationValid"}},
  {"PageView", pending = "UI toolkit"},
  {"UIDepth", {}},
  {"Gradient", pending = "UI toolkit"},
  {"NumberRoller", {"RollTo", "RollFromTo", "RollBy", "GetFinalNum"}},
  {"ScrollViewMove", pending = "UI toolkit"},
  {"RichText", pending = "UI toolkit"},
  {"CustomDropdown", pending = "UI toolkit"},
  {"GaussBlur", {}},
  {"GuideLayer", {"Reset", "SetCircleShape", "SetRectangleShape", "SetMultiCircle", "SetCenter",
    "IsRaycastLocationValid"}},
  {"DropdownUI", pending = "UI toolkit"},
  {"TweenChain", {
    "Init", "Sequence", "NoneTo", "To", "MoveTo", "MoveBy", "LocalMoveTo", "LocalMoveBy", "RotateTo", "RotateBy",
    "LocalRotateTo", "ScaleTo", "ScaleBy", "FadeTo", "FadeToAll", "ColorTo", "ColorToAll", "FadeParticleColor",
    "ShakePosition", "ShakeScale", "ShakeRotation"}},
  {"ActionManager", {"inst", "New"}},
  {"ActionManager", instance = "inst", {
    "MoveTo", "ScaleTo", "FadeTo", "RotateTo", "Pause", "UIFadeOut", "SetAlpha", "SetBtnEnable", "SetBtnCompEnable",
    "GetBattery", "PlayShakeEff"}},
  {"AnimatorManager", {"inst", "New"}},
  {"AnimatorManager", instance = "inst", {
    "LoadEffect", "PlayEffect", "DDZPlayEffect", "PlayEffectKeepAlive", "IsEffectActive", "LoadAnimator",
    "PlayAnimator", "PlayAnimator_Complete", "AnimatorIsComplete", "StopAnimator"}},
  {"Vantro.UITweenRotation", {"Play", "ChangeRotationDirection", "ResetStart"}},
  {"ScrollerController", pending = "UI toolkit"},
  {"MultipleCellScrollerController", pending = "UI toolkit"},
  {"MicrophoneExtend", pending = "platform services"},
  {"AudioVolumeFilter", pending = "platform services"},
  {"EngineWebCamera", pending = "platform services"},
  {"QRCodeScanner", pending = "platform services"},
  {"QRCodeUtil", pending = "platform services"},
  {"IOSSDKUtil", pending = "platform services"},
  {"FacebookUtil", pending = "platform services"},
  {"AppsFlyerUtil", pending = "platform services"},
  {"AdjustUtil", pending = "platform services"},
  {"FirebaseUtil", pending = "platform services"},
  {"ShareSheetUtil", pending = "platform services"},
  {"QMR_GameManager", pending = "slot and table-game kits"},
  {"BJL_RubPoker", pending = "slot and table-game kits"},
  {"SG_BJL.BJL_InitOnStart", pending = "slot and table-game kits"},
  {"BY_EngineToLua", pending = "shooting-game kits"},
  {"DGS_GlobalMgr", pending = "shooting-game kits"},
  {"DDS_GlobalMgr", pending = "shooting-game kits"},
}

-- The value at a dotted path from the global table ("" is the global table itself).
local function resolve(path)
  local t = _G
  if path == "" then return t end
  for part in string.gmatch(path, "[^.]+") do
    if type(t) ~= "table" and type(t) ~= "userdata" then return nil end
    local ok, v = pcall(function() return t[part] end)
    if not ok then return nil end
    t = v
  end
  return t
end

local function has(holder, member)
  local ok, v = pcall(function() return holder[member] end)
  return ok and v ~= nil
end

-- A hub field reads nil while empty: it counts when a handler assigned to it reads back and the
-- class did not merely store the value as a table entry of its own.
local function assignable(holder, field)
  if not pcall(function() holder[field] = function() end end) then return false end
  local ok, v = pcall(function() return holder[field] end)
  local stored = type(holder) == "table" and rawget(holder, field) ~= nil
  if stored then rawset(holder, field, nil) end
  pcall(function() holder[field] = nil end)
  return ok and v ~= nil and not stored
end

function Main.GameInit() end

function Main.GameStart()
  local checked, missing, pending = 0, 0, 0
  local function miss(what)
    missing = missing + 1
    HallFramework.Util.Log("script surface missing: " .. what)
  end
  for _, row in ipairs(rows) do
    local name = row[1]
    if row.pending then
      pending = pending + 1
    else
      local cls = resolve(name)
      checked = checked + 1
      if cls == nil then
        miss(name)
      else
        local holder = cls
        if row.instance == "New" then
          local ok, obj = pcall(function() return cls.New() end)
          holder = ok and obj or nil
          if holder == nil then miss(name .. ".New") end
        elseif row.instance then
          holder = cls[row.instance]
          if holder == nil then miss(name .. "." .. row.instance) end
        end
        if holder ~= nil then
          for _, field in ipairs(row.fields or {}) do
            checked = checked + 1
            if not assignable(holder, field) then miss(name .. "." .. field .. " (assignable)") end
          end
          for _, member in ipairs(row[2] or {}) do
            checked = checked + 1
            if not has(holder, member) then miss((name == "" and "" or name .. ".") .. member) end
          end
        end
      end
    end
  end
  -- The prefixed names are gone once the alias script ran.
  for _, gone in ipairs({"TALMOREX_NotificationToLua", "TALMOREX_MessageCenter", "TALMOREX_MessageFunc"}) do
    checked = checked + 1
    if rawget(_G, gone) ~= nil then miss("alias left " .. gone) end
  end
  HallFramework.Util.Log(string.format("script surface: %d checked, %d missing, %d pending", checked, missing, pending))
end

return Main
