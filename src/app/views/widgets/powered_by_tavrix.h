#pragma once

#include <QWidget>

class QLabel;
class AppAssetImageBox;

// The footer line "Powered by" <logo> "Tavrix", 20 high, centred and always
// laid out from left to right.
class PoweredByTavrix : public QWidget
{
    Q_OBJECT

public:
    explicit PoweredByTavrix(QWidget *parent = nullptr);

private:
    void applySizes();

    QLabel *m_poweredBy;
    AppAssetImageBox *m_logo;
    QLabel *m_name;
};
