// Asking the person for a file to open, for a path a window would otherwise have typed. The
// driver in use answers when it can show a chooser (the desktop's file dialog, the scripted user's
// script); any other driver chooses none.
#pragma once

#include <QString>

namespace zort::runtime {

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // An existing file chosen starting in `start` (a folder or a file); empty when none is chosen.
    virtual QString chooseFile(const QString& caption, const QString& start) = 0;
};

// The file the person chose through the driver in use; empty when none was chosen.
QString ChooseFile(const QString& caption, const QString& start = {});

} // namespace zort::runtime
