// BrwFCTMod: a fourth commitments register. It works as BrwFCT does, through the same commitment
// and item forms, but never refuses a posted commitment, reads no posting-control setting, and in
// mode "M" lets the items of a partly paid commitment be added, changed and deleted: the
// register's code under its own switches. Its names for the register's routines: ControlesPorTipo
// OcultaPorAplicacion, EstadoBotones HabilitaBotones, BuscaPor BuscaCompromiso, Contabiliza
// ContabilizaFCT, Dist_TRFI Dist_Manual.
#pragma once

#include "register/brw_fct.h"

#include <QString>

namespace zort1 {

class BrwFCTMod : public BrwFCT {
public:
    explicit BrwFCTMod(const QString& tipo = {});

    static RegisterSwitches switchesMod();
    // Runs the window on the caller's thread, as BrwFCT::open.
    static void open(const QString& tipo = {});
};

} // namespace zort1
