/*
 * Keeps the kitchen display's tickets in memory and mirrors them to local storage. A received
 * ticket passes the duplicate, branch and category checks, is held and stored, and only then is
 * announced; completing it moves it to a second list that is pruned by age. The set of received
 * uuids spans both lists, so a ticket sent again after completion is still recognised. Saved data
 * should be loaded before tickets are taken in, as loading replaces the held lists. Methods that
 * touch members after a wait first check that the provider still exists.
 */
#include "data/providers/kds/kds_provider.h"

#include "data/models/category.h"
#include "data/models/json_read_error.h"
#include "data/providers/client_side/station_link.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "data/providers/synchronization/local_network_logging.h"
#include "data/providers/time/time_provider.h"

#include <QDebug>
#include <QPointer>

namespace {

Json ticketList(const QList<KdsReceiptCollection> &tickets)
{
    // Starting from an explicit array matters for an empty list: it is then written as [] and
    // reads back as no tickets, whereas a null value would be rejected as unreadable.
    Json list = Json::array();
    for (const auto &ticket : tickets) {
        list.push_back(ticket.toJson());
    }
    return list;
}

// The tickets of a stored list, or none when the list cannot be read.
std::optional<QList<KdsReceiptCollection>> readTickets(const std::optional<QString> &stored)
{
    if (!stored) {
        return std::nullopt;
    }
    const Json list = JsonText::parse(*stored);
    if (JsonText::isBad(list) || !list.is_array()) {
        return std::nullopt;
    }
    QList<KdsReceiptCollection> tickets;
    try {
        for (const auto &entry : list) {
            // The list is taken whole or not at all. With three entries of which the second is a
            // number, the result is none and not the two good tickets, and the caller then leaves
            // its held list alone.
            if (!entry.is_object()) {
                return std::nullopt;
            }
            tickets.append(KdsReceiptCollection::fromJson(entry));
        }
    } catch (const std::exception &) {
        return std::nullopt;
    }
    return tickets;
}

} // namespace

KdsProvider::KdsProvider(QObject *parent)
    : MainApiController(parent)
    , m_link(StationLink::standard())
{
    // The default goes through a replaceable function so that the receiving and completing code
    // need not know which store is used. Capturing this is fine here because the function is a
    // member and goes away with the provider.
    storeReceipts = [this] { return saveKDSReceiptsToLocalStorage(); };
}

KdsProvider::~KdsProvider() = default;

// The constructor only borrows the standard link; attaching happens here, so the link knows this
// provider only after this call. Null selects the standard link.
void KdsProvider::setLink(std::shared_ptr<StationLink> link)
{
    m_link = link ? std::move(link) : StationLink::standard();
    m_link->attach(this);
}

bool KdsProvider::isThisKDSDevice() const
{
    const auto user = m_link->environment().loggedInUser();
    return user && user->isKDS();
}

std::optional<QString> KdsProvider::membershipNumber() const
{
    const auto user = m_link->environment().loggedInUser();
    // An empty number is treated like a missing one; otherwise tickets with an empty number would
    // match, and categories would be stored under a key without a branch.
    if (!user || !user->membership_no || user->membership_no->isEmpty()) {
        return std::nullopt;
    }
    return user->membership_no;
}

QSet<qint64> KdsProvider::categoriesInMenu() const
{
    // A chosen category the menu no longer has filters nothing: chosen
    // only such ones, the kitchen sees every line instead of none. While no
    // menu is loaded the choice stands as it is.
    const auto *restaurant = findService<RestaurantProvider>();
    if (!restaurant || restaurant->categories().isEmpty() || m_categories.isEmpty()) {
        return m_categories;
    }
    // With categories 3 and 9 chosen and a menu of 3 and 5, the result is {3}. With only 9 chosen
    // it is empty, which the caller reads as no filter.
    QSet<qint64> inMenu;
    for (const auto &category : restaurant->categories()) {
        if (category && category->id && m_categories.contains(*category->id)) {
            inMenu.insert(*category->id);
        }
    }
    return inMenu;
}

