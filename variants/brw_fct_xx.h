// BrwFCTXX: a second commitments register. It works as BrwFCT does, through the same commitment
// and item forms, but never refuses a posted commitment or a closed period, reads no
// posting-control setting and shows no posting year and month: the register's code under its
// own switches.
#pragma once

#include "register/brw_fct.h"

#include <QString>

namespace zort1 {

class BrwFCTXX : public BrwFCT {
public:
    explicit BrwFCTXX(const QString& tipo = {});

    static RegisterSwitches switchesXX();
    // Runs the window on the caller's thread, as BrwFCT::open.
    static void open(const QString& tipo = {});

    // The register's routines under the names this window gives them.
    void LeeVariables() { LeeParametros(); }
    void CargaQCUGH() { CargaCUGH(); }
    void MuestraContabilizacion() { OcultaPorAplicacion(); }
    void MuestraTotales() { OcultaTotales(); }
    void BuscaFactura() { searchBy("1"); }
    void BuscaRazonSocial() { searchBy("2"); }

protected:
    void Contabiliza() { ContabilizaFCT(); }
    void GeneraDiferido() { CreaDiferido(); }
    void BorraCompromiso() { BorraFCT(); }

private:
    void searchBy(const char* kind);
};

// Registers "ZORT1:BRWFCTXX" (its mode by reference).
void registerVariantsExports();

} // namespace zort1
