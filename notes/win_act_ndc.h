// WinActNDC: the update of one financial note and its lines without posting service or orders.
// "Pagar" sets the paid amounts of the note and of every line to their full values, "Autorizar"
// only marks; both mark the note posted (its posting year and month from its date when blank) and
// give each line without a voucher key the note's key. The note and its lines are written in one
// transaction over NDC and NDCH: a refused write rolls all of it back, shows the database's
// message and answers cancelled.
#pragma once

#include "platform/core/text.h"
#include "platform/framework/secured_window.h"

#include <QString>
#include <cstdint>

namespace zort1 {

class WinActNDC : public zort::framework::SecuredWindow {
public:
    explicit WinActNDC(const QString& key = {});

    // Runs the window on the caller's thread; GlobalResponse completed after the update (also when
    // the note was not found), cancelled after "Salir" or a refused update.
    static void open(const QString& key = {});

    struct Locals {
        zort::CString<2> TIPO;  // "P" Pagar, "A" Autorizar
        std::uint8_t Falta = 0; // the note was not found when the window opened
    } LOC;

    // Reads the note and its third party, then the event loop.
    void Ask() override;
    // The button's work; true when it was done or there was nothing to do.
    bool ProcesoActualizacion();

protected:
    std::vector<const zort::data::TableDef*> usedTables() const override;
    int SetUp() override;

private:
    // Within the open transaction; false at the first refused statement or write.
    bool actualiza();
    bool mayUpdate() const;

    QString key_;
};

} // namespace zort1
