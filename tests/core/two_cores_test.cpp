#include "core/two_cores.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tabulon {
namespace {

TEST(RunAside, BothPiecesRunOnTwoThreadsTimeAfterTime) {
  // Hundreds of shares in a row, as a run makes: each runs both pieces, the aside
  // one on a thread other than the caller's, and each waits for both.
  const std::thread::id caller = std::this_thread::get_id();
  for (int i = 0; i < 500; ++i) {
    std::thread::id asideOn;
    int here = 0, aside = 0;
    ASSERT_TRUE(RunAside(
        [&] {
          asideOn = std::this_thread::get_id();
          aside = i;
        },
        [&] { here = i; }));
    EXPECT_EQ(here, i);
    EXPECT_EQ(aside, i);
    EXPECT_NE(asideOn, caller);
  }
}

TEST(RunAside, SharesWithinSharesAndFromTwoCallersAtOnce) {
  // A piece that shares again (as the sort does) and two threads sharing at the
  // same time: the kept thread is busy for one of them, which gets a thread of
  // its own; nothing waits forever and every piece runs once.
  std::atomic<int> pieces{0};
  const auto nested = [&] {
    for (int i = 0; i < 200; ++i)
      ASSERT_TRUE(RunAside([&] { RunAside([&] { ++pieces; }, [&] { ++pieces; }); },
                           [&] { RunAside([&] { ++pieces; }, [&] { ++pieces; }); }));
  };
  std::thread other(nested);
  nested();
  other.join();
  EXPECT_EQ(pieces.load(), 2 * 200 * 4);
}

TEST(RunAside, EitherPiecesExceptionComesBackAfterBothAreDone) {
  for (const bool asideThrows : {true, false}) {
    std::atomic<bool> otherDone{false};
    try {
      RunAside(
          [&] {
            if (asideThrows) throw std::runtime_error("aside");
            otherDone = true;
          },
          [&] {
            if (!asideThrows) throw std::runtime_error("here");
            otherDone = true;
          });
      FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), asideThrows ? "aside" : "here");
    }
    EXPECT_TRUE(otherDone);
    // The kept thread is free again.
    bool ran = false;
    ASSERT_TRUE(RunAside([&] { ran = true; }, [] {}));
    EXPECT_TRUE(ran);
  }
}

}  // namespace
}  // namespace tabulon
