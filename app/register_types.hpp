#pragma once
namespace ph::app {

// Fills the program's registries with every engine and game type and the
// scene generators. Call it before the first scene loads; later calls do
// nothing.
void register_program_types();

}  // namespace ph::app
