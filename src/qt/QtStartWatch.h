#pragma once

#include <string>

namespace ics307 {

// Watches QApplication's start, which looks for the display. Qt's messages
// meanwhile are held back; a fatal one (no platform plugin could start:
// the display named cannot be opened) ends the program with exit 1 and
// `refusal` on standard error as its only line, instead of Qt's abort and
// its advice to reinstall. Once the start is over, the held messages go out
// as Qt would have written them. One at a time, on the main thread.
class QtStartWatch {
 public:
  explicit QtStartWatch(std::string refusal);
  ~QtStartWatch();
  QtStartWatch(const QtStartWatch&) = delete;
  QtStartWatch& operator=(const QtStartWatch&) = delete;

  // The start is over: the held messages go out, Qt's handling is back.
  void Started();

 private:
  bool watching_ = true;
};

}  // namespace ics307
