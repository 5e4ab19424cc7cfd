// Matrices: the view, projections, rotations and their composition map known points where the
// renderer's convention puts them.
#include <gtest/gtest.h>

#include <numbers>

#include "core/matrix.h"

namespace {

// Compares each component within 1e-4 and labels a failure with the case name.
void ExpectNear(mat::Vec3 got, mat::Vec3 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

TEST(Matrix, PointsLandWhereTheConventionPutsThem) {
  // Half of pi radians, a quarter turn.
  const float quarter = std::numbers::pi_v<float> / 2;
  // Eye at z = -5 looking at the origin, so the origin lies 5 units ahead along view-space z.
  const mat::Matrix view = mat::LookAt({0, 0, -5}, {0, 0, 0}, {0, 1, 0});
  const mat::Matrix persp = mat::Perspective(quarter, 4.0f / 3.0f, 1, 100);
  struct Case {
    const char* name;
    mat::Matrix m;
    mat::Vec3 in, out;
  };
  // From the eye at x = 5, world +z becomes view +x. At depth 10 with a quarter-turn field of
  // view, y = 10 is the top edge, giving 1. Its depth is 100/99 - 100/(99·10). Orthographic maps
  // (400, -300) to the corner and depth 5 of 0..10 to 0.5. Scale then translate gives 10·2-1 = 19.
  const Case cases[] = {
      {"identity", mat::Identity(), {1, 2, 3}, {1, 2, 3}},
      {"translation", mat::Translation(1, -2, 3), {1, 1, 1}, {2, -1, 4}},
      {"rotation about z turns x into y", mat::RotationZ(quarter), {1, 0, 0}, {0, 1, 0}},
      {"rotation about x turns y into z", mat::RotationX(quarter), {0, 1, 0}, {0, 0, 1}},
      {"rotation about y turns z into x", mat::RotationY(quarter), {0, 0, 1}, {1, 0, 0}},
      {"look-at: the eye's target lies ahead", view, {0, 0, 0}, {0, 0, 5}},
      {"look-at from the side", mat::LookAt({5, 0, 0}, {0, 0, 0}, {0, 1, 0}), {0, 0, 1}, {1, 0, 5}},
      {"perspective: near plane depth 0", persp, {0, 0, 1}, {0, 0, 0}},
      {"perspective: far plane depth 1", persp, {0, 0, 100}, {0, 0, 1}},
      {"perspective: the fov edge", persp, {0, 10, 10}, {0, 1, 1.0f * 100 / 99 - 100.0f / 99 / 10}},
      {"orthographic", mat::Orthographic(800, 600, 0, 10), {400, -300, 5}, {1, -1, 0.5f}},
      {"scale then translate", mat::Scaling(2, 2, 1) * mat::Translation(-1, -1, 0), {10, 20, 0}, {19, 39, 0}},
  };
  for (const Case& c : cases) ExpectNear(mat::TransformPoint(c.in, c.m), c.out, c.name);
}

TEST(Matrix, CompositionIsAssociativeAndOrdered) {
  const mat::Matrix a = mat::RotationZ(0.3f), b = mat::Translation(4, 0, 0), c = mat::Scaling(2, 3, 1);
  const mat::Vec3 p{1, 2, 3};
  ExpectNear(mat::TransformPoint(p, (a * b) * c), mat::TransformPoint(p, a * (b * c)), "associative");
  // a * b applies a first, then b.
  ExpectNear(mat::TransformPoint(p, a * b), mat::TransformPoint(mat::TransformPoint(p, a), b), "a first, then b");
  // Rotate-then-move differs from move-then-rotate.
  const mat::Vec3 ab = mat::TransformPoint(p, a * b), ba = mat::TransformPoint(p, b * a);
  // The 0.1 gap shows rotating then moving differs from moving then rotating.
  EXPECT_GT(std::abs(ab.x - ba.x) + std::abs(ab.y - ba.y), 0.1f);
  // Projected centre and corners reach the screen's pixels.
  ExpectNear(mat::ToScreen({0, 0, 0.5f}, 800, 600), {400, 300, 0.5f}, "centre");
  // ToScreen maps x from -1..1 onto 0..800 and y from +1..-1 onto 0..600, leaving depth unchanged.
  ExpectNear(mat::ToScreen({-1, 1, 0}, 800, 600), {0, 0, 0}, "top-left");
  // A degenerate look-at keeps finite numbers.
  const mat::Vec3 q = mat::TransformPoint({1, 1, 1}, mat::LookAt({0, 0, 0}, {0, 0, 0}, {0, 1, 0}));
  EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
}

}  // namespace
