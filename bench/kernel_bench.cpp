// The engine's kernels on Google Benchmark: the key table's sort and arrangement
// on key orders that have hurt sorts before, key building with every
// normalisation option, the key hash, and the Shift-JIS comparison. Sizes come
// from the benchmark's range; the table is refilled outside the timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/app_options.h"
#include "core/codec.h"
#include "core/data_file.h"
#include "core/date_converter.h"
#include "core/key_layout.h"
#include "core/key_table.h"
#include "core/normalise.h"
#include "core/shared_keys.h"
#include "core/sjis_text.h"

namespace tabulon {
namespace {

// Key orders by name; value(i, n) is record i's key value.
struct Order {
  const char* name;
  std::function<long(int, int)> value;
};

std::vector<long> Shuffled(int n) {
  std::vector<long> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = i;
  std::shuffle(v.begin(), v.end(), std::mt19937(11));
  return v;
}

const Order kOrders[] = {
    {"random distinct",
     [](int i, int n) {
       static std::vector<long> v;
       if (static_cast<int>(v.size()) != n) v = Shuffled(n);
       return v[static_cast<std::size_t>(i)];
     }},
    {"random duplicates",
     [](int i, int n) { return static_cast<long>((i * 2654435761u) % static_cast<unsigned>(n / 2 + 1)); }},
    {"sorted", [](int i, int) { return static_cast<long>(i); }},
    {"reversed", [](int i, int n) { return static_cast<long>(n - i); }},
    {"all equal", [](int, int) { return 7L; }},
    {"organ pipe", [](int i, int n) { return i < n / 2 ? 2L * i : 2L * (n - i) - 1; }},
    {"the same list twice", [](int i, int n) { return static_cast<long>(i % (n / 2)); }},
};

void FillTable(CKeyTable& table, const Order& order, int n) {
  table.Clear();
  table.Reserve(static_cast<std::size_t>(n));
  char key[16];
  for (int i = 0; i < n; ++i) {
    std::snprintf(key, sizeof key, "%09ld", order.value(i, n));
    table.Add(key, "compare", i);
  }
}

// Arg 0: the order; arg 1: records; arg 2: 0 sort, 1 arrange (hash where keys differ).
void BM_KeyTable(benchmark::State& state) {
  const Order& order = kOrders[state.range(0)];
  const int n = static_cast<int>(state.range(1));
  const bool arrange = state.range(2) != 0;
  state.SetLabel(std::string(order.name) + (arrange ? ", arrange" : ", sort"));
  CKeyTable table;
  for (auto _ : state) {
    state.PauseTiming();
    FillTable(table, order, n);
    state.ResumeTiming();
    if (arrange)
      table.Arrange();
    else
      table.Sort();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_KeyTable)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(kOrders) - 1, 1), {1 << 20}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Records of eight columns in Shift-JIS, with blanks, zeros, dates and kana.
std::string Records(int n) {
  std::string text;
  std::mt19937 rng(5);
  for (int i = 0; i < n; ++i) {
    text += "K" + std::to_string(rng() % 1000000) + ", 00" + std::to_string(i % 97) + " ,2026/12/" +
            std::to_string(1 + i % 28) + "," + Sjis("ｶﾀｶﾅ髙橋") + ",abc" + std::to_string(i) + ",\"q\",x,y\n";
  }
  return text;
}

void BM_BuildKey(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CAppOptions options;
  options.UPP = options.ZENUPP = options.FORE = options.BACK = options.ZERO = options.DATE = options.DELQUOT = 1;
  options.ZENHAN = 1;
  CDateConverter dates;
  const std::string text = Records(n);
  CDataFile file;
  file.columnCount = 8;
  file.delimiter = ',';
  std::vector<std::string_view> records;
  for (std::size_t p = 0; p < text.size();) {
    const std::size_t e = text.find('\n', p);
    records.emplace_back(text.data() + p, e - p);
    p = e + 1;
  }
  CKeyBuilder builder(options, dates);
  const KeyLayout layout{false, {1}, {2, 3, 4, 5, 6, 7, 8}, JoinSeparator(options.CHKDELIM)};
  std::string key, compare;
  for (auto _ : state) {
    for (const std::string_view r : records) {
      builder.BuildKey(r, file, layout, key, compare);
      benchmark::DoNotOptimize(key.data());
      benchmark::DoNotOptimize(compare.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BuildKey)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_KeyHash(benchmark::State& state) {
  const std::size_t length = static_cast<std::size_t>(state.range(0));
  std::vector<std::string> keys;
  for (int i = 0; i < 4096; ++i) keys.push_back(std::string(length, 'a') + std::to_string(i));
  for (auto _ : state)
    for (const std::string& k : keys) benchmark::DoNotOptimize(KeyHash(k));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}
BENCHMARK(BM_KeyHash)->Arg(8)->Arg(32)->Arg(128);

void BM_CompareMb(benchmark::State& state) {
  // Texts that differ only at the end, as equal-looking compare values do.
  const std::string a =
      Sjis("東京都千代田区髙橋ｶﾀｶﾅ") + std::string(static_cast<std::size_t>(state.range(0)), 'x') + "1";
  const std::string b =
      Sjis("東京都千代田区髙橋ｶﾀｶﾅ") + std::string(static_cast<std::size_t>(state.range(0)), 'x') + "2";
  for (auto _ : state) benchmark::DoNotOptimize(CompareMb(a, b));
}
BENCHMARK(BM_CompareMb)->Arg(16)->Arg(256);

}  // namespace
}  // namespace tabulon

BENCHMARK_MAIN();
