/*
 * Registers the bundled font files with Qt and hands out fonts by the family name Qt reports for
 * them. All four families sit in one shared record that is filled once. Every getter reaches that
 * record through loadedFamilies(), so no caller has to load the fonts first.
 */
#include "views/constants/app_fonts_families.h"

#include "logic/font_assets.h"
#include "views/constants/asset_load_report.h"

#include <QFontDatabase>
#include <QStringList>

namespace {
// `name` is the folder under assets/fonts, while `registered` is what Qt calls the family. Only
// the latter is used to ask for a font, and it stays empty until a face loads.
struct Family
{
    const char *name;
    QStringList files;
    QString registered;
};

struct Families
{
    Family tajawal {"Tajawal",
        {QStringLiteral("Tajawal_400Regular.ttf"), QStringLiteral("Tajawal_500Medium.ttf"),
            QStringLiteral("Tajawal_700Bold.ttf"), QStringLiteral("Tajawal_800ExtraBold.ttf")},
        {}};
    Family vazirmatn {
        "Vazirmatn", {QStringLiteral("Vazirmatn-Regular.ttf"), QStringLiteral("Vazirmatn-Bold.ttf")}, {}};
    Family inter {"Inter",
        {QStringLiteral("Inter_400Regular.ttf"), QStringLiteral("Inter_500Medium.ttf"),
            QStringLiteral("Inter_600SemiBold.ttf"), QStringLiteral("Inter_700Bold.ttf")},
        {}};
    Family poppins {"Poppins",
        {QStringLiteral("Poppins_400Regular.ttf"), QStringLiteral("Poppins_500Medium.ttf"),
            QStringLiteral("Poppins_600SemiBold.ttf"), QStringLiteral("Poppins_700Bold.ttf")},
        {}};
    bool loaded = false;
};

Families &families()
{
    static Families f;
    return f;
}

// Faces are loaded independently: one that fails is reported and skipped, and the rest of the
// family is still tried.
void load(Family &family)
{
    for (const QString &file : family.files) {
        const QString path = QStringLiteral(":/assets/fonts/%1/%2").arg(QLatin1String(family.name), file);
        const int id = FontAssets::add(path);
        // A negative id means the file was not added, so Qt is not asked for its families and both
        // failures end in the same report.
        const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (names.isEmpty()) {
            AssetLoadReport::failed(path, QStringLiteral("not a loadable font"));
            continue;
        }
        // The first face that loads names the family, so the order of `files` matters if faces
        // report different names.
        if (family.registered.isEmpty()) {
            family.registered = names.first();
        }
    }
}

QFont fontOf(const Family &family)
{
    QFont font;
    // A family that failed to load keeps the toolkit's default font rather
    // than asking the system for a face it may not have.
    if (!family.registered.isEmpty()) {
        font.setFamilies({family.registered});
    }
    return font;
}

// Loading comes before the record is returned, because `registered` is empty until then.
Families &loadedFamilies()
{
    AppFontsFamilies::loadBundledFonts();
    return families();
}
} // namespace

void AppFontsFamilies::loadBundledFonts()
{
    Families &f = families();
    if (f.loaded) {
        return;
    }
    // Set before the loading, so a face that failed is neither tried nor reported again by later
    // calls.
    f.loaded = true;
    load(f.tajawal);
    load(f.vazirmatn);
    load(f.inter);
    load(f.poppins);
}

QFont AppFontsFamilies::tajawal()
{
    return fontOf(loadedFamilies().tajawal);
}

QFont AppFontsFamilies::vazirmatn()
{
    return fontOf(loadedFamilies().vazirmatn);
}

QFont AppFontsFamilies::inter()
{
    return fontOf(loadedFamilies().inter);
}

QFont AppFontsFamilies::poppins()
{
    return fontOf(loadedFamilies().poppins);
}

QString AppFontsFamilies::tajawalFamily()
{
    return loadedFamilies().tajawal.registered;
}

QString AppFontsFamilies::vazirmatnFamily()
{
    return loadedFamilies().vazirmatn.registered;
}

QString AppFontsFamilies::interFamily()
{
    return loadedFamilies().inter.registered;
}

QString AppFontsFamilies::poppinsFamily()
{
    return loadedFamilies().poppins.registered;
}

QFont AppFontsFamilies::tajawalTheme()
{
    QFont font = tajawal();
    font.setWeight(QFont::Normal);
    return font;
}

QFont AppFontsFamilies::vazirmatnTheme()
{
    QFont font = vazirmatn();
    font.setWeight(QFont::Normal);
    return font;
}
