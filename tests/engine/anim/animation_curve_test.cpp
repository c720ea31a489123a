// Animation curves: Hermite segments between keys, exact values outside the key range.
#include "engine/anim/animation_curve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::AnimationCurve;

TEST(AnimationCurve, DefaultCurveIsASmoothStepClampedToItsEnds) {
    const auto c = AnimationCurve::Default01();
    for (float t : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) EXPECT_NEAR(c.Evaluate(t), 3 * t * t - 2 * t * t * t, 1e-6f) << t;
    EXPECT_EQ(c.Evaluate(-3), 0);
    EXPECT_EQ(c.Evaluate(1.0001f), 1);
    EXPECT_EQ(c.Evaluate(1e30f), 1);
    EXPECT_EQ(c.Evaluate(std::nanf("")), 0);  // not a number reads as the first key
}

TEST(AnimationCurve, TangentsShapeTheSegmentsAndKeysStayOrdered) {
    const auto line = AnimationCurve::Linear(0, 2, 4, 10);
    EXPECT_FLOAT_EQ(line.Evaluate(1), 4);
    EXPECT_FLOAT_EQ(line.Evaluate(3), 8);
    AnimationCurve c;
    EXPECT_EQ(c.Evaluate(5), 0);
    EXPECT_EQ(c.AddKey(2, 1), 0);
    EXPECT_EQ(c.AddKey(0, 5), 0);
    EXPECT_EQ(c.AddKey(1, 3), 1);
    EXPECT_EQ(c.AddKey(1, 9), -1);  // a second key at the same time is refused
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c.keys().front().value, 5);
    EXPECT_EQ(c.Evaluate(1), 3);
    EXPECT_EQ(c.Evaluate(0.5f), 4);  // flat tangents: half way between the values at the middle
    // An overshooting out-tangent takes the segment above its end value.
    const AnimationCurve over({{0, 0, 0, 4}, {1, 1, 0, 0}});
    EXPECT_GT(over.Evaluate(0.6f), 1);
}

}  // namespace
