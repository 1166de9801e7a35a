#pragma once

#include <QPointer>
#include <QWidget>

class ItemsCards;
class KdsReceiptsModel;

// The kitchen display station's only page: a header always laid out left
// to right (logo and "KDS", the completed-orders title, the language
// toggle, the completed-orders toggle and the menu), then the ticket grid,
// with the "Oldest" marker beside its first column. Opening it checks for
// an installer update and starts the station's services; the tickets live
// in the kitchen display's service and every change there redraws the grid.
class KDSScreen : public QWidget
{
    Q_OBJECT

public:
    explicit KDSScreen(QWidget *parent = nullptr);
    ~KDSScreen() override;

    bool showCompletedOrders() const;
    void toggleCompletedOrders();

    ItemsCards *grid() const;
    KdsReceiptsModel *model() const;

private:
    class KDSMainScreen;
    void build();

    KDSMainScreen *m_main = nullptr;
    QPointer<QWidget> m_scaffold;
};
