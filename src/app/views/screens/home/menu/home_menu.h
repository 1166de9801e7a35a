#pragma once

#include <QWidget>

#include <memory>

class HomeMeneButton;
class HomeMenuToggle;
class MenuOnlineOrdersCountLabel;
class MenuItems;
class QAbstractButton;
class QLabel;
class QScrollArea;
class RestaurantOrderController;
class StatusCircle;

// The menu side of the cashier's home screen, the full window height: the
// header (who is logged in, the push channel, the local clock and the
// customer display, the layout and language toggles, the logo), the action
// row whose buttons follow the active order and the settings, the search
// row, the category and product grid and the bottom bar. It holds no
// business data: it reads the services and redraws when they change, only
// while shown. A back request (Escape) is refused and clears the category.
class HomeMenu : public QWidget
{
    Q_OBJECT

public:
    explicit HomeMenu(QWidget *parent = nullptr);
    ~HomeMenu() override;

    // Back from the products of a category to the categories.
    static void onBack();
    // A category is chosen.
    static bool showHomeProductsMenu();

    MenuItems *menuItems() const { return m_items; }
    const std::shared_ptr<RestaurantOrderController> &activeOrder() const { return m_activeOrder; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeOnlineOrdersCount();
    QWidget *buildHeader();
    QWidget *buildActionRow();
    QWidget *buildSearchRow();
    QWidget *buildBottomBar();
    void refreshScreen();
    void refresh();
    void refreshHeader();
    void retranslate();
    void applySizes();

    std::shared_ptr<RestaurantOrderController> m_activeOrder;
    bool m_dirty = true;

    QWidget *m_header = nullptr;
    QWidget *m_pusherLine = nullptr;
    StatusCircle *m_pusherCircle = nullptr;
    QLabel *m_pusherAlert = nullptr;
    QLabel *m_pusherText = nullptr;
    QWidget *m_localTimeLine = nullptr;
    QLabel *m_localTimeText = nullptr;
    QAbstractButton *m_clientScreenLine = nullptr;
    HomeMenuToggle *m_toggle = nullptr;
    QWidget *m_logo = nullptr;

    QWidget *m_actionRow = nullptr;
    QAbstractButton *m_back = nullptr;
    QWidget *m_backDivider = nullptr;
    QScrollArea *m_actions = nullptr;
    QList<QAbstractButton *> m_actionButtons;
    QWidget *m_searchRow = nullptr;
    QAbstractButton *m_search = nullptr;
    MenuItems *m_items = nullptr;
    QWidget *m_bottomBar = nullptr;
    HomeMeneButton *m_menuButton = nullptr;
    // Orders, online orders, print.
    QList<QAbstractButton *> m_bottomButtons;
    MenuOnlineOrdersCountLabel *m_onlineOrdersCount = nullptr;
};
