// BrwFCTXX: a second commitments register. It works as BrwFCT does, through the same commitment
// and item forms, but never refuses a posted commitment or a closed period, reads no
// posting-control setting and shows no posting year and month: the register's code under its
// own switches. Its names for the register's routines: LeeVariables LeeParametros, CargaQCUGH
// CargaCUGH, MuestraContabilizacion OcultaPorAplicacion, MuestraTotales OcultaTotales,
// BuscaFactura and BuscaRazonSocial BuscaCompromiso by "1" and "2", Contabiliza ContabilizaFCT,
// GeneraDiferido CreaDiferido, BorraCompromiso BorraFCT.
//
// Its lines are generated, stored, completed, split and distributed and its totals kept by the
// register's routines (plan/) under its own choices: the sum model signs every line, a zero net
// leaves the balancing line at zero, the marks of kind "D" filter the template rows of type "D",
// a withholding line recomputes the based lines when the third party withholds its own tax, and
// fewer trace lines are written. Its names for those routines: AgregaFCTI AgregaItemGenerado,
// ConvenioFCTI Asigna_Convenio, RegeneraItems Genera_PPc, CargaQTRFI Carga_QTRFI, LeeVariablesGen
// Lee_Variables, HayImputacionX HayTipo_X (X: A, R, V, N, O, D), BorraItemsGenerados Borra_Items,
// GeneraCuotas Genera_Cuotas, GeneraPorCuota Reparte_Cuotas, GeneraUnaVez Genera_UnaVez, PreparaFCTI
// Limpia_Item, ItemsPlantilla Lineas_Cuota, ImputacionMarcada Esta_QIVA, CargaQCOSTO Carga_QCOSTO,
// CalculaItem Genera_Linea, CalculaFactor Calcula_Porcentaje, GrabaItem Graba_Linea,
// TerceroRequerido TerceroReferencia, QFctiTasa and ReparteCuota the split form of QFcti_,
// RetencionLinea Recalc_Retencion, BasesLinea Recalc_Impuestos, AplicaBases Recalc_Costos, LeeIPFB
// Suma_Bases, BuscaBase BUSCABASE, DistribuyeGenerados Dist_Generadas, DistribuyeFCTI Dist_Manual,
// TotalesCxP Act_CCP, ActualizaCxP Upd_CCP, CreaCxP Add_CCP, AsignaDimensionDependiente
// AsignaDependiente, AgregaLineaLibre AgregaItemDist.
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
};

// Registers the variant registers, "ZORT1:BRWFCTXX", "ZORT1:BRWFCTTRASQUEVO" and "ZORT1:BRWFCTMOD"
// (each its mode by reference), and the variants' commitment and item forms.
void registerVariantsExports();

} // namespace zort1
