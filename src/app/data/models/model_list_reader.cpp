/*
 * Sends the list reader's problems to error tracking: items left out, a value that is not a list,
 * and text that is not JSON. Each report gives its facts twice, in a readable message and as
 * separate attributes. Nothing here changes what the caller gets.
 */
#include "data/models/model_list_reader.h"

#include "logic/error_tracking.h"

void ModelListReader::reportSkipped(
    const QString &what, qsizetype skipped, qsizetype total, const QString &firstError)
{
    nlohmann::ordered_json attributes = nlohmann::ordered_json::object();
    attributes["list"] = what.toStdString();
    attributes["skipped"] = skipped;
    attributes["total"] = total;
    attributes["firstError"] = firstError.toStdString();
    // With the list "products", 2 skipped and 50 in total, the message starts "products: 2 of 50
    // items could not be read".
    ErrorTracking::log(ErrorLevel::Error,
        QStringLiteral("%1: %2 of %3 items could not be read and were left out (%4)")
            .arg(what)
            .arg(skipped)
            .arg(total)
            .arg(firstError),
        std::move(attributes));
}

void ModelListReader::reportNotAList(const QString &what, const Json &value)
{
    nlohmann::ordered_json attributes = nlohmann::ordered_json::object();
    attributes["list"] = what.toStdString();
    attributes["found"] = value.type_name();
    ErrorTracking::log(ErrorLevel::Error,
        QStringLiteral("%1: expected a list, found %2; read as empty")
            .arg(what, QString::fromLatin1(value.type_name())),
        std::move(attributes));
}

void ModelListReader::reportNotJson(const QString &what, qsizetype size)
{
    nlohmann::ordered_json attributes = nlohmann::ordered_json::object();
    attributes["list"] = what.toStdString();
    // Only the size is reported, so the content of the reply stays out of the log.
    attributes["bytes"] = size;
    ErrorTracking::log(ErrorLevel::Error,
        QStringLiteral("%1: the reply is not JSON (%2 bytes); read as empty").arg(what).arg(size),
        std::move(attributes));
}
