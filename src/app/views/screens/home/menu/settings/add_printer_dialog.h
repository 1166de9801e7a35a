#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class LocalPrinter;

// Enters a new network printer of this station, or changes one of its own,
// on a working copy: nothing reaches the given printer before a save. Leaving
// after any change asks first.
class AddPrinterDialog : public QWidget
{
    Q_OBJECT

public:
    explicit AddPrinterDialog(std::shared_ptr<LocalPrinter> printer = nullptr, QWidget *parent = nullptr);
    ~AddPrinterDialog() override;
    static AddPrinterDialog *updatePrinter(std::shared_ptr<LocalPrinter> printer);

    bool isEditing() const { return m_original != nullptr; }
    bool hasUnsavedChanges() const { return m_unsaved; }
    const LocalPrinter &workingCopy() const { return *m_printer; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void build();
    void markChanged() { m_unsaved = true; }
    void close();
    QCoro::Task<void> onBack();
    QCoro::Task<void> onSave();
    QCoro::Task<void> onDelete();

    std::shared_ptr<LocalPrinter> m_original;
    std::shared_ptr<LocalPrinter> m_printer;
    bool m_unsaved = false;
    bool m_busy = false;
    QWidget *m_content = nullptr;
};