QCoro::Task<KdsProvider::Taken> KdsProvider::onReceiveOrderItems(KdsReceiptCollection ticket)
{
    QPointer<KdsProvider> self(this);
    const QString uuid = ticket.uuid.value_or(QString());
    // The duplicate check comes first, so a known ticket is answered without looking at branch or
    // categories. Tickets without a uuid share the empty string as their key.
    if (m_receivedUuids.contains(uuid)) {
        co_return Taken::duplicate;
    }
    const auto branch = membershipNumber();
    // While nobody is logged in there is no branch, and every new ticket is turned away. A ticket
    // without a membership number never equals a present branch.
    if (!branch || ticket.membership_no != branch) {
        co_return Taken::otherBranch;
    }
    const QSet<qint64> chosen = categoriesInMenu();
    if (!chosen.isEmpty()) {
        QList<KdsReceiptItem> kept;
        for (const auto &item : ticket.items) {
            // Once a filter is active, a line without a category is dropped along with those of
            // other categories.
            if (item.categoryId && chosen.contains(*item.categoryId)) {
                kept.append(item);
            }
        }
        ticket.items = kept;
    }
    // The uuid is not remembered at this point, so the same ticket sent again is judged afresh by
    // the categories chosen then.
    if (ticket.items.isEmpty()) {
        co_return Taken::noMatchingLine;
    }
    // List and uuid set are both updated before the wait: the store function writes the held
    // lists, and a second copy arriving meanwhile must be seen as a duplicate.
    m_receipts.append(ticket);
    m_receivedUuids.insert(uuid);
    bool stored = false;
    try {
        stored = co_await storeReceipts();
    } catch (const std::exception &error) {
        qCWarning(lcLocalNetwork).noquote() << "Kitchen tickets could not be stored:" << error.what();
    }
    if (!self) {
        co_return Taken::notStored;
    }
    if (!stored) {
        // Not kept: the cashier is told so and sends it again.
        for (qsizetype i = m_receipts.size() - 1; i >= 0; --i) {
            if (m_receipts.at(i).uuid.value_or(QString()) == uuid) {
                m_receipts.removeAt(i);
                break;
            }
        }
        m_receivedUuids.remove(uuid);
        co_return Taken::notStored;
    }
    // Sound and screen update follow a successful store, so a ticket that is taken back never
    // rings.
    m_link->environment().ring();
    notifyListeners();
    co_return Taken::stored;
}

// The two lists are written one after the other, and true means both were. If the second write
// fails the result is false although the first list is already saved.
QCoro::Task<bool> KdsProvider::saveKDSReceiptsToLocalStorage()
{
    try {
        co_await SharedPreferencesController::saveItem(
            JsonText::dumpText(ticketList(m_receipts)), receiptsItem(), this);
        co_await SharedPreferencesController::saveItem(
            JsonText::dumpText(ticketList(m_completedReceipts)), completedReceiptsItem(), this);
    } catch (const std::exception &error) {
        qCWarning(lcLocalNetwork).noquote() << "Kitchen tickets could not be stored:" << error.what();
        co_return false;
    }
    co_return true;
}

void KdsProvider::_removeOldCompletedReceipts()
{
    const QDateTime now = TimeProvider::currentUTCMoment();
    const qint64 lifetimeMs = std::chrono::milliseconds(completedLifetime).count();
    QList<KdsReceiptCollection> kept;
    for (const auto &ticket : m_completedReceipts) {
        // The limit of 14400 seconds is 14,400,000 ms and is inclusive: a ticket sent exactly four
        // hours ago stays, one sent a millisecond earlier goes. Without a sending time the age is
        // unknown and the ticket stays.
        if (!ticket.sentToKitchenAt || ticket.sentToKitchenAt->msecsTo(now) <= lifetimeMs) {
            kept.append(ticket);
        }
    }
    m_completedReceipts = kept;
}

