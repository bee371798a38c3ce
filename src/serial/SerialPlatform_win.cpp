#include "serial/SerialPlatform.h"

#include <windows.h>
#include <setupapi.h>

#include <algorithm>
#include <map>

#include "text/WindowsErrorText.h"

namespace ics307 {

std::string PlatformSerialDevice(int n) { return "COM" + std::to_string(n); }

// Windows gives a COM port no console role, so there is no break to fear.
std::vector<std::uint64_t> SystemConsoleDevices(const std::string&) { return {}; }

bool IsConsoleAmong(const std::string&, const std::vector<std::string>&) { return false; }

bool IsSystemConsole(const std::string&) { return false; }

std::string PortFaultHint(LineFault fault) {
  switch (fault) {
    case LineFault::PermissionDenied:
    case LineFault::InUse:
      return "another program has the COM port open: another ics307 (serve, or the "
             "window) or a terminal program; close it and try again";
    case LineFault::NoDevice:
      return "check the name given with --port (COM3) and that the adapter is plugged in; "
             "'ics307 ports' lists the serial ports";
    case LineFault::NotASerialDevice:
      return "give --port the serial port's name (COM3); 'ics307 ports' lists them";
    default:
      return {};
  }
}

LineFault ClassifyOpenFailure(const std::string&, LineFault toolkitGuess) {
  // Windows opens a COM port exclusively; ERROR_ACCESS_DENIED, which Qt
  // reports as a permission error, nearly always means another program has it.
  if (toolkitGuess == LineFault::PermissionDenied) return LineFault::InUse;
  return toolkitGuess;
}

namespace {

// The device setup class of ports (COM & LPT), {4D36E978-E325-11CE-BFC1-08002BE10318}.
constexpr GUID kPortsClass = {0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

// Every COM port the system has now, by name ("COM3"): the serial drivers
// list them under HARDWARE\DEVICEMAP\SERIALCOMM, whatever else they are.
std::vector<std::string> RegisteredPorts() {
  std::vector<std::string> names;
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE,
                      &key) != ERROR_SUCCESS) {
    return names;
  }
  for (DWORD index = 0;; ++index) {
    wchar_t valueName[256];
    DWORD valueNameLength = 256;
    wchar_t data[256];
    DWORD dataBytes = sizeof data - sizeof(wchar_t);
    DWORD type = 0;
    const LONG result = ::RegEnumValueW(key, index, valueName, &valueNameLength, nullptr, &type,
                                        reinterpret_cast<BYTE*>(data), &dataBytes);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS || type != REG_SZ) continue;
    data[dataBytes / sizeof(wchar_t)] = L'\0';
    names.push_back(Utf8FromWide(data));
  }
  ::RegCloseKey(key);
  return names;
}

std::string DeviceProperty(HDEVINFO devices, SP_DEVINFO_DATA& device, DWORD property) {
  wchar_t text[512];
  DWORD type = 0;
  if (!::SetupDiGetDeviceRegistryPropertyW(devices, &device, property, &type,
                                           reinterpret_cast<BYTE*>(text), sizeof text - sizeof(wchar_t),
                                           nullptr) ||
      type != REG_SZ) {
    return {};
  }
  text[511] = L'\0';
  return Utf8FromWide(text);
}

// The port a device of the ports class has ("PortName" in its device key).
std::string PortNameOf(HDEVINFO devices, SP_DEVINFO_DATA& device) {
  const HKEY key = ::SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
  if (key == INVALID_HANDLE_VALUE) return {};
  wchar_t name[256];
  DWORD bytes = sizeof name - sizeof(wchar_t);
  DWORD type = 0;
  std::string port;
  if (::RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &bytes) ==
          ERROR_SUCCESS &&
      type == REG_SZ) {
    name[bytes / sizeof(wchar_t)] = L'\0';
    port = Utf8FromWide(name);
  }
  ::RegCloseKey(key);
  return port;
}

// What the devices that are present say of themselves, by port name:
// "USB-SERIAL CH340 (COM3) (wch.cn)". Asks the device database, opens no port.
std::map<std::string, std::string> Descriptions() {
  std::map<std::string, std::string> descriptions;
  const HDEVINFO devices = ::SetupDiGetClassDevsW(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT);
  if (devices == INVALID_HANDLE_VALUE) return descriptions;
  SP_DEVINFO_DATA device {};
  device.cbSize = sizeof device;
  for (DWORD index = 0; ::SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
    const std::string port = PortNameOf(devices, device);
    if (port.empty()) continue;
    std::string text = DeviceProperty(devices, device, SPDRP_FRIENDLYNAME);
    if (text.empty()) text = DeviceProperty(devices, device, SPDRP_DEVICEDESC);
    const std::string maker = DeviceProperty(devices, device, SPDRP_MFG);
    if (!maker.empty()) text += (text.empty() ? "" : " ") + ("(" + maker + ")");
    descriptions[port] = text;
  }
  ::SetupDiDestroyDeviceInfoList(devices);
  return descriptions;
}

// COM2 before COM10.
int PortNumber(const std::string& name) {
  int number = 0;
  for (char c : name) {
    if (c >= '0' && c <= '9') number = number * 10 + (c - '0');
  }
  return number;
}

// The service (driver) of the present device that has `port` ("COM3"); empty
// when no device of the ports class has it (wine's ports, a virtual port).
std::string ServiceOf(const std::string& port) {
  std::string service;
  const HDEVINFO devices = ::SetupDiGetClassDevsW(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT);
  if (devices == INVALID_HANDLE_VALUE) return service;
  SP_DEVINFO_DATA device {};
  device.cbSize = sizeof device;
  for (DWORD index = 0; ::SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
    if (::lstrcmpiW(WideFromUtf8(PortNameOf(devices, device)).c_str(), WideFromUtf8(port).c_str()) == 0) {
      service = DeviceProperty(devices, device, SPDRP_SERVICE);
      break;
    }
  }
  ::SetupDiDestroyDeviceInfoList(devices);
  return service;
}

}  // namespace

bool DropsRtsOnlyChanges(const std::string& device) {
  std::string port = device;
  // "\\.\COM12" names the same port as "COM12".
  if (port.rfind("\\\\.\\", 0) == 0) port.erase(0, 4);
  const std::string service = ServiceOf(port);
  return ::lstrcmpiW(WideFromUtf8(service).c_str(), L"usbser") == 0;
}

std::vector<SerialPortEntry> ListSerialPorts(const std::string&) {
  const std::map<std::string, std::string> descriptions = Descriptions();
  std::vector<SerialPortEntry> ports;
  for (const std::string& name : RegisteredPorts()) {
    SerialPortEntry port;
    port.device = name;
    if (const auto found = descriptions.find(name); found != descriptions.end()) {
      port.description = found->second;
    }
    ports.push_back(std::move(port));
  }
  std::sort(ports.begin(), ports.end(), [](const SerialPortEntry& a, const SerialPortEntry& b) {
    return PortNumber(a.device) != PortNumber(b.device) ? PortNumber(a.device) < PortNumber(b.device)
                                                        : a.device < b.device;
  });
  return ports;
}

}  // namespace ics307
