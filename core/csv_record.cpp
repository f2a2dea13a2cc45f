#include "core/csv_record.h"

#include <algorithm>

namespace tabulon {
namespace {

// The position after the character at i.
std::size_t Next(std::string_view text, std::size_t i, TextEncoding encoding) {
  if (encoding == TextEncoding::ShiftJis && IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
      text[i + 1] != '\n')
    return i + 2;
  return i + 1;
}

// Walks a record from pos; at each delimiter outside quotes calls field(start,
// end), and stops at a line end outside quotes or at the end of text.
template <class Field>
QuotedRecordEnd Walk(std::string_view text, std::size_t pos, char delimiter, TextEncoding encoding, Field&& field,
                     bool quoted = false) {
  const std::size_t n = text.size();
  std::size_t start = pos;
  bool fieldStart = !quoted;
  for (std::size_t i = pos; i < n;) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < n && text[i + 1] == '"') {
          i += 2;
          continue;
        }
        quoted = false;
        ++i;
        continue;
      }
      i = Next(text, i, encoding);
      continue;
    }
    if (fieldStart && c == '"') {
      quoted = true;
      fieldStart = false;
      ++i;
      continue;
    }
    fieldStart = false;
    // A line end ends the record first, even for a file of one column, whose
    // delimiter is the line end itself.
    if (c == '\n') {
      const std::size_t end = i > pos && text[i - 1] == '\r' ? i - 1 : i;
      field(start, std::max(start, end));
      return {end, i + 1, false};
    }
    if (c == delimiter) {
      field(start, i);
      start = i + 1;
      fieldStart = true;
      ++i;
      continue;
    }
    i = Next(text, i, encoding);
  }
  field(start, n);
  return {n, n, quoted};
}

}  // namespace

QuotedRecordEnd FindQuotedRecordEnd(std::string_view text, std::size_t pos, char delimiter, TextEncoding encoding) {
  return Walk(text, pos, delimiter, encoding, [](std::size_t, std::size_t) {});
}

bool QuoteOpenAfter(std::string_view line, bool openBefore, char delimiter, TextEncoding encoding) {
  return Walk(
             line, 0, delimiter, encoding, [](std::size_t, std::size_t) {}, openBefore)
      .unterminated;
}

void SplitQuotedFields(std::string_view record, char delimiter, TextEncoding encoding,
                       std::vector<std::string_view>& fields) {
  fields.clear();
  Walk(record, 0, delimiter, encoding,
       [&](std::size_t from, std::size_t to) { fields.push_back(record.substr(from, to - from)); });
}

std::string UnquoteField(std::string_view field, TextEncoding encoding) {
  if (field.empty() || field.front() != '"') return std::string(field);
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 1; i < field.size();) {
    if (field[i] != '"') {
      const std::size_t next = Next(field, i, encoding);
      out.append(field.substr(i, next - i));
      i = next;
      continue;
    }
    if (i + 1 < field.size() && field[i + 1] == '"') {
      out += '"';
      i += 2;
      continue;
    }
    out.append(field.substr(i + 1));  // the closing quote; what follows stays
    break;
  }
  return out;
}

}  // namespace tabulon
