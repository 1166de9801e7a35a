#pragma once

#include "logic/task_scope.h"

#include <QWidget>

// The page shown while nobody is logged in: the brand panel on the leading
// side and the two-stage entry (membership number, then password, six
// digits each) beside it. Opening it starts the installer update check.
class LoginScreen : public QWidget
{
    Q_OBJECT

public:
    // With showUnauthenticatedMessage the entry panel says that the back-end
    // ended the session and a new login is needed.
    explicit LoginScreen(bool showUnauthenticatedMessage = false, QWidget *parent = nullptr);
    ~LoginScreen() override;

private:
    TaskScope m_tasks;
};
