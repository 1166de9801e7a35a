#pragma once

#include <QObject>

class QWidget;

// Tells views when their page is covered by a newly shown page or dialog, and
// when it is the top again. Connect with the page as context object.
class AppRouteObserver : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // `page` was the top and now has another route above it.
    void covered(QWidget *page);
    // `page` is the top again after the route above it went away.
    void uncovered(QWidget *page);
    // Any change of the route stack.
    void routesChanged();
};
