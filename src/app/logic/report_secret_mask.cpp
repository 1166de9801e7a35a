/*
 * Replaces secret values in a text, by structure where it parses as JSON and by pattern where it
 * does not. apply() picks the path: maskIn() walks the parsed tree and tells whether it changed
 * anything, and pairPattern() serves the rest.
 */
#include "logic/report_secret_mask.h"

#include "logic/json_text.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
// pairPattern() spells out the same five keys, so a change here must be made there too.
const QStringList &secretKeys()
{
    static const QStringList keys {QStringLiteral("token"), QStringLiteral("access_token"),
        QStringLiteral("password"), QStringLiteral("pin"), QStringLiteral("authorization")};
    return keys;
}

bool maskIn(Json &value)
{
    bool masked = false;
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (ReportSecretMask::isSecretKey(JsonText::toQString(it.key()))) {
                // A value that is already the mask does not count as a change, so apply() can
                // return such a text as it came. Other values, whole objects and arrays included,
                // are replaced.
                if (!(it.value().is_string()
                        && JsonText::toQString(it.value().get<std::string>()) == ReportSecretMask::mask())) {
                    it.value() = JsonText::toStd(ReportSecretMask::mask());
                    masked = true;
                }
            } else {
                // The recursive call must stand first: after an earlier hit, the reverse order
                // would short-circuit and skip the remaining values.
                masked = maskIn(it.value()) || masked;
            }
        }
    } else if (value.is_array()) {
        for (Json &element : value) {
            masked = maskIn(element) || masked;
        }
    }
    return masked;
}

// The closing quote is optional so that a cut-off string is masked too: "pin": "12 becomes "pin":
// "***".
const QRegularExpression &pairPattern()
{
    // "key" : "text" | number | true | false | null, in a text that is not whole JSON.
    static const QRegularExpression pattern(
        QStringLiteral("(\"(?:token|access_token|password|pin|authorization)\"\\s*:\\s*)"
                       "(\"(?:[^\"\\\\]|\\\\.)*\"?|-?[0-9][0-9.eE+-]*|true|false|null)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}
} // namespace

bool ReportSecretMask::isSecretKey(const QString &key)
{
    return secretKeys().contains(key, Qt::CaseInsensitive);
}

QString ReportSecretMask::apply(const QString &text)
{
    Json parsed = JsonText::parse(text);
    if (!JsonText::isBad(parsed)) {
        if (!maskIn(parsed)) {
            return text;
        }
        return JsonText::dumpText(parsed);
    }
    QString out = text;
    out.replace(pairPattern(), QStringLiteral("\\1\"") + mask() + QStringLiteral("\""));
    return out;
}
