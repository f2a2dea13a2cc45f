#include "core/key_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/sjis_text.h"
#include "support/hash_flood.h"
#include "support/plain_engine.h"

namespace tabulon {
namespace {

// The quicksort as first described (recursion into both parts, left first); the
// table's loop-on-the-larger-part version must leave exactly the same order.
void ReferenceSort(std::vector<std::pair<std::string, int>>& t, long lo, long hi) {
  std::vector<test::PlainEntry> plain;
  for (const auto& [key, index] : t) plain.push_back({key, "", index});
  test::PlainSort(plain, lo, hi);
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = {plain[i].key, plain[i].index};
}

std::vector<int> TableIndexes(const CKeyTable& t) {
  std::vector<int> out;
  for (std::size_t i = 0; i < t.Size(); ++i) out.push_back(t[i].index);
  return out;
}

// Fills table with keys (record i: keys[i], compare value "c" and i) and sorts it;
// returns the record order it leaves and the one the recursive quicksort leaves.
std::pair<std::vector<int>, std::vector<int>> SortBothWays(const std::vector<std::string>& keys, CKeyTable& table) {
  std::vector<std::pair<std::string, int>> ref;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    ref.emplace_back(keys[i], static_cast<int>(i));
    table.Add(keys[i], "c" + std::to_string(i), static_cast<int>(i));
  }
  ReferenceSort(ref, 0, static_cast<long>(keys.size()) - 1);
  table.Sort();
  std::vector<int> want;
  for (const auto& e : ref) want.push_back(e.second);
  return {TableIndexes(table), want};
}

TEST(CKeyTable, SameOrderAsTheRecursiveSortWithManyDuplicates) {
  std::mt19937 rng(3);
  for (int round = 0; round < 200; ++round) {
    const int n = 2 + static_cast<int>(rng() % 300);
    const int distinct = 1 + static_cast<int>(rng() % 20);
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i) keys.push_back("k" + std::to_string(rng() % distinct));
    CKeyTable table;
    const auto [got, want] = SortBothWays(keys, table);
    ASSERT_EQ(got, want);
    for (std::size_t i = 0; i < table.Size(); ++i)
      ASSERT_EQ(table[i].Compare(), "c" + std::to_string(table[i].index));  // entries move whole
  }
}

TEST(CKeyTable, SameOrderAsTheRecursiveSortWithDistinctKeys) {
  std::mt19937 rng(5);
  for (int round = 0; round < 100; ++round) {
    const int n = 2 + static_cast<int>(rng() % 300);
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i) keys.push_back(std::to_string(rng()) + "-" + std::to_string(i));
    CKeyTable table;
    const auto [got, want] = SortBothWays(keys, table);
    ASSERT_EQ(got, want);
  }
}

TEST(CKeyTable, LargeTablesSortOnTwoThreadsInTheSameOrder) {
  // Large tables are sorted by two threads at once; the order must still be the
  // recursive quicksort's, with many repeated keys and with none.
  std::mt19937 rng(29);
  for (const int distinct : {500, 0}) {
    SCOPED_TRACE(distinct ? "repeated keys" : "distinct keys");
    const int n = 150000;
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i)
      keys.push_back("k" + std::to_string(distinct ? rng() % distinct : rng() % 1000000000u * 1000u + i));
    CKeyTable table;
    const auto [got, want] = SortBothWays(keys, table);
    ASSERT_EQ(got, want);
  }
}

TEST(CKeyTable, OrdersTheQuicksortWalksSlowlyKeepItsOrder) {
  // A file that holds the same sorted list twice, and one whose first lines come
  // again at its end: the sort's own walk is quadratic on them, and the order
  // left must still be the recursive quicksort's.
  const auto key = [](int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "k%06d", v);
    return std::string(buf);
  };
  for (const bool twice : {true, false}) {
    SCOPED_TRACE(twice ? "the list twice" : "its head again");
    std::vector<std::string> keys;
    for (int i = 0; i < 4000; ++i) keys.push_back(key(i));
    for (int i = 0; i < (twice ? 4000 : 500); ++i) keys.push_back(key(i));
    CKeyTable table;
    const auto [got, want] = SortBothWays(keys, table);
    ASSERT_EQ(got, want);
  }
}

