// Keeping out of the teacher's way with what a player has: her marker on the
// mini-map, the HUD's word for how aware she is, and her steps. Near her the
// bot sneaks; when she grows suspicious it backs away, silently; when she
// chases it runs for the far side of the house and then takes up its step
// again.
#include <array>

#include "app/autoplay_bot.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/ui/text_label.hpp"
#include "game/characters/teacher_ai.hpp"

namespace ph::app {
namespace {
constexpr float kSneakWithin = 7.5f;   // metres: beyond her hearing, with room to spare
constexpr double kHideFor = 4.0;       // seconds to stay hidden once there
constexpr double kFleeLongest = 12.0;  // seconds of running before giving the step another go
}  // namespace

std::optional<Vec3> Autoplay::Bot::teacher_marker() {
  // Her marker shows while the mini-map does.
  if (!active(scene(), "Gameplay1minmap")) return std::nullopt;
  auto* t = scene().find_component<TeacherAI>();
  if (!t || !t->object().active_in_scene()) return std::nullopt;
  return t->object().position();
}

bool Autoplay::Bot::hidden_from(Vec3 her, Vec3 spot) {
  Vec3 eye = her + Vec3{0, 1.6f, 0}, aim = spot + Vec3{0, 1.0f, 0};
  Vec3 d = aim - eye;
  float len = length(d);
  if (len < 0.5f) return false;
  auto hit = PhysicsWorld::of(scene()).raycast_static({eye, d / len}, len);
  return hit.has_value();
}

std::string Autoplay::Bot::teacher_word() {
  SceneObject* o = scene().find("teacherstate label");
  auto* label = o && o->active_in_scene() ? o->get<TextLabel>() : nullptr;
  return label ? label->text : std::string("calm");
}

bool Autoplay::Bot::evade() {
  if (settings_.freeze_teacher || play_started_ < 0) return false;
  if (phase_ == Phase::ending || phase_ == Phase::over || phase_ == Phase::start ||
      phase_ == Phase::intro)
    return false;
  engine_.input().set_sneak(false);
  std::optional<Vec3> her = teacher_marker();
  if (!her) return false;
  Vec3 at = feet();
  bool same_floor = std::fabs(her->y - at.y) < 2.0f;
  float d = flat_distance(*her, at);
  std::string word = teacher_word();
  bool chased = word == "chasing" && same_floor;

  if (fleeing_) {
    bool there = walk_on();
    if (there && hidden_since_ < 0) hidden_since_ = now();
    bool rested = hidden_since_ >= 0 && now() - hidden_since_ > kHideFor && !chased;
    if (rested || now() - flee_started_ > kFleeLongest) {
      fleeing_ = false;
      log_debug("autoplay: back to the step after hiding");
      enter(Phase::choose);
      step_started_ = now();
      return false;
    }
    engine_.input().set_sneak(!chased && d < kSneakWithin);
    return true;
  }
  // She looks this way with nothing between: a player sees her face.
  Vec3 her_fwd = flat(scene().find_component<TeacherAI>()->object().forward());
  Vec3 to_me = flat(at - *her);
  bool facing = length(to_me) > 1e-3f && dot(normalized(her_fwd), normalized(to_me)) > 0.35f;
  bool in_her_view = same_floor && d < 11 && facing && !hidden_from(*her, at);
  bool alarmed = same_floor && (word == "suspicious" || word == "searching") && d < 12;
  if (chased || alarmed || in_her_view) {
    // Run for a place out of her sight, away from her.
    std::optional<Vec3> best;
    float best_score = -1e9f;
    for (float radius : {6.0f, 11.0f}) {
      for (int i = 0; i < 16; ++i) {
        float a = static_cast<float>(i) * (2 * kPi / 16);
        Vec3 p = at + Vec3{std::sin(a) * radius, 0, std::cos(a) * radius};
        auto on = mesh_ ? mesh_->nearest_point(p, {3, 1.5f, 3}) : std::nullopt;
        if (!on || std::fabs(on->y - at.y) > 1.0f) continue;
        float from_her = flat_distance(*on, *her);
        if (from_her < 5) continue;
        // Away from her, not past her.
        if (dot(flat(*on - at), flat(*her - at)) > 0) continue;
        auto walk = mesh_->path_length(at, *on);
        if (!walk || *walk > radius * 2.2f) continue;
        float score = from_her + (hidden_from(*her, *on) ? 10.0f : 0.0f) - 0.3f * *walk;
        if (score > best_score) {
          best_score = score;
          best = on;
        }
      }
    }
    if (best && plan(*best, 0.6f)) {
      log_debug("autoplay: hiding from her (", word, ", at ", one_decimal(her->x), " ",
                one_decimal(her->y), " ", one_decimal(her->z), ") at ", one_decimal(best->x), " ",
                one_decimal(best->z), " from ", one_decimal(at.x), " ", one_decimal(at.y), " ",
                one_decimal(at.z));
      fleeing_ = true;
      flee_started_ = now();
      hidden_since_ = -1;
      walk_on();
      return true;
    }
  }
  if (word == "suspicious" && same_floor && d < 12) {
    // Back away from her on tiptoe.
    engine_.input().set_sneak(true);
    Vec3 away = flat(at - *her);
    if (length(away) > 1e-3f) {
      Quat heading = player_->object().rotation();
      Vec3 fwd = flat(heading.forward()), right = flat(heading.right());
      away = normalized(away);
      engine_.input().set_move({dot(away, normalized(right)), dot(away, normalized(fwd))});
    }
    return true;
  }
  engine_.input().set_sneak(same_floor && d < kSneakWithin);
  return false;
}

}  // namespace ph::app
