/*
 * Gives scripts and host code a meeting point: a script stores a callback in a static field, and
 * host code later calls the field without knowing who set it. Being static inline, each field
 * exists once in the whole program and needs neither a hub object nor a definition in a source
 * file. The hubs add no lock of their own, so assigning, raising and resetting belong on one
 * thread. A handler stays bound until its field is assigned again or the hub's ResetForTests runs.
 */
#pragma once
// Notification hubs: classes of static callback fields that scripts assign and host code raises
// at once, on the raiser's thread; raising an empty field does nothing. The application's hub and
// the games' hubs live here, below every raiser.
#include <memory>
#include <string>

#include "binding/handles.h"
#include "engine/core/delegate.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "scripting/delegate_types.h"

namespace hall {

// The aliases bring the delegate types into the class, so that code can name a slot's type through
// the hub. They come from the scope NotificationToLua, without this class's prefix, whereas the
// DGS and DDS hubs take theirs from scopes that match their class names.
class TALMOREX_NotificationToLua {
public:
    using DelegateOnSupportScreenRotate = delegates::NotificationToLua::DelegateOnSupportScreenRotate;
    using DelegateOnAdaptScreenListener = delegates::NotificationToLua::DelegateOnAdaptScreenListener;
    using DelegateOnPause = delegates::NotificationToLua::DelegateOnPause;
    using DelegateOnResume = delegates::NotificationToLua::DelegateOnResume;
    using DelegateOnMenuBack = delegates::NotificationToLua::DelegateOnMenuBack;
    using DelegateOnGooglePlayPayCallback = delegates::NotificationToLua::DelegateOnGooglePlayPayCallback;
    using DelegateOnGooglePlayConsumeCallback = delegates::NotificationToLua::DelegateOnGooglePlayConsumeCallback;
    using DelegateOnInAppReviewCallBack = delegates::NotificationToLua::DelegateOnInAppReviewCallBack;
    using DelegatePickPhotoBack = delegates::NotificationToLua::DelegatePickPhotoBack;
    // Byte arrays reach scripts as byte strings.
    using DelegatePickPhotoBytesBack = delegates::NotificationToLua::DelegatePickPhotoBytesBack;
    using KeyboardBecameVisible = delegates::NotificationToLua::KeyboardBecameVisible;
    using KeyboardBecameHidden = delegates::NotificationToLua::KeyboardBecameHidden;
    using DelegateOnPermissionCallback = delegates::NotificationToLua::DelegateOnPermissionCallback;
    using DelegateCloudMessageReceived = delegates::NotificationToLua::DelegateCloudMessageReceived;
    using DelegateOnDeepLinkReceived = delegates::NotificationToLua::DelegateOnDeepLinkReceived;
    using DelegatePickIOSPhotoBack = delegates::NotificationToLua::DelegatePickIOSPhotoBack;
    using DelegateOnAppStoreCommentResult = delegates::NotificationToLua::DelegateOnAppStoreCommentResult;
    using DelegateOnAgeRangeRequestCallback = delegates::NotificationToLua::DelegateOnAgeRangeRequestCallback;

    static inline DelegateOnSupportScreenRotate OnSupportScreenRotate;
    static inline DelegateOnAdaptScreenListener OnAdaptScreenListener;
    static inline DelegateOnPause OnPause;
    static inline DelegateOnResume OnResume;
    static inline DelegateOnMenuBack OnMenuBack;
    // A script function handle itself, not a delegate: the message centre binds it for "Socket".
    static inline lua::Function OnSocketMessage;
    static inline DelegateOnGooglePlayPayCallback OnGooglePlayPayCallback;
    static inline DelegateOnGooglePlayConsumeCallback OnGooglePlayConsumeCallback;
    static inline DelegateOnInAppReviewCallBack OnInAppReviewCallBack;
    // Photo results have three slots with three delegate types: this one, the byte-string one
    // below and OnPickIOSPhotoBack. A handler bound to one is not called through the others.
    static inline DelegatePickPhotoBack OnPickPhotoBack;
    static inline DelegatePickPhotoBytesBack OnPickPhotoBytesBack;
    // Here the alias bears the event's plain name and the field adds "On"; one class cannot
    // declare a type and a field under the same name.
    static inline KeyboardBecameVisible OnKeyboardBecameVisible;
    static inline KeyboardBecameHidden OnKeyboardBecameHidden;
    static inline DelegateOnPermissionCallback OnPermissionCallback;
    static inline DelegateCloudMessageReceived OnCloudMessageReceived;
    static inline DelegateOnDeepLinkReceived OnDeepLinkReceived;
    static inline DelegatePickIOSPhotoBack OnPickIOSPhotoBack;
    static inline DelegateOnAppStoreCommentResult OnAppStoreCommentResult;
    static inline DelegateOnAgeRangeRequestCallback OnAgeRangeRequestCallback;

