// Writes a pair of Shift-JIS CSV files for benchmarks: A with N records of about 60
// bytes and eight columns, B with a known change set, shuffled. Prints the change set.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/codec.h"

using tabulon::Sjis;

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: gen_pair N FILE_A FILE_B [SEED]\n");
    return 2;
  }
  const long n = std::atol(argv[1]);
  const unsigned seed = argc > 4 ? static_cast<unsigned>(std::atol(argv[4])) : 1;
  std::mt19937_64 rng(seed);
  const std::vector<std::string> names = {Sjis("りんご"), Sjis("みかん"), Sjis("ぶどう"), Sjis("バナナ"),
                                          Sjis("メロン"), Sjis("東京都"), Sjis("ｶﾀｶﾅ"), Sjis("ａｂｃ")};
  auto record = [&](long key, std::mt19937_64& r) {
    char buf[160];
    const std::string& name = names[r() % names.size()];
    std::snprintf(buf, sizeof buf, "K%08ld,%s,%lu,%lu,20%02lu/%02lu/%02lu,%c%c%03lu,memo%lu,%lu", key, name.c_str(),
                  static_cast<unsigned long>(r() % 1000), static_cast<unsigned long>(r() % 100000),
                  static_cast<unsigned long>(r() % 30), static_cast<unsigned long>(1 + r() % 12),
                  static_cast<unsigned long>(1 + r() % 28), static_cast<char>('A' + r() % 26),
                  static_cast<char>('a' + r() % 26), static_cast<unsigned long>(r() % 1000),
                  static_cast<unsigned long>(r() % 100), static_cast<unsigned long>(r() % 2));
    return std::string(buf);
  };

  std::FILE* fa = std::fopen(argv[2], "wb");
  std::FILE* fb = std::fopen(argv[3], "wb");
  if (!fa || !fb) {
    std::perror("gen_pair");
    return 1;
  }
  std::vector<std::string> b;
  b.reserve(static_cast<std::size_t>(n));
  long changed = 0, removed = 0, added = 0;
  for (long k = 0; k < n; ++k) {
    std::string rec = record(k, rng);
    std::fputs(rec.c_str(), fa);
    std::fputs("\r\n", fa);
    const unsigned roll = static_cast<unsigned>(rng() % 1000);
    if (roll < 10) {  // 1 % changed in one compare column
      rec.back() = rec.back() == '0' ? '1' : '0';
      ++changed;
    } else if (roll < 15) {  // 0.5 % missing from B
      ++removed;
      continue;
    }
    b.push_back(std::move(rec));
  }
  for (long k = 0; k < n / 200; ++k) {  // 0.5 % only in B
    b.push_back(record(n + k, rng));
    ++added;
  }
  std::shuffle(b.begin(), b.end(), rng);
  for (const std::string& rec : b) {
    std::fputs(rec.c_str(), fb);
    std::fputs("\r\n", fb);
  }
  if (std::fclose(fa) != 0 || std::fclose(fb) != 0) {
    std::perror("gen_pair");
    return 1;
  }
  std::printf("records %ld changed %ld only-in-A %ld only-in-B %ld\n", n, changed, removed, added);
  return 0;
}
