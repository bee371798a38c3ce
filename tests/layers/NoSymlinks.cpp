// Preloaded into CMake by include-roots-test: a system that makes no symbolic
// links, as Windows is for a user without the right to make them (MSYS2's
// default). Every attempt fails as it fails there, with EPERM.
#include <cerrno>

extern "C" int symlink(const char*, const char*) {
  errno = EPERM;
  return -1;
}

extern "C" int symlinkat(const char*, int, const char*) {
  errno = EPERM;
  return -1;
}
