// Commands a rigctld session answers per second when a client pipelines
// them, in-process: the protocol alone (a chip that answers at once), and
// sets that really retune the emulated chip (divider search plus a transfer
// in the emulator's virtual time, so no real 0.1 ms pauses).
//
// How quickly `f` is answered while a transfer runs on the port, now that
// `ics307 serve` hands its transfers to the retune engine, is measured by
// bench_rigctl_reply against the real server.
#include <benchmark/benchmark.h>

#include <string>

#include "link/DeferredOpenPort.h"
#include "link/Ics307Emulator.h"
#include "rigctl/RigModeState.h"
#include "rigctl/RigTarget.h"
#include "rigctl/RigctlSession.h"
#include "chip/RequestRange.h"
#include "engine/Retune.h"

namespace {

// Answers every set at once without touching a chip.
class InstantTarget : public ics307::RigTarget {
 public:
  void SetHz(ics307::Hz hz, Completion done) override {
    current_ = hz;
    done(ics307::SetResult::Programmed());
  }
  ics307::Hz CurrentHz() override { return current_; }
  bool fineTuning() override { return false; }

 private:
  ics307::Hz current_;
};

// Retunes the emulated chip for every set, as `ics307 serve --simulate` does.
class EmulatedChipTarget : public ics307::RigTarget {
 public:
  void SetHz(ics307::Hz hz, Completion done) override {
    const auto ignore = [](const std::string&) {};
    const ics307::RetuneResult r =
        ics307::Retune(ics307::RoundedToKHz(hz).hz(), ics307::TuningMode{}, ignore, ignore, port_);
    current_ = hz;
    done(r.transfer ? ics307::SetResult::Programmed() : ics307::SetResult::Failed("transfer"));
  }
  ics307::Hz CurrentHz() override { return current_; }
  bool fineTuning() override { return false; }

 private:
  ics307::Ics307Emulator chip_;
  ics307::DeferredOpenPort port_{chip_, "COM1:"};
  ics307::Hz current_;
};

// `count` commands in one block, as a pipelining client sends them.
std::string Block(const std::string& commands, int count) {
  std::string block;
  for (int i = 0; i < count; ++i) block += commands;
  return block;
}

template <class Target>
void Pipelined(benchmark::State& state, const std::string& commands, int perRound) {
  Target target;
  ics307::RigModeState modes;
  ics307::RigctlSession session(target, modes);
  const std::string block = Block(commands, 100);
  for (auto _ : state) {
    benchmark::DoNotOptimize(session.Feed(block).reply);
  }
  state.SetItemsProcessed(state.iterations() * 100 * perRound);
}

void BM_ReadsPipelined(benchmark::State& state) {
  Pipelined<InstantTarget>(state, "f\nm\nv\ns\nt\n", 5);
}
BENCHMARK(BM_ReadsPipelined);

void BM_HandshakesPipelined(benchmark::State& state) {
  Pipelined<InstantTarget>(state, "\\chk_vfo\n\\dump_state\nv\nf\nf\ns\nm\n\\get_powerstat\n", 8);
}
BENCHMARK(BM_HandshakesPipelined);

// CQRLOG's current poll: three commands on a line, each in the extended form.
void BM_ExtendedPollPipelined(benchmark::State& state) {
  Pipelined<InstantTarget>(state, "+f +m +v\n", 3);
}
BENCHMARK(BM_ExtendedPollPipelined);

// Debian's CQRLOG 2.5.2 polls a run of three letters.
void BM_RunPollPipelined(benchmark::State& state) {
  Pipelined<InstantTarget>(state, "fmv\n", 3);
}
BENCHMARK(BM_RunPollPipelined);

void BM_SetsAndReadsPipelined(benchmark::State& state) {
  Pipelined<InstantTarget>(state, "F 7074000.000000\nf\nF 14074000.000000\nf\n", 4);
}
BENCHMARK(BM_SetsAndReadsPipelined);

void BM_SetsRetuningTheEmulatedChip(benchmark::State& state) {
  Pipelined<EmulatedChipTarget>(state, "F 7074000.000000\nF 14074000.000000\n", 2);
}
BENCHMARK(BM_SetsRetuningTheEmulatedChip);

}  // namespace