TEST(CKeyTable, DuplicateKeysDecideTheCounterpart) {
  struct Case {
    std::vector<std::string> keys;
    int found;  // index of the entry the search lands on for "k1"
  };
  const Case cases[] = {
      {{"k1", "k1"}, 1},        // the two swap, and the search lands on the first slot
      {{"k1", "k1", "k1"}, 1},  // the outer two swap; the middle one is found
      {{"k0", "k1", "k1", "k2"}, 2},
      {{"k1"}, 0},
  };
  for (const Case& c : cases) {
    CKeyTable table;
    for (std::size_t i = 0; i < c.keys.size(); ++i) table.Add(c.keys[i], {}, static_cast<std::int32_t>(i));
    table.Sort();
    const KeyEntry* e = table.Search("k1");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->index, c.found);
    EXPECT_EQ(table.Search("k9"), nullptr);
    EXPECT_EQ(table.Search(""), nullptr);
  }
}

TEST(CKeyTable, LargeAdverseOrdersSortWithoutDeepRecursion) {
  // Far deeper than a naive recursion would survive on the sorted orders; the
  // organ pipe holding each key twice is one the quicksort's own walk takes
  // quadratic time on.
  const int n = 200000;
  const auto key = [](int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08d", v);
    return std::string(buf);
  };
  const std::vector<std::pair<const char*, std::function<int(int)>>> orders = {
      {"sorted", [](int i) { return i; }},
      {"reversed", [](int i) { return n - i; }},
      {"all equal", [](int) { return 7; }},
      {"organ pipe, distinct keys", [](int i) { return i < n / 2 ? 2 * i : 2 * (n - i) - 1; }},
      {"organ pipe, each key twice", [](int i) { return i < n / 2 ? i : n - i; }},
  };
  for (const auto& [name, value] : orders) {
    SCOPED_TRACE(name);
    CKeyTable table;
    for (int i = 0; i < n; ++i) table.Add(key(value(i)), {}, i);
    table.Sort();
    for (std::size_t i = 1; i < table.Size(); ++i) ASSERT_LE(CompareMb(table[i - 1].Key(), table[i].Key()), 0);
    EXPECT_NE(table.Search(key(value(n / 3))), nullptr);
  }
}

// Keys full of what trips a fast comparison: long shared prefixes, NUL and 0x7F,
// half-width katakana, two-byte characters (one with a "|" trail byte), high single
// bytes, and lone lead bytes, often at the very end.
std::string AwkwardKey(std::mt19937& rng) {
  static const std::vector<std::string> pieces = {"K",        "0",    "1",    "9",    std::string(1, '\0'), "\x7F",
                                                  "\xB1",     "\xDF", "\x80", "\xFD", "\x82\xA0",           "\x83\x7C",
                                                  "\x81\x40", "\x82", "\xE0", "\x9F"};
  // Shared beginnings shorter and longer than what the packed prefix holds, in
  // one-byte and two-byte characters.
  static const std::vector<std::string> prefixes = {"",
                                                    "K000123",
                                                    "K00012345",
                                                    "K0001234567890",
                                                    "\x82\xA0\x82\xA0\x82\xA0\x82",
                                                    "\x93\x8C\x8B\x9E\x93\x73\x92\x86\x89\x9B\x92\xAC",
                                                    "\x93\x8C\x8B\x9E\x93\x73\x92\x86\x89\x9B\x92\xAC\x82\x50\x82\x51",
                                                    "\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA\xBB\xBC\xBD"};
  std::string key = prefixes[rng() % prefixes.size()];
  const int n = static_cast<int>(rng() % 8);
  for (int i = 0; i < n; ++i) key += pieces[rng() % pieces.size()];
  if (rng() % 4 == 0) key += static_cast<char>(0x81 + rng() % 0x1F);  // a lone lead byte at the end
  return key;
}

int Sign(int v) { return (v > 0) - (v < 0); }

