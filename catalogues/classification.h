// The classification levels of the global authorisation, kept in the suite's queue GLO::QCL: the
// list of levels and the form of one level. The host opens the list from its menu; the
// authorisation window reads the queue when the user authorises.
#pragma once

namespace zort1 {

// The list of levels. An empty queue is first filled with the dimensions in use and the fixed
// levels; "Indicar Clasificacion" edits the highlighted level in FrmQCLFCT. "Aceptar" answers
// completed (saying "No Indico Clasificacion" when no level has a priority) and empties
// GLO::FILTRADO and GLO::ORDEN; "Cancelar" answers cancelled and leaves them. Either way the
// queue keeps every accepted edit, in ascending order of ORDEN_CNS.
void winclaFCT();

// The form of the level that is the queue's current entry: its priority and range, with
// look-ups of the range values in the level's catalogue. "Aceptar" writes the buffer back over
// that entry and moves it to its place by priority; "Cancelar" writes nothing back. With no
// current entry, "Aceptar" stores nothing.
void FrmQCLFCT();

} // namespace zort1
