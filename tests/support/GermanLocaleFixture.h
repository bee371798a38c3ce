#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <stdexcept>

namespace ics307 {

// Runs a test under a German locale (decimal comma, "." grouping), for both
// the C++ and the C library; skips the test where the machine has none.
class GermanLocaleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
      try {
        std::locale::global(std::locale(name));
      } catch (const std::runtime_error&) {
        continue;
      }
      std::setlocale(LC_ALL, name);
      active_ = true;
      return;
    }
    // Windows names German "German_Germany.1252", and MinGW's C++ library
    // builds no named std::locale at all: there the C locale, the one printf
    // and strtod read, is the one that turns German.
    if (std::setlocale(LC_ALL, "German_Germany.1252") != nullptr) {
      active_ = true;
      return;
    }
    GTEST_SKIP() << "no German locale on this machine";
  }
  void TearDown() override {
    if (!active_) return;
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
  }

 private:
  bool active_ = false;
};

}  // namespace ics307
