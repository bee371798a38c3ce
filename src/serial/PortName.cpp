#include "serial/PortName.h"

#include "serial/SerialPlatform.h"

namespace ics307 {
namespace {

// Highest port number Windows hands out.
constexpr int kMaxPortNumber = 256;

// Windows' device namespace, where COM10 and above open only.
constexpr std::string_view kDeviceNamespace = "\\\\.\\";

bool StartsWithCom(std::string_view name) {
  if (name.size() < 3) return false;
  auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
  return upper(name[0]) == 'C' && upper(name[1]) == 'O' && upper(name[2]) == 'M';
}

// One name in the device namespace ("CNCA0"): no separator, no drive and
// no "." or "..", which Windows would fold into a path to a file or a drive
// ("\\.\COM1\..\..\C:\windows\win.ini" opens win.ini).
bool IsOneDeviceName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("\\/:") == std::string_view::npos;
}

}  // namespace

std::optional<std::string> ResolvePortName(std::string_view portName,
                                           std::string_view deviceOverride) {
  std::string_view rest = portName;
  if (!StartsWithCom(rest)) return std::nullopt;
  rest.remove_prefix(3);
  if (!rest.empty() && rest.back() == ':') rest.remove_suffix(1);
  if (rest.empty() || rest.size() > 3) return std::nullopt;
  int number = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  if (number < 1 || number > kMaxPortNumber) return std::nullopt;
  if (!deviceOverride.empty()) return std::string(deviceOverride);
  return PlatformSerialDevice(number);
}

bool IsWindowsPortName(std::string_view device) {
  if (device.starts_with(kDeviceNamespace)) return IsOneDeviceName(device.substr(kDeviceNamespace.size()));
  if (!StartsWithCom(device)) return false;
  device.remove_prefix(3);
  if (!device.empty() && device.back() == ':') device.remove_suffix(1);
  if (device.empty() || device.size() > 3 || device.front() == '0') return false;
  int number = 0;
  for (char c : device) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  return number >= 1 && number <= kMaxPortNumber;
}

std::string Win32DevicePath(std::string_view device) {
  if (device.starts_with(kDeviceNamespace)) return std::string(device);
  if (StartsWithCom(device) && device.size() > 3 && device.back() == ':') device.remove_suffix(1);
  return std::string(kDeviceNamespace) + std::string(device);
}

}  // namespace ics307
