/*
 * Builds card payment outcomes and converts them to and from JSON. The two factories fill a result
 * from a terminal's answer, while toJson() and fromJson() carry it as text between places. Receipt
 * images travel as arrays of numbers through imageJson() and readImage(), which mirror each other
 * and keep an absent image apart from an empty one.
 */
#include "data/models/near_pay_payment_result.h"

#include "data/models/model_fields.h"

namespace {
Json imageJson(const std::optional<QByteArray> &image)
{
    if (!image) {
        return Json();
    }
    Json bytes = Json::array();
    for (const char byte : *image) {
        // The cast through unsigned char keeps bytes from 128 up positive where char is signed:
        // 0x89 is written as 137, not -119.
        bytes.push_back(int(static_cast<unsigned char>(byte)));
    }
    return bytes;
}

std::optional<QByteArray> readImage(const Json &object, const char *key)
{
    const Json &value = BaseModel::field(object, key);
    // Null gives no image, whereas an empty array passes on and gives a present image of zero
    // bytes.
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_array()) {
        throw JsonReadError(std::string(key) + ": expected a list of bytes, found " + value.type_name());
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(value.size()));
    for (const Json &item : value) {
        if (item.is_number_integer()) {
            // Masking accepts integers outside 0..255 by keeping their low eight bits: 256 becomes
            // 0 and -1 becomes 255.
            bytes.push_back(char(item.get<qint64>() & 0xff));
        } else if (item.is_number_unsigned()) {
            bytes.push_back(char(item.get<quint64>() & 0xff));
        } else {
            throw JsonReadError(std::string(key) + ": expected integers, found " + item.type_name());
        }
    }
    return bytes;
}
} // namespace

NearPayPaymentResult NearPayPaymentResult::success(std::optional<QString> customerReferenceNumber,
    bool isPaymentSuccessful, std::optional<QByteArray> successReceiptImage,
    std::optional<QString> transactionUuid)
{
    NearPayPaymentResult out;
    out.isPaymentSuccessful = isPaymentSuccessful;
    out.transactionUuid = std::move(transactionUuid);
    out.customerReferenceNumber = std::move(customerReferenceNumber);
    out.successReceiptImage = std::move(successReceiptImage);
    return out;
}

NearPayPaymentResult NearPayPaymentResult::failed()
{
    // The member defaults already describe this outcome: not successful, with no identifiers and
    // no images.
    return NearPayPaymentResult();
}

Json NearPayPaymentResult::toJson() const
{
    Json out = Json::object();
    out["isPaymentSuccessful"] = ModelFields::value(isPaymentSuccessful);
    out["transactionUuid"] = ModelFields::value(transactionUuid);
    out["customerReferenceNumber"] = ModelFields::value(customerReferenceNumber);
    out["successReceiptImage"] = imageJson(successReceiptImage);
    out["failedReceiptImage"] = imageJson(failedReceiptImage);
    return out;
}

NearPayPaymentResult NearPayPaymentResult::fromJson(const Json &object)
{
    ModelFields::requireObject(object, "card payment result");
    NearPayPaymentResult out;
    // A result without this flag counts as an unsuccessful payment, never as a paid one.
    out.isPaymentSuccessful = ModelFields::strictTruth(object, "isPaymentSuccessful").value_or(false);
    out.transactionUuid = ModelFields::strictText(object, "transactionUuid");
    out.customerReferenceNumber = ModelFields::strictText(object, "customerReferenceNumber");
    out.successReceiptImage = readImage(object, "successReceiptImage");
    out.failedReceiptImage = readImage(object, "failedReceiptImage");
    return out;
}
