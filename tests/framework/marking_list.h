// The marking list the list tests share: a window over a queue of commitment rows with a mark
// column, the totals of the marked rows and of every row, the buttons that clear and invert the
// marks, a locator, and the refresh that recomputes each row's balance after every event.
#pragma once

#include "platform/core/picture.h"
#include "platform/framework/memory_list.h"

namespace zort::testing {

using framework::BrowseManager;
namespace Level = framework::Level;
using framework::ListDeclaration;
using framework::MemoryList;
using runtime::Control;
using runtime::Queue;

inline const QString Marking = QStringLiteral("Zort1:WinMarcas");
inline const QString List = QStringLiteral("?LIST1");
inline const QString Clear = QStringLiteral("?BUTTON10");
inline const QString Invert = QStringLiteral("?BUTTON11");
inline const QString Locator = QStringLiteral("?LOC:FACTURA");
inline const QString Change = QStringLiteral("?Cambiar");
inline const QString Close = QStringLiteral("?Close");
inline const QString Export = QStringLiteral("?EvoExportar");
constexpr int Rows = 1000;

struct Line {
    CString<41> CNSFCT;
    std::uint8_t MARCA = 0;
    std::int32_t MARCA_ICON = 2;
    CString<21> N_FACTURA;
    double VALOR = 0;
    double ACUM_PAG = 0;
    double SALDO = 0;
};

// Row i (1 = first) is worth i tenths plus a cent, with a tenth of it paid: sums of such values
// in floating point drift off the cent unless they are added with care.
inline long long valueCents(int i) {
    return 10LL * i + 1;
}
inline long long paidCents(int i) {
    return i;
}

class WinMarcas final : public BrowseManager {
public:
    explicit WinMarcas(Queue<Line>& lines) : BrowseManager(Marking, QStringLiteral("Ordenes")) {
        list = &addList(List, lines);
        list->marks(&Line::MARCA, &Line::MARCA_ICON)
            .column(&Line::N_FACTURA, QStringLiteral("Factura"), QStringLiteral("@s20"),
                    QStringLiteral("Facturas"))
            .column(&Line::VALOR, QStringLiteral("Valor"), QStringLiteral("@n-21.2"),
                    QStringLiteral("Facturas"))
            .total(total)
            .column(&Line::SALDO, QStringLiteral("Saldo"), QStringLiteral("@n-21.2"),
                    QStringLiteral("Facturas"))
            .total(everyBalance, ListDeclaration::Over::All)
            .markButtons(Clear, Invert)
            .locator(Locator, &Line::N_FACTURA);
        // The rows' own recomputation, as the marking windows do it after every event.
        list->refresh = [&lines] {
            for (Line& l : lines.rows())
                l.SALDO = l.VALOR - l.ACUM_PAG;
        };
        entry(Locator, QStringLiteral("Factura :"), QStringLiteral("@s20"));
        shows(QStringLiteral("?LOC:TOTAL"), QStringLiteral("@n-21.2"));
        bind(QStringLiteral("?LOC:TOTAL"), total);
        button(Clear, QStringLiteral("Desmarcar"));
        button(Invert, QStringLiteral("Invertir Marcas"));
        button(Change, QStringLiteral("Cambiar"));
        button(Export, QStringLiteral("E&xportar Facturas"));
        onAccepted(Export, [this](Control&) {
            exported = list->exportRows();
            return Level::Benign;
        });
        button(Close, QStringLiteral("Salir"));
        setCancelControl(Close);
        // A row changed where it is held, as a dialog hands a partial value back.
        onAccepted(Change, [&lines](Control&) {
            if (lines.get(50)) {
                lines().VALOR = 1234.56;
                lines.put();
            }
            return Level::Benign;
        });
        secure({List, Clear, Invert, Locator, Change, Export, Close});
    }

    MemoryList<Line>* list = nullptr;
    double total = 0;
    double everyBalance = 0;
    bool exported = false;
};

// Rows 1..count, each worth i tenths and a cent with a tenth of that paid, none marked.
inline void fillLines(Queue<Line>& lines, int count = Rows) {
    lines.free();
    for (int i = 1; i <= count; ++i) {
        lines.clear();
        lines().CNSFCT = QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0'));
        lines().N_FACTURA = QStringLiteral("F-%1").arg(i, 4, 10, QLatin1Char('0'));
        lines().VALOR = static_cast<double>(valueCents(i)) / 100;
        lines().ACUM_PAG = static_cast<double>(paidCents(i)) / 100;
        lines().MARCA_ICON = 2;
        lines.add();
    }
}

} // namespace zort::testing
