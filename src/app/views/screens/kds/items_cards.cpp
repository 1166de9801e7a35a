/*
 * Shows the model's tickets as a scrolling grid of cards, creating widgets just for the rows near
 * the viewport. Model signals, scrolling, resizing and direction changes all lead to relayout,
 * which works out the positions in view, keeps cards whose ticket is still there, and fills the
 * rest from spares or new cards. m_bound maps position to card, m_spare holds the hidden ones, and
 * m_contentChanged tells the next relayout to refill kept cards too. The ticker runs while a bound
 * card has a timer.
 */
#include "views/screens/kds/items_cards.h"

#include "data/providers/time/time_provider.h"
#include "logic/clock_timer.h"
#include "views/constants/design_units.h"
#include "views/screens/kds/kds_logic.h"
#include "views/screens/kds/kds_receipts_model.h"
#include "views/screens/kds/order_card.h"

#include <QEvent>
#include <QScrollBar>

#include <cmath>

namespace {
constexpr double columnGap = 10;
constexpr double heightLess = 20;
constexpr double edge = 10;
} // namespace

ItemsCards::ItemsCards(KdsReceiptsModel *model, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_model(model)
    , m_ticker(new ClockTimer(this))
{
    setObjectName(QStringLiteral("kdsCardsGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    m_ticker->setInterval(kdsTimerTick());
    connect(m_ticker, &ClockTimer::timeout, this, &ItemsCards::tick);
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &ItemsCards::modelChanged);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &ItemsCards::modelChanged);
        // Tickets appended at the end leave the ones shown as they are.
        connect(model, &QAbstractItemModel::rowsInserted, this, &ItemsCards::relayout);
    }
    relayout();
}

ItemsCards::~ItemsCards() = default;

void ItemsCards::setIsInTheCompletedPage(bool isInTheCompletedPage)
{
    if (m_isInTheCompletedPage == isInTheCompletedPage) {
        return;
    }
    m_isInTheCompletedPage = isInTheCompletedPage;
    // Kept cards are matched by uuid alone, so without this flag they would go on showing the
    // ticket in the other page's form.
    m_contentChanged = true;
    relayout();
}

int ItemsCards::rowCount() const
{
    const int count = m_model ? m_model->rowCount() : 0;
    return (count + columns - 1) / columns;
}

double ItemsCards::cardHeight() const
{
    // The floor of 1 keeps the row pitch usable as a divisor while the viewport has little or no
    // height.
    return std::max(1.0, viewport()->height() - DesignUnits::h(heightLess));
}

QRect ItemsCards::cellRect(int index) const
{
    const int row = index / columns;
    const int column = index % columns;
    const double gap = DesignUnits::w(columnGap);
    const double width = (viewport()->width() - gap * (columns - 1)) / columns;
    const double pitch = cardHeight() + DesignUnits::h(edge);
    // Cards sit directly in the viewport, so the scroll offset is part of their position and each
    // scroll has to place them again.
    const double top = DesignUnits::h(edge) + row * pitch - verticalScrollBar()->value();
    const double fromStart = column * (width + gap);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double left = rtl ? viewport()->width() - fromStart - width : fromStart;
    return QRect(int(std::lround(left)), int(std::lround(top)), int(std::lround(width)),
        int(std::lround(cardHeight())));
}

OrderCard *ItemsCards::cardAt(int index) const
{
    return m_bound.value(index, nullptr);
}

QList<OrderCard *> ItemsCards::cardsInView() const
{
    // The hash has no order of its own; sorting the positions returns the cards in ticket order.
    QList<int> positions = m_bound.keys();
    std::sort(positions.begin(), positions.end());
    QList<OrderCard *> cards;
    for (const int position : positions) {
        cards.append(m_bound.value(position));
    }
    return cards;
}

bool ItemsCards::tickerRunning() const
{
    return m_ticker->isActive();
}

void ItemsCards::tick()
{
    const QDateTime now = TimeProvider::currentUTCMoment();
    for (OrderCard *card : std::as_const(m_bound)) {
        card->tick(now);
    }
}

