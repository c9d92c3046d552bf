#pragma once
// Row-major 4x4 float matrix, row-vector convention: a point is the row (x, y, z, 1) times
// the matrix, so the translation sits in the fourth row and a product a x b applies a first.
// The operations report nothing: a singular matrix inverts to non-finite values.
#include "Vellamorph-Core/Core/Math/Vector3.h"

namespace Vellamorph::Core {

class Matrix44 {
public:
    // The identity.
    Matrix44();
    Matrix44(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
             float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33);

    void SetIdentity();

    // out = this x right; out must be neither this nor right.
    Matrix44& Multiply(Matrix44& out, const Matrix44& right) const;
    // this = this x b, row by row; b may be this.
    Matrix44& MultiplyInPlace(const Matrix44& b);

    // Full inverse by cofactors, or with affine set the inverse of the upper 3x3 with the
    // translation row following it and the last column copied. determinant, when given,
    // replaces the computed one.
    static Matrix44& Invert(Matrix44& out, const Matrix44& m, bool affine = false,
                            const float* determinant = nullptr);

    // out = (x, y, z, 1) x m without a division by w; out may be point.
    static Vector3& TransformPoint(Vector3& out, const Vector3& point, const Matrix44& m);
    // out = (x, y, z) x the upper 3x3 of m: a direction, so the translation is left out; out
    // may be vector.
    static Vector3& TransformVector(Vector3& out, const Vector3& vector, const Matrix44& m);

    float* operator[](int row) { return m[row]; }
    const float* operator[](int row) const { return m[row]; }
    bool operator==(const Matrix44& other) const;

    float m[4][4];
};

} // namespace Vellamorph::Core
