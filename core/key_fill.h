#pragma once
// The first phases of a pass: the other file's keys filled into the index of key
// hashes (records in memory, keys all different) or else the key table, and the
// table arranged for lookups (sorted only where keys repeat).

#include "core/data_file.h"
#include "core/key_table.h"
#include "core/pass_context.h"
#include "core/ports.h"
#include "core/record_index.h"
#include "core/shared_keys.h"

namespace tabulon {

struct KeyFillResult {
  enum class End : std::uint8_t { Filled, Cancelled, ReadFailed };
  End end = End::Filled;
  bool useIndex = false;  // the index holds the keys and the table is empty
  SharedKeys shared;      // the other file's records that share keys, exactly
};

// Takes other with its reading begun and ends it. Cancelled and ReadFailed leave
// the table and the index empty.
KeyFillResult FillKeys(PassContext& pass, CDataFile& other, CKeyTable& table, CRecordIndex& index,
                       IProgressPort& progress);

}  // namespace tabulon
