/*
 * Finds out by a cast whether the driver in use is also a FileChooser; if not, the path is empty.
 */
#include "platform/runtime/file_chooser.h"

#include "platform/runtime/driver.h"

namespace zort::runtime {

QString ChooseFile(const QString& caption, const QString& start) {
    if (auto* chooser = dynamic_cast<FileChooser*>(&driver())) return chooser->chooseFile(caption, start);
    return {};
}

} // namespace zort::runtime
