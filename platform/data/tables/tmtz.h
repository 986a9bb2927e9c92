// TMTZ: the amortisation types of financial payment plans: the kind of instalment, where it is
// generated, the templates that calculate, generate, format and apply it, and two flags.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_TMTZ_FIELDS(F, R) \
    F(R, TP_AMORTIZA, CSTRING, 13) \
    F(R, DESCRIPCION, CSTRING, 46) \
    F(R, IND_CUOTA, CSTRING, 2) \
    F(R, DLL_CUOTA, CSTRING, 6) \
    F(R, GEN_CUOTA, CSTRING, 2) \
    F(R, IND_AMORTIZA, SHORT, 0) \
    F(R, IND_PLAZO, SHORT, 0) \
    F(R, DLL_GEN, CSTRING, 6) \
    F(R, FMTO_DLL, CSTRING, 6) \
    F(R, DLL_ABO, CSTRING, 6) \
    F(R, DLL_ABOF, CSTRING, 6)

#define ZORT_TMTZ_KEYS(K, R) K(R, TMTZLLAVE, UNIQUE, "TP_AMORTIZA")

ZORT_TABLE(TMTZ)

} // namespace zort::tables
