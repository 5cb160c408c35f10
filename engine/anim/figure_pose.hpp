#pragma once
#include <string>

// The joint angles of a walking person, worked out from how fast she goes,
// how far she has walked and what she is doing. Pure arithmetic, so tests
// can check a pose without a scene. Angles are in degrees; index 0 is the
// left side, 1 the right.
namespace ph {

// walk to attack are what the teacher does at play; the rest are the acts
// of the intros, the endings and the capture. The acts with an end (sit,
// pickup, fall) are taken up as `progress` goes from 0 to 1; startled,
// angry and slump hold, moving with `time`.
enum class FigureMotion {
  idle,
  walk,
  search,
  attack,
  sit,       // down onto a seat, hands on the knees
  pickup,    // bends down to reach the floor and straightens again
  startled,  // leans back, hands up, one foot back
  angry,     // leans in, fists shaking
  fall,      // arms thrown up, legs off the ground (the body is tipped by others)
  slump,     // held up by the arms, head hanging (a captured boy)
};

// The motion of that name; `known` is false for a name of none.
FigureMotion figure_motion_named(const std::string& name, bool* known = nullptr);

struct FigureInput {
  FigureMotion motion = FigureMotion::walk;  // walk: idle, walk or run by speed
  float speed = 0;                           // metres a second over the ground
  float stride = 0;    // the walking phase in radians: a full turn is two steps
  float time = 0;      // seconds, for the motions that do not walk
  float look = 0;      // degrees the head turns to see something (+: to her right, +X)
  float progress = 1;  // share of an act with an end that is done, 0 to 1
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
  float back = 0;              // metres the hips go back: a sit leaves the feet where she stood
};

// Speeds at which the walk is full and the run is full.
inline constexpr float kFigureWalkSpeed = 1.6f;
inline constexpr float kFigureRunSpeed = 3.3f;

FigurePose figure_pose(const FigureInput& in);

// The legs of a 1.75 m figure: hip joint over the floor standing, thigh
// (hip to knee) and knee to sole.
inline constexpr float kFigureHipHeight = 0.9f;
inline constexpr float kFigureThigh = 0.43f;
inline constexpr float kFigureShin = 0.475f;

// Where a foot is, forwards of the hip (metres), for legs of these lengths.
float foot_forward(const FigurePose& pose, int side, float thigh, float shin);
// How far a sole is below the hip joint, for legs of these lengths.
float foot_drop(const FigurePose& pose, int side, float thigh, float shin);

}  // namespace ph
