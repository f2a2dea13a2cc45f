#include "core/two_cores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <tuple>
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

TEST(ShareInPieces, EveryItemOnceInWhole64sFromEitherThread) {
  struct Piece {
    std::size_t from, to;
    int worker;
  };
  for (const std::size_t least : {std::size_t{1}, std::size_t{2}, std::size_t{64}, std::size_t{2048}}) {
    for (const std::size_t count : {0u, 1u, 2u, 63u, 64u, 65u, 127u, 1000u, 2047u, 2048u, 16383u, 16384u, 16385u}) {
      SCOPED_TRACE("least " + std::to_string(least) + ", count " + std::to_string(count));
      std::mutex lock;
      std::vector<Piece> pieces;
      ShareInPieces(count, least, [&](std::size_t from, std::size_t to, int worker) {
        const std::lock_guard<std::mutex> hold(lock);
        pieces.push_back({from, to, worker});
      });
      std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.from < b.from; });
      if (count < least) {
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(std::tie(pieces[0].from, pieces[0].to, pieces[0].worker), std::make_tuple(std::size_t{0}, count, 0));
        continue;
      }
      std::size_t covered = 0;
      for (const Piece& p : pieces) {
        EXPECT_EQ(p.from, covered);
        EXPECT_LT(p.from, p.to);
        EXPECT_EQ(p.from % 64, 0u);
        EXPECT_TRUE(p.worker == 0 || p.worker == 1);
        covered = p.to;
      }
      EXPECT_EQ(covered, count);
      if (count >= 16384) EXPECT_GE(pieces.size(), 8u);  // small enough to even out two threads
    }
  }
}

TEST(ShareInPieces, AStalledThreadLeavesTheRestToTheOther) {
  // The second thread's piece waits until every other piece is done: only the
  // first thread can do those, so it must be free to take them all. 4096 items
  // go in sixteen pieces of 256.
  constexpr std::size_t kCount = 4096, kPieces = 16;
  std::atomic<std::size_t> done{0}, secondPieces{0};
  std::atomic<bool> waitedTooLong{false};
  ShareInPieces(kCount, 2, [&](std::size_t from, std::size_t to, int worker) {
    EXPECT_EQ(to - from, kCount / kPieces);
    if (worker == 1) {
      ++secondPieces;
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (done.load() + 1 < kPieces && !waitedTooLong) {
        if (std::chrono::steady_clock::now() >= giveUp) waitedTooLong = true;
        std::this_thread::yield();
      }
    }
    ++done;
  });
  EXPECT_FALSE(waitedTooLong.load());
  EXPECT_LE(secondPieces.load(), 1u);
  EXPECT_EQ(done.load(), kPieces);
}

}  // namespace
}  // namespace tabulon
