// The image loader's network manager, and with it its connection thread, ends
// with the application object: left to the end of the program, that thread
// could still be loading while Qt's own teardown freed what it was using.
#include "views/widgets/network_image_loader.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>

#include <cstdio>

namespace {
// The loader's manager of one application's life; null once it has ended.
QPointer<QNetworkAccessManager> managerOfOneApplication(int argc, char **argv)
{
    QPointer<QNetworkAccessManager> manager;
    QCoreApplication app(argc, argv);
    manager = &NetworkImageLoader::instance().manager();
    return manager;
}
} // namespace

int main(int argc, char **argv)
{
    for (int life = 1; life <= 2; ++life) {
        if (managerOfOneApplication(argc, argv)) {
            std::fprintf(stderr, "FAIL: the image loader's network manager outlived application %d\n", life);
            return 1;
        }
    }
    std::puts("PASS: the image loader ends with each application and a new one gets its own");
    return 0;
}
