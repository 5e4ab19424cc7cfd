// 4 × 4 matrices as plain values, in the row-vector convention of the original renderer
// (a point is a row, transformed as p × M; left-handed view space, depth 0..1 after projection).
// The capture game composes its view, projection and cell-to-screen transforms with these.
#pragma once

#include <cmath>

namespace mat {

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// A zero vector stays zero.
inline Vec3 Normalize(Vec3 v) {
  const float n = std::sqrt(Dot(v, v));
  return n > 0 ? Vec3{v.x / n, v.y / n, v.z / n} : Vec3{};
}

struct Matrix {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

inline Matrix Identity() { return {}; }

// a × b: first a, then b.
inline Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
      r.m[i][j] = s;
    }
  }
  return r;
}
inline Matrix operator*(const Matrix& a, const Matrix& b) { return Multiply(a, b); }

inline Matrix Translation(float x, float y, float z) {
  Matrix r;
  r.m[3][0] = x;
  r.m[3][1] = y;
  r.m[3][2] = z;
  return r;
}

inline Matrix Scaling(float x, float y, float z) {
  Matrix r;
  r.m[0][0] = x;
  r.m[1][1] = y;
  r.m[2][2] = z;
  return r;
}

// Rotations by `radians`, clockwise when looking along the axis towards the origin.
inline Matrix RotationX(float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  Matrix r;
  r.m[1][1] = c;
  r.m[1][2] = s;
  r.m[2][1] = -s;
  r.m[2][2] = c;
  return r;
}

inline Matrix RotationY(float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  Matrix r;
  r.m[0][0] = c;
  r.m[0][2] = -s;
  r.m[2][0] = s;
  r.m[2][2] = c;
  return r;
}

inline Matrix RotationZ(float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  Matrix r;
  r.m[0][0] = c;
  r.m[0][1] = s;
  r.m[1][0] = -s;
  r.m[1][1] = c;
  return r;
}

// The view from `eye` towards `at` with `up` roughly upwards (left-handed).
inline Matrix LookAt(Vec3 eye, Vec3 at, Vec3 up) {
  const Vec3 z = Normalize(at - eye);
  const Vec3 x = Normalize(Cross(up, z));
  const Vec3 y = Cross(z, x);
  Matrix r;
  r.m[0][0] = x.x; r.m[0][1] = y.x; r.m[0][2] = z.x; r.m[0][3] = 0;
  r.m[1][0] = x.y; r.m[1][1] = y.y; r.m[1][2] = z.y; r.m[1][3] = 0;
  r.m[2][0] = x.z; r.m[2][1] = y.z; r.m[2][2] = z.z; r.m[2][3] = 0;
  r.m[3][0] = -Dot(x, eye); r.m[3][1] = -Dot(y, eye); r.m[3][2] = -Dot(z, eye); r.m[3][3] = 1;
  return r;
}

// Perspective with a vertical field of view; depth runs 0 at `zNear` to 1 at `zFar`.
inline Matrix Perspective(float fovY, float aspect, float zNear, float zFar) {
  const float yScale = 1.0f / std::tan(fovY / 2), xScale = yScale / aspect;
  Matrix r;
  r.m[0][0] = xScale;
  r.m[1][1] = yScale;
  r.m[2][2] = zFar / (zFar - zNear);
  r.m[2][3] = 1;
  r.m[3][2] = -zNear * zFar / (zFar - zNear);
  r.m[3][3] = 0;
  return r;
}

// Orthographic projection of a width × height box centred on the axis.
inline Matrix Orthographic(float width, float height, float zNear, float zFar) {
  Matrix r;
  r.m[0][0] = 2 / width;
  r.m[1][1] = 2 / height;
  r.m[2][2] = 1 / (zFar - zNear);
  r.m[3][2] = zNear / (zNear - zFar);
  return r;
}

// p × M with the result divided by w (a w of 0 leaves it undivided).
inline Vec3 TransformPoint(Vec3 p, const Matrix& t) {
  const float x = p.x * t.m[0][0] + p.y * t.m[1][0] + p.z * t.m[2][0] + t.m[3][0];
  const float y = p.x * t.m[0][1] + p.y * t.m[1][1] + p.z * t.m[2][1] + t.m[3][1];
  const float z = p.x * t.m[0][2] + p.y * t.m[1][2] + p.z * t.m[2][2] + t.m[3][2];
  const float w = p.x * t.m[0][3] + p.y * t.m[1][3] + p.z * t.m[2][3] + t.m[3][3];
  if (w == 0) return {x, y, z};
  return {x / w, y / w, z / w};
}

// A projected point (x, y in −1..1, y up) to a pixel of a width × height screen.
inline Vec3 ToScreen(Vec3 projected, float width, float height) {
  return {(projected.x + 1) * 0.5f * width, (1 - projected.y) * 0.5f * height, projected.z};
}

}  // namespace mat
