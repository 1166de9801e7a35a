/*
 * Answers the requests of a cashier station from JSON fixtures and a small state of its own.
 * install() sends GET and POST requests under the API prefix to answer(), which finds the route,
 * checks the session and then returns a fixture or calls a handler. Handlers that change sessions,
 * shifts, deposits or prices do so in m_state and call saveState(), and the constructor loads that
 * state again after the fixtures. Receipts for QR codes are kept in memory alone. The constructor
 * throws when a fixture cannot be read.
 */
#include "demo_restaurant.h"

#include "data/models/shift.h"
#include "support/fake_backend.h"
#include "support/recorded_request.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cmath>
#include <stdexcept>

namespace {
using Json = nlohmann::ordered_json;

// Ends with a slash, so what answer() leaves after cutting it off has no leading slash, just like
// the end points in the route table.
const QString apiPrefix = QStringLiteral("/api/v1/");

// Replies with a text in both languages; the status alone tells success from failure.
FakeReply message(const QString &en, const QString &ar, int status = 200)
{
    return FakeReply::json({{"message", en.toStdString()}, {"ar_message", ar.toStdString()}}, status);
}

FakeReply unauthenticated()
{
    return message(
        QStringLiteral("Unauthenticated."), QStringLiteral("انتهت الجلسة، سجّل الدخول من جديد"), 401);
}

FakeReply badRequest(const QString &what)
{
    return message(what, QStringLiteral("الطلب غير مكتمل"), 422);
}

// Reads a field as text and takes whole numbers too, so a staff number sent as 7 equals one stored
// as "7". A missing field, a fraction, a boolean or null gives none, and so does a value that is
// not an object, which spares callers a check of the body.
std::optional<QString> textField(const Json &object, const char *key)
{
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto it = object.find(key);
    if (it == object.end()) {
        return std::nullopt;
    }
    if (it->is_string()) {
        return QString::fromStdString(it->get<std::string>());
    }
    if (it->is_number_integer()) {
        return QString::number(it->get<qint64>());
    }
    return std::nullopt;
}

// The counterpart for numbers: 12.5 and "12.5" both give 12.5. Text that is not a number gives
// none.
std::optional<double> numberField(const Json &object, const char *key)
{
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto it = object.find(key);
    if (it == object.end()) {
        return std::nullopt;
    }
    if (it->is_number()) {
        return it->get<double>();
    }
    if (it->is_string()) {
        bool ok = false;
        const double value = QString::fromStdString(it->get<std::string>()).toDouble(&ok);
        if (ok && std::isfinite(value)) {
            return value;
        }
    }
    return std::nullopt;
}

QString nowText()
{
    // UTC with milliseconds, so the text ends in Z and does not depend on the time zone of the
    // machine.
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// Packs one value as a tag byte, a length byte and the bytes themselves: tag 1 with "AB" becomes
// 01 02 41 42. The length counts bytes, not characters, so text has to be encoded before the call.
// One byte cannot hold more than 255, so longer values are cut to match.
QByteArray tlv(int tag, const QByteArray &value)
{
    QByteArray out;
    out.append(char(tag));
    out.append(char(qMin(value.size(), qsizetype(255))));
    out.append(value.left(255));
    return out;
}

// Rounds to two decimals, so 12.346 becomes 12.35.
double rounded(double value)
{
    return std::round(value * 100) / 100;
}
} // namespace

DemoRestaurant::DemoRestaurant(const QString &fixturesFolder, const QString &stateFile)
    : m_fixturesFolder(fixturesFolder)
    , m_stateFile(stateFile)
{
    // Staff and products are kept apart from the other fixtures because they are searched, and the
    // products are changed, entry by entry.
    m_staff = fixture(QStringLiteral("staff"));
    m_products = fixture(QStringLiteral("cashier_products"));
    // The fixed replies: read once, so a broken fixture stops the start.
    for (const char *name : {"generalSettings", "payments", "categories", "supplementary",
             "cashier_productSupplementaries", "departments", "disks", "discounts", "expenseItems",
             "taxGroups", "loyalty_keys", "deliveryWorkers", "pots", "salesChannels", "codes",
             "windowsAppLinks_latestVersion", "getCashierReceivedOnlineOrders"}) {
        m_fixtures.insert(QString::fromLatin1(name), fixture(QString::fromLatin1(name)));
    }
    // Has to follow the products: loadState() writes the saved prices into them.
    loadState();

    // A fixed route has a fixture name and no handler, a handled one the reverse. answer() decides
    // by the name, so a route needs exactly one of the two. The name must also be in the list read
    // above, or the lookup finds nothing.
    const auto fixed = [](const char *method, const char *endPoint, const char *name) {
        return Route {method, QString::fromLatin1(endPoint), true, nullptr, QString::fromLatin1(name)};
    };
    // Routes need a session unless told otherwise. The exceptions are the two steps of signing in
    // and the connection check, which come before there is a token.
    const auto handled
        = [](const char *method, const char *endPoint, Handler handler, bool needsSession = true) {
              return Route {method, QString::fromLatin1(endPoint), needsSession, handler, {}};
          };
    // An end point with a slash at its end also takes what follows as an argument, which is why
    // "cashier/products" is there twice: once for the list, once for a single product.
    m_routes = {
        handled("POST", "checkStaffNumber", &DemoRestaurant::checkStaffNumber, false),
        handled("POST", "staff/login", &DemoRestaurant::login, false),
        handled("POST", "staff/logout", &DemoRestaurant::logout),
        handled("POST", "checkPassword", &DemoRestaurant::checkPassword),
        handled("GET", "checkServerConnection", &DemoRestaurant::serverTime, false),
        handled("GET", "generalSettings", &DemoRestaurant::settings),
        fixed("GET", "payments", "payments"),
        fixed("GET", "categories", "categories"),
        handled("GET", "cashier/products", &DemoRestaurant::products),
        handled("GET", "cashier/products/", &DemoRestaurant::products),
        fixed("GET", "supplementary", "supplementary"),
        fixed("GET", "cashier/productSupplementaries", "cashier_productSupplementaries"),
        fixed("GET", "departments", "departments"),
        fixed("GET", "disks", "disks"),
        fixed("GET", "discounts", "discounts"),
        fixed("GET", "expenseItems", "expenseItems"),
        fixed("GET", "taxGroups", "taxGroups"),
        fixed("GET", "loyalty/keys", "loyalty_keys"),
        fixed("GET", "deliveryWorkers", "deliveryWorkers"),
        fixed("GET", "pots", "pots"),
        fixed("GET", "salesChannels", "salesChannels"),
        fixed("GET", "getCashierReceivedOnlineOrders", "getCashierReceivedOnlineOrders"),
        fixed("GET", "windowsAppLinks/latestVersion", "windowsAppLinks_latestVersion"),
        handled("GET", "getTerminalData/", &DemoRestaurant::terminalData),
        handled("POST", "createShift", &DemoRestaurant::createShift),
        handled("POST", "checkShiftStatus", &DemoRestaurant::checkShiftStatus),
        handled("POST", "endShift", &DemoRestaurant::endShift),
        handled("POST", "sendOrderData", &DemoRestaurant::receiveOrders),
        handled("POST", "storeOrderPhone", &DemoRestaurant::accepted),
        handled("POST", "sendDrawerData", &DemoRestaurant::accepted),
        handled("POST", "expenses", &DemoRestaurant::accepted),
        handled("POST", "getQRCodeString", &DemoRestaurant::qrCodeString),
        handled("POST", "insurances", &DemoRestaurant::saveDeposit),
        handled("GET", "insurances", &DemoRestaurant::findDeposits),
        handled("POST", "returnPot/", &DemoRestaurant::refundDeposit),
        handled("GET", "checkCouponValidation/", &DemoRestaurant::checkCoupon),
        handled("GET", "checkReturnCodes/", &DemoRestaurant::checkReturnCode),
        handled("GET", "checkTreasuryMovementCodes/", &DemoRestaurant::checkDrawerCode),
        handled("POST", "updateProductPrice", &DemoRestaurant::updateProductPrice),
        handled("POST", "loyalty/checkLoyaltyCode", &DemoRestaurant::checkLoyaltyCode),
        handled("POST", "loyalty/confirmLoyaltyCode", &DemoRestaurant::checkLoyaltyCode),
        handled("POST", "loyalty/acceptOnlineOrder", &DemoRestaurant::accepted),
        handled("POST", "loyalty/cancelOnlineOrder", &DemoRestaurant::accepted),
        handled("POST", "loyalty/completeOnlineOrder", &DemoRestaurant::accepted),
    };
}

// Throws for a file that cannot be opened or parsed, and names its path. The third argument of
// parse() turns its own exception off, so a syntax error arrives as a discarded value.
Json DemoRestaurant::fixture(const QString &name) const
{
    const QString path = QDir(m_fixturesFolder).filePath(name + QStringLiteral(".json"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read the fixture " + path.toStdString());
    }
    Json value = Json::parse(file.readAll().toStdString(), nullptr, false);
    if (value.is_discarded()) {
        throw std::runtime_error("the fixture " + path.toStdString() + " is not JSON");
    }
    return value;
}

// Builds a complete state from whatever the file holds. A missing file is an ordinary first start,
// an unreadable one costs a warning, and both begin empty.
void DemoRestaurant::loadState()
{
    m_state = Json::object();
    QFile file(m_stateFile);
    if (file.open(QIODevice::ReadOnly)) {
        const Json stored = Json::parse(file.readAll().toStdString(), nullptr, false);
        if (stored.is_object()) {
            m_state = stored;
        } else {
            qWarning("demo back-end: %s is not readable; starting with a fresh day", qPrintable(m_stateFile));
        }
    }
    // Entries that are missing or of the wrong type are replaced one by one, and the good ones are
    // kept. Other methods rely on this: staffNumberOf() reads "sessions" through a const
    // operator[], which must not meet a missing key.
    for (const char *key : {"sessions", "shifts", "prices"}) {
        if (!m_state.contains(key) || !m_state[key].is_object()) {
            m_state[key] = Json::object();
        }
    }
    if (!m_state.contains("deposits") || !m_state["deposits"].is_array()) {
        m_state["deposits"] = Json::array();
    }
    for (const char *key : {"next_shift_id", "next_deposit_id"}) {
        if (!m_state.contains(key) || !m_state[key].is_number_integer()) {
            m_state[key] = 1;
        }
    }
    // Prices changed at a cashier stay changed.
    for (auto it = m_state["prices"].begin(); it != m_state["prices"].end(); ++it) {
        bool ok = false;
        const qint64 id = QString::fromStdString(it.key()).toLongLong(&ok);
        if (ok) {
            // A price for a product no longer in the fixture is skipped. The saved prices are
            // already without VAT, as updateProductPrice() stored them, so they are copied
            // unchanged.
            Json &product = productById(id);
            if (!product.is_null()) {
                product["final_price"] = it.value()["final_price"];
                product["discounted_price"] = it.value()["final_price"];
                if (it.value().contains("product_size")) {
                    product["product_size"] = it.value()["product_size"];
                }
            }
        }
    }
}

// Writes the whole state each time. QSaveFile fills a temporary file and puts it in place at
// commit(), so an interrupted write leaves the previous state. If the file cannot be opened, the
// change still holds in memory until the end of the run.
void DemoRestaurant::saveState() const
{
    QSaveFile file(m_stateFile);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("demo back-end: cannot write %s", qPrintable(m_stateFile));
        return;
    }
    file.write(QByteArray::fromStdString(m_state.dump(2)));
    file.commit();
}

// Returns a reference into m_products, so writing through it changes what later requests get. A
// miss gives a null value instead, which callers test with is_null() before they write.
Json &DemoRestaurant::productById(qint64 id)
{
    static Json none;
    for (Json &product : m_products) {
        // JSON numbers compare by value, so an id parsed as unsigned equals the signed one made
        // here.
        if (product.value("id", Json()) == Json(id)) {
            return product;
        }
    }
    // Reset at each miss, so nothing written to the shared null value can turn up in a later
    // search.
    none = Json();
    return none;
}

// The pointer leads into m_staff and is null for an unknown number. A member without a number
// gives none and so matches no one.
const Json *DemoRestaurant::staffMember(const QString &staffNumber) const
{
    for (const Json &member : m_staff) {
        if (textField(member, "staff_no") == staffNumber) {
            return &member;
        }
    }
    return nullptr;
}

// Finds who is signed in from the bearer token. A missing header, another scheme and an unknown or
// ended token all give none; callers cannot tell them apart.
std::optional<QString> DemoRestaurant::staffNumberOf(const RecordedRequest &request) const
{
    const QByteArray header = request.header("Authorization").trimmed();
    if (!header.startsWith("Bearer ")) {
        return std::nullopt;
    }
    // 7 is the length of "Bearer " with its space.
    const std::string token = header.mid(7).trimmed().toStdString();
    const Json &sessions = m_state["sessions"];
    const auto it = sessions.find(token);
    if (it == sessions.end() || !it->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(it->get<std::string>());
}

// The handlers hold this object's address, so it has to live as long as the backend may call them.
void DemoRestaurant::install(FakeBackend &backend)
{
    backend.setHandler(
        "GET", apiPrefix, [this](const RecordedRequest &r) { return answer(r); }, FakeBackend::Match::Prefix);
    backend.setHandler(
        "POST", apiPrefix, [this](const RecordedRequest &r) { return answer(r); },
        FakeBackend::Match::Prefix);
}

// Answers in a fixed order: an unknown end point gets 404 even without a session, and a known one
// gets 401 before its fixture or handler is touched.
FakeReply DemoRestaurant::answer(const RecordedRequest &request)
{
    if (!request.path.startsWith(apiPrefix)) {
        return message(QStringLiteral("Not found"), QStringLiteral("غير موجود"), 404);
    }
    const QString endPoint = request.path.mid(apiPrefix.size());
    const Route *found = nullptr;
    QString rest;
    for (const Route &route : std::as_const(m_routes)) {
        if (route.method != request.method) {
            continue;
        }
        // An exact match ends the search and clears an argument left by an earlier prefix match,
        // so it wins wherever it stands in the table.
        if (route.endPoint == endPoint) {
            found = &route;
            rest.clear();
            break;
        }
        // For "cashier/products/12" the route "cashier/products/" leaves "12" as the argument. The
        // search goes on, as an exact match may still follow; of two matching prefixes the later
        // one would count. At least one character must follow the slash here.
        if (route.endPoint.endsWith(QLatin1Char('/')) && endPoint.startsWith(route.endPoint)
            && endPoint.size() > route.endPoint.size()) {
            found = &route;
            rest = endPoint.mid(route.endPoint.size());
        }
    }
    if (!found) {
        return message(
            QStringLiteral("No such end point: %1 %2").arg(QString::fromLatin1(request.method), endPoint),
            QStringLiteral("غير موجود"), 404);
    }
    if (found->needsSession && !staffNumberOf(request)) {
        return unauthenticated();
    }
    if (!found->fixtureName.isEmpty()) {
        return FakeReply::json(m_fixtures.value(found->fixtureName));
    }
    return (this->*(found->handler))(request, rest);
}

FakeReply DemoRestaurant::checkStaffNumber(const RecordedRequest &request, const QString &)
{
    const auto number = textField(request.json(), "staff_no");
    if (!number || !staffMember(*number)) {
        return message(QStringLiteral("Staff number not found"), QStringLiteral("رقم الموظف غير موجود"), 404);
    }
    return message(QStringLiteral("Staff number found"), QStringLiteral("رقم الموظف صحيح"));
}

// Checks number and password, then starts a session under a new random token and returns it with
// the member's data. The token is the key in "sessions" and the staff number its value, which is
// how staffNumberOf() gets back to the member.
FakeReply DemoRestaurant::login(const RecordedRequest &request, const QString &)
{
    const Json body = request.json();
    const auto number = textField(body, "staff_no");
    const auto password = textField(body, "password");
    const Json *member = number ? staffMember(*number) : nullptr;
    if (!member) {
        return message(QStringLiteral("Staff number not found"), QStringLiteral("رقم الموظف غير موجود"), 404);
    }
    // A missing password is refused first, because two empty optionals would compare equal.
    if (!password || textField(*member, "password") != password) {
        return message(QStringLiteral("Invalid Password"), QStringLiteral("كلمة مرور غير صحيحة"), 401);
    }
    QByteArray random(24, Qt::Uninitialized);
    // 24 bytes are six 32-bit numbers, and become a token of 48 hex digits. The buffer starts
    // uninitialized, so its size has to stay a multiple of four to be filled completely.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);
    const std::string token = random.toHex().toStdString();
    // One session per staff member: a new login ends the one before.
    Json &sessions = m_state["sessions"];
    for (auto it = sessions.begin(); it != sessions.end();) {
        // erase() makes the old iterator invalid and returns the next one, so the loop steps
        // forward in one branch only.
        it = (it.value() == Json(number->toStdString())) ? sessions.erase(it) : std::next(it);
    }
    sessions[token] = number->toStdString();
    saveState();
    Json user = *member;
    // Removed from a copy: the member in m_staff keeps the password for the next login.
    user.erase("password");
    return FakeReply::json({{"token", token}, {"user", std::move(user)}});
}

FakeReply DemoRestaurant::logout(const RecordedRequest &request, const QString &)
{
    // answer() has already found a session for this header, so it is known to start with "Bearer "
    // and the token can be cut out directly.
    const std::string token = request.header("Authorization").trimmed().mid(7).trimmed().toStdString();
    m_state["sessions"].erase(token);
    saveState();
    return message(QStringLiteral("Logged out"), QStringLiteral("تم تسجيل الخروج"));
}

// Confirms the password of whoever is signed in; the member comes from the token, not from the
// body. A wrong one gives 422, which keeps it apart from the 401 for a missing session.
FakeReply DemoRestaurant::checkPassword(const RecordedRequest &request, const QString &)
{
    const Json body = request.json();
    const auto number = staffNumberOf(request);
    const Json *member = number ? staffMember(*number) : nullptr;
    if (!member || textField(*member, "password") != textField(body, "password")) {
        return message(QStringLiteral("Wrong password"), QStringLiteral("كلمة المرور غير صحيحة"), 422);
    }
    return message(QStringLiteral("Password confirmed"), QStringLiteral("كلمة المرور صحيحة"));
}

FakeReply DemoRestaurant::serverTime(const RecordedRequest &, const QString &)
{
    return FakeReply::json({{"time", nowText().toStdString()}});
}

FakeReply DemoRestaurant::settings(const RecordedRequest &, const QString &)
{
    return FakeReply::json(m_fixtures.value(QStringLiteral("generalSettings")));
}

FakeReply DemoRestaurant::products(const RecordedRequest &, const QString &rest)
{
    if (rest.isEmpty()) {
        return FakeReply::json(m_products);
    }
    bool ok = false;
    const qint64 id = rest.toLongLong(&ok);
    // The two branches differ in kind, so the result is a temporary copy whose life the const
    // reference extends. It may be read but would not change the stored product.
    const Json &product = ok ? productById(id) : Json();
    // An argument that is not a number ends here as well, through the null value.
    if (product.is_null()) {
        return message(QStringLiteral("Product not found"), QStringLiteral("المنتج غير موجود"), 404);
    }
    return FakeReply::json(product);
}

// Opens a shift under the next free number, which serves as its id, its shift number and its key
// in the state. With next_shift_id at 7 the reply holds 7 and "7", and the next new shift gets 8.
FakeReply DemoRestaurant::createShift(const RecordedRequest &request, const QString &)
{
    const Json body = request.json();
    const auto uuid = textField(body, "uuid");
    if (!uuid || uuid->isEmpty()) {
        return badRequest(QStringLiteral("The shift has no uuid"));
    }
    Json &shifts = m_state["shifts"];
    // A shift sent again (its first reply was lost) keeps its number.
    for (auto it = shifts.begin(); it != shifts.end(); ++it) {
        // The uuid is what makes a repeat recognizable, hence the refusal of a shift without one.
        // A repeat changes nothing, not even the stored amount.
        if (it.value().value("uuid", Json()) == Json(uuid->toStdString())) {
            return FakeReply::json({{"id", std::stoll(it.key())}, {"shift_number", it.key()}});
        }
    }
    const qint64 id = m_state["next_shift_id"].get<qint64>();
    m_state["next_shift_id"] = id + 1;
    shifts[std::to_string(id)] = Json {{"uuid", uuid->toStdString()}, {"status", "running"},
        {"staff_no", staffNumberOf(request).value_or(QString()).toStdString()},
        {"last_shift_amount", numberField(body, "last_shift_amount").value_or(0)}};
    saveState();
    return FakeReply::json({{"id", id}, {"shift_number", std::to_string(id)}});
}

// The keys are numbers written as text, and textField() turns a shift_id of 7 or "7" into the same
// key. A missing id takes the same way out as an unknown one.
FakeReply DemoRestaurant::checkShiftStatus(const RecordedRequest &request, const QString &)
{
    const auto id = textField(request.json(), "shift_id");
    const Json &shifts = m_state["shifts"];
    const auto it = id ? shifts.find(id->toStdString()) : shifts.end();
    if (it == shifts.end()) {
        return message(QStringLiteral("Shift not found"), QStringLiteral("الوردية غير موجودة"), 404);
    }
    // A stored shift without a status counts as ended.
    return FakeReply::json({{"status", it->value("status", "ended")}});
}

// Marks the shift but keeps its entry, so its status can still be asked for, and ending it again
// gives the same reply.
FakeReply DemoRestaurant::endShift(const RecordedRequest &request, const QString &)
{
    const auto id = textField(request.json(), "shift_id");
    Json &shifts = m_state["shifts"];
    const auto it = id ? shifts.find(id->toStdString()) : shifts.end();
    if (it == shifts.end()) {
        return message(QStringLiteral("Shift not found"), QStringLiteral("الوردية غير موجودة"), 404);
    }
    (*it)["status"] = "ended";
    saveState();
    return message(QStringLiteral("Shift ended"), QStringLiteral("تم إنهاء الوردية"));
}

// Keeps from each order what qrCodeString() needs later: the receipt and the time of the order,
// filed under its uuid. An order sent again replaces its receipt. Nothing goes into m_state, so
// after a restart an order has to be sent again before its QR code can be made.
FakeReply DemoRestaurant::receiveOrders(const RecordedRequest &request, const QString &)
{
    const Json body = request.json();
    if (!body.is_object() || !body.contains("orders") || !body["orders"].is_array()) {
        return badRequest(QStringLiteral("No orders in the request"));
    }
    for (const Json &order : body["orders"]) {
        if (const auto uuid = textField(order, "uuid")) {
            Json receipt = order.value("receipt", Json::object());
            // The time stands on the order, not in the receipt, and is copied over so that one
            // lookup finds both. An order without it leaves null here.
            receipt["create_at"] = order.value("create_at", Json());
            m_receipts.insert(*uuid, std::move(receipt));
        }
    }
    return message(QStringLiteral("Orders saved"), QStringLiteral("تم حفظ الطلبات"));
}

// Builds the QR text for an order received earlier: five tagged values one after another, then
// Base64 over the whole. Seller name and tax number come from the settings, time and amounts from
// the kept receipt.
FakeReply DemoRestaurant::qrCodeString(const RecordedRequest &request, const QString &)
{
    const auto uuid = textField(request.json(), "order_uuid");
    if (!uuid || !m_receipts.contains(*uuid)) {
        return message(QStringLiteral("Order not found"), QStringLiteral("الطلب غير موجود"), 404);
    }
    const Json &receipt = m_receipts[*uuid];
    const Json &settings = m_fixtures[QStringLiteral("generalSettings")];
    // Fixed notation with two decimals, so 115 is written as 115.00.
    const auto amount = [](double value) { return QByteArray::number(rounded(value), 'f', 2); };
    QByteArray tags;
    tags += tlv(1, textField(settings, "ar_business_name").value_or(QString()).toUtf8());
    tags += tlv(2, textField(settings, "tax_no").value_or(QString()).toUtf8());
    // textField() gives none for the null of an order without a time, and the current time takes
    // its place.
    tags += tlv(3, textField(receipt, "create_at").value_or(nowText()).toUtf8());
    tags += tlv(4, amount(numberField(receipt, "receipt_final_amount").value_or(0)));
    tags += tlv(5, amount(numberField(receipt, "tax_value").value_or(0)));
    return FakeReply::json({{"qr_code_string", tags.toBase64().toStdString()}});
}

// Stores a deposit once per invoice number. A repeated request gets the stored deposit back with
// its present status and takes no new id.
FakeReply DemoRestaurant::saveDeposit(const RecordedRequest &request, const QString &)
{
    const Json body = request.json();
    const auto invoice = textField(body, "invoice_number");
    if (!invoice || invoice->isEmpty()) {
        return badRequest(QStringLiteral("The deposit has no invoice number"));
    }
    Json &deposits = m_state["deposits"];
    for (const Json &deposit : deposits) {
        // Invoice numbers are stored as text, so 55 and "55" in a request mean the same invoice.
        if (deposit.value("invoice_number", Json()) == Json(invoice->toStdString())) {
            return FakeReply::json(deposit);
        }
    }
    Json pots = Json::array();
    // An invoice number was found, so the body is known to be an object; value() would throw on
    // anything else. Without pots the loop has nothing to do.
    for (const Json &pot : body.value("pots", Json::array())) {
        // Each pot is cut down to two fields, and its "id" is stored as "pot_id".
        pots.push_back(Json {{"pot_id", pot.value("id", Json())}, {"amount", pot.value("amount", Json())}});
    }
    const qint64 id = m_state["next_deposit_id"].get<qint64>();
    m_state["next_deposit_id"] = id + 1;
    Json deposit = Json {{"id", id},
        {"membership_no", m_fixtures[QStringLiteral("generalSettings")]["membership_no"]},
        {"created_at", nowText().toStdString()}, {"invoice_number", invoice->toStdString()},
        {"order_id", body.value("order_id", Json())}, {"customer_name", body.value("customer_name", Json())},
        {"customer_phone", body.value("customer_phone", Json())}, {"status", "not returned"},
        {"full_price", numberField(body, "full_price").value_or(0)}, {"returned_price", 0.0},
        {"pots", std::move(pots)}};
    deposits.push_back(deposit);
    saveState();
    return FakeReply::json(deposit);
}

// Filters are combined, and an empty one lets everything through, so a request without filters
// lists all deposits. Invoice and phone have to match completely, while a part of the name in any
// case is enough.
FakeReply DemoRestaurant::findDeposits(const RecordedRequest &request, const QString &)
{
    const QString invoice = request.queryValue(QStringLiteral("invoice"));
    const QString name = request.queryValue(QStringLiteral("name"));
    const QString phone = request.queryValue(QStringLiteral("phone"));
    Json found = Json::array();
    for (const Json &deposit : m_state["deposits"]) {
        const bool matches = (invoice.isEmpty() || textField(deposit, "invoice_number") == invoice)
            && (name.isEmpty()
                || textField(deposit, "customer_name")
                       .value_or(QString())
                       .contains(name, Qt::CaseInsensitive))
            && (phone.isEmpty() || textField(deposit, "customer_phone") == phone);
        if (matches) {
            found.push_back(deposit);
        }
    }
    return FakeReply::json({{"data", std::move(found)}});
}

// Adds this refund to what was returned before, so a deposit can come back in several steps: of
// 30.00, a first 10.00 gives "partial returned" and a further 20.00 "returned".
FakeReply DemoRestaurant::refundDeposit(const RecordedRequest &request, const QString &rest)
{
    bool ok = false;
    const qint64 id = rest.toLongLong(&ok);
    for (Json &deposit : m_state["deposits"]) {
        if (ok && deposit.value("id", Json()) == Json(id)) {
            const double returned = numberField(deposit, "returned_price").value_or(0)
                + numberField(request.json(), "returned_price").value_or(0);
            const double full = numberField(deposit, "full_price").value_or(0);
            deposit["returned_price"] = rounded(returned);
            // Half a hundredth of tolerance absorbs the error of adding doubles, so a sum a hair
            // below the full price still counts as complete.
            deposit["status"] = returned + 0.005 >= full ? "returned" : "partial returned";
            saveState();
            return FakeReply::json(deposit);
        }
    }
    return message(QStringLiteral("Deposit not found"), QStringLiteral("التأمين غير موجود"), 404);
}

// Codes are compared without regard to case, so "save10" finds "SAVE10", and the reply is the
// whole discount entry.
FakeReply DemoRestaurant::checkCoupon(const RecordedRequest &, const QString &rest)
{
    for (const Json &coupon : m_fixtures[QStringLiteral("discounts")]) {
        if (textField(coupon, "coupon_code").value_or(QString()).compare(rest, Qt::CaseInsensitive) == 0) {
            return FakeReply::json(coupon);
        }
    }
    return message(QStringLiteral("Invalid coupon"), QStringLiteral("الكوبون غير صالح"), 404);
}

// The code must be in the fixture's list as a string and in the same case; a number there would
// not equal the text taken from the path.
FakeReply DemoRestaurant::checkReturnCode(const RecordedRequest &, const QString &rest)
{
    const Json &codes = m_fixtures[QStringLiteral("codes")]["return_codes"];
    if (std::find(codes.begin(), codes.end(), Json(rest.toStdString())) == codes.end()) {
        return message(QStringLiteral("Invalid code"), QStringLiteral("الرمز غير صحيح"), 422);
    }
    return message(QStringLiteral("Valid code"), QStringLiteral("الرمز صحيح"));
}

// Works like checkReturnCode() on a separate list, so a return code does not open a drawer
// movement unless it is in both.
FakeReply DemoRestaurant::checkDrawerCode(const RecordedRequest &, const QString &rest)
{
    const Json &codes = m_fixtures[QStringLiteral("codes")]["treasury_movement_codes"];
    if (std::find(codes.begin(), codes.end(), Json(rest.toStdString())) == codes.end()) {
        return message(QStringLiteral("Invalid code"), QStringLiteral("الرمز غير صحيح"), 422);
    }
    return message(QStringLiteral("Valid code"), QStringLiteral("الرمز صحيح"));
}

FakeReply DemoRestaurant::terminalData(const RecordedRequest &, const QString &rest)
{
    // The token is made from the argument alone: "7" gives "demo-terminal-7", the same at each
    // call.
    if (m_cardTerminals && !rest.isEmpty()) {
        return FakeReply::json({{"token", ("demo-terminal-" + rest).toStdString()}});
    }
    // No card terminal is registered for any station of the sample restaurant.
    return message(
        QStringLiteral("No terminal for this device"), QStringLiteral("لا يوجد جهاز دفع لهذا الجهاز"), 404);
}

// Takes prices with VAT, stores them without it and changes the product in memory, so the next
// product request already shows them. The main price and the sizes are independent: a request may
// carry either or both.
FakeReply DemoRestaurant::updateProductPrice(const RecordedRequest &request, const QString &)
{
    const Json body = request.json();
    const auto id = numberField(body, "product_id");
    // Without an id the search for -1 supplies the null value, so both cases share the 404 below.
    Json &product = id ? productById(qint64(*id)) : productById(-1);
    if (product.is_null()) {
        return message(QStringLiteral("Product not found"), QStringLiteral("المنتج غير موجود"), 404);
    }
    const double vat = numberField(m_fixtures[QStringLiteral("generalSettings")], "vat_rate").value_or(15);
    // At 15 percent a price of 115 becomes 100, and 10 becomes 8.695652. Six decimals are kept,
    // not two, so that adding the VAT again gives back the price that was entered.
    const auto withoutVat = [vat](double price) { return std::round(price / (1 + vat / 100) * 1e6) / 1e6; };
    if (const auto price = numberField(body, "price_include_tax")) {
        product["final_price"] = withoutVat(*price);
        product["discounted_price"] = withoutVat(*price);
    }
    for (const Json &entry : body.value("sizes", Json::array())) {
        const auto sizeId = numberField(entry, "product_size_id");
        const auto price = numberField(entry, "price_include_tax");
        for (Json &size : product["product_size"]) {
            // An entry changes just the size with its id; entries without an id or a price, and
            // unknown sizes, are passed over.
            if (sizeId && price && size.value("id", Json()) == Json(qint64(*sizeId))) {
                size["final_price"] = withoutVat(*price);
                size["discounted_price"] = withoutVat(*price);
            }
        }
    }
    // The sizes are stored as a whole list because loadState() puts the whole list back. The id
    // becomes text, since JSON keys are strings, and is parsed again there.
    m_state["prices"][std::to_string(qint64(*id))]
        = Json {{"final_price", product["final_price"]}, {"product_size", product["product_size"]}};
    saveState();
    return message(QStringLiteral("Price updated"), QStringLiteral("تم تحديث السعر"));
}

FakeReply DemoRestaurant::checkLoyaltyCode(const RecordedRequest &, const QString &)
{
    // The sample restaurant has issued no gift or loyalty codes.
    return message(QStringLiteral("Invalid code"), QStringLiteral("الرمز غير صحيح"), 404);
}

// Serves end points whose data the demo does not use: the request is acknowledged, but neither
// read nor stored here.
FakeReply DemoRestaurant::accepted(const RecordedRequest &, const QString &)
{
    return message(QStringLiteral("Saved"), QStringLiteral("تم الحفظ"));
}
