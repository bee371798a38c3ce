/*
 * Gathers what the window needs before it exists. The constructor chooses the port, the remote
 * control and the mapping from the options and the stored settings. ListenIfAsked may then start
 * the server. MakePort opens the port and fills setup_ with pointers into this object, so the
 * setup is usable only while this object lives.
 */
#include "gui/WindowStart.h"

#include <cstdio>
#include <utility>

#include "settings/ReferenceChoice.h"

namespace ics307 {

// settings_ is declared first, so it is built before choices_ and mapping_, which both take it
// here.
WindowStart::WindowStart(const WindowOptions& options, Poster& window)
    : choices_(ConnectionChoices::SystemPorts(), &settings_, options.port, options.listen.has_value()),
      remote_(window, options.listen.value_or(ListenAddress{})),
      referenceKHz_(options.referenceKHz),
      mapping_(ChooseMapping(MappingOverrides{options.offsetText, options.multiplierText}, settings_)),
      listenGiven_(options.listen.has_value()) {}

WindowStart::~WindowStart() {
  // With nothing kept back there is nothing to write, and no wait for the lock.
  if (!settings_.pending()) return;
  settings_.setWaitForLock(true);
  if (const auto failure = settings_.WritePending()) {
    std::fprintf(stderr, "ics307-window: %s\n", failure->Message().c_str());
  }
}

std::optional<std::string> WindowStart::ListenIfAsked() {
  if (!listenGiven_) return std::nullopt;
  return remote_.Start();
}

std::unique_ptr<LinePort> WindowStart::MakePort() {
  // The emulated chip carries the run's reference, as the readouts assume it.
  const ReferenceChoice reference = ChooseReference(referenceKHz_, settings_);
  ChosenPort chosen = choices_.MakePort(reference.referenceKHz);
  setup_.portName = chosen.name;
  setup_.readBack = chosen.readBack;
  setup_.reference = reference;
  setup_.mapping = mapping_.mapping;
  setup_.storedMappingProblem = mapping_.storedProblem.has_value();
  setup_.settings = &settings_;
  // The emulated chip is not the one on the port: its frequency is not recorded.
  setup_.recordProgrammed = !choices_.port().emulated;
  setup_.connections = &choices_;
  setup_.remote = &remote_;
  // The port itself is moved out to the caller; setup_ keeps only its name and its read-back.
  return std::move(chosen.port);
}

}  // namespace ics307
