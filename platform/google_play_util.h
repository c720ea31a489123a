#pragma once
// The scripts' store requests. They reach the activity only when the engine reports the Android
// platform; elsewhere a purchase answers 999 and nothing is called or logged.
#include <cstdint>
#include <string>

namespace hall {

class GooglePlayUtil {
public:
    static constexpr std::int32_t kNotOnAndroid = 999;

    static std::int32_t RequestPay(const std::string& order, const std::string& sku);
    static void RequestQuery(const std::string& productList);
    static void RequestConsume(const std::string& sku);
};

}  // namespace hall
