/*
 * Checks keyed transform tracks on three levels: evaluating a single track between its keys,
 * adding a track to a clip, and applying a clip's tracks to objects. Tracks hold four-component
 * values for positions and rotations alike, with an interpolation mode that also decides how many
 * values belong to a key. The clip validates a track when it is added, and ClipPose then finds the
 * target by path and mixes the result with the object's current placement.
 */
#include "engine/animation/transform_track.h"

#include <gtest/gtest.h>

#include "engine/animation/animation_clip.h"
#include "engine/animation/clip_pose.h"
#include "engine/core/core.h"

namespace Kelvane::Engine {
namespace {

// Fills in the track without checking anything, so that tests can also build bad ones. Validation
// happens in AnimationClip::addTrack.
TransformTrack track(TrackTarget target, Interpolation mode, std::vector<float> times, std::vector<Vec4> values) {
    TransformTrack t;
    t.target = target;
    t.interpolation = mode;
    t.times = std::move(times);
    t.values = std::move(values);
    return t;
}

TEST(TransformTrack, StepLinearAndCubicSplineBetweenKeys) {
    // x goes 0 -> 4 between t = 1 and t = 3; the spline has flat tangents
    // (an ease in and out) except an out-tangent of 6 per second at the first key.
    auto step = track(TrackTarget::Translation, Interpolation::Step, {1, 3}, {Vec4(0), Vec4(4, 0, 0, 0)});
    auto linear = track(TrackTarget::Translation, Interpolation::Linear, {1, 3}, {Vec4(0), Vec4(4, 0, 0, 0)});
    // A spline stores three values for each key: in-tangent, value, out-tangent. The value of the
    // second key is therefore at index 4.
    auto flat = track(TrackTarget::Translation, Interpolation::CubicSpline, {1, 3},
                      {Vec4(0), Vec4(0), Vec4(0), Vec4(0), Vec4(4, 0, 0, 0), Vec4(0)});
    auto steep = flat;
    // Index 2 is the out-tangent of the first key, in units per second, so evaluation has to scale
    // it by the span of 2 s.
    steep.values[2] = Vec4(6, 0, 0, 0);
    struct Case {
        float time, step, linear, flat, steep;
    };
    // Hermite at s = 0.5 over a span of 2: 0.5 * 4 + 0.125 * 2 * 6 = 3.5.
    for (Case c : {Case{0, 0, 0, 0, 0}, Case{1.5f, 0, 1, 0.625f, 2.3125f}, Case{2, 0, 2, 2, 3.5f},
                   Case{2.999f, 0, 3.998f, 4, 4}, Case{3, 4, 4, 4, 4}, Case{9, 4, 4, 4, 4}}) {
        // At 1.5 s, s is 0.25. The flat spline gives 0.15625 * 4 = 0.625, and the steep one adds
        // 0.140625 * 2 * 6 = 1.6875, making 2.3125. Times before the first key or after the last
        // take that key's value.
        SCOPED_TRACE(c.time);
        EXPECT_NEAR(step.evaluate(c.time).x, c.step, 1e-3f);
        EXPECT_NEAR(linear.evaluate(c.time).x, c.linear, 1e-3f);
        EXPECT_NEAR(flat.evaluate(c.time).x, c.flat, 1e-3f);
        EXPECT_NEAR(steep.evaluate(c.time).x, c.steep, 1e-3f);
    }
}

TEST(TransformTrack, RotationsBlendSphericallyTheShortWay) {
    Quat a = glm::angleAxis(glm::radians(10.0f), Vec3(0, 1, 0));
    // A quaternion and its negative are the same rotation, but blending towards the negated one
    // unadjusted would take the long way round. The short way from 10 to 90 degrees passes 50 at
    // the middle.
    Quat b = -glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0));  // the same turn, other sign
    auto t = track(TrackTarget::Rotation, Interpolation::Linear, {0, 1}, {toVec4(a), toVec4(b)});
    Quat mid = toQuat(t.evaluate(0.5f));
    EXPECT_NEAR(glm::degrees(glm::angle(mid)), 50.0f, 1e-3f);
    // A plain linear mix would come out shorter than 1 between the keys, and a rotation has to
    // keep unit length.
    EXPECT_NEAR(glm::length(t.evaluate(0.3f)), 1.0f, 1e-5f);
}

TEST(TransformTrack, ClipRefusesTracksWithBadKeys) {
    struct Case {
        const char* what;
        TransformTrack track;
        const char* error;
    };
    std::vector<Case> cases = {
        {"no keys", track(TrackTarget::Scale, Interpolation::Linear, {}, {}), "at least one key"},
        {"falling times", track(TrackTarget::Scale, Interpolation::Linear, {1, 0}, {Vec4(1), Vec4(1)}),
         "never go down"},
        {"spline short of tangents", track(TrackTarget::Scale, Interpolation::CubicSpline, {0, 1}, {Vec4(1), Vec4(1)}),
         "2 keys need 6 values"},
        {"not finite", track(TrackTarget::Scale, Interpolation::Step, {0}, {Vec4(NAN)}), "finite"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationClip clip;
        std::string error;
        // A refused track must leave the clip as it was, with no track stored, and the error must
        // say why. The spline case has 2 keys, needs 2 * 3 = 6 values and brings only 2.
        EXPECT_FALSE(clip.addTrack(c.track, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_TRUE(clip.tracks().empty());
    }
}

TEST(TransformTrack, ClipPoseBlendsTracksIntoTheCurrentPlacement) {
    World world;
    GameObject& root = world.createObject("Root");
    GameObject& arm = world.createObject("Arm", &root.transform());
    AnimationClip clip;
    std::string error;
    TransformTrack slide = track(TrackTarget::Translation, Interpolation::Linear, {0, 2}, {Vec4(0), Vec4(2, 0, 0, 0)});
    // The path is relative to the object passed to apply(), so this moves Arm and not Root.
    slide.path = "Arm";
    ASSERT_TRUE(clip.addTrack(slide, error));
    EXPECT_FLOAT_EQ(clip.length(), 2);
    ClipPose pose;
    // Without a weight the clip's value replaces the placement completely: half way through the 2
    // s slide, x is 1.
    pose.apply(clip, root, 1);
    EXPECT_FLOAT_EQ(arm.transform().localPosition().x, 1);
    // Moves the arm by hand, so that the blend has to start from where the object is now and not
    // from the pose applied before: 3 + (2 - 3) * 0.25 = 2.75.
    arm.transform().setLocalPosition({3, 0, 0});
    pose.apply(clip, root, 2, 0.25f);  // a quarter of the way from 3 to 2
    EXPECT_FLOAT_EQ(arm.transform().localPosition().x, 2.75f);
}

}  // namespace
}  // namespace Kelvane::Engine
