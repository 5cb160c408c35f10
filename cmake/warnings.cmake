# Warnings for our own code only (the ph_warnings target). They are errors
# when PH_WERROR is on: the project's scripts and CI turn it on; a packager
# building with another compiler can leave it off.
option(PH_WERROR "Treat compiler warnings as errors" OFF)

add_library(ph_warnings INTERFACE)
target_compile_options(ph_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
                       -Wnon-virtual-dtor)
if(PH_WERROR)
  target_compile_options(ph_warnings INTERFACE -Werror)
endif()

# GCC 12 raises a false -Wrestrict inside libstdc++ when it inlines
# std::string's operator+(const char*, string&&) and insert at -O3 (Release):
# on a path that never runs it works out an impossible memcpy size near 2^63
# and calls source and destination overlapping (GCC bug 105651 and its
# relatives; GCC 13 no longer does it). Our code is not wrong there, so turn
# off only this warning, only for GCC 12, only in the optimised builds; Debug
# builds keep it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(ph_warnings INTERFACE
                         $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
endif()
