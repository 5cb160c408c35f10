#pragma once
// The joint angles of a walking person, worked out from how fast she goes,
// how far she has walked and what she is doing. Pure arithmetic, so tests
// can check a pose without a scene. Angles are in degrees; index 0 is the
// left side, 1 the right.
namespace ph {

enum class FigureMotion { idle, walk, search, attack };

struct FigureInput {
  FigureMotion motion = FigureMotion::walk;  // walk: idle, walk or run by speed
  float speed = 0;                           // metres a second over the ground
  float stride = 0;  // the walking phase in radians: a full turn is two steps
  float time = 0;    // seconds, for the motions that do not walk
  float look = 0;    // degrees the head turns to see something (+: to her right, +X)
};

struct FigurePose {
  float hip[2] = {0, 0};       // + swings the leg forwards
  float knee[2] = {0, 0};      // + bends the shin back
  float shoulder[2] = {0, 0};  // + swings the arm forwards
  float elbow[2] = {0, 0};     // + bends the forearm forwards
  float head_yaw = 0;          // + turns to her right
  float head_pitch = 0;        // + looks down
  float lean = 0;              // + bends the body forwards
  float bob = 0;               // metres the hips rise
};

// Speeds at which the walk is full and the run is full.
inline constexpr float kFigureWalkSpeed = 1.6f;
inline constexpr float kFigureRunSpeed = 3.3f;

FigurePose figure_pose(const FigureInput& in);

// Where a foot is, forwards of the hip (metres), for legs of these lengths.
float foot_forward(const FigurePose& pose, int side, float thigh, float shin);

}  // namespace ph
