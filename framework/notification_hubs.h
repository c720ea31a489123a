/*
 * Lets host code call into scripts through fixed slots without knowing which script listens. Every
 * slot is a static inline variable, so the whole program shares one per name, and nothing is
 * stored for later: an event raised before a handler is assigned is lost. The hubs take no lock,
 * so assigning and raising from different threads must be ordered by the callers. OnSocketMessage
 * differs, since its calls pass through the message centre's queue instead of being raised
 * directly.
 */
#pragma once
// Notification hubs: classes of static callback fields that scripts assign and host code raises
// at once, on the raiser's thread; raising an empty field does nothing. The application's hub and
// the games' hubs live here, below every raiser.
#include <memory>
#include <string>

#include "engine/core/delegate.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "framework/message_center.h"

namespace hall {

// The aliases name plain delegate types, so those with equal signatures are one and the same type.
// The compiler accepts a purchase handler in a photo field; only the field name tells them apart.
class TALMOREX_NotificationToLua {
public:
    using DelegateOnSupportScreenRotate = engine::Delegate<void(int rotateType)>;
    using DelegateOnAdaptScreenListener = engine::Delegate<void(float delta)>;
    using DelegateOnPause = engine::Delegate<void()>;
    using DelegateOnResume = engine::Delegate<void()>;
    using DelegateOnMenuBack = engine::Delegate<void()>;
    using DelegateOnGooglePlayPayCallback = engine::Delegate<void(const std::string& responseMsg)>;
    using DelegateOnGooglePlayConsumeCallback = engine::Delegate<void(const std::string& responseMsg)>;
    using DelegateOnInAppReviewCallBack = engine::Delegate<void(const std::string& msg)>;
    using DelegatePickPhotoBack = engine::Delegate<void(const std::string& str)>;
    // Byte arrays reach scripts as byte strings.
    using DelegatePickPhotoBytesBack = engine::Delegate<void(const std::string& imageBytes)>;
    using KeyboardBecameVisible = engine::Delegate<void(const std::string& heightDifference)>;
    using KeyboardBecameHidden = engine::Delegate<void(const std::string& heightDifference)>;
    using DelegateOnPermissionCallback = engine::Delegate<void(const std::string& permission, int code)>;
    using DelegateCloudMessageReceived = engine::Delegate<void(const std::string& messageId, const std::string& title,
                                                               const std::string& body, const std::string& elva)>;
    using DelegateOnDeepLinkReceived = engine::Delegate<void(const std::string& str)>;
    using DelegatePickIOSPhotoBack = engine::Delegate<void(const std::string& imageBytes, int imageType)>;
    using DelegateOnAppStoreCommentResult = engine::Delegate<void(const std::string& msg)>;
    using DelegateOnAgeRangeRequestCallback = engine::Delegate<void(const std::string& str)>;

    static inline DelegateOnSupportScreenRotate OnSupportScreenRotate;
    static inline DelegateOnAdaptScreenListener OnAdaptScreenListener;
    static inline DelegateOnPause OnPause;
    static inline DelegateOnResume OnResume;
    static inline DelegateOnMenuBack OnMenuBack;
    // A script function handle itself, not a delegate: the message centre binds it for "Socket".
    static inline std::shared_ptr<HallFramework::ScriptFunctionRef> OnSocketMessage;
    // One text argument carries the whole response, so the handler has to take the result out of
    // it.
    static inline DelegateOnGooglePlayPayCallback OnGooglePlayPayCallback;
    static inline DelegateOnGooglePlayConsumeCallback OnGooglePlayConsumeCallback;
    static inline DelegateOnInAppReviewCallBack OnInAppReviewCallBack;
    static inline DelegatePickPhotoBack OnPickPhotoBack;
    // Raw image bytes may contain zeros, so the end is given by the string's size and not by a
    // terminating zero.
    static inline DelegatePickPhotoBytesBack OnPickPhotoBytesBack;
    // The height difference arrives as text, so a handler that calculates with it must convert it
    // first.
    static inline KeyboardBecameVisible OnKeyboardBecameVisible;
    static inline KeyboardBecameHidden OnKeyboardBecameHidden;
    static inline DelegateOnPermissionCallback OnPermissionCallback;
    // Four strings in a row: message id, title, body, elva. Swapping two still compiles, so raiser
    // and handler must keep this order.
    static inline DelegateCloudMessageReceived OnCloudMessageReceived;
    static inline DelegateOnDeepLinkReceived OnDeepLinkReceived;
    static inline DelegatePickIOSPhotoBack OnPickIOSPhotoBack;
    static inline DelegateOnAppStoreCommentResult OnAppStoreCommentResult;
    static inline DelegateOnAgeRangeRequestCallback OnAgeRangeRequestCallback;

