// The framework's own English texts as a person reads them: the windows keep the texts the
// routines give them (and the scripted user of the tests sees those), the desktop shows each
// through this one table in Spanish.
#pragma once

#include <QString>

namespace zort::runtime {

// The Spanish of one of the framework's English texts (a form's action texts, the progress
// window's cancel button, a caption); any other text comes back as it is. Letter case and the
// blanks around the text must match; a "&" mnemonic is kept on the Spanish word's first letter.
QString inSpanish(const QString& text);

} // namespace zort::runtime
