#pragma once
// Where each kept record of a file lies in its bytes, as compactly as the file
// allows: besides the bytes themselves this is the largest thing a loaded file
// costs, millions of entries for a large one.
//
// Records mostly follow each other with one line end between them, so the usual
// form holds only each record's start (30 bits) and the length of the gap after
// it (0 to 3 bytes, 2 bits): a record ends where the next one starts less the
// gap, and the last one where a closing entry says. Four bytes a record. A file
// where that does not fit (a start past a gibibyte, a blank line between two
// records) turns over to start and length packed in 64 bits (40 and 24), and a
// record of 16 MiB or more, or a start past a terabyte, to full spans.

#include <cstdint>
#include <cstring>

#include "core/pod_vector.h"

namespace tabulon {

class CKeptSpans {
 public:
  struct Span {
    std::uint64_t offset;
    std::uint64_t length;
  };

  // Room for n records in the current form; false when out of memory.
  bool reserve(std::size_t n);
  // Adds the next record [offset, offset + length); records come in the order of
  // their bytes. Throws std::bad_alloc when there is no memory for it.
  void push_back(std::uint64_t offset, std::uint64_t length) {
    // The common case inline: a load adds millions.
    if (m_form == Form::Gaps && m_gaps.size() >= 2 && offset + length < kGapsLimit) {
      const std::size_t last = m_gaps.size() - 1;
      const std::uint64_t lastEnd = m_gaps[last] >> kGapBits;
      if (offset >= lastEnd && offset - lastEnd <= kGapMask) {
        m_gaps.push_back(static_cast<std::uint32_t>(offset + length) << kGapBits);
        m_gaps[last - 1] |= static_cast<std::uint32_t>(offset - lastEnd);
        m_gaps[last] = static_cast<std::uint32_t>(offset) << kGapBits;
        return;
      }
    }
    PushOther(offset, length);
  }
  void release();

  std::size_t size() const {
    switch (m_form) {
      case Form::Gaps:
        return m_gaps.empty() ? 0 : m_gaps.size() - 1;
      case Form::Packed:
        return m_packed.size();
      case Form::Wide:
        return m_wide.size();
    }
    return 0;
  }
  Span operator[](std::size_t i) const {
    if (m_form == Form::Gaps) {
      // This entry and the next, in one load.
      std::uint64_t two;
      std::memcpy(&two, &m_gaps[i], sizeof two);
      const std::uint32_t mine = static_cast<std::uint32_t>(two), next = static_cast<std::uint32_t>(two >> 32);
      return {mine >> kGapBits, (next >> kGapBits) - (mine >> kGapBits) - (mine & kGapMask)};
    }
    if (m_form == Form::Packed) return {m_packed[i] >> kLengthBits, m_packed[i] & kLengthMask};
    return m_wide[i];
  }
  // Fetches entry i into the cache, ahead of its use.
  void Prefetch(std::size_t i) const {
    if (m_form == Form::Gaps)
      __builtin_prefetch(&m_gaps[i]);
    else if (m_form == Form::Packed)
      __builtin_prefetch(&m_packed[i]);
    else
      __builtin_prefetch(&m_wide[i]);
  }

 private:
  enum class Form : std::uint8_t { Gaps, Packed, Wide };
  static constexpr int kGapBits = 2;
  static constexpr std::uint32_t kGapMask = (1u << kGapBits) - 1;
  static constexpr std::uint64_t kGapsLimit = std::uint64_t{1} << (32 - kGapBits);
  static constexpr int kLengthBits = 24;
  static constexpr std::uint64_t kLengthMask = (std::uint64_t{1} << kLengthBits) - 1;
  static bool FitsPacked(std::uint64_t offset, std::uint64_t length) {
    return (offset >> (64 - kLengthBits)) == 0 && length <= kLengthMask;
  }
  void PushOther(std::uint64_t offset, std::uint64_t length);
  void TurnTo(Form form);

  // Gaps: each record's start << 2 | the gap after it; then the end of the last
  // record << 2, the closing entry.
  PodVector<std::uint32_t> m_gaps;
  PodVector<std::uint64_t> m_packed;
  PodVector<Span> m_wide;
  Form m_form = Form::Gaps;
};

}  // namespace tabulon
