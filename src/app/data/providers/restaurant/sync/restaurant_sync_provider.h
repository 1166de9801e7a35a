#pragma once

#include "common_functionality_framework/main_api_controller.h"
#include "data/models/drawer_record.h"
#include "data/models/order_insurance.h"
#include "data/models/order_insurance_refund.h"
#include "data/models/shift.h"
#include "data/models/withdrawal.h"
#include "logic/coroutine_waiters.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class RestaurantOrderController;
class TaskQueue;

// Carries what the station recorded to the back-end: one order when the
// order operations ask, and sweeps that send every record still marked
// unsent (orders with their returns, customer data, withdrawals, drawer
// openings, deposits and refunds). A record is marked sent only after a
// success reply for it; anything else waits for the next sweep.
//
// No record is in flight twice at once: a sweep's task skips a record that
// is already being sent, and a direct order upload waits for the one in
// flight. An order is marked sent only when its document, built again at
// the reply, is still the one that was sent.
class RestaurantSyncProvider : public MainApiController
{
    Q_OBJECT

public:
    using OrderPtr = std::shared_ptr<RestaurantOrderController>;
    // The open shift's orders held in memory by the order operations.
    using ShiftOrdersSource = std::function<QList<OrderPtr>()>;

    explicit RestaurantSyncProvider(QObject *parent = nullptr);
    ~RestaurantSyncProvider() override;

    const QString sendOrderDataEndPoint = QStringLiteral("sendOrderData");
    const QString storeOrderPhoneEndPoint = QStringLiteral("storeOrderPhone");
    const QString sendDrawerDataEndPoint = QStringLiteral("sendDrawerData");
    const QString expensesEndPoint = QStringLiteral("expenses");
    const QString insurancesEndPoint = QStringLiteral("insurances");

    // Where the open shift's in-memory orders come from (the order
    // operations service unless replaced).
    void setShiftOrdersSource(ShiftOrdersSource source);

    // Starts the five sweeps (orders, withdrawals, drawer openings, deposits,
    // refunds) without waiting for them.
    void syncAllDataToServer();
    // Uploads the order now, outside the queues: none on success, else the text.
    virtual QCoro::Task<std::optional<QString>> sendOneOrderToServer(OrderPtr order);
    // Uploads the phone number and name of orders already sent.
    virtual QCoro::Task<std::optional<QString>> sendCustomerDataOrdersToServer(QList<OrderPtr> orders);
    // Uploads the withdrawal now; nobody waits for it.
    virtual void sendOneWithdrawalToServer(Withdrawal withdrawal);
    // The deposit and the refund sweeps, started and not awaited.
    virtual void sendAllInsuranceRecords();
    void sendAllInsuranceRefunds();

    // No sweep task waits or runs.
    bool isIdle() const;
    // The URL path of a refund's upload.
    static QString _refundInsuranceApiLink(std::optional<qint64> serverInsuranceId);

private:
    friend struct RestaurantSyncTestAccess;
    class InFlight;

    QCoro::Task<void> _sendAllOrdersToServer();
    QCoro::Task<void> _sendAllWithdrawalsToServer();
    QCoro::Task<void> _sendAllDrawerRecord();
    QCoro::Task<void> _sendAllInsuranceRecords();
    QCoro::Task<void> _sendAllInsuranceRefunds();

    using UploadWork = std::function<QCoro::Task<std::optional<QString>>()>;
    enum class WhenInFlight { skip, wait };
    // The step every record upload goes through: `work` runs while the
    // records' keys are held as in flight. A record already in flight is
    // skipped ("Upload already running") or waited for.
    QCoro::Task<std::optional<QString>> _uploadStep(QStringList keys, WhenInFlight rule, UploadWork work);
    // The row as stored now; none when it is gone or was sent since it was
    // read (an earlier upload may have sent it).
    template<class Row>
    QCoro::Task<std::optional<Row>> _unsentRow(qint64 id, std::optional<bool> Row::*sentFlag);
    // The bodies of the uploads, run while their records are held.
    QCoro::Task<std::optional<QString>> _sendOrderNow(OrderPtr order, std::optional<qint64> id);
    QCoro::Task<std::optional<QString>> _sendCustomerDataNow(QList<OrderPtr> orders);
    QCoro::Task<std::optional<QString>> _postWithdrawal(Withdrawal withdrawal);
    QCoro::Task<std::optional<QString>> _postDrawerRecords(QList<qint64> ids);
    QCoro::Task<std::optional<QString>> _postInsurance(OrderInsurance deposit);
    QCoro::Task<std::optional<QString>> _postInsuranceRefund(OrderInsuranceRefund refund);

    // One order upload; `fromQueue` skips an order already in flight instead
    // of waiting for it.
    QCoro::Task<std::optional<QString>> _sendOrdersToServer(OrderPtr order, bool fromQueue);
    QCoro::Task<std::optional<QString>> _sendCustomerData(QList<OrderPtr> orders, bool fromSweep);
    QCoro::Task<std::optional<QString>> _sendWithdrawalsToServer(Withdrawal withdrawal);
    QCoro::Task<std::optional<QString>> _sendDrawerRecordsToServer(QList<DrawerRecord> records);
    QCoro::Task<std::optional<QString>> _sendInsuranceToServer(OrderInsurance deposit);
    QCoro::Task<std::optional<QString>> _sendInsuranceRefundToServer(OrderInsuranceRefund refund);
    // The back-end's id of the refund's deposit, looked up by its invoice number.
    QCoro::Task<std::optional<qint64>> _findServerInsuranceId(QString invoiceNumber);

    // The in-memory aggregate of the same order when the order operations
    // hold one, else the order given.
    OrderPtr _liveOrder(const OrderPtr &order) const;
    bool _isHeldInMemory(const OrderPtr &order) const;
    QList<OrderPtr> _shiftOrders() const;
    // The shift row: the one loaded with the record, else read (and kept).
    QCoro::Task<std::optional<Shift>> _shiftOf(std::optional<qint64> shiftId, std::shared_ptr<Shift> loaded);
    std::unique_ptr<TaskQueue> _createQueue(
        int parallel = 2, std::optional<std::chrono::milliseconds> delay = {});

    ShiftOrdersSource m_shiftOrdersSource;
    std::unique_ptr<TaskQueue> m_ordersQueue;
    std::unique_ptr<TaskQueue> m_withdrawalsQueue;
    std::unique_ptr<TaskQueue> m_drawerRecordsQueue;
    std::unique_ptr<TaskQueue> m_depositsQueue;
    std::unique_ptr<TaskQueue> m_refundsQueue;
    QSet<QString> m_inFlight;
    // Uploads waiting for a record in flight; woken when an upload ends.
    CoroutineWaiters m_inFlightWaiters;
    QHash<qint64, Shift> m_shifts;
};
