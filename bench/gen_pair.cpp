// Writes a pair of Shift-JIS CSV files for benchmarks: A with N records, B with a
// known change set, shuffled. Prints the change set. Three shapes:
//   a  keys "K%08ld", eight columns of about 60 bytes in all (the default);
//   b  ten-character keys sharing a long prefix ("K000123456"), a kanji name, a
//      half-width katakana word and a date among the compare columns;
//   c  an address list: a two-column key of Japanese text (prefecture, town),
//      many keys sharing their first column, ten columns.
// Compare columns are 2-8 for a and b, 3-10 for c (key 1,2).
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
    std::fprintf(stderr, "usage: gen_pair N FILE_A FILE_B [SEED [SHAPE]]\n");
    return 2;
  }
  const long n = std::atol(argv[1]);
  const unsigned seed = argc > 4 ? static_cast<unsigned>(std::atol(argv[4])) : 1;
  const char shape = argc > 5 ? argv[5][0] : 'a';
  std::mt19937_64 rng(seed);
  const std::vector<std::string> names = {Sjis("りんご"), Sjis("みかん"), Sjis("ぶどう"), Sjis("バナナ"),
                                          Sjis("メロン"), Sjis("東京都"), Sjis("ｶﾀｶﾅ"),   Sjis("ａｂｃ")};
  const std::vector<std::string> kanji = {Sjis("山田商店"), Sjis("鈴木工業"), Sjis("佐藤建設"),   Sjis("高橋物産"),
                                          Sjis("田中電機"), Sjis("渡辺運輸"), Sjis("伊藤製作所"), Sjis("中村食品")};
  const std::vector<std::string> kana = {Sjis("ﾔﾏﾀﾞ"), Sjis("ｽｽﾞｷ"),  Sjis("ｻﾄｳ"), Sjis("ﾀｶﾊｼ"),
                                         Sjis("ﾀﾅｶ"),  Sjis("ﾜﾀﾅﾍﾞ"), Sjis("ｲﾄｳ"), Sjis("ﾅｶﾑﾗ")};
  const std::vector<std::string> prefectures = {Sjis("東京都"), Sjis("大阪府"), Sjis("神奈川県"), Sjis("愛知県"),
                                                Sjis("北海道"), Sjis("福岡県"), Sjis("埼玉県"),   Sjis("千葉県")};
  const std::vector<std::string> towns = {Sjis("中央町"), Sjis("本町"), Sjis("栄町"), Sjis("緑が丘"),
                                          Sjis("桜台"),   Sjis("旭町"), Sjis("若葉"), Sjis("東雲")};
  const std::vector<std::string> readings = {Sjis("ﾁｭｳｵｳﾁｮｳ"), Sjis("ﾎﾝﾏﾁ"),   Sjis("ｻｶｴﾁｮｳ"), Sjis("ﾐﾄﾞﾘｶﾞｵｶ"),
                                             Sjis("ｻｸﾗﾀﾞｲ"),   Sjis("ｱｻﾋﾁｮｳ"), Sjis("ﾜｶﾊﾞ"),   Sjis("ｼﾉﾉﾒ")};
  auto record = [&](long key, std::mt19937_64& r) {
    char buf[256];
    if (shape == 'b') {
      std::snprintf(buf, sizeof buf, "K%09ld,%s,%s,%lu,20%02lu/%02lu/%02lu,%lu,memo%lu,%lu", key,
                    kanji[r() % kanji.size()].c_str(), kana[r() % kana.size()].c_str(),
                    static_cast<unsigned long>(r() % 100000), static_cast<unsigned long>(r() % 30),
                    static_cast<unsigned long>(1 + r() % 12), static_cast<unsigned long>(1 + r() % 28),
                    static_cast<unsigned long>(r() % 1000), static_cast<unsigned long>(r() % 100),
                    static_cast<unsigned long>(r() % 2));
      return std::string(buf);
    }
    if (shape == 'c') {
      // Key: prefecture, then town with its block and lot; one prefecture holds
      // an eighth of all records.
      const long town = key / 8;
      std::snprintf(buf, sizeof buf, "%s,%s%ld-%ld,%03lu-%04lu,%s,%s,%lu,%lu,20%02lu/%02lu/%02lu,%s,%lu",
                    prefectures[static_cast<std::size_t>(key % 8)].c_str(),
                    towns[static_cast<std::size_t>(town % 8)].c_str(), town / 8 / 100, town / 8 % 100,
                    static_cast<unsigned long>(r() % 1000), static_cast<unsigned long>(r() % 10000),
                    readings[static_cast<std::size_t>(town % 8)].c_str(), kanji[r() % kanji.size()].c_str(),
                    static_cast<unsigned long>(r() % 10), static_cast<unsigned long>(r() % 100000),
                    static_cast<unsigned long>(r() % 30), static_cast<unsigned long>(1 + r() % 12),
                    static_cast<unsigned long>(1 + r() % 28), kana[r() % kana.size()].c_str(),
                    static_cast<unsigned long>(r() % 2));
      return std::string(buf);
    }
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
