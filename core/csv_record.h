#pragma once
// Records and fields as RFC 4180 has them (CSVQUOTE): a field that begins with a
// double quote runs to its closing quote, and a delimiter or a line end inside it
// belongs to the field; "" inside is one quote. A quote inside a field that did
// not begin with one is an ordinary character.
//
// Characters are walked as everywhere else: in Shift-JIS a lead byte takes the
// byte after it, whatever it is, except a line feed (so no second byte is ever
// taken for a quote or a delimiter); in UTF-8 every byte of a multi-byte
// character is 0x80 or more, so bytes are walked one at a time.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/sjis_text.h"
#include "core/text_encoding.h"

namespace tabulon {

struct QuotedRecordEnd {
  std::size_t end = 0;   // where the record's text ends (before its line end)
  std::size_t next = 0;  // where the next record begins
  // A quoted field was still open at the end of text: the record runs to it.
  bool unterminated = false;
};

// Where the record that begins at pos of text ends. A line ends at LF; a CR
// right before that LF is not part of the record (as for plain lines).
QuotedRecordEnd FindQuotedRecordEnd(std::string_view text, std::size_t pos, char delimiter, TextEncoding encoding);

// Whether a quoted field is open at the end of line (no LF in it), which starts
// inside an open one when openBefore: the next line then belongs to the record.
bool QuoteOpenAfter(std::string_view line, bool openBefore, char delimiter, TextEncoding encoding);

// The fields of one record, as views into it; a quoted field keeps its quotes
// (UnquoteField takes them off). The plain rule the fast split below follows.
void SplitQuotedFields(std::string_view record, char delimiter, TextEncoding encoding,
                       std::vector<std::string_view>& fields);

// A quoted field without its surrounding quotes, each "" inside turned into one
// quote; text after the closing quote is kept as it stands. A field that does not
// begin with a quote comes back as it is.
std::string UnquoteField(std::string_view field, TextEncoding encoding);

// The split SplitFieldsWith does, by the quoting rule: exactly count fields (the
// rest dropped, missing ones empty), only the first needed of them set, each
// passed to normalise.
template <typename Text, typename Normalise>
void SplitQuotedFieldsWith(std::string_view record, int count, char delimiter, TextEncoding encoding,
                           std::vector<Text>& fields, Normalise&& normalise,
                           int needed = std::numeric_limits<int>::max()) {
  const int last = detail::BeginSplit(fields, count, needed);
  if (last == 0) return;
  const char* s = record.data();
  const std::size_t n = record.size();
  const unsigned char delim = static_cast<unsigned char>(delimiter);
  const bool sjis = encoding == TextEncoding::ShiftJis;
  // Up to the first byte equal to c or, in Shift-JIS (where only such a byte
  // changes how the walk goes on), of 0x80 or more.
  const auto skip = [&](std::size_t d, unsigned char c) { return detail::SkipWords(s, n, d, c, sjis); };
  const auto next = [&](std::size_t d) {
    return sjis && IsLeadByte(static_cast<unsigned char>(s[d])) && d + 1 < n && s[d + 1] != '\n' ? d + 2 : d + 1;
  };
  std::size_t p = 0;
  int i = 0;
  for (;;) {
    std::size_t d = p;
    if (d < n && s[d] == '"') {
      // The quoted part: "" is one quote, a lone quote closes it.
      for (++d; d < n;) {
        d = skip(d, '"');
        if (d >= n) break;
        if (s[d] == '"') {
          if (d + 1 < n && s[d + 1] == '"') {
            d += 2;
            continue;
          }
          ++d;
          break;
        }
        d = next(d);
      }
    }
    while (d < n) {
      d = skip(d, delim);
      if (d >= n || static_cast<unsigned char>(s[d]) == delim) break;
      d = next(d);
    }
    if (d >= n) break;
    detail::SetField(fields[static_cast<std::size_t>(i)], s + p, d - p);
    normalise(fields[static_cast<std::size_t>(i)]);
    if (++i >= last) return;
    p = d + 1;
  }
  detail::FinishSplit(fields, i, last, s, p, n, normalise);
}

}  // namespace tabulon
