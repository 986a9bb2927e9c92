// The frame of the three posting reports: the pass over the company's row of the chosen period
// (CPC), the common page header, the statements they run with their stop messages, and the export
// line written after each printing from what the printing read last.
#pragma once

#include "platform/core/text.h"
#include "platform/data/file.h"
#include "platform/data/tables/mch.h"
#include "platform/reports/report.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

namespace zort1 {

// Where one report's page header puts the common items (thousandths of an inch, on its band)
// and its column headings.
struct PostingHeaderLayout {
    QString title, pageText, reference;
    int x = 344, y = 281, width = 7833, height = 0;
    zort::reports::Font font;
    struct At {
        int x = 0, y = 0, width = 0;
    };
    At empresa, page, sistema, titleAt, fecha, fechaValue, ref, usuario, hora, horaValue;
    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Box logo;
    zort::reports::Font titleFont;
    struct Heading {
        const char* text;
        int x, y;
        zort::reports::Font font;
    };
    std::vector<Heading> headings;
    Box frame; // the headings' frame
};

class PostingReport : public zort::reports::ReportManager {
public:
    // The pass filter over CPC: the signed-in company and the chosen period.
    static QString passFilter();

protected:
    // `documents`: the table whose rows the printed lines look up by key, read with them.
    PostingReport(const QString& securityName, const QString& indexLine, const PostingHeaderLayout& header,
                  const QString& documents = {});

    // Prints the whole report once, for the pass row in CPC's buffer.
    virtual void print() = 0;
    // The export fields of "Archivo", in order, formatted.
    virtual QStringList exportFields() const = 0;

    // Runs `statement` on `file` and hands back its rows whole (the look-ups of each row run on the
    // same connection); a refused statement is told in a stop message and gives no row.
    template <class Record>
    std::vector<Record> rows(zort::data::FileManager& file, const Record& buffer, const QString& statement) {
        if (!run(file, statement)) return {};
        return zort::data::rowsOf(file, buffer);
    }
    bool run(zort::data::FileManager& file, const QString& statement);

    // The keyed look-ups of a printed line; each clears its buffer when nothing is found.
    static void lookUpParty(const QString& party);
    static void lookUpAccount(const QString& account);

    // Export formats: an amount in 15 zero-filled positions, a date as dd.mm.yyyy.
    static QString exportAmount(double value);
    static QString exportDate(zort::Date day);

    // The posting-line fields, the eight every report's export line starts with.
    static QStringList postingLineFields();

    // A value under its picture, for a band's field.
    static std::function<QString()> shown(std::function<QString()> value, const char* picture);
    static std::function<QString()> amount(std::function<double()> value, const char* picture);

    // The posting window's choices in words, for an empty preview: the period, the document
    // numbers and the voucher type when one is chosen.
    QString rangeChosen() const override;

    // The voucher-type condition of the line statements, " AND MCH.COMPROBANTE = …", when asked.
    static QString voucherTypeCondition(bool clipped);

    // Voucher lines by the text of the column they were read by.
    using LinesByKey = std::unordered_map<QString, std::vector<zort::tables::MCHRecord>>;
    // How many documents or vouchers one statement reads the lines of.
    static constexpr std::size_t LinesBatch = 500;
    // The period's lines of `table` ("FCT", "CIG", "NDC"; of the voucher type when one is chosen)
    // whose `column` ("CNSTABLA": documents, "MCPCNS": vouchers) is one of `keys`, in one statement;
    // each key's lines by REFERENCIA1 when `byReference`, then by their own key. The MCH buffer is
    // left as it was; a refused statement is told and gives no line.
    LinesByKey linesOf(const char* table, const char* column, const QStringList& keys, bool byReference);

    // The documents the lines of a voucher report look up: their table, its key column and key.
    struct Documents {
        const char* table;
        const char* column;
        zort::data::KeyRef key;
    };
    // The vouchers of `statement` (their key in WDUM:C1) in its order, each in the WDUM buffer
    // after a pass of the window's events, handed to `each` with its lines of `documents.table` in
    // REFERENCIA1 order. The lines of a batch of vouchers come in one statement and their
    // documents in one more, kept for their fetches by key.
    void eachVoucher(const QString& statement, const Documents& documents,
                     const std::function<void(const std::vector<zort::tables::MCHRecord>&)>& each);
    // Prints a voucher's lines one by one, each after a pass of the window's events, with its
    // document read by `document` (which answers its third party) and its account.
    void printLines(const std::vector<zort::tables::MCHRecord>& lines,
                    const std::function<QString()>& document);
    // The lines of `table` ("CIG", "NDC") of the voucher `voucher` in the period, in REFERENCIA1
    // order.
    static QString voucherLines(const QString& voucher, const char* table);
    // The vouchers of the period holding a line of a document of `table` of the class whose
    // `number` is in the range GLO:NRODOCTO to GLO:HASTA, one row each, key in WDUM:C1.
    static QString vouchersOf(const char* table, const char* key, const char* number);

private:
    void TakeRecord() final;
};

} // namespace zort1
