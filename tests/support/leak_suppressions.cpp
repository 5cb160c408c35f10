// Read by the leak checker of a sanitizer build at exit. The system's D-Bus
// library, loaded by SDL for the game controllers and the display, keeps a
// buffer for the life of the process; it is not the game's to free. The
// game's own allocations are all still checked.
extern "C" const char* __lsan_default_suppressions();  // NOLINT(bugprone-reserved-identifier)

extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libdbus-1.so\n";
}
