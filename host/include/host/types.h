// Basic value types of the host interface.
#pragma once
#include <cmath>
#include <cstdint>

namespace host {

using Int32 = std::int32_t;
using UInt32 = std::uint32_t;
using Int64 = std::int64_t;
using Float = double;
using UInt16 = std::uint16_t;

// Four-character codes: the first character in the highest byte.
constexpr Int32 FourCC(const char (&s)[5]) {
  // Each character is cast to unsigned char so a byte above 127 does not sign-extend, and the
  // shifts work in UInt32 so that a first character of 0x80 or more wraps into a negative Int32
  // instead of overflowing; FourCC("abcd") gives 0x61626364.
  return static_cast<Int32>((static_cast<UInt32>(static_cast<unsigned char>(s[0])) << 24) |
                            (static_cast<UInt32>(static_cast<unsigned char>(s[1])) << 16) |
                            (static_cast<UInt32>(static_cast<unsigned char>(s[2])) << 8) |
                            static_cast<UInt32>(static_cast<unsigned char>(s[3])));
}

struct Vector {
  Float x = 0.0, y = 0.0, z = 0.0;
  constexpr Vector() = default;
  constexpr Vector(Float xx, Float yy, Float zz) : x(xx), y(yy), z(zz) {}
  constexpr Vector operator+(const Vector& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector operator-(const Vector& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector operator-() const { return {-x, -y, -z}; }
  constexpr Vector operator*(Float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector operator/(Float s) const { return {x / s, y / s, z / s}; }
  constexpr bool operator==(const Vector& o) const { return x == o.x && y == o.y && z == o.z; }
  constexpr bool operator!=(const Vector& o) const { return !(*this == o); }
  Float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

constexpr Float Dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Follows the right-hand rule: Cross((1,0,0), (0,1,0)) gives (0,0,1).
constexpr Vector Cross(const Vector& a, const Vector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// An affine frame: offset and three axes (the columns of the linear part).
struct Matrix {
  Vector off;
  Vector v1{1, 0, 0}, v2{0, 1, 0}, v3{0, 0, 1};
  // p's coordinates weight the three axes and the offset is added; with unit axes and off (1,2,3),
  // (1,0,0) maps to (2,2,3).
  Vector operator*(const Vector& p) const { return off + v1 * p.x + v2 * p.y + v3 * p.z; }
  // The product applies m first and then this frame; m's offset is a point, so it also takes this
  // offset, while m's axes are directions and pass through the linear part only.
  Matrix operator*(const Matrix& m) const {
    Matrix r;
    r.off = *this * m.off;
    r.v1 = v1 * m.v1.x + v2 * m.v1.y + v3 * m.v1.z;
    r.v2 = v1 * m.v2.x + v2 * m.v2.y + v3 * m.v2.z;
    r.v3 = v1 * m.v3.x + v2 * m.v3.y + v3 * m.v3.z;
    return r;
  }
  // Exact comparison of every component, with no tolerance for rounding.
  bool operator==(const Matrix& o) const { return off == o.off && v1 == o.v1 && v2 == o.v2 && v3 == o.v3; }
};

// Document time as a fraction.
struct Time {
  // Kept as given and never reduced, so 1/2 and 2/4 compare unequal.
  Float num = 0.0;
  Float den = 1.0;
  bool operator==(const Time& o) const { return num == o.num && den == o.den; }
};

}  // namespace host
