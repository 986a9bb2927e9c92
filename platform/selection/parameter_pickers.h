// The selection windows of the commitment parameters and the classification levels: voucher
// types, third parties and the values of the analysis dimensions as the classification levels
// name them. Each is a catalogue list (runPicker, picker.h): the caller primes the key in the
// table's buffer and sets the select request; a chosen row comes back in the buffer with
// GlobalResponse completed, anything else leaves the buffer as the caller left it.
#pragma once

namespace NUBAC {
void BRWCBT(); // voucher types of the company primed in CBT:COMPANIA (CBT)
} // namespace NUBAC
namespace NUBA1 {
void SLCPRO(); // third parties (PRO)
} // namespace NUBA1
namespace NUBA0 {
void SLCDTS(); // values of the shared dimension primed in DTS:INDICE (DTS)
void SLCDTX(); // values of the dimension primed in DTX:INDICE for the company in DTX:COMPANIA (DTX)
} // namespace NUBA0
