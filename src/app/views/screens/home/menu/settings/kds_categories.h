#pragma once

#include <QWidget>

class QVBoxLayout;

// The kitchen display's "Categories" page: which menu categories this
// station shows, stored at once with every tap, and the product names of its
// receipts.
class KdsCategories : public QWidget
{
    Q_OBJECT

public:
    explicit KdsCategories(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void scheduleRebuild();
    void rebuild();

    QVBoxLayout *m_root = nullptr;
    QWidget *m_page = nullptr;
    bool m_pending = false;
};
