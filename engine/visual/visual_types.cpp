// Scene-file registration and behaviour of the visual components.
#include "engine/core/engine.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "engine/visual/mesh_renderer.hpp"
#include "engine/visual/particle_system.hpp"

namespace ph {

PH_DESCRIBE_TYPE(MeshRenderer) {
  t.field("shape", &MeshRenderer::shape);
  t.field("color", &MeshRenderer::color);
  t.field("size", &MeshRenderer::size);
  t.field("offset", &MeshRenderer::offset);
  t.field("label", &MeshRenderer::label);
  t.field("material", &MeshRenderer::material);
  t.field("in_hand", &MeshRenderer::in_hand);
}

// These members are inherited from MeshRenderer and described again under this type.
PH_DESCRIBE_TYPE(SkinnedMeshRenderer) {
  t.field("shape", &SkinnedMeshRenderer::shape);
  t.field("color", &SkinnedMeshRenderer::color);
  t.field("size", &SkinnedMeshRenderer::size);
  t.field("offset", &SkinnedMeshRenderer::offset);
  t.field("label", &SkinnedMeshRenderer::label);
  t.field("material", &SkinnedMeshRenderer::material);
}

PH_DESCRIBE_TYPE(Light) {
  t.field("color", &Light::color);
  t.field("range", &Light::range);
  t.field("intensity", &Light::intensity);
  t.field("offset", &Light::offset);
}

PH_DESCRIBE_TYPE(ParticleSystem) {
  t.field("color", &ParticleSystem::color);
  t.field("duration", &ParticleSystem::duration);
  t.field("loop", &ParticleSystem::loop);
  t.field("play_on_enable", &ParticleSystem::play_on_enable);
}

// Calling this during a running effect restarts it, as the start time moves to now. On a component
// that is not live it changes nothing.
void ParticleSystem::play() {
  if (!live()) return;
  playing_ = true;
  started_ = engine().time().time();
}

void ParticleSystem::stop() {
  playing_ = false;
}

// The end is worked out on asking: with duration 2 and no loop, this is true at age 1.9 and false
// at 2.0, while playing_ stays set. A looping effect ignores its age and runs until stopped or
// disabled.
bool ParticleSystem::is_playing() const {
  return playing_ && live() && (loop || age() < duration);
}

// Not wrapped at duration, so a looping effect's age keeps growing.
double ParticleSystem::age() const {
  return engine().time().time() - started_;
}

void ParticleSystem::on_enable() {
  if (play_on_enable) play();
}

void ParticleSystem::on_disable() {
  // Without this, a loop switched back on would count as playing even with play_on_enable off.
  playing_ = false;
}

}  // namespace ph
