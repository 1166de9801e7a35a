/*
 * Reads, writes and copies the six settings that printers share. Reading replaces missing values
 * by defaults but throws JsonReadError for a classification or id list of the wrong kind. Members
 * are assigned one after another, so a throw partway leaves the earlier ones already changed.
 */
#include "data/models/base_printer.h"

#include "data/models/model_fields.h"

void BasePrinter::readBase(const Json &object)
{
    ModelFields::requireObject(object, "printer");
    name = ModelFields::strictText(object, "name");
    const Json &kind = BaseModel::field(object, "classification");
    if (kind.is_null()) {
        classification = PrinterClassification::cashier;
    } else {
        // A value that is not text takes the same path as an unknown name: both give nothing and
        // throw below, with the value quoted in the message.
        const auto member = kind.is_string()
            ? printerClassificationFromWire(JsonText::toQString(kind.get_ref<const std::string &>()))
            : std::nullopt;
        if (!member) {
            throw JsonReadError("classification: not a printer classification: " + kind.dump());
        }
        classification = *member;
    }
    // Emptied before the key is looked at, so a missing or null list means no ids even on an
    // object that held some.
    subCategoryIds.clear();
    const Json &ids = BaseModel::field(object, "subCategoryIds");
    if (!ids.is_null()) {
        if (!ids.is_array()) {
            throw JsonReadError(std::string("subCategoryIds: expected a list, found ") + ids.type_name());
        }
        for (const Json &id : ids) {
            // numberParser would also accept a text such as "12", so the type is checked here
            // first. The check also makes the dereference below valid, because numberParser
            // returns a value for every JSON number.
            if (!id.is_number()) {
                throw JsonReadError(std::string("subCategoryIds: expected numbers, found ") + id.type_name());
            }
            subCategoryIds.insert(ModelFields::truncate(*BaseModel::numberParser(id), "subCategoryIds"));
        }
    }
    activated = ModelFields::strictTruth(object, "activated").value_or(true);
    beepBeforePrint = ModelFields::strictTruth(object, "beepBeforePrint").value_or(true);
    printKitchenReceiptIfThisIsCashierPrinter
        = ModelFields::strictTruth(object, "printKitchenReceiptIfThisIsCashierPrinter").value_or(true);
}

Json BasePrinter::baseJson() const
{
    Json out = Json::object();
    out["name"] = ModelFields::value(name);
    out["classification"] = ModelFields::value(wireValue(classification));
    // Created as an array so that an empty set is written as [] and not as null.
    Json ids = Json::array();
    for (const qint64 id : subCategoryIds) {
        ids.push_back(id);
    }
    out["subCategoryIds"] = std::move(ids);
    out["activated"] = ModelFields::value(activated);
    out["beepBeforePrint"] = ModelFields::value(beepBeforePrint);
    out["printKitchenReceiptIfThisIsCashierPrinter"]
        = ModelFields::value(printKitchenReceiptIfThisIsCashierPrinter);
    return out;
}

void BasePrinter::copyBaseFrom(const BasePrinter &other)
{
    name = other.name;
    classification = other.classification;
    // A fresh set is filled in the order other yields its ids, so none of the old ids remain.
    subCategoryIds = OrderedIdSet();
    for (const qint64 id : other.subCategoryIds) {
        subCategoryIds.insert(id);
    }
    activated = other.activated;
    beepBeforePrint = other.beepBeforePrint;
    printKitchenReceiptIfThisIsCashierPrinter = other.printKitchenReceiptIfThisIsCashierPrinter;
}
