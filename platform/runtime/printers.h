// Whether the machine has a printer installed, as the desktop driver finds it: the report output
// offers the printer only then. Without a driver that knows (the console, the scripted user unless
// a test says otherwise) the answer is the one last set.
#pragma once

#include <functional>

namespace zort::runtime {

bool PrinterInstalled();
// Sets how the question is answered, for the whole process; an empty function answers no.
void setPrinterProbe(std::function<bool()> probe);

} // namespace zort::runtime
