// The row a list's button or key acts on. With none (an empty list, or no row highlighted) the
// window's buffers still hold whatever was read last, so the person is told instead.
#pragma once

#include <QString>

namespace zort::framework {

class ListDeclaration;

// True when `list` has a row chosen; otherwise the person is told, under `caption`, that there is
// none to `verb` ("cambiar", "borrar", "elegir", ...), and the answer is false.
bool tellWhenNoneChosen(const ListDeclaration& list, const QString& caption, const QString& verb);

} // namespace zort::framework
