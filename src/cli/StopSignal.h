#pragma once

#include <QObject>

namespace ics307 {

// Turns the request to stop (SIGINT, SIGTERM, SIGHUP; Ctrl+C or Ctrl+Break
// on Windows) into a signal on the event loop, so a program can finish what it
// is doing and close its port instead of dying in the middle of a transfer.
// While one exists, those requests no longer end the process by themselves.
// SIGHUP is a stop like the others: a closed terminal or a service
// manager's hang-up must not cut a transfer short with DTR low. One at a
// time per process.
class StopSignal : public QObject {
  Q_OBJECT

 public:
  explicit StopSignal(QObject* parent = nullptr);
  ~StopSignal() override;
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

 signals:
  // `signal`: SIGINT, SIGTERM, SIGHUP (SIGINT and SIGBREAK on Windows).
  void stopRequested(int signal);
};

}  // namespace ics307
