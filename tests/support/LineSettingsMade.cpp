#include "LineSettingsMade.h"

#include <map>

#include "link/LineTransfer.h"
#include "link/RecordingPort.h"
#include "chip/FindDividers.h"

namespace ics307 {

int LineSettingsMade(const std::vector<LineCall>& calls) {
  std::map<LineOp, double> level;
  int made = 0;
  for (const LineCall& call : calls) {
    if (call.op != LineOp::TXD && call.op != LineOp::RTS && call.op != LineOp::DTR) continue;
    const auto known = level.find(call.op);
    if (known != level.end() && known->second == call.value) continue;
    level[call.op] = call.value;
    ++made;
  }
  return made;
}

std::vector<LineCall> TransferCalls(int request) {
  RecordingPort recorder;
  (void)SendProgrammingWord(recorder, FindDividers(request));
  return recorder.calls();
}

}  // namespace ics307
