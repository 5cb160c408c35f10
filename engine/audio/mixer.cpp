#include "engine/audio/mixer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/clip_library.hpp"
#include "engine/core/camera.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"

namespace ph {
namespace {

constexpr double kClipRate = ClipLibrary::kSampleRate;

// The clip's value at a fractional sample index, linearly interpolated.
float sample_at(const std::vector<float>& s, double index, bool loop) {
  auto n = static_cast<double>(s.size());
  if (loop) index = std::fmod(index, n);
  if (index < 0 || index >= n) return 0;
  auto i0 = static_cast<std::size_t>(index);
  float frac = static_cast<float>(index - static_cast<double>(i0));
  std::size_t i1 = i0 + 1;
  float next = i1 < s.size() ? s[i1] : (loop ? s[0] : 0.0f);
  return s[i0] + (next - s[i0]) * frac;
}

// How far apart two clip times are, the short way round a looping clip.
double gap(double a, double b, bool loop, double length) {
  double d = a - b;
  if (loop && length > 0) {
    d = std::fmod(d, length);
    if (d > length / 2) d -= length;
    if (d < -length / 2) d += length;
  }
  return std::fabs(d);
}

}  // namespace

Placement Mixer::place(Vec3 ear, Vec3 forward, Vec3 at) {
  Vec3 d = at - ear;
  float dist = length(d);
  float gain = dist <= kNear ? 1.0f : kNear / (kNear + kRolloff * (dist - kNear));
  // Left or right of the way the ear faces, on the flat, as the captions
  // reckon it: a sound right overhead or underfoot is in the middle.
  float fx = forward.x, fz = forward.z;
  float flen = std::hypot(fx, fz);
  float dlen = std::hypot(d.x, d.z);
  float pan = 0;
  if (flen > 1e-4f && dlen > 1e-3f)
    pan = std::clamp((d.x * fz - d.z * fx) / (flen * dlen), -1.0f, 1.0f);
  // Closer than a step, a sound is all round the head.
  pan *= std::clamp(dist / 1.0f, 0.0f, 1.0f);
  float far = 1 - kFarSide;
  return {gain * (1 - far * std::max(pan, 0.0f)), gain * (1 - far * std::max(-pan, 0.0f)), gain};
}

Mixer::Mixer(int rate, int channels)
    : rate_(std::max(rate, 1)),
      channels_(std::max(channels, 1)),
      muffle_pole_(1 - std::exp(-2 * kPi * kMuffleHz / static_cast<float>(rate_))) {}

void Mixer::set_gains(const BusGains& gains) {
  auto unit = [](float g) { return std::clamp(g, 0.0f, 1.0f); };
  gains_ = {unit(gains.master), unit(gains.music), unit(gains.effects)};
}

void Mixer::mix(const Scene* scene, std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  if (!scene) {
    cursors_.clear();
    return;
  }
  // Cursors are keyed by source; a new scene may reuse the addresses.
  std::uint64_t generation = scene->engine().scene_generation();
  if (scene != scene_ || generation != generation_) {
    cursors_.clear();
    scene_ = scene;
    generation_ = generation;
  }
  for (auto& [source, cursor] : cursors_) cursor.used = false;
  double now = scene->engine().time().unscaled_time();
  Listener listener;
  const Listener* ear = nullptr;
  if (const Camera* cam = drawing_camera(*scene)) {
    listener = {cam->object().position(), cam->object().forward()};
    ear = &listener;
  }
  for (const auto& o : scene->objects())
    for (const auto& c : o->components())
      if (const auto* s = dynamic_cast<const AudioSource*>(c.get()); s && s->is_playing())
        add_source(*s, now, ear, out);
  std::erase_if(cursors_, [](const auto& entry) { return !entry.second.used; });
  for (float& v : out) v = std::clamp(v, -1.0f, 1.0f);
}

void Mixer::mix(const Scene* scene, std::span<std::int16_t> out) {
  scratch_.resize(out.size());
  mix(scene, std::span<float>(scratch_));
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<std::int16_t>(std::lround(scratch_[i] * 32767.0f));
}

void Mixer::add_source(const AudioSource& source, double now, const Listener* ear,
                       std::span<float> out) {
  const Clip* clip = source.resolved_clip();
  if (!clip || clip->samples.empty()) return;
  double position = source.position();
  auto [it, fresh] = cursors_.try_emplace(&source);
  Cursor& c = it->second;
  c.used = true;
  if (!fresh) {
    // The position moves with the engine's clock unless the source was
    // played again; a cursor that has wandered off is pulled back too.
    double expected = c.seen + (now - c.seen_time);
    if (gap(position, expected, source.loop, clip->length) > 1e-4 ||
        gap(c.at, position, source.loop, clip->length) > kMaxDrift)
      c.at = position;
  } else {
    c.at = position;
  }
  c.seen = position;
  c.seen_time = now;

  float bus = clip->bus == Bus::music ? gains_.music : gains_.effects;
  float volume = std::clamp(source.volume, 0.0f, 1.0f) * gains_.master * bus;
  std::size_t frames = out.size() / static_cast<std::size_t>(channels_);
  Placement to;
  float muffle_to = 0;
  if (ear && clip->positional) {
    Vec3 at = source.heard_at();
    to = place(ear->ear, ear->forward, at);
    if (walls_ && scene_ && walls_(*scene_, ear->ear, at)) muffle_to = 1;
  }
  const float muffle_from = c.has_place ? c.muffled : muffle_to;
  c.muffled = muffle_to;
  Placement from = c.has_place ? c.placed : to;
  c.placed = to;
  c.has_place = true;
  // Each channel's share of the sound, gliding from `from` to `to`.
  auto share = [this](const Placement& p, int ch) {
    if (channels_ == 1) return p.mono;
    return ch == 0 ? p.left : ch == 1 ? p.right : p.mono;
  };
  // In clip samples, so that at the clip's own rate every index is whole.
  double start = c.at * kClipRate;
  double step = kClipRate / rate_;
  auto n = static_cast<double>(clip->samples.size());
  float glide = frames > 0 ? 1.0f / static_cast<float>(frames) : 0.0f;
  for (std::size_t f = 0; f < frames; ++f) {
    double index = start + static_cast<double>(f) * step;
    if (!source.loop && index >= n) break;
    float v = volume * sample_at(clip->samples, index, source.loop);
    float k = static_cast<float>(f + 1) * glide;
    c.low += muffle_pole_ * (v - c.low);
    float m = muffle_from + (muffle_to - muffle_from) * k;
    v += (c.low * kMuffleGain - v) * m;
    for (int ch = 0; ch < channels_; ++ch) {
      float g = share(from, ch) + (share(to, ch) - share(from, ch)) * k;
      out[f * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(ch)] += v * g;
    }
  }
  c.at += static_cast<double>(frames) / rate_;
  if (source.loop && clip->length > 0) c.at = std::fmod(c.at, clip->length);
}

}  // namespace ph
