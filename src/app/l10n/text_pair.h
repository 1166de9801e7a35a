#pragma once

// One interface text in both languages, as UTF-8 literals. Texts live in the
// per-area headers under l10n/texts/ and are shown through tx().
struct TextPair
{
    const char *en;
    const char *ar;
};
