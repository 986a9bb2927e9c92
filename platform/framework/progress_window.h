// The window a long routine shows while it works: a bar, a line of text, the percentage done and
// a cancel button. It has no event loop of its own: the routine counts its rows on it, and every
// few rows the driver draws it again and hands it what the user did meanwhile (the Qt driver
// paints it and takes the clicks; the scripted user counts the redraws and presses when told).
#pragma once

#include "platform/runtime/window.h"

#include <QString>

namespace zort::framework {

class ProgressWindow : private runtime::WindowEvents {
public:
    // The window's name, as the scripted user expects it to open.
    static QString name() { return QStringLiteral("ProgressWindow"); }
    // `total` rows to come (0: not known, the bar stays empty); drawn again every `every` rows.
    ProgressWindow(const QString& caption, int total, int every);
    ~ProgressWindow() override;
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // Shows it beside the window that started the routine; close takes it away (also done when
    // it goes out of scope).
    void open();
    void close();
    // One row done; at every `every` rows the bar, the percentage and `text` are drawn again.
    // False once the user pressed cancel (or closed the window): the routine stops there.
    bool step(const QString& text = {});
    bool cancelled() const { return cancelled_; }
    int done() const { return done_; }
    runtime::Window& window() { return window_; }

private:
    void take(const runtime::Event& event) override;
    void show(const QString& text);

    runtime::Window window_;
    int total_;
    int every_;
    int done_ = 0;
    bool open_ = false;
    bool cancelled_ = false;
};

} // namespace zort::framework
