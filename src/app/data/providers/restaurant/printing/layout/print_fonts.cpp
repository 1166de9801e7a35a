/*
 * Registers the two receipt faces with Qt's font system and keeps the raw bytes of two more in
 * memory, all in one process-wide state behind a mutex. The first load() made with a graphical
 * application present does the work and stores its outcome, which later calls return. Before that,
 * receiptFamily() answers with the fallback name, while tajawal() calls load() itself.
 */
#include "data/providers/restaurant/printing/layout/print_fonts.h"

#include "logic/font_assets.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMutex>
#include <QStringList>

namespace {

const QString fallbackFamily = QStringLiteral("Vazirmatn");

struct FontState
{
    QMutex mutex;
    bool attempted = false;
    bool loaded = false;
    QString family = fallbackFamily;
    QByteArray tajawalRegular;
    QByteArray tajawalBold;
};

FontState &state()
{
    static FontState s;
    return s;
}

QByteArray readAsset(const char *path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// Registers one face (unless the interface already has); its family name, or
// empty on failure.
QString addFace(const char *path)
{
    const int id = FontAssets::add(QString::fromLatin1(path));
    if (id < 0) {
        return {};
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

} // namespace

bool PrintFonts::load()
{
    auto &s = state();
    QMutexLocker lock(&s.mutex);
    if (s.attempted) {
        return s.loaded;
    }
    // Fonts need the graphical application object; without one (a tool or
    // a service run without a screen) nothing can be laid out.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // attempted stays false here, so a later call can still load once the application object
        // exists.
        return false;
    }
    s.attempted = true;
    const QString regular = addFace(vazirmatnRegularAsset);
    const QString bold = addFace(vazirmatnBoldAsset);
    s.loaded = !regular.isEmpty() && !bold.isEmpty();
    // Without a regular face the fallback name stays; without a bold one the result is false, yet
    // the regular family is used.
    if (!regular.isEmpty()) {
        s.family = regular;
    }
    s.tajawalRegular = readAsset(tajawalRegularAsset);
    s.tajawalBold = readAsset(tajawalBoldAsset);
    return s.loaded;
}

bool PrintFonts::isLoaded()
{
    auto &s = state();
    QMutexLocker lock(&s.mutex);
    return s.loaded;
}

QString PrintFonts::receiptFamily()
{
    auto &s = state();
    QMutexLocker lock(&s.mutex);
    return s.family;
}

QRawFont PrintFonts::tajawal(double pixelSize, bool bold)
{
    // Must return before the lock below is taken: load() locks the same mutex, which is not
    // recursive.
    load();
    QByteArray data;
    {
        auto &s = state();
        QMutexLocker lock(&s.mutex);
        data = bold ? s.tajawalBold : s.tajawalRegular;
    }
    if (data.isEmpty()) {
        return {};
    }
    return QRawFont(data, pixelSize, QFont::PreferNoHinting);
}
