// Table definitions: each table is declared once as a list of fields and keys,
// and everything else (record buffer, DDL, row mapping, column lists) comes
// from that declaration.
//
// A table header declares
//     #define ZORT_FCT_FIELDS(F) F(CNSFCT, CSTRING, 41) F(F_FACTURA, DATE, 0) ...
//     #define ZORT_FCT_KEYS(K)   K(FCTLLAVE0, UNIQUE, "CNSFCT") ...
//     ZORT_TABLE(FCT)
// which gives the record type `FCTRecord`, the handle `FCT` (`FCT()` is the
// current context's buffer, `FCT.file()` its file manager) and one `KeyRef`
// constant per key (`FCTLLAVE0`).
#pragma once

#include "platform/core/dates.h"
#include "platform/core/text.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace zort::data {

enum class FieldType { CString, String, Byte, Short, Long, Real, Date, Time };

struct FieldDef {
    const char* name;
    FieldType type;
    int size;                      // declared size for texts (CSTRING(n) holds n-1), 0 otherwise
    void* (*locate)(void* record); // the member inside a record of the table
    bool isText() const { return type == FieldType::CString || type == FieldType::String; }
    // Only a date is stored as NULL (when it is 0); every other column is NOT NULL.
    bool nullable() const { return type == FieldType::Date; }
    int maxChars() const { return type == FieldType::CString ? size - 1 : size; }
};

struct KeyDef {
    const char* name;
    bool unique;
    std::vector<int> fields; // indices into TableDef::fields
};

enum class TableKind {
    Stored,  // a table of the database
    Scratch, // carries free statements; result columns come back as text
};

class TableDef {
public:
    TableDef(const char* name, TableKind kind, std::vector<FieldDef> fields,
             std::vector<std::pair<const char*, std::pair<bool, const char*>>> keys, void* (*create)(),
             void (*destroy)(void*), void (*copy)(void*, const void*));

    const char* name() const { return name_; }
    TableKind kind() const { return kind_; }
    const std::vector<FieldDef>& fields() const { return fields_; }
    const std::vector<KeyDef>& keys() const { return keys_; }
    // Index of a field by name (case-insensitive, table prefix "T." or "T:" allowed); -1 when unknown.
    int fieldIndex(QStringView name) const;
    // Index of the first unique key: the identity of a row for change and delete; -1 when none.
    int primaryKey() const { return primary_; }
    const QString& columnList() const { return columnList_; }

    void* createRecord() const { return create_(); }
    void destroyRecord(void* r) const { destroy_(r); }
    void copyRecord(void* to, const void* from) const { copy_(to, from); }
    // Blank texts, zero numbers and dates.
    void clearRecord(void* r) const;
    QVariant value(const void* r, int field) const;
    // Stores a database value into a field: texts are cut, null becomes blank or 0.
    void setValue(void* r, int field, const QVariant& v) const;

    // Every table declared in the program, in declaration order.
    static const std::vector<const TableDef*>& all();
    static const TableDef* find(QStringView name);

private:
    const char* name_;
    TableKind kind_;
    std::vector<FieldDef> fields_;
    std::vector<KeyDef> keys_;
    int primary_ = -1;
    QString columnList_;
    void* (*create_)();
    void (*destroy_)(void*);
    void (*copy_)(void*, const void*);
};

// Calls `f` with the member of a field at `p` as the type it is stored in: a text as TextBase, a
// long, date or time as std::int32_t; returns what `f` returns.
template <class F> decltype(auto) withMember(FieldType type, void* p, F&& f) {
    switch (type) {
    case FieldType::CString:
    case FieldType::String:
        return f(*static_cast<TextBase*>(p));
    case FieldType::Byte:
        return f(*static_cast<std::uint8_t*>(p));
    case FieldType::Short:
        return f(*static_cast<std::int16_t*>(p));
    case FieldType::Long:
    case FieldType::Date:
    case FieldType::Time:
        return f(*static_cast<std::int32_t*>(p));
    case FieldType::Real:
        break;
    }
    return f(*static_cast<double*>(p));
}

// A whole number into a field of any number type, cut as a cast cuts; a text is left as it is.
inline void setWhole(FieldType type, void* p, std::int64_t v) {
    withMember(type, p, [v](auto& m) {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_arithmetic_v<M>) m = static_cast<M>(v);
    });
}

class FileManager;

// The address generic code uses for a member: texts by their common base.
template <class M> void* fieldAddress(M* member) {
    if constexpr (std::is_base_of_v<TextBase, M>)
        return static_cast<TextBase*>(member);
    else
        return member;
}

// A key of one table, usable wherever a file manager takes a key.
struct KeyRef {
    const TableDef& (*table)();
    int index;
};

} // namespace zort::data

