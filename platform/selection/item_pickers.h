// The catalogue selection windows of the item form: imputations, withholding concepts,
// distribution processes and the values of the analysis dimensions. Each is a catalogue list
// (runPicker, picker.h): the caller primes the key in the table's buffer and sets the select
// request; a chosen row comes back in the buffer with GlobalResponse completed, anything else
// leaves the buffer as the caller left it.
#pragma once

namespace NUBAC {
void SLCIPF(); // imputations of the company primed in IPF:COMPANIA (IPF)
} // namespace NUBAC
namespace NUBA0 {
void BRWRET(); // withholding concepts (RET)
void BRWDTS(); // values of the shared dimension primed in DTS:INDICE (DTS)
void BRWDTX(); // values of the dimension primed in DTX:INDICE for the company in DTX:COMPANIA (DTX)
} // namespace NUBA0
namespace NUBA2 {
void BRWPDR(); // distribution processes (PDR)
} // namespace NUBA2
