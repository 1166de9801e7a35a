#pragma once

#include <QString>
#include <QWidget>

#include <chrono>
#include <memory>

class ScopedBackendHost;

// One station of the day in a program of its own: the real application in
// its window, on its own folder and loopback address, driven as its user
// would, saying on its standard output what it did and saw.
class StationDriver
{
public:
    StationDriver();
    ~StationDriver();

    // Before the application object: the station's data and home under the
    // root folder, kept from one start to the next.
    static void prepareFolder(const QString &root);
    // Before the application's view starts: the station's own id on the local
    // network. A station takes the machine's id the first time, so stations
    // sharing one machine here are told apart as separate machines would be.
    static void giveStationId(const QString &uniqueId);
    // One line on the standard output, at once.
    static void say(const QString &line);

    // Starts the application on the back-end (trusting its certificate) and
    // on the station address, with an id of its own; false when it cannot.
    bool start(
        const QString &root, const QString &hostAndPort, const QString &certificate, const QString &address);

    QWidget window;

    // The shown widget of that name made last (the top of the stack).
    QWidget *find(const QString &name) const;
    bool waitFor(const QString &name, std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    // The page or dialog is shown and on top: what its user answers next.
    bool waitForTop(const QString &name, std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    bool click(const QString &name);
    bool typeKeys(const QString &keys, const QString &keypad);
    // The staff number, then the password, on the login screen.
    bool logIn(const QString &staffNumber, const QString &password);

private:
    std::unique_ptr<ScopedBackendHost> m_host;
};
