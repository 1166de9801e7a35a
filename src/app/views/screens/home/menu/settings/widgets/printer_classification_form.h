#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class BasePrinter;
class QVBoxLayout;

// A printer's classification (cashier or kitchen) and what goes with it: for
// a cashier printer the switch for kitchen receipts when the kitchen has no
// printer, for a kitchen printer a chip per menu category. It edits the given
// printer in place and then runs the caller's after-change callback. Nothing
// is shown for a retail business or on the kitchen display station.
class PrinterClassificationForm : public QWidget
{
    Q_OBJECT

public:
    PrinterClassificationForm(bool editable, std::shared_ptr<BasePrinter> printer,
        std::function<void()> afterChange, QWidget *parent = nullptr);

    // Whether the form draws anything.
    static bool isShown();

protected:
    void changeEvent(QEvent *event) override;

private:
    void scheduleRebuild();
    void rebuild();
    void afterEdit();

    bool m_editable;
    std::shared_ptr<BasePrinter> m_printer;
    std::function<void()> m_afterChange;
    QVBoxLayout *m_column = nullptr;
    QPointer<QWidget> m_content;
    bool m_rebuildPending = false;
};