// The plain binary search, read literally, over the table's sorted order.
const KeyEntry* PlainSearch(const CKeyTable& t, std::string_view key) {
  long lo = 0, hi = static_cast<long>(t.Size()) - 1;
  while (lo <= hi) {
    const long mid = lo + (hi - lo) / 2;
    const int c = CompareMb(key, t[static_cast<std::size_t>(mid)].Key());
    if (c < 0)
      hi = mid - 1;
    else if (c > 0)
      lo = mid + 1;
    else
      return &t[static_cast<std::size_t>(mid)];
  }
  return nullptr;
}

// 200 lookups, half of them keys of the table, some with what CompareMb ignores
// appended (a lone lead byte, NULs) and some keys the table lacks.
std::vector<std::string> AwkwardQueries(std::mt19937& rng, const std::vector<std::string>& added) {
  std::vector<std::string> queries;
  for (int q = 0; q < 200; ++q) {
    std::string key = q % 2 ? AwkwardKey(rng) : added[rng() % added.size()];
    if (q % 5 == 0) key += '\x82';                            // the same key to CompareMb
    if (q % 7 == 0) key += std::string(1 + rng() % 2, '\0');  // so is this
    queries.push_back(std::move(key));
  }
  return queries;
}

// What SearchMany finds for each query, asked a batch at a time.
std::vector<const KeyEntry*> SearchInBatches(const CKeyTable& table, const std::vector<std::string>& queries) {
  const std::vector<std::string_view> views(queries.begin(), queries.end());
  std::vector<std::uint32_t> hashes;
  for (const std::string_view q : views) hashes.push_back(CKeyTable::LookupHash(q));
  std::vector<const KeyEntry*> found(views.size());
  for (std::size_t first = 0; first < views.size(); first += CKeyTable::kMaxBatch)
    table.SearchMany(views.data() + first, hashes.data() + first, std::min(CKeyTable::kMaxBatch, views.size() - first),
                     found.data() + first);
  return found;
}

TEST(CKeyTable, PrefixComparisonAgreesWithCompareMb) {
  std::mt19937 rng(11);
  for (int round = 0; round < 200000; ++round) {
    const std::string a = AwkwardKey(rng);
    // Half the pairs share everything but their tails.
    const std::string b = rng() % 2 ? AwkwardKey(rng) : a.substr(0, rng() % (a.size() + 1)) + AwkwardKey(rng);
    ASSERT_EQ(Sign(CompareKeys(KeyPrefix(a), a, PlainKey(a), KeyPrefix(b), b, PlainKey(b))), Sign(CompareMb(a, b)))
        << testing::PrintToString(a) << " vs " << testing::PrintToString(b);
  }
  // The corner found from outside: a lead byte at the end counts as the end.
  EXPECT_EQ(CompareKeys(KeyPrefix("k"), "k", PlainKey("k"), KeyPrefix("k\x82"), "k\x82", PlainKey("k\x82")), 0);
}

TEST(CKeyTable, LookupsFindWhatThePlainBinarySearchFinds) {
  // With repeated keys, the table remembers what the search finds for each key's
  // bytes: repeats here come as the very bytes and as bytes equal only as text.
  std::mt19937 rng(13);
  for (int round = 0; round < 400; ++round) {
    const bool distinct = round % 2 == 0;  // the prefix index, or the binary search
    CKeyTable table;
    std::vector<std::string> added;
    const int n = 1 + static_cast<int>(rng() % 400);
    for (int i = 0; i < n; ++i) {
      std::string key = AwkwardKey(rng);
      if (!distinct && !added.empty() && rng() % 3 == 0) {
        key = added[rng() % added.size()];
        if (rng() % 3 == 0) key += '\0';
      }
      if (distinct &&
          std::any_of(added.begin(), added.end(), [&](const std::string& k) { return CompareMb(k, key) == 0; }))
        continue;
      added.push_back(key);
      table.Add(key, {}, i);
    }
    table.Sort();
    const std::vector<std::string> queries = AwkwardQueries(rng, added);
    const std::vector<const KeyEntry*> found = SearchInBatches(table, queries);
    for (std::size_t j = 0; j < queries.size(); ++j) {
      const KeyEntry* want = PlainSearch(table, queries[j]);
      ASSERT_EQ(found[j], want) << testing::PrintToString(queries[j]);
      ASSERT_EQ(table.Search(queries[j]), want) << testing::PrintToString(queries[j]);
    }
  }
}

