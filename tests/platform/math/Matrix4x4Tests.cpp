/*
 * Checks 4x4 matrices against results obtained another way: a TRS matrix against the product of
 * its factors and against rotating vectors with the quaternion, and inverses by multiplying back.
 * Matrices act on column vectors, so the rightmost factor of a product applies first.
 */
#include "platform/math/Matrix4x4.h"

#include "MathTestHelpers.h"

namespace kx {
namespace {

using test::vecNear;

::testing::AssertionResult matNear(const Matrix4x4& a, const Matrix4x4& b, float tol = 1e-4f) {
    // Storage is column-major, so a reported element i is row i % 4, column i / 4. A tolerance of
    // 0 demands equal elements.
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(a.m[i] - b.m[i]) > tol) {
            return ::testing::AssertionFailure() << "element " << i << ": " << a.m[i] << " != " << b.m[i];
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(Matrix4x4, TrsIsTranslateRotateScaleOnColumnVectors) {
    const Vector3 t(1, -2, 3);
    const Quaternion r = Quaternion::euler(10, 20, 30);
    // The scale differs per axis so that swapping rotation and scale would change the result.
    const Vector3 s(2, 0.5f, 3);
    const Matrix4x4 m = Matrix4x4::trs(t, r, s);
    EXPECT_TRUE(matNear(m, Matrix4x4::translate(t) * Matrix4x4::rotate(r) * Matrix4x4::scale(s)));
    EXPECT_EQ(m(0, 3), 1); // column-major storage: translation in m[12..14]
    EXPECT_EQ(m.m[13], -2);
    EXPECT_TRUE(vecNear(m.getPosition(), t));
    const Vector3 p(0.3f, 4, -1);
    EXPECT_TRUE(vecNear(m.multiplyPoint3x4(p), r * Vector3::scale(s, p) + t));
    EXPECT_TRUE(vecNear(m.multiplyPoint(p), r * Vector3::scale(s, p) + t));
    // Directions ignore the translation, unlike the two point functions above.
    EXPECT_TRUE(vecNear(m.multiplyVector(p), r * Vector3::scale(s, p)));
    EXPECT_TRUE(matNear(m.transpose().transpose(), m));
    EXPECT_EQ(m.transpose()(3, 0), 1);
}

TEST(Matrix4x4, InverseOfTrs) {
    struct Case {
        Vector3 t, euler, s;
        float tol;
    };
    const Case cases[] = {
        {{1, -2, 3}, {10, 20, 30}, {2, 0.5f, 3}, 1e-5f},       {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 1e-6f},
        {{1e4f, 0, -1e4f}, {90, 0, 45}, {1, 1, 1}, 4e-3f},     // far away
        {{1, 1, 0}, {0, 0, 45}, {1e-3f, 1e-3f, 1e-3f}, 1e-2f}, // tiny: the inverse scales by 1000
        {{5, 5, 5}, {0, 180, 0}, {-1, 1, 1}, 1e-5f},           // mirrored
    };
    for (const Case& c : cases) {
        const Quaternion r = Quaternion::euler(c.euler);
        const Matrix4x4 m = Matrix4x4::trs(c.t, r, c.s);
        const Matrix4x4 inv = m.inverse();
        // The inverse of T * R * S undoes the factors in reverse order: S^-1 * R^-1 * T^-1.
        const Matrix4x4 expected = Matrix4x4::scale({1 / c.s.x, 1 / c.s.y, 1 / c.s.z}) *
                                   Matrix4x4::rotate(Quaternion::inverse(r)) * Matrix4x4::translate(-c.t);
        EXPECT_TRUE(matNear(inv, expected, c.tol)) << c.t.toString();
        const Vector3 p = c.t + Vector3(0.5f, -1, 2);
        EXPECT_TRUE(vecNear(inv.multiplyPoint3x4(m.multiplyPoint3x4(p)), p, c.tol)) << c.t.toString();
    }
    const Matrix4x4 m = Matrix4x4::trs({1, 2, 3}, Quaternion::euler(10, 20, 30), {2, 0.5f, 3});
    EXPECT_TRUE(matNear(m * m.inverse(), Matrix4x4::identity()));
}

TEST(Matrix4x4, InverseOfProjectionAndSingular) {
    // Relies on the default constructor giving the identity: only four elements are set, and the x
    // and y scale of 1 is 1 / tan(45 degrees).
    Matrix4x4 proj; // perspective, 90 degrees, near 0.1, far 100
    proj(2, 2) = -100.1f / 99.9f;
    proj(2, 3) = -20.0f / 99.9f;
    // Makes w equal to -z, so p gets w = 3 and multiplyPoint() has to divide by it.
    proj(3, 2) = -1;
    proj(3, 3) = 0;
    EXPECT_TRUE(matNear(proj * proj.inverse(), Matrix4x4::identity()));
    const Vector3 p(0.5f, -0.25f, -3);
    EXPECT_TRUE(vecNear(proj.inverse().multiplyPoint(proj.multiplyPoint(p)), p));

    // A zero scale on y flattens space, so no inverse exists; inverse() must then return exactly
    // the identity.
    const Matrix4x4 flat = Matrix4x4::trs({1, 2, 3}, Quaternion::euler(10, 20, 30), {1, 0, 1});
    EXPECT_TRUE(matNear(flat.inverse(), Matrix4x4::identity(), 0));
    Matrix4x4 zero;
    for (float& v : zero.m) {
        v = 0;
    }
    EXPECT_TRUE(matNear(zero.inverse(), Matrix4x4::identity(), 0));
}

} // namespace
} // namespace kx
