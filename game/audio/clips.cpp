#include "game/audio/clips.hpp"

#include <cmath>
#include <random>
#include <utility>

#include "engine/audio/clip_library.hpp"

namespace game {

using ph::Bus;
using ph::Clip;
using ph::fade;
using ph::synth_clip;
using ph::tone;
using ph::white;

void register_clips() {
  ph::ClipLibrary& clips = ph::ClipLibrary::instance();
  if (clips.find("click")) return;  // already there
  clips.add(synth_clip("click", 0.06, [](double t, double l, std::mt19937&) {
    return 0.6f * tone(t, 1800) * fade(t, l);
  }));
  clips.add(synth_clip("footsteps", 0.45, [](double t, double, std::mt19937& n) {
    double local = std::fmod(t, 0.225);
    return local < 0.05 ? 0.5f * white(n) * fade(local, 0.05) : 0.0f;
  }));
  clips.add(synth_clip("door", 1.0, [](double t, double l, std::mt19937& n) {
    return 0.3f * (tone(t, 90 + 40 * t) + 0.3f * white(n)) * fade(t, l);
  }));
  clips.add(synth_clip("gate", 1.6, [](double t, double l, std::mt19937& n) {
    return 0.3f * (tone(t, 60) * 0.7f + 0.3f * white(n)) * fade(t, l);
  }));
  clips.add(synth_clip("bell", 1.5, [](double t, double l, std::mt19937&) {
    return 0.4f * (tone(t, 880) + 0.5f * tone(t, 660)) * fade(t, l);
  }));
  clips.add(synth_clip("cat", 0.8, [](double t, double l, std::mt19937&) {
    return 0.4f * tone(t, 600 + 300 * std::sin(6 * t)) * fade(t, l);
  }));
  clips.add(synth_clip("spider", 0.5, [](double t, double l, std::mt19937& n) {
    return 0.3f * white(n) * tone(t, 30) * fade(t, l);
  }));
  clips.add(synth_clip("drum", 0.7, [](double t, double l, std::mt19937&) {
    return 0.7f * tone(t, 70 * (1 - 0.5 * t)) * fade(t, l);
  }));
  clips.add(synth_clip("eating", 1.2, [](double t, double, std::mt19937& n) {
    return std::fmod(t, 0.3) < 0.08 ? 0.3f * white(n) : 0.0f;
  }));
  clips.add(
      synth_clip("fire", 2.0, [](double, double, std::mt19937& n) { return 0.2f * white(n); }));
  clips.add(synth_clip("yell", 1.2, [](double t, double l, std::mt19937&) {
    return 0.4f * tone(t, 320 + 80 * std::sin(9 * t)) * fade(t, l);
  }));
  clips.add(synth_clip("walk", 2.0, [](double t, double, std::mt19937& n) {
    double local = std::fmod(t, 0.5);
    return local < 0.06 ? 0.4f * white(n) * fade(local, 0.06) : 0.0f;
  }));
  Clip music = synth_clip("music", 8.0, [](double t, double, std::mt19937&) {
    static constexpr double kNotes[] = {262, 330, 392, 330, 294, 349, 440, 349};
    double hz = kNotes[static_cast<int>(t * 2) % 8];
    return 0.12f * tone(t, hz) * fade(std::fmod(t, 0.5), 0.6);
  });
  music.bus = Bus::music;  // the music volume's; every other clip is an effect
  clips.add(std::move(music));
}

}  // namespace game
