#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

// The settings page of the cashier and of the kitchen display: a section
// menu at the start side and the page of the chosen section beside it. The
// sections follow currentScreenType; every opening starts on Printers.
class SettingsScreen : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsScreen(QWidget *parent = nullptr);
    ~SettingsScreen() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void _pop();
    void build();
    void showSection();
    void loadVersion();

    QVBoxLayout *m_menuButtons = nullptr;
    QVBoxLayout *m_pageArea = nullptr;
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_body;
    std::optional<QString> m_version;
};
