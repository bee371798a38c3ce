#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "rigctld/ReportMailbox.h"
#include "rigctld/SetTracker.h"
#include "rigctl/RigTarget.h"
#include "engine/RetuneEngine.h"
#include "chip/DialMapping.h"
#include "text/LifeToken.h"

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
// and the chip ends on the last. A set whose word is the one the chip ends
// on already is answered at once and sends nothing (radio programs repeat
// their sets), unless every set is to be sent. `f` answers from what this
// object holds on the server's thread: the Hz of the newest set taken.
//
// Under a mapping the clients speak dial frequencies: a set's Hz are the
// dial, the engine is asked for its CLK2 as TuneDial works it out, and `f`
// reads the dial back.
//
// The engine reports on its worker; the reports are filed in a mailbox and
// one posted call brings them to the server's thread, where the answers,
// the frequency held and the log are all dealt with.
class EngineRigTarget : public RigTarget {
 public:
  // Told on the server's thread, for the log. `dial` is the set's Hz as the
  // client sent them (under the identity CLK2 before the search's rounding).
  struct Reports {
    std::function<void(const OpenReport&)> opened;
    std::function<void(const TransferReport&, const SetResult&, Hz dial)> finished;
    std::function<void(Hz request, Hz dial)> superseded;  // a set that was never sent
    // A set not sent because its word is the chip's already: told for the
    // first of a run of such repeats, until a set is sent again.
    std::function<void(const TunedRequest&, Hz dial)> unchanged;
    std::function<void(const std::string& what)> internalError;
  };

  // `server` brings work to the server's thread, where this object lives.
  explicit EngineRigTarget(Poster& server, Reports reports = {});
  // Shutdown()
  ~EngineRigTarget() override;
  EngineRigTarget(const EngineRigTarget&) = delete;
  EngineRigTarget& operator=(const EngineRigTarget&) = delete;

  // How sets become words, and what becomes of repeats.
  struct Tuning {
    TuningMode mode;  // the reference, and whether sets go to fine tuning
    RetuneEngine::Repeats repeats = RetuneEngine::Repeats::Skip;
    DialMapping mapping;  // the clients' dial to CLK2; the identity by default
  };

  // Starts the engine on `port`; its worker opens the port at once. A set
  // that comes before fails. The callbacks in `setup` are this object's own.
  void Start(std::unique_ptr<LinePort> port, RetuneEngine::Setup setup, Tuning tuning);
  // The same in the default mode on the board's crystal, repeats not sent.
  void Start(std::unique_ptr<LinePort> port, RetuneEngine::Setup setup);

  void SetHz(Hz hz, Completion done) override;
  Hz CurrentHz() override { return currentHz_; }
  bool fineTuning() override { return tuning_.mode.fine; }
  DialMapping mapping() override { return tuning_.mapping; }
  // What `f` answers until a set is taken: the frequency the server starts
  // on (a dial under a mapping), so that `f` never answers 0.
  void SetStartHz(Hz hz) { currentHz_ = hz; }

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
  void Unchanged(const TunedRequest& tuned, Hz dial);
  // The engine's request for a set, or why there is none.
  std::variant<TunedRequest, std::string> Request(Hz dial) const;

  Poster& server_;
  Reports reports_;
  // The mailbox outlives the engine, whose worker fills it; the token
  // ends first, so a delivery still on its way finds nothing to do.
  std::shared_ptr<ReportMailbox> mailbox_ = std::make_shared<ReportMailbox>();
  LifeToken<EngineRigTarget> self_{this};
  SetTracker sets_;
  std::unique_ptr<RetuneEngine> engine_;
  Tuning tuning_;
  bool stopped_ = false;
  Hz currentHz_;
  // The dial of each set handed to the engine and not reported yet, for the log.
  std::map<RetuneEngine::Ticket, Hz> dials_;
  // The word of the run of unchanged sets told last; none once a set is sent.
  std::optional<std::uint32_t> unchangedRun_;
};

}  // namespace ics307