// Field type spelling in the declarations.
#define ZORT_MEMBER_CSTRING(n) ::zort::CString<n>
#define ZORT_MEMBER_STRING(n) ::zort::String<n>
#define ZORT_MEMBER_BYTE(n) std::uint8_t
#define ZORT_MEMBER_SHORT(n) std::int16_t
#define ZORT_MEMBER_LONG(n) std::int32_t
#define ZORT_MEMBER_REAL(n) double
#define ZORT_MEMBER_DATE(n) ::zort::Date
#define ZORT_MEMBER_TIME(n) ::zort::Time
#define ZORT_FT_CSTRING ::zort::data::FieldType::CString
#define ZORT_FT_STRING ::zort::data::FieldType::String
#define ZORT_FT_BYTE ::zort::data::FieldType::Byte
#define ZORT_FT_SHORT ::zort::data::FieldType::Short
#define ZORT_FT_LONG ::zort::data::FieldType::Long
#define ZORT_FT_REAL ::zort::data::FieldType::Real
#define ZORT_FT_DATE ::zort::data::FieldType::Date
#define ZORT_FT_TIME ::zort::data::FieldType::Time
#define ZORT_UNIQUE_UNIQUE true
#define ZORT_UNIQUE_DUP false

#define ZORT_SIZE_CSTRING(n) n
#define ZORT_SIZE_STRING(n) n
#define ZORT_SIZE_BYTE(n) 0
#define ZORT_SIZE_SHORT(n) 0
#define ZORT_SIZE_LONG(n) 0
#define ZORT_SIZE_REAL(n) 0
#define ZORT_SIZE_DATE(n) 0
#define ZORT_SIZE_TIME(n) 0

#define ZORT_DECLARE_MEMBER(T, name, type, size) ZORT_MEMBER_##type(size) name{};
#define ZORT_DECLARE_FIELDDEF(T, name, type, size) \
    ::zort::data::FieldDef{#name, ZORT_FT_##type, ZORT_SIZE_##type(size), [](void* r) -> void* { \
                               return ::zort::data::fieldAddress(&static_cast<T*>(r)->name); \
                           }},
#define ZORT_DECLARE_KEYENUM(T, name, kind, fields) name,
#define ZORT_DECLARE_KEYDEF(T, name, kind, fields) {#name, {ZORT_UNIQUE_##kind, fields}},
#define ZORT_DECLARE_KEYREF(T, name, kind, fields) \
    inline constexpr ::zort::data::KeyRef name{&T::def, T::name};

// Declares a table of the given kind from the field list FIELDS(F, R, ...) and the key list
// KEYS(K, R, ...); the arguments after KEYS are handed to both lists.
#define ZORT_TABLE_FROM(T, KIND, FIELDS, KEYS, ...) \
    struct T##Record { \
        FIELDS(ZORT_DECLARE_MEMBER, T##Record __VA_OPT__(, ) __VA_ARGS__) \
        static const ::zort::data::TableDef& def(); \
        void clear() { def().clearRecord(this); } \
        enum KeyIndex { KEYS(ZORT_DECLARE_KEYENUM, T##Record __VA_OPT__(, ) __VA_ARGS__) KeyCount_ }; \
    }; \
    inline const ::zort::data::TableDef& T##Record::def() { \
        static const ::zort::data::TableDef d( \
            #T, KIND, {FIELDS(ZORT_DECLARE_FIELDDEF, T##Record __VA_OPT__(, ) __VA_ARGS__)}, \
            {KEYS(ZORT_DECLARE_KEYDEF, T##Record __VA_OPT__(, ) __VA_ARGS__)}, \
            []() -> void* { return new T##Record(); }, [](void* r) { delete static_cast<T##Record*>(r); }, \
            [](void* to, const void* from) { \
                *static_cast<T##Record*>(to) = *static_cast<const T##Record*>(from); \
            }); \
        return d; \
    } \
    inline constexpr ::zort::data::TableHandle<T##Record> T{}; \
    KEYS(ZORT_DECLARE_KEYREF, T##Record __VA_OPT__(, ) __VA_ARGS__)

// Declares a table of the given kind from ZORT_<T>_FIELDS(F, R) and ZORT_<T>_KEYS(K, R).
#define ZORT_TABLE_OF_KIND(T, KIND) ZORT_TABLE_FROM(T, KIND, ZORT_##T##_FIELDS, ZORT_##T##_KEYS)

// A catalogue of two texts, A then B, with one unique key KEY on KEYFIELDS (A, or both).
#define ZORT_TWO_TEXT_FIELDS(F, R, A, ASIZE, B, BSIZE, KEY, KEYFIELDS) \
    F(R, A, CSTRING, ASIZE) F(R, B, CSTRING, BSIZE)
#define ZORT_TWO_TEXT_KEYS(K, R, A, ASIZE, B, BSIZE, KEY, KEYFIELDS) K(R, KEY, UNIQUE, KEYFIELDS)
#define ZORT_TWO_TEXT_TABLE(T, A, ASIZE, B, BSIZE, KEY, KEYFIELDS) \
    ZORT_TABLE_FROM(T, ::zort::data::TableKind::Stored, ZORT_TWO_TEXT_FIELDS, ZORT_TWO_TEXT_KEYS, A, ASIZE, \
                    B, BSIZE, KEY, KEYFIELDS)

#define ZORT_TABLE(T) ZORT_TABLE_OF_KIND(T, ::zort::data::TableKind::Stored)
#define ZORT_SCRATCH_TABLE(T) ZORT_TABLE_OF_KIND(T, ::zort::data::TableKind::Scratch)
