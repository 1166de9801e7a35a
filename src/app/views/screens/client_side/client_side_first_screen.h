#pragma once

#include <QPointer>
#include <QWidget>

class AppScaffold;
class QPushButton;
class QVBoxLayout;

// The one page of a station in customer display mode, always right to left
// in Arabic: the connection panel until a cashier pairs, then the welcome
// panel, the cashier's active order or the order just paid, as the pairing
// service says. It follows the window size and the phone or tablet layout.
class ClientSideFirstScreen : public QWidget
{
    Q_OBJECT

public:
    enum class Content { main, orders, afterPayment };

    explicit ClientSideFirstScreen(QWidget *parent = nullptr);
    ~ClientSideFirstScreen() override;

    Content content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh(bool force = false);
    void rebuild();

    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QPointer<QWidget> m_contentWidget;
    QPushButton *m_back = nullptr;
    Content m_content = Content::main;
    bool m_paired = false;
    bool m_phone = false;
    bool m_built = false;
    bool m_opened = false;
};