    // Scripts are not told of the reset: a raise after it finds nothing to call until a script
    // binds the slot again.
    static void ResetForTests();
};

// Alias and field names differ in pattern here: DelegateOnIsMousePointBossIndex is the type,
// IsMousePointBossIndexCallback the slot. Raisers and bindings go by the slot's name.
class DGS_NotificationToLua {
public:
    using DelegateOnIsMousePointCollisionIndex = delegates::DGS_NotificationToLua::DelegateOnIsMousePointCollisionIndex;
    using DelegateOnIsMousePointBossIndex = delegates::DGS_NotificationToLua::DelegateOnIsMousePointBossIndex;
    using DelegateOnIsMousePointNormalIndex = delegates::DGS_NotificationToLua::DelegateOnIsMousePointNormalIndex;
    using DelegateOnMonsterTriggerEnter = delegates::DGS_NotificationToLua::DelegateOnMonsterTriggerEnter;
    using DelegateOnWeaponTriggerEnter = delegates::DGS_NotificationToLua::DelegateOnWeaponTriggerEnter;
    using DelegateOnChangeToRoomCamera = delegates::DGS_NotificationToLua::DelegateOnChangeToRoomCamera;
    using DelegateOnChangeToBattleCamera = delegates::DGS_NotificationToLua::DelegateOnChangeToBattleCamera;

    static inline DelegateOnIsMousePointCollisionIndex IsMousePointCollisionIndexCallback;
    static inline DelegateOnIsMousePointBossIndex IsMousePointBossIndexCallback;
    static inline DelegateOnIsMousePointNormalIndex IsMousePointNormalIndexCallback;
    // DDS_NotificationToLua repeats this name and the next one. The slots are separate variables
    // with separately declared types, so a handler bound here is not reached through that hub.
    static inline DelegateOnMonsterTriggerEnter OnMonsterTriggerEnterCallback;
    static inline DelegateOnWeaponTriggerEnter OnWeaponTriggerEnterCallback;
    static inline DelegateOnChangeToRoomCamera OnChangeToRoomCamera;
    static inline DelegateOnChangeToBattleCamera OnChangeToBattleCamera;

    static void ResetForTests();
};

// Holds trigger slots only; OnEmptyTriggerEnterCallback has no counterpart in the DGS hub.
class DDS_NotificationToLua {
public:
    using DelegateOnMonsterTriggerEnter = delegates::DDS_NotificationToLua::DelegateOnMonsterTriggerEnter;
    using DelegateOnWeaponTriggerEnter = delegates::DDS_NotificationToLua::DelegateOnWeaponTriggerEnter;
    using DelegateOnEmptyTriggerEnter = delegates::DDS_NotificationToLua::DelegateOnEmptyTriggerEnter;

    static inline DelegateOnMonsterTriggerEnter OnMonsterTriggerEnterCallback;
    static inline DelegateOnWeaponTriggerEnter OnWeaponTriggerEnterCallback;
    static inline DelegateOnEmptyTriggerEnter OnEmptyTriggerEnterCallback;

    static void ResetForTests();
};

// Uses the shared System::Action family instead of delegate types of its own. A type's suffix
// spells its arguments in order: Action_string_int_float_float takes a string, an int and two
// floats, and plain Action takes none. Changing a field's type therefore changes what its raisers
// must pass.
class BY_NotificationToLua {
public:
    static inline hall::delegates::System::Action ButtonTPressEvent;
    static inline hall::delegates::System::Action ButtonYPressEvent;
    static inline hall::delegates::System::Action OnApplicationQuit;
    static inline hall::delegates::System::Action LowFpsEvent;
    static inline hall::delegates::System::Action_int FishInScreen;
    static inline hall::delegates::System::Action_int DestroyFishFromLuaTable;
    static inline hall::delegates::System::Action_int LockSelfFish;
    static inline hall::delegates::System::Action_int UnLockSelfFish;
    // Passes a bool after the int, unlike FishInScreen, which passes the int alone.
    static inline hall::delegates::System::Action_int_bool FishOutScreen;
    static inline hall::delegates::System::Action_string_bool DestroyBullet;
    static inline hall::delegates::System::Action_string_int_float_float OnBuletHitFish;
    static inline hall::delegates::System::Action_Engine_Transform OnTextureAllFixel;
    // The two ints follow the transform; OnTextureAllFixel passes only the transform.
    static inline hall::delegates::System::Action_Engine_Transform_int_int OnTextureDivideFixel;
    static inline hall::delegates::System::Action_string_Engine_Transform OnScrollValueChanged;
    static inline hall::delegates::System::Action AllOver;
    static inline hall::delegates::System::Action_string PlaySound;

    static void ResetForTests();
};

}  // namespace hall

namespace QMR {

// Lives outside namespace hall but builds on the same Action types as BY_NotificationToLua, hence
// the full qualification of each field's type.
class CallLuaFunc {
public:
    static inline hall::delegates::System::Action_string ButtonPress;
    // Carries no argument, whereas CircleRollFinish passes a string, so a handler shared by both
    // cannot rely on receiving one.
    static inline hall::delegates::System::Action RollFinish;
    static inline hall::delegates::System::Action FadeInCallBack;
    static inline hall::delegates::System::Action FadeOutCallBack;
    static inline hall::delegates::System::Action_string CircleRollFinish;
    static inline hall::delegates::System::Action_string PlayAudioEffect;
    static inline hall::delegates::System::Action_string PlayLoopAudioEffect;
    // The only audio slot of this hub with a float after its string.
    static inline hall::delegates::System::Action_string_float PlaySpeedUpAudioEffect;
    static inline hall::delegates::System::Action_string StopExtendAudioEffect;

    static void ResetForTests();
};

}  // namespace QMR
