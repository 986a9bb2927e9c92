// The calls a recording stand-in has received, oldest first, noted from any thread.
#pragma once

#include <mutex>
#include <utility>
#include <vector>

namespace zort {

template <class Call> class CallLog {
public:
    void note(Call call) {
        const std::lock_guard<std::mutex> guard(lock_);
        calls_.push_back(std::move(call));
    }
    // A copy: the log may grow on another thread while the caller reads it.
    std::vector<Call> calls() const {
        const std::lock_guard<std::mutex> guard(lock_);
        return calls_;
    }
    void clear() {
        const std::lock_guard<std::mutex> guard(lock_);
        calls_.clear();
    }

private:
    mutable std::mutex lock_;
    std::vector<Call> calls_;
};

// The one log of each kind of call in the process.
template <class Call> CallLog<Call>& callLog() {
    static CallLog<Call> log;
    return log;
}

} // namespace zort
