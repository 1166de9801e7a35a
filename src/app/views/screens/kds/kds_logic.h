#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>

class KdsReceiptCollection;
class KdsReceiptItem;

// Starts the kitchen display's services when its page opens, none awaited:
// the station network, the tickets stored on this station, then the
// restaurant data of the logged-in branch.
void firstCallOnKDS();

// Hands a ticket whose lines are all done to the kitchen display's service,
// which moves it to the completed list and stores both lists.
void onCompleteReceipt(const KdsReceiptCollection &receipt);

// Prints the ticket on the cashier printers ("Sent To Printers"), or says
// that there is none ("No Printers found").
void onPrintReceipt(const KdsReceiptCollection &receipt);

// Gives the lines of the held active ticket with this uuid these done flags
// (one per line, in order) and stores the ticket lists at once, so that a
// restart keeps what the kitchen ticked. False when no such ticket is held.
bool storeKdsLineFlags(const QString &uuid, const QList<bool> &flags);

// The running time of a ticket: hours (modulo 24, only when not zero),
// minutes and seconds, two digits each, joined by ":". `late` becomes true
// when the minutes part is above 5 (it is never cleared here). A send time
// after `now` reads as no time passed.
QString kdsElapsedText(const QDateTime &sentToKitchenAt, const QDateTime &now, bool &late);

// The quantity cell of a line: "2 x", or the weight in grams below 1000
// ("999 g") and in kilograms from 1000 on ("1.0 Kg", "1.5 Kg").
QString kdsQuantityText(const KdsReceiptItem &item);

// The period of the order timers' shared tick.
std::chrono::milliseconds kdsTimerTick();
