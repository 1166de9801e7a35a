#include "logic/json_text.h"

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
// (strings are skipped; the text need not be valid JSON).
bool nestsWithin(QByteArrayView utf8, int limit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : utf8) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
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
