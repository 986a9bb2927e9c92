// The steps that settle a note's lines, shared by the note application and the order generator:
// the lines of a statement read to the end, a line written back over the row it was read from,
// the note paid in full, and the line states that orders and applications leave.
//
// They work on this thread's NDC and NDCH buffers and report nothing: a false answer leaves the
// status set (the database's text in `databaseReason()`) for the caller to tell in its own words.
#pragma once

#include "platform/data/tables/ndch.h"

#include <QString>
#include <vector>

namespace zort1 {

// Applied: ESTADO "1". Reserved for an order: applied, with CNSCIG "XXX".
bool applied(const zort::tables::NDCHRecord& l);
bool reserved(const zort::tables::NDCHRecord& l);

// The rows of a statement already sent on NDCH, read to the end before anything is written.
std::vector<zort::tables::NDCHRecord> readLines();

// Writes the line in the NDCH buffer over the stored `read`, found again by its key (an update
// rewrites the row last read). False when the row is gone or the write is refused.
bool writeLine(const zort::tables::NDCHRecord& read);

// The note `key` paid in full (ACUMPAG := VALORT, in whole units when `wholeUnits`), left in the
// NDC buffer. False when it is missing (RecordNotFoundError) or its write is refused.
bool payNote(const QString& key, bool wholeUnits = false);

} // namespace zort1
