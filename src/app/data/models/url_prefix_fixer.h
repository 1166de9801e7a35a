#pragma once

#include <QString>

#include <optional>

// The asset link of the selected back-end deployment ("https://" + domain +
// "/public/"), read at the moment a link is converted.
QString getAssetPrefix();

// Converts between a stored image link and its JSON value: relative links are
// made absolute with the prefix the function yields at reading time.
class UrlPrefixFixer
{
public:
    using PrefixFunction = QString (*)();

    explicit constexpr UrlPrefixFixer(PrefixFunction prefix)
        : m_prefix(prefix)
    { }

    // Never absent: no link gives the empty text.
    QString fromJson(const std::optional<QString> &text) const;
    QString toJson(const QString &text) const { return text; }

    // The instance every image-link key uses (prefix getAssetPrefix).
    static const UrlPrefixFixer &shared();

private:
    PrefixFunction m_prefix;
};
