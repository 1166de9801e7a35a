#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QGridLayout;
class QLabel;
class QPushButton;
class SalesChannel;

// Asks through which delivery app an order came: one tile per cached sales
// channel, one selected at most, "Done" reports it and closes. A tap outside
// or the close button closes it without a selection.
class PickSalesChannelDialog : public QWidget
{
    Q_OBJECT

public:
    explicit PickSalesChannelDialog(std::function<void(SalesChannel)> onSelected, QWidget *parent = nullptr);

    void onSalesChannelSelected(const std::shared_ptr<SalesChannel> &channel);
    void onSend();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void reload();
    void rebuild();
    void retranslate();
    void applySizes();

    std::function<void(SalesChannel)> m_onSelected;
    QList<std::shared_ptr<SalesChannel>> m_salesChannels;
    std::shared_ptr<SalesChannel> m_selected;
    QLabel *m_title;
    QLabel *m_subtitle;
    QWidget *m_tiles;
    QGridLayout *m_grid;
    QPushButton *m_done;
};
