// SFC: field rules, one per field control of a table and user group (blank: the rule read
// when the table's rules are not kept per group): a prompt text that relabels the field and
// five switches, "1" when on: SFCNC disable, SFCNR not required, SFCSR required, SFCNV hide,
// SFCNM disable while changing a record.
#pragma once

#include "platform/data/context.h"
#include "platform/data/file.h"

namespace zort::tables {

#define ZORT_SFC_FIELDS(F, R) \
    F(R, ARCHIVO, CSTRING, 42) \
    F(R, NOMBRECAMPO, CSTRING, 42) \
    F(R, GRUPO, CSTRING, 5) \
    F(R, SFCPROMPT, CSTRING, 21) \
    F(R, SFCNC, CSTRING, 2) \
    F(R, SFCNR, CSTRING, 2) \
    F(R, SFCSR, CSTRING, 2) \
    F(R, SFCNV, CSTRING, 2) \
    F(R, SFCNM, CSTRING, 2)

#define ZORT_SFC_KEYS(K, R) K(R, SFCLLAVE0, UNIQUE, "ARCHIVO,NOMBRECAMPO,GRUPO")

ZORT_TABLE(SFC)

} // namespace zort::tables
