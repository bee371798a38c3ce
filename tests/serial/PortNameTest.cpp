/*
 * Checks how program-style port names such as "COM1:" become the device path this platform opens,
 * and which names Windows accepts. ResolvePortName takes a name and an override and gives either a
 * path or nullopt for a refused name. Win32DevicePath turns a COM name into its device-namespace
 * form. IsWindowsPortName decides which names may be opened at all. The tests only compare return
 * values, so no device is opened.
 */
#include "serial/PortName.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>

namespace ics307 {
namespace {

struct NameRow {
  const char* name;
  const char* override_;
  // A nullopt here means the name is refused; it is not mapped to a default.
  std::optional<std::string> expected;
  // Lets a failing row print as its two strings rather than as raw bytes.
  friend void PrintTo(const NameRow& row, std::ostream* os) {
    *os << '"' << row.name << "\" with override \"" << row.override_ << '"';
  }
};

class ResolvePortNameRows : public testing::TestWithParam<NameRow> {};

TEST_P(ResolvePortNameRows, MapsComNamesAndHonoursTheOverride) {
  const NameRow& row = GetParam();
  EXPECT_EQ(ResolvePortName(row.name, row.override_), row.expected);
}

#ifdef _WIN32
constexpr const char* kFirst = "COM1";
constexpr const char* kSecond = "COM2";
#else
// COM numbers count from one and ttyS from zero, so COM2 gives /dev/ttyS1.
constexpr const char* kFirst = "/dev/ttyS0";
constexpr const char* kSecond = "/dev/ttyS1";
#endif

// A non-empty override is returned exactly as given, even when it is a Windows name like "COM7" on
// this platform. Name case and one trailing colon do not matter. A zero, a missing number, a
// doubled colon, LPT, an over-large number, an empty name and a path already given are all
// refused.
INSTANTIATE_TEST_SUITE_P(
    Rows, ResolvePortNameRows,
    testing::Values(NameRow{"COM1:", "", kFirst}, NameRow{"COM1", "", kFirst},
                    NameRow{"com1:", "", kFirst}, NameRow{"COM2:", "", kSecond},
                    NameRow{"COM1:", "/dev/pts/4", "/dev/pts/4"},
                    NameRow{"COM1:", "COM7", "COM7"},
                    NameRow{"COM0:", "", std::nullopt}, NameRow{"COM:", "", std::nullopt},
                    NameRow{"COM1::", "", std::nullopt}, NameRow{"LPT1:", "", std::nullopt},
                    NameRow{"COM99999:", "", std::nullopt}, NameRow{"", "", std::nullopt},
                    NameRow{"/dev/ttyUSB0", "", std::nullopt}));

struct DevicePathRow {
  const char* device;
  const char* expected;
};

// What CreateFileW is given: COM10 and above open only in the device
// namespace, and "COM1:" is the form the window's default names.
TEST(Win32DevicePath, PutsComPortsIntoTheDeviceNamespace) {
  const DevicePathRow rows[] = {
      {"COM1", "\\\\.\\COM1"},          {"COM1:", "\\\\.\\COM1"},
      {"com12", "\\\\.\\com12"},        {"COM256:", "\\\\.\\COM256"},
      {"\\\\.\\COM3", "\\\\.\\COM3"}, {"\\\\.\\CNCA0", "\\\\.\\CNCA0"},
  };
  for (const DevicePathRow& row : rows) EXPECT_EQ(Win32DevicePath(row.device), row.expected) << row.device;
}

// What a Windows port may be opened by; everything else is refused unopened.
TEST(IsWindowsPortName, TakesComOneToTwoHundredFiftySixAndTheDeviceNamespace) {
  const std::pair<const char*, bool> rows[] = {
      {"COM1", true},     {"com1", true},      {"COM1:", true},    {"COM9", true},
      {"COM10", true},    {"COM256", true},    {"COM256:", true},  {"\\\\.\\COM3", true},
      {"\\\\.\\CNCA0", true},
      {"COM0", false},    {"COM257", false},   {"COM01", false},   {"COM1000", false},
      {"COM", false},     {"COM:", false},     {"COM1::", false},  {"COM1 ", false},
      {"NUL", false},     {"CON", false},      {"LPT1", false},    {"C:\\port", false},
      {"\\\\.\\", false}, {"/dev/ttyUSB0", false}, {"", false},
      // One name in the device namespace, never a path through it: Windows
      // folds the ".." away and opens a file, or a drive.
      {"\\\\.\\COM1\\..\\..\\C:\\windows\\win.ini", false},
      {"\\\\.\\COM1/../../C:/windows/win.ini", false},
      {"\\\\.\\C:", false},    {"\\\\.\\..", false},     {"\\\\.\\.", false},
      {"\\\\.\\COM1\\", false}, {"\\\\.\\PIPE\\x", false},
  };
  for (const auto& [name, accepted] : rows) EXPECT_EQ(IsWindowsPortName(name), accepted) << name;
}

}  // namespace
}  // namespace ics307
