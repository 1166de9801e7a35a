#pragma once

#include <QWidget>

// Stands in until the real page is built: it only names itself.
class LoginScreen : public QWidget
{
    Q_OBJECT

public:
    explicit LoginScreen(bool showUnauthenticatedMessage = false, QWidget *parent = nullptr);
};