    // Static fields outlive a test, so a handler assigned by one test is still there for the next
    // unless it is emptied.
    static void ResetForTests();
};

// The delegates return void: despite the "Is" in some field names, they report a point and cannot
// bring an answer back to the raiser.
class DGS_NotificationToLua {
public:
    using DelegateOnIsMousePointCollisionIndex = engine::Delegate<void(engine::Vector3 point)>;
    using DelegateOnIsMousePointBossIndex = engine::Delegate<void(int objectUid, engine::Vector3 point)>;
    using DelegateOnIsMousePointNormalIndex = engine::Delegate<void(int objectUid, engine::Vector3 position)>;
    // otherTable: the script table of the other party, as the shooter's scripts registered it.
    using DelegateOnMonsterTriggerEnter =
        engine::Delegate<void(int objectUid, int otherLayer, std::shared_ptr<void> otherTable)>;
    using DelegateOnWeaponTriggerEnter = engine::Delegate<void(int objectUid, int otherLayer)>;
    using DelegateOnChangeToRoomCamera = engine::Delegate<void()>;
    using DelegateOnChangeToBattleCamera = engine::Delegate<void()>;

    static inline DelegateOnIsMousePointCollisionIndex IsMousePointCollisionIndexCallback;
    static inline DelegateOnIsMousePointBossIndex IsMousePointBossIndexCallback;
    static inline DelegateOnIsMousePointNormalIndex IsMousePointNormalIndexCallback;
    // The shared pointer keeps the table alive during the call, but void hides its type, so the
    // handler must know what to cast it to.
    static inline DelegateOnMonsterTriggerEnter OnMonsterTriggerEnterCallback;
    static inline DelegateOnWeaponTriggerEnter OnWeaponTriggerEnterCallback;
    static inline DelegateOnChangeToRoomCamera OnChangeToRoomCamera;
    static inline DelegateOnChangeToBattleCamera OnChangeToBattleCamera;

    static void ResetForTests();
};

// Some field names also occur in DGS_NotificationToLua, but the hubs are separate: filling a field
// here leaves the other one empty.
class DDS_NotificationToLua {
public:
    using DelegateOnMonsterTriggerEnter = engine::Delegate<void(int objectid, int objectUid, int holeid)>;
    using DelegateOnWeaponTriggerEnter = engine::Delegate<void(int objectUid, int otherLayer)>;
    using DelegateOnEmptyTriggerEnter = engine::Delegate<void(float x, float y, float z)>;

    // Not interchangeable with the DGS field of the same name: there the first int is objectUid,
    // here it is objectid and objectUid comes second.
    static inline DelegateOnMonsterTriggerEnter OnMonsterTriggerEnterCallback;
    static inline DelegateOnWeaponTriggerEnter OnWeaponTriggerEnterCallback;
    static inline DelegateOnEmptyTriggerEnter OnEmptyTriggerEnterCallback;

    static void ResetForTests();
};

// Fish travel as int ids and bullets as string names, so OnBuletHitFish carries one of each.
class BY_NotificationToLua {
public:
    static inline engine::Delegate<void()> ButtonTPressEvent;
    static inline engine::Delegate<void()> ButtonYPressEvent;
    static inline engine::Delegate<void()> OnApplicationQuit;
    static inline engine::Delegate<void()> LowFpsEvent;
    static inline engine::Delegate<void(int fishId)> FishInScreen;
    static inline engine::Delegate<void(int fishId)> DestroyFishFromLuaTable;
    static inline engine::Delegate<void(int fishId)> LockSelfFish;
    static inline engine::Delegate<void(int fishId)> UnLockSelfFish;
    // The bool has no name here, so raiser and handler must agree on its meaning; the same goes
    // for DestroyBullet.
    static inline engine::Delegate<void(int fishId, bool)> FishOutScreen;
    static inline engine::Delegate<void(const std::string& bulletName, bool)> DestroyBullet;
    static inline engine::Delegate<void(const std::string& bulletName, int fishId, float x, float y)> OnBuletHitFish;
    // A raw pointer the hub does not own: a handler that keeps it must make sure the transform
    // still exists when it is used later.
    static inline engine::Delegate<void(engine::Transform* transform)> OnTextureAllFixel;
    static inline engine::Delegate<void(engine::Transform* transform, int row, int column)> OnTextureDivideFixel;
    static inline engine::Delegate<void(const std::string& edge, engine::Transform* transform)> OnScrollValueChanged;
    static inline engine::Delegate<void()> AllOver;
    static inline engine::Delegate<void(const std::string& soundName)> PlaySound;

    static void ResetForTests();
};

}  // namespace hall

namespace QMR {

// Same pattern as the hall hubs, in its own namespace. Audio requests leave through here with no
// result, so the raiser learns nothing from the call about whether a sound was played.
class CallLuaFunc {
public:
    static inline engine::Delegate<void(const std::string&)> ButtonPress;
    static inline engine::Delegate<void()> RollFinish;
    static inline engine::Delegate<void()> FadeInCallBack;
    static inline engine::Delegate<void()> FadeOutCallBack;
    static inline engine::Delegate<void(const std::string& objectName)> CircleRollFinish;
    static inline engine::Delegate<void(const std::string& effectName)> PlayAudioEffect;
    static inline engine::Delegate<void(const std::string&)> PlayLoopAudioEffect;
    static inline engine::Delegate<void(const std::string&, float)> PlaySpeedUpAudioEffect;
    static inline engine::Delegate<void(const std::string&)> StopExtendAudioEffect;

    // Each hub declares its own reset, so a test that touches several has to call the one of each.
    static void ResetForTests();
};

}  // namespace QMR
