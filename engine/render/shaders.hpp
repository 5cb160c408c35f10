#pragma once
// The renderer's GLSL ES 3.0 sources. The scene's programs are made from one
// vertex and one fragment source with switches put in front: STATIC (merged
// meshes) or instances, HIGH or low quality, DEPTH (the sun's shadow map).
#include <string>

namespace ph::render::shaders {

std::string scene_vertex(bool merged, bool high, bool depth);
std::string scene_fragment(bool high, bool depth);
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kCompositeVertex;
extern const char* const kCompositeFragment;
extern const char* const kStretchAndLayFragment;

}  // namespace ph::render::shaders