void ItemsCards::modelChanged()
{
    m_contentChanged = true;
    relayout();
}

void ItemsCards::relayout()
{
    const int count = m_model ? m_model->rowCount() : 0;
    const int rows = (count + columns - 1) / columns;
    const double pitch = cardHeight() + DesignUnits::h(edge);
    const int contentHeight = rows == 0 ? 0 : int(std::ceil(DesignUnits::h(edge) + rows * pitch));
    QScrollBar *bar = verticalScrollBar();
    // Shrinking the range can move the bar, which re-enters relayout through scrollContentsBy. The
    // range is therefore set before the bar's value and m_bound are read, so the outer pass
    // continues from the finished inner one.
    bar->setRange(0, std::max(0, contentHeight - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(std::max(1, DesignUnits::hi(40)));

    // The positions in view.
    const int first = std::max(0, int((bar->value() - DesignUnits::h(edge)) / pitch)) * columns;
    // Leaving out the top edge errs towards one row too many. With a viewport of 620, an edge of
    // 10 and a pitch of 610, an unscrolled view gives 620 / 610 = 1, so row 1 is bound although it
    // starts just below the view.
    const int lastRow = int((bar->value() + viewport()->height()) / pitch);
    const int end = std::min(count, (lastRow + 1) * columns);

    // Cards showing a ticket still in view keep it (and its timer).
    QHash<QString, OrderCard *> byUuid;
    for (auto it = m_bound.cbegin(); it != m_bound.cend(); ++it) {
        byUuid.insert(it.value()->uuid(), it.value());
    }
    QHash<int, OrderCard *> bound;
    QList<int> unbound;
    // Without a model the count is 0, so end is 0 and the loop does not touch the null pointer.
    for (int index = first; index < end; ++index) {
        const QString uuid = m_model->data(m_model->index(index)).toString();
        // Taking the card out of the hash leaves behind those whose ticket has gone from view, and
        // these become spares below.
        if (OrderCard *card = byUuid.take(uuid)) {
            bound.insert(index, card);
        } else {
            unbound.append(index);
        }
    }
    for (OrderCard *card : std::as_const(byUuid)) {
        m_spare.append(card);
    }
    for (const int index : std::as_const(unbound)) {
        OrderCard *card = m_spare.isEmpty() ? new OrderCard(viewport()) : m_spare.takeLast();
        card->setReceipt(m_model->receiptAt(index), m_isInTheCompletedPage);
        bound.insert(index, card);
    }
    for (auto it = bound.cbegin(); it != bound.cend(); ++it) {
        OrderCard *card = it.value();
        // Newly bound cards were filled above, so just the kept ones need their receipt again, and
        // only after a reset, a removal or a page switch. Plain scrolling leaves them untouched.
        if (m_contentChanged && !unbound.contains(it.key())) {
            card->setReceipt(m_model->receiptAt(it.key()), m_isInTheCompletedPage);
        }
        card->setGeometry(cellRect(it.key()));
        card->show();
    }
    // Hiding comes last, so a card released and reused in the same pass is not hidden in between.
    for (OrderCard *card : std::as_const(m_spare)) {
        card->hide();
    }
    m_bound = bound;
    m_contentChanged = false;
    updateTicker();
}

void ItemsCards::updateTicker()
{
    bool anyTimer = false;
    for (OrderCard *card : std::as_const(m_bound)) {
        anyTimer = anyTimer || card->hasTimer();
    }
    // A running ticker is left alone: restarting it on each relayout would put off the next tick
    // for as long as the user keeps scrolling.
    if (anyTimer && !m_ticker->isActive()) {
        m_ticker->start(kdsTimerTick());
    } else if (!anyTimer && m_ticker->isActive()) {
        m_ticker->stop();
    }
}

void ItemsCards::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void ItemsCards::scrollContentsBy(int, int)
{
    relayout();
}

void ItemsCards::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange) {
        relayout();
    }
    QAbstractScrollArea::changeEvent(event);
}
