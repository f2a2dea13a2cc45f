#pragma once
// Records and fields as RFC 4180 has them (CSVQUOTE): a field that begins with a
// double quote runs to its closing quote, and a delimiter or a line end inside it
// belongs to the field; "" inside is one quote. A quote inside a field that did
// not begin with one is an ordinary character.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_encoding.h"

namespace tabulon {

struct QuotedRecordEnd {
  std::size_t end = 0;   // where the record's text ends (before its line end)
  std::size_t next = 0;  // where the next record begins
  // A quoted field was still open at the end of text: the record runs to it.
  bool unterminated = false;
};

// Where the record that begins at pos of text ends. Line ends are LF or CR LF.
// In Shift-JIS, a two-byte character's second byte is never taken for a quote
// or a delimiter.
QuotedRecordEnd FindQuotedRecordEnd(std::string_view text, std::size_t pos, char delimiter, TextEncoding encoding);

// The fields of one record, as views into it; a quoted field keeps its quotes
// (UnquoteField takes them off).
void SplitQuotedFields(std::string_view record, char delimiter, TextEncoding encoding,
                       std::vector<std::string_view>& fields);

// A quoted field without its surrounding quotes, each "" inside turned into one
// quote; text after the closing quote is kept as it stands. A field that does not
// begin with a quote comes back as it is.
std::string UnquoteField(std::string_view field);

}  // namespace tabulon
