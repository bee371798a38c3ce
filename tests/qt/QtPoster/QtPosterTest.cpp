// The window's way back to its own thread: work posted from other threads
// runs on the window's thread, in the order each thread posted it, and work
// still waiting when the poster goes is dropped, never run.
#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "qt/QtPoster.h"

using ics307::QtPoster;

class QtPosterTest : public QObject {
  Q_OBJECT

 private slots:
  void workFromOtherThreadsRunsOnTheOwningThreadInOrder() {
    QtPoster poster;
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    std::map<int, std::vector<int>> seen;  // touched on this thread only
    std::atomic<int> offThread{0};
    int ran = 0;
    QThread* const owner = QThread::currentThread();
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
      posters.emplace_back([&, t] {
        for (int i = 0; i < kEach; ++i) {
          poster.Post([&, t, i] {
            if (QThread::currentThread() != owner) ++offThread;
            seen[t].push_back(i);
            ++ran;
          });
        }
      });
    }
    for (std::thread& p : posters) p.join();
    QTRY_COMPARE_WITH_TIMEOUT(ran, kThreads * kEach, 20000);
    QCOMPARE(offThread.load(), 0);
    for (int t = 0; t < kThreads; ++t) {
      QCOMPARE(static_cast<int>(seen[t].size()), kEach);
      for (int i = 0; i < kEach; ++i) QCOMPARE(seen[t][static_cast<std::size_t>(i)], i);
    }
  }

  void workPostedFromTheOwningThreadWaitsForTheEventLoop() {
    QtPoster poster;
    int ran = 0;
    poster.Post([&] { ++ran; });
    QCOMPARE(ran, 0);
    QTRY_COMPARE_WITH_TIMEOUT(ran, 1, 20000);
  }

  void workStillWaitingWhenThePosterGoesIsDropped() {
    int ran = 0;
    auto held = std::make_shared<int>(0);
    {
      QtPoster poster;
      poster.Post([&ran, held] { ++ran; });
      QCOMPARE(held.use_count(), 2L);
    }
    QCOMPARE(held.use_count(), 1L);  // the dropped work has been let go of
    QCoreApplication::processEvents();
    QTest::qWait(20);
    QCOMPARE(ran, 0);
  }
};

QTEST_GUILESS_MAIN(QtPosterTest)
#include "QtPosterTest.moc"
