#pragma once

#include "platform/db/RecordStore.h"

namespace fuzz {

/// Reads every field of every record as the table browser shows it, so the whole file is decoded.
void ReadWholeTable(const platform::db::RecordStore& store);

} // namespace fuzz
