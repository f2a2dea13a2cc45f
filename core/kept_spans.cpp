/*
 * Handles what the inline push_back passes on: the first record, and records that do not fit the
 * four-byte form. The form only moves towards a wider one, taking the records along, until release
 * sets it back.
 */
#include "core/kept_spans.h"

#include <new>

namespace tabulon {

bool CKeptSpans::reserve(std::size_t n) {
  switch (m_form) {
    case Form::Gaps:
      // One more than the records, for the closing entry.
      return m_gaps.reserve(n + 1);
    case Form::Packed:
      return m_packed.reserve(n);
    case Form::Wide:
      return m_wide.reserve(n);
  }
  return false;
}

void CKeptSpans::PushOther(std::uint64_t offset, std::uint64_t length) {
  if (m_form == Form::Gaps) {
    // The first record, or one the four-byte form cannot hold.
    if (m_gaps.empty() && offset + length < kGapsLimit) {
      if (!m_gaps.reserve(2)) throw std::bad_alloc();
      // A first record at 3 of length 10 is stored as 12 and 52, the gap bits still zero.
      m_gaps.push_back(static_cast<std::uint32_t>(offset) << kGapBits);
      m_gaps.push_back(static_cast<std::uint32_t>(offset + length) << kGapBits);
      return;
    }
    // The new record is not in yet; it is added below in the form chosen here.
    TurnTo(FitsPacked(offset, length) ? Form::Packed : Form::Wide);
  }
  if (m_form == Form::Packed) {
    if (FitsPacked(offset, length)) {
      m_packed.push_back(offset << kLengthBits | length);
      return;
    }
    TurnTo(Form::Wide);
  }
  m_wide.push_back({offset, length});
}

void CKeptSpans::TurnTo(Form form) {
  const std::size_t n = size();
  // Room for as many as were planned for, so that the rest of the load does not
  // grow the new form step by step.
  const std::size_t planned = m_form == Form::Gaps     ? (m_gaps.capacity() > 0 ? m_gaps.capacity() - 1 : 0)
                              : m_form == Form::Packed ? m_packed.capacity()
                                                       : m_wide.capacity();
  // At least one more than n, for the record that caused the change.
  const std::size_t room = planned > n ? planned : n + 1;
  if (form == Form::Packed) {
    if (!m_packed.reserve(room)) throw std::bad_alloc();
    for (std::size_t i = 0; i < n; ++i) {
      const Span s = (*this)[i];
      m_packed.push_back(s.offset << kLengthBits | s.length);
    }
  } else {
    if (!m_wide.reserve(room)) throw std::bad_alloc();
    for (std::size_t i = 0; i < n; ++i) m_wide.push_back((*this)[i]);
  }
  m_gaps.release();
  if (form == Form::Wide) m_packed.release();
  // Set last, because size and operator[] read the old form while copying; if memory runs out
  // before, the old records remain readable.
  m_form = form;
}

void CKeptSpans::release() {
  m_gaps.release();
  m_packed.release();
  m_wide.release();
  m_form = Form::Gaps;
}

}  // namespace tabulon
