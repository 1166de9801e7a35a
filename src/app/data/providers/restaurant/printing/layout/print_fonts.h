#pragma once

#include <QByteArray>
#include <QRawFont>
#include <QString>

// The fonts printing needs: Vazirmatn (regular and bold) for every printed
// text, registered with the font system, and Tajawal, the interface's face,
// read only for its line height, which sizes the riyal sign. Loading is
// idempotent and safe from any thread.
class PrintFonts
{
public:
    static constexpr const char *vazirmatnRegularAsset = ":/assets/fonts/Vazirmatn/Vazirmatn-Regular.ttf";
    static constexpr const char *vazirmatnBoldAsset = ":/assets/fonts/Vazirmatn/Vazirmatn-Bold.ttf";
    static constexpr const char *tajawalRegularAsset = ":/assets/fonts/Tajawal/tajawal-latin-400-normal.woff";
    static constexpr const char *tajawalBoldAsset = ":/assets/fonts/Tajawal/tajawal-latin-700-normal.woff";

    // Registers the faces with the font system (once). False when a receipt
    // face could not be read; text then falls back to another family.
    static bool load();
    static bool isLoaded();

    // The family printed text is set in ("Vazirmatn" once loaded).
    static QString receiptFamily();

    // Tajawal at the pixel size, read straight from its file so that the
    // measure never depends on which face the font system would pick.
    static QRawFont tajawal(double pixelSize, bool bold);
};
