#include "logic/json_text.h"

#include <cstring>

QString JsonText::toQString(const std::string &utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string JsonText::toStd(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

namespace {
// Arrays and objects nest at most this deep in any document read: nothing the
// program reads nests further, and copies and the writer recurse once per
// level, so deeper input would exhaust the stack.
constexpr int kMaxNesting = 512;

// False when the arrays and objects of the text nest deeper than the limit
// (strings are skipped; the text need not be valid JSON). Every document read
// passes through here, so a string's body is skipped with memchr rather than
// a character at a time.
bool nestsWithin(QByteArrayView utf8, int limit)
{
    const char *p = utf8.data();
    const char *const end = p + utf8.size();
    int depth = 0;
    while (p < end) {
        switch (*p++) {
        case '"':
            // To the closing quote: one not escaped by an odd run of backslashes.
            for (;;) {
                const auto *quote = static_cast<const char *>(std::memchr(p, '"', size_t(end - p)));
                if (!quote) {
                    return true; // unterminated: the parser rejects it
                }
                const char *before = quote;
                while (before > p && before[-1] == '\\') {
                    --before;
                }
                p = quote + 1;
                if ((quote - before) % 2 == 0) {
                    break;
                }
            }
            break;
        case '[':
        case '{':
            if (++depth > limit) {
                return false;
            }
            break;
        case ']':
        case '}': --depth; break;
        default: break;
        }
    }
    return true;
}
} // namespace

Json JsonText::parse(QByteArrayView utf8)
{
    const char *begin = utf8.data();
    const char *end = begin + utf8.size();
    if (!begin || !nestsWithin(utf8, kMaxNesting)) {
        return Json(Json::value_t::discarded);
    }
    return Json::parse(begin, end, nullptr, false);
}

Json JsonText::parse(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return parse(QByteArrayView(utf8));
}

QByteArray JsonText::dump(const Json &value)
{
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

QString JsonText::dumpText(const Json &value)
{
    return toQString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::optional<QString> JsonText::stringValue(const Json &value)
{
    if (!value.is_string()) {
        return std::nullopt;
    }
    return toQString(value.get_ref<const std::string &>());
}
