/*
 * Tests Quaternion mostly by what a rotation does to vectors, because q and -q are the same
 * rotation with different components. Tables of worked results fix the Euler order, the turning
 * direction, the behaviour at the pitch poles and the results for zero, parallel or opposite
 * input. Loops over grids of angles then check that conversions to Euler angles or to forward and
 * up vectors, and back, keep the rotation.
 */
#include "platform/math/Quaternion.h"

#include "MathTestHelpers.h"

#include <cmath>

namespace kx {
namespace {

using test::angleNear;
using test::rotNear;
using test::vecNear;

// Short axis names for the tables below. The frame is left-handed in use: the cross product of U
// and F is R.
const Vector3 F = Vector3::forward(), B = Vector3::back(), U = Vector3::up(), D = Vector3::down(),
              R = Vector3::right(), L = Vector3::left();

// Where forward, up and right go, derived by hand from "z (roll) first, then x (pitch), then y (yaw)".
TEST(Quaternion, EulerCompositionOrderAndHandedness) {
    // Sine and cosine of 30 degrees, for the row with a pitch of 30: forward goes to (0, -0.5,
    // 0.866).
    const float s = 0.5f, c = std::sqrt(0.75f);
    struct Case {
        Vector3 euler, forward, up, right;
    };
    const Case cases[] = {
        {{0, 0, 0}, F, U, R},
        {{0, 90, 0}, R, U, B}, // left-hand rule about +y: forward -> right
        {{90, 0, 0}, D, F, R}, // positive pitch tips forward down
        {{0, 0, 90}, F, L, U}, // positive roll: right -> up
        {{30, 0, 0}, {0, -s, c}, {0, c, s}, R},
        {{0, 90, 90}, R, F, U},   // roll: up -> left, right -> up; yaw: left -> forward
        {{0, -90, -90}, L, F, D}, // roll: up -> right, right -> down; yaw: right -> forward
        {{90, 0, 90}, D, L, F},   // roll: right -> up; pitch: up -> forward
        {{90, 90, 0}, D, R, B},   // pitch: up -> forward; yaw: forward -> right, right -> back
        {{-90, 0, 0}, U, B, R},
    };
    for (const Case& k : cases) {
        const Quaternion q = Quaternion::euler(k.euler);
        EXPECT_TRUE(vecNear(q * F, k.forward)) << k.euler.toString();
        EXPECT_TRUE(vecNear(q * U, k.up)) << k.euler.toString();
        EXPECT_TRUE(vecNear(q * R, k.right)) << k.euler.toString();
    }
    EXPECT_TRUE(vecNear(Quaternion::angleAxis(90, U) * F, R));
    // Three different angles make the order visible. The rightmost factor applies first: roll 40
    // about F, then pitch 20 about R, then yaw 30 about U.
    const Quaternion q = Quaternion::euler(20, 30, 40);
    EXPECT_TRUE(rotNear(q, Quaternion::angleAxis(30, U) * Quaternion::angleAxis(20, R) *
                               Quaternion::angleAxis(40, F)));
    const Vector3 v(0.3f, -2, 1);
    EXPECT_TRUE(vecNear((q * Quaternion::euler(0, 90, 0)) * v,
                        q * (Quaternion::euler(0, 90, 0) * v))); // apply b, then a
}

TEST(Quaternion, EulerWrapsAnyAngle) {
    struct Case {
        Vector3 in, same;
    };
    // Whole turns drop out: -370 + 720 = 350, 725 - 720 = 5, -450 + 720 = 270 and 10000 - 27 * 360
    // = 280.
    const Case cases[] = {
        {{-30, 0, 0}, {330, 0, 0}},
        {{400, -370, 725}, {40, 350, 5}},
        {{0, 720, 0}, {0, 0, 0}},
        {{-450, 1e4f, -1e-3f}, {270, 280, 359.999f}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(rotNear(Quaternion::euler(c.in), Quaternion::euler(c.same))) << c.in.toString();
    }
    EXPECT_TRUE(rotNear(Quaternion::angleAxis(450, U), Quaternion::angleAxis(90, U)));
    // The length of the axis does not matter, and a negative angle equals the positive one about
    // the opposite axis.
    EXPECT_TRUE(rotNear(Quaternion::angleAxis(-90, U * 3), Quaternion::angleAxis(90, D)));
}

TEST(Quaternion, EulerAnglesReadBack) {
    struct Case {
        Vector3 in, out;
    };
    // A pitch of 100 reads back as 180 - 100 = 80, with yaw 30 + 180 = 210 and roll 20 + 180 =
    // 200. At the poles yaw and roll turn about the same line, so only one combination remains:
    // yaw - roll at 90 (0 - 30 gives 330) and yaw + roll at 270 (10 + 10 gives 20).
    const Case cases[] =
        {
            {{30, 40, 50}, {30, 40, 50}},     {{-30, 0, 0}, {330, 0, 0}},
            {{0, -90, 0}, {0, 270, 0}},       {{0, 0, -45}, {0, 0, 315}},
            {{100, 0, 0}, {80, 180, 180}}, // pitch beyond 90: yaw and roll turn by 180
            {{100, 30, 20}, {80, 210, 200}},  {{-100, 30, 20}, {280, 210, 200}},
            {{400, -370, 725}, {40, 350, 5}}, {{90, 30, 0}, {90, 30, 0}}, // poles: roll 0, the turn in yaw
            {{90, 0, 30}, {90, 330, 0}},      {{-90, 0, 30}, {270, 30, 0}},
            {{270, 10, 10}, {270, 20, 0}},
        };
    for (const Case& c : cases) {
        const Vector3 e = Quaternion::euler(c.in).eulerAngles();
        // Compared modulo 360, so a reading just below 360 passes for 0; the range itself is
        // tested by inEulerRange in the grid test.
        EXPECT_TRUE(angleNear(e.x, c.out.x) && angleNear(e.y, c.out.y) && angleNear(e.z, c.out.z))
            << c.in.toString() << " read " << e.toString();
    }
}

::testing::AssertionResult inEulerRange(const Vector3& e) {
    // Each angle lies in [0, 360), and pitch is further limited to 90 at most or 270 at least,
    // since steeper pitches are expressed through yaw and roll. NaN fails every comparison and so
    // is reported as out of range.
    const bool ok =
        e.x >= 0 && e.x < 360 && e.y >= 0 && e.y < 360 && e.z >= 0 && e.z < 360 && (e.x <= 90 || e.x >= 270);
    if (ok) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << e.x << ", " << e.y << ", " << e.z << ") out of range";
}

TEST(Quaternion, EulerAnglesRoundTripOverGrid) {
    // With the turns below this gives 15 * 10 * 10 = 1500 rotations. Values just beside 0, 90, 180
    // and 360 test the switch to the pole case and the wrap to below 360.
    const float pitches[] = {-180, -135,   -90, -89.99f, -45, -1e-4f, 0,  1e-4f,
                             30,   89.99f, 90,  90.01f,  135, 270,    400};
    const float turns[] = {-1e-4f, 0, 1e-4f, 45, 90, 179.99f, 180, 225, 359.9999f, -200};
    for (const float x : pitches) {
        for (const float y : turns) {
            for (const float z : turns) {
                const Quaternion q = Quaternion::euler(x, y, z);
                const Vector3 e = q.eulerAngles();
                EXPECT_TRUE(inEulerRange(e)) << x << " " << y << " " << z;
                // The angles read back may differ from x, y, z, so the rotations are compared
                // instead, with half the usual tolerance.
                EXPECT_TRUE(rotNear(Quaternion::euler(e), q, 5e-5f)) << x << " " << y << " " << z;
                EXPECT_EQ(Quaternion::euler(e), q);
            }
        }
    }
}

TEST(Quaternion, LookRotationTable) {
    const float s = std::sqrt(0.5f);
    struct Case {
        Vector3 forward, up, expectedUp;
    };
    // The expected up is the given one with its part along forward removed, then normalised. For
    // forward (1, 1, 0) and up (0, 1, 0) that leaves (-0.5, 0.5, 0), which becomes (-s, s, 0).
    const Case cases[] = {
        {F, U, U},
        {R, U, U},
        {L, U, U},
        {B, U, U},
        {{1, 1, 0}, U, {-s, s, 0}},
        {{3, 0, 4}, U, U},
        {{0, 0, 5}, U * 7, U}, // lengths do not matter
        {F, R, R},
        {F, {1, 1, 0}, {s, s, 0}}, // up not perpendicular to forward
        {U, U, B},                 // parallel: fromToRotation(forward, up)
        {D, U, F},                 // parallel: fromToRotation(forward, down)
        {{0, 1, 1e-6f}, U, B},     // nearly parallel
        {F, Vector3::zero(), U},   // zero up: fromToRotation(forward, forward)
        {Vector3::zero(), R, U},   // zero forward: identity
        {{1e-6f, 0, 0}, U, U},     // below the normalise cut-off: identity
    };
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::lookRotation(c.forward, c.up);
        // normalized() returns zero for a forward that is too short; the rotation is then the
        // identity, so F is expected to stay where it is.
        const Vector3 f = c.forward.normalized().exactlyEquals(Vector3::zero()) ? F : c.forward.normalized();
        EXPECT_TRUE(q.isFinite());
        EXPECT_NEAR(Quaternion::dot(q, q), 1, 1e-5f);
        EXPECT_TRUE(vecNear(q * F, f)) << c.forward.toString() << " " << c.up.toString();
        EXPECT_TRUE(vecNear(q * U, c.expectedUp)) << c.forward.toString() << " " << c.up.toString();
        // With forward and up fixed, right must be their cross product, which rules out a mirrored
        // or skewed result.
        EXPECT_TRUE(vecNear(q * R, Vector3::cross(c.expectedUp, f)));
    }
    EXPECT_TRUE(rotNear(Quaternion::lookRotation(R), Quaternion::euler(0, 90, 0)));
    // Looking down and forward equally is a positive pitch of 45.
    EXPECT_TRUE(rotNear(Quaternion::lookRotation({0, -1, 1}), Quaternion::euler(45, 0, 0)));
}

TEST(Quaternion, LookRotationMatchesEuler) {
    for (float x = -80; x <= 80; x += 40) {
        for (float y = 0; y < 360; y += 60) {
            for (float z = 0; z < 360; z += 90) {
                // Forward and up taken from a known rotation are already perpendicular, so
                // lookRotation() must rebuild all of it, roll included.
                const Quaternion q = Quaternion::euler(x, y, z);
                EXPECT_TRUE(rotNear(Quaternion::lookRotation(q * F, q * U), q)) << x << " " << y << " " << z;
            }
        }
    }
}

TEST(Quaternion, AngleAxisAndFromToRotation) {
    // Axes this short have no usable direction, up to and including a length of 1e-5f, and must
    // give no rotation, not NaN.
    for (const Vector3& axis : {Vector3::zero(), Vector3(1e-6f, 0, 0), Vector3(0, 1e-5f, 0)}) {
        const Quaternion q = Quaternion::angleAxis(90, axis);
        EXPECT_TRUE(q.isFinite());
        EXPECT_TRUE(rotNear(q, Quaternion::identity()));
    }
    struct Case {
        // Mapping from onto to leaves the twist about the result open; the probe vector and its
        // image fix the one rotation expected.
        Vector3 from, to, probe, probeTo;
    };
    const Case cases[] = {
        {F, R, U, U},
        {F, {0, 2, 2}, R, R},
        {F, B, U, U}, // opposite: 180 about cross(forward, right) = up
        {U, D, R, L}, // opposite: 180 about cross(up, right) = back
        {R, L, U, D}, // along x: 180 about cross(right, up) = forward
        {{1, 2, 3}, {-2, 0.5f, 1}, {-2, 0.5f, 1}, {-2, 0.5f, 1}}, // probe checked for a unit result only
        {Vector3::zero(), R, U, U},
        {R, R * 5, U, U},
    };
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::fromToRotation(c.from, c.to);
        EXPECT_TRUE(q.isFinite());
        // A zero from has no direction to check; its row relies on the probe, which must stay
        // unmoved.
        if (!c.from.normalized().exactlyEquals(Vector3::zero())) {
            EXPECT_TRUE(vecNear(q * c.from.normalized(), c.to.normalized()))
                << c.from.toString() << c.to.toString();
        }
        if (!(c.probe == c.to)) {
            EXPECT_TRUE(vecNear(q * c.probe, c.probeTo)) << c.from.toString() << c.to.toString();
        }
    }
    // The offset of 1e-7 is lost in float when the length is computed, so the dot product with F
    // is -1 just as for an exact opposite, though the vectors are not quite opposite.
    const Vector3 nearlyBack(1e-7f, 0, -1);
    EXPECT_TRUE(vecNear(Quaternion::fromToRotation(F, nearlyBack) * F, nearlyBack.normalized()));
}

TEST(Quaternion, LerpAndSlerpClampAndTakeTheShortestArc) {
    const Quaternion a = Quaternion::euler(0, 10, 0);
    const Quaternion b = Quaternion::euler(0, 100, 0);
    // Same rotation as b with the sign flipped. Interpolating towards it without correcting the
    // sign would go the long way round.
    const Quaternion negB(-b.x, -b.y, -b.z, -b.w);
    const Quaternion halfway = Quaternion::euler(0, 55, 0);
    // Both functions share one signature, so their addresses fit in one list and every check runs
    // for each.
    for (auto* f : {&Quaternion::slerp, &Quaternion::lerp}) {
        EXPECT_TRUE(rotNear(f(a, b, -1), a));
        EXPECT_TRUE(rotNear(f(a, b, 2), b));
        EXPECT_TRUE(rotNear(f(a, negB, 0.5f), halfway));
        EXPECT_TRUE(rotNear(f(a, b, 0.5f), halfway));
        // An input three times too long must still give a unit result.
        const Quaternion scaled(b.x * 3, b.y * 3, b.z * 3, b.w * 3);
        const Quaternion r = f(a, scaled, 0.3f);
        EXPECT_NEAR(Quaternion::dot(r, r), 1, 1e-5f);
    }
    // 10 + 0.25 * 90 = 32.5. Only slerp is checked here, since lerp turns at an uneven rate and
    // agrees with it at the ends and halfway.
    EXPECT_TRUE(rotNear(Quaternion::slerp(a, b, 0.25f), Quaternion::euler(0, 32.5f, 0)));
    // Without clamping, t = 2 goes on past b: 10 + 2 * 90 = 190.
    EXPECT_TRUE(rotNear(Quaternion::slerpUnclamped(a, b, 2), Quaternion::euler(0, 190, 0)));
    // Only 0.01 degrees apart: the sine that plain slerp divides by is close to zero here.
    EXPECT_TRUE(rotNear(Quaternion::slerp(a, Quaternion::euler(0, 10.01f, 0), 0.5f),
                        Quaternion::euler(0, 10.005f, 0)));
}

TEST(Quaternion, AngleRotateTowardsAndEquality) {
    const Quaternion a = Quaternion::euler(0, 90, 0);
    const Quaternion negA(-a.x, -a.y, -a.z, -a.w);
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), a), 90, 0.01f);
    // 270 degrees one way is 90 the other, and the smaller angle is reported.
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::euler(0, 270, 0)), 90, 0.01f);
    EXPECT_EQ(Quaternion::angle(a, a), 0);
    EXPECT_EQ(Quaternion::angle(a, negA), 0);
    EXPECT_EQ(a, negA);
    EXPECT_NE(a, Quaternion::identity());

    const Quaternion turned = Quaternion::rotateTowards(Quaternion::identity(), a, 30);
    EXPECT_TRUE(rotNear(turned, Quaternion::euler(0, 30, 0)));
    // A step of 100 is more than the 90 degrees available, so it must stop at the target.
    EXPECT_TRUE(rotNear(Quaternion::rotateTowards(Quaternion::identity(), a, 100), a));
    // The negated target must not change the way taken.
    EXPECT_TRUE(
        rotNear(Quaternion::rotateTowards(Quaternion::identity(), negA, 30), Quaternion::euler(0, 30, 0)));
    // No angle is left to turn, so the step must have no effect.
    EXPECT_TRUE(rotNear(Quaternion::rotateTowards(a, a, 5), a));

    const Quaternion q = Quaternion::euler(10, 20, 30);
    EXPECT_TRUE(rotNear(q * Quaternion::inverse(q), Quaternion::identity()));
    float deg = 0;
    Vector3 axis;
    // The angle reads back as positive, so -60 about up becomes 60 about down.
    Quaternion::angleAxis(-60, U).toAngleAxis(deg, axis);
    EXPECT_NEAR(deg, 60, 1e-3f);
    EXPECT_TRUE(vecNear(axis, D));
    // Without a turn there is no definite axis; it only has to be finite.
    Quaternion::identity().toAngleAxis(deg, axis);
    EXPECT_EQ(deg, 0);
    EXPECT_TRUE(axis.isFinite());
    EXPECT_EQ(Quaternion::identity().toString(), "(0.00, 0.00, 0.00, 1.00)");
}

} // namespace
} // namespace kx
