#include "serial/PortFactory.h"

#include "link/Ics307Emulator.h"
#include "serial/SerialLinePort.h"

namespace ics307 {
namespace {

ChosenPort Emulated(bool realTime, double referenceKHz) {
  auto chip = std::make_unique<Ics307Emulator>(Ics307Emulator::Levels{}, realTime, referenceKHz);
  const Ics307Emulator* view = chip.get();
  ChosenPort chosen;
  chosen.port = std::move(chip);
  chosen.name = [] { return std::string("Emulator"); };
  chosen.readBack = [view] { return view->ReadBack(); };
  return chosen;
}

ChosenPort Serial(const std::string& device, bool rtsWithDtr) {
  auto serial = std::make_unique<SerialLinePort>(device);
  serial->RewriteDtrAfterRts(rtsWithDtr);
  const SerialLinePort* view = serial.get();
  ChosenPort chosen;
  chosen.port = std::move(serial);
  chosen.name = [view] { return view->device().empty() ? std::string("COM1:") : view->device(); };
  return chosen;
}

}  // namespace

std::optional<std::string> PortOptionsError(const PortOptions& options) {
  if (!options.deviceGiven) return std::nullopt;
  if (options.device.empty()) return "--port needs a device name";
  if (options.simulate) return "--port and --simulate exclude each other";
  return std::nullopt;
}

ChosenPort MakePort(const PortOptions& options) {
  return options.simulate ? Emulated(options.realTimeEmulator, options.referenceKHz)
                          : Serial(options.device, options.rtsWithDtr);
}

}  // namespace ics307
