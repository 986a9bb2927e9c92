// The suite's catalogue selection windows: one list over a read-only catalogue
// table in the order of its key, with a locator on the key's first free field.
// The caller primes the key in the table's buffer and sets the select request;
// the window opens on that row (or the nearest), and on "Seleccionar" (or a
// double-click) it closes with GlobalResponse completed and the chosen row in
// the thread's buffer of the table. Any other ending answers cancelled and gives
// the buffer back as the caller left it. Opened with any other request, the
// list can only be looked at.
#pragma once

#include "platform/data/buffer_snapshot.h"
#include "platform/data/table.h"

#include <QString>
#include <functional>
#include <vector>

namespace zort::selection {

struct PickerColumn {
    const char* field;
    const char* header;
    const char* picture;
};

struct PickerSpec {
    const char* securityName;
    const char* caption;
    data::KeyRef key;
    int rangeFields; // leading key fields held to the caller's values
    std::vector<PickerColumn> columns;
    // The SQL condition over the table (alias A) that narrows the list, given the window's request
    // as it opens; empty: every row.
    std::function<QString(int request)> condition = {};
};

// Runs the window; returns GlobalResponse (1 completed, 2 cancelled).
int runPicker(const PickerSpec& definition);

// Keeps a copy of a table's buffer in this thread and puts it back when dropped, unless kept.
class BufferKeeper {
public:
    explicit BufferKeeper(const data::TableDef& table) : copy_({&table}) {}
    ~BufferKeeper() {
        if (restore_) copy_.restore();
    }
    // The buffer stays as the window left it.
    void keep() { restore_ = false; }

private:
    data::BufferSnapshot copy_;
    bool restore_ = true;
};

// Runs a window (`run` returns its response) on the thread's request: opened to select and
// completed, the row it chose stays in the buffer of `table`; any other ending gives the caller
// its buffer back as it was. Returns the response.
int keepingUnlessChosen(const data::TableDef& table, const std::function<int()>& run);

} // namespace zort::selection

// The selection windows the module calls, by the names of the libraries they belong to.
namespace NUBA0 {
void SLCCPCA(); // accounting periods of the company (CPC)
void SLCCPCG(); // the same, as the posting window picks one
void BRWPRO();  // third parties (PRO)
void BRWCIU();  // cities (CIU)
} // namespace NUBA0
namespace NUBA1 {
void BRWMND(); // currencies (MND)
// Staff members (FUN); opened to select, only those of the category in GLO:STRING when it
// names one.
void SLCFUNCATG();
} // namespace NUBA1
namespace NUBA2 {
void SLCCNV();     // supply agreements (CNV)
void SLCCPTVCNV(); // concepts of agreements (CPTV)
// The third party's commitments with a balance, of every class.
void WINSLCFCTPEND(const QString& thirdParty);
// The files attached to the commitment in this thread's FCT buffer: open, and, when the caller
// says the user may change the commitment (`mayChange`), add and remove. Without it the add and
// remove buttons are hidden and write nothing.
void BRWFCTA(bool mayChange);
} // namespace NUBA2
namespace HOSK {
// Templates of the template library (PLT), as FIRV:BRWPLT offers them; the caller primes the
// template code.
void BRWPLT();
} // namespace HOSK
namespace NUBAC {
void BRWCFTP(); // document types of the class (CFTP)
void BRWCFTS(); // document subtypes of the class (CFTS)
void SLCTRF();  // transaction templates of the company (TRF)
} // namespace NUBAC