TEST(CKeyTable, ArrangedTablesFindWhatTheSortedTableFinds) {
  // Arrange leaves a table with distinct keys unsorted behind a hash index and
  // sorts one with equal keys; either way every lookup, and the count of shared
  // keys, must be what the plain binary search over the sorted twin gives.
  std::mt19937 rng(17);
  for (int round = 0; round < 600; ++round) {
    const int kind = round % 3;  // distinct keys; a few repeats; many repeats
    CKeyTable arranged, sorted;
    std::vector<std::string> added;
    const int n = 1 + static_cast<int>(rng() % 300);
    for (int i = 0; i < n; ++i) {
      std::string key = kind == 2 && !added.empty() && rng() % 2 ? added[rng() % added.size()] : AwkwardKey(rng);
      const bool repeat =
          std::any_of(added.begin(), added.end(), [&](const std::string& k) { return CompareMb(k, key) == 0; });
      if (repeat && (kind == 0 || (kind == 1 && rng() % 8 != 0))) continue;
      added.push_back(key);
      arranged.Add(key, "c" + std::to_string(i), i);
      sorted.Add(key, "c" + std::to_string(i), i);
    }
    arranged.Arrange();
    sorted.Sort();
    const SharedKeys a = arranged.CountSharedKeys(), s = sorted.CountSharedKeys();
    ASSERT_EQ(a.records, s.records);
    ASSERT_EQ(a.examples, s.examples);
    const std::vector<std::string> queries = AwkwardQueries(rng, added);
    const std::vector<const KeyEntry*> found = SearchInBatches(arranged, queries);
    for (std::size_t j = 0; j < queries.size(); ++j) {
      const KeyEntry* want = PlainSearch(sorted, queries[j]);
      ASSERT_EQ(found[j] ? found[j]->index : -1, want ? want->index : -1) << testing::PrintToString(queries[j]);
      ASSERT_EQ(arranged.Search(queries[j]), found[j]);
      if (want) {
        ASSERT_EQ(found[j]->Compare(), want->Compare());
      }
    }
  }
}

TEST(CKeyTable, LargeTablesFindEveryRepeatWhereverItLies) {
  // Large tables are hashed by two threads at once; a repeated key must be found
  // whether its two records fall in the same half or in different ones.
  const int n = 100000;
  const struct {
    const char* name;
    int first, second;  // records given the same key; -1: none
  } cases[] = {{"none", -1, -1},
               {"one in each half", 10, n - 10},
               {"both in the first half", 5, 6},
               {"both in the second half", n - 2, n - 1},
               {"key equal to CompareMb only", 7, n / 2 + 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i) keys.push_back("K" + std::to_string(i * 7919 % 1000003));
    if (c.first >= 0) keys[c.second] = keys[c.first];
    if (std::string(c.name).find("CompareMb") != std::string::npos) keys[c.second] += '\x82';
    CKeyTable table;
    for (int i = 0; i < n; ++i) table.Add(keys[i], "c" + std::to_string(i), i);
    table.Arrange();
    EXPECT_EQ(table.CountSharedKeys().records, c.first >= 0 ? 2 : 0);
    for (int i = 0; i < n; i += 997) {
      const KeyEntry* e = table.Search(keys[i]);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(CompareMb(e->Key(), keys[i]), 0);
      if (i != c.first && i != c.second) {
        EXPECT_EQ(e->index, i);
      }
    }
  }
}

