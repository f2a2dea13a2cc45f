#include "core/csv_record.h"

#include <algorithm>

namespace tabulon {
namespace {

// The position after the character at i: in Shift-JIS a lead byte takes the
// trail byte after it; in UTF-8 every byte of a multi-byte sequence is 0x80 or
// more, so one byte at a time never meets a quote, a delimiter or a line end.
std::size_t Next(std::string_view text, std::size_t i, TextEncoding encoding) {
  if (encoding == TextEncoding::ShiftJis && i + 1 < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const unsigned char trail = static_cast<unsigned char>(text[i + 1]);
    const bool isLead = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    if (isLead && trail >= 0x40 && trail != 0x7F && trail <= 0xFC) return i + 2;
  }
  return i + 1;
}

// Walks a record from pos; at each delimiter outside quotes calls field(start,
// end), and stops at a line end outside quotes or at the end of text.
template <class Field>
QuotedRecordEnd Walk(std::string_view text, std::size_t pos, char delimiter, TextEncoding encoding, Field&& field) {
  const std::size_t n = text.size();
  std::size_t start = pos;
  bool fieldStart = true, quoted = false;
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
    if (c == delimiter) {
      field(start, i);
      start = i + 1;
      fieldStart = true;
      ++i;
      continue;
    }
    if (c == '\n') {
      const std::size_t end = i > pos && text[i - 1] == '\r' ? i - 1 : i;
      field(start, std::max(start, end));
      return {end, i + 1, false};
    }
    i = Next(text, i, encoding);
  }
  std::size_t end = n;
  if (!quoted && end > pos && text[end - 1] == '\r') --end;
  field(start, std::max(start, end));
  return {end, n, quoted};
}

}  // namespace

QuotedRecordEnd FindQuotedRecordEnd(std::string_view text, std::size_t pos, char delimiter, TextEncoding encoding) {
  return Walk(text, pos, delimiter, encoding, [](std::size_t, std::size_t) {});
}

void SplitQuotedFields(std::string_view record, char delimiter, TextEncoding encoding,
                       std::vector<std::string_view>& fields) {
  fields.clear();
  Walk(record, 0, delimiter, encoding,
       [&](std::size_t from, std::size_t to) { fields.push_back(record.substr(from, to - from)); });
}

std::string UnquoteField(std::string_view field) {
  if (field.empty() || field.front() != '"') return std::string(field);
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 1; i < field.size(); ++i) {
    if (field[i] != '"') {
      out += field[i];
      continue;
    }
    if (i + 1 < field.size() && field[i + 1] == '"') {
      out += '"';
      ++i;
      continue;
    }
    out.append(field.substr(i + 1));  // the closing quote; what follows stays
    break;
  }
  return out;
}

}  // namespace tabulon
