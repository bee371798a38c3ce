/*
 * Keeps the window's choice of serial port or emulated chip and of the remote control. The start
 * values come from the command line first, then the stored settings, else an empty device that
 * stands for COM1:. Offers builds the port menu from the list of the last Relist, adding the
 * current port when it is unlisted and the emulated chip last. PortEntries and ChoiceAt both
 * derive from Offers, so an index means the same entry in each. Choices are stored only through
 * settings that report no problem.
 */
#include "gui/ConnectionChoices.h"

#include <algorithm>
#include <utility>

#include "gui/ConnectionTexts.h"
#include "serial/PortName.h"
#include "settings/UserSettings.h"

namespace ics307 {
namespace {

// What the window opens when nothing else is chosen.
constexpr const char* kComName = "COM1:";

// The command line first, then the menu's last choice.
PortChoice StartPort(const PortOptions& given, const UserSettings* settings) {
  // The simulate flag wins over a given device; with no usable settings, {} leaves the device
  // empty.
  if (given.simulate) return {true, {}};
  if (given.deviceGiven) return {false, given.device};
  if (settings == nullptr) return {};
  if (settings->emulated()) return {true, {}};
  // No stored port text gives an empty device, which DeviceOf reads as COM1.
  return {false, settings->portText().value_or(std::string())};
}

}  // namespace

ConnectionChoices::Ports ConnectionChoices::SystemPorts() {
  Ports ports;
  ports.list = [] { return ListSerialPorts(); };
  // Resolved once here; empty when "COM1:" cannot be resolved on this system.
  ports.com1 = ResolvePortName(kComName, {}).value_or(std::string());
  ports.make = [](const PortOptions& options) { return ics307::MakePort(options); };
  return ports;
}

ConnectionChoices::ConnectionChoices(Ports ports, UserSettings* settings, const PortOptions& given,
                                     bool listenGiven)
    : ports_(std::move(ports)), settings_(settings) {
  // Usable() needs settings_, which is set by the time the body runs. A listen flag turns remote
  // on even when the settings say off.
  port_ = StartPort(given, Usable());
  remote_ = listenGiven || (Usable() != nullptr && Usable()->remote());
}

UserSettings* ConnectionChoices::Usable() const {
  // Settings with a problem are neither read nor written.
  return settings_ != nullptr && !settings_->problem() ? settings_ : nullptr;
}

ChosenPort ConnectionChoices::MakePort(double referenceKHz) const {
  PortOptions options;
  options.simulate = port_.emulated;
  // An empty device is passed as no device given at all.
  options.deviceGiven = !port_.emulated && !port_.device.empty();
  options.device = options.deviceGiven ? port_.device : std::string();
  options.referenceKHz = referenceKHz;
  return ports_.make(options);
}

void ConnectionChoices::Relist() {
  if (ports_.list) listed_ = ports_.list();
}

std::string ConnectionChoices::DeviceOf(const PortChoice& choice) const {
  // An empty device stands for the device "COM1:" resolved to, so a listed entry with that device
  // counts as the same port.
  return choice.device.empty() ? ports_.com1 : choice.device;
}

bool ConnectionChoices::IsCurrent(const PortChoice& choice) const {
  // An emulated choice matches only the emulated chip, never a serial device.
  if (choice.emulated || port_.emulated) return choice.emulated == port_.emulated;
  return DeviceOf(choice) == DeviceOf(port_);
}

std::vector<ConnectionChoices::Offer> ConnectionChoices::Offers() const {
  std::vector<Offer> offers;
  for (const SerialPortEntry& listed : listed_) {
    const PortChoice choice{false, listed.device};
    MenuChoices::Entry entry;
    entry.text = PortEntryText(listed.device, listed.description, listed.console);
    entry.checked = IsCurrent(choice);
    entry.enabled = !listed.console;
    offers.push_back({choice, std::move(entry)});
  }
  // The port in use stays in sight when the system does not list it (an
  // adapter unplugged, "COM1:" on a machine without a first port).
  const std::string current = port_.emulated ? std::string() : DeviceOf(port_);
  const bool listed = std::any_of(listed_.begin(), listed_.end(), [&](const SerialPortEntry& e) {
    return e.device == current;
  });
  // When "COM1:" did not resolve, current is empty and the entry is labelled "COM1:" itself.
  if (!port_.emulated && !listed) {
    const std::string name = current.empty() ? std::string(kComName) : current;
    offers.push_back({port_, {PortEntryText(name, {}, false), true, true}});
  }
  // The emulated chip is always the last entry and is checked while in use.
  offers.push_back({{true, {}}, {EmulatedChipEntryText(), port_.emulated, true}});
  return offers;
}

std::vector<MenuChoices::Entry> ConnectionChoices::PortEntries() const {
  std::vector<MenuChoices::Entry> entries;
  for (const Offer& offer : Offers()) entries.push_back(offer.entry);
  return entries;
}

std::optional<PortChoice> ConnectionChoices::ChoiceAt(std::size_t index) const {
  const std::vector<Offer> offers = Offers();
  // Offers is rebuilt here from listed_, so an index from PortEntries holds until the next Relist.
  // Disabled console entries are refused.
  if (index >= offers.size() || !offers[index].entry.enabled) return std::nullopt;
  return offers[index].choice;
}

std::optional<SettingsFailure> ConnectionChoices::ChoosePort(const PortChoice& choice) {
  // The choice takes effect even when nothing can be stored; no usable settings return no failure.
  port_ = choice;
  UserSettings* settings = Usable();
  if (settings == nullptr) return std::nullopt;
  if (choice.emulated) return settings->StoreEmulated();
  // "COM1:" itself is only offered by its device's name.
  return settings->StorePort(DeviceOf(choice));
}

std::optional<SettingsFailure> ConnectionChoices::ChooseRemote(bool on) {
  // Like ChoosePort, the flag changes whether or not the settings can store it.
  remote_ = on;
  UserSettings* settings = Usable();
  if (settings == nullptr) return std::nullopt;
  return settings->StoreRemote(on);
}

}  // namespace ics307
