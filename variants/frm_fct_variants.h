// FrmFCTXX and FrmFCTTrasqu: the commitment form of the two variant registers, opened only by the
// host. Each is FrmFCT under its own switches: no reception date, an inactive third party taken
// like any other, a default term from the template alone, the term kept in GLO:PLAZO and the
// fall-back prefix "FCT" before the class; FrmFCTXX also keeps a drawn number as drawn.
//
// Their names for the form's routines: Lee_Variables is FrmFCTXX's LeeVariables and FrmFCTTrasqu's
// LeerParametros; Var_Tercero VariablesTercero / ValoresTercero; Busca_NIT TerceroPorNit /
// LeeTerceroNit; Plazo_Def PlazoTransaccion; Calc_FinDfr CalculaFinDiferido; Val_MesCerrado
// RevisaMesesCerrados / MesesCerradosDiferido; Act_TerceroFCTI CambiaTerceroItems /
// ActualizaTerceroItems.
#pragma once

#include "platform/core/text.h"
#include "register/frm_fct.h"

#include <QString>
#include <cstdint>

namespace zort1 {

// The parameters of the exported forms, one group handed by reference.
struct FrmFCTGroup {
    zort::CString<5> ANO;       // the caller's period year, four digits
    zort::CString<3> MES;       // its month, two digits
    std::uint8_t FECHAAUTO = 0; // 1: a new receivable takes the period and today's day
};

class FrmFCTXX : public FrmFCT {
public:
    explicit FrmFCTXX(const QString& year = {}, const QString& month = {}, std::uint8_t autoDate = 0);

    static FormSwitches switchesXX();
    // Runs the form on GlobalRequest; GlobalResponse then holds the outcome.
    static void open(const QString& year = {}, const QString& month = {}, std::uint8_t autoDate = 0);
};

class FrmFCTTrasqu : public FrmFCT {
public:
    explicit FrmFCTTrasqu(const QString& year = {}, const QString& month = {}, std::uint8_t autoDate = 0);

    static FormSwitches switchesTrasqu();
    static void open(const QString& year = {}, const QString& month = {}, std::uint8_t autoDate = 0);
};

// Registers "ZORT1:FRMFCTXX" and "ZORT1:FRMFCTTRASQU", each with its period group by reference,
// which may be left out.
void registerVariantFormExports();

} // namespace zort1
