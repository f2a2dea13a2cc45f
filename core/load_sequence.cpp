#include "core/load_sequence.h"

#include <atomic>
#include <optional>
#include <tuple>

namespace tabulon {
namespace {

// What one load of a pair loaded at once reported to the window. No load at once
// asks anything (see LoadBothAtOnce), so its messages are none to keep.
struct LoadRecorder : IMainWindowPort, IMessagePort {
  // The load on the caller's thread (file A) shows its progress on the window and
  // may be called off there; the other one then stops as well.
  IMainWindowPort* progress = nullptr;
  std::atomic<bool>* stopped = nullptr;
  std::optional<std::tuple<std::string, std::int32_t, std::int32_t>> loaded;
  std::optional<std::pair<std::string, std::string>> columns;
  void ShowFileLoaded(int, const std::string& name, std::int32_t records, std::int32_t columnCount) override {
    loaded.emplace(name, records, columnCount);
  }
  void ShowColumnTexts(const std::string& key, const std::string& compare) override { columns.emplace(key, compare); }
  bool KeepLoading(const std::string& path, std::uint64_t done, std::uint64_t all) override {
    if (progress && !progress->KeepLoading(path, done, all)) stopped->store(true);
    return !stopped->load();
  }
  void Error(const std::string&) override {}
  void Information(const std::string&) override {}
  bool AskYesNo(const std::string&) override { return false; }
  // Shows on window what was recorded.
  void Replay(Side side, IMainWindowPort& window) const {
    if (loaded) {
      const auto& [name, records, columnCount] = *loaded;
      window.ShowFileLoaded(static_cast<int>(side), name, records, columnCount);
    }
    if (columns) window.ShowColumnTexts(columns->first, columns->second);
  }
};

}  // namespace

LoadOutcome LoadSide(Side side, CDataFile& file, bool countFields, LoadContext& ctx) {
  return static_cast<LoadOutcome>(Load(static_cast<int>(side), file, countFields, ctx));
}

PairLoad LoadPair(CDataFile& fileA, CDataFile& fileB, LoadContext& ctx,
                  const std::function<void(Side, const CDataFile&)>& failed) {
  PairLoad result;
  const auto report = [&](Side side, const CDataFile& file) {
    if (failed && result.Of(side) == LoadOutcome::Failed) failed(side, file);
  };
  LoadRecorder recorders[2];
  std::atomic<bool> stopped{false};
  recorders[0].progress = ctx.window;
  recorders[0].stopped = recorders[1].stopped = &stopped;
  CAppOptions options[2] = {ctx.options, ctx.options};
  LoadContext loads[2] = {{options[0], recorders[0], &recorders[0], ctx.availableMemory},
                          {options[1], recorders[1], &recorders[1], ctx.availableMemory}};
  int results[2] = {-1, -1};
  if (ctx.window) ctx.window->BeginWait();
  const bool atOnce = LoadBothAtOnce(fileA, fileB, loads[0], loads[1], results[0], results[1]);
  if (ctx.window) ctx.window->EndWait();
  if (!atOnce) {
    result.a = LoadSide(Side::A, fileA, true, ctx);
    report(Side::A, fileA);
    result.b = LoadSide(Side::B, fileB, true, ctx);
    report(Side::B, fileB);
    return result;
  }
  result.a = static_cast<LoadOutcome>(results[0]);
  result.b = static_cast<LoadOutcome>(results[1]);
  if (ctx.options.LOADCLEAR != 0 && (result.a == LoadOutcome::Loaded || result.b == LoadOutcome::Loaded))
    ResetColumnChoice(ctx.options);
  for (const Side side : {Side::A, Side::B}) {
    if (ctx.window) recorders[side == Side::A ? 0 : 1].Replay(side, *ctx.window);
    report(side, side == Side::A ? fileA : fileB);
  }
  return result;
}

}  // namespace tabulon
