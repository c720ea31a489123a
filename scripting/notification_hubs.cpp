/*
 * Empties the static callback slots of five hubs, so that handlers bound in one test are not still
 * there in the next. Each method lists its hub's fields by hand, so a field added in the header
 * needs a line here too, or its handler survives the reset.
 */
#include "scripting/notification_hubs.h"

namespace hall {

void TALMOREX_NotificationToLua::ResetForTests() {
    OnSupportScreenRotate = {};
    OnAdaptScreenListener = {};
    OnPause = {};
    OnResume = {};
    OnMenuBack = {};
    // Assigning an empty handle lets go of the script function this slot held; the lines around it
    // do the same for delegates.
    OnSocketMessage = lua::Function();
    OnGooglePlayPayCallback = {};
    OnGooglePlayConsumeCallback = {};
    OnInAppReviewCallBack = {};
    OnPickPhotoBack = {};
    OnPickPhotoBytesBack = {};
    OnKeyboardBecameVisible = {};
    OnKeyboardBecameHidden = {};
    OnPermissionCallback = {};
    OnCloudMessageReceived = {};
    OnDeepLinkReceived = {};
    OnPickIOSPhotoBack = {};
    OnAppStoreCommentResult = {};
    OnAgeRangeRequestCallback = {};
}

void DGS_NotificationToLua::ResetForTests() {
    IsMousePointCollisionIndexCallback = {};
    IsMousePointBossIndexCallback = {};
    IsMousePointNormalIndexCallback = {};
    OnMonsterTriggerEnterCallback = {};
    OnWeaponTriggerEnterCallback = {};
    OnChangeToRoomCamera = {};
    OnChangeToBattleCamera = {};
}

void DDS_NotificationToLua::ResetForTests() {
    // DGS_NotificationToLua has slots with this name and the next, but they are separate
    // variables: clearing one hub leaves the other's handlers bound.
    OnMonsterTriggerEnterCallback = {};
    OnWeaponTriggerEnterCallback = {};
    OnEmptyTriggerEnterCallback = {};
}

void BY_NotificationToLua::ResetForTests() {
    ButtonTPressEvent = {};
    ButtonYPressEvent = {};
    OnApplicationQuit = {};
    LowFpsEvent = {};
    FishInScreen = {};
    DestroyFishFromLuaTable = {};
    LockSelfFish = {};
    UnLockSelfFish = {};
    FishOutScreen = {};
    DestroyBullet = {};
    OnBuletHitFish = {};
    OnTextureAllFixel = {};
    OnTextureDivideFixel = {};
    OnScrollValueChanged = {};
    AllOver = {};
    PlaySound = {};
}

}  // namespace hall

namespace QMR {

void CallLuaFunc::ResetForTests() {
    ButtonPress = {};
    RollFinish = {};
    FadeInCallBack = {};
    FadeOutCallBack = {};
    CircleRollFinish = {};
    PlayAudioEffect = {};
    PlayLoopAudioEffect = {};
    PlaySpeedUpAudioEffect = {};
    StopExtendAudioEffect = {};
}

}  // namespace QMR
