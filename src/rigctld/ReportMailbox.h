#pragma once

#include <variant>

#include "engine/OpenReport.h"
#include "engine/ReportQueue.h"
#include "engine/TransferReport.h"

namespace ics307 {

// The engine's reports on their way to the server's thread.
class ReportMailbox : public ReportQueue<std::variant<OpenReport, TransferReport>> {
 public:
  using Report = std::variant<OpenReport, TransferReport>;
};

}  // namespace ics307
