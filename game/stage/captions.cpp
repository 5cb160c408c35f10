/*
 * Turns sounds that start in the scene into one line of text on a label. collect() pairs the
 * scene's audio sources with rows of the clip and text table, and tick() compares each source's
 * play count with the one it last saw to notice a start. A start builds the line through caption()
 * and where(), and the line stays until its time runs out or a newer one replaces it.
 */
#include "game/stage/captions.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "engine/ui/text_label.hpp"
#include "game/state/settings.hpp"

namespace game {

PH_DESCRIBE_TYPE(Captions) {
  t.field("label", &Captions::label);
  t.field("eye", &Captions::eye);
  t.field("clips", &Captions::clips);
  t.field("texts", &Captions::texts);
  t.field("quiet", &Captions::quiet);
  t.field("ahead", &Captions::ahead);
  t.field("behind", &Captions::behind);
  t.field("left", &Captions::left);
  t.field("right", &Captions::right);
  t.field("above", &Captions::above);
  t.field("below", &Captions::below);
  t.field("hold", &Captions::hold);
  t.field("storey", &Captions::storey);
  t.field("faintest", &Captions::faintest);
}

void Captions::start() {
  if (clips.size() != texts.size())
    ph::log_warn("captions: \"", object().path(), "\" names ", clips.size(), " clips but has ",
                 texts.size(), " texts; the clips past the texts have no caption");
  collect();
}

// Rebuilds the list of sources whose clip is in the table. If a clip is listed twice, its first
// row gives the text.
void Captions::collect() {
  objects_seen_ = scene().objects().size();
  std::vector<Heard> found;
  // Only rows with both a clip and a text count: 5 clips and 3 texts leave the first 3 usable.
  std::size_t n = std::min(clips.size(), texts.size());
  for (const auto& o : scene().objects()) {
    if (std::find(quiet.begin(), quiet.end(), o->name()) != quiet.end()) continue;
    for (const auto& c : o->components()) {
      const auto* s = dynamic_cast<const ph::AudioSource*>(c.get());
      if (!s) continue;
      auto at = std::find(clips.begin(), clips.begin() + static_cast<std::ptrdiff_t>(n), s->clip);
      if (at == clips.begin() + static_cast<std::ptrdiff_t>(n)) continue;
      // The play count starts at 0, so a source already playing when first found is still taken as
      // a start.
      Heard h{s, static_cast<std::size_t>(at - clips.begin())};
      // A source already known keeps what it was doing.
      for (const Heard& old : heard_)
        if (old.source == s) h = old;
      found.push_back(h);
    }
  }
  heard_ = std::move(found);
}

const std::string& Captions::where(ph::Vec3 from, ph::Vec3 forward, ph::Vec3 at) const {
  ph::Vec3 d = at - from;
  // Height is judged before direction: a sound 2.5 above the eye with storey at 2 gives the above
  // word even if it is also to the left.
  if (d.y > storey) return above;
  if (d.y < -storey) return below;
  // Flat, with the camera's right as the convention of the mouse look has it.
  float fx = forward.x, fz = forward.z;
  float len = std::hypot(fx, fz);
  // Looking straight up or down leaves no flat direction to divide by, so the sound counts as
  // ahead.
  if (len < 1e-4f) return ahead;
  fx /= len;
  fz /= len;
  float along = d.x * fx + d.z * fz;
  // Looking along +z (fx 0, fz 1), a sound at d = (1, 0, 0) gives along 0 and across 1, so it is
  // to the right.
  float across = d.x * fz - d.z * fx;
  // Splits the circle into four quarters at the diagonals; a sound exactly on a diagonal counts as
  // ahead or behind.
  if (along >= std::fabs(across)) return ahead;
  if (-along >= std::fabs(across)) return behind;
  return across > 0 ? right : left;
}

std::string Captions::caption(const Heard& h) const {
  std::string text = texts[h.text];
  auto at = text.find("{where}");
  if (at == std::string::npos) return text;
  const std::string& word =
      eye ? where(eye->position(), eye->forward(), h.source->heard_at()) : ahead;
  // 7 is the length of "{where}"; only its first occurrence is replaced.
  return text.replace(at, 7, word);
}

void Captions::tick() {
  if (!label) return;
  // Objects came or went, so the sources are gathered again before the loop below reads them.
  if (scene().objects().size() != objects_seen_) collect();
  const bool on = read_settings(store()).captions;
  const double now = time().unscaled_time();
  for (Heard& h : heard_) {
    // Started, or started over before its end.
    bool started =
        h.source->is_playing() && h.source->plays() != h.plays && h.source->volume >= faintest;
    // Recorded even with captions off or the source too faint, so a sound already under way gets
    // no late caption when either changes.
    h.plays = h.source->plays();
    if (started && on) {
      shown_ = caption(h);
      shown_at_ = now;
    }
  }
  // Unscaled time lets a caption run out while play is slowed or paused.
  std::string text = on && now - shown_at_ < hold ? shown_ : std::string();
  if (label->text != text) label->text = text;
}

}  // namespace game
