#pragma once

#include <QWidget>

// Stands in until the real page is built: it only names itself.
class KDSScreen : public QWidget
{
    Q_OBJECT

public:
    explicit KDSScreen(QWidget *parent = nullptr);
};
