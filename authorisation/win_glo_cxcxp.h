// The launcher of the global authorisation of payments and collections: the class and the
// due-date limit, and from here the marking window (with the filter of the classification
// criteria), the query of commitments pending authorisation and the deferrals library's order
// reversal (each beside it, on a fiber of its own, as many as wanted) and the orders query.
#pragma once

#include "platform/core/text.h"
#include "platform/framework/secured_window.h"

#include <QString>
#include <cstdint>

namespace zort1 {

// The two arguments of the marking windows (the marking and the crossing window), handed by
// reference as one group: a third party to preset (empty: the user chooses) and the origin code
// of the orders they generate.
struct WinTagFCT2Group {
    QString tercero;
    QString origen;
};

class WinGloCxCxP : public zort::framework::SecuredWindow {
public:
    WinGloCxCxP();
    static void open();

    struct Locals {
        zort::String<6> CLASE;      // the class word shown
        std::uint8_t CRITERIOS = 0; // "Utiliza Criterios ?"
        // The class chosen here: the window's own, whatever other windows leave in GLO::CLASE
        // meanwhile; handed to GLO::CLASE and GLO::CLASE_NOM when the marking window opens.
        zort::CString<2> ClaseElegida;
    } LOC;

    // The class word, the class list and the title for the class chosen.
    void TituloAutorizacion();
    // GLO::FILTRADO and GLO::ORDEN for the marking window: company and class, then every
    // criterion of GLO::QCL in use, in queue order, as a view filter.
    void ArmaFiltroAutorizacion();

protected:
    int SetUp() override;
    // "Autorizar" and "Reversar" only for a user whom the windows they open let generate orders
    // (the marking window's right to add) and reverse them (the reversal's right to change).
    void ButtonsByRights() override;
    void BeforeAsk() override;

private:
    // The marking window (or, with `crossing`, the crossing window) on this thread, for the
    // class chosen here; GLO::CLASE_NOM as the host left it afterwards.
    void marking(bool crossing);
};

} // namespace zort1
