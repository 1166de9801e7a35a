/*
 * Reads, writes and copies the network printer's own id, ip and port, while readBase, baseJson and
 * copyBaseFrom handle the settings shared by printers.
 */
#include "data/models/local_printer.h"

#include "data/models/model_fields.h"

LocalPrinter::LocalPrinter(std::optional<QString> ip, QString port)
    : ip(std::move(ip))
    , port(std::move(port))
{ }

LocalPrinter LocalPrinter::fromJson(const Json &object)
{
    LocalPrinter out;
    out.readBase(object);
    out.id = ModelFields::strictInteger(object, "id");
    out.ip = ModelFields::strictText(object, "ip");
    // Only a missing or null port falls back to 9100; a port stored as a JSON number throws.
    out.port = ModelFields::strictText(object, "port").value_or(QStringLiteral("9100"));
    return out;
}

Json LocalPrinter::toJson() const
{
    Json out = baseJson();
    out["id"] = ModelFields::value(id);
    out["ip"] = ModelFields::value(ip);
    out["port"] = ModelFields::value(port);
    return out;
}

void LocalPrinter::updateFrom(const LocalPrinter &other)
{
    copyBaseFrom(other);
    id = other.id;
    ip = other.ip;
    port = other.port;
}
