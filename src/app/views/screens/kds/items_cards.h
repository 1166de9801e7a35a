#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointer>

class ClockTimer;
class KdsReceiptsModel;
class OrderCard;

// The kitchen display's card grid over its tickets model: four columns
// sharing the width with 10-unit gaps, filled row by row from the start
// side, every card as tall as the visible height less 20 units, scrolling
// vertically. Only the cards in view exist, reused as the view scrolls or
// the model changes, and one shared ticker drives the timers of all of them.
class ItemsCards : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int columns = 4;

    explicit ItemsCards(KdsReceiptsModel *model, QWidget *parent = nullptr);
    ~ItemsCards() override;

    void setIsInTheCompletedPage(bool isInTheCompletedPage);
    bool isInTheCompletedPage() const { return m_isInTheCompletedPage; }

    int rowCount() const;
    double cardHeight() const;
    // The cell of the ticket at that position, in viewport coordinates.
    QRect cellRect(int index) const;
    // The card showing the ticket at that position, when it is in view.
    OrderCard *cardAt(int index) const;
    QList<OrderCard *> cardsInView() const;
    // Whether the shared ticker runs (some card in view shows a timer).
    bool tickerRunning() const;

    // One tick of the shared ticker: every card in view reads the clock.
    void tick();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *event) override;

private:
    void modelChanged();
    void relayout();
    void updateTicker();

    QPointer<KdsReceiptsModel> m_model;
    bool m_isInTheCompletedPage = false;
    bool m_contentChanged = true;
    // Position in the list -> card in view.
    QHash<int, OrderCard *> m_bound;
    QList<OrderCard *> m_spare;
    ClockTimer *m_ticker;
};
