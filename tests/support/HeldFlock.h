// An exclusive flock on a folder or file, held until the object goes, as
// another program holds it: any user may flock a folder they can open, and
// another ics307 holds the settings file's lock file. On an open file of its
// own, so it holds this process's own locks off as well.
#pragma once

#ifndef _WIN32

#include <filesystem>

namespace ics307 {

class HeldFlock {
 public:
  explicit HeldFlock(const std::filesystem::path& path);
  ~HeldFlock();
  HeldFlock(const HeldFlock&) = delete;
  HeldFlock& operator=(const HeldFlock&) = delete;

  bool held() const { return held_; }
  void Release();

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace ics307

#endif
