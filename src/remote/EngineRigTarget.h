#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "remote/ReportMailbox.h"
#include "remote/SetTracker.h"
#include "rigctl/RigTarget.h"
#include "usecase/RetuneEngine.h"

namespace ics307 {

class LinePort;
class Poster;

// The chip behind the rigctld server, driven through a RetuneEngine: a set
// is handed to the engine's worker and never waits on the server's thread,
// so every client is answered while a transfer runs, however slow the port.
//
// A set is answered once its own transfer has ended (programmed or failed),
// or, as superseded, as soon as a newer request has taken its place before
// its transfer began: requests from every client go through the one engine,
// and the chip ends on the last. `f` answers from what this object holds on
// the server's thread: the request whose word the chip latched last.
//
// The engine reports on its worker; the reports are filed in a mailbox and
// one posted call brings them to the server's thread, where the answers,
// the frequency held and the log are all dealt with.
class EngineRigTarget : public RigTarget {
 public:
  // Told on the server's thread, for the log.
  struct Reports {
    std::function<void(const OpenReport&)> opened;
    std::function<void(const TransferReport&, const SetResult&)> finished;
    std::function<void(int khz)> superseded;  // a set that was never sent
    std::function<void(const std::string& what)> internalError;
  };

  // `server` brings work to the server's thread, where this object lives.
  explicit EngineRigTarget(Poster& server, Reports reports = {});
  // Shutdown()
  ~EngineRigTarget() override;
  EngineRigTarget(const EngineRigTarget&) = delete;
  EngineRigTarget& operator=(const EngineRigTarget&) = delete;

  // Starts the engine on `port`; its worker opens the port at once. A set
  // that comes before fails. The callbacks in `setup` are this object's own.
  void Start(std::unique_ptr<LinePort> port, RetuneEngine::Setup setup);

  void SetKHz(int khz, Completion done) override;
  int CurrentKHz() const override { return current_; }
  // What `f` answers until a transfer has programmed the chip: the frequency
  // the server starts on, so that `f` never answers 0.
  void SetStartKHz(int khz) { current_ = khz; }

  // Sets handed to the engine and not answered yet; from any thread.
  std::size_t pendingSets() const { return sets_.size(); }

  // Lets a running transfer finish and answers it, drops a waiting one,
  // then lets go of the port on the engine's thread. Later sets fail.
  void Shutdown();

 private:
  template <typename Work>
  void Guarded(Work&& work);
  void DeliverReports();
  void Deliver(const ReportMailbox::Report& report);
  void Finished(const TransferReport& report);

  Poster& server_;
  Reports reports_;
  // The mailbox outlives the engine, whose worker fills it; the token
  // expires first, so a delivery still on its way finds nothing to do.
  std::shared_ptr<ReportMailbox> mailbox_ = std::make_shared<ReportMailbox>();
  std::shared_ptr<EngineRigTarget*> self_;
  SetTracker sets_;
  std::unique_ptr<RetuneEngine> engine_;
  bool stopped_ = false;
  int current_ = 0;
};

}  // namespace ics307