QCoro::Task<void> KdsProvider::loadSavedKDSReceiptsFromLocalStorage()
{
    QPointer<KdsProvider> self(this);
    std::optional<QString> active;
    std::optional<QString> completed;
    try {
        active = co_await SharedPreferencesController::getDataItem(receiptsItem(), this);
        completed = co_await SharedPreferencesController::getDataItem(completedReceiptsItem(), this);
    } catch (const std::exception &) { }
    if (!self) {
        co_return;
    }
    if (auto tickets = readTickets(active)) {
        m_receipts = *tickets;
    }
    if (auto tickets = readTickets(completed)) {
        m_completedReceipts = *tickets;
    }
    // Pruning comes before the uuids are collected, so expired tickets do not add theirs to the
    // set.
    _removeOldCompletedReceipts();
    for (const auto &ticket : m_receipts) {
        m_receivedUuids.insert(ticket.uuid.value_or(QString()));
    }
    for (const auto &ticket : m_completedReceipts) {
        m_receivedUuids.insert(ticket.uuid.value_or(QString()));
    }
    // Categories are stored per branch, for example under "7:kdsCategories" for membership number
    // 7. Without a branch, or if a single entry is not an integer, the current choice is kept.
    if (const auto branch = membershipNumber()) {
        std::optional<QString> stored;
        try {
            stored
                = co_await SharedPreferencesController::getDataItem(*branch + categoriesItemSuffix(), this);
        } catch (const std::exception &) { }
        if (!self) {
            co_return;
        }
        const Json list = stored ? JsonText::parse(*stored) : Json();
        if (stored && !JsonText::isBad(list) && list.is_array()) {
            QSet<qint64> read;
            bool readable = true;
            for (const auto &id : list) {
                if (!id.is_number_integer()) {
                    readable = false;
                    break;
                }
                read.insert(id.get<qint64>());
            }
            if (readable) {
                m_categories = read;
            }
        }
    }
    notifyListeners();
}

bool KdsProvider::setReceiptLineFlags(const QString &uuid, const QList<bool> &flags)
{
    for (KdsReceiptCollection &ticket : m_receipts) {
        if (ticket.uuid.value_or(QString()) != uuid) {
            continue;
        }
        // Flags and lines are paired by position up to the shorter of the two. Three lines with
        // two flags leave the third line as it was.
        for (qsizetype i = 0; i < ticket.items.size() && i < flags.size(); ++i) {
            ticket.items[i].isCompletedByKDS = flags.at(i);
        }
        return true;
    }
    return false;
}

// Only the uuid of the argument is used; the held ticket itself is moved, with the line flags set
// on it. The received uuid stays registered. If no held ticket matches, nothing moves, but the
// lists are still pruned and stored.
QCoro::Task<void> KdsProvider::completeReceipt(KdsReceiptCollection ticket)
{
    const QString uuid = ticket.uuid.value_or(QString());
    for (qsizetype i = 0; i < m_receipts.size(); ++i) {
        if (m_receipts.at(i).uuid.value_or(QString()) == uuid) {
            m_completedReceipts.append(m_receipts.takeAt(i));
            break;
        }
    }
    notifyListeners();
    _removeOldCompletedReceipts();
    co_await storeReceipts();
}

QCoro::Task<void> KdsProvider::categoryToggle(Category category)
{
    // A category without an id changes nothing, though listeners are still told and the choice is
    // saved again.
    if (category.id) {
        if (m_categories.contains(*category.id)) {
            m_categories.remove(*category.id);
        } else {
            m_categories.insert(*category.id);
        }
    }
    notifyListeners();
    co_await saveCategoriesToLocalStorage();
}

QCoro::Task<void> KdsProvider::clearAllCategories()
{
    m_categories.clear();
    notifyListeners();
    co_await saveCategoriesToLocalStorage();
}

QCoro::Task<void> KdsProvider::saveCategoriesToLocalStorage()
{
    const auto branch = membershipNumber();
    if (!branch) {
        co_return;
    }
    QList<qint64> sorted(m_categories.cbegin(), m_categories.cend());
    // A QSet has no fixed order, so sorting makes the same choice always produce the same stored
    // text.
    std::sort(sorted.begin(), sorted.end());
    Json list = Json::array();
    for (const qint64 id : sorted) {
        list.push_back(id);
    }
    try {
        co_await SharedPreferencesController::saveItem(
            JsonText::dumpText(list), *branch + categoriesItemSuffix(), this);
    } catch (const std::exception &error) {
        qCWarning(lcLocalNetwork).noquote() << "Kitchen categories could not be stored:" << error.what();
    }
}

QCoro::Task<void> KdsProvider::deleteKDSReceipts()
{
    // Forgetting the uuids as well means that a ticket sent again afterwards is accepted as new.
    // The chosen categories are left alone.
    m_receipts.clear();
    m_completedReceipts.clear();
    m_receivedUuids.clear();
    try {
        co_await SharedPreferencesController::deleteItem(receiptsItem(), this);
        co_await SharedPreferencesController::deleteItem(completedReceiptsItem(), this);
    } catch (const std::exception &error) {
        qCWarning(lcLocalNetwork).noquote() << "Kitchen tickets could not be removed:" << error.what();
    }
}
