// The posting of a commitment: CONT_FCT builds the accounting voucher of the commitment in the
// thread's FCT buffer from its lines (each line's imputation is its account, its DB_CR the side)
// and writes it with the commitment marked posted, all in one transaction.
#pragma once

#include "platform/core/text.h"
#include "platform/data/tables/mch.h"

#include <cstdint>
#include <vector>

namespace zort::accounting {

// The posting request. The caller fills TIPO, CONT_TIPO, POL_CONTABLE and IND_GLOBAL and clears
// the rest; CONT_FCT answers in COMPROBANTE, DOCUMENTO and ERROR.
struct DTOGroup {
    String<1> TIPO;             // the register's mode
    std::uint8_t CONT_TIPO = 0; // 1: the voucher type of the commitment's type (CFTP), else the class's (VCF)
    CString<21> COMPROBANTE;    // answer: voucher type
    CString<21> DOCUMENTO;      // answer: voucher number (the commitment's number)
    std::uint8_t POL_CONTABLE =
        0;                  // posting by accounting policy: no policy is kept, the lines post as they are
    std::uint8_t ERROR = 0; // answer: 0 posted, otherwise one of PostingError
    std::uint8_t IND_GLOBAL = 0;

    // The answer of a posting that has written nothing: no voucher, and `error`.
    void answerNothing(std::uint8_t error) {
        COMPROBANTE = QString();
        DOCUMENTO = QString();
        ERROR = error;
    }
};

enum PostingError : std::uint8_t {
    Posted = 0,
    Refused = 1,    // the commitment may not be posted (state, voucher type, accounts, balance)
    TablesBusy = 2, // the tables were held by another connection for over a second
    WriteFailed = 3 // the database refused a write; everything was rolled back
};

// The voucher lines handed back to the caller.
using MCHQueue = std::vector<tables::MCHRecord>;

// Posts the commitment whose key is in the thread's FCT buffer: one MCP header and one MCH line
// per line of the commitment of a value other than 0, under one new MCPCNS; the commitment gets
// EST_CONTAB "C", ANOCNT and MESCNT (its period), COMPROBANTEI and DOCUMENTOI, and every one of
// its FCTI lines the MCPCNS. On success ERROR is 0, QMCH holds the lines as written and the FCT
// buffer the posted commitment. A commitment already posted, annulled or without lines, without
// voucher type, with a line whose account is missing or with lines that do not balance to the
// cent is refused: ERROR not 0, nothing written, QMCH empty, the reason added as a line to the
// thread's process log (RRU), and the FCT, FCTI, MCP and MCH buffers as the caller left them.
// A voucher key that another process took meanwhile (MCP's unique key refuses the header) rolls
// the posting back and runs it again under the next key, up to eight times in all.
void CONT_FCT(DTOGroup& DTO, MCHQueue& QMCH);

} // namespace zort::accounting
