#pragma once
// The host delegate types scripts make from their functions, named as the scripts see their
// constructors. Owner classes take their nested delegate types from here.
#include <any>
#include <optional>
#include <string>
#include <vector>

#include "binding/stack.h"
#include "engine/core/delegate.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace hall::delegates {

using engine::Delegate;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using String = std::string;
using Bytes = lua::Bytes;

// Global module.
using TALMOREX_CSFunction = Delegate<void(const std::vector<std::any>& args)>;
using DragCallBack = Delegate<void()>;
using AnimCallback = Delegate<void()>;

namespace TouchTriggerUtility {
using VoidDelegate = Delegate<void(GameObject* go)>;
}
namespace CollisionTriggerUtility {
using VoidDelegate = Delegate<void(GameObject* me, GameObject* it)>;
}

namespace NotificationToLua {
using DelegateOnSupportScreenRotate = Delegate<void(int rotateType)>;
using DelegateOnAdaptScreenListener = Delegate<void(float delta)>;
using DelegateOnPause = Delegate<void()>;
using DelegateOnResume = Delegate<void()>;
using DelegateOnMenuBack = Delegate<void()>;
using DelegateOnGooglePlayPayCallback = Delegate<void(String responseMsg)>;
using DelegateOnGooglePlayConsumeCallback = Delegate<void(String responseMsg)>;
using DelegateOnInAppReviewCallBack = Delegate<void(String msg)>;
using DelegateOnAppStoreCommentResult = Delegate<void(String msg)>;
using DelegatePickPhotoBack = Delegate<void(String str)>;
using DelegateOnDeepLinkReceived = Delegate<void(String str)>;
using DelegateOnAgeRangeRequestCallback = Delegate<void(String str)>;
using DelegatePickPhotoBytesBack = Delegate<void(const Bytes& imageBytes)>;
using KeyboardBecameVisible = Delegate<void(String heightDifference)>;
using KeyboardBecameHidden = Delegate<void(String heightDifference)>;
using DelegateOnPermissionCallback = Delegate<void(String permission, int code)>;
using DelegateCloudMessageReceived = Delegate<void(String messageId, String title, String body, String elva)>;
using DelegatePickIOSPhotoBack = Delegate<void(const Bytes& imageBytes, int imageType)>;
}  // namespace NotificationToLua

namespace RichTextDelegateUtil {
using StringDelegate = Delegate<void(String arg)>;
}
namespace Simplifier {
using ProgressDelegate = Delegate<void(String strTitle, String strProgressMessage, float fT)>;
}

namespace DGS_NotificationToLua {
using DelegateOnIsMousePointCollisionIndex = Delegate<void(Vector3 point)>;
using DelegateOnIsMousePointBossIndex = Delegate<void(int objectUid, Vector3 point)>;
using DelegateOnIsMousePointNormalIndex = Delegate<void(int objectUid, Vector3 position)>;
using DelegateOnMonsterTriggerEnter = Delegate<void(int objectUid, int otherLayer, lua::Table otherTable)>;
using DelegateOnWeaponTriggerEnter = Delegate<void(int objectUid, int otherLayer)>;
using DelegateOnChangeToRoomCamera = Delegate<void()>;
using DelegateOnChangeToBattleCamera = Delegate<void()>;
}  // namespace DGS_NotificationToLua

namespace DDS_NotificationToLua {
using DelegateOnMonsterTriggerEnter = Delegate<void(int objectid, int objectUid, int holeid)>;
using DelegateOnWeaponTriggerEnter = Delegate<void(int objectUid, int otherLayer)>;
using DelegateOnEmptyTriggerEnter = Delegate<void(float x, float y, float z)>;
}  // namespace DDS_NotificationToLua

// The language library's generic types, by signature.
namespace System {
using Action = Delegate<void()>;
using Action_int = Delegate<void(int)>;
using Action_bool = Delegate<void(bool)>;
using Action_string = Delegate<void(String)>;
using Action_float = Delegate<void(float)>;
using Action_int_bool = Delegate<void(int, bool)>;
using Action_string_float = Delegate<void(String, float)>;
using Action_string_bool = Delegate<void(String, bool)>;
using Action_string_int_float_float = Delegate<void(String, int, float, float)>;
using Action_string_Engine_Transform = Delegate<void(String, Transform*)>;
using Action_Engine_Transform = Delegate<void(Transform*)>;
using Action_Engine_Transform_int = Delegate<void(Transform*, int)>;
using Action_Engine_Transform_int_int = Delegate<void(Transform*, int, int)>;
using Action_Engine_Object = Delegate<void(engine::Object*)>;
using Action_Engine_Objects = Delegate<void(const std::vector<engine::Object*>&)>;
using Action_bytes_float = Delegate<void(const Bytes&, float)>;
using Predicate_int = Delegate<bool(int)>;
using Comparison_int = Delegate<int(int, int)>;
using Func_bool = Delegate<bool()>;
using Func_string = Delegate<std::optional<String>()>;
using Func_int_int = Delegate<int(int)>;
using Func_int_float = Delegate<float(int)>;
}  // namespace System

}  // namespace hall::delegates
