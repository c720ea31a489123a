#pragma once
// The relay of the store's answers: Android answers become notifications of the application
// hub; iOS purchase results go to the script function registered here.
#include <string>

#include "binding/handles.h"

namespace hall {

class PayManagement {
public:
    static lua::Function mIOSPayResult;
    // Kept for the scripts; nothing in the host calls it.
    static lua::Function mPayCallback;

    // Raise OnGooglePlayPayCallback / OnGooglePlayConsumeCallback with the text, when assigned.
    static void OnPayResponse(const std::string& responseMsg);
    static void OnConsumeResponse(const std::string& responseMsg);

    static void SetIOSPayResult(lua::Function callback);
    // Calls mIOSPayResult with (res, state) while it is alive; otherwise the result is dropped.
    static void OnIOSPayResult(const std::string& res, const std::string& state);
    static void SetPayCallback(lua::Function callback);

    static void ResetForTests();
};

}  // namespace hall
