// The selection windows of the commitment parameters and the classification levels: voucher
// types, third parties and the values of the analysis dimensions as the classification levels
// name them. Each is a catalogue list (runPicker, picker.h): the caller primes the key in the
// table's buffer and sets the select request; a chosen row comes back in the buffer with
// GlobalResponse completed, anything else leaves the buffer as the caller left it.
#pragma once

#include <QString>

namespace NUBAC {
void BRWCBT(); // voucher types of the company primed in CBT:COMPANIA (CBT)
void SLCCBT(); // the same, as the posting window picks one
} // namespace NUBAC
namespace NUBA1 {
void SLCPRO(); // third parties (PRO)
} // namespace NUBA1
namespace NUBA0 {
void SLCDTS(); // values of the shared dimension primed in DTS:INDICE (DTS)
void SLCDTX(); // values of the dimension primed in DTX:INDICE for the company in DTX:COMPANIA (DTX)
} // namespace NUBA0

// The selections of the payment terms: payment forms, collection and payment types, banks.
namespace NUBAC {
// The payment forms (FPF); the class names whose forms are wanted ("P" or "C"), all of them listed:
// the caller checks the nature of the one chosen.
void SLCFPF(const QString& clase);
} // namespace NUBAC
namespace NUBA2 {
void BRWTDR(); // the collection or payment types of the class primed in TDR:CLASE (TDR)
// The banks (BCO). A bank chosen also leaves one of its branches in BCU (the one primed in
// BCU:SUCURSAL when the bank has it, else its first) and that branch's first account in BCT
// (cleared but for bank and branch when it has none). Nothing chosen: the three buffers as they were.
void BRWBCO();
} // namespace NUBA2
