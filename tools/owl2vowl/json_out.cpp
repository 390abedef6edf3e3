/*
 * Implements the JSON tree and indented writer declared in json_out.h. Object keeps its members in
 * a vector sorted by key, so insert and arrayAt find their place by binary search and the writer
 * never sorts. writeValue dispatches on the variant to writeString, writeObject or writeArray.
 * These recurse, passing the nesting level that sets the four-space indentation. Strings are
 * converted from UTF-16 to UTF-8 by hand. Escapes are limited to the quote, the backslash, control
 * characters and unpaired surrogates.
 */
#include "json_out.h"

#include <algorithm>

namespace vorlex::owl2vowl::json {

// Out of line: Value is incomplete where the structs are declared.
bool Array::isEmpty() const
{
    return items.empty();
}

bool Object::isEmpty() const
{
    return members.empty();
}

void Array::append(Value value)
{
    items.push_back(std::move(value));
}

Array Array::fromStringList(const QStringList &list)
{
    Array a;
    a.items.reserve(size_t(list.size()));
    for (const QString &s : list)
        a.items.emplace_back(s);
    return a;
}

// Goes through insert, so keys end up sorted and a repeated key keeps its last value. For example,
// `{{"b",1},{"a",2},{"b",3}}` gives the members a:2 and b:3.
Object::Object(std::initializer_list<std::pair<QString, Value>> init)
{
    for (const auto &[key, value] : init)
        insert(key, value);
}

namespace {
// Finds the first member whose key is not less than `key`, comparing with QString's operator<.
// This is only correct while members stay sorted, which insert and arrayAt maintain.
auto lowerBound(std::vector<std::pair<QString, Value>> &members, const QString &key)
{
    return std::lower_bound(members.begin(), members.end(), key,
                            [](const std::pair<QString, Value> &m, const QString &k) { return m.first < k; });
}
} // namespace

void Object::insert(const QString &key, Value value)
{
    const auto it = lowerBound(members, key);
    if (it != members.end() && it->first == key)
        it->second = std::move(value);
    else
        members.emplace(it, key, std::move(value));
}

// Returns a reference into `members`. A later insert or arrayAt that adds a key may reallocate the
// vector and invalidate that reference.
Array &Object::arrayAt(const QString &key)
{
    auto it = lowerBound(members, key);
    if (it == members.end() || it->first != key)
        it = members.emplace(it, key, Array{});
    else if (!std::holds_alternative<Array>(it->second.data))
        it->second = Array{};
    return std::get<Array>(it->second.data);
}

namespace {

// Expects 0 to 15 and gives a lowercase hex digit, for example 11 gives 'b'.
char hexDigit(unsigned v)
{
    return char(v < 10 ? '0' + v : 'a' + v - 10);
}

// The escape of a quote, a backslash or a control character, as Qt's JSON writer spells it.
void escapeAscii(QByteArray &out, unsigned c)
{
    out += '\\';
    switch (c) {
    case '"':
        out += '"';
        break;
    case '\\':
        out += '\\';
        break;
    case 0x8:
        out += 'b';
        break;
    case 0xc:
        out += 'f';
        break;
    case 0xa:
        out += 'n';
        break;
    case 0xd:
        out += 'r';
        break;
    case 0x9:
        out += 't';
        break;
    default:
        out += "u00";
        out += hexDigit(c >> 4);
        out += hexDigit(c & 0xf);
    }
}

void escapeUnit(QByteArray &out, char16_t u)
{
    out += "\\u";
    out += hexDigit((u >> 12) & 0xf);
    out += hexDigit((u >> 8) & 0xf);
    out += hexDigit((u >> 4) & 0xf);
    out += hexDigit(u & 0xf);
}

void writeString(QByteArray &out, const QString &s)
{
    out += '"';
    const char16_t *p = reinterpret_cast<const char16_t *>(s.constData());
    const char16_t *const end = p + s.size();
    while (p != end) {
        const char16_t u = *p++;
        // ASCII is copied as is, except the quote, the backslash and anything below 0x20. 0x7f is
        // copied unescaped.
        if (u < 0x80) {
            if (u >= 0x20 && u != u'"' && u != u'\\') {
                out += char(u);
                continue;
            }
            escapeAscii(out, u);
        } else if (u < 0x800) {
            out += char(0xc0 | (u >> 6));
            out += char(0x80 | (u & 0x3f));
        } else if (QChar::isHighSurrogate(u)) {
            if (p != end && QChar::isLowSurrogate(*p)) {
                // A valid pair is combined into one code point and written as four bytes. For
                // example, U+1F600 gives f0 9f 98 80.
                const char32_t c = QChar::surrogateToUcs4(u, *p++);
                out += char(0xf0 | (c >> 18));
                out += char(0x80 | ((c >> 12) & 0x3f));
                out += char(0x80 | ((c >> 6) & 0x3f));
                out += char(0x80 | (c & 0x3f));
            } else {
                escapeUnit(out, u); // an unpaired surrogate has no UTF-8 form
            }
        } else if (QChar::isLowSurrogate(u)) {
            // A low surrogate reaching this branch had no high surrogate before it, so it is
            // escaped like an unpaired high one.
            escapeUnit(out, u);
        } else {
            // The remaining units, from 0x800 up and not surrogates, take three bytes. For
            // example, U+20AC gives e2 82 ac.
            out += char(0xe0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3f));
            out += char(0x80 | (u & 0x3f));
        }
    }
    out += '"';
}

void indent(QByteArray &out, int level)
{
    out.append(qsizetype(4) * level, ' ');
}

void writeValue(QByteArray &out, const Value &value, int level);

// `level` is the level of the opening brace. Members are indented one level deeper, and the
// closing brace returns to `level`. An empty object gives `{`, a newline, the indentation and `}`.
void writeObject(QByteArray &out, const Object &o, int level)
{
    out += "{\n";
    for (size_t i = 0; i < o.members.size(); ++i) {
        indent(out, level + 1);
        writeString(out, o.members[i].first);
        out += ": ";
        writeValue(out, o.members[i].second, level + 1);
        // Only the last member goes without a comma.
        out += i + 1 == o.members.size() ? "\n" : ",\n";
    }
    indent(out, level);
    out += '}';
}

void writeArray(QByteArray &out, const Array &a, int level)
{
    out += "[\n";
    for (size_t i = 0; i < a.items.size(); ++i) {
        indent(out, level + 1);
        writeValue(out, a.items[i], level + 1);
        out += i + 1 == a.items.size() ? "\n" : ",\n";
    }
    indent(out, level);
    out += ']';
}

void writeValue(QByteArray &out, const Value &value, int level)
{
    if (const auto *s = std::get_if<QString>(&value.data))
        writeString(out, *s);
    else if (const auto *n = std::get_if<qint64>(&value.data))
        out += QByteArray::number(*n);
    else if (const auto *o = std::get_if<Object>(&value.data))
        writeObject(out, *o, level);
    else
        writeArray(out, std::get<Array>(value.data), level);
}

} // namespace

void appendIndented(QByteArray &out, const Value &value, int level)
{
    writeValue(out, value, level);
}

// Copies each run of bytes that need no escape in a single append, and flushes the run before each
// escape. For example, `a"b` gives the run `a`, then `\"`, then the run `b`. Bytes at or above
// 0x80 are never escaped.
void appendUtf8String(QByteArray &out, const char *text, qsizetype size)
{
    out += '"';
    const char *run = text;
    const char *const end = text + size;
    for (const char *p = text; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(run, p - run);
        run = p + 1;
        escapeAscii(out, c);
    }
    out.append(run, end - run);
    out += '"';
}

// Writes the root object at level 0 and adds the final newline that writeObject leaves out.
QByteArray toIndentedJson(const Object &root)
{
    QByteArray out;
    writeObject(out, root, 0);
    out += '\n';
    return out;
}

} // namespace vorlex::owl2vowl::json
