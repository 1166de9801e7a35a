#pragma once

class AppImageIcon;
class PaymentMethod;

// The picture shown beside a payment method: Mada, card (type 2), cash
// (type 1) or none.
const AppImageIcon *paymentMethodIcon(const PaymentMethod &method);
