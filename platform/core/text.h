// Fixed-size texts as the stored records hold them.
//
// A CString<n> holds at most n-1 characters and a String<n> at most n; an
// assignment cuts a longer text. Both compare without trailing blanks, so a
// blank code equals an empty one, as the database columns do.
#pragma once

#include <QString>
#include <QStringView>
#include <string>

namespace zort {

namespace data {
template <class T> class PerProcedure;
}

// The text without its trailing blanks.
QString clip(const QString& s);
inline QString clip(const char* s) {
    return clip(QString::fromUtf8(s));
}
// True when the two texts are equal once trailing blanks are removed.
bool sameText(QStringView a, QStringView b);
// The text with each lone UTF-16 surrogate, U+FFFE and U+FFFF replaced by U+FFFD. Drivers would
// otherwise refuse a lone surrogate, turn it into "?" or join it with the unit after it (a quote
// of a literal, for one); SQLite cannot give the other two back.
QString mendText(const QString& s);
// The text as the database stores it: NUL characters dropped, lone surrogates mended, trailing
// blanks removed.
QString storedText(const QString& s);
// At most `max` UTF-16 units of `s`; one less when the cut would split a surrogate pair.
QString cutText(const QString& s, qsizetype max);

// The value every fixed text holds, whatever its size; generic record code works on it.
class TextBase {
public:
    const QString& str() const { return value_; }
    operator const QString&() const { return value_; }
    QString clip() const { return zort::clip(value_); }
    bool isBlank() const { return zort::clip(value_).isEmpty(); }
    void clear() { value_.clear(); }
    std::string utf8() const { return value_.toStdString(); }
    // Stores `s` cut to `max` characters (never in the middle of a surrogate pair).
    void assignCut(const QString& s, int max);

protected:
    QString value_;
};

template <int Size, bool Terminated> class FixedText : public TextBase {
public:
    static constexpr int capacity = Terminated ? Size - 1 : Size;
    static_assert(capacity > 0, "a text field holds at least one character");

    FixedText() = default;
    FixedText(const QString& s) { assign(s); }
    FixedText(const char* s) { assign(QString::fromUtf8(s)); }
    FixedText& operator=(const QString& s) {
        assign(s);
        return *this;
    }
    FixedText& operator=(const char* s) {
        assign(QString::fromUtf8(s));
        return *this;
    }
    template <int S2, bool T2> FixedText& operator=(const FixedText<S2, T2>& o) {
        assign(o.str());
        return *this;
    }
    // From a text each procedure has its own of (platform/data/world.h): the current one's.
    template <class T> FixedText& operator=(const data::PerProcedure<T>& o) {
        assign(o.value().str());
        return *this;
    }

    friend bool operator==(const FixedText& a, const QString& b) { return sameText(a.value_, b); }
    friend bool operator==(const FixedText& a, const char* b) {
        return sameText(a.value_, QString::fromUtf8(b));
    }
    template <int S2, bool T2> bool operator==(const FixedText<S2, T2>& b) const {
        return sameText(value_, b.str());
    }

private:
    void assign(const QString& s) { assignCut(s, capacity); }
};

template <int N> using CString = FixedText<N, true>;
template <int N> using String = FixedText<N, false>;

} // namespace zort
