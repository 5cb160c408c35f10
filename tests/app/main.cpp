// The program's tests register types as the program does.
#include <gtest/gtest.h>

#include "app/register_types.hpp"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ph::app::register_program_types();
  return RUN_ALL_TESTS();
}
