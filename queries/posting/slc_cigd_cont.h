// The order posting query SlcCIGDcont: the order lines (CIG with CIGD) of the company signed in
// that the expression handed in GLO:FILTRADO keeps ("cig:", "CIGD:" fields, the names "glo:clase",
// "GLO:CIAUSR" and "glo:banco"), one row a line, over the voucher lines of the highlighted line's
// voucher with its header. "Consultar Facturas" opens "ZORT1:SLCFCTCIGD" on the highlighted line's
// order (GLO:CNSCIGSEL, GLO:F_D its date, the CIG buffer). Writes no table but those two globals.
// GlobalResponse: completed when a line was chosen (its order is then in the CIG buffer),
// cancelled otherwise. An expression that cannot be read is told as a stop message with the
// reason; the company's lines are then listed.
#pragma once

namespace zort1 {

void SlcCIGDcont();

} // namespace zort1
