/*
 * Makes image links absolute, calling the prefix function per conversion.
 */
#include "data/models/url_prefix_fixer.h"

#include "common_functionality_framework/api_config.h"
#include "data/models/base_model.h"

QString getAssetPrefix()
{
    return apiConfig().fullAssetLink();
}

QString UrlPrefixFixer::fromJson(const std::optional<QString> &text) const
{
    return BaseModel::urlLinkParser(text, m_prefix()).value_or(QString());
}

const UrlPrefixFixer &UrlPrefixFixer::shared()
{
    // Stores just the function's address, so creating it reads no configuration.
    static const UrlPrefixFixer instance(&getAssetPrefix);
    return instance;
}
