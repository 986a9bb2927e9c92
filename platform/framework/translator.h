// The framework's translator of window texts. The module has no translations of its own, so every
// text comes back as it is; windows and popup menus still register with it as they open, so that
// a translating one can take its place without touching them.
#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

namespace zort::framework {

class Translator {
public:
    void init();
    // Forgets every registration.
    void kill();

    // The text to show for `text`.
    QString translate(const QString& text) const { return text; }

    // A window or popup menu, by name, starts and stops using the translator.
    void attach(const QString& user);
    void detach(const QString& user);
    // Who is attached now, in the order they came (a name appears once per attach).
    QStringList users() const;

private:
    mutable QMutex lock_;
    QStringList users_;
};

} // namespace zort::framework
