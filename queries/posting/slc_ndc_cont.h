// The note posting query SlcNDCcont: the lines of the notes of the company and class (NDC with
// NDCH) that the expression handed in GLO:FILTRADO keeps ("NDC:", "NDCH:" fields), one row a line,
// over the voucher lines of the highlighted line's voucher with its header. Writes no table.
// GlobalResponse: completed when a line was chosen on the select request (its note is then in the
// NDC buffer), cancelled otherwise. An expression that cannot be read is told as a stop message
// with the reason; every line of the company and class is then listed.
#pragma once

namespace zort1 {

void SlcNDCcont();

} // namespace zort1
