/*
 * Chains 4 × 4 transforms and applies them to points; a default-built matrix is the identity.
 */
#pragma once
// A 4 × 4 matrix in double precision, applied to column vectors.
#include <array>
#include <cstddef>

namespace velda {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

struct Matrix4 {
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    // The right-hand operand acts first: (A * B) applied to a point gives A applied to B's result.
    Matrix4 operator*(const Matrix4& o) const
    {
        Matrix4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                double s = 0;
                for (int k = 0; k < 4; ++k) s += m[i][k] * o.m[k][j];
                r.m[i][j] = s;
            }
        return r;
    }
    /// M·(x, y, z, 1).
    std::array<double, 4> apply(double x, double y, double z) const
    {
        // The fourth component stays undivided, so a perspective caller can test it before
        // dividing.
        std::array<double, 4> r{};
        for (int i = 0; i < 4; ++i) r[size_t(i)] = m[i][0] * x + m[i][1] * y + m[i][2] * z + m[i][3];
        return r;
    }
};

}  // namespace velda
