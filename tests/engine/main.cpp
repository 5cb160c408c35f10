// The engine's tests know only the engine's types.
#include <gtest/gtest.h>

#include "engine/register_engine_types.hpp"
#include "engine/scene_files/type_registry.hpp"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ph::register_engine_types(ph::TypeRegistry::instance());
  return RUN_ALL_TESTS();
}
