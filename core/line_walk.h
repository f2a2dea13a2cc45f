#pragma once
// Splits a loaded buffer into lines and counts each line's fields as CountFields
// does, sixty-four bytes at a time: the bytes that matter (line feeds, quotes,
// delimiters) are found by comparing whole blocks, and only they are visited one by
// one. A lead byte takes the byte after it, whatever it is, except a line feed.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/cpu_features.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tabulon {

namespace line_walk_detail {

struct Masks {
  std::uint64_t lf = 0, quote = 0, delim = 0, lead = 0;
};

// Bit i of each mask: byte i of the 64 at p is a line feed, a quote, the delimiter,
// a lead byte (0x81-0x9F, 0xE0-0xFC).
inline Masks Classify(const unsigned char* p, unsigned char delim) {
  Masks m;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), quote = _mm_set1_epi8('"'), d = _mm_set1_epi8(static_cast<char>(delim));
  // With bit 5 flipped the two lead ranges are one: 0x81-0x9F goes to 0xA1-0xBF and
  // 0xE0-0xFC to 0xC0-0xDC, and no other byte lands in 0xA1-0xDC.
  const __m128i flip = _mm_set1_epi8(0x20), leadBase = _mm_set1_epi8(static_cast<char>(0xA1));
  const __m128i leadSpan = _mm_set1_epi8(0xDC - 0xA1);
  for (int k = 0; k < 4; ++k) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    // y - base, unsigned, at most span: y in [base, base + span].
    const __m128i a = _mm_sub_epi8(_mm_xor_si128(x, flip), leadBase);
    const __m128i lead = _mm_cmpeq_epi8(_mm_min_epu8(a, leadSpan), a);
    const int shift = 16 * k;
    m.lf |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, lf)))) << shift;
    m.quote |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, quote))))
               << shift;
    m.delim |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, d)))) << shift;
    m.lead |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(lead))) << shift;
  }
#else
  for (int i = 0; i < 64; ++i) {
    const unsigned char c = p[i];
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (c == '\n') m.lf |= bit;
    if (c == '"') m.quote |= bit;
    if (c == delim) m.delim |= bit;
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) m.lead |= bit;
  }
#endif
  return m;
}

// The bytes of a block taken as second bytes. In a run of lead-range bytes the
// bytes pair up from the run's start, so a run of odd length takes the byte after
// it (where that byte is a line feed, the caller keeps it: a lead byte before a
// line feed stands alone). runAtEnd carries the length of the run that reaches the
// end of the block, 0 for none.
inline std::uint64_t SecondBytes(std::uint64_t lead, std::uint64_t& runAtEnd) {
  // Without a loop over the runs: a run's second bytes are those an odd distance
  // from its start, the byte after it included. Adding a bit at the start of each
  // run of one kind (starting at an even place, or an odd one) clears those runs
  // and sets the bit after each; runs never touch, so no carry reaches another.
  constexpr std::uint64_t kEven = 0x5555555555555555u;
  std::uint64_t starts = lead & ~(lead << 1);
  std::uint64_t evenStarts = starts & kEven, oddStarts = starts & ~kEven;
  // A run going on from the block before starts where its length says: before
  // bit 0 by that many bytes, as if at an odd place when that length is odd.
  const bool oddBefore = (runAtEnd & 1) != 0;
  if (oddBefore && (lead & 1)) {
    evenStarts &= ~std::uint64_t{1};
    oddStarts |= 1;
  }
  const std::uint64_t evenSum = lead + evenStarts, oddSum = lead + oddStarts;
  const std::uint64_t evenRuns = (lead & ~evenSum) | (evenSum & ~lead);
  const std::uint64_t oddRuns = (lead & ~oddSum) | (oddSum & ~lead);
  std::uint64_t second = (evenRuns & ~kEven) | (oddRuns & kEven);
  // An odd run that ended with the block before takes this block's first byte.
  if (oddBefore && !(lead & 1)) second |= 1;
  if (lead == ~std::uint64_t{0})
    runAtEnd += 64;
  else
    runAtEnd = static_cast<std::uint64_t>(std::countl_one(lead));
  return second;
}

// The masks of the 64 bytes at base (fewer at the end of the text, the padding
// cut from every mask); with sjis off no byte is a lead byte.
inline Masks ClassifyAt(const unsigned char* p, std::size_t n, std::size_t base, unsigned char delim, bool sjis) {
  Masks m;
  if (n - base >= 64) {
    m = Classify(p + base, delim);
  } else {
    unsigned char tail[64] = {};
    std::memcpy(tail, p + base, n - base);
    m = Classify(tail, delim);
    const std::uint64_t valid = (std::uint64_t{1} << (n - base)) - 1;
    m.lf &= valid;
    m.quote &= valid;
    m.delim &= valid;
    m.lead &= valid;
  }
  if (!sjis) m.lead = 0;  // UTF-8: no byte of a longer character is ASCII
  return m;
}

}  // namespace line_walk_detail

// What a block walk meets: a line feed, a double quote, or the delimiter.
enum class WalkEvent { LineEnd, Quote, Delimiter };

