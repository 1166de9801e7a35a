/*
 * Keeps one process-wide count, raised before the signal so listeners read the new value.
 */
#include "views/screens/home/insurance_dialog/return_insurance/after_refund_notifier.h"

AfterRefundNotifier &AfterRefundNotifier::instance()
{
    static AfterRefundNotifier notifier;
    return notifier;
}

void AfterRefundNotifier::increase()
{
    ++m_value;
    emit changed();
}