TEST(CKeyTable, EntriesPointIntoTheRecordOnlyWhenAsked) {
  // A record whose key stands after its compare value: the entry reads both from
  // the record itself. Without the flags it holds copies that outlive the source,
  // and with one of them a copy of the other part only.
  std::string record = "cmp,key";
  CKeyTable table;
  table.SetSlot(table.Extend(1), std::string_view(record).substr(4), std::string_view(record).substr(0, 3), 0, 0,
                CKeyTable::kKeyStays | CKeyTable::kCompareStays);
  std::string key = "k2", compare = "c2";
  table.SetSlot(table.Extend(1), key, compare, 1, 1);
  EXPECT_EQ(table[0].Key().data(), record.data() + 4);
  EXPECT_EQ(table[0].Compare().data(), record.data());
  EXPECT_EQ(table[0].Compare(), "cmp");
  key.assign("xx");
  compare.assign("yy");
  EXPECT_EQ(table[1].Key(), "k2");
  EXPECT_EQ(table[1].Compare(), "c2");
  std::string k3 = "k3", c3 = "c3";
  table.SetSlot(table.Extend(1), k3, c3, 2, 0, CKeyTable::kCompareIsRegion);
  table.SetSlot(table.Extend(1), "k4", c3, 3, 1, CKeyTable::kKeyStays);
  EXPECT_EQ(table[2].Compare().data(), c3.data());
  EXPECT_TRUE(table[2].region);
  EXPECT_FALSE(table[0].region);
  EXPECT_NE(table[3].Compare().data(), c3.data());
  k3.assign("xx");
  c3.assign("yy");
  EXPECT_EQ(table[2].Key(), "k3");
  EXPECT_EQ(table[3].Compare(), "c3");
  table.Arrange();
  ASSERT_NE(table.Search("key"), nullptr);
  EXPECT_EQ(table.Search("key")->Compare(), "cmp");
  EXPECT_EQ(table.Search("k2")->index, 1);
  EXPECT_EQ(table.Search("k3")->index, 2);
}

TEST(CKeyTable, KeysCompareAsShiftJisCharacters) {
  CKeyTable table;
  const std::vector<std::string> keys = {"\x82\xA0", "\xB1", "B", "AB", "A"};
  for (std::size_t i = 0; i < keys.size(); ++i) table.Add(keys[i], {}, static_cast<std::int32_t>(i));
  table.Sort();
  std::vector<std::string> got;
  for (std::size_t i = 0; i < table.Size(); ++i) got.emplace_back(table[i].Key());
  EXPECT_EQ(got, (std::vector<std::string>{"A", "AB", "B", "\xB1", "\x82\xA0"}));
}

TEST(CKeyTable, KeysMadeToShareOneSlotEndInTheBinarySearch) {
  // 40,000 keys with one lookup hash would take 800 million probes in a hash; past
  // its budget the table gives the hash up and searches the sorted entries.
  const std::vector<std::string> keys = test::CollidingKeys(40000, 0x1234567890ABCDEFull, 0x0FEDCBA987654321ull);
  ASSERT_EQ(CKeyTable::LookupHash(keys[0]), CKeyTable::LookupHash(keys[39999]));
  for (const bool repeated : {false, true}) {
    SCOPED_TRACE(repeated ? "each key twice (the memo)" : "distinct keys (the hash index)");
    CKeyTable table;
    for (std::size_t i = 0; i < keys.size(); ++i) table.Add(keys[i], "c", static_cast<std::int32_t>(i));
    if (repeated)
      for (std::size_t i = 0; i < keys.size(); ++i) table.Add(keys[i], "c", static_cast<std::int32_t>(i + keys.size()));
    table.Arrange();
    EXPECT_FALSE(table.Hashed());
    for (std::size_t i = 0; i < keys.size(); i += 97) {
      const KeyEntry* found = table.Search(keys[i]);
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->Key(), keys[i]);
    }
    EXPECT_EQ(table.Search("absent!!"), nullptr);
  }
  ReseedKeyHash();
  // Under a new secret the same keys spread out, and the hash serves again.
  EXPECT_NE(CKeyTable::LookupHash(keys[0]), CKeyTable::LookupHash(keys[1]));
  CKeyTable table;
  for (std::size_t i = 0; i < keys.size(); ++i) table.Add(keys[i], "c", static_cast<std::int32_t>(i));
  table.Arrange();
  EXPECT_TRUE(table.Hashed());
}

}  // namespace
}  // namespace tabulon