namespace line_walk_detail {

// The events of one 64-byte block, each byte in one mask at most: a line feed is
// a line end whatever else it is, a quote that is also the delimiter is a quote,
// and a second byte of a Shift-JIS character is none of them.
struct BlockEvents {
  std::uint64_t lf = 0, quote = 0, delim = 0;
};

// Calls block(base, events) for each block of text in order.
template <typename OnBlock>
void ForEachBlock(std::string_view text, char delimiter, bool sjis, OnBlock&& block) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::uint64_t runAtEnd = 0;
  for (std::size_t base = 0; base < n; base += 64) {
    const Masks m = ClassifyAt(p, n, base, static_cast<unsigned char>(delimiter), sjis);
    // A line feed is never a second byte: the lead byte before it stands alone.
    // A second byte follows a lead-range byte, so where no quote or delimiter
    // does (text of whole characters), the pairing matters only for the run that
    // reaches the next block.
    std::uint64_t second = 0;
    if ((((m.lead << 1) | (runAtEnd != 0 ? 1u : 0u)) & (m.quote | m.delim)) != 0)
      second = SecondBytes(m.lead, runAtEnd);
    else if (runAtEnd != 0 && m.lead == ~std::uint64_t{0})
      runAtEnd += 64;
    else
      runAtEnd = static_cast<std::uint64_t>(std::countl_one(m.lead));
    BlockEvents e;
    e.lf = m.lf;
    e.quote = m.quote & ~second;
    e.delim = m.delim & ~second & ~e.lf & ~e.quote;
    block(base, e);
  }
}

// Calls event(at, kind) for each event of the block at base, in order.
template <typename OnEvent>
void ForEachEventIn(std::size_t base, const BlockEvents& e, OnEvent&& event) {
  std::uint64_t events = e.lf | e.quote | e.delim;
  while (events) {
    const int bit = std::countr_zero(events);
    events &= events - 1;
    const std::uint64_t mask = std::uint64_t{1} << bit;
    event(base + static_cast<std::size_t>(bit), (e.lf & mask)      ? WalkEvent::LineEnd
                                                : (e.quote & mask) ? WalkEvent::Quote
                                                                   : WalkEvent::Delimiter);
  }
}

}  // namespace line_walk_detail

// Calls event(at, kind) for each line feed, quote and delimiter of text in order,
// sixty-four bytes at a time; a second byte of a Shift-JIS character (sjis) is
// none of them. A line feed that is also the delimiter is a line end.
template <typename OnEvent>
void ForEachWalkEvent(std::string_view text, char delimiter, bool sjis, OnEvent&& event) {
  using namespace line_walk_detail;
  ForEachBlock(text, delimiter, sjis, [&](std::size_t base, const BlockEvents& e) { ForEachEventIn(base, e, event); });
}

// Calls line(start, end, endedByLf, fields) for each line of text in order: [start,
// end) without its LF, fields as CountFields counts them for that line (with sjis
// off, as CountFieldsUtf8 does).
template <typename OnLine>
void WalkLines(std::string_view text, char delimiter, OnLine&& line, bool sjis = true) {
  using namespace line_walk_detail;
  std::size_t lineStart = 0;
  int delimiters = 0;
  bool inQuotes = false;
  const auto lineEnd = [&](std::size_t at) {
    line(lineStart, at, true, delimiters + 1);
    lineStart = at + 1;
    delimiters = 0;
    inQuotes = false;
  };
  ForEachBlock(text, delimiter, sjis, [&](std::size_t base, const BlockEvents& e) {
    if (e.quote == 0 && !inQuotes) {
      // Most blocks: no quote turns, so each line's delimiters are counted at once.
      std::uint64_t lfs = e.lf, delims = e.delim;
      while (lfs) {
        const int bit = std::countr_zero(lfs);
        lfs &= lfs - 1;
        const std::uint64_t upTo = (std::uint64_t{2} << bit) - 1;  // bits 0..bit (all for bit 63)
        delimiters += BitCount(delims & upTo);
        delims &= ~upTo;
        lineEnd(base + static_cast<std::size_t>(bit));
      }
      delimiters += BitCount(delims);
      return;
    }
    ForEachEventIn(base, e, [&](std::size_t at, WalkEvent kind) {
      if (kind == WalkEvent::LineEnd)
        lineEnd(at);
      else if (kind == WalkEvent::Quote)
        inQuotes = !inQuotes;  // a doubled quote turns it twice, which is no turn
      else if (!inQuotes)
        ++delimiters;
    });
  });
  if (lineStart < text.size()) line(lineStart, text.size(), false, delimiters + 1);
}

// The records of text by the quoting rule of core/csv_record.h (CSVQUOTE): calls
// record(start, end, endedByLf, fields) for each, [start, end) without its LF,
// fields counted outside quotes. sjis pairs lead bytes as WalkLines does. Returns
// npos, or where the record starts whose quoted field never closes (it is not
// reported).
template <typename OnRecord>
std::size_t WalkQuotedRecords(std::string_view text, char delimiter, bool sjis, OnRecord&& record) {
  const std::size_t n = text.size();
  std::size_t recordStart = 0, fieldStart = 0;
  std::size_t skipAt = static_cast<std::size_t>(-1);  // the second quote of a doubled one
  int delimiters = 0;
  bool quoted = false;
  ForEachWalkEvent(text, delimiter, sjis, [&](std::size_t at, WalkEvent kind) {
    if (quoted) {
      if (kind != WalkEvent::Quote || at == skipAt) return;  // line ends and delimiters belong to the field
      if (at + 1 < n && text[at + 1] == '"')
        skipAt = at + 1;
      else
        quoted = false;
    } else if (kind == WalkEvent::LineEnd) {
      std::size_t end = at;
      if (end > recordStart && text[end - 1] == '\r') --end;
      record(recordStart, end, true, delimiters + 1);
      recordStart = fieldStart = at + 1;
      delimiters = 0;
    } else if (kind == WalkEvent::Quote) {
      quoted = at == fieldStart;  // elsewhere a quote is an ordinary character
    } else {
      ++delimiters;
      fieldStart = at + 1;
    }
  });
  if (quoted) return recordStart;
  if (recordStart < n) record(recordStart, n, false, delimiters + 1);
  return static_cast<std::size_t>(-1);
}

}  // namespace tabulon
