// A minimal JSON tree for the converter's output and its indented writer. The converter builds hundreds of
// thousands of small objects; Qt's JSON classes pay a detach and a CBOR conversion per member, which made
// building and writing most of the conversion time. The writer produces the same bytes as
// QJsonDocument::toJson(QJsonDocument::Indented): keys in sorted order, four spaces per level, the same
// string escapes.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <variant>
#include <vector>

namespace vorlex::owl2vowl::json {

struct Value;

struct Array
{
    std::vector<Value> items;

    void append(Value value);
    bool isEmpty() const;
    static Array fromStringList(const QStringList &list);
};

// Members kept sorted by key; inserting an existing key replaces its value, as QJsonObject does.
struct Object
{
    std::vector<std::pair<QString, Value>> members;

    Object() = default;
    Object(std::initializer_list<std::pair<QString, Value>> init);
    void insert(const QString &key, Value value);
    bool isEmpty() const;
    // The array under key, created empty when the key is absent (or holds something else).
    Array &arrayAt(const QString &key);
};

struct Value
{
    std::variant<QString, qint64, Object, Array> data;

    Value(QString s) : data(std::move(s)) {}
    Value(const char16_t *s) : data(QString::fromUtf16(s)) {}
    Value(qint64 n) : data(n) {}
    Value(int n) : data(qint64(n)) {}
    Value(Object o) : data(std::move(o)) {}
    Value(Array a) : data(std::move(a)) {}
};

// The whole document with a trailing newline, as QJsonDocument writes an indented object.
QByteArray toIndentedJson(const Object &root);
// Appends one value as it stands at the given nesting level of an indented document (no trailing newline).
void appendIndented(QByteArray &out, const Value &value, int level);
// Appends a JSON string with the escapes of the indented writer, from UTF-8 text (valid UTF-8 is copied as it
// is; the writer's escapes apply to the ASCII range only).
void appendUtf8String(QByteArray &out, const char *text, qsizetype size);

} // namespace vorlex::owl2vowl::json
