// The commitment each open register shows highlighted, kept for the process: every procedure works
// on record buffers and globals of its own, so a menu entry that works on "the commitment chosen"
// (the commitment update, a variant's item form) finds here the one the person highlighted last,
// in a register still open. A row a register highlights by itself when it loads is nobody's choice,
// and a register that closes takes its choice with it.
#pragma once

#include <QString>
#include <cstdint>

namespace zort1 {

// A register's highlighted commitment, for as long as the object lives.
class HighlightedCommitment {
public:
    HighlightedCommitment() = default;
    ~HighlightedCommitment();
    HighlightedCommitment(const HighlightedCommitment&) = delete;
    HighlightedCommitment& operator=(const HighlightedCommitment&) = delete;

    // The person highlighted `key` now (a click, a key on the list): the latest choice of all.
    // Blank: none, the register's choice withdrawn.
    void show(const QString& key);
    // The register highlights `key` now without the person (a reload, an action done): its choice
    // stands only while it is still that row.
    void stillShows(const QString& key);
    // The register's choice withdrawn (it closes).
    void withdraw();

private:
    QString key_;
    std::uint64_t id_ = 0; // its place among the registers' choices; 0 none
};

// The key of the commitment highlighted last in a register still open; empty when none is.
QString commitmentChosenLast();

} // namespace zort1
