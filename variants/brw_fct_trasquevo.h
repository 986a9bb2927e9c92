// BrwFCTTrasquevo: a third commitments register. It works as BrwFCT does, through the same
// commitment and item forms, but never refuses a posted commitment, warns of a closed period also
// on a typed year, heads its process log when it opens, takes one item an insert, and leaves
// "Borrar" alone on a commitment whose total is all paid: the register's code under its own
// switches. Its names for the register's routines: LeeVariables LeeParametros, CargaQCUGH
// CargaCUGH, MuestraPeriodo OcultaPorAplicacion, MuestraTotales OcultaTotales, Buscar
// BuscaCompromiso, Borra_FCT BorraFCT, Crea_DFR CreaDiferido, Contabiliza_FCT ContabilizaFCT.
#pragma once

#include "register/brw_fct.h"

#include <QString>

namespace zort1 {

class BrwFCTTrasquevo : public BrwFCT {
public:
    explicit BrwFCTTrasquevo(const QString& tipo = {});

    static RegisterSwitches switchesTrasquevo();
    // Runs the window on the caller's thread, as BrwFCT::open.
    static void open(const QString& tipo = {});

protected:
    // Nothing on a commitment whose total equals its paid amount; otherwise the register's undo.
    void BorraItem() override;
};

} // namespace zort1
