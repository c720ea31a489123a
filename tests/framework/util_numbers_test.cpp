/*
 * Pins down the number, text, clock, random and address helpers of Util, mostly through tables of
 * input and expected result. The conversion tests fix rounding, accepted text and which exception
 * a bad value raises. Clock and random results can't be exact, so they are checked against ranges
 * and tolerances. The network test needs a resolver for "localhost" but accepts a machine that
 * reports no address of its own.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>

#include "framework/util.h"

using HallFramework::Util;
using HallFramework::UtilValue;

namespace {

TEST(UtilNumbers, Conversions) {
    struct IntCase {
        UtilValue in;
        std::int64_t want;
    };
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Text may have
    // spaces around it, and an empty value counts as 0.
    const IntCase ints[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {std::string(" 42 "), 42},
        {std::string("-7"), -7},
        {true, 1},
        {UtilValue{}, 0},
        {std::int64_t{12}, 12},
    };
    for (const auto& c : ints) {
        EXPECT_EQ(Util::Int(c.in), c.want);
        EXPECT_EQ(Util::Long(c.in), c.want);
    }
    EXPECT_THROW(Util::Int(std::string("1.5")), HallFramework::FormatError);
    EXPECT_THROW(Util::Int(std::string("abc")), HallFramework::FormatError);
    // 3e9 is above the 32-bit limit of 2147483647, so Int must throw while Long returns it whole.
    EXPECT_THROW(Util::Int(3e9), std::out_of_range);
    EXPECT_EQ(Util::Long(3e9), 3000000000LL);

    // Results have two decimals. Neither 1.005 nor 2.675 has an exact double, and both are stored
    // slightly low, so they go down to 1.00 and 2.67.
    EXPECT_FLOAT_EQ(Util::Float(1.005), 1.0f);
    EXPECT_FLOAT_EQ(Util::Float(2.675), 2.67f);
    EXPECT_FLOAT_EQ(Util::Float(std::string("3.14159")), 3.14f);
    EXPECT_EQ(Util::String(1.5), "1.5");
    EXPECT_EQ(Util::String(std::int64_t{-3}), "-3");
    EXPECT_EQ(Util::String(true), "True");
    EXPECT_EQ(Util::String(UtilValue{}), "");
}

TEST(UtilNumbers, MergeChipAndTimeFormat) {
    struct Case {
        std::int64_t value;
        std::string want;
    };
    // The switch to a unit follows the length of the number with its sign: 12345678 has eight
    // characters and is grouped, -12345678 has nine and becomes -12.35M. The largest row would be
    // 1234567.89T and is capped at 99999.99T.
    const Case chips[] = {
        {12345678, "12,345,678"},
        {123456789, "123.46M"},
        {-1234567, "-1,234,567"},
        {-12345678, "-12.35M"},
        {999, "999"},
        {1000, "1,000"},
        {123456789012LL, "123.46B"},
        {123456789012345LL, "123.46T"},
        {1234567890123456789LL, "99999.99T"},
        {0, "0"},
    };
    for (const auto& c : chips) EXPECT_EQ(Util::MergeChip(c.value), c.want) << c.value;

    // 90000 is 86400 + 3600 seconds, one day and one hour. A started hour counts in full, so 86401
    // also shows one hour, while text that is no number gives an empty string.
    EXPECT_EQ(Util::GetTimeFormat("90000"), "1天1小时");
    EXPECT_EQ(Util::GetTimeFormat("86400"), "1天0小时");
    EXPECT_EQ(Util::GetTimeFormat("86401"), "1天1小时");
    EXPECT_EQ(Util::GetTimeFormat("abc"), "");
    EXPECT_EQ(Util::GetTimeFormat(""), "");
}

TEST(UtilNumbers, RandomRangesAndClocks) {
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        int r = Util::Random(3, 6);
        ASSERT_GE(r, 3);
        ASSERT_LT(r, 6);
        // The upper bound is exclusive, so the draws are 3, 4 or 5; 2000 rounds make it
        // practically certain that an even spread hits 3.
        sawMin |= r == 3;
        float f = Util::RandomF(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawMin);
    // An empty range returns its lower bound instead of failing.
    EXPECT_EQ(Util::Random(5, 5), 5);

    auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    EXPECT_NEAR(static_cast<double>(Util::GetTime()), static_cast<double>(now), 1000);
    // The flag selects the unit: true gives seconds, false milliseconds.
    EXPECT_NEAR(static_cast<double>(Util::GetTimeStamp(true)), now / 1000.0, 2);
    EXPECT_NEAR(static_cast<double>(Util::GetTimeStamp(false)), static_cast<double>(now), 1000);
    EXPECT_GE(Util::Tick(), 0);
    EXPECT_LT(Util::Tick(), 10000);
}

TEST(UtilNetwork, AddressesAndUrls) {
    std::optional<HallFramework::IpAddress> addr;
    EXPECT_TRUE(Util::ParseIpFromHost("127.0.0.1", addr));
    ASSERT_TRUE(addr);
    EXPECT_EQ(addr->text, "127.0.0.1");
    EXPECT_TRUE(Util::ParseIpFromHost("::1", addr));
    EXPECT_EQ(addr->family, HallFramework::IpAddress::Family::InterNetworkV6);
    EXPECT_TRUE(Util::ParseIpFromHost("localhost", addr));
    // The .invalid domain is reserved and never resolves. addr still holds the localhost result
    // here, so the next check proves that a failed lookup clears it.
    EXPECT_FALSE(Util::ParseIpFromHost("no-such-host.invalid", addr));
    EXPECT_FALSE(addr);

    std::string ip = Util::GetIPAddress();
    if (!ip.empty()) {
        in_addr parsed{};
        EXPECT_EQ(inet_pton(AF_INET, ip.c_str(), &parsed), 1) << ip;
        EXPECT_FALSE(ip.starts_with("127.")) << ip;
    }

    struct Case {
        const char* url;
        bool ok;
    };
    const Case urls[] = {{"http://a.com/x", true}, {"HTTPS://a.com", true}, {"ftp://a.com", false},
                         {"http://", false},       {"a.com", false},        {"http://a b.com", false}};
    for (const auto& c : urls) EXPECT_EQ(Util::CheckHttpUrl(c.url), c.ok) << c.url;
}

}  // namespace
