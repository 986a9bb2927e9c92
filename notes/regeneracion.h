// Whether the lines of a note may be generated again: a note whose lines are applied, paid or
// posted keeps them, since a regeneration would drop their state, payments and vouchers.
#pragma once

namespace zort1 {

// Why the lines of the note in this thread's NDC buffer may not be regenerated.
enum RegenerationRefusal {
    RegeneracionLibre = 0,  // no line is applied, paid or posted
    NotaAplicada = 1,       // a line's ESTADO is "1" or higher
    NotaConPagos = 2,       // a line has ACUMPAG above 0
    NotaContabilizada = 3,  // a line carries a posting voucher (MCPCNS)
    LineasSinVerificar = 4, // the lines could not be read: the database refused the select
};

// Reads the note's lines (by NDC.NDCCNS) in the order the database gives them; the first line
// that is applied, paid or posted, tested in that order, decides. A refused select shows the
// error code and the database's text and answers LineasSinVerificar. The NDCH buffer is left
// holding whatever was read last.
int VerificaRegeneracion();

// Shows the message of a refusal code (caption " No se Regenera " and the note's number); nothing
// for RegeneracionLibre, nor for LineasSinVerificar, whose error the check told already.
void AvisaRegeneracion(int code);

} // namespace zort1
